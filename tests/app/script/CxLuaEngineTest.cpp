// The script engine: the Lua 4.0 calls (stack, closures with upvalues, results
// and error codes of a run, errors through _ERRORMESSAGE, tagged userdata, C++
// exceptions across the interpreter) and the engine object (its libraries, the
// trace functions print and _ERRORMESSAGE, files, strings and its errors).
#include "app/script/CxLuaEngine.h"
#include "app/script/KivLua40.h"
#include "tests/support/LuaTestSupport.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxOutputListener.h"
#include "foundation/CxSysInfo.h"
#include "foundation/kivmisc.h"
#include "tests/support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using luatest::TraceCapture;

// A bare state with _ERRORMESSAGE writing to the trace capture.
class Lua40Test : public ::testing::Test {
protected:
    // Only the base and string libraries are opened, so a test that needs another one opens it
    // itself. The handler is set after both, so _ERRORMESSAGE is TraceMessage whatever a library
    // may have put there.
    void SetUp() override
    {
        L = Kiv40_open(0);
        ASSERT_NE(L, nullptr);
        Kiv40_baselibopen(L);
        Kiv40_strlibopen(L);
        Kiv40_pushcclosure(L, TraceMessage, 0);
        Kiv40_setglobal(L, "_ERRORMESSAGE");
    }
    void TearDown() override { Kiv40_close(L); }

    // Runs as a Lua C function with the error message in slot 1 and returns 0 because it pushes no
    // result.
    static int TraceMessage(lua_State* L)
    {
        const char* s = Kiv40_tostring(L, 1);
        // The message goes through "%s", so percent signs in it are not read as a format. A
        // message that is no string would still give the line "?", so an empty trace means that
        // the handler was not called.
        ConsolePrintf("%s", s ? s : "?");
        return 0;
    }

    // As a member it exists before SetUp opens the state and is destroyed after TearDown has
    // closed it, so the handler has its capture for the whole life of L.
    TraceCapture trace;
    lua_State* L = nullptr;
};

// Sums every slot up to the top, whether argument or upvalue; with none the result is 0. A value
// that is no number raises a Lua error in Kiv40L_check_number, and then nothing is pushed.
int AddArgs(lua_State* L)
{
    double sum = 0;
    for (int i = 1; i <= Kiv40_gettop(L); i++)
        sum += Kiv40L_check_number(L, i);
    Kiv40_pushnumber(L, sum);
    return 1;
}

TEST_F(Lua40Test, StackCallsAndGlobals)
{
    EXPECT_EQ(Kiv40_gettop(L), 0);
    Kiv40_pushnumber(L, 2.5);
    Kiv40_pushstring(L, "text");
    Kiv40_pushstring(L, nullptr); // nil
    // The stack is now 2.5, "text", nil and a copy of slot 1, so slot 4 reads "2.5".
    Kiv40_pushvalue(L, 1);
    EXPECT_EQ(Kiv40_gettop(L), 4);
    EXPECT_STREQ(Kiv40_tostring(L, 4), "2.5");
    EXPECT_STREQ(Kiv40_tostring(L, 2), "text");
    EXPECT_EQ(Kiv40_tostring(L, 3), nullptr);
    // A negative index counts from the top: with four values, -3 names slot 2, which becomes the
    // new top. The nil and the copy are dropped.
    Kiv40_settop(L, -3);
    EXPECT_EQ(Kiv40_gettop(L), 2);
    // Takes "text" off the stack, so the 2.5 is left below what getglobal pushes next; hence the
    // index -1 in the check.
    Kiv40_setglobal(L, "g");
    Kiv40_getglobal(L, "g");
    EXPECT_STREQ(Kiv40_tostring(L, -1), "text");
    Kiv40_settop(L, 0);

    // An unprotected call inside a run; its result stays on the stack.
    Kiv40_pushcclosure(L, AddArgs, 0);
    Kiv40_setglobal(L, "add");
    Kiv40_getglobal(L, "add");
    Kiv40_pushnumber(L, 1);
    Kiv40_pushnumber(L, 2);
    // Takes the function and its two arguments and leaves the one result asked for, 1 + 2 = 3.
    Kiv40_rawcall(L, 2, 1);
    EXPECT_STREQ(Kiv40_tostring(L, -1), "3");
    Kiv40_settop(L, 0);
}

