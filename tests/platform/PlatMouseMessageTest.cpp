// Pointer events to mouse messages: signed 16-bit client points, MK_* flags,
// double clicks by class style, the wheel delta, the pointer leaving the window.
#include "WindowTestSupport.h"

namespace {

class PlatMouseMessageTest : public WindowTest {};

// Builds the expected points with PlatMakeLParam, so the bit layout itself is checked by the raw
// numbers in the first test, not by comparisons made with this helper.
SeenMessage M(void* hwnd, uint32_t message, uintptr_t wParam, int32_t x, int32_t y)
{
    return SeenMessage{hwnd, message, wParam, PlatMakeLParam(x, y)};
}

TEST_F(PlatMouseMessageTest, PointsArePackedAsSigned16BitClientCoordinates)
{
    void* hwnd = MakeWindow();
    // In the first row, 20 (0x0014) goes into the high word and 10 (0x000A) into the low word. In
    // the last, 70000 is held at 32767 (0x7FFF) and -70000 at -32768 (0x8000); cutting 70000 to 16
    // bits instead would give 4464, a believable but wrong point.
    struct Case {
        int32_t x, y;   // pushed
        int32_t px, py; // decoded from the message
        uint32_t raw;   // the packed lParam
    } cases[] = {
        {10, 20, 10, 20, 0x0014000A},
        {-5, 70, -5, 70, 0x0046FFFB},               // left of the window (button held outside)
        {700, -1, 700, -1, 0xFFFF02BC},             // right of and above it
        {70000, -70000, 32767, -32768, 0x80007FFF}, // clamped to 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        PlatTestPushMouseMotion(hwnd, c.x, c.y, 0);
        std::vector<SeenMessage> seen = Drain();
        // Each move is drained before the next is pushed, so exactly one message is due; the
        // ASSERT also guards the seen[0] reads below.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].message, static_cast<uint32_t>(PLAT_WM_MOUSEMOVE));
        EXPECT_EQ(static_cast<uint32_t>(seen[0].lParam), c.raw);
        EXPECT_EQ(PlatPointX(seen[0].lParam), c.px);
        EXPECT_EQ(PlatPointY(seen[0].lParam), c.py);
        // The pointer position is in screen coordinates, readable from anywhere.
        int32_t sx = 0, sy = 0;
        PlatGetPointerPos(&sx, &sy);
        // Not clamped, unlike the message: the last row expects kX + 70000 here.
        EXPECT_EQ(sx, kX + c.x);
        EXPECT_EQ(sy, kY + c.y);
    }
}

TEST_F(PlatMouseMessageTest, ButtonsCarryTheHeldButtonsAndModifiers)
{
    void* hwnd = MakeWindow();
    // The arguments after the window are button (1 left, 2 middle, 3 right), down or up, click
    // count and client point.
    PlatTestPushMouseButton(hwnd, 1, 1, 1, 10, 20);
    PlatTestPushMouseMotion(hwnd, 11, 21, PLAT_MK_LBUTTON);
    PlatTestPushMouseButton(hwnd, 3, 1, 1, 11, 21);
    PlatTestPushMouseButton(hwnd, 1, 0, 1, 11, 21);
    // Button events carry no modifiers of their own, so these key presses must come first for the
    // later buttons to show Shift and Ctrl.
    PlatTestPushKey(hwnd, "Left Shift", 1, PLAT_TEST_SHIFT, 0);
    PlatTestPushKey(hwnd, "Left Ctrl", 1, PLAT_TEST_SHIFT | PLAT_TEST_CTRL, 0);
    PlatTestPushMouseButton(hwnd, 3, 0, 1, 12, 22);
    PlatTestPushMouseButton(hwnd, 2, 1, 1, 12, 22);
    PlatTestPushMouseButton(hwnd, 2, 0, 1, 12, 22);
    PlatTestPushMouseButton(hwnd, 4, 1, 1, 12, 22); // a side button: no message
    const uint32_t mods = PLAT_MK_SHIFT | PLAT_MK_CONTROL;
    std::vector<SeenMessage> expected = {
        M(hwnd, PLAT_WM_LBUTTONDOWN, PLAT_MK_LBUTTON, 10, 20),
        M(hwnd, PLAT_WM_MOUSEMOVE, PLAT_MK_LBUTTON, 11, 21),
        M(hwnd, PLAT_WM_RBUTTONDOWN, PLAT_MK_LBUTTON | PLAT_MK_RBUTTON, 11, 21),
        M(hwnd, PLAT_WM_LBUTTONUP, PLAT_MK_RBUTTON, 11, 21),
        M(hwnd, PLAT_WM_RBUTTONUP, mods, 12, 22),
        M(hwnd, PLAT_WM_MBUTTONDOWN, mods | PLAT_MK_MBUTTON, 12, 22),
        M(hwnd, PLAT_WM_MBUTTONUP, mods, 12, 22),
    };
    // The filter removes the key messages of Shift and Ctrl. In the expected list a press includes
    // its own button in the flags and a release no longer does: the right press has left and
    // right, the left release only right.
    EXPECT_EQ(Only(Drain(), {PLAT_WM_MOUSEMOVE, PLAT_WM_LBUTTONDOWN, PLAT_WM_LBUTTONUP, PLAT_WM_RBUTTONDOWN,
                             PLAT_WM_RBUTTONUP, PLAT_WM_MBUTTONDOWN, PLAT_WM_MBUTTONUP, PLAT_WM_LBUTTONDBLCLK}),
              expected);
}

TEST_F(PlatMouseMessageTest, DoubleClicksOnlyForClassesThatAskForThem)
{
    void* plain = MakeWindow(true, "KivTestPlain");
    void* clicks = MakeWindow(true, "KivTestDblClk");
    for (void* hwnd : {plain, clicks}) {
        // n is the click count sent with the event, as in a run of four fast clicks. For the class
        // with double clicks, counts 1 to 4 give press, double, press, double; for the plain
        // class, four presses.
        for (int n = 1; n <= 4; ++n) {
            PlatTestPushMouseButton(hwnd, 1, 1, n, 5, 5);
            PlatTestPushMouseButton(hwnd, 1, 0, n, 5, 5);
        }
        PlatTestPushMouseButton(hwnd, 3, 1, 2, 5, 5);
        PlatTestPushMouseButton(hwnd, 2, 1, 2, 5, 5);
    }
    std::vector<SeenMessage> seen = Only(Drain(), {PLAT_WM_LBUTTONDOWN, PLAT_WM_LBUTTONDBLCLK, PLAT_WM_RBUTTONDOWN,
                                                   PLAT_WM_RBUTTONDBLCLK, PLAT_WM_MBUTTONDOWN, PLAT_WM_MBUTTONDBLCLK});
    // Handles and points are left out, so order alone tells the windows apart: the first six kinds
    // belong to `plain`, the last six to `clicks`.
    std::vector<uint32_t> kinds;
    for (const SeenMessage& m : seen)
        kinds.push_back(m.message);
    // Windows starts over after a double click: the third click is a press again.
    const std::vector<uint32_t> expected = {PLAT_WM_LBUTTONDOWN,   PLAT_WM_LBUTTONDOWN,   PLAT_WM_LBUTTONDOWN,
                                            PLAT_WM_LBUTTONDOWN,   PLAT_WM_RBUTTONDOWN,   PLAT_WM_MBUTTONDOWN,
                                            PLAT_WM_LBUTTONDOWN,   PLAT_WM_LBUTTONDBLCLK, PLAT_WM_LBUTTONDOWN,
                                            PLAT_WM_LBUTTONDBLCLK, PLAT_WM_RBUTTONDBLCLK, PLAT_WM_MBUTTONDBLCLK};
    EXPECT_EQ(kinds, expected);
}

TEST_F(PlatMouseMessageTest, WheelGivesSignedDeltaAtTheLastClientPoint)
{
    void* hwnd = MakeWindow();
    // The wheel events below have no position, so this move supplies the point that they must
    // report.
    PlatTestPushMouseMotion(hwnd, -3, 40, 0);
    PlatTestPushMouseWheel(hwnd, 1.0f);
    PlatTestPushMouseWheel(hwnd, -2.0f);
    PlatTestPushMouseWheel(hwnd, 0.5f);
    PlatTestPushMouseWheel(hwnd, 0.0f); // horizontal scrolling only: nothing
    std::vector<SeenMessage> seen = Only(Drain(), {PLAT_WM_MOUSEWHEEL});
    ASSERT_EQ(seen.size(), 3u);
    // One notch is 120, so 1.0, -2.0 and 0.5 give 120, -240 and 60; a part of a notch is passed
    // on, not rounded away.
    const int32_t deltas[] = {120, -240, 60};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(PlatWheelDelta(seen[i].wParam), deltas[i]);
        EXPECT_EQ(PlatLoWord(seen[i].wParam), 0u);
        // These are client coordinates, whereas the Win32 wheel message carries screen
        // coordinates; code that converts them as on Windows would be off by the window's
        // position.
        EXPECT_EQ(PlatPointX(seen[i].lParam), -3);
        EXPECT_EQ(PlatPointY(seen[i].lParam), 40);
    }
}

TEST_F(PlatMouseMessageTest, LeavingTheWindowIsANonClientMoveAtTheScreenPoint)
{
    void* hwnd = MakeWindow();
    PlatTestPushMouseMotion(hwnd, 639, 5, 0);
    // The leave event is pushed without a position, so the last move, at 639, 5, provides it.
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_LEAVE, 0, 0);
    PlatTestPushWindowEvent(hwnd, PLAT_TEST_ENTER, 0, 0);
    std::vector<SeenMessage> seen = Drain();
    // One message for the move and one for leaving; entering again adds none.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], M(hwnd, PLAT_WM_NCMOUSEMOVE, 0, kX + 639, kY + 5));
}

} // namespace
