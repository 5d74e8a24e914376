// The drawing surface: pitch rule, pixel layouts, format codes, the palette and its
// lookup table, conversions, copies, the size cap and the cache payload.
#include "tests/support/SurfaceTestUtil.h"

#include "foundation/CxBuffer.h"

#include <cmath>
#include <memory>

using surftest::Bytes;
using surftest::Fill;
using surftest::Pixels;
using surftest::Reports;
using surftest::SurfaceTest;

namespace {

// Restores the engine-wide screen format a test changes.
struct ScreenFormat {
    // The member initialiser saves the old code before the body overwrites it. The destructor puts
    // it back even when a failed ASSERT leaves the test early.
    explicit ScreenFormat(uint8_t code) : saved(g_nScreenPixelFormat) { g_nScreenPixelFormat = code; }
    ~ScreenFormat() { g_nScreenPixelFormat = saved; }
    uint8_t saved;
};

TEST_F(SurfaceTest, PitchRule)
{
    // Rows are rounded up to whole bytes, nine 1-bit pixels to 2 and three 4-bit pixels to 2. At 2
    // bits the step is coarser: four pixels would fit in one byte but get 2, the same as eight.
    // Three 24-bit pixels take 9 bytes, without rounding to a multiple of four. The pitch argument
    // -1 asks for this rule.
    struct Case {
        int32_t bpp, width, pitch;
    } cases[] = {
        {1, 9, 2}, {1, 8, 1}, {1, 16, 2},  {2, 4, 2},  {2, 8, 2},   {4, 3, 2},
        {4, 8, 4}, {8, 3, 3}, {16, 5, 10}, {24, 3, 9}, {32, 3, 12},
    };
    for (const Case& c : cases) {
        CxDrawSurface s;
        EXPECT_EQ(s.CreateSurface(c.width, 2, c.bpp, -1), 0);
        EXPECT_EQ(s.GetPitch(), c.pitch) << c.bpp << " bpp x " << c.width;
        EXPECT_EQ(CxDrawSurface::PitchForWidth(c.width, c.bpp), c.pitch);
    }
    CxDrawSurface dib;
    dib.CreateSurface(3, 2, 24, 12); // an imposed pitch is used as given
    EXPECT_EQ(dib.GetPitch(), 12);
    CxDrawSurface sized(9, 2, 1, nullptr, 0); // the sized constructor follows the rule
    EXPECT_EQ(sized.GetPitch(), 2);
}

TEST_F(SurfaceTest, EmptySurfaceDefaults)
{
    CxDrawSurface s;
    EXPECT_EQ(s.GetWidth(), 0);
    EXPECT_EQ(s.GetHeight(), 0);
    EXPECT_EQ(s.GetBitsPerPixel(), 0);
    EXPECT_EQ(s.GetColorKey(), -1);
    EXPECT_EQ(s.GetPixelFormat(), 0);
    EXPECT_EQ(s.GetUserData(), 0);
    EXPECT_EQ(s.GetUserFlags(), 0u);
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(s.GetBits(), nullptr);
    EXPECT_EQ(s.GetLookupTable(), nullptr);
    EXPECT_EQ(g_bMMX, KivHasMMX()); // probed by the first surface
}

TEST_F(SurfaceTest, PixelFormatCodesSetTheChannelWidths)
{
    // The stored code can differ from the one asked for. Code 0 becomes 1 at 16 bits while no
    // screen format is set, and 5 at 24 and 32 bits; 8 bits and below store 7 and have no channel
    // widths. Code 5 has 8 alpha bits at 32 bits per pixel but none at 24, so widths depend on
    // depth as well as code.
    struct Case {
        int32_t bpp, code, stored, a, r, g, b;
    } cases[] = {
        {16, 0, 1, 0, 5, 5, 5}, {16, 1, 1, 0, 5, 5, 5}, {16, 2, 2, 0, 5, 6, 5}, {16, 3, 3, 0, 5, 5, 6},
        {16, 4, 4, 0, 6, 5, 5}, {16, 6, 6, 4, 4, 4, 4}, {16, 8, 8, 0, 5, 5, 5}, {32, 5, 5, 8, 8, 8, 8},
        {24, 5, 5, 0, 8, 8, 8}, {32, 0, 5, 8, 8, 8, 8}, {24, 0, 5, 0, 8, 8, 8}, {8, 0, 7, 0, 0, 0, 0},
        {4, 0, 7, 0, 0, 0, 0},  {1, 7, 7, 0, 0, 0, 0},
    };
    // Pins the engine-wide format to 0; the 16-bit case with code 0 would otherwise take whatever
    // screen format is set.
    ScreenFormat screen(0);
    for (const Case& c : cases) {
        CxDrawSurface s(2, 2, c.bpp, nullptr, c.code);
        EXPECT_EQ(s.GetPixelFormat(), c.stored) << c.bpp << "/" << c.code;
        EXPECT_EQ(s.GetAlphaBits(), c.a) << c.bpp << "/" << c.code;
        EXPECT_EQ(s.GetRedBits(), c.r) << c.bpp << "/" << c.code;
        EXPECT_EQ(s.GetGreenBits(), c.g) << c.bpp << "/" << c.code;
        EXPECT_EQ(s.GetBlueBits(), c.b) << c.bpp << "/" << c.code;
    }
    // An unknown code is stored and leaves the widths.
    CxDrawSurface s(2, 2, 16, nullptr, 2);
    s.SetPixelFormat(9);
    EXPECT_EQ(s.GetPixelFormat(), 9);
    EXPECT_EQ(s.GetGreenBits(), 6);
}

TEST_F(SurfaceTest, DefaultSixteenBitFormatFollowsTheScreen)
{
    {
        // The inner block ends the first guard before the second one starts, so each saves and
        // restores the same original value.
        ScreenFormat screen(0);
        CxDrawSurface s(2, 2, 16, nullptr, 0);
        EXPECT_EQ(s.GetPixelFormat(), 1);
    }
    ScreenFormat screen(2);
    CxDrawSurface s(2, 2, 16, nullptr, 0);
    EXPECT_EQ(s.GetPixelFormat(), 2);
    EXPECT_EQ(s.GetGreenBits(), 6);
}

TEST_F(SurfaceTest, PixelLayoutsAtEveryDepth)
{
    // Below 8 bits the first pixel takes the highest bits: 3, 1, 2, 0 at 2 bits is 11 01 10 00, or
    // 0xD8, and a fifth pixel 2 starts the next byte as 0x80. At 16 and 32 bits the low byte comes
    // first in memory, but at 24 bits the high byte does, so 0x112233 is stored as 0x11, 0x22,
    // 0x33.
    struct Case {
        int32_t bpp, width;
        std::vector<uint32_t> pixels;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {1, 10, {1, 0, 0, 0, 0, 0, 0, 1, 0, 5}, {0x81, 0x40}}, // any non-zero value sets the bit
        {2, 5, {3, 1, 2, 0, 2}, {0xD8, 0x80}},
        {4, 3, {0xA, 0x5, 0xC}, {0xA5, 0xC0}},
        {8, 3, {0x01, 0x80, 0xFF}, {0x01, 0x80, 0xFF}},
        {16, 2, {0x1234, 0xFFFE}, {0x34, 0x12, 0xFE, 0xFF}},
        {24, 2, {0x112233, 0xA0B0C0}, {0x11, 0x22, 0x33, 0xA0, 0xB0, 0xC0}},
        {32, 2, {0xAABBCCDD, 0x01020304}, {0xDD, 0xCC, 0xBB, 0xAA, 0x04, 0x03, 0x02, 0x01}},
    };
    for (const Case& c : cases) {
        CxDrawSurface s(c.width, 1, c.bpp, nullptr, 0);
        Fill(s, c.pixels);
        EXPECT_EQ(Bytes(s), c.bytes) << c.bpp << " bpp";
        std::vector<uint32_t> expected = c.pixels;
        if (c.bpp == 1)
            for (uint32_t& v : expected)
                v = v ? 1 : 0;
        EXPECT_EQ(Pixels(s), expected) << c.bpp << " bpp";
    }
}

TEST_F(SurfaceTest, PixelAddressAndRect)
{
    CxDrawSurface s(9, 3, 4, nullptr, 0);
    EXPECT_EQ(s.GetPixelAddress(0, 0), s.GetBits());
    // Nine 4-bit pixels need 5 bytes a row. The address is that of the byte holding the pixel, 3 /
    // 2 = 1 into the row here, so two neighbouring pixels can share one address.
    EXPECT_EQ(s.GetPixelAddress(3, 2), s.GetBits() + 2 * 5 + 1);
    EXPECT_EQ(s.GetPixelAddress(CxPoint(8, 1)), s.GetBits() + 5 + 4);
    CxRect r;
    // The rectangle is inclusive, so right and bottom are width - 1 and height - 1, while GetSize
    // gives the counts.
    s.GetRect(r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 8);
    EXPECT_EQ(r.bottom, 2);
    EXPECT_EQ(s.GetSize().cx, 9);
    EXPECT_EQ(s.GetSize().cy, 3);
}

TEST_F(SurfaceTest, RGBToPixelByDepthAndFormat)
{
    // Each channel loses its low bits before packing. For 8, 4, 8 in code 2, red 8 >> 3 = 1 goes
    // to bit 11, green 4 >> 2 = 1 to bit 5 and blue 8 >> 3 = 1 to bit 0, which gives 0x0821. Alpha
    // stays 0 in code 6 and at 32 bits. A palette depth has no channels and gives 0.
    struct Case {
        int32_t bpp, code, r, g, b;
        uint32_t pixel;
    } cases[] = {
        {16, 1, 255, 0, 0, 0x7C00},     {16, 2, 255, 0, 0, 0xF800},
        {24, 0, 255, 0, 0, 0x0000FF},   {32, 0, 255, 0, 0, 0xFF0000},
        {8, 0, 255, 0, 0, 0},           {16, 2, 8, 4, 8, 0x0821},
        {16, 2, 255, 255, 255, 0xFFFF}, {16, 6, 0xF0, 0x80, 0x10, 0x0F81},
        {24, 0, 1, 2, 3, 0x030201},     {32, 0, 1, 2, 3, 0x010203},
    };
    for (const Case& c : cases) {
        CxDrawSurface s(1, 1, c.bpp, nullptr, c.code);
        EXPECT_EQ(s.RGBToPixel(c.r, c.g, c.b), c.pixel) << c.bpp << "/" << c.code;
    }
    CxDrawSurface s(1, 1, 16, nullptr, 2);
    s.GetPalette()[3 * 3] = 255; // entry 3 = (255, 0, 0)
    s.GetPalette()[3 * 3 + 1] = 0;
    s.GetPalette()[3 * 3 + 2] = 0;
    EXPECT_EQ(s.PaletteIndexToPixel(3), 0xF800u);
    // On a palette surface the index is not passed through; the result is 0, as for RGBToPixel.
    CxDrawSurface p(1, 1, 8, nullptr, 0);
    EXPECT_EQ(p.PaletteIndexToPixel(3), 0u);
}

TEST_F(SurfaceTest, DefaultPalette)
{
    CxDrawSurface s;
    const uint8_t* pal = s.GetPalette();
    // Each row is an index followed by its red, green and blue. Entries 0 to 9 and 246 to 255 are
    // fixed colours; the samples 10, 100 and 245 between them are greys whose level equals the
    // index. The conversion tests below rely on entries 1, 100 and 249.
    const uint8_t expected[][4] = {
        {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},     {4, 0, 0, 128},
        {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},   {8, 192, 220, 192},   {9, 166, 202, 240},
        {10, 10, 10, 10},     {100, 100, 100, 100}, {245, 245, 245, 245}, {246, 255, 251, 240}, {247, 160, 160, 164},
        {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},     {251, 255, 255, 0},   {252, 0, 0, 255},
        {253, 255, 0, 255},   {254, 0, 255, 255},   {255, 255, 255, 255},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(pal[e[0] * 3], e[1]) << int(e[0]);
        EXPECT_EQ(pal[e[0] * 3 + 1], e[2]) << int(e[0]);
        EXPECT_EQ(pal[e[0] * 3 + 2], e[3]) << int(e[0]);
    }
}

TEST(NearestColorTest, LeastSquaredDistanceLowestIndexOnTies)
{
    uint8_t pal[768] = {};
    const uint8_t entries[][3] = {{10, 10, 10}, {20, 20, 20}, {200, 0, 0}, {0, 0, 0}};
    std::memcpy(pal, entries, sizeof entries);
    EXPECT_EQ(NearestColor(pal, 15, 15, 15, 4), 0); // equally near 0 and 1
    EXPECT_EQ(NearestColor(pal, 16, 16, 16, 4), 1);
    EXPECT_EQ(NearestColor(pal, 0, 0, 0, 4), 3);
    EXPECT_EQ(NearestColor(pal, 255, 0, 0, 4), 2);
    // With two entries the red at index 2 is out of reach. The squared distance to 10, 10, 10 is
    // 245² + 2 * 10² = 60225 and to 20, 20, 20 it is 235² + 2 * 20² = 56025, so index 1 wins.
    EXPECT_EQ(NearestColor(pal, 255, 0, 0, 2), 1); // only the first count entries
    EXPECT_EQ(NearestColor(pal, 255, 0, 0, 0), 0);
    EXPECT_EQ(NearestColor(pal, 255, 0, 0, -3), 0);
    uint8_t white[768];
    std::memset(white, 255, sizeof white);
    // The only black entry is the last one, so the answer 255 shows that the search gets that far.
    // A count of 1000 taken literally would read beyond the 768 bytes.
    white[255 * 3] = white[255 * 3 + 1] = white[255 * 3 + 2] = 0;
    EXPECT_EQ(NearestColor(white, 0, 0, 0, 1000), 255); // capped at the 256 entries
}

TEST_F(SurfaceTest, LookupTableHoldsEveryPaletteEntryInTheFormat)
{
    CxDrawSurface s(2, 2, 8, nullptr, 0);
    uint8_t pal[768] = {};
    const uint8_t entries[][3] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {8, 4, 8}, {0, 0, 255}};
    std::memcpy(pal, entries, sizeof entries);
    s.SetPalette(pal);
    // Entry 3, the colour 8, 4, 8, tells the formats apart by what each channel keeps. Code 1
    // gives red 1 at bit 10, green 0 and blue 1, so 0x0401. Code 3 has six blue bits, 8 >> 2 = 2,
    // and gives 0x0802. Code 4 has six red bits and gives 0x0801.
    struct Case {
        int32_t format;
        uint16_t values[5];
    } cases[] = {
        {1, {0, 0x7C00, 0x03E0, 0x0401, 0x001F}},
        {2, {0, 0xF800, 0x07E0, 0x0821, 0x001F}},
        {3, {0, 0xF800, 0x07C0, 0x0802, 0x003F}},
        {4, {0, 0xFC00, 0x03E0, 0x0801, 0x001F}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.BuildLookupTable(c.format), 0);
        ASSERT_NE(s.GetLookupTable(), nullptr);
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(s.GetLookupTable()[i], c.values[i]) << "format " << c.format << " entry " << i;
    }
    // The table holds the old palette's colours already packed, so keeping it would draw with
    // outdated colours.
    s.SetPalette(pal); // a new palette drops the table
    EXPECT_EQ(s.GetLookupTable(), nullptr);
    CxDrawSurface wide(2, 2, 16, nullptr, 1); // no table for a depth without palette indexes
    wide.BuildLookupTable(2);
    EXPECT_EQ(wide.GetLookupTable(), nullptr);
}

