// The font registry (filters, ids, default font) and text layout (WrapText,
// DrawTextInRect) with a fixed-width font that records its calls.
#include "CxFontTestUtil.h"
#include "foundation/CxMemory.h"

#include <memory>

using fonttest::DrawCall;
using fonttest::FakeFont;
using fonttest::FontRegistryTest;
using surftest::Reports;

namespace {
FakeFont* g_pMadeFont = nullptr;

CxFont* MakeFakeFont(const char*, int32_t nArg)
{
    EXPECT_EQ(nArg, 0);
    return g_pMadeFont = new FakeFont();
}

CxFont* MakeNothing(const char*, int32_t) { return nullptr; }

CxFont* MakeOtherFakeFont(const char*, int32_t)
{
    ADD_FAILURE() << "a later entry of the same extension was used";
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// Filters and loading

TEST_F(FontRegistryTest, RegisterRefusesExtensionsWithoutPeriodOrTooLong)
{
    EXPECT_EQ(RegisterFontFilter("ttf", MakeFakeFont), KIV_ERR_ARGUMENT);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].code, KIV_ERR_ARGUMENT);
    EXPECT_EQ(Reports()[0].text, "Extension MUST include the period as in '.ttf'");
    EXPECT_EQ(RegisterFontFilter(".abcdefg", MakeFakeFont), KIV_ERR_ARGUMENT);
    EXPECT_EQ(RegisterFontFilter(".abcdef", MakeFakeFont), 0); // 7 characters fit
    EXPECT_STREQ(g_FontFilters[0].szExt, ".abcdef");
    EXPECT_EQ(g_FontFilters[1].szExt[0], 0);
}

TEST_F(FontRegistryTest, TableHoldsTenEntriesAndUnregisterMatchesPatterns)
{
    for (int i = 0; i < KIV_MAX_FONT_FILTERS; i++)
        ASSERT_EQ(RegisterFontFilter(i == 3 ? ".ttf" : ".fnt", MakeFakeFont), 0);
    EXPECT_EQ(RegisterFontFilter(".xyz", MakeFakeFont), 0); // the 11th is ignored
    for (const ST_FONT_FILTER& e : g_FontFilters)
        EXPECT_STRNE(e.szExt, ".xyz");
    EXPECT_TRUE(Reports().empty());

    EXPECT_EQ(UnregisterFontFilter(".TTF"), 0);
    EXPECT_EQ(g_FontFilters[3].szExt[0], 0);
    EXPECT_EQ(g_FontFilters[3].pfnLoad, nullptr);
    EXPECT_STREQ(g_FontFilters[4].szExt, ".fnt");
    // The freed entry is the first free one again.
    RegisterFontFilter(".abc", MakeFakeFont);
    EXPECT_STREQ(g_FontFilters[3].szExt, ".abc");

    UnregisterFontFilter("*");
    for (const ST_FONT_FILTER& e : g_FontFilters)
        EXPECT_EQ(e.szExt[0], 0);
}

TEST_F(FontRegistryTest, LoadFontFailuresReportAndListNothing)
{
    struct Case {
        const char* path;
        std::vector<std::pair<int32_t, std::string>> reports;
    } cases[] = {
        {"fonts\\game.abc", {{13, "No font file filter registered for 'fonts\\game.abc'"}}},
        {"game.nul",
         {{16, "No Load function registered for 'game.nul'"}, {13, "No font file filter registered for 'game.nul'"}}},
        {"game.none", {{13, "No font file filter registered for 'game.none'"}}},
    };
    RegisterFontFilter(".nul", nullptr);
    RegisterFontFilter(".none", MakeNothing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Reports().clear();
        int32_t id = 77;
        EXPECT_EQ(LoadFont(c.path, &id), 0);
        EXPECT_EQ(id, 77);
        EXPECT_TRUE(g_FontList.IsEmpty());
        ASSERT_EQ(Reports().size(), c.reports.size());
        for (size_t i = 0; i < c.reports.size(); i++) {
            EXPECT_EQ(Reports()[i].code, c.reports[i].first);
            EXPECT_EQ(Reports()[i].text, c.reports[i].second);
        }
    }
}

TEST_F(FontRegistryTest, LoadFontUsesTheFirstEntryOfTheExtensionAndGivesUniqueIds)
{
    RegisterFontFilter(".fnt", MakeFakeFont);
    RegisterFontFilter(".fnt", MakeOtherFakeFont);
    int32_t a = 0, b = 0;
    LoadFont("ONE.FNT", &a);
    CxFont* first = g_pMadeFont;
    LoadFont("two.fnt", &b);
    LoadFont("three.fnt", nullptr);
    EXPECT_TRUE(Reports().empty());
    ASSERT_EQ(g_FontList.GetCount(), 3);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, -1);
    EXPECT_NE(a, b);
    EXPECT_EQ(first->GetID(), a);
    EXPECT_EQ(FindFont(a), first);
    EXPECT_EQ(g_pMadeFont->GetID(), 0); // listed without an id
    // No font is found by id 0, also when a font without id is listed.
    EXPECT_EQ(FindFont(0), nullptr);
    EXPECT_EQ(FindFont(a + b + 1000), nullptr);

    // A removed font's id is not handed out again.
    RemoveFont(a);
    int32_t c = 0;
    LoadFont("four.fnt", &c);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(FindFont(a), nullptr);
}

