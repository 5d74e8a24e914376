// Animations on the test clock, with a listener that logs every event: movement
// at a speed, durations that keep their grid, frame stepping, repeats, loops,
// the step flags, pausing, the tick's throttle, and the faults that must not
// divide by zero or produce NaN.
#include "tests/support/AppTestUtil.h"

#include "app/display/CxAnimation.h"
#include "app/display/CxSprite.h"
#include "platform/PlatKernel.h"

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using apptest::DisplayTest;
using apptest::Reports;

namespace {

// What the listener saw at one event.
struct Seen {
    uint32_t t;     // ms since the test's start
    int32_t action; // the current step
    int32_t x;      // the target's top-left
    int32_t y;
    int32_t frame;
};

class LogListener : public CxAnimationListener {
public:
    void OnAnimationEvent(CxAnimation* pAnimation) override
    {
        CxSprite* s = pAnimation->GetTarget();
        const CxPoint p = s ? s->GetPosition() : CxPoint();
        seen.push_back({PlatGetTickCount() - kStart, pAnimation->GetCurAction(), p.x, p.y, s ? s->GetFrame() : -1});
        if (action)
            action(pAnimation);
    }
    std::string Actions() const
    {
        std::string s;
        for (const Seen& e : seen)
            s += std::to_string(e.action);
        return s;
    }

    static const uint32_t kStart = 100000;
    std::vector<Seen> seen;
    std::function<void(CxAnimation*)> action;
};

// Reaches the protected timers and steps.
class ProbeAnimation : public CxAnimation {
public:
    int32_t FrameRemaining() const { return m_FrameTimer.GetRemaining(); }
    int32_t DurationRemaining() const { return m_DurationTimer.GetRemaining(); }
    void Move(const ST_ANIM_ACTION& step, const CxPoint& pos) { MoveTarget(step, KIV_ANCHOR_TOPLEFT, pos); }
    float X() const { return m_fX; }
    float Y() const { return m_fY; }
    int updates = 0;
    void Update() override
    {
        updates++;
        CxAnimation::Update();
    }
};

ST_ANIM_ACTION Step(uint32_t flags)
{
    ST_ANIM_ACTION a = {};
    a.dwFlags = flags;
    return a;
}

class AnimationTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        PlatSetTestClock(1, LogListener::kStart - 1000);
        TickAnimations(); // the throttle starts from this test's clock
        PlatAdvanceTestClock(1000);
        MakeRoot(640, 480);
        // A 10-frame strip of 4 x 4 frames.
        sprite.SetImage(new CxDrawSurface(40, 4, 16, nullptr, KIV_PF_565), 10);
        sprite.AttachTo(nullptr);
        sprite.Show(0, 0, KIV_ANCHOR_TOPLEFT);
        anim.SetTarget(&sprite);
        anim.SetListener(&log);
    }
    void TearDown() override
    {
        anim.Stop();
        sprite.Destroy();
        PlatSetTestClock(0, 0);
        DisplayTest::TearDown();
    }

    // Ticks every step ms for total ms (steps above 10 ms, so none is throttled).
    void Run(uint32_t step, uint32_t total)
    {
        for (uint32_t t = 0; t < total; t += step) {
            PlatAdvanceTestClock(step);
            TickAnimations();
        }
    }
    uint32_t Now() const { return PlatGetTickCount() - LogListener::kStart; }

    CxSprite sprite;
    ProbeAnimation anim;
    LogListener log;
};

TEST_F(AnimationTest, AMoveAtSpeed200Over100PixelsArrivesAfter500msExactly)
{
    ST_ANIM_ACTION a = Step(KIV_ANIM_MOVE | KIV_ANIM_SPEED);
    a.nTargetX = 100;
    a.nTargetY = 0;
    a.fSpeed = 200.0f;
    anim.AppendActions(&a, 1);
    anim.Start(0);
    EXPECT_EQ(anim.IsRunning(), -1);
    int32_t lastX = 0;
    uint32_t arrived = 0;
    while (anim.IsRunning() && Now() < 2000) {
        Run(20, 20);
        const int32_t x = sprite.GetPosition().x;
        EXPECT_GE(x, lastX);
        EXPECT_LE(x, 100);
        if (x == 100 && !arrived)
            arrived = Now();
        lastX = x;
    }
    EXPECT_EQ(arrived, 500u);
    ASSERT_EQ(log.seen.size(), 1u); // the step's end, one tick after the arrival
    EXPECT_EQ(log.seen[0].t, 520u);
    EXPECT_EQ(log.seen[0].x, 100);
    EXPECT_EQ(log.seen[0].y, 0);
    EXPECT_EQ(anim.IsRunning(), 0);
    EXPECT_EQ(CountRunningAnimations(), 0);
}

