// CxPauseResume: the interface of objects that can be paused and resumed, with
// the pause count that their callers keep (Pause at 0 -> 1, Resume at 1 -> 0).
#pragma once
#include <cstdint>

class CxPauseResume {
public:
    CxPauseResume() : m_nPauseCount(0) {}
    virtual ~CxPauseResume() {}

    // Called by the owner of the count; neither changes it.
    virtual void Pause() = 0;
    virtual void Resume() = 0;

    // The callers' rule in one place: one more pause (Pause when the count became 1)
    // and one less (Resume when it became 0).  Both return the new count.
    int32_t AddPause()
    {
        if (++m_nPauseCount == 1)
            Pause();
        return m_nPauseCount;
    }
    int32_t RemovePause()
    {
        if (--m_nPauseCount == 0)
            Resume();
        return m_nPauseCount;
    }
    int32_t GetPauseCount() const { return m_nPauseCount; }

    int32_t m_nPauseCount;
};
