// DIB sections, palettes and BitBlt: the memory layout, conversions of every depth
// into the window's picture, copies between sections, and what is presented.
#include "WindowTestSupport.h"
#include "platform/PlatGdiInternal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Gives each test a window, the window's context and one memory context. A test usually makes a
// section with Make, writes raw pixels through the returned pointer, then calls ShowAndRead, which
// copies the section to the window, presents it and reads the result back. Sections made by Make
// are recorded in bitmaps_ and deleted in TearDown, so tests don't delete those themselves.
class PlatGdiTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        hwnd_ = MakeWindow();
        windowDC_ = PlatGetDC(hwnd_);
        memDC_ = PlatCreateCompatibleDC(windowDC_);
        ASSERT_NE(windowDC_, nullptr);
        ASSERT_NE(memDC_, nullptr);
    }
    void TearDown() override
    {
        for (PlatBitmap* b : bitmaps_) {
            PlatSelectBitmap(memDC_, PlatSelectBitmap(memDC_, b)); // make sure it is free
        }
        // The context goes before the bitmaps: deleting it lets go of the one still selected, and
        // a selected bitmap refuses deletion.
        PlatDeleteDC(memDC_);
        for (PlatBitmap* b : bitmaps_)
            EXPECT_EQ(PlatDeleteBitmap(b), 1);
        WindowTest::TearDown();
    }

    // Builds a header with everything else zero, so unset colour table entries are black and unset
    // masks are 0. A positive height means the bottom row comes first in memory, a negative one
    // the top row.
    static PlatBitmapInfo Info(int32_t width, int32_t height, uint16_t bits, uint32_t compression = PLAT_BI_RGB)
    {
        PlatBitmapInfo info;
        std::memset(&info, 0, sizeof(info));
        info.header.size = 40;
        info.header.width = width;
        info.header.height = height;
        info.header.planes = 1;
        info.header.bitCount = bits;
        info.header.compression = compression;
        return info;
    }

    // Creates a section and selects it into memDC_, displacing the previous one, which lives on
    // until TearDown. Returns the first byte in memory, or null after a recorded failure, so
    // callers check it before writing. With palette indices the colours come from dc, or from the
    // window's context when dc is null.
    uint8_t* Make(const PlatBitmapInfo& info, uint32_t usage = PLAT_DIB_RGB_COLORS, PlatDC* dc = nullptr)
    {
        void* bits = nullptr;
        PlatBitmap* b = PlatCreateDIBSection(dc ? dc : windowDC_, &info, usage, &bits);
        EXPECT_NE(b, nullptr);
        if (!b)
            return nullptr;
        bitmaps_.push_back(b);
        EXPECT_NE(PlatSelectBitmap(memDC_, b), nullptr);
        return static_cast<uint8_t*>(bits);
    }

    // The window's presented frame after a copy of the selected section to (0, 0).
    std::vector<uint32_t> ShowAndRead(int32_t w, int32_t h)
    {
        EXPECT_EQ(PlatBitBlt(windowDC_, 0, 0, w, h, memDC_, 0, 0, PLAT_SRCCOPY), 1);
        PlatPresent();
        std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
        int32_t fw = 0, fh = 0;
        // The return value counts presented frames, so 0 would mean that nothing has been shown
        // yet.
        EXPECT_GT(PlatTestReadFrame(hwnd_, frame.data(), frame.size(), &fw, &fh), 0u);
        EXPECT_EQ(fw, kWidth);
        EXPECT_EQ(fh, kHeight);
        return frame;
    }

    // Rows run top-down and are kWidth pixels long however small the section was. Pixels are
    // 0xAARRGGBB with alpha FF.
    static uint32_t At(const std::vector<uint32_t>& f, int32_t x, int32_t y)
    {
        return f[size_t(y) * kWidth + size_t(x)];
    }

    void* hwnd_ = nullptr;
    PlatDC* windowDC_ = nullptr;
    PlatDC* memDC_ = nullptr;
    std::vector<PlatBitmap*> bitmaps_;
};

