// The engine's key codes: characters are themselves (Esc 27); the codes below are
// the keys that are not characters and the modifier flags added to a code.
#pragma once
#include <cstdint>

// Engine key codes that are not characters.
enum : int32_t {
    KIV_KEY_PAUSE = 19,
    KIV_KEY_F1 = 257, // .. KIV_KEY_F12 = 268
    KIV_KEY_F12 = 268,
    KIV_KEY_END = 270,
    KIV_KEY_HOME = 271,
    KIV_KEY_LEFT = 272,
    KIV_KEY_RIGHT = 273,
    KIV_KEY_UP = 274,
    KIV_KEY_DOWN = 275,
    KIV_KEY_INSERT = 276,
    KIV_KEY_DELETE = 277,
    KIV_KEY_PAGEUP = 278,
    KIV_KEY_PAGEDOWN = 279,
    KIV_KEY_SCROLLLOCK = 280,
    KIV_KEY_ALT = 0x10000000,  // added to a code typed with Alt held
    KIV_KEY_CTRL = 0x20000000, // Ctrl alone; added to a Ctrl character
    KIV_KEY_SHIFT = 0x40000000 // IsKeyDown only
};
