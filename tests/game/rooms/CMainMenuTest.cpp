// The main menu in a running game on the test clock: dialog switching (another
// mode's dialog while one is open, the open dialog's own button, a press during a
// slide), the options' Cancel and OK, clearing the high scores after the question,
// Alt+Enter, the sky's step rule, and a display restart from the options that skips the title
// and opens the options at once without a fade.
#include "game/app/CDriftfallApp.h"
#include "game/app/CFader.h"
#include "game/app/CTitleScreen.h"
#include "game/dialogs/CCreditsDialog.h"
#include "game/dialogs/YesNoDialog.h"
#include "game/rooms/CMainMenu.h"
#include "app/display/CxInput.h"
#include "app/widgets/CxCommonMessageBox.h"
#include "app/frame/KivGamePath.h"
#include "platform/PlatDDrawTest.h"
#include "tests/support/FrameFile.h"
#include "tests/support/GameFiles.h"
#include "tests/support/AppFrameSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using apptest::WriteFrame;

// All pass counts below rest on this value: 25 passes are a quarter second, 50 passes half a
// second.
const uint32_t kMsPerPass = 10;
// A click's motion, press and release reach the window one per pass.
const int kClickPasses = 3;

// The real game with three additions: each pass moves the test clock, a hook runs after it, and
// starts are counted. Modal loops run through Frame as well, so the hook still gets its turn while
// a question or the title holds up the caller.
class MenuTestApp : public CDriftfallApp {
public:
    void Frame() override
    {
        // The clock moves before the real frame, so timers due in this pass are seen by it.
        PlatAdvanceTestClock(kMsPerPass);
        CDriftfallApp::Frame();
        // After the real frame, so the hook sees the state that the pass left behind.
        if (m_onFrame)
            m_onFrame();
        if (++m_nPasses > 20000)
            m_bQuit = 1; // a run that nothing ends fails instead of hanging
    }
    // A display restart goes through Start again, so a count of 2 tells a test that the second run
    // has begun.
    int32_t Start() override
    {
        m_nStarts++;
        return CDriftfallApp::Start();
    }
    // May be empty. It often captures a test's local variables by reference, so it has to be
    // cleared before they go out of use.
    std::function<void()> m_onFrame;
    int m_nPasses = 0;
    int m_nStarts = 0;
};

// What is on the display root now.
template <class T>
bool RootHolds()
{
    // Without a root nothing can be on it, so the answer is no.
    if (!g_pRootObject)
        return false;
    // Looks only at the root's direct children; an object deeper in the tree is not found. Classes
    // derived from T count too.
    for (CxDisplayObject* c = g_pRootObject->GetFirstChild(); c; c = c->GetNextSibling()) {
        if (dynamic_cast<T*>(c))
            return true;
    }
    return false;
}

