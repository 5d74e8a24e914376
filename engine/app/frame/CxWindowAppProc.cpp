// CxWindowApp: the window procedure, message by message, and the engine key codes.
#include "app/screen/CxCursor.h"
#include "app/frame/CxWindowApp.h"
#include "foundation/kivmisc.h"
#include "platform/PlatKernel.h"
#include "platform/PlatDesktop.h"
#include "platform/PlatWindow.h"

namespace {

// Serves WM_MOVE as well as the mouse messages, since both pack x and y into lParam.
CxPoint MessagePoint(intptr_t lParam) { return CxPoint(PlatPointX(lParam), PlatPointY(lParam)); }

int32_t RepeatCount(intptr_t lParam) { return static_cast<int32_t>(PlatLoWord(static_cast<uintptr_t>(lParam))); }

// Bit 16+n of lParam becomes bit n here, so test the result with PLAT_KF_ masks and not with masks
// for the whole lParam.
uint32_t KeyFlags(intptr_t lParam) { return PlatHiWord(static_cast<uintptr_t>(lParam)); }

// Painting begun by the constructor ends with the scope, also when a handler
// inside it throws the run's end.
class PaintScope {
public:
    explicit PaintScope(void* hwnd) : m_hWnd(hwnd), m_bBegun(PlatBeginPaint(hwnd, &m_ps) != nullptr) {}
    ~PaintScope()
    {
        // Only a successful begin is paired with an end.
        if (m_bBegun)
            PlatEndPaint(m_hWnd, &m_ps);
    }
    // A copy would end the same painting twice.
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    bool Begun() const { return m_bBegun; }
    // The update rectangle with right and bottom inclusive.
    CxRect Rect() const
    {
        // An update area of 0,0,640,480 becomes 0,0,639,479; an empty one ends up with its right
        // edge one less than its left.
        return CxRect(m_ps.rcPaint.left, m_ps.rcPaint.top, m_ps.rcPaint.right - 1, m_ps.rcPaint.bottom - 1);
    }

private:
    void* m_hWnd;
    // Must stay declared before m_bBegun: members are initialised in declaration order, and the
    // initialiser of m_bBegun fills this structure.
    PlatPaintStruct m_ps;
    bool m_bBegun;
};

// A timer procedure carried in a timer message's lParam.
typedef void (*TimerProc)(void* hwnd, uint32_t nMsg, uintptr_t nId, uint32_t nTime);

bool IsMouseMessage(uint32_t nMsg)
{
    // The wheel message lies outside the contiguous move and button range, so it is tested on its
    // own.
    return (nMsg >= PLAT_WM_MOUSEMOVE && nMsg <= PLAT_WM_MBUTTONDBLCLK) || nMsg == PLAT_WM_MOUSEWHEEL;
}

} // namespace

intptr_t StaticWindowProc(void* hwnd, uint32_t nMsg, uintptr_t wParam, intptr_t lParam)
{
    CxWindowApp* pApp = CxWindowApp::GetWindowApp();
    // Until m_hWnd holds this handle, messages for the window take the default path below.
    if (pApp && hwnd && hwnd == pApp->m_hWnd)
        return pApp->WindowProc(nMsg, wParam, lParam);
    return PlatDefWindowProc(hwnd, nMsg, wParam, lParam);
}