TEST_F(FontRegistryTest, DefaultFontAndRemoval)
{
    ASSERT_EQ(CreateBuiltInFont(), 0);
    const int32_t builtIn = g_nDefaultFontID;
    ASSERT_NE(builtIn, 0);
    ASSERT_NE(FindFont(-1), nullptr);
    EXPECT_EQ(FindFont(-1), FindFont(builtIn));

    RegisterFontFilter(".fnt", MakeFakeFont);
    int32_t other = 0;
    LoadFont("other.fnt", &other);
    RemoveFont(other);
    EXPECT_EQ(g_nDefaultFontID, builtIn); // fonts remain: the default stays
    RemoveFont(12345);                    // no such font: nothing happens
    EXPECT_EQ(g_FontList.GetCount(), 1);

    EXPECT_EQ(DestroyBuiltInFont(), 0);
    EXPECT_EQ(g_nDefaultFontID, 0);
    EXPECT_TRUE(g_FontList.IsEmpty());
    EXPECT_EQ(FindFont(-1), nullptr);

    // Removing the last listed font clears the default id even when that font
    // was not the default font.
    CreateBuiltInFont();
    LoadFont("other.fnt", &other);
    RemoveFont(g_nDefaultFontID);
    EXPECT_NE(g_nDefaultFontID, 0);
    RemoveFont(other);
    EXPECT_EQ(g_nDefaultFontID, 0);
}

TEST_F(FontRegistryTest, AddBitmapFontListsTheFont)
{
    CxDrawSurface* strip = new CxDrawSurface(6, 4, 8, nullptr, KIV_PF_DEFAULT);
    surftest::Fill(*strip, std::vector<uint32_t>(24, 1));
    strip->SetPixel(0, 0, 9);
    strip->SetPixel(3, 0, 9);
    int32_t id = 0;
    EXPECT_EQ(AddBitmapFont(strip, &id), 0);
    ASSERT_NE(FindFont(id), nullptr);
    EXPECT_EQ(FindFont(id)->GetCharWidth(1, 0), 2);
    RemoveFont(id);
}

// ---------------------------------------------------------------------------
// WrapText

TEST(WrapText, BreaksAtBreakCharactersOrAfterOneCharacter)
{
    struct Case {
        const char* text;
        int32_t chars; // rectangle width in characters of 8 pixels
        const char* expected;
        int32_t widest, lines;
    } cases[] = {
        {"abc def", 5, "abc \ndef", 32, 2},        // the space stays on the first line
        {"abcdefgh", 5, "a\nb\nc\nd\nefgh", 8, 5}, // no break character
        {"hello, world", 7, "hello, \nworld", 56, 2},
        {"ab cd.", 6, "ab \ncd.", 24, 2},                // the text's last character is no break
        {"abc", 5, "abc", 24, 1},                        // fits: widest is its width
        {"ab\ncd", 5, "ab\ncd", 0, 2},                   // the line feed ends the line
        {"abcd\nefghij", 4, "abcd\ne\nf\ng\nhij", 8, 5}, // a full line ends at its line feed
        {"", 5, "", 0, 1},
    };
    FakeFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const CxRect rect(100, 0, 100 + c.chars * FakeFont::kWidth - 1, 50);
        int32_t widest = -1, lines = -1;
        char* out = WrapText(c.text, &rect, &font, 10, &widest, &lines);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, c.expected);
        EXPECT_EQ(widest, c.widest);
        EXPECT_EQ(lines, c.lines);
        Free(out);
    }
}

TEST(WrapText, NarrowRectanglesNeverOverrunOrLoop)
{
    FakeFont font;
    const std::string text(300, 'x');
    int32_t widest = 0, lines = 0;
    // One pixel wide: a break after every character, the last one too: the worst
    // case of the buffer, twice the text.
    const CxRect onePixel(0, 0, 0, 10);
    char* out = WrapText(text.c_str(), &onePixel, &font, 10, &widest, &lines);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::strlen(out), 2 * text.size());
    EXPECT_EQ(lines, 301);
    EXPECT_EQ(widest, 8);
    Free(out);
    // No width at all: the text comes back unbroken.
    for (const CxRect& r : {CxRect(0, 0, -1, 10), CxRect(5, 0, -20, 10)}) {
        out = WrapText("ab cd", &r, &font, 10, &widest, &lines);
        ASSERT_NE(out, nullptr);
        EXPECT_STREQ(out, "ab cd");
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(widest, 40);
        Free(out);
    }
}

// ---------------------------------------------------------------------------
// DrawTextInRect

namespace {
class DrawTextTest : public ::testing::Test {
protected:
    std::vector<DrawCall> Draw(const char* text, uint32_t flags, const CxRect& rect = CxRect(10, 20, 109, 59))
    {
        font.calls.clear();
        const CxString s(text);
        EXPECT_EQ(DrawTextInRect(&surface, &rect, 5, &s, flags, 0, &font, 3, 9), 0);
        return font.calls;
    }

