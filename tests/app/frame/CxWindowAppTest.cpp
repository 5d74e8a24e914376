// The window application: key events to engine key codes, mouse messages and
// their flags, size and activation state, close, and the window's rectangle,
// all through the headless window layer (synthetic SDL events become messages).
#include "tests/support/AppFrameSupport.h"
#include "app/screen/CxScreenSurface.h"
#include "app/frame/CxWindowApp.h"
#include "graphics/CxSurf.h"

#include <cstdio>

namespace {

// Prints the bits as unsigned hex without a prefix or leading zeros, so 0x10000071 becomes
// "10000071" and 27 becomes "1b". The expected logs below are written in this form.
std::string Hex(int32_t code)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(code));
    return buf;
}

// Records the key and mouse operations the window procedure calls.
class InputApp : public CxWindowApp {
public:
    explicit InputApp(uint32_t config = 0, const char* name = "KivWindowTest")
        : CxWindowApp(apptest::TestParams(name, "", config))
    {
    }
    // The key and mouse overrides only log and never call the base class, so the log holds what
    // the window procedure dispatched, in order. The second key argument is dropped.
    void OnKeyDown(int32_t k, int32_t) override { m_events.push_back("down " + Hex(k)); }
    void OnKeyUp(int32_t k, int32_t) override { m_events.push_back("up " + Hex(k)); }
    void OnMouseMove(uint32_t f, const CxPoint* p) override { Mouse("move", f, p); }
    void OnMouseWheel(uint32_t f, const CxPoint* p, int32_t steps) override
    {
        // The signed step count is joined to the word: two steps log as "wheel2", one step the
        // other way as "wheel-1".
        Mouse("wheel" + std::to_string(steps), f, p);
    }
    void OnLButtonDown(uint32_t f, const CxPoint* p) override { Mouse("ldown", f, p); }
    void OnLButtonUp(uint32_t f, const CxPoint* p) override { Mouse("lup", f, p); }
    void OnLButtonDblClk(uint32_t f, const CxPoint* p) override { Mouse("ldbl", f, p); }
    void OnRButtonDown(uint32_t f, const CxPoint* p) override { Mouse("rdown", f, p); }
    void OnRButtonUp(uint32_t f, const CxPoint* p) override { Mouse("rup", f, p); }
    void OnRButtonDblClk(uint32_t f, const CxPoint* p) override { Mouse("rdbl", f, p); }
    void OnMButtonDown(uint32_t f, const CxPoint* p) override { Mouse("mdown", f, p); }
    void OnMButtonUp(uint32_t f, const CxPoint* p) override { Mouse("mup", f, p); }
    void OnSize(const CxSize* s) override
    {
        // Logged first, then passed on, so the application's own handling of a new size still
        // runs.
        m_events.push_back("size " + std::to_string(s->cx) + "x" + std::to_string(s->cy));
        CxWindowApp::OnSize(s);
    }
    // Paints are counted apart from m_events. Otherwise the paints that happen while draining
    // would upset the exact log comparisons.
    void OnPaint(const CxRect*) override { m_nPaints++; }
    // Records whether m_bQuit was already set when the hook was called. A plain "onquit" therefore
    // proves that the hook ran before the flag was raised.
    void OnQuit() override { m_events.push_back(m_bQuit ? "onquit(after)" : "onquit"); }
    // The base fills in the real desktop first, then a non-zero fake width replaces both sides.
    // The fakes must be assigned before Init, which places the window; a width of 0 keeps the real
    // values.
    void GetDisplayCaps() override
    {
        CxWindowApp::GetDisplayCaps();
        if (m_nFakeDesktopWidth) {
            m_nDesktopWidth = m_nFakeDesktopWidth;
            m_nDesktopHeight = m_nFakeDesktopHeight;
        }
    }

    std::vector<std::string> m_events;
    int m_nPaints = 0;
    int32_t m_nFakeDesktopWidth = 0;
    int32_t m_nFakeDesktopHeight = 0;

private:
    // One entry looks like "ldown 10,20 f1": the operation, the point, then the flags in hex, so
    // f10 means 0x10 and not ten.
    void Mouse(const std::string& what, uint32_t f, const CxPoint* p)
    {
        m_events.push_back(what + " " + std::to_string(p->x) + "," + std::to_string(p->y) + " f" + Hex(int32_t(f)));
    }
};

