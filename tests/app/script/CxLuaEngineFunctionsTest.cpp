// The game application's script functions (path macros, rooms, room timers,
// sprites), the build date, and the script engine of a whole run: the game's
// start-up script at Start, a restart from a script, no engine after Stop.
#include "tests/support/AppFrameSupport.h"
#include "tests/support/LuaTestSupport.h"
#include "tests/support/FifoWatchdog.h"
#include "tests/support/GameAppDouble.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/CxGameWindow.h"
#include "app/script/CxLuaEngine.h"
#include "app/display/CxSprite.h"
#include "app/timers/CxTimerCallBack.h"
#include "app/script/KivLua40.h"
#include "app/script/KivLuaFunctions.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxOutputListener.h"

#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using apptest::LogPhase;
using apptest::PhaseLog;

// Logs each phase as "id:Phase", such as "1:Enter", so a test can compare the order of room calls
// with one string. The public flag makes the next entry fail by exception.
class ScriptRoom : public CxGameWindow {
public:
    // The log entry is written before the throw, so a failed entry still leaves its trace.
    int32_t OnEnter() override
    {
        LogPhase(std::to_string(GetRoomID()) + ":Enter");
        if (m_bThrow)
            throw KIV_DISPLAY_APP_ERROR; // what the error box's "Quit" does
        return m_nError;
    }
    bool m_bThrow = false;
    // Still runs the base class's leaving work, unlike Pause and Resume below, which only log.
    int32_t OnLeave() override
    {
        LogPhase(std::to_string(GetRoomID()) + ":Leave");
        return CxGameWindow::OnLeave();
    }
    void Pause() override { LogPhase(std::to_string(GetRoomID()) + ":Pause"); }
    void Resume() override { LogPhase(std::to_string(GetRoomID()) + ":Resume"); }
};

class ScriptGameApp : public apptest::GameAppDouble<ScriptGameApp> {
public:
    ScriptGameApp(const std::string& name, const char* settings = "") : GameAppDouble(name, settings) {}
    // Room ids from 3 up get no room, which leaves 0, 1 and 2 for the scripts to switch between.
    CxGameWindow* CreateRoom(int32_t id) override { return id < 3 ? new ScriptRoom : nullptr; }
};

// Most tests use the fixture's own engine on a hand-made application. The whole-run tests leave
// that engine uncreated and use the one the application makes, which GetGameLuaEngine returns.
class LuaFunctionsTest : public apptest::GameAppTest {
protected:
    LuaFunctionsTest() : GameAppTest("KivLua") {}
    void TearDown() override
    {
        StopGameScripts();
        apptest::GameAppTest::TearDown();
    }

    // An engine with the game functions on an application with rooms 0 to 2,
    // room 0 current.
    void MakeEngine(ScriptGameApp& app)
    {
        // The order matters: the rooms must exist before one is pushed, and PushRoom only marks
        // the switch, which ApplyPendingRoom then carries out.
        app.MakeRooms();
        app.PushRoom(0);
        app.ApplyPendingRoom();
        ASSERT_EQ(engine.Create(KIV_LUA_STACK_DEFAULT), 0);
        // Needs the state that Create has just made.
        ASSERT_EQ(RegisterLuaFunctions(engine), 0);
        // Drops the entries made by the setup, so a test sees only the phases that its own script
        // causes.
        PhaseLog().clear();
    }
    // The trace lines of the chunk, joined by "|".
    std::string Run(const char* chunk) { return trace.Run(engine, chunk); }

    // Declared before the engine and so destroyed after it; the capture is still there while the
    // engine goes.
    luatest::TraceCapture trace;
    CxLuaEngine engine;
};