    CxDrawSurface surface{4, 4, 8, nullptr, KIV_PF_DEFAULT};
    FakeFont font;
};
} // namespace

TEST_F(DrawTextTest, AlignmentPlacesTheFirstCharacter)
{
    // Rectangle 100 x 40 at (10, 20); "ab" is 16 wide, the line 10 high.
    struct Case {
        uint32_t flags;
        int32_t x, y;
    } cases[] = {
        {0, 10, 20},
        {KIV_TEXT_HCENTER | KIV_TEXT_VCENTER, 52, 35},
        {KIV_TEXT_RIGHT, 94, 20},
        {KIV_TEXT_BOTTOM, 10, 50},
        {KIV_TEXT_RIGHT | KIV_TEXT_HCENTER, 52, 20},
        {KIV_TEXT_BOTTOM | KIV_TEXT_VCENTER, 10, 35},
        {KIV_TEXT_RIGHT | KIV_TEXT_BOTTOM, 94, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        auto calls = Draw("ab", c.flags);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].x, c.x);
        EXPECT_EQ(calls[0].y, c.y);
        EXPECT_EQ(calls[1].x, c.x + 8);
        EXPECT_EQ(calls[0].size, FakeFont::kDefault); // size 0 is the default size
        EXPECT_EQ(calls[0].color, 5);
        EXPECT_EQ(calls[0].key, 3);
    }
    // Centring a text wider than its rectangle truncates toward zero: (100 - 104 + 1) / 2.
    auto calls = Draw("abcdefghijklm", KIV_TEXT_HCENTER, CxRect(0, 0, 100, 9));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].x, -1);
}

TEST_F(DrawTextTest, ShadowDrawsEachCharacterFirstOnePixelRightAndDown)
{
    auto calls = Draw("ab", KIV_TEXT_SHADOW);
    ASSERT_EQ(calls.size(), 4u);
    const DrawCall expected[] = {
        {11, 21, 'a', 9, 10, 3}, {10, 20, 'a', 5, 10, 3}, {19, 21, 'b', 9, 10, 3}, {18, 20, 'b', 5, 10, 3}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(calls[i].x, expected[i].x);
        EXPECT_EQ(calls[i].y, expected[i].y);
        EXPECT_EQ(calls[i].ch, expected[i].ch);
        EXPECT_EQ(calls[i].color, expected[i].color);
    }
}

TEST_F(DrawTextTest, TabsReturnsAndLineFeedsWithoutWrapAreNeverDrawn)
{
    auto calls = Draw("a\tb\rc\nd", 0);
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(calls[i].ch, "abcd"[i]);
        EXPECT_EQ(calls[i].x, 10 + 8 * int32_t(i));
        EXPECT_EQ(calls[i].y, 20);
    }
}

TEST_F(DrawTextTest, WithoutWrapDrawingStopsAfterTheCharacterReachingTheRightEdge)
{
    // Right edge 29: 'a' ends the pen at 18, 'b' at 26, 'c' at 34 >= 29.
    auto calls = Draw("abcdef", 0, CxRect(10, 0, 29, 9));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].ch, 'c');
    // With the wrap flag nothing stops the walk.
    calls = Draw("abcdef", KIV_TEXT_WRAP, CxRect(10, 0, 29, 9));
    EXPECT_EQ(calls.size(), 6u);
}

TEST_F(DrawTextTest, WrappedTextUsesLinesSpacingAndTheWidestLine)
{
    font.spacing = CxSize(2, 3);
    // Width 5 characters; "abc def" breaks after the space: 2 lines, widest 32.
    auto calls = Draw("abc def", KIV_TEXT_WRAP | KIV_TEXT_HCENTER | KIV_TEXT_VCENTER, CxRect(0, 0, 39, 99));
    ASSERT_EQ(calls.size(), 7u); // the space is drawn too
    const int32_t x0 = (39 - 32 + 1) / 2, y0 = (100 - 2 * 10) / 2;
    EXPECT_EQ(calls[0].x, x0);
    EXPECT_EQ(calls[0].y, y0);
    EXPECT_EQ(calls[1].x, x0 + 10); // advance plus cx
    EXPECT_EQ(calls[4].ch, 'd');
    EXPECT_EQ(calls[4].x, x0);
    EXPECT_EQ(calls[4].y, y0 + 10 + 3); // line height plus cy
}

TEST_F(DrawTextTest, NothingWithoutTextOrFont)
{
    EXPECT_TRUE(Draw("", 0).empty());
    const CxString s("ab");
    const CxRect r(0, 0, 9, 9);
    // No font given and no default font.
    const int32_t saved = g_nDefaultFontID;
    g_nDefaultFontID = 0;
    EXPECT_EQ(DrawTextInRect(&surface, &r, 1, &s, 0, 0, nullptr, -2, 0), 0);
    g_nDefaultFontID = saved;
    EXPECT_EQ(DrawFontChar(&surface, 0, 0, 'a', 1, 12, nullptr, -2), 0);
    EXPECT_TRUE(font.calls.empty());
}
