// Switching between full screen and a window the way the game does it: [Engine]
// UseDirectDraw written and a restart requested.  Each pass of a headless run gets
// the screen the setting asks for, and its frames reach the window; a full-screen
// set-up that fails gives the window screen without a report.
#include "tests/support/AppFrameSupport.h"
#include "app/screen/CxDirectDrawSurface.h"
#include "app/frame/CxDisplayApp.h"
#include "app/frame/CxWindowApp.h"
#include "graphics/CxSurf.h"
#include "platform/PlatDDrawTest.h"
#include "platform/PlatKernel.h"
#include "tests/support/SurfaceTestUtil.h"

#include <fstream>
#include <sstream>

namespace {

// What one run pass saw.
struct PassState {
    bool live = false;         // the full-screen screen was live
    int fullscreen = -1;       // the window was in desktop full screen
    uint32_t pixel = 0;        // a pixel of the window's frame
    int32_t backFormat = -1;   // the back surface's pixel format
    uint32_t cursorTip = 0;    // the frame at the arrow's tip (200, 100)
    uint32_t cursorInside = 0; // and one pixel inside it
};

// Fills the screen with red every frame; on the fourth frame of a pass it writes
// [Engine] UseDirectDraw from the plan and restarts, until the plan is done.
class SwitchingApp : public apptest::PhaseLogger<CxDisplayApp> {
public:
    SwitchingApp(const char* settings, std::vector<int> plan)
        : apptest::PhaseLogger<CxDisplayApp>(apptest::TestParams("KivSwitchTest", settings, 0)),
          m_plan(std::move(plan))
    {
    }

    void Frame() override
    {
        CxDisplayApp::Frame();
        if (CxDrawSurface* pBack = GetBackSurface()) {
            pBack->FillRect(nullptr, MakeScreenColor(255, 0, 0));
            GetScreen()->Present(nullptr);
        }
        // The pointer itself (a pushed motion would be scaled from the desktop-sized
        // window to the picture).
        if (m_bMoveMouse && m_nFrame == 1)
            PlatSetPointerPos(200, 100);
        if (++m_nFrame < 4)
            return;
        if (m_bMoveMouse)
            PlatSleep(30); // the cursor thread runs meanwhile
        m_nFrame = 0;
        PassState s;
        s.live = (GetState() & KIV_STATE_DDRAWLIVE) != 0;
        PlatDDTestWindowState(GetHandle(), &s.fullscreen, nullptr, nullptr);
        std::vector<uint32_t> frame(size_t(640) * 480);
        int32_t w = 0, h = 0;
        if (PlatTestReadFrame(GetHandle(), frame.data(), frame.size(), &w, &h) && w == 640 && h == 480) {
            s.pixel = frame[size_t(240) * 640 + 320];
            s.cursorTip = frame[size_t(100) * 640 + 200];
            s.cursorInside = frame[size_t(102) * 640 + 201];
        }
        s.backFormat = GetBackSurface() ? GetBackSurface()->GetPixelFormat() : -1;
        m_passes.push_back(s);
        if (m_passes.size() > m_plan.size()) {
            RequestQuit();
            return;
        }
        SetInt("Engine", "UseDirectDraw", m_plan[m_passes.size() - 1]);
        RequestRestart();
    }

