// The Lua 4.0 calls over the Lua 5.4 interpreter: protected runs that hand every
// error message to _ERRORMESSAGE where it is raised, closures with 4.0-style
// upvalues, tagged userdata, and the relay of C++ exceptions.
#include "app/script/KivLua40.h"

#include <lua.hpp>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

const char* const kUserTagMeta = "Kiv40.usertag";
const char* const kUserTagCache = "Kiv40.usertags";

// What a tagged userdata holds.
struct UserTag {
    void* pointer;
    int tag;
};

std::exception_ptr& HeldException()
{
    static std::exception_ptr held;
    return held;
}

// Throws the held exception, if any, once the interpreter is back to its caller.
void ThrowHeld()
{
    std::exception_ptr held = HeldException();
    if (!held)
        return;
    HeldException() = nullptr;
    std::rethrow_exception(held);
}

int MapStatus(int status)
{
    switch (status) {
    case LUA_OK:
        return KIV40_OK;
    case LUA_ERRSYNTAX:
        return KIV40_ERRSYNTAX;
    case LUA_ERRMEM:
        return KIV40_ERRMEM;
    case LUA_ERRERR:
        return KIV40_ERRERR;
    case LUA_ERRFILE:
        return KIV40_ERRFILE;
    default:
        return KIV40_ERRRUN;
    }
}

// The message handler of every run: a text (or number) message goes to the
// global _ERRORMESSAGE while the error is raised; the message stays the result.
int ErrorMessageHandler(lua_State* L)
{
    if (!lua_isstring(L, 1))
        return 1;
    lua_getglobal(L, "_ERRORMESSAGE");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_pushvalue(L, 1);
    lua_call(L, 1, 0);
    return 1;
}

// A syntax error is raised before the chunk runs: its message is handed over here.
void ReportLoadError(lua_State* L)
{
    lua_pushcfunction(L, ErrorMessageHandler);
    lua_pushvalue(L, -2);
    if (lua_pcall(L, 1, 0, 0) != LUA_OK)
        lua_pop(L, 1);
}

// Calls the function of upvalue 1 with the upvalues 3 and up appended to its
// arguments (upvalue 2 counts them), as 4.0 hands upvalues to C closures.
int UpvalueTrampoline(lua_State* L)
{
    Kiv40_CFunction fn = reinterpret_cast<Kiv40_CFunction>(lua_touserdata(L, lua_upvalueindex(1)));
    const int n = static_cast<int>(lua_tointeger(L, lua_upvalueindex(2)));
    luaL_checkstack(L, n, "too many upvalues");
    for (int i = 1; i <= n; i++)
        lua_pushvalue(L, lua_upvalueindex(2 + i));
    return fn(L);
}

// Pushes the registry table of the name, made on first use (weak values for the
// userdata cache, so a value no script holds can go).
void PushRegistryTable(lua_State* L, const char* name, const char* mode)
{
    if (lua_getfield(L, LUA_REGISTRYINDEX, name) == LUA_TTABLE)
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    if (mode) {
        lua_newtable(L);
        lua_pushstring(L, mode);
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, name);
}

UserTag* ToUserTag(lua_State* L, int index)
{
    UserTag* u = static_cast<UserTag*>(luaL_testudata(L, index, kUserTagMeta));
    if (!u || lua_rawlen(L, index) != sizeof(UserTag))
        return nullptr;
    // The debug library can move the metatable onto any value: only the value the
    // cache holds for the pointer was made here for it.
    const int value = lua_absindex(L, index);
    if (lua_getfield(L, LUA_REGISTRYINDEX, kUserTagCache) != LUA_TTABLE) {
        lua_pop(L, 1);
        return nullptr;
    }
    lua_pushlightuserdata(L, u->pointer);
    lua_rawget(L, -2);
    const bool made = lua_rawequal(L, -1, value) != 0;
    lua_pop(L, 2);
    return made ? u : nullptr;
}

// Where the text-only load's reader keeps the piece it handed over, so the piece
// is not collected while the interpreter reads it (after load's four arguments).
const int kReaderSlot = 5;

// The pieces of a chunk from the reader function of load (argument 1); nil or an
// empty text ends the chunk.
const char* ReadPiece(lua_State* L, void*, size_t* size)
{
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, kReaderSlot);
    return lua_tolstring(L, kReaderSlot, size);
}

// The loaded chunk, with the environment of argument env (0: none) as its first
// upvalue; or nil and the message.
int LoadResult(lua_State* L, int status, int env)
{
    if (status != LUA_OK) {
        lua_pushnil(L);
        lua_insert(L, -2);
        return 2;
    }
    if (env != 0) {
        lua_pushvalue(L, env);
        if (!lua_setupvalue(L, -2, 1))
            lua_pop(L, 1);
    }
    return 1;
}