// Runs the menu through the game's own Init and Start with the pictures and rules of the run
// folder, while the settings and the score files stay in the test's folder.
class CMainMenuTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        // The pictures, sounds and rules of the run folder; the scores in a folder
        // of the test's own.
        std::filesystem::create_directory_symlink(gametest::RunFolder() + "RES", m_folder / "RES");
        // These are links, not copies: a test that wrote below RES or CONFIG would change the run
        // folder itself.
        std::filesystem::create_directory_symlink(gametest::RunFolder() + "CONFIG", m_folder / "CONFIG");
        PlatSetTestClock(1, 100000);
        PlatDDTestReset();
        // The first-entry mark and the skip-title flag outlive an app object, so they are set here
        // as well as in TearDown, whatever ran before.
        CMainMenu::SetFirstEntry(1);
        g_bSkipTitleScreen = 0;
        m_pApp = new MenuTestApp;
        std::snprintf(m_pApp->m_szPath, sizeof(m_pApp->m_szPath), "%s", (m_folder / "Driftfall.ini").c_str());
        m_pApp->SetString("Startup", "InstallPath", m_folder.Path().c_str());
        m_pApp->SetInt("Engine", "UseDirectDraw", 0);
        m_pApp->SetInt("Engine.Game", "AllowCommandConsole", 0);
        m_pApp->SetInt("Engine.Game", "UseBlueScreenError", 0);
        // With a timeout the title ends by itself. At 0 it would wait for a key or a click, which
        // only the title case of MenuCloseTest wants.
        m_pApp->SetInt("Driftfall", "TitleScreenTimeOut", 1);
        // Two different volumes, so a check can tell the music's value from the effects' value.
        m_pApp->SetInt("Driftfall", "MusicVolume", 100);
        m_pApp->SetInt("Driftfall", "SoundEffectVolume", 90);
    }
    void TearDown() override
    {
        // Only an app started by hand is ended by hand. The restart test uses Run, leaves this
        // flag false and so skips these steps.
        if (m_bStarted) {
            // Passes that still run while the game stops must not call a hook whose captured
            // variables went with the test body.
            m_pApp->m_onFrame = nullptr;
            m_pApp->EndRun();
            m_pApp->Stop();
            m_pApp->Cleanup();
        }
        delete m_pApp;
        g_bSkipTitleScreen = 0;
        g_nGameMode = 0;
        CMainMenu::SetFirstEntry(1);
        PlatSetTestClock(0, 0);
        apptest::AppTest::TearDown();
    }

    // Starts the game and runs it until the menu is current.
    CMainMenu& StartMenu()
    {
        // Set before Init, so that TearDown also cleans up after a start that failed half way.
        m_bStarted = true;
        EXPECT_EQ(m_pApp->Init(), 0);
        // The title screen's modal loop runs inside Start, so it is over when this returns and one
        // pump is enough to make the menu current.
        EXPECT_EQ(m_pApp->Start(), 0);
        m_pApp->Pump();
        CMainMenu* menu = dynamic_cast<CMainMenu*>(m_pApp->GetCurrentRoom());
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    bool PumpUntil(const std::function<bool()>& done, int limit = 300)
    {
        return apptest::AppTest::PumpUntil(*m_pApp, done, limit);
    }
    void Pumps(int n)
    {
        for (int i = 0; i < n; i++)
            m_pApp->Pump();
    }
    // A left click at the middle of the object.
    void Click(const CxDisplayObject& object)
    {
        // The middle in the object's own coordinates, then turned into the window's: an object 80
        // by 24 gives (40, 12) plus its place on the screen. It is worked out now, so an object
        // that is still sliding would be missed.
        CxPoint pt(object.GetWidth() / 2, object.GetHeight() / 2);
        object.ClientToScreen(pt);
        void* window = m_pApp->GetHandle();
        // The three events are only queued; the caller has to pump for them to arrive. The motion
        // comes first, so the pointer is over the object before the press.
        PlatTestPushMouseMotion(window, pt.x, pt.y, 0);
        PlatTestPushMouseButton(window, 1, 1, 1, pt.x, pt.y);
        PlatTestPushMouseButton(window, 1, 0, 1, pt.x, pt.y);
    }
    // Clicks and waits until the slides have settled.
    void ClickAndSettle(CMainMenu& menu, const CxDisplayObject& object)
    {
        Click(object);
        // Until the click has arrived no slide is running, and the wait below would end at once;
        // these passes deliver it first.
        Pumps(kClickPasses);
        // Both conditions are needed. When one dialog replaces another, the first slide can end
        // while the next dialog is still pending.
        PumpUntil([&] { return !menu.GetSlide().IsRunning() && !menu.GetPendingDialog(); });
    }
    // Clicks Clear and gives the question the input once it is up; a question the
    // input leaves open is ended after 100 passes.  True when the input answered it.
    bool AskToClear(COptionsDialog& options, const std::function<void(void*)>& input)
    {
        bool asked = false;
        int questionPasses = 0;
        // The question holds up the pump that opened it, so the input has to come from the hook,
        // which runs inside the question's own loop.
        m_pApp->m_onFrame = [&] {
            YesNoDialog* question = nullptr;
            // The question is a direct child of the options dialog; the first one found is kept.
            for (CxDisplayObject* o = options.GetFirstChild(); o; o = o->GetNextSibling())
                question = question ? question : dynamic_cast<YesNoDialog*>(o);
            if (!question)
                return;
            // The input is sent once, in the first pass that finds the question, and the passes
            // from there on are counted.
            if (!asked) {
                asked = true;
                input(m_pApp->GetHandle());
            }
            if (++questionPasses > 100)
                question->EndModal(); // unanswered: the test fails instead of hanging
        };
        Click(options.GetClearButton());
        // The question's loop runs inside one of these pumps, so its limit of 100 passes may well
        // exceed 30 pumps.
        Pumps(30);
        m_pApp->m_onFrame = nullptr;
        // False both when no question came up and when it had to be ended by the hook.
        return asked && questionPasses < 100;
    }
    static int32_t X(const CxDisplayObject& o) { return o.GetPosition().x; }
    static int32_t Y(const CxDisplayObject& o) { return o.GetPosition().y; }

    MenuTestApp* m_pApp = nullptr;
    bool m_bStarted = false;
    surftest::ErrorRecorder m_recorder;
};

TEST_F(CMainMenuTest, EntryBuildsTheMenuAndTheFirstEntryNeverFades)
{
    CMainMenu& menu = StartMenu();
    // The entry uses up the first-entry mark that SetUp has set.
    EXPECT_EQ(CMainMenu::IsFirstEntry(), 0);
    EXPECT_EQ(menu.GetParent(), g_pRootObject);
    EXPECT_EQ(menu.GetOpenDialog(), nullptr);
    EXPECT_EQ(menu.GetExitButton().GetParent(), &menu);
    EXPECT_EQ(menu.GetModeButton(1).GetParent(), &menu.GetMenuPicture());
    // Measured from the menu picture, which is the button's parent, not from the screen's corner.
    EXPECT_EQ(X(menu.GetModeButton(1)), 77);
    EXPECT_EQ(Y(menu.GetModeButton(1)), 176);
    for (int mode = 0; mode < 3; mode++) {
        // A dialog at rest is parked at x 640 and slides to 340 when it opens.
        EXPECT_EQ(X(menu.GetStartDialog(mode)), 640) << mode;
        EXPECT_EQ(menu.GetStartDialog(mode).GetMode(), mode);
    }
    EXPECT_EQ(X(menu.GetOptionsDialog()), 640);
    EXPECT_EQ(menu.GetMusic().GetVolume(), 100);
    EXPECT_EQ(menu.GetClickSound().GetVolume(), 90);
    EXPECT_FALSE(menu.GetSnowField().IsStopped());
    EXPECT_TRUE(menu.GetSkyTimer().IsRunning());
    EXPECT_EQ(menu.GetSkyTimer().GetRemaining(), 100) << "10 steps per second";
    EXPECT_FALSE(RootHolds<CFader>());
}

