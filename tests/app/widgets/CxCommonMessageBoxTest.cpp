// The message box run through its modal loop on a headless display application,
// answered with synthetic clicks and keys: its size and place, the buttons made
// from the labels and their positions, the wrapped long text, the result of a
// click and of a key, the picture on the window, and the focus and capture given
// back afterwards.  Also its answers to notifications and keys on their own.
#include "tests/support/AppFrameSupport.h"
#include "tests/support/AppTestUtil.h"
#include "demo/DemoApp.h"
#include "tests/support/MessageBoxTestSupport.h"

#include "app/widgets/CxCommonMessageBox.h"
#include "graphics/CxFont.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using kivdemo::DemoApp;
using boxtest::Seen;

class MessageBoxTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        m_pApp = new DemoApp(false, 0);
        ASSERT_EQ(m_pApp->Init(), 0);
        ASSERT_EQ(m_pApp->Start(), 0);
        for (int i = 0; i < 3; i++)
            m_pApp->Pump();
        m_pAnswerer = new boxtest::Answerer(*m_pApp);
    }
    void TearDown() override
    {
        // The answerer was built on the application, so it goes before the application is stopped
        // and deleted.
        delete m_pAnswerer;
        m_pApp->Stop();
        m_pApp->Cleanup();
        delete m_pApp;
        apptest::AppTest::TearDown();
    }

    static CxLinkedList<CxString>* Labels(std::initializer_list<const char*> names)
    {
        // There is one static list, emptied and refilled by each call. The pointer stays valid
        // after the return, but a second call replaces the labels of the first, so two label lists
        // can't be in use at once.
        static CxLinkedList<CxString> list;
        list.RemoveAll();
        for (const char* n : names)
            list.AddTail(CxString(n));
        return &list;
    }

    // How a palette index of the common look shows on the window.
    uint32_t Shown(uint32_t index)
    {
        // The index is turned into a colour by a one-pixel 8-bit surface, packed in the format of
        // the application's draw surface and then expanded from 555, to match the pixels kept in
        // box.frame.
        CxDrawSurface pal(1, 1, 8, nullptr, KIV_PF_DEFAULT);
        pal.SetPixel(0, 0, index);
        const CxDrawSurface* screen = m_pApp->GetScreen()->GetDrawSurface();
        const uint32_t v = screen->RGBToPixel(pal.GetRed(0, 0), pal.GetGreen(0, 0), pal.GetBlue(0, 0));
        return kivdemo::Expand555(uint16_t(v));
    }

    DemoApp* m_pApp = nullptr;
    boxtest::Answerer* m_pAnswerer = nullptr;
};

TEST_F(MessageBoxTest, TwoButtonBoxIsLaidOutAndAClickGivesTheButtonsIndex)
{
    // ShowMessageBox does not return until the box is answered, so the answer has to be queued
    // first. Here it is button 1, "Quit", and the index comes back as the result.
    boxtest::Queue(1);
    EXPECT_EQ(ShowMessageBox("Oops", "Short text", "Continue", "Quit"), 1);
    ASSERT_EQ(Seen().size(), 1u);
    const boxtest::SeenBox& box = Seen()[0];
    // The root is 640 x 480: (640 - 200) / 2 = 220 and (480 - 150) / 2 = 165 give the top left
    // corner, and the inclusive edges end at 419 and 314.
    EXPECT_EQ(apptest::RectText(box.rect), "(220,165,419,314)") << "200 x 150, centred in the root";
    EXPECT_EQ(box.title, "Oops");
    EXPECT_EQ(box.text, "Short text");
    EXPECT_EQ(box.titleFlags, 36u);
    EXPECT_EQ(box.textFlags, 36u);
    EXPECT_EQ(box.labels, (std::vector<std::string>{"Continue", "Quit"}));
    ASSERT_EQ(box.centres.size(), 2u);
    // The buttons are spread by a whole-number step of width / (count + 1): 200 / 3 = 66, so the
    // second centre is 2 * 66 = 132 and not 133. Three buttons get a step of 50, a single one sits
    // at 100.
    EXPECT_EQ(box.centres[0].x, 66);
    EXPECT_EQ(box.centres[1].x, 132);
    EXPECT_EQ(box.centres[0].y, 110) << "40 pixels above the bottom edge";

    // The box on the window: its raised frame, the grey face, the black title.
    ASSERT_EQ(box.frameWidth, 640);
    auto at = [&](int32_t x, int32_t y) { return box.frame[size_t(y) * 640 + size_t(x)]; };
    const uint32_t grey = Shown(7), white = Shown(255), black = Shown(0);
    EXPECT_EQ(at(220, 165), grey) << "outer light edge";
    EXPECT_EQ(at(221, 166), white) << "inner light edge";
    EXPECT_EQ(at(419, 314), black) << "outer dark edge";
    EXPECT_EQ(at(418, 313), Shown(248)) << "inner dark edge";
    int ink = 0, face = 0;
    // The area inside the frame around the title is 180 x 20 = 3600 pixels. More than 2000 of them
    // must still be face grey, which a title drawn with a filled background would not leave.
    for (int32_t y = 175; y < 195; y++)
        for (int32_t x = 230; x < 410; x++) {
            ink += at(x, y) == black;
            face += at(x, y) == grey;
        }
    EXPECT_GT(ink, 20) << "the title's ink";
    EXPECT_GT(face, 2000) << "the title's background is transparent";

    // Afterwards the box is gone: no focus, no capture, nothing left in the root.
    EXPECT_EQ(g_pFocusObject, nullptr);
    EXPECT_EQ(g_pCaptureObject, nullptr);
    EXPECT_EQ(g_pRootObject->CountChildren(0, 0), 1) << "the scene only";
}

