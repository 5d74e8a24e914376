// The game application: room-stack sequences as a table (push, pop, goto, the
// switch at the next frame, a full stack, the same room, pause and resume, ids
// outside the table), the end of a run, the console keys, the single-instance
// lock, and a whole run from WinMain with its folders and per-pass services.
#include "tests/support/AppFrameSupport.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/GameAppDouble.h"
#include "app/display/CxAnimation.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/CxGameWindow.h"
#include "app/timers/CxMainLoopHook.h"
#include "app/sound/CxSound.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxBuffer.h"
#include "platform/PlatWindow.h"

#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

using apptest::JoinLog;
using apptest::LogPhase;
using apptest::PhaseLog;

// A room that logs the application's calls as "id:Call".
class LogRoom : public CxGameWindow {
public:
    explicit LogRoom(int32_t id) : m_nMadeAs(id) {}
    // The id can still be read here, because the CxGameWindow part is destroyed only after this
    // body.
    ~LogRoom() override { Log("Delete"); }
    int32_t OnPreEnter() override { return Log("PreEnter"); }
    int32_t OnEnter() override { return Log("Enter"); }
    int32_t OnPostEnter() override { return Log("PostEnter"); }
    int32_t OnPreLeave() override { return Log("PreLeave"); }
    // This hook and OnUpdate also run the base version, where a room deletes its timers; the other
    // hooks only log.
    int32_t OnLeave() override
    {
        Log("Leave");
        return CxGameWindow::OnLeave();
    }
    int32_t OnPostLeave() override { return Log("PostLeave"); }
    void OnUpdate() override
    {
        Log("Update");
        CxGameWindow::OnUpdate();
    }
    void OnQuit() override { Log("Quit"); }
    void Pause() override { Log("Pause"); }
    void Resume() override { Log("Resume"); }

    int32_t m_nMadeAs;

private:
    // The id comes from GetRoomID, not from the constructor argument, so a room stored under the
    // wrong id shows up in the log. Returning m_nError lets a hook log and give its result in one
    // statement.
    int32_t Log(const char* what)
    {
        LogPhase(std::to_string(GetRoomID()) + ":" + what);
        return m_nError;
    }
};

// A game application whose factory makes rooms 0 to rooms - 1.
class TestGameApp : public apptest::GameAppDouble<TestGameApp> {
public:
    explicit TestGameApp(const std::string& name, const char* settings = "", int32_t rooms = 3)
        : GameAppDouble(name, settings),
          m_nRooms(rooms)
    {
    }
    // A null result leaves the table entry empty: with 3 rooms, id 5 is a valid id that has no
    // room. The application owns what is returned and deletes it. It also has to give the room its
    // id, since a new room starts with KIV_NO_ROOM.
    CxGameWindow* CreateRoom(int32_t id) override { return id < m_nRooms ? new LogRoom(id) : nullptr; }

    // Lists the ids from the bottom to the top, so room 1 pushed over room 0 reads "[0 1]". A
    // stack without entries or without storage reads "[]".
    std::string StackText() const
    {
        std::string s = "[";
        for (int i = 0; i < m_RoomStack.GetCount(); i++)
            s += (i ? " " : "") + std::to_string(m_RoomStack.m_pData[i]);
        return s + "]";
    }

    int32_t m_nRooms;
};

class CxGameAppTest : public apptest::GameAppTest {
protected:
    CxGameAppTest() : GameAppTest("KivGame") {}
};

// ---------------------------------------------------------------------------
// Room stack

struct StackCase {
    // Printed with each failed check, because all rows run in one test and the line number would
    // not tell them apart.
    const char* what;
    // The RoomStackSize setting; 0 gives a stack without storage.
    int32_t stackSize;
    const char* script; // push N, pop, goto N, frame, pause, resume; "|" clears the log
    const char* stack;
    const char* log; // the room calls after the last "|"
    // -1 means that no room has been entered, and the focus check is then skipped.
    int32_t current;
};