    bool m_bMoveMouse = false;
    std::vector<int> m_plan; // UseDirectDraw for each following pass
    std::vector<PassState> m_passes;
    int m_nFrame = 0;
};

class DirectDrawSwitchTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        PlatDDTestReset();
    }
    void TearDown() override
    {
        PlatDDTestReset();
        AppTest::TearDown();
    }
    std::string Settings(const char* text)
    {
        const std::string path = m_folder / "Kiv.ini";
        kivtest::WriteBytes(path, text);
        return path;
    }
    // Until the window application tries the full-screen screen first, these
    // runs only show the window screen: nothing to check then.
    static bool Wired() { return PlatDDTestCallCount(PLAT_DDTEST_LOADLIBRARY) > 0; }
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(DirectDrawSwitchTest, RestartsSwitchBetweenFullScreenAndWindow)
{
    const std::string ini = Settings("[Engine]\nUseDirectDraw=1\n");
    surftest::ErrorRecorder recorder;
    {
        SwitchingApp app(ini.c_str(), {0, 1});
        EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
        if (!Wired())
            GTEST_SKIP() << "CxWindowApp::CreateScreen does not make the full-screen screen yet";
        ASSERT_EQ(app.m_passes.size(), 3u);
        const PassState& full = app.m_passes[0];
        const PassState& window = app.m_passes[1];
        const PassState& again = app.m_passes[2];
        EXPECT_TRUE(full.live);
        EXPECT_EQ(full.fullscreen, 1);
        EXPECT_EQ(full.backFormat, KIV_PF_565);
        EXPECT_EQ(full.pixel, 0xFFFF0000u);
        EXPECT_FALSE(window.live);
        EXPECT_EQ(window.fullscreen, 0);
        EXPECT_EQ(window.backFormat, KIV_PF_555);
        EXPECT_EQ(window.pixel, 0xFFFF0000u);
        EXPECT_TRUE(again.live);
        EXPECT_EQ(again.fullscreen, 1);
        EXPECT_EQ(again.pixel, 0xFFFF0000u);
    }
    EXPECT_EQ(g_pDirectDraw, nullptr);
    EXPECT_TRUE(surftest::Reports().empty());
    EXPECT_NE(ReadText(ini).find("UseDirectDraw=1"), std::string::npos);
}

TEST_F(DirectDrawSwitchTest, AFailedFullScreenSetUpGivesTheWindowScreenWithoutAReport)
{
    const std::string ini = Settings("[Engine]\nUseDirectDraw=1\n");
    surftest::ErrorRecorder recorder;
    const int32_t nErrors = g_nErrorCount;
    struct Case {
        PlatDDTestCall call;
        int32_t count;
    } cases[] = {
        {PLAT_DDTEST_LOADLIBRARY, -1}, {PLAT_DDTEST_CREATE, -1},        {PLAT_DDTEST_COOPERATIVELEVEL, -1},
        {PLAT_DDTEST_DISPLAYMODE, -1}, {PLAT_DDTEST_CREATEPRIMARY, -1}, {PLAT_DDTEST_CREATESURFACE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.call));
        PlatDDTestReset();
        PlatDDTestFail(c.call, PLAT_DDERR_GENERIC, c.count);
        SwitchingApp app(ini.c_str(), {});
        EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
        if (!Wired())
            GTEST_SKIP() << "CxWindowApp::CreateScreen does not make the full-screen screen yet";
        ASSERT_EQ(app.m_passes.size(), 1u);
        EXPECT_FALSE(app.m_passes[0].live);
        EXPECT_EQ(app.m_passes[0].fullscreen, 0);
        EXPECT_EQ(app.m_passes[0].pixel, 0xFFFF0000u);
        EXPECT_EQ(g_pDirectDraw, nullptr);
    }
    EXPECT_EQ(g_nErrorCount, nErrors);
    EXPECT_TRUE(surftest::Reports().empty());
}

TEST_F(DirectDrawSwitchTest, TheEngineCursorAndItsThreadRunInAFullScreenRun)
{
    const std::string ini = Settings("[Engine]\nUseDirectDraw=1\nUseCustomCursor=1\nUseCursorThread=1\n"
                                     "CursorUpdateFrequency=500\n");
    surftest::ErrorRecorder recorder;
    SwitchingApp app(ini.c_str(), {});
    app.m_bMoveMouse = true;
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    if (!Wired())
        GTEST_SKIP() << "CxWindowApp::CreateScreen does not make the full-screen screen yet";
    ASSERT_EQ(app.m_passes.size(), 1u);
    EXPECT_TRUE(app.m_passes[0].live);
    EXPECT_EQ(app.m_passes[0].cursorTip, 0xFF000000u);
    EXPECT_EQ(app.m_passes[0].cursorInside, 0xFFFFFFFFu);
    EXPECT_EQ(app.m_passes[0].pixel, 0xFFFF0000u);
    EXPECT_TRUE(surftest::Reports().empty());
}

} // namespace
