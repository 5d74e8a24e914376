// TrueType fonts against Roboto Condensed from the Debian font package: the
// shared library, loading through the file layer's path resolution, measuring,
// glyph placement, the blend callbacks and fonts whose file did not open.
#include "CxFontTestUtil.h"
#include "tests/support/FileTestSupport.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

using fonttest::CountValue;
using fonttest::InkBox;
using fonttest::kRobotoBold;
using fonttest::kRobotoRegular;
using surftest::Reports;

namespace {
// Keeps one regular face open for each test. The base is not the registry fixture, so a test that
// touches the filter table has to save and restore it itself.
class TrueTypeTest : public surftest::SurfaceTest {
protected:
    void SetUp() override
    {
        if (!fonttest::FileExists(kRobotoRegular))
            GTEST_SKIP() << kRobotoRegular << " is missing (package fonts-roboto-unhinted)";
        font.reset(static_cast<CxFreeTypeFont*>(CreateFreeTypeFont(kRobotoRegular, 0)));
        // A font object comes back even when its file fails to open, so both the pointer and the
        // face are checked.
        ASSERT_TRUE(font && font->HasFace());
    }

    // A w x h surface of the depth filled with one value.
    static std::unique_ptr<CxDrawSurface> Surface(int32_t w, int32_t h, int32_t bpp, int32_t format, uint32_t fill)
    {
        std::unique_ptr<CxDrawSurface> s(new CxDrawSurface(w, h, bpp, nullptr, format));
        surftest::Fill(*s, std::vector<uint32_t>(size_t(w) * size_t(h), fill));
        return s;
    }

    // Ink box of one character drawn at (x, y) on a 32-bit surface.
    CxRect GlyphBox(uint16_t ch, int32_t size, int32_t x, int32_t y)
    {
        // BlendGlyphRGB clears the alpha byte even where coverage is 0. With a fill of alpha 0xFF,
        // each pixel it touches therefore differs from the background, black ones included.
        auto s = Surface(120, 120, 32, KIV_PF_888, 0xFF000000);
        font->DrawChar(s.get(), x, y, ch, 0x00FFFFFF, size, 0);
        return InkBox(*s, 0xFF000000);
    }

    std::unique_ptr<CxFreeTypeFont> font;
};
} // namespace

TEST_F(TrueTypeTest, FontsShareOneLibrary)
{
    ASSERT_NE(g_FreeTypeLibrary, nullptr);
    // The exact count needs every other TrueType font in the process to be gone; the only one
    // alive is the fixture's.
    EXPECT_EQ(g_nFreeTypeFonts, 1);
    FT_LibraryRec_* library = g_FreeTypeLibrary;
    {
        // No file is loaded here: construction alone raises the count, and destruction at the
        // brace lowers it to 1, which keeps the library alive.
        CxFreeTypeFont second;
        EXPECT_EQ(g_nFreeTypeFonts, 2);
        EXPECT_EQ(g_FreeTypeLibrary, library);
    }
    EXPECT_EQ(g_FreeTypeLibrary, library);
    // Dropping the last font must release the library and null the global pointer.
    font.reset();
    EXPECT_EQ(g_nFreeTypeFonts, 0);
    EXPECT_EQ(g_FreeTypeLibrary, nullptr);
}