// Two ids are compared throughout: PeekRoom gives the top of the room stack, which changes at
// once, and GetCurRoomID gives the room entered, which changes only with ApplyPendingRoom.
TEST_F(LuaFunctionsTest, RoomFunctions)
{
    ScriptGameApp app(AppName());
    MakeEngine(app);
    EXPECT_EQ(Run("print(PeekRoom(), GetCurRoomID())"), "0    0");
    EXPECT_EQ(Run("PushRoom(1.9) print(PeekRoom(), GetCurRoomID())"), "1    0") << "ids truncate; the switch waits";
    EXPECT_EQ(app.GetPendingRoom(), app.GetRoom(1));
    app.ApplyPendingRoom();
    // Two calls must give values that compare equal, so a script can test whether a room is the
    // current one.
    EXPECT_EQ(Run("print(GetCurRoomID(), GetCurRoom() == GetCurRoom())"), "1    true");
    // GotoRoom replaces the top of the stack where PushRoom adds to it. The stack goes from 0, 1
    // to 0, 2, and the PopRoom below leaves 0; had 2 been added on top, 1 would be left.
    EXPECT_EQ(Run("GotoRoom(2) print(PeekRoom())"), "2");
    EXPECT_EQ(Run("print(PopRoom())"), "") << "PopRoom returns nothing";
    EXPECT_EQ(app.PeekRoom(), 0);
    EXPECT_EQ(app.GetPendingRoom(), app.GetRoom(0));
    // 99 and -1 are whole numbers outside the table, while 1e300 does not even fit an int32_t. The
    // stack must stay as it was.
    EXPECT_EQ(Run("PushRoom(99) GotoRoom(-1) PushRoom(1e300)"), "") << "ids outside the table are ignored";
    EXPECT_EQ(app.PeekRoom(), 0);

    PhaseLog().clear();
    // Room 0 is pending but not applied, so the calls still go to room 1. Repeated pauses and
    // resumes reach the room once each.
    Run("PauseRoom() PauseRoom() ResumeRoom() ResumeRoom() ResumeRoom()");
    EXPECT_EQ(apptest::JoinLog(), "1:Pause 1:Resume");
    PhaseLog().clear();
    Run("ReloadRoom()");
    EXPECT_EQ(apptest::JoinLog(), "1:Leave 1:Enter");

    // A script error comes back in the captured text, so Run returns the message and the test can
    // search it.
    const std::string error = Run("PushRoom('x')");
    EXPECT_NE(error.find("number expected"), std::string::npos) << error;
}

// A C++ exception thrown in a room's OnEnter has to travel through the running script and out of
// RunString, without being turned into a script error on the way.
TEST_F(LuaFunctionsTest, AnErrorThrownUnderAScriptReachesTheRunsCaller)
{
    ScriptGameApp app(AppName());
    MakeEngine(app);
    // The cast is sound because CreateRoom makes no other kind of room.
    static_cast<ScriptRoom*>(app.GetCurrentRoom())->m_bThrow = true;
    EXPECT_THROW(engine.RunString("ReloadRoom() print('not reached')"), const char*);
    EXPECT_TRUE(trace.lines.empty());
    // Turned off again before the state is used once more; the check below shows that the
    // interrupted run left it usable.
    static_cast<ScriptRoom*>(app.GetCurrentRoom())->m_bThrow = false;
    EXPECT_EQ(Run("print('the state goes on')"), "the state goes on");
}

// Does its own setup because MakeEngine would enter room 0.
TEST_F(LuaFunctionsTest, WithoutACurrentRoom)
{
    ScriptGameApp app(AppName());
    app.MakeRooms();
    ASSERT_EQ(engine.Create(KIV_LUA_STACK_DEFAULT), 0);
    RegisterLuaFunctions(engine);
    // Without a room the id is -1 and PeekRoom still gives 0. GetCurRoom returns a userdata all
    // the same, and ReloadRoom and PauseRoom do nothing.
    EXPECT_EQ(Run("print(GetCurRoomID(), PeekRoom(), type(GetCurRoom())) ReloadRoom() PauseRoom()"),
              "-1    0    userdata");
    // A name with "::" is not a Lua identifier, so scripts reach these functions by indexing _G.
    // The userdata from GetCurRoom stands for no room here and must be refused as an argument.
    const std::string error = Run("_G[\"Room::SetTimer\"](GetCurRoom(), 1, 100)");
    EXPECT_NE(error.find("bad argument #1 to `Room::SetTimer' (room expected)"), std::string::npos) << error;
    EXPECT_NE(Run("EraseSprite(nil)").find("(sprite expected)"), std::string::npos);
    EXPECT_NE(Run("_G[\"Room::KillTimer\"](io.stdout, 1)").find("(room expected)"), std::string::npos)
        << "a library userdata is no room";
}

