/*
 * Pins down CxString: how its buffer grows, when it has none, what the length limit does, and the
 * results of cutting, editing, comparing, searching and formatting. Capacity includes the
 * terminator. A buffer made for a given text gets its length plus 2, while appending grows in
 * larger steps, and many checks rest on these two rules. A string without a buffer and an empty
 * string with one both have length 0 but compare differently, so HasBuffer is checked beside the
 * text.
 */
#include "foundation/CxString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A string of n copies of c.
CxString Repeat(char c, int n) { return CxString(std::string(static_cast<size_t>(n), c).c_str()); }

TEST(CxStringStorage, AppendingGrowsByTheGrowthSteps)
{
    // When an append does not fit, the new capacity is the current length, plus the larger of 20
    // and the added length, plus 1. From nothing, "x" gives 0 + 20 + 1 = 21 and 25 characters give
    // 26; 19 characters plus 3 give 19 + 20 + 1 = 40.
    struct Case {
        const char* first;  // appended to a string without buffer
        const char* second; // appended next, or null
        int firstCapacity;
        int secondCapacity;
    };
    const Case cases[] = {
        {"x", nullptr, 21, 21},
        {"abcdefghijklmnopqrstuvwxy", nullptr, 26, 26},
        {"abcdefghijklmnopqrs", "tuv", 21, 40}, // 19 of 21 plus 3: grows by 20
        {"abc", "w", 21, 21},                   // fits: the buffer is kept
    };
    for (const Case& c : cases) {
        CxString s;
        s += c.first;
        EXPECT_EQ(s.GetCapacity(), c.firstCapacity) << c.first;
        // The address is kept because an equal capacity alone would not prove that the buffer was
        // not replaced.
        const char* before = s.GetBuffer();
        s += c.second;
        EXPECT_EQ(s.GetCapacity(), c.secondCapacity) << c.first;
        if (c.firstCapacity == c.secondCapacity) {
            EXPECT_EQ(s.GetBuffer(), before) << c.first;
        }
        std::string expected = std::string(c.first) + (c.second ? c.second : "");
        EXPECT_EQ(s.Compare(expected.c_str()), 0);
        EXPECT_EQ(s.GetLength(), static_cast<int>(expected.size()));
    }
    // A 19-character string of capacity 20 (an 18-character assignment plus one).
    CxString nineteen("abcdefghijklmnopqr");
    nineteen += 's';
    // Assignment gave 18 + 2 = 20, and the 19th character with its terminator just fills that. The
    // next append therefore has to grow.
    ASSERT_EQ(nineteen.GetCapacity(), 20);
    nineteen += "tuv";
    EXPECT_EQ(nineteen.GetCapacity(), 40);
    EXPECT_EQ(nineteen.Compare("abcdefghijklmnopqrstuv"), 0);

    // Appending null, empty text or a string without a buffer must not allocate one.
    CxString nothing;
    nothing += static_cast<const char*>(nullptr);
    nothing += "";
    nothing += CxString();
    EXPECT_FALSE(nothing.HasBuffer());
}

TEST(CxStringStorage, AssignmentReplacesTheBufferOnlyWhenTooSmall)
{
    CxString small("a"); // capacity 3
    ASSERT_EQ(small.GetCapacity(), 3);
    // Three characters and the terminator need 4 bytes but only 3 are there, so a new buffer of 3
    // + 2 is made.
    small = "abc";
    EXPECT_EQ(small.GetCapacity(), 5);

    CxString fits("ab"); // capacity 4
    ASSERT_EQ(fits.GetCapacity(), 4);
    const char* before = fits.GetBuffer();
    // The same text fits exactly in 4 bytes, so the buffer stays and the capacity is not raised to
    // 5.
    fits = "abc";
    EXPECT_EQ(fits.GetCapacity(), 4);
    EXPECT_EQ(fits.GetBuffer(), before);
    EXPECT_EQ(fits.Compare("abc"), 0);

    fits = static_cast<const char*>(nullptr); // empties, keeps the buffer
    EXPECT_TRUE(fits.HasBuffer());
    EXPECT_EQ(fits.GetLength(), 0);
    EXPECT_EQ(fits.Compare(""), 0);

    fits.Empty();
    EXPECT_FALSE(fits.HasBuffer());
    EXPECT_EQ(fits.GetCapacity(), 0);
    // Unlike the null assignment above, Empty gives the buffer up. GetBuffer then makes a new one,
    // of 0 + 2 bytes, so that it can return terminated text.
    EXPECT_EQ(fits.GetBuffer()[0], 0);
    EXPECT_EQ(fits.GetCapacity(), 2);
}