TEST_F(TrueTypeTest, PathsResolveLikeEveryOtherFile)
{
    // Backslashes and another letter case find the same file.
    std::string path = kRobotoBold;
    // Turns slashes into backslashes and raises lower-case letters at odd positions: "/usr/share"
    // becomes "\UsR\ShArE".
    for (char& c : path)
        c = c == '/' ? '\\' : (c >= 'a' && c <= 'z' && (&c - &path[0]) % 2 ? char(c - 32) : c);
    CxFreeTypeFont bold;
    EXPECT_EQ(bold.Load(path.c_str()), 0) << path;
    EXPECT_TRUE(bold.HasFace());
    // Bold is wider than regular.
    EXPECT_GT(bold.GetStringWidth("Driftfall", 24), font->GetStringWidth("Driftfall", 24));
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TrueTypeTest, AdvancesAndHeights)
{
    const int32_t w = font->GetCharWidth('W', 24), i = font->GetCharWidth('i', 24);
    EXPECT_GT(w, i);
    EXPECT_GT(i, 0);
    EXPECT_GT(font->GetCharWidth(' ', 24), 0);
    int32_t sum = 0;
    for (const char* p = "Hello, world"; *p; p++)
        sum += font->GetCharWidth(uint8_t(*p), 24);
    // A string is exactly the sum of its advances, so no kerning is applied between characters.
    EXPECT_EQ(font->GetStringWidth("Hello, world", 24), sum);
    EXPECT_EQ(font->GetStringWidth("", 24), 0);
    EXPECT_EQ(font->GetStringWidth(nullptr, 24), 0);
    // Twice the size, about twice the width (advances are whole hinted pixels).
    const int32_t w12 = font->GetStringWidth("Hello, world", 12), w24 = font->GetStringWidth("Hello, world", 24);
    // The tolerance is one pixel for each of the 12 characters, since every advance is rounded
    // separately at both sizes.
    EXPECT_NEAR(w24, 2 * w12, 12);
    // Size 0 is the default size 12 for measuring, not for the height.
    EXPECT_EQ(font->GetDefaultSize(), 12);
    EXPECT_EQ(font->GetCharWidth('W', 0), font->GetCharWidth('W', 12));
    const int32_t h12 = font->GetHeight(12), h40 = font->GetHeight(40);
    EXPECT_GE(h12, 12);
    EXPECT_LE(h12, 18);
    EXPECT_GE(h40, 40);
    EXPECT_LE(h40, 56);
    // Had 0 been replaced by 12 here too, the two heights would be equal.
    EXPECT_LT(font->GetHeight(0), h12);
}

