// HighScoreFile: the table's bytes, its folder, the checks of what a file holds and
// the locked read-merge-replace save.
#include "game/data/HighScoreFile.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxFileReplace.h"
#include "foundation/kivmisc.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>

namespace {

typedef uint8_t Table[HighScoreFile::kFileBytes];

const char kAsideSuffix[] = ".bad";

// What a file at a path holds.
enum class Found {
    NOTHING,
    UNREADABLE,
    SHORT,
    WHOLE,
    NOT_A_TABLE
};

// The path with "/" separators, as the C library takes it.
CxString NativePath(const char* pszPath)
{
    CxString out(pszPath ? pszPath : "");
    for (int32_t i = 0; i < out.GetLength(); i++) {
        if (out.GetAt(i) == '\\')
            out.SetAt(i, '/');
    }
    return out;
}

CxString WithSeparator(const CxString& folder)
{
    CxString out = NativePath(folder);
    if (!out.IsEmpty() && out.GetLastChar() != '/')
        out += '/';
    return out;
}

CxString InstallFolder() { return WithSeparator(BuildGamePath("$INSTALLPATH\\")); }

// True the first time a text is asked about in this run: each problem with a file is
// told once, however often the menu reads the table again.
bool FirstTime(const CxString& what)
{
    static std::set<std::string> told;
    return told.insert(std::string(what)).second;
}

// "<base>/driftfall/" when it is there or can be made, and may be written.
CxString DataFolderUnder(const std::string& base)
{
    const CxString folder((base + "/driftfall/").c_str());
    return MakePrivateFolders(folder) && IsWritableFolder(folder) ? folder : CxString();
}

// $XDG_DATA_HOME/driftfall/, else ~/.local/share/driftfall/; empty when neither
// gives a folder (each variable counts only as an absolute path).
CxString UserDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        const CxString folder = DataFolderUnder(xdg);
        if (!folder.IsEmpty())
            return folder;
    }
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/')
        return CxString();
    return DataFolderUnder(std::string(home) + "/.local/share");
}

bool IsPresent(const char* pszPath)
{
    if (FileExists(pszPath))
        return true;
    std::error_code error;
    const bool there = std::filesystem::exists(std::string(NativePath(pszPath)), error);
    // A path that cannot even be looked at may hold a file all the same.
    return there || (error && error != std::errc::no_such_file_or_directory);
}

int32_t ScoreAt(const uint8_t* table, int32_t nIndex)
{
    const uint8_t* p = table + nIndex * HighScoreFile::kRecordBytes + HighScoreFile::kNameBytes;
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

// Enters the score before the first record with a smaller one; the rank or -1.
int32_t EnterScore(uint8_t* table, int32_t nScore)
{
    const int32_t bytes = HighScoreFile::kRecordBytes;
    for (int32_t i = 0; i < HighScoreFile::kRecords; i++) {
        if (ScoreAt(table, i) < nScore) {
            std::memmove(table + (i + 1) * bytes, table + i * bytes, size_t(HighScoreFile::kRecords - 1 - i) * bytes);
            uint8_t* p = table + i * bytes + HighScoreFile::kNameBytes;
            for (int b = 0; b < 4; b++)
                p[b] = uint8_t(static_cast<uint32_t>(nScore) >> (8 * b));
            return i;
        }
    }
    return -1;
}

void NameRecord(uint8_t* table, int32_t nIndex, const char* pszName)
{
    uint8_t* name = table + nIndex * HighScoreFile::kRecordBytes;
    const size_t n = strnlen(pszName, HighScoreFile::kNameBytes - 1);
    std::memcpy(name, pszName, n);
    name[n] = 0; // the bytes after the NUL stay as the record had them
}

// Reads what the file holds into the table (zero beyond what was read).  Nothing is
// reported here; the callers decide what the player is told.
Found ReadTable(const char* pszPath, Table& table, int64_t& size)
{
    std::memset(table, 0, sizeof table);
    size = 0;
    if (!FileExists(pszPath))
        return IsPresent(pszPath) ? Found::UNREADABLE : Found::NOTHING;
    CxFile file;
    if (file.Open(pszPath, KIV_FILE_DEFAULT) != 0)
        return Found::UNREADABLE;
    size = file.GetSize();
    if (file.GetError() != 0)
        return Found::UNREADABLE;
    if (size > HighScoreFile::kFileBytes)
        return Found::NOT_A_TABLE;
    if (size > 0 && file.Read(table, static_cast<int32_t>(size)) != 0)
        return Found::UNREADABLE;
    // Every score read whole must be one a game can reach: text or any other file
    // read as records gives scores of nine or ten digits, or negative ones.
    for (int32_t i = 0; (i + 1) * HighScoreFile::kRecordBytes <= size; i++) {
        const int32_t score = ScoreAt(table, i);
        if (score < 0 || score > HighScoreFile::kMaxScore)
            return Found::NOT_A_TABLE;
    }
    return size < HighScoreFile::kFileBytes ? Found::SHORT : Found::WHOLE;
}

void TellKeptAside(const CxString& path, const CxString& aside)
{
    ReportNotice(KIV_ERR_FILETYPE, "%s is not a high-score table: it was kept as %s, and a new table starts.",
                 static_cast<const char*>(path), static_cast<const char*>(aside));
}

// Renames a file that is not a high-score table out of the way, under the folder's
// lock (so a table another game has just saved is never the one moved); the player
// is told where it went.  True when it was moved or is gone.  own: the file saves
// would write (else the install folder's, read while our own file is missing).
bool SetAside(const CxString& path, bool own)
{
    CxFileReplace replace;
    Table table;
    int64_t size = 0;
    if (replace.Begin(path) == 0 && ReadTable(replace.GetTarget(), table, size) != Found::NOT_A_TABLE)
        return true; // replaced meanwhile by a table: nothing to move
    CxString aside;
    if (replace.GetError() == 0 && replace.SetAside(kAsideSuffix, aside) == 0) {
        TellKeptAside(path, aside);
        return true;
    }
    if (FirstTime("not a table: " + path))
        ReportNotice(KIV_ERR_FILETYPE,
                     "%s is not a high-score table and cannot be renamed (%s): it is left as it is%s.",
                     static_cast<const char*>(path), replace.GetReason(), own ? ", and no score is saved into it" : "");
    return false;
}

} // namespace

