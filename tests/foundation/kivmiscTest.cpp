/*
 * Calls the error reports and the small system helpers directly and checks what they return and
 * leave behind. The error tests put a recording handler into the process-wide handler pointer; it
 * notes code and text in a shared list and can raise a second report from inside the first. Their
 * fixture clears that list, remembers the running error count and restores the old handler at the
 * end. The key and pointer tests set the platform layer's state first and then read it back
 * through the helper.
 */
#include "foundation/kivmisc.h"
#include "platform/PlatWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

struct Shown {
    int32_t code;
    std::string text;
};
std::vector<Shown> g_shown;
// Any value other than 0 and 1 would do: SetError returns 0 when nothing is shown and 1 for a
// nested report, so 7 can only come from the handler.
int g_handlerResult = 7;
CxError* g_nested = nullptr;

int RecordingHandler(int32_t code, const char* text)
{
    g_shown.push_back({code, text});
    if (g_nested) { // a report raised while this one is handled
        // The nested call has to return 1 without reaching this handler again; g_nested stays set,
        // so otherwise the two would call each other without end.
        EXPECT_EQ(SetError(g_nested, 5, "nested %d", 1), 1);
    }
    return g_handlerResult;
}

class ErrorReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = g_pfnErrorHandler;
        g_pfnErrorHandler = RecordingHandler;
        g_shown.clear();
        // The last test may have pointed this at a local object that is gone by now.
        g_nested = nullptr;
        // The count is global and runs on from test to test, so the tests compare with this value
        // and not with zero.
        count = g_nErrorCount;
    }
    void TearDown() override { g_pfnErrorHandler = saved; }
    KivErrorHandler saved;
    int32_t count;
};

TEST(ErrorTableTest, HoldsTheNineteenTexts)
{
    const char* expected[] = {"No Error",
                              "Out of memory",
                              "Error opening file",
                              "Error closing file",
                              "Error creating file",
                              "Error reading file",
                              "Error writing file",
                              "Error seeking file",
                              "Error deleting file",
                              "Could not find file",
                              "Invalid file type",
                              "Invalid Path",
                              "Disk error",
                              "Unknown Error",
                              "CRC failure",
                              "Not enough disk space",
                              "Invalid arguement",
                              "Assertion Failure",
                              "CD is missing"};
    // Stops the test on a mismatch, since the loop would read past the array if the constant were
    // larger.
    ASSERT_EQ(sizeof expected / sizeof expected[0], size_t(KIV_ERROR_COUNT));
    for (int i = 0; i < KIV_ERROR_COUNT; i++)
        EXPECT_STREQ(GetErrorText(i), expected[i]) << i;
    EXPECT_STREQ(GetErrorText(19), "Unknown Error");
    EXPECT_STREQ(GetErrorText(-1), "Unknown Error");
}

TEST_F(ErrorReportTest, SetErrorStoresCountsFormatsAndReturnsTheHandlersResult)
{
    CxError obj;
    EXPECT_EQ(SetError(&obj, 2, "Could not open %s", "a.tga"), 7);
    EXPECT_EQ(obj.m_nError, 2);
    EXPECT_EQ(g_nErrorCount, count + 1);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].code, 2);
    EXPECT_EQ(g_shown[0].text, "Could not open a.tga");
    EXPECT_EQ(g_bReportingError, 0);

    EXPECT_EQ(SetError(&obj, 0, "ignored"), 0); // clears, shows nothing
    EXPECT_EQ(obj.m_nError, 0);
    EXPECT_EQ(g_nErrorCount, count + 1);
    EXPECT_EQ(g_shown.size(), 1u);

    SetError(&obj, 13, nullptr); // no format: an empty message
    ASSERT_EQ(g_shown.size(), 2u);
    EXPECT_EQ(g_shown[1].text, "");
}

TEST_F(ErrorReportTest, ReportFromInsideTheHandlerIsStoredButNeitherCountedNorShown)
{
    CxError outer;
    CxError inner;
    g_nested = &inner;
    // Code 9 reaches the handler, which raises 5 on inner: inner keeps the 5, but the count grows
    // by one and only the outer text is listed.
    SetError(&outer, 9, "outer");
    EXPECT_EQ(inner.m_nError, 5);
    EXPECT_EQ(g_nErrorCount, count + 1);
    EXPECT_EQ(g_shown.size(), 1u);
}

TEST_F(ErrorReportTest, ReportErrorAndSilentHandler)
{
    ReportError(0, "nothing");
    EXPECT_EQ(g_nErrorCount, count);
    ReportError(16, "%s %d", "arg", 3);
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].code, 16);
    EXPECT_EQ(g_shown[0].text, "arg 3");

    g_pfnErrorHandler = nullptr; // counted, shown nowhere
    CxError obj;
    EXPECT_EQ(SetError(&obj, 1, "x"), 0);
    // One for code 16 above and one for this report, which counts although no handler is set.
    EXPECT_EQ(g_nErrorCount, count + 2);
}

TEST_F(ErrorReportTest, ANoticeIsShownButNeverCounted)
{
    // However many notices, the count that ends the main loop at three stays.
    for (int i = 0; i < 5; i++)
        ReportNotice(5, "Table %d is short", i);
    ReportNotice(0, "nothing");
    EXPECT_EQ(g_nErrorCount, count);
    ASSERT_EQ(g_shown.size(), 5u);
    EXPECT_EQ(g_shown[4].code, 5);
    EXPECT_EQ(g_shown[4].text, "Table 4 is short");
    EXPECT_EQ(g_bReportingError, 0);
}

