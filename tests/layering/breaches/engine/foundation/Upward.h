// Breach: foundation reaches up to graphics.
#pragma once
#include "graphics/CxSurf.h"