TEST(CxStringStorage, EmptyResultsHaveNoBuffer)
{
    CxString hello("hello");
    EXPECT_FALSE(hello.Mid(7, 2).HasBuffer());
    EXPECT_FALSE(hello.Left(0).HasBuffer());
    EXPECT_FALSE((CxString() + "").HasBuffer());
    EXPECT_FALSE(FormatString(nullptr).HasBuffer());
    EXPECT_FALSE(CxString(static_cast<const char*>(nullptr)).HasBuffer());
    // Empty text gets a buffer while a null pointer does not.
    EXPECT_TRUE(CxString("").HasBuffer());
    CxString joined = CxString("ab") + "cd";
    EXPECT_EQ(joined.Compare("abcd"), 0);
    EXPECT_EQ(joined.GetCapacity(), 6);
}

TEST(CxStringStorage, TextOfItsOwnCanBeAppendedAndAssigned)
{
    CxString s("abc"); // capacity 5: appending itself must grow
    // Six characters and the terminator do not fit in 5 bytes, so the buffer is replaced while it
    // is also the source. The old text must stay readable until it has been copied.
    s += s;
    EXPECT_EQ(s.Compare("abcabc"), 0);
    s += s.GetBuffer() + 4; // "bc", fits in place
    EXPECT_EQ(s.Compare("abcabcbc"), 0);

    CxString big;
    big += "0123456789";
    big += big.GetBuffer() + 5; // growth while reading from the old buffer
    EXPECT_EQ(big.Compare("012345678956789"), 0);

    CxString self("hello world");
    // Source and destination overlap in one buffer, so the copy must cope with moving text towards
    // the front.
    self = self.GetBuffer() + 6;
    EXPECT_EQ(self.Compare("world"), 0);
    self = self;
    EXPECT_EQ(self.Compare("world"), 0);
    self = self.GetBuffer();
    EXPECT_EQ(self.Compare("world"), 0);

    CxString piece("abcdef");
    // The result goes into the string being read, so the piece must be taken before the text is
    // overwritten.
    EXPECT_EQ(piece.Mid(2, 3, piece), 3);
    EXPECT_EQ(piece.Compare("cde"), 0);

    CxString replaced("aXa");
    // The X is replaced by the whole old text "aXa", giving a + aXa + a. The argument must be used
    // before the buffer changes.
    replaced.Replace("X", replaced.GetBuffer()); // new text taken from the string itself
    EXPECT_EQ(replaced.Compare("aaXaa"), 0);
}

TEST(CxStringStorage, GrowthStopsAtTheLengthLimit)
{
    CxString s = Repeat('a', CxString::kMaxLength - 1);
    ASSERT_EQ(s.GetLength(), CxString::kMaxLength - 1);
    s += 'b';
    EXPECT_EQ(s.GetLength(), CxString::kMaxLength);
    // The usual step of 20 is cut short here: capacity may not pass the limit plus the terminator.
    EXPECT_LE(s.GetCapacity(), CxString::kMaxLength + 1);
    s += 'c'; // one past the limit: unchanged
    EXPECT_EQ(s.GetLength(), CxString::kMaxLength);
    EXPECT_EQ(s.GetLastChar(), 'b');

    CxString tooLong = Repeat('x', CxString::kMaxLength + 1);
    // Text over the limit is refused whole, never cut. A new string ends up empty, while an
    // assignment keeps the old text.
    EXPECT_EQ(tooLong.GetLength(), 0);
    CxString kept("keep");
    kept = std::string(40000, 'y').c_str();
    EXPECT_EQ(kept.Compare("keep"), 0);

    CxString wide = Repeat('a', 20000);
    // The result length is worked out for the whole replacement, so no part of it is applied when
    // the total is too long.
    wide.Replace("a", "bb"); // 40000 characters would not fit
    EXPECT_EQ(wide.GetLength(), 20000);
    EXPECT_EQ(wide.GetAt(0), 'a');
}

