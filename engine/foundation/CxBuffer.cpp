// Files, whole-file buffers, path helpers and folder scans.
#include "foundation/CxBuffer.h"
#include "foundation/CxMemory.h"
#include "foundation/Kivstr.h"
#include "foundation/kivmisc.h"
#include "platform/PlatFile.h"

#include <cstring>

// Opens, reads and writes files through CxFile, loads whole files into a CxFileBuffer, resolves
// and checks paths, and collects folder scans in a sorted tree. CxFile and CxBuffer keep their
// last error in m_nError, and a set error turns later reads and allocations into no-ops, so
// callers can check once at the end. LoadFile joins the two classes: it opens, measures,
// allocates, reads and closes, then hands back the buffer's code. CxFindFile::Find must run before
// GetFirst and GetNext, which walk the results it gathered.
int g_bUseDiscPrompt = 0;

namespace {

const char kDiscPromptText[] = "Please insert the game's CD into your CD-ROM drive.";
const uint32_t kDiscRetryMs = 50;
const size_t kMaxBufferSize = 0x7FFFFFFF;

// The element size is 1, so fread returns a byte count that Read can compare with the chunk it
// asked for.
size_t ReadStream(void* buffer, size_t size, FILE* stream) { return std::fread(buffer, 1, size, stream); }

// Never null, since CxFileSetReadFunc puts ReadStream in place of a null argument; Read calls it
// unchecked.
KivFileReadFunc g_pfnRead = ReadStream;

// Copies text into out when it fits; else out is emptied.  1 when it fit.
int CopyBounded(char* out, size_t outSize, const char* text)
{
    size_t n = std::strlen(text);
    // The terminator needs a byte too: 255 characters fit a 256-byte buffer, 256 do not. outSize
    // must be at least 1, because a refusal still writes out[0].
    if (n >= outSize) {
        out[0] = 0;
        return 0;
    }
    std::memcpy(out, text, n + 1);
    return 1;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The C library open mode of CxFile::Open's flags, built from "r+b".
void BuildOpenMode(uint32_t mode, char (&out)[4])
{
    std::strcpy(out, (mode & KIV_FILE_READONLY) ? "rb" : "r+b");
    // Text mode changes the letter in place, so it works for both base strings: "rb" becomes "rt"
    // and "r+b" becomes "r+t".
    char* binary = std::strchr(out, 'b');
    if (mode & KIV_FILE_TEXT)
        *binary = 't';
    // Only the first letter changes, so a read-only base loses its "r" but gains no "+": "rb"
    // turns into "wb", while "r+b" turns into "w+b".
    if (mode & KIV_FILE_TRUNCATE)
        out[0] = 'w';
    else if (mode & KIV_FILE_APPEND)
        out[0] = 'a';
}

} // namespace

// ---- CxFile ----

void CxFileSetReadFunc(KivFileReadFunc fn) { g_pfnRead = fn ? fn : ReadStream; }

CxFile::CxFile() : m_nMode(KIV_FILE_DEFAULT), m_pStream(nullptr) { m_szPath[0] = 0; }

CxFile::~CxFile() { Close(); }

// Keeps the full path of the open for messages; a path that does not fit at all
// is refused (error 11).
int32_t CxFile::StorePath(const char* path)
{
    if (path && GetFullPath(m_szPath, path, sizeof(m_szPath)))
        return 0;
    SetError(this, KIV_ERR_PATH, "Path too long: %.200s", path ? path : "(null)");
    return m_nError;
}

int32_t CxFile::Create(const char* path, uint32_t mode)
{
    Close();
    m_nMode = mode;
    if (StorePath(path))
        return m_nError;
    // Of the mode bits only KIV_FILE_EXCLUSIVE affects how the file is made; without it an
    // existing file is emptied by "w+b". The other bits still matter later, as Write looks at
    // m_nMode.
    m_pStream = (mode & KIV_FILE_EXCLUSIVE) ? PlatFileCreateExclusive(path) : PlatFileOpen(path, "w+b");
    if (!m_pStream)
        SetError(this, KIV_ERR_OPEN, "Unable to create %s", m_szPath);
    return m_nError;
}

int32_t CxFile::Open(const char* path, uint32_t mode)
{
    Close();
    m_nMode = mode;
    char openMode[4];
    BuildOpenMode(mode, openMode);
    // This comes before the normal open because "rb" and "r+b" both fail on a missing file. Create
    // then opens with its own mode, not with openMode.
    if ((mode & KIV_FILE_CREATE) && path && !FileExists(path))
        return Create(path, mode);
    if (StorePath(path))
        return m_nError;
    m_pStream = PlatFileOpen(path, openMode);
    if (m_pStream)
        return m_nError;
    // Only data files that are read come from the disc: a write or a create that
    // fails is an error at once.
    if (!g_bUseDiscPrompt || !(mode & KIV_FILE_READONLY)) {
        SetError(this, KIV_ERR_OPEN, "Could not open %s", path);
        return m_nError;
    }
    return PromptForDisc(path, openMode);
}

// Asks for the disc through the handler (not counted as a report) and retries
// until the open succeeds or the handler ends the run.  Without a handler nobody
// can answer the prompt: the open fails with error 2.
int32_t CxFile::PromptForDisc(const char* path, const char* openMode)
{
    for (;;) {
        // Read again on each round, so a handler that is removed while the prompt is up ends the
        // loop with an error.
        KivErrorHandler handler = g_pfnErrorHandler;
        if (!handler) {
            SetError(this, KIV_ERR_OPEN, "Could not open %s", path);
            return m_nError;
        }
        // Called directly and not through SetError, so m_nError stays as it was and a retry that
        // succeeds does not return the prompt's code.
        handler(KIV_ERR_CDMISSING, kDiscPromptText);
        m_pStream = PlatFileOpen(path, openMode);
        if (m_pStream)
            return m_nError;
        // Keeps the loop from spinning when the handler returns at once.
        SleepMs(kDiscRetryMs);
    }
}

int32_t CxFile::Close()
{
    // Closing twice is harmless, which Create, Open and the destructor rely on when they call this
    // without checking.
    if (!m_pStream)
        return m_nError;
    int failed = std::fclose(m_pStream);
    // Cleared even when fclose fails, because the stream may not be used again after fclose in
    // either case.
    m_pStream = nullptr;
    if (failed)
        SetError(this, KIV_ERR_CLOSE, "Unable to close %s", m_szPath);
    return m_nError;
}

int32_t CxFile::Read(void* buffer, int32_t size)
{
    if (m_nError || !m_pStream || size < 1)
        return m_nError;
    char* at = static_cast<char*>(buffer);
    for (int32_t left = size; left > 0;) {
        // With kChunkSize at 2097151, a read of 5000000 bytes takes three calls: 2097151, 2097151
        // and 805698 bytes.
        const int32_t chunk = left < kChunkSize ? left : kChunkSize;
        if (g_pfnRead(at, static_cast<size_t>(chunk), m_pStream) != static_cast<size_t>(chunk))
            SetError(this, KIV_ERR_READ, "Unable to read %d bytes from %s", chunk, m_szPath);
        at += chunk;
        left -= chunk;
    }
    return m_nError;
}

int32_t CxFile::Write(const void* buffer, int32_t size)
{
    // Writing to a closed or read-only file does nothing and adds no error; the return value is
    // whatever code was set before.
    if (!m_pStream || (m_nMode & KIV_FILE_READONLY))
        return m_nError;
    const char* at = static_cast<const char*>(buffer);
    for (int32_t left = size; left > 0;) {
        const int32_t chunk = left < kChunkSize ? left : kChunkSize;
        if (std::fwrite(at, 1, static_cast<size_t>(chunk), m_pStream) != static_cast<size_t>(chunk))
            SetError(this, KIV_ERR_WRITE, "Unable to write %d bytes to %s", chunk, m_szPath);
        at += chunk;
        left -= chunk;
    }
    // Buffered data that cannot reach the disc is a failed write as well.
    if (std::fflush(m_pStream) != 0 && size > 0)
        SetError(this, KIV_ERR_WRITE, "Unable to write %d bytes to %s", size, m_szPath);
    return m_nError;
}

int32_t CxFile::Seek(int64_t position)
{
    if (!m_pStream || std::fseek(m_pStream, static_cast<long>(position), SEEK_SET) != 0)
        SetError(this, KIV_ERR_SEEK, "Unable to seek to %lld", static_cast<long long>(position));
    return m_nError;
}

int32_t CxFile::SeekToEnd()
{
    if (!m_pStream || std::fseek(m_pStream, 0, SEEK_END) != 0)
        SetError(this, KIV_ERR_SEEK, "Unable to seek to end");
    return m_nError;
}

int64_t CxFile::Tell()
{
    if (!m_pStream)
        return 0;
    long position = std::ftell(m_pStream);
    if (position < 0) {
        SetError(this, KIV_ERR_SEEK, "ftell failed for %s", m_szPath);
        return 0;
    }
    return position;
}

int64_t CxFile::GetSize()
{
    if (!m_pStream)
        return 0;
    // Measuring moves the file position, so it is saved here and restored below. LoadFile reads
    // straight after this call and would otherwise start at the end of the file.
    const int64_t position = Tell();
    SeekToEnd();
    const int64_t size = Tell();
    Seek(position);
    return size;
}

void CxFile::Flush()
{
    if (m_pStream)
        std::fflush(m_pStream);
}

// ---- CxBuffer ----

CxBuffer::CxBuffer() : m_pData(nullptr), m_nSize(0) {}

CxBuffer::~CxBuffer() { CxBuffer::Free(); }

int32_t CxBuffer::Alloc(size_t size)
{
    // A request for the present size keeps the block and its old bytes. On an empty buffer, a
    // request for 0 bytes therefore leaves the data pointer null.
    if (m_nError || size == m_nSize)
        return m_nError;
    // The old block goes first, so a failed allocation leaves the buffer empty and its former
    // contents are lost.
    Free();
    // An oversized request takes the same error path as a failed allocation. The limit also lets
    // LoadFile cast the size to int32_t for Read.
    void* block = size <= kMaxBufferSize ? ::Alloc(size, 0) : nullptr;
    if (!block) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate %zu bytes for a CxBuffer object", size);
        return m_nError;
    }
    m_pData = block;
    m_nSize = size;
    return m_nError;
}

