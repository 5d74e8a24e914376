// Blits: the clipping of both rectangles (plain and scaled), key resolution, ops 14
// and 17, blits within one surface, and FastCopy.
#include "tests/support/SurfaceTestUtil.h"

#include <cstring>

using surftest::Fill;
using surftest::Pixels;
using surftest::SurfaceTest;

namespace {

// What the op 17 callback saw.
struct Seen {
    int calls = 0;
    CxRect D, S;
    int32_t key = 0, b = 0, c = 0;
    bool locked = false;
};
// Shared by the callback and the tests, because the callback is a plain function and gets no
// pointer to the running test.
Seen g_seen;

// Draws nothing itself. It copies the rectangles out of their pointers, so the tests can compare
// them after Blt has returned.
int32_t Record(CxDrawSurface* src, CxDrawSurface* dest, const CxRect* D, const CxRect* S, int32_t key, int32_t b,
               int32_t c)
{
    g_seen.calls++;
    g_seen.D = *D;
    g_seen.S = *S;
    g_seen.key = key;
    g_seen.b = b;
    g_seen.c = c;
    // Taken during the call, since both locks are gone again once Blt returns.
    g_seen.locked = src->IsLocked() && dest->IsLocked();
    return 0;
}

// The braces zero the fields that are not set here. b and c come back as the last two arguments of
// Record.
ST_BLIT_EFFECT Callback(int32_t b = 0, int32_t c = 0)
{
    ST_BLIT_EFFECT fx{};
    fx.op = BLTFX_CALLBACK;
    fx.pfnBlt = Record;
    fx.b = b;
    fx.c = c;
    return fx;
}

std::string Text(const CxRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class BlitTest : public SurfaceTest {
protected:
    void SetUp() override { g_seen = Seen(); }
};

// Edges are inclusive, so 0 to 14 is 15 pixels wide, and 5 to 4 is empty. A cut at the destination
// is scaled before it is taken from the source: D from -10 to 29 is 40 wide over 20 source pixels,
// so cutting 10 moves the left edge of the source by 10 * 20 / 40 = 5. A cut at the source is
// taken from the destination unscaled: 22 to 19 is 3 pixels, so 35 becomes 32 although the scale
// is 2:1.
TEST_F(BlitTest, ClippingOfBothRectangles)
{
    struct Case {
        const char* what;
        int32_t srcW, srcH, destW, destH;
        bool hasD;
        CxRect D;
        bool hasS;
        CxRect S;
        const char* wantD; // null: nothing drawn
        const char* wantS;
    } cases[] = {
        {"null rectangles, cut at the destination", 20, 10, 15, 8, false, {}, false, {}, "0,0,14,7", "0,0,14,7"},
        {"equal size, cut on the left",
         20,
         10,
         30,
         10,
         true,
         {-10, 0, 9, 9},
         true,
         {0, 0, 19, 9},
         "0,0,9,9",
         "10,0,19,9"},
        {"scaled 2:1, cut on the left",
         20,
         10,
         40,
         10,
         true,
         {-10, 0, 29, 9},
         true,
         {0, 0, 19, 9},
         "0,0,29,9",
         "5,0,19,9"},
        {"scaled 2:1, cut on the right",
         20,
         10,
         30,
         10,
         true,
         {0, 0, 39, 9},
         true,
         {0, 0, 19, 9},
         "0,0,29,9",
         "0,0,14,9"},
        {"scaled 1:2, cut at the top", 10, 20, 10, 10, true, {0, -2, 9, 7}, true, {0, 0, 9, 19}, "0,0,9,7", "0,4,9,19"},
        {"scaled, half rounds away from zero (left)",
         3,
         1,
         5,
         5,
         true,
         {-1, 0, 0, 0},
         true,
         {0, 0, 2, 0},
         "0,0,0,0",
         "2,0,2,0"},
        {"scaled, half rounds away from zero (right)",
         3,
         1,
         1,
         1,
         true,
         {0, 0, 1, 0},
         true,
         {0, 0, 2, 0},
         "0,0,0,0",
         "0,0,0,0"},
        {"source over its right edge, equal size",
         20,
         10,
         40,
         10,
         true,
         {0, 0, 17, 9},
         true,
         {5, 0, 22, 9},
         "0,0,14,9",
         "5,0,19,9"},
        {"source over its right edge, scaled",
         20,
         10,
         40,
         10,
         true,
         {0, 0, 35, 9},
         true,
         {5, 0, 22, 9},
         "0,0,32,9",
         "5,0,19,9"},
        {"source over its top edge", 20, 10, 40, 20, true, {3, 3, 12, 12}, true, {0, -4, 9, 5}, "3,7,12,12", "0,0,9,5"},
        {"destination entirely off", 20, 10, 30, 10, true, {30, 0, 49, 9}, true, {0, 0, 19, 9}, nullptr, nullptr},
        {"destination above", 20, 10, 30, 10, true, {0, -10, 19, -1}, true, {0, 0, 19, 9}, nullptr, nullptr},
        {"source entirely off", 20, 10, 30, 10, true, {0, 0, 5, 9}, true, {25, 0, 30, 9}, nullptr, nullptr},
        {"empty source rectangle", 20, 10, 30, 10, true, {0, 0, 5, 9}, true, {5, 0, 4, 9}, nullptr, nullptr},
    };
    // In the rounding cases D is 2 wide over 3 source pixels, so one pixel cut is 1.5 source
    // pixels and counts as 2. On the left the source then starts at 0 + 2 = 2, on the right it
    // ends at 2 - 2 = 0.
    for (const Case& c : cases) {
        g_seen = Seen();
        CxDrawSurface src(c.srcW, c.srcH, 8, nullptr, 0), dest(c.destW, c.destH, 8, nullptr, 0);
        ST_BLIT_EFFECT fx = Callback();
        // A blit that is clipped away completely returns 0 as well, so only the call count tells
        // it from one that drew.
        EXPECT_EQ(src.Blt(&dest, c.hasD ? &c.D : nullptr, c.hasS ? &c.S : nullptr, -1, &fx), 0);
        if (!c.wantD) {
            EXPECT_EQ(g_seen.calls, 0) << c.what;
            continue;
        }
        ASSERT_EQ(g_seen.calls, 1) << c.what;
        EXPECT_EQ(Text(g_seen.D), c.wantD) << c.what;
        EXPECT_EQ(Text(g_seen.S), c.wantS) << c.what;
    }
}

// The destination takes its size from the source: 2,2 to 5,6 is 4 by 5 pixels, so placed at 5,3 it
// ends at 8,7.
TEST_F(BlitTest, BltToPlacesTheSourceRectangleWithoutScaling)
{
    CxDrawSurface src(10, 10, 8, nullptr, 0), dest(20, 20, 8, nullptr, 0);
    ST_BLIT_EFFECT fx = Callback();
    CxRect S(2, 2, 5, 6);
    src.BltTo(&dest, 5, 3, &S, -1, &fx);
    EXPECT_EQ(Text(g_seen.D), "5,3,8,7");
    EXPECT_EQ(Text(g_seen.S), "2,2,5,6");
    // Unclipped this would cover 15,-2 to 24,7, so 5 columns go on the right and 2 rows at the
    // top, from both rectangles alike.
    src.BltTo(&dest, 15, -2, nullptr, -1, &fx); // whole source, cut on two sides
    EXPECT_EQ(Text(g_seen.D), "15,0,19,7");
    EXPECT_EQ(Text(g_seen.S), "0,2,4,9");
}

TEST_F(BlitTest, KeyArgumentResolution)
{
    // An argument of -1 falls back to the key of the surface, where -1 means no key. Any other
    // argument wins, 0 included, so 0 must not be taken for a missing key.
    struct Case {
        int32_t own, arg, resolved;
    } cases[] = {{-1, -1, -1}, {10, -1, 10}, {10, 12, 12}, {-1, 7, 7}, {10, 0, 0}};
    for (const Case& c : cases) {
        CxDrawSurface src(2, 2, 8, nullptr, 0), dest(2, 2, 8, nullptr, 0);
        src.SetColorKey(c.own);
        ST_BLIT_EFFECT fx = Callback();
        src.Blt(&dest, nullptr, nullptr, c.arg, &fx);
        EXPECT_EQ(g_seen.key, c.resolved) << c.own << " / " << c.arg;
    }
}

TEST_F(BlitTest, KeyedCopySkipsTheResolvedKey)
{
    // Source row 10 11 12 13 onto zeros: which pixels arrive for each key.
    struct Case {
        // With own key 10 and argument 12 the two do not add up: 10 arrives and only 12 is left
        // out.
        int32_t own, arg;
        std::vector<uint32_t> result;
    } cases[] = {
        {-1, -1, {10, 11, 12, 13}},
        {10, -1, {0, 11, 12, 13}},
        {10, 12, {10, 11, 0, 13}},
    };
    for (const Case& c : cases) {
        CxDrawSurface src(4, 1, 8, nullptr, 0), dest(4, 1, 8, nullptr, 0);
        Fill(src, {10, 11, 12, 13});
        // Zero is not among the source values, so a 0 in the result marks a pixel that was
        // skipped.
        Fill(dest, {0, 0, 0, 0});
        src.SetColorKey(c.own);
        src.Blt(&dest, nullptr, nullptr, c.arg, nullptr);
        EXPECT_EQ(Pixels(dest), c.result) << c.own << " / " << c.arg;
    }
}

TEST_F(BlitTest, Op14DrawsNothingAndOp17CallsOnceWithBothLocked)
{
    CxDrawSurface src(3, 1, 8, nullptr, 0), dest(3, 1, 8, nullptr, 0);
    Fill(src, {9, 9, 9});
    Fill(dest, {1, 2, 3});
    ST_BLIT_EFFECT nothing{};
    nothing.op = BLTFX_NOTHING;
    EXPECT_EQ(src.Blt(&dest, nullptr, nullptr, -1, &nothing), 0);
    EXPECT_EQ(Pixels(dest), (std::vector<uint32_t>{1, 2, 3}));

    ST_BLIT_EFFECT fx = Callback(41, 42);
    EXPECT_EQ(src.Blt(&dest, nullptr, nullptr, 5, &fx), 0);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_TRUE(g_seen.locked);
    EXPECT_EQ(g_seen.b, 41);
    EXPECT_EQ(g_seen.c, 42);
    EXPECT_EQ(Pixels(dest), (std::vector<uint32_t>{1, 2, 3})); // no blitter ran
    // The callback saw both surfaces locked, so a count of 0 shows that Blt released the locks it
    // took.
    EXPECT_EQ(src.GetLockCount(), 0);
    EXPECT_EQ(dest.GetLockCount(), 0);
}

TEST_F(BlitTest, ErroredSurfacesDrawNothingAndTheSourceCodeIsReturned)
{
    CxDrawSurface src(2, 1, 8, nullptr, 0), dest(2, 1, 8, nullptr, 0);
    Fill(dest, {1, 2});
    CxDrawSurface broken;
    // The negative width makes the creation fail and leaves the surface in its error state.
    broken.CreateSurface(-1, 1, 8, -1); // code 1
    ST_BLIT_EFFECT fx = Callback();
    EXPECT_EQ(broken.Blt(&dest, nullptr, nullptr, -1, &fx), KIV_ERR_NOMEMORY);
    EXPECT_EQ(src.Blt(&broken, nullptr, nullptr, -1, &fx), 0); // the destination's code is not passed on
    EXPECT_EQ(g_seen.calls, 0);
    EXPECT_EQ(src.Blt(nullptr, nullptr, nullptr, -1, nullptr), 0);
}

TEST_F(BlitTest, NullRectanglesCopyTheWholeSourceToTheTopLeft)
{
    CxDrawSurface src(4, 3, 8, nullptr, 0), dest(3, 2, 8, nullptr, 0);
    Fill(src, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    Fill(dest, {0, 0, 0, 0, 0, 0});
    // Nothing is scaled: the fourth column (4 and 8) and the third row are cut off, so the second
    // destination row starts with 5.
    src.Blt(&dest, nullptr, nullptr, -1, nullptr);
    EXPECT_EQ(Pixels(dest), (std::vector<uint32_t>{1, 2, 3, 5, 6, 7}));
}

TEST_F(BlitTest, EightToSixteenBuildsTheLookupTableOnce)
{
    CxDrawSurface src(2, 1, 8, nullptr, 0), dest(2, 1, 16, nullptr, 2);
    Fill(src, {249, 252}); // default palette red and blue
    EXPECT_EQ(src.GetLookupTable(), nullptr);
    src.Blt(&dest, nullptr, nullptr, -1, nullptr);
    ASSERT_NE(src.GetLookupTable(), nullptr);
    const uint16_t* table = src.GetLookupTable();
    EXPECT_EQ(Pixels(dest), (std::vector<uint32_t>{0xF800, 0x001F}));
    src.Blt(&dest, nullptr, nullptr, -1, nullptr);
    // The same address as after the first blit: the table was kept and not replaced.
    EXPECT_EQ(src.GetLookupTable(), table);
}

// A blit from a surface onto itself with overlapping rectangles reads the source
// as it was before the blit, at every depth and in every direction.
TEST_F(BlitTest, SameSurfaceOverlappingBlitReadsTheOriginal)
{
    struct Move {
        int32_t dx, dy;
    } moves[] = {{2, 0}, {-2, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}};
    for (int32_t bpp : {8, 16, 24, 32}) {
        for (const Move& m : moves) {
            // S covers columns 2 to 5 and rows 1 to 2. In 8 by 4 pixels all the moves stay inside
            // the surface, so nothing is clipped, and each leaves source and destination
            // overlapping.
            const int32_t w = 8, h = 4;
            CxDrawSurface s(w, h, bpp, nullptr, 0);
            std::vector<uint32_t> original;
            // Each pixel gets its own value, so one that is read after being overwritten shows up.
            // At 16 bits only the low 15 are kept: the last pixel, 0x202020, becomes 0x2020.
            for (int32_t i = 0; i < w * h; i++)
                original.push_back(uint32_t(i + 1) * (bpp == 8 ? 1u : 0x010101u) & (bpp == 16 ? 0x7FFFu : ~0u));
            Fill(s, original);
            CxRect S(2, 1, 5, 2);
            s.BltTo(&s, 2 + m.dx, 1 + m.dy, &S, -1, nullptr);
            // The loop below reads from original and not from want, which already holds moved
            // pixels where the rectangles overlap.
            std::vector<uint32_t> want = original;
            for (int32_t y = 1; y <= 2; y++)
                for (int32_t x = 2; x <= 5; x++)
                    want[size_t((y + m.dy) * w + x + m.dx)] = original[size_t(y * w + x)];
            EXPECT_EQ(Pixels(s), want) << bpp << " bpp, move " << m.dx << "," << m.dy;
        }
    }
}

TEST_F(BlitTest, SameSurfaceDisjointBlitCopies)
{
    CxDrawSurface s(4, 1, 8, nullptr, 0);
    Fill(s, {1, 2, 3, 4});
    CxRect S(0, 0, 1, 0);
    s.BltTo(&s, 2, 0, &S, -1, nullptr);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{1, 2, 1, 2}));
}

TEST(FastCopyTest, CopiesEveryBitPatternAtEveryAlignment)
{
    // Signalling NaN, quiet NaN, infinity and denormal patterns as 8-byte groups.
    const uint8_t groups[][8] = {
        {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x7F}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0xFF},
        {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x7F}, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x01, 0x00, 0x80, 0x7F, 0x01, 0x00, 0x80, 0xFF},
    };
    // The furthest copy ends at 7 + 511 = 518 bytes, so there is room behind each one to watch for
    // stray writes.
    uint8_t source[600];
    for (size_t i = 0; i < sizeof source; i++)
        source[i] = groups[(i / 8) % 5][i % 8];
    for (size_t srcOff = 0; srcOff < 8; srcOff++) {
        for (size_t destOff = 0; destOff < 8; destOff++) {
            for (size_t n : {0, 1, 3, 7, 8, 31, 63, 64, 65, 95, 96, 97, 200, 511}) {
                uint8_t dest[600];
                // 0xCC does not occur in the groups, so a source byte written outside the range
                // shows.
                std::memset(dest, 0xCC, sizeof dest);
                FastCopy(dest + destOff, source + srcOff, n);
                ASSERT_EQ(std::memcmp(dest + destOff, source + srcOff, n), 0) << srcOff << "/" << destOff << "/" << n;
                for (size_t i = 0; i < destOff; i++)
                    ASSERT_EQ(dest[i], 0xCC);
                for (size_t i = destOff + n; i < sizeof dest; i++)
                    ASSERT_EQ(dest[i], 0xCC) << srcOff << "/" << destOff << "/" << n;
            }
        }
    }
}

TEST(FastCopyTest, DoublesHoldingNaNsArriveUnchanged)
{
    double from[12], to[12];
    const uint64_t snan = 0x7FF0000000000001ull;
    for (int i = 0; i < 12; i++)
        std::memcpy(&from[i], &snan, 8);
    FastCopy(to, from, sizeof from);
    for (int i = 0; i < 12; i++) {
        uint64_t bits;
        // The bits are compared as integers, because a NaN is unequal even to itself and a
        // comparison of doubles would fail on a correct copy.
        std::memcpy(&bits, &to[i], 8);
        EXPECT_EQ(bits, snan);
    }
}

} // namespace