// load (chunk [, name [, mode [, env]]]) and loadfile (name [, mode [, env]]) for
// source text only, whatever the mode says: a crafted precompiled chunk could break
// the interpreter.  They are the interpreter's own loaders rewritten, not wrappers
// around them, so no road (an upvalue, a hook that looks at the call stack) leads
// to a loader that takes precompiled chunks.
int TextOnlyLoad(lua_State* L)
{
    size_t size = 0;
    const char* text = lua_tolstring(L, 1, &size);
    const int env = lua_isnone(L, 4) ? 0 : 4;
    int status;
    if (text) {
        const char* name = luaL_optstring(L, 2, text);
        status = luaL_loadbufferx(L, text, size, name, "t");
    } else {
        const char* name = luaL_optstring(L, 2, "=(load)");
        luaL_checktype(L, 1, LUA_TFUNCTION);
        lua_settop(L, kReaderSlot);
        status = lua_load(L, ReadPiece, nullptr, name, "t");
    }
    return LoadResult(L, status, env);
}

int TextOnlyLoadFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    const int env = lua_isnone(L, 3) ? 0 : 3;
    return LoadResult(L, luaL_loadfilex(L, name, "t"), env);
}

// dofile for source text only.
int TextOnlyDoFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    lua_settop(L, 1);
    if (luaL_loadfilex(L, name, "t") != LUA_OK)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - 1;
}

// The level of argument 1 when a script function runs there: only those have locals
// a script may see, as in 4.0 (a C function's stack holds the engine's own values).
bool ScriptFunctionLevel(lua_State* L, lua_Debug* ar)
{
    const int level = static_cast<int>(luaL_checkinteger(L, 1));
    if (!lua_getstack(L, level, ar))
        luaL_argerror(L, 1, "level out of range");
    lua_getinfo(L, "S", ar);
    return std::strcmp(ar->what, "C") != 0;
}

// debug.getlocal (level, n): the name and value of a script function's local, nil
// when there is none; (function, n): the name of its parameter n.
int DebugGetLocal(lua_State* L)
{
    const int n = static_cast<int>(luaL_checkinteger(L, 2));
    if (lua_isfunction(L, 1)) {
        lua_pushvalue(L, 1);
        lua_pushstring(L, lua_getlocal(L, nullptr, n));
        return 1;
    }
    lua_Debug ar;
    const char* name = ScriptFunctionLevel(L, &ar) ? lua_getlocal(L, &ar, n) : nullptr;
    if (!name) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushstring(L, name);
    lua_rotate(L, -2, 1);
    return 2;
}

// debug.setlocal (level, n, value): the name of the local set, or nil.  Only a local
// the script named: the interpreter's own slots (their names begin with "(", such as
// a loop's state) hold values of the types it put there.
int DebugSetLocal(lua_State* L)
{
    const int n = static_cast<int>(luaL_checkinteger(L, 2));
    luaL_checkany(L, 3);
    lua_Debug ar;
    const char* name = ScriptFunctionLevel(L, &ar) ? lua_getlocal(L, &ar, n) : nullptr;
    if (name)
        lua_pop(L, 1);
    if (!name || name[0] == '(') {
        lua_pushnil(L);
        return 1;
    }
    lua_settop(L, 3);
    lua_setlocal(L, &ar, n);
    lua_pushstring(L, name);
    return 1;
}

void OpenLibrary(lua_State* L, const char* name, lua_CFunction open)
{
    luaL_requiref(L, name, open, 1);
    lua_pop(L, 1);
}

} // namespace

lua_State* Kiv40_open(int stacksize)
{
    lua_State* L = luaL_newstate();
    if (!L)
        return nullptr;
    if (stacksize > 0 && !lua_checkstack(L, stacksize)) {
        lua_close(L);
        return nullptr;
    }
    return L;
}

void Kiv40_close(lua_State* L)
{
    if (L)
        lua_close(L);
}

void Kiv40_baselibopen(lua_State* L)
{
    OpenLibrary(L, LUA_GNAME, luaopen_base);
    lua_pushcfunction(L, TextOnlyLoad);
    lua_setglobal(L, "load");
    lua_pushcfunction(L, TextOnlyLoadFile);
    lua_setglobal(L, "loadfile");
    lua_pushcfunction(L, TextOnlyDoFile);
    lua_setglobal(L, "dofile");
}
void Kiv40_iolibopen(lua_State* L) { OpenLibrary(L, LUA_IOLIBNAME, luaopen_io); }
void Kiv40_strlibopen(lua_State* L) { OpenLibrary(L, LUA_STRLIBNAME, luaopen_string); }
void Kiv40_mathlibopen(lua_State* L) { OpenLibrary(L, LUA_MATHLIBNAME, luaopen_math); }
void Kiv40_dblibopen(lua_State* L)
{
    // What 4.0's debug library offered, and traceback: no registry, upvalue or
    // metatable access, through which a script could reach the interpreter's own
    // loader or give a room the io library's file metatable.  The full library is
    // taken apart here and never registered.
    lua_pushcfunction(L, luaopen_debug);
    lua_call(L, 0, 1);
    lua_createtable(L, 0, 5);
    for (const char* name : {"getinfo", "sethook", "traceback"}) {
        lua_getfield(L, -2, name);
        lua_setfield(L, -2, name);
    }
    lua_pushcfunction(L, DebugGetLocal);
    lua_setfield(L, -2, "getlocal");
    lua_pushcfunction(L, DebugSetLocal);
    lua_setfield(L, -2, "setlocal");
    lua_remove(L, -2);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_pushvalue(L, -2);
    lua_setfield(L, -2, LUA_DBLIBNAME);
    lua_pop(L, 1);
    lua_setglobal(L, LUA_DBLIBNAME);
}