TEST_F(AnimationTest, ALateEndOfADurationShortensTheNextStep)
{
    ST_ANIM_ACTION steps[2] = {Step(KIV_ANIM_DURATION), Step(KIV_ANIM_DURATION)};
    steps[0].nDuration = 300;
    steps[1].nDuration = 300;
    anim.AppendActions(steps, 2);
    anim.Start(0);
    Run(40, 640); // ticks at 40, 80, ... : the first end is seen at 320, 20 ms late
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].t, 320u);
    EXPECT_EQ(log.seen[1].t, 600u); // 280 ms for the second step
    EXPECT_EQ(log.Actions(), "01");
}

TEST_F(AnimationTest, TimeLeftOnTheDurationOfAStepEndedEarlyGoesToTheNext)
{
    // The first step arrives after 500 ms (seen at 520) with 480 ms of its 1000 left:
    // the second step's 300 ms come on top, so both end on the grid of their durations.
    ST_ANIM_ACTION steps[2] = {Step(KIV_ANIM_MOVE | KIV_ANIM_SPEED | KIV_ANIM_DURATION), Step(KIV_ANIM_DURATION)};
    steps[0].nTargetX = 50;
    steps[0].fSpeed = 100.0f;
    steps[0].nDuration = 1000;
    steps[1].nDuration = 300;
    anim.AppendActions(steps, 2);
    anim.Start(0);
    Run(20, 1600);
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].t, 520u);
    EXPECT_EQ(log.seen[0].x, 50);
    EXPECT_EQ(log.seen[1].t, 1300u);
    EXPECT_EQ(log.Actions(), "01");
}

TEST_F(AnimationTest, AStepWithoutDurationIsNotEndedByTheTimerOfTheStepBefore)
{
    ST_ANIM_ACTION steps[2] = {Step(KIV_ANIM_DURATION), Step(KIV_ANIM_MOVE | KIV_ANIM_SPEED)};
    steps[0].nDuration = 100;
    steps[1].nTargetX = 50;
    steps[1].fSpeed = 100.0f;
    anim.AppendActions(steps, 2);
    anim.Start(0);
    Run(20, 1000);
    ASSERT_EQ(log.seen.size(), 2u);
    EXPECT_EQ(log.seen[0].t, 100u);
    EXPECT_EQ(log.seen[1].x, 50); // the move ran to its end
    EXPECT_EQ(log.seen[1].t, 620u);
}

TEST_F(AnimationTest, LateFrameStepsCatchUpAndStayOnTheirGrid)
{
    ST_ANIM_ACTION a = Step(KIV_ANIM_FRAMERATE | KIV_ANIM_FIRSTFRAME);
    a.fFrameRate = 10.0f;
    anim.AppendActions(&a, 1);
    anim.Start(0);
    EXPECT_EQ(sprite.GetFrame(), 0);
    EXPECT_EQ(anim.FrameRemaining(), 100);
    Run(350, 350); // 250 ms after the frame step was due
    EXPECT_EQ(sprite.GetFrame(), 3);
    EXPECT_EQ(anim.FrameRemaining(), 50);
    Run(50, 50);
    EXPECT_EQ(sprite.GetFrame(), 4);
    EXPECT_EQ(anim.FrameRemaining(), 100);
    Run(100, 700); // without a last frame the frames wrap around the strip
    EXPECT_EQ(sprite.GetFrame(), 1);
    EXPECT_TRUE(log.seen.empty());
}

