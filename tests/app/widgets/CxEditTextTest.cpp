// Edit fields: typing with the allowed set and the length limit, the shown window
// and the caret's moves, keys handed to the parent and the notification after
// every key, clicks, the blinking caret of the common look on the test clock, the
// fit-width, upper-case and password modes, and drawn fields.
#include "tests/support/AppTestUtil.h"
#include "tests/support/WidgetTestUtil.h"

#include "app/widgets/CxCommonEdit.h"
#include "app/widgets/CxEditText.h"
#include "app/timers/CxMainLoopHook.h"
#include "app/frame/CxWindowApp.h"
#include "graphics/CxFont.h"
#include "platform/PlatKernel.h"

#include <memory>
#include <string>

using apptest::DisplayTest;

namespace {

// A parent that counts edit notifications and logs the keys handed to it.
class EditParent : public CxDisplayObject {
public:
    void OnNotify(int32_t nType, CxDisplayObject*, int32_t nCode, int32_t) override
    {
        // These two checks run for each notification in each test of the file, so a wrong type or
        // code fails wherever it occurs.
        EXPECT_EQ(nType, KIV_NOTIFY_EDIT);
        EXPECT_EQ(nCode, 0);
        notifies++;
    }
    void OnKeyDown(int32_t nKey, int32_t) override { keys += (keys.empty() ? "" : " ") + std::to_string(nKey); }
    int notifies = 0;
    std::string keys;
};

class EditTextTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        ASSERT_EQ(CreateBuiltInFont(), 0); // 'W' and every character 8 pixels wide
        PlatSetTestClock(1, 0);
        MakeRoot(300, 100);
        parent.Create(0, 0, 300, 100, g_pRootObject, 1);
        parent.Show();
    }
    void TearDown() override
    {
        // The field is a child of parent, so it is destroyed before the parent is detached.
        field.reset();
        parent.Detach();
        PlatSetTestClock(0, 0);
        DestroyBuiltInFont();
        DisplayTest::TearDown();
    }
    // The new field is owned by the fixture and replaces the previous one, so a pointer from an
    // earlier call is dead after the next. Tests keep the raw pointer only for calls that the base
    // class lacks.
    template <class T = CxEditText>
    T* Make(int32_t width = 80)
    {
        T* f = new T;
        field.reset(f);
        f->Create(10, 10, width, 16, &parent, 2);
        f->SetFont(-1);
        f->Show();
        return f;
    }
    void Type(const char* text)
    {
        // Keys go straight to the field's handler, so neither the focus nor the event dispatch
        // matters here. The cast keeps characters above 127 from becoming negative key codes.
        for (const char* p = text; *p; p++)
            field->OnKeyDown(static_cast<unsigned char>(*p), 0);
    }
    void Keys(std::initializer_list<int32_t> keys)
    {
        for (int32_t k : keys)
            field->OnKeyDown(k, 0);
    }
    std::string Text() const { return static_cast<const char*>(field->GetText()); }
    std::string Shown() const { return static_cast<const char*>(field->GetShownText()); }

    EditParent parent;
    std::unique_ptr<CxEditText> field;
};

TEST_F(EditTextTest, TypingStopsAtTheLengthLimit)
{
    CxEditText* f = Make();
    EXPECT_EQ(f->GetKind(), 0x61u);
    // 95 is the number of printable ASCII characters, from the blank to the tilde.
    EXPECT_EQ(f->GetAllowedChars().GetLength(), 95);
    f->SetMaxLength(16);
    // Nineteen letters are typed and the last three are refused. Together with the backspace below
    // that makes the 20 notifications.
    Type("abcdefghijklmnopqrs");
    EXPECT_EQ(Text(), "abcdefghijklmnop");
    Keys({8});
    EXPECT_EQ(Text(), "abcdefghijklmno");
    EXPECT_EQ(f->GetCaretPos(), 15);
    EXPECT_EQ(parent.notifies, 20) << "one notification per key, also for ignored ones";
}

TEST_F(EditTextTest, OnlyAllowedCharactersAreInserted)
{
    CxEditText* f = Make();
    f->SetAllowedChars("0123456789\x01");
    // The literal is split because a hex escape takes all the hex digits that follow: "\x013"
    // would be one character, not the control character and a 3.
    Type("a1b2\x01"
         "3");
    EXPECT_EQ(Text(), "123") << "control characters never go in";
    // From "123", Home and Delete leave "23", Right and Backspace leave "3", and Delete at the end
    // of the text removes nothing.
    Keys({KIV_KEY_HOME, KIV_KEY_DELETE, KIV_KEY_RIGHT, 8, KIV_KEY_END, KIV_KEY_DELETE});
    EXPECT_EQ(Text(), "3");
    Keys({KIV_KEY_LEFT, '9'});
    EXPECT_EQ(Text(), "93");
    EXPECT_EQ(f->GetCaretPos(), 1);
}