int32_t TranslateVirtualKey(uint32_t nVirtualKey, int32_t, uint32_t keyFlags)
{
    int32_t code;
    switch (nVirtualKey) {
    case PLAT_VK_CONTROL:
        code = KIV_KEY_CTRL;
        break;
    case PLAT_VK_PAUSE:
        code = KIV_KEY_PAUSE;
        break;
    case PLAT_VK_PRIOR:
        code = KIV_KEY_PAGEUP;
        break;
    case PLAT_VK_NEXT:
        code = KIV_KEY_PAGEDOWN;
        break;
    case PLAT_VK_END:
        code = KIV_KEY_END;
        break;
    case PLAT_VK_HOME:
        code = KIV_KEY_HOME;
        break;
    case PLAT_VK_LEFT:
        code = KIV_KEY_LEFT;
        break;
    case PLAT_VK_UP:
        code = KIV_KEY_UP;
        break;
    case PLAT_VK_RIGHT:
        code = KIV_KEY_RIGHT;
        break;
    case PLAT_VK_DOWN:
        code = KIV_KEY_DOWN;
        break;
    case PLAT_VK_INSERT:
        code = KIV_KEY_INSERT;
        break;
    case PLAT_VK_DELETE:
        code = KIV_KEY_DELETE;
        break;
    case PLAT_VK_SCROLL:
        code = KIV_KEY_SCROLLLOCK;
        break;
    default:
        // Relies on the engine codes for F1 to F12 being consecutive like the virtual keys: F5
        // gives KIV_KEY_F1 + 4.
        if (nVirtualKey < PLAT_VK_F1 || nVirtualKey > PLAT_VK_F12)
            return 0;
        code = KIV_KEY_F1 + static_cast<int32_t>(nVirtualKey - PLAT_VK_F1);
        break;
    }
    // Alt is an offset added to the code, so Alt+F5 reaches the key operations as a code of its
    // own.
    if (keyFlags & PLAT_KF_ALTDOWN)
        code += KIV_KEY_ALT;
    return code;
}

int32_t TranslateCharKey(uint32_t nChar, int32_t, uint32_t keyFlags)
{
    const int32_t ch = static_cast<int32_t>(nChar);
    // Alt is tested first, so with Alt and Ctrl both held only the Alt offset is added.
    if (keyFlags & PLAT_KF_ALTDOWN)
        return ch + KIV_KEY_ALT;
    // The message flags carry no Ctrl bit, so the key's state is asked for. Ctrl+A arrives as
    // character 1, and adding 64 brings it back to 65, the letter A, before the Ctrl offset.
    if (IsKeyDown(KIV_KEY_CTRL))
        return ch + 64 + KIV_KEY_CTRL;
    return ch;
}

intptr_t CxWindowApp::DefaultWindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam)
{
    return PlatDefWindowProc(m_hWnd, nMsg, wParam, lParam);
}

void CxWindowApp::OnNonClientMouseMove()
{
    // The first move over the frame raises the hide count from 0 to 1, so later moves stop here
    // and the count does not climb with every message.
    if (GetCursorHideCount() >= 1)
        return;
    HideMouseCursor();
    PlatSetCursor(PlatLoadCursor(PLAT_IDC_ARROW));
    ShowSystemCursor();
    m_bSystemArrowShown = 1;
}

void CxWindowApp::RestoreEngineCursor()
{
    // Runs on each handled client mouse move; the flag makes it act once per switch to the arrow,
    // which keeps the hide and show calls paired.
    if (!m_bSystemArrowShown)
        return;
    HideSystemCursor();
    // The count may have changed since the arrow appeared; the test keeps this call from taking it
    // below zero.
    if (GetCursorHideCount() > 0)
        ShowMouseCursor();
    m_bSystemArrowShown = 0;
}

void CxWindowApp::SendKey(bool bDown, int32_t nCode, intptr_t lParam)
{
    if (!nCode)
        return;
    // A held key can arrive as one message with a repeat count of 3, which makes one call with 3
    // and not three calls.
    if (bDown)
        OnKeyDown(nCode, RepeatCount(lParam));
    else
        OnKeyUp(nCode, RepeatCount(lParam));
}

