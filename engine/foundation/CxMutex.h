// Named mutexes and the engine's one kind of worker thread.
#pragma once
#include <cstdint>

struct PlatMutex;

// A named mutex: two objects created with one name refer to one mutex.  The
// owning thread may take it again; every successful Lock is matched by Unlock.
class CxMutex {
public:
    CxMutex() : m_hMutex(nullptr) {}
    CxMutex(const char* name, int initialOwner) : m_hMutex(nullptr) { Create(name, initialOwner); }
    virtual ~CxMutex() { Close(); }

    virtual PlatMutex* Create(const char* name, int initialOwner);
    virtual void Close();
    // timeout in ms, -1 = without limit, 0 = try once.  1 when taken, else 0.
    virtual int Lock(int32_t timeoutMs);
    virtual int Unlock();

    PlatMutex* m_hMutex;
};
