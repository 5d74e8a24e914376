// Text functions on plain character arrays and the wildcard matcher.
#include "foundation/Kivstr.h"
#include "foundation/CxMemory.h"

#include <cstddef>
#include <cstring>

namespace {

// Counts the terminator too, so texts of up to 511 characters stay in m_local.
const size_t kLocalCopy = 512;
const char kDotStar = 26; // "*" that stops at the next "."
const size_t kFileNameBuffer = 260;

// An upper-cased copy of a text: on the stack when it is short, else on the heap.
class UpperCopy {
public:
    explicit UpperCopy(const char* text) : m_pText(nullptr), m_bHeap(false)
    {
        size_t n = std::strlen(text);
        if (n < kLocalCopy) {
            m_pText = m_local;
        } else {
            m_pText = static_cast<char*>(Alloc(n + 1, 0));
            m_bHeap = true;
        }
        // A failed allocation leaves the pointer null, so users must test Get() before reading.
        if (!m_pText)
            return;
        for (size_t i = 0; i < n; i++)
            m_pText[i] = KivToUpper(text[i]);
        m_pText[n] = 0;
    }
    ~UpperCopy()
    {
        if (m_bHeap)
            Free(m_pText);
    }
    // A copied m_pText would point into the other object's m_local, or free the same heap block
    // twice.
    UpperCopy(const UpperCopy&) = delete;
    UpperCopy& operator=(const UpperCopy&) = delete;

    const char* Get() const { return m_pText; }

private:
    char m_local[kLocalCopy];
    char* m_pText;
    bool m_bHeap;
};

// One pattern character, honouring the "`" escape; false for an escape at the end.
bool TakeLiteral(const char*& pat, const char* end, unsigned char& out)
{
    if (*pat == '`') {
        pat++;
        if (pat >= end)
            return false;
    }
    out = static_cast<unsigned char>(KivToLower(*pat++));
    return true;
}

// Tests c against the set that starts behind "["; pat ends up behind "]".
// 1 = in the set, 0 = not, -1 = the set has no closing "]".
int MatchSet(const char*& pat, const char* end, char c)
{
    bool negate = false;
    if (pat < end && *pat == '!') {
        negate = true;
        pat++;
    }
    const unsigned char lc = static_cast<unsigned char>(KivToLower(c));
    bool hit = false;
    while (pat < end) {
        // Tested before a literal is taken, so "[]" matches no character and "[!]" matches any
        // one; a literal "]" needs the escape.
        if (*pat == ']') {
            pat++;
            return hit != negate ? 1 : 0;
        }
        unsigned char lo = 0;
        if (!TakeLiteral(pat, end, lo))
            return -1;
        unsigned char hi = lo;
        // A "-" right before "]" is an ordinary member: "[a-]" accepts "a" and "-", while "[a-c]"
        // is a range.
        if (pat + 1 < end && *pat == '-' && pat[1] != ']') {
            pat++;
            if (!TakeLiteral(pat, end, hi))
                return -1;
        }
        // The scan goes on after a hit because pat must still end up behind the "]".
        if (lo <= lc && lc <= hi)
            hit = true;
    }
    return -1;
}

// Matches one alternative [pat, end) against the whole of name. A "!" decides the
// result of the whole list (later alternatives are not tried): it sets decided.
int MatchAlternative(const char* pat, const char* end, const char* name, bool& decided)
{
    while (pat < end) {
        const char c = *pat++;
        if (c == '*' || c == kDotStar) {
            size_t maxSkip = std::strlen(name);
            // For "readme.txt" the limit is 6, so the dot is left for the rest of the pattern;
            // without a dot the whole name may be skipped.
            if (c == kDotStar) {
                const char* dot = std::strchr(name, '.');
                if (dot)
                    maxSkip = static_cast<size_t>(dot - name);
            }
            // Longest skip first, down to none.
            for (size_t skip = maxSkip + 1; skip-- > 0;) {
                // Each try works on its own copy of pat, so a failed one needs no undoing. The
                // post-decrement in the loop test lets the unsigned counter reach 0 without
                // wrapping.
                if (MatchAlternative(pat, end, name + skip, decided))
                    return 1;
            }
            return 0;
        }
        if (c == '!') {
            // With "!*.tmp;*", "a.tmp" matches the rest and yields 0, and decided keeps the later
            // "*" from accepting it after all.
            decided = true;
            return MatchAlternative(pat, end, name, decided) ? 0 : 1;
        }
        // Everything below consumes one character; "*" and "!" are handled above because they can
        // still succeed at the end of the name.
        if (*name == 0)
            return 0;
        if (c == '?') {
            name++;
            continue;
        }
        if (c == '[') {
            // An unclosed set (-1) counts as a mismatch, just like 0.
            if (MatchSet(pat, end, *name) != 1)
                return 0;
            name++;
            continue;
        }
        char lit = c;
        if (c == '`') {
            if (pat >= end)
                return 0;
            lit = *pat++;
        }
        if (KivToLower(lit) != KivToLower(*name))
            return 0;
        name++;
    }
    // The pattern is used up, so leftover name characters mean failure: "ab" does not match "abc".
    return *name == 0 ? 1 : 0;
}

} // namespace