TEST_F(EditTextTest, TheWindowFollowsTheCaret)
{
    // At 8 pixels a character the width of 80 shows ten, so the eleventh letter moves the first
    // shown character from 0 to 1.
    CxEditText* f = Make(80);
    Type("abcdefghijk"); // the eleventh moves the window
    EXPECT_EQ(f->GetVisibleChars(), 10);
    EXPECT_EQ(f->GetFirstVisible(), 1);
    EXPECT_EQ(Shown(), "bcdefghijk");
    Keys({KIV_KEY_HOME});
    EXPECT_EQ(Shown(), "abcdefghij");
    EXPECT_EQ(f->GetCaretPos(), 0);
    const struct {
        int32_t key;
        int32_t caret, first;
    } steps[] = {
        {KIV_KEY_END, 11, 1}, {KIV_KEY_LEFT, 10, 1}, {KIV_KEY_HOME, 0, 0}, {KIV_KEY_RIGHT, 1, 0}, {KIV_KEY_END, 11, 1},
    };
    for (const auto& s : steps) {
        Keys({s.key});
        EXPECT_EQ(f->GetCaretPos(), s.caret) << s.key;
        EXPECT_EQ(f->GetFirstVisible(), s.first) << s.key;
    }
    // Left at the first shown character scrolls the window back by one.
    for (int i = 0; i < 10; i++)
        Keys({KIV_KEY_LEFT});
    // Ten steps bring the caret from 11 to 1, which is still the first shown character, so the
    // window has not moved; the next step has to scroll.
    EXPECT_EQ(f->GetCaretPos(), 1);
    EXPECT_EQ(f->GetFirstVisible(), 1);
    Keys({KIV_KEY_LEFT});
    EXPECT_EQ(f->GetCaretPos(), 0);
    EXPECT_EQ(f->GetFirstVisible(), 0);
    // Right at the last shown character scrolls forward.
    for (int i = 0; i < 9; i++)
        Keys({KIV_KEY_RIGHT});
    // The caret stands at 9, on the last shown character, and the window is still at 0. One more
    // step to 10 would leave the ten shown characters, so the window moves on.
    EXPECT_EQ(f->GetFirstVisible(), 0);
    Keys({KIV_KEY_RIGHT});
    EXPECT_EQ(f->GetCaretPos(), 10);
    EXPECT_EQ(f->GetFirstVisible(), 1);
    // Backspace at the first shown character pulls the window back.
    Keys({KIV_KEY_LEFT, KIV_KEY_LEFT, KIV_KEY_LEFT, KIV_KEY_LEFT, KIV_KEY_LEFT, KIV_KEY_LEFT, KIV_KEY_LEFT,
          KIV_KEY_LEFT, KIV_KEY_LEFT});
    // Nine steps back put the caret on the first shown character, with 'a' hidden to its left.
    // Backspace deletes that hidden letter, and the window has to follow to 0.
    EXPECT_EQ(f->GetCaretPos(), 1);
    Keys({8});
    EXPECT_EQ(Text(), "bcdefghijk");
    EXPECT_EQ(f->GetFirstVisible(), 0);
}

TEST_F(EditTextTest, KeysTheFieldDoesNotUseGoToTheParent)
{
    CxEditText* f = Make();
    Keys({9, 27, 13, KIV_KEY_UP, KIV_KEY_DOWN, KIV_KEY_INSERT, 300, 'a', KIV_KEY_LEFT});
    // The letter and the Left key are used by the field and so are missing from the log; 274, 275
    // and 276 are Up, Down and Insert, in the order typed.
    EXPECT_EQ(parent.keys, "9 27 13 274 275 276 300");
    EXPECT_EQ(Text(), "a");
    parent.keys.clear();
    // The caret is before the 'a', so 'b' and the carriage return go in ahead of it. The tab is
    // passed on but not inserted.
    f->SetEditFlags(KIV_EDIT_EDITABLE | KIV_EDIT_PASS_KEYS | KIV_EDIT_ENTER_INSERTS);
    Keys({'b', 13, 9});
    EXPECT_EQ(parent.keys, "98 13 9") << "every key, once, after the edit";
    EXPECT_EQ(Text(), "b\ra");
    parent.keys.clear();
    // Without flags the field neither edits nor hands keys on, not even the tab that an editable
    // field gave to its parent. The notification after each key remains.
    f->SetEditFlags(0);
    const int before = parent.notifies;
    Keys({'c', 8, 9});
    EXPECT_EQ(Text(), "b\ra") << "a field that is not editable changes nothing";
    EXPECT_EQ(parent.keys, "");
    EXPECT_EQ(parent.notifies, before + 3);
}

