// Window state messages: synchronous activation when shown, focus changes in
// Windows' order, size states, move, paint, close and quit, flushing.
#include "WindowTestSupport.h"
#include "platform/PlatChoiceBox.h"

#include <csignal>
#include <cstring>

namespace {

// Checks which window messages the layer produces, in what order and with what parameters, when a
// window is shown, resized, focused, painted, closed, flushed or destroyed. A test makes a window
// through the fixture, then either calls the Plat functions or pushes simulated events, and
// compares what RecordingProc logged with a written-out list. Messages sent during a call are
// already in SeenLog() when it returns, while queued ones appear only after Drain() has dispatched
// them. Because Drain() also returns whatever the log already held, tests clear the log between
// stages to tell the two apart.
class PlatWindowStateTest : public WindowTest {};

// Arguments convert to the field types at the call, so the expected lists can mix message
// constants, flag expressions and PlatMakeLParam results without casts.
SeenMessage M(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return SeenMessage{hwnd, message, wParam, lParam};
}

// The filter handed to Only(). It hides paint, erase and input traffic, so a test compares state
// messages alone; the order here has no effect, since Only() keeps the order of the log. At
// namespace scope the list's backing array lives as long as the program, so each test can iterate
// over it.
const std::initializer_list<uint32_t> kStateKinds = {PLAT_WM_ACTIVATEAPP, PLAT_WM_ACTIVATE, PLAT_WM_SIZE, PLAT_WM_MOVE,
                                                     PLAT_WM_SYSCOMMAND,  PLAT_WM_CLOSE,    PLAT_WM_QUIT};

TEST_F(PlatWindowStateTest, ShowingActivatesBeforeTheCallReturns)
{
    // Made hidden, so that the log records the first showing itself; MakeWindow() with its default
    // argument would show the window and forget those messages.
    void* hwnd = MakeWindow(false);
    EXPECT_EQ(PlatGetActiveWindow(), nullptr);
    // The result is the visibility before the call: 0 here for a hidden window, 1 when the same
    // call is repeated below.
    EXPECT_EQ(PlatShowWindow(hwnd, PLAT_SW_SHOWNORMAL), 0);
    // Sent, not queued: the procedure has run (the engine creates its screen here).
    std::vector<SeenMessage> expected = {
        M(hwnd, PLAT_WM_ACTIVATEAPP, 1, 0),
        M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0),
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_RESTORED, PlatMakeLParam(kWidth, kHeight)),
        M(hwnd, PLAT_WM_MOVE, 0, PlatMakeLParam(kX, kY)),
    };
    EXPECT_EQ(SeenLog(), expected);
    EXPECT_EQ(PlatGetActiveWindow(), hwnd);
    // Without this, Drain() would return the four sent messages again together with the queued
    // paint.
    SeenLog().clear();
    // Then one paint of the whole client area, erased first.
    std::vector<SeenMessage> seen = Drain();
    // An assertion that stops the test, because the next lines index the vector. Paint stands
    // before erase since RecordingProc logs a message before handing it to the default procedure,
    // and the erase arrives during that handling.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, static_cast<uint32_t>(PLAT_WM_PAINT));
    EXPECT_EQ(seen[1].message, static_cast<uint32_t>(PLAT_WM_ERASEBKGND));
    // Showing again changes nothing.
    EXPECT_EQ(PlatShowWindow(hwnd, PLAT_SW_SHOWNORMAL), 1);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(PlatWindowStateTest, FocusChangesFollowWindowsOrderAndSkipRepeats)
{
    void* hwnd = MakeWindow();
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_FOCUS_GAINED, 0, 0); // already active
    // Only the first loss and the gain after it change anything: four pushed events give two pairs
    // of messages, not four.
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_FOCUS_LOST, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_FOCUS_LOST, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_FOCUS_GAINED, 0, 0);
    // The two directions mirror each other: losing focus tells the window first and the
    // application second, gaining it tells the application first.
    std::vector<SeenMessage> expected = {
        M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE, 0),
        M(hwnd, PLAT_WM_ACTIVATEAPP, 0, 0),
        M(hwnd, PLAT_WM_ACTIVATEAPP, 1, 0),
        M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0),
    };
    EXPECT_EQ(Only(Drain(), kStateKinds), expected);
    EXPECT_EQ(PlatGetActiveWindow(), hwnd);
}