TEST_F(LuaFunctionsTest, AUserdataIsARoomOrSpriteOnlyWhenTheEngineMadeIt)
{
    ScriptGameApp app(AppName());
    MakeEngine(app);
    EXPECT_EQ(Run("_G['Room::SetTimer'](GetCurRoom(), 1, 100) print(type(GetCurRoom()))"), "userdata");
    EXPECT_NE(app.GetCurrentRoom()->FindTimer(1), nullptr) << "the engine's own userdata pass";

    // Forged from outside the scripts (no script reaches a metatable or the registry):
    // the engine's metatable on a library userdata, then also in the pointer cache.
    lua_State* L = engine.GetState();
    auto forgeTag = [L] {
        lua_getglobal(L, "io");
        lua_getfield(L, -1, "stdout");
        lua_getglobal(L, "GetCurRoom");
        lua_call(L, 0, 1);
        lua_getmetatable(L, -1);
        lua_setmetatable(L, -3);
        lua_settop(L, 0);
    };
    auto forgeCache = [L, forgeTag] {
        forgeTag();
        lua_getfield(L, LUA_REGISTRYINDEX, "Kiv40.usertags");
        lua_getglobal(L, "io");
        lua_getfield(L, -1, "stdout");
        lua_pushnil(L);
        while (lua_next(L, -4)) {
            lua_pop(L, 1);
            lua_pushvalue(L, -1);
            lua_pushvalue(L, -3);
            lua_rawset(L, -6);
        }
        lua_settop(L, 0);
    };
    const struct {
        bool cache;
        const char* call;
        const char* expected;
    } cases[] = {
        {false, "EraseSprite(io.stdout)", "(sprite expected)"},
        {false, "PaintSprite(io.stdout, 1, 2)", "(sprite expected)"},
        {false, "_G['Room::KillTimer'](io.stdout, 1)", "(room expected)"},
        {false, "_G['Room::SetTimer'](io.stdout, 2, 100)", "(room expected)"},
        {true, "EraseSprite(io.stdout)", "(sprite expected)"},
        {true, "_G['Room::SetTimer'](io.stdout, 2, 100)", "(room expected)"},
    };
    for (const auto& c : cases) {
        c.cache ? forgeCache() : forgeTag();
        const std::string error = Run(c.call);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.cache << c.call << ": " << error;
    }
    EXPECT_EQ(app.GetCurrentRoom()->GetTimerCount(), 1);
    app.GetCurrentRoom()->OnLeave();
}

