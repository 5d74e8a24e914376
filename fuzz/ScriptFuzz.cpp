// Fuzz target: a script text run through the script engine as the game runs one.  A
// game application with rooms 0 to 2 (room 0 current) and its open command console
// stand for the game; each input gets the application's script engine afresh as
// Start makes it (StartGameScripts: the engine's libraries and functions, then the
// game's) and runs as the start-up script (RunFile) or as lines typed at the console
// (RunCommand: history, echo, alias lookup); then the room switch it asked for is
// applied as the next frame applies it and the engine is deleted as Stop deletes it.
// The first byte picks the way in (bit 0: 0 start-up script, 1 console lines); the
// rest is the text.
//
// Every input runs within limits of its own, set on the engine's state between its
// making and the run: an instruction budget (a count hook), a memory budget (an
// allocator around the state's own), a number of trace lines, and no files: the io
// functions that open files or run programs, and debug.sethook (a script's hook would
// replace the budget's, and a Lua hook runs with hooks off), are replaced by
// functions that raise a script error.  Everything else is the engine's setup as it
// stands.
#include "fuzz/FuzzFile.h"
#include "app/display/CxDisplayObject.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/CxGameWindow.h"
#include "app/script/CxGameConsole.h"
#include "app/script/CxLuaEngine.h"
#include "app/script/KivLuaFunctions.h"
#include "foundation/CxOutputListener.h"
#include "foundation/kivmisc.h"
#include "graphics/CxFont.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// A few milliseconds of Lua; more memory than a game's script needs; more trace
// lines than the console keeps.
const int kHookEvery = 1000;
const long kMaxInstructions = 500000;
const size_t kMaxBytes = size_t(32) << 20;
const int32_t kMaxTraceLines = 24;
// Console lines per input: a session at the console.
const int32_t kMaxLines = 4;
// The console's histories ([Engine.Game.CommandConsole] MaxOutputHistory and
// MaxCommandHistory, 128 by default): short, so that an input reaches the dropping
// of the oldest lines and commands within the budgets.  Each output line costs the
// console work for every line it keeps.
const int32_t kOutputHistory = 16;
const int32_t kCommandHistory = 2;

struct Budget {
    lua_Alloc base;
    void* baseData;
    size_t used;
    long instructions;
};

Budget g_budget;

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    Budget& b = *static_cast<Budget*>(ud);
    const size_t old = ptr ? osize : 0;
    if (nsize > old && b.used - old + nsize > kMaxBytes)
        return nullptr; // the interpreter raises its memory error
    void* p = b.base(b.baseData, ptr, osize, nsize);
    if (p || nsize == 0)
        b.used = b.used >= old ? b.used - old + nsize : nsize;
    return p;
}

void SpendBudget(lua_State* L);

void CountHook(lua_State* L, lua_Debug*)
{
    g_budget.instructions += kHookEvery;
    if (g_budget.instructions < kMaxInstructions)
        return;
    // From now on every instruction fails, so no pcall loop outlives the budget.
    SpendBudget(L);
    luaL_error(L, "instruction budget spent");
}

// Ends the script at its next instruction.
void SpendBudget(lua_State* L)
{
    g_budget.instructions = kMaxInstructions;
    lua_sethook(L, CountHook, LUA_MASKCOUNT, 1);
}

// The trace lines of a run, handed to the console when it shows them; past the
// limit the script is ended (a trace line is written from inside a script
// function, which must not be left by the interpreter's longjmp).
class TraceBudget : public CxOutputListener {
public:
    void Start(lua_State* L, CxOutputListener* pShown)
    {
        m_pState = L;
        m_pShown = pShown;
        m_nLines = 0;
    }
    void OnOutput(const char* text) override
    {
        // The console shows each part before a line feed as a line of its own.
        m_nLines += 1 + int32_t(std::count(text, text + std::strlen(text), '\n'));
        if (m_nLines > kMaxTraceLines) {
            SpendBudget(m_pState);
            return;
        }
        if (m_pShown)
            m_pShown->OnOutput(text);
    }

private:
    lua_State* m_pState = nullptr;
    CxOutputListener* m_pShown = nullptr;
    int32_t m_nLines = 0;
};

TraceBudget g_traceBudget;

int Refused(lua_State* L) { return luaL_error(L, "not in the fuzz harness"); }