class CxWindowAppTest : public apptest::AppTest {
protected:
    // Runs passes until the queue and the pending paint are handled.
    static void Drain(InputApp& app)
    {
        // A fixed number of passes instead of a test for an empty queue: surplus passes find
        // nothing to do, and a message that keeps coming back cannot hang the test.
        for (int i = 0; i < 64; i++)
            app.Pump();
    }
    // Init creates and shows the window (its activation makes the screen).
    static void Open(InputApp& app)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(app.Init(), 0);
        ASSERT_TRUE(app.HasWindow());
        Drain(app);
        // Drops what creating, showing and activating the window logged, so each test compares
        // only the events it causes itself.
        app.m_events.clear();
    }
};

// For a "text:" step only the characters are used; down and mods are ignored. For a key step, mods
// is the modifier state sent with that event, which is why releasing Left Alt carries 0.
struct KeyStep {
    const char* key; // SDL key name, or "text:<chars>" for typed text
    int down;
    uint32_t mods;
};

// The codes are the whole log expected after all steps of the case, in order. An empty list means
// that the steps must produce no call at all.
struct KeyCase {
    const char* name;
    std::vector<KeyStep> steps;
    std::vector<std::string> codes;
};

TEST_F(CxWindowAppTest, KeyEventsBecomeEngineKeyCodes)
{
    const uint32_t A = PLAT_TEST_ALT, C = PLAT_TEST_CTRL, S = PLAT_TEST_SHIFT;
    // Alt adds 0x10000000 and Ctrl adds 0x20000000. A letter's press is reported by character and
    // its release by virtual key: "a" gives down 61 from the text event but up 41 from the key
    // event, and Alt+q gives 71 then 51. Esc, Enter, Backspace and Tab report no release. Alt and
    // Shift on their own report nothing, while Ctrl reports itself.
    const std::vector<KeyCase> cases = {
        {"Alt+q", {{"Left Alt", 1, A}, {"Q", 1, A}, {"Q", 0, A}, {"Left Alt", 0, 0}}, {"down 10000071", "up 10000051"}},
        {"Alt+F4",
         {{"Left Alt", 1, A}, {"F4", 1, A}, {"F4", 0, A}, {"Left Alt", 0, 0}},
         {"down 10000104", "up 10000104"}},
        {"Alt+v", {{"Left Alt", 1, A}, {"V", 1, A}, {"V", 0, A}, {"Left Alt", 0, 0}}, {"down 10000076", "up 10000056"}},
        {"Ctrl+C",
         {{"Left Ctrl", 1, C}, {"C", 1, C}, {"C", 0, C}, {"Left Ctrl", 0, 0}},
         {"down 20000000", "down 20000043", "up 20000083", "up 20000000"}},
        {"Esc", {{"Escape", 1, 0}, {"Escape", 0, 0}}, {"down 1b"}},
        {"Enter", {{"Return", 1, 0}, {"Return", 0, 0}}, {"down d"}},
        {"Backspace", {{"Backspace", 1, 0}, {"Backspace", 0, 0}}, {"down 8"}},
        {"Tab", {{"Tab", 1, 0}, {"Tab", 0, 0}}, {"down 9"}},
        {"a", {{"A", 1, 0}, {"text:a", 1, 0}, {"A", 0, 0}}, {"down 61", "up 41"}},
        {"Shift+A",
         {{"Left Shift", 1, S}, {"A", 1, S}, {"text:A", 1, S}, {"A", 0, S}, {"Left Shift", 0, 0}},
         {"down 41", "up 41"}},
        {"Space", {{"Space", 1, 0}, {"text: ", 1, 0}, {"Space", 0, 0}}, {"down 20", "up 20"}},
        {"F1", {{"F1", 1, 0}, {"F1", 0, 0}}, {"down 101", "up 101"}},
        {"F10", {{"F10", 1, 0}, {"F10", 0, 0}}, {"down 10a", "up 10a"}},
        {"F12", {{"F12", 1, 0}, {"F12", 0, 0}}, {"down 10c", "up 10c"}},
        {"Pause", {{"Pause", 1, 0}, {"Pause", 0, 0}}, {"down 13", "up 13"}},
        {"End", {{"End", 1, 0}, {"End", 0, 0}}, {"down 10e", "up 10e"}},
        {"Home", {{"Home", 1, 0}}, {"down 10f"}},
        {"Left", {{"Left", 1, 0}}, {"down 110"}},
        {"Right", {{"Right", 1, 0}}, {"down 111"}},
        {"Up", {{"Up", 1, 0}}, {"down 112"}},
        {"Down", {{"Down", 1, 0}}, {"down 113"}},
        {"Insert", {{"Insert", 1, 0}}, {"down 114"}},
        {"Delete", {{"Delete", 1, 0}, {"Delete", 0, 0}}, {"down 115", "up 115"}},
        {"Page Up", {{"PageUp", 1, 0}}, {"down 116"}},
        {"Page Down", {{"PageDown", 1, 0}}, {"down 117"}},
        {"Scroll Lock", {{"ScrollLock", 1, 0}}, {"down 118"}},
        {"Alt+Left",
         {{"Left Alt", 1, A}, {"Left", 1, A}, {"Left", 0, A}, {"Left Alt", 0, 0}},
         {"down 10000110", "up 10000110"}},
        {"Shift alone", {{"Left Shift", 1, S}, {"Left Shift", 0, 0}}, {}},
    };
    // One window serves all cases, so the log has to be cleared at the start of each.
    InputApp app;
    Open(app);
    for (const KeyCase& c : cases) {
        app.m_events.clear();
        for (const KeyStep& s : c.steps) {
            const std::string key = s.key;
            // rfind with position 0 can match only at the start, which makes it a prefix test. The
            // + 5 below skips the five characters of "text:", leaving for instance a single space
            // for the Space case.
            if (key.rfind("text:", 0) == 0)
                ASSERT_EQ(PlatTestPushText(app.GetHandle(), key.c_str() + 5), 1) << c.name;
            else
                ASSERT_EQ(PlatTestPushKey(app.GetHandle(), s.key, s.down, s.mods, 0), 1) << c.name << " " << s.key;
            // Each step is handled completely before the next is pushed, as if typed slowly, so a
            // key press and the text that follows it never wait in the queue together.
            Drain(app);
        }
        // Compares the full vector, so an extra, missing or reordered call fails as well as a
        // wrong code.
        EXPECT_EQ(app.m_events, c.codes) << c.name;
    }
    app.Cleanup();
}

