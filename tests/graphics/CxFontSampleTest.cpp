// Sample text in every kind of font (the built-in font, a bitmap font cut from a
// strip, TrueType) drawn into 8-, 16- and 32-bit surfaces; the 16- and 32-bit
// pictures are written as Targa files for a person to read.
#include "CxFontTestUtil.h"
#include "graphics/CxBitmapFont.h"

#include <memory>

using fonttest::FontRegistryTest;

namespace {
// Gives the value to store in this surface for an RGB triple: a palette index at 8 bits or fewer,
// a packed pixel above. It belongs to that surface's format and must not be reused on another.
uint32_t Color(CxDrawSurface& s, int32_t r, int32_t g, int32_t b)
{
    if (s.GetBitsPerPixel() <= 8)
        return NearestColor(s.GetPalette(), r, g, b, 256);
    return s.RGBToPixel(r, g, b);
}

// A proportional bitmap font: Roboto Bold glyphs drawn into a 16-bit strip, one
// cell per code 0 to 126 (the control codes as empty cells).
CxDrawSurface* MakeRobotoStrip(CxFont& ttf, int32_t size)
{
    const int32_t height = ttf.GetHeight(size);
    int32_t width = 0;
    // Each code costs one separator column plus its advance; codes 0 to 31 cost the column alone.
    // The sum has to match the drawing loop below step by step, or the last cells would run past
    // the strip.
    for (int c = 0; c < 127; c++)
        width += 1 + (c < 32 ? 0 : ttf.GetCharWidth(uint16_t(c), size));
    CxDrawSurface* strip = new CxDrawSurface(width, height, 16, nullptr, KIV_PF_555);
    const uint32_t background = Color(*strip, 250, 248, 240), separator = Color(*strip, 255, 0, 255);
    const CxRect all(0, 0, width - 1, height - 1);
    strip->FillRect(&all, background);
    int32_t x = 0;
    for (int c = 0; c < 127; c++) {
        // Rectangle edges are inclusive, so equal left and right give a column one pixel wide. It
        // stands before its cell.
        const CxRect column(x, 0, x, height - 1);
        strip->FillRect(&column, separator);
        x++;
        // The separator is already drawn, which leaves an empty cell and keeps cell number and
        // character code equal: 'A' stays cell 65.
        if (c < 32)
            continue;
        x += ttf.DrawChar(strip, x, 0, uint16_t(c), int32_t(Color(*strip, 40, 40, 110)), size, 0);
    }
    strip->SetColorKey(int32_t(background));
    return strip;
}

class FontSampleTest : public FontRegistryTest {
protected:
    void SetUp() override
    {
        FontRegistryTest::SetUp();
        // Skipping in SetUp keeps the test body from running, so Render never meets the font
        // pointers that are still null.
        if (!fonttest::FileExists(fonttest::kRobotoRegular) || !fonttest::FileExists(fonttest::kRobotoBold))
            GTEST_SKIP() << "Roboto Condensed is missing (package fonts-roboto-unhinted)";
        // Supplies the default font that Text relies on wherever it is given a null font.
        CreateBuiltInFont();
        regular.reset(CreateFreeTypeFont(fonttest::kRobotoRegular, 0));
        bold.reset(CreateFreeTypeFont(fonttest::kRobotoBold, 0));
        // The loader returns an object even when the file did not open, so the error code is
        // checked. Bold must be usable before the strip is made from it.
        ASSERT_EQ(regular->GetError(), 0);
        ASSERT_EQ(bold->GetError(), 0);
        CxDrawSurface* strip = MakeRobotoStrip(*bold, 22);
        ASSERT_EQ(AddBitmapFont(strip, &bitmapID), 0);
        // Borrowed from the registry: the base fixture's destructor deletes the fonts still
        // listed. The two TrueType fonts are not listed and belong to their unique_ptr.
        bitmap = FindFont(bitmapID);
        ASSERT_NE(bitmap, nullptr);
    }

    void Text(CxDrawSurface& s, int32_t x, int32_t y, int32_t w, int32_t h, const char* text, CxFont* font,
              int32_t size, uint32_t color, uint32_t flags = 0, uint32_t shadow = 0)
    {
        const CxRect rect(x, y, x + w - 1, y + h - 1);
        const CxString str(text);
        DrawTextInRect(&s, &rect, int32_t(color), &str, flags, size, font, KIV_FONT_KEY, int32_t(shadow));
    }

