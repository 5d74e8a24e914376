// Breaches: SDL and a platform header in the game.
#include "platform/PlatTest.h"

#include <SDL.h>
