// The object cache: registration, lock and use stamps, temp files and the purge.
#include "foundation/CxCache.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxMemory.h"
#include "foundation/CxOption.h"
#include "foundation/kivmisc.h"
#include "platform/PlatFile.h"
#include "platform/PlatKernel.h"

#include <cstdlib>
#include <cstring>

namespace {

typedef CxLinkedList<CxCachedObject*> CacheList;

// Plain pointer: made by the first cache object, its nodes freed at exit.
CacheList* g_pCacheList = nullptr;
bool g_bCacheClosed = false;

// 64 bits, so the count-down never wraps and stamps keep their order.  Atomic:
// the cursor thread also marks uses.
std::atomic<uint64_t> g_nUseClock{UINT64_MAX};
uint64_t g_nPurgeThreshold = UINT64_MAX;
bool g_bPurging = false;

// Every unlocked payload is reached once the threshold meets the clock, which
// halving does in at most 64 passes; the bound only guards against a clock that
// another thread keeps moving.
const int kMaxPurgePasses = 128;

void FreeCacheList()
{
    CacheList* list = g_pCacheList;
    g_pCacheList = nullptr;
    g_bCacheClosed = true;
    delete list; // the nodes only: the objects are their owners'
}

CacheList* GetCacheList()
{
    if (!g_pCacheList && !g_bCacheClosed) {
        g_pCacheList = new CacheList;
        if (g_pCacheList) {
            MemSetPurgeFunc(FreeCacheMemory);
            std::atexit(FreeCacheList);
        }
    }
    return g_pCacheList;
}

// [Engine] CacheDir, else (also for a folder too long to be kept whole) the temp
// folder; absolute, without a trailing separator.  Nothing is reported here, inside
// a purge: the application reports a refused CacheDir at its start.
void GetCacheFolder(char* out, size_t outSize)
{
    char folder[KIV_MAX_PATH];
    folder[0] = '\0';
    if (g_pAppOptions)
        g_pAppOptions->GetPathSetting("Engine", "CacheDir", folder, "", sizeof folder, 0);
    if (!folder[0])
        GetTempDir(folder, sizeof folder);
    size_t n = std::strlen(folder);
    if (n > 1 && (folder[n - 1] == '\\' || folder[n - 1] == '/'))
        folder[n - 1] = '\0';
    if (!GetFullPath(out, folder, outSize))
        out[0] = '\0';
}

} // namespace

CxCachedObject::CxCachedObject()
    : m_ppData(nullptr),
      m_pnSize(nullptr),
      m_nUseStamp(g_nUseClock.load()),
      m_nLockCount(0),
      m_bLoaded(0),
      m_bRegistered(0)
{
    Register();
}

CxCachedObject::CxCachedObject(const CxCachedObject&)
    : m_ppData(nullptr),
      m_pnSize(nullptr),
      m_nUseStamp(g_nUseClock.load()),
      m_nLockCount(0),
      m_bLoaded(0),
      m_bRegistered(0)
{
    Register();
}

void CxCachedObject::Register()
{
    CacheList* list = GetCacheList();
    if (list && list->AddTail(this))
        m_bRegistered = 1;
}

CxCachedObject::~CxCachedObject()
{
    if (m_bRegistered && g_pCacheList) {
        CacheList::Node* node = g_pCacheList->Find(this);
        if (node)
            g_pCacheList->Remove(node);
    }
    if (!m_strTempPath.IsEmpty())
        RemoveFile(m_strTempPath);
    m_bRegistered = 0;
}

int CxCachedObject::Lock()
{
    m_nLockCount++;
    return Touch();
}

void CxCachedObject::Unlock() { m_nLockCount--; }

int CxCachedObject::IsLocked() { return (m_nLockCount > 0 && m_bLoaded) ? 1 : 0; }

int32_t CxCachedObject::GetLockCount() { return m_nLockCount; }

int CxCachedObject::IsLoaded() { return m_bLoaded ? -1 : 0; }

int CxCachedObject::HasTempFile() { return m_strTempPath.IsEmpty() ? 0 : 1; }

void CxCachedObject::ResetLockCount() { m_nLockCount = 0; }

