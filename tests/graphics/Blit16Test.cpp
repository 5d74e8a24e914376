// The 16-to-16 blitters: copy, keyed copy, half mix (both paths), alpha blend, the
// constant fade (MMX and plain tables), the mirror with its clipping, and the
// remaining effects, scaled and unscaled, with and without a key.
#include "BlitTestUtil.h"

#include <random>

using blittest::BlitAt;
using blittest::Fx;
using blittest::MaskFx;
using blittest::MMXFlag;
using blittest::SSE2Flag;
using blittest::Plain;
using blittest::Px;
using blittest::Surf;
using surftest::Pixels;
using surftest::SurfaceTest;

namespace {

// A pixel that still reads 0xAAAA after a blit was not written, so E in an expected row means
// "left alone". No source row in this file uses the value.
const uint32_t E = 0xAAAA; // destination background

class Blit16Test : public SurfaceTest {};

// The engine's sequence is fixed by the standard, so one seed gives the same pixels on each run
// and a failure can be repeated. The mask keeps all 16 bits, so 5-5-5 pixels come with the unused
// top bit set as well as clear.
Px RandomPixels(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Px px(n);
    for (auto& p : px)
        p = rng() & 0xFFFF;
    return px;
}

// The two formats differ but the depth is the same, so the bits must pass as they are. 0x7FFF is
// white in 5-5-5; a conversion would turn it into another value in 5-6-5, and 0x8001 would lose
// its top bit.
TEST_F(Blit16Test, CopyMovesTheBitsUnconverted)
{
    auto src = Surf(3, 1, 16, KIV_PF_555, {0x7FFF, 0x8001, 0x1234});
    auto dest = Plain(3, 1, 16, KIV_PF_565, E);
    BlitAt(*src, *dest, 0, 0, -1, nullptr);
    EXPECT_EQ(Pixels(*dest), (Px{0x7FFF, 0x8001, 0x1234}));
}

// Where both pitches are the copied rows' bytes the rows go as one block; anywhere
// else row by row.  Each case's pixels are exact, the rows outside untouched.
TEST_F(Blit16Test, CopyAsOneBlockOrRowByRow)
{
    const Px src = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 4 x 3, pitch 8
    struct Case {
        // A row of 4 pixels takes 8 bytes, so pitch 12 leaves 4 bytes of padding after each row,
        // and one block copy of 24 bytes would put the second row in the wrong place.
        int32_t destWidth, destHeight, destPitch; // pitch -1: the pitch rule (no padding)
        int32_t x, y;
        // Right and bottom are inclusive: CxRect(1, 0, 2, 2) is columns 1 to 2 of rows 0 to 2,
        // which picks 2, 3, then 6, 7, then 10, 11.
        CxRect part; // of the source; empty: the whole
        Px expected;
    };
    const Case cases[] = {
        // One block: the whole, then clipped at the top (from source row 1) and at
        // the bottom (to destination row 1).
        {4, 3, -1, 0, 0, CxRect(), src},
        {4, 3, -1, 0, -1, CxRect(), {5, 6, 7, 8, 9, 10, 11, 12, E, E, E, E}},
        {4, 3, -1, 0, 1, CxRect(), {E, E, E, E, 1, 2, 3, 4, 5, 6, 7, 8}},
        // Row by row: into a wider destination, a narrow part of the source onto a
        // destination as narrow, onto a destination with padded rows.
        {6, 4, -1, 1, 1, CxRect(), {E, E, E, E, E, E, E, 1, 2, 3, 4, E, E, 5, 6, 7, 8, E, E, 9, 10, 11, 12, E}},
        {2, 3, -1, 0, 0, CxRect(1, 0, 2, 2), {2, 3, 6, 7, 10, 11}},
        {4, 3, 12, 0, 0, CxRect(), src},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        auto s = Surf(4, 3, 16, KIV_PF_565, src);
        std::unique_ptr<CxDrawSurface> d(new CxDrawSurface());
        d->CreateSurface(c.destWidth, c.destHeight, 16, c.destPitch);
        d->SetPixelFormat(KIV_PF_565);
        // The background is counted in pixels, width times height, without the padding. The
        // expected lists are counted the same way, which is why the padded case can expect exactly
        // src.
        surftest::Fill(*d, Px(size_t(c.destWidth) * size_t(c.destHeight), E));
        s->BltTo(d.get(), c.x, c.y, c.part.IsEmpty() ? nullptr : &c.part, -1, nullptr);
        EXPECT_EQ(Pixels(*d), c.expected);
    }
    // A narrow source into a wider destination: row by row.
    auto narrow = Surf(2, 3, 16, KIV_PF_565, {1, 2, 3, 4, 5, 6});
    auto wide = Plain(4, 3, 16, KIV_PF_565, E);
    BlitAt(*narrow, *wide, 1, 0, -1, nullptr);
    EXPECT_EQ(Pixels(*wide), (Px{E, 1, 2, E, E, 3, 4, E, E, 5, 6, E}));
}

// The row mixes a run of four key pixels, single pixels between keys, and a run of three at the
// end. A loop that skips keys in runs must find its place again after each of them and stop at the
// odd width of 15.
TEST_F(Blit16Test, KeyedCopySkipsRunsAndSinglePixels)
{
    const uint32_t K = 0x0F0F;
    const Px src = {K, K, K, K, 1, K, 2, K, K, K, K, 3, K, K, K};
    auto s = Surf(15, 1, 16, KIV_PF_565, src);
    auto d = Plain(15, 1, 16, KIV_PF_565, E);
    BlitAt(*s, *d, 0, 0, int32_t(K), nullptr);
    EXPECT_EQ(Pixels(*d), (Px{E, E, E, E, 1, E, 2, E, E, E, E, 3, E, E, E}));

    // A key no 16-bit pixel can have copies everything.
    auto d2 = Plain(15, 1, 16, KIV_PF_565, E);
    // The low 16 bits of this key equal K. The comparison must therefore use the whole key: cut to
    // 16 bits it would match and skip the twelve K pixels.
    BlitAt(*s, *d2, 0, 0, 0x10F0F, nullptr);
    EXPECT_EQ(Pixels(*d2), src);
}

// White over black shows the mask at work. 0xFFFF >> 1 is 0x7FFF, and & 0x7BEF clears bits 10 and
// 4, where the low bits of red and green have slid into the field below. In 5-5-5 the same step
// gives 0x3DEF.
TEST_F(Blit16Test, HalfMixEdgeValues)
{
    ST_BLIT_EFFECT fx = Fx(BLTFX_HALFMIX);
    for (int mmx : blittest::kMMXSettings) {
        MMXFlag flag(mmx);
        auto s565 = Plain(4, 1, 16, KIV_PF_565, 0xFFFF);
        auto d565 = Plain(4, 1, 16, KIV_PF_565, 0x0000);
        BlitAt(*s565, *d565, 0, 0, -1, &fx);
        EXPECT_EQ(Pixels(*d565), Px(4, 0x7BEF)) << "mmx " << mmx;
        auto s555 = Plain(4, 1, 16, KIV_PF_555, 0x7FFF);
        auto d555 = Plain(4, 1, 16, KIV_PF_555, 0x0000);
        BlitAt(*s555, *d555, 0, 0, -1, &fx);
        EXPECT_EQ(Pixels(*d555), Px(4, 0x3DEF)) << "mmx " << mmx;
    }
}

// Four 16-bit pixels fill an MMX register, so widths 4, 8 and 12 are whole registers and 1, 3 and
// 7 are not. Both flag settings must give the same pixels at each width.
TEST_F(Blit16Test, HalfMixPathsAgreeAtEveryWidth)
{
    ST_BLIT_EFFECT fx = Fx(BLTFX_HALFMIX);
    for (int32_t format : {KIV_PF_555, KIV_PF_565}) {
        // The mask clears the top bit of each field after the shift, so no field receives its
        // neighbour's low bit.
        const uint32_t m = format == KIV_PF_565 ? 0x7BEF : 0x3DEF;
        for (int32_t w : {1, 3, 4, 7, 8, 12}) {
            const Px sp = RandomPixels(size_t(w) * 2, uint32_t(w)), dp = RandomPixels(size_t(w) * 2, uint32_t(w + 99));
            Px want(sp.size());
            // Each side is halved before the sum, so a 5-bit field reaches at most 15 + 15 = 30
            // and cannot carry into the next one. The low bits are lost on the way: 1 mixed with 1
            // gives 0, not 1.
            for (size_t i = 0; i < sp.size(); i++)
                want[i] = ((sp[i] >> 1) & m) + ((dp[i] >> 1) & m);
            for (int mmx : blittest::kMMXSettings) {
                MMXFlag flag(mmx);
                auto s = Surf(w, 2, 16, format, sp);
                auto d = Surf(w, 2, 16, format, dp);
                BlitAt(*s, *d, 0, 0, -1, &fx);
                EXPECT_EQ(Pixels(*d), want) << "format " << format << " width " << w << " mmx " << mmx;
            }
        }
    }
}

// The middle pixel keeps the black destination. Mixed like its neighbours it would read 0x090A.
TEST_F(Blit16Test, HalfMixKeyedLeavesKeyPixels)
{
    auto s = Surf(3, 1, 16, KIV_PF_565, {0xFFFF, 0x1234, 0xFFFF});
    auto d = Plain(3, 1, 16, KIV_PF_565, 0x0000);
    ST_BLIT_EFFECT fx = Fx(BLTFX_HALFMIX);
    BlitAt(*s, *d, 0, 0, 0x1234, &fx);
    EXPECT_EQ(Pixels(*d), (Px{0x7BEF, 0x0000, 0x7BEF}));
}

TEST_F(Blit16Test, AlphaBlendTable)
{
    // Results are truncated per field. The 5-5-5 top bit stands for 128: 31 * 128 / 255 = 15.6
    // gives 15 in each field, 0x3DEF. Onto 5-6-5, red 15 comes from the source while green 63 *
    // 127 / 255 = 31 and blue 15 remain of the destination, 0x7BEF. In 4-4-4-4, red 15 widens to
    // 30 of 31, and 30 * 240 / 255 = 28 gives 0xE000. The keyed path takes alpha 15 as 15 of 255,
    // which leaves red 1, 0x0800.
    struct Case {
        const char* what;
        int32_t srcFormat, destFormat;
        uint32_t src, dest;
        int32_t key;
        uint32_t want;
    } cases[] = {
        {"5-6-5 source has no alpha: unchanged", KIV_PF_565, KIV_PF_565, 0xFFFF, 0x1234, -1, 0x1234},
        {"5-5-5 without the top bit: unchanged", KIV_PF_555, KIV_PF_555, 0x7FFF, 0x0000, -1, 0x0000},
        {"5-5-5 top bit blends at 128/255", KIV_PF_555, KIV_PF_555, 0xFFFF, 0x0000, -1, 0x3DEF},
        {"5-5-5 onto 5-6-5, each side in its own widths", KIV_PF_555, KIV_PF_565, 0xFC00, 0x07FF, -1, 0x7BEF},
        {"4-4-4-4 alpha 15 is 240", KIV_PF_4444, KIV_PF_565, 0xFF00, 0x0000, -1, 0xE000},
        {"keyed: the generic blend, alpha not rescaled", KIV_PF_4444, KIV_PF_565, 0xFF00, 0x0000, 0x1234, 0x0800},
        {"keyed: a key pixel is skipped", KIV_PF_4444, KIV_PF_565, 0xFF00, 0x0000, 0xFF00, 0x0000},
    };
    ST_BLIT_EFFECT fx = Fx(BLTFX_SRCALPHA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Plain(2, 1, 16, c.srcFormat, c.src);
        auto d = Plain(2, 1, 16, c.destFormat, c.dest);
        BlitAt(*s, *d, 0, 0, c.key, &fx);
        EXPECT_EQ(Pixels(*d), Px(2, c.want));
    }
}

TEST_F(Blit16Test, ScaledAlphaBlendAndFadeDrawNothing)
{
    auto s = Plain(2, 1, 16, KIV_PF_555, 0xFFFF);
    auto d = Plain(4, 1, 16, KIV_PF_555, E);
    // The right edge is inclusive, so D is 4 pixels wide and the 2-pixel source has to be scaled.
    CxRect D(0, 0, 3, 0);
    ST_BLIT_EFFECT alpha = Fx(BLTFX_SRCALPHA), fade = Fx(BLTFX_FADE, 128);
    s->Blt(d.get(), &D, nullptr, -1, &alpha);
    s->Blt(d.get(), &D, nullptr, -1, &fade);
    // The blits share one destination, so a pixel written by any of them would show in the single
    // check at the end. The key matches no source pixel and only selects the keyed branch.
    for (int mmx : blittest::kMMXSettings) {
        MMXFlag flag(mmx);
        s->Blt(d.get(), &D, nullptr, 0x1234, &fade);
    }
    EXPECT_EQ(Pixels(*d), Px(4, E));
}

// Field values of the fade: MMX d + ((((s - d + 64) * a) mod 65536) >> 8) - (a >> 2)
// in 16-bit lanes; plain trunc(d * (1 - w) + s * w) with w = a * (1/255) in floats.
uint32_t FadeFieldMMX(uint32_t s, uint32_t d, int32_t a, uint32_t mask)
{
    // Adding 64 keeps s - d positive for fields up to 63, and a >> 2 takes that bias back after
    // the product. With s = 0, d = 5, a = 1: 59 * 1 >> 8 is 0, so the result stays 5. With s = 31,
    // d = 0, a = 255: 95 * 255 >> 8 = 94, less 63, is 31. For a up to 255 the product is at most
    // 127 * 255 = 32385 and does not wrap.
    const uint16_t t = uint16_t(uint16_t(s - d + 64) * uint16_t(a));
    return uint16_t(d + (t >> 8) - uint16_t(a >> 2)) & mask;
}

uint32_t FadeFieldPlain(uint32_t s, uint32_t d, int32_t a, uint32_t mask)
{
    const float w = float(a) * (1.0f / 255.0f);
    // The conversion truncates: d = 5 faded towards 0 with a = 1 is 4.98 and becomes 4, where the
    // MMX formula gives 5. Amounts above 255 can make the sum negative, and going through int32_t
    // keeps that conversion defined before the mask is applied.
    return uint32_t(int32_t(float(d) * (1.0f - w) + float(s) * w)) & mask;
}

// Whether the MMX flag value selects the MMX path in this build.
bool MMXPath(int mmx)
{
#if defined(__MMX__)
    return mmx != 0;
#else
    (void)mmx;
    // Without MMX compiled in, both flag settings are held to the plain result.
    return false;
#endif
}

uint32_t FadePixel(uint32_t s, uint32_t d, int32_t a, bool k565, bool mmx)
{
    // Red starts at bit 11 in 5-6-5 and at bit 10 in 5-5-5. No field covers bit 15 of a 5-5-5
    // pixel, so it comes out as 0.
    const int gBits = k565 ? 6 : 5, shR = gBits + 5;
    auto field = mmx ? FadeFieldMMX : FadeFieldPlain;
    const uint32_t gMask = (1u << gBits) - 1;
    // Each field is faded by itself and put back in its place. 0x2965 is red 5, green 11, blue 5;
    // the plain fade towards 0 with a = 1 makes them 4, 10 and 4, which is 0x2144.
    return field(s >> shR & 31, d >> shR & 31, a, 31) << shR | field(s >> 5 & gMask, d >> 5 & gMask, a, gMask) << 5 |
           field(s & 31, d & 31, a, 31);
}

TEST_F(Blit16Test, FadeExactPixelsOnEachPath)
{
    // The expected values are written out instead of taken from FadePixel, so they also hold the
    // formulas to known pixels. For white over black with a = 128, the MMX fields are (95 * 128 >>
    // 8) - 32 = 15 and, for green, (127 * 128 >> 8) - 32 = 31: 0x7BEF, the same as the plain path.
    struct Case {
        const char* what;
        int32_t format, a;
        uint32_t src, dest;
        uint32_t wantMMX, wantPlain;
    } cases[] = {
        {"a = 1, source 0 over 5: MMX 5, plain 4", KIV_PF_565, 1, 0x0000, 0x0005, 0x0005, 0x0004},
        {"a = 1 over three fields", KIV_PF_565, 1, 0x0000, 0x2965, 0x2965, 0x2144},
        {"a = 0 keeps the destination", KIV_PF_565, 0, 0xFFFF, 0x1234, 0x1234, 0x1234},
        {"a = 255 gives the source", KIV_PF_565, 255, 0x1234, 0xFFFF, 0x1234, 0x1234},
        {"a = 128, white over black, 5-6-5", KIV_PF_565, 128, 0xFFFF, 0x0000, 0x7BEF, 0x7BEF},
        {"a = 128, white over black, 5-5-5 (top bit dropped)", KIV_PF_555, 128, 0xFFFF, 0x0000, 0x3DEF, 0x3DEF},
    };
    // Widths 8 and 16 run wholly eight pixels at a time with SSE2, 12 with a tail of four.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ST_BLIT_EFFECT fx = Fx(BLTFX_FADE, c.a);
        for (int mmx : blittest::kMMXSettings)
            for (int sse2 : blittest::kSSE2Settings)
                for (int32_t w : {4, 8, 12, 16}) {
                    MMXFlag flag(mmx);
                    SSE2Flag wide(sse2);
                    auto s = Plain(w, 1, 16, c.format, c.src);
                    auto d = Plain(w, 1, 16, c.format, c.dest);
                    BlitAt(*s, *d, 0, 0, -1, &fx);
                    // The SSE2 setting has no part in the choice of the expected pixel: the wider
                    // loop must match the four-pixel one bit for bit.
                    EXPECT_EQ(Pixels(*d), Px(size_t(w), MMXPath(mmx) ? c.wantMMX : c.wantPlain))
                        << "mmx " << mmx << " sse2 " << sse2 << " width " << w;
                }
    }
}

