// POSIX paths and files: translation of "\" paths, case-insensitive resolution,
// opening, exclusive creation, removal and existence tests.
#include "platform/PlatFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Folds only A-Z and ignores the locale, so two names compare the same way on every system. Any
// other byte, including those of accented letters, is returned as it is.
int FoldAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int EqualNoCase(const char* a, const char* b)
{
    // Stops at the first difference or at the end of the shorter name. The casts keep bytes above
    // 127 from turning negative.
    for (; *a && *b; a++, b++)
        if (FoldAscii(static_cast<unsigned char>(*a)) != FoldAscii(static_cast<unsigned char>(*b)))
            return 0;
    // Equal only when both names ended together: "ab" against "abc" leaves 0 against 'c'.
    return *a == *b;
}

// Appends "/" (unless out is empty or already ends with one) and the name.
int AppendComponent(char* out, size_t outSize, size_t* len, const char* name, size_t nameLen)
{
    // The extra 1 is for the terminator. Adding "bc" to "/a" needs 2 + 2 + 1 bytes, and 1 more for
    // the separator: 6, which is exactly "/a/bc" with its end. When that does not fit, out and len
    // are left untouched.
    size_t need = *len + nameLen + 1;
    bool slash = *len > 0 && out[*len - 1] != '/';
    if (slash)
        need++;
    if (need > outSize)
        return 0;
    if (slash)
        out[(*len)++] = '/';
    std::memcpy(out + *len, name, nameLen);
    *len += nameLen;
    out[*len] = '\0';
    return 1;
}

// Looks in the folder for an entry whose name equals `name` without regard to
// case; copies the smallest such name (byte order) into match.
int FindNoCase(const char* folder, const char* name, char* match, size_t matchSize)
{
    // An empty folder is how PlatResolvePath writes a relative path's start, so it means the
    // working folder.
    DIR* dir = opendir(*folder ? folder : ".");
    if (!dir)
        return 0;
    int found = 0;
    while (struct dirent* e = readdir(dir)) {
        if (!EqualNoCase(e->d_name, name) || std::strlen(e->d_name) >= matchSize)
            continue;
        // readdir promises no order, so taking the smallest name makes the choice repeatable: of
        // "Readme" and "README" the second wins, as 'E' sorts before 'e'.
        if (!found || std::strcmp(e->d_name, match) < 0) {
            std::strcpy(match, e->d_name);
            found = 1;
        }
    }
    closedir(dir);
    return found;
}

int IsDotName(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

} // namespace

int PlatTranslatePath(const char* path, char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    if (!path)
        return 0;
    size_t len = std::strlen(path);
    // A path that does not fit is refused rather than cut, since a shortened path could name
    // another file.
    if (len >= outSize)
        return 0;
    // Runs to len inclusive so that the terminator is copied too.
    for (size_t i = 0; i <= len; i++)
        out[i] = path[i] == '\\' ? '/' : path[i];
    return 1;
}

