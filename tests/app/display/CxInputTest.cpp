// Focus, the capture stack and the input dispatch with bubbling to the parents.
#include "tests/support/AppTestUtil.h"

#include <memory>

using apptest::DisplayTest;
using apptest::Events;
using apptest::Recorder;

namespace {

std::vector<std::string> EventNames()
{
    std::vector<std::string> names;
    for (const apptest::Event& e : Events())
        names.push_back(e.what);
    return names;
}

TEST_F(DisplayTest, SetFocusTellsTheOldHolderFirst)
{
    Recorder a, b;
    Events().clear();
    a.SetFocus();
    b.SetFocus();
    b.SetFocus(); // again: both calls on b
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"setfocus", "killfocus", "setfocus", "killfocus", "setfocus"}));
    EXPECT_EQ(Events()[1].object, &a);
    EXPECT_TRUE(b.HasFocus());
    EXPECT_FALSE(a.HasFocus());
    KillFocus();
    EXPECT_EQ(g_pFocusObject, nullptr);
    EXPECT_EQ(Events().back().what, "killfocus");
}

TEST_F(DisplayTest, CaptureReleaseAndUnwind)
{
    CxDisplayObject a, b, c;
    a.SetCapture();
    b.SetCapture();
    b.SetCapture(); // already the holder: nothing saved
    EXPECT_EQ(g_CaptureStack.GetCount(), 2);
    b.ReleaseCapture();
    EXPECT_EQ(g_pCaptureObject, &a);
    a.ReleaseCapture();
    EXPECT_EQ(g_pCaptureObject, nullptr);
    EXPECT_TRUE(g_CaptureStack.IsEmpty());
    c.ReleaseCapture(); // not the holder: nothing
    EXPECT_EQ(g_pCaptureObject, nullptr);

    // Unwinding drops what was captured since: back to before a.
    c.SetCapture();
    a.SetCapture();
    b.SetCapture();
    a.UnwindCapture();
    EXPECT_EQ(g_pCaptureObject, &c);
    EXPECT_EQ(g_CaptureStack.GetCount(), 1);
    // The holder that was never saved: back to its predecessor.
    c.UnwindCapture();
    EXPECT_EQ(g_pCaptureObject, nullptr);
    EXPECT_TRUE(g_CaptureStack.IsEmpty());
    b.UnwindCapture(); // neither held nor saved: nothing
    EXPECT_EQ(g_pCaptureObject, nullptr);
}

TEST_F(DisplayTest, TheThirtyThirdCaptureLosesTheHolderItReplaces)
{
    CxDisplayObject o[33];
    for (CxDisplayObject& obj : o)
        obj.SetCapture();
    EXPECT_EQ(g_CaptureStack.GetCount(), 32);
    EXPECT_EQ(g_pCaptureObject, &o[32]);
    o[32].ReleaseCapture();
    EXPECT_EQ(g_pCaptureObject, &o[30]); // o[31] was not saved
    for (int i = 30; i >= 0; i--) {
        ASSERT_EQ(g_pCaptureObject, &o[i]);
        o[i].ReleaseCapture();
    }
    EXPECT_EQ(g_pCaptureObject, nullptr);
    EXPECT_TRUE(g_CaptureStack.IsEmpty());
}

TEST_F(DisplayTest, DestroyedFocusAndCaptureHoldersLeaveNoPointer)
{
    CxDisplayObject keep;
    keep.SetCapture();
    auto a = std::make_unique<CxDisplayObject>();
    a->SetFocus();
    a->SetCapture();
    a.reset();
    EXPECT_EQ(g_pFocusObject, nullptr);
    EXPECT_EQ(g_pCaptureObject, &keep);

    // Saved below a later holder: the later capture goes with it.
    auto b = std::make_unique<CxDisplayObject>();
    CxDisplayObject later;
    b->SetCapture();
    later.SetCapture();
    b.reset();
    EXPECT_EQ(g_pCaptureObject, &keep);
    for (int i = 0; i < g_CaptureStack.GetCount(); i++)
        EXPECT_NE(g_CaptureStack.m_pData[i], &later);
}