void CxBuffer::Free()
{
    ::Free(m_pData);
    m_pData = nullptr;
    m_nSize = 0;
}

// ---- whole files and paths ----

int32_t LoadFile(const char* path, CxFileBuffer& buffer)
{
    buffer.Free();
    // Must come before Alloc, which refuses to work while an error is set.
    buffer.m_nError = 0; // a buffer can be loaded again after a failed load
    if (!path)
        return buffer.m_nError;
    CxFile file;
    if (file.Open(path, KIV_FILE_DEFAULT)) {
        SetError(&buffer, file.m_nError, "LoadFile() failed");
        return buffer.m_nError;
    }
    const int64_t size = file.GetSize();
    buffer.m_strFileName = path;
    // An empty file skips the allocation and succeeds with a null data pointer and size 0.
    if (size > 0 && buffer.Alloc(static_cast<size_t>(size)) == 0) {
        // A short read was reported by the file; the buffer carries its code so
        // that the caller does not take a partial file for the whole one.
        if (file.Read(buffer.GetData(), static_cast<int32_t>(size))) {
            buffer.m_nError = file.m_nError;
            buffer.Free();
        }
    }
    file.Close();
    return buffer.m_nError;
}

int32_t RemoveFile(const char* path) { return (path && PlatFileRemove(path)) ? 0 : KIV_ERR_DELETE; }

