// The game's application: the title screen's ends (a key, a click, the time-out on
// the test clock, and no time-out for 0), the full-screen toggle table, pausing and
// muting on deactivation, the room factory and the window flags of Init.
#include "game/app/CDriftfallApp.h"
#include "game/rooms/CGameRoom.h"
#include "game/rooms/CMainMenu.h"
#include "app/frame/CxGameWindow.h"
#include "app/sound/CxWave.h"
#include "graphics/KivImageFilters.h"
#include "tests/support/AppFrameSupport.h"
#include "tests/support/GameFiles.h"
#include "tests/support/MessageBoxTestSupport.h"
#include "tests/support/TargaBytes.h"
#include "tests/support/SurfaceTestUtil.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// A 24-bit Targa file of w x h grey pixels.
std::string Targa(int w, int h)
{
    // One flat grey is enough, because the tests that load this file look at when the title screen
    // ends and not at its picture.
    return apptest::TargaBytes(w, h, [](int, int) { return apptest::Rgb{0x80, 0x80, 0x80}; });
}

// Runs the real pass first, then counts it, then calls the test's hook. The hook therefore sees a
// count that includes the pass just done: on its first call m_nPasses is 1, not 0.
class TestDriftApp : public CDriftfallApp {
public:
    void Frame() override
    {
        CDriftfallApp::Frame();
        m_nPasses++;
        // Calling an empty std::function throws std::bad_function_call, and the hook is empty
        // until a test sets it.
        if (m_onFrame)
            m_onFrame(*this);
    }
    int m_nPasses = 0;
    std::function<void(TestDriftApp&)> m_onFrame;
};

class CDriftfallAppTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        m_pApp = new TestDriftApp;
        // Nothing of the tests reaches the working folder's settings file.
        std::snprintf(m_pApp->m_szPath, sizeof(m_pApp->m_szPath), "%s", (m_folder / "Driftfall.ini").c_str());
        g_nErrorCount = 0;
    }
    void TearDown() override
    {
        // DeactivationPausesOnceAndMutes deletes the application itself and leaves a null pointer
        // here, on which delete does nothing.
        delete m_pApp;
        PlatSetTestClock(0, 0);
        apptest::AppTest::TearDown();
    }
    TestDriftApp* m_pApp = nullptr;
    surftest::ErrorRecorder m_recorder;
};

// One run of the title screen. The pass count must land in minPasses..maxPasses, a small range and
// not one number, since the pass that notices the event may come shortly after it.
struct TitleCase {
    const char* what;
    int32_t timeOut;
    uint32_t msPerPass;
    int eventAt; // pass of the event; 0 none
    const char* event;
    int minPasses, maxPasses;
};

// The numbers rule out a wrong cause. In the first two rows three passes of 10 ms make 30 ms, far
// short of 3000. The third needs 3000 / 100 = 30 passes, hence 29 to 32. In the fourth 50 passes
// of 10000 ms put 500000 ms on the clock, and a time-out of 0 must still not fire.
const TitleCase kTitleCases[] = {
    {"a key ends it", 3000, 10, 3, "key", 3, 5},
    {"a left click ends it", 3000, 10, 3, "click", 3, 5},
    {"the time-out ends it", 3000, 100, 0, "", 29, 32},
    {"time-out 0 waits for a key", 0, 10000, 50, "key", 50, 52},
    {"time-out 0 waits for a click", 0, 10000, 40, "click", 40, 42},
};