// AddArgs has no code for upvalues; it sees them only because they lie in the slots after the
// arguments. For add30(1, 2) the slots are 1, 2, 10, 20, which add up to 33.
TEST_F(Lua40Test, ClosureUpvaluesComeAfterTheArguments)
{
    Kiv40_pushnumber(L, 10);
    Kiv40_pushnumber(L, 20);
    Kiv40_pushcclosure(L, AddArgs, 2);
    EXPECT_EQ(Kiv40_gettop(L), 1) << "the upvalues are taken from the stack";
    Kiv40_setglobal(L, "add30");
    ASSERT_EQ(Kiv40_dostring(L, "return add30(1, 2)"), KIV40_OK);
    EXPECT_STREQ(Kiv40_tostring(L, -1), "33");
}

TEST_F(Lua40Test, DostringLeavesResultsAndReportsErrors)
{
    ASSERT_EQ(Kiv40_dostring(L, "return 1, 'a'"), KIV40_OK);
    EXPECT_EQ(Kiv40_gettop(L), 2);
    Kiv40_settop(L, 0);

    struct Case {
        const char* chunk;
        // What Kiv40_dostring must return: text that does not compile and text that fails while it
        // runs have different codes.
        int code;
        const char* message; // part of the one trace line, or null for none
    } cases[] = {
        {"x = = 1", KIV40_ERRSYNTAX, "unexpected symbol"},
        {"nofunction()", KIV40_ERRRUN, "attempt to call a nil value"},
        {"error('mine')", KIV40_ERRRUN, "mine"},
        {"error()", KIV40_ERRRUN, nullptr},
        {"return add('x')", KIV40_ERRRUN, "number expected"},
    };
    // Registered once for all rows: a failed run must leave the globals in place, or the last row
    // would fail as a call of nil instead of in the number check.
    Kiv40_pushcclosure(L, AddArgs, 0);
    Kiv40_setglobal(L, "add");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        trace.lines.clear();
        // With this value below, a run that cleared the whole stack would show as 0 and one that
        // left its error object as 2.
        Kiv40_pushnumber(L, 7); // below the run: kept
        EXPECT_EQ(Kiv40_dostring(L, c.chunk), c.code);
        if (c.code != KIV40_OK) {
            EXPECT_EQ(Kiv40_gettop(L), 1) << "a failed run leaves the stack as it was";
        }
        if (c.message) {
            // ASSERT, not EXPECT, because the next line reads the first element.
            ASSERT_EQ(trace.lines.size(), 1u);
            EXPECT_NE(trace.lines[0].find(c.message), std::string::npos) << trace.lines[0];
        } else {
            EXPECT_TRUE(trace.lines.empty());
        }
        // Drops the 7 so that the next row again starts from an empty stack, on which its count of
        // 1 rests.
        Kiv40_settop(L, 0);
    }
}

TEST_F(Lua40Test, OnlySourceTextRuns)
{
    // A precompiled chunk is refused, not run.
    ASSERT_EQ(Kiv40_dostring(L, "return string.dump(function() ran = 1 end)"), KIV40_OK);
    size_t size = 0;
    // Copied into a std::string before the stack is cleared, since Lua keeps the characters only
    // as long as the string value is held somewhere.
    std::string binary = Kiv40_tostring(L, -1);
    size = binary.size();
    Kiv40_settop(L, 0);
    trace.lines.clear();
    // The refusal has the same code as text that does not parse; only the message, checked below,
    // tells that the chunk was binary.
    EXPECT_EQ(Kiv40_dobuffer(L, binary.data(), size, "=bin"), KIV40_ERRSYNTAX);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("binary"), std::string::npos);
}

TEST_F(Lua40Test, DobufferRunsExactlyTheBytes)
{
    const char chunk[] = "n = 5 -- rest is not part";
    // The length is the caller's and not taken from a terminator: the first 5 bytes are exactly "n
    // = 5".
    EXPECT_EQ(Kiv40_dobuffer(L, chunk, 5, "=chunk"), KIV40_OK);
    ASSERT_EQ(Kiv40_dostring(L, "return n"), KIV40_OK);
    EXPECT_STREQ(Kiv40_tostring(L, -1), "5");
}