TEST_F(PlatGdiTest, SectionsPadRowsToFourBytes)
{
    // The pitch is the row's bits rounded up to a multiple of 32, in bytes. Five 16-bit pixels are
    // 80 bits, rounded to 96, so 12 bytes; 33 one-bit pixels need 64 bits, so 8.
    struct Case {
        int32_t width;
        uint16_t bits;
        size_t pitch;
    } cases[] = {{3, 8, 4}, {5, 16, 12}, {3, 24, 12}, {1, 32, 4}, {33, 1, 8}, {3, 4, 4}, {640, 16, 1280}};
    for (const Case& c : cases) {
        // Packs both values into one number for the failure message: width 5 at 16 bits shows as
        // 516.
        SCOPED_TRACE(c.width * 100 + c.bits);
        PlatBitmapInfo info = Info(c.width, -2, c.bits);
        void* bits = nullptr;
        PlatBitmap* b = PlatCreateDIBSection(windowDC_, &info, PLAT_DIB_RGB_COLORS, &bits);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(PlatGetDibPitch(b), c.pitch);
        // The last byte of the second and final row. Reading it also touches the far end of the
        // buffer, padding included.
        EXPECT_EQ(static_cast<uint8_t*>(bits)[c.pitch * 2 - 1], 0) << "zero-filled";
        EXPECT_EQ(PlatDeleteBitmap(b), 1);
    }
}

TEST_F(PlatGdiTest, BadHeadersGiveNoSection)
{
    struct Case {
        const char* name;
        PlatBitmapInfo info;
        uint32_t usage;
        PlatDC* dc;
    };
    // Red and green both claim bit 0x0800.
    PlatBitmapInfo overlapping = Info(4, 4, 16, PLAT_BI_BITFIELDS);
    overlapping.masks[0] = 0xF800;
    overlapping.masks[1] = 0x0FE0;
    overlapping.masks[2] = 0x001F;
    PlatBitmapInfo gap = Info(4, 4, 16, PLAT_BI_BITFIELDS);
    // 0xD800 has bits 15, 14, 12 and 11 but not 13, so the red bits are not contiguous.
    gap.masks[0] = 0xD800;
    gap.masks[1] = 0x07E0;
    gap.masks[2] = 0x001F;
    PlatBitmapInfo zero = Info(4, 4, 32, PLAT_BI_BITFIELDS);
    // Only red is given; green and blue stay 0.
    zero.masks[0] = 0xFF0000;
    PlatBitmapInfo wide = Info(4, 4, 16, PLAT_BI_BITFIELDS);
    // Red sits in bits 16 to 20, which a 16-bit pixel does not have.
    wide.masks[0] = 0x1F0000;
    wide.masks[1] = 0x07E0;
    wide.masks[2] = 0x001F;
    // Each row departs from a valid request in one respect. The last one would need 40,000,000,000
    // bytes, more than 32 bits can count, so its size must not be worked out in 32-bit arithmetic.
    const Case cases[] = {
        {"zero width", Info(0, 4, 8), PLAT_DIB_RGB_COLORS, windowDC_},
        {"zero height", Info(4, 0, 8), PLAT_DIB_RGB_COLORS, windowDC_},
        {"2 bits", Info(4, 4, 2), PLAT_DIB_RGB_COLORS, windowDC_},
        {"bit fields at 8 bits", Info(4, 4, 8, PLAT_BI_BITFIELDS), PLAT_DIB_RGB_COLORS, windowDC_},
        {"compressed", Info(4, 4, 8, 1), PLAT_DIB_RGB_COLORS, windowDC_},
        {"overlapping masks", overlapping, PLAT_DIB_RGB_COLORS, windowDC_},
        {"mask with a gap", gap, PLAT_DIB_RGB_COLORS, windowDC_},
        {"zero mask", zero, PLAT_DIB_RGB_COLORS, windowDC_},
        {"mask beyond the depth", wide, PLAT_DIB_RGB_COLORS, windowDC_},
        {"palette indices without a context", Info(4, 4, 8), PLAT_DIB_PAL_COLORS, nullptr},
        {"unknown colour use", Info(4, 4, 8), 7, windowDC_},
        {"too large", Info(100000, 100000, 32), PLAT_DIB_RGB_COLORS, windowDC_},
    };
    for (const Case& c : cases) {
        // Starts as a non-null value that is never dereferenced, to show that a failed call writes
        // null and does not merely leave the pointer alone.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(PlatCreateDIBSection(c.dc, &c.info, c.usage, &bits), nullptr) << c.name;
        EXPECT_EQ(bits, nullptr) << c.name;
    }
}

