// Colour operations: darken / lighten, alpha, value replacement, palette remapping
// and reduction, colour statistics, FindColor and the blur.
#include "tests/support/SurfaceTestUtil.h"

using surftest::Fill;
using surftest::Pixels;
using surftest::SurfaceTest;

namespace {

// in and out are whole pixels, alpha bits included, so one case checks both the colour and what
// becomes of the alpha.
struct ChannelCase {
    int32_t bpp, code;
    uint32_t in, out;
};

// The member pointer lets Darken and Lighten share the loop. n must match the array, since only
// its address arrives here. The null rectangle stands for the whole surface, so all four pixels
// must change alike.
void RunChannelCases(const ChannelCase* cases, size_t n, int32_t (CxDrawSurface::*op)(int32_t, const CxRect*),
                     int32_t level, const char* what)
{
    for (size_t i = 0; i < n; i++) {
        const ChannelCase& c = cases[i];
        CxDrawSurface s(2, 2, c.bpp, nullptr, c.code);
        Fill(s, std::vector<uint32_t>(4, c.in));
        EXPECT_EQ((s.*op)(level, nullptr), 0);
        EXPECT_EQ(Pixels(s), std::vector<uint32_t>(4, c.out)) << what << " " << level << ": " << c.bpp << "/" << c.code;
    }
}

TEST_F(SurfaceTest, DarkenAndLightenWorkOnWidenedChannelsAndKeepAlpha)
{
    // Level 0 takes the colour channels to 0 and leaves the alpha bits: 0xFFFF becomes 0x8000 with
    // code 1, but 0 with code 2, which has no alpha. 8-bit pixels stay as they are although the
    // call returns 0.
    const ChannelCase black[] = {
        {16, 1, 0xFFFF, 0x8000},     {16, 6, 0xF9A5, 0xF000},         {16, 2, 0xFFFF, 0x0000},
        {24, 0, 0x123456, 0x000000}, {32, 0, 0x80FFFFFF, 0x80000000}, {8, 0, 77, 77},
    };
    RunChannelCases(black, 6, &CxDrawSurface::Darken, 0, "Darken");
    // Level 255 must change nothing, even where 16-bit channels are widened and narrowed again.
    const ChannelCase same[] = {
        {16, 2, 0xFFFF, 0xFFFF},
        {16, 2, 0x1234, 0x1234},
        {24, 0, 0x123456, 0x123456},
        {32, 0, 0x7F102030, 0x7F102030},
    };
    RunChannelCases(same, 4, &CxDrawSurface::Darken, 255, "Darken");
    const ChannelCase half[] = {{32, 0, 0x33C8C8C8, 0x33646464}, {24, 0, 0x0A0A0A, 0x050505}};
    RunChannelCases(half, 2, &CxDrawSurface::Darken, 128, "Darken");
    const ChannelCase wrapLevel[] = {{24, 0, 0x0A0A0A, 0x050505}}; // only the low byte of the level counts
    RunChannelCases(wrapLevel, 1, &CxDrawSurface::Darken, 256 + 128, "Darken");

    // Level 255 doubles a channel and stops at 255: 0x7F becomes 0xFE, but 0x80 would give 256 and
    // becomes 0xFF.
    const ChannelCase doubled[] = {
        {16, 1, 0x4020, 0x7C40}, // red 16 -> 128 -> 256 clamped -> 31; green 1 -> 2
        {16, 1, 0x8000, 0x8000}, {24, 0, 0x01807F, 0x02FFFE}, {32, 0, 0x40800102, 0x40FF0204}, {8, 0, 5, 5},
    };
    RunChannelCases(doubled, 5, &CxDrawSurface::Lighten, 255, "Lighten");
    // The level sets how much of a channel is added to it: 128 adds about half, so 100 becomes
    // 150.
    const ChannelCase more[] = {{24, 0, 0x646464, 0x969696}};
    RunChannelCases(more, 1, &CxDrawSurface::Lighten, 128, "Lighten");
    const ChannelCase none[] = {{24, 0, 0x646464, 0x646464}};
    RunChannelCases(none, 1, &CxDrawSurface::Lighten, 0, "Lighten");
}

TEST_F(SurfaceTest, ChannelOperationsClipTheirRectangle)
{
    CxDrawSurface s(2, 2, 24, nullptr, 0);
    Fill(s, std::vector<uint32_t>(4, 0x808080));
    // Edges are inclusive, so after clipping only the pixel at 0,0 is left.
    CxRect r(-5, -5, 0, 0);
    s.Darken(0, &r);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{0, 0x808080, 0x808080, 0x808080}));
    CxRect off(2, 0, 9, 9);
    s.Lighten(255, &off);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{0, 0x808080, 0x808080, 0x808080}));
}

