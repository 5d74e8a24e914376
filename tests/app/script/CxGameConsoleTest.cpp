// The command console: its layout and the output listener, commands run by the
// script engine through the input line, aliases (and lines too long to be one),
// the history going round, output split into lines with the oldest dropped and
// the newest in view, Ctrl+C, Escape with the focus given back, and the game
// application's console keys in a whole run with the console allowed or not.
#include "tests/support/AppFrameSupport.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/GameAppDouble.h"
#include "tests/support/WidgetTestUtil.h"
#include "app/display/CxDrawText.h"
#include "app/frame/CxGameApp.h"
#include "app/script/CxGameConsole.h"
#include "app/display/CxInput.h"
#include "app/script/CxLuaEngine.h"
#include "app/frame/CxWindowApp.h"
#include "app/script/KivLuaFunctions.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxOutputListener.h"
#include "foundation/CxSysInfo.h"
#include "graphics/CxFont.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

// The class passes itself to the double as template argument, so the m_onFrame hook of a whole run
// hands the tests a ConsoleGameApp&.
class ConsoleGameApp : public apptest::GameAppDouble<ConsoleGameApp> {
public:
    ConsoleGameApp(const std::string& name, const char* settings) : GameAppDouble(name, settings) {}
};

// Serves two kinds of test. Most call MakeConsole, which builds root, script engine, font and
// console by hand; the whole-run tests call WriteSettings and then WinMain, and leave m_pApp and
// m_pConsole null.
class GameConsoleTest : public apptest::GameAppTest {
protected:
    GameConsoleTest() : GameAppTest("KivCon") {}
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        // Creating a console replaces this global, so the old value is kept here and put back in
        // TearDown.
        m_pSavedListener = g_pOutputListener;
    }
    void TearDown() override
    {
        // The console goes first, while the script engine and the font still exist. Deleting null
        // does nothing, which covers the whole-run tests and the test that deletes the console
        // itself.
        delete m_pConsole;
        StopGameScripts();
        // Only a font made by MakeConsole is destroyed here.
        if (m_bMadeFont)
            DestroyBuiltInFont();
        // Must follow the delete above, since a console that goes leaves the listener null and
        // would undo the restore.
        g_pOutputListener = m_pSavedListener;
        apptest::GameAppTest::TearDown();
    }

    std::string WriteSettings(const std::string& text)
    {
        const std::string ini = m_folder / "Game.ini";
        kivtest::WriteBytes(ini, text);
        return ini;
    }

    // A 640 x 480 root with a 640 x 200 console, the application's script engine
    // and the settings given.
    CxGameConsole& MakeConsole(const std::string& settings = "")
    {
        // Kept in a member because the application below is handed a pointer to these characters.
        m_ini = WriteSettings(settings);
        m_pApp = std::make_unique<ConsoleGameApp>(AppName(), m_ini.c_str());
        StartGameScripts(*m_pApp);
        CreateBuiltInFont(); // a whole run makes its own at Start
        m_bMadeFont = true;
        g_pRootObject = new CxDisplayObject;
        g_pRootObject->SetSize(640, 480);
        g_pRootObject->Show(0, 0, KIV_ANCHOR_TOPLEFT);
        m_pConsole = new CxGameConsole;
        // A fatal ASSERT needs a function that returns void; this one returns a reference, so a
        // failed Create is reported and the test goes on.
        EXPECT_EQ(m_pConsole->Create(0, 0, 640, 200, g_pRootObject, 0), 0);
        return *m_pConsole;
    }

    // Each character of the text as a key to the focus object.
    static void Type(const char* text)
    {
        // The cast keeps a character above 127 from turning into a negative key code where char is
        // signed.
        for (const char* p = text; *p; p++)
            DispatchKeyDown(static_cast<uint8_t>(*p), 1);
    }

    // The output lines joined by "|".
    static std::string Lines(CxGameConsole& console)
    {
        std::string all;
        CxListBox& list = console.GetOutput();
        for (int32_t i = 0; i < list.GetCount(); i++) {
            // An item of another type shows as "?" instead of being read through a null pointer.
            // An empty last line shows as a trailing "|".
            auto* item = dynamic_cast<CxDrawText*>(list.GetItem(i));
            all += (i ? "|" : "") + std::string(item ? static_cast<const char*>(item->GetText()) : "?");
        }
        return all;
    }

    // Oldest command first: after a=1, b=2 and c=3 the result is "a=1|b=2|c=3".
    static std::string History(CxGameConsole& console)
    {
        std::string all;
        for (int i = 0; i < console.GetHistory().GetCount(); i++)
            all += (i ? "|" : "") + std::string(static_cast<const char*>(console.GetHistory().GetAt(i)));
        return all;
    }

    // Declared before m_pApp, so it is destroyed after the application that was given its c_str().
    std::string m_ini;
    std::unique_ptr<ConsoleGameApp> m_pApp;
    // Owned by the fixture. A test that deletes the console early must set this to null, or
    // TearDown deletes it a second time.
    CxGameConsole* m_pConsole = nullptr;
    CxOutputListener* m_pSavedListener = nullptr;
    bool m_bMadeFont = false;
};