// These are free functions that need no window, so the plain TEST is enough.
TEST(TranslateKeyTest, VirtualKeysWithAndWithoutAlt)
{
    // PLAT_VK_F1 + 3 is F4: code 0x104 plus the Alt bit 0x10000000.
    EXPECT_EQ(TranslateVirtualKey(PLAT_VK_F1 + 3, 1, PLAT_KF_ALTDOWN), 0x10000104);
    EXPECT_EQ(TranslateVirtualKey(PLAT_VK_CONTROL, 1, 0), 0x20000000);
    // A result of 0 means that the key yields no code here. It covers Shift and Alt alone, and
    // letters, whose presses go through TranslateCharKey instead.
    EXPECT_EQ(TranslateVirtualKey(PLAT_VK_SHIFT, 1, 0), 0);
    EXPECT_EQ(TranslateVirtualKey(PLAT_VK_MENU, 1, PLAT_KF_ALTDOWN), 0);
    EXPECT_EQ(TranslateVirtualKey('A', 1, 0), 0);
    EXPECT_EQ(TranslateCharKey('q', 1, PLAT_KF_ALTDOWN), 0x10000071);
    EXPECT_EQ(TranslateCharKey('q', 1, 0), 'q');
}

TEST_F(CxWindowAppTest, MouseButtonsAndTheirFlags)
{
    // All cases receive the same events and differ only in configuration and input state. The
    // flags name the buttons held: 1 left, 2 right, 0x10 middle, and a released button is no
    // longer among them. With right as left, the right button arrives as "ldown" but still with
    // f2, so a handler can tell the two apart. A second click is "ldbl" only when double clicks
    // are configured, otherwise another "ldown".
    struct Case {
        const char* name;
        uint32_t config;
        const char* appName;
        bool input;
        std::vector<std::string> expect;
    } cases[] = {
        {"plain",
         0,
         "KivWindowTest",
         true,
         {"move 10,20 f0", "ldown 10,20 f1", "lup 10,20 f0", "ldown 10,20 f1", "lup 10,20 f0", "rdown 10,20 f2",
          "rup 10,20 f0", "mdown 10,20 f10", "mup 10,20 f0", "wheel2 10,20 f0", "wheel-1 10,20 f0"}},
        // Right as left (flag 4); double clicks only with flag 8.
        {"right as left, double clicks",
         KIV_CFG_RIGHTASLEFT | KIV_CFG_DBLCLKS,
         "KivWindowDbl",
         true,
         {"move 10,20 f0", "ldown 10,20 f1", "lup 10,20 f0", "ldbl 10,20 f1", "lup 10,20 f0", "ldown 10,20 f2",
          "lup 10,20 f0", "mdown 10,20 f10", "mup 10,20 f0", "wheel2 10,20 f0", "wheel-1 10,20 f0"}},
        // Input disabled (state flag 8 clear): every mouse message is swallowed.
        {"input off", 0, "KivWindowTest", false, {}},
    };
    for (const Case& c : cases) {
        InputApp app(c.config, c.appName);
        Open(app);
        app.EnableInput(c.input);
        // The getter answers -1 for enabled, not 1, so callers should test for non-zero.
        EXPECT_EQ(app.IsInputEnabled(), c.input ? -1 : 0);
        void* w = app.GetHandle();
        PlatTestPushMouseMotion(w, 10, 20, 0);
        // The arguments after the window are the button in SDL's numbering (1 left, 2 middle, 3
        // right), down or up, the click count and the point. The second left press has click count
        // 2, which makes it a double click candidate.
        PlatTestPushMouseButton(w, 1, 1, 1, 10, 20);
        PlatTestPushMouseButton(w, 1, 0, 1, 10, 20);
        PlatTestPushMouseButton(w, 1, 1, 2, 10, 20);
        PlatTestPushMouseButton(w, 1, 0, 2, 10, 20);
        PlatTestPushMouseButton(w, 3, 1, 1, 10, 20);
        PlatTestPushMouseButton(w, 3, 0, 1, 10, 20);
        PlatTestPushMouseButton(w, 2, 1, 1, 10, 20);
        PlatTestPushMouseButton(w, 2, 0, 1, 10, 20);
        // The wheel call takes no point, so the expected 10,20 is where the mouse was last.
        PlatTestPushMouseWheel(w, 2.0f);
        PlatTestPushMouseWheel(w, -1.0f);
        Drain(app);
        EXPECT_EQ(app.m_events, c.expect) << c.name;
        // Each window is torn down before the next case creates its own with another
        // configuration.
        app.Cleanup();
    }
}