TEST_F(ErrorReportTest, LongMessagesAreCutAtTheBuffer)
{
    std::string longText(2000, 'a');
    ReportError(13, "%s", longText.c_str());
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].text.size(), 511u);
}

TEST_F(ErrorReportTest, DefaultHandlerShowsTheTableTextAsCaption)
{
    g_pfnErrorHandler = DefaultErrorHandler;
    int w = 0;
    PlatSetActiveWindow(nullptr);
    PlatPostMessage(&w, 15, 0, 0); // the box drops pending messages first
    testing::internal::CaptureStderr();
    CxError obj;
    EXPECT_EQ(SetError(&obj, 4, "Unable to create %s", "x.tmp"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error creating file: Unable to create x.tmp\n");
    PlatMessage m;
    EXPECT_EQ(PlatPeekMessage(&m), 0);
    // The cursor was shown for the box and hidden again.
    int now = PlatShowCursor(1) - 1;
    // Undoes the query's own step: showing raised the counter by one, and subtracting 1 gave the
    // value before it, here 0.
    PlatShowCursor(0);
    EXPECT_EQ(now, 0);
}

TEST(KeyDownTest, EscapeLatchesArrowsAndModifiersAreDownNow)
{
    // Drops a press that an earlier test may have left latched; the answer does not matter.
    IsKeyDown(27);
    EXPECT_EQ(IsKeyDown(27), 0);
    PlatSetKeyState(PLAT_VK_ESCAPE, 1);
    PlatSetKeyState(PLAT_VK_ESCAPE, 0);
    EXPECT_EQ(IsKeyDown(27), 1); // pressed and released since the last query
    EXPECT_EQ(IsKeyDown(27), 0);

    struct Case {
        int32_t code;
        uint32_t vk;
    } cases[] = {
        {272, PLAT_VK_LEFT},         {273, PLAT_VK_RIGHT},       {274, PLAT_VK_UP},
        {275, PLAT_VK_DOWN},         {0x10000000, PLAT_VK_MENU}, {0x20000000, PLAT_VK_CONTROL},
        {0x40000000, PLAT_VK_SHIFT}, {PLAT_VK_A, PLAT_VK_A},     {PLAT_VK_F12, PLAT_VK_F12},
    };
    for (const Case& c : cases) {
        // A press and release before each check proves that these codes report the present state
        // only, unlike Escape.
        PlatSetKeyState(c.vk, 1);
        PlatSetKeyState(c.vk, 0);
        EXPECT_EQ(IsKeyDown(c.code), 0) << c.code; // a past press does not count
        PlatSetKeyState(c.vk, 1);
        EXPECT_EQ(IsKeyDown(c.code), 1) << c.code;
        PlatSetKeyState(c.vk, 0);
        EXPECT_EQ(IsKeyDown(c.code), 0) << c.code;
    }
    EXPECT_EQ(IsKeyDown(-1), 0);
    EXPECT_EQ(IsKeyDown(0x7FFF), 0);
}

TEST(SystemUtilTest, MainThreadIsFixedAtStart)
{
    EXPECT_EQ(IsMainThread(), 1);
    int other = -1;
    std::thread t([&] { other = IsMainThread(); });
    t.join();
    EXPECT_EQ(other, 0);
    EXPECT_EQ(IsMainThread(), 1);
}

TEST(SystemUtilTest, MousePosition)
{
    PlatSetPointerPos(320, -12);
    ST_POINT p = {0, 0};
    GetMousePosition(&p);
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, -12);
    GetMousePosition(nullptr);
}

TEST(SystemUtilTest, FixedDivIsSixteenSixteenTruncated)
{
    // The quotient is a * 65536 / b, cut towards zero: 1/3 is 21845.33 and gives 21845, and -1/3
    // gives -21845, where rounding down would give -21846.
    struct Case {
        int32_t a, b, q;
    } cases[] = {
        {1, 2, 32768},       {-3, 2, -98304},         {1, 3, 21845},    {-1, 3, -21845},
        {1000, 1, 65536000}, {0x7FFF, 1, 0x7FFF0000}, {-7, -2, 229376},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedDiv(c.a, c.b), c.q) << c.a << "/" << c.b;
}

TEST(SystemUtilTest, HasExtension)
{
    // Case and a leading dot in the extension do not matter, but the path needs its own dot:
    // imagetga fails where .tga passes. An empty extension does not match, and wave is not taken
    // for wav.
    struct Case {
        const char* path;
        const char* ext;
        int result;
    } cases[] = {
        {"IMAGE.TGA", "tga", 1}, {"image.tga", ".TGA", 1}, {"a.tga", "", 0},     {"", "tga", 0},
        {nullptr, "tga", 0},     {"x", ".tga", 0},         {"tga", "tga", 0},    {".tga", "tga", 1},
        {"imagetga", "tga", 0},  {"dir\\b.wav", "WAV", 1}, {"b.wave", "wav", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasExtension(c.path, c.ext), c.result) << (c.path ? c.path : "(null)") << " " << c.ext;
}

TEST(SystemUtilTest, SleepMsWaits)
{
    auto start = std::chrono::steady_clock::now();
    SleepMs(5);
    // Only a lower bound, because a sleep may last longer on a busy machine.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5));
}

} // namespace
