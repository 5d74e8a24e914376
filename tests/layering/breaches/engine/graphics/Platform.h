// Breach: an engine header shows a platform header.
#pragma once
#include "platform/PlatKernel.h"