TEST_F(PlatGdiTest, SixteenBitLayoutsReachTheWindow)
{
    // The fourth pixel checks rounding in the middle of the range. Five-bit 16 becomes 16 * 255 /
    // 31, about 131.6, so 132 or 0x84; six-bit 32 becomes 32 * 255 / 63, about 129.5, so 130 or
    // 0x82. That is why only green differs between the two layouts.
    struct Case {
        const char* name;
        uint32_t compression;
        uint32_t masks[3];
        uint16_t pixels[4];
        uint32_t expected[4];
    } cases[] = {
        {"5-5-5 (BI_RGB)",
         PLAT_BI_RGB,
         {0, 0, 0},
         {0x7C00, 0x03E0, 0x001F, 0x4210},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848484}},
        {"5-6-5 (bit fields)",
         PLAT_BI_BITFIELDS,
         {0xF800, 0x07E0, 0x001F},
         {0xF800, 0x07E0, 0x001F, 0x8410},
         {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF848284}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlatBitmapInfo info = Info(4, -1, 16, c.compression);
        // For BI_RGB the masks stay 0 and the 5-5-5 layout is implied.
        std::memcpy(info.masks, c.masks, sizeof(info.masks));
        uint8_t* bits = Make(info);
        ASSERT_NE(bits, nullptr);
        std::memcpy(bits, c.pixels, sizeof(c.pixels));
        std::vector<uint32_t> frame = ShowAndRead(4, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(At(frame, i, 0), c.expected[i]) << i;
    }
}

// The eight-at-a-time conversion of 16-bit rows gives the rounded channel values
// of the plain loop for every pixel value, in layouts of every channel width, at
// every start and length that leaves a ragged end.
TEST(PlatDibRead16, EveryValueOfEveryLayoutMatchesTheRoundedChannels)
{
    // Between them the layouts have channels of every width from 1 to 8 bits. Some put red in the
    // lowest bits, and some leave high bits unused, which must not leak into the result.
    const uint32_t layouts[][3] = {
        {0x7C00, 0x03E0, 0x001F}, {0xF800, 0x07E0, 0x001F}, {0x0F00, 0x00F0, 0x000F}, {0x8000, 0x7F00, 0x00FF},
        {0xE000, 0x1C00, 0x0300}, {0x0003, 0x003C, 0x3FC0}, {0x0001, 0x0006, 0x0038},
    };
    // Eight extra values leave room for starts up to 7: the furthest read ends at 65542 of 65544.
    // Past 65535 the values wrap round to 0.
    std::vector<uint16_t> values(65536 + 8);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<uint16_t>(i);
    for (const auto& masks : layouts) {
        PlatDibFormat f;
        std::memset(&f, 0, sizeof(f));
        f.bitCount = 16;
        std::memcpy(f.masks, masks, sizeof(f.masks));
        // Only the depth and masks are filled in by hand; setup has to run before the reads, and
        // the expected values below use the shifts it leaves.
        ASSERT_TRUE(PlatDibFormatSetup(&f));
        SCOPED_TRACE(testing::Message() << std::hex << masks[0] << " " << masks[1] << " " << masks[2]);
        std::vector<uint32_t> fast(values.size()), plain(values.size());
        for (int32_t start = 0; start < 8; ++start) {
            // Lengths of 65536, 65535 and 65534 leave 0, 7 or 6 pixels after the last full group
            // of eight.
            const int32_t n = 65536 - start % 3;
            PlatDibRead16(f, values.data() + start, n, fast.data());
            PlatDibRead16Plain(f, values.data() + start, n, plain.data());
            ASSERT_TRUE(std::equal(fast.begin(), fast.begin() + n, plain.begin())) << "start " << start;
        }
        // The loop above left plain filled from start 7. Reading again from 0 makes the index
        // equal to the pixel value.
        PlatDibRead16Plain(f, values.data(), 65536, plain.data());
        // Only the plain loop is held against the formula; the fast one is covered by having
        // matched it.
        for (uint32_t v = 0; v < 65536; ++v) {
            uint32_t expected = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const uint32_t m = masks[c] >> f.shift[c];
                const uint32_t x = (v & masks[c]) >> f.shift[c];
                // Adding half of the maximum before dividing rounds to nearest. A one-bit channel
                // has m = 1 and gives 0 or 255. The shift puts red at bit 16, green at 8 and blue
                // at 0.
                expected |= (x * 255u + m / 2u) / m << (16 - 8 * c);
            }
            ASSERT_EQ(plain[v], expected) << "value " << v;
        }
    }
}

