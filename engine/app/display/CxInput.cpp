// Focus, enabling, the mouse-capture stack, the input dispatch functions and the
// base input handlers of display objects, which pass events to the parent.
#include "app/display/CxInput.h"

// Routes keys and mouse events through a display tree that has one focus object and one capture
// object at a time. A key goes straight to the focus object. A mouse event first gets a target by
// hit testing, then has its screen point converted into that target's coordinates before the
// handler runs. The base handlers hand the event to the parent, converting the point at each step,
// until an override answers or an object without a parent ends the climb. Captures nest: replaced
// holders wait on a stack, release restores the latest, and unwinding removes an object from the
// middle.
CxDisplayObject* g_pFocusObject = nullptr;
CxDisplayObject* g_pCaptureObject = nullptr;
CxStack<CxDisplayObject*> g_CaptureStack;

namespace {
// Storage for the capture stack, taken before the program's entry; without it
// pushes are ignored.
[[maybe_unused]] const int g_captureStackReady = g_CaptureStack.AllocStorage(KIV_CAPTURE_STACK_SIZE);
} // namespace

// ---------------------------------------------------------------------------
// Focus

void KillFocus()
{
    // The holder is told while g_pFocusObject still names it, so HasFocus is true inside its
    // OnKillFocus. Clearing the pointer last also drops any focus set during that call.
    CxDisplayObject* old = g_pFocusObject;
    if (old)
        old->OnKillFocus();
    g_pFocusObject = nullptr;
}

// The old holder is told before the pointer moves and the new one after, so each sees itself as
// the focus in its own callback. Focusing the current holder again runs both callbacks on it.
int32_t CxDisplayObject::SetFocus()
{
    if (g_pFocusObject)
        g_pFocusObject->OnKillFocus();
    g_pFocusObject = this;
    OnSetFocus();
    return m_nError;
}

int CxDisplayObject::HasFocus() const { return g_pFocusObject == this; }

// Unlike the key and mouse handlers, the focus callbacks do not climb to the parent.
void CxDisplayObject::OnSetFocus() {}

void CxDisplayObject::OnKillFocus() {}

// ---------------------------------------------------------------------------
// Enabling: only the flag; widgets give it its meaning.

int32_t CxDisplayObject::Enable()
{
    m_nFlags &= ~KIV_DOF_DISABLED;
    return m_nError;
}

int32_t CxDisplayObject::Disable()
{
    // FindMouseTarget and the dispatch functions do not read this flag, so a disabled object still
    // receives events unless its own handlers check.
    m_nFlags |= KIV_DOF_DISABLED;
    return m_nError;
}

int CxDisplayObject::IsEnabled() const { return (m_nFlags & KIV_DOF_DISABLED) == 0 ? 1 : 0; }

// ---------------------------------------------------------------------------
// Capture

int32_t CxDisplayObject::SetCapture()
{
    // Without this test a holder would be saved beneath itself, and one ReleaseCapture would leave
    // it in charge.
    if (g_pCaptureObject == this)
        return m_nError;
    // A null holder is pushed too. If A captures and then B, the stack is null, A while B holds;
    // two releases bring back A, then null.
    g_CaptureStack.Push(g_pCaptureObject); // lost when the stack is full
    g_pCaptureObject = this;
    return m_nError;
}

int32_t CxDisplayObject::ReleaseCapture()
{
    // An object further down the stack cannot release: its entry stays until it is popped or
    // UnwindCapture removes it.
    if (g_pCaptureObject != this)
        return m_nError;
    g_pCaptureObject = g_CaptureStack.IsEmpty() ? nullptr : g_CaptureStack.Pop();
    return m_nError;
}

// Works for an object that no longer holds the capture. After A, B and C captured in turn, the
// stack is null, A, B and C holds. Unwinding B pops B, then pops A as the new holder, so C loses
// the capture as well.
int32_t CxDisplayObject::UnwindCapture()
{
    bool saved = false;
    for (int i = 0; i < g_CaptureStack.GetCount(); i++) {
        if (g_CaptureStack.m_pData[i] == this) {
            saved = true;
            break;
        }
    }
    // The pop loop below ends only at an entry equal to this, so it may run only after the search
    // has found one.
    if (saved) {
        // Drop every capture taken since this object's entry was saved, that
        // entry included, and restore the holder saved below it.
        while (g_CaptureStack.Pop() != this) {
        }
        g_pCaptureObject = g_CaptureStack.IsEmpty() ? nullptr : g_CaptureStack.Pop();
        return m_nError;
    }
    if (g_pCaptureObject == this)
        g_pCaptureObject = g_CaptureStack.IsEmpty() ? nullptr : g_CaptureStack.Pop();
    return m_nError;
}

int CxDisplayObject::HasCapture() const { return g_pCaptureObject == this; }

// ---------------------------------------------------------------------------
// Dispatch

void DispatchKeyDown(int32_t nKey, int32_t nRepeat)
{
    if (g_pFocusObject)
        g_pFocusObject->OnKeyDown(nKey, nRepeat);
}

void DispatchKeyUp(int32_t nKey, int32_t nRepeat)
{
    if (g_pFocusObject)
        g_pFocusObject->OnKeyUp(nKey, nRepeat);
}

