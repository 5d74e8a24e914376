// SDL key and text events to key and character messages: virtual keys, the packed
// key data, system keys with Alt, and the characters that the layer makes itself.
#include "WindowTestSupport.h"

namespace {

// One input event. The test loop looks at `key` alone to choose the kind, so a text step ignores
// `down`, `mods` and `repeat`.
struct KeyStep {
    const char* key; // null: text input of `text`
    int down;
    uint32_t mods;
    int repeat;
    const char* text;
};

// One sequence of events, pushed to a new window, with the complete list of messages it must give,
// in order.
struct KeyCase {
    const char* name;
    std::vector<KeyStep> steps;
    std::vector<SeenMessage> expected; // hwnd filled in by the test
};

const uint32_t kShift = PLAT_TEST_SHIFT;
const uint32_t kCtrl = PLAT_TEST_CTRL;
const uint32_t kAlt = PLAT_TEST_ALT;

// `mods` is the modifier state sent along with this one event; it isn't worked out from earlier
// steps. A case can therefore use kAlt without pressing "Left Alt" first, and the release of a
// modifier passes 0.
KeyStep Down(const char* key, uint32_t mods = 0) { return KeyStep{key, 1, mods, 0, nullptr}; }
KeyStep Repeat(const char* key, uint32_t mods = 0) { return KeyStep{key, 1, mods, 1, nullptr}; }
KeyStep Up(const char* key, uint32_t mods = 0) { return KeyStep{key, 0, mods, 0, nullptr}; }
KeyStep Text(const char* text) { return KeyStep{nullptr, 0, 0, 0, text}; }
SeenMessage M(uint32_t message, uintptr_t wParam, uint32_t lParam)
{
    // Going through uint32_t keeps a release such as 0xC01E0001 positive in a 64-bit intptr_t;
    // from a signed 32-bit value it would be sign-extended and compare as a different number.
    return SeenMessage{nullptr, message, wParam, static_cast<intptr_t>(lParam)};
}

class PlatKeyMessageTest : public WindowTest {};

TEST_F(PlatKeyMessageTest, KeyEventsBecomeWindowsKeyAndCharacterMessages)
{
    // The last number of each message is the packed key data. 0xC01E0001 reads as repeat count 1
    // in the low word, scan code 0x1E in bits 16 to 23, and bits 30 (was down before) and 31
    // (release). Bit 24 marks an extended key: keypad Enter is 0x011C0001, the main one
    // 0x001C0001. Bit 29 is Alt: 0x20100001 is Q pressed with Alt. A character repeats the data of
    // the key before it; text with no key before it has just the count, 1.
    const KeyCase cases[] = {
        {"letter with text input",
         {Down("A"), Text("a"), Up("A")},
         {M(PLAT_WM_KEYDOWN, 'A', 0x001E0001), M(PLAT_WM_CHAR, 'a', 0x001E0001), M(PLAT_WM_KEYUP, 'A', 0xC01E0001)}},
        {"auto-repeat sets the previous-state bit",
         {Down("A"), Text("a"), Repeat("A"), Text("a")},
         {M(PLAT_WM_KEYDOWN, 'A', 0x001E0001), M(PLAT_WM_CHAR, 'a', 0x001E0001), M(PLAT_WM_KEYDOWN, 'A', 0x401E0001),
          M(PLAT_WM_CHAR, 'a', 0x401E0001)}},
        {"control keys get their characters without text input",
         {Down("Return"), Down("Escape"), Down("Backspace"), Down("Tab", kShift)},
         {M(PLAT_WM_KEYDOWN, PLAT_VK_RETURN, 0x001C0001), M(PLAT_WM_CHAR, 13, 0x001C0001),
          M(PLAT_WM_KEYDOWN, PLAT_VK_ESCAPE, 0x00010001), M(PLAT_WM_CHAR, 27, 0x00010001),
          M(PLAT_WM_KEYDOWN, PLAT_VK_BACK, 0x000E0001), M(PLAT_WM_CHAR, 8, 0x000E0001),
          M(PLAT_WM_KEYDOWN, PLAT_VK_TAB, 0x000F0001), M(PLAT_WM_CHAR, 9, 0x000F0001)}},
        {"keypad Enter is extended and still 13",
         {Down("Keypad Enter")},
         {M(PLAT_WM_KEYDOWN, PLAT_VK_RETURN, 0x011C0001), M(PLAT_WM_CHAR, 13, 0x011C0001)}},
        {"Ctrl+C gives control character 3; its text is dropped",
         {Down("Left Ctrl", kCtrl), Down("C", kCtrl), Text("c"), Up("C", kCtrl), Up("Left Ctrl")},
         {M(PLAT_WM_KEYDOWN, PLAT_VK_CONTROL, 0x001D0001), M(PLAT_WM_KEYDOWN, 'C', 0x002E0001),
          M(PLAT_WM_CHAR, 3, 0x002E0001), M(PLAT_WM_KEYUP, 'C', 0xC02E0001),
          M(PLAT_WM_KEYUP, PLAT_VK_CONTROL, 0xC01D0001)}},
        {"Ctrl with Enter, Backspace and [",
         {Down("Return", kCtrl), Down("Backspace", kCtrl), Down("[", kCtrl)},
         {M(PLAT_WM_KEYDOWN, PLAT_VK_RETURN, 0x001C0001), M(PLAT_WM_CHAR, 10, 0x001C0001),
          M(PLAT_WM_KEYDOWN, PLAT_VK_BACK, 0x000E0001), M(PLAT_WM_CHAR, 127, 0x000E0001),
          M(PLAT_WM_KEYDOWN, PLAT_VK_OEM_4, 0x001A0001), M(PLAT_WM_CHAR, 27, 0x001A0001)}},
        {"Alt+q: system key messages with the Alt bit and a system character",
         {Down("Left Alt", kAlt), Down("Q", kAlt), Text("q"), Up("Q", kAlt), Up("Left Alt")},
         {M(PLAT_WM_SYSKEYDOWN, PLAT_VK_MENU, 0x20380001), M(PLAT_WM_SYSKEYDOWN, 'Q', 0x20100001),
          M(PLAT_WM_SYSCHAR, 'q', 0x20100001), M(PLAT_WM_SYSKEYUP, 'Q', 0xE0100001),
          M(PLAT_WM_SYSKEYUP, PLAT_VK_MENU, 0xE0380001)}},
        {"Alt+Shift: the shifted US character",
         {Down("Q", kAlt | kShift), Down("1", kAlt | kShift), Down("V", kAlt | PLAT_TEST_CAPS)},
         {M(PLAT_WM_SYSKEYDOWN, 'Q', 0x20100001), M(PLAT_WM_SYSCHAR, 'Q', 0x20100001),
          M(PLAT_WM_SYSKEYDOWN, '1', 0x20020001), M(PLAT_WM_SYSCHAR, '!', 0x20020001),
          M(PLAT_WM_SYSKEYDOWN, 'V', 0x202F0001), M(PLAT_WM_SYSCHAR, 'V', 0x202F0001)}},
        {"Alt+Enter and Alt+F4",
         {Down("Return", kAlt), Down("F4", kAlt)},
         {M(PLAT_WM_SYSKEYDOWN, PLAT_VK_RETURN, 0x201C0001), M(PLAT_WM_SYSCHAR, 13, 0x201C0001),
          M(PLAT_WM_SYSKEYDOWN, PLAT_VK_F1 + 3, 0x203E0001)}},
        {"a key released after Alt is an ordinary key-up",
         {Down("Q", kAlt), Up("Q")},
         {M(PLAT_WM_SYSKEYDOWN, 'Q', 0x20100001), M(PLAT_WM_SYSCHAR, 'q', 0x20100001),
          M(PLAT_WM_KEYUP, 'Q', 0xC0100001)}},
        {"F10 is a system key without Alt",
         {Down("F10"), Up("F10")},
         {M(PLAT_WM_SYSKEYDOWN, PLAT_VK_F10, 0x00440001), M(PLAT_WM_SYSKEYUP, PLAT_VK_F10, 0xC0440001)}},
        {"navigation keys are extended; no characters",
         {Down("Left"), Down("PageDown"), Down("Delete"), Down("Pause"), Down("F12")},
         {M(PLAT_WM_KEYDOWN, PLAT_VK_LEFT, 0x014B0001), M(PLAT_WM_KEYDOWN, PLAT_VK_NEXT, 0x01510001),
          M(PLAT_WM_KEYDOWN, PLAT_VK_DELETE, 0x01530001), M(PLAT_WM_KEYDOWN, PLAT_VK_PAUSE, 0x00450001),
          M(PLAT_WM_KEYDOWN, PLAT_VK_F12, 0x00580001)}},
        {"keypad: navigation without Num Lock, digits with it",
         {Down("Keypad 7"), Down("Keypad 7", PLAT_TEST_NUM)},
         {M(PLAT_WM_KEYDOWN, PLAT_VK_HOME, 0x00470001), M(PLAT_WM_KEYDOWN, PLAT_VK_NUMPAD0 + 7, 0x00470001)}},
        {"punctuation keys give the US virtual keys",
         {Down("-"), Down("/"), Down("'")},
         {M(PLAT_WM_KEYDOWN, PLAT_VK_OEM_MINUS, 0x000C0001), M(PLAT_WM_KEYDOWN, PLAT_VK_OEM_2, 0x00350001),
          M(PLAT_WM_KEYDOWN, PLAT_VK_OEM_7, 0x00280001)}},
        {"text: Latin-1 characters pass, others are dropped",
         {Text("\xC3\xA9x"), Text("\xE2\x82\xAC")},
         {M(PLAT_WM_CHAR, 0xE9, 1), M(PLAT_WM_CHAR, 'x', 1)}},
    };
    // The cases share one test body, so a failed ASSERT in any step returns from the test and
    // skips the cases after it.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        void* hwnd = MakeWindow();
        for (const KeyStep& s : c.steps) {
            if (s.key)
                ASSERT_EQ(PlatTestPushKey(hwnd, s.key, s.down, s.mods, s.repeat), 1) << s.key;
            else
                ASSERT_EQ(PlatTestPushText(hwnd, s.text), 1);
        }
        // The window exists only once the case runs, so its handle is put into a copy; the table
        // is const.
        std::vector<SeenMessage> expected = c.expected;
        for (SeenMessage& m : expected)
            m.hwnd = hwnd;
        // Compares the whole list, so a surplus message fails as well as a missing one. This is
        // what proves that the text "c" after Ctrl+C gives no second character.
        EXPECT_EQ(Drain(), expected);
        // Fresh input state (modifiers, last key data) for the next case.
        TearDown();
        // Pairs with the explicit TearDown, and leaves the fixture set up for the TearDown that
        // the framework runs after the test. Without the reset, the last case would not start with
        // empty key data, and its characters expect an lParam of exactly 1.
        SetUp();
    }
}