// The stack and the requested room are separate: with size 2 and [0 1], push 2 finds no space and
// leaves the stack as it is, yet the next frame enters room 2. Goto turns [0 2] into [0 1], but on
// [0] it pushes, so the bottom entry stays. Pauses are counted: after two, the first resume logs
// nothing and the frame gives no update; the second logs Resume and updates return. A resume
// without a pause must not take the count below 0, or the following pause would not stop the
// updates.
const StackCase kStackCases[] = {
    {"the switch waits for the frame", 10, "push 0", "[0]", "", -1},
    {"the first room", 10, "push 0 frame", "[0]", "0:PreEnter 0:Enter 0:PostEnter 0:Update", 0},
    {"push from the menu", 10, "push 0 frame | push 1 frame", "[0 1]",
     "0:PreLeave 0:Leave 0:PostLeave 1:PreEnter 1:Enter 1:PostEnter 1:Update", 1},
    {"pop back to the menu", 10, "push 0 frame push 1 frame | pop frame", "[0]",
     "1:PreLeave 1:Leave 1:PostLeave 0:PreEnter 0:Enter 0:PostEnter 0:Update", 0},
    {"pop at the bottom requests room 0 again", 10, "push 0 frame | pop frame", "[0]", "0:Update", 0},
    {"pop on an empty stack requests room 0", 10, "pop frame", "[]", "0:PreEnter 0:Enter 0:PostEnter 0:Update", 0},
    {"push then pop before the frame", 10, "push 0 frame | push 1 pop frame", "[0]", "0:Update", 0},
    {"goto replaces the top", 10, "push 0 push 2 frame | goto 1 frame", "[0 1]",
     "2:PreLeave 2:Leave 2:PostLeave 1:PreEnter 1:Enter 1:PostEnter 1:Update", 1},
    {"goto on a single entry pushes", 10, "push 0 frame | goto 1 frame", "[0 1]",
     "0:PreLeave 0:Leave 0:PostLeave 1:PreEnter 1:Enter 1:PostEnter 1:Update", 1},
    {"a full stack still switches", 2, "push 0 push 1 frame | push 2 frame", "[0 1]",
     "1:PreLeave 1:Leave 1:PostLeave 2:PreEnter 2:Enter 2:PostEnter 2:Update", 2},
    {"no stack storage still switches", 0, "push 1 frame", "[]", "1:PreEnter 1:Enter 1:PostEnter 1:Update", 1},
    {"the same room neither leaves nor enters", 10, "push 0 frame | push 0 frame", "[0 0]", "0:Update", 0},
    {"ids outside the table are ignored", 10, "push 0 frame | push 60 push -1 goto 99 goto -5 frame", "[0]", "0:Update",
     0},
    {"an id without a room switches to nothing", 10, "push 0 frame | push 5 frame", "[0 5]", "0:Update", 0},
    {"two pauses need two resumes", 10, "push 0 frame | pause pause frame resume frame resume frame", "[0]",
     "0:Pause 0:Resume 0:Update", 0},
    {"resuming a room that is not paused does nothing", 10, "push 0 frame | resume pause frame resume frame", "[0]",
     "0:Pause 0:Resume 0:Update", 0},
    {"pausing without a room does nothing", 10, "pause resume push 0 frame", "[0]",
     "0:PreEnter 0:Enter 0:PostEnter 0:Update", 0},
};

TEST_F(CxGameAppTest, RoomStackSequences)
{
    for (const StackCase& c : kStackCases) {
        // Drops the Delete entries that the previous row logged after its checks.
        PhaseLog().clear();
        TestGameApp app(AppName());
        // Must come before MakeRooms, after which the stack is in place.
        app.SetInt("Engine.Game", "RoomStackSize", c.stackSize);
        app.MakeRooms();
        std::istringstream words(c.script);
        std::string w;
        while (words >> w) {
            int32_t id = 0;
            // The number is read only after a word that takes one. If it is missing, no later
            // branch matches and the row fails as an unknown word.
            if (w == "push" && words >> id)
                app.PushRoom(id);
            else if (w == "goto" && words >> id)
                app.GotoRoom(id);
            else if (w == "pop")
                app.PopRoom();
            else if (w == "frame")
                app.Frame();
            else if (w == "pause")
                app.PauseRoom();
            else if (w == "resume")
                app.ResumeRoom();
            else if (w == "|")
                PhaseLog().clear();
            else
                ADD_FAILURE() << "unknown word " << w;
        }
        // The checks come before DeleteRooms, whose Delete entries would otherwise be in the log.
        EXPECT_EQ(app.StackText(), c.stack) << c.what;
        EXPECT_EQ(JoinLog(), c.log) << c.what;
        EXPECT_EQ(app.GetCurRoomID(), c.current) << c.what;
        if (c.current >= 0) {
            EXPECT_EQ(g_pFocusObject, app.GetRoom(c.current)) << c.what << ": the entered room has the focus";
        }
        app.DeleteRooms();
        // The focused room has just been deleted, so the global must not carry its address into
        // the next row.
        g_pFocusObject = nullptr;
    }
}

