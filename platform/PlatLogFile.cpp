// Regular-file removal for the debug log.
#include "platform/PlatLogFile.h"
#include "platform/PlatFile.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

// Resolves the path, checks with lstat that the result itself is a regular file, then unlinks it;
// a failure at any step gives 0.
int PlatRemoveRegularFile(const char* path)
{
    if (!path || !*path)
        return 0;
    char real[PATH_MAX];
    if (!PlatResolvePath(path, real, sizeof real, 0))
        return 0;
    struct stat st;
    if (lstat(real, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return unlink(real) == 0 ? 1 : 0;
}
