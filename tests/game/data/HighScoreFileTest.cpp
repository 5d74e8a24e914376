// The high-score files as byte fixtures: a new file, ranking (ties, the top, the
// dropped fifth), names (empty, 16 characters over an old tail, 32 bytes without a
// NUL), a short file, a file that cannot be read, the replace-by-rename save, and
// the folder choice when the install folder cannot be written.
#include "tests/support/FileTestSupport.h"
#include "tests/support/GameFiles.h"

#include "game/data/HighScoreFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Row {
    std::string name;
    int32_t score;
};

// Builds the expected bytes of a whole file from its records of 36 bytes, a name field of 32 and a
// score of 4. Five records make 180 bytes, and missing ones are filled with zeros.
std::string Table(const std::vector<Row>& rows)
{
    std::string t;
    for (const Row& row : rows)
        t += gametest::HighScoreRecord(row.name, uint32_t(row.score));
    t.resize(180, '\0');
    return t;
}

// A full table, so an entry that ranks must push out the last record, Eve's.
const std::vector<Row> kFive = {{"Ann", 500}, {"Bob", 400}, {"Cid", 300}, {"Dee", 200}, {"Eve", 100}};

// The length is passed explicitly because the table contains NUL bytes, at which a plain C string
// would end.
std::string Bytes(const HighScoreFile& table)
{
    return std::string(reinterpret_cast<const char*>(table.GetBytes()), HighScoreFile::kFileBytes);
}

class HighScoreFileTest : public ::testing::Test {
protected:
    // Some tests provoke errors on purpose, so the global count is saved here and put back in
    // TearDown.
    void SetUp() override { m_nSavedErrors = g_nErrorCount; }
    void TearDown() override { g_nErrorCount = m_nSavedErrors; }

    std::string Path(const char* name = "Classic.dat") { return m_folder / name; }

    kivtest::TempFolder m_folder;
    kivtest::ErrorRecorder m_errors;
    int32_t m_nSavedErrors = 0;
};

TEST_F(HighScoreFileTest, NoFileAndAScoreOfZeroWrites180ZeroBytes)
{
    HighScoreFile table;
    EXPECT_EQ(table.Load(Path().c_str()), 0);
    EXPECT_EQ(table.Insert(0), -1) << "0 is not above an empty slot";
    // No entry was accepted, yet Save creates the file, because Load found none. With an existing
    // file and no entry it writes nothing, as the ranking test shows.
    EXPECT_EQ(table.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(Path()), std::string(180, '\0'));
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));
    EXPECT_TRUE(m_errors.Reports().empty());
}

