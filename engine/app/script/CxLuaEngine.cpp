// CxLuaEngine: the state's life, running chunks, and the engine's script
// functions (_ERRORMESSAGE, print, exit, Quit, Restart, GetBuildDate, Help).
#include "app/script/CxLuaEngine.h"
#include "app/frame/CxApp.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxSysInfo.h"
#include "foundation/kivmisc.h"

#include <cstring>

namespace {

// One trace line: the message, or "(null message)" for a value that is no text.
int ScriptErrorMessage(lua_State* L)
{
    const char* text = Kiv40_tostring(L, 1);
    ConsolePrintf("%s", text ? text : "(null message)");
    return 0;
}

// Every argument through the global tostring, joined by four spaces, as one
// trace line (cut at a trace line's length).  The line is a plain buffer because
// a failing tostring leaves this function by the interpreter's longjmp.
int ScriptPrint(lua_State* L)
{
    char line[256];
    size_t used = 0;
    line[0] = 0;
    const int n = Kiv40_gettop(L);
    Kiv40_getglobal(L, "tostring");
    for (int i = 1; i <= n; i++) {
        Kiv40_pushvalue(L, -1);
        Kiv40_pushvalue(L, i);
        Kiv40_rawcall(L, 1, 1);
        const char* s = Kiv40_tostring(L, -1);
        if (!s)
            Kiv40_error(L, "`tostring' must return a string to `print'");
        const char* parts[2] = {i > 1 ? "    " : "", s};
        for (const char* part : parts) {
            const size_t len = std::strlen(part);
            const size_t room = sizeof line - 1 - used;
            const size_t take = len < room ? len : room;
            std::memcpy(line + used, part, take);
            used += take;
            line[used] = 0;
        }
        Kiv40_settop(L, -2);
    }
    ConsolePrintf("%s", line);
    return 0;
}

// exit and Quit: the application's quit request.
int ScriptQuit(lua_State* L)
{
    return Kiv40_Guard(L, [] {
        if (g_pApp)
            g_pApp->RequestQuit();
        return 0;
    });
}

// A quit after which the run phases run again (a fresh state, the start-up
// script again).
int ScriptRestart(lua_State* L)
{
    return Kiv40_Guard(L, [] {
        if (g_pApp)
            g_pApp->RequestRestart();
        return 0;
    });
}

int ScriptGetBuildDate(lua_State*)
{
    if (g_pApp)
        ConsolePrintf("%s", g_pApp->GetVersion());
    return 0;
}

int ScriptHelp(lua_State*) { return 0; }

} // namespace

CxLuaEngine::CxLuaEngine() : m_pState(nullptr) {}

CxLuaEngine::~CxLuaEngine() { Close(); }

int32_t CxLuaEngine::Create(int32_t nStackSize)
{
    Close();
    m_pState = Kiv40_open(nStackSize);
    if (!m_pState) {
        SetError(this, KIV_ERR_UNKNOWN, "%s", "Could not create Lua Engine");
        return m_nError;
    }
    Kiv40_baselibopen(m_pState);
    Kiv40_iolibopen(m_pState);
    Kiv40_strlibopen(m_pState);
    Kiv40_mathlibopen(m_pState);
    Kiv40_dblibopen(m_pState);
    Register("_ERRORMESSAGE", ScriptErrorMessage);
    Register("print", ScriptPrint);
    Register("exit", ScriptQuit);
    Register("Quit", ScriptQuit);
    Register("Restart", ScriptRestart);
    Register("GetBuildDate", ScriptGetBuildDate);
    Register("Help", ScriptHelp);
    return m_nError;
}

int32_t CxLuaEngine::Close()
{
    Kiv40_close(m_pState);
    m_pState = nullptr;
    return m_nError;
}

int32_t CxLuaEngine::Register(const char* pszName, Kiv40_CFunction pfn)
{
    if (!m_pState || !pszName || !*pszName || !pfn) {
        SetError(this, KIV_ERR_ARGUMENT, "%s", "");
        return m_nError;
    }
    Kiv40_pushcclosure(m_pState, pfn, 0);
    Kiv40_setglobal(m_pState, pszName);
    return m_nError;
}

int32_t CxLuaEngine::RunFile(const char* pszPath)
{
    if (!m_pState || !pszPath || !*pszPath) {
        SetError(this, KIV_ERR_ARGUMENT, "%s", "Lua VM not yet created");
        return m_nError;
    }
    CxFileBuffer file;
    const int32_t loaded = LoadFile(pszPath, file);
    if (loaded != 0)
        return loaded;
    if (file.GetSize() == 0)
        return m_nError;
    // The file's name marks its messages ("path:line: ...").
    char name[KIV_MAX_PATH + 1];
    name[0] = '@';
    std::strncpy(name + 1, pszPath, sizeof name - 2);
    name[sizeof name - 1] = 0;
    const int top = Kiv40_gettop(m_pState);
    Kiv40_dobuffer(m_pState, static_cast<const char*>(file.GetData()), file.GetSize(), name);
    Kiv40_settop(m_pState, top);
    return m_nError;
}

int32_t CxLuaEngine::RunString(const char* pszText)
{
    if (!m_pState || !pszText || !*pszText) {
        SetError(this, KIV_ERR_ARGUMENT, "%s", "Lua VM not yet created");
        return m_nError;
    }
    const int top = Kiv40_gettop(m_pState);
    Kiv40_dostring(m_pState, pszText);
    Kiv40_settop(m_pState, top);
    return m_nError;
}