// The dumped function prints "ran", so that word in the output would show that a binary chunk had
// been executed.
TEST_F(LuaFunctionsTest, PrecompiledChunksAreRefusedByEveryLoader)
{
    ScriptGameApp app(AppName());
    MakeEngine(app);
    const std::string path = m_folder / "dumped.luac";
    // Handed over as a global because the backslashes of a Windows path would be read as escapes
    // inside a Lua string literal.
    Kiv40_pushstring(engine.GetState(), path.c_str());
    Kiv40_setglobal(engine.GetState(), "dumped");
    ASSERT_EQ(Run("local f = io.open(dumped, 'wb') f:write(string.dump(function() print('ran') end)) f:close()"), "");
    // Covers the default mode, the modes that ask for binary and a custom environment, for strings
    // and for files. load and loadfile return the refusal as a message to print, while dofile
    // raises it; both end up in the captured text.
    const char* const loaders[] = {
        "print(load(string.dump(function() print('ran') end)))",
        "print(load(string.dump(function() print('ran') end), 'c', 'b'))",
        "print(load(string.dump(function() print('ran') end), 'c', 'bt', {}))",
        "print(loadfile(dumped))",
        "print(loadfile(dumped, 'b'))",
        "dofile(dumped)",
    };
    for (const char* chunk : loaders) {
        const std::string out = Run(chunk);
        EXPECT_EQ(out.find("ran"), std::string::npos) << chunk << ": " << out;
        EXPECT_NE(out.find("binary chunk"), std::string::npos) << chunk << ": " << out;
    }
    EXPECT_EQ(Run("print(load('return 1 + 2')())"), "3") << "source text still loads";
    // A reader that returns nil at once supplies an empty chunk, which is valid source and must
    // still give a function.
    EXPECT_EQ(Run("print(load(function() return nil end) ~= nil)"), "true");
}

// The hostile scripts of the bug report and the other roads they could take: the
// debug table holds only 4.0's debug functions and traceback, no loader takes a
// precompiled chunk, no room can be given another metatable, and the interpreter's
// own slots cannot be overwritten.
TEST_F(LuaFunctionsTest, HostileScriptsReachNoLoaderNoMetatableAndNoInterpreterSlot)
{
    ScriptGameApp app(AppName());
    MakeEngine(app);
    std::string names = Run("for name, f in pairs(debug) do print(name, type(f)) end");
    std::vector<std::string> listed;
    std::stringstream lines(names);
    for (std::string line; std::getline(lines, line, '|');)
        listed.push_back(line);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"getinfo    function", "getlocal    function", "sethook    function",
                                                "setlocal    function", "traceback    function"}));

    const std::string dumped = m_folder / "dumped.luac";
    Kiv40_pushstring(engine.GetState(), dumped.c_str());
    Kiv40_setglobal(engine.GetState(), "dumped");
    ASSERT_EQ(Run("local f = io.open(dumped, 'wb') f:write(string.dump(function() hacked = true end)) f:close()"), "");
    const struct {
        const char* what;
        const char* script;
    } attacks[] = {
        {"the real loader as load's upvalue",
         "local _, real = debug.getupvalue(load, 1) real(string.dump(function() hacked = true end))()"},
        {"a room retagged as an io file", "debug.setmetatable(GetCurRoom(), getmetatable(io.stdout))"},
        {"loaders caught on the call stack by a hook",
         "local seen = {} "
         "debug.sethook(function() local f = debug.getinfo(2, 'f').func seen[#seen + 1] = f end, 'c') "
         "load('return 1') loadfile(dumped) pcall(dofile, dumped) load(function() return nil end) "
         "debug.sethook() "
         "for _, f in ipairs(seen) do "
         "  local ok, g = pcall(f, string.dump(function() hacked = true end)) "
         "  if ok and type(g) == 'function' then g() end "
         "  ok, g = pcall(f, dumped) "
         "  if ok and type(g) == 'function' then g() end "
         "end"},
        {"a loop's own state overwritten", "for i = 1, 2 do debug.setlocal(1, 1, {}) debug.setlocal(1, 2, 'x') end"},
    };
    for (const auto& a : attacks) {
        Run(a.script);
        EXPECT_EQ(Run("print(hacked, io.type(GetCurRoom()))"), "nil    nil") << a.what;
    }
    EXPECT_EQ(Run("for i = 1, 3 do local n = i debug.setlocal(1, 5, n * 10) print(n) end"), "10|20|30")
        << "a script's own named locals can still be set";
    EXPECT_EQ(Run("local a = 7 print(debug.getlocal(1, 1))"), "a    7");
    EXPECT_EQ(Run("print(debug.getlocal(print, 1), debug.getlocal(1, 99))"), "nil    nil");
    EXPECT_EQ(Run("print(debug.getinfo(1, 'S').what, type(debug.traceback()))"), "main    string");
}