TEST_F(PlatWindowStateTest, MinimizeRestoreMaximizeAndMove)
{
    void* hwnd = MakeWindow();
    const intptr_t size = PlatMakeLParam(kWidth, kHeight);
    // The focus loss comes after the minimize on purpose: the window is then already minimized
    // when it is deactivated, which sets the flag in the high word of wParam. The second minimize,
    // like the second move and second resize below, repeats a state already reported and must add
    // nothing.
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_MINIMIZED, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_FOCUS_LOST, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_MINIMIZED, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_RESTORED, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_FOCUS_GAINED, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_MAXIMIZED, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_RESTORED, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_MOVED, -20, 300);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_MOVED, -20, 300);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_RESIZED, 1280, 960);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_RESIZED, 1280, 960);
    std::vector<SeenMessage> expected = {
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_MINIMIZED, 0),
        M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE | 0x10000u, 0), // minimized flag
        M(hwnd, PLAT_WM_ACTIVATEAPP, 0, 0),
        M(hwnd, PLAT_WM_SYSCOMMAND, PLAT_SC_RESTORE, 0),
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_RESTORED, size),
        M(hwnd, PLAT_WM_ACTIVATEAPP, 1, 0),
        M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0),
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_MAXIMIZED, size), // the logical client size
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_RESTORED, size),  // no SC_RESTORE from maximized
        M(hwnd, PLAT_WM_MOVE, 0, PlatMakeLParam(-20, 300)),
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_RESTORED, size), // scaled: the client size stays
    };
    EXPECT_EQ(Only(Drain(), kStateKinds), expected);
    PlatRect r;
    ASSERT_EQ(PlatGetWindowRect(hwnd, &r), 1);
    EXPECT_EQ(r.left, -20);
    // The height is still kHeight after the 1280 x 960 resize event, so bottom is 300 + 480 = 780.
    EXPECT_EQ(r.bottom, 300 + kHeight);
    // Client and screen coordinates differ by the window's position alone: (1, 2) plus (-20, 300)
    // gives (-19, 302), and the way back subtracts it again.
    int32_t x = 1, y = 2;
    PlatClientToScreen(hwnd, &x, &y);
    EXPECT_EQ(x, -19);
    EXPECT_EQ(y, 302);
    PlatScreenToClient(hwnd, &x, &y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
}

