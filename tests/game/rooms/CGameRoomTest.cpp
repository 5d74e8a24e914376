// The playfield room: construction (buttons, score display), entry twice (one set
// of texts and one meter, the backdrop), the update period by FPS, files that are
// refused (back to the menu), a quit request ending an open dialog, and missing
// pictures and sounds that are reported without harm.
#include "game/app/CDriftfallApp.h"
#include "game/data/GameRules.h"
#include "game/rooms/CGameRoom.h"
#include "app/widgets/CxDialogBox.h"
#include "tests/support/AppFrameSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <string>

namespace {

// Runs only the three set-up steps that lead to the rooms, in the order they build on each other,
// so a test gets real room objects without Init, Start or a main loop. The settings have to be
// written before the call.
class TestDriftApp : public CDriftfallApp {
public:
    void MakeRooms()
    {
        SetupFolders();
        SetupRoomStack();
        CreateRooms();
    }
};

// A structure file the room accepts. The tests that need a playable field share it, so a change to
// its numbers moves the expected centre and width as well.
const char* const kPolyData = "[Consts]\nPlayFieldCoords=176, 0\nPlayFieldWidth=396\nPlayFieldHeight=420\n"
                              "GapCenterX=198\n";

class CGameRoomTest : public apptest::AppTest {
protected:
    // The app is made here but its rooms are not: each test first writes the CONFIG files it wants
    // and then calls MakeRooms itself.
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        ResetGameRules();
        m_pApp = new TestDriftApp;
        std::snprintf(m_pApp->m_szPath, sizeof(m_pApp->m_szPath), "%s", (m_folder / "Driftfall.ini").c_str());
        std::filesystem::create_directories(m_folder / "CONFIG");
        m_pApp->SetString("Startup", "InstallPath", m_folder.Path().c_str());
        m_pApp->SetInt("Engine.Game", "MaxRooms", 2);
        // No test here runs the app's Start, so the display root is made by hand; entering the
        // room hangs it under this object.
        g_pRootObject = new CxDisplayObject;
        g_pRootObject->SetSize(640, 480);
        g_pRootObject->Show(0, 0, KIV_ANCHOR_TOPLEFT);
    }
    // The rules and the game mode are global, so they are put back here; otherwise the next test
    // would begin with this test's values.
    void TearDown() override
    {
        delete m_pApp;
        ResetGameRules();
        g_nGameMode = 0;
        apptest::AppTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) { kivtest::WriteBytes(m_folder / name, text); }
    // Frames until the room is current (or the limit).
    void Frames(int n)
    {
        // Only a quitting app ends the loop early; in all other cases exactly n frames run.
        for (int i = 0; i < n && !m_pApp->IsQuitting(); i++) {
            m_pApp->Frame();
            g_nErrorCount = 0; // missing pictures are reported, not counted against the test
        }
    }

    TestDriftApp* m_pApp = nullptr;
    // Gathers the reported errors that the refused files are checked against through
    // surftest::Reports().
    surftest::ErrorRecorder m_recorder;
};

TEST_F(CGameRoomTest, ConstructionBuildsButtonsAndScore)
{
    // The room stands alone, with no MakeRooms and no OnEnter, so all that is checked below comes
    // from the constructor.
    CGameRoom room;
    const struct {
        int32_t button;
        int32_t x, y;
    } places[] = {{DRIFT_BTN_PAUSE, 68, 425},
                  {DRIFT_BTN_HELP, 102, 424},
                  {DRIFT_BTN_NEW_GAME, 26, 377},
                  {DRIFT_BTN_MENU, 32, 424}};
    for (const auto& p : places) {
        CxButton& b = room.GetButton(p.button);
        EXPECT_EQ(b.GetParent(), &room);
        EXPECT_EQ(b.GetPosition().x, p.x);
        EXPECT_EQ(b.GetPosition().y, p.y);
        EXPECT_EQ(b.GetStateFrame(KIV_BTN_OVER), 2);
        EXPECT_EQ(b.GetStateFrame(KIV_BTN_DOWN_OVER), 1);
    }
    EXPECT_EQ(room.GetScore().GetDigitCount(), 6);
    EXPECT_EQ(room.GetScore().GetPosition().x, 27);
    EXPECT_EQ(room.GetScore().GetPosition().y, 127);
    EXPECT_EQ(room.GetScore().GetParent(), &room);
    EXPECT_EQ(room.GetImage(), nullptr) << "the backdrop waits for the entry";
}