TEST_F(SurfaceTest, ConvertPixelFormatRepacksSixteenBitPixels)
{
    // A channel that gains a bit is shifted left and gets a 0 below, so white in code 1 becomes
    // 0xFFDF in code 2. A channel that loses a bit drops its lowest one. Going to a wider format
    // and back keeps the value, the other way round need not.
    struct Case {
        int32_t from, to;
        uint32_t in, out;
    } cases[] = {
        {1, 2, 0x7FFF, 0xFFDF},                         // green 31 -> 62, not 63
        {2, 1, 0xFFFF, 0x7FFF},                         // 6-bit green 63 -> 31
        {1, 4, 0x7C00, 0xF800},                         // 5-bit red 31 -> 6-bit 62
        {1, 3, 0x001F, 0x003E}, {1, 2, 0x8000, 0x0000}, // the alpha bit is dropped
        {2, 2, 0x1234, 0x1234},                         // same code: unchanged
    };
    for (const Case& c : cases) {
        CxDrawSurface s(3, 2, 16, nullptr, c.from);
        Fill(s, std::vector<uint32_t>(6, c.in));
        EXPECT_EQ(s.ConvertPixelFormat(c.to), 0);
        EXPECT_EQ(s.GetPixelFormat(), c.to);
        EXPECT_EQ(Pixels(s), std::vector<uint32_t>(6, c.out)) << c.from << " -> " << c.to;
    }
    CxDrawSurface rgb(1, 1, 24, nullptr, 0); // other depths are left alone
    rgb.SetPixel(0, 0, 0x123456);
    rgb.ConvertPixelFormat(2);
    EXPECT_EQ(rgb.GetPixelFormat(), 5);
    EXPECT_EQ(rgb.GetPixel(0, 0), 0x123456u);
}