TEST_F(CMainMenuTest, DialogSwitching)
{
    CMainMenu& menu = StartMenu();
    CStartGameDialog& classic = menu.GetStartDialog(0);
    CStartGameDialog& puzzle = menu.GetStartDialog(1);
    CStartGameDialog& tactics = menu.GetStartDialog(2);

    ClickAndSettle(menu, menu.GetModeButton(0));
    ASSERT_EQ(menu.GetOpenDialog(), &classic);
    EXPECT_EQ(X(classic), 340);
    EXPECT_EQ(Y(classic), 40);

    // Puzzle while Classic is open: Classic goes out and is closed first.
    Click(menu.GetModeButton(1));
    // The counters hold the first pass in which each thing was seen; -1 means not yet. Comparing
    // them afterwards proves the order without fixing exact passes.
    int pass = 0, classicClosedAt = -1, puzzleMovedAt = -1, classicLeftAt = -1;
    PumpUntil([&] {
        pass++;
        // Classic has left its open place at 340.
        if (classicLeftAt < 0 && X(classic) > 340)
            classicLeftAt = pass;
        if (classicClosedAt < 0 && !classic.IsShown())
            classicClosedAt = pass;
        if (puzzleMovedAt < 0 && X(puzzle) < 640)
            puzzleMovedAt = pass;
        // Puzzle is the open dialog before it has arrived, so the end of the slide is part of the
        // condition.
        return menu.GetOpenDialog() == &puzzle && !menu.GetSlide().IsRunning();
    });
    ASSERT_GT(classicClosedAt, 0);
    EXPECT_LT(classicClosedAt, puzzleMovedAt) << "Classic is closed before Puzzle moves";
    // 300 pixels at 1200 per second: a quarter second (25 passes) each way.
    EXPECT_NEAR(classicClosedAt - classicLeftAt, 25, 4);
    EXPECT_NEAR(pass - puzzleMovedAt, 25, 4);
    EXPECT_EQ(X(classic), 640);
    EXPECT_FALSE(classic.IsShown());
    EXPECT_EQ(X(puzzle), 340);
    // Bit 0 of the state is the pressed look. The menu's buttons act as one group, so Puzzle's
    // press releases Classic's button.
    EXPECT_EQ(menu.GetModeButton(0).GetState() & 1, 0) << "the radio group set Classic up";
    // The open dialog's own button changes nothing.
    Click(menu.GetModeButton(1));
    Pumps(kClickPasses + 2);
    EXPECT_EQ(menu.GetOpenDialog(), &puzzle);
    EXPECT_EQ(menu.GetPendingDialog(), nullptr);
    EXPECT_FALSE(menu.GetSlide().IsRunning());
    EXPECT_EQ(X(puzzle), 340);

    // A press during a slide waits for the slide's end.
    Click(puzzle.GetCancelButton());
    // Just enough passes for the click to arrive and the slide to begin; the whole way takes about
    // 25, so it is still moving at the next click.
    Pumps(kClickPasses + 1);
    ASSERT_TRUE(menu.GetSlide().IsRunning());
    EXPECT_EQ(menu.GetOpenDialog(), nullptr) << "Cancel only moves the dialog out";
    Click(menu.GetModeButton(2));
    Pumps(kClickPasses);
    // The press is remembered as the pending dialog and Tactics does not start to move over the
    // running slide.
    EXPECT_EQ(menu.GetPendingDialog(), &tactics);
    EXPECT_NE(X(tactics), 340);
    // The slide still drives Puzzle; Tactics gets it only after Puzzle has reached 640.
    const CxSprite* target = menu.GetSlide().GetTarget();
    EXPECT_EQ(target, &puzzle) << "the running slide goes on";
    PumpUntil([&] { return menu.GetOpenDialog() == &tactics && !menu.GetSlide().IsRunning(); });
    EXPECT_EQ(X(puzzle), 640);
    EXPECT_TRUE(puzzle.IsShown()) << "moved out by its own request, not closed";
    EXPECT_EQ(X(tactics), 340);
}

