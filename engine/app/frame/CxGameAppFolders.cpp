// CxGameApp: the install and disc folders and the table of installed files.
#include "app/frame/CxGameApp.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"

namespace {

// A folder text ends in exactly one "\" (a trailing "/" becomes one).  Letter case
// is kept: on a case-sensitive file system the folder's own spelling is the one
// that names it.  An empty text is the working folder, never the file system's
// root (whose scan would not end).
CxString FolderText(const char* pszFolder)
{
    CxString folder(pszFolder && *pszFolder ? pszFolder : ".");
    const char last = folder.GetLastChar();
    if (last == '/')
        folder.DeleteRight(1);
    if (last != '\\')
        folder += '\\';
    return folder;
}

} // namespace

void CxGameApp::SetInstallPath(const char* pszPath) { m_strInstallPath = pszPath; }

CxString& CxGameApp::GetInstallPath() { return m_strInstallPath; }

void CxGameApp::SetCDPath(const char* pszPath) { m_strCDPath = pszPath; }

CxString& CxGameApp::GetCDPath() { return m_strCDPath; }

void CxGameApp::DeleteInstalledFiles()
{
    delete m_pInstalledFiles;
    m_pInstalledFiles = nullptr;
}

void CxGameApp::SetupFolders()
{
    char value[KIV_MAX_PATH];
    GetPathSetting("Startup", "InstallPath", value, m_szStartDir, sizeof value);
    SetInstallPath(FolderText(value));
    GetPathSetting("Startup", "CDPath", value, m_strInstallPath, sizeof value);
    SetCDPath(FolderText(value));

    DeleteInstalledFiles();
    // One folder for both: every macro names it, no table is needed.
    if (InstalledFileKey(m_strInstallPath).Compare(InstalledFileKey(m_strCDPath)) == 0)
        return;
    CxFindFile find;
    if (find.Find(m_strInstallPath + "*.*", 0, 1) != 0)
        return;
    m_pInstalledFiles = new CxInstalledFileTable(HashFileName);
    if (!m_pInstalledFiles) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a CxHashTable for the Installed File List");
        return;
    }
    for (CxFileEntry* entry = find.GetFirst(); entry; entry = find.GetNext()) {
        if (entry->m_nAttributes & KIV_ATTR_DIRECTORY)
            continue;
        m_pInstalledFiles->Add(new CxString(InstalledFileKey(entry->m_strPath)));
    }
}

int CxGameApp::IsInstalledFile(const CxString& path) const
{
    if (!m_pInstalledFiles)
        return 0;
    return m_pInstalledFiles->Lookup(InstalledFileKey(path)) ? 1 : 0;
}
