// CxTimerCallBack: a timer that calls its listener every period and once at its
// end, polled by the timer manager once per main-loop pass.
#pragma once
#include "app/timers/CxTimer.h"
#include "app/timers/CxTimerListener.h"

#include <cstdint>

// Period meaning "only at the end".
const uint32_t KIV_TIMER_END_ONLY = 0xFFFFFFFFu;

class CxTimerCallBack : public CxTimer {
public:
    // Registers with the timer manager (made by the first timer).
    CxTimerCallBack();
    // Leaves the manager (deleted with the last timer).
    ~CxTimerCallBack() override;
    CxTimerCallBack(const CxTimerCallBack&) = delete;
    CxTimerCallBack& operator=(const CxTimerCallBack&) = delete;

    // Forgets the last call, so the next period counts from the (shifted) start.
    void Resume() override;

    void SetListener(CxTimerListener* pListener) { m_pListener = pListener; }
    CxTimerListener* GetListener() const { return m_pListener; }
    void SetPeriod(uint32_t ms) { m_nPeriod = ms; }
    uint32_t GetPeriod() const { return m_nPeriod; }
    void SetUserValue(int32_t value) { m_nUserValue = value; }
    int32_t GetUserValue() const { return m_nUserValue; }
    void SetId(int32_t id) { m_nId = id; }
    int32_t GetId() const { return m_nId; }

    // One poll at tick now (the manager's pass): a periodic call when a period has
    // passed since the last one, or, at the end, Stop and one last call.
    void Poll(uint32_t now);

protected:
    CxTimerListener* m_pListener; // null: nobody is called
    uint32_t m_nPeriod;
    uint32_t m_nLastCall;
    int m_bCalled; // m_nLastCall holds a tick (0 is a tick like any other)
    int32_t m_nUserValue;
    int32_t m_nId;
};
