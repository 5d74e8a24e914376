// System cursors, the screen saver and the desktop queries with video up.
#include "WindowTestSupport.h"
#include "platform/PlatSysInfo.h"

namespace {

// Checks the cursor handles and show count, the screen saver switch and the choice of clock
// measuring time. Most of this state is shared by the whole process, so tests that change it put
// it back.
class PlatSystemTest : public WindowTest {};

TEST_F(PlatSystemTest, SystemCursorsAreSharedHandlesAndSetCursorReturnsThePrevious)
{
    void* arrow = PlatLoadCursor(PLAT_IDC_ARROW);
    void* wait = PlatLoadCursor(PLAT_IDC_WAIT);
    void* beam = PlatLoadCursor(PLAT_IDC_IBEAM);
    void* no = PlatLoadCursor(PLAT_IDC_NO);
    ASSERT_TRUE(arrow && wait && beam && no);
    EXPECT_EQ(PlatLoadCursor(PLAT_IDC_ARROW), arrow);
    EXPECT_NE(arrow, wait);
    EXPECT_NE(beam, no);
    EXPECT_EQ(PlatLoadCursor(12345), nullptr);
    void* before = PlatSetCursor(wait);
    EXPECT_EQ(PlatGetCursor(), wait);
    EXPECT_EQ(PlatSetCursor(arrow), wait);
    // The address of a local variable is a valid pointer but no cursor handle, so the handle must
    // be recognised by its value.
    EXPECT_EQ(PlatSetCursor(reinterpret_cast<void*>(&before)), arrow) << "not a cursor: none";
    EXPECT_EQ(PlatGetCursor(), nullptr);
    PlatSetCursor(before);
}

TEST_F(PlatSystemTest, ScreenSaverStartsAllowedAndFollowsTheSwitch)
{
    EXPECT_EQ(PlatGetScreenSaverActive(), 1) << "video must not switch it off by itself";
    PlatSetScreenSaverActive(0);
    EXPECT_EQ(PlatGetScreenSaverActive(), 0);
    PlatSetScreenSaverActive(1);
    EXPECT_EQ(PlatGetScreenSaverActive(), 1);
}

TEST_F(PlatSystemTest, CursorCountSurvivesAVideoRestart)
{
    const int start = PlatGetCursorShowCount();
    EXPECT_EQ(PlatShowCursor(0), start - 1);
    // The count stands one below its start here, so a restart that reset it would be noticed.
    // PlatShowCursor returns the count after the change.
    PlatVideoShutdown();
    EXPECT_EQ(PlatGetCursorShowCount(), start - 1);
    ASSERT_EQ(PlatVideoInit(), 1);
    EXPECT_EQ(PlatShowCursor(1), start);
}

// Test programs measure the processor clock briefly; without the test setting the
// program's own interval stands.
TEST(PlatClockMeasureTest, TestProgramsMeasureBrieflyAndTheProgramAsItAsks)
{
    const uint32_t saved = PlatTestClockMeasureMs();
    EXPECT_GT(saved, 0u);
    EXPECT_LT(saved, 100u);
    // The test setting wins over the 1000 asked for. Once it is 0, the argument passes through
    // unchanged.
    EXPECT_EQ(PlatClockMeasureMs(1000), saved);
    PlatTestSetClockMeasureMs(0);
    EXPECT_EQ(PlatClockMeasureMs(1000), 1000u);
    EXPECT_EQ(PlatClockMeasureMs(250), 250u);
    PlatTestSetClockMeasureMs(saved);
}

} // namespace