TEST(CxStringPieces, MidLeftTable)
{
    // A count of -1 only tells the loop to call the one-argument Mid. The row with -5 passes its
    // count on, and a negative count gives an empty piece.
    struct Case {
        int first, count; // count -1: Mid (first)
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {2, 100, "hello", "llo"}, {7, 2, "hello", ""},  {0, 2, "hello", "he"},
        {5, 1, "hello", ""},      {1, 0, "hello", ""},  {1, -5, "hello", ""},
        {3, -1, "hello", "lo"},   {9, -1, "hello", ""}, {0, 3, "", ""},
    };
    for (const Case& c : cases) {
        CxString s(c.text);
        CxString piece = c.count == -1 ? s.Mid(c.first) : s.Mid(c.first, c.count);
        const int length = static_cast<int>(std::string(c.expected).size());
        if (length == 0) {
            EXPECT_FALSE(piece.HasBuffer()) << c.text << " Mid(" << c.first << "," << c.count << ")";
        } else {
            EXPECT_EQ(piece.Compare(c.expected), 0) << c.text << " Mid(" << c.first << "," << c.count << ")";
            // A piece gets a buffer made for its length, so "llo" has capacity 5.
            EXPECT_EQ(piece.GetCapacity(), length + 2);
        }
        // Starts with text in it, to show that an empty piece clears the output string instead of
        // leaving it alone.
        CxString out("previous");
        int n = c.count == -1 ? s.Mid(c.first, out) : s.Mid(c.first, c.count, out);
        EXPECT_EQ(n, length);
        EXPECT_EQ(out.Compare(c.expected), 0);
    }
    CxString hi("hi");
    EXPECT_EQ(hi.Left(10).Compare("hi"), 0);
    EXPECT_EQ(hi.Left(1).Compare("h"), 0);
    CxString out;
    EXPECT_EQ(hi.Left(10, out), 2);
    EXPECT_EQ(out.Compare("hi"), 0);
}

TEST(CxStringEditing, DeleteTable)
{
    // The result is the number of characters removed, or -1 when the index is outside the text.
    // Counts are clipped, so {2, 5} removes 2 characters, and a count of -1 removes the rest: 3
    // from index 1.
    struct Case {
        int index, count;
        const char* after;
        int result;
    };
    const Case cases[] = {
        {1, 2, "ad", 2}, {2, 5, "ab", 2}, {4, 1, "abcd", -1}, {-1, 1, "abcd", -1},
        {0, 4, "", 4},   {1, -1, "a", 3}, {0, 0, "abcd", 0},  {3, 1, "abc", 1},
    };
    for (const Case& c : cases) {
        CxString s("abcd");
        EXPECT_EQ(s.Delete(c.index, c.count), c.result) << c.index << "," << c.count;
        EXPECT_EQ(s.Compare(c.after), 0) << c.index << "," << c.count;
        EXPECT_EQ(s.GetLength(), static_cast<int>(std::string(c.after).size()));
    }
    CxString s("abcd");
    // DeleteRight refuses a count of 0 or one beyond the length with -1, where Delete would clip
    // the count.
    EXPECT_EQ(s.DeleteRight(0), -1);
    EXPECT_EQ(s.DeleteRight(5), -1);
    EXPECT_EQ(s.DeleteRight(1), 1);
    EXPECT_EQ(s.DeleteLeft(2), 2);
    EXPECT_EQ(s.Compare("c"), 0);
}

TEST(CxStringEditing, ReplaceRemoveAndSetAt)
{
    CxString s("banana");
    s.Replace("a", "xyz");
    EXPECT_EQ(s.Compare("bxyznxyznxyz"), 0);
    // Each of the three a's grows by two characters: 6 + 3 * 2 = 12, and the new buffer holds 12 +
    // 2.
    EXPECT_EQ(s.GetLength(), 12);
    EXPECT_EQ(s.GetCapacity(), 14);
    s.Replace("xyz", "");
    EXPECT_EQ(s.Compare("bnn"), 0);
    CxString overlap("aaaa");
    overlap.Replace("aa", "a"); // non-overlapping, left to right
    EXPECT_EQ(overlap.Compare("aa"), 0);
    CxString none;
    none.Replace("a", "b");
    EXPECT_FALSE(none.HasBuffer());

    CxString r("a.b.c");
    r.Remove('.');
    EXPECT_EQ(r.Compare("abc"), 0);
    EXPECT_EQ(r.GetLength(), 3);
    r.SetAt(1, 'X');
    r.SetAt(3, 'Y'); // past the text: nothing
    EXPECT_EQ(r.Compare("aXc"), 0);
    r.SetAt(1, 0); // a NUL cuts the text
    EXPECT_EQ(r.GetLength(), 1);
}

