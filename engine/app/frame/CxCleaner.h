// CxCleaner: objects whose deletion waits for a safe point, because they may be
// given up from inside their own call (a room timer killed by its own firing).
#pragma once
#include "foundation/CxLinkedList.h"

#include <type_traits>

class CxTimerCallBack;

// A holder of one object; deleting the holder deletes what it holds.
class CxCleanerGenericBase {
public:
    virtual ~CxCleanerGenericBase() {}
};

class CxCleaner : public CxLinkedList<CxCleanerGenericBase*> {
public:
    typedef CxCleanerGenericBase GenericBase;

    // Holds one object, given as a pointer type, and deletes it with itself.
    template <class T>
    class Generic : public GenericBase {
        static_assert(std::is_pointer<T>::value, "CxCleaner holds objects by pointer");

    public:
        explicit Generic(T p) : m_p(p) {}
        ~Generic() override { delete m_p; }
        Generic(const Generic&) = delete;
        Generic& operator=(const Generic&) = delete;

    private:
        T m_p;
    };

    CxCleaner() {}
    // Deletes everything it still holds.
    ~CxCleaner() override;

    // Queues the timer for deletion; returns it.  When no holder can be had, the
    // timer is deleted at once, which the timer manager tolerates even during the
    // timer's own call.
    CxTimerCallBack* Add(CxTimerCallBack* pTimer);
    // Deletes every held object, the most recently added first.
    void Clean();
};
