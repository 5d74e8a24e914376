// Breach: the engine reaches up to the game.
#include "game/app/CDriftApp.h"