int FileExists(const char* path) { return path ? PlatFileExists(path) : 0; }

int IsDirectory(const char* path) { return path ? PlatIsDirectory(path) : 0; }

int IsWritableFolder(const char* path) { return path ? PlatIsWritableFolder(path) : 0; }

int MakePrivateFolders(const char* path) { return path ? PlatMakeFolders(path, 0700) : 0; }

int32_t RemoveFileEveryCase(const char* path)
{
    return (path && PlatFileRemoveEveryCase(path) >= 0) ? 0 : KIV_ERR_DELETE;
}

int GetFullPath(char* out, const char* path, size_t outSize)
{
    if (!out || outSize == 0)
        return 0;
    // The given path is stored first, both as the fallback and as a test: if it does not fit, the
    // call fails even when the absolute form would be shorter.
    if (!path || !CopyBounded(out, outSize, path))
        return 0;
    char full[KIV_MAX_PATH];
    // A full path that is too long empties out, so the given path, already known to fit, is copied
    // back.
    if (PlatGetFullPath(path, full, sizeof(full)) && !CopyBounded(out, outSize, full))
        CopyBounded(out, outSize, path);
    return 1;
}

int32_t GetWorkingDir(char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return KIV_ERR_PATH;
    return PlatGetWorkingDir(out, outSize) ? 0 : KIV_ERR_PATH;
}

