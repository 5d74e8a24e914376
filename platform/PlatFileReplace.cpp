// Replacing a file whole: the folder's advisory lock, a temporary file of a name of
// its own, sync, rename, folder sync; and the folder tests and making of folders
// that saves need.
#include "platform/PlatFile.h"
#include "platform/PlatKernel.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

struct PlatFileReplace {
    int folderFd; // the folder, open for the lock and the syncs
    char target[PATH_MAX];
    const char* name; // the last component of target
};

namespace {

const int kMaxLinks = 40;
const uint32_t kLockPollMs = 10;
const char kTempInfix[] = ".save-"; // temporary files are ".<name>.save-XXXXXX"
const int kTempRandom = 6;

// Follows symbolic links from path (in place) to the file they name, which need
// not exist.  0 when there are too many links or the result does not fit.
int FollowLinks(char* path, size_t size)
{
    for (int hop = 0; hop < kMaxLinks; hop++) {
        struct stat st;
        if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode))
            return 1;
        char link[PATH_MAX];
        const ssize_t n = readlink(path, link, sizeof link - 1);
        if (n < 0)
            return 0;
        link[n] = '\0';
        if (link[0] == '/') {
            if (static_cast<size_t>(n) >= size)
                return 0;
            std::memcpy(path, link, static_cast<size_t>(n) + 1);
            continue;
        }
        // A relative link is read from the link's own folder.
        char* slash = std::strrchr(path, '/');
        const size_t keep = slash ? static_cast<size_t>(slash - path) + 1 : 0;
        if (keep + static_cast<size_t>(n) >= size)
            return 0;
        std::memcpy(path + keep, link, static_cast<size_t>(n) + 1);
    }
    return 0;
}

bool IsTempOf(const char* entry, const char* name)
{
    const size_t n = std::strlen(name);
    return entry[0] == '.' && std::strncmp(entry + 1, name, n) == 0 &&
           std::strncmp(entry + 1 + n, kTempInfix, sizeof kTempInfix - 1) == 0 &&
           std::strlen(entry + 1 + n + sizeof kTempInfix - 1) == static_cast<size_t>(kTempRandom);
}

// Temporary files of the name in the folder: while we hold the lock no live writer
// has one, so these were left by a writer that died.
void RemoveLeftTemps(PlatFileReplace* r)
{
    const int fd = dup(r->folderFd);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return;
    }
    while (struct dirent* e = readdir(dir)) {
        struct stat st;
        if (IsTempOf(e->d_name, r->name) && fstatat(r->folderFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            unlinkat(r->folderFd, e->d_name, 0);
    }
    closedir(dir);
}

// Creates ".<name>.save-XXXXXX" exclusively; the name in temp.  -1 with errno set.
int CreateTemp(const PlatFileReplace* r, char* temp, size_t size)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; attempt++) {
        unsigned char bytes[kTempRandom];
        if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
            const unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761ul ^
                                      static_cast<unsigned long>(clock()) ^ static_cast<unsigned long>(attempt);
            for (int i = 0; i < kTempRandom; i++)
                bytes[i] = static_cast<unsigned char>(mix >> (i * 5));
        }
        char suffix[kTempRandom + 1];
        for (int i = 0; i < kTempRandom; i++)
            suffix[i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
        suffix[kTempRandom] = '\0';
        if (std::snprintf(temp, size, ".%s%s%s", r->name, kTempInfix, suffix) >= static_cast<int>(size)) {
            errno = ENAMETOOLONG;
            return -1;
        }
        const int fd = openat(r->folderFd, temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

int WriteAll(int fd, const void* data, size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return 0;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return 1;
}

int CannotWriteError(int err)
{
    return (err == ENOSPC || err == EDQUOT || err == EIO) ? PLAT_REPLACE_WRITE : PLAT_REPLACE_FOLDER;
}

} // namespace

PlatFileReplace* PlatFileReplaceBegin(const char* path, uint32_t waitMs, int* error)
{
    int unused = 0;
    int& err = error ? *error : unused;
    char real[PATH_MAX];
    real[0] = '\0';
    if (!path || !PlatResolvePath(path, real, sizeof real, 1)) {
        err = real[0] ? PLAT_REPLACE_FOLDER : PLAT_REPLACE_PATH;
        return nullptr;
    }
    if (!FollowLinks(real, sizeof real)) {
        err = PLAT_REPLACE_PATH;
        return nullptr;
    }
    struct stat st;
    if (stat(real, &st) == 0 && S_ISDIR(st.st_mode)) {
        err = PLAT_REPLACE_PATH;
        return nullptr;
    }
    PlatFileReplace* r = new (std::nothrow) PlatFileReplace;
    if (!r) {
        err = PLAT_REPLACE_WRITE;
        return nullptr;
    }
    std::memcpy(r->target, real, std::strlen(real) + 1);
    char* slash = std::strrchr(r->target, '/');
    r->name = slash ? slash + 1 : r->target;
    char folder[PATH_MAX];
    if (!slash)
        std::strcpy(folder, ".");
    else if (slash == r->target)
        std::strcpy(folder, "/");
    else {
        std::memcpy(folder, r->target, static_cast<size_t>(slash - r->target));
        folder[slash - r->target] = '\0';
    }
    r->folderFd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r->folderFd < 0 || !r->name[0] || faccessat(r->folderFd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
        err = r->name[0] ? PLAT_REPLACE_FOLDER : PLAT_REPLACE_PATH;
        PlatFileReplaceEnd(r);
        return nullptr;
    }
    bool locked = true;
    for (uint32_t waited = 0; flock(r->folderFd, LOCK_EX | LOCK_NB) != 0; waited += kLockPollMs) {
        // A file system that cannot lock a folder (a network one may refuse a lock on
        // a descriptor not open for writing) still gets the whole-file replace.
        if (errno == EBADF || errno == ENOLCK || errno == EOPNOTSUPP || errno == EINVAL) {
            locked = false;
            break;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || waited >= waitMs) {
            err = PLAT_REPLACE_BUSY;
            PlatFileReplaceEnd(r);
            return nullptr;
        }
        PlatSleep(kLockPollMs);
    }
    // The file's own permission decides whether it may be replaced: renaming over
    // it would succeed in a writable folder, but the file says it is not to change.
    if (fstatat(r->folderFd, r->name, &st, 0) == 0 && faccessat(r->folderFd, r->name, W_OK, AT_EACCESS) != 0 &&
        errno != EROFS) {
        err = PLAT_REPLACE_READONLY;
        PlatFileReplaceEnd(r);
        return nullptr;
    }
    // Another writer's file is left alone unless the lock says none is at work.
    if (locked)
        RemoveLeftTemps(r);
    err = PLAT_REPLACE_OK;
    return r;
}

const char* PlatFileReplaceTarget(const PlatFileReplace* r) { return r ? r->target : ""; }

int PlatFileReplaceCommit(PlatFileReplace* r, const void* data, size_t size)
{
    if (!r || (!data && size > 0))
        return PLAT_REPLACE_PATH;
    char temp[NAME_MAX + 1];
    const int fd = CreateTemp(r, temp, sizeof temp);
    if (fd < 0)
        return errno == ENAMETOOLONG ? PLAT_REPLACE_PATH : CannotWriteError(errno);
    struct stat old;
    if (fstatat(r->folderFd, r->name, &old, 0) == 0) {
        fchmod(fd, old.st_mode & 07777);
        if (geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0))
            (void)!fchown(fd, old.st_uid, old.st_gid); // the superuser keeps a player's file theirs
    }
    const int written = WriteAll(fd, data, size) && fsync(fd) == 0;
    const int closed = close(fd) == 0;
    if (!written || !closed) {
        unlinkat(r->folderFd, temp, 0);
        return PLAT_REPLACE_WRITE;
    }
    if (renameat(r->folderFd, temp, r->folderFd, r->name) != 0) {
        unlinkat(r->folderFd, temp, 0);
        return PLAT_REPLACE_RENAME;
    }
    // The rename is on disk with the folder; a file system that cannot sync a
    // folder has made it durable its own way.
    fsync(r->folderFd);
    return PLAT_REPLACE_OK;
}

