// The high-score files as byte fixtures: a new file, ranking (ties, the top, the
// dropped fifth), names (empty, 16 characters over an old tail, 32 bytes without a
// NUL), a short file, a file that cannot be read, files that are not a table, long
// scores, the replace (where it lands, a failed one, two games one after the other),
// and the folders: the install folder's write test, the user's data folder with the
// install folder's table carried over, and clearing.
#include "tests/support/FileTestSupport.h"
#include "tests/support/GameAppDouble.h"
#include "tests/support/GameFiles.h"

#include "game/data/HighScoreFile.h"
#include "platform/PlatTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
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

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

ino_t Inode(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class HighScoreFileTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        PlatTestObeyFilePermissions(0);
        fs::permissions(m_folder.Path(), fs::perms::owner_all, fs::perm_options::add);
        for (const auto& e : fs::recursive_directory_iterator(m_folder.Path()))
            if (e.is_directory())
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
    }

    std::string Path(const char* name = "Classic.dat") { return m_folder / name; }

    kivtest::TempFolder m_folder;
    kivtest::ErrorRecorder m_errors{true};
};

TEST_F(HighScoreFileTest, NoFileAndAScoreOfZeroWrites180ZeroBytes)
{
    HighScoreFile table;
    EXPECT_EQ(table.Load(Path().c_str()), 0);
    EXPECT_FALSE(table.HasFile());
    EXPECT_EQ(table.Insert(0), -1) << "0 is not above an empty slot";
    EXPECT_EQ(table.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(Path()), std::string(180, '\0'));
    EXPECT_EQ(Names(m_folder.Path()), std::set<std::string>{"Classic.dat"});
    EXPECT_TRUE(m_errors.Reports().empty());
}