TEST_F(CxGameAppTest, RoomOperationsReturnTheirIds)
{
    TestGameApp app(AppName());
    // An empty stack peeks as 0, the same value as room 0 on top.
    EXPECT_EQ(app.PeekRoom(), 0) << "before Start there is no stack";
    app.PushRoom(1);
    EXPECT_EQ(app.GetPendingRoom(), nullptr) << "no rooms yet";
    app.MakeRooms();
    EXPECT_EQ(app.GetRoom(0)->GetRoomID(), 0);
    EXPECT_EQ(app.GetRoom(2)->GetRoomID(), 2);
    // Id 3 lies inside the table but the factory made no room for it; 60 and -1 lie outside. All
    // three give null.
    EXPECT_EQ(app.GetRoom(3), nullptr);
    EXPECT_EQ(app.GetRoom(60), nullptr);
    EXPECT_EQ(app.GetRoom(-1), nullptr);
    app.PushRoom(0);
    app.PushRoom(2);
    EXPECT_EQ(app.PeekRoom(), 2);
    // The stack goes from [0 2] to [0 1]. The goto to 60 is refused and changes nothing, the first
    // pop leaves [0], and the second finds only the bottom entry and returns 0 again.
    EXPECT_EQ(app.GotoRoom(1), 1);
    EXPECT_EQ(app.GotoRoom(60), KIV_NO_ROOM);
    EXPECT_EQ(app.PeekRoom(), 1);
    EXPECT_EQ(app.PopRoom(), 0);
    EXPECT_EQ(app.PopRoom(), 0);
    EXPECT_EQ(app.GetPendingRoom(), app.GetRoom(0));
    // The requests only set the pending room; no frame has run, so nothing was entered.
    EXPECT_EQ(app.GetCurRoomID(), KIV_NO_ROOM);
}

TEST_F(CxGameAppTest, MaxRoomsLimitsTheFactory)
{
    // The factory could make 80 rooms, so the limits seen below come from the setting alone.
    TestGameApp app(AppName(), "", 80);
    app.SetInt("Engine.Game", "MaxRooms", 90);
    app.MakeRooms();
    EXPECT_NE(app.GetRoom(59), nullptr) << "values above 60 count as 60";
    // Frees the first set before MakeRooms fills the table again.
    app.DeleteRooms();
    app.SetInt("Engine.Game", "MaxRooms", 2);
    app.MakeRooms();
    EXPECT_NE(app.GetRoom(1), nullptr);
    EXPECT_EQ(app.GetRoom(2), nullptr);
}

TEST_F(CxGameAppTest, EndRunLeavesTheCurrentRoomAndDeletesEveryRoom)
{
    TestGameApp app(AppName());
    app.MakeRooms();
    app.PushRoom(1);
    app.Frame();
    app.OnQuit();
    app.PushRoom(2); // pending when the run ends: forgotten
    PhaseLog().clear();
    app.EndRun();
    // Only the entered room gets the leave calls, and it gets them before any room is deleted.
    // Room 2 was requested but never entered, so it is just deleted. Deletion runs in id order.
    EXPECT_EQ(JoinLog(), "1:PreLeave 1:Leave 1:PostLeave 0:Delete 1:Delete 2:Delete");
    EXPECT_EQ(app.GetCurrentRoom(), nullptr);
    EXPECT_EQ(app.GetPendingRoom(), nullptr);
    EXPECT_EQ(app.GetRoom(1), nullptr);
    PhaseLog().clear();
    app.OnQuit();
    app.Frame();
    EXPECT_EQ(JoinLog(), "") << "without rooms a frame and a quit reach no room";
}

TEST_F(CxGameAppTest, QuitRequestGoesToTheCurrentRoom)
{
    TestGameApp app(AppName());
    app.MakeRooms();
    // Rooms exist but none is current yet; the call only has to return.
    app.OnQuit();
    app.PushRoom(2);
    app.Frame();
    PhaseLog().clear();
    app.RequestQuit();
    EXPECT_EQ(JoinLog(), "2:Quit");
    EXPECT_TRUE(app.IsQuitting());
}

TEST_F(CxGameAppTest, ConsoleKeysAreSwallowed)
{
    TestGameApp app(AppName());
    // Keys that the application passes on reach the focus object, which records them.
    apptest::Recorder focus;
    focus.SetFocus();
    apptest::Events().clear();
    app.OnKeyDown(KIV_KEY_CONSOLE, 1);
    app.OnKeyDown(KIV_KEY_CONSOLE_ALT, 1);
    EXPECT_TRUE(apptest::Events().empty());
    // An ordinary key does arrive ('a' is 97), which proves that the empty list above means
    // swallowed keys and not a missing focus.
    app.OnKeyDown('a', 1);
    ASSERT_EQ(apptest::Events().size(), 1u);
    EXPECT_EQ(apptest::Events()[0].what, "key97");
    // The recorder is a local object, so the global is cleared before it goes away.
    g_pFocusObject = nullptr;
}

