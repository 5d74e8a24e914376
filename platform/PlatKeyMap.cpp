// Key tables: SDL scancodes to Windows virtual keys and set-1 scan codes, and the
// characters of key presses.
#include "platform/PlatKeyMapInternal.h"
#include "platform/PlatWindow.h"

namespace {

// Turns SDL key presses into what Windows-style code expects: a virtual key, a scan code and, for
// some presses, a character. PlatKeyLookup fetches the scancode's row through Find, then replaces
// the virtual key where the layout or Num Lock changes it. PlatKeyChar does not read the table; it
// decides by modifier, taking Ctrl with Alt first, then Ctrl, then no Alt, then Alt. The only
// state kept between calls is the index that Find fills on its first call.
struct KeyEntry {
    SDL_Scancode scancode;
    uint8_t vk;
    uint8_t scan;
    bool extended;
};

// A scancode may have one row only, since Find keeps a single row for it and a later duplicate
// would replace the earlier one. Rows may share codes: Enter and keypad Enter are both
// PLAT_VK_RETURN with 0x1C, and only the extended flag tells them apart, while the two Shift keys
// differ by scan code, 0x2A and 0x36.
const KeyEntry kKeys[] = {
    {SDL_SCANCODE_A, 'A', 0x1E, false},
    {SDL_SCANCODE_B, 'B', 0x30, false},
    {SDL_SCANCODE_C, 'C', 0x2E, false},
    {SDL_SCANCODE_D, 'D', 0x20, false},
    {SDL_SCANCODE_E, 'E', 0x12, false},
    {SDL_SCANCODE_F, 'F', 0x21, false},
    {SDL_SCANCODE_G, 'G', 0x22, false},
    {SDL_SCANCODE_H, 'H', 0x23, false},
    {SDL_SCANCODE_I, 'I', 0x17, false},
    {SDL_SCANCODE_J, 'J', 0x24, false},
    {SDL_SCANCODE_K, 'K', 0x25, false},
    {SDL_SCANCODE_L, 'L', 0x26, false},
    {SDL_SCANCODE_M, 'M', 0x32, false},
    {SDL_SCANCODE_N, 'N', 0x31, false},
    {SDL_SCANCODE_O, 'O', 0x18, false},
    {SDL_SCANCODE_P, 'P', 0x19, false},
    {SDL_SCANCODE_Q, 'Q', 0x10, false},
    {SDL_SCANCODE_R, 'R', 0x13, false},
    {SDL_SCANCODE_S, 'S', 0x1F, false},
    {SDL_SCANCODE_T, 'T', 0x14, false},
    {SDL_SCANCODE_U, 'U', 0x16, false},
    {SDL_SCANCODE_V, 'V', 0x2F, false},
    {SDL_SCANCODE_W, 'W', 0x11, false},
    {SDL_SCANCODE_X, 'X', 0x2D, false},
    {SDL_SCANCODE_Y, 'Y', 0x15, false},
    {SDL_SCANCODE_Z, 'Z', 0x2C, false},
    {SDL_SCANCODE_1, '1', 0x02, false},
    {SDL_SCANCODE_2, '2', 0x03, false},
    {SDL_SCANCODE_3, '3', 0x04, false},
    {SDL_SCANCODE_4, '4', 0x05, false},
    {SDL_SCANCODE_5, '5', 0x06, false},
    {SDL_SCANCODE_6, '6', 0x07, false},
    {SDL_SCANCODE_7, '7', 0x08, false},
    {SDL_SCANCODE_8, '8', 0x09, false},
    {SDL_SCANCODE_9, '9', 0x0A, false},
    {SDL_SCANCODE_0, '0', 0x0B, false},
    {SDL_SCANCODE_RETURN, PLAT_VK_RETURN, 0x1C, false},
    {SDL_SCANCODE_ESCAPE, PLAT_VK_ESCAPE, 0x01, false},
    {SDL_SCANCODE_BACKSPACE, PLAT_VK_BACK, 0x0E, false},
    {SDL_SCANCODE_TAB, PLAT_VK_TAB, 0x0F, false},
    {SDL_SCANCODE_SPACE, PLAT_VK_SPACE, 0x39, false},
    {SDL_SCANCODE_MINUS, PLAT_VK_OEM_MINUS, 0x0C, false},
    {SDL_SCANCODE_EQUALS, PLAT_VK_OEM_PLUS, 0x0D, false},
    {SDL_SCANCODE_LEFTBRACKET, PLAT_VK_OEM_4, 0x1A, false},
    {SDL_SCANCODE_RIGHTBRACKET, PLAT_VK_OEM_6, 0x1B, false},
    {SDL_SCANCODE_BACKSLASH, PLAT_VK_OEM_5, 0x2B, false},
    {SDL_SCANCODE_NONUSHASH, PLAT_VK_OEM_7, 0x2B, false},
    {SDL_SCANCODE_SEMICOLON, PLAT_VK_OEM_1, 0x27, false},
    {SDL_SCANCODE_APOSTROPHE, PLAT_VK_OEM_7, 0x28, false},
    {SDL_SCANCODE_GRAVE, PLAT_VK_OEM_3, 0x29, false},
    {SDL_SCANCODE_COMMA, PLAT_VK_OEM_COMMA, 0x33, false},
    {SDL_SCANCODE_PERIOD, PLAT_VK_OEM_PERIOD, 0x34, false},
    {SDL_SCANCODE_SLASH, PLAT_VK_OEM_2, 0x35, false},
    {SDL_SCANCODE_NONUSBACKSLASH, PLAT_VK_OEM_102, 0x56, false},
    {SDL_SCANCODE_CAPSLOCK, PLAT_VK_CAPITAL, 0x3A, false},
    {SDL_SCANCODE_F1, 0x70, 0x3B, false},
    {SDL_SCANCODE_F2, 0x71, 0x3C, false},
    {SDL_SCANCODE_F3, 0x72, 0x3D, false},
    {SDL_SCANCODE_F4, 0x73, 0x3E, false},
    {SDL_SCANCODE_F5, 0x74, 0x3F, false},
    {SDL_SCANCODE_F6, 0x75, 0x40, false},
    {SDL_SCANCODE_F7, 0x76, 0x41, false},
    {SDL_SCANCODE_F8, 0x77, 0x42, false},
    {SDL_SCANCODE_F9, 0x78, 0x43, false},
    {SDL_SCANCODE_F10, 0x79, 0x44, false},
    {SDL_SCANCODE_F11, 0x7A, 0x57, false},
    {SDL_SCANCODE_F12, 0x7B, 0x58, false},
    {SDL_SCANCODE_PRINTSCREEN, PLAT_VK_SNAPSHOT, 0x37, true},
    {SDL_SCANCODE_SCROLLLOCK, PLAT_VK_SCROLL, 0x46, false},
    {SDL_SCANCODE_PAUSE, PLAT_VK_PAUSE, 0x45, false},
    {SDL_SCANCODE_INSERT, PLAT_VK_INSERT, 0x52, true},
    {SDL_SCANCODE_HOME, PLAT_VK_HOME, 0x47, true},
    {SDL_SCANCODE_PAGEUP, PLAT_VK_PRIOR, 0x49, true},
    {SDL_SCANCODE_DELETE, PLAT_VK_DELETE, 0x53, true},
    {SDL_SCANCODE_END, PLAT_VK_END, 0x4F, true},
    {SDL_SCANCODE_PAGEDOWN, PLAT_VK_NEXT, 0x51, true},
    {SDL_SCANCODE_RIGHT, PLAT_VK_RIGHT, 0x4D, true},
    {SDL_SCANCODE_LEFT, PLAT_VK_LEFT, 0x4B, true},
    {SDL_SCANCODE_DOWN, PLAT_VK_DOWN, 0x50, true},
    {SDL_SCANCODE_UP, PLAT_VK_UP, 0x48, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, PLAT_VK_NUMLOCK, 0x45, true},
    {SDL_SCANCODE_KP_DIVIDE, PLAT_VK_DIVIDE, 0x35, true},
    {SDL_SCANCODE_KP_MULTIPLY, PLAT_VK_MULTIPLY, 0x37, false},
    {SDL_SCANCODE_KP_MINUS, PLAT_VK_SUBTRACT, 0x4A, false},
    {SDL_SCANCODE_KP_PLUS, PLAT_VK_ADD, 0x4E, false},
    {SDL_SCANCODE_KP_ENTER, PLAT_VK_RETURN, 0x1C, true},
    {SDL_SCANCODE_KP_1, PLAT_VK_NUMPAD0 + 1, 0x4F, false},
    {SDL_SCANCODE_KP_2, PLAT_VK_NUMPAD0 + 2, 0x50, false},
    {SDL_SCANCODE_KP_3, PLAT_VK_NUMPAD0 + 3, 0x51, false},
    {SDL_SCANCODE_KP_4, PLAT_VK_NUMPAD0 + 4, 0x4B, false},
    {SDL_SCANCODE_KP_5, PLAT_VK_NUMPAD0 + 5, 0x4C, false},
    {SDL_SCANCODE_KP_6, PLAT_VK_NUMPAD0 + 6, 0x4D, false},
    {SDL_SCANCODE_KP_7, PLAT_VK_NUMPAD0 + 7, 0x47, false},
    {SDL_SCANCODE_KP_8, PLAT_VK_NUMPAD0 + 8, 0x48, false},
    {SDL_SCANCODE_KP_9, PLAT_VK_NUMPAD0 + 9, 0x49, false},
    {SDL_SCANCODE_KP_0, PLAT_VK_NUMPAD0, 0x52, false},
    {SDL_SCANCODE_KP_PERIOD, PLAT_VK_DECIMAL, 0x53, false},
    {SDL_SCANCODE_APPLICATION, PLAT_VK_APPS, 0x5D, true},
    {SDL_SCANCODE_LCTRL, PLAT_VK_CONTROL, 0x1D, false},
    {SDL_SCANCODE_LSHIFT, PLAT_VK_SHIFT, 0x2A, false},
    {SDL_SCANCODE_LALT, PLAT_VK_MENU, 0x38, false},
    {SDL_SCANCODE_LGUI, PLAT_VK_LWIN, 0x5B, true},
    {SDL_SCANCODE_RCTRL, PLAT_VK_CONTROL, 0x1D, true},
    {SDL_SCANCODE_RSHIFT, PLAT_VK_SHIFT, 0x36, false},
    {SDL_SCANCODE_RALT, PLAT_VK_MENU, 0x38, true},
    {SDL_SCANCODE_RGUI, PLAT_VK_RWIN, 0x5C, true},
};

// The keypad's keys while Num Lock is off, in the order KP_1 .. KP_0, KP_PERIOD.
const uint8_t kKeypadNavigation[11] = {PLAT_VK_END,   PLAT_VK_DOWN,   PLAT_VK_NEXT,  PLAT_VK_LEFT,
                                       PLAT_VK_CLEAR, PLAT_VK_RIGHT,  PLAT_VK_HOME,  PLAT_VK_UP,
                                       PLAT_VK_PRIOR, PLAT_VK_INSERT, PLAT_VK_DELETE};

// Gives null for a scancode that is out of range or has no row. Other results point into kKeys, so
// they stay valid while the program runs.
const KeyEntry* Find(SDL_Scancode scancode)
{
    static const KeyEntry* table[SDL_NUM_SCANCODES] = {};
    static bool built = false;
    if (!built) {
        // Indexing by scancode makes each later search one array read; slots without a row stay
        // null from the initialiser.
        for (const KeyEntry& k : kKeys)
            table[k.scancode] = &k;
        built = true;
    }
    // The scancode is used directly as the index, so this test has to come before the read.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return nullptr;
    return table[scancode];
}

// Shifted characters of the US layout's punctuation and digit keys.
char UsShifted(char c)
{
    // The two strings pair up by position, so a character added to one needs its partner at the
    // same place in the other: '7' is at index 6, where kShifted has '&'.
    static const char kPlain[] = "1234567890-=[]\\;',./`";
    static const char kShifted[] = "!@#$%^&*()_+{}|:\"<>?~";
    for (int i = 0; kPlain[i]; ++i)
        if (kPlain[i] == c)
            return kShifted[i];
    // A character without a pair, such as a space, comes back unchanged.
    return c;
}

// Relies on SDL numbering these keys in one run: /, *, -, +, Enter, 1 to 9, 0 and the period.
bool IsKeypad(SDL_Scancode scancode)
{
    return scancode >= SDL_SCANCODE_KP_DIVIDE && scancode <= SDL_SCANCODE_KP_PERIOD;
}

} // namespace

