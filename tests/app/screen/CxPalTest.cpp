// The OS palette: its entries in blue, green, red order, the default colours and
// the operating-system palette made from them, red, green, blue with the flags of
// each mode.
#include "app/screen/CxPal.h"
#include "platform/PlatGdi.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Checks the palette object through both of its views, the 256 entries it keeps itself and the
// platform palette read back from its handle. Each test builds its own object, fills it with
// CreateDefault or CreateOSPalette, and compares the two through OSEntries. The mode passed in
// shapes the flags of the platform palette only. An error stays in the object and blocks later
// creation, so the refused calls come last in their test.
class CxOSPaletteTest : public surftest::SurfaceTest {};

std::vector<PlatPaletteEntry> OSEntries(const CxOSPalette& pal)
{
    // Shrunk below to the number of entries the platform reports, so the callers' size checks also
    // test how long the palette is.
    std::vector<PlatPaletteEntry> out(256);
    EXPECT_NE(pal.GetOSPalette(), nullptr);
    if (pal.GetOSPalette())
        out.resize(PlatGetPaletteEntries(pal.GetOSPalette(), 0, 256, out.data()));
    return out;
}

TEST_F(CxOSPaletteTest, NewPaletteIsZeroWithoutSystemPalette)
{
    CxOSPalette pal;
    EXPECT_EQ(pal.GetOSPalette(), nullptr);
    for (int i = 0; i < 256; i++) {
        const ST_PALENTRY& e = pal.GetEntries()[i];
        ASSERT_EQ(e.blue | e.green | e.red | e.flags, 0) << i;
    }
    static_assert(sizeof(ST_PALENTRY) == 4, "a Windows colour quad");
}

TEST_F(CxOSPaletteTest, DefaultPaletteIsGreyRampWithStaticColoursInBgrOrder)
{
    CxOSPalette pal;
    ASSERT_EQ(pal.CreateDefault(0), 0);
    // The rows sit on both sides of each border: 9 and 246 are static colours, while 10 and 245
    // belong to the ramp, where the index is the grey level.
    struct Case {
        int index;
        uint8_t red, green, blue;
    } cases[] = {{0, 0, 0, 0},         {1, 128, 0, 0},       {4, 0, 0, 128},       {8, 192, 220, 192},
                 {9, 166, 202, 240},   {10, 10, 10, 10},     {100, 100, 100, 100}, {245, 245, 245, 245},
                 {246, 255, 251, 240}, {247, 160, 160, 164}, {249, 255, 0, 0},     {252, 0, 0, 255},
                 {255, 255, 255, 255}};
    const std::vector<PlatPaletteEntry> os = OSEntries(pal);
    ASSERT_EQ(os.size(), 256u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Reading raw bytes tests the order in memory, which the field names alone would not show.
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&pal.GetEntries()[c.index]);
        EXPECT_EQ(raw[0], c.blue);
        EXPECT_EQ(raw[1], c.green);
        EXPECT_EQ(raw[2], c.red);
        EXPECT_EQ(raw[3], 0);
        EXPECT_EQ(os[c.index].red, c.red);
        EXPECT_EQ(os[c.index].green, c.green);
        EXPECT_EQ(os[c.index].blue, c.blue);
    }
}

TEST_F(CxOSPaletteTest, SystemPaletteFlagsFollowTheMode)
{
    // Mode 2 expects index | 2: 100 gives 102, and 255 stays 255 where an addition would overflow
    // the byte. The reserved range of mode 1 ends at 244, one entry before the range of mode 0.
    struct Case {
        int32_t mode;
        int index;
        uint8_t flags;
    } cases[] = {
        {0, 9, 0},
        {0, 10, PLAT_PC_NOCOLLAPSE},
        {0, 245, PLAT_PC_NOCOLLAPSE},
        {0, 246, 0},
        {1, 9, 0},
        {1, 10, PLAT_PC_RESERVED},
        {1, 244, PLAT_PC_RESERVED},
        {1, 245, 0},
        {2, 0, 2},
        {2, 1, 3},
        {2, 100, 102},
        {2, 255, 255},
        {3, 253, 255}, // bit 1 wins over bit 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " entry " << c.index);
        CxOSPalette pal;
        ASSERT_EQ(pal.CreateDefault(c.mode), 0);
        const std::vector<PlatPaletteEntry> os = OSEntries(pal);
        ASSERT_EQ(os.size(), 256u);
        EXPECT_EQ(os[c.index].flags, c.flags);
        EXPECT_EQ(pal.GetEntries()[c.index].flags, 0) << "the entries keep flags 0";
    }
}

TEST_F(CxOSPaletteTest, CreateOSPaletteCopiesForeignEntriesAndReplacesTheHandle)
{
    CxOSPalette pal;
    ASSERT_EQ(pal.CreateDefault(0), 0);
    // Fields run blue, green, red, flags; the flags of 9 must not reach the platform palette.
    ST_PALENTRY mine[3] = {{1, 2, 3, 9}, {4, 5, 6, 9}, {7, 8, 9, 9}};
    ASSERT_EQ(pal.CreateOSPalette(mine, 3, 0), 0);
    EXPECT_EQ(pal.GetEntries()[2].blue, 7);
    EXPECT_EQ(pal.GetEntries()[2].red, 9);
    EXPECT_EQ(pal.GetEntries()[100].red, 100) << "entries past the count stay";
    const std::vector<PlatPaletteEntry> os = OSEntries(pal);
    ASSERT_EQ(os.size(), 3u);
    EXPECT_EQ(os[1].red, 6);
    EXPECT_EQ(os[1].green, 5);
    EXPECT_EQ(os[1].blue, 4);
    EXPECT_EQ(os[1].flags, 0) << "mode 0 leaves entries below 10 alone";

    // Counts the 256 entries cannot hold are refused, not copied.
    EXPECT_EQ(pal.CreateOSPalette(mine, 300, 0), 16);
    EXPECT_EQ(pal.GetError(), 16);
    // The count of 256 is valid here, so the 16 comes from the error kept since the previous call.
    EXPECT_EQ(pal.CreateOSPalette(pal.GetEntries(), 256, 0), 16) << "an object with an error does nothing";

    pal.ReleaseOSPalette();
    EXPECT_EQ(pal.GetOSPalette(), nullptr);
}

} // namespace
