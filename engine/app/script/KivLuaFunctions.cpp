// The game application's script functions and its script engine.
#include "app/script/KivLuaFunctions.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/CxGameWindow.h"
#include "app/script/CxLuaEngine.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Gives scripts access to the running game: each script function reads its arguments from the
// interpreter's stack, turns them into clamped integers or object pointers, then makes the engine
// call inside Kiv40_Guard so that a C++ exception never crosses the interpreter. The functions sit
// in one table that registration copies into an engine's globals. Starting the scripts replaces
// the one global engine, makes its state, registers the table and then runs the start-up script,
// in that order, because the script may call the functions at once.
CxLuaEngine* g_pGameLuaEngine = nullptr;

// A number argument truncated toward zero, held within 32 bits (NaN is 0).
double CheckTruncated(lua_State* L, int narg, double low, double high)
{
    // A bad argument leaves here by a script error, so callers read their arguments before they
    // enter Kiv40_Guard.
    const double value = Kiv40L_check_number(L, narg);
    if (std::isnan(value))
        return 0;
    // With the 32-bit signed limits, -2.7 becomes -2 and 3000000000 becomes 2147483647. NaN has to
    // be gone by now: both comparisons below would be false for it and it would reach the integer
    // cast, which is undefined.
    const double t = std::trunc(value);
    return t < low ? low : (t > high ? high : t);
}

int32_t CheckInt(lua_State* L, int narg) { return static_cast<int32_t>(CheckTruncated(L, narg, INT32_MIN, INT32_MAX)); }

// Negative numbers become 0 instead of wrapping: -5 gives 0, not 4294967291.
uint32_t CheckUnsigned(lua_State* L, int narg) { return static_cast<uint32_t>(CheckTruncated(L, narg, 0, UINT32_MAX)); }

// The object of a userdata argument; a script error when it holds none, so a
// mistyped call stops the script instead of the program.
void* CheckObject(lua_State* L, int narg, const char* function, const char* what)
{
    // Null comes back both for a value that is no tagged userdata and for a userdata made from a
    // null pointer, such as GetCurRoom's result when there is no room. Both end in the script
    // error below.
    void* object = Kiv40_touserdata(L, narg);
    if (object)
        return object;
    // A plain array, because Kiv40_error leaves by a jump that runs no destructors. The
    // interpreter makes its own copy of the text before the jump.
    char message[128];
    std::snprintf(message, sizeof message, "bad argument #%d to `%s' (%s expected)", narg, function, what);
    Kiv40_error(L, message);
}

CxGameWindow* CheckRoom(lua_State* L, const char* function)
{
    return static_cast<CxGameWindow*>(CheckObject(L, 1, function, "room"));
}

CxDisplayObject* CheckSprite(lua_State* L, const char* function)
{
    return static_cast<CxDisplayObject*>(CheckObject(L, 1, function, "sprite"));
}

// The text with its macros expanded; the text is never a format.
int ScriptBuildGamePath(lua_State* L)
{
    const char* text = Kiv40_tostring(L, 1);
    char path[512];
    {
        // The inner block destroys the string before anything is pushed: pushing can raise a
        // memory error, and that jump would skip the destructor. The result is cut at 511
        // characters.
        CxString expanded = ExpandGamePath(text ? text : "");
        std::snprintf(path, sizeof path, "%s", static_cast<const char*>(expanded));
    }
    Kiv40_pushstring(L, path);
    return 1;
}

// Runs the call on the game application, when there is one.
template <class F>
int WithGameApp(lua_State* L, F call)
{
    // Without a game application the call is skipped and the script function returns no results.
    // Otherwise the callback's return value is the number of results on the stack.
    return Kiv40_Guard(L, [&call] {
        CxGameApp* app = CxGameApp::GetGameApp();
        return app ? call(*app) : 0;
    });
}

int ScriptPauseRoom(lua_State* L)
{
    return WithGameApp(L, [](CxGameApp& app) {
        app.PauseRoom();
        return 0;
    });
}

int ScriptResumeRoom(lua_State* L)
{
    return WithGameApp(L, [](CxGameApp& app) {
        app.ResumeRoom();
        return 0;
    });
}

int ScriptPopRoom(lua_State* L)
{
    return WithGameApp(L, [](CxGameApp& app) {
        app.PopRoom();
        return 0;
    });
}

int ScriptPushRoom(lua_State* L)
{
    // Read outside the guarded call, since a wrong argument raises a script error and should do so
    // before any engine code runs.
    const int32_t id = CheckInt(L, 1);
    return WithGameApp(L, [id](CxGameApp& app) {
        app.PushRoom(id);
        return 0;
    });
}

int ScriptGotoRoom(lua_State* L)
{
    const int32_t id = CheckInt(L, 1);
    return WithGameApp(L, [id](CxGameApp& app) {
        app.GotoRoom(id);
        return 0;
    });
}

int ScriptPeekRoom(lua_State* L)
{
    CxGameApp* app = CxGameApp::GetGameApp();
    // Without an application the script gets 0; with one, whatever PeekRoom reports.
    Kiv40_pushnumber(L, app ? app->PeekRoom() : 0);
    return 1;
}

int ScriptReloadRoom(lua_State* L)
{
    return WithGameApp(L, [](CxGameApp& app) {
        // Leaving and entering the same room object runs its own exit and entry code again.
        // Without a current room nothing happens.
        CxGameWindow* room = app.GetCurrentRoom();
        if (room) {
            room->OnLeave();
            room->OnEnter();
        }
        return 0;
    });
}

int ScriptGetCurRoomID(lua_State* L)
{
    CxGameApp* app = CxGameApp::GetGameApp();
    // KIV_NO_ROOM stands for a missing application, so the script gets a number in either case.
    Kiv40_pushnumber(L, app ? app->GetCurRoomID() : KIV_NO_ROOM);
    return 1;
}