TEST_F(PlatWindowStateTest, ShowCommandsSendStateChangesAndDeactivate)
{
    void* hwnd = MakeWindow();
    const intptr_t size = PlatMakeLParam(kWidth, kHeight);
    // No focus event is pushed in this test: the show command itself must deactivate the window,
    // and must do so before it returns, as the log is read without draining.
    PlatShowWindow(hwnd, PLAT_SW_MINIMIZE);
    std::vector<SeenMessage> expected = {
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_MINIMIZED, 0),
        M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE | 0x10000u, 0),
        M(hwnd, PLAT_WM_ACTIVATEAPP, 0, 0),
    };
    EXPECT_EQ(Only(SeenLog(), kStateKinds), expected);
    SeenLog().clear();
    // Unlike a restore that arrives as a window event, this one sends no PLAT_WM_SYSCOMMAND, and
    // the activation follows the size message within the same call.
    PlatShowWindow(hwnd, PLAT_SW_RESTORE);
    expected = {
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_RESTORED, size),
        M(hwnd, PLAT_WM_ACTIVATEAPP, 1, 0),
        M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, 0),
    };
    EXPECT_EQ(Only(SeenLog(), kStateKinds), expected);
    SeenLog().clear();
    // The window is active already, so only its size state is reported.
    PlatShowWindow(hwnd, PLAT_SW_MAXIMIZE);
    expected = {M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_MAXIMIZED, size)};
    EXPECT_EQ(Only(SeenLog(), kStateKinds), expected);
    SeenLog().clear();
    // Returns 1 because the window was visible. The deactivation carries no minimized flag this
    // time, and hiding sends no size message.
    EXPECT_EQ(PlatShowWindow(hwnd, PLAT_SW_HIDE), 1);
    expected = {M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE, 0), M(hwnd, PLAT_WM_ACTIVATEAPP, 0, 0)};
    EXPECT_EQ(Only(SeenLog(), kStateKinds), expected);
    EXPECT_EQ(PlatGetActiveWindow(), nullptr);
    SeenLog().clear();
    // A hidden window gets no paint.
    PlatInvalidateRect(hwnd, nullptr, 0);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(PlatWindowStateTest, SetWindowPosSendsMoveThenSize)
{
    void* hwnd = MakeWindow();
    ASSERT_EQ(PlatSetWindowPos(hwnd, 10, 20, 320, 200, 0), 1);
    std::vector<SeenMessage> expected = {
        M(hwnd, PLAT_WM_MOVE, 0, PlatMakeLParam(10, 20)),
        M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_RESTORED, PlatMakeLParam(320, 200)),
    };
    EXPECT_EQ(Only(SeenLog(), kStateKinds), expected);
    SeenLog().clear();
    PlatRect client;
    PlatGetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    // The two flags make the call ignore 99, 99 and 1, 1; had either pair been used, a move or
    // size message would show up in the next check.
    ASSERT_EQ(PlatSetWindowPos(hwnd, 99, 99, 1, 1, PLAT_SWP_NOMOVE | PLAT_SWP_NOSIZE), 1);
    // Draining here also dispatches any paint still pending from the resize, so the single paint
    // counted at the end belongs to PlatMoveWindow.
    EXPECT_TRUE(Only(Drain(), kStateKinds).empty());
    // The log is not cleared after this refused call, so a move to (0, 0) made before the refusal
    // would spoil the comparison below.
    EXPECT_EQ(PlatSetWindowPos(hwnd, 0, 0, 0, 10, 0), 0) << "no empty client area";
    ASSERT_EQ(PlatMoveWindow(hwnd, 30, 40, 320, 200, 1), 1);
    // The size stays 320 x 200, so PlatMoveWindow reports the move only; its last argument asks
    // for the repaint.
    expected = {M(hwnd, PLAT_WM_MOVE, 0, PlatMakeLParam(30, 40))};
    std::vector<SeenMessage> seen = Drain();
    EXPECT_EQ(Only(seen, kStateKinds), expected);
    EXPECT_EQ(Only(seen, {PLAT_WM_PAINT}).size(), 1u) << "repaint asked for";
}

