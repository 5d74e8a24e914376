// The built-in 8x12 font: its strip, the layout of its glyph table, and drawing
// with it into 8-, 16- and 32-bit surfaces.
#include "CxFontTestUtil.h"
#include "graphics/CxBitmapFont.h"
#include "foundation/CxMemory.h"

#include <cstdlib>

#include <set>
#include <string>

using fonttest::CountValue;
using surftest::Reports;

namespace {
// Fixture that builds the built-in font before each test and hands the tests a direct pointer to
// it, so they can compare three views of the same glyphs: the strip's raw pixels, the metrics in
// the glyph table, and what drawing leaves on a target surface. Ink() and InkRows() read the strip
// itself, which makes the strip the reference for the drawing tests.
class BuiltInFontTest : public fonttest::FontRegistryTest {
protected:
    // The font has to be created before the look-up with id -1 can find it. A failed ASSERT here
    // keeps the test body from running, so the tests use font and its strip without null checks.
    void SetUp() override
    {
        // Each cell is nine pixels wide, a separator at x = 9 * c and then eight glyph columns,
        // hence the + 1 in Ink().
        FontRegistryTest::SetUp();
        ASSERT_EQ(CreateBuiltInFont(), 0);
        font = dynamic_cast<CxBitmapFont*>(FindFont(-1));
        ASSERT_NE(font, nullptr);
        ASSERT_NE(font->m_pBitmap, nullptr);
    }

    // Whether pixel (col, row) of character c is ink in the strip.
    bool Ink(int c, int col, int row) { return font->m_pBitmap->GetPixel(9 * c + 1 + col, row) == 0; }

    // Rows of character c holding ink.
    std::set<int> InkRows(int c)
    {
        // The set is sorted, so a caller gets the top ink row from begin() and the bottom one from
        // rbegin(); for a blank glyph it is empty and neither may be dereferenced.
        std::set<int> rows;
        for (int r = 0; r < 12; r++)
            for (int col = 0; col < 8; col++)
                if (Ink(c, col, r))
                    rows.insert(r);
        return rows;
    }

    // Borrowed from the font look-up; the tests never delete it.
    CxBitmapFont* font = nullptr;
};

// One byte per row, the highest bit being the leftmost column and a clear bit meaning ink. 0xCF is
// 11001111, so row 1 has ink in columns 2 and 3. Over the rows the clear bits add up to 2 + 4 + 6
// * 4 + 6 = 36.
const uint8_t kLetterA[12] = {0xFF, 0xCF, 0x87, 0x33, 0x33, 0x33, 0x03, 0x33, 0x33, 0x33, 0xFF, 0xFF};
const int kInkOfA = 36; // clear bits in kLetterA
} // namespace

// Pins the strip's geometry and the header derived from it: 128 cells of 9 pixels give the width
// of 1152, and at one byte per pixel the bitmap takes 1152 * 12 = 13824 bytes.
TEST_F(BuiltInFontTest, StripHas128CellsWithSeparatorsBackgroundAndInk)
{
    CxDrawSurface& strip = *font->m_pBitmap;
    EXPECT_EQ(strip.GetWidth(), 1152);
    EXPECT_EQ(strip.GetHeight(), 12);
    EXPECT_EQ(strip.GetBitsPerPixel(), 8);
    EXPECT_EQ(font->m_Header.nMagic, 0x464F4E54u);
    EXPECT_EQ(font->m_Header.nVersion, 1u);
    EXPECT_EQ(font->m_Header.nFlags, 0x26u);
    EXPECT_EQ(font->m_Header.nBitmapSize, 1152u * 12u);
    EXPECT_EQ(font->m_Header.nGlyphCount, 128u);
    EXPECT_EQ(font->m_Header.nHeight, 12u);
    // The key equals the background index checked below, which is why keyed drawing skips
    // everything in a cell but the ink.
    EXPECT_EQ(font->m_nColorKey, 10);
    EXPECT_EQ(font->GetDefaultSize(), 12);
    for (int c = 0; c < 128; c++) {
        const ST_FONT_GLYPH* g = font->GetGlyph(uint16_t(c));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->left, 9 * c + 1);
        // Both edges are inclusive: 9 * c + 1 to 9 * c + 8 is eight columns, without the
        // separator.
        EXPECT_EQ(g->right, 9 * c + 8);
        EXPECT_EQ(g->top, 0);
        EXPECT_EQ(g->bottom, 11);
        EXPECT_EQ(g->nCode, c);
        for (int r = 0; r < 12; r++) {
            EXPECT_EQ(strip.GetPixel(9 * c, r), 255u);
            for (int col = 0; col < 8; col++) {
                const uint32_t v = strip.GetPixel(9 * c + 1 + col, r);
                EXPECT_TRUE(v == 0 || v == 10) << c;
            }
        }
    }
    // 'A' is cell 65, x = 586 to 593, stored as the bytes of its rows.
    EXPECT_EQ(font->GetGlyph('A')->left, 586);
    EXPECT_EQ(font->GetGlyph('A')->right, 593);
    for (int r = 0; r < 12; r++)
        for (int col = 0; col < 8; col++)
            EXPECT_EQ(Ink('A', col, r), !((kLetterA[r] >> (7 - col)) & 1)) << "row " << r << " column " << col;
    EXPECT_EQ(font->GetCharWidth('A', 0), 8);
    EXPECT_EQ(font->GetHeight(12), 12);
}