TEST_F(HighScoreFileTest, RankingMovesRecordsDownAndDropsTheFifth)
{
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
        // No entry: the file is not written (it stays the same file).
        const ino_t before = Inode(Path());
        EXPECT_EQ(table.Save(), 0);
        EXPECT_EQ(kivtest::ReadBytes(Path()), Table(c.after));
        EXPECT_EQ(Inode(Path()) == before, c.rank < 0);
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

TEST_F(HighScoreFileTest, AShortFileIsToldOncePerRunAndKeepsTheRecordsItHolds)
{
    const std::string full = Table(kFive);
    kivtest::WriteBytes(Path(), full.substr(0, 100));
    kivtest::WriteBytes(Path("Puzzle.dat"), "");
    const int32_t count = g_nErrorCount;
    // Each entry to the menu reads every table again: the player is told once per
    // file, and never in a way that counts toward the end of the main loop.
    for (int entry = 0; entry < 4; entry++) {
        HighScoreFile table;
        EXPECT_EQ(table.Load(Path().c_str()), 5);
        EXPECT_TRUE(table.HasFile());
        HighScoreFile empty;
        EXPECT_EQ(empty.Load(Path("Puzzle.dat").c_str()), 5);
    }
    EXPECT_EQ(g_nErrorCount, count);
    ASSERT_EQ(m_errors.Reports().size(), 2u);
    EXPECT_EQ(m_errors.Reports()[0].code, 5);
    EXPECT_EQ(m_errors.Reports()[0].text,
              "The high-score table " + Path() + " is short (100 of 180 bytes): the records it lacks start empty.");

    HighScoreFile table;
    ASSERT_EQ(table.Load(Path().c_str()), 5);
    std::string expected = full.substr(0, 100);
    expected.resize(180, '\0');
    EXPECT_EQ(Bytes(table), expected) << "two whole records, the third's first 28 name bytes";
    EXPECT_FALSE(table.IsChanged());
    ASSERT_EQ(table.Insert(450), 1);
    ASSERT_EQ(table.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(Path()), Table({{"Ann", 500}, {"Bob", 450}, {"Bob", 400}, {std::string("Cid"), 0}}));
}

TEST_F(HighScoreFileTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    // A folder by the file's name is there but cannot be opened, whoever we are.
    fs::create_directory(Path());
    for (int entry = 0; entry < 3; entry++) {
        HighScoreFile table;
        EXPECT_EQ(table.Load(Path().c_str()), 2);
        EXPECT_TRUE(table.HasFile());
        EXPECT_EQ(table.Insert(1000), 0);
        EXPECT_FALSE(table.IsChanged());
        EXPECT_EQ(table.Save(), 0);
    }
    ASSERT_EQ(m_errors.Reports().size(), 1u) << "told once";
    EXPECT_EQ(m_errors.Reports()[0].code, 2);
    EXPECT_TRUE(fs::is_directory(Path()));
    EXPECT_EQ(Names(m_folder.Path()), std::set<std::string>{"Classic.dat"});
}

TEST_F(HighScoreFileTest, FilesThatAreNotATableAreKeptAsideAndANewTableStarts)
{
    std::string lines;
    for (int i = 0; i < 10000; i++)
        lines += "a line of text " + std::to_string(i) + "\n";
    const struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"10 000 text lines", lines},
        {"a 1 MB name", std::string(1 << 20, 'N')},
        {"180 bytes of text", lines.substr(0, 180)},
        {"a score of nine digits", Table({{"Ann", 544750949}})},
        {"a negative score", Table({{"Ann", 500}, {"Bob", -1}})},
        {"a short file of text", lines.substr(0, 100)},
    };
    int n = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_errors.Clear();
        kivtest::WriteBytes(Path(), c.bytes);
        HighScoreFile table;
        EXPECT_EQ(table.Load(Path().c_str()), 0);
        EXPECT_FALSE(table.HasFile());
        EXPECT_EQ(Bytes(table), std::string(180, '\0'));
        const std::string aside = Path() + (n == 1 ? ".bad" : ".bad-" + std::to_string(n));
        n++;
        EXPECT_EQ(kivtest::ReadBytes(aside), c.bytes) << "kept, renamed";
        EXPECT_FALSE(fs::exists(Path()));
        ASSERT_EQ(m_errors.Reports().size(), 1u);
        EXPECT_EQ(m_errors.Reports()[0].text,
                  Path() + " is not a high-score table: it was kept as " + aside + ", and a new table starts.");
        // The new table can be entered.
        ASSERT_EQ(table.Insert(42), 0);
        table.SetName(0, "Kim");
        ASSERT_EQ(table.Save(), 0);
        EXPECT_EQ(kivtest::ReadBytes(Path()), Table({{"Kim", 42}}));
    }

    // Where it cannot be renamed it is left as it is, told once, never written.
    if (!PlatTestObeyFilePermissions(1))
        GTEST_SKIP() << "the superuser's override cannot be dropped here";
    m_errors.Clear();
    kivtest::WriteBytes(Path(), lines);
    fs::permissions(m_folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    for (int entry = 0; entry < 3; entry++) {
        HighScoreFile table;
        EXPECT_EQ(table.Load(Path().c_str()), KIV_ERR_FILETYPE);
        EXPECT_TRUE(table.HasFile());
        EXPECT_EQ(table.Insert(42), 0);
        EXPECT_FALSE(table.IsChanged());
    }
    EXPECT_EQ(m_errors.Reports().size(), 1u);
    EXPECT_EQ(kivtest::ReadBytes(Path()), lines);
}

TEST_F(HighScoreFileTest, AScoreAboveEightDigitsEntersAsTheMostATableHolds)
{
    HighScoreFile table;
    ASSERT_EQ(table.Load(Path().c_str()), 0);
    EXPECT_EQ(table.Insert(INT32_MAX), 0);
    EXPECT_EQ(table.Insert(1234567), 1);
    EXPECT_EQ(table.GetScore(0), HighScoreFile::kMaxScore);
    ASSERT_EQ(table.Save(), 0);
    HighScoreFile again;
    EXPECT_EQ(again.Load(Path().c_str()), 0);
    EXPECT_EQ(again.GetScore(0), 99999999) << "still a table";
    EXPECT_EQ(again.GetScore(1), 1234567);
}

