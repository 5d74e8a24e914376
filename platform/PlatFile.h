// File services the engine's file layer asks of the operating system, over POSIX.
// Paths may be written with "\" or "/"; each component that does not exist with
// its exact name is looked up without regard to case (ASCII), because the game's
// data names its files in mixed case.  Nothing on disk is ever renamed.
// Paths handed back by these functions use "/".
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---- paths ----

// Copies the path with every "\" turned into "/".  Returns 1, or 0 when it does not
// fit (out then holds an empty text).
int PlatTranslatePath(const char* path, char* out, size_t outSize);

// Translates the path and gives each component its name on disk: the exact name
// when it exists, else a case-insensitive match (the smallest in byte order when
// there are several).  Components after the first one that cannot be found are
// kept as given.  Returns 1 when every component was found, or, with forCreate,
// when every component but the last was found (the last one is then kept as given
// unless a case-insensitive match exists); else 0.  out always holds the best
// path it could form (empty when it does not fit).
int PlatResolvePath(const char* path, char* out, size_t outSize, int forCreate);

// The absolute form of the path, formed without touching the disk: relative paths
// are put under the working folder, "." and ".." and repeated separators are
// folded.  Returns 1 when it could be formed and fits, else 0 (out then empty).
int PlatGetFullPath(const char* path, char* out, size_t outSize);

// The working folder.  Returns 1, or 0 when it cannot be read or does not fit.
int PlatGetWorkingDir(char* out, size_t outSize);

// The value of an environment variable, or null when it is not set.
const char* PlatGetEnv(const char* name);

// ---- files ----

// Opens a stream with a C library mode ("rb", "r+b", "w+t", "ab" ...) through the
// case-insensitive resolution; modes that create ("w", "a") resolve the folder part
// and keep a new last component as given.  "t" means text and is accepted.  Folders
// are refused.  The stream is closed on exec.  Null on failure (errno is set).
FILE* PlatFileOpen(const char* path, const char* mode);

// Creates a new file for reading and writing, only when nothing of that name exists
// yet (not even a dangling link): O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600, then a "w+b"
// stream.  Null on failure (errno is set).
FILE* PlatFileCreateExclusive(const char* path);

// Deletes a file (not a folder).  Returns 1 on success, else 0.
int PlatFileRemove(const char* path);

// 1 when the path names a regular file that may be opened for reading (folders,
// pipes and devices do not count), else 0.  The file is not opened, so the test
// never waits.
int PlatFileExists(const char* path);

// 1 when the path names an existing folder (a link to one counts), else 0.
int PlatIsDirectory(const char* path);

// A private folder for temporary files under the given folder: made once per
// process and folder with mkdtemp ("kiv-XXXXXX", mode 0700) and given back on
// later calls while it still is our folder; folders left empty are removed at
// exit.  Returns 1 with the path in out, else 0 (out then empty).
int PlatGetPrivateTempDir(const char* parent, char* out, size_t outSize);

// 1 when the path names a folder in which this process may make files, as the
// system answers it (permission bits, capabilities, read-only mounts), else 0.
int PlatIsWritableFolder(const char* path);

// Makes the folder and every missing folder above it, each new one with the mode
// (less the umask); folders already there keep theirs.  1 when the path names a
// folder afterwards, else 0.
int PlatMakeFolders(const char* path, unsigned mode);

// Deletes every entry of the path's folder whose name equals the path's last
// component without regard to case (files and links, never folders).  Returns the
// number deleted, or -1 when one of them could not be deleted.
int PlatFileRemoveEveryCase(const char* path);

// ---- replacing a file whole ----

