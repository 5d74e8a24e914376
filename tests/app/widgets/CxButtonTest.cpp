// Buttons: the notification table of every state change, scripts of pointer and
// button events (sent through the input dispatch, so the capture routes them) with
// the codes the parent hears for plain, radio and check buttons, disabling and
// enabling, hiding, and the exclusivity of a radio group.
#include "tests/support/AppTestUtil.h"

#include "app/widgets/CxButton.h"
#include "app/widgets/CxCheckButton.h"
#include "app/widgets/CxRadioButton.h"
#include "app/widgets/CxRadioGroup.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using apptest::DisplayTest;

namespace {

// A parent that handles every notification and logs "code" or "id:code".
class NotifyLog : public CxDisplayObject {
public:
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override
    {
        EXPECT_EQ(nType, KIV_NOTIFY_BUTTON);
        EXPECT_EQ(nData, 0);
        std::string entry = std::to_string(nCode);
        if (m_bWithIds)
            entry = std::to_string(pSender ? pSender->GetId() : -1) + ":" + entry;
        m_log += (m_log.empty() ? "" : " ") + entry;
    }
    std::string Take()
    {
        std::string s = m_log;
        m_log.clear();
        return s;
    }

    std::string m_log;
    bool m_bWithIds = false;
};

const CxPoint kInside(15, 15); // screen points: the button lies at (10, 10), 20 x 10
const CxPoint kOutside(60, 60);

class ButtonTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        MakeRoot(100, 100);
        parent.Create(0, 0, 100, 100, g_pRootObject, 1);
        parent.Show();
    }
    void TearDown() override
    {
        for (auto& b : buttons)
            b->Detach();
        buttons.clear();
        parent.Detach();
        DisplayTest::TearDown();
    }

    template <class T>
    T* Add(int32_t x, int32_t y, int32_t id, CxDisplayObject* pParent = nullptr)
    {
        T* b = new T;
        b->Create(x, y, 20, 10, pParent ? pParent : &parent, id);
        b->Show();
        buttons.emplace_back(b);
        return b;
    }

    // Runs words of a script: in, out (pointer moves), down, up, upout (left button
    // over the button or away from it), dis, en.
    void Run(CxButton* b, const std::string& script)
    {
        std::istringstream words(script);
        std::string w;
        while (words >> w) {
            if (w == "in")
                DispatchMouseMove(0, kInside);
            else if (w == "out")
                DispatchMouseMove(0, kOutside);
            else if (w == "down")
                DispatchLButtonDown(0, kInside);
            else if (w == "up")
                DispatchLButtonUp(0, kInside);
            else if (w == "upout")
                DispatchLButtonUp(0, kOutside);
            else if (w == "dis")
                b->Disable();
            else if (w == "en")
                b->Enable();
            else
                ADD_FAILURE() << "unknown word " << w;
        }
    }

    NotifyLog parent;
    std::vector<std::unique_ptr<CxButton>> buttons;
};

// Codes sent for a change from the row's state to the column's ("-": no change).
const char* const kTransitionCodes[5][5] = {
    {"-", "1", "2", "1 2", "4"}, {"0", "-", "0 2", "2", "4"},   {"11", "1", "-", "1", "4"},
    {"0", "11", "0", "-", "4"},  {"0", "1", "0 2", "1 2", "-"},
};

TEST_F(ButtonTest, EveryStateChangeSendsTheCodesOfTheTable)
{
    CxButton* b = Add<CxButton>(10, 10, 7);
    for (int32_t from = 0; from < 5; from++) {
        for (int32_t to = 0; to < 5; to++) {
            b->Detach(); // no parent: the set-up change is not heard
            b->SetState(from);
            b->AttachTo(&parent);
            parent.Take();
            b->SetState(to);
            const std::string expected = kTransitionCodes[from][to];
            EXPECT_EQ(parent.Take(), expected == "-" ? "" : expected) << from << " -> " << to;
            EXPECT_EQ(b->GetState(), to);
        }
    }
}