TEST_F(TrueTypeTest, GlyphsSitOnOneBaselineInsideTheLine)
{
    const int32_t size = 40, x = 10, y = 20;
    // All three letters share one pen position, so their boxes can be compared directly.
    const CxRect H = GlyphBox('H', size, x, y), lx = GlyphBox('x', size, x, y), p = GlyphBox('p', size, x, y);
    ASSERT_FALSE(H.IsEmpty());
    // The baseline lies H + d below the pen, d the face's share below it.
    const int32_t height = font->GetHeight(size);
    const FT_BBox& box = font->m_pFace->bbox;
    // yMin is negative for a face with descenders, so the added term moves the baseline up from
    // the bottom of the line. With yMin -500, yMax 1500 and a height of 48 it is -0.25 * 48 = -12,
    // giving 20 + 48 - 12 = 56. The cast truncates toward zero.
    const int32_t baseline = y + height + int32_t(double(box.yMin) / double(box.yMax - box.yMin) * height);
    // The box's bottom is inclusive and the baseline is the first row under the letter, hence the
    // 1.
    EXPECT_EQ(H.bottom, baseline - 1);
    EXPECT_EQ(lx.bottom, H.bottom);
    EXPECT_GT(p.bottom, H.bottom);
    EXPECT_LT(H.top, lx.top);
    EXPECT_GE(H.top, y);
    EXPECT_LT(p.bottom, y + height);
    // Cap height of Roboto: about 0.71 em.
    EXPECT_NEAR(H.Height(), 0.71 * size, 2);
    EXPECT_GE(H.left, x);
    EXPECT_LE(H.right, x + font->GetCharWidth('H', size));

    // Size 0 draws as size 12.
    auto a = Surface(40, 40, 16, KIV_PF_565, 0), b = Surface(40, 40, 16, KIV_PF_565, 0);
    EXPECT_EQ(font->DrawChar(a.get(), 2, 2, 'g', 0xFFFF, 0, 0), font->DrawChar(b.get(), 2, 2, 'g', 0xFFFF, 12, 0));
    EXPECT_EQ(surftest::Pixels(*a), surftest::Pixels(*b));
    // A space draws nothing and returns its advance.
    auto blank = Surface(40, 40, 32, KIV_PF_888, 0x11223344);
    EXPECT_EQ(font->DrawChar(blank.get(), 5, 5, ' ', 0xFFFFFF, 20, 0), font->GetCharWidth(' ', 20));
    // All 40 x 40 pixels keep their value, alpha byte included, so the space must not run a blend
    // over the surface.
    EXPECT_EQ(CountValue(*blank, 0x11223344), 1600);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(TrueTypeTest, FullCoveragePixelsTakeTheColourExactly)
{
    struct Case {
        int32_t bpp, format;
        uint32_t background, color;
    } cases[] = {
        {16, KIV_PF_565, 0x0000, 0xF81F},
        {16, KIV_PF_555, 0x7FFF, 0x03E0},
        {24, KIV_PF_888, 0x000000, 0x336699}, // a 24-bit pixel value: blue 0x33, red 0x99
        {32, KIV_PF_888, 0x00000000, 0x00336699},
    };
    // The backgrounds include black and white, so channels have to blend upward as well as
    // downward. In the 5-5-5 case red and blue fall from 31 to 0 while green stays at 31.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        auto s = Surface(60, 60, c.bpp, c.format, c.background);
        font->DrawChar(s.get(), 5, 0, 'H', int32_t(c.color), 48, 0);
        EXPECT_GT(CountValue(*s, c.color), 100); // the stems are solid
        // Everything else is a blend between background and colour.
        int32_t br, bg, bb, cr, cg, cb;
        FontSplitPixel(s.get(), c.background, br, bg, bb);
        FontSplitPixel(s.get(), c.color, cr, cg, cb);
        for (uint32_t v : surftest::Pixels(*s)) {
            int32_t r, g, b;
            FontSplitPixel(s.get(), v, r, g, b);
            // The minimum and maximum are taken per channel because either end can be the larger.
            // A value outside them would mean a wrapped channel or a carry into its neighbour.
            EXPECT_TRUE(r >= std::min(br, cr) && r <= std::max(br, cr)) << std::hex << v;
            EXPECT_TRUE(g >= std::min(bg, cg) && g <= std::max(bg, cg)) << std::hex << v;
            EXPECT_TRUE(b >= std::min(bb, cb) && b <= std::max(bb, cb)) << std::hex << v;
        }
    }
    // Colour -1 stands for 0.
    auto s = Surface(60, 60, 16, KIV_PF_565, 0xFFFF);
    // The white background makes pixels of value 0 countable as ink.
    font->DrawChar(s.get(), 5, 0, 'H', -1, 48, 0);
    EXPECT_GT(CountValue(*s, 0), 100);
}

TEST_F(TrueTypeTest, PaletteTargetsGetMonochromeGlyphsInTheColour)
{
    for (int32_t bpp : {8, 4, 1}) {
        SCOPED_TRACE(bpp);
        auto s = Surface(60, 60, bpp, KIV_PF_DEFAULT, 0);
        // A 1-bit surface can hold just 0 and 1, so 7 would not fit there.
        const uint32_t color = bpp == 1 ? 1 : 7;
        const CxString text("Hg");
        const CxRect rect(0, 0, 59, 59);
        DrawTextInRect(s.get(), &rect, int32_t(color), &text, 0, 30, font.get(), KIV_FONT_KEY, 0);
        const int ink = CountValue(*s, color);
        EXPECT_GT(ink, 100);
        // Ink and background together fill all 60 x 60 pixels, which rules out intermediate
        // values: on a palette surface a blended number would be an unrelated index.
        EXPECT_EQ(ink + CountValue(*s, 0), 3600);
    }
}