intptr_t CxWindowApp::OnMouseMessage(uint32_t nMsg, uintptr_t wParam, intptr_t lParam)
{
    // The default procedure is not called either. A system arrow shown over the frame also stays
    // until input is enabled again, because the move case is not reached.
    if (!(m_dwState & KIV_STATE_INPUT))
        return 0; // swallowed
    const uint32_t flags = static_cast<uint32_t>(wParam);
    const CxPoint pt = MessagePoint(lParam);
    const bool rightAsLeft = (m_dwConfig & KIV_CFG_RIGHTASLEFT) != 0;
    switch (nMsg) {
    case PLAT_WM_MOUSEMOVE:
        RestoreEngineCursor();
        OnMouseMove(flags, &pt);
        break;
    case PLAT_WM_LBUTTONDOWN:
        OnLButtonDown(flags, &pt);
        break;
    case PLAT_WM_LBUTTONUP:
        OnLButtonUp(flags, &pt);
        break;
    case PLAT_WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, &pt);
        break;
    case PLAT_WM_RBUTTONDOWN:
        rightAsLeft ? OnLButtonDown(flags, &pt) : OnRButtonDown(flags, &pt);
        break;
    case PLAT_WM_RBUTTONUP:
        rightAsLeft ? OnLButtonUp(flags, &pt) : OnRButtonUp(flags, &pt);
        break;
    case PLAT_WM_RBUTTONDBLCLK:
        rightAsLeft ? OnLButtonDblClk(flags, &pt) : OnRButtonDblClk(flags, &pt);
        break;
    case PLAT_WM_MBUTTONDOWN:
        OnMButtonDown(flags, &pt);
        break;
    case PLAT_WM_MBUTTONUP:
        OnMButtonUp(flags, &pt);
        break;
    case PLAT_WM_MBUTTONDBLCLK:
        OnMButtonDblClk(flags, &pt);
        break;
    // The low word of wParam holds the key flags and the high word the wheel distance. With 120
    // units to a notch, 240 gives 2 steps, while 60 gives 0 and still makes the call.
    case PLAT_WM_MOUSEWHEEL:
        // The layer gives the wheel's point in client coordinates, like the
        // other mouse messages.
        OnMouseWheel(PlatLoWord(wParam), &pt, PlatWheelDelta(wParam) / PLAT_WHEEL_DELTA);
        break;
    default:
        break;
    }
    return 0;
}