int32_t GetWindowsDir(char* out, size_t outSize)
{
    if (!out || outSize == 0)
        return KIV_ERR_PATH;
    return CopyBounded(out, outSize, "/etc") ? 0 : KIV_ERR_PATH;
}

int32_t GetTempDir(char* out, size_t outSize)
{
    // Three bytes is the least that holds the fallback: ".", the added "\" and the terminator.
    if (!out || outSize < 3)
        return KIV_ERR_ARGUMENT;
    const char* value = PlatGetEnv("TEMP");
    if (!value)
        value = PlatGetEnv("TMP");
    if (!value)
        value = PlatGetEnv("TMPDIR"); // where this platform names its temporary folder
    // One byte is held back for the "\" appended at the end. A value that is set but too long
    // gives "."; the next variable is not tried.
    if (!value || !CopyBounded(out, outSize - 1, value))
        std::strcpy(out, ".");
    size_t n = std::strlen(out);
    // The length test keeps a lone "/" from being cut down to an empty string.
    if (n > 1 && IsSeparator(out[n - 1]))
        out[--n] = 0;
    if (!IsDirectory(out))
        std::strcpy(out, ".");
    std::strcat(out, "\\");
    return 0;
}

// ---- folder scans ----

CxFileEntry::CxFileEntry() : m_LastWrite(), m_nAttributes(0), m_nSize(0) {}

CxFileEntry::CxFileEntry(const CxFileEntry& other)
    : CxObject(),
      m_LastWrite(other.m_LastWrite),
      m_strPath(other.m_strPath),
      m_strName(other.m_strName),
      m_nAttributes(other.m_nAttributes),
      m_nSize(other.m_nSize)
{
}

// In a scan this runs when a path is inserted a second time. The path is the tree's key, so the
// stored m_strPath already matches.
CxFileEntry& CxFileEntry::operator=(const CxFileEntry& other)
{
    m_LastWrite = other.m_LastWrite;
    m_nAttributes = other.m_nAttributes;
    m_nSize = other.m_nSize;
    m_strName = other.m_strName;
    return *this;
}

CxFindFile::CxFindFile() : m_Iterator(&m_Results), m_nMask(0), m_bRecursive(0) {}

CxFindFile::~CxFindFile() {}

