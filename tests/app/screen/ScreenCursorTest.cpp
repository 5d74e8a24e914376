// The engine cursor on the window screen: a cursor moved over a scene and
// presented with empty or unrelated rectangles shows exactly once in the window,
// leaves no trail and never stays in the back surface.
#include "app/screen/CxCursorImage.h"
#include "app/frame/CxWindowApp.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using screentest::Rgb555;
using surftest::Pixels;

class ScreenCursorTest : public screentest::ScreenTest, public ::testing::WithParamInterface<int32_t> {
protected:
    // The window colour of a back-surface pixel.
    uint32_t Shown(uint32_t v) const
    {
        if (GetParam() == 16)
            return Rgb555(v);
        const uint8_t* p = m_aPalette + v * 3;
        return 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    // The frame expected with the cursor drawn over the scene at its last place
    // (no cursor when hidden).
    std::vector<uint32_t> Expected(const std::vector<uint32_t>& scene, bool bCursor)
    {
        CxDrawSurface canvas;
        EXPECT_EQ(canvas.CreateSurface(kWidth, kHeight, GetParam(), -1), 0);
        canvas.SetPixelFormat(GetParam() == 16 ? KIV_PF_555 : KIV_PF_PALETTE);
        surftest::Fill(canvas, scene);
        if (bCursor) {
            const CxPoint at = GetCursorLastDrawPosition();
            GetCurrentCursorImage()->Draw(&canvas, at.x, at.y);
        }
        std::vector<uint32_t> out;
        for (uint32_t v : Pixels(canvas))
            out.push_back(Shown(v));
        return out;
    }

    uint8_t m_aPalette[768];
};

TEST_P(ScreenCursorTest, MovingCursorLeavesNoTrail)
{
    const int32_t depth = GetParam();
    SetDefaultPalette(m_aPalette);
    CxOSPalette pal;
    ASSERT_EQ(pal.CreateDefault(0), 0);
    CxDibScreen* screen = MakeScreen(depth, &pal);
    ASSERT_EQ(screen->GetError(), 0);
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++)
            screen->SetPixel(x, y, depth == 16 ? uint32_t(x * 7 + y * 131) & 0x7FFF : uint32_t(11 + (x + y) % 230));
    const std::vector<uint32_t> scene = Pixels(*screen);

    MouseAt(40, 30);
    StartCursors(depth, screen->GetPixelFormat());
    ASSERT_EQ(screen->Present(nullptr), 0);
    EXPECT_EQ(Frame(), Expected(scene, true));
    EXPECT_EQ(Pixels(*screen), scene);

    struct Step {
        int32_t x, y, type;
        bool unrelated; // present a far rectangle instead of the empty one
    } steps[] = {{44, 31, 0, false},  {80, 70, 1, false},  {82, 72, 1, true},
                 {-4, 100, 2, false}, {150, 110, 3, true}, {150, 110, 0, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y << " type " << s.type);
        SetCursorType(s.type);
        MouseAt(s.x, s.y);
        CxRect r = s.unrelated ? CxRect(0, 0, 3, 3) : CxRect();
        ASSERT_EQ(screen->Present(&r), 0);
        ASSERT_EQ(Frame(), Expected(scene, true));
        ASSERT_EQ(Pixels(*screen), scene) << "the back surface keeps no cursor";
    }

    // Hidden and moved: the next present takes it off the window.
    HideMouseCursor();
    MouseAt(20, 20);
    CxRect none;
    ASSERT_EQ(screen->Present(&none), 0);
    EXPECT_EQ(Frame(), Expected(scene, false));
    ShowMouseCursor();
    ASSERT_EQ(screen->Present(&none), 0);
    EXPECT_EQ(Frame(), Expected(scene, true));

    // Cursors shut down: the cursor of the last present is still erased once.
    EndCursors();
    ASSERT_EQ(screen->Present(nullptr), 0);
    EXPECT_EQ(Frame(), Expected(scene, false));
    FreeScreen(screen);
}

INSTANTIATE_TEST_SUITE_P(Depths, ScreenCursorTest, ::testing::Values(16, 8));

} // namespace

namespace {

// The cursor over the application's own window: its position is the mouse's in
// client coordinates of that window, and the window screen the application makes
// shows it there.
class AppCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatTestSetHeadless();
        ASSERT_EQ(PlatVideoInit(), 1);
        m_strSettings = testing::TempDir() + "kiv-cursor-app-" +
                        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".ini";
        g_nScreenPixelFormat = 0;
        CxDibScreen::ResetCursorState();
        m_nShowCount = PlatGetCursorShowCount();
    }
    void TearDown() override
    {
        ShutdownCursors();
        EXPECT_EQ(PlatGetCursorShowCount(), m_nShowCount);
        CxDibScreen::ResetCursorState();
        PlatVideoShutdown();
        PlatDiscardMessages(nullptr);
        std::remove(m_strSettings.c_str());
        g_nScreenPixelFormat = 0;
    }

    std::string m_strSettings;
    int m_nShowCount = 0;
    surftest::ErrorRecorder m_recorder;
};

TEST_F(AppCursorTest, CursorSitsAtTheClientPositionOfTheAppWindow)
{
    const ST_APP_PARAMS params{"KivCursorApp", m_strSettings.c_str(), 300, 200, 160, 120, 16, 0};
    CxWindowApp app(params);
    app.CreateMainWindow(nullptr);
    ASSERT_TRUE(app.HasWindow());
    app.CreateScreen(160, 120, 16);
    ASSERT_NE(app.GetScreen(), nullptr);
    EXPECT_EQ(g_nScreenPixelFormat, KIV_PF_555) << "a 16-bit window screen runs in 5-5-5";
    CxDrawSurface* pBack = app.GetScreen()->GetDrawSurface();
    ASSERT_EQ(pBack->GetError(), 0);
    pBack->FillRect(nullptr, 0x7FFF);

    InitCursors(1, 16, pBack->GetPixelFormat());
    SetCursorType(KIV_CURSOR_WAIT);
    int32_t sx = 100, sy = 50;
    ASSERT_EQ(PlatClientToScreen(app.GetHandle(), &sx, &sy), 1);
    PlatSetPointerPos(sx, sy);
    CxPoint at;
    ASSERT_TRUE(GetCursorDrawPosition(at));
    EXPECT_EQ(at.x, 94);
    EXPECT_EQ(at.y, 40);

    ASSERT_EQ(app.GetScreen()->Present(nullptr), 0);
    CxRect r;
    GetCursorRect(r);
    EXPECT_EQ(apptest::RectText(r), "(94,40,107,64)");
    PlatPresent();
    std::vector<uint32_t> frame(160 * 120);
    ASSERT_GT(PlatTestReadFrame(app.GetHandle(), frame.data(), frame.size(), nullptr, nullptr), 0u);
    EXPECT_EQ(frame[40 * 160 + 94], 0xFF000000u) << "the wait cursor's black corner";
    EXPECT_EQ(frame[40 * 160 + 93], 0xFFFFFFFFu);
    EXPECT_EQ(frame[39 * 160 + 94], 0xFFFFFFFFu);
    EXPECT_EQ(pBack->GetPixel(94, 40), 0x7FFFu) << "not left in the back surface";
    ShutdownCursors();
    app.DestroyScreen();
    app.DestroyMainWindow();
}

} // namespace
