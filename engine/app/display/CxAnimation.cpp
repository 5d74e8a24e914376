// CxAnimation: steps, their start, the per-tick update and the running list.
#include "app/display/CxAnimation.h"
#include "foundation/CxDispatchList.h"
#include "app/display/CxSprite.h"
#include "foundation/CxVector.h"
#include "foundation/kivmisc.h"

#include <climits>
#include <cmath>

namespace {

// Gives TickAnimations its gap of 1000 / 100 = 10 ms between passes.
const int32_t kTicksPerSecond = 100;

// Made by the first animation, so it outlives every static animation.
CxDispatchList<CxAnimation>& Running()
{
    static CxDispatchList<CxAnimation> running;
    return running;
}

// One timer shared by all animations. It is idle until the first pass of TickAnimations ends, so
// that pass is not held back.
CxTimer& Throttle()
{
    static CxTimer throttle;
    return throttle;
}

// A float position truncated toward zero, kept inside the 32-bit range.
int32_t Trunc(float f)
{
    // NaN fails both range tests below and would reach the cast, where its conversion is
    // undefined.
    if (std::isnan(f))
        return 0;
    if (f <= float(INT32_MIN))
        return INT32_MIN;
    // float(INT32_MAX) rounds up to 2147483648, so >= also stops that value, which no longer fits
    // an int32_t.
    if (f >= float(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(f);
}

// Positions are read and shown with the same anchor throughout a step; otherwise the comparisons
// in Update would mix two reference points.
int AnchorOf(const ST_ANIM_ACTION& step)
{
    return (step.dwFlags & KIV_ANIM_ANCHOR) ? step.nAnchor : KIV_ANCHOR_TOPLEFT;
}

// Links the node in front of another node of the list.
void InsertBefore(CxLinkedList<ST_ANIM_ACTION*>& list, CxListNode<ST_ANIM_ACTION*>* before,
                  CxListNode<ST_ANIM_ACTION*>* node)
{
    node->m_pNext = before;
    // The old predecessor has to be read before before->m_pPrev is overwritten below.
    node->m_pPrev = before->m_pPrev;
    if (before->m_pPrev)
        before->m_pPrev->m_pNext = node;
    else
        list.m_pHead = node;
    before->m_pPrev = node;
    // The links are set by hand here, so the count is too; StepAt wraps by it and OnActionDone
    // finds the end of the list with it.
    list.m_nCount++;
}

} // namespace

// Milliseconds per frame, rounded down: 30 frames a second give 33. A result of 0 means that no
// frames are stepped.
int32_t AnimFramePeriod(float fFrameRate)
{
    // Written as a negation so that NaN is caught along with zero and negative rates.
    if (!(fFrameRate > 0.0f))
        return 0;
    const double period = 1000.0 / double(fFrameRate);
    if (period >= double(INT32_MAX))
        return INT32_MAX;
    // Rates above 1000 frames a second step once per ms instead of never.
    return period < 1.0 ? 1 : static_cast<int32_t>(period);
}

CxAnimation::CxAnimation()
    : m_pListener(nullptr),
      m_pTarget(nullptr),
      m_fX(0.0f),
      m_fY(0.0f),
      m_nCurAction(0),
      m_nRepeatsLeft(1),
      m_nLoops(1),
      m_nLoopsLeft(1),
      m_dwFlags(0)
{
    Running(); // constructed before this animation, destroyed after it
}

CxAnimation::~CxAnimation()
{
    Running().Remove(this);
    RemoveAllActions();
}

// ---------------------------------------------------------------------------
// Settings

int CxAnimation::IsRunning() const { return (m_dwFlags & KIV_ANIMF_RUNNING) ? -1 : 0; }

void CxAnimation::SetRelative(bool bRelative)
{
    m_dwFlags = bRelative ? (m_dwFlags | KIV_ANIMF_RELATIVE) : (m_dwFlags & ~KIV_ANIMF_RELATIVE);
}

int CxAnimation::IsRelative() const { return (m_dwFlags & KIV_ANIMF_RELATIVE) ? -1 : 0; }

// Switches off both the start position and the movement of steps. A moving step then no longer
// ends by reaching its target, so it needs a duration or a last frame to end.
void CxAnimation::SetIgnorePosition(bool bIgnore)
{
    m_dwFlags = bIgnore ? (m_dwFlags | KIV_ANIMF_IGNOREPOS) : (m_dwFlags & ~KIV_ANIMF_IGNOREPOS);
}

int CxAnimation::IsIgnoringPosition() const { return (m_dwFlags & KIV_ANIMF_IGNOREPOS) ? -1 : 0; }

// Refills the countdown as well, which Start does not do. OnActionDone decrements before it tests,
// so 3 plays the list three times, and 0 or 1 plays it once.
void CxAnimation::SetLoops(int32_t nLoops)
{
    m_nLoops = nLoops;
    m_nLoopsLeft = nLoops;
}

int32_t CxAnimation::GetLoops() const { return m_nLoops; }

void CxAnimation::SetTarget(CxSprite* pTarget) { m_pTarget = pTarget; }

CxSprite* CxAnimation::GetTarget() const { return m_pTarget; }

void CxAnimation::SetListener(CxAnimationListener* pListener) { m_pListener = pListener; }

CxAnimationListener* CxAnimation::GetListener() const { return m_pListener; }

// ---------------------------------------------------------------------------
// Steps

void CxAnimation::InsertActions(int32_t nIndex, const ST_ANIM_ACTION* pActions, int32_t nCount)
{
    if (!pActions || nCount <= 0)
        return;
    if (nIndex < 0)
        nIndex = 0;
    // The index advances with each copy, which keeps the order of the array: A, B inserted at 1
    // into X, Y gives X, A, B, Y.
    for (int32_t i = 0; i < nCount; i++, nIndex++) {
        // The list owns heap copies, so the caller's array may be temporary, and SetCurAction can
        // write to a step without changing the caller's data.
        ST_ANIM_ACTION* copy = new ST_ANIM_ACTION(pActions[i]);
        CxListNode<ST_ANIM_ACTION*>* node = copy ? m_Actions.NewNode(copy) : nullptr;
        // Neither the node nor the copy is linked yet, so both are freed here. Steps inserted by
        // earlier rounds of the loop stay in the list.
        if (!node || m_Actions.GetCount() == CxLinkedList<ST_ANIM_ACTION*>::kMaxCount) {
            delete node;
            delete copy;
            SetError(this, KIV_ERR_NOMEMORY, "Could not allocate an animation step");
            return;
        }
        CxListNode<ST_ANIM_ACTION*>* before = m_Actions.GetNode(nIndex);
        if (before)
            InsertBefore(m_Actions, before, node);
        else
            m_Actions.AddTail(node);
    }
}

void CxAnimation::AppendActions(const ST_ANIM_ACTION* pActions, int32_t nCount)
{
    InsertActions(m_Actions.GetCount(), pActions, nCount);
}

void CxAnimation::PrependActions(const ST_ANIM_ACTION* pActions, int32_t nCount) { InsertActions(0, pActions, nCount); }

void CxAnimation::RemoveAction(int32_t nIndex)
{
    // The step is deleted with its node, so a pointer obtained from GetAction for it is dead
    // afterwards.
    CxListNode<ST_ANIM_ACTION*>* node = m_Actions.GetNode(nIndex);
    if (node)
        delete m_Actions.Remove(node);
}

void CxAnimation::RemoveAllActions()
{
    while (m_Actions.GetHead())
        delete m_Actions.RemoveHead();
}

// Wraps the index in both directions: with 4 steps, 5 gives step 1 and -1 gives step 3. Null only
// comes from an empty list or entry.
ST_ANIM_ACTION* CxAnimation::StepAt(int32_t nIndex) const
{
    const int32_t count = m_Actions.GetCount();
    if (count == 0)
        return nullptr;
    int32_t i = nIndex % count;
    if (i < 0)
        i += count;
    return m_Actions.GetAt(i);
}

// -1 stands for the current step, wrapped as in StepAt; other indices are not wrapped. The result
// is the list's own copy, so changes to it affect the animation.
ST_ANIM_ACTION* CxAnimation::GetAction(int32_t nIndex) const
{
    if (nIndex == -1)
        return StepAt(m_nCurAction);
    CxListNode<ST_ANIM_ACTION*>* node = m_Actions.GetNode(nIndex);
    return node ? node->m_Data : nullptr;
}

int32_t CxAnimation::GetCurAction() const { return m_nCurAction; }

int32_t CxAnimation::GetActionCount() const { return m_Actions.GetCount(); }

int32_t CxAnimation::GetRepeatsLeft() const { return m_nRepeatsLeft; }

// ---------------------------------------------------------------------------
// Running

void CxAnimation::Start(int32_t nIndex)
{
    // Read before the flag is set: a restart while running must not add the animation to the list
    // again.
    const bool listed = (m_dwFlags & KIV_ANIMF_RUNNING) != 0;
    m_dwFlags |= KIV_ANIMF_RUNNING;
    m_nPauseCount = 0;
    // Timers paused by an earlier run must not keep a count the new run never sees.
    ForEachTimer([](CxTimer& t) {
        t.m_nPauseCount = 0;
        t.Resume();
    });
    // A new run has no step before its first: nothing of an earlier run's
    // duration carries over.
    m_DurationTimer.Stop();
    // Needs a target set beforehand; without one this reports an error and only records the index.
    SetCurAction(nIndex, true);
    if (!listed)
        Running().Add(this);
}

void CxAnimation::Stop()
{
    Running().Remove(this);
    m_dwFlags &= ~KIV_ANIMF_RUNNING;
    m_nPauseCount = 0;
    ForEachTimer([](CxTimer& t) {
        t.Stop();
        t.m_nPauseCount = 0;
    });
}

// Works on the running timers alone: the animation keeps its running flag, its current step and
// its place in the running list.
void CxAnimation::Pause()
{
    ForEachTimer([](CxTimer& t) {
        if (t.IsRunning())
            t.AddPause();
    });
}

void CxAnimation::Resume()
{
    ForEachTimer([](CxTimer& t) {
        if (t.IsRunning() && t.GetPauseCount() > 0)
            t.RemovePause();
    });
}

void CxAnimation::StartDuration(const ST_ANIM_ACTION& step)
{
    if (!(step.dwFlags & KIV_ANIM_DURATION)) {
        // A timer left from an earlier step would end this one.
        m_DurationTimer.Stop();
        return;
    }
    // Steps keep the grid of their durations: a late end shortens this step, and
    // time left on the timer of an earlier step that ended sooner lengthens it.
    int64_t ms = step.nDuration;
    // With nDuration 100, a timer 15 ms overdue gives 85, and one with 30 ms left gives 130. The
    // rest must be read before the timer is restarted.
    if (m_DurationTimer.IsRunning())
        ms += m_DurationTimer.GetRemaining();
    if (ms < 1)
        ms = 1; // 0 would mean a timer without end
    m_DurationTimer.Start(ms > INT32_MAX ? uint32_t(INT32_MAX) : uint32_t(ms));
}

// Puts a step into effect at once: place, depth, timers and first frame. bReset is false when
// OnActionDone repeats a step, so that the repeat countdown goes on instead of starting over.
void CxAnimation::SetCurAction(int32_t nIndex, bool bReset)
{
    m_nCurAction = nIndex;
    if (!m_pTarget) {
        SetError(this, KIV_ERR_UNKNOWN, "No DisplayObject available for CxAnimation::SetCurAction()");
        return;
    }
    ST_ANIM_ACTION* step = StepAt(nIndex);
    if (!step)
        return;
    const uint32_t flags = step->dwFlags;
    if (bReset)
        m_nRepeatsLeft = (flags & KIV_ANIM_REPEAT) ? step->nRepeats : 1;

    const int anchor = AnchorOf(*step);
    CxPoint pos;
    m_pTarget->GetPosition(pos, anchor);
    // A relative step at (10, -5) moves a target from (100, 50) to (110, 45), and again by the
    // same amount on each repeat. Only this start position is relative; nTargetX and nTargetY are
    // used as absolute.
    if (!IsIgnoringPosition() && (flags & KIV_ANIM_POSITION)) {
        if (IsRelative())
            pos = CxPoint(pos.x + step->x, pos.y + step->y);
        else
            pos = CxPoint(step->x, step->y);
    }
    if (flags & KIV_ANIM_Z)
        m_pTarget->SetZ(uint32_t(step->nZ));
    m_pTarget->Show(pos, anchor);

    StartDuration(*step);
    if (flags & KIV_ANIM_FRAMERATE) {
        const int32_t period = AnimFramePeriod(step->fFrameRate);
        if (period > 0)
            m_FrameTimer.Start(uint32_t(period));
        else
            m_FrameTimer.Stop(); // a rate of 0 steps no frames
    }
    // Serves as a stopwatch: MoveTarget reads only the elapsed time.
    m_MoveTimer.Start(0);
    // Stores the default in the list's copy, where MoveTarget reads it: one pixel a second.
    if (!(flags & KIV_ANIM_SPEED))
        step->fSpeed = 1.0f;
    if (flags & KIV_ANIM_FIRSTFRAME)
        m_pTarget->SetFrame(step->nFirstFrame);
    // Must match the position just shown, or the next Update would take the difference for a move
    // from outside.
    m_fX = float(pos.x);
    m_fY = float(pos.y);
}

// Ends are tested before anything moves, so a target or last frame reached in one tick ends the
// step in a later one. At most one end is handled per tick, the duration first.
void CxAnimation::Update()
{
    if (!m_pTarget || !IsRunning() || m_nPauseCount > 0)
        return;
    ST_ANIM_ACTION* step = StepAt(m_nCurAction);
    if (!step)
        return;
    const uint32_t flags = step->dwFlags;
    const int anchor = AnchorOf(*step);
    CxPoint pos;
    // Compared with the truncated floats below, so a fraction survives: 10.7 matches a shown 10
    // and stays 10.7.
    m_pTarget->GetPosition(pos, anchor);
    // Moved by someone else: go on from where it stands.
    if (pos.x != Trunc(m_fX) || pos.y != Trunc(m_fY)) {
        m_fX = float(pos.x);
        m_fY = float(pos.y);
    }

    if (m_DurationTimer.IsRunning() && m_DurationTimer.GetRemaining() <= 0) {
        OnActionDone();
        return;
    }
    const bool positions = !IsIgnoringPosition();
    if (positions && (flags & KIV_ANIM_MOVE) && pos.x == step->nTargetX && pos.y == step->nTargetY) {
        OnActionDone();
        return;
    }
    if ((flags & KIV_ANIM_LASTFRAME) && !(flags & KIV_ANIM_FRAMEOFFSET) && m_pTarget->GetFrame() == step->nLastFrame) {
        OnActionDone();
        return;
    }
    if (positions && (flags & KIV_ANIM_MOVE) && m_MoveTimer.IsRunning())
        MoveTarget(*step, anchor, pos);
    if ((flags & KIV_ANIM_FRAMERATE) && m_FrameTimer.IsRunning() && m_FrameTimer.GetRemaining() <= 0)
        StepFrames(*step);
}

void CxAnimation::MoveTarget(const ST_ANIM_ACTION& step, int nAnchor, const CxPoint& pos)
{
    // Aimed afresh from the current position every time, so a sprite displaced from outside still
    // heads for the target.
    CxVector dir(float(step.nTargetX) - m_fX, float(step.nTargetY) - m_fY, 0.0f);
    const float distance = dir.Length();
    // Speed is in pixels per second and the time in milliseconds: 200 over 15 ms is 3 pixels.
    const float stepLength = step.fSpeed * 0.001f * float(m_MoveTimer.GetElapsed());
    if (stepLength > distance || !(distance > 0.0f)) {
        // The last movement lands on the point exactly; a zero distance has no
        // direction to move along.
        m_fX = float(step.nTargetX);
        m_fY = float(step.nTargetY);
    } else {
        dir.Normalize();
        m_fX += dir.x * stepLength;
        m_fY += dir.y * stepLength;
    }
    const CxPoint now(Trunc(m_fX), Trunc(m_fY));
    // Slow movement gathers in m_fX and m_fY: at 0.2 pixels a tick, the sprite is shown anew and
    // the listener told only when a whole pixel changes.
    if (now.x != pos.x || now.y != pos.y) {
        m_pTarget->Show(now, nAnchor);
        if ((step.dwFlags & KIV_ANIM_NOTIFYMOVE) && m_pListener)
            m_pListener->OnAnimationEvent(this);
    }
    // Restarted even when no pixel changed, because the elapsed time is already part of m_fX and
    // m_fY and would count twice.
    m_MoveTimer.Start(0);
}

void CxAnimation::StepFrames(const ST_ANIM_ACTION& step)
{
    const int32_t period = AnimFramePeriod(step.fFrameRate);
    if (period <= 0) {
        m_FrameTimer.Stop();
        return;
    }
    // Frames stay on their grid: the steps missed since the due time are taken
    // at once, and the next one is due where the grid says.
    const int64_t late = -int64_t(m_FrameTimer.GetRemaining());
    // With a period of 33 and a timer 70 ms overdue, 70 / 33 + 1 = 3 steps are due, and the next
    // follows in 33 - 70 % 33 = 29 ms.
    const int64_t missed = late / period + 1;
    const int32_t steps = missed > INT32_MAX / 2 ? INT32_MAX / 2 : int32_t(missed);
    m_FrameTimer.Start(uint32_t(period - late % period));

    const int32_t frame = m_pTarget->GetFrame(); // a 16-bit index: no overflow below
    int32_t next;
    if (step.dwFlags & KIV_ANIM_FRAMEOFFSET) {
        next = step.nFirstFrame + steps;
    } else if ((step.dwFlags & KIV_ANIM_POSITION) && step.nFirstFrame > step.nLastFrame) {
        next = frame - steps;
        // Update ends the step only when the frame equals nLastFrame, so catching up must not jump
        // past it: from frame 6 towards 5, three steps stop at 5.
        if (next < step.nLastFrame)
            next = step.nLastFrame;
    } else {
        next = frame + steps;
        if ((step.dwFlags & KIV_ANIM_LASTFRAME) && next > step.nLastFrame)
            next = step.nLastFrame;
    }
    m_pTarget->SetFrame(next);
}

// Tells the listener, then takes the first that applies: repeat the step, stop at a stop step, go
// to the next step, start another loop, or stop.
void CxAnimation::OnActionDone()
{
    if (m_pListener)
        m_pListener->OnAnimationEvent(this);
    // The listener may have stopped the animation or taken its target away. It must not delete the
    // animation, whose members are read from here on.
    if (!m_pTarget || !IsRunning() || m_nPauseCount > 0)
        return;
    // Decremented before the test, so nRepeats of 3 runs the step three times in all.
    if (--m_nRepeatsLeft > 0) {
        SetCurAction(m_nCurAction, false);
        return;
    }
    // Looked up only now, since the listener may have changed the list of steps.
    const ST_ANIM_ACTION* step = StepAt(m_nCurAction);
    if (step && (step->dwFlags & KIV_ANIM_STOP)) {
        Stop();
        return;
    }
    const int32_t next = m_nCurAction + 1;
    if (next < m_Actions.GetCount()) {
        SetCurAction(next, true);
        return;
    }
    if (--m_nLoopsLeft > 0)
        SetCurAction(0, true);
    else
        Stop();
}

// ---------------------------------------------------------------------------
// The tick

int CountRunningAnimations() { return Running().GetCount(); }

void TickAnimations()
{
    CxTimer& throttle = Throttle();
    // Passes need more than 10 ms between them: at exactly 10 the call returns. Skipped time is
    // not lost, as each animation measures its own timers.
    if (throttle.IsRunning() && throttle.GetElapsed() <= uint32_t(1000 / kTicksPerSecond))
        return;
    {
        CxDispatchList<CxAnimation>& running = Running();
        CxDispatchList<CxAnimation>::Walk walk(running);
        CxListNode<CxAnimation*>* next = nullptr;
        for (CxListNode<CxAnimation*>* node = running.GetHead(); node; node = next) {
            next = node->m_pNext; // read first: an animation may stop itself
            if (node->m_Data)
                node->m_Data->Update();
        }
    }
    // Started after the updates, so the gap runs from the end of one pass to the start of the
    // next.
    throttle.Start(0);
}