TEST_F(CMainMenuTest, OptionsCancelRestoresTheMusicAndOkWritesBothVolumes)
{
    CMainMenu& menu = StartMenu();
    COptionsDialog& options = menu.GetOptionsDialog();
    ClickAndSettle(menu, menu.GetOptionsButton());
    ASSERT_EQ(menu.GetOpenDialog(), &options);
    // The dialog works on the menu's own music object, which is why moving the bar is heard
    // without OK.
    EXPECT_EQ(options.GetMusic(), &menu.GetMusic());
    EXPECT_EQ(options.GetMusicBar().GetScrollPos(), 100);

    options.GetMusicBar().SetScrollPos(40);
    options.GetEffectsBar().SetScrollPos(20);
    EXPECT_EQ(menu.GetMusic().GetVolume(), 40) << "the bar acts at once";
    // The effect volume is previewed on the wind, the sound that the snowfall plays.
    EXPECT_EQ(menu.GetSnowField().GetWindSound().GetVolume(), 20);
    ClickAndSettle(menu, options.GetCancelButton());
    EXPECT_EQ(menu.GetOpenDialog(), nullptr);
    EXPECT_EQ(X(options), 640);
    EXPECT_EQ(menu.GetMusic().GetVolume(), 100) << "Cancel puts the music back";
    EXPECT_EQ(menu.GetSnowField().GetWindSound().GetVolume(), 90) << "the saved effect volume";
    // A value that no volume has, also given as the default, so a missing setting cannot pass for
    // a saved one.
    int32_t saved = -1;
    m_pApp->GetInt("Driftfall", "MusicVolume", &saved, -1);
    EXPECT_EQ(saved, 100);

    // Opened a second time to show that the bars start from the saved volumes and not from the 40
    // and 20 tried before Cancel.
    ClickAndSettle(menu, menu.GetOptionsButton());
    ASSERT_EQ(menu.GetOpenDialog(), &options);
    EXPECT_EQ(options.GetMusicBar().GetScrollPos(), 100) << "the saved value again";
    options.GetMusicBar().SetScrollPos(30);
    options.GetEffectsBar().SetScrollPos(25);
    ClickAndSettle(menu, options.GetOkButton());
    EXPECT_EQ(menu.GetOpenDialog(), nullptr);
    m_pApp->GetInt("Driftfall", "MusicVolume", &saved, -1);
    EXPECT_EQ(saved, 30);
    // OK must write both settings and also bring them to the menu's own sounds, as the last two
    // checks show.
    m_pApp->GetInt("Driftfall", "SoundEffectVolume", &saved, -1);
    EXPECT_EQ(saved, 25);
    EXPECT_EQ(menu.GetMusic().GetVolume(), 30);
    EXPECT_EQ(menu.GetClickSound().GetVolume(), 25);
}

// Leaving the options for a mode's dialog, without OK or Cancel, drops both previews.
TEST_F(CMainMenuTest, SwitchingFromTheOptionsPutsBothSavedVolumesBack)
{
    CMainMenu& menu = StartMenu();
    COptionsDialog& options = menu.GetOptionsDialog();
    ClickAndSettle(menu, menu.GetOptionsButton());
    ASSERT_EQ(menu.GetOpenDialog(), &options);
    options.GetMusicBar().SetScrollPos(40);
    options.GetEffectsBar().SetScrollPos(20);
    // Another mode's button closes the options by way of the switch, so neither the OK nor the
    // Cancel button is involved in putting the volumes back.
    ClickAndSettle(menu, menu.GetModeButton(2));
    ASSERT_EQ(menu.GetOpenDialog(), &menu.GetStartDialog(2));
    EXPECT_FALSE(options.IsShown());
    EXPECT_EQ(menu.GetMusic().GetVolume(), 100);
    EXPECT_EQ(menu.GetSnowField().GetWindSound().GetVolume(), 90) << "the saved effect volume";
}

TEST_F(CMainMenuTest, ClearAsksThenDeletesTheThreeFilesAndReloadsTheTables)
{
    // The two refusals come first because a yes deletes the files for good; after it there would
    // be nothing left to show that a no keeps them.
    const struct {
        const char* key;
        bool cleared;
    } cases[] = {{"n", false}, {"Escape", false}, {"y", true}};
    // The constructor with a count keeps the zero bytes, so the files really are 180 bytes long.
    const std::string table(180, '\0');
    // Written before the menu starts, so the start dialogs have tables to show and their
    // disappearance can be seen later.
    for (const char* mode : {"Classic", "Puzzle", "Tactics"})
        kivtest::WriteBytes(m_folder / (std::string(mode) + ".dat"), table);
    CMainMenu& menu = StartMenu();
    COptionsDialog& options = menu.GetOptionsDialog();
    ClickAndSettle(menu, menu.GetOptionsButton());
    ASSERT_EQ(menu.GetOpenDialog(), &options);
    EXPECT_TRUE(menu.GetStartDialog(2).GetTableTitle().IsShown());
    for (const auto& c : cases) {
        const bool answered = AskToClear(options, [&](void* window) {
            // Escape goes in as a key press and release, while the letters go in as typed text.
            if (std::string(c.key) == "Escape") {
                PlatTestPushKey(window, c.key, 1, 0, 0);
                PlatTestPushKey(window, c.key, 0, 0, 0);
            } else {
                PlatTestPushText(window, c.key);
            }
        });
        EXPECT_TRUE(answered) << c.key << " answers the question";
        for (const char* mode : {"Classic", "Puzzle", "Tactics"})
            EXPECT_EQ(std::filesystem::exists(m_folder / (std::string(mode) + ".dat")), !c.cleared) << c.key << mode;
        for (int mode = 0; mode < 3; mode++) {
            CStartGameDialog& start = menu.GetStartDialog(mode);
            // The files alone are not enough: the dialogs in memory must follow too. Without a
            // table the title is hidden and the row no longer hangs on its dialog.
            EXPECT_EQ(start.GetTableTitle().IsShown() != 0, !c.cleared) << c.key << mode;
            EXPECT_EQ(start.GetRow(0).GetParent() == &start, !c.cleared) << c.key << mode;
        }
        EXPECT_EQ(menu.GetOpenDialog(), &options) << "the options stay open";
    }
}