void Refuse(lua_State* L, const char* table, const char* name)
{
    if (lua_getglobal(L, table) == LUA_TTABLE) {
        lua_pushcfunction(L, Refused);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

void SetLimits(lua_State* L)
{
    g_budget.base = lua_getallocf(L, &g_budget.baseData);
    g_budget.used = size_t(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 + size_t(lua_gc(L, LUA_GCCOUNTB, 0));
    g_budget.instructions = 0;
    lua_setallocf(L, LimitedAlloc, &g_budget);
    lua_sethook(L, CountHook, LUA_MASKCOUNT, kHookEvery);
    for (const char* name : {"open", "popen", "lines", "input", "output", "read", "tmpfile"})
        Refuse(L, "io", name);
    Refuse(L, "debug", "sethook");
}

class FuzzGameApp : public CxGameApp {
public:
    explicit FuzzGameApp(const ST_APP_PARAMS& params) : CxGameApp(params) {}
    CxGameWindow* CreateRoom(int32_t id) override { return id < 3 ? new CxGameWindow : nullptr; }
    // Rooms 0 to 2, room 0 current, no quit asked for.
    void MakeRooms()
    {
        SetupRoomStack();
        CreateRooms();
        PushRoom(0);
        ApplyPendingRoom();
        m_bQuit = m_bRestart = 0;
    }
    using CxGameApp::DeleteRooms;
};

class FuzzConsole : public CxGameConsole {
public:
    void Forget()
    {
        m_History.RemoveAll();
        m_Output.DeleteAllItems();
    }
};

FuzzGameApp* g_pFuzzApp = nullptr;
FuzzConsole* g_pFuzzConsole = nullptr;
// The install and disc folder (it never holds a startup.lua) and the temporary one,
// removed at exit.
std::string g_strFolder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_strFolder, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pfnErrorHandler = nullptr;
    // loadfile() without a name reads standard input: an input replayed by hand at a
    // terminal must not wait for it.
    if (!std::freopen("/dev/null", "r", stdin))
        return 1;
    g_strFolder = fuzzfile::PathFor("_game");
    std::filesystem::create_directories(g_strFolder);
    std::atexit(RemoveFolder);
    // The instance lock and the input files go into that folder too.
    setenv("TMPDIR", g_strFolder.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", g_strFolder.c_str(), 1);
    // An application name of the process's own: parallel fuzzers each get the lock.
    static const std::string name = "KivFuzzScript_" + fuzzfile::ProcessTag();
    g_pFuzzApp = new FuzzGameApp(ST_APP_PARAMS{name.c_str(), "", 0, 0, 640, 480, 16, 0});
    g_pFuzzApp->SetInstallPath(g_strFolder.c_str());
    g_pFuzzApp->SetCDPath(g_strFolder.c_str());
    CreateBuiltInFont();
    g_pRootObject = new CxDisplayObject;
    g_pRootObject->SetSize(640, 480);
    g_pRootObject->Show(0, 0, KIV_ANCHOR_TOPLEFT);
    g_pFuzzConsole = new FuzzConsole;
    // The game's console: across the top, 200 pixels high, open for typing.
    g_pFuzzApp->SetInt("Engine.Game.CommandConsole", "MaxOutputHistory", kOutputHistory);
    g_pFuzzApp->SetInt("Engine.Game.CommandConsole", "MaxCommandHistory", kCommandHistory);
    if (g_pFuzzConsole->Create(0, 0, 640, 200, g_pRootObject, 0) != 0)
        std::abort();
    g_pFuzzConsole->Open();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool console = data[0] & 1;
    g_pFuzzApp->MakeRooms();
    StartGameScripts(*g_pFuzzApp);
    CxLuaEngine* engine = GetGameLuaEngine();
    if (!engine || !engine->GetState())
        std::abort();
    SetLimits(engine->GetState());
    g_pOutputListener = &g_traceBudget;
    if (console) {
        // Lines typed one after another, as the input line takes them: printable
        // characters only, each line run at its Enter.  The console shows the
        // trace lines.
        g_traceBudget.Start(engine->GetState(), g_pFuzzConsole);
        std::string line;
        int32_t lines = 0;
        for (size_t i = 1; i <= size && lines < kMaxLines; i++) {
            const uint8_t c = i < size ? data[i] : '\n';
            if (c >= 32 && c <= 126) {
                line += char(c);
            } else if (c == '\n' && !line.empty()) {
                g_pFuzzConsole->RunCommand(line.c_str());
                line.clear();
                lines++;
            }
        }
    } else {
        // Start runs the start-up script before it makes the console.
        g_traceBudget.Start(engine->GetState(), nullptr);
        fuzzfile::InputFile file(data + 1, size - 1, ".lua");
        engine->RunFile(file.Path());
    }
    g_pFuzzApp->ApplyPendingRoom();
    StopGameScripts();
    // What the input made goes with it (so no input's memory outlives it): the
    // rooms, the console's lines, the areas the next frame would draw.
    g_pFuzzApp->DeleteRooms();
    g_pFuzzConsole->Forget();
    ClearDirtyRects();
    return 0;
}
