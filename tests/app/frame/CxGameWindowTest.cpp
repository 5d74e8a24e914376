// Rooms on the test clock: numbered room timers (firing, replacing, killing from
// their own call, pausing), the cleaner, leaving and destroying a room.
#include "tests/support/AppTestUtil.h"

#include "app/frame/CxCleaner.h"
#include "app/frame/CxGameWindow.h"
#include "app/timers/CxMainLoopHook.h"
#include "app/timers/CxTimerCallBack.h"
#include "app/timers/CxTimerManager.h"
#include "foundation/CxMemory.h"
#include "platform/PlatKernel.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using apptest::DisplayTest;
using apptest::Reports;

namespace {

// One firing: the tick, the timer's id and user value.
struct Firing {
    uint32_t tick;
    int32_t id;
    int32_t user;
    bool operator==(const Firing& o) const { return tick == o.tick && id == o.id && user == o.user; }
};

std::string Text(const std::vector<Firing>& firings)
{
    std::string s;
    for (const Firing& f : firings)
        s += "[" + std::to_string(f.tick) + " " + std::to_string(f.id) + ":" + std::to_string(f.user) + "]";
    return s;
}

// A room that logs its timer calls and its leave steps; an optional action runs
// inside the timer call.
class LogRoom : public CxGameWindow {
public:
    void OnTimer(CxTimerCallBack* pTimer) override
    {
        firings.push_back({PlatGetTickCount(), pTimer->GetId(), pTimer->GetUserValue()});
        if (action)
            action(pTimer);
    }
    int32_t OnPostLeave() override
    {
        timersAtPostLeave = CxTimerManager::CountTimers();
        return CxGameWindow::OnPostLeave();
    }

    std::vector<Firing> firings;
    std::function<void(CxTimerCallBack*)> action;
    int timersAtPostLeave = -1;
};

class RoomTimerTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        PlatSetTestClock(1, 0);
    }
    void TearDown() override
    {
        PlatSetTestClock(0, 0);
        DisplayTest::TearDown();
    }

    // Main-loop passes every step ms for total ms; with update set the room is
    // updated after each pass, as the application does while it is current.
    static void Run(LogRoom& room, uint32_t step, uint32_t total, bool update = true)
    {
        for (uint32_t t = 0; t < total; t += step) {
            PlatAdvanceTestClock(step);
            DispatchMainLoopHooks();
            if (update)
                room.OnUpdate();
        }
    }
};

TEST_F(RoomTimerTest, ATimerCallsTheRoomEveryPeriodWithItsIdAndUserValue)
{
    LogRoom room;
    EXPECT_EQ(room.GetRoomID(), KIV_NO_ROOM);
    EXPECT_EQ(room.SetTimer(4, 100, 77), 0);
    EXPECT_EQ(room.GetTimerCount(), 1);
    ASSERT_NE(room.FindTimer(4), nullptr);
    EXPECT_EQ(room.FindTimer(5), nullptr);
    Run(room, 30, 330);
    EXPECT_EQ(Text(room.firings), "[120 4:77][240 4:77]");
}

TEST_F(RoomTimerTest, ReplacingATimerStopsTheOldOneAtOnceAndDeletesItAtTheUpdate)
{
    LogRoom room;
    room.SetTimer(1, 50, 1);
    room.SetTimer(2, 1000, 0);
    const int before = CxTimerManager::CountTimers();
    Run(room, 10, 40);
    room.SetTimer(1, 20, 2); // replaces the first: its 50 ms would fall at 50
    EXPECT_EQ(room.GetTimerCount(), 2);
    EXPECT_EQ(CxTimerManager::CountTimers(), before + 1); // the old one waits in the cleaner
    Run(room, 10, 30, false);
    EXPECT_EQ(Text(room.firings), "[60 1:2]"); // no firing of the old timer at 50
    room.OnUpdate();
    EXPECT_EQ(CxTimerManager::CountTimers(), before);
    EXPECT_EQ(room.FindTimer(1)->GetUserValue(), 2);
}

TEST_F(RoomTimerTest, ATimerKilledInItsOwnCallCompletesAndIsDeletedByTheUpdateOfThePass)
{
    LogRoom room;
    room.action = [&room](CxTimerCallBack* t) {
        room.KillTimer(t->GetId());
        EXPECT_EQ(t->GetId(), 3); // the timer object is still whole after the kill
    };
    room.SetTimer(3, 25, 9);
    room.SetTimer(8, 1000, 0);
    const int before = CxTimerManager::CountTimers();
    PlatAdvanceTestClock(25);
    DispatchMainLoopHooks();
    EXPECT_EQ(Text(room.firings), "[25 3:9]");
    EXPECT_EQ(room.FindTimer(3), nullptr);
    EXPECT_EQ(CxTimerManager::CountTimers(), before);
    room.OnUpdate();
    EXPECT_EQ(CxTimerManager::CountTimers(), before - 1);
    Run(room, 25, 200);
    EXPECT_EQ(room.firings.size(), 1u);
}