// Checks the glyph shapes by rule instead of against a second copy of the table. A changed glyph
// must keep to its row limits, leave column 7 free and stay unique.
TEST_F(BuiltInFontTest, GlyphTableLayout)
{
    const std::string descenders = "gjpqy", row10 = "$,;Q_", row0 = "$^`";
    for (int c = 0; c < 128; c++) {
        SCOPED_TRACE(c);
        const std::set<int> rows = InkRows(c);
        // Glyphs exist for 16, 17, 30, 31 and 33 to 127; the other codes have an empty cell, which
        // still counts as a glyph with full width.
        const bool blank = c < 16 || (c >= 18 && c <= 29) || c == 32;
        EXPECT_EQ(rows.empty(), blank);
        if (blank)
            continue;
        const int top = *rows.begin(), bottom = *rows.rbegin();
        // The groups are tested in this order, so a character listed in neither string must end at
        // row 9 or above.
        if (descenders.find(char(c)) != std::string::npos)
            EXPECT_EQ(bottom, 11);
        else if (row10.find(char(c)) != std::string::npos)
            EXPECT_EQ(bottom, 10);
        else
            EXPECT_LE(bottom, 9);
        if (row0.find(char(c)) != std::string::npos)
            EXPECT_EQ(top, 0);
        else
            EXPECT_GE(top, 1);
        // Column 7 stays blank between characters (the underscore runs through).
        if (c != '_' && c != '*') {
            for (int r = 0; r < 12; r++)
                EXPECT_FALSE(Ink(c, 7, r));
        }
    }
    // Every drawn glyph differs from every other.
    std::set<std::string> shapes;
    int drawn = 0;
    for (int c = 0; c < 128; c++) {
        if (InkRows(c).empty())
            continue;
        // Flattens the cell into 96 characters, row by row, so that two glyphs compare equal only
        // if every pixel matches.
        std::string shape;
        for (int r = 0; r < 12; r++)
            for (int col = 0; col < 8; col++)
                shape += Ink(c, col, r) ? '#' : '.';
        shapes.insert(shape);
        drawn++;
    }
    EXPECT_EQ(int(shapes.size()), drawn);
    // Codes 16, 17, 30 and 31, then the 94 from 33 to 126, then 127: 99 in all.
    EXPECT_EQ(drawn, 4 + 94 + 1);
}

