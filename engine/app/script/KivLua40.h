// The Lua 4.0 calls the script engine is written against, carried out by the Lua
// 5.4 interpreter linked into the engine.  Each Kiv40_ call keeps the 4.0 meaning
// of the call of the same name: script errors (also syntax errors) are handed to
// the global _ERRORMESSAGE while they are raised, dostring leaves the chunk's
// results on the stack, error codes are 4.0's, and userdata carry a tag.
#pragma once
#include <cstddef>
#include <exception>

struct lua_State;

typedef int (*Kiv40_CFunction)(lua_State* L);

// Results of Kiv40_dostring and Kiv40_dobuffer.
enum {
    KIV40_OK = 0,
    KIV40_ERRRUN = 1,
    KIV40_ERRFILE = 2,
    KIV40_ERRSYNTAX = 3,
    KIV40_ERRMEM = 4,
    KIV40_ERRERR = 5
};

// The userdata tags: the basic one, and "the basic one" as asked for by 4.0 code.
// No other tag exists (there is no newtag).
const int KIV40_TUSERDATA = 0;
const int KIV40_ANYTAG = -1;

// A new state with room for stacksize values (0 or less: the default); null when
// it cannot be made.
lua_State* Kiv40_open(int stacksize);
void Kiv40_close(lua_State* L);

// The standard libraries, each as its global table ("io", "string", ...; the base
// functions as globals).  The base library's load, loadfile and dofile take source
// text only.  The debug table holds what 4.0's debug library offered and traceback:
// getinfo, getlocal and setlocal (the named locals of script functions), sethook.
void Kiv40_baselibopen(lua_State* L);
void Kiv40_iolibopen(lua_State* L);
void Kiv40_strlibopen(lua_State* L);
void Kiv40_mathlibopen(lua_State* L);
void Kiv40_dblibopen(lua_State* L);

// A C function with n upvalues taken from the stack; as in 4.0 the function gets
// its upvalues as its last arguments.
void Kiv40_pushcclosure(lua_State* L, Kiv40_CFunction fn, int n);
// Pops a value into the global of that name.
void Kiv40_setglobal(lua_State* L, const char* name);
// Pushes the global of that name.
void Kiv40_getglobal(lua_State* L, const char* name);

// Runs the text as one chunk named after itself.  0 with the chunk's results on
// the stack, else an error code with the stack as it was.  Only source text is
// run; a precompiled chunk is a syntax error.
int Kiv40_dostring(lua_State* L, const char* str);
// The same for exactly size bytes (no terminator needed) with the chunk name.
int Kiv40_dobuffer(lua_State* L, const char* buff, size_t size, const char* name);
// Calls the function below the nargs arguments without protection: an error goes
// to the enclosing run.
void Kiv40_rawcall(lua_State* L, int nargs, int nresults);
// Raises a script error with the message (null: an error with no message, which
// reaches no _ERRORMESSAGE).  Never returns.
[[noreturn]] void Kiv40_error(lua_State* L, const char* s);

int Kiv40_gettop(lua_State* L);
void Kiv40_settop(lua_State* L, int index);
void Kiv40_pushvalue(lua_State* L, int index);
// The value as text (a number is converted in place); null for other values.
const char* Kiv40_tostring(lua_State* L, int index);
// The pointer of a userdata made by Kiv40_pushusertag; null for every other value
// (also the libraries' own userdata such as io's files).
void* Kiv40_touserdata(lua_State* L, int index);
// Its tag, -1 when the value is none of ours.
int Kiv40_tag(lua_State* L, int index);
// A whole number in the integer range goes in as an integer, so that it is
// written without a fraction, as 4.0 writes it.
void Kiv40_pushnumber(lua_State* L, double n);
// A null text pushes nil.
void Kiv40_pushstring(lua_State* L, const char* s);
// The userdata of the pointer with the tag: the same pointer and tag give the
// same value (scripts compare them with ==).  Any tag but the basic one is a
// script error "invalid tag for a userdata (tag)".
void Kiv40_pushusertag(lua_State* L, void* u, int tag);

// The argument as a number; a script error for anything else.
double Kiv40L_check_number(lua_State* L, int narg);

// ---- C++ exceptions across the interpreter ----
// The interpreter unwinds with longjmp, which a C++ exception must not cross.  A
// script function runs its engine calls through Kiv40_Guard: an exception is held
// and the script stopped with an error without a message; the run that started
// the chunk (Kiv40_dobuffer) throws it again once the interpreter is back.
void Kiv40_HoldException(std::exception_ptr exception);

template <class F>
int Kiv40_Guard(lua_State* L, F body)
{
    try {
        return body();
    } catch (...) {
        Kiv40_HoldException(std::current_exception());
    }
    Kiv40_error(L, nullptr);
}