TEST_F(PlatKeyMessageTest, KeyStateSeesAPressWithoutAnyMessageBeingRead)
{
    void* hwnd = MakeWindow();
    PlatGetAsyncKeyState(PLAT_VK_ESCAPE); // clears an earlier press
    PlatTestPushKey(hwnd, "Escape", 1, 0, 0);
    PlatTestPushKey(hwnd, "Escape", 0, 0, 0);
    // The query pumps the events itself: the press is latched though the key is up.
    EXPECT_EQ(PlatGetAsyncKeyState(PLAT_VK_ESCAPE), PLAT_KEY_PRESSED);
    // Reading the state used up the latched press, and the key is up, so nothing is left to
    // report.
    EXPECT_EQ(PlatGetAsyncKeyState(PLAT_VK_ESCAPE), 0);

    // Both Shift keys answer to one virtual key. Releasing the left one must not clear it while
    // the right one is held, so that release still carries kShift.
    PlatTestPushKey(hwnd, "Left Shift", 1, kShift, 0);
    PlatTestPushKey(hwnd, "Right Shift", 1, kShift, 0);
    PlatTestPushKey(hwnd, "Left Shift", 0, kShift, 0);
    EXPECT_TRUE(PlatGetAsyncKeyState(PLAT_VK_SHIFT) & PLAT_KEY_DOWN) << "the right Shift is down";
    PlatTestPushKey(hwnd, "Right Shift", 0, 0, 0);
    // Masks out the down bit, as a press latched since the last query may be reported in the same
    // value.
    EXPECT_FALSE(PlatGetAsyncKeyState(PLAT_VK_SHIFT) & PLAT_KEY_DOWN);

    // The right-hand key alone must also show up under the general Ctrl code.
    PlatTestPushKey(hwnd, "Right Ctrl", 1, kCtrl, 0);
    EXPECT_TRUE(PlatGetAsyncKeyState(PLAT_VK_CONTROL) & PLAT_KEY_DOWN);
    PlatTestPushKey(hwnd, "Right Ctrl", 0, 0, 0);
    EXPECT_FALSE(PlatGetAsyncKeyState(PLAT_VK_CONTROL) & PLAT_KEY_DOWN);
}