int ScriptGetCurRoom(lua_State* L)
{
    CxGameApp* app = CxGameApp::GetGameApp();
    // The script gets a userdata even when there is no room; it then holds a null pointer, which
    // CheckRoom rejects. The same room gives the same value while a script still holds it, so
    // scripts can compare rooms with ==.
    Kiv40_pushusertag(L, app ? app->GetCurrentRoom() : nullptr, KIV40_TUSERDATA);
    return 1;
}

int ScriptSetTimer(lua_State* L)
{
    CxGameWindow* room = CheckRoom(L, "Room::SetTimer");
    const int32_t id = CheckInt(L, 2);
    const uint32_t period = CheckUnsigned(L, 3);
    // The value counts only when exactly four arguments are given.
    const int32_t value = Kiv40_gettop(L) == 4 ? CheckInt(L, 4) : 0;
    // The lambda copies the pointer and numbers, all checked by now, so only the engine call
    // itself runs under the guard.
    return Kiv40_Guard(L, [=] {
        room->SetTimer(id, period, value);
        return 0;
    });
}

int ScriptKillTimer(lua_State* L)
{
    CxGameWindow* room = CheckRoom(L, "Room::KillTimer");
    const int32_t id = CheckInt(L, 2);
    return Kiv40_Guard(L, [=] {
        room->KillTimer(id);
        return 0;
    });
}

int ScriptPauseTimer(lua_State* L)
{
    CxGameWindow* room = CheckRoom(L, "Room::PauseTimer");
    const int32_t id = CheckInt(L, 2);
    return Kiv40_Guard(L, [=] {
        room->PauseTimer(id);
        return 0;
    });
}

int ScriptResumeTimer(lua_State* L)
{
    CxGameWindow* room = CheckRoom(L, "Room::ResumeTimer");
    const int32_t id = CheckInt(L, 2);
    return Kiv40_Guard(L, [=] {
        room->ResumeTimer(id);
        return 0;
    });
}

// Shows the sprite with its top-left corner at (x, y).
int ScriptPaintSprite(lua_State* L)
{
    CxDisplayObject* sprite = CheckSprite(L, "PaintSprite");
    const int32_t x = CheckInt(L, 2);
    const int32_t y = CheckInt(L, 3);
    return Kiv40_Guard(L, [=] {
        sprite->Show(x, y, 0);
        return 0;
    });
}

int ScriptEraseSprite(lua_State* L)
{
    CxDisplayObject* sprite = CheckSprite(L, "EraseSprite");
    return Kiv40_Guard(L, [=] {
        sprite->Hide();
        return 0;
    });
}

// One row of the registration table: the global name a script uses and the C function behind it.
struct ScriptFunction {
    const char* name;
    Kiv40_CFunction function;
};

// A new script function needs only a row here. The names with "::" are single global keys, not
// fields of a Room table.
const ScriptFunction kGameFunctions[] = {
    {"BuildGamePath", ScriptBuildGamePath}, {"PauseRoom", ScriptPauseRoom},
    {"ResumeRoom", ScriptResumeRoom},       {"PopRoom", ScriptPopRoom},
    {"PushRoom", ScriptPushRoom},           {"GotoRoom", ScriptGotoRoom},
    {"PeekRoom", ScriptPeekRoom},           {"ReloadRoom", ScriptReloadRoom},
    {"GetCurRoomID", ScriptGetCurRoomID},   {"GetCurRoom", ScriptGetCurRoom},
    {"Room::SetTimer", ScriptSetTimer},     {"Room::KillTimer", ScriptKillTimer},
    {"Room::PauseTimer", ScriptPauseTimer}, {"Room::ResumeTimer", ScriptResumeTimer},
    {"PaintSprite", ScriptPaintSprite},     {"EraseSprite", ScriptEraseSprite},
};

} // namespace

int32_t RegisterLuaFunctions(CxLuaEngine& engine)
{
    // A failed registration does not stop the loop; it shows in the error code returned at the
    // end.
    for (const ScriptFunction& f : kGameFunctions)
        engine.Register(f.name, f.function);
    return engine.m_nError;
}

void StartGameScripts(CxGameApp& app)
{
    // Deletes the previous engine and its state first, so two never exist together and nothing a
    // former script set is carried over.
    StopGameScripts();
    CxLuaEngine* engine = new CxLuaEngine;
    if (!engine) {
        SetError(&app, KIV_ERR_NOMEMORY, "%s", "Could not allocate Lua Script Engine");
        return;
    }
    // Published before the start-up script runs, so code called from that script already finds the
    // engine through GetGameLuaEngine. StopGameScripts can also delete it if the steps below
    // return early or throw.
    g_pGameLuaEngine = engine;
    int32_t stackSize = KIV_LUA_STACK_DEFAULT;
    app.GetInt("Engine.Game", "LuaStackSize", &stackSize, KIV_LUA_STACK_DEFAULT);
    if (engine->Create(stackSize) != 0)
        return;
    RegisterLuaFunctions(*engine);
    const CxString startup = BuildGamePath("%s", "$GAMEPATH\\startup.lua");
    // The start-up script is optional: the test keeps a missing file from being reported as a read
    // error.
    if (FileExists(startup))
        engine->RunFile(startup);
}

void StopGameScripts()
{
    // Deleting null does nothing and the pointer is cleared afterwards, so stopping twice, or
    // before any start, is harmless.
    delete g_pGameLuaEngine;
    g_pGameLuaEngine = nullptr;
}

CxLuaEngine* GetGameLuaEngine() { return g_pGameLuaEngine; }