// Kiv40_error does not come back, which is why no return statement follows.
int FailingHandler(lua_State* L) { Kiv40_error(L, "handler fails"); }

// The script's own error calls the handler, and the handler raises a second one. The run then ends
// with KIV40_ERRERR instead of KIV40_ERRRUN, and the stack is still left as it was.
TEST_F(Lua40Test, AnErrorInTheMessageHandlerIsErrerr)
{
    Kiv40_pushcclosure(L, FailingHandler, 0);
    Kiv40_setglobal(L, "_ERRORMESSAGE");
    EXPECT_EQ(Kiv40_dostring(L, "error('x')"), KIV40_ERRERR);
    EXPECT_EQ(Kiv40_gettop(L), 0);
}

// Only its address counts; the value is never read. Being static, it gives the C functions and the
// test the same pointer to compare.
int s_object = 0;

int PushObject(lua_State* L)
{
    Kiv40_pushusertag(L, &s_object, KIV40_TUSERDATA);
    return 1;
}

// The push itself raises the error for tag 5, so the return is not reached. The test calls this
// from a script to have that error caught by the run.
int PushBadTag(lua_State* L)
{
    Kiv40_pushusertag(L, &s_object, 5);
    return 1;
}

// Pushes the outcome as a number, so scripts see 1 or 0. Both the pointer and the tag must match;
// a table or a number fails the test without raising an error.
int IsObject(lua_State* L)
{
    Kiv40_pushnumber(L, Kiv40_touserdata(L, 1) == &s_object && Kiv40_tag(L, 1) == KIV40_TUSERDATA);
    return 1;
}

TEST_F(Lua40Test, UserTags)
{
    Kiv40_pushusertag(L, &s_object, KIV40_ANYTAG);
    EXPECT_EQ(Kiv40_touserdata(L, -1), &s_object);
    EXPECT_EQ(Kiv40_tag(L, -1), KIV40_TUSERDATA);
    // Kept as a global so that the script below can compare it with a second push of the same
    // pointer. That push names KIV40_TUSERDATA where this one gave KIV40_ANYTAG, and the values
    // must still be equal.
    Kiv40_setglobal(L, "held");
    Kiv40_pushusertag(L, nullptr, 0);
    EXPECT_EQ(Kiv40_touserdata(L, -1), nullptr);
    EXPECT_EQ(Kiv40_tag(L, -1), KIV40_TUSERDATA) << "a null pointer is still a userdata";
    Kiv40_settop(L, 0);

    const struct {
        const char* name;
        Kiv40_CFunction fn;
    } functions[] = {{"obj", PushObject}, {"badtag", PushBadTag}, {"isobj", IsObject}};
    for (const auto& f : functions) {
        Kiv40_pushcclosure(L, f.fn, 0);
        Kiv40_setglobal(L, f.name);
    }
    ASSERT_EQ(Kiv40_dostring(L, "return tostring(obj() == held), type(obj()), isobj(obj()), isobj({}), isobj(1)"),
              KIV40_OK);
    EXPECT_STREQ(Kiv40_tostring(L, 1), "true") << "the same pointer gives the same value";
    EXPECT_STREQ(Kiv40_tostring(L, 2), "userdata");
    EXPECT_STREQ(Kiv40_tostring(L, 3), "1");
    EXPECT_STREQ(Kiv40_tostring(L, 4), "0");
    EXPECT_STREQ(Kiv40_tostring(L, 5), "0");
    Kiv40_settop(L, 0);

    trace.lines.clear();
    EXPECT_EQ(Kiv40_dostring(L, "badtag()"), KIV40_ERRRUN);
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_NE(trace.lines[0].find("invalid tag for a userdata (5)"), std::string::npos);
}

TEST_F(Lua40Test, LibraryUserdataIsNoneOfOurs)
{
    Kiv40_iolibopen(L);
    ASSERT_EQ(Kiv40_dostring(L, "return io.stdout"), KIV40_OK);
    // A null pointer pushed by UserTags reads back as null too, so the pointer alone cannot tell
    // the two apart. The tag does: -1 here, KIV40_TUSERDATA there.
    EXPECT_EQ(Kiv40_touserdata(L, -1), nullptr);
    EXPECT_EQ(Kiv40_tag(L, -1), -1);
}

