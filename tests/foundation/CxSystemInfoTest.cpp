// The machine probe (QuerySystemInfo) and the trace output (ConsolePrintf).
#include "foundation/CxOutputListener.h"
#include "foundation/CxSysInfo.h"
#include "platform/PlatTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

// The first query measures the clock (over a sleep of PlatTestClockMeasureMs in test
// programs, a full second in the program); later ones are free.
TEST(QuerySystemInfoTest, DetectsOnceThenAnswersAtOnce)
{
    using Clock = std::chrono::steady_clock;
    // From t0 to t1 runs the first query, which may have to measure; from t1 to t2 run five
    // repeats, which must give the same figure and share one limit of 100 ms.
    Clock::time_point t0 = Clock::now();
    uint32_t mhz = QuerySystemInfo(KIV_SYSINFO_CPU_MHZ, nullptr);
    Clock::time_point t1 = Clock::now();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(QuerySystemInfo(KIV_SYSINFO_CPU_MHZ, nullptr), mhz);
    Clock::time_point t2 = Clock::now();
    EXPECT_LT(t2 - t1, std::chrono::milliseconds(100));
#if defined(__x86_64__) || defined(__i386__)
    // Unless an earlier test of this process made the measurement already.
    const auto measure = std::chrono::milliseconds(PlatTestClockMeasureMs());
    // The duration shows which case applies: above half the measuring time, the sleep happened
    // here and is checked with 2 ms of slack. For a measuring time of 40 ms, a query of 39 ms is
    // checked, while one of 1 ms found the value already there.
    if (t1 - t0 > measure / 2) {
        EXPECT_GE(t1 - t0, measure - std::chrono::milliseconds(2));
    }
    EXPECT_GT(mhz, 50u); // a time-stamp counter runs at tens of MHz at least
    EXPECT_LT(mhz, 20000u);
#endif
}

TEST(QuerySystemInfoTest, ItemsOfThisMachine)
{
    const uint32_t features = QuerySystemInfo(KIV_SYSINFO_FEATURES, nullptr);
#if defined(__x86_64__)
    EXPECT_NE(features & (1u << 23), 0u) << "every x86-64 processor has MMX";
    // The answer for a present feature is all bits set, not 1, so a caller has to test for
    // non-zero.
    EXPECT_EQ(QuerySystemInfo(KIV_SYSINFO_MMX, nullptr), 0xFFFFFFFFu);
    // The vendor sits in the upper 16 bits, so the shift drops the lower half: 0x00020006 would
    // give 2.
    EXPECT_NE(QuerySystemInfo(KIV_SYSINFO_CPU_CLASS, nullptr) >> 16, uint32_t(KIV_CPU_VENDOR_NONE));
#endif
    EXPECT_EQ(QuerySystemInfo(KIV_SYSINFO_MMX, nullptr), (features & (1u << 23)) ? 0xFFFFFFFFu : 0u);
    // Windows-only items answer as on an unknown system.
    EXPECT_EQ(QuerySystemInfo(KIV_SYSINFO_OS, nullptr), 0u);
    EXPECT_EQ(QuerySystemInfo(KIV_SYSINFO_DIRECTDRAW, nullptr), 0u);
    EXPECT_EQ(QuerySystemInfo(KIV_SYSINFO_SSE, nullptr), 0u);
    // Unknown items.
    EXPECT_EQ(QuerySystemInfo(9, nullptr), 0u);
    EXPECT_EQ(QuerySystemInfo(-1, nullptr), 0u);
    EXPECT_EQ(QuerySystemInfo(0x7FFFFFFF, nullptr), 0u);
}

TEST(QuerySystemInfoTest, ProcessorCountIsTheAffinityMask)
{
    const uint32_t count = QuerySystemInfo(KIV_SYSINFO_CPU_COUNT, nullptr);
    EXPECT_GE(count, 1u);
    const unsigned hw = std::thread::hardware_concurrency();
    // The library returns 0 when it cannot tell the number; the upper bound is then skipped, as no
    // count could meet it.
    if (hw > 0) {
        EXPECT_LE(count, hw);
    }
}