TEST_F(SurfaceTest, SetAlphaAndScaleAlpha)
{
    // value is the new alpha for SetAlpha and the factor for ScaleAlpha. SetAlpha keeps the low
    // bits that fit: 0xAB gives 0xB in four alpha bits, and 128 gives 0 in a single one.
    // ScaleAlpha limits its result: 200 * 2 = 400 becomes 255, and a factor of -1 gives 0.
    struct Case {
        int32_t bpp, code;
        uint32_t in;
        bool set;
        double value;
        uint32_t out;
    } cases[] = {
        {32, 0, 0x11223344, true, 128, 0x80223344},
        {16, 2, 0x1234, true, 255, 0x1234},
        {16, 1, 0x1234, true, 1, 0x9234},
        {16, 1, 0x9234, true, 128, 0x1234},
        {16, 6, 0x0123, true, 0xAB, 0xB123},
        {24, 0, 0x112233, true, 9, 0x112233},
        {32, 0, 0xC8010203, false, 2.0, 0xFF010203},
        {32, 0, 0xC8010203, false, 0.5, 0x64010203},
        {16, 6, 0x8123, false, 1.5, 0xC123},
        {32, 0, 0xC8010203, false, -1.0, 0x00010203},
        {16, 1, 0x9234, false, 0.5, 0x1234},
    };
    for (const Case& c : cases) {
        CxDrawSurface s(2, 1, c.bpp, nullptr, c.code);
        Fill(s, {c.in, c.in});
        if (c.set)
            EXPECT_EQ(s.SetAlpha(int32_t(c.value), nullptr), 0);
        else
            EXPECT_EQ(s.ScaleAlpha(c.value, nullptr), 0);
        EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{c.out, c.out})) << c.bpp << "/" << c.code << " " << c.value;
    }
    CxDrawSurface part(2, 1, 32, nullptr, 0);
    Fill(part, {0, 0});
    CxRect r(1, 0, 5, 5);
    part.SetAlpha(0x7F, &r);
    EXPECT_EQ(Pixels(part), (std::vector<uint32_t>{0, 0x7F000000}));
}

TEST_F(SurfaceTest, ReplaceAndSwapColorsAtEveryPixelDepth)
{
    CxDrawSurface row(3, 1, 8, nullptr, 0);
    Fill(row, {1, 2, 3});
    // Both values must change in one pass. Replacing 1 by 2 and then 2 by 1 would leave 1, 1, 3.
    EXPECT_EQ(row.SwapColors(1, 2), 0);
    EXPECT_EQ(Pixels(row), (std::vector<uint32_t>{2, 1, 3}));
    row.ReplaceColor(3, 9);
    EXPECT_EQ(Pixels(row), (std::vector<uint32_t>{2, 1, 9}));

    CxDrawSurface w16(3, 1, 16, nullptr, 0);
    Fill(w16, {0x1111, 0x2222, 0x1111});
    w16.SwapColors(0x1111, 0x2222);
    EXPECT_EQ(Pixels(w16), (std::vector<uint32_t>{0x2222, 0x1111, 0x2222}));
    // All 32 bits are compared, so 0xFF000001 does not match 1.
    CxDrawSurface w32(2, 1, 32, nullptr, 0);
    Fill(w32, {0xFF000001, 1});
    w32.ReplaceColor(1, 7);
    EXPECT_EQ(Pixels(w32), (std::vector<uint32_t>{0xFF000001, 7}));

    // 24 bits row by row: the padding after each row is no pixel.
    CxDrawSurface w24;
    // Three pixels take 9 bytes, so a pitch of 12 leaves 3 bytes of padding in each row.
    w24.CreateSurface(3, 2, 24, 12);
    Fill(w24, {0x112233, 0x445566, 0x112233, 0x112233, 0, 0});
    w24.Lock();
    // The padding gets the byte values of the colour that is replaced later, so a change that ran
    // on past the row end would alter it.
    for (int y = 0; y < 2; y++) {
        uint8_t* pad = w24.GetBits() + y * 12 + 9;
        pad[0] = 0x11, pad[1] = 0x22, pad[2] = 0x33;
    }
    w24.Unlock();
    w24.ReplaceColor(0x112233, 0xAABBCC);
    EXPECT_EQ(Pixels(w24), (std::vector<uint32_t>{0xAABBCC, 0x445566, 0xAABBCC, 0xAABBCC, 0, 0}));
    w24.Lock();
    EXPECT_EQ(w24.GetBits()[9], 0x11);
    EXPECT_EQ(w24.GetBits()[21], 0x11);
    w24.Unlock();

    CxDrawSurface nib(2, 1, 4, nullptr, 0); // below 8 bits nothing changes
    Fill(nib, {1, 2});
    nib.SwapColors(1, 2);
    EXPECT_EQ(Pixels(nib), (std::vector<uint32_t>{1, 2}));
}

