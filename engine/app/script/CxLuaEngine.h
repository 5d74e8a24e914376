// CxLuaEngine: the script engine, one Lua interpreter state with the engine's own
// script functions (trace output, quit, restart, build date), running script
// files and command lines.
#pragma once
#include "app/script/KivLua40.h"
#include "foundation/CxError.h"
#include "foundation/CxObject.h"

#include <cstdint>

// The default of [Engine.Game] LuaStackSize.
const int32_t KIV_LUA_STACK_DEFAULT = 1024;

class CxLuaEngine : public CxObject, public CxError {
public:
    CxLuaEngine();
    // Closes the state.
    ~CxLuaEngine() override;
    CxLuaEngine(const CxLuaEngine&) = delete;
    CxLuaEngine& operator=(const CxLuaEngine&) = delete;

    // A fresh state (an earlier one is closed first) with the base, io, string,
    // math and debug libraries and the engine's functions.  Error 13 when the
    // state cannot be made.
    virtual int32_t Create(int32_t nStackSize);
    virtual int32_t Close();
    // Runs the whole file as one chunk; a file that cannot be read returns the
    // read's error (reported by the read).  Script errors are trace text, not
    // errors of the engine.  Error 16 without a state or with an empty path.
    virtual int32_t RunFile(const char* pszPath);
    // Runs the text as one chunk.  Error 16 without a state or with an empty text.
    virtual int32_t RunString(const char* pszText);

    // Sets the function as the global of that name.  Error 16 when either is
    // missing or there is no state.
    int32_t Register(const char* pszName, Kiv40_CFunction pfn);

    lua_State* GetState() const { return m_pState; }

    lua_State* m_pState; // null when none
};