TEST_F(CGameRoomTest, EnteringTwiceKeepsOneSetOfEffects)
{
    Write("CONFIG/polydata.ini", kPolyData);
    Write("CONFIG/Classic.ini", "[Driftfall]\nLevels=3\nFPS=25\nRumbleStartPercent=0.5\n");
    m_pApp->MakeRooms();
    // Room 1 is the playfield and room 0 the menu. The cast gives null if another class sits at
    // that number, and the next line stops the test then.
    CGameRoom* room = dynamic_cast<CGameRoom*>(m_pApp->GetRoom(1));
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->OnEnter(), 0);
    // Buttons, score, meter, texts, the debris field (snow is "NONE" by default) and
    // the new game's balls.
    ASSERT_NE(room->GetRockField(), nullptr);
    EXPECT_EQ(room->GetSnowField(), nullptr);
    // Four buttons, the score, the meter, three texts and the debris field make 10. The balls are
    // added from the room's own count, since each entry starts a new game.
    const int32_t fixedChildren = 4 + 1 + 1 + 3 + 1;
    EXPECT_EQ(room->CountChildren(0, 0), fixedChildren + room->GetBalls().GetCount());
    // The second entry comes without an OnLeave between. If it built the texts and the meter
    // again, the count would be 14 and the balls instead of 10 and the balls.
    ASSERT_EQ(room->OnEnter(), 0);
    EXPECT_EQ(room->CountChildren(0, 0), fixedChildren + room->GetBalls().GetCount());
    EXPECT_EQ(room->GetParent(), g_pRootObject);
    EXPECT_TRUE(room->IsShown());
    ASSERT_NE(room->GetImage(), nullptr);
    EXPECT_EQ(room->GetImage()->GetWidth(), 640);
    EXPECT_EQ(room->GetImage()->GetBitsPerPixel(), 16);
    EXPECT_EQ(room->GetLevelCount(), 3);
    EXPECT_EQ(room->GetCurrentLevel(), 1);
    EXPECT_FLOAT_EQ(room->GetRumbleStart(), 0.5f);
    EXPECT_EQ(std::string(room->GetLevelText().GetText()), "1");
    CxPoint centre;
    // The file's left edge 176 plus GapCenterX 198 gives 374 on the screen.
    room->GetCenterText().GetPosition(centre, KIV_ANCHOR_CENTER);
    EXPECT_EQ(centre.x, 374) << "the playfield's centre";
    EXPECT_FLOAT_EQ(room->GetPlayfield().width, 396.0f);
    EXPECT_EQ(room->GetMeter().GetMax(), 100);
    EXPECT_EQ(room->GetMeter().GetParent(), room);
}

TEST_F(CGameRoomTest, UpdatePeriodFollowsFPS)
{
    Write("CONFIG/polydata.ini", kPolyData);
    // Time stands still on the test clock, so what the timer has left right after an entry is the
    // whole period.
    PlatSetTestClock(1, 5000);
    m_pApp->MakeRooms();
    CGameRoom* room = dynamic_cast<CGameRoom*>(m_pApp->GetRoom(1));
    ASSERT_NE(room, nullptr);
    // FPS 0 has no update period: the last file's FPS stays (reported).
    for (const auto& c : {std::make_pair(25, 40), std::make_pair(30, 33), std::make_pair(0, 33)}) {
        // Each entry reads the rules file again, so rewriting it is enough and the room stays the
        // same object. 1000 / 25 gives 40 ms and 1000 / 30 gives 33 with the remainder dropped.
        // The order of the cases matters: FPS 0 comes last and expects the 33 left by the case
        // before it.
        Write("CONFIG/Classic.ini", "[Driftfall]\nLevels=1\nFPS=" + std::to_string(c.first) + "\n");
        ASSERT_EQ(room->OnEnter(), 0) << c.first;
        EXPECT_EQ(room->GetUpdateTimer().GetRemaining(), c.second) << "FPS " << c.first;
    }
    // The fixture's own TearDown does not touch the clock, so the tests that turn it on also turn
    // it off.
    PlatSetTestClock(0, 0);
}

// One pair of files that the room must refuse. A null polydata means that the structure file is
// not written at all; what names the case in a failure message.
struct RefusedCase {
    const char* what;
    const char* polydata;
    const char* rules;
};

// Each case spoils one thing and leaves the rest playable, so a refusal can be traced to that one
// thing. A missing Levels key and an explicit 0 are both refused.
const RefusedCase kRefusedCases[] = {
    {"no levels", kPolyData, "[Driftfall]\nFPS=25\n"},
    {"Levels 0", kPolyData, "[Driftfall]\nLevels=0\n"},
    {"a narrow playfield", "[Consts]\nPlayFieldWidth=79\nPlayFieldHeight=400\n", "[Driftfall]\nLevels=1\n"},
    {"a playfield without height", "[Consts]\nPlayFieldWidth=300\n", "[Driftfall]\nLevels=1\n"},
    {"no structure file", nullptr, "[Driftfall]\nLevels=1\n"},
};