TEST_F(PlatKeyMessageTest, PackingHelpersReadWhatTheLayerPacks)
{
    // -5 becomes 0xFFFB in the low word and 70 becomes 0x0046 in the high word, so reading x back
    // has to extend the sign of 16 bits; otherwise it would give 65531.
    intptr_t lp = PlatMakeLParam(-5, 70);
    EXPECT_EQ(PlatPointX(lp), -5);
    EXPECT_EQ(PlatPointY(lp), 70);
    EXPECT_EQ(PlatLoWord(0x20100001u), 0x0001u);
    // The high word is 0x2010; the mask removes the scan code 0x10 and leaves the Alt flag.
    EXPECT_EQ(PlatHiWord(0x20100001u) & PLAT_KF_ALTDOWN, static_cast<uint32_t>(PLAT_KF_ALTDOWN));
    // Compared with both flags together, since a plain non-zero test would pass with just one of
    // them set.
    EXPECT_EQ(PlatHiWord(0xC0100001u) & (PLAT_KF_UP | PLAT_KF_REPEAT),
              static_cast<uint32_t>(PLAT_KF_UP | PLAT_KF_REPEAT));
    // The high word 0xFF88 is 65416 unsigned; as a signed 16-bit number it is 65416 - 65536 =
    // -120, one notch backwards.
    EXPECT_EQ(PlatWheelDelta(static_cast<uintptr_t>(0xFF880000u)), -120);
}

} // namespace