CxDisplayObject* FindMouseTarget(const CxPoint& screenPt)
{
    if (g_pCaptureObject) {
        // Mask 0 matches every kind, so no object is filtered out. Outside the holder the test
        // gives null and the holder itself is the target; its local point may then be negative or
        // beyond its size.
        CxDisplayObject* hit = g_pCaptureObject->HitTest(screenPt, 0);
        return hit ? hit : g_pCaptureObject;
    }
    return g_pRootObject ? g_pRootObject->HitTest(screenPt, 0) : nullptr;
}

namespace {

// The target of a mouse event and the point in its coordinates; null for none.
CxDisplayObject* TargetAt(const CxPoint& screenPt, CxPoint& local)
{
    CxDisplayObject* target = FindMouseTarget(screenPt);
    if (target) {
        local = screenPt;
        target->ScreenToClient(local);
    }
    return target;
}

// The call through a member pointer still picks the target's override when the handler is virtual.
int32_t DispatchToTarget(CxDisplayObject::MouseHandler handler, uint32_t nFlags, const CxPoint& screenPt)
{
    CxPoint pt;
    CxDisplayObject* target = TargetAt(screenPt, pt);
    return target ? (target->*handler)(nFlags, pt) : 0;
}

} // namespace

int32_t DispatchMouseMove(uint32_t nFlags, const CxPoint& screenPt)
{
    return DispatchToTarget(&CxDisplayObject::OnMouseMove, nFlags, screenPt);
}

// The step count does not fit the MouseHandler signature, so the wheel repeats the steps of
// DispatchToTarget.
int32_t DispatchMouseWheel(uint32_t nFlags, const CxPoint& screenPt, int32_t nSteps)
{
    CxPoint pt;
    CxDisplayObject* target = TargetAt(screenPt, pt);
    return target ? target->OnMouseWheel(nFlags, pt, nSteps) : 0;
}

int32_t DispatchLButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnLButtonDown, nFlags, pt);
}

int32_t DispatchLButtonUp(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnLButtonUp, nFlags, pt);
}

int32_t DispatchLButtonDblClk(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnLButtonDblClk, nFlags, pt);
}

int32_t DispatchMButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnMButtonDown, nFlags, pt);
}

int32_t DispatchMButtonUp(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnMButtonUp, nFlags, pt);
}

int32_t DispatchMButtonDblClk(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnMButtonDblClk, nFlags, pt);
}

int32_t DispatchRButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnRButtonDown, nFlags, pt);
}

int32_t DispatchRButtonUp(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnRButtonUp, nFlags, pt);
}

int32_t DispatchRButtonDblClk(uint32_t nFlags, const CxPoint& pt)
{
    return DispatchToTarget(&CxDisplayObject::OnRButtonDblClk, nFlags, pt);
}

// ---------------------------------------------------------------------------
// Base handlers: the event climbs to the parent.

void CxDisplayObject::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    // An override that does not call this base version ends the climb. Without a parent the key is
    // dropped.
    if (m_pParent)
        m_pParent->OnKeyDown(nKey, nRepeat);
}

void CxDisplayObject::OnKeyUp(int32_t nKey, int32_t nRepeat)
{
    if (m_pParent)
        m_pParent->OnKeyUp(nKey, nRepeat);
}

// The handler passed in must be the one the caller implements, or the parent would see a different
// event. The point is copied and converted once per level, so each parent gets it in its own
// coordinates.
int32_t CxDisplayObject::PassMouseToParent(MouseHandler handler, uint32_t nFlags, const CxPoint& pt)
{
    if (!m_pParent)
        return 0;
    CxPoint parentPt = pt;
    ClientToParent(parentPt);
    return (m_pParent->*handler)(nFlags, parentPt);
}

int32_t CxDisplayObject::OnMouseMove(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnMouseMove, nFlags, pt);
}

int32_t CxDisplayObject::OnMouseWheel(uint32_t nFlags, const CxPoint& pt, int32_t nSteps)
{
    if (!m_pParent)
        return 0;
    CxPoint parentPt = pt;
    ClientToParent(parentPt);
    return m_pParent->OnMouseWheel(nFlags, parentPt, nSteps);
}

int32_t CxDisplayObject::OnLButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnLButtonDown, nFlags, pt);
}

int32_t CxDisplayObject::OnLButtonUp(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnLButtonUp, nFlags, pt);
}

int32_t CxDisplayObject::OnLButtonDblClk(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnLButtonDblClk, nFlags, pt);
}

int32_t CxDisplayObject::OnMButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnMButtonDown, nFlags, pt);
}

int32_t CxDisplayObject::OnMButtonUp(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnMButtonUp, nFlags, pt);
}

int32_t CxDisplayObject::OnMButtonDblClk(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnMButtonDblClk, nFlags, pt);
}

int32_t CxDisplayObject::OnRButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnRButtonDown, nFlags, pt);
}

int32_t CxDisplayObject::OnRButtonUp(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnRButtonUp, nFlags, pt);
}

int32_t CxDisplayObject::OnRButtonDblClk(uint32_t nFlags, const CxPoint& pt)
{
    return PassMouseToParent(&CxDisplayObject::OnRButtonDblClk, nFlags, pt);
}