TEST_F(HighScoreFileTest, TwoGamesOverOneTableKeepBothScores)
{
    // Both games read the table at their game over; the later save enters its score
    // into the table the earlier one saved, with its name, not over it.
    kivtest::WriteBytes(Path(), Table({{"Ann", 500}, {"Bob", 400}, {"Cid", 300}}));
    HighScoreFile first, second;
    ASSERT_EQ(first.Load(Path().c_str()), 0);
    ASSERT_EQ(second.Load(Path().c_str()), 0);
    ASSERT_EQ(first.Insert(450), 1);
    first.SetName(1, "First");
    ASSERT_EQ(second.Insert(350), 2);
    second.SetName(2, "Second");
    ASSERT_EQ(first.Save(), 0);
    ASSERT_EQ(second.Save(), 0);
    const std::string both =
        Table({{"Ann", 500}, {"First", 450}, {"Bob", 400}, {"Second", 350}, {std::string("Cid"), 300}});
    EXPECT_EQ(kivtest::ReadBytes(Path()), both);
    EXPECT_EQ(Bytes(second), both) << "the table shown after the save is the one saved";

    // A score entered without a name takes the name it pushes down in the table it
    // enters at the save (Bob's, at rank 3), as a game over with no name does.
    HighScoreFile third, fourth;
    ASSERT_EQ(third.Load(Path().c_str()), 0);
    ASSERT_EQ(fourth.Load(Path().c_str()), 0);
    ASSERT_EQ(third.Insert(600), 0);
    third.SetName(0, "Top");
    ASSERT_EQ(fourth.Insert(420), 2);
    ASSERT_EQ(third.Save(), 0);
    ASSERT_EQ(fourth.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(Path()),
              Table({{"Top", 600}, {"Ann", 500}, {"First", 450}, {"Bob", 420}, {"Bob", 400}}));
    EXPECT_TRUE(m_errors.Reports().empty());
}