HighScoreFile::HighScoreFile() : m_bLoadedFile(false), m_bFound(false), m_bChanged(true), m_bKeepFile(false)
{
    std::memset(m_abTable, 0, sizeof m_abTable);
    std::memset(m_abLoaded, 0, sizeof m_abLoaded);
}

CxString HighScoreFile::ScoreFolder(const char* pszInstallFolder)
{
    const CxString install = WithSeparator(CxString(pszInstallFolder ? pszInstallFolder : ""));
    if (!install.IsEmpty() && IsWritableFolder(install))
        return install;
    const CxString data = UserDataFolder();
    if (!data.IsEmpty())
        return data;
    if (FirstTime("no folder: " + install))
        ReportNotice(KIV_ERR_WRITE,
                     "High scores cannot be saved: the game's folder %s cannot be written, and neither XDG_DATA_HOME "
                     "nor HOME names a folder for them.",
                     static_cast<const char*>(install));
    return install;
}

CxString HighScoreFile::ScoreFolder() { return ScoreFolder(InstallFolder()); }

CxString HighScoreFile::PathFor(const char* pszModeName)
{
    return ScoreFolder() + (pszModeName ? pszModeName : "") + ".dat";
}

int32_t HighScoreFile::LoadMode(const char* pszModeName)
{
    const CxString install = InstallFolder();
    const CxString folder = ScoreFolder(install);
    const CxString name = CxString(pszModeName ? pszModeName : "") + ".dat";
    return LoadFrom(folder + name, folder.Compare(install) == 0 ? CxString() : install + name);
}

int32_t HighScoreFile::Load(const char* pszPath) { return LoadFrom(CxString(pszPath ? pszPath : ""), CxString()); }

int32_t HighScoreFile::LoadFrom(const CxString& path, const CxString& source)
{
    std::memset(m_abTable, 0, sizeof m_abTable);
    std::memset(m_abLoaded, 0, sizeof m_abLoaded);
    m_strPath = path;
    m_strSource = source;
    m_Entries.clear();
    m_bLoadedFile = false;
    m_bFound = false;
    m_bChanged = true; // no file: the next save writes one
    m_bKeepFile = false;
    int32_t error = 0;
    // The file a save writes first; the install folder's table only while that is
    // missing (its problems are told, but nothing is kept from being saved).
    for (const CxString* from : {&path, &source}) {
        if (from->IsEmpty())
            continue;
        const bool own = from == &path;
        int64_t size = 0;
        switch (ReadTable(*from, m_abLoaded, size)) {
        case Found::NOTHING:
            continue;
        case Found::UNREADABLE:
            if (FirstTime("unreadable: " + *from))
                ReportNotice(KIV_ERR_OPEN, "The high-score table %s cannot be read: it is kept as it is%s.",
                             static_cast<const char*>(*from), own ? ", and no score is saved into it" : "");
            error = KIV_ERR_OPEN;
            break;
        case Found::NOT_A_TABLE:
            std::memset(m_abLoaded, 0, sizeof m_abLoaded);
            if (SetAside(*from, own))
                continue; // moved aside: no table here (the install folder's may show)
            error = KIV_ERR_FILETYPE;
            break;
        case Found::SHORT:
            if (FirstTime("short: " + *from))
                ReportNotice(KIV_ERR_READ,
                             "The high-score table %s is short (%lld of %d bytes): the records it lacks start empty.",
                             static_cast<const char*>(*from), static_cast<long long>(size), kFileBytes);
            error = KIV_ERR_READ;
            [[fallthrough]];
        case Found::WHOLE:
            m_bLoadedFile = true;
            m_bChanged = !own; // the install folder's table: our own file is still to write
            break;
        }
        m_bFound = true;
        // A file of our own that cannot be read is never written over.
        if (error != 0 && error != KIV_ERR_READ && own) {
            m_bKeepFile = true;
            m_bChanged = false;
        }
        break;
    }
    std::memcpy(m_abTable, m_abLoaded, sizeof m_abTable);
    return error;
}