TEST_F(MessageBoxTest, ButtonsComeFromTheLabelListAndAKeyGivesZero)
{
    boxtest::Queue(2);
    EXPECT_EQ(ShowMessageBox("Title", "Text", *Labels({"Yes", "No", "Maybe"})), 2);
    // Before each further box the answerer is moved on with Next and then given its answer with
    // Queue, both ahead of the blocking call.
    m_pAnswerer->Next();
    boxtest::Queue(boxtest::kKey);
    // A key gives 0, which is also the result of a click on the first button, so a caller can't
    // tell the two apart.
    EXPECT_EQ(ShowMessageBox("Title", "Text", *Labels({"Yes", "No", "Maybe"})), 0);
    ASSERT_EQ(Seen().size(), 2u);
    const boxtest::SeenBox& box = Seen()[0];
    EXPECT_EQ(box.labels, (std::vector<std::string>{"Yes", "No", "Maybe"}));
    ASSERT_EQ(box.centres.size(), 3u);
    EXPECT_EQ(box.centres[0].x, 50);
    EXPECT_EQ(box.centres[1].x, 100);
    EXPECT_EQ(box.centres[2].x, 150);

    m_pAnswerer->Next();
    boxtest::Queue(boxtest::kKey);
    // A null second label leaves the box with a single button.
    EXPECT_EQ(ShowMessageBox("Product Version", "1.0", "Ok", nullptr), 0);
    ASSERT_EQ(Seen().size(), 3u);
    EXPECT_EQ(Seen()[2].labels, (std::vector<std::string>{"Ok"}));
    EXPECT_EQ(Seen()[2].centres[0].x, 100);
}

TEST_F(MessageBoxTest, WideTextsMakeAWiderTallerBoxUpTo600By400)
{
    struct Case {
        // The width is the widest of 200, the title and the text, cut at 600. The title of 30
        // characters needs 30 * 8 = 240 against 20 * 8 = 160 for its text, so the box is 240 wide.
        size_t title, text; // characters of the 8-pixel built-in font
        const char* rect;
        // The value is 36 for text kept on one line and 128 for text that is wrapped. Wrapping
        // does not have to make the box taller: the case of 74 characters has 128 and still the
        // least height of 150.
        uint32_t textFlags;
    } const cases[] = {
        {10, 163, "(20,145,619,334)", 128}, // 1304 pixels: 600 x 190, wrapped
        {30, 20, "(200,165,439,314)", 36},  // the title sets the width: 240
        {5, 74, "(24,165,615,314)", 128},   // 592 pixels: the text and its margin do not fit
        {5, 2500, "(20,40,619,439)", 128},  // 20000 pixels: the height stops at 400
    };
    for (const Case& c : cases) {
        m_pAnswerer->Next();
        boxtest::Queue(boxtest::kKey);
        const std::string title(c.title, 'T'), text(c.text, 'x');
        EXPECT_EQ(ShowMessageBox(title.c_str(), text.c_str(), "Ok", nullptr), 0);
        // Calling back() on an empty vector is undefined, so the loop must not go on without a
        // recorded box.
        ASSERT_FALSE(Seen().empty());
        EXPECT_EQ(apptest::RectText(Seen().back().rect), c.rect) << c.text;
        EXPECT_EQ(Seen().back().textFlags, c.textFlags) << c.text;
    }
}

TEST_F(MessageBoxTest, FocusAndCaptureOfTheCallerComeBack)
{
    apptest::Recorder holder(true);
    holder.Create(0, 0, 10, 10, g_pRootObject, 4);
    // Focus and capture are both held before the box opens, so the test sees them returned to an
    // object; the two-button test covers the case where nobody held them.
    holder.SetFocus();
    holder.SetCapture();
    boxtest::Queue(0);
    EXPECT_EQ(ShowMessageBox("a", "b", "One", "Two"), 0);
    EXPECT_EQ(g_pFocusObject, &holder);
    EXPECT_EQ(g_pCaptureObject, &holder);
    holder.ReleaseCapture();
    holder.Detach();
}