int PlatResolvePath(const char* path, char* out, size_t outSize, int forCreate)
{
    char given[PATH_MAX];
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    if (!PlatTranslatePath(path, given, sizeof given) || !given[0])
        return 0;

    size_t len = 0;
    if (given[0] == '/') {
        if (outSize < 2)
            return 0;
        out[len++] = '/';
        out[len] = '\0';
    }
    // Once a component is missing nothing below it can exist, so the disk is not asked again and
    // the rest is appended as given.
    int missing = 0;     // components not found so far
    int missingLast = 0; // the last component was the (only) one not found
    char* cursor = given;
    while (*cursor) {
        while (*cursor == '/')
            cursor++;
        if (!*cursor)
            break;
        char* name = cursor;
        while (*cursor && *cursor != '/')
            cursor++;
        // Looks past repeated separators, so that in "a/b//" the component "b" still counts as the
        // last.
        const char* rest = cursor;
        while (*rest == '/')
            rest++;
        int last = *rest == '\0';
        // The separator is overwritten to end the name in place and put back at the end of the
        // round, because the loop and the trailing separator test below read given again.
        char saved = *cursor;
        *cursor = '\0';

        size_t before = len;
        if (!AppendComponent(out, outSize, &len, name, std::strlen(name))) {
            out[0] = '\0';
            return 0;
        }
        struct stat st;
        // lstat, not stat: a dangling link is an entry that exists, so its name counts as found.
        if (!missing && !IsDotName(name) && lstat(out, &st) != 0) {
            // Not there by its exact name: look for it without regard to case.
            char match[NAME_MAX + 1];
            // Drops the exact name together with any separator that was added before it;
            // AppendComponent adds both again below.
            out[before] = '\0'; // out is the folder again
            len = before;
            int found = FindNoCase(out, name, match, sizeof match);
            const char* use = found ? match : name;
            AppendComponent(out, outSize, &len, use, std::strlen(use)); // no longer than name
            if (!found) {
                missing = 1;
                missingLast = last;
            }
        } else if (missing) {
            missingLast = 0;
        }
        *cursor = saved;
    }
    // A trailing separator is carried over, since with it the system accepts the path only as a
    // folder.
    size_t givenLen = std::strlen(given);
    if (givenLen > 1 && given[givenLen - 1] == '/' && len > 0 && out[len - 1] != '/') {
        if (len + 2 > outSize) {
            out[0] = '\0';
            return 0;
        }
        out[len++] = '/';
        out[len] = '\0';
    }
    if (!missing)
        return 1;
    // With forCreate, "data/new.txt" passes when only "new.txt" is missing; "new/x.txt" fails when
    // "new" is missing, because missingLast is then 0.
    return (forCreate && missingLast) ? 1 : 0;
}

int PlatGetWorkingDir(char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    if (!getcwd(out, outSize)) {
        // After a failed getcwd the buffer's content is not defined, so it is emptied.
        out[0] = '\0';
        return 0;
    }
    return 1;
}

int PlatGetFullPath(const char* path, char* out, size_t outSize)
{
    char given[PATH_MAX];
    char joined[PATH_MAX * 2];
    if (!out || outSize == 0)
        return 0;
    out[0] = '\0';
    if (!PlatTranslatePath(path, given, sizeof given) || !given[0])
        return 0;
    if (given[0] == '/') {
        std::strcpy(joined, given);
    } else {
        // joined holds twice PATH_MAX because the working folder and given may each take up to
        // PATH_MAX - 1 characters, plus the separator and the terminator.
        if (!getcwd(joined, PATH_MAX))
            return 0;
        std::strcat(joined, "/");
        std::strcat(joined, given);
    }
    size_t joinedLen = std::strlen(joined);
    // Must be read before strtok_r, which overwrites the separators in joined.
    int trailing = joinedLen > 1 && joined[joinedLen - 1] == '/';

    // Fold the components; `len` never drops below the root "/".
    size_t len = 1;
    if (outSize < 2)
        return 0;
    out[0] = '/';
    out[1] = '\0';
    char* save = nullptr;
    for (char* name = strtok_r(joined, "/", &save); name; name = strtok_r(nullptr, "/", &save)) {
        if (std::strcmp(name, ".") == 0)
            continue;
        if (std::strcmp(name, "..") == 0) {
            // Steps back over the last name, then over its separator: "/a/bc" shrinks to "/a/" and
            // then "/a". At the root nothing is removed, so "/.." stays "/". This works on the
            // text alone, so a link before ".." is not followed.
            while (len > 1 && out[len - 1] != '/')
                len--;
            if (len > 1)
                len--;
            out[len] = '\0';
            continue;
        }
        if (!AppendComponent(out, outSize, &len, name, std::strlen(name))) {
            out[0] = '\0';
            return 0;
        }
    }
    if (trailing && len > 1) {
        if (len + 2 > outSize) {
            out[0] = '\0';
            return 0;
        }
        out[len++] = '/';
        out[len] = '\0';
    }
    return 1;
}

const char* PlatGetEnv(const char* name) { return name ? std::getenv(name) : nullptr; }