TEST_F(CMainMenuTest, AltEnterRestartsInTheOtherDisplayMode)
{
    StartMenu();
    void* window = m_pApp->GetHandle();
    // The plain key comes first, while the restart flag is still 0, so the later change can only
    // come from the one with Alt.
    PlatTestPushKey(window, "Return", 1, 0, 0);
    Pumps(3);
    EXPECT_EQ(m_pApp->m_bRestart, 0) << "Enter alone does nothing";
    PlatTestPushKey(window, "Left Alt", 1, PLAT_TEST_ALT, 0);
    PlatTestPushKey(window, "Return", 1, PLAT_TEST_ALT, 0);
    Pumps(3);
    // The main loop does not run here, so the restart is only requested; the new mode must already
    // be in the configuration and in the settings.
    EXPECT_EQ(m_pApp->m_bRestart, 1);
    EXPECT_EQ(m_pApp->GetConfig() & KIV_CFG_DIRECTDRAW, KIV_CFG_DIRECTDRAW);
    int32_t written = -1;
    m_pApp->GetInt("Engine", "UseDirectDraw", &written, -1);
    EXPECT_EQ(written, 1);
}

// Full screen on a desktop of 8 bits per pixel cannot become a window: the check
// shows full screen still, and the title is not skipped by a restart that never comes.
TEST_F(CMainMenuTest, ARefusedSwitchToAWindowKeepsTheCheckAndTheTitle)
{
    m_pApp->SetInt("Engine", "UseDirectDraw", 1);
    CMainMenu& menu = StartMenu();
    // Set after the start, so the game comes up in full screen as usual and only the later switch
    // meets the 8-bit desktop.
    m_pApp->m_nDesktopDepth = 8;
    COptionsDialog& options = menu.GetOptionsDialog();
    ClickAndSettle(menu, menu.GetOptionsButton());
    ASSERT_EQ(menu.GetOpenDialog(), &options);
    ASSERT_TRUE(options.GetFullScreenCheck().IsChecked());
    // The click itself would clear the check; the refusal has to put it back, since the check
    // shows the mode the game is in.
    Click(options.GetFullScreenCheck());
    Pumps(kClickPasses + 2);
    EXPECT_EQ(m_pApp->m_bRestart, 0);
    EXPECT_TRUE(options.GetFullScreenCheck().IsChecked()) << "the game is still in full screen";
    // If the flag were set on a refused switch, it would stay and the title would be missing at
    // some later start.
    EXPECT_EQ(g_bSkipTitleScreen, 0);
}

// Alt+Enter while the clear question runs reaches the menu through the dialogs; it
// must not switch the display after the answer.
TEST_F(CMainMenuTest, AltEnterDuringAModalQuestionDoesNothing)
{
    CMainMenu& menu = StartMenu();
    COptionsDialog& options = menu.GetOptionsDialog();
    ClickAndSettle(menu, menu.GetOptionsButton());
    ASSERT_EQ(menu.GetOpenDialog(), &options);
    const bool answered = AskToClear(options, [](void* window) {
        // Alt+Enter comes before the N, so the question is still open when it arrives. The N then
        // ends the question, and the checks after it would catch a switch that was only put off.
        PlatTestPushKey(window, "Left Alt", 1, PLAT_TEST_ALT, 0);
        PlatTestPushKey(window, "Return", 1, PLAT_TEST_ALT, 0);
        PlatTestPushKey(window, "Return", 0, PLAT_TEST_ALT, 0);
        PlatTestPushKey(window, "Left Alt", 0, 0, 0);
        PlatTestPushKey(window, "N", 1, 0, 0);
        PlatTestPushText(window, "n");
        PlatTestPushKey(window, "N", 0, 0, 0);
    });
    EXPECT_TRUE(answered);
    EXPECT_EQ(m_pApp->m_bRestart, 0);
    EXPECT_EQ(m_pApp->GetConfig() & KIV_CFG_DIRECTDRAW, 0u);
    EXPECT_EQ(menu.GetOpenDialog(), &options);
}

