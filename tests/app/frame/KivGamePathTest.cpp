// Path macros on a case-sensitive file system: a temporary install folder with
// mixed-case names, resolved through the game's own spellings; "$GAMEPATH" picks
// the install folder only for files found there at start; the installed-file
// table's keys ignore case and separators; one folder for both means no table;
// macros inside a folder's name are not expanded again; formatting is bounded.
#include "tests/support/AppFrameSupport.h"
#include "tests/support/GameAppDouble.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxBuffer.h"

#include <filesystem>
#include <string>

namespace {

// The settings are written before SetupFolders runs, because it takes both folders from them. An
// empty argument writes no setting, which leaves that folder at its default.
class PathApp : public CxGameApp {
public:
    PathApp(const std::string& name, const std::string& install, const std::string& disc)
        : CxGameApp(apptest::TestParams(name.c_str()))
    {
        if (!install.empty())
            SetString("Startup", "InstallPath", install.c_str());
        if (!disc.empty())
            SetString("Startup", "CDPath", disc.c_str());
        SetupFolders();
    }
};

// Writes the file, making its folders first.
void Write(const std::string& path, const std::string& bytes)
{
    // Folders that already exist are no error, so several files can share one.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    kivtest::WriteBytes(path, bytes);
}

std::string Text(const CxString& s) { return static_cast<const char*>(s); }

std::string Contents(const CxString& path)
{
    CxFileBuffer buffer;
    // A failed load turns into a text that no test file contains, so a path that does not resolve
    // shows up as a readable mismatch.
    if (LoadFile(path, buffer) != 0)
        return "<none>";
    return std::string(static_cast<const char*>(buffer.GetData()), size_t(buffer.GetSize()));
}

class GamePathTest : public apptest::GameAppTest {
protected:
    GamePathTest() : GameAppTest("KivPath") {}
    // The files must exist before a test constructs its PathApp, since the table of installed
    // files is taken from the disk at that point and not refreshed by later lookups.
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        Write(m_folder / "Game/Res/ScoreNums.TGA", "nums");
        Write(m_folder / "Game/Res/clear_A_lot.WAV", "wave");
        Write(m_folder / "Game/Startup.Lua", "lua");
        Write(m_folder / "Disc/RES/Other.tga", "other");
        // The same name as an installed file in another case, with different bytes: the contents
        // read back tell which folder a path led to.
        Write(m_folder / "Disc/RES/scorenums.tga", "disc copy");
    }
    std::string Name() const { return AppName(); }
    // The expected form of a folder: the path as given, then exactly one backslash, even where the
    // rest of it uses forward slashes.
    std::string Install() const { return (m_folder / "Game") + "\\"; }
    std::string Disc() const { return (m_folder / "Disc") + "\\"; }
};

TEST_F(GamePathTest, TheGamesSpellingsResolveInAMixedCaseInstallFolder)
{
    // One folder is passed without a trailing separator and one with "/", so both ways of reaching
    // the single backslash are covered.
    PathApp app(Name(), m_folder / "Game", (m_folder / "Disc") + "/");
    EXPECT_EQ(Text(app.GetInstallPath()), Install()) << "the folder keeps its letter case";
    EXPECT_EQ(Text(app.GetCDPath()), Disc()) << "a trailing / becomes the one separator";
    ASSERT_NE(app.GetInstalledFiles(), nullptr);

    const CxString nums = BuildGamePath("$INSTALLPATH\\res\\scorenums.tga");
    // Expansion keeps the caller's spelling "res\scorenums.tga". The match with Res/ScoreNums.TGA
    // happens only when the file is opened, as the next check shows.
    EXPECT_EQ(Text(nums), Install() + "res\\scorenums.tga");
    EXPECT_EQ(Contents(nums), "nums");
    EXPECT_EQ(Contents(BuildGamePath("$INSTALLPATH\\RES\\Clear_a_Lot.wav")), "wave");
    EXPECT_EQ(Contents(BuildGamePath("$CDPATH\\RES\\other.TGA")), "other");

    // $GAMEPATH: the install folder for files found there, the disc for the rest.
    const CxString script = BuildGamePath("$GAMEPATH\\startup.lua");
    EXPECT_EQ(Text(script), Install() + "startup.lua");
    EXPECT_EQ(Contents(script), "lua");
    // Both folders hold this file. Reading "nums" and not "disc copy" shows that the installed one
    // wins.
    EXPECT_EQ(Contents(BuildGamePath("$GAMEPATH\\RES\\ScoreNums.tga")), "nums");
    // The arguments are formatted in before the folder is chosen, so the lookup is made for
    // res\other.tga, which is not installed.
    const CxString other = BuildGamePath("$GAMEPATH\\%s\\%s.tga", "res", "other");
    EXPECT_EQ(Text(other), Disc() + "res\\other.tga");
    EXPECT_EQ(Contents(other), "other");
    // Another letter case is a $GAMEPATH path but is not expanded.
    EXPECT_EQ(Text(BuildGamePath("$gamepath\\RES\\a.tga")), "$gamepath\\RES\\a.tga");
}

