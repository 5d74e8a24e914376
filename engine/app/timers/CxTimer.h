// CxTimer: a millisecond timer on the system tick count with start, elapsed,
// remaining, pause and resume.  Tick differences are taken as signed 32-bit
// values, so the timer keeps working across the wrap of the tick count.
#pragma once
#include "app/timers/CxPauseResume.h"

#include <cstdint>

// End tick values with a meaning of their own; no start time produces them.
const uint32_t KIV_TIMER_STOPPED = 0;
const uint32_t KIV_TIMER_NO_END = 0xFFFFFFFFu;

class CxTimer : public CxPauseResume {
public:
    CxTimer();
    ~CxTimer() override;

    // Starts anew now; ms 0 means no end.  Durations are capped at INT32_MAX ms
    // (about 24 days), the reach of a signed tick difference.
    void Start(uint32_t ms);
    // Returns the elapsed ms and clears the timer (the pause count stays).
    uint32_t Stop();
    // ms left before the end: negative once the end has passed, INT32_MAX without
    // end, 0 when stopped.  While paused, the time left at the pause.
    int32_t GetRemaining() const;
    // ms since the start, frozen while paused; 0 when stopped.
    uint32_t GetElapsed() const;
    // Freeze and thaw a running timer: the paused time counts neither as elapsed
    // nor against the end.
    void Pause() override;
    void Resume() override;

    int IsRunning() const { return m_nEnd != KIV_TIMER_STOPPED; }
    int IsPaused() const { return m_bPaused; }
    int HasEnd() const { return m_nEnd != KIV_TIMER_STOPPED && m_nEnd != KIV_TIMER_NO_END; }
    // Running with an end that now has reached.
    int HasExpired(uint32_t now) const;
    uint32_t GetStartTick() const { return m_nStart; }
    uint32_t GetEndTick() const { return m_nEnd; }

protected:
    // base + delta as an end tick, moved past the sentinels (at most 2 ms later).
    static uint32_t EndTick(uint32_t base, int32_t delta);

    uint32_t m_nStart;
    uint32_t m_nEnd; // KIV_TIMER_STOPPED, KIV_TIMER_NO_END or the end tick
    uint32_t m_nPauseTick;
    int32_t m_nPauseRemaining; // GetRemaining at the pause
    int m_bPaused;
};
