/*
 * Tests the thread class, the platform thread functions and the named mutex. A CxThread calls its
 * worker function again and again while that returns 0; a result of 1, Stop, a new Start or the
 * destructor ends this. The workers record what they see in a Counter, which the test polls or
 * reads once the thread has stopped. Mutex objects with the same name share one lock, so each
 * mutex test uses a name of its own.
 */
#include "foundation/CxMutex.h"
#include "foundation/CxThread.h"
#include "foundation/kivmisc.h"
#include "platform/PlatThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <thread>

namespace {

// Reports are counted but not shown while these tests run.
class ThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = g_pfnErrorHandler;
        g_pfnErrorHandler = nullptr;
    }
    void TearDown() override { g_pfnErrorHandler = saved; }
    KivErrorHandler saved;
};

struct Counter {
    std::atomic<int> calls{0};
    std::atomic<int> seenSetup{0};
    std::atomic<int> active{0};  // workers inside a call now
    std::atomic<int> overlap{0}; // two threads were ever inside at once
    int setup = 0;               // written before Start, read by the worker without a lock
    // With 0 the worker never ends by itself; otherwise it returns 1 from this call number on.
    int stopAfter = 0;
};

int CountingWorker(void* p)
{
    Counter* c = static_cast<Counter*>(p);
    // The increment and its result are one atomic step, so of two threads inside at least one sees
    // 2. The overlap flag is never reset, which lets the test read it at the end.
    if (++c->active > 1)
        c->overlap = 1;
    // Stored before the call is counted, so a test that has seen the new count also finds the
    // value of that call.
    c->seenSetup = c->setup;
    int n = ++c->calls;
    // Stretches the call, so that a second worker running at the same time would be caught inside
    // it.
    SleepMs(1);
    --c->active;
    return (c->stopAfter && n >= c->stopAfter) ? 1 : 0;
}

// Must run before Start. The counter has to outlive the thread object, so the tests declare it
// first: locals are destroyed in reverse order, and the thread is stopped while the counter still
// exists.
void Attach(CxThread& t, Counter& c)
{
    t.m_pfnWorker = CountingWorker;
    t.m_pParam = &c;
}

void WaitForCalls(const Counter& c, int n)
{
    // There is no time limit: the worker must still be able to reach n calls, or this loop never
    // ends.
    while (c.calls.load() < n)
        SleepMs(1);
}

TEST_F(ThreadTest, StartWithoutWorkerReportsSixteen)
{
    CxThread t;
    int32_t count = g_nErrorCount;
    EXPECT_EQ(t.Start(), 16);
    EXPECT_EQ(t.GetState(), CxThread::kEnded);
    EXPECT_EQ(t.m_hThread, nullptr);
    EXPECT_EQ(g_nErrorCount, count + 1);
}

TEST_F(ThreadTest, WorkerReturningOneEndsAfterOneCall)
{
    Counter c;
    c.stopAfter = 1;
    c.setup = 42;
    CxThread t;
    Attach(t, c);
    t.m_nStackSize = 2048; // below the system minimum: raised
    ASSERT_EQ(t.Start(), 0);
    EXPECT_NE(t.m_nThreadId, 0u);
    t.WaitForEnd();
    EXPECT_EQ(c.calls.load(), 1);
    EXPECT_EQ(c.seenSetup.load(), 42);
    EXPECT_EQ(t.Stop(), 0); // ended by itself: only frees
    EXPECT_EQ(t.m_hThread, nullptr);
    EXPECT_EQ(t.GetState(), CxThread::kEnded);
    EXPECT_EQ(c.calls.load(), 1);
}

TEST_F(ThreadTest, StartOnARunningThreadStopsItBeforeTheNewOneRuns)
{
    Counter c;
    CxThread t;
    Attach(t, c);
    ASSERT_EQ(t.Start(), 0);
    WaitForCalls(c, 3);
    for (int i = 0; i < 5; i++) {
        c.setup = 7 + i;
        ASSERT_EQ(t.Start(), 0);
        EXPECT_EQ(t.GetState(), CxThread::kRunning);
        // Start has already stopped the old worker, so the two further calls come from the new one
        // and must have seen the new setup value.
        WaitForCalls(c, c.calls.load() + 2);
        EXPECT_EQ(c.seenSetup.load(), 7 + i);
    }
    EXPECT_EQ(c.overlap.load(), 0); // never two workers at once

    EXPECT_EQ(t.Stop(), 0);
    EXPECT_EQ(t.GetState(), CxThread::kEnded);
    EXPECT_EQ(t.m_hThread, nullptr);
    // Read after Stop has returned. A worker still running would make several calls of about 1 ms
    // in the pause that follows.
    int stopped = c.calls.load();
    SleepMs(5);
    EXPECT_EQ(c.calls.load(), stopped);
}

TEST_F(ThreadTest, StopRacingAWorkerThatEndsItselfDoesNotHang)
{
    for (int i = 0; i < 50; i++) {
        Counter c;
        // Gives 1, 2 or 3 calls in turn, so that Stop meets the worker at different distances from
        // its own end.
        c.stopAfter = 1 + (i % 3);
        CxThread t;
        Attach(t, c);
        ASSERT_EQ(t.Start(), 0);
        EXPECT_EQ(t.Stop(), 0);
        EXPECT_EQ(t.GetState(), CxThread::kEnded);
    }
}