TEST_F(CxGameAppTest, OneInstanceRunsAtATime)
{
    TestGameApp first(AppName());
    // The first call takes the lock, and it stays held while this object lives.
    EXPECT_EQ(first.CanRun(), 1);
    {
        TestGameApp second(AppName());
        EXPECT_EQ(second.CanRun(), 0);
        EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0) << "the second instance ends at once with code 0";
        EXPECT_FALSE(second.HasWindow());
    }
    // The second application is gone after the block, so the global is pointed at one that still
    // exists.
    g_pApp = &first;
    TestGameApp other(AppName() + "x");
    EXPECT_EQ(other.CanRun(), 1) << "another name is another application";
}

// A lock that cannot be made at all (here a folder has its name) is no other
// instance: the game runs without it.
TEST_F(CxGameAppTest, ALockThatCannotBeMadeIsNoReasonNotToRun)
{
    std::filesystem::create_directories(m_folder / "runtime");
    kivtest::ScopedEnv runtime("XDG_RUNTIME_DIR", (m_folder / "runtime").c_str());
    kivtest::ScopedEnv temp("TMPDIR", (m_folder / "runtime").c_str()); // where a runtime folder is missing
    // The name must match the lock's own name, application name plus effective user id, or the
    // lock would be made beside the folder and the test would prove nothing.
    std::filesystem::create_directory(m_folder / ("runtime/" + AppName() + "-" + std::to_string(geteuid()) + ".lock"));
    TestGameApp app(AppName());
    EXPECT_EQ(app.CanRun(), 1);
}

// ---------------------------------------------------------------------------
// A whole run

struct RunProbe {
    int passes = 0;
    // -1 means not sampled, which differs from both real states, 0 and 1.
    int saverDuringRun = -1;
    bool hadTable = false;
    std::string installPath;
    int32_t discPrompt = -1;
    bool servicesRegistered = false;
};

TEST_F(CxGameAppTest, AWholeRunFromWinMain)
{
    std::filesystem::create_directories(m_folder / "Inst/Res");
    kivtest::WriteBytes(m_folder / "Inst/Res/A.tga", "a");
    const std::string ini = m_folder / "Game.ini";
    // MaxRooms=2 is below the 3 rooms the factory offers, so only rooms 0 and 1 exist in this run.
    kivtest::WriteBytes(ini, "[Startup]\nInstallPath=" + (m_folder / "Inst") + "\nCDPath=" + (m_folder / "Disc") +
                                 "\n[Engine.Game]\nMaxRooms=2\nRoomStackSize=3\nUseBlueScreenError=1\n");
    // The saver must be on beforehand, or the later checks for off and restored would show
    // nothing.
    ASSERT_EQ(PlatGetScreenSaverActive(), 1);
    RunProbe probe;
    TestGameApp app(AppName(), ini.c_str());
    app.m_onFrame = [&probe](TestGameApp& a) {
        // These values are sampled inside the run because Stop undoes some of them, such as the
        // file table and the screen saver state.
        if (++probe.passes == 1) {
            probe.saverDuringRun = PlatGetScreenSaverActive();
            // The raw path with its variable is not found; the one expanded by BuildGamePath is,
            // although its case differs from Res/A.tga on disk.
            probe.hadTable = a.IsInstalledFile(CxString("$INSTALLPATH\\res\\a.TGA")) == 0 &&
                             a.IsInstalledFile(BuildGamePath("$INSTALLPATH\\res\\a.TGA")) == 1;
            probe.installPath = static_cast<const char*>(a.GetInstallPath());
            probe.discPrompt = g_bUseDiscPrompt;
            probe.servicesRegistered = a.HasLoopCallback(DispatchMainLoopHooks) && a.HasLoopCallback(TickAnimations) &&
                                       a.HasLoopCallback(SoundServiceCallback);
            a.PushRoom(1);
        } else if (probe.passes == 3) {
            a.RequestQuit();
        }
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    EXPECT_EQ(probe.passes, 3);
    EXPECT_EQ(probe.saverDuringRun, 0);
    EXPECT_EQ(PlatGetScreenSaverActive(), 1) << "Stop restores the screen saver";
    EXPECT_TRUE(probe.hadTable);
    EXPECT_EQ(app.GetInstalledFiles(), nullptr) << "Stop deletes the table";
    // The path was configured without a final separator and comes back with a backslash added.
    EXPECT_EQ(probe.installPath, (m_folder / "Inst") + "\\");
    EXPECT_EQ(probe.discPrompt, 1);
    EXPECT_TRUE(probe.servicesRegistered);
    // Room 1 is requested in pass 1 and the quit in pass 3, which leaves two updates. Quit reaches
    // the room while it is still current, then the run's end leaves it and deletes both rooms.
    EXPECT_EQ(JoinLog(),
              "1:PreEnter 1:Enter 1:PostEnter 1:Update 1:Update 1:Quit 1:PreLeave 1:Leave 1:PostLeave 0:Delete "
              "1:Delete");
}

} // namespace