// In Win32 a wheel message carries screen coordinates, unlike the other mouse messages. The
// handler must nevertheless receive client coordinates, here the 300,200 of the motion just
// before.
TEST_F(CxWindowAppTest, WheelPointIsTheClientPoint)
{
    InputApp app;
    Open(app);
    PlatTestPushMouseMotion(app.GetHandle(), 300, 200, 0);
    PlatTestPushMouseWheel(app.GetHandle(), 1.0f);
    Drain(app);
    // Fatal on purpose: the next line indexes entry 1.
    ASSERT_EQ(app.m_events.size(), 2u);
    EXPECT_EQ(app.m_events[1], "wheel1 300,200 f0");
    app.Cleanup();
}

TEST_F(CxWindowAppTest, SizeMessagesWhileMinimised)
{
    InputApp app;
    Open(app);
    // Static, so that the lambda can count without a capture. It is reset by hand because a static
    // keeps its value if the test runs again in the same process.
    static int s_passes;
    s_passes = 0;
    app.AddLoopCallback([] { s_passes++; });
    EXPECT_EQ(app.GetState() & KIV_STATE_MINIMIZED, 0u);
    PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_MINIMIZED, 0, 0);
    Drain(app);
    EXPECT_NE(app.GetState() & KIV_STATE_MINIMIZED, 0u);
    EXPECT_EQ(app.m_events, std::vector<std::string>{}) << "no OnSize while minimised";
    const int before = s_passes;
    // Pump must also keep returning 0, so being minimised is not mistaken for the end of the run.
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(app.Pump(), 0);
    EXPECT_EQ(s_passes, before) << "a minimised pass only polls messages";

    // A size message with a zero side clears the flag but calls nothing.
    app.WindowProc(PLAT_WM_SIZE, PLAT_SIZE_RESTORED, PlatMakeLParam(0, 480));
    EXPECT_EQ(app.GetState() & KIV_STATE_MINIMIZED, 0u);
    EXPECT_EQ(app.m_events, std::vector<std::string>{});
    // PLAT_SIZE_MAXHIDE counts as minimised although it carries a real size. Its 640x480 must not
    // reach OnSize, which the single entry expected below confirms.
    app.WindowProc(PLAT_WM_SIZE, PLAT_SIZE_MAXHIDE, PlatMakeLParam(640, 480));
    EXPECT_NE(app.GetState() & KIV_STATE_MINIMIZED, 0u);
    app.WindowProc(PLAT_WM_SIZE, PLAT_SIZE_RESTORED, PlatMakeLParam(320, 200));
    EXPECT_EQ(app.m_events, std::vector<std::string>{"size 320x200"});
    // The right and bottom edges are inclusive: a width of 320 ends at 319, a height of 200 at
    // 199.
    EXPECT_EQ(app.GetClientRect().right, 319);
    EXPECT_EQ(app.GetClientRect().bottom, 199);

    // The activation message carries the minimised state too.
    app.WindowProc(PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE | (1u << 16), 0);
    EXPECT_NE(app.GetState() & KIV_STATE_MINIMIZED, 0u);
    // The high word of the activation parameter is the minimised state. The call above sets it
    // with 1u << 16; here it is 0, which clears the flag.
    app.WindowProc(PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0);
    EXPECT_EQ(app.GetState() & KIV_STATE_MINIMIZED, 0u);
    app.Cleanup();
}