TEST_F(EditTextTest, UpperCaseAndFitWidthModes)
{
    CxEditText* f = Make(40);
    f->SetEditFlags(KIV_EDIT_EDITABLE | KIV_EDIT_UPPER);
    Type("ab");
    EXPECT_EQ(Text(), "AB");
    // Setting the flags replaces the old ones, so upper-casing ends here: the next letters stay
    // small, while "AB" keeps its form.
    f->SetEditFlags(KIV_EDIT_EDITABLE | KIV_EDIT_FIT_WIDTH);
    Type("cdefg");
    // 8, then 8 + 9 per character: 35 fits, 44 does not.
    EXPECT_EQ(Shown(), "ABcd");
    // Emptying the full field makes room again, so the next key is accepted.
    f->SetText("");
    Keys({'x'});
    EXPECT_EQ(Shown(), "x");
}

TEST_F(EditTextTest, SetTextPutsTheCaretAtTheStartAndTellsTheParent)
{
    CxEditText* f = Make();
    f->CreateCaret(12, 0);
    // Twelve characters scroll the window, so the checks show that SetText resets it as well as
    // the caret. They also account for 12 of the 13 notifications; SetText sends the last.
    Type("abcdefghijkl");
    f->SetText("hello");
    EXPECT_EQ(Text(), "hello");
    EXPECT_EQ(f->GetCaretPos(), 0);
    EXPECT_EQ(f->GetFirstVisible(), 0);
    EXPECT_EQ(Shown(), "hello");
    EXPECT_EQ(f->GetCaret()->GetPosition().x, 3);
    EXPECT_EQ(parent.notifies, 13);
}

TEST_F(EditTextTest, AClickPutsTheCaretAtTheNearestBoundary)
{
    CxEditText* f = Make();
    f->CreateCaret(12, 0);
    f->SetText("abcdef");
    Keys({KIV_KEY_END});
    const struct {
        // The boundaries lie at 3 + 8 * n. A click at 15 is exactly halfway between 11 and 19 and
        // goes to the left one, 16 goes to the right one; clicks beyond either end stop at 0 and
        // 6.
        int32_t x, caret;
    } clicks[] = {{-5, 0}, {3, 0}, {14, 1}, {15, 1}, {16, 2}, {200, 6}};
    for (const auto& c : clicks) {
        f->OnLButtonDown(0, CxPoint(c.x, 5));
        EXPECT_EQ(f->GetCaretPos(), c.caret) << c.x;
        EXPECT_EQ(f->GetCaret()->GetPosition().x, 3 + 8 * c.caret) << c.x;
    }
    EXPECT_TRUE(f->HasFocus());
    f->Disable();
    // The clicks above gave the field the focus, so it has to be dropped before the test can see
    // that a disabled field does not take it.
    KillFocus();
    f->OnLButtonDown(0, CxPoint(3, 5));
    EXPECT_FALSE(f->HasFocus());
}

TEST_F(EditTextTest, TheCommonCaretBlinksWhileTheFieldHasTheFocus)
{
    CxCommonEdit* f = Make<CxCommonEdit>(120);
    // This kind of field brings its own caret, so CreateCaret is not called here as it is for the
    // plain field.
    CxSprite* caret = f->GetCaret();
    ASSERT_NE(caret, nullptr);
    EXPECT_EQ(caret->GetFrameCount(), 2);
    EXPECT_EQ(caret->GetWidth(), 2);
    EXPECT_EQ(caret->GetHeight(), 12);
    EXPECT_EQ(caret->GetColorKey(), 10);
    // The two frames lie side by side, each 2 pixels wide: column 1 belongs to the black frame,
    // column 2 to the other, filled with the colour key 10 and so transparent. Blinking is a
    // change of frame.
    EXPECT_EQ(caret->GetImage()->GetPixel(1, 5), 0u);
    EXPECT_EQ(caret->GetImage()->GetPixel(2, 5), 10u);
    EXPECT_EQ(caret->GetPosition().x, 3);
    EXPECT_EQ(caret->GetPosition().y, 3);
    EXPECT_FALSE(caret->IsShown());
    f->SetFocus();
    EXPECT_TRUE(caret->IsShown());
    std::string frames;
    // Each turn advances the clock by one blink period and lets the hooks run once, so the frame
    // changes once a turn.
    for (int i = 0; i < 4; i++) {
        PlatAdvanceTestClock(250);
        DispatchMainLoopHooks();
        frames += std::to_string(caret->GetFrame());
    }
    EXPECT_EQ(frames, "1010");
    Type("ab");
    EXPECT_EQ(caret->GetPosition().x, 3 + 16);
    KillFocus();
    EXPECT_FALSE(caret->IsShown());
    PlatAdvanceTestClock(250);
    DispatchMainLoopHooks();
    // The four turns ended on frame 0, so one more change of frame would show up here as 1.
    EXPECT_EQ(caret->GetFrame(), 0) << "no blinking while hidden";
}