TEST_F(PlatWindowStateTest, CloseAndQuitBothArriveAsClose)
{
    void* hwnd = MakeWindow();
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_CLOSE, 0, 0);
    PlatTestPushQuit();
    // Two requests give two messages: a waiting close does not swallow the next one.
    std::vector<SeenMessage> expected = {M(hwnd, PLAT_WM_CLOSE, 0, 0), M(hwnd, PLAT_WM_CLOSE, 0, 0)};
    // SDL turns SIGTERM into its quit event, when its handler is in place.
    auto handler = std::signal(SIGTERM, SIG_DFL);
    // std::signal can only report a handler by replacing it, so the one just taken out is put back
    // at once, before anything is raised.
    std::signal(SIGTERM, handler);
    // Raising SIGTERM under the default action would end the test program. Without a catching
    // handler the signal is left out, and the size check below fails with a message instead.
    if (handler != SIG_DFL && handler != SIG_IGN && handler != SIG_ERR) {
        std::raise(SIGTERM);
        expected.push_back(M(hwnd, PLAT_WM_CLOSE, 0, 0));
    }
    EXPECT_EQ(Only(Drain(), kStateKinds), expected);
    EXPECT_EQ(expected.size(), 3u) << "SDL installed no SIGTERM handler";
    // RecordingProc returns 0 for a close without calling the default procedure, so three requests
    // leave the window standing.
    EXPECT_EQ(PlatIsWindow(hwnd), 1) << "closing is the procedure's decision";
    // The default procedure destroys the window.
    EXPECT_EQ(PlatDefWindowProc(hwnd, PLAT_WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(PlatIsWindow(hwnd), 0);
    // A quit while no window exists closes the next one.
    PlatTestPushQuit();
    // Makes the layer read the quit while there is no window to receive it, so the request has to
    // be kept until one is created.
    PlatPumpEvents();
    // Must stay hidden: showing would make MakeWindow() drain the queue and throw away the very
    // close message this checks for.
    void* next = MakeWindow(false);
    expected = {M(next, PLAT_WM_CLOSE, 0, 0)};
    EXPECT_EQ(Only(Drain(), kStateKinds), expected);
}

// The system's box, a test's box in SDL's place: SDL's box loop never reads the quit
// request, so SIGTERM keeps its default action (it ends the program) while the box
// is up; and no box is shown once a close request waits.
struct SystemBoxProbe {
    // Counts the calls of ProbeBox since the last reset; 0 proves that no box came up.
    int shown = 0;
    // This and the next field hold the signal actions as they stood while the box was up, which
    // cannot be seen once the call has returned.
    bool termIsDefault = false;
    bool intIgnored = false;
};
// Global because ProbeBox is a plain function with no context argument through which a test could
// pass its own probe.
SystemBoxProbe g_box;

// Stands in for the system's box and answers at once with button 1. The tests pass 0 as the
// default answer, so a result of 1 can only have come from here.
bool ProbeBox(const char*, const char*, int, int* chosen)
{
    g_box.shown++;
    struct sigaction now;
    // A null new action makes sigaction read the current one without changing it, so the probe
    // does not disturb what it measures.
    sigaction(SIGTERM, nullptr, &now);
    g_box.termIsDefault = now.sa_handler == SIG_DFL;
    sigaction(SIGINT, nullptr, &now);
    g_box.intIgnored = now.sa_handler == SIG_IGN;
    *chosen = 1;
    return true;
}

TEST_F(PlatWindowStateTest, TheSystemBoxLetsSigtermEndTheProgramAndIsNotShownWhileACloseWaits)
{
    void* hwnd = MakeWindow();
    Drain();
    g_box = SystemBoxProbe();
    PlatTestSetSystemBox(ProbeBox);
    const char* const buttons[] = {"Continue", "Quit"};
    EXPECT_EQ(PlatChoiceBox("Caption", "Text", buttons, 2, 0), 1);
    EXPECT_EQ(g_box.shown, 1);
    EXPECT_TRUE(g_box.termIsDefault) << "SIGTERM would wait for the box to be answered";
    struct sigaction after;
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_NE(after.sa_handler, SIG_DFL) << "SDL's handler is back after the box";
    PlatMessageBox("Caption", "Text");
    EXPECT_EQ(g_box.shown, 2) << "the plain box is the same system box";

    // A signal the game was started with ignored (a background job's SIGINT) stays
    // ignored while the box is up, and after it.
    struct sigaction ignore, before;
    // Clears the remaining fields, sa_flags among them, so that no stray flag goes to sigaction
    // with the handler.
    std::memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // Keeps the previous action in "before". Signal actions belong to the whole process, so it has
    // to be put back below or later tests would run with SIGINT ignored.
    sigaction(SIGINT, &ignore, &before);
    PlatMessageBox("Caption", "Text");
    EXPECT_TRUE(g_box.intIgnored) << "an ignored SIGINT would end the game while the box is up";
    EXPECT_TRUE(g_box.termIsDefault);
    sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);
    sigaction(SIGINT, &before, nullptr);

    // Both ways a close can arrive must suppress the box. Each pass resets the count, and its
    // final Drain() removes the request, so the second pass starts without one waiting.
    for (bool sdlQuit : {false, true}) {
        g_box.shown = 0;
        if (sdlQuit)
            PlatTestPushQuit();
        else
            PlatTestPushWindowEvent(hwnd, PLAT_TEST_CLOSE, 0, 0);
        EXPECT_EQ(PlatChoiceBox("Caption", "Text", buttons, 2, 0), 0) << "the default answer";
        PlatMessageBox("Caption", "Text");
        EXPECT_EQ(g_box.shown, 0) << (sdlQuit ? "SDL quit" : "close button");
        // Exactly one close after two suppressed boxes: neither call consumed the request or added
        // another.
        EXPECT_EQ(Only(Drain(), {PLAT_WM_CLOSE}).size(), 1u) << "the request stays for the program";
    }
    // The checks above do not stop the test on failure, so this line is still reached and the
    // probe does not stay in place for later tests.
    PlatTestSetSystemBox(nullptr);
}

