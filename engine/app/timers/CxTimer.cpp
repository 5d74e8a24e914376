// CxTimer: start, stop, pause and resume on the platform tick count.
#include "app/timers/CxTimer.h"
#include "platform/PlatKernel.h"

#include <climits>

namespace {
// now - then as a signed difference: right across the wrap of the tick count.
int32_t TickDiff(uint32_t now, uint32_t then) { return static_cast<int32_t>(now - then); }
} // namespace

CxTimer::CxTimer() : m_nStart(0), m_nEnd(KIV_TIMER_STOPPED), m_nPauseTick(0), m_nPauseRemaining(0), m_bPaused(0) {}

CxTimer::~CxTimer() {}

uint32_t CxTimer::EndTick(uint32_t base, int32_t delta)
{
    // The sum is unsigned, so it wraps cleanly past the top of the tick range.
    uint32_t end = base + static_cast<uint32_t>(delta);
    // Step past the sentinels: never early, at most 2 ms late.
    if (end == KIV_TIMER_NO_END)
        end++;
    // This test must come second, because stepping past 0xFFFFFFFF lands on 0: base 0xFFFFFFF0
    // plus 15 becomes 0xFFFFFFFF, then 0, then 1.
    if (end == KIV_TIMER_STOPPED)
        end++;
    return end;
}

void CxTimer::Start(uint32_t ms)
{
    Stop();
    m_nStart = PlatGetTickCount();
    if (ms == 0) {
        m_nEnd = KIV_TIMER_NO_END;
        return;
    }
    m_nEnd = EndTick(m_nStart, ms > uint32_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(ms));
}

uint32_t CxTimer::Stop()
{
    // Read before the fields are cleared, since GetElapsed returns 0 once m_nEnd is
    // KIV_TIMER_STOPPED.
    const uint32_t elapsed = GetElapsed();
    m_nStart = 0;
    m_nEnd = KIV_TIMER_STOPPED;
    m_nPauseTick = 0;
    m_nPauseRemaining = 0;
    m_bPaused = 0;
    return elapsed;
}

int32_t CxTimer::GetRemaining() const
{
    // Tested first because m_nEnd still holds the end from before the pause until Resume moves it.
    if (m_bPaused)
        return m_nPauseRemaining;
    if (m_nEnd == KIV_TIMER_STOPPED)
        return 0;
    if (m_nEnd == KIV_TIMER_NO_END)
        return INT32_MAX;
    return TickDiff(m_nEnd, PlatGetTickCount());
}

uint32_t CxTimer::GetElapsed() const
{
    if (m_nEnd == KIV_TIMER_STOPPED)
        return 0;
    const uint32_t now = m_bPaused ? m_nPauseTick : PlatGetTickCount();
    return now - m_nStart;
}

int CxTimer::HasExpired(uint32_t now) const { return HasEnd() && TickDiff(now, m_nEnd) >= 0; }

void CxTimer::Pause()
{
    if (!IsRunning() || m_bPaused)
        return;
    // Must precede setting m_bPaused, or GetRemaining would hand back the old m_nPauseRemaining.
    m_nPauseRemaining = GetRemaining();
    m_nPauseTick = PlatGetTickCount();
    m_bPaused = 1;
}

void CxTimer::Resume()
{
    if (!IsRunning() || !m_bPaused)
        return;
    const uint32_t now = PlatGetTickCount();
    // Start 1000, end 6000, paused at 3000 and resumed at 10000: the start moves to 8000 and the
    // end to 13000, so 2000 ms stay elapsed and 3000 remain.
    m_nStart += now - m_nPauseTick;
    if (m_nEnd != KIV_TIMER_NO_END)
        m_nEnd = EndTick(now, m_nPauseRemaining);
    m_nPauseTick = 0;
    m_nPauseRemaining = 0;
    m_bPaused = 0;
}