int32_t CxFindFile::Find(const char* pathAndPattern, uint32_t mask, int recursive)
{
    m_Results.RemoveAll();
    // The iterator may still point at a node that RemoveAll has just deleted; setting the tree
    // again clears it. Entry pointers from an earlier scan are invalid from here on as well.
    m_Iterator.SetTree(&m_Results);
    m_strPattern = pathAndPattern;
    m_nMask = mask;
    m_bRecursive = recursive;
    if (pathAndPattern)
        ScanFolder(pathAndPattern);
    return m_nError;
}

CxFileEntry* CxFindFile::GetFirst()
{
    auto* node = m_Iterator.First();
    return node ? &node->m_Value : nullptr;
}

CxFileEntry* CxFindFile::GetNext()
{
    // Returns null before GetFirst has been called, and keeps returning null after the last entry
    // until GetFirst restarts the walk.
    auto* node = m_Iterator.Next();
    return node ? &node->m_Value : nullptr;
}

void CxFindFile::ScanFolder(const char* pathAndPattern)
{
    // The folder keeps its separator; the rest is the pattern list.
    const char* split = nullptr;
    for (const char* p = pathAndPattern; *p; p++) {
        if (IsSeparator(*p))
            split = p + 1;
    }
    CxString folder;
    const char* patterns = pathAndPattern;
    if (split) {
        folder = pathAndPattern;
        // For "DATA\*.tga;*.ttf" the offset is 5, which leaves "DATA\" as the folder and
        // "*.tga;*.ttf" as the patterns.
        folder.Delete(static_cast<int>(split - pathAndPattern), -1);
        patterns = split;
    }
    if (!*patterns)
        patterns = "*.*";

    // A folder that cannot be opened adds no entries and sets no error, so the rest of a recursive
    // scan goes on.
    PlatDir* dir = PlatDirOpen(folder.IsEmpty() ? "." : static_cast<const char*>(folder));
    if (!dir)
        return;
    const uint32_t filter = m_nMask & KIV_ATTR_ANY;
    PlatDirEntry found;
    while (PlatDirNext(dir, &found)) {
        if (std::strcmp(found.name, ".") == 0)
            continue;
        CxString path = folder + found.name;
        if (path.GetLength() >= static_cast<int>(KIV_MAX_PATH))
            continue; // no engine path buffer could hold it
        CxFileEntry entry;
        const PlatSystemTime& t = found.lastWrite;
        // The values are matched by position, so they must follow the field order of
        // ST_SYSTEMTIME, where the weekday comes before the day.
        entry.m_LastWrite = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
        entry.m_strPath = path;
        entry.m_strName = found.name;
        entry.m_nAttributes = found.attributes & KIV_ATTR_ANY;
        entry.m_nSize = found.size;
        const bool isFolder = (entry.m_nAttributes & KIV_ATTR_DIRECTORY) != 0;
        // An entry passes when it has no attribute outside the filter. With filter 16, attributes
        // 16 or 0 pass, but 17 fails because bit 1 is left over. KIV_FIND_FOLDERS lies outside
        // KIV_ATTR_ANY, so on its own it leaves the filter at 0.
        if (StrMatchFileName(patterns, found.name) && (!filter || (entry.m_nAttributes & ~filter) == 0))
            m_Results.Insert(path, entry);
        // Lists a folder that the pattern or the filter turned away. One that was already inserted
        // above only has its value overwritten, so it appears once.
        if (isFolder && (m_nMask & KIV_FIND_FOLDERS))
            m_Results.Insert(path, entry);
        // Links are not entered: a link to a folder above would loop for ever.
        if (m_bRecursive && isFolder && !found.isSymlink && std::strcmp(found.name, "..") != 0) {
            // The same pattern list is carried down: "DATA\SUB" is scanned as
            // "DATA\SUB\*.tga;*.ttf".
            CxString sub = path + "\\";
            sub += patterns;
            ScanFolder(sub);
        }
    }
    // Reached after the subfolders are done, so a deep recursion holds one open folder per level.
    PlatDirClose(dir);
}
