// Breach: a POSIX header in the demo.
#include <unistd.h>
