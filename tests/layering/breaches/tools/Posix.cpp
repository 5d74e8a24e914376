// Breach: a POSIX header in the tools.
#include <sys/stat.h>