TEST_F(PlatWindowStateTest, FlushDropsInputAndPaintButKeepsStateMessages)
{
    void* hwnd = MakeWindow();
    PlatTestPushKey(hwnd, "A", 1, 0, 0);
    PlatTestPushText(hwnd, "a");
    PlatTestPushMouseMotion(hwnd, 3, 4, 0);
    PlatTestPushMouseButton(hwnd, 1, 1, 1, 3, 4);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_FOCUS_LOST, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_MINIMIZED, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_EXPOSED, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_LEAVE, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_CLOSE, 0, 0);
    // Posted last yet expected first: it enters the queue directly, while the events pushed above
    // are turned into messages only when the flush pumps them.
    PlatPostMessage(hwnd, PLAT_WM_USER, 7, 8);
    PlatFlushMessages(hwnd); // pumps first, so events not yet read are flushed too
    // The deactivation has no minimized flag because here focus is lost before the window is
    // minimized. The comparison uses no filter, so a surviving key, text, mouse or paint message
    // would fail it.
    std::vector<SeenMessage> expected = {
        M(hwnd, PLAT_WM_USER, 7, 8),        M(hwnd, PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE, 0),
        M(hwnd, PLAT_WM_ACTIVATEAPP, 0, 0), M(hwnd, PLAT_WM_SIZE, PLAT_SIZE_MINIMIZED, 0),
        M(hwnd, PLAT_WM_CLOSE, 0, 0),
    };
    EXPECT_EQ(Drain(), expected);
}

TEST_F(PlatWindowStateTest, PaintComesLastAndCoversEverythingInvalidated)
{
    void* hwnd = MakeWindow();
    PlatRect a{10, 10, 20, 20};
    // Clipped to 640 x 480 this becomes (600, 400, 640, 480); its bounding box with the first
    // rectangle is (10, 10, 640, 480), which is what rcPaint must hold.
    PlatRect b{600, 400, 700, 500}; // clipped to the client area
    PlatInvalidateRect(hwnd, &a, 0);
    PlatPostMessage(hwnd, PLAT_WM_USER, 1, 0);
    PlatInvalidateRect(hwnd, &b, 0);
    PlatMessage m;
    // The posted message comes out first although the first invalidation was made before it.
    ASSERT_EQ(PlatPeekMessage(&m), 1);
    EXPECT_EQ(m.message, static_cast<uint32_t>(PLAT_WM_USER));
    ASSERT_EQ(PlatPeekMessage(&m), 1);
    EXPECT_EQ(m.message, static_cast<uint32_t>(PLAT_WM_PAINT));
    ASSERT_EQ(PlatPeekMessage(&m), 1) << "paint stays until the window is validated";
    PlatPaintStruct ps;
    // Between PlatBeginPaint and PlatEndPaint the pending region is used up, which is why the next
    // peek finds nothing.
    ASSERT_EQ(PlatBeginPaint(hwnd, &ps), PlatGetDC(hwnd));
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.top, 10);
    EXPECT_EQ(ps.rcPaint.right, kWidth);
    EXPECT_EQ(ps.rcPaint.bottom, kHeight);
    // Both invalidations passed 0 for erase, so none is asked for.
    EXPECT_EQ(ps.erase, 0);
    EXPECT_EQ(PlatEndPaint(hwnd, &ps), 1);
    EXPECT_EQ(PlatPeekMessage(&m), 0);
    // A partial validation that does not cover the region leaves it.
    PlatInvalidateRect(hwnd, &a, 0);
    // Covers only a quarter of the 10 x 10 region, so the paint stays pending; a null rectangle
    // then validates the whole window.
    PlatRect part{10, 10, 15, 15};
    PlatValidateRect(hwnd, &part);
    EXPECT_EQ(PlatPeekMessage(&m), 1);
    PlatValidateRect(hwnd, nullptr);
    EXPECT_EQ(PlatPeekMessage(&m), 0);
}