TEST_F(CDriftfallAppTest, TitleScreenEnds)
{
    std::filesystem::create_directories(m_folder / "Inst/RES");
    kivtest::WriteBytes(m_folder / "Inst/RES/title_screen.tga", Targa(64, 48));
    m_pApp->SetString("Startup", "InstallPath", (m_folder / "Inst").c_str());
    m_pApp->SetInt("Engine", "UseDirectDraw", 0);
    m_pApp->SetInt("Engine.Game", "MaxRooms", 0);
    ASSERT_EQ(m_pApp->Init(), 0);
    EXPECT_EQ(m_pApp->GetConfig(), 0x640u) << "UseDirectDraw 0: a framed, centred window with a system menu";
    // The title picture is a .tga file, so its loader is registered before ShowTitleScreen runs.
    RegisterImageFilter(".tga", LoadTarga, nullptr);
    // The qualified name calls the base version directly and bypasses a Start of the derived
    // class, so the test can show the title screen itself, once per case.
    ASSERT_EQ(m_pApp->CxGameApp::Start(), 0) << "the engine's part: the display root, no rooms";
    for (const TitleCase& c : kTitleCases) {
        // The clock goes back to the same reading for each case, so time that an earlier case used
        // up does not count towards this one's time-out.
        PlatSetTestClock(1, 100000);
        m_pApp->SetInt("Driftfall", "TitleScreenTimeOut", c.timeOut);
        m_pApp->m_nPasses = 0;
        // Capturing c by reference holds up because the table is static, and the next case or the
        // reset after the loop replaces the hook.
        m_pApp->m_onFrame = [&c](TestDriftApp& app) {
            PlatAdvanceTestClock(c.msPerPass);
            // An eventAt of 0 matches no pass, as the count is at least 1 by the time the hook
            // runs.
            const std::string event = app.m_nPasses == c.eventAt ? c.event : "";
            if (app.m_nPasses > 1000)
                app.m_bQuit = 1; // a loop that nothing ends: the test fails instead of hanging
            if (event == "key") {
                PlatTestPushKey(app.GetHandle(), "F2", 1, 0, 0);
            } else if (event == "click") {
                // A click is two calls at the same point, the third argument being 1 for the press
                // and 0 for the release.
                PlatTestPushMouseButton(app.GetHandle(), 1, 1, 1, 10, 10);
                PlatTestPushMouseButton(app.GetHandle(), 1, 0, 1, 10, 10);
            }
        };
        m_pApp->ShowTitleScreen();
        // The guard in the hook may have set the flag, and a set flag would carry over into the
        // next case.
        m_pApp->m_bQuit = 0;
        EXPECT_GE(m_pApp->m_nPasses, c.minPasses) << c.what;
        EXPECT_LE(m_pApp->m_nPasses, c.maxPasses) << c.what;
        EXPECT_EQ(g_pRootObject ? g_pRootObject->CountChildren(0, 0) : 0, 0) << c.what << ": the title is gone";
    }
    EXPECT_TRUE(surftest::Reports().empty());
    UnregisterImageFilter("*");
    m_pApp->m_onFrame = nullptr;
    m_pApp->CxGameApp::Stop();
    m_pApp->Cleanup();
}

// The state before the toggle (config, desktopDepth) and the state expected after it. The restart
// value is compared with both m_bQuit and m_bRestart, which are expected to change together.
struct ToggleCase {
    const char* what;
    uint32_t config;
    int32_t desktopDepth;
    uint32_t configAfter;
    int32_t useDirectDraw; // -1: not written
    int restart;
};

// An 8-bit desktop blocks one direction only: leaving full screen is refused and changes nothing,
// while going to full screen works as on 32 bits.
const ToggleCase kToggleCases[] = {
    {"window to full screen", DRIFT_CFG_WINDOW, 32, KIV_CFG_DIRECTDRAW, 1, 1},
    {"full screen to window", KIV_CFG_DIRECTDRAW, 32, DRIFT_CFG_WINDOW, 0, 1},
    {"full screen to window on 16 bits", KIV_CFG_DIRECTDRAW, 16, DRIFT_CFG_WINDOW, 0, 1},
    {"full screen stays on an 8-bit desktop", KIV_CFG_DIRECTDRAW, 8, KIV_CFG_DIRECTDRAW, -1, 0},
    {"a window on an 8-bit desktop still goes full screen", DRIFT_CFG_WINDOW, 8, KIV_CFG_DIRECTDRAW, 1, 1},
};

TEST_F(CDriftfallAppTest, FullScreenToggle)
{
    for (const ToggleCase& c : kToggleCases) {
        // Without this the fourth row would read the 0 that the third row wrote, instead of the
        // default -1 that stands for "not written".
        m_pApp->RemoveKey("Engine", "UseDirectDraw");
        m_pApp->m_bQuit = m_pApp->m_bRestart = 0;
        m_pApp->SetConfig(c.config);
        m_pApp->m_nDesktopDepth = c.desktopDepth;
        m_pApp->ToggleFullScreen();
        EXPECT_EQ(m_pApp->GetConfig(), c.configAfter) << c.what;
        int32_t written = -1;
        m_pApp->GetInt("Engine", "UseDirectDraw", &written, -1);
        EXPECT_EQ(written, c.useDirectDraw) << c.what;
        EXPECT_EQ(m_pApp->m_bQuit, c.restart) << c.what;
        EXPECT_EQ(m_pApp->m_bRestart, c.restart) << c.what;
    }
}