intptr_t CxWindowApp::WindowProc(uint32_t nMsg, uintptr_t wParam, intptr_t lParam)
{
    if (IsMouseMessage(nMsg))
        return OnMouseMessage(nMsg, wParam, lParam);

    switch (nMsg) {
    case PLAT_WM_MOVE: {
        const CxPoint pt = MessagePoint(lParam);
        OnMove(&pt);
        return 0;
    }
    case PLAT_WM_SIZE: {
        // A minimised or hidden window reports no useful client size, so only the state flag
        // changes and OnSize is not called.
        if (wParam == PLAT_SIZE_MINIMIZED || wParam == PLAT_SIZE_MAXHIDE) {
            m_dwState |= KIV_STATE_MINIMIZED;
        } else {
            m_dwState &= ~KIV_STATE_MINIMIZED;
            // The low word is the width and the high word the height: 0x01E00280 gives 640 x 480.
            const CxSize size(static_cast<int32_t>(PlatLoWord(static_cast<uintptr_t>(lParam))),
                              static_cast<int32_t>(PlatHiWord(static_cast<uintptr_t>(lParam))));
            if (size.cx != 0 && size.cy != 0)
                OnSize(&size);
        }
        return DefaultWindowProc(nMsg, wParam, lParam);
    }
    case PLAT_WM_ACTIVATE:
        // The flag is updated before OnActivate or OnDeactivate runs, so both see the current
        // minimised state.
        if (PlatHiWord(wParam) != 0)
            m_dwState |= KIV_STATE_MINIMIZED;
        else
            m_dwState &= ~KIV_STATE_MINIMIZED;
        if (PlatLoWord(wParam) != PLAT_WA_INACTIVE)
            OnActivate();
        else
            OnDeactivate();
        return 0;
    case PLAT_WM_PAINT: {
        // Begin and end must run even when nothing is drawn: they clear the update region, and
        // without that the system would keep sending paint messages.
        PaintScope paint(m_hWnd);
        if (paint.Begun()) {
            const CxRect rc = paint.Rect();
            if (rc.Width() > 0 && rc.Height() > 0)
                OnPaint(&rc);
        }
        return 0;
    }
    case PLAT_WM_CLOSE:
        // The close button or SIGTERM: the run ends from whatever loop runs now.
        // The window stays: Cleanup destroys it after the shut-down phases.
        RequestClose();
        return 0;
    // Returning 1 tells the system that the background is erased and the cursor is set, so it
    // neither fills the window nor puts the class cursor back.
    case PLAT_WM_ERASEBKGND:
    case PLAT_WM_SETCURSOR:
        return 1;
    case PLAT_WM_ACTIVATEAPP:
        OnActivateApp(wParam, lParam);
        return 0;
    case PLAT_WM_NCCALCSIZE:
    case PLAT_WM_NCACTIVATE:
        // Once m_bQuit is set, the default procedure no longer recalculates or redraws the frame.
        return m_bQuit ? 0 : DefaultWindowProc(nMsg, wParam, lParam);
    case PLAT_WM_NCMOUSEMOVE:
        OnNonClientMouseMove();
        return 0;
    // Character keys translate to 0 here and make no call; their press comes with the character
    // message. The default procedure is skipped, so its own handling of Alt+F4 does not run.
    case PLAT_WM_KEYDOWN:
    case PLAT_WM_SYSKEYDOWN:
        SendKey(true, TranslateVirtualKey(static_cast<uint32_t>(wParam), RepeatCount(lParam), KeyFlags(lParam)),
                lParam);
        return 0;
    case PLAT_WM_KEYUP:
    case PLAT_WM_SYSKEYUP: {
        // A character key's release comes as its virtual key: the capital letter.
        const uint32_t vk = static_cast<uint32_t>(wParam);
        int32_t code = TranslateVirtualKey(vk, RepeatCount(lParam), KeyFlags(lParam));
        // The virtual key table must be tried first, because the numbers overlap with characters:
        // the left arrow is 0x25, which is also the percent sign. Enter (0x0D) and Escape (0x1B)
        // fall outside the range and give no release call.
        if (!code && vk >= 0x20 && vk <= 0x7E)
            code = TranslateCharKey(vk, RepeatCount(lParam), KeyFlags(lParam));
        SendKey(false, code, lParam);
        return 0;
    }
    case PLAT_WM_CHAR:
    case PLAT_WM_SYSCHAR:
        SendKey(true, TranslateCharKey(static_cast<uint32_t>(wParam), RepeatCount(lParam), KeyFlags(lParam)), lParam);
        return 0;
    case PLAT_WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing: 0xF122 still counts as restore, 0xF120.
        if ((wParam & 0xFFF0u) == PLAT_SC_RESTORE && (m_dwState & KIV_STATE_DDRAWLIVE)) {
            OnActivateApp(1, static_cast<intptr_t>(PlatGetCurrentThreadId()));
            MaximizeWindow();
            SetFocus();
            // SetPalette runs with the live flag cleared. The condition above proved it was set,
            // so it can simply be set again afterwards.
            m_dwState &= ~KIV_STATE_DDRAWLIVE;
            SetPalette(m_pPalette);
            m_dwState |= KIV_STATE_DDRAWLIVE;
            return 0;
        }
        return DefaultWindowProc(nMsg, wParam, lParam);
    case PLAT_WM_TIMER:
        // A nonzero lParam is called as a function, so it must be the address of a TimerProc;
        // OnTimer is then not called for that tick.
        if (lParam)
            reinterpret_cast<TimerProc>(lParam)(m_hWnd, nMsg, wParam, PlatGetTickCount());
        else
            OnTimer(static_cast<uint32_t>(wParam));
        return 0;
    case PLAT_WM_COMMAND:
        OnCommand(wParam, lParam);
        return 0;
    case PLAT_WM_QUERYNEWPALETTE: {
        // Unlike in the restore case, the flag may be clear here, so its old value is kept and put
        // back.
        const uint32_t live = m_dwState & KIV_STATE_DDRAWLIVE;
        m_dwState &= ~KIV_STATE_DDRAWLIVE;
        SetPalette(m_pPalette);
        m_dwState |= live;
        return 1;
    }
    case PLAT_MM_MCINOTIFY:
        OnMciNotify(wParam, lParam);
        return 0;
    // Matches this one number only; PLAT_WM_USER + 1 goes to the default procedure.
    case PLAT_WM_USER:
        OnUserMessage(wParam, lParam);
        return 0;
    default:
        return DefaultWindowProc(nMsg, wParam, lParam);
    }
}