TEST_F(SurfaceTest, ConvertToScreenFormatWithoutScreenGivesFiveFiveFive)
{
    ScreenFormat screen(0);
    CxDrawSurface s(1, 1, 16, nullptr, 2);
    s.SetPixel(0, 0, 0xFFFF);
    EXPECT_EQ(s.ConvertToScreenFormat(), 0);
    EXPECT_EQ(s.GetPixelFormat(), 1); // code 0 is never stored on a 16-bit surface
    EXPECT_EQ(s.GetPixel(0, 0), 0x7FFFu);
    g_nScreenPixelFormat = 2;
    s.ConvertToScreenFormat();
    EXPECT_EQ(s.GetPixelFormat(), 2);
    // White does not come back as 0xFFFF: green went from 63 to 31 in the first conversion and
    // only to 62 in this one.
    EXPECT_EQ(s.GetPixel(0, 0), 0xFFDFu);
}

TEST_F(SurfaceTest, ConvertDepthShiftsChannelsAndKeepsAlpha)
{
    // The byte order of the channels changes with the depth: 0x80FF8040 at 32 bits has red 0xFF in
    // bits 16 to 23, and at 24 bits red is the low byte, so it becomes 0x4080FF. Down to code 2,
    // red 0xFF, green 0x80 and blue 0x40 keep 31, 32 and 8, which packs to 0xFC08.
    struct Case {
        int32_t fromBpp, fromCode;
        uint32_t in;
        int32_t toBpp, toCode;
        uint32_t out;
    } cases[] = {
        {16, 1, 0x7FFF, 32, 0, 0x00F8F8F8}, // shifted, not replicated; alpha 0
        {16, 1, 0xFC1F, 32, 0, 0x01F800F8}, // the 5-5-5 top bit is alpha 1
        {16, 2, 0xF81F, 24, 0, 0xF800F8},     {32, 0, 0x00FF8040, 16, 2, 0xFC08},
        {32, 0, 0x80FF8040, 24, 0, 0x4080FF}, {24, 0, 0x4080FF, 32, 0, 0xFFFF8040}, // 24-bit pixels are opaque
        {24, 0, 0x4080FF, 16, 1, 0x7E08},     {32, 0, 0x7F102030, 32, 5, 0x7F102030},
    };
    for (const Case& c : cases) {
        CxDrawSurface s(3, 2, c.fromBpp, nullptr, c.fromCode);
        Fill(s, std::vector<uint32_t>(6, c.in));
        EXPECT_EQ(s.ConvertDepth(c.toBpp, c.toCode), 0);
        EXPECT_EQ(s.GetBitsPerPixel(), c.toBpp);
        EXPECT_EQ(s.GetPitch(), CxDrawSurface::PitchForWidth(3, c.toBpp));
        EXPECT_EQ(Pixels(s), std::vector<uint32_t>(6, c.out)) << c.fromBpp << " -> " << c.toBpp;
    }
}

