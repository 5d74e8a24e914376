// Whether a display can be reached before SDL's video starts: SDL otherwise falls
// back to an off-screen driver and the program runs on invisibly.
#pragma once

// 1 when DISPLAY or WAYLAND_DISPLAY is set or a video driver is chosen (the
// SDL_VIDEODRIVER variable or hint), else 0.
int PlatDisplayAvailable();