TEST_F(PlatGdiTest, TrueColourLayoutsAndRowOrder)
{
    // 24 bits: blue, green, red bytes; rows bottom-up for a positive height.
    uint8_t* bits = Make(Info(2, 2, 24));
    ASSERT_NE(bits, nullptr);
    // Two pixels fill six bytes of an eight-byte row. The second memory row is left at its initial
    // zeros, which is why the window's top row is black.
    const uint8_t bottom[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    std::memcpy(bits, bottom, sizeof(bottom)); // first row in memory
    std::vector<uint32_t> frame = ShowAndRead(2, 2);
    EXPECT_EQ(At(frame, 0, 1), 0xFF332211u);
    EXPECT_EQ(At(frame, 1, 1), 0xFF665544u);
    EXPECT_EQ(At(frame, 0, 0), 0xFF000000u);

    // 32 bits top-down: x-8-8-8.
    bits = Make(Info(2, -2, 32));
    ASSERT_NE(bits, nullptr);
    // The top byte of a pixel is ignored: 0x00 and 0xFF both come out with alpha FF.
    const uint32_t top[2] = {0x00ABCDEFu, 0xFF102030u};
    std::memcpy(bits, top, sizeof(top));
    frame = ShowAndRead(2, 2);
    EXPECT_EQ(At(frame, 0, 0), 0xFFABCDEFu);
    EXPECT_EQ(At(frame, 1, 0), 0xFF102030u);
}

TEST_F(PlatGdiTest, EightBitSectionsUseTheirColourTable)
{
    // RGB table given directly.
    PlatBitmapInfo rgb = Info(3, -1, 8);
    rgb.header.clrUsed = 2;
    // Table colours are stored blue, green, red, so this one shows as 0x102030. Palette entries
    // further down are stored red, green, blue.
    rgb.colors[0] = PlatRgbQuad{0x30, 0x20, 0x10, 0};
    rgb.colors[1] = PlatRgbQuad{0xFF, 0x80, 0x00, 0};
    rgb.colors[2] = PlatRgbQuad{0xFF, 0xFF, 0xFF, 0}; // beyond clrUsed: ignored
    uint8_t* bits = Make(rgb);
    ASSERT_NE(bits, nullptr);
    bits[0] = 1;
    bits[1] = 0;
    // Pixel value 2 has no usable table entry and shows black, although white was written in that
    // slot.
    bits[2] = 2;
    std::vector<uint32_t> frame = ShowAndRead(3, 1);
    EXPECT_EQ(At(frame, 0, 0), 0xFF0080FFu);
    EXPECT_EQ(At(frame, 1, 0), 0xFF102030u);
    EXPECT_EQ(At(frame, 2, 0), 0xFF000000u);

    // Palette indices: the colours of the palette selected in the context when the
    // section is made (a later palette needs a new section).
    PlatPaletteEntry entries[256];
    for (int i = 0; i < 256; ++i)
        entries[i] = PlatPaletteEntry{uint8_t(i), uint8_t(255 - i), 7, 0};
    PlatPalette* palette = PlatCreatePalette(0x300, 256, entries);
    ASSERT_NE(palette, nullptr);
    // Selecting returns the palette that was there before, which for a fresh context is the
    // default one.
    PlatPalette* previous = PlatSelectPalette(windowDC_, palette, 0);
    EXPECT_EQ(previous, PlatGetDefaultPalette());
    EXPECT_EQ(PlatRealizePalette(windowDC_), 256u);
    PlatBitmapInfo pal = Info(2, -1, 8);
    // Pixel value v goes through this table to palette entry 255 - v. Value 10 reaches entry 245,
    // whose colour is red 0xF5, green 0x0A, blue 7.
    for (int i = 0; i < 256; ++i)
        pal.paletteIndices[i] = static_cast<uint16_t>(255 - i);
    bits = Make(pal, PLAT_DIB_PAL_COLORS);
    ASSERT_NE(bits, nullptr);
    bits[0] = 0;  // palette entry 255
    bits[1] = 10; // palette entry 245
    EXPECT_EQ(PlatDeletePalette(palette), 0) << "still selected";
    // The palette is swapped out before the copy, so the expected colours can only come from what
    // the section took over when it was made.
    PlatSelectPalette(windowDC_, previous, 0);
    frame = ShowAndRead(2, 1);
    EXPECT_EQ(At(frame, 0, 0), 0xFFFF0007u);
    EXPECT_EQ(At(frame, 1, 0), 0xFFF50A07u);
    EXPECT_EQ(PlatDeletePalette(palette), 1);
    // Deleting the default palette reports success but leaves it usable, and the next section
    // depends on it.
    EXPECT_EQ(PlatDeletePalette(PlatGetDefaultPalette()), 1) << "stock: kept";

    // Indices past the default palette's 20 entries are black.
    PlatBitmapInfo def = Info(2, -1, 8);
    // Entry 19 is the last of the default palette and is white; entry 20 is the first one past its
    // end.
    def.paletteIndices[0] = 19;
    def.paletteIndices[1] = 20;
    bits = Make(def, PLAT_DIB_PAL_COLORS);
    ASSERT_NE(bits, nullptr);
    bits[0] = 0;
    bits[1] = 1;
    frame = ShowAndRead(2, 1);
    EXPECT_EQ(At(frame, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(frame, 1, 0), 0xFF000000u);
}

TEST_F(PlatGdiTest, FourAndOneBitSectionsReadTheHighBitsFirst)
{
    PlatBitmapInfo four = Info(3, -1, 4);
    four.colors[1] = PlatRgbQuad{0, 0, 0xFF, 0};
    four.colors[2] = PlatRgbQuad{0xFF, 0, 0, 0};
    uint8_t* bits = Make(four);
    ASSERT_NE(bits, nullptr);
    // The high half of each byte is the left pixel: 0x12 gives colours 1 and 2, and 0x20 gives
    // colour 2 for the third pixel, with its low half unused.
    bits[0] = 0x12;
    bits[1] = 0x20;
    std::vector<uint32_t> frame = ShowAndRead(3, 1);
    EXPECT_EQ(At(frame, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(frame, 1, 0), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 2, 0), 0xFF0000FFu);

    PlatBitmapInfo one = Info(9, -1, 1);
    one.colors[1] = PlatRgbQuad{0xFF, 0xFF, 0xFF, 0};
    bits = Make(one);
    ASSERT_NE(bits, nullptr);
    // 0x81 sets pixels 0 and 7, and the top bit of the second byte is pixel 8.
    bits[0] = 0x81;
    bits[1] = 0x80;
    frame = ShowAndRead(9, 1);
    const uint32_t w = 0xFFFFFFFFu, b = 0xFF000000u;
    const uint32_t expected[9] = {w, b, b, b, b, b, b, w, w};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(At(frame, i, 0), expected[i]) << i;
}

TEST_F(PlatGdiTest, CopiesToTheWindowAreClippedToBoth)
{
    uint8_t* bits = Make(Info(4, -4, 32));
    ASSERT_NE(bits, nullptr);
    uint32_t* p = reinterpret_cast<uint32_t*>(bits);
    // Each channel of pixel (x, y) holds y * 4 + x + 1, so a value read back from the window tells
    // which source pixel it came from.
    for (int i = 0; i < 16; ++i)
        p[i] = 0x010101u * static_cast<uint32_t>(i + 1);
    // Two columns left of the window, and asking for more than the section holds.
    EXPECT_EQ(PlatBitBlt(windowDC_, -2, kHeight - 2, 10, 10, memDC_, 0, 0, PLAT_SRCCOPY), 1);
    // From outside the section: shifted into it.
    EXPECT_EQ(PlatBitBlt(windowDC_, 100, 100, 4, 4, memDC_, -1, -1, PLAT_SRCCOPY), 1);
    // A copy with no area counts as success; the three refusals after it return 0. The last of
    // them shows that the screen's context is no target for a copy.
    EXPECT_EQ(PlatBitBlt(windowDC_, 0, 0, 0, 4, memDC_, 0, 0, PLAT_SRCCOPY), 1) << "empty";
    EXPECT_EQ(PlatBitBlt(windowDC_, 0, 0, 4, 4, memDC_, 0, 0, 0x00EE0086), 0) << "not SRCCOPY";
    EXPECT_EQ(PlatBitBlt(memDC_, 0, 0, 4, 4, windowDC_, 0, 0, PLAT_SRCCOPY), 0) << "window source";
    EXPECT_EQ(PlatBitBlt(PlatGetDC(nullptr), 0, 0, 4, 4, memDC_, 0, 0, PLAT_SRCCOPY), 0);
    PlatPresent();
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    // Read directly, because ShowAndRead would copy the section over the top left corner again.
    PlatTestReadFrame(hwnd_, frame.data(), frame.size(), nullptr, nullptr);
    EXPECT_EQ(At(frame, 0, kHeight - 2), 0xFF030303u); // source column 2
    EXPECT_EQ(At(frame, 1, kHeight - 1), 0xFF080808u); // row 1, column 3
    EXPECT_EQ(At(frame, 2, kHeight - 1), 0xFF000000u); // nothing beyond the section
    EXPECT_EQ(At(frame, 100, 100), 0xFF000000u);
    // The source began at -1, so window pixel 100 matched nothing and 101 holds source pixel (0,
    // 0). Source (2, 2) is 2 * 4 + 2 + 1 = 11, or 0x0B, and column 104 is past the requested 4 by
    // 4.
    EXPECT_EQ(At(frame, 101, 101), 0xFF010101u);
    EXPECT_EQ(At(frame, 103, 103), 0xFF0B0B0Bu); // source (2, 2)
    EXPECT_EQ(At(frame, 104, 104), 0xFF000000u);
}

TEST_F(PlatGdiTest, CopiesBetweenSectionsKeepRawValuesOrConvert)
{
    // Same format: raw values, key colours included; a section scrolled onto itself.
    PlatBitmapInfo info = Info(4, 4, 8); // bottom-up
    // Only entry 5 has a colour and the other entries are all black. A copy that went through
    // colours could not tell the other values apart, so equal bytes show that raw values were
    // moved.
    info.colors[5] = PlatRgbQuad{5, 5, 5, 0};
    PlatDC* other = PlatCreateCompatibleDC(nullptr);
    void* aBits = nullptr;
    void* bBits = nullptr;
    // Made without Make because these sections move between two contexts, so the test deletes most
    // of them itself at the end.
    PlatBitmap* a = PlatCreateDIBSection(nullptr, &info, PLAT_DIB_RGB_COLORS, &aBits);
    PlatBitmap* b = PlatCreateDIBSection(nullptr, &info, PLAT_DIB_RGB_COLORS, &bBits);
    ASSERT_TRUE(a && b && other);
    uint8_t* pa = static_cast<uint8_t*>(aBits);
    for (int i = 0; i < 16; ++i)
        pa[i] = static_cast<uint8_t>(i + 1); // memory row 0 is the bottom row
    PlatSelectBitmap(memDC_, a);
    PlatSelectBitmap(other, b);
    // The refused selection leaves a in place, and the copy below relies on that.
    EXPECT_EQ(PlatSelectBitmap(memDC_, b), nullptr) << "one context at a time";
    ASSERT_EQ(PlatBitBlt(other, 0, 0, 4, 4, memDC_, 0, 0, PLAT_SRCCOPY), 1);
    EXPECT_EQ(std::memcmp(aBits, bBits, 16), 0);
    // Scroll down by one row (logical rows grow downwards): rows 0..2 to 1..3.
    ASSERT_EQ(PlatBitBlt(memDC_, 0, 1, 4, 3, memDC_, 0, 0, PLAT_SRCCOPY), 1);
    // Logical row y is memory row 3 - y. Old rows 0 to 2 move to 1 to 3, so 13..16 now appears in
    // memory row 2 as well as in its old place, and 1..4 is gone. Rows must be copied in an order
    // that reads each one before it is overwritten.
    const uint8_t scrolled[16] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 13, 14, 15, 16};
    EXPECT_EQ(std::memcmp(aBits, scrolled, 16), 0);
    // Sideways within a row, overlapping.
    ASSERT_EQ(PlatBitBlt(memDC_, 1, 0, 3, 1, memDC_, 0, 0, PLAT_SRCCOPY), 1);
    // Logical row 0 is bytes 12 to 15. 13, 14, 15, 16 becomes 13, 13, 14, 15; a naive
    // left-to-right copy would spread 13 over the whole row.
    EXPECT_EQ(pa[12], 13);
    EXPECT_EQ(pa[13], 13);
    EXPECT_EQ(pa[15], 15);

    // Different formats convert: 16-bit 5-6-5 to 32-bit, and 32-bit to 8-bit by the
    // nearest table colour.
    PlatBitmapInfo i565 = Info(2, -1, 16, PLAT_BI_BITFIELDS);
    i565.masks[0] = 0xF800;
    i565.masks[1] = 0x07E0;
    i565.masks[2] = 0x001F;
    void* sBits = nullptr;
    void* dBits = nullptr;
    void* eBits = nullptr;
    PlatBitmap* s = PlatCreateDIBSection(nullptr, &i565, PLAT_DIB_RGB_COLORS, &sBits);
    PlatBitmapInfo i32 = Info(2, -1, 32);
    PlatBitmap* d = PlatCreateDIBSection(nullptr, &i32, PLAT_DIB_RGB_COLORS, &dBits);
    PlatBitmapInfo i8 = Info(2, -1, 8);
    // Neither colour matches exactly: full red 255 is nearest to the red of 250 in entry 1, and
    // full green to entry 2. The remaining entries are black.
    i8.colors[1] = PlatRgbQuad{0, 0, 250, 0};
    i8.colors[2] = PlatRgbQuad{0, 250, 0, 0};
    PlatBitmap* e = PlatCreateDIBSection(nullptr, &i8, PLAT_DIB_RGB_COLORS, &eBits);
    ASSERT_TRUE(s && d && e);
    static_cast<uint16_t*>(sBits)[0] = 0xF800;
    static_cast<uint16_t*>(sBits)[1] = 0x07E0;
    PlatSelectBitmap(memDC_, s);
    PlatSelectBitmap(other, d);
    ASSERT_EQ(PlatBitBlt(other, 0, 0, 2, 1, memDC_, 0, 0, PLAT_SRCCOPY), 1);
    // The unused top byte of a 32-bit pixel is masked off, so the check covers the colour alone.
    EXPECT_EQ(static_cast<uint32_t*>(dBits)[0] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(static_cast<uint32_t*>(dBits)[1] & 0xFFFFFFu, 0x00FF00u);
    PlatSelectBitmap(other, e); // frees d for the other context
    // A bitmap can be in one context at a time, so d had to leave the other context first. Getting
    // s back confirms what was selected here.
    ASSERT_EQ(PlatSelectBitmap(memDC_, d), s);
    ASSERT_EQ(PlatBitBlt(other, 0, 0, 2, 1, memDC_, 0, 0, PLAT_SRCCOPY), 1);
    EXPECT_EQ(static_cast<uint8_t*>(eBits)[0], 1);
    EXPECT_EQ(static_cast<uint8_t*>(eBits)[1], 2);

    EXPECT_EQ(PlatDeleteBitmap(e), 0) << "selected";
    // Deleting the context releases e, which was refused just above and can now be deleted with
    // the rest.
    PlatDeleteDC(other);
    for (PlatBitmap* bm : {a, b, s, e})
        EXPECT_EQ(PlatDeleteBitmap(bm), 1);
    bitmaps_.push_back(d); // still selected in memDC_: freed by TearDown
}

TEST_F(PlatGdiTest, PresentShowsChangesOnceAndTheRendererAgrees)
{
    uint8_t* bits = Make(Info(kWidth, -kHeight, 32));
    ASSERT_NE(bits, nullptr);
    uint32_t* p = reinterpret_cast<uint32_t*>(bits);
    // Red carries the low byte of x and blue that of y. At (300, 200) that is 300 - 256 = 44, or
    // 0x2C, and 200, or 0xC8.
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            p[size_t(y) * kWidth + size_t(x)] = uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF);
    // With no buffer the call only returns the frame count, which later checks compare against.
    const uint32_t before = PlatTestReadFrame(hwnd_, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(PlatBitBlt(windowDC_, 0, 0, kWidth, kHeight, memDC_, 0, 0, PLAT_SRCCOPY), 1);
    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    PlatTestReadFrame(hwnd_, frame.data(), frame.size(), nullptr, nullptr);
    // A copy changes the window's pending picture only; the frame read back stays black until the
    // next present.
    EXPECT_EQ(At(frame, 300, 200), 0xFF000000u) << "not presented yet";
    PlatPresent();
    EXPECT_EQ(PlatTestReadFrame(hwnd_, frame.data(), frame.size(), nullptr, nullptr), before + 1);
    EXPECT_EQ(At(frame, 300, 200), 0xFF2C00C8u);
    PlatPresent(); // nothing changed: no present
    EXPECT_EQ(PlatTestReadFrame(hwnd_, nullptr, 0, nullptr, nullptr), before + 1);

    std::vector<uint32_t> rendered(size_t(kWidth) * kHeight);
    int32_t rw = 0, rh = 0;
    // Not every video driver can be read back. Skipping leaves the test here, after the checks on
    // presenting have already run.
    if (!PlatTestReadRenderer(hwnd_, rendered.data(), rendered.size(), &rw, &rh))
        GTEST_SKIP() << "no renderer on this video driver";
    ASSERT_EQ(rw, kWidth);
    ASSERT_EQ(rh, kHeight);
    // The renderer's top byte is forced to FF so that only the colours have to agree, over the
    // whole frame.
    for (size_t i = 0; i < frame.size(); ++i)
        ASSERT_EQ(rendered[i] | 0xFF000000u, frame[i]) << i;
}

TEST_F(PlatGdiTest, DeviceCapsPalettesAndContexts)
{
    PlatDC* screen = PlatGetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_GT(PlatGetDeviceCaps(screen, PLAT_HORZRES), 0);
    EXPECT_GT(PlatGetDeviceCaps(screen, PLAT_VERTRES), 0);
    const int32_t bits = PlatGetDeviceCaps(screen, PLAT_BITSPIXEL);
    EXPECT_TRUE(bits == 16 || bits == 32) << bits;
    EXPECT_EQ(PlatGetDeviceCaps(windowDC_, PLAT_BITSPIXEL), bits);
    EXPECT_EQ(PlatGetDeviceCaps(screen, PLAT_PLANES), 1);
    EXPECT_EQ(PlatGetDeviceCaps(screen, PLAT_RASTERCAPS), 0) << "no palette device";
    // A null context gives 0 and does not stand for the screen; PlatGetDC(nullptr) is the way to
    // get that one.
    EXPECT_EQ(PlatGetDeviceCaps(nullptr, PLAT_HORZRES), 0);
    EXPECT_EQ(PlatGetSystemMetrics(PLAT_SM_CXSCREEN), PlatGetDeviceCaps(screen, PLAT_HORZRES));
    EXPECT_EQ(PlatGetSystemMetrics(PLAT_SM_CYCAPTION), 0);
    EXPECT_EQ(PlatGetSystemMetrics(PLAT_SM_CXFRAME), 0);
    PlatRect work;
    ASSERT_EQ(PlatGetWorkArea(&work), 1);
    EXPECT_GT(work.right - work.left, 0);
    EXPECT_LE(work.right - work.left, PlatGetDeviceCaps(screen, PLAT_HORZRES));

    EXPECT_EQ(PlatReleaseDC(nullptr, screen), 1);
    // Releasing the window's context does not end it: the next request returns the same pointer,
    // and the calls below go on using it.
    EXPECT_EQ(PlatReleaseDC(hwnd_, windowDC_), 1);
    EXPECT_EQ(PlatGetDC(hwnd_), windowDC_) << "the window's own context";
    // Each kind of context has its own way out: a memory context cannot be released, and a
    // window's or the screen's cannot be deleted.
    EXPECT_EQ(PlatReleaseDC(nullptr, memDC_), 0);
    EXPECT_EQ(PlatDeleteDC(windowDC_), 0);
    EXPECT_EQ(PlatDeleteDC(screen), 0);

    PlatPaletteEntry defaults[20];
    // Asking for 30 entries is cut to the 20 that exist. The array has room for exactly those, so
    // this count also guards its end.
    ASSERT_EQ(PlatGetPaletteEntries(PlatGetDefaultPalette(), 0, 30, defaults), 20u);
    EXPECT_EQ(defaults[1].red, 128);
    EXPECT_EQ(defaults[19].blue, 255);
    PlatPaletteEntry one{1, 2, 3, PLAT_PC_NOCOLLAPSE};
    // A palette needs at least one entry, and the version has to be 0x300.
    EXPECT_EQ(PlatCreatePalette(0x300, 0, &one), nullptr);
    EXPECT_EQ(PlatCreatePalette(0x200, 1, &one), nullptr);
    PlatPalette* p = PlatCreatePalette(0x300, 1, &one);
    ASSERT_NE(p, nullptr);
    PlatPaletteEntry out{};
    EXPECT_EQ(PlatGetPaletteEntries(p, 0, 1, &out), 1u);
    EXPECT_EQ(out.flags, PLAT_PC_NOCOLLAPSE);
    // Index 1 is just past the only entry, so nothing is copied and the count is 0.
    EXPECT_EQ(PlatGetPaletteEntries(p, 1, 1, &out), 0u);
    EXPECT_EQ(PlatDeletePalette(p), 1);
}

} // namespace

// The screen context (no window) holds the default palette, so palette-index
// sections and palette selection work on it as on a window's context.
TEST_F(PlatGdiTest, ScreenContextHoldsTheDefaultPalette)
{
    PlatDC* screen = PlatGetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    PlatPalette* stock = PlatGetDefaultPalette();
    PlatPalette* previous = PlatSelectPalette(screen, stock, 0);
    EXPECT_EQ(previous, stock);
    PlatBitmapInfo info = Info(4, 4, 8);
    // The remainder keeps each index within the default palette's 20 entries.
    for (int i = 0; i < 256; i++)
        info.paletteIndices[i] = static_cast<uint16_t>(i % 20);
    // The screen context is passed explicitly, since Make would use the window's context in place
    // of null. The section is still selected into memDC_ and deleted by TearDown.
    EXPECT_NE(Make(info, PLAT_DIB_PAL_COLORS, screen), nullptr);
    PlatReleaseDC(nullptr, screen);
}
