// HighScoreFile: one mode's table of the five best scores with the players' names,
// as kept in "<mode>.dat" (five 36-byte records: a 32-byte name ending with a NUL
// and a little-endian 32-bit score), read, ranked, named and written back whole.
#pragma once
#include "foundation/CxString.h"

#include <cstdint>

class HighScoreFile {
public:
    static const int32_t kRecords = 5;
    static const int32_t kNameBytes = 32;
    static const int32_t kRecordBytes = 36;
    static const int32_t kFileBytes = kRecords * kRecordBytes;

    // An empty table (180 zero bytes) that a save writes out.
    HighScoreFile();

    // The folder of the high-score files: the install folder when a file can be made
    // in it, else the user's data folder ($XDG_DATA_HOME/driftfall, else
    // ~/.local/share/driftfall), made when missing.  Nothing is reported either way.
    // Ends in a separator.
    static CxString ScoreFolder(const char* pszInstallFolder);
    // The same for the game application's install folder.
    static CxString ScoreFolder();
    // The high-score file of a mode ("Classic", "Puzzle", "Tactics").
    static CxString PathFor(const char* pszModeName);

    // Reads the table from the file.  A missing file gives the empty table, which a
    // save writes.  A file that is there but cannot be opened leaves the table empty
    // and is never written over; a short file is reported as a read error and keeps
    // the bytes read (the rest stays zero).  Returns the file's error code.
    int32_t Load(const char* pszPath);
    // The game's score enters before the first record with a smaller score (a tie
    // does not enter); the records below move down and the last one is dropped.  The
    // new record keeps the name bytes it had.  Returns the rank, -1 for none.
    int32_t Insert(int32_t nScore);
    // Copies the name with its NUL into the record (at most 31 characters); an empty
    // or null name leaves the record's name bytes as they are.
    void SetName(int32_t nIndex, const char* pszName);
    // Writes the table when it changed or no file was there: into a temporary file in
    // the same folder, renamed over the old file.  Returns 0 or the error code.
    int32_t Save();

    // The record's name (at most 32 characters, also without a NUL) and score; an
    // index outside 0 to 4 gives the empty name and 0.
    CxString GetName(int32_t nIndex) const;
    int32_t GetScore(int32_t nIndex) const;
    const uint8_t* GetBytes() const { return m_abTable; }
    const CxString& GetPath() const { return m_strPath; }
    // Whether a save would write the file.
    bool IsChanged() const { return m_bChanged && !m_bKeepFile; }

private:
    static bool IsRecord(int32_t nIndex) { return nIndex >= 0 && nIndex < kRecords; }
    void SetScore(int32_t nIndex, int32_t nScore);

    uint8_t m_abTable[kFileBytes];
    CxString m_strPath;
    bool m_bChanged;
    bool m_bKeepFile; // the file is there but could not be read: it stays as it is
};