TEST_F(SurfaceTest, ConvertDepthFromAndToPaletteDepths)
{
    CxDrawSurface pal(2, 1, 8, nullptr, 0);
    Fill(pal, {1, 249}); // default palette: (128, 0, 0) and (255, 0, 0)
    EXPECT_EQ(pal.ConvertDepth(24, 0), 0);
    EXPECT_EQ(Pixels(pal), (std::vector<uint32_t>{0x000080, 0x0000FF}));

    // Down to 8 bits the palette becomes the image's colours in key order.
    CxDrawSurface rgb(3, 1, 24, nullptr, 0);
    Fill(rgb, {0xFF0000, 0x0000FF, 0xFF0000}); // blue, red, blue
    // The three pixels hold two different colours, so only two palette entries are taken. Red gets
    // index 0 because its 24-bit value is smaller than that of blue, although blue comes first in
    // the image.
    EXPECT_EQ(rgb.ConvertDepth(8, 0), 0);
    const uint8_t* p = rgb.GetPalette();
    EXPECT_EQ(p[0], 255); // red first (key 0x0000FF)
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_EQ(p[3], 0); // then blue
    EXPECT_EQ(p[4], 0);
    EXPECT_EQ(p[5], 255);
    EXPECT_EQ(p[100 * 3], 100); // the rest of the palette is kept
    EXPECT_EQ(Pixels(rgb), (std::vector<uint32_t>{1, 0, 1}));

    CxDrawSurface mono(9, 1, 24, nullptr, 0);
    Fill(mono, {0, 0xFFFFFF, 0, 0, 0, 0, 0, 0, 0xFFFFFF});
    EXPECT_EQ(mono.ConvertDepth(1, 0), 0);
    EXPECT_EQ(mono.GetPitch(), 2);
    EXPECT_EQ(Pixels(mono), (std::vector<uint32_t>{0, 1, 0, 0, 0, 0, 0, 0, 1})); // black 0, white 1
}