TEST_F(CMainMenuTest, SkyStepsByItsFrequencyAndStandsStillWithoutOne)
{
    // At 10 steps per second, 500 ms give 5 steps. Zero and negative frequencies give none. 5000
    // asks for more than one step per pass, but the sky takes at most one, so 50 passes give 50.
    const struct {
        int32_t frequency;
        int steps; // in 50 passes of 10 ms
    } cases[] = {{10, 5}, {0, 0}, {-4, 0}, {5000, 50}};
    for (const auto& c : cases) {
        m_pApp->SetInt("MainMenu", "SkyUpdateFrequency", c.frequency);
        m_pApp->SetInt("MainMenu", "SkySpeed", 1);
        // Only the first case starts the game. The later ones reach their settings by leaving and
        // entering the same menu again, because the entry reads them.
        if (!m_bStarted)
            StartMenu();
        CMainMenu& menu = *dynamic_cast<CMainMenu*>(m_pApp->GetCurrentRoom());
        menu.OnLeave();
        menu.OnEnter();
        CxPoint before;
        menu.GetSky().GetViewPos(before);
        Pumps(50);
        CxPoint after;
        menu.GetSky().GetViewPos(after);
        const int32_t width = menu.GetSky().GetPanWidth();
        // The view wraps round at the pan width, and % keeps the sign in C++, so the width is
        // added once more. With a width of 640, going from 638 to 3 gives -635 and then 5.
        const int32_t moved = ((after.x - before.x) % width + width) % width;
        // A sky that moves the other way shows up as nearly the whole width; with 640, a result of
        // 635 means 5 steps back. The test does not care about the direction.
        const int32_t steps = moved > width / 2 ? width - moved : moved;
        EXPECT_NEAR(steps, c.steps, 1) << c.frequency;
    }
}

// [MainMenu] SnowRate is held to 0..10 where the menu takes it (the snowfall's sizes
// and counts are whole numbers made from it); a value that is no finite number is
// the default 1.0.
TEST_F(CMainMenuTest, SnowRateIsHeldToItsRange)
{
    // Finite values outside the range go to the nearer end, so 1e9 becomes 10. Infinity is not
    // clamped but treated like nan, and both give 1.0.
    const struct {
        const char* text;
        float intensity;
    } cases[] = {{"1.0", 1.0f},  {"2.5", 2.5f}, {"0", 0.0f},   {"-3", 0.0f},  {"1e9", 10.0f},
                 {"-1e9", 0.0f}, {"nan", 1.0f}, {"inf", 1.0f}, {"-inf", 1.0f}};
    for (const auto& c : cases) {
        m_pApp->SetString("MainMenu", "SnowRate", c.text);
        if (!m_bStarted)
            StartMenu();
        CMainMenu& menu = *dynamic_cast<CMainMenu*>(m_pApp->GetCurrentRoom());
        menu.OnLeave();
        menu.OnEnter();
        EXPECT_EQ(menu.GetSnowField().GetIntensity(), c.intensity) << c.text;
        // Each turn takes 35 ms, 25 here and 10 in the pass, so the snow falls for 700 ms before
        // its flakes are counted.
        for (int i = 0; i < 20; i++) {
            PlatAdvanceTestClock(25);
            m_pApp->Pump();
        }
        // The limit of 3200 flakes holds for every text, the extreme ones included.
        EXPECT_LE(menu.GetSnowField().GetFlakes().GetCount(), 20 * 160) << c.text;
    }
}

TEST_F(CMainMenuTest, DisplayRestartFromTheOptionsSkipsTheTitleAndOpensTheOptionsWithoutAFade)
{
    // Run does not return before the game ends, so the hook plays the user and moves through these
    // steps from pass to pass. A step that never comes leaves the run to the pass limit, and the
    // check for kDone fails.
    enum {
        kWaitMenu,
        kWaitOptions,
        kRestarting,
        kSecondRun,
        kDone
    } step = kWaitMenu;
    bool titleInSecondRun = false, fadeInSecondRun = false, fullScreen = false;
    CxPoint optionsAt(-1, -1);
    m_pApp->m_onFrame = [&] {
        CMainMenu* menu = dynamic_cast<CMainMenu*>(m_pApp->GetCurrentRoom());
        // Only the second run counts: the title is expected in the first one. The flags keep what
        // any single pass has seen.
        if (m_pApp->m_nStarts == 2) {
            titleInSecondRun = titleInSecondRun || RootHolds<CTitleScreen>();
            fadeInSecondRun = fadeInSecondRun || RootHolds<CFader>();
        }
        switch (step) {
        case kWaitMenu:
            if (menu) {
                Click(menu->GetOptionsButton());
                step = kWaitOptions;
            }
            break;
        case kWaitOptions:
            // Waits for the slide to end as well, because a click is aimed at the place where the
            // check stands at that moment.
            if (menu && menu->GetOpenDialog() == &menu->GetOptionsDialog() && !menu->GetSlide().IsRunning()) {
                Click(menu->GetOptionsDialog().GetFullScreenCheck());
                step = kRestarting;
            }
            break;
        case kRestarting:
            if (m_pApp->m_nStarts == 2)
                step = kSecondRun;
            break;
        case kSecondRun:
            if (menu) {
                // Taken in the first pass that has the menu and copied, because the menu is gone
                // after Run. A dialog that slid in would still be on its way, so 340 also shows
                // that it opened at once.
                optionsAt = menu->GetOpenDialog() ? menu->GetOpenDialog()->GetPosition() : CxPoint(-1, -1);
                fullScreen = (m_pApp->GetState() & KIV_STATE_DDRAWLIVE) != 0;
                step = kDone;
                m_pApp->RequestQuit();
            }
            break;
        case kDone:
            break;
        }
    };
    m_pApp->Run();
    EXPECT_EQ(step, kDone);
    EXPECT_EQ(m_pApp->m_nStarts, 2);
    EXPECT_TRUE(fullScreen) << "the second run is in full screen";
    EXPECT_FALSE(titleInSecondRun);
    EXPECT_FALSE(fadeInSecondRun);
    EXPECT_EQ(optionsAt.x, 340);
    EXPECT_EQ(optionsAt.y, 40);
    EXPECT_EQ(g_bSkipTitleScreen, 0) << "the menu's entry clears it";
}

