// POSIX folder listing with engine attributes, and the private temp folders.
#include "platform/PlatFile.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

struct PlatDir {
    DIR* dir;
};

namespace {

void ToSystemTime(const struct timespec& ts, PlatSystemTime* out)
{
    struct tm tm;
    std::memset(out, 0, sizeof *out);
    time_t sec = ts.tv_sec;
    if (!gmtime_r(&sec, &tm))
        return;
    out->wYear = static_cast<uint16_t>(tm.tm_year + 1900);
    out->wMonth = static_cast<uint16_t>(tm.tm_mon + 1);
    out->wDayOfWeek = static_cast<uint16_t>(tm.tm_wday);
    out->wDay = static_cast<uint16_t>(tm.tm_mday);
    out->wHour = static_cast<uint16_t>(tm.tm_hour);
    out->wMinute = static_cast<uint16_t>(tm.tm_min);
    out->wSecond = static_cast<uint16_t>(tm.tm_sec);
    out->wMilliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
}

// Read only in the file's own sense: the permission bit that applies to us is
// clear.  (Root may write anyway; the attribute describes the file, not the caller.)
int HasNoWriteBit(const struct stat& st)
{
    if (st.st_uid == geteuid())
        return !(st.st_mode & S_IWUSR);
    if (st.st_gid == getegid())
        return !(st.st_mode & S_IWGRP);
    return !(st.st_mode & S_IWOTH);
}

} // namespace

PlatDir* PlatDirOpen(const char* folder)
{
    char real[PATH_MAX];
    if (!PlatResolvePath(folder, real, sizeof real, 0))
        return nullptr;
    DIR* dir = opendir(real);
    if (!dir)
        return nullptr;
    PlatDir* d = new (std::nothrow) PlatDir;
    if (!d) {
        closedir(dir);
        return nullptr;
    }
    d->dir = dir;
    return d;
}

int PlatDirNext(PlatDir* d, PlatDirEntry* entry)
{
    if (!d || !entry)
        return 0;
    while (struct dirent* e = readdir(d->dir)) {
        size_t nameLen = std::strlen(e->d_name);
        if (nameLen >= sizeof entry->name)
            continue;
        struct stat link;
        struct stat st;
        int fd = dirfd(d->dir);
        if (fstatat(fd, e->d_name, &link, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // removed while we listed
        int isLink = S_ISLNK(link.st_mode);
        if (!isLink || fstatat(fd, e->d_name, &st, 0) != 0)
            st = link; // a dangling link describes itself

        std::memcpy(entry->name, e->d_name, nameLen + 1);
        uint32_t attr = 0;
        if (S_ISDIR(st.st_mode))
            attr |= PLAT_ATTR_DIRECTORY;
        if (S_ISREG(st.st_mode))
            attr |= PLAT_ATTR_ARCHIVE;
        if (e->d_name[0] == '.' && std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            attr |= PLAT_ATTR_HIDDEN;
        if (HasNoWriteBit(st))
            attr |= PLAT_ATTR_READONLY;
        entry->attributes = attr;
        entry->size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(static_cast<uint64_t>(st.st_size));
        ToSystemTime(st.st_mtim, &entry->lastWrite);
        entry->isSymlink = isLink ? 1 : 0;
        return 1;
    }
    return 0;
}

void PlatDirClose(PlatDir* d)
{
    if (!d)
        return;
    closedir(d->dir);
    delete d;
}

// ---- private temp folders ----

namespace {

const int kMaxTempDirs = 4;
struct TempDirRecord {
    char parent[PATH_MAX];
    char dir[PATH_MAX];
};
// Fixed storage: no allocation, and usable until the very end of the process.
TempDirRecord g_tempDirs[kMaxTempDirs];
int g_tempDirCount = 0;
std::mutex g_tempDirLock;

void RemoveEmptyTempDirs()
{
    std::lock_guard<std::mutex> lock(g_tempDirLock);
    for (int i = 0; i < g_tempDirCount; i++)
        rmdir(g_tempDirs[i].dir); // fails, as it should, when files are left
}

// Still the folder we made: a real folder (no link), ours, private.
int IsOurPrivateDir(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

} // namespace

int PlatGetPrivateTempDir(const char* parent, char* out, size_t outSize)
{
    char real[PATH_MAX];
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    if (!PlatResolvePath(parent, real, sizeof real, 0))
        return 0;
    size_t len = std::strlen(real);
    while (len > 1 && real[len - 1] == '/')
        real[--len] = '\0';

    std::lock_guard<std::mutex> lock(g_tempDirLock);
    TempDirRecord* rec = nullptr;
    for (int i = 0; i < g_tempDirCount; i++)
        if (std::strcmp(g_tempDirs[i].parent, real) == 0)
            rec = &g_tempDirs[i];
    if (rec && !IsOurPrivateDir(rec->dir))
        rec->dir[0] = '\0'; // removed or replaced behind our back: make a new one
    if (!rec || !rec->dir[0]) {
        char templ[PATH_MAX];
        const char* sep = (len > 0 && real[len - 1] == '/') ? "" : "/";
        if (len + std::strlen(sep) + 11 >= sizeof templ)
            return 0;
        std::strcpy(templ, real);
        std::strcat(templ, sep);
        std::strcat(templ, "kiv-XXXXXX");
        if (!mkdtemp(templ)) // mode 0700
            return 0;
        if (!rec) {
            if (g_tempDirCount == 0)
                std::atexit(RemoveEmptyTempDirs);
            if (g_tempDirCount < kMaxTempDirs) {
                rec = &g_tempDirs[g_tempDirCount++];
            } else {
                rec = &g_tempDirs[kMaxTempDirs - 1]; // table full: reuse the last slot
                rmdir(rec->dir);
            }
            std::strcpy(rec->parent, real);
        }
        std::strcpy(rec->dir, templ);
    }
    if (std::strlen(rec->dir) >= outSize)
        return 0;
    std::strcpy(out, rec->dir);
    return 1;
}