TEST_F(GamePathTest, InstalledFilesIgnoreCaseAndSeparators)
{
    PathApp app(Name(), m_folder / "Game", m_folder / "Disc");
    const std::string base = m_folder / "Game";
    // Three spellings of one file and one of another, mixing letter case, both separators and
    // doubled ones. All must lead to the same keys as the names on disk.
    for (const std::string& spelling : {base + "/Res/ScoreNums.TGA", base + "\\RES\\scorenums.tga",
                                        base + "\\\\res//SCORENUMS.tga", base + "/startup.lua"})
        EXPECT_EQ(app.IsInstalledFile(CxString(spelling.c_str())), 1) << spelling;
    EXPECT_EQ(app.IsInstalledFile(CxString((base + "/Res").c_str())), 0) << "folders are not listed";
    EXPECT_EQ(app.IsInstalledFile(CxString((m_folder / "Disc/RES/Other.tga").c_str())), 0);
    // The key is upper case, and any run of slashes or backslashes becomes one backslash.
    EXPECT_EQ(Text(InstalledFileKey("/a//b\\\\c/d.Tga")), "\\A\\B\\C\\D.TGA");
}

TEST_F(GamePathTest, OneFolderForBothNeedsNoTable)
{
    // The same folder spelt in another case and without the trailing separator.
    PathApp app(Name(), (m_folder / "Game") + "/", m_folder / "GAME");
    // The two folders are compared without regard to case or trailing separator. If they are equal
    // there is nothing to choose between, so the table stays null and callers must allow for that.
    EXPECT_EQ(app.GetInstalledFiles(), nullptr);
    // Without a table the answer is 0 even for a file that exists, so 0 does not mean "missing".
    EXPECT_EQ(app.IsInstalledFile(CxString((m_folder / "Game/Startup.Lua").c_str())), 0);
    // With no table $GAMEPATH becomes the disc folder, in the disc setting's own spelling.
    EXPECT_EQ(Text(BuildGamePath("$GAMEPATH\\RES\\x.tga")), (m_folder / "GAME") + "\\RES\\x.tga");

    PathApp defaults(Name() + "d", "", "");
    char cwd[KIV_MAX_PATH];
    ASSERT_EQ(GetWorkingDir(cwd, sizeof cwd), 0);
    EXPECT_EQ(Text(defaults.GetInstallPath()), std::string(cwd) + "\\") << "the working folder by default";
    // Both defaults are the working folder, which is again the case of one folder and no table.
    EXPECT_EQ(Text(defaults.GetCDPath()), Text(defaults.GetInstallPath()));
    EXPECT_EQ(defaults.GetInstalledFiles(), nullptr);
}