void Kiv40_pushcclosure(lua_State* L, Kiv40_CFunction fn, int n)
{
    if (n <= 0) {
        lua_pushcfunction(L, fn);
        return;
    }
    // The function and the count go below the n upvalues already pushed.
    lua_pushlightuserdata(L, reinterpret_cast<void*>(fn));
    lua_pushinteger(L, n);
    lua_rotate(L, -(n + 2), 2);
    lua_pushcclosure(L, UpvalueTrampoline, n + 2);
}

void Kiv40_setglobal(lua_State* L, const char* name) { lua_setglobal(L, name); }

void Kiv40_getglobal(lua_State* L, const char* name) { lua_getglobal(L, name); }

int Kiv40_dostring(lua_State* L, const char* str)
{
    if (!str)
        return KIV40_ERRRUN;
    return Kiv40_dobuffer(L, str, std::strlen(str), str);
}

int Kiv40_dobuffer(lua_State* L, const char* buff, size_t size, const char* name)
{
    const int base = lua_gettop(L);
    // Source text only: a crafted precompiled chunk could break the interpreter.
    int status = luaL_loadbufferx(L, buff, size, name ? name : "?", "t");
    if (status != LUA_OK) {
        if (status == LUA_ERRSYNTAX)
            ReportLoadError(L);
        lua_settop(L, base);
        ThrowHeld();
        return MapStatus(status);
    }
    lua_pushcfunction(L, ErrorMessageHandler);
    lua_insert(L, base + 1);
    status = lua_pcall(L, 0, LUA_MULTRET, base + 1);
    lua_remove(L, base + 1);
    if (status != LUA_OK)
        lua_settop(L, base);
    if (HeldException()) {
        lua_settop(L, base);
        ThrowHeld();
    }
    return MapStatus(status);
}

void Kiv40_rawcall(lua_State* L, int nargs, int nresults) { lua_call(L, nargs, nresults); }

void Kiv40_error(lua_State* L, const char* s)
{
    if (s)
        lua_pushstring(L, s);
    else
        lua_pushnil(L);
    lua_error(L);
    __builtin_unreachable();
}

int Kiv40_gettop(lua_State* L) { return lua_gettop(L); }
void Kiv40_settop(lua_State* L, int index) { lua_settop(L, index); }
void Kiv40_pushvalue(lua_State* L, int index) { lua_pushvalue(L, index); }
const char* Kiv40_tostring(lua_State* L, int index) { return lua_tostring(L, index); }

void* Kiv40_touserdata(lua_State* L, int index)
{
    UserTag* u = ToUserTag(L, index);
    return u ? u->pointer : nullptr;
}

int Kiv40_tag(lua_State* L, int index)
{
    UserTag* u = ToUserTag(L, index);
    return u ? u->tag : -1;
}

void Kiv40_pushnumber(lua_State* L, double n)
{
    // 4.0 writes a whole number without a fraction ("3", not "3.0"): such a value
    // goes in as an integer.
    lua_Integer whole = 0;
    if (n == std::trunc(n) && lua_numbertointeger(n, &whole)) {
        lua_pushinteger(L, whole);
        return;
    }
    lua_pushnumber(L, n);
}
void Kiv40_pushstring(lua_State* L, const char* s) { lua_pushstring(L, s); }

void Kiv40_pushusertag(lua_State* L, void* u, int tag)
{
    if (tag == KIV40_ANYTAG)
        tag = KIV40_TUSERDATA;
    if (tag != KIV40_TUSERDATA) {
        luaL_error(L, "invalid tag for a userdata (%d)", tag);
        return;
    }
    // One value per pointer, as 4.0 keeps them, so that == holds between pushes.
    PushRegistryTable(L, kUserTagCache, "v");
    lua_pushlightuserdata(L, u);
    if (lua_rawget(L, -2) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    UserTag* block = static_cast<UserTag*>(lua_newuserdatauv(L, sizeof(UserTag), 0));
    block->pointer = u;
    block->tag = tag;
    if (luaL_newmetatable(L, kUserTagMeta)) {
        lua_pushstring(L, "userdata");
        lua_setfield(L, -2, "__name");
    }
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, u);
    lua_pushvalue(L, -2);
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

double Kiv40L_check_number(lua_State* L, int narg) { return luaL_checknumber(L, narg); }

void Kiv40_HoldException(std::exception_ptr exception)
{
    // The first one is what stopped the script; later ones come from its unwinding.
    if (!HeldException())
        HeldException() = exception;
}