// A room that handles presses, holding a ball that does not, and a button.
class InputScene : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        root = MakeRoot(200, 100);
        room.Create(0, 0, 200, 100, root, 1);
        ball.Create(10, 10, 10, 10, &room, 2);
        button.Create(50, 50, 20, 10, &room, 3);
        label.Create(2, 2, 5, 5, &button, 4);
        CxDisplayObject* all[] = {&room, &ball, &button, &label};
        for (CxDisplayObject* o : all)
            o->Show();
        Events().clear();
    }

    CxDisplayObject* root = nullptr;
    Recorder room{true};
    Recorder ball{false};
    Recorder button{true};
    Recorder label{false};
};

TEST_F(InputScene, APressBubblesFromTheTargetWithThePointInEachOnesCoordinates)
{
    EXPECT_EQ(DispatchLButtonDown(1, CxPoint(15, 16)), 1); // the room's answer
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].object, &ball);
    EXPECT_EQ(Events()[0].pt.x, 5);
    EXPECT_EQ(Events()[0].pt.y, 6);
    EXPECT_EQ(Events()[1].object, &room);
    EXPECT_EQ(Events()[1].pt.x, 15);

    // The wheel carries its steps; a disabled object still receives events.
    ball.Disable();
    Events().clear();
    EXPECT_EQ(DispatchMouseWheel(0, CxPoint(19, 19), -2), 1);
    EXPECT_EQ(Events()[0].what, "wheel-2");
    EXPECT_EQ(Events()[0].object, &ball);

    // Handlers nobody overrides climb to the root, which answers 0.
    EXPECT_EQ(DispatchMButtonDown(0, CxPoint(15, 16)), 0);
    EXPECT_EQ(DispatchMouseMove(0, CxPoint(199, 99)), 0);
}

TEST_F(InputScene, PressesOnEmptyAreasReachTheRoot)
{
    room.Hide();
    EXPECT_EQ(FindMouseTarget(CxPoint(100, 10)), root);
    EXPECT_EQ(DispatchRButtonUp(0, CxPoint(100, 10)), 0);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(FindMouseTarget(CxPoint(200, 10)), nullptr); // outside the root
}

TEST_F(InputScene, TheCaptureHolderGetsPressesOutsideItInItsOwnCoordinates)
{
    button.SetCapture();
    EXPECT_EQ(FindMouseTarget(CxPoint(15, 16)), &button);
    EXPECT_EQ(DispatchLButtonDown(0, CxPoint(40, 45)), 3);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].object, &button);
    EXPECT_EQ(Events()[0].pt.x, -10);
    EXPECT_EQ(Events()[0].pt.y, -5);

    // Inside: the topmost shown descendant under the point.
    Events().clear();
    EXPECT_EQ(DispatchLButtonDown(0, CxPoint(53, 53)), 3);
    EXPECT_EQ(Events()[0].object, &label);
    EXPECT_EQ(Events()[0].pt.x, 1);
    EXPECT_EQ(Events()[1].object, &button);
    EXPECT_EQ(Events()[1].pt.x, 3);
}

TEST_F(InputScene, KeysGoToTheFocusAndClimb)
{
    DispatchKeyDown(65, 1); // no focus: dropped
    EXPECT_TRUE(Events().empty());
    label.SetFocus();
    Events().clear();
    DispatchKeyDown(65, 1);
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"key65", "key65"}));
    EXPECT_EQ(Events()[0].object, &label);
    EXPECT_EQ(Events()[1].object, &button); // which keeps it
    ball.SetFocus();
    Events().clear();
    DispatchKeyDown(27, 1);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[1].object, &room);
    DispatchKeyUp(27, 1); // the base passes key-ups up to the root silently
}

TEST_F(DisplayTest, WithoutRootNoMouseTargetIsFound)
{
    EXPECT_EQ(FindMouseTarget(CxPoint(0, 0)), nullptr);
    EXPECT_EQ(DispatchLButtonDown(0, CxPoint(0, 0)), 0);
    EXPECT_EQ(DispatchMouseWheel(0, CxPoint(0, 0), 1), 0);
}

} // namespace
