// Bitmap fonts cut from glyph strips: cells and keys, look-up, loading from an
// image file, and drawing across depths unscaled, scaled and recoloured.
#include "CxFontTestUtil.h"
#include "graphics/CxBitmapFont.h"
#include "graphics/KivImageFilters.h"

#include <memory>

using fonttest::CountValue;
using surftest::Reports;

namespace {
// A strip of cells with the given glyph widths: separator s before each cell,
// glyph pixels `ink` on a background `bg` (row 0 of the first cell is bg).
CxDrawSurface* MakeStrip(const std::vector<int>& widths, int32_t height, int32_t bpp, int32_t format, uint32_t s,
                         uint32_t bg, uint32_t ink)
{
    int32_t w = 0;
    for (int g : widths)
        w += g + 1;
    CxDrawSurface* strip = new CxDrawSurface(w, height, bpp, nullptr, format);
    std::vector<uint32_t> px(size_t(w) * size_t(height), bg);
    int32_t x = 0;
    for (int g : widths) {
        for (int32_t y = 0; y < height; y++) {
            px[size_t(y) * size_t(w) + size_t(x)] = s;
            // A frame of ink below row 0: every glyph pixel but the top row.
            for (int i = 1; i <= g && y > 0; i++)
                px[size_t(y) * size_t(w) + size_t(x + i)] = ink;
        }
        x += g + 1;
    }
    surftest::Fill(*strip, px);
    return strip;
}

class BitmapFontTest : public surftest::SurfaceTest {};
} // namespace

TEST_F(BitmapFontTest, CreateCutsProportionalCells)
{
    CxBitmapFont font;
    ASSERT_EQ(font.Create(MakeStrip({3, 1, 5}, 6, 8, KIV_PF_DEFAULT, 200, 7, 1)), 0);
    EXPECT_EQ(font.m_Header.nGlyphCount, 3u);
    EXPECT_EQ(font.m_Header.nHeight, 6u);
    EXPECT_EQ(font.m_Header.nBitmapSize, 12u * 6u);
    EXPECT_EQ(font.m_nColorKey, 7); // the first pixel of row 0 that is no separator
    const int32_t expected[3][2] = {{1, 3}, {5, 5}, {7, 11}};
    for (uint16_t c = 0; c < 3; c++) {
        const ST_FONT_GLYPH* g = font.GetGlyph(c);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->left, expected[c][0]);
        EXPECT_EQ(g->right, expected[c][1]);
        EXPECT_EQ(g->bottom, 5);
        EXPECT_EQ(font.GetCharWidth(c, 0), expected[c][1] - expected[c][0] + 1);
    }
    EXPECT_EQ(font.GetGlyph(3), nullptr);
    EXPECT_EQ(font.GetStringWidth("\x01\x02\x00", 12), 12); // 1 + 5 scaled by 2
    EXPECT_EQ(font.GetStringWidth(nullptr, 0), 0);

    // Without the indexed flag a glyph is found by its code.
    font.m_Header.nFlags = 0;
    font.m_pGlyphs[0].nCode = 'x';
    EXPECT_EQ(font.GetGlyph('x'), &font.m_pGlyphs[0]);
    EXPECT_EQ(font.GetGlyph(0), nullptr);
}

TEST_F(BitmapFontTest, StripKeyWinsOverTheFirstPixel)
{
    CxDrawSurface* strip = MakeStrip({2, 2}, 4, 8, KIV_PF_DEFAULT, 200, 7, 1);
    strip->SetColorKey(33);
    CxBitmapFont font;
    font.Create(strip);
    EXPECT_EQ(font.m_nColorKey, 33);
    // A strip of separators only keeps the initial key.
    CxBitmapFont bare;
    CxDrawSurface* solid = new CxDrawSurface(3, 2, 8, nullptr, KIV_PF_DEFAULT);
    surftest::Fill(*solid, std::vector<uint32_t>(6, 5));
    bare.Create(solid);
    EXPECT_EQ(bare.m_nColorKey, CxBitmapFont::kInitialColorKey);
    EXPECT_EQ(bare.m_Header.nGlyphCount, 3u);
    EXPECT_EQ(bare.GetCharWidth(0, 0), 0); // the separators leave empty cells
    // No surface at all: no glyphs, no error.
    CxBitmapFont none;
    EXPECT_EQ(none.Create(nullptr), 0);
    EXPECT_EQ(none.GetGlyph(0), nullptr);
}

