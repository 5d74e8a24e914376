// The modal loop of CxDialogBox on a test pass: its end conditions, focus and
// capture taken and given back and the loops counted (also for nested dialogs),
// and timers that open and end dialogs.
#include "tests/support/AppTestUtil.h"

#include "app/widgets/CxDialogBox.h"
#include "app/timers/CxMainLoopHook.h"
#include "app/timers/CxTimerCallBack.h"
#include "platform/PlatKernel.h"

#include <functional>
#include <memory>

using apptest::DisplayTest;

namespace {

std::function<int()> g_pass;
int g_passes = 0;

int TestPass()
{
    // The count goes up before the test's function runs, so that function sees 1 on the first
    // pass. Without a function the pass returns 1, which ends the loop instead of spinning for
    // ever.
    g_passes++;
    return g_pass ? g_pass() : 1;
}

class DialogTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        SetModalPassFunc(TestPass);
        g_pass = nullptr;
        g_passes = 0;
        // The error count outlives a dialog and a test. If it were still 3 from an earlier one,
        // DoModal would run no pass at all.
        g_nErrorCount = 0;
        root = MakeRoot(100, 100);
        room.Create(0, 0, 100, 100, root, 1);
        room.Show();
        // The room has the focus at the start of each test, so it is the object the tests expect
        // to get the focus back.
        room.SetFocus();
    }
    void TearDown() override
    {
        SetModalPassFunc(nullptr);
        // The function often holds references to locals of a finished test, so it must not stay
        // callable.
        g_pass = nullptr;
        DisplayTest::TearDown();
    }

    CxDisplayObject* root = nullptr;
    CxDisplayObject room;
};

TEST_F(DialogTest, DoModalHoldsFocusAndCaptureUntilEndModal)
{
    CxDisplayObject holder;
    holder.SetCapture();
    CxDialogBox dlg;
    EXPECT_EQ(dlg.GetKind(), KIV_KIND_SPRITE | KIV_KIND_DIALOG);
    dlg.Create(10, 10, 50, 50, &room, 2);
    g_pass = [&] {
        EXPECT_EQ(g_pFocusObject, &dlg);
        EXPECT_EQ(g_pCaptureObject, &dlg);
        // The pass returns 0 throughout, so it is EndModal that stops the loop; the end is noticed
        // right after the third pass, before a fourth.
        if (g_passes == 3)
            dlg.EndModal();
        return 0;
    };
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(g_passes, 3);
    EXPECT_TRUE(dlg.IsModalEnded());
    EXPECT_EQ(g_pFocusObject, &room);
    EXPECT_EQ(g_pCaptureObject, &holder);
    // The one entry left is the holder's; the dialog's own entry has been taken off.
    EXPECT_EQ(g_CaptureStack.GetCount(), 1);
}

TEST_F(DialogTest, NestedDialogsRestoreFocusAndCaptureInTurn)
{
    CxDialogBox outer, inner;
    CxDisplayObject field;
    outer.Create(0, 0, 80, 80, &room, 2);
    field.Create(5, 5, 10, 10, &outer, 3);
    inner.Create(10, 10, 20, 20, &outer, 4);
    std::vector<std::string> seen;
    g_pass = [&] {
        if (g_pFocusObject == &inner) {
            seen.push_back("inner");
            EXPECT_EQ(g_pCaptureObject, &inner);
            EXPECT_EQ(CxDialogBox::GetModalDepth(), 2);
            inner.EndModal();
            return 0;
        }
        seen.push_back("outer");
        EXPECT_EQ(CxDialogBox::GetModalDepth(), 1);
        if (seen.size() == 1) {
            field.SetFocus();
            field.SetCapture(); // a widget of the dialog captures too
            EXPECT_EQ(inner.DoModal(), 0);
            EXPECT_EQ(g_pFocusObject, &field);
            EXPECT_EQ(g_pCaptureObject, &field);
            field.ReleaseCapture();
            EXPECT_EQ(g_pCaptureObject, &outer);
        } else {
            outer.EndModal();
        }
        return 0;
    };
    outer.DoModal();
    EXPECT_EQ(seen, (std::vector<std::string>{"outer", "inner", "outer"}));
    EXPECT_EQ(CxDialogBox::GetModalDepth(), 0);
    EXPECT_EQ(g_pFocusObject, &room);
    EXPECT_EQ(g_pCaptureObject, nullptr);
    EXPECT_TRUE(g_CaptureStack.IsEmpty());
}

TEST_F(DialogTest, TheLoopEndsOnAPassResultOrTheThirdError)
{
    CxDialogBox dlg;
    g_pass = [] { return g_passes == 2 ? 1 : 0; }; // the quit message
    dlg.DoModal();
    EXPECT_EQ(g_passes, 2);

    g_passes = 0;
    // The pass neither returns a non-zero value nor ends the dialog, so only the count of reported
    // errors can stop this loop.
    g_pass = [] {
        ReportError(KIV_ERR_READ, "pass %d failed", g_passes);
        return 0;
    };
    dlg.DoModal();
    EXPECT_EQ(g_passes, 3);
    EXPECT_EQ(apptest::Reports().size(), 3u);

    g_passes = 0;
    dlg.DoModal(); // the count stays at 3: no pass at all
    EXPECT_EQ(g_passes, 0);
    EXPECT_EQ(g_pFocusObject, &room);
}