TEST_F(CxWindowAppTest, ActivationCreatesTheScreenOnce)
{
    InputApp app;
    ASSERT_EQ(app.Init(), 0);
    // No pass has run yet, so the screen can only come from messages handled while Init shows the
    // window.
    ASSERT_NE(app.GetScreen(), nullptr) << "showing the window activates it inside Init";
    EXPECT_NE(app.GetState() & KIV_STATE_ACTIVE, 0u);
    CxDrawSurface* back = app.GetScreen()->GetDrawSurface();
    EXPECT_EQ(back->GetWidth(), 640);
    EXPECT_EQ(back->GetHeight(), 480);
    EXPECT_EQ(back->GetBitsPerPixel(), 16);
    EXPECT_EQ(back->GetPixelFormat(), KIV_PF_555);
    EXPECT_EQ(app.GetClientWidth(), 640);
    EXPECT_EQ(app.GetClientHeight(), 480);
    EXPECT_NE(app.GetPalette(), nullptr);
    CxScreenSurface* screen = app.GetScreen();
    // Losing and regaining focus activates the window a second time. The pointer kept above must
    // still be the screen afterwards, so surfaces taken from it are not replaced by a mere focus
    // change.
    PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_FOCUS_LOST, 0, 0);
    PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_FOCUS_GAINED, 0, 0);
    Drain(app);
    EXPECT_EQ(app.GetScreen(), screen) << "made only when missing";
    EXPECT_NE(app.GetState() & KIV_STATE_ACTIVE, 0u);
    // 0x30 0x80 0x00 in 5-5-5 is 6,16,0.
    EXPECT_EQ(app.MakeScreenColor(0x30, 0x80, 0x00), (6u << 10) | (16u << 5));
    app.Cleanup();
    // Cleanup resets the pointers as well as the window, so these getters may still be called and
    // answer null.
    EXPECT_EQ(app.GetScreen(), nullptr);
    EXPECT_FALSE(app.HasWindow());
    EXPECT_EQ(app.GetPalette(), nullptr);
}

