// Helpers of the window-screen and cursor tests: headless video with one plain
// window, the frame it last presented, a window screen on it, and the cursor
// module shut down after every test.
#pragma once
#include "app/screen/CxCursor.h"
#include "app/screen/CxDibScreen.h"
#include "app/screen/CxPal.h"
#include "foundation/kivmisc.h"
#include "platform/PlatGdi.h"
#include "platform/PlatTest.h"
#include "platform/PlatWindow.h"
#include "tests/support/HeadlessWindowTest.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace screentest {

inline intptr_t PlainProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return PlatDefWindowProc(hwnd, message, wParam, lParam);
}

// 0xFFRRGGBB of a 5-5-5 pixel as the window shows it (channels scaled to 0-255,
// rounded).
inline uint32_t Rgb555(uint32_t v)
{
    auto widen = [](uint32_t c) { return (c * 255u + 15u) / 31u; };
    return 0xFF000000u | widen((v >> 10) & 31) << 16 | widen((v >> 5) & 31) << 8 | widen(v & 31);
}

// A headless window of kWidth x kHeight at (kX, kY); the cursor state and the
// window screens' shared cursor rectangle are reset around each test.
class ScreenTest : public kivtest::HeadlessWindowTest {
protected:
    static constexpr int32_t kX = 100;
    static constexpr int32_t kY = 50;
    static constexpr int32_t kWidth = 160;
    static constexpr int32_t kHeight = 120;

    void SetUp() override
    {
        kivtest::HeadlessWindowTest::SetUp();
        ASSERT_TRUE(RegisterClassOnce(PlatWndClass{"KivScreenTest", 0, PlainProc, nullptr}));
        m_hWnd = PlatCreateWindow("KivScreenTest", "screen", PLAT_WS_POPUP, kX, kY, kWidth, kHeight);
        ASSERT_NE(m_hWnd, nullptr);
        PlatShowWindow(m_hWnd, PLAT_SW_SHOW);
        PlatDiscardMessages(nullptr);
        CxDibScreen::ResetCursorState();
        m_savedErrorCount = g_nErrorCount;
    }

    void TearDown() override
    {
        EndCursors();
        CxDibScreen::ResetCursorState();
        PlatDestroyWindow(m_hWnd);
        kivtest::HeadlessWindowTest::TearDown();
        g_nErrorCount = m_savedErrorCount;
        g_nScreenPixelFormat = 0;
    }

    // InitCursors with the engine cursor on; TearDown shuts it down.
    void StartCursors(int32_t nDepth, int32_t nFormat)
    {
        InitCursors(1, nDepth, nFormat);
        m_bCursors = true;
    }
    void EndCursors()
    {
        if (!m_bCursors)
            return;
        ShutdownCursors();
        m_bCursors = false;
    }

    // A window screen of the window with a back surface of the depth.
    CxDibScreen* MakeScreen(int32_t nDepth, CxOSPalette* pPalette = nullptr)
    {
        CxDibScreen* pScreen = new CxDibScreen();
        EXPECT_EQ(pScreen->Init(m_hWnd), 0);
        if (pPalette)
            static_cast<CxScreenSurface*>(pScreen)->SetPalette(pPalette);
        EXPECT_EQ(pScreen->CreateSurface(kWidth, kHeight, nDepth, -1), 0);
        return pScreen;
    }
    static void FreeScreen(CxDibScreen* pScreen)
    {
        pScreen->Shutdown();
        delete pScreen;
    }

    // The window's last presented frame after showing what was copied.
    std::vector<uint32_t> Frame()
    {
        PlatPresent();
        std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
        int32_t w = 0, h = 0;
        EXPECT_GT(PlatTestReadFrame(m_hWnd, frame.data(), frame.size(), &w, &h), 0u);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return frame;
    }
    static uint32_t At(const std::vector<uint32_t>& f, int32_t x, int32_t y)
    {
        return f[size_t(y) * kWidth + size_t(x)];
    }

    // The mouse at a client point of the window (no application: the screen
    // position is taken as the client position).
    static void MouseAt(int32_t x, int32_t y) { PlatSetPointerPos(x, y); }

    void* m_hWnd = nullptr;
    bool m_bCursors = false;
    surftest::ErrorRecorder m_recorder;
    int32_t m_savedErrorCount = 0;
};

} // namespace screentest
