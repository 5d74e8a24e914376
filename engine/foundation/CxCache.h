// The object cache: payloads of surfaces and sounds that are not in use can be
// parked in a temporary file when memory runs out, and come back on their next use.
#pragma once
#include "foundation/CxString.h"

#include <atomic>
#include <cstdint>

class CxCachedObject {
public:
    CxCachedObject();
    // A copy is a new cache object of its own: registered, empty, not loaded.
    CxCachedObject(const CxCachedObject& other);
    CxCachedObject& operator=(const CxCachedObject&) = delete;
    virtual ~CxCachedObject();

    // Every access to the payload: Lock, IsLocked, the work, Unlock.  Lock returns
    // what Touch returns.
    virtual int Lock();
    virtual void Unlock();
    // Locked and the payload is present (false when it could not be brought back).
    virtual int IsLocked();
    virtual int32_t GetLockCount();
    // -1 when loaded, else 0.
    virtual int IsLoaded();
    virtual int HasTempFile();
    virtual void ResetLockCount();
    // 0, the file error code, or 9 when the temp file is gone.
    virtual int RestoreFromFile();
    // 0 (also when there is nothing to save), or the file error code.
    virtual int SaveToFile();
    // Creates the payload; non-zero on success.
    virtual int AllocData() = 0;
    // Releases the payload.
    virtual void FreeData() = 0;

    // Marks a use; brings the payload back when it is not loaded.  0, a file error
    // code, or 1 (out of memory) when the payload could not be made.
    int Touch();
    // Releases the payload (saved to the temp file first when bSave); 1 when it was loaded.
    int Unload(int bSave);

    CxString m_strTempPath;
    void** m_ppData;    // address of the derived object's payload pointer
    uint32_t* m_pnSize; // address of the derived object's payload size in bytes
    // The use clock's value at the last use; a larger stamp is an older use.
    // Written by the cursor thread too.
    std::atomic<uint64_t> m_nUseStamp;
    int32_t m_nLockCount;
    uint32_t m_bLoaded : 1;
    uint32_t m_bRegistered : 1;

private:
    void Register();
};

// Unloads least recently used, unlocked payloads until `bytes` can be allocated.
// 1 when memory was found (or a purge is already running), else 0.  Main thread
// only: from any other thread it returns 0 at once.
int FreeCacheMemory(uint32_t bytes);