TEST_F(CxWindowAppTest, CloseAndSdlQuitRequestAQuitAndKeepTheWindow)
{
    // Both ways of closing get a fresh application, since the first one is left quitting.
    for (bool sdlQuit : {false, true}) {
        InputApp app;
        Open(app);
        if (sdlQuit)
            PlatTestPushQuit();
        else
            PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_CLOSE, 0, 0);
        Drain(app);
        // Exactly one call, made before the quit flag was set, although the passes go on
        // afterwards. The window stays until Cleanup, so the shutdown steps can still use it.
        EXPECT_EQ(app.m_events, std::vector<std::string>{"onquit"});
        EXPECT_TRUE(app.IsQuitting());
        EXPECT_TRUE(PlatIsWindow(app.GetHandle()));
        app.Cleanup();
    }
}

TEST_F(CxWindowAppTest, NonClientMessagesStopOnceQuitting)
{
    InputApp app;
    Open(app);
    EXPECT_EQ(app.WindowProc(PLAT_WM_NCACTIVATE, 1, 0), 1) << "default while running";
    // The same message that returned 1 above is now answered with 0. From here on the procedure
    // answers these messages itself.
    app.RequestQuit();
    EXPECT_EQ(app.WindowProc(PLAT_WM_NCACTIVATE, 1, 0), 0);
    EXPECT_EQ(app.WindowProc(PLAT_WM_NCCALCSIZE, 0, 0), 0);
    // For these two messages a non-zero answer means "handled" in Win32, so no background erase or
    // cursor change follows.
    EXPECT_EQ(app.WindowProc(PLAT_WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(app.WindowProc(PLAT_WM_SETCURSOR, 0, 0), 1);
    app.Cleanup();
}

TEST_F(CxWindowAppTest, PaintOfAnEmptyRectangleCallsNothing)
{
    InputApp app;
    Open(app);
    // Empties the pending area, so the paint message sent by hand finds nothing to draw. The
    // counter is reset because opening the window may already have painted.
    app.ValidateRect();
    app.m_nPaints = 0;
    app.WindowProc(PLAT_WM_PAINT, 0, 0);
    EXPECT_EQ(app.m_nPaints, 0);
    app.InvalidateRect();
    Drain(app);
    // Exactly one paint over many passes: handling it also clears the pending area, otherwise
    // every pass would paint again.
    EXPECT_EQ(app.m_nPaints, 1);
    app.Cleanup();
}

TEST_F(CxWindowAppTest, WindowedConfigurationIsCentredOnTheDesktop)
{
    const uint32_t windowed = KIV_CFG_FRAMED | KIV_CFG_CENTERED | KIV_CFG_SYSMENU; // 0x640
    {
        InputApp app(windowed);
        app.m_nFakeDesktopWidth = 1024;
        app.m_nFakeDesktopHeight = 768;
        ASSERT_EQ(app.Init(), 0);
        // Half of the spare desktop goes on each side: (1024 - 640) / 2 = 192 and (768 - 480) / 2
        // = 144.
        const CxRect& r = app.GetWindowRect();
        EXPECT_EQ(r.left, 192);
        EXPECT_EQ(r.top, 144);
        EXPECT_EQ(r.Width(), 640);
        EXPECT_EQ(r.Height(), 480);
        app.Cleanup();
    }
    {
        InputApp app(windowed); // a desktop of the window's size: a popup at (0, 0)
        app.m_nFakeDesktopWidth = 640;
        app.m_nFakeDesktopHeight = 480;
        ASSERT_EQ(app.Init(), 0);
        EXPECT_EQ(app.GetWindowRect().left, 0);
        EXPECT_EQ(app.GetWindowRect().top, 0);
        app.Cleanup();
    }
}

// The screen is made on activation and a hidden window is never activated, so code running under
// this flag must expect a null screen. Showing the window later makes it at once, without a pass
// in between.
TEST_F(CxWindowAppTest, NoShowFlagLeavesTheWindowHiddenAndWithoutScreen)
{
    InputApp app(KIV_CFG_NOSHOW);
    ASSERT_EQ(app.Init(), 0);
    EXPECT_TRUE(app.HasWindow());
    EXPECT_EQ(app.GetScreen(), nullptr);
    EXPECT_EQ(app.GetState() & KIV_STATE_ACTIVE, 0u);
    app.ShowWindowNormal();
    EXPECT_NE(app.GetScreen(), nullptr);
    app.Cleanup();
}

} // namespace