TEST_F(SurfaceTest, ConvertDepthToTheSameDepthAndCodeChangesNothing)
{
    CxDrawSurface s;
    s.CreateSurface(3, 2, 24, 12);
    Fill(s, {1, 2, 3, 4, 5, 6});
    std::vector<uint8_t> before = Bytes(s);
    // Code 5 is what a 24-bit surface already stores. Nothing may be rebuilt, as that would
    // replace the pitch of 12 by the normal 9.
    EXPECT_EQ(s.ConvertDepth(24, 5), 0);
    EXPECT_EQ(s.GetPitch(), 12);
    EXPECT_EQ(Bytes(s), before);
}

TEST_F(SurfaceTest, ConvertDepthOfExternalPixelsLeavesTheCallersMemory)
{
    uint8_t memory[4] = {1, 2, 3, 100};
    CxDrawSurface s(4, 1, 8, memory, 0);
    EXPECT_EQ(s.ConvertDepth(32, 0), 0); // needs 16 bytes: new memory
    EXPECT_FALSE(s.HasExternalBits());
    EXPECT_NE(s.GetBits(), memory);
    EXPECT_EQ(memory[0], 1);
    EXPECT_EQ(memory[3], 100);
    EXPECT_EQ(s.GetPixel(3, 0), 0xFF646464u); // the grey of entry 100, opaque
}