TEST_F(RoomTimerTest, PausesAreCountedAndAResumeWithoutAPauseDoesNothing)
{
    LogRoom room;
    room.SetTimer(1, 100, 0);
    room.PauseTimer(1);
    room.PauseTimer(1);
    Run(room, 50, 300);
    room.ResumeTimer(1);
    Run(room, 50, 300);
    EXPECT_TRUE(room.firings.empty()); // two pauses need two resumes
    room.ResumeTimer(1);
    Run(room, 50, 100);
    EXPECT_EQ(Text(room.firings), "[700 1:0]"); // 100 ms of running time after 600 paused
    room.ResumeTimer(1);                        // not paused: no count below 0
    room.PauseTimer(1);
    Run(room, 50, 300);
    EXPECT_EQ(room.firings.size(), 1u);

    // Unknown ids do nothing.
    EXPECT_EQ(room.KillTimer(99), 0);
    EXPECT_EQ(room.PauseTimer(99), 0);
    EXPECT_EQ(room.ResumeTimer(99), 0);
    EXPECT_EQ(room.GetTimerCount(), 1);
}

TEST_F(RoomTimerTest, LeavingKillsAndDeletesEveryTimerBeforePostLeave)
{
    const int before = CxTimerManager::CountTimers();
    LogRoom room;
    room.SetTimer(1, 10, 0);
    room.SetTimer(2, 10, 0);
    room.SetTimer(3, 10, 0);
    room.OnPreLeave();
    room.OnLeave();
    room.OnPostLeave();
    EXPECT_EQ(room.timersAtPostLeave, before);
    EXPECT_EQ(room.GetTimerCount(), 0);
    Run(room, 10, 100);
    EXPECT_TRUE(room.firings.empty());
}

TEST_F(RoomTimerTest, APausedRoomKeepsKilledTimersStoppedInTheCleanerUntilLeft)
{
    const int before = CxTimerManager::CountTimers();
    LogRoom room;
    room.SetTimer(1, 10, 0);
    room.AddPause(); // the application stops updating it
    room.KillTimer(1);
    Run(room, 10, 200, false);
    EXPECT_TRUE(room.firings.empty());
    EXPECT_EQ(CxTimerManager::CountTimers(), before + 1);
    room.OnLeave();
    EXPECT_EQ(CxTimerManager::CountTimers(), before);
}

TEST_F(RoomTimerTest, DeletingARoomKillsAndDeletesItsTimers)
{
    const int before = CxTimerManager::CountTimers();
    LogRoom* room = new LogRoom;
    room->SetTimer(1, 10, 0);
    room->SetTimer(2, 10, 0);
    room->KillTimer(2); // one running, one in the cleaner
    delete room;
    EXPECT_EQ(CxTimerManager::CountTimers(), before);
    PlatAdvanceTestClock(50);
    DispatchMainLoopHooks(); // would call the freed room
}

// Refuses both attempts of the next request (the allocator tries twice), then
// serves from malloc again.
int g_nRefusals = 0;
void* RefusingHeap(size_t size)
{
    if (g_nRefusals > 0) {
        g_nRefusals--;
        return nullptr;
    }
    return std::malloc(size);
}

TEST_F(RoomTimerTest, ATimerThatCannotBeAllocatedIsError1AndNoTimer)
{
    LogRoom room;
    g_nRefusals = 2;
    MemSetHeapFunc(RefusingHeap);
    const int32_t result = room.SetTimer(1, 10, 0);
    MemSetHeapFunc(nullptr);
    EXPECT_EQ(g_nRefusals, 0);
    EXPECT_EQ(result, KIV_ERR_NOMEMORY);
    EXPECT_EQ(room.GetTimerCount(), 0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].code, KIV_ERR_NOMEMORY);
}

// A timer that logs its deletion.
std::vector<int32_t>& Deleted()
{
    static std::vector<int32_t> deleted;
    return deleted;
}

struct LoggedTimer : CxTimerCallBack {
    explicit LoggedTimer(int32_t id) { SetId(id); }
    ~LoggedTimer() override { Deleted().push_back(GetId()); }
};

TEST(CxCleanerTest, CleanDeletesTheMostRecentFirstAndTheDestructorTheRest)
{
    Deleted().clear();
    {
        CxCleaner cleaner;
        LoggedTimer* first = new LoggedTimer(1);
        EXPECT_EQ(cleaner.Add(first), first);
        cleaner.Add(new LoggedTimer(2));
        cleaner.Add(new LoggedTimer(3));
        EXPECT_EQ(cleaner.GetCount(), 3);
        cleaner.Clean();
        EXPECT_EQ(Deleted(), (std::vector<int32_t>{3, 2, 1}));
        EXPECT_TRUE(cleaner.IsEmpty());
        EXPECT_EQ(cleaner.Add(nullptr), nullptr);
        cleaner.Add(new LoggedTimer(4));
    }
    EXPECT_EQ(Deleted(), (std::vector<int32_t>{3, 2, 1, 4}));
}

} // namespace