TEST_F(MessageBoxTest, InputQueuedBeforeTheBoxOpensIsDiscarded)
{
    void* hwnd = m_pApp->GetHandle();
    const struct {
        const char* what;
        // Each entry puts press and release into the platform's input. The handle is captured by
        // value, so the stored functions need nothing from this scope but its copy.
        std::function<void()> push;
    } cases[] = {
        {"a key",
         [hwnd] {
             PlatTestPushKey(hwnd, "Escape", 1, 0, 0);
             PlatTestPushKey(hwnd, "Escape", 0, 0, 0);
         }},
        {"a click",
         [hwnd] {
             PlatTestPushMouseMotion(hwnd, 300, 240, 0);
             PlatTestPushMouseButton(hwnd, 1, 1, 1, 300, 240);
             PlatTestPushMouseButton(hwnd, 1, 0, 1, 300, 240);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_pAnswerer->Next();
        // The stale input goes in while no box is open, and before the real answer. If the Escape
        // key still reached the box, the result would be 0 instead of the expected 1.
        c.push();
        boxtest::Queue(1);
        EXPECT_EQ(ShowMessageBox("Oops", "Text", "Continue", "Quit"), 1) << "the box waited for its own answer";
    }
}

// Throws the error box's "Quit" from a per-pass callback while a message box is open.
void ThrowInsideTheBox()
{
    // The open box holds the focus, so the cast succeeds only while a message box is running. On
    // other passes, and when nothing has the focus, it gives null and the callback does nothing.
    if (dynamic_cast<CxCommonMessageBox*>(g_pFocusObject))
        throw KIV_DISPLAY_APP_ERROR;
}

TEST_F(MessageBoxTest, AnExceptionThroughTheModalLoopTakesTheBoxAway)
{
    apptest::Recorder holder(true);
    holder.Create(0, 0, 10, 10, g_pRootObject, 4);
    holder.SetFocus();
    holder.SetCapture();
    const int children = g_pRootObject->CountChildren(0, 0);
    m_pApp->AddLoopCallback(ThrowInsideTheBox);
    // The thrown value is caught by its type, const char*; the checks below then compare focus,
    // capture and child count with the state before the call.
    EXPECT_THROW(ShowMessageBox("a", "b", "One", "Two"), const char*);
    // Left registered, the callback would throw again in the next message box that opens.
    m_pApp->RemoveLoopCallback(ThrowInsideTheBox);
    EXPECT_EQ(g_pFocusObject, &holder);
    EXPECT_EQ(g_pCaptureObject, &holder);
    EXPECT_EQ(g_pRootObject->CountChildren(0, 0), children) << "the box left the tree";
    holder.ReleaseCapture();
    EXPECT_EQ(g_pCaptureObject, nullptr);
    // The holder's release must leave the stack empty; an entry left behind by the unwound box
    // would show up here.
    EXPECT_TRUE(g_CaptureStack.IsEmpty());
    holder.Detach();
}

// These tests have no fixture and no application: the handlers are called directly on a box that
// was never created or shown.
TEST(MessageBoxAlone, ClickNotificationsAndKeysEndItOthersAreDropped)
{
    CxCommonMessageBox box;
    CxDisplayObject sender;
    sender.SetId(3);
    // Each of these two calls is wrong in one point only: the first has the button type but not
    // the click code 10, the second has code 10 but the scrollbar type. Both must match to end the
    // box.
    box.OnNotify(KIV_NOTIFY_BUTTON, &sender, 2, 0);
    box.OnNotify(KIV_NOTIFY_SCROLLBAR, &sender, 10, 0);
    EXPECT_FALSE(box.IsModalEnded());
    EXPECT_EQ(box.GetResult(), 0);
    box.OnNotify(KIV_NOTIFY_BUTTON, &sender, 10, 0);
    EXPECT_TRUE(box.IsModalEnded());
    // The result of a click is the id of the button that sent it, so the ids given to the buttons
    // decide what the caller gets.
    EXPECT_EQ(box.GetResult(), 3);

    // A fresh box is needed, since the first one has already ended and holds the result 3.
    CxCommonMessageBox keyed;
    keyed.OnKeyDown('x', 1);
    EXPECT_TRUE(keyed.IsModalEnded());
    EXPECT_EQ(keyed.GetResult(), 0);
}

TEST(MessageBoxAlone, WithoutADisplayRootNothingRuns)
{
    // The root is a global, so it is saved and put back for the code that runs after this test.
    CxDisplayObject* saved = g_pRootObject;
    g_pRootObject = nullptr;
    EXPECT_EQ(ShowMessageBox("t", "x", "A", "B"), 0);
    g_pRootObject = saved;
}

} // namespace