TEST_F(ThreadTest, DestructorStopsTheThread)
{
    Counter c;
    {
        // The inner scope destroys the thread object while the counter lives on, so the count can
        // be compared afterwards.
        CxThread t;
        Attach(t, c);
        ASSERT_EQ(t.Start(), 0);
        WaitForCalls(c, 1);
    }
    int after = c.calls.load();
    SleepMs(5);
    EXPECT_EQ(c.calls.load(), after);
}

TEST(PlatThreadTest, StackSizesAreRaisedToTheMinimum)
{
    // Small requests are raised to at least 64 KiB, 0 gives at least the system minimum, and 1 MiB
    // is not lowered.
    EXPECT_GE(PlatThreadStackSize(2048), size_t(64 * 1024));
    EXPECT_GE(PlatThreadStackSize(0), size_t(PTHREAD_STACK_MIN));
    EXPECT_GE(PlatThreadStackSize(1 << 20), size_t(1 << 20));
}

TEST(PlatThreadTest, CloseOfANeverResumedThreadRunsItAndReturns)
{
    // A lambda passed as a plain function pointer cannot capture, so the flag is static, and it is
    // reset because it would keep its value in a repeated run.
    static std::atomic<int> ran{0};
    ran = 0;
    uint32_t id = 0;
    PlatThread* t = PlatThreadCreateSuspended(
        0, [](void*) { ran = 1; }, nullptr, &id);
    ASSERT_NE(t, nullptr);
    EXPECT_NE(id, 0u);
    SleepMs(2);
    EXPECT_EQ(ran.load(), 0); // held at the gate
    // Closing opens the gate and waits for the thread to finish, which is why the flag can be
    // checked at once.
    PlatThreadClose(t);
    EXPECT_EQ(ran.load(), 1);
}

TEST(CxMutexTest, LockZeroOnAMutexHeldElsewhereFailsAtOnce)
{
    CxMutex held("KivTestHeld", 0);
    std::atomic<int> taken{0};
    std::atomic<int> release{0};
    std::thread owner([&] {
        CxMutex m("KivTestHeld", 0);
        taken = m.Lock(-1);
        while (!release.load())
            SleepMs(1);
        m.Unlock();
    });
    // Without this wait the test thread could reach its Lock first and get the free mutex.
    while (!taken.load())
        SleepMs(1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(held.Lock(0), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(held.Lock(15), 0); // a time-out counts as not taken
    release = 1;
    owner.join();
    EXPECT_EQ(held.Lock(0), 1);
    EXPECT_EQ(held.Lock(0), 1); // the owner may take it again
    // One Unlock for each of the two successful Locks.
    held.Unlock();
    held.Unlock();
}

TEST(CxMutexTest, TwoObjectsWithOneNameExcludeEachOtherAcrossThreads)
{
    // A plain int on purpose: only the mutex protects it, and a lost update would leave the sum
    // below 2 * 2000 = 4000.
    int shared = 0;
    std::atomic<int> overlap{0};
    std::atomic<int> inside{0};
    auto body = [&] {
        // Each thread makes its own object, so only the common name can make them exclude each
        // other.
        CxMutex m("KivTestExclusion", 0);
        for (int i = 0; i < 2000; i++) {
            ASSERT_EQ(m.Lock(-1), 1);
            if (++inside > 1)
                overlap = 1;
            shared++;
            --inside;
            m.Unlock();
        }
    };
    std::thread a(body);
    std::thread b(body);
    a.join();
    b.join();
    EXPECT_EQ(overlap.load(), 0);
    EXPECT_EQ(shared, 4000);
}

TEST(CxMutexTest, WithoutHandleLockAndUnlockDoNothing)
{
    CxMutex m;
    EXPECT_EQ(m.m_hMutex, nullptr);
    EXPECT_EQ(m.Lock(-1), 0);
    EXPECT_EQ(m.Unlock(), 0);
    // Create makes the empty object usable, and Close below returns it to the state without a
    // handle.
    EXPECT_NE(m.Create("KivTestLate", 0), nullptr);
    EXPECT_EQ(m.Lock(0), 1);
    m.Unlock();
    m.Close();
    EXPECT_EQ(m.m_hMutex, nullptr);
    EXPECT_EQ(m.Lock(0), 0);
}

TEST(CxMutexTest, InitialOwnerCreateHoldsIt)
{
    CxMutex m("KivTestInitial", 1);
    std::atomic<int> tried{-1};
    // The attempt needs another thread, because the owning thread could take the mutex again.
    std::thread t([&] {
        CxMutex other("KivTestInitial", 0);
        tried = other.Lock(0);
    });
    t.join();
    EXPECT_EQ(tried.load(), 0);
    m.Unlock();
}

TEST(CxMutexTest, InitialOwnershipOfAnExistingNameIsIgnoredWithoutWaiting)
{
    CxMutex held("KivTestExisting", 0);
    ASSERT_EQ(held.Lock(-1), 1);
    std::atomic<int> created{0};
    std::atomic<int> tried{-1};
    std::thread t([&] {
        CxMutex late("KivTestExisting", 1); // the name exists: no ownership, no wait
        created = 1;
        tried = late.Lock(0);
    });
    // Waits for about half a second at least, but not without end: a create that blocks then fails
    // the check, and the Unlock after it lets the thread finish, so the join returns.
    for (int i = 0; i < 500 && !created.load(); i++)
        SleepMs(1);
    EXPECT_EQ(created.load(), 1) << "the create waited for the owner";
    held.Unlock();
    t.join();
    EXPECT_EQ(tried.load(), 0) << "the create did not take the mutex";
    EXPECT_EQ(held.Lock(0), 1) << "nobody owns it afterwards";
    held.Unlock();
}

} // namespace
