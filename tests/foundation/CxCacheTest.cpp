/*
 * Puts the object cache under simulated memory shortage and checks what it unloads, saves and
 * restores. The fixture installs FaultHeap as the heap, and each test sets g_capacity, usually
 * through Pressure, relative to the payload bytes that TestObject counts in g_inUse.
 * FreeCacheMemory or Alloc then has to unload objects to make room. TestObject fills its payload
 * with a seeded pattern, so a test can tell bytes restored from the temp file from fresh ones.
 * SetUp lifts the capacity again, while g_inUse comes back down through FreeData as objects are
 * destroyed.
 */
#include "foundation/CxCache.h"
#include "foundation/CxMemory.h"
#include "foundation/CxOption.h"
#include "foundation/kivmisc.h"
#include "platform/PlatKernel.h"
#include "tests/support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Fault-injecting heap: large requests fail once the payloads in use and the
// request would pass the capacity.  Small blocks (strings, list nodes) always work.
const size_t kLarge = 64 * 1024;
// Four times kLarge, so each payload request is subject to the capacity check.
const uint32_t kPayload = 256 * 1024;
// SIZE_MAX switches the limit off, since no sum can exceed it.
size_t g_capacity = SIZE_MAX;
// Counts payload bytes only. AllocData and FreeData keep it, because FaultHeap sees requests but
// no frees; a block a test takes directly with Alloc is not counted.
size_t g_inUse = 0;

void* FaultHeap(size_t size)
{
    // Requests below 64 KiB pass even at capacity 0, so the cache can still build its strings and
    // list nodes while payloads are refused.
    if (size >= kLarge && g_inUse + size > g_capacity)
        return nullptr;
    return std::malloc(size);
}

// A payload of bytes, filled with a pattern by the test.
class TestObject : public CxCachedObject {
public:
    explicit TestObject(uint32_t size) : m_pBits(nullptr), m_nBytes(size)
    {
        // The base gets the addresses of this object's own pointer and size, so it sees their
        // current values after each allocation and free.
        m_ppData = reinterpret_cast<void**>(&m_pBits);
        m_pnSize = &m_nBytes;
    }
    // Copies the size but not the bytes: the copy starts unloaded and points the base at its own
    // members. With the source's addresses it would work on the other object's payload.
    TestObject(const TestObject& other) : CxCachedObject(other), m_pBits(nullptr), m_nBytes(other.m_nBytes)
    {
        m_ppData = reinterpret_cast<void**>(&m_pBits);
        m_pnSize = &m_nBytes;
    }
    // Unload has to run here, while the derived part still exists: during the base destructor a
    // virtual call no longer reaches this FreeData. The 0 means the payload is not saved.
    ~TestObject() override { Unload(0); }

    int AllocData() override
    {
        // failAlloc wins over the empty case. Otherwise a size of 0 counts as success with m_pBits
        // left null.
        if (failAlloc || m_nBytes == 0)
            return failAlloc ? 0 : 1;
        m_pBits = static_cast<uint8_t*>(Alloc(m_nBytes, 1));
        if (!m_pBits)
            return 0;
        // Counted only once the block exists, so that the subtraction in FreeData balances it.
        g_inUse += m_nBytes;
        return 1;
    }
    // May run with nothing allocated. Clearing m_pBits keeps one block from being freed or
    // subtracted twice.
    void FreeData() override
    {
        if (m_pBits) {
            Free(m_pBits);
            g_inUse -= m_nBytes;
            m_pBits = nullptr;
        }
        // Runs last, when the block is released and no longer counted, so a purge started from the
        // hook does not find a half-freed payload.
        if (onFree)
            onFree();
    }
    // Byte i is seed + i * 7 cut to 8 bits: seed 9 gives 9, 16, 23 and so on. The payload must be
    // loaded.
    void Fill(uint8_t seed)
    {
        for (uint32_t i = 0; i < m_nBytes; i++)
            m_pBits[i] = static_cast<uint8_t>(seed + i * 7);
    }
    // An unloaded payload holds no pattern. Two different seeds differ at each position, so a
    // wrong seed already fails at byte 0.
    bool Holds(uint8_t seed) const
    {
        if (!m_pBits)
            return false;
        for (uint32_t i = 0; i < m_nBytes; i++)
            if (m_pBits[i] != static_cast<uint8_t>(seed + i * 7))
                return false;
        return true;
    }
    // A loaded, unlocked object with its pattern.
    void Prepare(uint8_t seed)
    {
        // A failed ASSERT leaves only this helper; the calling test records the failure but runs
        // on.
        ASSERT_EQ(Lock(), 0);
        ASSERT_TRUE(IsLocked());
        Fill(seed);
        Unlock();
    }
    // The stored path can contain backslashes, which POSIX calls take as ordinary characters. This
    // form suits lstat and fopen.
    std::string TempFile() const
    {
        std::string s = static_cast<const char*>(m_strTempPath);
        for (char& c : s)
            if (c == '\\')
                c = '/';
        return s;
    }

