// Timers on the test clock: start, elapsed, remaining, pause and resume, the wrap
// of the tick count, timer callbacks and the timer manager.
#include "app/timers/CxMainLoopHook.h"
#include "app/timers/CxTimerCallBack.h"
#include "app/timers/CxTimerManager.h"
#include "platform/PlatKernel.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

namespace {

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { PlatSetTestClock(1, 0); }
    void TearDown() override { PlatSetTestClock(0, 0); }

    // Passes of the main loop every step ms until the clock has advanced by total.
    static void RunPasses(uint32_t step, uint32_t total)
    {
        for (uint32_t t = 0; t < total; t += step) {
            PlatAdvanceTestClock(step);
            DispatchMainLoopHooks();
        }
    }
};

// Records the tick of every call and runs an optional action.
struct Listener : CxTimerListener {
    void OnTimer(CxTimerCallBack* pTimer) override
    {
        ticks.push_back(PlatGetTickCount());
        runningAtCall.push_back(pTimer->IsRunning());
        if (action)
            action(pTimer);
    }
    std::vector<uint32_t> ticks;
    std::vector<int> runningAtCall;
    std::function<void(CxTimerCallBack*)> action;
};

TEST_F(TimerTest, ElapsedAndRemainingOfARunningTimer)
{
    CxTimer t;
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetElapsed(), 0u);
    EXPECT_EQ(t.GetRemaining(), 0);
    t.Start(500);
    PlatAdvanceTestClock(200);
    EXPECT_EQ(t.GetElapsed(), 200u);
    EXPECT_EQ(t.GetRemaining(), 300);
    PlatAdvanceTestClock(400);
    EXPECT_EQ(t.GetRemaining(), -100); // past the end: negative, not a huge number
    EXPECT_TRUE(t.HasExpired(PlatGetTickCount()));
    EXPECT_EQ(t.Stop(), 600u);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_EQ(t.GetElapsed(), 0u);

    t.Start(0); // no end
    PlatAdvanceTestClock(0x7FFFFFFF);
    EXPECT_TRUE(t.IsRunning());
    EXPECT_FALSE(t.HasExpired(PlatGetTickCount()));
    EXPECT_EQ(t.GetRemaining(), INT32_MAX);
    EXPECT_EQ(t.GetElapsed(), 0x7FFFFFFFu);
}

TEST_F(TimerTest, ElapsedIsFrozenWhilePaused)
{
    CxTimer t;
    t.Resume(); // not running: nothing
    t.Start(1000);
    PlatAdvanceTestClock(300);
    EXPECT_EQ(t.AddPause(), 1);
    PlatAdvanceTestClock(500);
    t.Pause(); // a second Pause changes nothing
    EXPECT_EQ(t.GetElapsed(), 300u);
    EXPECT_EQ(t.GetRemaining(), 700);
    EXPECT_FALSE(t.HasExpired(PlatGetTickCount()));
    EXPECT_EQ(t.RemovePause(), 0);
    PlatAdvanceTestClock(100);
    EXPECT_EQ(t.GetElapsed(), 400u);
    EXPECT_EQ(t.GetRemaining(), 600);
    t.Resume(); // not paused: nothing
    EXPECT_EQ(t.GetElapsed(), 400u);
    EXPECT_EQ(t.m_nPauseCount, 0);
}

TEST_F(TimerTest, TheWrapOfTheTickCountIsNoEnd)
{
    struct Case {
        uint32_t start, ms;
    } cases[] = {
        {0xFFFFFF00u, 500},       // the end lies beyond the wrap
        {0xFFFFFFFFu - 100, 100}, // start + ms would be the "no end" value
        {0xFFFFFF9Cu, 100},       // start + ms would be the "stopped" value
        {0x7FFFFF00u, 500},       // across the sign change of the difference
    };
    for (const Case& c : cases) {
        PlatSetTestClock(1, c.start);
        CxTimer t;
        t.Start(c.ms);
        EXPECT_TRUE(t.IsRunning()) << c.start;
        EXPECT_TRUE(t.HasEnd()) << c.start;
        PlatAdvanceTestClock(c.ms - 1);
        EXPECT_FALSE(t.HasExpired(PlatGetTickCount())) << c.start;
        EXPECT_EQ(t.GetElapsed(), c.ms - 1) << c.start;
        EXPECT_GT(t.GetRemaining(), 0) << c.start;
        PlatAdvanceTestClock(3); // never early, at most 2 ms late
        EXPECT_TRUE(t.HasExpired(PlatGetTickCount())) << c.start;
        EXPECT_LE(t.GetRemaining(), 0) << c.start;
    }
}

TEST_F(TimerTest, APeriodicTimerFiresAtTheFirstPassAfterEachPeriod)
{
    Listener l;
    CxTimerCallBack t;
    t.SetListener(&l);
    t.SetPeriod(100);
    t.Start(0);
    RunPasses(30, 250);
    EXPECT_EQ(l.ticks, (std::vector<uint32_t>{120, 240}));
}

