// The Targa reader: files written by a small writer for every image type, depth and
// origin corner, raw and run-length; the palette from the colour map; the screen
// format conversion; and malformed files, which must fail cleanly.
#include "BlitTestUtil.h"
#include "graphics/KivImageFilters.h"

#include <cstdio>
#include <string>

using blittest::Px;
using surftest::Pixels;
using surftest::Reports;
using surftest::SurfaceTest;

namespace {

// Loads Targa files through CxDrawSurface and compares the surface, error code and report with
// what went into the file, then checks the rules of the image filter table that picks the loader.
// Picture builds a TgaImage, WriteTga turns it into bytes through FileOrder and either PutPixel or
// PutRunLength, Save writes a temporary file and Load reads it back. The filter table,
// g_nScreenPixelFormat and the Reports list are shared state: the fixture sets up the first two,
// and a test that reads Reports clears it first.
enum {
    kMapped = 1,
    kTrueColour = 2,
    kRleMapped = 9,
    kRleTrueColour = 10
};
// Descriptor bits: 0x20 set means rows run from the top, 0x10 set means columns run from the
// right.
enum {
    kBottomLeft = 0x00,
    kBottomRight = 0x10,
    kTopLeft = 0x20,
    kTopRight = 0x30
};

// What the writer puts in a file.  Pixels are surface values of the depth, top-left
// first (24 bits: 0xBBGGRR); the writer stores them from the origin corner.
struct TgaImage {
    uint8_t type = kTrueColour;
    uint8_t depth = 24;
    uint8_t descriptor = kTopLeft;
    uint16_t width = 0, height = 0;
    // Must hold at least width * height values, because FileOrder indexes it without a check.
    Px pixels;
    std::string id;
    bool hasMap = false;
    uint16_t mapFirst = 0;
    // Each 8 bits above 24 add one 0xFF byte after the three colour bytes, so 32 gives four-byte
    // entries.
    uint8_t mapEntryBits = 24;
    std::vector<uint8_t> mapRGB; // red, green, blue triples (stored blue, green, red)
};

void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// Depth 15 takes two bytes, like 16. A depth without a case appends nothing.
void PutPixel(std::vector<uint8_t>& out, uint32_t v, int depth)
{
    switch (depth) {
    case 8:
        out.push_back(uint8_t(v));
        break;
    case 15:
    case 16:
        Put16(out, v);
        break;
    case 24: // memory order blue, green, red: the top byte of the value first
        out.push_back(uint8_t(v >> 16));
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
        break;
    // Low half first: 0x81030507 goes out as 07 05 03 81, while the 24-bit case sends 0x030507 as
    // 03 05 07.
    case 32:
        Put16(out, v);
        Put16(out, v >> 16);
        break;
    }
}

// The pixels in file order for the image's origin corner.
Px FileOrder(const TgaImage& img)
{
    const int origin = img.descriptor & 0x30;
    const bool bottomUp = origin == kBottomLeft || origin == kBottomRight;
    const bool rightToLeft = origin == kBottomRight || origin == kTopRight;
    Px out;
    for (int r = 0; r < img.height; r++)
        for (int c = 0; c < img.width; c++) {
            // Row r and column c count in file order; x and y are the matching place in the
            // top-left based pixels. For 5 x 3 with kBottomRight the first file pixel has y = 2
            // and x = 4, index 14.
            const int y = bottomUp ? img.height - 1 - r : r, x = rightToLeft ? img.width - 1 - c : c;
            out.push_back(img.pixels[size_t(y) * img.width + size_t(x)]);
        }
    return out;
}

// Run-length packets over the whole stream (packets cross row ends).
void PutRunLength(std::vector<uint8_t>& out, const Px& px, int depth)
{
    // Traced on the base pattern of Picture stored from the top left: 1 2 3 4 goes out raw (0x03),
    // the four 5s as a run (0x83), 9 10 raw (0x01) and the five 11s as a run (0x84). The 5s start
    // at the end of the first row, so their run crosses into the second.
    size_t i = 0;
    while (i < px.size()) {
        size_t run = 1;
        // The low seven bits of a packet byte hold the count minus one, so a packet covers at most
        // 128 pixels.
        while (i + run < px.size() && run < 128 && px[i + run] == px[i])
            run++;
        if (run >= 2) {
            out.push_back(uint8_t(0x80 | (run - 1)));
            PutPixel(out, px[i], depth);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Takes a further pixel only while it differs from the one after it, so a raw packet stops
        // just before the next run. The last pixel has no successor and is taken if there is room.
        while (i + raw < px.size() && raw < 128 && (i + raw + 1 >= px.size() || px[i + raw] != px[i + raw + 1]))
            raw++;
        out.push_back(uint8_t(raw - 1));
        for (size_t k = 0; k < raw; k++)
            PutPixel(out, px[i + k], depth);
        i += raw;
    }
}

std::vector<uint8_t> WriteTga(const TgaImage& img)
{
    std::vector<uint8_t> out;
    const uint16_t mapLength = uint16_t(img.mapRGB.size() / 3);
    out.push_back(uint8_t(img.id.size()));
    out.push_back(img.hasMap ? 1 : 0);
    out.push_back(img.type);
    Put16(out, img.mapFirst);
    Put16(out, mapLength);
    out.push_back(img.mapEntryBits);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, img.width);
    Put16(out, img.height);
    out.push_back(img.depth);
    out.push_back(img.descriptor);
    out.insert(out.end(), img.id.begin(), img.id.end());
    if (img.hasMap)
        for (size_t i = 0; i + 2 < img.mapRGB.size(); i += 3) {
            out.push_back(img.mapRGB[i + 2]);
            out.push_back(img.mapRGB[i + 1]);
            out.push_back(img.mapRGB[i]);
            for (int extra = 24; extra < img.mapEntryBits; extra += 8)
                out.push_back(0xFF);
        }
    const Px px = FileOrder(img);
    if (img.type == kRleMapped || img.type == kRleTrueColour)
        PutRunLength(out, px, img.depth);
    else
        for (uint32_t v : px)
            PutPixel(out, v, img.depth);
    return out;
}

// Fixture that leaves LoadTarga as the sole registered filter, then removes the files and restores
// the screen format.
class TargaTest : public SurfaceTest {
protected:
    void SetUp() override
    {
        m_savedScreen = g_nScreenPixelFormat;
        // With 0 here a 16-bit file keeps its 555 pixels; a value left from elsewhere could change
        // the pixels that the tests expect.
        g_nScreenPixelFormat = 0;
        // An emptied table has room for .tga; a full one would ignore it and still return 0.
        UnregisterImageFilter("*");
        RegisterImageFilter(".tga", LoadTarga, nullptr);
    }
    void TearDown() override
    {
        UnregisterImageFilter("*");
        g_nScreenPixelFormat = m_savedScreen;
        for (const std::string& p : m_files)
            std::remove(p.c_str());
    }