TEST_F(HighScoreFileTest, ASaveWritesTheFileTheNameMeans)
{
    fs::create_directory(Path("real"));
    const struct Case {
        const char* what;
        const char* file; // where the table lies, relative to the folder
        const char* link; // a link at Classic.dat to the file, or null
        std::set<std::string> names;
    } cases[] = {
        {"a table found under another case", "classic.dat", nullptr, {"classic.dat", "real"}},
        {"a link: the file it names", "real/Scores.dat", "real/Scores.dat", {"Classic.dat", "real"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kivtest::WriteBytes(Path(c.file), Table(kFive));
        if (c.link)
            fs::create_symlink(c.link, Path());
        HighScoreFile table;
        ASSERT_EQ(table.Load(Path().c_str()), 0);
        ASSERT_EQ(table.Insert(900), 0);
        table.SetName(0, "Zed");
        ASSERT_EQ(table.Save(), 0);
        EXPECT_EQ(kivtest::ReadBytes(Path(c.file)).substr(0, 36), Table({{"Zed", 900}}).substr(0, 36));
        EXPECT_EQ(Names(m_folder.Path()), c.names);
        EXPECT_EQ(fs::is_symlink(Path()), c.link != nullptr);
        fs::remove(Path(c.file));
        fs::remove(Path());
    }
    // A link planted at the name the save once used for its temporary file.
    kivtest::WriteBytes(Path("real/victim"), "keep");
    fs::create_symlink(Path("real/victim"), Path("Classic.dat.tmp"));
    HighScoreFile table;
    ASSERT_EQ(table.Load(Path().c_str()), 0);
    ASSERT_EQ(table.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(Path("real/victim")), "keep");
    EXPECT_EQ(kivtest::ReadBytes(Path()), std::string(180, '\0'));
}

TEST_F(HighScoreFileTest, AFailedSaveIsToldAndLeavesTheOldFileWhole)
{
    if (!PlatTestObeyFilePermissions(1))
        GTEST_SKIP() << "the superuser's override cannot be dropped here";
    struct Case {
        const char* what;
        bool lockFolder; // else the file
        const char* reason;
    } const cases[] = {
        {"a read-only folder", true, "its folder cannot be written"},
        {"a read-only file in a writable folder", false, "the file is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_errors.Clear();
        kivtest::WriteBytes(Path(), Table(kFive));
        HighScoreFile table;
        ASSERT_EQ(table.Load(Path().c_str()), 0);
        ASSERT_EQ(table.Insert(900), 0);
        const fs::path locked = c.lockFolder ? m_folder.Path() : fs::path(Path());
        fs::permissions(locked, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(table.Save(), KIV_ERR_WRITE);
        EXPECT_EQ(kivtest::ReadBytes(Path()), Table(kFive));
        EXPECT_TRUE(table.IsChanged()) << "a later save may still succeed";
        ASSERT_EQ(m_errors.Reports().size(), 1u);
        EXPECT_EQ(m_errors.Reports()[0].text,
                  "Unable to save the high scores in " + Path() + ": " + c.reason + ". This game's score is not kept.");
        EXPECT_EQ(Names(m_folder.Path()), std::set<std::string>{"Classic.dat"});
        fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(table.Save(), 0);
        EXPECT_EQ(kivtest::ReadBytes(Path()).substr(32, 4), std::string("\x84\x03\0\0", 4));
    }
}

class ScoreApp : public apptest::GameAppDouble<ScoreApp> {
public:
    using GameAppDouble::GameAppDouble;
};

// The folders, through a game application's install folder.
class HighScoreFolderTest : public apptest::GameAppTest {
protected:
    HighScoreFolderTest() : GameAppTest("KivScores") {}
    void SetUp() override
    {
        GameAppTest::SetUp();
        m_pApp = std::make_unique<ScoreApp>(AppName());
        m_install = m_folder / "install";
        fs::create_directory(m_install);
        m_pApp->SetInstallPath(m_install.c_str());
    }
    void TearDown() override
    {
        PlatTestObeyFilePermissions(0);
        fs::permissions(m_install, fs::perms::owner_all);
        m_pApp.reset();
        GameAppTest::TearDown();
    }
    std::unique_ptr<ScoreApp> m_pApp;
    std::string m_install;
    kivtest::ErrorRecorder m_errors;
};

TEST_F(HighScoreFolderTest, TheWriteTestOfTheInstallFolderMakesNoFile)
{
    // A link planted where a probe file was once made: never followed, never emptied.
    kivtest::WriteBytes(m_folder / "victim", "keep");
    fs::create_symlink(m_folder / "victim", m_install + "/.driftfall-write-test");
    EXPECT_EQ(std::string(HighScoreFile::ScoreFolder(m_install.c_str())), m_install + "/");
    EXPECT_EQ(std::string(HighScoreFile::ScoreFolder((m_install + "\\").c_str())), m_install + "/");
    EXPECT_EQ(std::string(HighScoreFile::PathFor("Puzzle")), m_install + "/Puzzle.dat");
    EXPECT_EQ(kivtest::ReadBytes(m_folder / "victim"), "keep");
    EXPECT_EQ(Names(m_install), std::set<std::string>{".driftfall-write-test"});
}

TEST_F(HighScoreFolderTest, AReadOnlyInstallFolderKeepsTheScoresInThePrivateDataFolder)
{
    kivtest::WriteBytes(m_install + "/Puzzle.dat", Table({{"Old", 77}}));
    if (!PlatTestObeyFilePermissions(1))
        GTEST_SKIP() << "the superuser's override cannot be dropped here";
    fs::permissions(m_install, fs::perms::owner_read | fs::perms::owner_exec);
    kivtest::ScopedEnv xdg("XDG_DATA_HOME", (m_folder / "xdg").c_str());
    const std::string data = m_folder / "xdg/driftfall/";
    EXPECT_EQ(std::string(HighScoreFile::ScoreFolder()), data);
    for (const std::string& folder : {m_folder / "xdg", data}) {
        struct stat st;
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder << " made, private";
    }

    // The install folder's table shows until the first save carries it over.
    HighScoreFile table;
    EXPECT_EQ(table.LoadMode("Puzzle"), 0);
    EXPECT_TRUE(table.HasFile());
    EXPECT_EQ(std::string(table.GetName(0)), "Old");
    EXPECT_EQ(std::string(table.GetPath()), data + "Puzzle.dat");
    ASSERT_EQ(table.Insert(42), 1);
    table.SetName(1, "Kim");
    ASSERT_EQ(table.Save(), 0);
    EXPECT_EQ(kivtest::ReadBytes(data + "Puzzle.dat"), Table({{"Old", 77}, {"Kim", 42}}));
    EXPECT_EQ(kivtest::ReadBytes(m_install + "/Puzzle.dat"), Table({{"Old", 77}})) << "never written";

    // Cleared, the install folder's table does not come back.
    kivtest::WriteBytes(data + "puzzle.DAT", Table({{"Case", 5}}));
    EXPECT_EQ(HighScoreFile::ClearMode("Puzzle"), 0);
    EXPECT_EQ(Names(data), std::set<std::string>{"Puzzle.dat"});
    HighScoreFile cleared;
    EXPECT_EQ(cleared.LoadMode("Puzzle"), 0);
    EXPECT_EQ(Bytes(cleared), std::string(180, '\0'));
    EXPECT_TRUE(m_errors.Reports().empty()) << "the fallback itself tells nothing";

    {
        // Without XDG_DATA_HOME (or with a relative one) the folder is under HOME.
        kivtest::ScopedEnv noXdg("XDG_DATA_HOME", "relative/path");
        kivtest::ScopedEnv home("HOME", (m_folder / "home").c_str());
        EXPECT_EQ(std::string(HighScoreFile::ScoreFolder()), m_folder / "home/.local/share/driftfall/");
    }
    {
        // Neither: the player is told once that no score can be kept.
        kivtest::ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
        kivtest::ScopedEnv noHome("HOME", nullptr);
        for (int entry = 0; entry < 3; entry++)
            EXPECT_EQ(std::string(HighScoreFile::ScoreFolder()), m_install + "/");
        ASSERT_EQ(m_errors.Reports().size(), 1u);
        EXPECT_EQ(m_errors.Reports()[0].text,
                  "High scores cannot be saved: the game's folder " + m_install +
                      "/ cannot be written, and neither XDG_DATA_HOME nor HOME names a folder for them.");
    }
}

TEST_F(HighScoreFolderTest, ClearingRemovesTheTableUnderEveryCase)
{
    for (const char* name : {"Classic.dat", "classic.dat", "CLASSIC.DAT", "Puzzle.dat"})
        kivtest::WriteBytes(m_install + "/" + name, Table(kFive));
    EXPECT_EQ(HighScoreFile::ClearMode("Classic"), 0);
    EXPECT_EQ(Names(m_install), std::set<std::string>{"Puzzle.dat"});
    HighScoreFile table;
    EXPECT_EQ(table.LoadMode("Classic"), 0);
    EXPECT_FALSE(table.HasFile()) << "no old scores come back";
    EXPECT_EQ(HighScoreFile::ClearMode("Classic"), 0) << "nothing to clear is no matter";
    EXPECT_TRUE(m_errors.Reports().empty());
}

} // namespace