// The new bytes go into a temporary file of a name of its own in the file's folder
// (created exclusively, never through a link), synced, renamed over the file, and the
// folder is synced after: a reader finds the old file or the new one, whole, even
// when the writer is killed.  From Begin to End this process holds an advisory lock
// on the folder (flock; the kernel drops it when a process dies), so that what it
// reads of the file after Begin and writes before End cannot interleave with another
// process's replace in that folder.  Temporary files a killed writer left there are
// removed at Begin.  The last component is matched without regard to case, as
// PlatFileOpen does; a symbolic link stays a link and the file it names is replaced.
enum {
    PLAT_REPLACE_OK = 0,
    PLAT_REPLACE_PATH,     // the path does not fit, or names a folder
    PLAT_REPLACE_BUSY,     // another process held the lock for the whole wait
    PLAT_REPLACE_FOLDER,   // the folder is missing, or no file can be made in it
    PLAT_REPLACE_READONLY, // the file is there but this process may not write it
    PLAT_REPLACE_WRITE,    // the new bytes could not be written or synced
    PLAT_REPLACE_RENAME    // the new file could not take the old one's place
};
struct PlatFileReplace;
// Locks the folder, waiting up to waitMs for another process to finish; a folder in
// which no file can be made, or a file that may not be written, fails at once.
// Null with *error set when it fails; nothing on disk has changed then.
PlatFileReplace* PlatFileReplaceBegin(const char* path, uint32_t waitMs, int* error);
// The file a commit replaces ("/" separators): the name found on disk, a link's target.
const char* PlatFileReplaceTarget(const PlatFileReplace* replace);
// Replaces the file with the bytes, keeping the old file's permission bits (a new
// file gets 0666 less the umask).  PLAT_REPLACE_OK, or the error with the old file
// as it was and no temporary file left.
int PlatFileReplaceCommit(PlatFileReplace* replace, const void* data, size_t size);
// Renames the file to the first of "<file><suffix>", "<file><suffix>-2", ... that no
// entry takes (never over another file).  PLAT_REPLACE_OK with the new path in out.
int PlatFileReplaceSetAside(PlatFileReplace* replace, const char* suffix, char* out, size_t outSize);
// Unlocks and frees (null does nothing).
void PlatFileReplaceEnd(PlatFileReplace* replace);

// ---- folder listing ----

// Attribute bits of a listed entry, as the engine counts them.
enum {
    PLAT_ATTR_READONLY = 1,   // we hold no write permission bit on it
    PLAT_ATTR_DIRECTORY = 2,  // a folder (or a link to one)
    PLAT_ATTR_SYSTEM = 4,     // never set here
    PLAT_ATTR_HIDDEN = 8,     // the name starts with "." (not "." and "..")
    PLAT_ATTR_ARCHIVE = 16,   // a regular file (or a link to one)
    PLAT_ATTR_COMPRESSED = 32 // never set here
};

// A broken-down time in UTC.  Month 1-12, day of week 0 = Sunday.
struct PlatSystemTime {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

struct PlatDirEntry {
    char name[256];           // the name on disk (longer names are skipped)
    uint32_t attributes;      // PLAT_ATTR_* bits
    uint32_t size;            // low 32 bits of the size in bytes (0 for folders)
    PlatSystemTime lastWrite; // last modification, UTC
    int isSymlink;            // 1 when the entry is a symbolic link: scans must not
                              // descend into it, so a link loop cannot trap them
};

// Lists one folder (the path resolved as above).  "." and ".." are listed like
// any other entry; the order is the file system's.
struct PlatDir;
PlatDir* PlatDirOpen(const char* folder);
// Fills the next entry; returns 1, or 0 at the end.  Attributes, size and time
// are the link target's for a link (the link's own when the target is missing).
int PlatDirNext(PlatDir* dir, PlatDirEntry* entry);
void PlatDirClose(PlatDir* dir);

// ---- single instance ----

// The cross-process lock that lets one instance of an application run: a lock file
// of exactly the name "<name>-<uid>.lock" in the given folder (null: the user's
// runtime folder $XDG_RUNTIME_DIR when it is an absolute path to a folder, else
// $TMPDIR, else /tmp) held with flock(LOCK_EX|LOCK_NB).  Returns 1 with *lock set
// when this process now holds it, 0 when another process holds it, -1 when the lock
// cannot be made (the file cannot be opened or created, is a link, or is not a
// regular file of this user's).
struct PlatInstanceLock;
int PlatInstanceLockAcquire(const char* appName, const char* folder, PlatInstanceLock** lock);
// Releases the lock (null does nothing).  The file is left in place.
void PlatInstanceLockRelease(PlatInstanceLock* lock);