TEST_F(SurfaceTest, CopiesTakeSizeLayoutKeyPaletteAndPixels)
{
    CxDrawSurface src;
    src.CreateSurface(3, 2, 24, 12);
    Fill(src, {1, 2, 3, 4, 5, 6});
    src.SetColorKey(5);
    src.SetUserData(77);
    src.GetPalette()[30] = 99;

    CxDrawSurface copy(src);
    EXPECT_EQ(copy.GetPitch(), 12);
    EXPECT_EQ(copy.GetColorKey(), 5);
    EXPECT_EQ(copy.GetUserData(), 77);
    EXPECT_EQ(copy.GetPalette()[30], 99);
    EXPECT_EQ(copy.GetPixelFormat(), 5);
    EXPECT_EQ(Bytes(copy), Bytes(src));

    CxDrawSurface other(1, 1, 8, nullptr, 0);
    other.Copy(src);
    EXPECT_EQ(other.GetBitsPerPixel(), 24);
    EXPECT_EQ(Pixels(other), Pixels(src));
    EXPECT_NE(other.GetBits(), src.GetBits());
}

TEST_F(SurfaceTest, CopyOfAnExternalSurfaceOwnsItsMemory)
{
    uint8_t memory[4] = {9, 8, 7, 6};
    CxDrawSurface ext(4, 1, 8, memory, 0);
    // Both surfaces use the same caller memory, so copying in place would write into it; the copy
    // has to move to memory of its own.
    CxDrawSurface mine(2, 1, 8, memory, 0);
    mine.Copy(ext);
    EXPECT_FALSE(mine.HasExternalBits());
    EXPECT_NE(mine.GetBits(), memory);
    EXPECT_EQ(Pixels(mine), (std::vector<uint32_t>{9, 8, 7, 6}));
}

