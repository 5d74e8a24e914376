/*
 * Checks wildcard matching, file name matching and the editing of strings in place. A pattern list
 * is split at ";", and an alternative has to fit the whole name, without regard to case. The
 * editing functions change the caller's array, so the tests give them writable arrays, with spare
 * room where the text grows.
 */
#include "foundation/Kivstr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Kivstr, WildcardTable)
{
    // Kept apart from the text that follows it, since a hex escape takes in all hex digits behind
    // it: "\x1A" written directly before "e" would be read as one larger number.
    const std::string dotStar(1, '\x1A');
    struct Case {
        std::string patterns;
        const char* name;
        int expected;
    };
    // In "[+-`-]" the range runs from "+" (43) to "-" (45), so "," (44) is inside and "." (46) is
    // not. In "!a;b" the first alternative fits "a", and the negation answers 0 without trying
    // "b". Character 26 stops before the dot of "readme.txt", so a following "txt" meets the dot
    // and fails, where "*" would run past it.
    const Case cases[] = {
        // alternatives
        {"*.tga;*.ttf", "Font.TTF", 1},
        {"abc;def", "def", 1},
        {"abc;def", "abc", 1},
        {"abc;def", "abcdef", 0},
        {"", "", 1},
        {"", "a", 0},
        {"abc;", "", 1},
        // star and question mark
        {"*", "", 1},
        {"a*c", "abbbc", 1},
        {"a*c", "abbbd", 0},
        {"*b*", "abc", 1},
        {"a?c", "abc", 1},
        {"a?c", "ac", 0},
        {"a?", "a", 0},
        {"ABC", "abc", 1},
        // sets
        {"[!a-c]x", "dx", 1},
        {"[!a-c]x", "bx", 0},
        {"[a-c]x", "Bx", 1},
        {"[A-C]x", "bx", 1},
        {"[xyz]", "y", 1},
        {"[xyz]", "w", 0},
        {"[a-]", "-", 1},
        {"[`]]", "]", 1},
        {"[+-`-]", ",", 1}, // escaped end of a range
        {"[+-`-]", "-", 1},
        {"[+-`-]", ".", 0},
        {"[abc", "a", 0},  // no closing bracket
        {"[a;b]", "a", 0}, // ";" splits even inside a set
        {"[a]", "", 0},
        // escapes
        {"`*", "*", 1},
        {"`*", "x", 0},
        {"a`?", "a?", 1},
        {"a`", "a", 0}, // escape at the end of the pattern
        // "!" negates the rest and decides the list
        {"!*.bak", "x.txt", 1},
        {"!*.bak", "x.bak", 0},
        {"!a;b", "a", 0},
        {"a!b", "ac", 1},
        // character 26: "*" up to the next "."
        {dotStar + ".txt", "readme.txt", 1},
        {dotStar + "txt", "readme.txt", 0},
        {dotStar + "e", "readme", 1},
        {"*txt", "readme.txt", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrMatchWildcard(c.patterns.c_str(), c.name), c.expected) << '"' << c.patterns << "\" / " << c.name;
}

TEST(Kivstr, FileNameMatchAddsTheMissingDot)
{
    // A name without a dot is matched as if it ended in one: "README" becomes "README." and fits
    // "*.*".
    EXPECT_EQ(StrMatchFileName("*.*", "README"), 1);
    EXPECT_EQ(StrMatchWildcard("*.*", "README"), 0);
    EXPECT_EQ(StrMatchFileName("*.tga", "IMAGE.TGA"), 1);
    // The added dot stands at the end, so "tga" becomes "tga." and gains no extension.
    EXPECT_EQ(StrMatchFileName("*.tga", "tga"), 0);
    EXPECT_EQ(StrMatchFileName("*.", "Makefile"), 1);
    std::string tooLong(300, 'a');
    EXPECT_EQ(StrMatchFileName("*", tooLong.c_str()), 0); // no overrun, no match
}

TEST(Kivstr, InPlaceEditing)
{
    EXPECT_EQ(StrCountChar("a.b.c", '.'), 2);
    EXPECT_EQ(StrCountChar("", '.'), 0);

    char text[64] = "Hello World";
    EXPECT_EQ(StrIStr(text, "WORLD"), text + 6);
    EXPECT_EQ(StrIStr(text, "xyz"), nullptr);
    std::string longText(2000, 'a');
    // The match begins behind 2000 characters, so a search that looked only at a short copy of the
    // text would miss it.
    longText += "Needle";
    EXPECT_EQ(StrIStr(longText.c_str(), "NEEDLE"), longText.c_str() + 2000);

    char removed[] = "a,b,,c";
    EXPECT_STREQ(StrRemoveChar(removed, ','), "abc");
    char swapped[] = "a\\b\\c";
    StrReplaceChar(swapped, '\\', '/');
    EXPECT_STREQ(swapped, "a/b/c");

    char grown[64] = "banana";
    // Each of the three letters grows by two characters, from 6 to 12 in all, which the array must
    // have room for.
    EXPECT_STREQ(StrReplace(grown, "a", "xyz"), "bxyznxyznxyz");
    char resumed[64] = "aa";
    EXPECT_STREQ(StrReplace(resumed, "a", "aa"), "aaaa"); // resumes behind the inserted text
    char shrunk[64] = "one two one";
    EXPECT_STREQ(StrReplace(shrunk, "one", "1"), "1 two 1");
}

} // namespace
