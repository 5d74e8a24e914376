// CxGameWindow: the base of every room (one screen of the game), with the
// enter, leave, update and quit operations and numbered timers that call it.
#pragma once
#include "app/frame/CxCleaner.h"
#include "app/timers/CxPauseResume.h"
#include "app/display/CxSprite.h"
#include "app/timers/CxTimerListener.h"
#include "foundation/CxLinkedList.h"

#include <cstdint>

class CxTimerCallBack;

// The id of a room the application has not stored yet.
const int32_t KIV_NO_ROOM = -1;

class CxGameWindow : public CxSprite, public CxPauseResume, public CxTimerListener {
public:
    CxGameWindow();
    // Kills and deletes every timer still running, empties the cleaner.
    ~CxGameWindow() override;

    // --- Room operations, in the order the application calls them. ---
    virtual int32_t OnPreEnter();
    virtual int32_t OnEnter();
    virtual int32_t OnPostEnter();
    virtual int32_t OnPreLeave();
    // Kills every timer and deletes them with everything else the cleaner holds.
    // Overrides call the base.
    virtual int32_t OnLeave();
    virtual int32_t OnPostLeave();
    // Once per frame while the room is current and not paused: empties the
    // cleaner.  Overrides call the base.
    virtual void OnUpdate();
    virtual void OnQuit();

    // The room's pause count is the CxPauseResume part's; the base does nothing.
    void Pause() override;
    void Resume() override;
    // The room's timer call; the base does nothing.
    void OnTimer(CxTimerCallBack* pTimer) override;

    // --- Numbered timers. ---
    // A timer that calls OnTimer every period ms until killed; one with the same
    // id is replaced.  Error 1 when it cannot be allocated.
    int32_t SetTimer(int32_t nId, uint32_t nPeriod, int32_t nUserValue);
    // Stops the timer at once and hands it to the cleaner, which deletes it at the
    // next update or leave.  An unknown id does nothing.
    int32_t KillTimer(int32_t nId);
    int32_t KillAllTimers();
    CxTimerCallBack* FindTimer(int32_t nId) const;
    // One more pause (the timer stops firing) and one less; resuming a timer that
    // is not paused does nothing.
    int32_t PauseTimer(int32_t nId);
    int32_t ResumeTimer(int32_t nId);
    int GetTimerCount() const { return m_Timers.GetCount(); }

    int32_t GetRoomID() const { return m_nRoomID; }
    void SetRoomID(int32_t nId) { m_nRoomID = nId; }
    CxCleaner& GetCleaner() { return m_Cleaner; }

protected:
    // Takes the timer out of the list, stops it and queues it for deletion.
    void Retire(CxListNode<CxTimerCallBack*>* pNode);

    int32_t m_nRoomID;
    CxCleaner m_Cleaner;
    CxLinkedList<CxTimerCallBack*> m_Timers; // running timers, owned
};