TEST_F(SurfaceTest, CopyBitsToRefusesASmallerDestination)
{
    CxDrawSurface src(4, 4, 8, nullptr, 0);
    Fill(src, std::vector<uint32_t>(16, 7));
    CxDrawSurface small(2, 2, 8, nullptr, 0);
    Fill(small, {1, 2, 3, 4});
    EXPECT_EQ(src.CopyBitsTo(small), KIV_ERR_ARGUMENT);
    EXPECT_EQ(Pixels(small), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(src.GetError(), 0);
    EXPECT_EQ(small.GetError(), 0);

    // Only the size in bytes counts, 4 * 4 against 2 * 8, so the pixels run on in order across the
    // different row length.
    CxDrawSurface same(2, 8, 8, nullptr, 0); // same byte count, other shape
    EXPECT_EQ(src.CopyBitsTo(same), 0);
    EXPECT_EQ(Pixels(same), std::vector<uint32_t>(16, 7));
}

TEST_F(SurfaceTest, ExternalPixelsSurviveDestroyAndDestruction)
{
    std::vector<uint8_t> memory(6, 0x55);
    {
        CxDrawSurface s(3, 2, 8, memory.data(), 0);
        EXPECT_TRUE(s.HasExternalBits());
        EXPECT_EQ(s.GetBits(), memory.data());
        // Pixel 1,1 lies at 1 * 3 + 1 = 4, and the write must show up in the caller's memory at
        // once.
        s.SetPixel(1, 1, 0xAA);
        EXPECT_EQ(memory[4], 0xAA);
        s.Destroy();
        EXPECT_FALSE(s.IsCreated());
    }
    EXPECT_EQ(memory[0], 0x55);
    EXPECT_EQ(memory[4], 0xAA);
}

TEST_F(SurfaceTest, OversizedSurfacesAreRefusedWithOutOfMemory)
{
    // 16384 * 4097 * 4 is 65536 bytes, one row, over the limit. INT32_MAX * 4 no longer fits in 32
    // bits, so the size must be worked out in a wider type before it is compared. Negative sizes
    // get the same error.
    struct Case {
        int32_t w, h, bpp;
    } cases[] = {
        {100000, 100000, 32},                                // 40 GB
        {INT32_MAX, 2, 32},                                  // the pitch itself overflows 32 bits
        {-5, 4, 8},           {4, -5, 8}, {16384, 4097, 32}, // just above 256 MiB
    };
    for (const Case& c : cases) {
        // Drops the reports of the previous case, so that the count below covers this failure
        // alone.
        Reports().clear();
        CxDrawSurface s;
        EXPECT_EQ(s.CreateSurface(c.w, c.h, c.bpp, -1), KIV_ERR_NOMEMORY) << c.w << " x " << c.h;
        EXPECT_EQ(s.GetBits(), nullptr);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_EQ(Reports()[0].code, KIV_ERR_NOMEMORY);
        EXPECT_EQ(Reports()[0].text.rfind("Unable to allocate ", 0), 0u);
        // Everything after finds no pixels and does nothing.
        s.FillRect(nullptr, 1);
        s.SetPixel(0, 0, 1);
        EXPECT_EQ(s.GetPixel(0, 0), 0u);
        EXPECT_EQ(s.Rotate(90), KIV_ERR_NOMEMORY);
    }
    CxDrawSurface fits;
    EXPECT_EQ(fits.CreateSurface(16384, 4096, 32, -1), 0); // exactly 256 MiB
    fits.Destroy();
}

TEST_F(SurfaceTest, CloneCopiesTheRectangleWithTheSourceKey)
{
    CxDrawSurface src(4, 3, 8, nullptr, 0);
    Fill(src, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    src.SetColorKey(7);
    src.GetPalette()[5] = 42;
    // Inclusive corners make this three by two: 6, 7, 8 and 10, 11, 12. The copy skips pixels
    // equal to the source's key, while the clone's own key is unset again, so the key does not
    // carry over to it.
    CxRect r(1, 1, 3, 2);
    std::unique_ptr<CxDrawSurface> clone(src.Clone(r));
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetWidth(), 3);
    EXPECT_EQ(clone->GetHeight(), 2);
    EXPECT_EQ(clone->GetColorKey(), -1);
    EXPECT_EQ(clone->GetPalette()[5], 42);
    std::vector<uint32_t> got = Pixels(*clone);
    EXPECT_EQ(got[0], 6u);
    EXPECT_EQ(got[2], 8u);
    EXPECT_EQ(got[3], 10u);
    EXPECT_EQ(got[5], 12u); // got[1] is under the key pixel 7: not written

    CxDrawSurface wide(2, 2, 16, nullptr, 2);
    Fill(wide, {1, 2, 3, 0xF800});
    std::unique_ptr<CxDrawSurface> c16(wide.Clone(CxRect(1, 1, 1, 1)));
    ASSERT_TRUE(c16);
    EXPECT_EQ(c16->GetPixelFormat(), 2);
    EXPECT_EQ(c16->GetPixel(0, 0), 0xF800u);
}

TEST_F(SurfaceTest, UserFlagsKeepTheCreatedAndExternalBits)
{
    CxDrawSurface s(1, 1, 8, nullptr, 0);
    uint32_t before = s.SetUserFlags(0xFFFFFFFF);
    EXPECT_EQ(before & KIV_SURF_USERMASK, 0u);
    EXPECT_TRUE(before & KIV_SURF_CREATED);
    // The two top bits are withheld: a caller passing all ones can neither clear the created state
    // nor claim that the pixels are external, which decides who owns the memory.
    EXPECT_EQ(s.GetUserFlags(), 0x3FFFFFFFu);
    EXPECT_TRUE(s.IsCreated());
    EXPECT_FALSE(s.HasExternalBits());
    // The new flags replace the old ones: the bits set by the previous call are gone, so a test
    // for two flags with only one of them set fails.
    s.SetUserFlags(KIV_SURF_DIBSECTION);
    EXPECT_TRUE(s.TestUserFlags(KIV_SURF_DIBSECTION));
    EXPECT_FALSE(s.TestUserFlags(KIV_SURF_DIBSECTION | KIV_SURF_DIRECTDRAW));
    EXPECT_TRUE(s.TestUserFlags(0));
}

TEST_F(SurfaceTest, NamesAndSetters)
{
    CxDrawSurface s;
    s.SetName(CxString("pic.tga"));
    CxString name;
    s.GetName(name);
    EXPECT_EQ(name.Compare("pic.tga"), 0);
    s.SetWidth(5);
    s.SetHeight(6);
    s.SetBitsPerPixel(16);
    s.SetPitch(12);
    EXPECT_EQ(s.GetWidth(), 5);
    EXPECT_EQ(s.GetHeight(), 6);
    EXPECT_EQ(s.GetBitsPerPixel(), 16);
    EXPECT_EQ(s.GetPitch(), 12);
    EXPECT_EQ(s.GetBits(), nullptr); // nothing allocated
}

TEST_F(SurfaceTest, LockUnlockLeavesPixelsAndTheLockCount)
{
    CxDrawSurface s(2, 1, 8, nullptr, 0);
    Fill(s, {3, 4});
    EXPECT_EQ(s.LockUnlock(5, 0), 0);
    EXPECT_EQ(s.LockUnlockReverse(5, 0), 0);
    // Each call must release what it locked; a count left above 0 would keep the surface from
    // counting as unlocked.
    EXPECT_EQ(s.GetLockCount(), 0);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{3, 4}));
}