TEST_F(TimerTest, AOneShotTimerIsStoppedBeforeItsOneCall)
{
    Listener l;
    CxTimerCallBack t;
    t.SetListener(&l);
    t.SetUserValue(77);
    t.SetId(5);
    t.Start(500);
    RunPasses(30, 1200);
    EXPECT_EQ(l.ticks, (std::vector<uint32_t>{510}));
    EXPECT_EQ(l.runningAtCall, (std::vector<int>{0}));
    EXPECT_EQ(t.GetUserValue(), 77);
    EXPECT_EQ(t.GetId(), 5);
}

TEST_F(TimerTest, PausedTimersAndTimersWithoutListenerAreSkipped)
{
    Listener l;
    CxTimerCallBack t, silent;
    t.SetListener(&l);
    t.SetPeriod(100);
    t.Start(0);
    silent.SetPeriod(10);
    silent.Start(50);
    RunPasses(10, 50);
    t.AddPause();
    RunPasses(10, 1000);
    EXPECT_TRUE(l.ticks.empty());
    EXPECT_TRUE(silent.IsRunning()); // skipped without change, also past its end
    // Resumed at 1050: the start moved by the 1000 ms paused, the period counts from there.
    t.RemovePause();
    RunPasses(10, 100);
    EXPECT_EQ(l.ticks, (std::vector<uint32_t>{1100}));
}

TEST_F(TimerTest, ARestartedTimerCountsItsPeriodFromTheNewStart)
{
    Listener l;
    CxTimerCallBack t;
    t.SetListener(&l);
    t.SetPeriod(100);
    t.Start(0);
    RunPasses(50, 150); // fires at 100
    t.Stop();
    PlatAdvanceTestClock(850);
    t.Start(0); // at 1000
    RunPasses(50, 200);
    EXPECT_EQ(l.ticks, (std::vector<uint32_t>{100, 1100, 1200}));
}

TEST_F(TimerTest, TheManagerLivesExactlyWhileTimersDo)
{
    EXPECT_EQ(CxTimerManager::Get(0), nullptr);
    EXPECT_EQ(CountMainLoopHooks(), 0);
    auto a = std::make_unique<CxTimerCallBack>();
    auto b = std::make_unique<CxTimerCallBack>();
    EXPECT_EQ(CxTimerManager::CountTimers(), 2);
    EXPECT_EQ(CountMainLoopHooks(), 1);
    a.reset();
    EXPECT_NE(CxTimerManager::Get(0), nullptr);
    b.reset();
    EXPECT_EQ(CxTimerManager::Get(0), nullptr);
    EXPECT_EQ(CountMainLoopHooks(), 0);
}

TEST_F(TimerTest, ATimerDeletedByItsOwnListenerTakesTheManagerAlongAfterThePass)
{
    Listener l;
    CxTimerCallBack* t = new CxTimerCallBack;
    t->SetListener(&l);
    t->SetPeriod(10);
    t->Start(0);
    l.action = [](CxTimerCallBack* self) { delete self; };
    RunPasses(10, 30);
    EXPECT_EQ(l.ticks.size(), 1u);
    EXPECT_EQ(CxTimerManager::Get(0), nullptr);
    EXPECT_EQ(CountMainLoopHooks(), 0);
}

TEST_F(TimerTest, ListenersMayDeleteTimersFromANestedLoop)
{
    // first's listener runs a nested pass (as a modal dialog does); in it,
    // second's listener deletes second, third and fourth and makes a new timer.
    Listener l1, l2, l3, lNew;
    auto first = std::make_unique<CxTimerCallBack>();
    CxTimerCallBack* second = new CxTimerCallBack;
    CxTimerCallBack* third = new CxTimerCallBack;
    CxTimerCallBack* fourth = new CxTimerCallBack;
    std::unique_ptr<CxTimerCallBack> made;
    CxTimerCallBack* all[] = {first.get(), second, third, fourth};
    Listener* listeners[] = {&l1, &l2, &l3, &l3};
    for (int i = 0; i < 4; i++) {
        all[i]->SetListener(listeners[i]);
        all[i]->SetPeriod(10);
        all[i]->Start(0);
    }
    l1.action = [&](CxTimerCallBack*) {
        if (l1.ticks.size() == 1) {
            PlatAdvanceTestClock(10);
            DispatchMainLoopHooks();
        }
    };
    l2.action = [&](CxTimerCallBack* self) {
        delete third;
        delete fourth;
        made = std::make_unique<CxTimerCallBack>();
        made->SetListener(&lNew);
        made->SetPeriod(10);
        made->Start(0);
        delete self;
    };
    RunPasses(10, 10);
    EXPECT_EQ(l1.ticks, (std::vector<uint32_t>{10, 20}));
    EXPECT_EQ(l2.ticks, (std::vector<uint32_t>{20}));
    EXPECT_TRUE(l3.ticks.empty());
    EXPECT_EQ(CxTimerManager::CountTimers(), 2);
    RunPasses(10, 10);
    EXPECT_EQ(lNew.ticks, (std::vector<uint32_t>{30}));
    EXPECT_EQ(l1.ticks.size(), 3u);
}

} // namespace