TEST_F(LuaFunctionsTest, RoomTimers)
{
    ScriptGameApp app(AppName());
    MakeEngine(app);
    CxGameWindow* room = app.GetCurrentRoom();
    // The second case reuses id 3 and replaces the first timer. The third passes one argument too
    // many, and the user value falls back to 0. The last shows the conversions: 5.7 becomes 5, the
    // negative period becomes 0, and -2.5 is cut towards zero to -2.
    const struct {
        const char* chunk;
        int32_t id;
        uint32_t period;
        int32_t value;
    } cases[] = {
        {"_G[\"Room::SetTimer\"](GetCurRoom(), 3, 500)", 3, 500, 0},
        {"_G[\"Room::SetTimer\"](GetCurRoom(), 3, 250, 7)", 3, 250, 7},
        {"_G[\"Room::SetTimer\"](GetCurRoom(), 4, 100, 7, 9)", 4, 100, 0},
        {"_G[\"Room::SetTimer\"](GetCurRoom(), 5.7, -3, -2.5)", 5, 0, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(Run(c.chunk), "");
        CxTimerCallBack* timer = room->FindTimer(c.id);
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->GetPeriod(), c.period);
        EXPECT_EQ(timer->GetUserValue(), c.value);
    }
    // Four calls used the ids 3, 3, 4 and 5, so three timers are left.
    EXPECT_EQ(room->GetTimerCount(), 3) << "the same id replaces its timer";

    // Pauses are counted: after two pauses and one resume the timer still waits, and the second
    // resume below sets it going.
    Run("local r = GetCurRoom() _G[\"Room::PauseTimer\"](r, 3) _G[\"Room::PauseTimer\"](r, 3) "
        "_G[\"Room::ResumeTimer\"](r, 3)");
    EXPECT_TRUE(room->FindTimer(3)->IsPaused());
    Run("_G[\"Room::ResumeTimer\"](GetCurRoom(), 3)");
    EXPECT_FALSE(room->FindTimer(3)->IsPaused());
    // Killing the unknown id 42 is no error and leaves timers 4 and 5 in place.
    Run("_G[\"Room::KillTimer\"](GetCurRoom(), 3) _G[\"Room::KillTimer\"](GetCurRoom(), 42)");
    EXPECT_EQ(room->FindTimer(3), nullptr);
    EXPECT_EQ(room->GetTimerCount(), 2);
    room->OnLeave();
}

// Coordinates are cut towards zero like the other numbers from scripts, so 12.9 becomes 12.
// PaintSprite both places the sprite and shows it.
TEST_F(LuaFunctionsTest, SpriteFunctions)
{
    ScriptGameApp app(AppName());
    MakeEngine(app);
    CxSprite sprite;
    ASSERT_EQ(sprite.Create(0, 0, 10, 10, nullptr, 1), 0);
    // Wraps the C++ sprite for the script and stores it as a global; the sprite itself stays a
    // local of this test.
    Kiv40_pushusertag(engine.GetState(), &sprite, 0);
    Kiv40_setglobal(engine.GetState(), "sprite");
    EXPECT_EQ(Run("PaintSprite(sprite, 12.9, -4)"), "");
    EXPECT_TRUE(sprite.IsShown());
    EXPECT_EQ(sprite.GetPosition().x, 12);
    EXPECT_EQ(sprite.GetPosition().y, -4);
    EXPECT_EQ(Run("EraseSprite(sprite)"), "");
    EXPECT_FALSE(sprite.IsShown());
}