// The two limits come from the settings file, and the expected positions follow from the 640 x 200
// size that MakeConsole gives the console.
TEST_F(GameConsoleTest, CreateLaysOutThePartsAndListensToTraceText)
{
    CxGameConsole& console = MakeConsole("[Engine.Game.CommandConsole]\nMaxOutputHistory=5\nMaxCommandHistory=7\n");
    EXPECT_EQ(g_pOutputListener, &console);
    EXPECT_FALSE(console.IsShown()) << "the console starts hidden";
    EXPECT_EQ(console.GetMaxOutput(), 5);
    EXPECT_EQ(console.GetMaxCommands(), 7);

    CxRect r;
    console.GetOutput().GetRect(r);
    // Right and bottom edges are inclusive: 610 columns from 5 end at 614, and 167 rows from 5 end
    // at 171.
    EXPECT_EQ(apptest::RectText(r), apptest::RectText(CxRect(5, 5, 5 + 610 - 1, 5 + 167 - 1)));
    console.GetInput().GetRect(r);
    EXPECT_EQ(r.left, 5);
    // The console is 200 high, so h - 6 is 194. The width of 630 leaves 5 columns free on either
    // side of the 640.
    EXPECT_EQ(r.bottom, 194) << "bottom-left corner at (5, h - 6)";
    EXPECT_EQ(r.Width(), 630);
    EXPECT_EQ(r.Height(), 20);
    console.GetScrollBar().GetRect(r);
    EXPECT_EQ(r.right, 634) << "top-right corner at (w - 6, 5)";
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.Width(), 16);
    EXPECT_EQ(console.GetOutput().GetRowHeight(), 12);
    EXPECT_EQ(console.GetInput().GetAllowedChars().GetLength(), 95);

    ConsolePrintf("trace %d", 42);
    EXPECT_EQ(Lines(console), "trace 42");

    delete m_pConsole;
    m_pConsole = nullptr;
    EXPECT_EQ(g_pOutputListener, nullptr) << "the console stops listening when it goes";
    ConsolePrintf("%s", "after"); // must not reach the deleted console
}

