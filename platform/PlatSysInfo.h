// System facts the foundation's machine probe asks of the operating system.
#pragma once

// The number of processors this process may run on: the bits set in its
// processor-affinity mask (at least 1).
int PlatGetAffinityProcessorCount();