TEST_F(PlatWindowStateTest, DestroyingTheActiveWindowDeactivatesAndDropsItsMessages)
{
    // Both windows are shown, so the second is the active one when focus is set back to the first.
    void* first = MakeWindow();
    void* second = MakeWindow();
    // Activation moved from the first window to the second without WM_ACTIVATEAPP.
    PlatSetFocus(first);
    // Each message names the other window in lParam. The application stays active throughout, so
    // PLAT_WM_ACTIVATEAPP must not appear.
    std::vector<SeenMessage> expected = {
        M(second, PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE, reinterpret_cast<intptr_t>(first)),
        M(first, PLAT_WM_ACTIVATE, PLAT_WA_ACTIVE, reinterpret_cast<intptr_t>(second)),
    };
    EXPECT_EQ(Only(SeenLog(), kStateKinds), expected);
    SeenLog().clear();
    // Left in the queue on purpose, to show that destroying the window discards it.
    PlatPostMessage(first, PLAT_WM_USER, 0, 0);
    EXPECT_EQ(PlatDestroyWindow(first), 1);
    // Activation does not pass to the remaining window: the second is told only that the
    // application is inactive.
    expected = {M(first, PLAT_WM_ACTIVATE, PLAT_WA_INACTIVE, 0), M(first, PLAT_WM_ACTIVATEAPP, 0, 0),
                M(second, PLAT_WM_ACTIVATEAPP, 0, 0)};
    EXPECT_EQ(Only(SeenLog(), kStateKinds), expected);
    SeenLog().clear();
    EXPECT_TRUE(Drain().empty());
    // The old handle is now refused by each call: destroying fails, sending returns 0 and there is
    // no device context.
    EXPECT_EQ(PlatDestroyWindow(first), 0);
    EXPECT_EQ(PlatSendMessage(first, PLAT_WM_USER, 0, 0), 0);
    EXPECT_EQ(PlatGetDC(first), nullptr);
}

TEST_F(PlatWindowStateTest, ClassesAndWindowsRejectBadArguments)
{
    // The fixture's SetUp() has already registered this name, so a second registration must be
    // refused.
    PlatWndClass dup{"KivTestPlain", 0, RecordingProc, nullptr};
    EXPECT_EQ(PlatRegisterClass(&dup), 0);
    PlatWndClass noProc{"KivTestNoProc", 0, nullptr, nullptr};
    EXPECT_EQ(PlatRegisterClass(&noProc), 0);
    PlatWndClass noName{"", 0, RecordingProc, nullptr};
    EXPECT_EQ(PlatRegisterClass(&noName), 0);
    EXPECT_EQ(PlatCreateWindow("NoSuchClass", "x", 0, 0, 0, 10, 10), nullptr);
    // A known class this time, so the zero width is what makes creation fail.
    EXPECT_EQ(PlatCreateWindow("KivTestPlain", "x", 0, 0, 0, 0, 10), nullptr);
    EXPECT_EQ(PlatShowWindow(nullptr, PLAT_SW_SHOWNORMAL), 0);
    PlatMessage none{nullptr, PLAT_WM_USER, 0, 0};
    EXPECT_EQ(PlatDispatchMessage(&none), 0);
    // A window made visible by its style is shown (and activated) at creation.
    void* hwnd = PlatCreateWindow("KivTestPlain", "x", PLAT_WS_VISIBLE | PLAT_WS_CAPTION, 0, 0, 8, 8);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(PlatGetActiveWindow(), hwnd);
    EXPECT_EQ(PlatSetWindowText(hwnd, "title"), 1);
}

} // namespace