TEST(CxStringCompare, CompareAndCompareNoCase)
{
    CxString never;
    // A string without a buffer sorts below even the empty text, so it never equals "".
    EXPECT_EQ(never.Compare(""), -1);
    EXPECT_EQ(never.CompareNoCase(""), -1);
    CxString empty("");
    EXPECT_EQ(empty.Compare(""), 0);

    CxString abc("abc");
    EXPECT_EQ(abc.CompareNoCase("ABC"), 0);
    EXPECT_EQ(abc.Compare("ABC"), 1);
    EXPECT_EQ(abc.Compare("abd"), -1);
    EXPECT_EQ(abc.Compare("ab"), 1);
    EXPECT_LT(abc.CompareNoCase("ABD"), 0);
    EXPECT_GT(abc.CompareNoCase("AB"), 0);
    CxString high("\xE9"); // bytes compare as unsigned values
    EXPECT_EQ(high.Compare("a"), 1);
    // The C locale: only ASCII letters fold.
    CxString brackets("[");
    // Shows that folding goes to lower case: '[' (0x5B) lies below 'a' (0x61) but above 'A'
    // (0x41), so folding to upper case would turn the result round.
    EXPECT_LT(brackets.CompareNoCase("a"), 0);
}

TEST(CxStringSearch, FindFamily)
{
    CxString s("Hello, World");
    EXPECT_EQ(s.Find('o'), 4);
    EXPECT_EQ(s.Find('o', 5), 8);
    // The text has 12 characters, so a search from index 12 starts at the terminator and finds
    // nothing.
    EXPECT_EQ(s.Find('o', 12), -1);
    EXPECT_EQ(s.Find("World"), 7);
    EXPECT_EQ(s.Find("world"), -1);
    EXPECT_EQ(s.FindNoCase("world"), 7);
    EXPECT_EQ(s.FindNoCase("HELLO", 1), -1);
    // The lowest position of any character in the set wins: the comma at 5 comes before the W at
    // 7.
    EXPECT_EQ(s.FindOneOf(",W"), 5);
    EXPECT_EQ(s.FindOneOf("xyz"), -1);
    EXPECT_EQ(s.ReverseFind('o'), 8);
    EXPECT_EQ(s.ReverseFind('z'), -1);
    CxString never;
    EXPECT_EQ(never.Find('a'), -1);
    EXPECT_EQ(never.Find("a"), -1);
    EXPECT_EQ(never.ReverseFind('a'), -1);
    EXPECT_EQ(never.FindOneOf("a"), -1);
}

TEST(CxStringAccess, GetAtLastCharAndHash)
{
    CxString s("ab");
    EXPECT_EQ(s.GetAt(1), 'b');
    // Index 2 is the terminator and 9 lies past it; both read as 0.
    EXPECT_EQ(s.GetAt(2), 0);
    EXPECT_EQ(s.GetAt(9), 0);
    EXPECT_EQ(s.GetLastChar(), 'b');
    EXPECT_EQ(CxString().GetLastChar(), 0);

    EXPECT_EQ(CxString().HashNoCase(), 0u);
    // The hash is the sum of the upper-case characters, here 65 + 66 = 131, so spellings that
    // differ only in case share a hash.
    EXPECT_EQ(CxString("ab").HashNoCase(), static_cast<uint32_t>('A' + 'B'));
    EXPECT_EQ(CxString("AB").HashNoCase(), CxString("ab").HashNoCase());
    // Bytes above 127 count as negative 8-bit values.
    EXPECT_EQ(CxString("\xFF").HashNoCase(), 0xFFFFFFFFu);
}

TEST(CxStringFormat, FormattingIsBoundedTo255)
{
    // 255 characters is the longest result that passes whole; longer output is cut there, so the
    // "!" below is lost.
    std::string exact(255, 'q');
    CxString s;
    s.Format("%s", exact.c_str());
    EXPECT_EQ(s.GetLength(), 255);
    EXPECT_EQ(FormatString("%s", exact.c_str()).GetLength(), 255);

    std::string longer(600, 'z');
    s.Format("%s!", longer.c_str());
    EXPECT_EQ(s.GetLength(), 255);
    EXPECT_EQ(FormatString("%s", longer.c_str()).GetLength(), 255);

    s.Format("%d-%s", 42, "x");
    EXPECT_EQ(s.Compare("42-x"), 0);
    // A null format leaves the string as it was.
    s.Format(nullptr);
    EXPECT_EQ(s.Compare("42-x"), 0);
    // Both arguments point into the string's own buffer, so the result has to be built elsewhere
    // before the old text is replaced.
    s.Format("%s%s", static_cast<const char*>(s), static_cast<const char*>(s));
    EXPECT_EQ(s.Compare("42-x42-x"), 0);
    CxString f = FormatString("%03d", 7);
    EXPECT_EQ(f.Compare("007"), 0);
    EXPECT_EQ(f.GetCapacity(), 5);
}

} // namespace