// The menu's screens for a person to look at: with DRIFT_GALLERY_DIR set (see
// scripts/gallery), the title, the menu, each start-game dialog, the options, the
// credits and the clear question are written there as PPM pictures.
TEST_F(CMainMenuTest, Gallery)
{
    // Without the variable the test is skipped, so an ordinary run writes no pictures.
    const char* dir = std::getenv("DRIFT_GALLERY_DIR");
    if (!dir)
        GTEST_SKIP() << "DRIFT_GALLERY_DIR is not set";
    const std::string out = std::string(dir) + "/";
    const std::string table = gametest::HighScoreRecord("Ann", 5120) + gametest::HighScoreRecord("Bob", 3400) +
                              gametest::HighScoreRecord("Cid", 2210) + gametest::HighScoreRecord("Dee", 900) +
                              gametest::HighScoreRecord("Eve", 12);
    for (const char* mode : {"Classic", "Puzzle", "Tactics"})
        kivtest::WriteBytes(m_folder / (std::string(mode) + ".dat"), table);
    // An empty name means that no picture is wanted, and the hook then does nothing; being empty
    // again afterwards proves that the picture was taken.
    std::string modalShot; // the picture to take inside the next modal loop
    int modalPasses = 0;
    m_pApp->m_onFrame = [&] {
        if (modalShot.empty())
            return;
        // The passes are counted from the click, so the tenth leaves time for the click to arrive
        // and the dialog to be drawn. Escape then closes the dialog, which would otherwise hold up
        // the pump.
        if (++modalPasses == 10) {
            EXPECT_TRUE(WriteFrame(m_pApp->GetHandle(), out + modalShot));
            PlatTestPushKey(m_pApp->GetHandle(), "Escape", 1, 0, 0);
            PlatTestPushKey(m_pApp->GetHandle(), "Escape", 0, 0, 0);
            modalShot.clear();
        }
    };
    CMainMenu& menu = StartMenu();
    {
        // The title screen's picture, as it stands before the menu.
        CxSprite title;
        // The real title is over once StartMenu returns, so its picture is laid over the menu in a
        // sprite of its own and removed after the shot.
        title.Load(BuildGamePath("$INSTALLPATH\\RES\\title_screen.tga"), 1);
        title.SetZ(KIV_Z_TOP);
        title.AttachTo(nullptr);
        title.Show(0, 0, KIV_ANCHOR_TOPLEFT);
        Pumps(3);
        EXPECT_TRUE(WriteFrame(m_pApp->GetHandle(), out + "01-title.ppm"));
        title.Destroy();
    }
    Pumps(30);
    EXPECT_TRUE(WriteFrame(m_pApp->GetHandle(), out + "02-menu.ppm"));
    const char* const names[] = {"03-start-classic.ppm", "04-start-puzzle.ppm", "05-start-tactics.ppm"};
    for (int mode = 0; mode < 3; mode++) {
        ClickAndSettle(menu, menu.GetModeButton(mode));
        Pumps(3);
        EXPECT_TRUE(WriteFrame(m_pApp->GetHandle(), out + names[mode]));
    }
    ClickAndSettle(menu, menu.GetOptionsButton());
    Pumps(3);
    EXPECT_TRUE(WriteFrame(m_pApp->GetHandle(), out + "06-options.ppm"));
    // Reset for each shot, since the hook waits for the count to be exactly 10.
    modalPasses = 0;
    modalShot = "07-credits.ppm";
    Click(menu.GetOptionsDialog().GetCreditsButton());
    Pumps(30);
    EXPECT_TRUE(modalShot.empty());
    modalPasses = 0;
    modalShot = "08-clear-question.ppm";
    Click(menu.GetOptionsDialog().GetClearButton());
    Pumps(30);
    EXPECT_TRUE(modalShot.empty());
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Classic.dat")) << "answered no";
    m_pApp->m_onFrame = nullptr;
}