TEST_F(TrueTypeTest, BlendCallbacksFollowCoverage)
{
    // A glyph of coverages 0, 128 and 255 over 5-6-5 pixels (10, 20, 5).
    CxDrawSurface glyph(3, 1, 8, nullptr, KIV_PF_DEFAULT);
    surftest::Fill(glyph, {0, 128, 255});
    auto target = Surface(3, 1, 16, KIV_PF_565, (10u << 11) | (20u << 5) | 5u);
    ST_BLIT_EFFECT fx{};
    fx.op = BLTFX_CALLBACK;
    fx.pfnBlt = BlendGlyph16;
    fx.b = 0xFFFF; // (31, 63, 31)
    // No colour key is passed, so pixels of coverage 0 reach the callback too; the 32-bit check
    // below depends on that.
    glyph.BltTo(target.get(), 0, 0, nullptr, KIV_NO_KEY, &fx);
    // trunc(t * (1 - 128/255) + c * 128/255) per channel.
    EXPECT_EQ(target->GetPixel(0, 0), (10u << 11) | (20u << 5) | 5u);
    // Red is 10 * 127/255 + 31 * 128/255 = 20.54, cut to 20. Green comes to 41.58 and blue to
    // 18.05, cut to 41 and 18.
    EXPECT_EQ(target->GetPixel(1, 0), (20u << 11) | (41u << 5) | 18u);
    EXPECT_EQ(target->GetPixel(2, 0), 0xFFFFu);

    // 32 bits: every pixel under the glyph loses its alpha byte, coverage 0 too.
    auto deep = Surface(3, 1, 32, KIV_PF_888, 0xFF102030);
    fx.pfnBlt = BlendGlyphRGB;
    fx.b = 0x00F08040;
    glyph.BltTo(deep.get(), 0, 0, nullptr, KIV_NO_KEY, &fx);
    EXPECT_EQ(deep->GetPixel(0, 0), 0x00102030u);
    // Red is 16 * 127/255 + 240 * 128/255 = 128.4, cut to 0x80; green gives 80 (0x50) and blue 56
    // (0x38).
    EXPECT_EQ(deep->GetPixel(1, 0), 0x00805038u);
    EXPECT_EQ(deep->GetPixel(2, 0), 0x00F08040u);
}

TEST_F(TrueTypeTest, DegenerateBoundingBoxPutsTheBaselineOneLineDown)
{
    FT_BBox saved = font->m_pFace->bbox;
    // Equal limits make the box height 0, the divisor in the baseline formula. The expected result
    // is a descent of 0, so the letter's last row is the line's last row.
    font->m_pFace->bbox.yMin = font->m_pFace->bbox.yMax = 0;
    const CxRect H = GlyphBox('H', 30, 10, 10);
    // Restored before the check, so the face is whole again whatever the result.
    font->m_pFace->bbox = saved;
    EXPECT_EQ(H.bottom, 10 + font->GetHeight(30) - 1);
}

TEST_F(TrueTypeTest, AFontWhoseFileDidNotOpenIsUnusableButHarmless)
{
    std::unique_ptr<CxFont> broken(CreateFreeTypeFont("no-such-font.ttf", 0));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetError(), KIV_ERR_OPEN);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].text, "Unable to load font: no-such-font.ttf");
    // Opening the file has already reported once. Measuring and drawing afterwards must return 0
    // without adding to this count.
    const int32_t errors = g_nErrorCount;

    EXPECT_EQ(broken->GetCharWidth('A', 12), 0);
    EXPECT_EQ(broken->GetStringWidth("Hello", 12), 0);
    EXPECT_EQ(broken->GetHeight(12), 0);
    auto s = Surface(40, 20, 16, KIV_PF_565, 0x1234);
    EXPECT_EQ(broken->DrawChar(s.get(), 0, 0, 'A', 0xFFFF, 12, 0), 0);
    const CxString text("Hello, world: a long line of text");
    const CxRect rect(0, 0, 39, 19);
    // Every character is 0 wide here, so wrapping, centring and the shadow pass all have to cope
    // with a line that never grows. All 40 x 20 = 800 pixels must stay untouched.
    DrawTextInRect(s.get(), &rect, 0xFFFF, &text, KIV_TEXT_WRAP | KIV_TEXT_SHADOW | KIV_TEXT_HCENTER, 12, broken.get(),
                   KIV_FONT_KEY, 0);
    EXPECT_EQ(CountValue(*s, 0x1234), 800);
    EXPECT_EQ(g_nErrorCount, errors);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(TrueTypeTest, RegisteredForTtfAndListedEvenWhenLoadingFailed)
{
    ST_FONT_FILTER saved[KIV_MAX_FONT_FILTERS];
    std::memcpy(saved, g_FontFilters, sizeof(saved));
    // An empty table makes the entry registered next the only one; lookup takes the first match,
    // so an older .ttf entry could otherwise win.
    std::memset(g_FontFilters, 0, sizeof(g_FontFilters));
    ASSERT_EQ(RegisterFontFilter(".ttf", CreateFreeTypeFont), 0);
    int32_t good = 0, bad = 0;
    LoadFont(kRobotoRegular, &good);
    // The capital extension also checks that lookup ignores letter case. The loader returns an
    // object for the absent file, so LoadFont lists it and hands out an id.
    LoadFont("missing.TTF", &bad);
    // Comes before the assertions, which leave the test on failure and would otherwise keep the
    // changed table for later tests.
    std::memcpy(g_FontFilters, saved, sizeof(saved));
    ASSERT_NE(FindFont(good), nullptr);
    ASSERT_NE(FindFont(bad), nullptr);
    EXPECT_GT(FindFont(good)->GetCharWidth('A', 20), 0);
    EXPECT_EQ(FindFont(bad)->GetError(), KIV_ERR_OPEN);
    // The fixture's font plus the two listed ones; the failed font counts as well.
    EXPECT_EQ(g_nFreeTypeFonts, 3);
    RemoveFont(good);
    RemoveFont(bad);
    // Removal must destroy both listed fonts, leaving the fixture's own.
    EXPECT_EQ(g_nFreeTypeFonts, 1);
}

