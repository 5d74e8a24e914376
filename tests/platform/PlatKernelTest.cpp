/*
 * Checks the platform layer's tick clock, thread ids and mutexes through its plain function calls.
 * The clock test drives the tick count by hand, then switches back to real time before it measures
 * a sleep. The mutex tests start short-lived second threads, because a thread that already holds a
 * mutex may take it again and so can't show exclusion. Those threads hand their results back
 * through captured variables.
 */
#include "platform/PlatKernel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

TEST(PlatKernelTest, TestClockMovesOnlyWhenAdvanced)
{
    PlatSetTestClock(1, 0xFFFFFFF0u);
    EXPECT_EQ(PlatIsTestClock(), 1);
    EXPECT_EQ(PlatGetTickCount(), 0xFFFFFFF0u);
    PlatSleep(2);
    EXPECT_EQ(PlatGetTickCount(), 0xFFFFFFF0u);
    // 0xFFFFFFF0 + 0x20 is 0x100000010, whose low 32 bits are 0x10.
    PlatAdvanceTestClock(0x20);
    EXPECT_EQ(PlatGetTickCount(), 0x10u); // wraps like a 32-bit tick count
    PlatSetTestClock(0, 0);
    EXPECT_EQ(PlatIsTestClock(), 0);
    uint32_t before = PlatGetTickCount();
    PlatSleep(5);
    // Unsigned subtraction gives the elapsed ticks even if the real count wraps between the two
    // readings.
    EXPECT_GE(PlatGetTickCount() - before, 5u);
}

TEST(PlatKernelTest, ThreadIdsAreStableDistinctAndValid)
{
    uint32_t self = PlatGetCurrentThreadId();
    EXPECT_EQ(self, PlatGetCurrentThreadId());
    EXPECT_NE(self, 0u);
    EXPECT_NE(self, 0xFFFFFFFFu);
    uint32_t other = 0;
    std::thread t([&] { other = PlatGetCurrentThreadId(); });
    t.join();
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, self);
}

TEST(PlatKernelTest, NamedMutexIsSharedRecursiveAndExcludesOtherThreads)
{
    PlatMutex* a = PlatMutexOpen("KivTestMutex", 0);
    PlatMutex* b = PlatMutexOpen("KivTestMutex", 0);
    PlatMutex* own = PlatMutexOpen(nullptr, 0);
    ASSERT_EQ(a, b); // one name, one mutex
    ASSERT_NE(own, a);

    ASSERT_EQ(PlatMutexWait(a, -1), 1);
    ASSERT_EQ(PlatMutexWait(b, 0), 1); // the owner may take it again
    // -1 is neither result of a wait, so a thread that never stored its answer fails the checks
    // for 0.
    std::atomic<int> tried{-1};
    std::atomic<int> timed{-1};
    std::thread t([&] {
        tried = PlatMutexWait(a, 0);
        timed = PlatMutexWait(b, 20);
        EXPECT_EQ(PlatMutexRelease(a), 0); // not the owner
        EXPECT_EQ(PlatMutexWait(own, 0), 1);
        PlatMutexRelease(own);
    });
    t.join();
    EXPECT_EQ(tried.load(), 0);
    EXPECT_EQ(timed.load(), 0);

    // Released one level at a time: still held after the first release.
    EXPECT_EQ(PlatMutexRelease(a), 1);
    std::thread t2([&] { tried = PlatMutexWait(a, 0); });
    t2.join();
    EXPECT_EQ(tried.load(), 0);
    EXPECT_EQ(PlatMutexRelease(a), 1);
    EXPECT_EQ(PlatMutexRelease(a), 0);

    // A waiter without limit gets it once the owner lets go.
    ASSERT_EQ(PlatMutexWait(a, -1), 1);
    std::atomic<int> got{0};
    std::thread t3([&] {
        got = PlatMutexWait(b, -1);
        PlatMutexRelease(b);
    });
    PlatSleep(10);
    // Holds however late t3 starts: this thread still owns the mutex, so the wait can't have
    // succeeded yet.
    EXPECT_EQ(got.load(), 0);
    PlatMutexRelease(a);
    t3.join();
    EXPECT_EQ(got.load(), 1);

    PlatMutexClose(a);
    PlatMutexClose(b);
    PlatMutexClose(own);
    EXPECT_EQ(PlatMutexWait(nullptr, 0), 0);
}

TEST(PlatKernelTest, InitialOwnerHoldsTheMutex)
{
    PlatMutex* m = PlatMutexOpen("KivTestOwned", 1);
    std::atomic<int> tried{-1};
    std::thread t([&] { tried = PlatMutexWait(m, 0); });
    t.join();
    EXPECT_EQ(tried.load(), 0);
    // No wait came before this release, so its success shows that opening took the mutex.
    EXPECT_EQ(PlatMutexRelease(m), 1);
    PlatMutexClose(m);
}

} // namespace