TEST_F(SurfaceTest, RemapToPaletteTakesTheNearestEntries)
{
    CxDrawSurface s(2, 1, 8, nullptr, 0);
    uint8_t* pal = s.GetPalette();
    pal[3] = 250, pal[4] = 0, pal[5] = 0; // entry 1
    pal[6] = 0, pal[7] = 0, pal[8] = 250; // entry 2
    Fill(s, {1, 2});
    // Makes a table for the remap to drop. Without it the null check below would prove nothing.
    s.BuildLookupTable(2);
    uint8_t table[768];
    // Grey is far from both used colours: entry 1, (250, 0, 0), differs by 5 from the new entry 5,
    // but by 122 + 128 + 128 = 378 from grey.
    std::memset(table, 128, sizeof table);
    table[15] = 255, table[16] = 0, table[17] = 0; // entry 5
    table[18] = 0, table[19] = 0, table[20] = 255; // entry 6
    s.RemapToPalette(table);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{5, 6}));
    EXPECT_EQ(std::memcmp(s.GetPalette(), table, 768), 0);
    EXPECT_EQ(s.GetLookupTable(), nullptr);

    CxDrawSurface wide(1, 1, 16, nullptr, 0); // only 8-bit surfaces
    wide.SetPixel(0, 0, 1);
    wide.RemapToPalette(table);
    EXPECT_EQ(wide.GetPixel(0, 0), 1u);
    // The table starts with 128, so this shows that its palette was not taken over either.
    EXPECT_NE(wide.GetPalette()[0], 128);
}

TEST_F(SurfaceTest, OptimalPaletteMergesTheRarestColours)
{
    CxDrawSurface s(6, 1, 24, nullptr, 0);
    Fill(s, {0x0000FF, 0x0000FF, 0x0000FF, 0xFF0000, 0xFF0000, 0x0000C8}); // 3 red, 2 blue, 1 dark red
    uint8_t out[768];
    std::memset(out, 0xEE, sizeof out);
    // With room for two, the rarest colour goes. Dark red is 55 away from red and 455 from blue,
    // so it joins red, which keeps its 255 and is not averaged.
    s.BuildOptimalPalette(out, 0, 2);
    // The seventh byte must still be the filler, which shows that only two entries were written.
    const uint8_t want[] = {255, 0, 0, 0, 0, 255, 0xEE};
    EXPECT_EQ(std::memcmp(out, want, sizeof want), 0);
    std::memset(out, 0xEE, sizeof out);
    s.BuildOptimalPalette(out, 0, 3); // everything fits: key order
    const uint8_t all[] = {200, 0, 0, 255, 0, 0, 0, 0, 255, 0xEE};
    EXPECT_EQ(std::memcmp(out, all, sizeof all), 0);
    s.BuildOptimalPalette(nullptr, 0, 3); // nothing to write to
}

TEST_F(SurfaceTest, OptimalPaletteWithReservedSystemColours)
{
    uint8_t defaults[768];
    SetDefaultPalette(defaults);
    CxDrawSurface s(4, 1, 16, nullptr, 2);
    Fill(s, {0xF800, 0x001F, 0x0000, 0xFFFF}); // red, blue, black, white
    uint8_t out[768];
    std::memset(out, 0xEE, sizeof out);
    // The first 11 and the last 10 entries stay those of the default palette, and the colours of
    // the image go in between.
    s.BuildOptimalPalette(out, 1, 2); // the count becomes 256
    EXPECT_EQ(std::memcmp(out, defaults, 11 * 3), 0);
    EXPECT_EQ(std::memcmp(out + 246 * 3, defaults + 246 * 3, 10 * 3), 0);
    // From 11 in key order: red, blue, and 0xFFFF widened to (248, 252, 248); black
    // went into the reserved entry 0; entry 14 keeps the default grey.
    const uint8_t images[] = {248, 0, 0, 0, 0, 248, 248, 252, 248, 14, 14, 14};
    EXPECT_EQ(std::memcmp(out + 11 * 3, images, sizeof images), 0);
}