int CxCachedObject::Touch()
{
    m_nUseStamp.store(g_nUseClock.fetch_sub(1) - 1);
    if (m_bLoaded)
        return 0;
    // Marked loaded first, so that a lock taken while the payload is made does not
    // start making it again.
    m_bLoaded = 1;
    m_bLoaded = (AllocData() & 1) ? 1 : 0;
    if (!m_bLoaded)
        return KIV_ERR_NOMEMORY; // the temp file is kept for the next try
    return RestoreFromFile();
}

int CxCachedObject::Unload(int bSave)
{
    if (!m_bLoaded)
        return 0;
    if (bSave)
        SaveToFile();
    FreeData();
    m_bLoaded = 0;
    ResetLockCount();
    return 1;
}

int CxCachedObject::SaveToFile()
{
    if (!m_ppData || !*m_ppData || !m_pnSize || *m_pnSize == 0)
        return 0;
    char parent[KIV_MAX_PATH];
    char folder[KIV_MAX_PATH];
    GetCacheFolder(parent, sizeof parent);
    // A private folder (mode 0700) made once under the cache folder: nobody else
    // can plant or read our files there.
    // The cache reports nothing itself (a purge runs inside a failed allocation):
    // the code is returned and the payload is released unsaved.
    if (!parent[0] || !PlatGetPrivateTempDir(parent, folder, sizeof folder))
        return KIV_ERR_CREATE;
    if (std::strlen(folder) + 23 > static_cast<size_t>(CxString::kMaxFormatted))
        return KIV_ERR_CREATE;
    if (!m_strTempPath.IsEmpty()) // cannot happen while loaded, but never orphan a file
        RemoveFile(m_strTempPath);

    // Tick count and payload address name the file; a name in use (same tick, an
    // address used again) moves on to the next tick value.
    uint32_t tick = PlatGetTickCount();
    uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(*m_ppData));
    for (int attempt = 0; attempt < 64; attempt++) {
        m_strTempPath.Format("%s%c%08lx_%08lx.tmp", folder, '\\', static_cast<unsigned long>(tick + attempt),
                             static_cast<unsigned long>(address));
        if (!FileExists(m_strTempPath))
            break;
    }
    CxFile file;
    if (file.Create(m_strTempPath, 0x22 | KIV_FILE_EXCLUSIVE) == 0) {
        file.Write(*m_ppData, static_cast<int32_t>(*m_pnSize));
        file.Close();
    }
    return file.m_nError;
}

int CxCachedObject::RestoreFromFile()
{
    if (m_strTempPath.IsEmpty())
        return 0;
    int32_t result = KIV_ERR_NOTFOUND;
    if (FileExists(m_strTempPath)) {
        result = 0;
        if (m_ppData && *m_ppData && m_pnSize && *m_pnSize) {
            // Read-write ("r+b", our own 0600 file): a read-only open that failed
            // would ask for the game disc, which cannot hold a temp file.
            CxFile file;
            if (file.Open(m_strTempPath, KIV_FILE_READWRITE) == 0) {
                file.Read(*m_ppData, static_cast<int32_t>(*m_pnSize));
                file.Close();
            }
            result = file.m_nError;
        }
        RemoveFile(m_strTempPath);
    }
    m_strTempPath.Empty();
    return result;
}

int FreeCacheMemory(uint32_t bytes)
{
    // The cache list and the payloads belong to the main thread.
    if (!IsMainThread())
        return 0;
    // A purge that itself allocates must not start another.
    if (g_bPurging)
        return 1;
    g_bPurging = true;
    int found = 0;
    for (int pass = 0; pass < kMaxPurgePasses; pass++) {
        // Halfway from the last threshold toward the clock: each pass reaches more
        // recently used objects.
        uint64_t clock = g_nUseClock.load();
        g_nPurgeThreshold = clock + (g_nPurgeThreshold - clock) / 2;
        if (!g_pCacheList || g_pCacheList->IsEmpty())
            break;
        int candidates = 0;
        for (CacheList::Node* node = g_pCacheList->GetHead(); node; node = node->m_pNext) {
            CxCachedObject* obj = node->m_Data;
            if (!obj->IsLoaded() || obj->GetLockCount() > 0)
                continue;
            candidates++;
            if (obj->m_nUseStamp.load() >= g_nPurgeThreshold)
                obj->Unload(1);
        }
        if (candidates == 0)
            break;
        void* trial = MemRawAlloc(bytes);
        if (trial) {
            MemRawFree(trial);
            found = 1;
            break;
        }
    }
    g_bPurging = false;
    return found;
}