    // Records each path for TearDown. The count in m_files keeps two saves in one test from
    // overwriting each other.
    std::string Save(const std::vector<uint8_t>& bytes, const char* name = "image.tga")
    {
        // The test's own name keeps parallel test processes off each other's files.
        const std::string path = ::testing::TempDir() + "kiv_targa_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                                 std::to_string(m_files.size()) + "_" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used
        // in a function that returns a string.
        EXPECT_TRUE(f != nullptr);
        if (f) {
            if (!bytes.empty())
                std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        m_files.push_back(path);
        return path;
    }

    std::vector<std::string> m_files;
    uint8_t m_savedScreen = 0;
};

// A 5 x 3 picture with runs, for the depth.
TgaImage Picture(uint8_t type, uint8_t depth, uint8_t descriptor)
{
    TgaImage img;
    img.type = type;
    img.depth = depth;
    img.descriptor = descriptor;
    img.width = 5;
    img.height = 3;
    // Depth 32 needs its own mask because shifting a 32-bit value by 32 is undefined.
    const uint32_t mask = depth == 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
    const uint32_t base[15] = {1, 2, 3, 4, 5, 5, 5, 5, 9, 10, 11, 11, 11, 11, 11};
    // The multiplier gives the bytes of a pixel different values, so swapped bytes show: b = 1
    // becomes 0x07 at 8 bits, 0x0507 at 16 and 0x030507 at 24. At 32 bits it becomes 0x81030507,
    // which also tests a top byte with its high bit set.
    for (uint32_t b : base)
        img.pixels.push_back((b * 0x01030507u + (depth == 32 ? 0x80000000u : 0)) & mask);
    return img;
}

// The expected pixels are the same for the four origins, as Picture ignores the descriptor when it
// fills them; only the file order changes.
TEST_F(TargaTest, EveryTypeDepthAndOrigin)
{
    struct Kind {
        uint8_t type, depth;
    } kinds[] = {{kMapped, 8},    {kTrueColour, 8},     {kTrueColour, 16},    {kTrueColour, 24},   {kTrueColour, 32},
                 {kRleMapped, 8}, {kRleTrueColour, 16}, {kRleTrueColour, 24}, {kRleTrueColour, 32}};
    for (const Kind& k : kinds)
        for (uint8_t origin : {kBottomLeft, kBottomRight, kTopLeft, kTopRight}) {
            SCOPED_TRACE("type " + std::to_string(k.type) + " depth " + std::to_string(k.depth) + " origin " +
                         std::to_string(origin));
            TgaImage img = Picture(k.type, k.depth, origin);
            // The 16-character ID moves the pixel data from offset 18 to 34, so a loader that
            // ignored the ID length would read text as pixels.
            img.id = "made by the test";
            const std::string path = Save(WriteTga(img));
            CxDrawSurface s;
            ASSERT_EQ(s.Load(path.c_str(), 0), 0);
            EXPECT_EQ(s.GetWidth(), 5);
            EXPECT_EQ(s.GetHeight(), 3);
            EXPECT_EQ(s.GetBitsPerPixel(), k.depth);
            EXPECT_EQ(Pixels(s), img.pixels);
            EXPECT_EQ(s.GetPixelFormat(), k.depth == 16 ? KIV_PF_555 : k.depth == 8 ? KIV_PF_PALETTE : KIV_PF_888);
            CxString name;
            s.GetName(name);
            EXPECT_EQ(name.Compare(path.c_str()), 0);
        }
}

// The bytes are written by hand, so the loader is checked against the packet format itself and not
// against PutRunLength. The header gives a 7 x 1 image, which the 4 + 3 pixels fill exactly.
TEST_F(TargaTest, RunAndRawPackets)
{
    // 0x83 + one pixel: four times; 0x02 + three pixels: copied.
    const std::vector<uint8_t> bytes = {0, 0, kRleMapped, 0, 0, 0,        0,    0, 0,    0, 0, 0,
                                        7, 0, 1,          0, 8, kTopLeft, 0x83, 5, 0x02, 1, 2, 3};
    CxDrawSurface s;
    ASSERT_EQ(s.Load(Save(bytes).c_str(), 0), 0);
    EXPECT_EQ(Pixels(s), (Px{5, 5, 5, 5, 1, 2, 3}));
}

TEST_F(TargaTest, ColourMapBecomesThePalette)
{
    TgaImage img = Picture(kMapped, 8, kTopLeft);
    img.hasMap = true;
    for (int i = 0; i < 256; i++) {
        img.mapRGB.push_back(uint8_t(i));
        img.mapRGB.push_back(uint8_t(255 - i));
        img.mapRGB.push_back(uint8_t(i * 7));
    }
    CxDrawSurface s;
    ASSERT_EQ(s.Load(Save(WriteTga(img)).c_str(), 0), 0);
    EXPECT_EQ(std::vector<uint8_t>(s.GetPalette(), s.GetPalette() + 768), img.mapRGB);
}

TEST_F(TargaTest, PartialColourMapLeavesTheOtherEntries)
{
    TgaImage img = Picture(kMapped, 8, kTopLeft);
    img.hasMap = true;
    // Entries 10 and 11 land at palette bytes 30 to 35, three bytes each; the rest must equal
    // SetDefaultPalette.
    img.mapFirst = 10;
    img.mapRGB = {1, 2, 3, 4, 5, 6};
    CxDrawSurface s;
    ASSERT_EQ(s.Load(Save(WriteTga(img)).c_str(), 0), 0);
    const uint8_t* pal = s.GetPalette();
    EXPECT_EQ(std::vector<uint8_t>(pal + 30, pal + 36), img.mapRGB);
    uint8_t defaults[768];
    SetDefaultPalette(defaults);
    EXPECT_EQ(std::vector<uint8_t>(pal, pal + 30), std::vector<uint8_t>(defaults, defaults + 30));
    EXPECT_EQ(std::vector<uint8_t>(pal + 36, pal + 768), std::vector<uint8_t>(defaults + 36, defaults + 768));
}

TEST_F(TargaTest, SixteenBitImagesTakeTheScreenFormat)
{
    TgaImage img = Picture(kTrueColour, 16, kTopLeft);
    img.pixels.assign(15, 0x7FFF);
    const std::string path = Save(WriteTga(img));
    CxDrawSurface before;
    ASSERT_EQ(before.Load(path.c_str(), 0), 0);
    EXPECT_EQ(before.GetPixelFormat(), KIV_PF_555);
    EXPECT_EQ(before.GetPixel(0, 0), 0x7FFFu);

    // In 565 the channels of 0x7FFF become red 31 << 11 = 0xF800, green 62 << 5 = 0x07C0 and blue
    // 0x001F, together 0xFFDF. TearDown puts the global back.
    g_nScreenPixelFormat = KIV_PF_565;
    CxDrawSurface after;
    ASSERT_EQ(after.Load(path.c_str(), 0), 0);
    EXPECT_EQ(after.GetPixelFormat(), KIV_PF_565);
    EXPECT_EQ(after.GetPixel(0, 0), 0xFFDFu); // green 31 shifted to 62
}

TEST_F(TargaTest, UpperCaseExtensionLoads)
{
    CxDrawSurface s;
    EXPECT_EQ(s.Load(Save(WriteTga(Picture(kTrueColour, 24, kBottomLeft)), "IMAGE.TGA").c_str(), 0), 0);
}

// Header bytes of a 3 x 1 true-colour 8-bit image, top-left, no map.
std::vector<uint8_t> Header(uint8_t type = kTrueColour, uint16_t w = 3, uint16_t h = 1, uint8_t depth = 8)
{
    return {0,     0,       type, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8),
            depth, kTopLeft};
}

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(TargaTest, MalformedFilesFailCleanly)
{
    // Builds a header that announces a colour map: byte 1 is the flag, bytes 3 and 4 the first
    // index, 5 and 6 the entry count, 7 the bits per entry. The caller appends the map bytes.
    auto withMap = [](uint8_t type, uint16_t first, uint16_t length, uint8_t bits) {
        std::vector<uint8_t> h = Header(type);
        h[1] = 1;
        h[3] = uint8_t(first);
        h[4] = uint8_t(first >> 8);
        h[5] = uint8_t(length);
        h[6] = uint8_t(length >> 8);
        h[7] = bits;
        return h;
    };
    std::vector<uint8_t> shortId = Header() + std::vector<uint8_t>{1, 2, 3};
    shortId[0] = 200;
    // 30000 x 30000 at 16 bits is 1,800,000,000 bytes, within 32 bits, so the missing data is what
    // gets reported. 65535 x 65535 at 8 bits is 4,294,836,225 bytes, above the signed 32-bit
    // maximum of 2,147,483,647, and must be refused as too large although its pixel data is
    // missing as well. A map of 2 entries from 255 would need index 256. In a 3-pixel image 0x85
    // asks for six pixels, and the second 0x01 packet would bring the total to four.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t code;
        const char* message;
    } cases[] = {
        {"empty file", {}, 13, "Could not read TARGA header from buffer."},
        {"shorter than the header", std::vector<uint8_t>(17, 0), 13, "Could not read TARGA header from buffer."},
        {"type 0", Header(0), 10, "Targa file does not contain image data!"},
        {"type 3", Header(3) + std::vector<uint8_t>{1, 2, 3}, 10, "Unsupported Targa file type!"},
        {"depth 12", Header(kTrueColour, 3, 1, 12) + std::vector<uint8_t>(6, 0), 10, "Unsupported Targa pixel depth!"},
        {"a huge image in a tiny file", Header(kTrueColour, 30000, 30000, 16) + std::vector<uint8_t>(6, 0), 10,
         "Targa image data is truncated!"},
        {"a huge run-length image in a tiny file",
         Header(kRleTrueColour, 30000, 30000, 16) + std::vector<uint8_t>{0xFF, 1, 2}, 10,
         "Targa image data is truncated!"},
        {"no pixels", Header(kTrueColour, 0, 1), 10, "Targa file does not contain image data!"},
        {"image ID past the end", shortId, 10, "Targa image data is truncated!"},
        {"raw pixels one byte short", Header() + std::vector<uint8_t>{1, 2}, 10, "Targa image data is truncated!"},
        {"colour map past the end", withMap(kMapped, 0, 4, 24) + std::vector<uint8_t>(9, 0), 10,
         "Targa colour map runs past the end of the file!"},
        {"colour map beyond 256 entries", withMap(kMapped, 255, 2, 24) + std::vector<uint8_t>(6 + 3, 0), 10,
         "Targa colour map does not fit the palette!"},
        {"colour map of 32-bit entries", withMap(kMapped, 0, 2, 32) + std::vector<uint8_t>(8 + 3, 0), 10,
         "Targa colour map does not fit the palette!"},
        {"run-length data ends early", Header(kRleTrueColour) + std::vector<uint8_t>{0x81, 7}, 10,
         "Targa image data is truncated!"},
        {"run-length pixel missing", Header(kRleTrueColour) + std::vector<uint8_t>{0x82}, 10,
         "Targa image data is truncated!"},
        {"raw packet missing bytes", Header(kRleTrueColour) + std::vector<uint8_t>{0x02, 1, 2}, 10,
         "Targa image data is truncated!"},
        {"run past the image", Header(kRleTrueColour) + std::vector<uint8_t>{0x85, 7}, 10,
         "Targa run-length packet runs past the image!"},
        {"raw packet past the image", Header(kRleTrueColour) + std::vector<uint8_t>{0x01, 1, 2, 0x01, 3, 4}, 10,
         "Targa run-length packet runs past the image!"},
        {"a size beyond 32 bits", Header(kTrueColour, 65535, 65535, 32), 10, "Targa image is too large!"},
        {"a size beyond 32 bits at 8 bits", Header(kTrueColour, 65535, 65535, 8), 10, "Targa image is too large!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reports().clear();
        CxDrawSurface s;
        EXPECT_EQ(s.Load(Save(c.bytes).c_str(), 0), c.code);
        EXPECT_EQ(s.GetError(), c.code);
        ASSERT_FALSE(Reports().empty());
        EXPECT_EQ(Reports().back().code, c.code);
        EXPECT_EQ(Reports().back().text, c.message);
    }
}

TEST_F(TargaTest, FifteenBitImagesLoadAsSixteenBit555)
{
    for (uint8_t type : {uint8_t(kTrueColour), uint8_t(kRleTrueColour)}) {
        SCOPED_TRACE("type " + std::to_string(type));
        // The 16-bit picture also fits 15 bits: its largest value is 11 * 0x0507 = 0x374D, below
        // 0x8000. Both depths are written as two bytes, so only the depth byte in the header
        // differs.
        TgaImage img = Picture(type, 16, kBottomLeft);
        img.depth = 15;
        CxDrawSurface s;
        ASSERT_EQ(s.Load(Save(WriteTga(img)).c_str(), 0), 0);
        EXPECT_EQ(s.GetBitsPerPixel(), 16);
        EXPECT_EQ(s.GetPixelFormat(), KIV_PF_555);
        EXPECT_EQ(Pixels(s), img.pixels);
    }
}

// The .tga filter is found, so the error must come from opening the file and not from the table
// lookup.
TEST_F(TargaTest, MissingFileGivesTheFileError)
{
    CxDrawSurface s;
    EXPECT_EQ(s.Load((::testing::TempDir() + "kiv_no_such_image.tga").c_str(), 0), KIV_ERR_OPEN);
}

// A true-colour image does not need its map, so the loader must step over one that it would refuse
// in a colour-mapped image. Here the pixels start 10 * 4 = 40 bytes after the header.
TEST_F(TargaTest, TrueColourImageWithAnUnusableMapStillLoads)
{
    TgaImage img = Picture(kTrueColour, 24, kTopLeft);
    img.hasMap = true;
    img.mapFirst = 250;
    img.mapEntryBits = 32;
    img.mapRGB.assign(30, 9); // 10 entries from 250: beyond the palette, and 32 bits each
    CxDrawSurface s;
    ASSERT_EQ(s.Load(Save(WriteTga(img)).c_str(), 0), 0);
    EXPECT_EQ(Pixels(s), img.pixels);
}

TEST_F(TargaTest, CallersMemoryIsNeverWrittenPastItsSize)
{
    // Four bytes hold exactly one 32-bit pixel, while the 5 x 3 picture at 24 bits needs at least
    // 45, so Load has to give the surface other memory.
    uint8_t small[4] = {1, 2, 3, 4};
    CxDrawSurface s(1, 1, 32, small, 0);
    TgaImage img = Picture(kTrueColour, 24, kTopLeft);
    ASSERT_EQ(s.Load(Save(WriteTga(img)).c_str(), 0), 0);
    EXPECT_FALSE(s.HasExternalBits());
    EXPECT_EQ(Pixels(s), img.pixels);
    EXPECT_EQ(std::vector<uint8_t>(small, small + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(TargaTest, BottomLeftAndTopLeftGiveTheSameSurface)
{
    CxDrawSurface a, b;
    ASSERT_EQ(a.Load(Save(WriteTga(Picture(kTrueColour, 16, kBottomLeft))).c_str(), 0), 0);
    ASSERT_EQ(b.Load(Save(WriteTga(Picture(kTrueColour, 16, kTopLeft))).c_str(), 0), 0);
    EXPECT_EQ(surftest::Bytes(a), surftest::Bytes(b));
}

// ---------------------------------------------------------------------------
// The filter table

int32_t NoLoad(CxDrawSurface*, const char*, int32_t) { return 0; }

// Each test starts with .tga registered through LoadTarga without a save function, inherited from
// TargaTest.
class ImageFilterTest : public TargaTest {};

TEST_F(ImageFilterTest, RegistrationRules)
{
    // Drops the .tga entry from SetUp, which would otherwise satisfy the x.tga load below.
    UnregisterImageFilter("*");
    Reports().clear();
    EXPECT_EQ(RegisterImageFilter("tga", LoadTarga, nullptr), KIV_ERR_ARGUMENT);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].text, "Extension MUST include the period as in '.pcx'");
    // Seven characters fit; eight would be cut, so they are refused.
    EXPECT_EQ(RegisterImageFilter(".abcdefgh", NoLoad, nullptr), KIV_ERR_ARGUMENT);
    ASSERT_EQ(Reports().size(), 2u);
    EXPECT_EQ(Reports()[1].text, "Extension '.abcdefgh' is longer than 7 characters");
    CxDrawSurface s;
    EXPECT_EQ(s.Load("x.tga", 0), KIV_ERR_UNKNOWN); // nothing was stored
    // The path ends in the refused extension less its last character, so a shortened copy stored
    // by mistake would match here.
    EXPECT_EQ(s.Load("x.abcdefg", 0), KIV_ERR_UNKNOWN);
    EXPECT_EQ(RegisterImageFilter(".abcdef", NoLoad, nullptr), 0);
    CxDrawSurface s7;
    EXPECT_EQ(s7.Load("x.abcdef", 0), 0);
    UnregisterImageFilter("*");

    // Twenty entries fill the table; the twenty-first is ignored with result 0.
    for (int i = 0; i < KIV_MAX_IMAGE_FILTERS; i++)
        EXPECT_EQ(RegisterImageFilter((".x" + std::to_string(i)).c_str(), NoLoad, nullptr), 0);
    // The result does not tell a stored filter from an ignored one; only the failed load below
    // shows that the table was full.
    EXPECT_EQ(RegisterImageFilter(".tga", LoadTarga, nullptr), 0);
    CxDrawSurface t;
    EXPECT_EQ(t.Load("x.tga", 0), KIV_ERR_UNKNOWN);
    CxDrawSurface u;
    // NoLoad returns 0 without opening anything, so these paths need no file.
    EXPECT_EQ(u.Load("x.X7", 0), 0); // case does not matter

    // "*" empties the table; a plain extension matches regardless of case.
    UnregisterImageFilter(".X3");
    CxDrawSurface v;
    EXPECT_EQ(v.Load("y.x3", 0), KIV_ERR_UNKNOWN);
    UnregisterImageFilter("*");
    CxDrawSurface w;
    EXPECT_EQ(w.Load("y.x7", 0), KIV_ERR_UNKNOWN);
}

TEST_F(ImageFilterTest, LoadAndSaveFindTheirFilter)
{
    // An entry with neither function separates the two failures: 13 when no entry matches, 16 when
    // the entry lacks the needed function.
    RegisterImageFilter(".nol", nullptr, nullptr);
    struct Case {
        const char* what;
        bool save;
        const char* path;
        int32_t code;
        // The text for 13 quotes the whole path, that for 16 the extension as registered, so
        // PIC.TGA still reports '.tga'.
        std::string message;
    } cases[] = {
        {"load of .tga.bak", false, "pic.tga.bak", 13, "No image filter registered for 'pic.tga.bak'"},
        {"load without a load function", false, "pic.nol", 16, "No Load function registered for '.nol'"},
        {"save of .tga", true, "pic.tga", 16, "No Save function registered for '.tga'"},
        {"save of .TGA", true, "PIC.TGA", 16, "No Save function registered for '.tga'"},
        {"save of another extension", true, "pic.bmp", 13, "No image filter registered for 'pic.bmp'"},
        {"save of an extension found twice", true, "pic.tga.tga", 13, "No image filter registered for 'pic.tga.tga'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reports().clear();
        CxDrawSurface s;
        EXPECT_EQ(c.save ? s.Save(c.path, 0) : s.Load(c.path, 0), c.code);
        EXPECT_EQ(s.GetError(), c.code);
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_EQ(Reports()[0].code, c.code);
        EXPECT_EQ(Reports()[0].text, c.message);
    }
}

TEST_F(ImageFilterTest, LoadImageSurfaceReturnsTheSurfaceEvenOnFailure)
{
    // The caller owns the returned surface. A failed load still gives a non-null pointer, so
    // callers have to check GetError and not the pointer.
    std::unique_ptr<CxDrawSurface> ok(LoadImageSurface(Save(WriteTga(Picture(kTrueColour, 32, kTopRight))).c_str()));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->GetError(), 0);
    EXPECT_EQ(ok->GetWidth(), 5);
    std::unique_ptr<CxDrawSurface> bad(LoadImageSurface((::testing::TempDir() + "kiv_missing.tga").c_str()));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->GetError(), KIV_ERR_OPEN);
}

TEST_F(ImageFilterTest, NoMovieFilters)
{
    EXPECT_EQ(IsMovieFile("intro.avi"), 0);
    EXPECT_EQ(IsMovieFile("intro.tga"), 0);
    Reports().clear();
    EXPECT_EQ(LoadMovieFile("intro.avi", 0), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].code, 13);
    EXPECT_EQ(Reports()[0].text, "No movie filter registered for 'intro.avi'");
}

} // namespace
