// The engine's file layer: files opened by mode flags and read in large chunks
// (asking for the game disc when a data file will not open), whole-file buffers,
// path helpers and folder scans sorted by full path.  Engine paths may use "\";
// the platform layer translates them and matches names without regard to case.
#pragma once
#include "foundation/CxBinaryTree.h"
#include "foundation/CxError.h"
#include "foundation/CxObject.h"
#include "foundation/CxString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Bytes of every fixed path buffer: paths hold at most 255 characters.
const size_t KIV_MAX_PATH = 256;

// Mode flags of CxFile::Open and CxFile::Create.
enum : uint32_t {
    KIV_FILE_TEXT = 1,          // "t" instead of "b"
    KIV_FILE_READWRITE = 2,     // no effect on opening (part of the default mode)
    KIV_FILE_READONLY = 4,      // "rb"; writes are ignored; a data file that will not
                                // open may bring up the disc prompt
    KIV_FILE_TRUNCATE = 8,      // "w": write, truncating
    KIV_FILE_CREATE = 32,       // a missing file is created (CxFile::Create)
    KIV_FILE_APPEND = 64,       // "a" (when KIV_FILE_TRUNCATE is clear)
    KIV_FILE_EXCLUSIVE = 0x100, // Create only: a new private file (mode 0600) that
                                // must not exist yet, never through a link
    KIV_FILE_DEFAULT = KIV_FILE_READWRITE | KIV_FILE_READONLY
};

// Disc prompt: when set, a read-only open that fails asks for the game disc
// through the error handler (code 18) and retries.  0 at start; the game
// application sets it from [Engine.Game] UseBlueScreenError.
extern int g_bUseDiscPrompt;

// Every chunk CxFile reads goes through this function (fread by default); tests
// replace it to count chunks or to make a read come up short.  Null restores fread.
typedef size_t (*KivFileReadFunc)(void* buffer, size_t size, FILE* stream);
void CxFileSetReadFunc(KivFileReadFunc fn);

class CxFile : public CxObject, public CxError {
public:
    // Reads and writes go in chunks of at most this many bytes.
    static constexpr int32_t kChunkSize = 0x1FFFFF;

    CxFile();
    ~CxFile() override;
    CxFile(const CxFile&) = delete;
    CxFile& operator=(const CxFile&) = delete;

    int32_t Create(const char* path, uint32_t mode);
    int32_t Open(const char* path, uint32_t mode = KIV_FILE_DEFAULT);
    int32_t Close();
    int32_t Read(void* buffer, int32_t size);
    int32_t Write(const void* buffer, int32_t size);
    int32_t Seek(int64_t position);
    int32_t SeekToEnd();
    int64_t Tell();
    int64_t GetSize();
    void Flush();

    int IsOpen() const { return m_pStream != nullptr; }
    const char* GetPath() const { return m_szPath; }
    uint32_t GetMode() const { return m_nMode; }

    char m_szPath[KIV_MAX_PATH]; // full path of the last open
    uint32_t m_nMode;
    FILE* m_pStream;

private:
    int32_t StorePath(const char* path);
    int32_t PromptForDisc(const char* path, const char* openMode);
};

// A heap block with its size (below 2^31 bytes).
class CxBuffer : public CxObject, public CxError {
public:
    CxBuffer();
    ~CxBuffer() override;
    CxBuffer(const CxBuffer&) = delete;
    CxBuffer& operator=(const CxBuffer&) = delete;

    // Exactly size bytes, not zeroed; nothing when an error is set or the size is
    // already that.  Error 1 when the block cannot be had.
    virtual int32_t Alloc(size_t size);
    virtual void Free();
    virtual void* GetData() { return m_pData; }
    virtual const void* GetData() const { return m_pData; }
    virtual size_t GetSize() const { return m_nSize; }

    void* m_pData;
    size_t m_nSize;
};

// A CxBuffer holding a whole file, with the path it was loaded from.
class CxFileBuffer : public CxBuffer {
public:
    CxString m_strFileName;
};