TEST_F(BuiltInFontTest, DrawCharCopiesRecoloursAndScales)
{
    CxDrawSurface target(40, 40, 8, nullptr, KIV_PF_DEFAULT);
    surftest::Fill(target, std::vector<uint32_t>(1600, 77));
    // Colour -1 copies the ink (index 0) and leaves the key pixels untouched.
    EXPECT_EQ(font->DrawChar(&target, 3, 2, 'A', -1, 12, KIV_FONT_KEY), 8);
    for (int r = 0; r < 12; r++)
        for (int col = 0; col < 8; col++)
            EXPECT_EQ(target.GetPixel(3 + col, 2 + r), Ink('A', col, r) ? 0u : 77u);
    // The loop above looks only inside the cell; this count also proves that nothing outside it
    // was touched, leaving 1600 - 36 = 1564 pixels.
    EXPECT_EQ(CountValue(target, 77), 1600 - kInkOfA);

    surftest::Fill(target, std::vector<uint32_t>(1600, 77));
    EXPECT_EQ(font->DrawChar(&target, 0, 0, 'A', 255, 12, KIV_FONT_KEY), 8);
    EXPECT_EQ(CountValue(target, 255), kInkOfA);

    // Size 24: the glyph is 16 x 24, every pixel doubled.
    surftest::Fill(target, std::vector<uint32_t>(1600, 77));
    EXPECT_EQ(font->DrawChar(&target, 1, 1, 'A', 200, 24, KIV_FONT_KEY), 16);
    // Halving the target coordinates gives the strip pixel each one came from: columns 4 and 5
    // both show glyph column 2.
    for (int y = 0; y < 24; y++)
        for (int x = 0; x < 16; x++)
            EXPECT_EQ(target.GetPixel(1 + x, 1 + y), Ink('A', x / 2, y / 2) ? 200u : 77u);
    EXPECT_EQ(CountValue(target, 200), 4 * kInkOfA);

    // Widths scale by size / 12, so 8 * 18 / 12 = 12 per character.
    EXPECT_EQ(font->GetCharWidth('A', 18), 12);
    EXPECT_EQ(font->GetStringWidth("AA", 18), 24);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BuiltInFontTest, CharactersWithoutGlyphDrawNothingAndReportNothing)
{
    CxDrawSurface target(16, 16, 8, nullptr, KIV_PF_DEFAULT);
    surftest::Fill(target, std::vector<uint32_t>(256, 77));
    // Code 200 lies past the 128 glyphs. That counts as an empty result and not as an error: width
    // 0, error code still 0.
    EXPECT_EQ(font->DrawChar(&target, 0, 0, 200, 1, 12, KIV_FONT_KEY), 0);
    EXPECT_EQ(font->GetCharWidth(200, 12), 0);
    EXPECT_EQ(font->GetError(), 0);
    EXPECT_EQ(CountValue(target, 77), 256);
    // Text with such bytes measures and draws only the characters that exist.
    const CxString text("A\xC8\xE9");
    const CxRect rect(0, 0, 15, 15);
    DrawTextInRect(&target, &rect, 1, &text, 0, 0, nullptr, KIV_FONT_KEY, 0);
    // Size 0 measures at the font's own height, so the single 'A' gives 8 and the two bytes
    // without glyphs add nothing.
    EXPECT_EQ(font->GetStringWidth(text, 0), 8);
    EXPECT_EQ(CountValue(target, 1), kInkOfA);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(BuiltInFontTest, DrawTextInEightSixteenAndThirtyTwoBits)
{
    struct Case {
        int32_t bpp, format;
        uint32_t background, color;
    } cases[] = {
        {8, KIV_PF_DEFAULT, 10, 249},
        {16, KIV_PF_565, 0xFFFF, 0xF800},
        {16, KIV_PF_555, 0x7FFF, 0x001F},
        {32, KIV_PF_888, 0xFF000000, 0x00123456},
    };
    const CxString text("A A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        for (int32_t size : {12, 24, 18}) {
            SCOPED_TRACE(size);
            CxDrawSurface target(80, 40, c.bpp, nullptr, c.format);
            surftest::Fill(target, std::vector<uint32_t>(80 * 40, c.background));
            const CxRect rect(0, 0, 79, 39);
            DrawTextInRect(&target, &rect, int32_t(c.color), &text, 0, size, nullptr, KIV_FONT_KEY, 0);
            // Size 18 scales by 1.5, where source pixels are not all repeated equally often, so no
            // exact count is expected. At size 24 each 'A' gives 36 * 2 * 2 = 144 pixels.
            const int perA = size == 18 ? 0 : kInkOfA * (size / 12) * (size / 12);
            if (perA) {
                EXPECT_EQ(CountValue(target, c.color), 2 * perA);
            }
            // The two counts must cover the surface, so no third value, such as a separator or a
            // blended colour, may appear at any size.
            EXPECT_EQ(CountValue(target, c.color) + CountValue(target, c.background), 80 * 40);
            EXPECT_GT(CountValue(target, c.color), 0);
        }
    }
    // Colour -1 on a deep target copies the palette colour of the ink: black.
    CxDrawSurface target(20, 20, 32, nullptr, KIV_PF_888);
    surftest::Fill(target, std::vector<uint32_t>(400, 0xFFFFFFFF));
    font->DrawChar(&target, 0, 0, 'A', -1, 24, KIV_FONT_KEY);
    // The 24 rows of the scaled glyph overrun the 20-row target, yet the full count holds: rows 10
    // and 11 of 'A' are blank, so its ink ends at target row 19.
    EXPECT_EQ(CountValue(target, 0), 4 * kInkOfA);
}

namespace {
// Refuses the strip's pixels (1152 x 12 bytes) and nothing smaller.
void* RefuseStripPixels(size_t size) { return size >= 1152 * 12 ? nullptr : std::malloc(size); }

// Kept apart from BuiltInFontTest, whose SetUp would already have created the font before the
// allocator could be made to fail.
class BuiltInFontMemoryTest : public fonttest::FontRegistryTest {};
} // namespace

// The result is 0 even when the pixels can't be allocated, so a caller learns of the missing font
// only from the look-up returning null.
TEST_F(BuiltInFontMemoryTest, BuiltInFontWithoutMemoryForItsPixelsAddsNoFontAndFreesTheStrip)
{
    MemSetHeapFunc(RefuseStripPixels);
    const int32_t result = CreateBuiltInFont();
    // Reset before the checks, so that a failing one can't leave the refusing allocator in place
    // for later tests.
    MemSetHeapFunc(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FindFont(-1), nullptr);
}