TEST_F(AnimationTest, FrameSteppingForwardBackwardAndFromTheFirstFrame)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t first;
        int32_t last;
        std::vector<int32_t> frames; // after each 100 ms tick
        size_t events;               // steps ended meanwhile
    } cases[] = {
        {"forward to the last frame",
         KIV_ANIM_FRAMERATE | KIV_ANIM_FIRSTFRAME | KIV_ANIM_LASTFRAME,
         2,
         5,
         {3, 4, 5, 5},
         1},
        {"backward to the last frame",
         KIV_ANIM_POSITION | KIV_ANIM_FRAMERATE | KIV_ANIM_FIRSTFRAME | KIV_ANIM_LASTFRAME,
         6,
         4,
         {5, 4, 4},
         1},
        {"offset from the first frame",
         KIV_ANIM_FRAMERATE | KIV_ANIM_FIRSTFRAME | KIV_ANIM_FRAMEOFFSET,
         7,
         8,
         {8, 8, 8},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.seen.clear();
        anim.RemoveAllActions();
        ST_ANIM_ACTION a = Step(c.flags);
        a.fFrameRate = 10.0f;
        a.nFirstFrame = c.first;
        a.nLastFrame = c.last;
        anim.AppendActions(&a, 1);
        anim.SetLoops(1);
        anim.Start(0);
        EXPECT_EQ(sprite.GetFrame(), c.first);
        std::vector<int32_t> frames;
        for (size_t i = 0; i < c.frames.size(); i++) {
            Run(100, 100);
            frames.push_back(sprite.GetFrame());
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(log.seen.size(), c.events);
        anim.Stop();
    }
}

TEST_F(AnimationTest, FrameRatesOf0AndAbove1000DivideByNothing)
{
    const struct {
        float rate;
        int32_t period;
    } periods[] = {{10.0f, 100}, {3.0f, 333}, {1000.0f, 1}, {2000.0f, 1},
                   {0.0f, 0},    {-5.0f, 0},  {NAN, 0},     {1e-9f, INT32_MAX}};
    for (const auto& p : periods)
        EXPECT_EQ(AnimFramePeriod(p.rate), p.period) << p.rate;

    ST_ANIM_ACTION a = Step(KIV_ANIM_FRAMERATE | KIV_ANIM_FIRSTFRAME | KIV_ANIM_LASTFRAME);
    a.fFrameRate = 0.0f;
    a.nFirstFrame = 1;
    a.nLastFrame = 9;
    anim.AppendActions(&a, 1);
    anim.Start(0);
    Run(20, 200);
    EXPECT_EQ(sprite.GetFrame(), 1); // a rate of 0 steps nothing

    anim.GetAction(0)->fFrameRate = 5000.0f; // a frame every ms
    anim.Start(0);
    Run(20, 20);
    EXPECT_EQ(sprite.GetFrame(), 9); // 20 frames due, stopped at the last one
    Run(20, 20);
    EXPECT_EQ(log.seen.size(), 1u);
}

TEST_F(AnimationTest, LoopsRunTheStepsAgainThenTheAnimationStops)
{
    ST_ANIM_ACTION steps[3] = {Step(KIV_ANIM_DURATION), Step(KIV_ANIM_DURATION), Step(KIV_ANIM_DURATION)};
    for (ST_ANIM_ACTION& s : steps)
        s.nDuration = 50;
    anim.AppendActions(steps, 3);
    anim.SetLoops(2);
    EXPECT_EQ(anim.GetLoops(), 2);
    anim.Start(0);
    Run(25, 1000);
    EXPECT_EQ(log.Actions(), "012012");
    EXPECT_EQ(anim.IsRunning(), 0);

    // Loops left are not reset by Start: the next run goes through once.
    log.seen.clear();
    anim.Start(0);
    Run(25, 1000);
    EXPECT_EQ(log.Actions(), "012");
}

TEST_F(AnimationTest, RepeatsRunAStepAgainAndTellTheListenerAfterEachRun)
{
    ST_ANIM_ACTION a = Step(KIV_ANIM_REPEAT | KIV_ANIM_DURATION | KIV_ANIM_STOP);
    a.nRepeats = 3;
    a.nDuration = 100;
    ST_ANIM_ACTION never = Step(KIV_ANIM_DURATION);
    never.nDuration = 100;
    anim.AppendActions(&a, 1);
    anim.AppendActions(&never, 1);
    anim.Start(0);
    EXPECT_EQ(anim.GetRepeatsLeft(), 3);
    Run(50, 1000);
    ASSERT_EQ(log.seen.size(), 3u);
    EXPECT_EQ(log.seen[0].t, 100u);
    EXPECT_EQ(log.seen[1].t, 200u);
    EXPECT_EQ(log.seen[2].t, 300u);
    EXPECT_EQ(log.Actions(), "000"); // then the stop flag: step 1 never runs
    EXPECT_EQ(anim.IsRunning(), 0);
}

TEST_F(AnimationTest, ATargetMovedByHandIsMovedOnFromWhereItStands)
{
    ST_ANIM_ACTION a = Step(KIV_ANIM_POSITION | KIV_ANIM_MOVE | KIV_ANIM_SPEED | KIV_ANIM_NOTIFYMOVE);
    a.x = 0;
    a.y = 0;
    a.nTargetX = 200;
    a.nTargetY = 0;
    a.fSpeed = 100.0f;
    anim.AppendActions(&a, 1);
    anim.Start(0);
    Run(100, 300);
    EXPECT_EQ(sprite.GetPosition().x, 30);
    EXPECT_EQ(log.seen.size(), 3u); // one event per movement
    sprite.Show(100, 100, KIV_ANCHOR_TOPLEFT);
    Run(100, 100);
    // 10 pixels along the line from (100, 100) to (200, 0).
    EXPECT_EQ(sprite.GetPosition().x, 107);
    EXPECT_EQ(sprite.GetPosition().y, 92);
    Run(100, 2000);
    EXPECT_EQ(sprite.GetPosition().x, 200);
    EXPECT_EQ(sprite.GetPosition().y, 0);
    EXPECT_EQ(anim.IsRunning(), 0);
}

TEST_F(AnimationTest, PlacingAnchorsZOrderRelativePositionsAndIgnoredPositions)
{
    CxSprite other;
    other.AttachTo(nullptr);
    other.SetZ(5);
    ST_ANIM_ACTION a = Step(KIV_ANIM_POSITION | KIV_ANIM_ANCHOR | KIV_ANIM_Z | KIV_ANIM_DURATION);
    a.x = 50;
    a.y = 60;
    a.nAnchor = KIV_ANCHOR_CENTER;
    a.nZ = 3;
    a.nDuration = 100;
    anim.AppendActions(&a, 1);
    anim.Start(0);
    EXPECT_EQ(sprite.GetPosition().x, 48); // centre of a 4 x 4 sprite at (50, 60)
    EXPECT_EQ(sprite.GetPosition().y, 58);
    EXPECT_EQ(sprite.GetZ(), 3u);
    EXPECT_EQ(g_pRootObject->GetFirstChild(), &other); // z 5 lies below z 3
    EXPECT_EQ(anim.GetAction(0)->fSpeed, 1.0f);        // no speed flag: the stored step says 1.0

    anim.SetRelative(true);
    EXPECT_EQ(anim.IsRelative(), -1);
    anim.Start(0);
    EXPECT_EQ(sprite.GetPosition().x, 98); // centre (50, 60) + (50, 60)
    EXPECT_EQ(sprite.GetPosition().y, 118);

    anim.SetRelative(false);
    anim.SetIgnorePosition(true);
    EXPECT_EQ(anim.IsIgnoringPosition(), -1);
    anim.Start(0);
    EXPECT_EQ(sprite.GetPosition().x, 98);
    Run(50, 100);
    EXPECT_EQ(log.seen.size(), 1u); // the duration still ends the step
    other.Detach();
}

TEST_F(AnimationTest, APausedAnimationStandsStillAndGoesOnWithoutAJump)
{
    ST_ANIM_ACTION a = Step(KIV_ANIM_MOVE | KIV_ANIM_SPEED | KIV_ANIM_DURATION);
    a.nTargetX = 1000;
    a.fSpeed = 100.0f;
    a.nDuration = 500;
    anim.AppendActions(&a, 1);
    anim.Start(0);
    Run(100, 200);
    EXPECT_EQ(sprite.GetPosition().x, 20);
    anim.AddPause();
    anim.AddPause();
    Run(100, 1000);
    anim.RemovePause();
    Run(100, 1000);
    EXPECT_EQ(sprite.GetPosition().x, 20);
    EXPECT_TRUE(log.seen.empty());
    anim.RemovePause();
    Run(100, 100);
    EXPECT_EQ(sprite.GetPosition().x, 30);
    EXPECT_EQ(anim.DurationRemaining(), 200);
    Run(100, 300);
    ASSERT_EQ(log.seen.size(), 1u);
    EXPECT_EQ(log.seen[0].t, 2500u); // 500 ms of running time after 2000 ms paused
    EXPECT_EQ(log.seen[0].x, 40);    // the tick that sees the end moves no more
}

TEST_F(AnimationTest, StepsAreInsertedRemovedAndFound)
{
    auto Xs = [this] {
        std::string s;
        for (int32_t i = 0; i < anim.GetActionCount(); i++)
            s += std::to_string(anim.GetAction(i)->x);
        return s;
    };
    ST_ANIM_ACTION a[3] = {Step(0), Step(0), Step(0)};
    a[0].x = 1;
    a[1].x = 2;
    a[2].x = 3;
    anim.AppendActions(a, 2);      // 12
    anim.PrependActions(a + 2, 1); // 312
    anim.InsertActions(2, a, 2);   // 31122
    anim.InsertActions(99, a + 2, 1);
    EXPECT_EQ(Xs(), "311223");
    a[0].x = 9; // the steps are copies
    EXPECT_EQ(Xs(), "311223");
    anim.RemoveAction(1);
    anim.RemoveAction(99);
    EXPECT_EQ(Xs(), "31223");
    EXPECT_EQ(anim.GetAction(5), nullptr);
    anim.SetCurAction(3, true);
    EXPECT_EQ(anim.GetCurAction(), 3);
    EXPECT_EQ(anim.GetAction(-1)->x, 2);
    anim.InsertActions(0, nullptr, 3);
    anim.InsertActions(0, a, 0);
    EXPECT_EQ(anim.GetActionCount(), 5);
    anim.RemoveAllActions();
    EXPECT_EQ(anim.GetActionCount(), 0);
    EXPECT_EQ(anim.GetAction(-1), nullptr);
}

TEST_F(AnimationTest, NoStepsNoTargetAndAZeroLengthMove)
{
    anim.Start(0); // no steps: running, doing nothing
    Run(20, 100);
    EXPECT_EQ(anim.IsRunning(), -1);
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(sprite.GetPosition().x, 0);

    ST_ANIM_ACTION a = Step(KIV_ANIM_POSITION | KIV_ANIM_MOVE | KIV_ANIM_SPEED);
    a.x = a.nTargetX = 10;
    a.y = a.nTargetY = 20;
    a.fSpeed = 50.0f;
    anim.AppendActions(&a, 1);
    anim.Start(0);
    anim.Move(a, sprite.GetPosition()); // nowhere to go: no direction to normalise
    EXPECT_EQ(anim.X(), 10.0f);
    EXPECT_EQ(anim.Y(), 20.0f);
    Run(20, 20);
    EXPECT_EQ(log.seen.size(), 1u); // already there: the step ends at the first tick
    EXPECT_EQ(sprite.GetPosition().x, 10);

    ProbeAnimation orphan;
    orphan.AppendActions(&a, 1);
    orphan.Start(0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].code, KIV_ERR_UNKNOWN);
    EXPECT_EQ(Reports()[0].text, "No DisplayObject available for CxAnimation::SetCurAction()");
    EXPECT_EQ(orphan.IsRunning(), -1); // listed, doing nothing
    Run(20, 40);
    EXPECT_GT(orphan.updates, 0);
}