// Reads the whole file into the buffer (exactly its bytes, no terminator).
// Returns the buffer's error code.
int32_t LoadFile(const char* path, CxFileBuffer& buffer);
// 0, or 8 when the file cannot be deleted.
int32_t RemoveFile(const char* path);
// 1 when the file can be opened for reading, else 0.
int FileExists(const char* path);
// 1 when the path names an existing folder.
int IsDirectory(const char* path);
// 1 when the path names a folder this process may make files in (the system's
// answer: permissions, read-only mounts), else 0.
int IsWritableFolder(const char* path);
// Makes the folder and the missing folders above it, each new one private to the
// user (mode 0700).  1 when the folder is there afterwards.
int MakePrivateFolders(const char* path);
// Deletes the file under every case of its name in its folder (a copied folder may
// hold "classic.dat" beside "Classic.dat").  0, or 8 when one cannot be deleted.
int32_t RemoveFileEveryCase(const char* path);
// The absolute form of the path ("/" separators) when it can be formed, else the
// path as given.  0 (out empty) when not even the given path fits.
int GetFullPath(char* out, const char* path, size_t outSize = KIV_MAX_PATH);
// The working folder: 0, or 11 on failure.
int32_t GetWorkingDir(char* out, size_t outSize = KIV_MAX_PATH);
// The system's configuration folder, this platform's counterpart of the Windows
// folder: "/etc".  0, or 11 when it does not fit.
int32_t GetWindowsDir(char* out, size_t outSize = KIV_MAX_PATH);
// The folder for temporary files with a trailing "\": TEMP, else TMP, else TMPDIR;
// ".\" when none is set or the folder does not exist.  0, or 16 for a null out.
int32_t GetTempDir(char* out, size_t outSize = KIV_MAX_PATH);

// Last-write time of a listed entry, in UTC.
struct ST_SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;     // 1-12
    uint16_t wDayOfWeek; // 0 = Sunday
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};

// Attribute bits of a CxFileEntry.
enum : uint32_t {
    KIV_ATTR_READONLY = 1,
    KIV_ATTR_DIRECTORY = 2,
    KIV_ATTR_SYSTEM = 4,
    KIV_ATTR_HIDDEN = 8,
    KIV_ATTR_ARCHIVE = 16,
    KIV_ATTR_COMPRESSED = 32,
    KIV_ATTR_ANY = 0x3F,
    KIV_FIND_FOLDERS = 0x80000000u // mask bit of CxFindFile::Find: list every folder
};

// One entry of a folder scan.
class CxFileEntry : public CxObject {
public:
    CxFileEntry();
    CxFileEntry(const CxFileEntry& other);
    // Copies time, attributes, size and name, not the path.
    CxFileEntry& operator=(const CxFileEntry& other);

    ST_SYSTEMTIME m_LastWrite;
    CxString m_strPath;
    CxString m_strName;
    uint32_t m_nAttributes;
    uint32_t m_nSize; // low 32 bits
};

// A folder scan with a pattern list, an attribute filter and recursion; the
// results are kept in byte order of their full paths.  Links to folders are
// listed but never entered.
class CxFindFile : public CxObject, public CxError {
public:
    CxFindFile();
    ~CxFindFile() override;
    CxFindFile(const CxFindFile&) = delete;
    CxFindFile& operator=(const CxFindFile&) = delete;

    // path: folder and pattern list, for example "DATA\*.tga;*.ttf".  mask: 0 for
    // every entry, else only entries whose attribute bits all lie in its low six
    // bits; KIV_FIND_FOLDERS adds every folder.
    int32_t Find(const char* pathAndPattern, uint32_t mask, int recursive);
    CxFileEntry* GetFirst();
    CxFileEntry* GetNext();

    CxBinaryTree<CxString, CxFileEntry> m_Results;
    CxBinaryTreeIterator<CxString, CxFileEntry> m_Iterator;
    CxString m_strPattern;
    uint32_t m_nMask;
    int m_bRecursive;

private:
    void ScanFolder(const char* pathAndPattern);
};
