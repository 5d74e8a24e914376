// The cross-process single-instance lock: flock on a per-user lock file.
#include "platform/PlatFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

struct PlatInstanceLock {
    int fd;
};

namespace {

// The folder of the lock: the user's runtime folder where there is one (private to
// the user), else the temporary folder.  A runtime folder that is not an absolute
// path to a folder is none.
const char* LockFolder()
{
    const char* runtime = PlatGetEnv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode))
        return runtime;
    const char* temp = PlatGetEnv("TMPDIR");
    return temp && *temp ? temp : "/tmp";
}

} // namespace

int PlatInstanceLockAcquire(const char* appName, const char* folder, PlatInstanceLock** lock)
{
    if (!lock)
        return -1;
    *lock = nullptr;
    if (!appName || !*appName)
        return -1;
    if (!folder || !*folder)
        folder = LockFolder();
    // The name may hold any character; keep it one file name.
    char name[NAME_MAX + 1];
    size_t n = 0;
    for (const char* c = appName; *c && n + 1 < 200; c++)
        name[n++] = (*c == '/' || *c == '\\') ? '_' : *c;
    name[n] = '\0';

    // Exactly this name: a file whose name differs only in case is another one.
    char path[PATH_MAX];
    int len = std::snprintf(path, sizeof path, "%s/%s-%u.lock", folder, name, static_cast<unsigned>(geteuid()));
    if (len < 0 || static_cast<size_t>(len) >= sizeof path)
        return -1;
    // Never through a link another user may have planted in a shared folder, and
    // only a file of our own: another user's file of the name is no instance of ours.
    int fd = open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int held = errno == EWOULDBLOCK;
        close(fd);
        return held ? 0 : -1;
    }
    PlatInstanceLock* l = new (std::nothrow) PlatInstanceLock;
    if (!l) {
        close(fd);
        return -1;
    }
    l->fd = fd;
    *lock = l;
    return 1;
}

void PlatInstanceLockRelease(PlatInstanceLock* lock)
{
    if (!lock)
        return;
    flock(lock->fd, LOCK_UN);
    close(lock->fd);
    delete lock;
}