TEST_F(SurfaceTest, PurgedPixelsComeBackOnTheNextLock)
{
    CxDrawSurface s(3, 2, 16, nullptr, 2);
    Fill(s, {1, 2, 3, 0xF800, 0x07E0, 0x001F});
    EXPECT_EQ(s.Unload(1), 1); // what the purge does to an unlocked surface
    EXPECT_EQ(s.GetBits(), nullptr);
    EXPECT_TRUE(s.HasTempFile());
    // Reading the pixels locks the surface, which loads them from the temp file and then removes
    // the file.
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{1, 2, 3, 0xF800, 0x07E0, 0x001F}));
    EXPECT_FALSE(s.HasTempFile());
}

TEST_F(SurfaceTest, ParkedPixelsDoNotComeBackIntoARecreatedSurface)
{
    CxDrawSurface s(4, 4, 8, nullptr, 0);
    Fill(s, std::vector<uint32_t>(16, 9));
    s.Unload(1);
    ASSERT_TRUE(s.HasTempFile());
    // Copied before the surface is created again, since the path is needed afterwards to check
    // that the file itself is gone.
    CxString parked = s.m_strTempPath;
    EXPECT_TRUE(FileExists(parked));
    // Creating the surface anew has to drop the parked file as well. Otherwise the next lock would
    // bring 16 old bytes back into a surface that now holds 64. Pixel 7,7, checked below, lies
    // outside the old 4 by 4 area.
    EXPECT_EQ(s.CreateSurface(8, 8, 8, -1), 0);
    EXPECT_FALSE(s.HasTempFile());
    EXPECT_FALSE(FileExists(parked));
    s.FillRect(nullptr, 3);
    EXPECT_EQ(s.GetPixel(7, 7), 3u);
    EXPECT_TRUE(Reports().empty());
}

} // namespace