// Bitmap fonts that FreeType opens under any name hand their strikes back at the
// font's own depth: 1, 2, 4 or 8 bits per pixel, drawn on palette, 16- and 32-bit
// targets.  Every level reaches the target scaled to full coverage.
TEST(FreeTypeBitmapStrikeTest, EveryDepthDrawsItsLevelsOnEveryTarget)
{
    surftest::ErrorRecorder recorder;
    kivtest::TempFolder folder;
    struct Target {
        int32_t bpp, format;
        uint32_t color;
    } targets[] = {{8, KIV_PF_DEFAULT, 7}, {16, KIV_PF_565, 0xFFFF}, {32, KIV_PF_888, 0x00FFFFFF}};
    for (int depth : {1, 2, 4, 8}) {
        // The name says TrueType; the contents decide.
        const std::string path = folder / ("depth" + std::to_string(depth) + ".ttf");
        kivtest::WriteBytes(path, fonttest::BdfFont(depth));
        CxFreeTypeFont font;
        ASSERT_EQ(font.Load(path.c_str()), 0) << path;
        // Coverage of the cell's columns after the depth's levels: depth 1 keeps
        // only the right half, the others all three steps.
        const int32_t inked = depth == 1 ? 4 : 6, full = depth == 1 ? 4 : 2;
        for (const Target& t : targets) {
            SCOPED_TRACE("depth " + std::to_string(depth) + " on " + std::to_string(t.bpp) + " bits");
            CxDrawSurface s(24, 24, t.bpp, nullptr, t.format);
            surftest::Fill(s, std::vector<uint32_t>(24 * 24, 0));
            EXPECT_EQ(font.DrawChar(&s, 4, 4, 'A', int32_t(t.color), 12, 0), 8);
            const CxRect box = fonttest::InkBox(s, 0);
            EXPECT_EQ(box.right, 11);
            EXPECT_EQ(box.Width(), inked);
            EXPECT_EQ(box.Height(), 12);
            if (t.bpp == 8) {
                // A palette target takes the colour wherever there is ink.
                EXPECT_EQ(CountValue(s, t.color), inked * 12);
                continue;
            }
            EXPECT_EQ(CountValue(s, t.color), full * 12);
            for (int32_t x = box.left; x <= box.right && depth > 1; x++) {
                const int32_t coverage = ((x - box.left) / 2 + 1) * 85;
                int32_t r, g, b;
                FontSplitPixel(&s, s.GetPixel(x, box.top), r, g, b);
                EXPECT_NEAR(r, coverage, 16) << "column " << x; // 5 bits of red truncated on 16 bits
            }
        }
    }
    EXPECT_TRUE(recorder.All().empty());
}
