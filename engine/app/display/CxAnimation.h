// CxAnimation: timed steps (ST_ANIM_ACTION) that place, move and animate one
// sprite, ticked by TickAnimations; CxAnimationListener hears when steps end.
#pragma once
#include "app/timers/CxPauseResume.h"
#include "app/timers/CxTimer.h"
#include "foundation/CxError.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxObject.h"
#include "foundation/CxRect.h"

#include <cstdint>

class CxSprite;
class CxAnimation;

// One step: fourteen 32-bit fields.
struct ST_ANIM_ACTION {
    uint32_t dwFlags; // KIV_ANIM_* below
    int32_t x;        // where to place the sprite (KIV_ANIM_POSITION)
    int32_t y;
    int32_t nTargetX; // where to move it (KIV_ANIM_MOVE)
    int32_t nTargetY;
    int32_t nAnchor;     // anchor of position and movement (KIV_ANIM_ANCHOR)
    int32_t nZ;          // z order (KIV_ANIM_Z)
    float fSpeed;        // pixels per second (KIV_ANIM_MOVE); 1.0 unless KIV_ANIM_SPEED
    int32_t nRepeats;    // runs of the step (KIV_ANIM_REPEAT)
    int32_t nDuration;   // ms (KIV_ANIM_DURATION)
    float fFrameRate;    // frames per second (KIV_ANIM_FRAMERATE)
    int32_t nFirstFrame; // set at the start (KIV_ANIM_FIRSTFRAME), start of the range
    int32_t nLastFrame;  // end of the range (KIV_ANIM_LASTFRAME)
    uint32_t dwReserved; // copied, unused
};
static_assert(sizeof(ST_ANIM_ACTION) == 14 * 4, "ST_ANIM_ACTION is fourteen 32-bit fields");

// Step flags.
enum : uint32_t {
    KIV_ANIM_POSITION = 0x1,           // place at (x, y) at the start; also marks backward frame stepping
    KIV_ANIM_MOVE = 0x2,               // move toward the target point; the step ends on arrival
    KIV_ANIM_ANCHOR = 0x4,             // use nAnchor (else top-left)
    KIV_ANIM_Z = 0x8,                  // set the z order at the start
    KIV_ANIM_SPEED = 0x10,             // keep fSpeed (else it becomes 1.0)
    KIV_ANIM_REPEAT = 0x20,            // run nRepeats times (else once)
    KIV_ANIM_DURATION = 0x40,          // the step ends after nDuration ms
    KIV_ANIM_FRAMERATE = 0x80,         // step frames at fFrameRate
    KIV_ANIM_FIRSTFRAME = 0x100,       // set nFirstFrame at the start
    KIV_ANIM_LASTFRAME = 0x200,        // ends when nLastFrame shows; forward stepping stops there
    KIV_ANIM_FRAMEOFFSET = 0x20000000, // frame = first + steps; no last-frame end
    KIV_ANIM_NOTIFYMOVE = 0x40000000,  // tell the listener after every movement
    KIV_ANIM_STOP = 0x80000000u        // stop the animation when this step is done
};

// Animation state flags.
enum : uint32_t {
    KIV_ANIMF_RUNNING = 0x1,
    KIV_ANIMF_RELATIVE = 0x2, // step positions add to the sprite's position
    KIV_ANIMF_IGNOREPOS = 0x4 // no placing and no movement
};

// Told when a step ends and, when the step asks for it, after every movement.
class CxAnimationListener {
public:
    virtual ~CxAnimationListener() {}
    virtual void OnAnimationEvent(CxAnimation* pAnimation) = 0;
};

class CxAnimation : public CxObject, public CxError, public CxPauseResume {
public:
    CxAnimation();
    // Removes every step and leaves the running list.
    ~CxAnimation() override;
    CxAnimation(const CxAnimation&) = delete;
    CxAnimation& operator=(const CxAnimation&) = delete;

    // Runs from the step at index; joins the running list.  Loops left are not
    // reset (only SetLoops does).
    virtual void Start(int32_t nIndex);
    virtual void Stop();
    // -1 while running, else 0.
    virtual int IsRunning() const;
    virtual void SetRelative(bool bRelative);
    virtual int IsRelative() const;
    virtual void SetIgnorePosition(bool bIgnore);
    virtual int IsIgnoringPosition() const;
    // Loops and loops left.
    virtual void SetLoops(int32_t nLoops);
    virtual int32_t GetLoops() const;
    virtual void SetTarget(CxSprite* pTarget);
    virtual CxSprite* GetTarget() const;
    virtual void SetListener(CxAnimationListener* pListener);
    virtual CxAnimationListener* GetListener() const;
    // Copies n records in before the step at index (appended at or past the end).
    virtual void InsertActions(int32_t nIndex, const ST_ANIM_ACTION* pActions, int32_t nCount);
    virtual void RemoveAction(int32_t nIndex);
    virtual void RemoveAllActions();
    virtual void AppendActions(const ST_ANIM_ACTION* pActions, int32_t nCount);
    virtual void PrependActions(const ST_ANIM_ACTION* pActions, int32_t nCount);
    // Begins the step (taken modulo the count); bReset sets its repeats anew.
    virtual void SetCurAction(int32_t nIndex, bool bReset);
    virtual int32_t GetCurAction() const;
    virtual int32_t GetActionCount() const;
    // The stored step (-1: the current one); null outside the list.
    virtual ST_ANIM_ACTION* GetAction(int32_t nIndex) const;
    virtual int32_t GetRepeatsLeft() const;
    // One tick: end tests, movement and frame stepping of the current step.
    virtual void Update();
    // Tells the listener, then repeats the step, moves to the next one, loops
    // or stops.
    virtual void OnActionDone();

    // Pause and resume every running timer (the owner keeps the pause count).
    void Pause() override;
    void Resume() override;

protected:
    template <class F>
    void ForEachTimer(F f)
    {
        f(m_FrameTimer);
        f(m_MoveTimer);
        f(m_DurationTimer);
    }
    // The step at index modulo the count; null without steps.
    ST_ANIM_ACTION* StepAt(int32_t nIndex) const;
    // The duration timer for a step: its duration less the lateness of the one
    // before; stopped for a step without a duration.
    void StartDuration(const ST_ANIM_ACTION& step);
    // One movement toward the target point; pos is the sprite's position.
    void MoveTarget(const ST_ANIM_ACTION& step, int nAnchor, const CxPoint& pos);
    // Frame stepping once the frame timer has run out.
    void StepFrames(const ST_ANIM_ACTION& step);

    CxLinkedList<ST_ANIM_ACTION*> m_Actions; // owned copies
    CxTimer m_FrameTimer;
    CxTimer m_MoveTimer;
    CxTimer m_DurationTimer;
    CxAnimationListener* m_pListener;
    CxSprite* m_pTarget;
    float m_fX; // current position at the step's anchor
    float m_fY;
    int32_t m_nCurAction;
    int32_t m_nRepeatsLeft;
    int32_t m_nLoops;
    int32_t m_nLoopsLeft;
    uint32_t m_dwFlags; // KIV_ANIMF_*
};

// The ms between frames at a rate: 1000 / rate truncated, at least 1; 0 for a
// rate that steps nothing (0, negative or not a number).
int32_t AnimFramePeriod(float fFrameRate);

// The per-pass callback of the application: when more than 10 ms have passed
// since the last tick, Update of every running animation in list order.  An
// animation may stop itself or any other one during its update.
void TickAnimations();
// Animations in the running list now.
int CountRunningAnimations();