TEST_F(ButtonTest, StatesShowTheirFramesAndOutOfRangeStatesAreIgnored)
{
    CxCheckButton* b = Add<CxCheckButton>(10, 10, 7);
    EXPECT_EQ(b->GetFrameCount(), 5) << "a button image is a strip of five frames";
    b->SetImage(new CxDrawSurface(20, 10, 16, nullptr, KIV_PF_565), 2);
    b->SetStateFrames(0, 1, 0, 1, 0);
    b->SetState(KIV_BTN_DOWN_OVER);
    EXPECT_EQ(b->GetFrame(), 1);
    b->SetState(KIV_BTN_DISABLED);
    EXPECT_EQ(b->GetFrame(), 0);
    parent.Take();
    b->SetState(5);
    b->SetState(-1);
    EXPECT_EQ(b->GetState(), KIV_BTN_DISABLED);
    EXPECT_EQ(parent.Take(), "");
}

struct ScriptCase {
    char kind; // 'P' push button, 'R' radio, 'C' check
    int32_t initial;
    const char* script;
    const char* codes;
    int32_t final;
};

const ScriptCase kScripts[] = {
    // A click: entering, the press, the release inside, leaving.
    {'P', 0, "in down up out", "2 1 0 10 11", 0},
    // A press without hovering first, then the release inside: still hovered.
    {'P', 0, "down up", "1 2 0 10", 2},
    // Pressed, moved off (ignored while down), released outside: no click.
    {'P', 0, "in down out upout", "2 1 0 11", 0},
    {'P', 0, "in down dis en", "2 1 4 0", 0},
    {'P', 0, "dis in down up out", "4", 4},
    // A radio button latches on the press and stays down when the pointer leaves.
    {'R', 0, "in down up in out", "2 1 11", 1},
    {'R', 1, "in down up", "2", 3},
    {'R', 1, "dis en", "4 1", 1},
    {'R', 0, "dis in down", "4", 4},
    // A check button toggles on each press.
    {'C', 0, "in down up in out", "2 1 11", 1},
    {'C', 1, "in down up in out", "2 0 11", 0},
    {'C', 1, "dis en", "4 1", 1},
    // Enabling a button that is not disabled keeps its state.
    {'C', 1, "en", "", 1},
    {'P', 0, "in en", "2", 2},
};

TEST_F(ButtonTest, EventScriptsGiveTheNotificationsOfEachClass)
{
    for (const ScriptCase& c : kScripts) {
        CxButton* b = c.kind == 'P'   ? Add<CxButton>(10, 10, 7)
                      : c.kind == 'R' ? static_cast<CxButton*>(Add<CxRadioButton>(10, 10, 7))
                                      : static_cast<CxButton*>(Add<CxCheckButton>(10, 10, 7));
        b->Detach();
        b->SetState(c.initial);
        b->AttachTo(&parent);
        parent.Take();
        Run(b, c.script);
        EXPECT_EQ(parent.Take(), c.codes) << c.kind << " " << c.initial << ": " << c.script;
        EXPECT_EQ(b->GetState(), c.final) << c.kind << " " << c.initial << ": " << c.script;
        // Each case ends with the pointer away, so no button keeps the capture.
        DispatchMouseMove(0, kOutside);
        EXPECT_FALSE(b->HasCapture()) << c.script;
        b->Detach();
        buttons.pop_back();
        apptest::ResetInputState();
    }
}

TEST_F(ButtonTest, KindsAndIsChecked)
{
    EXPECT_EQ(Add<CxButton>(0, 0, 1)->GetKind(), 9u);
    EXPECT_EQ(Add<CxRadioButton>(0, 0, 2)->GetKind(), 0x89u);
    CxCheckButton* check = Add<CxCheckButton>(0, 0, 3);
    EXPECT_EQ(check->GetKind(), 0x109u);
    CxRadioGroup group;
    EXPECT_EQ(group.GetKind(), 1u);
    const bool checked[5] = {false, true, false, true, false};
    for (int32_t s = 0; s < 5; s++) {
        check->SetState(s);
        EXPECT_EQ(check->IsChecked(), checked[s]) << s;
    }
    check->SetCheck(true);
    EXPECT_EQ(check->GetState(), KIV_BTN_DOWN);
    check->SetCheck(false);
    EXPECT_EQ(check->GetState(), KIV_BTN_UP);
}

