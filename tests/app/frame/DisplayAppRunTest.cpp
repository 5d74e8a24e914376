// The whole chain from WinMain to a presented frame: a small display application
// opens its 640 x 480 x 16 window screen, presents its scene and the engine cursor
// that follows the mouse, and the frames read back from the window are compared
// with the expected pixels.  The program build/demo/kivdemo shows the same
// application on a real display.
#include "tests/support/AppFrameSupport.h"
#include "demo/DemoApp.h"
#include "app/screen/CxCursor.h"
#include "app/screen/CxScreenSurface.h"
#include "platform/PlatKernel.h"

namespace {

using kivdemo::ArrowRows;
using kivdemo::DemoApp;
using kivdemo::DemoPixel;
using kivdemo::Expand555;
using kivdemo::kArrowHeight;
using kivdemo::kArrowWidth;

const int32_t kW = 640;
const int32_t kH = 480;

// The scene with the arrow's top-left at (cx, cy).
std::vector<uint32_t> ExpectedFrame(int32_t cx, int32_t cy)
{
    std::vector<uint32_t> frame(size_t(kW) * kH);
    for (int32_t y = 0; y < kH; y++)
        for (int32_t x = 0; x < kW; x++)
            frame[size_t(y) * kW + size_t(x)] = Expand555(DemoPixel(x, y));
    for (int32_t y = 0; y < kArrowHeight; y++)
        for (int32_t x = 0; x < kArrowWidth; x++) {
            const char c = ArrowRows()[y][x];
            if (c == '.' || cx + x >= kW || cy + y >= kH)
                continue;
            frame[size_t(cy + y) * kW + size_t(cx + x)] = c == 'B' ? 0xFF000000u : 0xFFFFFFFFu;
        }
    return frame;
}

// Where the first pixel differs, for the failure message.
std::string FirstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want)
{
    for (size_t i = 0; i < want.size(); i++)
        if (got[i] != want[i]) {
            char buf[96];
            std::snprintf(buf, sizeof buf, "first difference at (%zu, %zu): 0x%08x, expected 0x%08x", i % kW, i / kW,
                          got[i], want[i]);
            return buf;
        }
    return "none";
}

// The script of the headless run, one step per pass.
struct RunScript {
    DemoApp* app = nullptr;
    int pass = 0;
    std::vector<uint32_t> frameA, frameB;
    uint32_t presentsA = 0;
    int32_t backW = 0, backH = 0, backBpp = 0;
};
RunScript g_script;

std::vector<uint32_t> ReadFrame(void* hwnd, uint32_t* presents)
{
    std::vector<uint32_t> frame(size_t(kW) * kH);
    int32_t w = 0, h = 0;
    uint32_t n = PlatTestReadFrame(hwnd, frame.data(), frame.size(), &w, &h);
    if (presents)
        *presents = n;
    if (w != kW || h != kH)
        frame.clear();
    return frame;
}

void RunStep()
{
    RunScript& s = g_script;
    void* hwnd = s.app->GetHandle();
    switch (++s.pass) {
    case 2: {
        CxDrawSurface* back = s.app->GetScreen()->GetDrawSurface();
        s.backW = back->GetWidth();
        s.backH = back->GetHeight();
        s.backBpp = back->GetBitsPerPixel();
        PlatTestPushMouseMotion(hwnd, 100, 50, 0);
        break;
    }
    case 10:
        s.frameA = ReadFrame(hwnd, &s.presentsA);
        PlatTestPushMouseMotion(hwnd, 300, 200, 0);
        break;
    case 20:
        s.frameB = ReadFrame(hwnd, nullptr);
        PlatTestPushWindowEvent(hwnd, PLAT_TEST_CLOSE, 0, 0);
        break;
    case 200:
        s.app->RequestQuit(); // the close never arrived: end anyway
        break;
    default:
        break;
    }
}

class DisplayAppRunTest : public apptest::AppTest {};

TEST_F(DisplayAppRunTest, PresentsTheSceneAndTheMovingEngineCursor)
{
    g_script = RunScript();
    DemoApp app(false, KIV_CFG_CUSTOMCURSOR);
    g_script.app = &app;
    app.AddLoopCallback(RunStep);
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    EXPECT_EQ(g_script.pass, 21) << "the close pushed in pass 20 ends the run in the next";
    EXPECT_EQ(g_script.backW, kW);
    EXPECT_EQ(g_script.backH, kH);
    EXPECT_EQ(g_script.backBpp, 16);
    EXPECT_GT(g_script.presentsA, 0u);

    ASSERT_EQ(g_script.frameA.size(), size_t(kW) * kH);
    const std::vector<uint32_t> wantA = ExpectedFrame(100, 50);
    EXPECT_TRUE(g_script.frameA == wantA) << FirstDifference(g_script.frameA, wantA);
    // The cursor moved: its old place shows the scene again, with no trace left.
    ASSERT_EQ(g_script.frameB.size(), size_t(kW) * kH);
    const std::vector<uint32_t> wantB = ExpectedFrame(300, 200);
    EXPECT_TRUE(g_script.frameB == wantB) << FirstDifference(g_script.frameB, wantB);
    EXPECT_FALSE(AreCursorsInitialized()) << "Stop shut the cursors down";
    EXPECT_EQ(g_pRootObject, nullptr) << "Stop deleted the display root";
}

// A restart pass builds window, screen, root and cursors again and presents.
class RestartingApp : public apptest::PhaseLogger<DemoApp> {
public:
    RestartingApp() : apptest::PhaseLogger<DemoApp>(false, KIV_CFG_CUSTOMCURSOR) {}
    void Frame() override
    {
        DemoApp::Frame();
        if (++m_nFrames == 5) {
            m_firstWindow = ReadFrame(GetHandle(), nullptr);
            SetInt("Engine", "UseDirectDraw", 0);
            RequestRestart();
        } else if (m_nFrames == 10) {
            m_secondWindow = ReadFrame(GetHandle(), nullptr);
            m_bSecondHasScreen = GetScreen() != nullptr && g_pRootObject != nullptr && AreCursorsInitialized();
            RequestQuit();
        }
    }
    int m_nFrames = 0;
    std::vector<uint32_t> m_firstWindow, m_secondWindow;
    bool m_bSecondHasScreen = false;
};

TEST_F(DisplayAppRunTest, RestartPassBuildsEverythingAgain)
{
    RestartingApp app;
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    EXPECT_EQ(apptest::JoinLog(), "Init Start BeginRun MainLoop OnQuit EndRun Stop Cleanup "
                                  "Init Start BeginRun MainLoop OnQuit EndRun Stop Cleanup");
    EXPECT_TRUE(app.m_bSecondHasScreen);
    ASSERT_EQ(app.m_secondWindow.size(), size_t(kW) * kH);
    EXPECT_EQ(app.m_secondWindow[size_t(300) * kW + 400], Expand555(DemoPixel(400, 300)));
    EXPECT_EQ(app.m_firstWindow.size(), app.m_secondWindow.size());
    EXPECT_FALSE(app.HasWindow());
}

} // namespace