TEST_F(Blit16Test, FadeFollowsItsFormulaOnEachPath)
{
#if !defined(__MMX__)
    GTEST_SKIP() << "no MMX path in this build";
#endif
    // 60: eight pixels at a time with SSE2, then four.  Amounts outside 0-255 take the
    // general lanes on both widths; the key is tested on both, as a key pixel and not.
    const int32_t h = 4;
    for (int32_t w : {64, 60})
        for (int32_t format : {KIV_PF_555, KIV_PF_565}) {
            const Px sp = RandomPixels(size_t(w) * h, 11), dp = RandomPixels(size_t(w) * h, 12);
            // At 1000 the product can pass 65535 and wrap, and -1 acts as 65535 in a 16-bit lane.
            // The expected pixels follow the same wrapping, with the field mask applied last.
            for (int32_t a : {0, 1, 2, 3, 4, 5, 63, 64, 100, 127, 128, 129, 200, 252, 253, 254, 255, 256, 1000, -1})
                for (int32_t key : {-1, int32_t(sp[5]), int32_t(sp[size_t(w) - 2])}) {
                    ST_BLIT_EFFECT fx = Fx(BLTFX_FADE, a);
                    for (int mmx : blittest::kMMXSettings)
                        for (int sse2 : blittest::kSSE2Settings) {
                            MMXFlag flag(mmx);
                            SSE2Flag wide(sse2);
                            auto s = Surf(w, h, 16, format, sp);
                            auto d = Surf(w, h, 16, format, dp);
                            BlitAt(*s, *d, 0, 0, key, &fx);
                            Px want(sp.size());
                            // A pixel is at most 0xFFFF, so key -1 equals none of them and each
                            // one is faded. The raw flag is enough to choose the formula here,
                            // because the test is skipped in a build without MMX.
                            for (size_t i = 0; i < sp.size(); i++)
                                want[i] = int32_t(sp[i]) == key
                                              ? dp[i]
                                              : FadePixel(sp[i], dp[i], a, format == KIV_PF_565, mmx != 0);
                            ASSERT_EQ(Pixels(*d), want) << "width " << w << " format " << format << " a " << a
                                                        << " key " << key << " mmx " << mmx << " sse2 " << sse2;
                        }
                }
        }
}