FILE* PlatFileOpen(const char* path, const char* mode)
{
    if (!path || !mode || !*mode) {
        errno = EINVAL;
        return nullptr;
    }
    // The C library mode without "t" (text and binary are the same here), closed on exec.
    char cmode[16];
    size_t n = 0;
    // Leaves two of the 16 bytes for the 'e' and the terminator. "w+t" becomes "w+e".
    for (const char* m = mode; *m && n + 2 < sizeof cmode; m++)
        if (*m != 't')
            cmode[n++] = *m;
    cmode[n++] = 'e';
    cmode[n] = '\0';

    int creates = mode[0] == 'w' || mode[0] == 'a';
    char real[PATH_MAX];
    // A failed resolution that still left a path goes on to fopen, which then sets errno itself.
    if (!PlatResolvePath(path, real, sizeof real, creates) && !real[0]) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    FILE* f = std::fopen(real, cmode);
    if (!f)
        return nullptr;
    struct stat st;
    // fopen can succeed on a folder in a read mode, so the open stream is checked. errno is set
    // after fclose, which may change it.
    if (fstat(fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(f);
        errno = EISDIR;
        return nullptr;
    }
    return f;
}

FILE* PlatFileCreateExclusive(const char* path)
{
    char real[PATH_MAX];
    real[0] = '\0';
    if (!path || !PlatResolvePath(path, real, sizeof real, 1)) {
        // Either the folder is missing or the name is taken (by any case).
        struct stat st;
        errno = (real[0] && lstat(real, &st) == 0) ? EEXIST : ENOENT;
        return nullptr;
    }
    // O_EXCL makes the test for an existing name and the creation one step, so of two processes
    // creating the same name only one succeeds.
    int fd = open(real, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "w+b");
    if (!f) {
        // close and unlink may change errno, so the fdopen error is kept over them. The file was
        // made just above, so removing it loses nobody's data.
        int err = errno;
        close(fd);
        unlink(real);
        errno = err;
    }
    return f;
}

int PlatFileRemove(const char* path)
{
    char real[PATH_MAX];
    if (!PlatResolvePath(path, real, sizeof real, 0))
        return 0;
    return unlink(real) == 0 ? 1 : 0;
}

int PlatFileRemoveEveryCase(const char* path)
{
    char real[PATH_MAX];
    if (!PlatResolvePath(path, real, sizeof real, 1))
        return path && std::strlen(path) < sizeof real ? 0 : -1; // no folder, so nothing by any case; too long fails
    char* slash = std::strrchr(real, '/');
    const char* name = slash ? slash + 1 : real;
    char wanted[NAME_MAX + 1];
    if (!name[0] || std::strlen(name) >= sizeof wanted)
        return -1;
    // name points into real, which is cut or overwritten next, so the name has to be copied first.
    std::strcpy(wanted, name);
    if (slash == real)
        std::strcpy(real, "/"); // names in the root folder
    else if (slash)
        *slash = '\0';
    else
        std::strcpy(real, ".");
    // Entries are examined and deleted relative to this descriptor, so the work stays in the same
    // folder even if its path is renamed meanwhile. After fdopendir succeeds, closedir closes it;
    // the explicit close is only for a failed fdopendir.
    const int fd = open(real, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            close(fd);
        return -1;
    }
    int removed = 0;
    int failed = 0;
    while (struct dirent* e = readdir(dir)) {
        struct stat st;
        // Links are not followed here, so a link to a folder counts as a link and is deleted,
        // while its target stays.
        if (!EqualNoCase(e->d_name, wanted) || fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISDIR(st.st_mode))
            continue;
        if (unlinkat(fd, e->d_name, 0) == 0)
            removed++;
        else
            failed = 1;
    }
    closedir(dir);
    // One failure gives -1 even when other entries were deleted; the loop does not stop at it.
    return failed ? -1 : removed;
}

int PlatFileExists(const char* path)
{
    char real[PATH_MAX];
    if (!PlatResolvePath(path, real, sizeof real, 0))
        return 0;
    // Asked of the file system, never by opening: the open of a named pipe or a
    // device waits for its other end.
    struct stat st;
    // stat follows links, so a link to a regular file counts and a dangling one does not.
    if (stat(real, &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    // AT_EACCESS asks with the effective user and group, the ones an open would use, instead of
    // the real ones.
    return faccessat(AT_FDCWD, real, R_OK, AT_EACCESS) == 0 ? 1 : 0;
}

int PlatIsDirectory(const char* path)
{
    char real[PATH_MAX];
    if (!PlatResolvePath(path, real, sizeof real, 0))
        return 0;
    struct stat st;
    return (stat(real, &st) == 0 && S_ISDIR(st.st_mode)) ? 1 : 0;
}