// Follows a typed command from the key events through the input line and the script engine into
// the output list and the history.
TEST_F(GameConsoleTest, EnterRunsTheInputLineThroughTheScriptEngine)
{
    CxGameConsole& console = MakeConsole();
    apptest::Recorder before;
    before.AttachTo(g_pRootObject);
    // Something else holds the focus first, so the check below shows that Open moves it to the
    // input line.
    before.SetFocus();
    console.Open();
    EXPECT_TRUE(console.IsShown());
    EXPECT_EQ(g_pFocusObject, &console.GetInput());

    Type("print(1+2, 'x')");
    DispatchKeyDown(13, 1);
    EXPECT_EQ(Lines(console), "print(1+2, 'x')|3    x") << "the echo, then the script's own output";
    EXPECT_EQ(History(console), "print(1+2, 'x')");
    EXPECT_TRUE(console.GetInput().GetText().IsEmpty());

    // The input line was emptied by the first Enter, so this one has no text to run: no echo, no
    // history entry, and the output stays at two lines.
    DispatchKeyDown(13, 1);
    EXPECT_EQ(History(console), "print(1+2, 'x')") << "an empty line runs nothing";
    EXPECT_EQ(console.GetOutput().GetCount(), 2);

    Type("nosuch()");
    DispatchKeyDown(13, 1);
    // Two lines from before, the echo of nosuch() and one line of error text make four.
    EXPECT_EQ(console.GetOutput().GetCount(), 4) << Lines(console) << ": the script error comes back as output";

    console.SetEcho(0);
    console.RunCommand("print('quiet')");
    // With the echo off, the newest line is the script's output alone. The substr takes what
    // follows the last "|", which is that newest line.
    EXPECT_EQ(Lines(console).substr(Lines(console).rfind('|') + 1), "quiet");
    // The focus is still on the input line of a console that TearDown is about to delete, so the
    // global pointer is cleared first.
    g_pFocusObject = nullptr;
}

// In the alias section the key is the text typed and the value is the script run in its place.
TEST_F(GameConsoleTest, AnAliasRunsInsteadOfTheLine)
{
    // 7 characters before the 140 y's and 2 after them make a line of 149. The settings list it as
    // an alias too, so the last check can tell which of the two scripts ran.
    const std::string longLine = "print('" + std::string(140, 'y') + "')";
    CxGameConsole& console = MakeConsole("[Engine.Game.CommandConsole.Aliases]\nq=Quit()\nhi=print('hello')\n" +
                                         longLine + "=print('alias')\n");
    console.RunCommand("hi");
    // The echo shows the typed "hi", while the second line comes from the alias's print.
    EXPECT_EQ(Lines(console), "hi|hello");
    console.RunCommand("q");
    EXPECT_TRUE(m_pApp->IsQuitting()) << "the alias called Quit";
    EXPECT_EQ(History(console), "hi|q") << "the history keeps what was typed";

    // A line longer than an alias key runs as typed, whole.
    console.GetOutput().DeleteAllItems();
    // Without the echo the list holds just the script's output: 140 y's if the line itself ran,
    // "alias" if the settings entry did.
    console.SetEcho(0);
    console.RunCommand(longLine.c_str());
    EXPECT_EQ(Lines(console), std::string(140, 'y'));
}

// The walk has no end stops: Down from the newest command goes to the oldest, and Up from the
// oldest goes to the newest.
TEST_F(GameConsoleTest, UpAndDownWalkTheHistoryRound)
{
    CxGameConsole& console = MakeConsole("[Engine.Game.CommandConsole]\nMaxCommandHistory=3\n");
    console.Open();
    DispatchKeyDown(KIV_KEY_UP, 1);
    EXPECT_TRUE(console.GetInput().GetText().IsEmpty()) << "an empty history shows nothing";

    // RunCommand fills the history directly, without going through the input line.
    for (const char* command : {"a=1", "b=2", "c=3"})
        console.RunCommand(command);
    struct Step {
        int32_t key;
        const char* shown;
    };
    // From c=3, the newest, Up reaches b=2 and Down returns to c=3. The next Down wraps to a=1,
    // and Up from there wraps back to c=3. The last three steps go through b=2 and a=1 and wrap
    // once more.
    const Step steps[] = {{KIV_KEY_UP, "c=3"}, {KIV_KEY_UP, "b=2"}, {KIV_KEY_DOWN, "c=3"}, {KIV_KEY_DOWN, "a=1"},
                          {KIV_KEY_UP, "c=3"}, {KIV_KEY_UP, "b=2"}, {KIV_KEY_UP, "a=1"},   {KIV_KEY_UP, "c=3"}};
    int i = 0;
    for (const Step& step : steps) {
        DispatchKeyDown(step.key, 1);
        EXPECT_STREQ(console.GetInput().GetText(), step.shown) << "step " << i++;
    }

    // The limit is 3, so the fourth command pushes out a=1. Running a command also sets the walk
    // back to its start, so the next Up shows the newest one, wherever the walk had stopped.
    console.RunCommand("d=4");
    EXPECT_EQ(History(console), "b=2|c=3|d=4") << "the oldest command goes first";
    EXPECT_EQ(console.GetHistoryIndex(), 0);
    DispatchKeyDown(KIV_KEY_UP, 1);
    EXPECT_STREQ(console.GetInput().GetText(), "d=4");
    g_pFocusObject = nullptr;
}