TEST_F(AnimationTest, TicksComeAtMostEvery10ms)
{
    ST_ANIM_ACTION a = Step(KIV_ANIM_DURATION);
    a.nDuration = 10000;
    anim.AppendActions(&a, 1);
    anim.Start(0);
    TickAnimations(); // the throttle restarts now
    anim.updates = 0;
    for (int i = 0; i < 20; i++) {
        PlatAdvanceTestClock(5);
        TickAnimations();
    }
    EXPECT_EQ(anim.updates, 6); // at 15, 30, 45, 60, 75, 90 ms after the last tick
}

TEST_F(AnimationTest, AnAnimationMayStopItselfOrTheNextOneDuringTheTick)
{
    ProbeAnimation second;
    second.SetTarget(&sprite);
    ST_ANIM_ACTION a = Step(KIV_ANIM_DURATION);
    a.nDuration = 20;
    anim.AppendActions(&a, 1);
    second.AppendActions(&a, 1);
    log.action = [&second](CxAnimation* p) {
        p->Stop();
        second.Stop();
    };
    anim.Start(0);
    second.Start(0);
    EXPECT_EQ(CountRunningAnimations(), 2);
    Run(20, 20);
    EXPECT_EQ(CountRunningAnimations(), 0);
    EXPECT_EQ(second.updates, 0);
    Run(20, 40);
    EXPECT_EQ(anim.updates, 1);
}

TEST_F(AnimationTest, DestroyingARunningAnimationLeavesTheList)
{
    {
        ProbeAnimation local;
        local.SetTarget(&sprite);
        local.Start(0);
        EXPECT_EQ(CountRunningAnimations(), 1);
    }
    EXPECT_EQ(CountRunningAnimations(), 0);
    Run(20, 40);
}

} // namespace