// A room that counts its pause calls.
class PauseRoom : public CxGameWindow {
public:
    // The overrides count and do nothing else, so the value GetPauseCount gives must be kept
    // outside them. That is why the test checks both numbers.
    void Pause() override { m_nPauses++; }
    void Resume() override { m_nResumes++; }
    int m_nPauses = 0, m_nResumes = 0;
};

TEST_F(CDriftfallAppTest, DeactivationPausesOnceAndMutes)
{
    PauseRoom room; // outlives the application, which leaves it at the end
    m_pApp->SetPendingRoom(&room);
    m_pApp->ApplyPendingRoom();
    m_pApp->OnDeactivate();
    EXPECT_EQ(room.m_nPauses, 0) << "not active yet: nothing to undo";
    m_pApp->OnActivate();
    m_pApp->OnDeactivate();
    m_pApp->OnDeactivate();
    EXPECT_EQ(room.GetPauseCount(), 1) << "a second deactivation does nothing";
    EXPECT_EQ(room.m_nPauses, 1);
    EXPECT_EQ(m_pApp->GetSavedVolume(), 0) << "without a sound device there is no volume to keep";
    m_pApp->OnActivate();
    m_pApp->OnActivate();
    EXPECT_EQ(room.GetPauseCount(), 0);
    EXPECT_EQ(room.m_nResumes, 1);

    StartSound(nullptr);
    if (g_bSoundOn) {
        // 90 differs from the muted value 0, so the three steps can be told apart: 90 is saved,
        // the master volume reads 0, then it reads 90 again.
        SetMasterVolume(90);
        m_pApp->OnDeactivate();
        EXPECT_EQ(m_pApp->GetSavedVolume(), 90);
        EXPECT_EQ(GetMasterVolume(), 0) << "muted";
        m_pApp->OnActivate();
        EXPECT_EQ(GetMasterVolume(), 90);
    }
    StopSound();
    // The application has to go while the local room still exists. The null pointer then keeps
    // TearDown from deleting it twice.
    delete m_pApp;
    m_pApp = nullptr;
}

// Focus lost while the menu leaves and back when the playfield is current: the room
// that the loss paused is the one that the return resumes.
TEST_F(CDriftfallAppTest, ActivationResumesTheRoomThatDeactivationPaused)
{
    PauseRoom menu, field;
    m_pApp->SetPendingRoom(&menu);
    m_pApp->ApplyPendingRoom();
    m_pApp->OnActivate();
    m_pApp->OnDeactivate();
    field.AddPause(); // a dialog of its own holds it
    m_pApp->SetPendingRoom(&field);
    m_pApp->ApplyPendingRoom();
    m_pApp->OnActivate();
    EXPECT_EQ(menu.GetPauseCount(), 0) << "the menu runs again when it comes back";
    EXPECT_EQ(menu.m_nResumes, 1);
    EXPECT_EQ(field.GetPauseCount(), 1) << "the playfield keeps its own pause";

    // A run's end forgets the paused room with the rooms.
    m_pApp->OnDeactivate();
    EXPECT_EQ(field.GetPauseCount(), 2);
    m_pApp->EndRun();
    m_pApp->OnActivate();
    EXPECT_EQ(field.GetPauseCount(), 2);
    delete m_pApp;
    m_pApp = nullptr;
}

TEST_F(CDriftfallAppTest, RoomFactory)
{
    CxGameWindow* menu = m_pApp->CreateRoom(0);
    CxGameWindow* field = m_pApp->CreateRoom(1);
    // dynamic_cast of a null pointer gives null, so this checks both that a room was made and that
    // it has the right type.
    EXPECT_NE(dynamic_cast<CMainMenu*>(menu), nullptr);
    EXPECT_NE(dynamic_cast<CGameRoom*>(field), nullptr);
    EXPECT_EQ(g_nGameMode, 0) << "the playfield starts in Classic";
    for (int32_t id : {2, 3, 59, 60, -1})
        EXPECT_EQ(m_pApp->CreateRoom(id), nullptr) << id;
    delete menu;
    delete field;
}