TEST_F(DialogTest, ADialogWithAnErrorOrWithoutPassReturnsAtOnce)
{
    CxDialogBox failed;
    // An error already set on the dialog is returned as the result, before a pass is run or focus
    // and capture are taken.
    failed.m_nError = KIV_ERR_OPEN;
    EXPECT_EQ(failed.DoModal(), KIV_ERR_OPEN);
    EXPECT_EQ(g_passes, 0);
    EXPECT_EQ(g_pCaptureObject, nullptr); // nothing taken

    SetModalPassFunc(nullptr);
    CxDialogBox dlg;
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(g_pFocusObject, &room);
    EXPECT_EQ(g_pCaptureObject, nullptr);
}

TEST_F(DialogTest, AnExceptionThroughTheLoopGivesFocusAndCaptureBack)
{
    CxDisplayObject holder;
    holder.SetCapture();
    CxDialogBox outer, inner;
    outer.Create(0, 0, 80, 80, &room, 2);
    inner.Create(10, 10, 20, 20, &outer, 3);
    g_pass = [&] {
        if (g_pFocusObject == &outer) {
            EXPECT_THROW(inner.DoModal(), const char*);
            EXPECT_EQ(CxDialogBox::GetModalDepth(), 1) << "the thrown loop is no longer counted";
            EXPECT_EQ(g_pFocusObject, &outer);
            EXPECT_EQ(g_pCaptureObject, &outer);
            outer.EndModal();
            return 0;
        }
        throw "DisplayAppError"; // what the error box's "Quit" does
    };
    outer.DoModal();
    EXPECT_EQ(g_pFocusObject, &room);
    EXPECT_EQ(g_pCaptureObject, &holder);
    EXPECT_EQ(g_CaptureStack.GetCount(), 1);
}

TEST_F(DialogTest, AFocusObjectDestroyedDuringTheLoopIsNotRestored)
{
    auto field = std::make_unique<CxDisplayObject>();
    field->SetFocus();
    CxDialogBox dlg;
    g_pass = [&] {
        // The object that had the focus before the dialog dies while the loop runs. The dialog
        // must not bring back a pointer to it, so the focus ends as null and does not move to the
        // room either.
        field.reset();
        dlg.EndModal();
        return 0;
    };
    dlg.DoModal();
    EXPECT_EQ(g_pFocusObject, nullptr);
}

// A timer listener opens a dialog; in its loop, another timer ends it and deletes
// a timer that the outer walk of the timer manager has still to visit.
TEST_F(DialogTest, TimersOpenAndEndDialogsFromTheirListeners)
{
    PlatSetTestClock(1, 0);
    struct Opener : CxTimerListener {
        void OnTimer(CxTimerCallBack*) override
        {
            // The opener also listens to the victim timer, and both fire again inside the dialog's
            // loop. Only the first call opens the dialog; later ones are just counted, or each
            // would start another nested loop.
            if (calls++ == 0)
                dlg->DoModal();
        }
        CxDialogBox* dlg = nullptr;
        int calls = 0;
    };
    struct Closer : CxTimerListener {
        void OnTimer(CxTimerCallBack*) override
        {
            dlg->EndModal();
            // This runs while the dispatch that fired tOpen is still under way further up the
            // stack. The pointer is reached through its address, so the test's own variable
            // becomes null.
            delete *victim;
            *victim = nullptr;
        }
        CxDialogBox* dlg = nullptr;
        CxTimerCallBack** victim = nullptr;
    };
    CxDialogBox dlg;
    Opener opener;
    Closer closer;
    CxTimerCallBack tOpen, tClose;
    CxTimerCallBack* tVictim = new CxTimerCallBack;
    opener.dlg = closer.dlg = &dlg;
    closer.victim = &tVictim;
    tOpen.SetListener(&opener);
    tOpen.SetPeriod(10);
    tOpen.Start(0);
    tClose.SetListener(&closer);
    tClose.SetPeriod(50);
    tClose.Start(0);
    tVictim->SetListener(&opener);
    tVictim->SetPeriod(10);
    tVictim->Start(0);
    g_pass = [] {
        PlatAdvanceTestClock(10);
        DispatchMainLoopHooks();
        return 0;
    };
    // The clock reaches 10 and tOpen opens the dialog. Each pass adds 10, so the fourth brings it
    // to 50, where tClose with its period of 50 fires: 4 passes and a tick count of 50.
    PlatAdvanceTestClock(10);
    DispatchMainLoopHooks(); // tOpen fires and runs the dialog's loop
    EXPECT_EQ(tVictim, nullptr);
    EXPECT_EQ(PlatGetTickCount(), 50u);
    EXPECT_EQ(g_passes, 4);
    EXPECT_GE(opener.calls, 4);
    EXPECT_EQ(g_pFocusObject, &room);
    PlatSetTestClock(0, 0);
}

} // namespace