TEST_F(CGameRoomTest, AFileThatCannotBePlayedGoesBackToTheMenu)
{
    for (const RefusedCase& c : kRefusedCases) {
        // The file of the case before must go first, or the last case, which has none of its own,
        // would find it. Removing a file that is not there is no error.
        std::filesystem::remove(m_folder / "CONFIG/polydata.ini");
        if (c.polydata)
            Write("CONFIG/polydata.ini", c.polydata);
        Write("CONFIG/Classic.ini", c.rules);
        // A fresh app for each case, so the room stack starts empty and the count of 1 at the end
        // speaks for this case alone. Path and settings have to be given again, as they went with
        // the old app.
        delete m_pApp;
        m_pApp = new TestDriftApp;
        std::snprintf(m_pApp->m_szPath, sizeof(m_pApp->m_szPath), "%s", (m_folder / "Driftfall.ini").c_str());
        m_pApp->SetString("Startup", "InstallPath", m_folder.Path().c_str());
        m_pApp->SetInt("Engine.Game", "MaxRooms", 2);
        m_pApp->MakeRooms();
        // Cleared after the rooms are made, so only reports from the two entries below are looked
        // at, none from an earlier case.
        surftest::Reports().clear();
        // The menu is put on the stack first, so there is a room to return to when the playfield
        // is refused.
        m_pApp->PushRoom(0);
        Frames(1); // the menu
        m_pApp->PushRoom(1);
        Frames(1);
        // The refusal takes two frames: in the first the room is still current and carries its
        // error, in the second it is taken off the stack.
        ASSERT_EQ(m_pApp->GetCurRoomID(), 1) << c.what;
        EXPECT_NE(m_pApp->GetCurrentRoom()->m_nError, 0) << c.what;
        // Other reports, such as missing pictures, may stand beside it; one argument error among
        // them is enough.
        bool reported = false;
        for (const surftest::ReportedError& r : surftest::Reports())
            reported = reported || r.code == KIV_ERR_ARGUMENT;
        EXPECT_TRUE(reported) << c.what;
        Frames(1);
        EXPECT_EQ(m_pApp->GetCurRoomID(), 0) << c.what << ": back to the menu";
        // One entry left means that the refused room was removed, not that a second menu was
        // pushed on top of it.
        EXPECT_EQ(m_pApp->GetRoomStack().GetCount(), 1) << c.what;
    }
}

TEST_F(CGameRoomTest, QuitEndsTheOpenDialog)
{
    CGameRoom room;
    room.OnQuit(); // no dialog: nothing
    CxDialogBox dialog;
    // The dialog never runs its modal loop here; the test only looks at the mark that OnQuit
    // leaves on it.
    room.SetOpenDialog(&dialog);
    room.OnQuit();
    EXPECT_TRUE(dialog.IsModalEnded());
}

TEST_F(CGameRoomTest, TheTickWaitsForItsTimerAndThePauseHoldsTheReadyTime)
{
    Write("CONFIG/polydata.ini", kPolyData);
    Write("CONFIG/Classic.ini", "[Driftfall]\nLevels=2\nFPS=25\n[Defaults]\nNumRandomStartBalls=0\n");
    PlatSetTestClock(1, 5000);
    m_pApp->MakeRooms();
    CGameRoom* room = dynamic_cast<CGameRoom*>(m_pApp->GetRoom(1));
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->OnEnter(), 0);
    ASSERT_EQ(room->GetPlayState(), DRIFT_PLAY_READY) << "entry starts a new game";
    // No time has passed since the entry, so this call must not tick.
    room->OnUpdate();
    EXPECT_EQ(std::string(room->GetCenterText().GetText()), "") << "the update timer has not run out";
    // One whole period at 25 FPS.
    PlatAdvanceTestClock(40);
    room->OnUpdate();
    EXPECT_EQ(std::string(room->GetCenterText().GetText()), "Ready?");

    PlatAdvanceTestClock(960); // 1000 ms of the 2500 ms ready time
    room->AddPause();
    // Paused time must not count. If it did, the ready time would be long over at the first step
    // below.
    PlatAdvanceTestClock(5000);
    room->OnUpdate();
    EXPECT_EQ(room->GetPlayState(), DRIFT_PLAY_READY) << "no tick while paused";
    room->RemovePause();
    // Counted without the pause, the steps reach 1040, 2440 and 2540 ms, so only the last one
    // passes the 2500 ms of the ready time.
    const struct {
        uint32_t advance;
        int32_t state;
        const char* text;
    } steps[] = {
        {40, DRIFT_PLAY_READY, "Ready?"}, {1400, DRIFT_PLAY_READY, "Ready?"}, {100, DRIFT_PLAY_PLAYING, "Go!"}};
    for (const auto& step : steps) {
        PlatAdvanceTestClock(step.advance);
        room->OnUpdate();
        EXPECT_EQ(room->GetPlayState(), step.state) << step.advance;
        EXPECT_EQ(std::string(room->GetCenterText().GetText()), step.text);
    }
    // A late tick is one tick: the next one waits a whole period again.
    PlatAdvanceTestClock(1000);
    room->OnUpdate();
    // The clock does not move between this and the next update, so a tick that caught up on the 25
    // periods in 1000 ms would show as a higher count.
    const int32_t ticks = room->GetPlayTicks();
    room->OnUpdate();
    EXPECT_EQ(room->GetPlayTicks(), ticks);
    EXPECT_FALSE(room->GetCenterText().IsShown()) << "the go text lasts 500 ms";
    // Leaving ends the running game and takes the debris field down, so the getter gives null
    // again.
    room->OnLeave();
    EXPECT_EQ(room->GetPlayState(), DRIFT_PLAY_IDLE);
    EXPECT_EQ(room->GetRockField(), nullptr);
    PlatSetTestClock(0, 0);
}

} // namespace
