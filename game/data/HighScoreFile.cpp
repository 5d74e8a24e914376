// HighScoreFile: the table's bytes, its folder and the replace-by-rename save.
#include "game/data/HighScoreFile.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

const char kProbeName[] = ".driftfall-write-test";
const char kTempSuffix[] = ".tmp";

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

// Whether a file can be made in the folder: a probe file is created and removed
// again, so that a folder we may not write to is found without reporting anything.
bool CanWriteIn(const CxString& folder)
{
    CxString probe = folder + kProbeName;
    FILE* f = std::fopen(probe, "wb");
    if (!f)
        return false;
    std::fclose(f);
    std::remove(probe);
    return true;
}

// $XDG_DATA_HOME/driftfall/, else ~/.local/share/driftfall/, made when missing;
// empty when neither variable gives a folder.
CxString UserDataFolder()
{
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg; // the variable counts only as an absolute path
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !home[0])
            return CxString();
        base = std::string(home) + "/.local/share";
    }
    base += "/driftfall/";
    std::error_code ignored;
    std::filesystem::create_directories(base, ignored);
    return CxString(base.c_str());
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

} // namespace

HighScoreFile::HighScoreFile() : m_bChanged(true), m_bKeepFile(false) { std::memset(m_abTable, 0, sizeof m_abTable); }

CxString HighScoreFile::ScoreFolder(const char* pszInstallFolder)
{
    const CxString install = WithSeparator(CxString(pszInstallFolder ? pszInstallFolder : ""));
    if (!install.IsEmpty() && CanWriteIn(install))
        return install;
    const CxString data = UserDataFolder();
    return data.IsEmpty() ? install : data;
}

CxString HighScoreFile::ScoreFolder() { return ScoreFolder(BuildGamePath("$INSTALLPATH\\")); }

CxString HighScoreFile::PathFor(const char* pszModeName)
{
    return ScoreFolder() + (pszModeName ? pszModeName : "") + ".dat";
}

int32_t HighScoreFile::Load(const char* pszPath)
{
    std::memset(m_abTable, 0, sizeof m_abTable);
    m_strPath = pszPath ? pszPath : "";
    m_bChanged = true;
    m_bKeepFile = false;
    if (!IsPresent(m_strPath))
        return 0; // a new table, written by the next save
    m_bChanged = false;
    if (!FileExists(m_strPath)) {
        // There, but not to be opened: the scores on disk must survive.
        m_bKeepFile = true;
        ReportError(KIV_ERR_OPEN, "Could not open %s", static_cast<const char*>(m_strPath));
        return KIV_ERR_OPEN;
    }
    CxFile file;
    if (file.Open(m_strPath, KIV_FILE_DEFAULT) != 0) {
        m_bKeepFile = true;
        return file.GetError();
    }
    // A short file keeps the bytes it had; the rest of the table stays zero.
    file.Read(m_abTable, kFileBytes);
    const int32_t error = file.GetError();
    file.Close();
    return error;
}

int32_t HighScoreFile::Insert(int32_t nScore)
{
    for (int32_t i = 0; i < kRecords; i++) {
        if (GetScore(i) < nScore) {
            std::memmove(m_abTable + (i + 1) * kRecordBytes, m_abTable + i * kRecordBytes,
                         size_t(kRecords - 1 - i) * kRecordBytes);
            SetScore(i, nScore);
            m_bChanged = true;
            return i;
        }
    }
    return -1;
}

void HighScoreFile::SetName(int32_t nIndex, const char* pszName)
{
    if (!IsRecord(nIndex) || !pszName || !pszName[0])
        return;
    uint8_t* name = m_abTable + nIndex * kRecordBytes;
    const size_t n = strnlen(pszName, kNameBytes - 1);
    std::memcpy(name, pszName, n);
    name[n] = 0; // the bytes after the NUL stay as the record had them
    m_bChanged = true;
}

int32_t HighScoreFile::Save()
{
    if (!IsChanged() || m_strPath.IsEmpty())
        return 0;
    const CxString temp = m_strPath + kTempSuffix;
    CxFile file;
    if (file.Create(temp, KIV_FILE_CREATE | KIV_FILE_READWRITE) != 0)
        return file.GetError();
    file.Write(m_abTable, kFileBytes);
    file.Close();
    if (file.GetError() != 0) {
        RemoveFile(temp);
        return file.GetError();
    }
    if (std::rename(NativePath(temp), NativePath(m_strPath)) != 0) {
        ReportError(KIV_ERR_WRITE, "Unable to replace %s", static_cast<const char*>(m_strPath));
        RemoveFile(temp);
        return KIV_ERR_WRITE;
    }
    m_bChanged = false;
    return 0;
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

int32_t HighScoreFile::GetScore(int32_t nIndex) const
{
    if (!IsRecord(nIndex))
        return 0;
    const uint8_t* p = m_abTable + nIndex * kRecordBytes + kNameBytes;
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return static_cast<int32_t>(v);
}

void HighScoreFile::SetScore(int32_t nIndex, int32_t nScore)
{
    uint8_t* p = m_abTable + nIndex * kRecordBytes + kNameBytes;
    const uint32_t v = static_cast<uint32_t>(nScore);
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}
