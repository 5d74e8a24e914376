// Platform-internal: SDL keys to Windows virtual keys, scan codes and the
// characters that key presses give by themselves.
#pragma once
#include <SDL.h>

#include <cstdint>

struct PlatKeyInfo {
    uint8_t vk;    // 0: no virtual key
    uint8_t scan;  // PC scan code (set 1)
    bool extended; // the grey navigation keys, right Ctrl and Alt, keypad Enter and /
};

// Letters follow the layout's key symbol, other keys their position on a US
// keyboard; the keypad gives navigation keys while Num Lock is off.
PlatKeyInfo PlatKeyLookup(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);

// The character a key press gives without text input, or -1 (text input delivers
// it, or there is none):
//   no modifier: Backspace 8, Tab 9, Enter 13, Esc 27;
//   Ctrl (no Alt): letters 1-26, [ \ ] 27-29, Enter 10, Backspace 127, Space 32;
//   Alt (no Ctrl): the key's character on a US keyboard (Shift and Caps Lock
//   applied), and 8, 9, 13, 27; keypad keys none (Alt+keypad composes on Windows).
int PlatKeyChar(SDL_Scancode scancode, SDL_Keycode sym, uint16_t mod);