int32_t HighScoreFile::Insert(int32_t nScore)
{
    if (nScore > kMaxScore)
        nScore = kMaxScore;
    const int32_t rank = EnterScore(m_abTable, nScore);
    if (rank < 0)
        return -1;
    for (Entry& e : m_Entries)
        if (e.nIndex >= rank)
            e.nIndex = e.nIndex + 1 < kRecords ? e.nIndex + 1 : -1;
    m_Entries.push_back(Entry{nScore, rank, CxString()});
    m_bChanged = true;
    return rank;
}

void HighScoreFile::SetName(int32_t nIndex, const char* pszName)
{
    if (!IsRecord(nIndex) || !pszName || !pszName[0])
        return;
    NameRecord(m_abTable, nIndex, pszName);
    for (Entry& e : m_Entries)
        if (e.nIndex == nIndex)
            e.strName = pszName;
    m_bChanged = true;
}

int32_t HighScoreFile::Save()
{
    if (!IsChanged() || m_strPath.IsEmpty())
        return 0;
    CxFileReplace replace;
    int32_t error = replace.Begin(m_strPath);
    Table table;
    bool hadFile = false;
    if (error == 0) {
        // The table as it is now, under the lock: another game may have saved since
        // our Load.
        int64_t size = 0;
        Found found = ReadTable(replace.GetTarget(), table, size);
        const bool missing = found == Found::NOTHING;
        if (found == Found::NOT_A_TABLE) {
            // Put there since our Load: moved aside under the lock we hold.
            CxString aside;
            if (replace.SetAside(kAsideSuffix, aside) == 0) {
                TellKeptAside(m_strPath, aside);
                found = Found::NOTHING;
                std::memset(table, 0, sizeof table);
            }
        }
        if (found == Found::NOTHING && !m_strSource.IsEmpty()) {
            found = ReadTable(m_strSource, table, size);
            if (found != Found::SHORT && found != Found::WHOLE) {
                found = Found::NOTHING;
                std::memset(table, 0, sizeof table);
            }
        }
        if (found == Found::UNREADABLE || found == Found::NOT_A_TABLE) {
            error = found == Found::UNREADABLE ? KIV_ERR_OPEN : KIV_ERR_FILETYPE;
        } else {
            hadFile = found != Found::NOTHING;
            bool write = true;
            if (hadFile != m_bLoadedFile || std::memcmp(table, m_abLoaded, sizeof table) != 0) {
                // Changed since our Load: our scores enter that table as they
                // entered ours, with their names.
                write = missing;
                for (const Entry& e : m_Entries) {
                    const int32_t rank = EnterScore(table, e.nScore);
                    write = write || rank >= 0;
                    if (rank >= 0 && !e.strName.IsEmpty())
                        NameRecord(table, rank, e.strName);
                }
            } else {
                std::memcpy(table, m_abTable, sizeof table);
            }
            if (write)
                error = replace.Commit(table, sizeof table);
        }
    }
    if (error != 0) {
        const char* reason =
            replace.GetError() != 0 ? replace.GetReason() : "the file there is not a table it can read";
        ReportNotice(error, "Unable to save the high scores in %s: %s. This game's score is not kept.",
                     static_cast<const char*>(m_strPath), reason);
        return error;
    }
    std::memcpy(m_abTable, table, sizeof m_abTable);
    std::memcpy(m_abLoaded, table, sizeof m_abLoaded);
    m_bLoadedFile = true;
    m_bFound = true;
    m_Entries.clear();
    m_bChanged = false;
    return 0;
}

int32_t HighScoreFile::ClearMode(const char* pszModeName)
{
    const CxString install = InstallFolder();
    const CxString folder = ScoreFolder(install);
    const CxString name = CxString(pszModeName ? pszModeName : "") + ".dat";
    const CxString path = folder + name;
    if (RemoveFileEveryCase(path) != 0) {
        ReportNotice(KIV_ERR_DELETE, "Unable to clear the high scores in %s.", static_cast<const char*>(path));
        return KIV_ERR_DELETE;
    }
    if (folder.Compare(install) == 0 || !IsPresent(install + name))
        return 0;
    // The install folder's table would show again: an empty one of our own hides it.
    HighScoreFile empty;
    empty.m_strPath = path;
    return empty.Save();
}

CxString HighScoreFile::GetName(int32_t nIndex) const
{
    if (!IsRecord(nIndex))
        return CxString();
    const char* name = reinterpret_cast<const char*>(m_abTable + nIndex * kRecordBytes);
    const size_t n = strnlen(name, kNameBytes);
    char text[kNameBytes + 1];
    std::memcpy(text, name, n);
    text[n] = 0;
    return CxString(text);
}

int32_t HighScoreFile::GetScore(int32_t nIndex) const { return IsRecord(nIndex) ? ScoreAt(m_abTable, nIndex) : 0; }
