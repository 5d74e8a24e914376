// Rising score texts on the test clock: the rise with the defaults and with the
// doubled distance at half speed, pausing counted per text, and the program-wide
// list that collection and deletion empty and remove.
#include "tests/support/AppTestUtil.h"

#include "app/display/CxAnimation.h"
#include "game/play/RisingText.h"
#include "graphics/CxFont.h"
#include "platform/PlatKernel.h"

namespace {

// Runs rising texts through their whole life: made in a parent field, moved by animation ticks,
// finished, then removed from the program-wide list. Make creates a text and Run moves the clock
// and ticks the animations in 20 ms steps. The tests keep plain pointers to texts that the list
// functions delete, so a pointer must not be used once its text has been collected. Clean-up
// deletes the texts before it takes down the field they hang in.
class RisingTextTest : public apptest::DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        PlatSetTestClock(1, 10000);
        TickAnimations(); // the tick's throttle starts from this clock
        CreateBuiltInFont();
        MakeRoot(640, 480);
        field.Create(0, 0, 640, 480, g_pRootObject, 1);
        field.Show(0, 0, KIV_ANCHOR_TOPLEFT);
    }
    void TearDown() override
    {
        DeleteRisingTexts();
        // The rise test overwrites both program-wide values, so they are put back here even when
        // an expectation failed.
        g_nRisingTextDistance = KIV_RISING_TEXT_DISTANCE;
        g_nRisingTextSpeed = KIV_RISING_TEXT_SPEED;
        field.Hide();
        field.Detach();
        DestroyBuiltInFont();
        PlatSetTestClock(0, 0);
        DisplayTest::TearDown();
    }

    // A rise or speed of -1 means the program-wide value. The caller does not delete the result,
    // as collection or DeleteRisingTexts does that.
    RisingText* Make(int32_t x, int32_t y, int32_t rise = -1, int32_t speed = -1)
    {
        RisingText* t = new RisingText;
        t->Init("120", x, y, &field, -1, 0xFFFFFF, rise, speed);
        return t;
    }
    void Run(uint32_t ms)
    {
        // Whole steps of 20 ms, so a time that is no multiple is rounded up: Run(30) advances 40
        // ms.
        for (uint32_t t = 0; t < ms; t += 20) {
            PlatAdvanceTestClock(20);
            TickAnimations();
        }
    }

    CxDisplayObject field;
};

TEST_F(RisingTextTest, ATextRisesItsDistanceAtItsSpeedAndIsDoneWhenItArrives)
{
    struct Case {
        const char* name;
        int32_t rise, speed;         // as given to Init
        int32_t wideRise, wideSpeed; // the program-wide values
        // The start of 300 less the distance, for example 300 - 50 = 250. The time is 50 / 70 s,
        // or 714 ms.
        int32_t endY;
        uint32_t ms; // distance / speed
    } cases[] = {
        {"defaults", -1, -1, 50, 70, 250, 714},
        {"doubled distance at half speed", -1, -1, 100, 35, 200, 2857},
        {"own values", 30, 60, 50, 70, 270, 500},
    };
    for (const Case& c : cases) {
        // Set before the text is made, since its Init is given -1 and has to take these values.
        g_nRisingTextDistance = c.wideRise;
        g_nRisingTextSpeed = c.wideSpeed;
        RisingText* t = Make(100, 300, c.rise, c.speed);
        EXPECT_TRUE(t->GetText().IsShown()) << c.name;
        EXPECT_EQ(t->GetText().GetParent(), &field) << c.name;
        EXPECT_EQ(t->GetText().GetTextSize(), 30) << c.name;
        const uint32_t start = PlatGetTickCount();
        uint32_t arrived = 0;
        int32_t lastY = 300;
        // The limit ends the loop if a text is never done; the longest rise here takes 2857 ms.
        while (!t->IsDone() && PlatGetTickCount() - start < 5000) {
            Run(20);
            if (t->IsDone())
                break;
            const CxPoint p = t->GetText().GetPosition();
            EXPECT_EQ(p.x, 100) << c.name;
            EXPECT_LE(p.y, lastY) << c.name;
            lastY = p.y;
            // Noted at the first tick that finds the text at its end height while it is not yet
            // done. A text that finished on arrival would leave this at 0 and fail the time check
            // below.
            if (p.y == c.endY && !arrived)
                arrived = PlatGetTickCount() - start;
        }
        EXPECT_EQ(lastY, c.endY) << c.name;
        // Arrival is seen in 20 ms steps, so 714 ms is noticed at 720. The tolerance covers one
        // step.
        EXPECT_NEAR(double(arrived), double(c.ms), 25.0) << c.name;
        EXPECT_TRUE(t->IsDone()) << c.name;
        EXPECT_FALSE(t->GetText().IsShown()) << c.name;
        EXPECT_EQ(t->GetText().GetParent(), nullptr) << c.name;
        CollectRisingTexts();
        EXPECT_EQ(GetRisingTexts(), nullptr) << c.name;
    }
}

TEST_F(RisingTextTest, TwoPausesAndOneResumeLeaveTheTextsStanding)
{
    RisingText* a = Make(100, 300);
    RisingText* b = Make(200, 300);
    Run(100);
    const int32_t ya = a->GetText().GetPosition().y, yb = b->GetText().GetPosition().y;
    EXPECT_LT(ya, 300);
    PauseRisingTexts();
    PauseRisingTexts();
    ResumeRisingTexts();
    // Two pauses less one resume leave one, so these 400 ms must not move the texts. The second
    // resume below lets them go on.
    Run(400);
    EXPECT_EQ(a->GetText().GetPosition().y, ya);
    EXPECT_EQ(b->GetText().GetPosition().y, yb);
    ResumeRisingTexts();
    Run(100);
    EXPECT_LT(a->GetText().GetPosition().y, ya);
    EXPECT_LT(b->GetText().GetPosition().y, yb);
}

TEST_F(RisingTextTest, CollectionDeletesOnlyFinishedTextsAndTheEmptiedList)
{
    CollectRisingTexts(); // no list: nothing
    EXPECT_EQ(GetRisingTexts(), nullptr);
    RisingText* first = Make(100, 300);
    // The head start decides the outcome: after the next 400 ms the first text has run 800 ms,
    // past its 714, and the second only 400.
    Run(400);
    RisingText* second = Make(100, 300);
    ASSERT_NE(GetRisingTexts(), nullptr);
    EXPECT_EQ(GetRisingTexts()->GetCount(), 2);
    EXPECT_EQ(GetRisingTexts()->GetHead()->m_Data, second) << "new texts go to the head";
    Run(400); // the first is done, the second still rising
    EXPECT_TRUE(first->IsDone());
    EXPECT_FALSE(second->IsDone());
    CollectRisingTexts();
    ASSERT_NE(GetRisingTexts(), nullptr);
    EXPECT_EQ(GetRisingTexts()->GetCount(), 1);
    EXPECT_EQ(GetRisingTexts()->GetHead()->m_Data, second);
    Run(400);
    CollectRisingTexts();
    EXPECT_EQ(GetRisingTexts(), nullptr);

    Make(100, 300);
    ASSERT_NE(GetRisingTexts(), nullptr) << "the next text makes a new list";
    Make(150, 300);
    DeleteRisingTexts(); // running texts too
    EXPECT_EQ(GetRisingTexts(), nullptr);
    EXPECT_EQ(CountRunningAnimations(), 0);
    // A deleted text must also have left its parent, or the field would keep a dead child.
    EXPECT_EQ(field.GetFirstChild(), nullptr);
}

} // namespace