// Install and disc folders that do not fit whole are refused with a report: cut,
// they would name another folder.  The defaults stand: the working folder, and the
// install folder for the disc.
TEST_F(GamePathTest, FoldersTooLongToKeepWholeAreRefused)
{
    const std::string cut = kivtest::PathOfLength(m_folder.Path(), 255);
    std::filesystem::create_directories(cut);
    kivtest::ErrorRecorder errors(true);
    PathApp app(Name(), cut + "/Game", cut + "/Disc");
    char cwd[KIV_MAX_PATH];
    ASSERT_EQ(GetWorkingDir(cwd, sizeof cwd), 0);
    EXPECT_EQ(Text(app.GetInstallPath()), std::string(cwd) + "\\");
    EXPECT_EQ(Text(app.GetCDPath()), Text(app.GetInstallPath()));
    std::vector<std::string> keys;
    for (const kivtest::Report& r : errors.Reports())
        keys.push_back(std::to_string(r.code) + " " + r.text.substr(0, r.text.find(" is longer than 255")));
    EXPECT_EQ(keys, (std::vector<std::string>{"11 [Startup] InstallPath", "11 [Startup] CDPath"}));

    PathApp fits(Name() + "f", cut, cut);
    EXPECT_EQ(Text(fits.GetInstallPath()), cut + "\\") << "255 characters fit";
}

TEST_F(GamePathTest, AMissingInstallFolderSendsEveryGamePathToTheDisc)
{
    PathApp app(Name(), m_folder / "Missing", m_folder / "Disc");
    // An empty table differs from a null one: the folders are distinct, but every lookup misses
    // and falls through to the disc.
    ASSERT_NE(app.GetInstalledFiles(), nullptr) << "an empty table";
    EXPECT_EQ(Contents(BuildGamePath("$GAMEPATH\\res\\scorenums.tga")), "disc copy");
}

TEST_F(GamePathTest, ExpansionFormattingAndBackslashes)
{
    {
        // This block runs before any PathApp exists, so there are no folders to insert. The text
        // is passed as an argument, not as the format.
        const char* text = "$INSTALLPATH\\RES\\a.tga";
        EXPECT_EQ(Text(BuildGamePath("%s", text)), text) << "without a game application nothing expands";
        EXPECT_EQ(Text(BuildGamePath(nullptr)), "");
    }
    PathApp app(Name(), m_folder / "Game", m_folder / "Disc");
    EXPECT_EQ(Text(BuildGamePath("$INSTALLPATH\\RES\\ball%02d.tga", 7)), Install() + "RES\\ball07.tga");
    // Both macros in one text are expanded. Where the inserted folders meet, the backslash and
    // slash stay side by side, because only doubled backslashes are folded.
    EXPECT_EQ(Text(BuildGamePath("$CDPATH$INSTALLPATH")), Disc() + m_folder.Path().string() + "/Game\\");
    EXPECT_EQ(Text(BuildGamePath("\\\\server\\\\share\\\\\\x")), "\\\\server\\share\\x")
        << "doubled backslashes fold, a leading pair stays";

    // A folder whose name holds macros: the inserted text is never searched again.
    app.SetCDPath("/cd/$CDPATH$INSTALLPATH\\");
    app.SetInstallPath("/in/$GAMEPATH\\");
    // The folder ends in a backslash and the text goes on with another, yet only one remains. The
    // macros inside the folder's name come through literally.
    EXPECT_EQ(Text(BuildGamePath("$CDPATH\\a")), "/cd/$CDPATH$INSTALLPATH\\a");
    EXPECT_EQ(Text(BuildGamePath("$INSTALLPATH\\a")), "/in/$GAMEPATH\\a");
    // The file \a is not in the table, so the disc folder is used.
    EXPECT_EQ(Text(BuildGamePath("$GAMEPATH\\a")), "/cd/$CDPATH$INSTALLPATH\\a");

    // Formatting stops at 255 characters.
    const std::string longName(400, 'n');
    EXPECT_EQ(BuildGamePath("%s", longName.c_str()).GetLength(), 255);
    // The limit applies to the formatted text before expansion. Of its 255 characters, 7 are
    // "$CDPATH" and 248 are n; the macro is then replaced by the whole folder, here 24 characters,
    // giving 272. An expanded path can therefore be longer than 255.
    EXPECT_EQ(BuildGamePath("$CDPATH%s", longName.c_str()).GetLength(), int(app.GetCDPath().GetLength() + 255 - 7));
}

} // namespace
