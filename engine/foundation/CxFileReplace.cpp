// CxFileReplace over the platform's replace, with the words of its failures.
#include "foundation/CxFileReplace.h"
#include "foundation/kivmisc.h"
#include "platform/PlatFile.h"

namespace {

const size_t kPathBytes = 4096; // a path the system hands back

const char* ReasonText(int platError)
{
    switch (platError) {
    case PLAT_REPLACE_OK:
        return "";
    case PLAT_REPLACE_PATH:
        return "the path is too long or names a folder";
    case PLAT_REPLACE_BUSY:
        return "another program kept its folder locked";
    case PLAT_REPLACE_FOLDER:
        return "its folder cannot be written";
    case PLAT_REPLACE_READONLY:
        return "the file is read-only";
    case PLAT_REPLACE_WRITE:
        return "the disc is full or cannot be written";
    default:
        return "the new file could not take the old one's place";
    }
}

} // namespace

CxFileReplace::CxFileReplace() : m_pReplace(nullptr), m_pszReason("") {}

CxFileReplace::~CxFileReplace() { End(); }

int32_t CxFileReplace::Fail(int platError)
{
    m_pszReason = ReasonText(platError);
    m_nError = platError == PLAT_REPLACE_OK ? 0 : platError == PLAT_REPLACE_PATH ? KIV_ERR_PATH : KIV_ERR_WRITE;
    return m_nError;
}

int32_t CxFileReplace::Begin(const char* path)
{
    End();
    int error = PLAT_REPLACE_OK;
    m_pReplace = PlatFileReplaceBegin(path, kWaitMs, &error);
    return Fail(m_pReplace ? PLAT_REPLACE_OK : error);
}

const char* CxFileReplace::GetTarget() const { return m_pReplace ? PlatFileReplaceTarget(m_pReplace) : ""; }

int32_t CxFileReplace::Commit(const void* data, size_t size)
{
    return Fail(m_pReplace ? PlatFileReplaceCommit(m_pReplace, data, size) : PLAT_REPLACE_PATH);
}

int32_t CxFileReplace::SetAside(const char* suffix, CxString& newPath)
{
    char out[kPathBytes];
    out[0] = '\0';
    const int error = m_pReplace ? PlatFileReplaceSetAside(m_pReplace, suffix, out, sizeof out) : PLAT_REPLACE_PATH;
    newPath = out;
    return Fail(error);
}

void CxFileReplace::End()
{
    PlatFileReplaceEnd(m_pReplace);
    m_pReplace = nullptr;
}