    uint8_t* m_pBits;
    uint32_t m_nBytes;
    // Nonzero makes AllocData fail without asking the heap.
    int failAlloc = 0;
    void (*onFree)() = nullptr;
};

// lstat does not follow links, so a dangling link counts as existing too.
bool Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

class CacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        root = folder.Path().string();
        setenv("TEMP", (root + "\\").c_str(), 1);
        g_capacity = SIZE_MAX;
        // Installed by the cache when its list is made; other tests may have reset it.
        MemSetPurgeFunc(FreeCacheMemory);
        MemSetHeapFunc(FaultHeap);
    }
    void TearDown() override
    {
        // The heap hook, TEMP and the clock are process-wide and would otherwise carry over into
        // later tests.
        MemSetHeapFunc(nullptr);
        unsetenv("TEMP");
        PlatSetTestClock(0, 0);
        // The message is evaluated only when the check fails, so there is a first report to index.
        EXPECT_TRUE(errors.Reports().empty()) << errors.Reports()[0].text;
    }
    // Files in the private cache folders under root.
    std::vector<std::string> CacheFiles() const
    {
        std::vector<std::string> files;
        DIR* top = opendir(root.c_str());
        if (!top)
            return files;
        while (dirent* d = readdir(top)) {
            if (std::strncmp(d->d_name, "kiv-", 4) != 0)
                continue;
            std::string sub = root + "/" + d->d_name;
            DIR* inner = opendir(sub.c_str());
            // Reuses d, which is fine because sub is already built and the outer loop assigns d
            // again before reading it.
            while (inner && (d = readdir(inner)))
                if (d->d_name[0] != '.')
                    files.push_back(sub + "/" + d->d_name);
            if (inner)
                closedir(inner);
        }
        closedir(top);
        return files;
    }
    // Measured from the bytes in use now, so call it after the payloads are loaded. Pressure(0)
    // refuses further large requests until something is unloaded.
    void Pressure(size_t room) { g_capacity = g_inUse + room; }

    kivtest::TempFolder folder;
    kivtest::ErrorRecorder errors;
    std::string root;
};

TEST_F(CacheTest, LockedObjectSurvivesThePurgeAndGoesOnceUnlocked)
{
    TestObject a(kPayload);
    TestObject b(kPayload);
    a.Prepare(1);
    b.Prepare(2);
    ASSERT_EQ(a.Lock(), 0);
    Pressure(0);
    EXPECT_EQ(FreeCacheMemory(kPayload), 1); // b alone gives enough
    // IsLoaded answers -1 for loaded and 0 for unloaded, so a comparison with 1 would fail.
    EXPECT_EQ(a.IsLoaded(), -1);
    EXPECT_TRUE(a.IsLocked());
    EXPECT_TRUE(a.Holds(1));
    EXPECT_EQ(b.IsLoaded(), 0);

    // Set again because b's bytes are gone: the capacity drops from 524288 to 262144, and the
    // space b gave up no longer counts as room.
    Pressure(0);
    EXPECT_EQ(FreeCacheMemory(kPayload), 0); // only the locked one is left
    EXPECT_EQ(a.IsLoaded(), -1);
    a.Unlock();
    EXPECT_EQ(FreeCacheMemory(kPayload), 1);
    EXPECT_EQ(a.IsLoaded(), 0);
    EXPECT_EQ(a.GetLockCount(), 0);
}

