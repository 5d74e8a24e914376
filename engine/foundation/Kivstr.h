// Text functions on plain NUL-terminated arrays, worked in place (the caller owns
// the array), and the wildcard matcher of file names and extension registries.
// Case handling is the C locale's: ASCII letters only.
#pragma once
#include <cstdint>

// Lower case by table: no comparison per character, which keeps the case-blind
// lookups of the settings store cheap wherever comparisons are traced.
struct KivLowerTable {
    char t[256];
    constexpr KivLowerTable() : t{}
    {
        for (int i = 0; i < 256; i++)
            t[i] = static_cast<char>(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
    }
};
inline constexpr KivLowerTable kKivLower{};
inline char KivToLower(char c) { return kKivLower.t[static_cast<unsigned char>(c)]; }
inline char KivToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

int StrCountChar(const char* text, char c);
// True when the texts are equal without regard to case.
bool StrSameNoCase(const char* a, const char* b);
// A whole number as the C library's atol reads one (blanks, a sign, digits), saturated
// at 32 bits instead of overflowing; returns the character after its digits, or null
// (the value untouched) when no digit comes.
const char* StrParseInt32(const char* text, int32_t* pValue);
// First occurrence of pattern in text without regard to case, or null.
char* StrIStr(const char* text, const char* pattern);
char* StrRemoveChar(char* text, char c);
void StrReplaceChar(char* text, char from, char to);
// Replaces every non-overlapping occurrence left to right; the array must have room
// for the grown text and oldText must not be empty.
char* StrReplace(char* text, const char* oldText, const char* newText);

// Pattern lists are ";"-separated alternatives of "*", "?", sets "[a-z]" / "[!a-z]",
// "`" (escape), "!" (negate the rest) and the control character 26 ("*" up to the
// next "."). 1 when one alternative matches the whole name, else 0.
int StrMatchWildcard(const char* patterns, const char* name);
// As StrMatchWildcard, with "." appended to a name without one, so "*.*" matches
// names without an extension too.
int StrMatchFileName(const char* patterns, const char* fileName);