TEST_F(SurfaceTest, OptimalPaletteNeverWritesPastTheTable)
{
    CxDrawSurface s(300, 1, 32, nullptr, 0);
    std::vector<uint32_t> px;
    // The 300 colours are all different, more than the 256 entries can hold, and a count of 1000
    // would need 3000 bytes where the table has 768.
    for (uint32_t i = 0; i < 300; i++)
        px.push_back(i * 0x010203);
    Fill(s, px);
    // Both members are byte arrays, so guard follows out directly and catches the first byte
    // written too far.
    struct Guarded {
        uint8_t out[768];
        uint8_t guard[64];
    } g;
    std::memset(&g, 0xEE, sizeof g);
    s.BuildOptimalPalette(g.out, 0, 1000);
    for (uint8_t b : g.guard)
        ASSERT_EQ(b, 0xEE);
    s.BuildOptimalPalette(g.out, 0, 0); // at least one colour
    for (uint8_t b : g.guard)
        ASSERT_EQ(b, 0xEE);
}

TEST_F(SurfaceTest, CountColorsAndPixels)
{
    CxDrawSurface mono(9, 1, 1, nullptr, 0);
    // The ninth pixel lies in the second byte of the row, so the count has to cross a byte
    // boundary.
    Fill(mono, {0, 1, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(mono.CountColors(), 2u);
    CxDrawSurface w16(4, 1, 16, nullptr, 0);
    Fill(w16, {1, 2, 2, 0xFFFF});
    EXPECT_EQ(w16.CountColors(), 3u);
    CxDrawSurface w32(3, 1, 32, nullptr, 0);
    Fill(w32, {0xFF000001, 1, 2}); // the low 24 bits count
    EXPECT_EQ(w32.CountColors(), 2u);
    CxDrawSurface w24(3, 1, 24, nullptr, 0);
    Fill(w24, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
    EXPECT_EQ(w24.CountColors(), 1u);

    EXPECT_EQ(w16.CountPixels(2), 2u);
    EXPECT_EQ(w24.CountPixels(0xFFFFFF), 3u);
    // Unlike CountColors, CountPixels compares all 32 bits, so 0xFF000001 is not counted as 1.
    EXPECT_EQ(w32.CountPixels(1), 1u);
    // Padding words are no pixels.
    CxDrawSurface padded;
    padded.CreateSurface(3, 2, 16, 8);
    padded.Lock();
    // Clears two rows of 8 bytes, padding included. That makes 8 zero words, of which 6 are
    // pixels.
    std::memset(padded.GetBits(), 0, 16);
    padded.Unlock();
    EXPECT_EQ(padded.CountPixels(0), 6u);
    // A surface whose pixels could not be made counts nothing.
    CxDrawSurface broken;
    broken.CreateSurface(-1, 2, 16, -1);
    EXPECT_EQ(broken.CountPixels(0), 0u);
    EXPECT_EQ(broken.CountColors(), 0u);
}

TEST_F(SurfaceTest, FindColorStartsEveryRowAtTheGivenColumn)
{
    CxDrawSurface s(6, 3, 8, nullptr, 0);
    std::vector<uint32_t> px(18, 0);
    px[2 * 6 + 2] = 5;
    Fill(s, px);
    s.Lock();
    // The 5 lies in column 2 of row 2. The start column holds for the later rows too, so from
    // column 5 it is not reached, and x and y keep their values on failure.
    int32_t x = 5, y = 0;
    EXPECT_EQ(s.FindColor(5, &x, &y), 0);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 0);
    // Negative starts count as 0.
    x = -3, y = -1;
    EXPECT_EQ(s.FindColor(5, &x, &y), 1);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(y, 2);
    x = 0, y = 0;
    EXPECT_EQ(s.FindColor(0, &x, &y), 1);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    s.Unlock();
}

TEST_F(SurfaceTest, BlurKeepsUniformColoursAndTheBorder)
{
    struct Case {
        int32_t bpp, code;
        uint32_t value, blurred;
    } cases[] = {
        {24, 0, 0x405060, 0x405060},
        {16, 2, 0x8410, 0x8410},
        {16, 1, 0x7FFF, 0x7FFF},
        {32, 0, 0x00405060, 0x00405060},
        {32, 0, 0xFF405060, 0x00405060}, // the alpha byte becomes 0
        {8, 0, 100, 100},
        {4, 0, 3, 3},
    };
    for (const Case& c : cases) {
        CxDrawSurface s(10, 9, c.bpp, nullptr, c.code);
        // In a uniform area the result must equal the input, so the weights may neither darken nor
        // brighten it.
        Fill(s, std::vector<uint32_t>(90, c.value));
        EXPECT_EQ(s.Blur(2, nullptr), 0);
        for (int32_t y = 0; y < 9; y++)
            for (int32_t x = 0; x < 10; x++) {
                // Three pixels at each edge are left alone: columns 3 to 6 of 10 and rows 3 to 5
                // of 9 remain.
                bool inside = x >= 3 && x <= 6 && y >= 3 && y <= 5;
                ASSERT_EQ(s.GetPixel(x, y), inside ? c.blurred : c.value) << c.bpp << " at " << x << "," << y;
            }
    }
    CxDrawSurface narrow(6, 10, 24, nullptr, 0);
    std::vector<uint32_t> px(60, 0);
    px[33] = 0xFFFFFF;
    Fill(narrow, px);
    narrow.Blur(1, nullptr);
    EXPECT_EQ(Pixels(narrow), px); // 6 wide: nothing inside the border
    CxDrawSurface none(8, 8, 24, nullptr, 0);
    Fill(none, std::vector<uint32_t>(64, 0));
    none.SetPixel(4, 4, 0xFFFFFF);
    none.Blur(0, nullptr);
    none.Blur(-2, nullptr);
    EXPECT_EQ(none.GetPixel(4, 4), 0xFFFFFFu);
}

TEST_F(SurfaceTest, BlurWeightsAndWorksInPlace)
{
    // One bright pixel at (3, 3): its own weight is 156 / 1000, and (4, 3) already
    // reads the blurred (3, 3).
    CxDrawSurface s(8, 7, 24, nullptr, 0);
    std::vector<uint32_t> px(56, 0);
    px[3 * 8 + 3] = 0xFFFFFF;
    Fill(s, px);
    s.Blur(1, nullptr);
    EXPECT_EQ(s.GetPixel(3, 3), 0x272727u); // 156 * 255 / 1000 = 39
    // Pixels are written from left to right into the surface being read. From the original 255
    // this one would get 97 * 255 / 1000 = 24.
    EXPECT_EQ(s.GetPixel(4, 3), 0x030303u); // 97 * 39 / 1000 = 3
    EXPECT_EQ(s.GetPixel(2, 3), 0u);        // border

    CxDrawSurface w16(7, 7, 16, nullptr, 2);
    std::vector<uint32_t> p16(49, 0);
    p16[24] = 0xFFFF;
    Fill(w16, p16);
    w16.Blur(1, nullptr);
    EXPECT_EQ(w16.GetPixel(3, 3), 0x2124u); // red 38 >> 3, green 39 >> 2, blue 38 >> 3

    CxDrawSurface part(12, 12, 24, nullptr, 0);
    Fill(part, std::vector<uint32_t>(144, 0));
    part.SetPixel(3, 3, 0xFFFFFF);
    part.SetPixel(8, 8, 0xFFFFFF);
    // The border is counted from the edges of the rectangle. On the whole surface columns and rows
    // 3 to 8 would be inside, and (8, 8) would change too.
    CxRect r(0, 0, 6, 6); // only (3, 3) lies inside its border
    part.Blur(1, &r);
    EXPECT_EQ(part.GetPixel(3, 3), 0x272727u);
    EXPECT_EQ(part.GetPixel(8, 8), 0xFFFFFFu);
}

TEST(ColorDistanceTest, SumsTheByteDifferences)
{
    EXPECT_EQ(ColorDistance(0x0000FF, 0x0000C8), 55);
    EXPECT_EQ(ColorDistance(0x0000FF, 0xFF0000), 510);
    // The differences count without their sign: 32 + 0 + 32 = 64. With signs they would cancel out
    // to 0.
    EXPECT_EQ(ColorDistance(0x102030, 0x302010), 64);
    EXPECT_EQ(ColorDistance(0x123456, 0x123456), 0);
}

} // namespace
