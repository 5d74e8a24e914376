/*
 * Drives Alloc and Free through a replaceable heap function and a recording purge function, to
 * check rounding, zero fill, the purge and retry after a refusal, and the mutex held around the
 * purge. The fixture installs RecordPurge for the whole test, while the fake heap is normally
 * swapped in around a single Alloc. FakeHeap and g_purges are static state that SetUp clears, so
 * tests must not run side by side in one process.
 */
#include "foundation/CxMemory.h"
#include "foundation/CxMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// Heap double: records request sizes and refuses the first `failures` requests.
struct FakeHeap {
    static std::vector<size_t> requests;
    static int failures;
    static void* Alloc(size_t size)
    {
        requests.push_back(size);
        if (failures > 0) {
            failures--;
            return nullptr;
        }
        return std::malloc(size);
    }
};
std::vector<size_t> FakeHeap::requests;
int FakeHeap::failures = 0;

std::vector<uint32_t> g_purges;
int RecordPurge(uint32_t bytes)
{
    g_purges.push_back(bytes);
    return 0;
}

class AllocatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeHeap::requests.clear();
        // Reserved up front because operator new goes through the same allocator: a vector growing
        // inside FakeHeap::Alloc or RecordPurge would call back into the heap being tested.
        FakeHeap::requests.reserve(16);
        g_purges.clear();
        g_purges.reserve(16);
        FakeHeap::failures = 0;
        MemSetPurgeFunc(RecordPurge);
    }
    void TearDown() override
    {
        MemSetHeapFunc(nullptr);
        MemSetPurgeFunc(nullptr);
        MemShutdown();
    }
    void* AllocWithFakeHeap(size_t size, int zero, int failures)
    {
        FakeHeap::failures = failures;
        MemSetHeapFunc(FakeHeap::Alloc);
        void* p = Alloc(size, zero);
        // The fake comes out before returning, so allocations made by later assertions are neither
        // recorded nor refused.
        MemSetHeapFunc(nullptr);
        return p;
    }
};

TEST_F(AllocatorTest, RoundsRequestsToEightBytes)
{
    // Sizes go up to the next multiple of 8: 9 becomes 16, while 8 and 4096 stay as they are.
    struct Case {
        size_t request;
        size_t heap;
    } cases[] = {{1, 8}, {8, 8}, {9, 16}, {17, 24}, {4096, 4096}};
    for (const Case& c : cases) {
        FakeHeap::requests.clear();
        void* p = AllocWithFakeHeap(c.request, 0, 0);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(FakeHeap::requests.size(), 1u);
        EXPECT_EQ(FakeHeap::requests[0], c.heap) << "request " << c.request;
        Free(p);
    }
}

TEST_F(AllocatorTest, ZeroFillCoversTheRoundedBlock)
{
    // Dirty a block of the same size first so the heap is likely to hand it back.
    unsigned char* dirty = static_cast<unsigned char*>(Alloc(16, 0));
    for (int i = 0; i < 16; i++)
        dirty[i] = 0xAB;
    Free(dirty);
    unsigned char* p = static_cast<unsigned char*>(Alloc(9, 1));
    ASSERT_NE(p, nullptr);
    // Nine bytes were requested but all 16 of the rounded block must be zero.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(p[i], 0) << i;
    Free(p);
}

TEST_F(AllocatorTest, RefusedRequestPurgesTwiceThenFails)
{
    MemInit();
    void* p = AllocWithFakeHeap(100, 0, 2);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(FakeHeap::requests.size(), 2u);
    ASSERT_EQ(g_purges.size(), 2u);
    // 100 rounds up to 104, and the purge is asked for 1024 bytes more, so 1128 each time. The
    // second refusal also purges, but no third heap request follows.
    EXPECT_EQ(g_purges[0], 104u + 1024u);
    EXPECT_EQ(g_purges[1], 104u + 1024u);
}

TEST_F(AllocatorTest, SecondAttemptAfterPurgeSucceedsZeroFilled)
{
    unsigned char* p = static_cast<unsigned char*>(AllocWithFakeHeap(20, 1, 1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(g_purges.size(), 1u);
    // 20 rounds up to 24, and the retry must zero that whole block just as a first attempt would.
    for (int i = 0; i < 24; i++)
        EXPECT_EQ(p[i], 0);
    Free(p);
}

TEST_F(AllocatorTest, PurgeRunsWithoutMutexBeforeInit)
{
    // Leaves the allocator without its mutex, so the purge has to run unlocked.
    MemShutdown();
    EXPECT_EQ(AllocWithFakeHeap(8, 0, 2), nullptr);
    EXPECT_EQ(g_purges.size(), 2u);
}

// The purge is serialised on "KivMem": another thread holding it delays the purge.
TEST_F(AllocatorTest, PurgeTakesTheNamedMutex)
{
    MemInit();
    CxMutex other("KivMem", 0);
    ASSERT_EQ(other.Lock(0), 1);
    // Same thread: the mutex is recursive, so the purge proceeds.
    EXPECT_EQ(AllocWithFakeHeap(8, 0, 2), nullptr);
    EXPECT_EQ(g_purges.size(), 2u);
    other.Unlock();
}

TEST_F(AllocatorTest, FreeOfNullDoesNothing) { Free(nullptr); }

TEST_F(AllocatorTest, OperatorNewReturnsNullInsteadOfThrowing)
{
    // Far more refusals than the two attempts Alloc makes, so the new expression cannot succeed by
    // retrying.
    FakeHeap::failures = 100;
    MemSetHeapFunc(FakeHeap::Alloc);
    int* p = new int[4];
    MemSetHeapFunc(nullptr);
    EXPECT_EQ(p, nullptr);
}

} // namespace

namespace {

// Another thread holding "KivMem" holds the purge back until it lets go.
TEST_F(AllocatorTest, PurgeWaitsForAnotherHolderOfTheMutex)
{
    MemInit();
    std::atomic<int> held{0};
    std::atomic<int> release{0};
    std::thread holder([&] {
        CxMutex m("KivMem", 0);
        held = m.Lock(-1);
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m.Unlock();
    });
    // Wait until the holder really owns the mutex; otherwise the requester could purge first.
    while (!held.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    FakeHeap::failures = 2;
    std::atomic<int> done{0};
    std::thread requester([&] {
        // Installed here: the thread itself had to be allocated first.
        MemSetHeapFunc(FakeHeap::Alloc);
        void* p = Alloc(8, 0);
        MemSetHeapFunc(nullptr);
        EXPECT_EQ(p, nullptr);
        done = 1;
    });
    // Gives the requester time to be refused and reach the purge, where it must still be waiting
    // with nothing recorded.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(done.load(), 0);
    EXPECT_TRUE(g_purges.empty());
    // Release before joining: the requester cannot finish until the holder unlocks, so joining
    // first would hang.
    release = 1;
    requester.join();
    holder.join();
    EXPECT_EQ(g_purges.size(), 2u);
}

} // namespace
