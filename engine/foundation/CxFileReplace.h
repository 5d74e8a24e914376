// CxFileReplace: a file a player keeps, replaced whole.  Begin locks the file's
// folder against another game's save there (held until End), so that what is read
// after Begin and written by Commit is one step; Commit writes the new bytes into a
// temporary file of a name of its own, syncs it and renames it over the old file,
// so a reader, or a writer killed at any moment, leaves the old file or the new one
// whole.  A symbolic link at the path stays a link (its target is replaced).
// Nothing is reported here: GetReason says why a step failed, for the caller's
// report.
#pragma once
#include "foundation/CxError.h"
#include "foundation/CxObject.h"
#include "foundation/CxString.h"

#include <cstddef>
#include <cstdint>

struct PlatFileReplace;

class CxFileReplace : public CxObject, public CxError {
public:
    // How long Begin waits while another process saves into the same folder.
    static const uint32_t kWaitMs = 5000;

    CxFileReplace();
    // Ends the replace; a replace never committed leaves the file as it was.
    ~CxFileReplace() override;
    CxFileReplace(const CxFileReplace&) = delete;
    CxFileReplace& operator=(const CxFileReplace&) = delete;

    // 0, or KIV_ERR_WRITE (KIV_ERR_PATH for a path that cannot be a file).
    int32_t Begin(const char* path);
    // The file Commit replaces ("/" separators; the name found on disk whatever its
    // case, a link's target); empty outside Begin and End.
    const char* GetTarget() const;
    // 0, or KIV_ERR_WRITE with the old file untouched.
    int32_t Commit(const void* data, size_t size);
    // Renames the file to "<file><suffix>" (or "-2", "-3" ... after it when taken),
    // never over another file.  0 with the new path, or KIV_ERR_WRITE.
    int32_t SetAside(const char* suffix, CxString& newPath);
    void End();
    // Why the last step failed, as words for a report ("" after a success).
    const char* GetReason() const { return m_pszReason; }

private:
    int32_t Fail(int platError);

    PlatFileReplace* m_pReplace;
    const char* m_pszReason;
};
