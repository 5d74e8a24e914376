// The full-screen cursor thread and the "Kiv_DDCursor" protocol: when a thread is
// started, its period, a cursor update that draws on the primary only (with the
// primary's own rows), updates skipped while the main thread holds the mutex,
// failures never reported from it, and the thread running alongside presents.
// scripts/tsan-cursor runs this suite under ThreadSanitizer.
#include "app/screen/CxCursorImage.h"
#include "tests/support/DirectDrawTestSupport.h"

#include "platform/PlatKernel.h"

#include <atomic>
#include <thread>

namespace {

using surftest::Reports;

class CursorThreadTest : public ddtest::DirectDrawTest {
protected:
    bool Running(CxDirectDrawScreen* s) { return s->GetCursorThread().GetState() == CxThread::kRunning; }
};

TEST_F(CursorThreadTest, StartsWithTheBackSurfaceOnlyWhenTheSettingsAskForOne)
{
    struct Case {
        int32_t use; // -1: not set
        int32_t frequency;
        bool running;
        int32_t kept;
    } cases[] = {
        {1, 25, true, 25}, {1, 3, true, 3},   {1, 5000, true, 1000}, {1, 0, false, 0},
        {1, -5, false, 0}, {0, 25, false, 0}, {-1, 25, false, 0}, // follows the absent app's flag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.use << " " << c.frequency);
        m_options.RemoveSection("Engine");
        if (c.use >= 0)
            m_options.SetInt("Engine", "UseCursorThread", c.use);
        m_options.SetInt("Engine", "CursorUpdateFrequency", c.frequency);
        CxDirectDrawScreen* s = MakeFullScreen(16);
        EXPECT_EQ(Running(s), c.running);
        if (c.running) {
            EXPECT_EQ(g_nCursorUpdateFrequency, c.kept);
        }
        // Freeing the back surface stops it; a new one starts it again.
        s->Destroy();
        EXPECT_FALSE(Running(s));
        ASSERT_EQ(s->CreateSurface(kWidth, kHeight, 16, -1), 0);
        EXPECT_EQ(Running(s), c.running);
        FreeScreen(s);
    }
}

TEST_F(CursorThreadTest, TheWorkerSleepsOnePeriodAfterEachUpdate)
{
    CxDirectDrawScreen* s = MakeFullScreen(16);
    for (int32_t frequency : {25, 3}) {
        g_nCursorUpdateFrequency = frequency;
        const uint32_t start = PlatGetTickCount();
        EXPECT_EQ(CursorThreadProc(s), 0);
        const uint32_t took = PlatGetTickCount() - start;
        EXPECT_GE(took, uint32_t(1000 / frequency)) << frequency;
        EXPECT_LT(took, uint32_t(1000 / frequency + 200)) << frequency;
    }
    g_nCursorUpdateFrequency = 25;
}

// An 8-bit screen: the primary's rows are longer than the back surface's, so a
// cursor drawn with the wrong pitch would land on the wrong rows.
TEST_F(CursorThreadTest, AnUpdateDrawsOnThePrimaryWithItsOwnRowsAndLeavesTheBackSurface)
{
    CxOSPalette pal;
    ASSERT_EQ(pal.CreateDefault(0), 0);
    CxDirectDrawScreen* s = MakeFullScreen(8, &pal);
    StartCursors(8, 0);
    s->FillRect(nullptr, 100);
    PlatSetPointerPos(2, 2);
    s->Present(nullptr);
    const uint32_t ground = At(Frame(), 40, 40);

    PlatSetPointerPos(20, 10);
    ASSERT_TRUE(CursorNeedsRedraw());
    EXPECT_EQ(s->UpdateCursor(), 0);
    PlatDDShowPrimary();
    std::vector<uint32_t> frame = Frame();
    // The arrow: row 0 "B", row 2 "BWB", row 10 "BWWWWWBBBBB".
    EXPECT_EQ(At(frame, 20, 10), 0xFF000000u);
    EXPECT_EQ(At(frame, 21, 10), ground);
    EXPECT_EQ(At(frame, 21, 12), 0xFFFFFFFFu);
    EXPECT_EQ(At(frame, 26, 20), 0xFF000000u);
    EXPECT_EQ(At(frame, 25, 20), 0xFFFFFFFFu);
    // The old cursor is gone from the primary, and the back surface never had one.
    EXPECT_EQ(At(frame, 2, 2), ground);
    EXPECT_EQ(At(frame, 3, 4), ground);
    EXPECT_EQ(s->GetPixel(20, 10), 100u);
    EXPECT_EQ(s->GetPixel(21, 12), 100u);
    EXPECT_EQ(s->GetPitch() != 0, true);
}

TEST_F(CursorThreadTest, AnUpdateIsSkippedNotDelayedWhileTheMainThreadHoldsTheMutex)
{
    CxDirectDrawScreen* s = MakeFullScreen(16);
    StartCursors(16, KIV_PF_565);
    s->FillRect(nullptr, 0);
    PlatSetPointerPos(5, 5);
    s->Present(nullptr);
    PlatSetPointerPos(30, 20);
    const std::vector<uint32_t> before = Frame();

    CxMutex held(KIV_CURSOR_MUTEX_NAME, 0);
    ASSERT_EQ(held.Lock(-1), 1);
    uint32_t took = 0;
    std::thread updater([&] {
        const uint32_t start = PlatGetTickCount();
        s->UpdateCursor();
        took = PlatGetTickCount() - start;
    });
    updater.join();
    EXPECT_LT(took, 50u);
    PlatDDShowPrimary();
    EXPECT_EQ(Frame(), before);
    held.Unlock();

    std::thread again([&] { s->UpdateCursor(); });
    again.join();
    PlatDDShowPrimary();
    EXPECT_EQ(At(Frame(), 30, 20), 0xFF000000u);
}

TEST_F(CursorThreadTest, AFailingUpdateOnTheThreadIsNeverReported)
{
    CxDirectDrawScreen* s = MakeFullScreen(16);
    StartCursors(16, KIV_PF_565);
    PlatSetPointerPos(33, 21);
    const int32_t nErrors = g_nErrorCount;
    PlatDDTestFail(PLAT_DDTEST_LOCK, PLAT_DDERR_GENERIC, -1);
    std::thread updater([&] { s->UpdateCursor(); });
    updater.join();
    PlatDDTestReset();
    EXPECT_EQ(g_nErrorCount, nErrors);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(s->GetError(), 0);
    // The skipped update is made by the next one.
    EXPECT_TRUE(CursorNeedsRedraw());
}

// The thread at its fastest against a main loop that draws and presents: the
// main thread always gets through, every present leaves no cursor in the back
// surface, and the window ends with one cursor where the mouse is.
TEST_F(CursorThreadTest, RunsAlongsidePresentsWithoutTrails)
{
    m_options.SetInt("Engine", "UseCursorThread", 1);
    m_options.SetInt("Engine", "CursorUpdateFrequency", 1000);
    CxDirectDrawScreen* s = MakeFullScreen(16);
    StartCursors(16, KIV_PF_565);
    ASSERT_TRUE(Running(s));
    s->FillRect(nullptr, 0x001F);
    s->Present(nullptr);
    for (int i = 0; i < 300; i++) {
        PlatSetPointerPos(i % 50, (i * 7) % 40);
        const CxRect band(0, i % kHeight, kWidth - 1, i % kHeight);
        s->FillRect(&band, 0x001F);
        s->Present(i % 3 ? &band : nullptr);
        if (i % 50 == 0)
            PlatSleep(2); // let the thread catch the cursor between presents
    }
    // Without presents the thread alone moves the cursor on the screen.
    PlatSetPointerPos(40, 30);
    bool bMoved = false;
    for (int i = 0; i < 500 && !bMoved; i++) {
        PlatSleep(2);
        PlatDDShowPrimary();
        bMoved = At(Frame(), 40, 30) == 0xFF000000u;
    }
    EXPECT_TRUE(bMoved);
    s->GetCursorThread().Stop();
    // No present left a cursor in the back surface.
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++)
            ASSERT_EQ(s->GetPixel(x, y), 0x001Fu) << x << "," << y;
    // The window shows the one cursor where the mouse is, no trail.
    s->Present(nullptr);
    CxDrawSurface canvas;
    ASSERT_EQ(canvas.CreateSurface(kWidth, kHeight, 16, -1), 0);
    canvas.SetPixelFormat(KIV_PF_565);
    canvas.FillRect(nullptr, 0x001F);
    GetCurrentCursorImage()->Draw(&canvas, 40, 30);
    const std::vector<uint32_t> frame = Frame();
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++)
            ASSERT_EQ(At(frame, x, y), ddtest::Rgb565(canvas.GetPixel(x, y))) << x << "," << y;
    EXPECT_TRUE(Reports().empty());
}

} // namespace
