/*
 * Keeps at most one platform mutex handle: Create closes the old one before opening another, and
 * without a handle Lock and Unlock return 0 and do nothing.
 */
#include "foundation/CxMutex.h"
#include "platform/PlatKernel.h"

PlatMutex* CxMutex::Create(const char* name, int initialOwner)
{
    Close();
    m_hMutex = PlatMutexOpen(name, initialOwner);
    return m_hMutex;
}

void CxMutex::Close()
{
    if (m_hMutex) {
        PlatMutexClose(m_hMutex);
        m_hMutex = nullptr;
    }
}

int CxMutex::Lock(int32_t timeoutMs)
{
    if (!m_hMutex)
        return 0;
    return PlatMutexWait(m_hMutex, timeoutMs) ? 1 : 0;
}

int CxMutex::Unlock()
{
    if (!m_hMutex)
        return 0;
    PlatMutexRelease(m_hMutex);
    return 0;
}