TEST(QuerySystemInfoTest, SerialNumberGoesToThePairOnly)
{
    const bool hasSerial = (QuerySystemInfo(KIV_SYSINFO_FEATURES, nullptr) & (1u << 18)) != 0;
    // Non-zero start values, so that zeros afterwards prove that the query wrote both halves.
    int32_t pair[2] = {0x1234, 0x5678};
    EXPECT_EQ(QuerySystemInfo(KIV_SYSINFO_SERIAL, pair), 0u);
    if (!hasSerial) {
        EXPECT_EQ(pair[0], 0);
        EXPECT_EQ(pair[1], 0);
    }
    EXPECT_EQ(QuerySystemInfo(KIV_SYSINFO_SERIAL, nullptr), 0u); // null: nothing written
}

// Copies each text into a string of its own, one entry per call, so the size of the list is also
// the number of calls.
class LineRecorder : public CxOutputListener {
public:
    void OnOutput(const char* text) override { lines.push_back(text); }
    std::vector<std::string> lines;
};

class ConsolePrintfTest : public ::testing::Test {
protected:
    void SetUp() override { g_pOutputListener = &listener; }
    // The global points into the fixture, which is destroyed after each test; left set, it would
    // dangle for the next ConsolePrintf.
    void TearDown() override { g_pOutputListener = nullptr; }
    LineRecorder listener;
};

TEST_F(ConsolePrintfTest, LineGoesToListenerAndStandardOutput)
{
    testing::internal::CaptureStdout();
    ConsolePrintf("score %d of %s", 42, "Classic");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "score 42 of Classic\n");
    ASSERT_EQ(listener.lines.size(), 1u);
    EXPECT_EQ(listener.lines[0], "score 42 of Classic");
}

// On the standard output every trace line ends its line, so lines written one after
// another never run together; the listener gets the text as it was formatted.
TEST_F(ConsolePrintfTest, EachLineEndsItsLineOnTheStandardOutput)
{
    struct Case {
        const char* text;
        const char* out;
    };
    const Case cases[] = {
        {"Driftfall: start-up script", "Driftfall: start-up script\n"},
        {"\nDriftfall (Kiv engine)", "\nDriftfall (Kiv engine)\n"}, // the banner's leading break stays
        {"ends its own line\n", "ends its own line\n"},             // not doubled
        {"two\nlines", "two\nlines\n"},
        {"", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The listener lives through the whole loop; without this the second case would find two
        // lines instead of one.
        listener.lines.clear();
        testing::internal::CaptureStdout();
        ConsolePrintf("%s", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
        ASSERT_EQ(listener.lines.size(), 1u);
        EXPECT_EQ(listener.lines[0], c.text);
    }
    testing::internal::CaptureStdout();
    ConsolePrintf("%s", "Driftfall: start-up script");
    ConsolePrintf("%s", "Jan  4 2027 20:53:32");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Driftfall: start-up script\nJan  4 2027 20:53:32\n");
}

TEST_F(ConsolePrintfTest, PercentSignsInArgumentsStayAsTheyAre)
{
    testing::internal::CaptureStdout();
    // The text must be formatted once only: used as a format again, its %d and %s would ask for
    // arguments that nobody passed.
    ConsolePrintf("%s", "RES\\ball%d%s%n.tga 100%");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RES\\ball%d%s%n.tga 100%\n");
    ASSERT_EQ(listener.lines.size(), 1u);
    EXPECT_EQ(listener.lines[0], "RES\\ball%d%s%n.tga 100%");
}

TEST_F(ConsolePrintfTest, LongLinesAreCutAndNullFormatIsNothing)
{
    const std::string longText(400, 'x');
    testing::internal::CaptureStdout();
    ConsolePrintf("%s", longText.c_str());
    ConsolePrintf(nullptr);
    // Of 400 characters 255 remain, and the break is added after the cut, so 256 characters come
    // out. The null format adds not even an empty line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(255, 'x') + "\n");
    ASSERT_EQ(listener.lines.size(), 1u);
    EXPECT_EQ(listener.lines[0].size(), 255u);
}

TEST_F(ConsolePrintfTest, WithoutListenerOnlyStandardOutput)
{
    // SetUp has registered the listener, so it is taken out here; the object itself lives on and
    // can show that nothing reached it.
    g_pOutputListener = nullptr;
    testing::internal::CaptureStdout();
    ConsolePrintf("\n%s", "banner");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nbanner\n");
    EXPECT_TRUE(listener.lines.empty());
}

} // namespace