TEST_F(BitmapFontTest, DrawFailuresSetTheirErrors)
{
    CxBitmapFont font;
    CxDrawSurface target(8, 8, 8, nullptr, KIV_PF_DEFAULT);
    EXPECT_EQ(font.DrawChar(&target, 0, 0, 0, -1, 6, -2), 0);
    EXPECT_EQ(font.GetError(), KIV_ERR_UNKNOWN);
    font.Create(MakeStrip({2}, 4, 8, KIV_PF_DEFAULT, 200, 7, 1));
    EXPECT_EQ(font.DrawChar(nullptr, 0, 0, 0, -1, 4, -2), 0);
    EXPECT_EQ(font.GetError(), KIV_ERR_ARGUMENT);
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Reports()[0].text, "No bitmap for font");
    EXPECT_EQ(Reports()[1].text, "Can't render to a null surface");
}

TEST_F(BitmapFontTest, TrueColourStripDrawsAcrossDepthsUnscaledScaledAndRecoloured)
{
    // A 24-bit strip: separators red, background blue (the key), ink green.
    struct Target {
        int32_t bpp, format;
        uint32_t background, green, violet;
    } targets[] = {
        {16, KIV_PF_565, 0x0000, 0x07E0, 0x801F},
        {16, KIV_PF_555, 0x0000, 0x03E0, 0x401F},
        {24, KIV_PF_888, 0x000000, 0x00FF00, 0xFF0080},
        {32, KIV_PF_888, 0xFF000000, 0x0000FF00, 0x008000FF},
        {8, KIV_PF_DEFAULT, 0, 250, 5},
    };
    CxBitmapFont font;
    ASSERT_EQ(font.Create(MakeStrip({4, 2}, 5, 24, KIV_PF_888, 0x0000FF, 0xFF0000, 0x00FF00)), 0);
    EXPECT_EQ(font.m_nColorKey, 0xFF0000);
    for (const Target& t : targets) {
        SCOPED_TRACE(t.bpp);
        CxDrawSurface target(20, 20, t.bpp, nullptr, t.format);
        for (int32_t size : {5, 10}) {
            SCOPED_TRACE(size);
            const int inkPixels = 4 * 4 * (size / 5) * (size / 5);
            surftest::Fill(target, std::vector<uint32_t>(400, t.background));
            EXPECT_EQ(font.DrawChar(&target, 1, 1, 0, -1, size, KIV_FONT_KEY), 4 * size / 5);
            EXPECT_EQ(CountValue(target, t.green), inkPixels);
            EXPECT_EQ(CountValue(target, t.background), 400 - inkPixels);
            surftest::Fill(target, std::vector<uint32_t>(400, t.background));
            font.DrawChar(&target, 1, 1, 0, int32_t(t.violet), size, KIV_FONT_KEY);
            EXPECT_EQ(CountValue(target, t.violet), inkPixels);
            // The glyph's top row is key: nothing drawn there.
            EXPECT_EQ(target.GetPixel(1, 1), t.background);
            EXPECT_NE(target.GetPixel(1, 1 + size / 5), t.background);
        }
    }
}

TEST_F(BitmapFontTest, LoadReadsAStripFromAnImageFile)
{
    std::unique_ptr<CxDrawSurface> strip(MakeStrip({3, 3, 3}, 7, 24, KIV_PF_888, 0xFFFFFF, 0x000000, 0x0080FF));
    const std::string path = fonttest::OutputPath("bitmapfont-strip.tga");
    ASSERT_TRUE(fonttest::WriteTarga(*strip, path));
    ASSERT_EQ(RegisterImageFilter(".tga", LoadTarga, nullptr), 0);
    CxBitmapFont font;
    EXPECT_EQ(font.Load(path.c_str()), 0);
    UnregisterImageFilter(".tga");
    EXPECT_EQ(font.m_Header.nGlyphCount, 3u);
    EXPECT_EQ(font.GetDefaultSize(), 7);
    EXPECT_EQ(font.GetCharWidth(2, 14), 6);
    // Loading again replaces strip and glyphs.
    ASSERT_TRUE(fonttest::WriteTarga(
        *std::unique_ptr<CxDrawSurface>(MakeStrip({2}, 3, 24, KIV_PF_888, 0xFFFFFF, 0x000000, 0x0080FF)), path));
    RegisterImageFilter(".tga", LoadTarga, nullptr);
    font.Load(path.c_str());
    UnregisterImageFilter(".tga");
    EXPECT_EQ(font.m_Header.nGlyphCount, 1u);
    EXPECT_EQ(font.GetDefaultSize(), 3);
    std::remove(path.c_str());
    EXPECT_TRUE(Reports().empty());
}