// Every dialog of the game is drawn on the frame picture and answered by its OK
// button: without either picture the game says once which file is missing and
// that it cannot go on, and ends with that error (whatever the player answers).
TEST_F(CDriftfallAppTest, AMissingDialogPictureEndsTheGameWithOneReport)
{
    namespace fs = std::filesystem;
    const struct {
        const char* missing;
        int answer; // 0 Continue, 1 Quit
    } cases[] = {{"okbtn.tga", 0}, {"commondialog.tga", 0}, {"okbtn.tga", 1}};
    int n = 0;
    for (const auto& c : cases) {
        // A copy of the run folder without the picture: links to what the game only
        // reads, never to the player's settings or scores.
        const fs::path install = m_folder / ("Inst" + std::to_string(n++));
        fs::create_directories(install / "RES");
        const fs::path out = gametest::RunFolder();
        for (const char* name : {"CONFIG", "startup.lua"})
            fs::create_symlink(out / name, install / name);
        for (const fs::directory_entry& e : fs::directory_iterator(out / "RES")) {
            if (e.path().filename() != c.missing)
                fs::create_symlink(e.path(), install / "RES" / e.path().filename());
        }
        delete m_pApp;
        m_pApp = new TestDriftApp;
        std::snprintf(m_pApp->m_szPath, sizeof(m_pApp->m_szPath), "%s", (install / "Driftfall.ini").c_str());
        m_pApp->SetString("Startup", "InstallPath", install.c_str());
        m_pApp->SetInt("Engine", "UseDirectDraw", 0);
        m_pApp->SetInt("Engine.Game", "AllowCommandConsole", 0);
        m_pApp->SetInt("Engine.Game", "UseBlueScreenError", 0);
        g_bSkipTitleScreen = 1;
        g_nErrorCount = 0;
        g_pfnErrorHandler = kivtest::ErrorRecorder::Record; // the last run's display put its own back
        surftest::Reports().clear();
        int32_t code = 0;
        {
            // Reports made once the game's window shows its own boxes are answered there.
            boxtest::Answerer answerer(*m_pApp);
            boxtest::Queue(c.answer);
            m_pApp->m_onFrame = [](TestDriftApp& app) {
                // A game that plays on, or boxes that keep coming: the test fails instead
                // of hanging.
                if (++app.m_nPasses <= 200)
                    return;
                app.m_bQuit = 1;
                if (dynamic_cast<CxCommonMessageBox*>(g_pFocusObject))
                    PlatTestPushKey(app.GetHandle(), "Escape", 1, 0, 0);
            };
            code = m_pApp->Run();
            EXPECT_LE(m_pApp->m_nPasses, 200) << c.missing << ": the game played on";
            std::vector<std::string> texts;
            for (const surftest::ReportedError& r : surftest::Reports())
                texts.push_back(r.text);
            for (const boxtest::SeenBox& b : boxtest::Seen())
                texts.push_back(b.text);
            ASSERT_EQ(texts.size(), 1u) << c.missing << ": " << ::testing::PrintToString(texts);
            EXPECT_NE(texts[0].find(std::string("RES\\") + c.missing), std::string::npos) << texts[0];
            EXPECT_NE(texts[0].find("cannot"), std::string::npos) << texts[0];
        }
        EXPECT_EQ(code, KIV_ERR_NOTFOUND) << c.missing;
        EXPECT_EQ(g_nErrorCount, 1) << c.missing << ": one report";
        g_bSkipTitleScreen = 0;
        g_bReportingError = 0;
    }
}

TEST(GameApp, VersionIsTheBuildStamp)
{
    surftest::ErrorRecorder recorder;
    // Both globals are put back after the inner scope has destroyed the application, so no pointer
    // to it stays behind for later tests.
    CxApp* saved = g_pApp;
    CxOptions* savedOptions = g_pAppOptions;
    {
        CDriftfallApp app;
        std::snprintf(app.m_szPath, sizeof(app.m_szPath), "%s", "");
        const std::string version = app.GetVersion(); // "Mmm dd yyyy hh:mm:ss"
        // 11 characters of date, a space and 8 of time make 20.
        ASSERT_EQ(version.size(), 20u) << version;
        // Comparing the month alone lets the two source files be compiled on different days of one
        // month.
        EXPECT_EQ(version.substr(0, 3), std::string(__DATE__).substr(0, 3)) << version;
        // Starting from an empty std::string makes each + append a character; without it the three
        // char values would be added as integers.
        EXPECT_EQ(std::string() + version[11] + version[14] + version[17], " ::") << version;
        EXPECT_STREQ(app.GetAppName(), "Driftfall");
    }
    g_pApp = saved;
    g_pAppOptions = savedOptions;
}

} // namespace