int PlatFileReplaceSetAside(PlatFileReplace* r, const char* suffix, char* out, size_t outSize)
{
    if (!r || !suffix || !out || outSize == 0)
        return PLAT_REPLACE_PATH;
    out[0] = '\0';
    for (int n = 1; n < 100; n++) {
        char name[NAME_MAX + 1];
        const int len = n == 1 ? std::snprintf(name, sizeof name, "%s%s", r->name, suffix)
                               : std::snprintf(name, sizeof name, "%s%s-%d", r->name, suffix, n);
        if (len >= static_cast<int>(sizeof name))
            return PLAT_REPLACE_PATH;
        int moved = renameat2(r->folderFd, r->name, r->folderFd, name, RENAME_NOREPLACE) == 0;
        if (!moved && (errno == EINVAL || errno == ENOSYS)) {
            // No such rename on this file system: a new link never replaces either.
            moved = linkat(r->folderFd, r->name, r->folderFd, name, 0) == 0;
            if (moved && unlinkat(r->folderFd, r->name, 0) != 0) {
                unlinkat(r->folderFd, name, 0);
                return PLAT_REPLACE_RENAME;
            }
        }
        if (moved) {
            const size_t keep = static_cast<size_t>(r->name - r->target);
            if (keep + std::strlen(name) < outSize) {
                std::memcpy(out, r->target, keep);
                std::strcpy(out + keep, name);
            }
            fsync(r->folderFd);
            return PLAT_REPLACE_OK;
        }
        if (errno != EEXIST)
            return errno == EACCES || errno == EPERM || errno == EROFS ? PLAT_REPLACE_FOLDER : PLAT_REPLACE_RENAME;
    }
    return PLAT_REPLACE_RENAME;
}

void PlatFileReplaceEnd(PlatFileReplace* r)
{
    if (!r)
        return;
    if (r->folderFd >= 0)
        close(r->folderFd); // also drops the lock
    delete r;
}

int PlatIsWritableFolder(const char* path)
{
    char real[PATH_MAX];
    if (!PlatResolvePath(path, real, sizeof real, 0))
        return 0;
    struct stat st;
    return stat(real, &st) == 0 && S_ISDIR(st.st_mode) && faccessat(AT_FDCWD, real, W_OK | X_OK, AT_EACCESS) == 0;
}

int PlatMakeFolders(const char* path, unsigned mode)
{
    char real[PATH_MAX];
    if (!PlatTranslatePath(path, real, sizeof real) || !real[0])
        return 0;
    // Each prefix that ends before a "/" is a folder to make, then the whole path.
    for (char* p = real + 1;; p++) {
        if (*p != '/' && *p != '\0')
            continue;
        const char saved = *p;
        *p = '\0';
        if (mkdir(real, static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
            *p = saved;
            break;
        }
        *p = saved;
        if (!saved)
            break;
    }
    return PlatIsDirectory(real);
}
