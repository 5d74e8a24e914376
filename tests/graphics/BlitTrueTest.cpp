// Blitters of 24- and 32-bit sources and the generic blitter: key byte orders, the
// 24-to-16 mirror inside the clipped rectangle, the 32-bit blends, conversions
// between depths (palette depths and packed pixels included) and the masks.
#include "BlitTestUtil.h"

using blittest::BlitAt;
using blittest::Fx;
using blittest::MaskFx;
using blittest::Plain;
using blittest::Px;
using blittest::Surf;
using surftest::Pixels;
using surftest::SurfaceTest;

namespace {

class BlitTrueTest : public SurfaceTest {};

// 24-bit pixel values are 0xBBGGRR.
uint32_t Rgb24(uint32_t r, uint32_t g, uint32_t b) { return b << 16 | g << 8 | r; }
uint32_t Argb32(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

TEST_F(BlitTrueTest, KeyByteOrderDependsOnTheBlitter)
{
    const uint32_t red = Rgb24(255, 0, 0), blue = Rgb24(0, 0, 255);
    auto src = Surf(2, 1, 24, 0, {red, blue});
    // 24 to 24 reads the key as 0xRRGGBB: 0xFF0000 is the red pixel.
    auto d24 = Plain(2, 1, 24, 0, 0x111111);
    BlitAt(*src, *d24, 0, 0, 0xFF0000, nullptr);
    EXPECT_EQ(Pixels(*d24), (Px{0x111111, blue}));
    // The generic blitter (24 to 8) reads 0xBBGGRR: 0xFF0000 is the blue pixel.
    auto d8 = Plain(2, 1, 8, 0, 7);
    BlitAt(*src, *d8, 0, 0, 0xFF0000, nullptr);
    EXPECT_EQ(Pixels(*d8), (Px{249, 7})); // entry 249 of the default palette is red
}

TEST_F(BlitTrueTest, TwentyFourToTwentyFourCopiesRowsAndIgnoresTheOp)
{
    auto src = Surf(2, 2, 24, 0, {1, 2, 3, 4});
    auto dest = Plain(3, 2, 24, 0, 0xABCDEF);
    ST_BLIT_EFFECT fx = Fx(BLTFX_HALFMIX);
    BlitAt(*src, *dest, 1, 0, -1, &fx);
    EXPECT_EQ(Pixels(*dest), (Px{0xABCDEF, 1, 2, 0xABCDEF, 3, 4}));

    // Scaled 24-bit blits draw nothing.
    auto big = Plain(4, 4, 24, 0, 0xABCDEF);
    CxRect D(0, 0, 3, 3);
    src->Blt(big.get(), &D, nullptr, -1, nullptr);
    EXPECT_EQ(Pixels(*big), Px(16, 0xABCDEF));
}

// Rows of distinct 24-bit colours: row y, column x is (x * 64 + 8, y * 64 + 8, 200).
std::unique_ptr<CxDrawSurface> Colours24(int32_t w, int32_t h, int32_t pitch = -1)
{
    std::unique_ptr<CxDrawSurface> s(new CxDrawSurface());
    s->CreateSurface(w, h, 24, pitch);
    Px px;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px.push_back(Rgb24(uint32_t(x * 64 + 8), uint32_t(y * 64 + 8), 200));
    surftest::Fill(*s, px);
    return s;
}

uint32_t To565(uint32_t r, uint32_t g, uint32_t b) { return (r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3; }
uint32_t To555(uint32_t r, uint32_t g, uint32_t b) { return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3; }

// What the mirror puts at destination pixel of source column x, source row y.
uint32_t Mirrored(int32_t x, int32_t y, bool g6)
{
    const uint32_t r = uint32_t(x * 64 + 8), g = uint32_t(y * 64 + 8);
    return g6 ? To565(r, g, 200) : To555(r, g, 200);
}

TEST_F(BlitTrueTest, TwentyFourToSixteenMirrorWholeSurface)
{
    ST_BLIT_EFFECT fx = Fx(BLTFX_MIRROR);
    for (int32_t format : {KIV_PF_565, KIV_PF_555}) {
        const bool g6 = format == KIV_PF_565;
        // A padded source pitch: the walk goes row by row.
        for (int32_t pitch : {-1, 3 * 3 + 5}) {
            auto src = Colours24(3, 2, pitch);
            auto dest = Plain(3, 2, 16, format, 0);
            BlitAt(*src, *dest, 0, 0, -1, &fx);
            EXPECT_EQ(Pixels(*dest), (Px{Mirrored(0, 1, g6), Mirrored(1, 1, g6), Mirrored(2, 1, g6), Mirrored(0, 0, g6),
                                         Mirrored(1, 0, g6), Mirrored(2, 0, g6)}))
                << "format " << format << " pitch " << pitch;
        }
    }
}

TEST_F(BlitTrueTest, TwentyFourToSixteenMirrorStaysInsideTheClippedRectangle)
{
    ST_BLIT_EFFECT fx = Fx(BLTFX_MIRROR);
    const uint32_t E = 0x5555;
    struct Case {
        const char* what;
        int32_t x, y;
        Px want; // 3 x 3 destination
    } cases[] = {
        {"inside, one pixel in",
         1,
         1,
         {E, E, E, E, Mirrored(0, 1, true), Mirrored(1, 1, true), E, Mirrored(0, 0, true), Mirrored(1, 0, true)}},
        {"cut at the top", 0, -1, {Mirrored(0, 0, true), Mirrored(1, 0, true), E, E, E, E, E, E, E}},
        {"cut on the left", -1, 0, {Mirrored(1, 1, true), E, E, Mirrored(1, 0, true), E, E, E, E, E}},
        {"cut on the right and at the bottom", 2, 2, {E, E, E, E, E, E, E, E, Mirrored(0, 1, true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = Colours24(2, 2);
        auto dest = Plain(3, 3, 16, KIV_PF_565, E);
        BlitAt(*src, *dest, c.x, c.y, -1, &fx);
        EXPECT_EQ(Pixels(*dest), c.want);
    }
}

TEST_F(BlitTrueTest, TwentyFourToSixteenOtherwiseConverts)
{
    auto src = Surf(2, 1, 24, 0, {Rgb24(255, 0, 0), Rgb24(0, 0, 255)});
    // Keyed op 12 is a keyed conversion; the key is 0xBBGGRR here.
    ST_BLIT_EFFECT fx = Fx(BLTFX_MIRROR);
    auto d = Plain(2, 1, 16, KIV_PF_565, 0x1234);
    BlitAt(*src, *d, 0, 0, int32_t(Rgb24(0, 0, 255)), &fx);
    EXPECT_EQ(Pixels(*d), (Px{0xF800, 0x1234}));
    auto d2 = Plain(2, 1, 16, KIV_PF_555, 0x1234);
    BlitAt(*src, *d2, 0, 0, -1, nullptr);
    EXPECT_EQ(Pixels(*d2), (Px{0x7C00, 0x001F}));
}

TEST_F(BlitTrueTest, ThirtyTwoToSixteenTable)
{
    struct Case {
        const char* what;
        uint32_t src, dest;
        int32_t key;
        int32_t op;
        uint32_t want;
    } cases[] = {
        {"op 3, alpha 0 leaves the destination", Argb32(0, 255, 255, 255), 0x1234, -1, 3, 0x1234},
        {"op 3, alpha 255 writes the source", Argb32(255, 255, 0, 0), 0x001F, -1, 3, 0xF800},
        {"op 3, alpha 128", Argb32(128, 255, 0, 0), 0x001F, -1, 3, 0x780F},
        {"op 0 converts", Argb32(0, 255, 255, 0), 0x0000, -1, 0, 0xFFE0},
        {"keyed op 3 converts without blending", Argb32(128, 255, 0, 0), 0x001F, 0x1234, 3, 0xF800},
        {"keyed: the key pixel is skipped", Argb32(128, 255, 0, 0), 0x001F, int32_t(Argb32(128, 255, 0, 0)), 0, 0x001F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Plain(2, 1, 32, 0, c.src);
        auto d = Plain(2, 1, 16, KIV_PF_565, c.dest);
        ST_BLIT_EFFECT fx = Fx(c.op);
        BlitAt(*s, *d, 0, 0, c.key, &fx);
        EXPECT_EQ(Pixels(*d), Px(2, c.want));
    }
}

TEST_F(BlitTrueTest, ThirtyTwoToThirtyTwoTable)
{
    const uint32_t src = Argb32(100, 200, 10, 90), dest = Argb32(70, 20, 240, 60);
    struct Case {
        const char* what;
        uint32_t src;
        int32_t key;
        int32_t op;
        uint32_t want;
    } cases[] = {
        {"op 0 copies the whole word", src, -1, 0, src},
        {"op 0 keyed", src, int32_t(src), 0, dest},
        {"op 2 halves bytes 0-2, keeps the alpha", src, -1, 2, Argb32(70, 110, 125, 75)},
        {"op 3 by the source alpha", src, -1, 3, Argb32(70, 90, 149, 71)},
        {"op 3 with source alpha 0", Argb32(0, 200, 10, 90), -1, 3, dest},
        {"op 4 by the destination alpha", src, -1, 4, Argb32(70, 150, 73, 81)},
        {"op 5 by both", src, -1, 5, Argb32(70, 125, 104, 77)},
        {"op 5 with source alpha 0", Argb32(0, 200, 10, 90), -1, 5, dest},
        {"op 6 draws nothing", src, -1, 6, dest},
        {"op 10 draws nothing", src, -1, 10, dest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Plain(2, 1, 32, 0, c.src);
        auto d = Plain(2, 1, 32, 0, dest);
        ST_BLIT_EFFECT fx = Fx(c.op, 100);
        BlitAt(*s, *d, 0, 0, c.key, &fx);
        EXPECT_EQ(Pixels(*d), Px(2, c.want));
    }
}

TEST_F(BlitTrueTest, GenericOpsTable)
{
    // 32 to 24 goes through the generic blitter; the 24-bit destination has alpha 255.
    const uint32_t src = Argb32(100, 200, 10, 90), dest = Rgb24(20, 240, 60);
    struct Case {
        const char* what;
        ST_BLIT_EFFECT fx;
        uint32_t want;
    } cases[] = {
        {"op 0", Fx(0), Rgb24(200, 10, 90)},
        {"op 2", Fx(2), Rgb24(110, 125, 75)},
        {"op 3", Fx(3), Rgb24(90, 149, 71)},
        {"op 4: opaque destination", Fx(4), dest},
        {"op 5", Fx(5), Rgb24(70, 175, 68)},
        {"op 6, a = 100", Fx(6, 100), Rgb24(90, 149, 71)},
        {"op 7, a = 70", Fx(7, 70), Rgb24(150, 73, 81)},
        {"op 9 writes a, a pixel of the source", Fx(9, int32_t(Argb32(0x11, 0x22, 0x33, 0x44))),
         Rgb24(0x22, 0x33, 0x44)},
        {"op 10 clamps", Fx(10, 100, -20, 200), Rgb24(255, 0, 255)},
        {"op 12 copies", Fx(12), Rgb24(200, 10, 90)},
        {"an op above 17 draws nothing", Fx(40), dest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Plain(2, 1, 32, 0, src);
        auto d = Plain(2, 1, 24, 0, dest);
        BlitAt(*s, *d, 0, 0, -1, &c.fx);
        EXPECT_EQ(Pixels(*d), Px(2, c.want));
    }
}

TEST_F(BlitTrueTest, GenericGivesThirtyTwoBitDestinationsTheSourceAlpha)
{
    auto s = Plain(1, 1, 24, 0, Rgb24(200, 10, 90));
    auto d = Plain(1, 1, 32, 0, 0);
    BlitAt(*s, *d, 0, 0, -1, nullptr);
    EXPECT_EQ(Pixels(*d), Px(1, Argb32(255, 200, 10, 90)));
    // 16 to 32: the 5-5-5 top bit is the alpha value 1, not rescaled.
    auto s16 = Plain(1, 1, 16, KIV_PF_555, 0xFFFF);
    BlitAt(*s16, *d, 0, 0, -1, nullptr);
    EXPECT_EQ(Pixels(*d), Px(1, Argb32(1, 248, 248, 248)));
}

TEST_F(BlitTrueTest, GenericPaletteAndPackedDepths)
{
    // 4 bits to 8 bits: both default palettes, so every index stays.
    auto s4 = Surf(4, 1, 4, 0, {0, 1, 9, 15});
    auto d8 = Plain(4, 1, 8, 0, 77);
    BlitAt(*s4, *d8, 0, 0, 1, nullptr);
    EXPECT_EQ(Pixels(*d8), (Px{0, 77, 9, 15}));

    // 8 bits to 1 bit: the nearest of the first two entries (black, dark red); only the
    // written pixels' bits change.
    auto s8 = Surf(3, 1, 8, 0, {0, 249, 255});
    auto d1 = Surf(8, 1, 1, 0, {1, 1, 1, 0, 0, 0, 1, 0});
    BlitAt(*s8, *d1, 2, 0, -1, nullptr);
    EXPECT_EQ(Pixels(*d1), (Px{1, 1, 0, 1, 1, 0, 1, 0}));

    // 2 bits to 16 bits through the source palette.
    auto s2 = Surf(4, 1, 2, 0, {0, 1, 2, 3});
    auto d16 = Plain(4, 1, 16, KIV_PF_565, 0xFFFF);
    BlitAt(*s2, *d16, 0, 0, -1, nullptr);
    EXPECT_EQ(Pixels(*d16), (Px{0x0000, 0x8000, 0x0400, 0x8400}));

    // 16 to 8: nearest palette colour.
    auto s16 = Surf(2, 1, 16, KIV_PF_565, {0xF800, 0xFFFF});
    auto d8b = Plain(2, 1, 8, 0, 0);
    BlitAt(*s16, *d8b, 0, 0, -1, nullptr);
    EXPECT_EQ(Pixels(*d8b), (Px{249, 245}));
}

TEST_F(BlitTrueTest, ScaledGenericDrawsNothing)
{
    auto s = Plain(2, 1, 16, KIV_PF_565, 0xFFFF);
    auto d = Plain(4, 1, 32, 0, 0x12345678);
    CxRect D(0, 0, 3, 0);
    s->Blt(d.get(), &D, nullptr, -1, nullptr);
    EXPECT_EQ(Pixels(*d), Px(4, 0x12345678));
}

TEST_F(BlitTrueTest, GenericMasks)
{
    auto mask = Surf(2, 2, 8, 0, {160, 0, 160, 160});
    mask->SetColorKey(0);
    auto s = Plain(3, 2, 24, 0, Rgb24(128, 100, 250));

    // Op 15 (24 to 32 is generic): the source value as it is, unconverted.
    ST_BLIT_EFFECT copy = MaskFx(BLTFX_MASK, mask.get());
    auto d = Plain(3, 2, 32, 0, 0);
    BlitAt(*s, *d, 0, 0, -1, &copy);
    const uint32_t v = Rgb24(128, 100, 250);
    EXPECT_EQ(Pixels(*d), (Px{v, 0, 0, v, v, 0}));

    // Op 16 into 32 bits: channel + mask channel - 128, clamped, no alpha.
    ST_BLIT_EFFECT tint = MaskFx(BLTFX_MASKTINT, mask.get());
    auto d32 = Plain(3, 2, 32, 0, 0x11111111);
    BlitAt(*s, *d32, 0, 0, -1, &tint);
    const uint32_t t = Argb32(0, 160, 132, 255);
    EXPECT_EQ(Pixels(*d32), (Px{t, 0x11111111, 0x11111111, t, t, 0x11111111}));

    // Op 16 into 8 bits writes the mask pixel.
    auto d8 = Plain(3, 2, 8, 0, 5);
    BlitAt(*s, *d8, 0, 0, -1, &tint);
    EXPECT_EQ(Pixels(*d8), (Px{160, 5, 5, 160, 160, 5}));
}

} // namespace