// Goes through each amount from 0 to 255 with each pair of field values, for 5-bit and 6-bit
// fields, to show that the MMX formula needs no clamp in that range.
TEST_F(Blit16Test, FadeMMXFieldsStayInRange)
{
    for (uint32_t mask : {31u, 63u})
        for (int32_t a = 0; a <= 255; a++)
            for (uint32_t s = 0; s <= mask; s++)
                for (uint32_t d = 0; d <= mask; d++) {
                    // This is the formula of FadeFieldMMX without its final mask, which would hide
                    // an overflow. The two must be changed together. A result below 0 would wrap
                    // to a value near 65535 and fail the check as well.
                    const uint16_t t = uint16_t(uint16_t(s - d + 64) * uint16_t(a));
                    const uint32_t raw = uint16_t(d + (t >> 8) - uint16_t(a >> 2));
                    ASSERT_LE(raw, mask) << "a " << a << " s " << s << " d " << d;
                }
}

TEST_F(Blit16Test, FadeKeyedAndOddWidths)
{
    for (int mmx : blittest::kMMXSettings) {
        MMXFlag flag(mmx);
        // Key pixels keep the destination on both paths.
        auto s = Surf(4, 1, 16, KIV_PF_565, {0x0000, 0x1234, 0x0000, 0x1234});
        auto d = Plain(4, 1, 16, KIV_PF_565, 0x0005);
        ST_BLIT_EFFECT fx = Fx(BLTFX_FADE, 1);
        BlitAt(*s, *d, 0, 0, 0x1234, &fx);
        // The blue field goes from 5 to 5 on the MMX path and from 5 to 4 on the plain one.
        const uint32_t faded = FadePixel(0, 5, 1, true, MMXPath(mmx));
        EXPECT_EQ(Pixels(*d), (Px{faded, 0x0005, faded, 0x0005})) << "mmx " << mmx;
        // A width that is not a multiple of 4 takes the plain path.
        auto s3 = Plain(3, 1, 16, KIV_PF_565, 0x0000);
        auto d3 = Plain(3, 1, 16, KIV_PF_565, 0x0005);
        BlitAt(*s3, *d3, 0, 0, -1, &fx);
        EXPECT_EQ(Pixels(*d3), Px(3, 0x0004)) << "mmx " << mmx;
    }
}

