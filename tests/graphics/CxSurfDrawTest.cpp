// Drawing primitives: lines, circles, rectangles and fills, the flood fill, flips,
// quarter turns, scrolling, row packing and the channel getters.
#include "tests/support/SurfaceTestUtil.h"

#include <memory>

using surftest::Bytes;
using surftest::Fill;
using surftest::Picture;
using surftest::Pixels;
using surftest::SurfaceTest;

namespace {

// One string per surface row, top row first. A pixel still at 0 shows as '.', a drawn one as '#',
// whether it was drawn with 1 or 7.
typedef std::vector<std::string> Rows;

// Returns a new surface that the caller must delete; the tests hold it in a unique_ptr. Filling
// with 0 gives a known background, whatever the constructor leaves in the buffer.
CxDrawSurface* Blank(int32_t w, int32_t h, int32_t bpp)
{
    CxDrawSurface* s = new CxDrawSurface(w, h, bpp, nullptr, 0);
    s->FillRect(nullptr, 0);
    return s;
}

// Both end points belong to the line, and it may run either way: 5,3 to 2,3 sets columns 2 to 5.
// Parts outside the 8 by 5 surface are dropped without moving the rest, so -2,-2 to 2,2 leaves
// 0,0, 1,1 and 2,2.
TEST_F(SurfaceTest, LinesSetExactlyTheSegmentsPixelsOnTheSurface)
{
    // On a sloped line the result depends on the starting end. From 0,0 to 3,1 only the last pixel
    // steps to the next row, giving three pixels in row 0 and one in row 1. Drawn back from 3,1,
    // the last pixel steps again, giving three in row 1 and one in row 0. Rounding to the nearest
    // row would change both pictures.
    struct Case {
        int32_t x1, y1, x2, y2;
        Rows picture;
    } cases[] = {
        {5, 3, 2, 3, {"........", "........", "........", "..####..", "........"}},
        {4, 4, 4, 4, {"........", "........", "........", "........", "....#..."}},
        {-5, 2, -1, 2, {"........", "........", "........", "........", "........"}},
        {-5, 2, 3, 2, {"........", "........", "####....", "........", "........"}},
        {6, 1, 20, 1, {"........", "......##", "........", "........", "........"}},
        {9, 1, 20, 1, {"........", "........", "........", "........", "........"}},
        {0, 9, 5, 9, {"........", "........", "........", "........", "........"}},
        {0, 0, 3, 1, {"###.....", "...#....", "........", "........", "........"}},
        {3, 1, 0, 0, {"#.......", ".###....", "........", "........", "........"}},
        {2, -5, 2, 1, {"..#.....", "..#.....", "........", "........", "........"}},
        {-2, -2, 2, 2, {"#.......", ".#......", "..#.....", "........", "........"}},
        {7, 0, 3, 4, {".......#", "......#.", ".....#..", "....#...", "...#...."}},
        {1, 4, 1, 0, {".#......", ".#......", ".#......", ".#......", ".#......"}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CxDrawSurface> s(Blank(8, 5, 8));
        s->Line(c.x1, c.y1, c.x2, c.y2, 7);
        EXPECT_EQ(Picture(*s), c.picture) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

// Columns 1 to 9 make the span start inside a byte at the small depths. At 1 bit it covers the
// last seven bits of one byte and the first two of the next, so the neighbours sharing those bytes
// must be kept.
TEST_F(SurfaceTest, HorizontalSpansWriteTheValueAtEveryDepth)
{
    struct Case {
        int32_t bpp;
        uint32_t value;
    } cases[] = {{1, 1}, {2, 2}, {4, 9}, {8, 0xAB}, {16, 0x8421}, {24, 0x123456}, {32, 0xDEADBEEF}};
    for (const Case& c : cases) {
        std::unique_ptr<CxDrawSurface> s(Blank(11, 3, c.bpp));
        s->Line(1, 1, 9, 1, c.value);
        std::vector<uint32_t> want(33, 0);
        for (int x = 1; x <= 9; x++)
            want[size_t(11 + x)] = c.value;
        EXPECT_EQ(Pixels(*s), want) << c.bpp << " bpp";
        // The same span through FillRect.
        std::unique_ptr<CxDrawSurface> f(Blank(11, 3, c.bpp));
        // CxRect includes its right and bottom edges, so this is nine pixels wide and one high,
        // the same pixels as the line.
        CxRect r(1, 1, 9, 1);
        f->FillRect(&r, c.value);
        EXPECT_EQ(Pixels(*f), want) << c.bpp << " bpp";
    }
}

TEST_F(SurfaceTest, DrawRectDrawsTheFourEdges)
{
    std::unique_ptr<CxDrawSurface> s(Blank(6, 5, 8));
    s->DrawRect(CxRect(1, 1, 4, 3), 1);
    EXPECT_EQ(Picture(*s), (Rows{"......", ".####.", ".#..#.", ".####.", "......"}));
    // Edges beyond the surface are left out, not pulled in to its border: the left edge at -1 and
    // the right edge at 5 leave row 2 blank, although the rectangle goes on below row 1.
    std::unique_ptr<CxDrawSurface> cut(Blank(4, 3, 8));
    cut->DrawRect(CxRect(-1, 1, 5, 5), 1); // only the top edge lies on the surface
    EXPECT_EQ(Picture(*cut), (Rows{"....", "####", "...."}));
}

TEST_F(SurfaceTest, CircleOutlines)
{
    std::unique_ptr<CxDrawSurface> s(Blank(11, 11, 8));
    s->Circle(5, 5, 1, 1);
    std::vector<uint32_t> px = Pixels(*s);
    std::vector<std::pair<int, int>> on = {{5, 6}, {6, 5}, {5, 4}, {4, 5}};
    int count = 0;
    for (uint32_t v : px)
        count += v != 0;
    EXPECT_EQ(count, 4);
    for (auto p : on)
        EXPECT_EQ(s->GetPixel(p.first, p.second), 1u) << p.first << "," << p.second;

    std::unique_ptr<CxDrawSurface> dot(Blank(3, 3, 8));
    dot->Circle(CxPoint(1, 1), 0, 1);
    EXPECT_EQ(Picture(*dot), (Rows{"...", ".#.", "..."}));

    std::unique_ptr<CxDrawSurface> r3(Blank(9, 9, 8));
    r3->Circle(4, 4, 3, 1);
    EXPECT_EQ(Picture(*r3), (Rows{".........", "...###...", "..#...#..", ".#.....#.", ".#.....#.", ".#.....#.",
                                  "..#...#..", "...###...", "........."}));
}

TEST_F(SurfaceTest, CirclesReachingOverTheEdgesAreClipped)
{
    // The part on a small surface equals the same circle drawn on a large one.
    std::unique_ptr<CxDrawSurface> big(Blank(40, 40, 8));
    big->Circle(20, 20, 9, 3);
    for (int32_t cx : {-4, 0, 3, 9}) {
        for (int32_t cy : {-4, 0, 5}) {
            std::unique_ptr<CxDrawSurface> small(Blank(8, 6, 8));
            small->Circle(cx, cy, 9, 3);
            // Each small-surface pixel is compared with the one at the same offset from the large
            // circle's centre. With cx = -4 and cy = 0, pixel 5,0 maps to 29,20, the rightmost
            // point. Mapped coordinates stay between 11 and 31, inside the large surface.
            for (int32_t y = 0; y < 6; y++)
                for (int32_t x = 0; x < 8; x++)
                    ASSERT_EQ(small->GetPixel(x, y), big->GetPixel(x - cx + 20, y - cy + 20))
                        << "centre " << cx << "," << cy << " pixel " << x << "," << y;
        }
    }
}

TEST_F(SurfaceTest, FilledCircleFillsTheInsideOfTheOutline)
{
    std::unique_ptr<CxDrawSurface> s(Blank(9, 9, 8));
    s->FilledCircle(CxPoint(4, 4), 3, 1);
    EXPECT_EQ(Picture(*s), (Rows{".........", "...###...", "..#####..", ".#######.", ".#######.", ".#######.",
                                 "..#####..", "...###...", "........."}));
}

TEST_F(SurfaceTest, FillRectWholeBufferAndClipped)
{
    // The expected byte is the colour repeated across it: at 2 bits the value 2 is binary 10 and
    // gives 0xAA, at 4 bits 7 gives 0x77. At 8 bits 0x1C3 loses its high bits and becomes 0xC3. At
    // 1 bit the colour 6 sets the bit, although its own lowest bit is 0.
    struct Case {
        int32_t bpp, width;
        uint32_t colour;
        uint8_t byte;
    } wholes[] = {{1, 9, 1, 0xFF}, {1, 9, 0, 0x00}, {1, 4, 6, 0xFF},    {2, 5, 2, 0xAA},
                  {2, 5, 3, 0xFF}, {4, 3, 7, 0x77}, {8, 3, 0x1C3, 0xC3}};
    for (const Case& c : wholes) {
        CxDrawSurface s(c.width, 3, c.bpp, nullptr, 0);
        s.FillRect(nullptr, c.colour);
        // Compares pitch times height bytes, so the spare bits behind the last pixel must be
        // filled too: nine 1-bit pixels take two bytes a row and leave seven bits over.
        EXPECT_EQ(Bytes(s), std::vector<uint8_t>(size_t(s.GetPitch()) * 3, c.byte)) << c.bpp << "/" << c.colour;
    }

    // A rectangle on a 4-bit surface: rows 10-12, columns 2-5, nothing else.
    std::unique_ptr<CxDrawSurface> nib(Blank(8, 14, 4));
    CxRect r(2, 10, 5, 12);
    nib->FillRect(&r, 0xF);
    for (int32_t y = 0; y < 14; y++)
        for (int32_t x = 0; x < 8; x++)
            EXPECT_EQ(nib->GetPixel(x, y), (y >= 10 && y <= 12 && x >= 2 && x <= 5) ? 0xFu : 0u) << x << "," << y;

    std::unique_ptr<CxDrawSurface> cut(Blank(4, 3, 8));
    CxRect over(-3, -3, 1, 0);
    cut->FillRect(&over, 1);
    EXPECT_EQ(Picture(*cut), (Rows{"##..", "....", "...."}));
    CxRect off(5, 0, 9, 9);
    cut->FillRect(&off, 1);
    EXPECT_EQ(Picture(*cut), (Rows{"##..", "....", "...."}));
}

TEST_F(SurfaceTest, FillRectWholeWideSurfaces)
{
    CxDrawSurface s16(5, 3, 16, nullptr, 0);
    s16.FillRect(nullptr, 0xBEEF);
    EXPECT_EQ(Pixels(s16), std::vector<uint32_t>(15, 0xBEEF));
    CxDrawSurface s32(5, 3, 32, nullptr, 0);
    s32.FillRect(nullptr, 0x01020304);
    EXPECT_EQ(Pixels(s32), std::vector<uint32_t>(15, 0x01020304));
    // 24 bits: the pixels, not the row padding.
    CxDrawSurface s24;
    s24.CreateSurface(3, 2, 24, 12);
    s24.Lock();
    // Marks both rows, 2 times 12 bytes, with a value the fill does not write; three pixels use 9
    // bytes, so 3 per row are padding. The lock is held while writing through GetBits because an
    // unlocked surface can have its pixels purged.
    std::memset(s24.GetBits(), 0xEE, 24);
    s24.Unlock();
    s24.FillRect(nullptr, 0x112233);
    std::vector<uint8_t> bytes = Bytes(s24);
    for (int y = 0; y < 2; y++) {
        for (int i = 0; i < 9; i += 3) {
            EXPECT_EQ(bytes[size_t(y * 12 + i)], 0x11);
            EXPECT_EQ(bytes[size_t(y * 12 + i + 2)], 0x33);
        }
        for (int i = 9; i < 12; i++)
            EXPECT_EQ(bytes[size_t(y * 12 + i)], 0xEE);
    }
}

TEST(SpanFillTest, WordFillsGiveTheSameWordsWithAndWithoutMMX)
{
    CxDrawSurface probe; // the probe runs before the flag is forced
    // Read after the probe, so that the last line puts back the detected value for the tests that
    // follow.
    int saved = g_bMMX;
    for (int mmx : {0, 1}) {
        g_bMMX = mmx;
        // Covers the empty run and each remainder that eight-byte steps can leave. The longest run
        // at offset 1 ends at entry 41, which leaves eight entries behind it to show an overrun.
        for (int32_t n = 0; n <= 41; n++) {
            for (int offset : {0, 1}) {
                std::vector<uint16_t> buffer(50, 0x5555);
                // Only the low half of the value may be written: 0x1234ABCD gives words of 0xABCD.
                FillWords16(buffer.data() + offset, 0x1234ABCD, n);
                for (int i = 0; i < 50; i++) {
                    bool inside = i >= offset && i < offset + n;
                    ASSERT_EQ(buffer[size_t(i)], inside ? 0xABCD : 0x5555) << "mmx " << mmx << " n " << n;
                }
                std::vector<uint16_t> pixels(50, 0x5555);
                FillPixels16(pixels.data() + offset, 0xABCD, n);
                ASSERT_EQ(pixels, buffer);
                std::vector<uint32_t> wide(50, 7);
                FillPixels32(wide.data() + offset, 0xCAFEF00D, n);
                for (int i = 0; i < 50; i++)
                    ASSERT_EQ(wide[size_t(i)], (i >= offset && i < offset + n) ? 0xCAFEF00Du : 7u);
            }
        }
    }
    g_bMMX = saved;
}

TEST_F(SurfaceTest, FloodFillFillsTheConnectedRegion)
{
    std::unique_ptr<CxDrawSurface> s(Blank(7, 5, 8));
    s->DrawRect(CxRect(1, 0, 5, 4), 1);
    s->FloodFill(3, 2, 2);
    EXPECT_EQ(Pixels(*s), (std::vector<uint32_t>{0, 1, 1, 1, 1, 1, 0, //
                                                 0, 1, 2, 2, 2, 1, 0, //
                                                 0, 1, 2, 2, 2, 1, 0, //
                                                 0, 1, 2, 2, 2, 1, 0, //
                                                 0, 1, 1, 1, 1, 1, 0}));
    s->FloodFill(0, 0, 3); // the outside column on the left only
    EXPECT_EQ(s->GetPixel(0, 4), 3u);
    EXPECT_EQ(s->GetPixel(6, 0), 0u);
    std::vector<uint32_t> before = Pixels(*s);
    s->FloodFill(3, 2, 2);  // already that colour
    s->FloodFill(-1, 2, 5); // start off the surface
    s->FloodFill(7, 0, 5);
    EXPECT_EQ(Pixels(*s), before);

    std::unique_ptr<CxDrawSurface> board(Blank(4, 4, 8));
    // A chessboard: the pixels beside, above and below 1,1 hold 1, while its diagonal neighbours
    // hold 0 as it does itself. A single 9 afterwards proves that the fill does not spread across
    // corners.
    for (int32_t y = 0; y < 4; y++)
        for (int32_t x = 0; x < 4; x++)
            board->SetPixel(x, y, (x + y) & 1);
    board->FloodFill(1, 1, 9);
    int nines = 0;
    for (uint32_t v : Pixels(*board))
        nines += v == 9;
    EXPECT_EQ(nines, 1);
    EXPECT_EQ(board->GetPixel(1, 1), 9u);
}

// A fill that compared pixels with the colour as passed, at 8 bits 0x1FF against a stored 0xFF,
// would take finished pixels for unfilled ones and could go on without end. The comparison has to
// use the colour in its stored form.
TEST_F(SurfaceTest, FloodFillWithAColourWiderThanTheDepthEnds)
{
    // The stored value is the colour cut to the depth, 0x12345 to 0x2345 at 16 bits. At 1 bit the
    // colour 2 is stored as 1; cutting it would give 0, the background itself.
    struct Case {
        int32_t bpp;
        uint32_t colour, stored;
    } cases[] = {
        {1, 2, 1}, {2, 7, 3}, {4, 0x1F, 0xF}, {8, 0x1FF, 0xFF}, {16, 0x12345, 0x2345}, {24, 0xFF123456, 0x123456}};
    for (const Case& c : cases) {
        std::unique_ptr<CxDrawSurface> s(Blank(5, 4, c.bpp));
        s->SetPixel(2, 2, 1); // a different pixel the fill goes around
        s->FloodFill(0, 0, c.colour);
        std::vector<uint32_t> px = Pixels(*s);
        EXPECT_EQ(px[0], c.stored) << c.bpp;
        EXPECT_EQ(px[19], c.stored) << c.bpp;
    }
}

TEST_F(SurfaceTest, FlipHorizontalMirrorsExactlyTheRectangle)
{
    CxDrawSurface s(5, 4, 32, nullptr, 0);
    std::vector<uint32_t> px;
    for (uint32_t i = 0; i < 20; i++)
        px.push_back(i);
    Fill(s, px);
    CxRect r(1, 1, 3, 2);
    EXPECT_EQ(s.FlipHorizontal(&r), 0);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 8, 7, 6, 9, 10, 13, 12, 11, 14, 15, 16, 17, 18, 19}));

    // Every depth, whole surface, and a rectangle hanging over the edges.
    for (int32_t bpp : {1, 2, 4, 8, 16, 24, 32}) {
        CxDrawSurface t(5, 2, bpp, nullptr, 0);
        uint32_t top = bpp == 1 ? 1 : 3;
        Fill(t, {top, 0, 0, 0, 1, 0, 1, 0, 0, 0});
        t.FlipHorizontal(nullptr);
        EXPECT_EQ(Pixels(t), (std::vector<uint32_t>{1, 0, 0, 0, top, 0, 0, 0, 1, 0})) << bpp;
        // The mirror axis comes from the clipped rectangle. Columns -2 to 4 would turn around
        // column 1, but clipped to 0 to 4 they turn around column 2, which brings the first row
        // back to its start.
        CxRect over(-2, 0, 4, 0);
        t.FlipHorizontal(&over); // clipped to the first row
        EXPECT_EQ(Pixels(t), (std::vector<uint32_t>{top, 0, 0, 0, 1, 0, 0, 0, 1, 0})) << bpp;
    }
}

TEST_F(SurfaceTest, FlipVerticalSwapsRows)
{
    CxDrawSurface s(3, 3, 8, nullptr, 0);
    Fill(s, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(s.FlipVertical(nullptr), 0);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    CxRect r(1, 0, 2, 1);
    s.FlipVertical(&r);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{7, 5, 6, 4, 8, 9, 1, 2, 3}));
    CxRect over(0, -5, 2, 9); // clipped to the surface
    s.FlipVertical(&over);
    EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{1, 2, 3, 4, 8, 9, 7, 5, 6}));

    // A 1-bit surface 9 wide: the ninth column moves with the rest.
    CxDrawSurface mono(9, 2, 1, nullptr, 0);
    // The ninth pixel sits alone in the second byte of its row; a swap that counted only full
    // bytes, 9 / 8 = 1, would leave it behind.
    Fill(mono, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0});
    mono.FlipVertical(nullptr);
    EXPECT_EQ(Pixels(mono), (std::vector<uint32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(SurfaceTest, RotateSquareSurfacesInPlace)
{
    // Positive angles turn clockwise: 7, the lower left corner, comes to the upper left. Angles
    // count modulo 360, so 450 acts as 90 and -450 as 270. An angle that is no quarter turn, such
    // as 45, changes nothing and still returns 0.
    struct Case {
        int32_t degrees;
        std::vector<uint32_t> result;
    } cases[] = {
        {90, {7, 4, 1, 8, 5, 2, 9, 6, 3}},  {450, {7, 4, 1, 8, 5, 2, 9, 6, 3}}, {180, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        {270, {3, 6, 9, 2, 5, 8, 1, 4, 7}}, {-90, {3, 6, 9, 2, 5, 8, 1, 4, 7}}, {-450, {3, 6, 9, 2, 5, 8, 1, 4, 7}},
        {45, {1, 2, 3, 4, 5, 6, 7, 8, 9}},  {360, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (int32_t bpp : {4, 8, 16, 24, 32}) {
        for (const Case& c : cases) {
            CxDrawSurface s(3, 3, bpp, nullptr, 0);
            Fill(s, {1, 2, 3, 4, 5, 6, 7, 8, 9});
            EXPECT_EQ(s.Rotate(c.degrees), 0);
            EXPECT_EQ(Pixels(s), c.result) << bpp << " bpp, " << c.degrees;
        }
    }
    CxDrawSurface four(4, 4, 8, nullptr, 0);
    std::vector<uint32_t> px;
    for (uint32_t i = 0; i < 16; i++)
        px.push_back(i);
    Fill(four, px);
    four.Rotate(90);
    EXPECT_EQ(Pixels(four), (std::vector<uint32_t>{12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3}));

    // An imposed pitch stays: the rows keep their layout.
    CxDrawSurface dib;
    dib.CreateSurface(3, 3, 24, 12);
    Fill(dib, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    dib.Rotate(90);
    EXPECT_EQ(dib.GetPitch(), 12);
    EXPECT_EQ(Pixels(dib), (std::vector<uint32_t>{7, 4, 1, 8, 5, 2, 9, 6, 3}));
}

TEST_F(SurfaceTest, RotateNonSquareSurfacesReallocates)
{
    // a b c / d e f turned a quarter clockwise is d a / e b / f c.
    for (int32_t bpp : {1, 4, 8, 16, 24, 32}) {
        CxDrawSurface s(3, 2, bpp, nullptr, bpp == 16 ? 2 : 0);
        // Shifting a 32-bit value by 32 is undefined in C++, hence the separate mask for that
        // depth.
        uint32_t m = bpp == 32 ? 0xFFFFFFFFu : (1u << bpp) - 1;
        // Cuts a multiple of the constant to the depth and turns 0 into 1, so that no pixel looks
        // empty. At 4 bits v(1) to v(6) are 3, 6, 9, 12, 15 and 2.
        auto v = [m](uint32_t x) { return (x * 0x01357913u) & m ? (x * 0x01357913u) & m : 1; };
        std::vector<uint32_t> abc = {v(1), v(2), v(3), v(4), v(5), v(6)};
        // At one bit v gives 1 for each of the six inputs, and equal pixels could not show a turn,
        // so this depth gets its own pattern.
        if (bpp == 1)
            abc = {1, 0, 0, 0, 1, 1};
        Fill(s, abc);
        EXPECT_EQ(s.Rotate(90), 0);
        EXPECT_EQ(s.GetWidth(), 2);
        EXPECT_EQ(s.GetHeight(), 3);
        EXPECT_EQ(s.GetPitch(), CxDrawSurface::PitchForWidth(2, bpp));
        EXPECT_EQ(Pixels(s), (std::vector<uint32_t>{abc[3], abc[0], abc[4], abc[1], abc[5], abc[2]})) << bpp;
        EXPECT_EQ(s.Rotate(270), 0); // and back
        EXPECT_EQ(s.GetWidth(), 3);
        EXPECT_EQ(Pixels(s), abc) << bpp;
        if (bpp == 16) {
            EXPECT_EQ(s.GetPixelFormat(), 2);
        }
    }
    uint8_t memory[6] = {1, 2, 3, 4, 5, 6};
    CxDrawSurface ext(3, 2, 8, memory, 0);
    // The turned picture would need the same six bytes, but the call is refused all the same, and
    // width and pixels stay as they were.
    EXPECT_EQ(ext.Rotate(90), KIV_ERR_ARGUMENT); // caller-owned pixels cannot change shape
    EXPECT_EQ(ext.GetWidth(), 3);
    EXPECT_EQ(memory[0], 1);
}

TEST_F(SurfaceTest, ScrollRotatesEveryRow)
{
    // Pixels pushed out at one end come back at the other. Distances count modulo the width of 5:
    // 7 acts as 2 and 5 as 0. A negative distance goes left, so -6 moves by one column.
    struct Case {
        int32_t n;
        std::vector<uint32_t> row;
    } cases[] = {
        {2, {4, 5, 1, 2, 3}}, {-2, {3, 4, 5, 1, 2}}, {7, {4, 5, 1, 2, 3}},
        {5, {1, 2, 3, 4, 5}}, {-6, {2, 3, 4, 5, 1}}, {0, {1, 2, 3, 4, 5}},
    };
    for (int32_t bpp : {8, 16, 24, 32}) {
        for (const Case& c : cases) {
            CxDrawSurface s(5, 2, bpp, nullptr, 0);
            Fill(s, {1, 2, 3, 4, 5, 11, 12, 13, 14, 15});
            EXPECT_EQ(s.ScrollRight(c.n, 0), 0);
            std::vector<uint32_t> want = c.row;
            for (uint32_t v : c.row)
                want.push_back(v + 10);
            EXPECT_EQ(Pixels(s), want) << bpp << " bpp, " << c.n;
        }
    }
    CxDrawSurface left(5, 1, 8, nullptr, 0);
    Fill(left, {1, 2, 3, 4, 5});
    left.ScrollLeft(2, 0);
    EXPECT_EQ(Pixels(left), (std::vector<uint32_t>{3, 4, 5, 1, 2}));
    CxDrawSurface nib(4, 1, 4, nullptr, 0); // below 8 bits nothing moves
    Fill(nib, {1, 2, 3, 4});
    nib.ScrollRight(1, 0);
    EXPECT_EQ(Pixels(nib), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(SurfaceTest, PackRowsRemovesRowPadding)
{
    CxDrawSurface s;
    s.CreateSurface(3, 3, 8, 5);
    Fill(s, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(s.PackRows(), 0);
    EXPECT_EQ(s.GetPitch(), 3);
    std::vector<uint8_t> bytes = Bytes(s);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    CxDrawSurface packed(3, 3, 16, nullptr, 0);
    packed.PackRows();
    EXPECT_EQ(packed.GetPitch(), 6);
}

TEST_F(SurfaceTest, ChannelGettersByDepth)
{
    CxDrawSurface nib(2, 1, 4, nullptr, 0);
    uint8_t* pal = nib.GetPalette();
    // The palette holds three bytes per entry, red, green, blue, so entry 9 starts at byte 27. At
    // 4 bits the getters look the pixel's value up here.
    pal[9 * 3] = 11;
    pal[9 * 3 + 1] = 22;
    pal[9 * 3 + 2] = 33;
    nib.SetPixel(1, 0, 9);
    EXPECT_EQ(nib.GetRed(1, 0), 11);
    EXPECT_EQ(nib.GetGreen(1, 0), 22);
    EXPECT_EQ(nib.GetBlue(1, 0), 33);

    // Channels are shifted up to eight bits with zeros below: full 5-bit red is 31 * 8 = 248 and
    // full 6-bit green 63 * 4 = 252. In 0xF9A5 with code 6 the top four bits are alpha, and 9, A
    // and 5 give 144, 160 and 80. Red is the low byte at 24 bits, but bits 16 to 23 at 32 bits.
    struct Case {
        int32_t bpp, code;
        uint32_t value;
        uint8_t r, g, b;
    } cases[] = {
        {16, 2, 0xFFFF, 248, 252, 248},      {16, 1, 0x7C1F, 248, 0, 248},          {16, 6, 0xF9A5, 144, 160, 80},
        {24, 0, 0x112233, 0x33, 0x22, 0x11}, {32, 0, 0xFF112233, 0x11, 0x22, 0x33},
    };
    for (const Case& c : cases) {
        CxDrawSurface s(1, 1, c.bpp, nullptr, c.code);
        s.SetPixel(CxPoint(0, 0), c.value);
        EXPECT_EQ(s.GetPixel(CxPoint(0, 0)), c.value);
        EXPECT_EQ(s.GetRed(0, 0), c.r) << c.bpp << "/" << c.code;
        EXPECT_EQ(s.GetGreen(0, 0), c.g) << c.bpp << "/" << c.code;
        EXPECT_EQ(s.GetBlue(0, 0), c.b) << c.bpp << "/" << c.code;
    }
}

} // namespace