    void Render(CxDrawSurface& s)
    {
        const CxRect all(0, 0, s.GetWidth() - 1, s.GetHeight() - 1);
        s.FillRect(&all, Color(s, 250, 248, 240));
        const uint32_t ink = Color(s, 20, 20, 20), red = Color(s, 200, 30, 30), blue = Color(s, 30, 60, 190);
        const uint32_t white = Color(s, 255, 255, 255), label = Color(s, 120, 120, 120);
        const uint32_t violet = Color(s, 95, 78, 170);

        Text(s, 8, 4, 620, 12, "Built-in 8x12 font", nullptr, 0, label);
        Text(s, 8, 20, 620, 12, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_", nullptr, 0, ink);
        // A hex escape takes in every hex digit after it, so the space and the backslashes here
        // also end the escapes.
        Text(s, 8, 34, 620, 12, "`abcdefghijklmnopqrstuvwxyz{|}~ \x7F \x10\x11\x1E\x1F", nullptr, 0, ink);
        Text(s, 8, 48, 620, 12, "The quick brown fox jumps over the lazy dog. Level 7: 12,345 points!", nullptr, 0,
             blue);
        Text(s, 8, 62, 620, 12, "Please insert the Driftfall CD, or hit the Escape key to quit.", nullptr, 0, red,
             KIV_TEXT_SHADOW, label);
        Text(s, 8, 78, 620, 24, "Scaled to 24: Snowstorm!", nullptr, 24, violet);

        Text(s, 8, 110, 620, 12, "Bitmap font (Roboto Condensed Bold strip, 22 px)", nullptr, 0, label);
        Text(s, 8, 124, 620, 24, "Drop the balls, clear the drift. (copied)", bitmap, 0, uint32_t(-1));
        Text(s, 8, 150, 620, 24, "Recoloured: three of a kind or more!", bitmap, 0, red);
        Text(s, 8, 176, 620, 34, "Scaled 1.5x with a shadow", bitmap, 33, blue, KIV_TEXT_SHADOW, label);

        Text(s, 8, 216, 620, 12, "TrueType (Roboto Condensed Regular and Bold)", nullptr, 0, label);
        int32_t y = 230;
        for (int32_t size : {12, 16, 24, 36}) {
            Text(s, 8, y, 620, size + 8, "Driftfall: the quick brown fox jumps over the lazy dog 0123456789",
                 regular.get(), size, ink);
            // Steps by the font's line height, not its nominal size, so y ends where the next line
            // of text can start.
            y += regular->GetHeight(size);
        }
        Text(s, 8, y + 2, 620, 30, "CLASSIC  PUZZLE  TACTICS", bold.get(), 24, violet, KIV_TEXT_SHADOW, white);
        // The text rectangle below spans 334 to 627 and 380 to 469, which leaves 4 pixels at the
        // sides and 2 above and below.
        const CxRect box(330, 378, 631, 471);
        s.DrawRect(box, label);
        Text(s, 334, 380, 294, 90,
             "Click a ball to remove the cluster of touching balls of the same colour; it must hold at "
             "least three balls.",
             bold.get(), 20, violet, KIV_TEXT_WRAP | KIV_TEXT_HCENTER | KIV_TEXT_VCENTER | KIV_TEXT_SHADOW, white);
        // The line feed starts a second line because the wrap flag is set; without that flag it is
        // passed over.
        Text(s, 8, 380, 310, 90, "Bottom aligned,\nacross two lines.", regular.get(), 20, blue,
             KIV_TEXT_WRAP | KIV_TEXT_BOTTOM);
    }

    std::unique_ptr<CxFont> regular, bold;
    CxFont* bitmap = nullptr;
    int32_t bitmapID = 0;
};
} // namespace

TEST_F(FontSampleTest, EveryFontDrawsIntoEightSixteenAndThirtyTwoBits)
{
    struct Case {
        int32_t bpp, format;
        const char* file;
    } cases[] = {{8, KIV_PF_DEFAULT, "font-sample-8.tga"},
                 {16, KIV_PF_555, "font-sample.tga"},
                 {32, KIV_PF_888, "font-sample-32.tga"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        CxDrawSurface s(640, 480, c.bpp, nullptr, c.format);
        Render(s);
        // Each band of the picture holds text in its colours.
        const uint32_t background = Color(s, 250, 248, 240);
        // One band for each kind of font. The section labels at y 110 and 216 use the built-in
        // font and lie outside the bands, so they cannot hide a bitmap or TrueType font that drew
        // nothing. The first band has 593 x 25 = 14825 pixels, of which over 1000 must change.
        for (const CxRect& band : {CxRect(8, 20, 600, 44), CxRect(8, 124, 600, 200), CxRect(8, 230, 600, 370)}) {
            int changed = 0;
            for (int32_t y = band.top; y <= band.bottom; y++)
                for (int32_t x = band.left; x <= band.right; x++)
                    changed += s.GetPixel(x, y) != background;
            EXPECT_GT(changed, 1000) << band.top;
        }
        // The palette picture is looked at in true colour.
        if (c.bpp == 8) {
            // Has to follow the counting, because background is a palette index until here.
            // WriteTarga refuses 8-bit surfaces.
            ASSERT_EQ(s.ConvertDepth(24, KIV_PF_888), 0);
        }
        EXPECT_TRUE(fonttest::WriteTarga(s, fonttest::OutputPath(c.file)));
    }
    EXPECT_TRUE(surftest::Reports().empty());
}