// A w-wide source whose rows hold row number + 1.
std::unique_ptr<CxDrawSurface> Rows16(int32_t w, int32_t h)
{
    Px px;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px.push_back(uint32_t(y + 1));
    return Surf(w, h, 16, KIV_PF_565, px);
}

// The turned image is laid over D first and clipped afterwards. With rows 1, 2, 3 and D starting
// at -1, the turned order is 3, 2, 1 and the 3 falls off the top, leaving 2, 1. Scaling also works
// on the turned order: four rows into two take 4 and 2, and two rows into eight give four 2s
// before the first 1, so only 2s are visible above the bottom edge.
TEST_F(Blit16Test, MirrorTable)
{
    ST_BLIT_EFFECT fx = Fx(BLTFX_MIRROR);
    struct Case {
        const char* what;
        int32_t srcH;
        CxRect D;
        bool hasS;
        CxRect S;
        Px want; // a 1 x 6 destination, background 0
    } cases[] = {
        {"full height: the first row is the last source row", 3, {0, 0, 0, 2}, false, {}, {3, 2, 1, 0, 0, 0}},
        {"part of the source: rows mirrored about the whole surface",
         4,
         {0, 1, 0, 2},
         true,
         {0, 0, 0, 1},
         {0, 4, 3, 0, 0, 0}},
        {"cut at the top: the visible part of the turned image", 3, {0, -1, 0, 1}, false, {}, {2, 1, 0, 0, 0, 0}},
        {"cut at the bottom", 3, {0, 4, 0, 6}, false, {}, {0, 0, 0, 0, 3, 2}},
        {"scaled down stays inside D", 4, {0, 2, 0, 3}, false, {}, {0, 0, 4, 2, 0, 0}},
        {"scaled up stays inside D", 2, {0, 1, 0, 4}, false, {}, {0, 2, 2, 1, 1, 0}},
        {"scaled and cut at the bottom", 2, {0, 2, 0, 9}, false, {}, {0, 0, 2, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Rows16(1, c.srcH);
        auto d = Plain(1, 6, 16, KIV_PF_565, 0);
        s->Blt(d.get(), &c.D, c.hasS ? &c.S : nullptr, -1, &fx);
        EXPECT_EQ(Pixels(*d), c.want);
    }
}

// Rows 0 and 1 mirror to rows 4 and 3 of the five, so D's two rows trade places: 4, 5 becomes 5,
// 4. If row 3 were written before it was read, row 4 would receive 5 again.
TEST_F(Blit16Test, MirrorWithinOneSurfaceReadsTheOriginalRows)
{
    // S (rows 0-1) and D (rows 3-4) do not overlap, but the mirrored rows read are D's.
    auto s = Rows16(2, 5);
    ST_BLIT_EFFECT fx = Fx(BLTFX_MIRROR);
    CxRect D(0, 3, 1, 4), S(0, 0, 1, 1);
    s->Blt(s.get(), &D, &S, -1, &fx);
    EXPECT_EQ(Pixels(*s), (Px{1, 1, 2, 2, 3, 3, 5, 5, 4, 4}));
}

// With a key the row order is kept: a turned image would read 3, E, 1.
TEST_F(Blit16Test, KeyedMirrorIsAKeyedCopy)
{
    auto s = Surf(1, 3, 16, KIV_PF_565, {1, 2, 3});
    auto d = Plain(1, 3, 16, KIV_PF_565, E);
    ST_BLIT_EFFECT fx = Fx(BLTFX_MIRROR);
    BlitAt(*s, *d, 0, 0, 2, &fx);
    EXPECT_EQ(Pixels(*d), (Px{1, E, 3}));
}

TEST_F(Blit16Test, EqualSizeEffectsTable)
{
    const uint32_t K = 0x1111;
    // Op 10 takes its amounts in 8-bit units. Without a key they are first reduced to field steps:
    // 7 is no step for 5 bits but one for 6-bit green, and -1 is none. 80, -255 and 255 become 10,
    // -63 and 31, so 0x8410 (16, 32, 16) ends at 26, 0, 31. With a key the sum is made in 8 bits:
    // 128 - 1 = 127 drops to 15, 31, 15, which is 0x7BEF. Op 8 writes only the low 16 bits of
    // 0x2BEEF.
    struct Case {
        const char* what;
        int32_t key;
        ST_BLIT_EFFECT fx;
        Px src, want;
    } cases[] = {
        {"op 10, 7 each: only the 6-bit green moves", -1, Fx(10, 7, 7, 7), {0x0000, 0x8410}, {0x0020, 0x8430}},
        {"op 10, -1 each, no key: unchanged", -1, Fx(10, -1, -1, -1), {0x8410, 0x0000}, {0x8410, 0x0000}},
        {"op 10 clamps in field units", -1, Fx(10, 80, -255, 255), {0x8410, 0xFFFF}, {0xD01F, 0xF81F}},
        {"op 10, -1 each, keyed: one step down", int32_t(K), Fx(10, -1, -1, -1), {0x8410, 0x0000}, {0x7BEF, 0x0000}},
        {"op 10 keyed skips the key", int32_t(K), Fx(10, 8, 8, 8), {K, 0x0000}, {E, 0x0841}},
        {"op 8 writes a for the key", int32_t(K), Fx(8, 0x2BEEF), {K, 0x1234}, {0xBEEF, 0x1234}},
        {"op 9 silhouette", int32_t(K), Fx(9, 0xBEEF), {K, 0x1234}, {E, 0xBEEF}},
        {"op 5, no alpha on either side: half each", -1, Fx(5), {0xF800, 0xF800}, {0x7805, 0x7805}},
        {"op 1 copies through the generic blitter", -1, Fx(1), {0x1234, 0x5678}, {0x1234, 0x5678}},
        {"op 13 keyed", int32_t(K), Fx(13), {K, 0x5678}, {E, 0x5678}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Surf(2, 1, 16, KIV_PF_565, c.src);
        // Background 0x002A for op 5 shows the half mix; E elsewhere.
        auto d = Plain(2, 1, 16, KIV_PF_565, c.fx.op == 5 ? 0x002A : E);
        BlitAt(*s, *d, 0, 0, c.key, &c.fx);
        EXPECT_EQ(Pixels(*d), c.want);
    }
}

TEST_F(Blit16Test, ScaledEffectsTable)
{
    const uint32_t K = 0x1111;
    // Each source pixel covers two destination pixels. The keyed op 10 adds 8 to red in 8-bit
    // units, one step of the 5-bit field, so 1 becomes 0x0801. Without a key even an amount of 255
    // changes nothing.
    struct Case {
        const char* what;
        int32_t key;
        ST_BLIT_EFFECT fx;
        Px want; // source {1, K} doubled to 4 pixels
    } cases[] = {
        {"op 2 without key is a plain scaled copy", -1, Fx(2), {1, 1, K, K}},
        {"op 10 without key: the op is ignored", -1, Fx(10, 255, 255, 255), {1, 1, K, K}},
        {"op 0 keyed", int32_t(K), Fx(0), {1, 1, E, E}},
        {"op 8 keyed", int32_t(K), Fx(8, 0x2222), {1, 1, 0x2222, 0x2222}},
        {"op 9 keyed", int32_t(K), Fx(9, 0x2222), {0x2222, 0x2222, E, E}},
        {"op 10 keyed, 8-bit add", int32_t(K), Fx(10, 8, 0, 0), {0x0801, 0x0801, E, E}},
        {"op 2 keyed draws nothing", int32_t(K), Fx(2), {E, E, E, E}},
        {"op 12 keyed draws nothing", int32_t(K), Fx(12), {E, E, E, E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Surf(2, 1, 16, KIV_PF_565, {1, K});
        auto d = Plain(4, 1, 16, KIV_PF_565, E);
        CxRect D(0, 0, 3, 0);
        s->Blt(d.get(), &D, nullptr, c.key, &c.fx);
        EXPECT_EQ(Pixels(*d), c.want);
    }
}

TEST_F(Blit16Test, MaskedCopyAndTint)
{
    // An 8-bit mask, key 0, smaller than the destination: grey 160 where it lets through.
    auto mask = Surf(3, 1, 8, 0, {160, 0, 160});
    // The middle mask pixel equals the key and blocks. The fourth destination pixel lies beyond
    // the 3-wide mask and stays unwritten too.
    mask->SetColorKey(0);
    auto s = Plain(4, 1, 16, KIV_PF_565, 0x8410);

    ST_BLIT_EFFECT copy = MaskFx(BLTFX_MASK, mask.get());
    auto d1 = Plain(4, 1, 16, KIV_PF_565, E);
    BlitAt(*s, *d1, 0, 0, -1, &copy);
    EXPECT_EQ(Pixels(*d1), (Px{0x8410, E, 0x8410, E}));

    // Grey 160 adds 32 to every 8-bit channel of 128.
    ST_BLIT_EFFECT tint = MaskFx(BLTFX_MASKTINT, mask.get());
    auto d2 = Plain(4, 1, 16, KIV_PF_565, E);
    BlitAt(*s, *d2, 0, 0, -1, &tint);
    EXPECT_EQ(Pixels(*d2), (Px{0xA514, E, 0xA514, E}));

    // A replacement value equal to the destination's key is written as it is.
    auto d3 = Plain(4, 1, 16, KIV_PF_565, E);
    // The destination's key is set to the replacement value on purpose: the written pixels must
    // come out as 0x4321, not moved to a neighbouring colour to avoid the key.
    d3->SetColorKey(0x4321);
    ST_BLIT_EFFECT keep = MaskFx(BLTFX_MASKTINT, mask.get(), 0x4321);
    BlitAt(*s, *d3, 0, 0, 0x1234, &keep);
    EXPECT_EQ(Pixels(*d3), (Px{0x4321, E, 0x4321, E}));

    // Without a mask nothing is written.
    ST_BLIT_EFFECT none = MaskFx(BLTFX_MASK, nullptr);
    auto d4 = Plain(4, 1, 16, KIV_PF_565, E);
    BlitAt(*s, *d4, 0, 0, 0x1234, &none);
    EXPECT_EQ(Pixels(*d4), Px(4, E));
}

} // namespace