// A close request made inside each modal loop of the menu: the loop ends in the pass
// that reads it and the game quits, by each road (close button, SDL's quit, SIGTERM).
enum class MenuLoop {
    // CloseCaseName picks its words by these values, so a new loop or another order has to be
    // matched there.
    Title,
    Version,
    Credits,
    Clear
};
struct CloseCase {
    MenuLoop loop;
    apptest::CloseRoad road;
};

// Builds the readable part of the test's name, ClearSigterm for instance. The names must differ
// between cases and consist of letters and digits; the list of roads has to follow the order of
// apptest::CloseRoad.
std::string CloseCaseName(const ::testing::TestParamInfo<CloseCase>& info)
{
    const char* const loops[] = {"Title", "Version", "Credits", "Clear"};
    const char* const roads[] = {"Button", "SdlQuit", "Sigterm"};
    return std::string(loops[int(info.param.loop)]) + roads[int(info.param.road)];
}

class MenuCloseTest : public CMainMenuTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MenuCloseTest, ACloseRequestEndsTheModalLoopAndTheGame)
{
    const CloseCase c = GetParam();
    const std::string table(180, '\0');
    // The file is there to be deleted: if a close request counted as a yes to the clear question,
    // it would be gone at the end.
    kivtest::WriteBytes(m_folder / "Classic.dat", table);
    // The open dialog of the case, and its passes.
    auto isLoop = [&c](CxDisplayObject* o) -> CxDialogBox* {
        switch (c.loop) {
        case MenuLoop::Title:
            return dynamic_cast<CTitleScreen*>(o);
        case MenuLoop::Version:
            return dynamic_cast<CxCommonMessageBox*>(o);
        case MenuLoop::Credits:
            return dynamic_cast<CCreditsDialog*>(o);
        case MenuLoop::Clear:
            return dynamic_cast<YesNoDialog*>(o);
        }
        return nullptr;
    };
    int loopPasses = 0;
    bool sent = false;
    m_pApp->m_onFrame = [&] {
        // The dialog is found by the focus, which works wherever it hangs in the tree.
        CxDialogBox* dialog = isLoop(g_pFocusObject);
        if (!dialog)
            return;
        // Sent at the end of the loop's second pass, so the loop has shown that it runs. The third
        // pass reads the request, which is why 2 or 3 passes are accepted below.
        if (++loopPasses == 2)
            sent = apptest::SendClose(c.road, m_pApp->GetHandle());
        if (loopPasses > 300)
            dialog->EndModal(); // never ended: the test fails instead of hanging
    };
    // The title runs inside Start, so the request is sent and the loop ended before Start returns.
    // StartMenu cannot be used, as it expects the menu to come up.
    if (c.loop == MenuLoop::Title) {
        m_pApp->SetInt("Driftfall", "TitleScreenTimeOut", 0); // only a key or a click would end it
        m_bStarted = true;
        EXPECT_EQ(m_pApp->Init(), 0);
        EXPECT_EQ(m_pApp->Start(), 0);
    } else {
        CMainMenu& menu = StartMenu();
        void* window = m_pApp->GetHandle();
        if (c.loop == MenuLoop::Version) {
            // Alt+V opens the version box straight from the menu; the other two dialogs are
            // reached through the options.
            PlatTestPushKey(window, "Left Alt", 1, PLAT_TEST_ALT, 0);
            PlatTestPushKey(window, "V", 1, PLAT_TEST_ALT, 0);
        } else {
            ClickAndSettle(menu, menu.GetOptionsButton());
            ASSERT_EQ(menu.GetOpenDialog(), &menu.GetOptionsDialog());
            COptionsDialog& options = menu.GetOptionsDialog();
            Click(c.loop == MenuLoop::Credits ? options.GetCreditsButton() : options.GetClearButton());
        }
        Pumps(kClickPasses + 5);
    }
    EXPECT_TRUE(sent);
    EXPECT_GE(loopPasses, 2) << "the loop ran";
    EXPECT_LE(loopPasses, 3) << "the loop ends in the pass that reads the request";
    EXPECT_TRUE(m_pApp->IsQuitting());
    // The quit is already requested, so the main loop has to return without running on.
    EXPECT_EQ(m_pApp->MainLoop(), 0);
    // Counts every pass since the app was made, with the clicks and the slide of the options.
    EXPECT_LE(m_pApp->m_nPasses, 100) << "the main loop ends at once";
    EXPECT_TRUE(std::filesystem::exists(m_folder / "Classic.dat")) << "the question was not answered yes";
}

// Five of the twelve pairs: each loop and each road appears at least once.
INSTANTIATE_TEST_SUITE_P(EveryLoop, MenuCloseTest,
                         ::testing::Values(CloseCase{MenuLoop::Title, apptest::CloseRoad::Sigterm},
                                           CloseCase{MenuLoop::Title, apptest::CloseRoad::Button},
                                           CloseCase{MenuLoop::Version, apptest::CloseRoad::SdlQuit},
                                           CloseCase{MenuLoop::Credits, apptest::CloseRoad::Button},
                                           CloseCase{MenuLoop::Clear, apptest::CloseRoad::Sigterm}),
                         CloseCaseName);

} // namespace