TEST_F(GameConsoleTest, OutputSplitsLinesKeepsTheNewestInViewAndDropsTheOldest)
{
    CxGameConsole& console = MakeConsole("[Engine.Game.CommandConsole]\nMaxOutputHistory=20\n");
    // Each call starts a line of its own: "end" is not joined to "three", although that text had
    // no line feed at its end.
    console.AddOutput("one\ntwo\nthree");
    EXPECT_EQ(Lines(console), "one|two|three");
    console.AddOutput("end\n");
    EXPECT_EQ(Lines(console), "one|two|three|end|") << "a final line feed adds an empty line";

    const int32_t rows = console.GetOutput().GetVisibleRows();
    ASSERT_GT(rows, 0);
    // The scroll checks below need more lines than fit in view; otherwise 20 - rows would leave
    // nothing to scroll.
    ASSERT_LT(rows, 20);
    for (int i = 0; i < 30; i++)
        console.AddOutput(("line " + std::to_string(i)).c_str());
    EXPECT_EQ(console.GetOutput().GetCount(), 20);
    auto* first = dynamic_cast<CxDrawText*>(console.GetOutput().GetItem(0));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->GetText(), "line 10");
    // The bar counts in lines, and its maximum is the top index that puts the last line in the
    // bottom row.
    EXPECT_EQ(console.GetScrollBar().GetMax(), 20 - rows);
    EXPECT_EQ(console.GetScrollBar().GetScrollPos(), 20 - rows);
    EXPECT_EQ(console.GetOutput().GetTopIndex(), 20 - rows) << "the newest lines are in view";

    // The open console draws its panel, lines, input line and bar over the scene.
    console.Open();
    // The scene is filled with 0x1234, so a pixel with another value was drawn over. Column 2 lies
    // left of the list, which starts at 5, and row 300 lies below the 200 rows of the console.
    auto screen = widgettest::DrawScene(640, 480, 16, 0x1234);
    EXPECT_NE(screen->GetPixel(2, 100), 0x1234u) << "the panel";
    EXPECT_NE(screen->GetPixel(20, 10), 0x1234u) << "the output list";
    EXPECT_EQ(screen->GetPixel(20, 300), 0x1234u) << "below the console";
    g_pFocusObject = nullptr;

    // A positive step goes back towards older lines. The position of the bar and the top index of
    // the list must move together.
    console.OnMouseWheel(0, CxPoint(10, 10), 3);
    EXPECT_EQ(console.GetScrollBar().GetScrollPos(), 20 - rows - 3);
    EXPECT_EQ(console.GetOutput().GetTopIndex(), 20 - rows - 3) << "the wheel scrolls the list through the bar";
}