int Throws(lua_State* L)
{
    // The lambda only throws, so its return type has to be written out; without it the type would
    // be void and there would be no int to return as the result count.
    return Kiv40_Guard(L, []() -> int { throw std::runtime_error("from the engine"); });
}

TEST_F(Lua40Test, ExceptionsCrossTheInterpreterAsExceptions)
{
    Kiv40_pushcclosure(L, Throws, 0);
    Kiv40_setglobal(L, "throws");
    // A value below the run, to show that the stack is restored even when the call is left by an
    // exception.
    Kiv40_pushnumber(L, 1);
    trace.lines.clear();
    EXPECT_THROW(Kiv40_dostring(L, "after = 0; throws(); after = 1"), std::runtime_error);
    EXPECT_EQ(Kiv40_gettop(L), 1);
    EXPECT_TRUE(trace.lines.empty()) << "the stop carries no message";
    // A script's own pcall does not swallow it either, and the state goes on.
    EXPECT_THROW(Kiv40_dostring(L, "pcall(throws)"), std::runtime_error);
    // The same state is used again after two exceptions. "0" shows that the first chunk ran up to
    // throws() and that "after = 1" was never reached.
    ASSERT_EQ(Kiv40_dostring(L, "return after"), KIV40_OK);
    EXPECT_STREQ(Kiv40_tostring(L, -1), "0");
}

// ---------------------------------------------------------------------------
// The engine object

class CxLuaEngineTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(engine.Create(KIV_LUA_STACK_DEFAULT), 0); }
    std::string Run(const char* chunk) { return trace.Run(engine, chunk); }

    // Declared before the engine and so destroyed after it: the capture is still there while the
    // engine closes its state.
    TraceCapture trace;
    CxLuaEngine engine;
    kivtest::TempFolder m_folder;
};

TEST_F(CxLuaEngineTest, LibrariesAndFunctions)
{
    // print puts four spaces between its values. The os library is the one that scripts do not
    // get: its global is nil.
    EXPECT_EQ(Run("print(type(io), type(string), type(math), type(debug), type(os), type(tostring))"),
              "table    table    table    table    nil    function");
    EXPECT_EQ(Run("print(type(_ERRORMESSAGE), type(exit), type(Quit), type(Restart), type(GetBuildDate), type(Help))"),
              "function    function    function    function    function    function");
    EXPECT_EQ(Run("Help()"), "");
    EXPECT_EQ(Run("GetBuildDate() exit() Quit() Restart()"), "") << "without an application they do nothing";
}

TEST_F(CxLuaEngineTest, TraceFunctions)
{
    const struct {
        const char* chunk;
        const char* trace;
    } cases[] = {
        {"print(1, 'a', nil)", "1    a    nil"},
        {"print()", ""},
        {"print('%s%d%n')", "%s%d%n"},
        {"_ERRORMESSAGE('boom %s')", "boom %s"},
        {"_ERRORMESSAGE({})", "(null message)"},
        {"_ERRORMESSAGE()", "(null message)"},
        {"tostring = function() return {} end print(1)", "`tostring' must return a string to `print'"},
    };
    // The rows share one engine and run in order. The last one replaces the global tostring for
    // good, so any new row that prints values has to stand before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        EXPECT_EQ(Run(c.chunk), c.trace);
    }
    EXPECT_EQ(engine.GetError(), 0) << "script errors are no errors of the engine";
}

TEST_F(CxLuaEngineTest, ScriptErrorsAreTraceLines)
{
    const std::string line = Run("local x = nil; x.y = 1");
    EXPECT_NE(line.find("attempt to index"), std::string::npos) << line;
    EXPECT_EQ(Run("print('still running')"), "still running");
    // The failed chunk and the print after it both leave the engine's stack empty, so repeated
    // runs cannot fill it up.
    EXPECT_EQ(Kiv40_gettop(engine.GetState()), 0);
    Run("return 1, 2, 3");
    EXPECT_EQ(Kiv40_gettop(engine.GetState()), 0) << "a chunk's results are dropped";
}

TEST_F(CxLuaEngineTest, LongPrintIsCutToOneTraceLine)
{
    // The full text would be 300 x's, four spaces and a y, 305 characters. The line keeps the
    // first 255, so the separator and the y are lost.
    const std::string line = Run("print(string.rep('x', 300), 'y')");
    EXPECT_EQ(line, std::string(255, 'x'));
}