TEST_F(CacheTest, UnloadedPayloadComesBackFromAPrivateTempFileThatIsThenGone)
{
    TestObject a(kPayload);
    a.Prepare(9);
    Pressure(0);
    ASSERT_EQ(FreeCacheMemory(kPayload), 1);
    ASSERT_EQ(a.IsLoaded(), 0);
    ASSERT_EQ(a.HasTempFile(), 1);
    std::string file = a.TempFile();
    std::vector<std::string> files = CacheFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], file);
    struct stat st;
    ASSERT_EQ(lstat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(static_cast<uint32_t>(st.st_size), kPayload);
    // Hides the fixture's member of the same name for the rest of this test.
    std::string folder = file.substr(0, file.rfind('/'));
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    g_capacity = SIZE_MAX;
    EXPECT_EQ(a.Lock(), 0);
    EXPECT_TRUE(a.IsLocked());
    EXPECT_TRUE(a.Holds(9));
    EXPECT_EQ(a.HasTempFile(), 0);
    EXPECT_FALSE(Exists(file));
    a.Unlock();
}

TEST_F(CacheTest, TempFileNameHasTickAndAddressAfterOneSeparator)
{
    PlatSetTestClock(1, 0x1234ABCD);
    TestObject a(kPayload);
    a.Prepare(3);
    // Read before the purge, because FreeData clears m_pBits. Only the low 32 bits go into the
    // name.
    uint32_t address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a.m_pBits));
    Pressure(0);
    ASSERT_EQ(FreeCacheMemory(kPayload), 1);
    std::string path = static_cast<const char*>(a.m_strTempPath);
    char tail[40];
    std::snprintf(tail, sizeof tail, "\\1234abcd_%08x.tmp", address);
    // Keeps the subtraction in the substr call below from wrapping round.
    ASSERT_GT(path.size(), std::strlen(tail));
    EXPECT_EQ(path.substr(path.size() - std::strlen(tail)), tail);
    EXPECT_EQ(path.rfind(root + "/kiv-", 0), 0u) << path; // TEMP's trailing "\" dropped
    EXPECT_EQ(path.find("\\\\"), std::string::npos);

    // A name already taken (same tick, same address) moves on to the next tick.
    g_capacity = SIZE_MAX;
    TestObject b(kPayload);
    b.Prepare(4);
    std::string folder = a.TempFile().substr(0, a.TempFile().rfind('/'));
    char taken[64];
    // b must be loaded by now, since its block address is part of the name to occupy.
    std::snprintf(taken, sizeof taken, "/1234abcd_%08x.tmp",
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(b.m_pBits)));
    FILE* f = std::fopen((folder + taken).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("other", f);
    std::fclose(f);
    Pressure(0);
    ASSERT_EQ(FreeCacheMemory(kPayload), 1);
    ASSERT_EQ(b.IsLoaded(), 0);
    EXPECT_NE(b.TempFile(), folder + taken);
    // Tick 1234abcd plus one is 1234abce.
    EXPECT_NE(b.TempFile().find("/1234abce_"), std::string::npos) << b.TempFile();
    struct stat st;
    ASSERT_EQ(lstat((folder + taken).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 5); // the other file is untouched
}

TEST_F(CacheTest, DestroyingAParkedObjectDeletesItsFile)
{
    std::string file;
    {
        TestObject a(kPayload);
        a.Prepare(5);
        Pressure(0);
        ASSERT_EQ(FreeCacheMemory(kPayload), 1);
        file = a.TempFile();
        ASSERT_TRUE(Exists(file));
    }
    EXPECT_FALSE(Exists(file));
    EXPECT_TRUE(CacheFiles().empty());
    // The destroyed object left the cache list: a purge does not reach it.
    g_capacity = 0;
    EXPECT_EQ(FreeCacheMemory(kPayload), 0);
}

TEST_F(CacheTest, OlderUseIsUnloadedFirst)
{
    TestObject a(kPayload);
    TestObject b(kPayload);
    TestObject c(kPayload);
    c.Prepare(0);
    a.Prepare(1);
    b.Prepare(2);
    // A larger stamp means an older use: prepared in the order c, a, b, the stamps fall.
    EXPECT_GT(a.m_nUseStamp.load(), b.m_nUseStamp.load());
    EXPECT_GT(c.m_nUseStamp.load(), a.m_nUseStamp.load());
    c.Lock(); // c is older but locked
    Pressure(1024);
    // One payload has to go: a, the older use, goes first (b may go in the same
    // pass, when the threshold steps over both stamps at once).
    ASSERT_EQ(FreeCacheMemory(kPayload), 1);
    EXPECT_EQ(a.IsLoaded(), 0);
    EXPECT_EQ(c.IsLoaded(), -1);
    c.Unlock();
}

TEST_F(CacheTest, AllocatorPurgesTheCacheWhenTheHeapRefuses)
{
    TestObject a(kPayload);
    TestObject b(kPayload);
    a.Prepare(1);
    b.Prepare(2);
    // Two payloads in use give a capacity of 526336. The request would bring the total to 786432
    // and is refused; with a unloaded it comes to 524288 and leaves 2048 for overhead.
    Pressure(2048); // short of the request; enough with one payload gone
    void* block = Alloc(kPayload, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(a.IsLoaded(), 0);
    EXPECT_EQ(b.IsLoaded(), -1);
    Free(block);
    g_capacity = SIZE_MAX;
    a.Lock();
    EXPECT_TRUE(a.Holds(1));
    a.Unlock();
}

TEST_F(CacheTest, FailedAllocDataLeavesTheObjectUnlockedAndKeepsTheFile)
{
    TestObject a(kPayload);
    a.Prepare(7);
    Pressure(0);
    ASSERT_EQ(FreeCacheMemory(kPayload), 1);
    std::string file = a.TempFile();
    // With the limit lifted, the failure below comes from failAlloc alone.
    g_capacity = SIZE_MAX;
    a.failAlloc = 1;
    EXPECT_EQ(a.Lock(), KIV_ERR_NOMEMORY);
    EXPECT_FALSE(a.IsLocked()); // callers skip the work
    EXPECT_EQ(a.IsLoaded(), 0);
    EXPECT_TRUE(Exists(file)); // the saved payload is not thrown away
    // An Unlock after a failed Lock must not upset the count: the next Lock still has to give a
    // locked object.
    a.Unlock();
    a.failAlloc = 0;
    EXPECT_EQ(a.Lock(), 0);
    EXPECT_TRUE(a.IsLocked());
    EXPECT_TRUE(a.Holds(7));
    EXPECT_FALSE(Exists(file));
    a.Unlock();
}

TEST_F(CacheTest, EmptyPayloadIsUnloadedWithoutAFile)
{
    TestObject a(0);
    ASSERT_EQ(a.Lock(), 0);
    a.Unlock();
    ASSERT_EQ(a.IsLoaded(), -1);
    g_capacity = 0;
    // The object is unloaded but gives back no bytes, so the purge still answers 0.
    EXPECT_EQ(FreeCacheMemory(kPayload), 0);
    EXPECT_EQ(a.IsLoaded(), 0);
    EXPECT_EQ(a.HasTempFile(), 0);
    EXPECT_TRUE(CacheFiles().empty());
    EXPECT_EQ(a.Lock(), 0);
    EXPECT_EQ(a.IsLoaded(), -1);
    a.Unlock();
}

// The hook is a plain function pointer and cannot carry state, so its result goes through this
// global.
int g_nestedResult = -1;
void PurgeAgain() { g_nestedResult = FreeCacheMemory(16); }

TEST_F(CacheTest, PurgeStartedDuringAPurgeReturnsOneAtOnce)
{
    TestObject a(kPayload);
    a.Prepare(1);
    a.onFree = PurgeAgain;
    g_nestedResult = -1;
    Pressure(0);
    EXPECT_EQ(FreeCacheMemory(kPayload), 1);
    // A value still at -1 would mean that the hook never ran.
    EXPECT_EQ(g_nestedResult, 1);
    a.onFree = nullptr;
}

TEST_F(CacheTest, PurgeFromAnotherThreadReturnsZeroAtOnce)
{
    TestObject a(kPayload);
    a.Prepare(1);
    Pressure(0);
    int result = -1;
    std::thread t([&] { result = FreeCacheMemory(kPayload); });
    t.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(a.IsLoaded(), -1);
}

TEST_F(CacheTest, UnloadWithoutSavingAndCopies)
{
    TestObject a(kPayload);
    a.Prepare(1);
    a.Lock();
    EXPECT_EQ(a.Unload(0), 1);
    EXPECT_EQ(a.GetLockCount(), 0); // reset by the unload
    EXPECT_EQ(a.HasTempFile(), 0);
    EXPECT_EQ(a.Unload(0), 0);
    a.Lock();
    // The zeroed payload fails at byte 0, where seed 1 expects 1.
    EXPECT_FALSE(a.Holds(1)); // back empty (zeroed)
    a.Unlock();
}

TEST_F(CacheTest, CopyIsACacheObjectOfItsOwn)
{
    TestObject a(kPayload);
    a.Prepare(1);
    TestObject copy(a);
    EXPECT_EQ(copy.IsLoaded(), 0);
    EXPECT_EQ(copy.HasTempFile(), 0);
    EXPECT_EQ(copy.GetLockCount(), 0);
    copy.Prepare(2);
    EXPECT_TRUE(a.Holds(1));
    Pressure(0);
    // The request of 524288 equals the capacity, so it fits only when both payloads are gone.
    EXPECT_EQ(FreeCacheMemory(2 * kPayload), 1); // both registered: both go
    EXPECT_EQ(a.IsLoaded(), 0);
    EXPECT_EQ(copy.IsLoaded(), 0);
}

// [Engine] CacheDir places the files; a folder that does not fit whole is not cut to
// another folder: the files go to the temporary folder (the application reported
// the setting at its start, a purge reports nothing).
TEST_F(CacheTest, CacheDirSettingPlacesTheFiles)
{
    std::string dir = root + "/Cache";
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    // Cut to 255 characters, the second setting names exactly this folder. It exists, so files
    // placed there by a shortened name would show up as a wrong folder below.
    const std::string cut = kivtest::PathOfLength(root, 255);
    ASSERT_EQ(mkdir(cut.c_str(), 0755), 0);
    const struct {
        std::string setting;
        std::string folder;
    } cases[] = {
        {dir + "\\", dir}, {cut + "/Cache", root}, // too long to keep whole
    };
    for (const auto& c : cases) {
        CxOptions options;
        options.SetString("Engine", "CacheDir", c.setting.c_str());
        g_pAppOptions = &options;
        TestObject a(kPayload);
        a.Prepare(2);
        Pressure(0);
        // EXPECT rather than ASSERT, because returning here would leave g_pAppOptions pointing at
        // a destroyed local.
        EXPECT_EQ(FreeCacheMemory(kPayload), 1);
        g_pAppOptions = nullptr;
        EXPECT_EQ(a.TempFile().rfind(c.folder + "/kiv-", 0), 0u) << a.TempFile();
        g_capacity = SIZE_MAX;
        a.Lock();
        EXPECT_TRUE(a.Holds(2));
        a.Unlock();
    }
}

} // namespace