TEST_F(ButtonTest, DisablingReleasesTheCaptureAndHidingUnwindsIt)
{
    CxDisplayObject holder;
    holder.SetCapture();
    CxButton* b = Add<CxButton>(10, 10, 7);
    b->OnMouseMove(0, CxPoint(5, 5)); // the pointer arrives while another holds the capture
    ASSERT_TRUE(b->HasCapture());
    b->Disable();
    EXPECT_EQ(g_pCaptureObject, &holder);
    EXPECT_FALSE(b->IsEnabled());
    b->Enable();
    EXPECT_TRUE(b->IsEnabled());
    b->OnLButtonDown(0, CxPoint(5, 5));
    ASSERT_TRUE(b->HasCapture());
    b->Hide();
    EXPECT_EQ(g_pCaptureObject, &holder) << "the capture is as it was before the button took it";
    EXPECT_FALSE(b->IsShown());
    holder.ReleaseCapture();
}

TEST_F(ButtonTest, PressingARadioButtonSetsTheOtherEnabledOnesUp)
{
    CxRadioGroup* group = new CxRadioGroup;
    group->Create(0, 0, 100, 100, &parent, 50);
    group->Show();
    std::unique_ptr<CxRadioGroup> owner(group);
    CxButton* a = Add<CxRadioButton>(10, 10, 1, group);
    CxButton* b = Add<CxRadioButton>(10, 30, 2, group);
    CxButton* c = Add<CxRadioButton>(10, 50, 3, group);
    CxButton* d = Add<CxRadioButton>(10, 70, 4, group);
    CxButton* plain = Add<CxButton>(40, 10, 5, group); // not a radio button: left alone
    // Any press heard by the group sets its other radio buttons up: set up in an
    // order that leaves b latched and c latched but disabled.
    plain->SetState(KIV_BTN_DOWN);
    c->SetState(KIV_BTN_DOWN);
    c->Disable();
    b->SetState(KIV_BTN_DOWN);
    ASSERT_EQ(c->GetKeptState(), KIV_BTN_DOWN);
    parent.m_bWithIds = true;
    parent.Take();

    Run(a, "in down");
    // a enters; its press makes the group set b up (b's code reaches the parent
    // first), then the group passes a's press on.
    EXPECT_EQ(parent.Take(), "1:2 2:0 1:1");
    EXPECT_EQ(a->GetState(), KIV_BTN_DOWN_OVER);
    EXPECT_EQ(b->GetState(), KIV_BTN_UP);
    EXPECT_EQ(c->GetState(), KIV_BTN_DISABLED) << "a disabled radio button keeps its state";
    EXPECT_EQ(c->GetKeptState(), KIV_BTN_DOWN);
    EXPECT_EQ(d->GetState(), KIV_BTN_UP);
    EXPECT_EQ(plain->GetState(), KIV_BTN_DOWN);

    group->Disable();
    EXPECT_FALSE(group->IsEnabled());
    for (CxButton* r : {a, b, c, d})
        EXPECT_EQ(r->GetState(), KIV_BTN_DISABLED);
    EXPECT_EQ(plain->GetState(), KIV_BTN_DOWN) << "only radio children are disabled";
    group->Enable();
    EXPECT_TRUE(group->IsEnabled());
    // c comes back latched, and its press code sets a up: one stays down.
    EXPECT_EQ(a->GetState(), KIV_BTN_UP);
    EXPECT_EQ(b->GetState(), KIV_BTN_UP);
    EXPECT_EQ(c->GetState(), KIV_BTN_DOWN);
    EXPECT_EQ(d->GetState(), KIV_BTN_UP);

    for (auto& btn : buttons)
        btn->Detach();
    buttons.clear();
    group->Detach();
}

} // namespace