TEST_F(CxLuaEngineTest, RunFile)
{
    const std::string good = m_folder / "good.lua";
    kivtest::WriteBytes(good, "print('from file')\nprint(1 + 1)");
    engine.RunFile(good.c_str());
    EXPECT_EQ(trace.lines, (std::vector<std::string>{"from file", "2"}));

    const std::string bad = m_folder / "bad.lua";
    // The whole file is compiled before any of it runs, so the valid print on the first line gives
    // no output. The error is on the second line, which the message names after the file.
    kivtest::WriteBytes(bad, "print('a')\nnot lua");
    trace.lines.clear();
    engine.RunFile(bad.c_str());
    ASSERT_EQ(trace.lines.size(), 1u) << "a syntax error runs nothing";
    EXPECT_NE(trace.lines[0].find("bad.lua:2:"), std::string::npos) << trace.lines[0];

    const std::string empty = m_folder / "empty.lua";
    kivtest::WriteBytes(empty, "");
    trace.lines.clear();
    // An empty file is a valid chunk and succeeds, unlike an empty string given to RunString,
    // which is an argument error.
    EXPECT_EQ(engine.RunFile(empty.c_str()), 0);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_TRUE(TraceCapture::Errors().empty());

    g_bUseDiscPrompt = 0;
    const std::string missing = m_folder / "missing.lua";
    EXPECT_NE(engine.RunFile(missing.c_str()), 0);
    // Guards the loop below, which would pass without checking anything if there were no reports.
    ASSERT_FALSE(TraceCapture::Errors().empty()) << "the read reports it";
    // A report is its code, a space and its text. rfind from position 0 is a test for the
    // beginning, so every report must carry code 2.
    for (const std::string& e : TraceCapture::Errors())
        EXPECT_EQ(e.rfind("2 ", 0), 0u) << e << ": the engine adds no report of its own";
    EXPECT_EQ(engine.GetError(), 0);
}

TEST_F(CxLuaEngineTest, ErrorsOfTheEngine)
{
    // Never created, so it has no state. Each of the three calls must return an error and report
    // it once; the report of Register has no text.
    CxLuaEngine none;
    EXPECT_EQ(none.RunString("print(1)"), KIV_ERR_ARGUMENT);
    EXPECT_EQ(none.RunFile("x.lua"), KIV_ERR_ARGUMENT);
    EXPECT_EQ(none.Register("f", AddArgs), KIV_ERR_ARGUMENT);
    EXPECT_EQ(TraceCapture::Errors(),
              (std::vector<std::string>{"16 Lua VM not yet created", "16 Lua VM not yet created", "16 "}));
    // Emptied so that the count of 5 below is that of the next five calls alone.
    TraceCapture::ClearErrors();
    EXPECT_EQ(engine.RunString(""), KIV_ERR_ARGUMENT);
    EXPECT_EQ(engine.RunString(nullptr), KIV_ERR_ARGUMENT);
    EXPECT_EQ(engine.RunFile(""), KIV_ERR_ARGUMENT);
    EXPECT_EQ(engine.Register(nullptr, AddArgs), KIV_ERR_ARGUMENT);
    EXPECT_EQ(engine.Register("f", nullptr), KIV_ERR_ARGUMENT);
    EXPECT_EQ(TraceCapture::Errors().size(), 5u);

    CxLuaEngine huge;
    // A stack size that cannot be met. Create must fail without keeping a half-made state, which
    // the null GetState shows.
    EXPECT_EQ(huge.Create(2000000000), KIV_ERR_UNKNOWN);
    EXPECT_EQ(huge.GetState(), nullptr);
    EXPECT_EQ(TraceCapture::Errors().back(), "13 Could not create Lua Engine");
}

TEST_F(CxLuaEngineTest, CreateAgainClosesTheEarlierState)
{
    // A global serves as the mark of the first state: if Create kept that state, print(left) would
    // give 1 instead of nil.
    Run("left = 1");
    lua_State* first = engine.GetState();
    ASSERT_EQ(engine.Create(KIV_LUA_STACK_DEFAULT), 0);
    EXPECT_EQ(Run("print(left)"), "nil");
    EXPECT_EQ(engine.Close(), 0);
    EXPECT_EQ(engine.GetState(), nullptr);
    (void)first;
}

} // namespace