// Only vk is ever adjusted; scan and extended keep describing the physical key. A scancode without
// a row gives vk 0 even when sym is a letter.
PlatKeyInfo PlatKeyLookup(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod)
{
    const KeyEntry* k = Find(scancode);
    if (!k)
        return PlatKeyInfo{0, 0, false};
    PlatKeyInfo info{k->vk, k->scan, k->extended};
    // On a French layout the key at the US Q position has the symbol a, so vk becomes 'A' while
    // scan stays 0x10.
    if (sym >= SDLK_a && sym <= SDLK_z) // the layout's letter
        info.vk = static_cast<uint8_t>('A' + (sym - SDLK_a));
    // The difference indexes the 11 navigation entries: KP_7 gives 6, which is PLAT_VK_HOME. Since
    // extended stays false, the result still differs from the separate Home key, which has the
    // same scan code 0x47.
    if (!(mod & KMOD_NUM) && scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD)
        info.vk = kKeypadNavigation[scancode - SDL_SCANCODE_KP_1];
    return info;
}

// Control keys are recognised by position first; the modifiers then decide whether that value is
// used, replaced or dropped. The tests depend on their order: once the symbol is cast to a char,
// Alt is known to be down and Ctrl up.
int PlatKeyChar(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod)
{
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_ALT) != 0;
    int control = -1; // the character of the control keys
    switch (scancode) {
    case SDL_SCANCODE_BACKSPACE:
        control = 8;
        break;
    case SDL_SCANCODE_TAB:
        control = 9;
        break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        control = 13;
        break;
    case SDL_SCANCODE_ESCAPE:
        control = 27;
        break;
    default:
        break;
    }
    // Windows treats AltGr as Ctrl+Alt, and many layouts type characters with it, so these presses
    // give none here. That includes the control keys: Ctrl+Alt+Enter gives -1.
    if (ctrl && alt)
        return -1;
    if (ctrl) {
        // Ctrl+C gives 'c' - 'a' + 1 = 3. Shift is not looked at, so Ctrl+Shift+C gives 3 too.
        if (sym >= SDLK_a && sym <= SDLK_z)
            return static_cast<int>(sym - SDLK_a) + 1;
        switch (sym) {
        case SDLK_LEFTBRACKET:
            return 27;
        case SDLK_BACKSLASH:
            return 28;
        case SDLK_RIGHTBRACKET:
            return 29;
        case SDLK_SPACE:
            return 32;
        default:
            break;
        }
        // Enter and Backspace change their value under Ctrl; Ctrl+Tab and Ctrl+Esc fall through to
        // -1.
        if (control == 13)
            return 10;
        if (control == 8)
            return 127;
        return -1;
    }
    // For an ordinary key control is still -1 here, which leaves its character to text input.
    if (!alt)
        return control;
    // Has to precede the keypad test, or Alt with keypad Enter would give -1 and not 13.
    if (control >= 0)
        return control;
    // SDL gives keys such as the arrows symbols far above 0x7E; refusing them keeps the cast to
    // char below from losing bits.
    if (IsKeypad(scancode) || sym < 0x20 || sym > 0x7E)
        return -1;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    char c = static_cast<char>(sym);
    // Shift and Caps Lock cancel out: 'a' with one of them gives 97 - 97 + 65 = 65, 'A', and with
    // both stays 'a'. Caps Lock does not affect digits and punctuation.
    if (c >= 'a' && c <= 'z')
        return (shift != ((mod & KMOD_CAPS) != 0)) ? c - 'a' + 'A' : c;
    return shift ? UsShifted(c) : c;
}