TEST_F(HighScoreFileTest, RankingMovesRecordsDownAndDropsTheFifth)
{
    // A tie ranks below the score already there, so 100 finds no place beside Eve's 100 while 101
    // takes it. For 250 the rank is 3: Dee's 200 moves to slot 4, Eve drops out, and slot 3 still
    // says Dee.
    struct Case {
        int32_t score, rank;
        std::vector<Row> after; // the name stays the displaced one until a name is given
    } const cases[] = {
        {100, -1, kFive},
        {99, -1, kFive},
        {600, 0, {{"Ann", 600}, {"Ann", 500}, {"Bob", 400}, {"Cid", 300}, {"Dee", 200}}},
        {250, 3, {{"Ann", 500}, {"Bob", 400}, {"Cid", 300}, {"Dee", 250}, {"Dee", 200}}},
        {101, 4, {{"Ann", 500}, {"Bob", 400}, {"Cid", 300}, {"Dee", 200}, {"Eve", 101}}},
        {-5, -1, kFive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        kivtest::WriteBytes(Path(), Table(kFive));
        HighScoreFile table;
        ASSERT_EQ(table.Load(Path().c_str()), 0);
        EXPECT_EQ(table.Insert(c.score), c.rank);
        EXPECT_EQ(Bytes(table), Table(c.after));
        EXPECT_EQ(table.IsChanged(), c.rank >= 0);
        // No entry: the file is not written (a marker put there stays).
        kivtest::WriteBytes(Path(), "marker");
        EXPECT_EQ(table.Save(), 0);
        EXPECT_EQ(kivtest::ReadBytes(Path()), c.rank >= 0 ? Table(c.after) : "marker");
    }
}

TEST_F(HighScoreFileTest, NamesFillTheFieldAndKeepTheOldTail)
{
    const std::string longName = "Maximilian-Alexander-Longfellow"; // 31 characters
    kivtest::WriteBytes(Path(), Table({{"Ann", 500}, {longName, 400}, {"Cid", 300}}));
    HighScoreFile table;
    ASSERT_EQ(table.Load(Path().c_str()), 0);

    // An empty name keeps the displaced player's name beside the new score.
    ASSERT_EQ(table.Insert(450), 1);
    // Both an empty and a null name leave the field as it is.
    table.SetName(1, "");
    table.SetName(1, nullptr);
    EXPECT_EQ(std::string(table.GetName(1)), longName);
    EXPECT_EQ(table.GetScore(1), 450);

    // 16 characters fill 17 bytes; the 15 bytes after the NUL are the old name's.
    table.SetName(1, "Sixteen-Chars-Ok");
    ASSERT_EQ(table.Save(), 0);
    // The new name and its NUL take 17 bytes. From the old name substr(17) leaves 14 characters,
    // and with the old NUL they fill the field's other 15 bytes. Appending '\0' as a character
    // keeps it inside the std::string.
    const std::string expected = Table({{"Ann", 500},
                                        {std::string("Sixteen-Chars-Ok") + '\0' + longName.substr(17), 450},
                                        {longName, 400},
                                        {"Cid", 300}});
    EXPECT_EQ(kivtest::ReadBytes(Path()), expected);

    HighScoreFile again;
    ASSERT_EQ(again.Load(Path().c_str()), 0);
    EXPECT_EQ(std::string(again.GetName(1)), "Sixteen-Chars-Ok");
    // A longer name is cut to 31 characters and its NUL.
    ASSERT_EQ(again.Insert(1000), 0);
    // 36 characters are given and 31 fit: the 26 letters and the digits 0 to 4.
    again.SetName(0, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    EXPECT_EQ(std::string(again.GetName(0)), "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234");
}

TEST_F(HighScoreFileTest, ANameWithoutNulIsReadAsAtMost32Bytes)
{
    // The name fills its field to the last byte, so GetName must stop at 32 bytes by itself and
    // not run on into the score that follows.
    const std::string full(32, 'N');
    kivtest::WriteBytes(Path(), Table({{full, 7}, {"X", 6}}));
    HighScoreFile table;
    ASSERT_EQ(table.Load(Path().c_str()), 0);
    EXPECT_EQ(std::string(table.GetName(0)), full);
    EXPECT_EQ(table.GetScore(0), 7);
    // The valid slots are 0 to 4. An index outside them gives an empty name or a score of 0.
    EXPECT_EQ(std::string(table.GetName(5)), "");
    EXPECT_EQ(table.GetScore(-1), 0);
}

TEST_F(HighScoreFileTest, AShortFileIsAReadErrorAndKeepsTheBytesItHad)
{
    const std::string full = Table(kFive);
    // 100 bytes are two records of 36 and 28 bytes of the third, so Cid's name survives but his
    // score is cut off.
    kivtest::WriteBytes(Path(), full.substr(0, 100));
    HighScoreFile table;
    EXPECT_EQ(table.Load(Path().c_str()), 5);
    ASSERT_EQ(m_errors.Reports().size(), 1u);
    EXPECT_EQ(m_errors.Reports()[0].code, 5);
    std::string expected = full.substr(0, 100);
    expected.resize(180, '\0');
    EXPECT_EQ(Bytes(table), expected) << "two whole records, the third's first 28 name bytes";
    EXPECT_FALSE(table.IsChanged());

    ASSERT_EQ(table.Insert(450), 1);
    // After a short read the table may still be saved, unlike after a file that could not be
    // opened. Cid is written with a score of 0 because the missing bytes were filled with zeros.
    ASSERT_EQ(table.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(Path()), Table({{"Ann", 500}, {"Bob", 450}, {"Bob", 400}, {std::string("Cid"), 0}}));
}

TEST_F(HighScoreFileTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // A folder by the file's name is there but cannot be opened, whoever we are.
    fs::create_directory(Path());
    HighScoreFile table;
    EXPECT_EQ(table.Load(Path().c_str()), 2);
    ASSERT_EQ(m_errors.Reports().size(), 1u);
    EXPECT_EQ(m_errors.Reports()[0].code, 2);
    // The rank is still worked out so that a caller can show it, but the table does not count as
    // changed and Save leaves the path alone.
    EXPECT_EQ(table.Insert(1000), 0);
    EXPECT_FALSE(table.IsChanged());
    EXPECT_EQ(table.Save(), 0);
    EXPECT_TRUE(fs::is_directory(Path()));
    EXPECT_FALSE(fs::exists(Path() + ".tmp"));
}

TEST_F(HighScoreFileTest, AFailedSaveLeavesTheOldFileWhole)
{
    kivtest::WriteBytes(Path(), Table(kFive));
    HighScoreFile table;
    ASSERT_EQ(table.Load(Path().c_str()), 0);
    ASSERT_EQ(table.Insert(900), 0);
    // Save writes to this name first and then renames it over the real file, so a failure here
    // must not touch the old scores.
    fs::create_directory(Path() + ".tmp"); // the temporary file cannot be made
    EXPECT_NE(table.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(Path()), Table(kFive));
    EXPECT_TRUE(table.IsChanged()) << "a later save may still succeed";
    fs::remove(Path() + ".tmp");
    EXPECT_EQ(table.Save(), 0);
    EXPECT_EQ(table.GetScore(0), 900);
    // The first record's score follows its 32 name bytes, lowest byte first: 0x0384 is 900.
    EXPECT_EQ(kivtest::ReadBytes(Path()).substr(32, 4), std::string("\x84\x03\0\0", 4));
}

using kivtest::ScopedEnv;

// Tries to create a file instead of looking at permission bits, which do not bind every user, and
// removes it again so that the folder is unchanged.
bool CanCreateIn(const std::string& folder)
{
    const std::string probe = folder + "/probe";
    FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f)
        return false;
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

TEST_F(HighScoreFileTest, AReadOnlyInstallFolderUsesTheUserDataFolder)
{
    const std::string install = m_folder / "install";
    fs::create_directory(install);
    EXPECT_EQ(std::string(HighScoreFile::ScoreFolder(install.c_str())), install + "/") << "writable: used as is";
    // A trailing backslash is not doubled or kept: the result ends in a single slash either way.
    EXPECT_EQ(std::string(HighScoreFile::ScoreFolder((install + "\\").c_str())), install + "/");
    // ScoreFolder has been called twice by now, and the folder must still be empty.
    EXPECT_EQ(std::distance(fs::directory_iterator(install), fs::directory_iterator()), 0) << "no probe left";

    fs::permissions(install, fs::perms::owner_read | fs::perms::owner_exec);
    // The superuser writes anywhere a permission bit forbids: /proc takes no new file.
    const std::string readOnly = CanCreateIn(install) ? "/proc" : install;

    ScopedEnv xdg("XDG_DATA_HOME", (m_folder / "xdg").c_str());
    const std::string data = m_folder / "xdg/driftfall/";
    EXPECT_EQ(std::string(HighScoreFile::ScoreFolder(readOnly.c_str())), data);
    EXPECT_TRUE(fs::is_directory(data)) << "made when missing";
    EXPECT_TRUE(m_errors.Reports().empty()) << "the fallback reports nothing";

    // The rest of the test uses the chosen folder for a full round of load, insert, name and save,
    // to show that the fallback can really be written to.
    const std::string path = std::string(HighScoreFile::ScoreFolder(readOnly.c_str())) + "Puzzle.dat";
    HighScoreFile table;
    ASSERT_EQ(table.Load(path.c_str()), 0);
    ASSERT_EQ(table.Insert(42), 0);
    table.SetName(0, "Kim");
    ASSERT_EQ(table.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(data + "Puzzle.dat"), Table({{"Kim", 42}}));

    {
        // Without XDG_DATA_HOME (or with a relative one) the folder is under HOME.
        ScopedEnv noXdg("XDG_DATA_HOME", "relative/path");
        ScopedEnv home("HOME", (m_folder / "home").c_str());
        EXPECT_EQ(std::string(HighScoreFile::ScoreFolder(readOnly.c_str())), m_folder / "home/.local/share/driftfall/");
    }
    // Write permission is given back so that the temporary folder and its contents can be removed.
    fs::permissions(install, fs::perms::owner_all);
}

} // namespace