// The console remembers who had the focus when it opened and gives it back on closing, provided
// that object still exists.
TEST_F(GameConsoleTest, CtrlCClearsAndEscapeClosesGivingTheFocusBack)
{
    CxGameConsole& console = MakeConsole();
    apptest::Recorder before;
    before.AttachTo(g_pRootObject);
    before.SetFocus();
    console.Open();
    // The key code is the letter combined with the Ctrl flag, so the upper and lower case letters
    // give two codes and both must clear the list.
    for (int32_t key : {KIV_KEY_CTRL | 'C', KIV_KEY_CTRL | 'c'}) {
        console.AddOutput("x\ny");
        DispatchKeyDown(key, 1);
        EXPECT_EQ(console.GetOutput().GetCount(), 0) << key;
    }
    // By now the input line has the focus. If this call remembered it as the previous holder,
    // Escape would hand the focus to the console being hidden.
    console.Open(); // a second Open keeps the focus of the first
    DispatchKeyDown(27, 1);
    EXPECT_FALSE(console.IsShown());
    EXPECT_EQ(g_pFocusObject, &before);

    // An object deleted while the console was open does not get the focus back.
    auto* gone = new apptest::Recorder;
    gone->AttachTo(g_pRootObject);
    gone->SetFocus();
    console.Open();
    delete gone;
    console.Close();
    // Null, where giving back the remembered pointer would leave the focus on freed memory.
    EXPECT_EQ(g_pFocusObject, nullptr);
    g_pFocusObject = nullptr;
}

// WinMain takes no application argument, so the object is constructed and its hook set before the
// call. The checks run inside a frame because the console exists only during the run.
TEST_F(GameConsoleTest, TheConsoleKeysOpenAndCloseTheConsoleOfAWholeRun)
{
    const std::string ini =
        WriteSettings("[Engine.Game]\nAllowCommandConsole=1\nCommandConsoleHeight=150\nMaxRooms=0\n");
    ConsoleGameApp app(AppName(), ini.c_str());
    // Without this flag the test would pass even if the hook did not run and none of its checks
    // were made.
    bool checked = false;
    app.m_onFrame = [&checked](ConsoleGameApp& a) {
        CxGameConsole* console = a.GetConsole();
        ASSERT_NE(console, nullptr);
        EXPECT_EQ(g_pOutputListener, console);
        EXPECT_EQ(console->GetParent(), g_pRootObject);
        EXPECT_EQ(console->GetWidth(), a.GetClientWidth());
        EXPECT_EQ(console->GetHeight(), 150);
        EXPECT_FALSE(console->IsShown());
        // One console key opens and the other closes, so a single pass covers both codes.
        a.OnKeyDown(KIV_KEY_CONSOLE, 1);
        EXPECT_TRUE(console->IsShown());
        EXPECT_EQ(g_pFocusObject, &console->GetInput());
        a.OnKeyDown('p', 1);
        EXPECT_STREQ(console->GetInput().GetText(), "p") << "other keys reach the input line";
        a.OnKeyDown(KIV_KEY_CONSOLE_ALT, 1);
        EXPECT_FALSE(console->IsShown());
        // The text typed before also survives the closing.
        EXPECT_STREQ(console->GetInput().GetText(), "p") << "the console key is not typed";
        checked = true;
        a.RequestQuit();
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    EXPECT_TRUE(checked);
    // The application object outlives the run, so its console pointer can still be read after
    // WinMain has returned.
    EXPECT_EQ(app.GetConsole(), nullptr) << "Stop deletes the console";
    EXPECT_EQ(g_pOutputListener, nullptr);
}

// The console keys are kept from the focus object even when there is no console to open.
TEST_F(GameConsoleTest, WithoutTheSettingARunHasNoConsoleAndTheKeysAreSwallowed)
{
    const std::string ini = WriteSettings("[Engine.Game]\nMaxRooms=0\n");
    ConsoleGameApp app(AppName(), ini.c_str());
    bool checked = false;
    app.m_onFrame = [&checked](ConsoleGameApp& a) {
        EXPECT_EQ(a.GetConsole(), nullptr);
        apptest::Recorder focus;
        focus.SetFocus();
        // Cleared after SetFocus, so that whatever the log holds afterwards comes from the two
        // keys.
        apptest::Events().clear();
        a.OnKeyDown(KIV_KEY_CONSOLE, 1);
        a.OnKeyDown(KIV_KEY_CONSOLE_ALT, 1);
        EXPECT_TRUE(apptest::Events().empty());
        // The recorder is a local of this hook and goes when the hook returns, so the focus must
        // not stay on it.
        g_pFocusObject = nullptr;
        checked = true;
        a.RequestQuit();
    };
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    EXPECT_TRUE(checked);
}

} // namespace