bool StrSameNoCase(const char* a, const char* b)
{
    for (; *a && KivToLower(*a) == KivToLower(*b); a++, b++) {
    }
    return *a == 0 && *b == 0;
}

const char* StrParseInt32(const char* text, int32_t* pValue)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        text++;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    if (*text < '0' || *text > '9')
        return nullptr;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<int64_t>(INT32_MAX) + 1)
            value = static_cast<int64_t>(INT32_MAX) + 1;
    }
    if (negative)
        value = -value;
    *pValue = static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
    return text;
}

int StrCountChar(const char* text, char c)
{
    if (!text || c == 0)
        return 0;
    int n = 0;
    for (; *text; text++) {
        if (*text == c)
            n++;
    }
    return n;
}

// Searches upper-cased copies, then carries the offset of the hit over to the original, which
// works because the copy keeps every character's position. The result points into text; an empty
// pattern gives text itself.
char* StrIStr(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return nullptr;
    UpperCopy upperText(text);
    UpperCopy upperPattern(pattern);
    if (!upperText.Get() || !upperPattern.Get())
        return nullptr;
    const char* hit = std::strstr(upperText.Get(), upperPattern.Get());
    if (!hit)
        return nullptr;
    return const_cast<char*>(text) + (hit - upperText.Get());
}

// Compacts in place: out never gets ahead of in, so no unread character is overwritten.
char* StrRemoveChar(char* text, char c)
{
    if (!text || c == 0)
        return text;
    char* out = text;
    for (const char* in = text; *in; in++) {
        if (*in != c)
            *out++ = *in;
    }
    *out = 0;
    return text;
}

void StrReplaceChar(char* text, char from, char to)
{
    if (!text || from == 0)
        return;
    for (; *text; text++) {
        if (*text == from)
            *text = to;
    }
}

// Works in the caller's array and is told no capacity, so when newText is longer the array must
// already have room for the growth of every replacement.
char* StrReplace(char* text, const char* oldText, const char* newText)
{
    if (!text || !oldText || !*oldText)
        return text;
    if (!newText)
        newText = "";
    const size_t oldLen = std::strlen(oldText);
    const size_t newLen = std::strlen(newText);
    char* p = text;
    while ((p = std::strstr(p, oldText)) != nullptr) {
        // The tail moves first, with its terminator (+ 1), before the new text is written over its
        // old place; memmove because the ranges may overlap.
        if (oldLen != newLen)
            std::memmove(p + newLen, p + oldLen, std::strlen(p + oldLen) + 1);
        std::memcpy(p, newText, newLen);
        // Replacing "a" with "aa" therefore ends, as inserted text is never searched again.
        p += newLen; // the search resumes behind the inserted text
    }
    return text;
}

// Tries the ";"-separated alternatives from left to right and stops at the first match or at the
// first one that a "!" has decided.
int StrMatchWildcard(const char* patterns, const char* name)
{
    if (!patterns || !name)
        return 0;
    const char* alt = patterns;
    for (;;) {
        const char* end = std::strchr(alt, ';');
        if (!end)
            end = alt + std::strlen(alt);
        bool decided = false;
        int result = MatchAlternative(alt, end, name, decided);
        if (result || decided)
            return result;
        if (*end == 0)
            return 0;
        alt = end + 1;
    }
}

int StrMatchFileName(const char* patterns, const char* fileName)
{
    if (!fileName)
        return 0;
    const size_t n = std::strlen(fileName);
    // Leaves room for an added dot and the terminator, so 258 characters is the longest name
    // accepted.
    if (n + 2 > kFileNameBuffer)
        return 0; // longer than any file name the engine handles
    char name[kFileNameBuffer];
    std::memcpy(name, fileName, n + 1);
    // The added dot lets "*.*" match a name without extension, such as "readme", which is matched
    // as "readme.".
    if (!std::strchr(name, '.')) {
        name[n] = '.';
        name[n + 1] = 0;
    }
    return StrMatchWildcard(patterns, name);
}
