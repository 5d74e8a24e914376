// The display check.
#include "platform/PlatDisplayCheck.h"

#include <SDL.h>

#include <cstdlib>

namespace {
bool IsSet(const char* value) { return value && value[0]; }
} // namespace

int PlatDisplayAvailable()
{
    // The hint also reads the environment variable of the same name.
    if (IsSet(SDL_GetHint(SDL_HINT_VIDEODRIVER)))
        return 1;
    return IsSet(std::getenv("DISPLAY")) || IsSet(std::getenv("WAYLAND_DISPLAY")) ? 1 : 0;
}