// A common field draws its text between 4 and width - 5: a field full to its limit
// shows only what fits there, and the caret after the last letter stays inside.
TEST_F(EditTextTest, AFullCommonFieldShowsNoCutLetterAndKeepsItsCaretInside)
{
    const int32_t width = 135; // the game's name box: 16 characters at most
    const int32_t textRight = width - 5;
    CxCommonEdit* f = Make<CxCommonEdit>(width);
    f->SetMaxLength(16);
    f->SetFocus();
    Type("WWWWWWWWWWWWWWWW");
    ASSERT_EQ(Text().size(), 16u);
    const int32_t shown = static_cast<int32_t>(Shown().size());
    EXPECT_LE(4 + 8 * shown - 1, textRight) << "the last shown letter is whole";
    const CxSprite* caret = f->GetCaret();
    EXPECT_EQ(caret->GetPosition().x, 3 + 8 * shown) << "after the last shown letter";
    EXPECT_LE(caret->GetPosition().x + caret->GetWidth() - 1, textRight) << "inside the text area";
    Keys({KIV_KEY_HOME});
    EXPECT_EQ(f->GetFirstVisible(), 0);
    EXPECT_EQ(caret->GetPosition().x, 3);
}

TEST_F(EditTextTest, TheCommonFieldDrawsASunkenBoxWithItsText)
{
    CxCommonEdit* f = Make<CxCommonEdit>(60);
    f->SetTextColor(0);
    f->SetText("WW");
    CxDrawSurface screen(300, 100, 8, nullptr, KIV_PF_DEFAULT);
    // The rectangle is in the field's own coordinates. The field lies at (10,10), so the image's
    // corner pixel (0,0) is looked for at (10,10) on the screen.
    CxRect all(0, 0, 59, 15);
    f->Draw(&screen, &all);
    CxDrawSurface* img = f->GetImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetBitsPerPixel(), 8);
    EXPECT_EQ(widgettest::Pixels(*img, {{0, 0}, {1, 1}, {40, 8}}), "248 0 255") << "a sunken white box";
    int ink = 0;
    // The search starts inside the sunken border, whose inner edge is black as well and would
    // otherwise be counted as text.
    for (int32_t y = 2; y < 14; y++)
        for (int32_t x = 4; x < 20; x++)
            ink += img->GetPixel(x, y) == 0 ? 1 : 0;
    EXPECT_GT(ink, 10) << "the text is drawn in black";
    EXPECT_EQ(screen.GetPixel(10, 10), 248u) << "the image goes to the field's place";
    EXPECT_FALSE(f->NeedsRender());
}

TEST_F(EditTextTest, APasswordFieldDrawsStars)
{
    // Draws the text of a 16-bit field and returns the ink pixels of each column.
    auto render = [&](const char* text, uint32_t flags) {
        // Each call builds a new field at the same place and draws it on a new screen, so the
        // returned strings can be compared column by column.
        CxEditText* f = Make(80);
        f->SetEditFlags(flags);
        f->SetTextColor(0xFFFF);
        f->SetBackColor(0);
        f->SetImageDepth(16);
        f->SetText(text);
        CxDrawSurface screen(300, 100, 16, nullptr, KIV_PF_565);
        screen.FillRect(nullptr, 0);
        CxRect all(0, 0, 79, 15);
        f->Draw(&screen, &all);
        std::string columns;
        for (int32_t x = 10; x < 90; x++) {
            int n = 0;
            for (int32_t y = 10; y < 26; y++)
                n += screen.GetPixel(x, y) == 0xFFFF ? 1 : 0;
            // A column of 16 rows can give a character beyond '9', but equal counts still give
            // equal characters, and the strings are only compared with each other.
            columns += char('0' + n);
        }
        EXPECT_EQ(Shown(), text) << "the stars are for the draw only";
        return columns;
    };
    // Three real stars in a plain field are the reference. The last two checks keep the comparison
    // meaningful: the letters must look different from the stars, and the stars must have left
    // some ink.
    const std::string stars = render("***", KIV_EDIT_EDITABLE);
    EXPECT_EQ(render("abc", KIV_EDIT_EDITABLE | KIV_EDIT_PASSWORD), stars);
    EXPECT_NE(render("abc", KIV_EDIT_EDITABLE), stars);
    EXPECT_NE(stars, std::string(80, '0'));
}

} // namespace
