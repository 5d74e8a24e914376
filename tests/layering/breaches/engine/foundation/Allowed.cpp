// Allowed: an engine source over the platform, compiler intrinsics.
#include "platform/PlatKernel.h"

#include <cpuid.h>
