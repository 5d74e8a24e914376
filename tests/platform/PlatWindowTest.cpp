/*
 * Checks state the window layer keeps between calls (message queue, key states, pointer position,
 * cursor counter, active window) and the message box's text output. Addresses of local ints serve
 * as window handles, so no window is created. The queue, key and cursor tests first clear earlier
 * state or measure from it.
 */
#include "platform/PlatWindow.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(PlatWindowTest, QueueKeepsOrderAndDiscardsByWindow)
{
    int w1 = 0;
    int w2 = 0;
    PlatDiscardMessages(nullptr);
    PlatPostMessage(&w1, 1, 10, -1);
    PlatPostMessage(&w2, 2, 20, -2);
    PlatPostMessage(&w1, 3, 30, -3);
    PlatPostMessage(&w2, 4, 40, -4);
    // Takes out messages 1 and 3 from between the others; 2 and 4 must keep their posting order.
    PlatDiscardMessages(&w1);
    PlatMessage m;
    ASSERT_EQ(PlatPeekMessage(&m), 1);
    EXPECT_EQ(m.hwnd, &w2);
    EXPECT_EQ(m.message, 2u);
    EXPECT_EQ(m.wParam, 20u);
    EXPECT_EQ(m.lParam, -2);
    ASSERT_EQ(PlatPeekMessage(&m), 1);
    EXPECT_EQ(m.message, 4u);
    EXPECT_EQ(PlatPeekMessage(&m), 0);

    PlatPostMessage(&w1, 5, 0, 0);
    PlatPostMessage(nullptr, 6, 0, 0);
    PlatDiscardMessages(nullptr);
    EXPECT_EQ(PlatPeekMessage(&m), 0);
}

TEST(PlatWindowTest, KeyStateKeepsDownAndLatchesPresses)
{
    // The query itself clears a press latched earlier, so the next one can expect 0.
    PlatGetAsyncKeyState(PLAT_VK_F1);
    EXPECT_EQ(PlatGetAsyncKeyState(PLAT_VK_F1), 0);
    PlatSetKeyState(PLAT_VK_F1, 1);
    EXPECT_EQ(PlatGetAsyncKeyState(PLAT_VK_F1), PLAT_KEY_DOWN | PLAT_KEY_PRESSED);
    EXPECT_EQ(PlatGetAsyncKeyState(PLAT_VK_F1), PLAT_KEY_DOWN); // latch cleared by the query
    PlatSetKeyState(PLAT_VK_F1, 0);
    EXPECT_EQ(PlatGetAsyncKeyState(PLAT_VK_F1), 0);
    // Down and up between two queries leaves only the latch, reported once.
    PlatSetKeyState(PLAT_VK_F1, 1);
    PlatSetKeyState(PLAT_VK_F1, 0);
    EXPECT_EQ(PlatGetAsyncKeyState(PLAT_VK_F1), PLAT_KEY_PRESSED);
    EXPECT_EQ(PlatGetAsyncKeyState(PLAT_VK_F1), 0);
    PlatSetKeyState(300, 1); // outside the table: ignored
    EXPECT_EQ(PlatGetAsyncKeyState(300), 0);
}

TEST(PlatWindowTest, PointerIsReadableFromAnotherThread)
{
    // A negative value and one above 65535 would not survive 16-bit unsigned storage.
    PlatSetPointerPos(-5, 70000);
    int32_t x = 0;
    int32_t y = 0;
    std::thread t([&] { PlatGetPointerPos(&x, &y); });
    t.join();
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 70000);
    PlatGetPointerPos(nullptr, nullptr);
}

TEST(PlatWindowTest, CursorCounterFollowsTheCountingRule)
{
    // The call returns the count after its change, so subtracting 1 gives the count before it:
    // from 0, the results run 1, 0, -1, -2, -1, 0.
    int start = PlatShowCursor(1) - 1;
    EXPECT_EQ(PlatShowCursor(0), start);
    EXPECT_EQ(PlatShowCursor(0), start - 1);
    EXPECT_EQ(PlatShowCursor(0), start - 2);
    EXPECT_EQ(PlatShowCursor(1), start - 1);
    EXPECT_EQ(PlatShowCursor(1), start);
}

TEST(PlatWindowTest, ActiveWindowAndHeadlessMessageBox)
{
    int w = 0;
    PlatSetActiveWindow(&w);
    EXPECT_EQ(PlatGetActiveWindow(), &w);
    // Also keeps the address of the local from outliving the test.
    PlatSetActiveWindow(nullptr);
    EXPECT_EQ(PlatGetActiveWindow(), nullptr);
    // Without SDL video the box goes to stderr and returns at once.
    testing::internal::CaptureStderr();
    PlatMessageBox("Caption", "Text");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Caption: Text\n");
}

} // namespace