TEST_F(LuaFunctionsTest, BuildGamePathAndBuildDate)
{
    const std::string ini = m_folder / "Game.ini";
    kivtest::WriteBytes(ini, "[Startup]\nInstallPath=C:\\GAME\nCDPath=C:\\GAME\n");
    ScriptGameApp app(AppName(), ini.c_str());
    app.Folders();
    MakeEngine(app);
    // Four backslashes in the C++ literal are two for Lua and one in the path. The %d and %s must
    // come through unchanged, so the path cannot be used as a format string on the way.
    EXPECT_EQ(Run("print(BuildGamePath('$INSTALLPATH\\\\RES\\\\100%d%s.tga'))"), "C:\\GAME\\RES\\100%d%s.tga");
    // A number is accepted where a path is expected and is turned into its text.
    EXPECT_EQ(Run("print(BuildGamePath('$GAMEPATH\\\\a'), BuildGamePath(5))"), "C:\\GAME\\a    5");
    // The chunk has no print, so the captured line was written by GetBuildDate itself.
    EXPECT_EQ(Run("GetBuildDate()"), app.GetVersion());
}

// A whole run with the game's own start-up script in the install folder.
TEST_F(LuaFunctionsTest, StartupScriptRunsAtStartAndAgainAfterRestart)
{
    const std::filesystem::path inst = m_folder / "Inst";
    std::filesystem::create_directories(inst);
    std::filesystem::copy_file(std::filesystem::path(KIV_TEST_SOURCE_DIR) / ".." / "data" / "startup.lua",
                               inst / "startup.lua");
    const std::string ini = m_folder / "Game.ini";
    kivtest::WriteBytes(ini, "[Startup]\nInstallPath=" + inst.string() + "\nCDPath=" + (m_folder / "Disc") +
                                 "\n[Engine.Game]\nMaxRooms=1\n");
    ScriptGameApp app(AppName(), ini.c_str());
    int passes = 0;
    bool engineDuringRun = false;
    app.m_onFrame = [&](ScriptGameApp&) {
        engineDuringRun = GetGameLuaEngine() != nullptr;
        // The first run restarts from a script, the second quits.
        GetGameLuaEngine()->RunString(++passes == 1 ? "Restart()" : "Quit()");
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(passes, 2);
    EXPECT_TRUE(engineDuringRun);
    EXPECT_EQ(GetGameLuaEngine(), nullptr) << "Stop deletes the engine";
    // The folder as the system writes it, and on the standard output one line each.
    const std::string data = "Data folder: " + inst.string() + "/RES/";
    const std::string lines = std::string("Driftfall: start-up script\n") + app.GetVersion() + "\n" + data + "\n";
    const size_t first = out.find(lines);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_NE(out.find(lines, first + lines.size()), std::string::npos) << "the restart runs it again:\n" << out;
    std::vector<std::string> once = {"Driftfall: start-up script", app.GetVersion(), data};
    std::vector<std::string> script;
    for (const std::string& line : trace.lines)
        if (line.rfind("Driftfall: start", 0) == 0 || line == app.GetVersion() || line.rfind("Data folder", 0) == 0)
            script.push_back(line);
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(script, twice);
    EXPECT_EQ(g_nErrorCount, 0);
}

// A start-up script that restarts the run each time: the main loop returns before
// its first pass, yet a close request ends the run at the end of the pass it came
// in, by each road.
class RestartingScriptApp : public ScriptGameApp {
public:
    using ScriptGameApp::ScriptGameApp;
    int32_t Start() override
    {
        if (++m_nStarts == 3)
            m_bSent = apptest::SendClose(m_road, GetHandle());
        if (m_nStarts == 50)
            std::filesystem::remove(m_script); // never ended: the test fails instead of looping
        return ScriptGameApp::Start();
    }
    apptest::CloseRoad m_road = apptest::CloseRoad::Button;
    std::string m_script;
    int m_nStarts = 0;
    bool m_bSent = false;
};

TEST_F(LuaFunctionsTest, ACloseRequestEndsARunThatTheStartupScriptRestartsForEver)
{
    const std::filesystem::path inst = m_folder / "Inst";
    std::filesystem::create_directories(inst);
    const std::string ini = m_folder / "Game.ini";
    kivtest::WriteBytes(ini, "[Startup]\nInstallPath=" + inst.string() + "\n[Engine.Game]\nMaxRooms=1\n");
    for (apptest::CloseRoad road : apptest::kCloseRoads) {
        SCOPED_TRACE(apptest::CloseRoadName(road));
        kivtest::WriteBytes((inst / "startup.lua").string(), "Restart()");
        RestartingScriptApp app(AppName(), ini.c_str());
        app.m_road = road;
        app.m_script = (inst / "startup.lua").string();
        app.m_onFrame = [](ScriptGameApp& a) { a.RequestQuit(); };
        EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
        EXPECT_TRUE(app.m_bSent);
        EXPECT_EQ(app.m_nStarts, 3) << "no restart after the close";
        EXPECT_FALSE(app.HasWindow());
    }
}

// The existence test of the start-up script never opens it: a named pipe of that
// name neither runs nor holds the start up.
TEST_F(LuaFunctionsTest, ANamedPipeCalledStartupLuaNeitherRunsNorBlocksTheStart)
{
    const std::filesystem::path inst = m_folder / "Inst";
    std::filesystem::create_directories(inst);
    kivtest::FifoWatchdog fifo((inst / "startup.lua").string());
    ASSERT_TRUE(fifo.Made());
    const std::string ini = m_folder / "Game.ini";
    kivtest::WriteBytes(ini, "[Startup]\nInstallPath=" + inst.string() + "\n[Engine.Game]\nMaxRooms=1\n");
    ScriptGameApp app(AppName(), ini.c_str());
    app.m_onFrame = [](ScriptGameApp& a) { a.RequestQuit(); };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    EXPECT_FALSE(fifo.Fed()) << "the start waited on the pipe";
    EXPECT_EQ(g_nErrorCount, 0);
}

// A finalizer run when the state closes still finds the rooms it holds.
TEST_F(LuaFunctionsTest, TheScriptStateClosesBeforeTheRoomsGo)
{
    const std::string ini = m_folder / "Game.ini";
    kivtest::WriteBytes(ini, "[Startup]\nInstallPath=" + (m_folder / "Empty") + "\n[Engine.Game]\nMaxRooms=1\n");
    ScriptGameApp app(AppName(), ini.c_str());
    int frames = 0;
    app.m_onFrame = [&](ScriptGameApp& a) {
        // The first frame only asks for room 0. The switch takes effect between frames, so the
        // script has to wait for the second one to find a current room.
        if (++frames == 1) {
            a.PushRoom(0);
            return;
        }
        // The table is held by the global "keep", so its finalizer runs when the state closes and
        // not at an earlier collection. It uses the room it captured, which would be freed memory
        // if the rooms were deleted before the state.
        GetGameLuaEngine()->RunString("local room = GetCurRoom() "
                                      "keep = setmetatable({}, {__gc = function() "
                                      "print('finalizer', GetCurRoomID()) "
                                      "_G['Room::SetTimer'](room, 7, 100) end})");
        a.RequestQuit();
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    std::vector<std::string> finals;
    for (const std::string& line : trace.lines)
        if (line.rfind("finalizer", 0) == 0)
            finals.push_back(line);
    // Exactly one line: the finalizer ran once, and room 0 was still the current room at that
    // time.
    EXPECT_EQ(finals, std::vector<std::string>{"finalizer    0"});
    EXPECT_EQ(g_nErrorCount, 0);
}

// The "Empty" folder is not created by the test, so there is no startup.lua to find. The run must
// still start, reach a frame and end with 0 and no error counted.
TEST_F(LuaFunctionsTest, NoStartupScriptIsNoError)
{
    const std::string ini = m_folder / "Game.ini";
    kivtest::WriteBytes(ini, "[Startup]\nInstallPath=" + (m_folder / "Empty") + "\n[Engine.Game]\nMaxRooms=1\n");
    g_bUseDiscPrompt = 1;
    ScriptGameApp app(AppName(), ini.c_str());
    app.m_onFrame = [](ScriptGameApp& a) { a.RequestQuit(); };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    EXPECT_EQ(g_nErrorCount, 0);
}

} // namespace
