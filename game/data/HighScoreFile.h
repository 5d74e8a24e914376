// HighScoreFile: one mode's table of the five best scores with the players' names,
// as kept in "<mode>.dat" (five 36-byte records: a 32-byte name ending with a NUL
// and a little-endian 32-bit score), read, ranked, named and written back whole.
#pragma once
#include "foundation/CxString.h"

#include <cstdint>
#include <vector>

class HighScoreFile {
public:
    static const int32_t kRecords = 5;
    static const int32_t kNameBytes = 32;
    static const int32_t kRecordBytes = 36;
    static const int32_t kFileBytes = kRecords * kRecordBytes;
    // The highest score a table holds (eight digits); a file with a score outside 0
    // to this is not a high-score table.
    static constexpr int32_t kMaxScore = 99999999;

    // An empty table (180 zero bytes) that a save writes out.
    HighScoreFile();

    // The folder of the high-score files: the install folder when the system says
    // this process may make files in it, else the user's data folder
    // ($XDG_DATA_HOME/driftfall, else ~/.local/share/driftfall), made private (0700)
    // when missing.  When neither can be had the player is told once per run and the
    // install folder is given back.  Ends in a separator.
    static CxString ScoreFolder(const char* pszInstallFolder);
    // The same for the game application's install folder.
    static CxString ScoreFolder();
    // The high-score file of a mode ("Classic", "Puzzle", "Tactics").
    static CxString PathFor(const char* pszModeName);

    // Reads the mode's table from PathFor.  When the scores go to the user's data
    // folder and no table is there yet, the install folder's table is read instead
    // (shown, and carried into the user's file by the first save).
    int32_t LoadMode(const char* pszModeName);
    // Reads the table from the file.  A missing file gives the empty table, which a
    // save writes.  A file that is there but cannot be opened leaves the table empty
    // and is never written over (KIV_ERR_OPEN).  A short file keeps the records it
    // holds, the rest zero (KIV_ERR_READ).  A file that is not a high-score table
    // (longer than 180 bytes, a score outside 0 to kMaxScore) is renamed aside to
    // "<file>.bad" and a new table starts (0); where it cannot be renamed it is
    // never written over.  Each of these is told to the player once per file and run,
    // as a notice that never ends the main loop.  Returns the file's error code.
    int32_t Load(const char* pszPath);
    // The game's score enters before the first record with a smaller score (a tie
    // does not enter); the records below move down and the last one is dropped.  The
    // new record keeps the name bytes it had.  A score above kMaxScore enters as
    // kMaxScore.  Returns the rank, -1 for none.
    int32_t Insert(int32_t nScore);
    // Copies the name with its NUL into the record (at most 31 characters); an empty
    // or null name leaves the record's name bytes as they are.
    void SetName(int32_t nIndex, const char* pszName);
    // Writes the table when it changed or no file was there, replacing the file whole
    // (CxFileReplace; a symbolic link stays a link, a name found in another case is
    // kept).  The file is read again under the save's lock: when another game saved
    // since Load, the scores entered here are entered into its table, so both stay.
    // A save that cannot be made is told to the player (a notice) and leaves the file
    // as it was; the table stays changed.  Returns 0 or the error code.
    int32_t Save();
    // Deletes the mode's table under every case of its name.  When the install
    // folder's table would show through from a folder that cannot be written, an
    // empty table takes its place.  0 or the error code (told to the player).
    static int32_t ClearMode(const char* pszModeName);

    // The record's name (at most 32 characters, also without a NUL) and score; an
    // index outside 0 to 4 gives the empty name and 0.
    CxString GetName(int32_t nIndex) const;
    int32_t GetScore(int32_t nIndex) const;
    const uint8_t* GetBytes() const { return m_abTable; }
    const CxString& GetPath() const { return m_strPath; }
    // Whether a save would write the file.
    bool IsChanged() const { return m_bChanged && !m_bKeepFile; }
    // Whether the load found a table to show (also one it could not read); false
    // for no file and for a file moved aside.
    bool HasFile() const { return m_bFound; }

private:
    // A score entered since the load, with the name given to its record, so that a
    // save can enter it again into a table another game saved meanwhile.
    struct Entry {
        int32_t nScore;
        int32_t nIndex; // its record in m_abTable now; -1 once pushed out
        CxString strName;
    };

    static bool IsRecord(int32_t nIndex) { return nIndex >= 0 && nIndex < kRecords; }
    int32_t LoadFrom(const CxString& path, const CxString& source);

    uint8_t m_abTable[kFileBytes];
    uint8_t m_abLoaded[kFileBytes]; // the table as read, before any entry
    CxString m_strPath;             // the file a save writes
    CxString m_strSource;           // read when m_strPath has no file (or empty)
    std::vector<Entry> m_Entries;
    bool m_bLoadedFile; // a file was read into m_abLoaded
    bool m_bFound;
    bool m_bChanged;
    bool m_bKeepFile; // the file is there but could not be read: it stays as it is
};
