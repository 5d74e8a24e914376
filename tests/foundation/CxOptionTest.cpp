/*
 * Tests the settings store from both ends: the values it reads from a text, and the exact bytes it
 * writes back. OpenWith puts a text on disk and opens a store on it, and Get reads one value as a
 * string. A changed store is written by Save, by Close or by its destructor, so many tests keep
 * the store in an inner block and read the file after that block has ended. The fixture also
 * records error reports, because a failed save must report once from Save and not at all from the
 * destructor.
 */
#include "foundation/CxOption.h"
#include "foundation/kivmisc.h"
#include "platform/PlatTest.h"

#include "tests/support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using kivtest::ErrorRecorder;
using kivtest::ReadBytes;
using kivtest::TempFolder;
using kivtest::WriteBytes;

namespace {

// Each test has a folder of its own, and m_path names a file there that does not exist until the
// test writes it or a store saves to it.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_folder.Path().empty());
        m_path = m_folder / "Settings.ini";
    }
    // Writes the file and opens a store on it.
    void OpenWith(CxOptions& options, const std::string& text)
    {
        WriteBytes(m_path, text);
        // A failed ASSERT returns from this helper only, so the calling test would go on with a
        // store that did not open.
        ASSERT_EQ(options.Open(m_path.c_str()), 0);
    }
    std::string Get(CxOptions& options, const char* section, const char* key, const char* def = "<none>")
    {
        char out[256];
        options.GetString(section, key, out, def, sizeof(out));
        return out;
    }

    TempFolder m_folder;
    ErrorRecorder m_errors;
    std::string m_path;
};

TEST_F(OptionsTest, ParsesCrLfAndLfAlike)
{
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        std::string e(eol);
        CxOptions options;
        // The text ends in two line ends; the blank line must not add a variable, so the count
        // stays at 2.
        OpenWith(options, "[Engine]" + e + "UseDirectDraw = 1 ; comment" + e + "FullScreen=0" + e + e);
        CxOptionSection* section = options.FindSection("Engine");
        ASSERT_NE(section, nullptr);
        ASSERT_EQ(section->m_Variables.GetCount(), 2);
        EXPECT_EQ(section->GetFirstVariable()->m_strKey.Compare("UseDirectDraw"), 0);
        EXPECT_EQ(Get(options, "Engine", "UseDirectDraw"), "1");
        EXPECT_EQ(Get(options, "Engine", "FullScreen"), "0");
        // Loading alone must not mark the store as changed, or each run would rewrite the file and
        // lose its comments.
        EXPECT_FALSE(options.IsDirty());
    }
}

TEST_F(OptionsTest, LineRulesOfTheFormat)
{
    CxOptions options;
    OpenWith(options,
             "Orphan=dropped\n" // before the first section
             "[Engine.Game]\n"
             "AllowCommandConsole=1\n"
             "Title = Drift ; fall\n" // comment inside a value
             "  Indented =\t two words \t\n"
             "=nokey\n"
             "no equals sign\n"
             " [NotASection]\n"
             "Semi=;all comment\n"
             "[Engine]  \n" // trailing blanks stay part of the name
             "Late=1\n");
    int32_t value = 0;
    // Section and key names are matched without regard to case.
    options.GetInt("ENGINE.GAME", "allowcommandconsole", &value, 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(Get(options, "Engine.Game", "Title"), "Drift");
    EXPECT_EQ(Get(options, "Engine.Game", "  Indented"), "two words"); // leading blanks of a key stay
    EXPECT_EQ(Get(options, "Engine.Game", "Indented"), "<none>");
    EXPECT_EQ(Get(options, "Engine.Game", "Semi"), "");
    // The four are AllowCommandConsole, Title, the indented key and Semi. The lines without a key
    // or an equals sign add nothing, and neither does the indented bracket line, which does not
    // start a section either.
    EXPECT_EQ(options.FindSection("Engine.Game")->m_Variables.GetCount(), 4);
    EXPECT_EQ(Get(options, "Engine.Game", "Orphan"), "<none>");
    EXPECT_EQ(options.FindSection("Engine"), nullptr);
    // Section names are kept with their brackets, so this one is found only by its whole line,
    // trailing blanks included.
    ASSERT_NE(options.FindSection("[Engine]  "), nullptr);
    EXPECT_EQ(Get(options, "[Engine]  ", "Late"), "1");
}

// A UTF-8 byte-order mark before the first line (what some editors save) is no part
// of the first section's name; a mark anywhere else stays text as it was.
TEST_F(OptionsTest, ALeadingByteOrderMarkIsSkipped)
{
    const std::string bom = "\xEF\xBB\xBF";
    const struct {
        std::string text;
        const char* section;
        const char* value;
    } cases[] = {
        {bom + "[Driftfall]\nLevels=10\n", "Driftfall", "10"},
        {bom + "\r\n[Driftfall]\r\nLevels=9\r\n", "Driftfall", "9"},
        {"[Driftfall]\nLevels=8\n", "Driftfall", "8"},
        {"[Driftfall]\n" + bom + "Levels=7\n", "Driftfall", "<none>"},  // a mark inside: part of the key
        {bom + bom + "[Driftfall]\nLevels=6\n", "Driftfall", "<none>"}, // only the first mark goes
        {"\xEF\xBB[Driftfall]\nLevels=5\n", "Driftfall", "<none>"},     // not a whole mark
    };
    // In the fourth case the section is found but the key starts with the mark's three bytes. In
    // the last two the first line does not start with a bracket, so no section opens and Levels is
    // dropped as an orphan.
    for (const auto& c : cases) {
        CxOptions options;
        OpenWith(options, c.text);
        EXPECT_EQ(Get(options, c.section, "Levels"), c.value) << c.text;
    }
    CxOptions options;
    OpenWith(options, bom);
    EXPECT_EQ(options.FindSection("Driftfall"), nullptr) << "a file of only the mark is empty";
}

TEST_F(OptionsTest, DuplicatesAreKeptAndTheFirstWins)
{
    const std::string text = "[A]\nk=1\nk=2\n\n[B]\nx=0\n\n[a]\nk=3\nonly=4\n";
    {
        CxOptions options;
        OpenWith(options, text);
        EXPECT_EQ(Get(options, "A", "k"), "1");
        EXPECT_EQ(Get(options, "A", "only"), "<none>"); // under the second [a]
        // Replaces the first k in its place; the second one keeps its 2, as the saved text shows.
        options.SetString("A", "k", "9");
        EXPECT_EQ(Get(options, "A", "k"), "9");
        CxString name;
        int sections = 0;
        // Both calls put the name into the string and return 0 when no section is left.
        for (int more = options.GetFirstSection(name); more; more = options.GetNextSection(name))
            sections++;
        // [A] and [a] match the same lookup but are still counted as separate sections.
        EXPECT_EQ(sections, 3);
    }
    // Saved again whole, the second copies included.
    EXPECT_EQ(ReadBytes(m_path), "[A]\nk=9\nk=2\n\n[B]\nx=0\n\n[a]\nk=3\nonly=4\n");
}

TEST_F(OptionsTest, ExportWritesEveryDefaultInReadingOrder)
{
    {
        CxOptions options;
        // Export=1 turns each read of a missing key into a write of its default.
        OpenWith(options, "[OptionController]\nExport=1\n");
        int32_t i = 0;
        float f = 0;
        ST_POINT p = {0, 0};
        const ST_POINT def = {3, -4};
        char text[32];
        options.GetInt("Engine", "RandomNumberSeed", &i, -7);
        options.GetFloat("Engine.Sound", "Volume", &f, 0.5f);
        // Read after Engine.Sound, yet it joins the existing [Engine] section. Sections come in
        // the order of their first read, and keys in reading order within each.
        options.GetPoint("Engine", "WindowPos", &p, &def);
        options.GetString("Startup", "InstallPath", text, "C:\\GAME", sizeof(text));
        options.GetInt("OptionController", "Export", &i, 0); // present: not written again
        EXPECT_EQ(p.x, 3);
        EXPECT_EQ(p.y, -4);
        EXPECT_FLOAT_EQ(f, 0.5f);
        EXPECT_TRUE(options.IsDirty());
    }
    // A float is written with six decimals and a point as x,y without blanks.
    EXPECT_EQ(ReadBytes(m_path), "[OptionController]\nExport=1\n"
                                 "\n[Engine]\nRandomNumberSeed=-7\nWindowPos=3,-4\n"
                                 "\n[Engine.Sound]\nVolume=0.500000\n"
                                 "\n[Startup]\nInstallPath=C:\\GAME\n");
}

TEST_F(OptionsTest, UnchangedStoreWritesNothing)
{
    {
        CxOptions options;
        OpenWith(options, "; kept\n[Engine]\nA=1 ; note\n");
        Get(options, "Engine", "Missing"); // a read without Export changes nothing
        // Makes a write visible: a save by the store would bring the [Engine] text back.
        WriteBytes(m_path, "changed behind the store's back");
        EXPECT_EQ(options.Save(), 0);
    }
    // Checked after the block, so it covers the destructor as well as the Save call.
    EXPECT_EQ(ReadBytes(m_path), "changed behind the store's back");
}

TEST_F(OptionsTest, RewriteAfterSetIntDropsComments)
{
    {
        CxOptions options;
        OpenWith(options, "; header comment\r\n[Engine]\r\nA = 1 ; note\r\n\r\n\r\n[Game]\r\nB=x\r\n");
        options.SetInt("Engine", "A", 2);
        // The smallest int32_t, written as a subtraction because 2147483648 does not fit an int
        // even before the minus sign applies.
        options.SetInt("New", "C", -2147483647 - 1);
        EXPECT_TRUE(options.IsDirty());
    }
    // The rewrite is built from the parsed values: line ends become LF, blanks round the equals
    // sign go, and one blank line separates sections. Comments are lost even on lines that did not
    // change.
    EXPECT_EQ(ReadBytes(m_path), "[Engine]\nA=2\n\n[Game]\nB=x\n\n[New]\nC=-2147483648\n");
    EXPECT_FALSE(fs::exists(m_path + ".tmp"));
}

TEST_F(OptionsTest, LongLinesAreWrittenWhole)
{
    const std::string longValue(300, 'v');
    {
        CxOptions options;
        // The error only tells that there was nothing to read. The store keeps the path, and its
        // destructor creates the file.
        ASSERT_EQ(options.Open(m_path.c_str()), KIV_ERR_NOTFOUND); // a new file
        options.SetString("Engine", "Long", longValue.c_str());
        options.SetString("Engine", "Next", "1");
    }
    CxOptions reread;
    ASSERT_EQ(reread.Open(m_path.c_str()), 0);
    // Larger than the buffer in Get, which would cut the 300 characters.
    char out[512];
    reread.GetString("Engine", "Long", out, "", sizeof(out));
    EXPECT_EQ(std::string(out), longValue);
    EXPECT_EQ(Get(reread, "Engine", "Next"), "1");
}

TEST_F(OptionsTest, FailedSaveIsReportedKeepsTheOldFileAndStaysChanged)
{
    // Permission bits do not stop the superuser, so the saves would succeed and prove nothing. The
    // matching call with 0 at the end undoes this for later tests.
    if (!PlatTestObeyFilePermissions(1))
        GTEST_SKIP() << "the superuser's override cannot be dropped here";
    // The second case is the subtle one: POSIX lets a rename replace a read-only file if its
    // folder is writable, so a save must respect the file's own bits too.
    struct Case {
        const char* what;
        fs::path locked; // made read-only for the save
        const char* reason;
    } const cases[] = {
        {"a read-only folder", m_folder.Path(), "its folder cannot be written"},
        {"a read-only file in a writable folder", m_path, "the file is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder lives as long as the fixture, so reports from the previous case would spoil
        // the count of one.
        m_errors.Clear();
        CxOptions options;
        OpenWith(options, "[Engine]\nA=1\n");
        options.SetInt("Engine", "A", 2);
        const fs::perms before = fs::status(c.locked).permissions();
        // Takes away the write bits only; the old mode, saved above, comes back before the second
        // save and before the next case writes its file.
        fs::permissions(c.locked, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        EXPECT_EQ(options.Save(), KIV_ERR_WRITE);
        // The store must stay changed, because that is what makes the second Save below write at
        // all.
        EXPECT_TRUE(options.IsDirty());
        EXPECT_EQ(ReadBytes(m_path), "[Engine]\nA=1\n");
        ASSERT_EQ(m_errors.Reports().size(), 1u);
        EXPECT_EQ(m_errors.Reports()[0].text,
                  "Unable to save the settings in " + m_path + ": " + std::string(c.reason) + ".");
        // Counts the folder's entries: a temporary file left by the failed save would make it 2.
        EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()), 1)
            << "nothing but the old file";

        fs::permissions(c.locked, before);
        EXPECT_EQ(options.Save(), 0);
        EXPECT_FALSE(options.IsDirty());
        EXPECT_EQ(ReadBytes(m_path), "[Engine]\nA=2\n");
    }
    PlatTestObeyFilePermissions(0);
}

TEST_F(OptionsTest, ADestructorSavesButNeverReports)
{
    // It runs at process exit for the application's store, when no box can show.
    if (!PlatTestObeyFilePermissions(1))
        GTEST_SKIP() << "the superuser's override cannot be dropped here";
    {
        CxOptions options;
        OpenWith(options, "[Engine]\nA=1\n");
        options.SetInt("Engine", "A", 2);
        // Without write permission on the folder, the save that the destructor attempts at the end
        // of this block fails.
        fs::permissions(m_folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    // Restored right after the block, since the second half writes in this folder again and the
    // fixture has to remove it.
    fs::permissions(m_folder.Path(), fs::perms::owner_all);
    PlatTestObeyFilePermissions(0);
    EXPECT_TRUE(m_errors.Reports().empty());
    EXPECT_EQ(ReadBytes(m_path), "[Engine]\nA=1\n");
    {
        CxOptions options;
        OpenWith(options, "[Engine]\nA=1\n");
        options.SetInt("Engine", "A", 3);
    }
    EXPECT_EQ(ReadBytes(m_path), "[Engine]\nA=3\n") << "a save that can be made is made";
}

TEST_F(OptionsTest, ASaveWritesTheFileTheNameMeans)
{
    // A name found in another case is saved onto; a link stays a link.
    WriteBytes(m_folder / "settings.INI", "[Engine]\nA=1\n");
    {
        CxOptions options;
        // m_path is Settings.ini while the disk holds settings.INI, so this open succeeds only if
        // the name is matched without regard to case.
        ASSERT_EQ(options.Open(m_path.c_str()), 0);
        options.SetInt("Engine", "A", 2);
    }
    EXPECT_EQ(ReadBytes(m_folder / "settings.INI"), "[Engine]\nA=2\n");
    EXPECT_FALSE(fs::exists(m_path)) << "no second file beside it";

    fs::remove(m_folder / "settings.INI");
    fs::create_directory(m_folder / "real");
    WriteBytes(m_folder / "real/Target.ini", "[Engine]\nA=1\n");
    // The relative target is resolved from the folder that holds the link, not from the working
    // folder.
    fs::create_symlink("real/Target.ini", m_path);
    {
        CxOptions options;
        ASSERT_EQ(options.Open(m_path.c_str()), 0);
        options.SetInt("Engine", "A", 4);
    }
    // A save that renamed a new file onto m_path would have replaced the link with a regular file.
    EXPECT_TRUE(fs::is_symlink(m_path));
    EXPECT_EQ(ReadBytes(m_folder / "real/Target.ini"), "[Engine]\nA=4\n");
    EXPECT_TRUE(m_errors.Reports().empty());
}

TEST_F(OptionsTest, TypedReadsAndTheirLimits)
{
    CxOptions options;
    OpenWith(options, "[T]\nPoint=12\nPair= 5 , -6\nNum=  -42abc\nHuge=99999999999\nJunk=abc\nF=2.25\n"
                      "Long=0123456789012345678901234567890123456789\n");
    // Starts at nonzero values so that the 0 expected for y shows it was really written.
    ST_POINT p = {1, 1};
    options.GetPoint("T", "Point", &p, nullptr);
    EXPECT_EQ(p.x, 12);
    EXPECT_EQ(p.y, 0); // no comma: y is 0
    options.GetPoint("T", "Pair", &p, nullptr);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, -6);
    int32_t i = 0;
    options.GetInt("T", "Num", &i, 0);
    EXPECT_EQ(i, -42);
    options.GetInt("T", "Huge", &i, 0);
    // 99999999999 does not fit an int32_t and is held at the largest value instead of wrapping.
    EXPECT_EQ(i, 2147483647);
    // The key exists, so the default of 5 is not used: text without a number reads as 0. Only a
    // missing key gives the default, as the next read shows.
    options.GetInt("T", "Junk", &i, 5);
    EXPECT_EQ(i, 0);
    options.GetInt("T", "Missing", &i, 5);
    EXPECT_EQ(i, 5);
    // A null result pointer is accepted.
    options.GetInt("T", "Num", nullptr, 0);
    float f = 0;
    options.GetFloat("T", "F", &f, 0);
    EXPECT_FLOAT_EQ(f, 2.25f);

    char one[1] = {'x'};
    options.GetString("T", "Junk", one, "", sizeof(one));
    // A buffer of one byte has room for the terminator only; the x it started with shows that it
    // was written.
    EXPECT_EQ(one[0], 0);
    char small[8];
    options.GetString("T", "Long", small, "", sizeof(small));
    // Eight bytes hold seven characters and the terminator. The default below is cut in the same
    // way.
    EXPECT_STREQ(small, "0123456");
    options.GetString("T", "Missing", small, "defaultvalue", sizeof(small));
    EXPECT_STREQ(small, "default");
    options.Clear();
    EXPECT_EQ(options.FindSection("T"), nullptr);
}

TEST_F(OptionsTest, WritesAndRemovals)
{
    CxOptions options;
    OpenWith(options, "[Engine]\nA=1\n[Aliases]\n");
    // AddString appends even if the key exists, whereas SetString replaces the first match.
    options.AddString("Aliases", "q", "quit");
    options.AddString("Aliases", "q", "again"); // duplicates allowed
    EXPECT_EQ(options.FindSection("Aliases")->m_Variables.GetCount(), 2);
    EXPECT_EQ(Get(options, "Aliases", "Q"), "quit");
    // Removes the first match only and returns 0 for success, which brings the second q to light.
    EXPECT_EQ(options.RemoveKey("Aliases", "q"), 0);
    EXPECT_EQ(Get(options, "Aliases", "q"), "again");
    EXPECT_EQ(options.RemoveSection("engine"), 0);
    EXPECT_EQ(options.FindSection("Engine"), nullptr);
    options.SetString("[Raw]", "k", "v"); // a bracketed name is used as given
    EXPECT_NE(options.FindSection("Raw"), nullptr);
    // Close writes the changes, so the file can be checked while the store is still in scope.
    options.Close();
    EXPECT_EQ(ReadBytes(m_path), "[Aliases]\nq=again\n\n[Raw]\nk=v\n");
}

// Lookups remember the sections found last: a removed section, or a store loaded
// again, is never found through that memory, and the first section of a name wins.
TEST_F(OptionsTest, LookupsFindTheFirstSectionOfANameThroughRemovalsAndReloads)
{
    CxOptions options;
    OpenWith(options, "[A]\nk=1\n[B]\nk=b\n[a]\nk=2\n[C]\nk=c\n[D]\nk=d\n[E]\nk=e\n[]\nk=z\n");
    // Names with and without brackets find the same section, and an empty name finds [].
    for (const char* name : {"A", "B", "C", "D", "E", "[a]", ""})
        EXPECT_NE(Get(options, name, "k"), "<none>") << name;
    EXPECT_EQ(Get(options, "a", "k"), "1");
    EXPECT_EQ(Get(options, "", "k"), "z");
    // A section missing at one lookup is found once it is added.
    EXPECT_EQ(Get(options, "F", "k"), "<none>");
    // Asked twice, so that a remembered miss would be in place when F is added below.
    EXPECT_EQ(Get(options, "F", "k"), "<none>");
    options.SetString("F", "k", "f");
    EXPECT_EQ(Get(options, "f", "k"), "f");
    // A was looked up before, so a stale memory of it would lead to the section removed here.
    options.RemoveSection("A");
    EXPECT_EQ(Get(options, "A", "k"), "2") << "the second [a] is now the first";
    options.RemoveSection("A");
    EXPECT_EQ(Get(options, "A", "k"), "<none>");
    EXPECT_EQ(Get(options, "E", "k"), "e");
    const fs::path other = m_folder / "Other.ini";
    WriteBytes(other, "[E]\nk=new\n");
    ASSERT_EQ(options.Open(other.c_str()), 0);
    // E was looked up just before the reload, so a memory that outlived it would give "e" here.
    EXPECT_EQ(Get(options, "E", "k"), "new");
    EXPECT_EQ(Get(options, "B", "k"), "<none>");
}

TEST_F(OptionsTest, MissingFilesLeaveTheStoreEmpty)
{
    CxOptions options;
    EXPECT_EQ(options.Load(), KIV_ERR_NOTFOUND); // no path
    EXPECT_EQ(options.Open((m_folder / "none.ini").c_str()), KIV_ERR_NOTFOUND);
    // A file that does not exist is an ordinary start and leaves no error in the store.
    EXPECT_EQ(options.m_nError, 0);
    EXPECT_EQ(Get(options, "Engine", "A", "def"), "def");
    EXPECT_EQ(options.Open(std::string(300, 'p').c_str()), KIV_ERR_PATH);
    // The overlong path is refused whole rather than cut, so the store has no file it could save
    // to by mistake.
    EXPECT_STREQ(options.GetPath(), "");
    // Making a store does not install it as the application's; that is left to whoever sets the
    // pointer.
    EXPECT_EQ(g_pAppOptions, nullptr);
}

TEST_F(OptionsTest, SectionsAndTheirVariablesEnumerateInFileOrder)
{
    CxOptions options;
    OpenWith(options, "[A]\nx=1\ny=2\nz=3\n[B]\n[C]\nw=4\n");
    std::string seen;
    CxString name;
    for (int more = options.GetFirstSection(name); more; more = options.GetNextSection(name)) {
        seen += std::string(static_cast<const char*>(name)) + ":";
        // The enumerated name includes its brackets and can be passed to FindSection as it is.
        CxOptionSection* section = options.FindSection(name);
        ASSERT_NE(section, nullptr);
        for (CxOptionVariable* v = section->GetFirstVariable(); v; v = section->GetNextVariable())
            seen += std::string(static_cast<const char*>(v->m_strKey)) + " ";
        EXPECT_EQ(section->GetCurrentVariable(), nullptr) << "the cursor ends past the last";
    }
    EXPECT_EQ(seen, "[A]:x y z [B]:[C]:w ");
    EXPECT_EQ(options.GetNextSection(name), 0) << "past the end stays at the end";

    CxOptionSection* a = options.FindSection("A");
    struct {
        const char* key;
        int removed;
        const char* left;
    } const cases[] = {
        {"Y", 1, "x z"}, {"y", 0, "x z"}, {"", 0, "x z"}, {"z", 1, "x"}, {"x", 1, ""},
    };
    // The cases share one section and build on each other: the second finds no y because the first
    // removed it. They go on to take the last variable and then the only one left. RemoveVariable
    // returns 1 when it removed something, unlike RemoveKey, where 0 is success.
    for (const auto& c : cases) {
        EXPECT_EQ(a->RemoveVariable(c.key), c.removed) << c.key;
        std::string left;
        for (CxOptionVariable* v = a->GetFirstVariable(); v; v = a->GetNextVariable())
            left += (left.empty() ? "" : " ") + std::string(static_cast<const char*>(v->m_strKey));
        EXPECT_EQ(left, c.left) << c.key;
    }
    EXPECT_EQ(a->GetFirstVariable(), nullptr);
}

TEST_F(OptionsTest, ReopeningItsOwnPathReloadsAndKeepsSaving)
{
    CxOptions options;
    OpenWith(options, "[Engine]\nA=1\n");
    options.SetInt("Engine", "B", 2);
    // Copied into a string first, so the comparison does not depend on the pointer GetPath
    // returned before the reopening.
    const std::string path = options.GetPath();
    // The argument is the store's own path, which must survive while Open saves, clears and loads
    // again.
    EXPECT_EQ(options.Open(options.GetPath()), 0);
    EXPECT_EQ(path, options.GetPath());
    EXPECT_EQ(Get(options, "Engine", "A"), "1");
    EXPECT_EQ(Get(options, "Engine", "B"), "2") << "the change was saved before the reload";
    options.SetInt("Engine", "C", 3);
    options.Close();
    EXPECT_EQ(ReadBytes(m_path), "[Engine]\nA=1\nB=2\nC=3\n");
}

TEST_F(OptionsTest, AKeyOfOnlyBlanksIsDroppedAtLoadSoSaveAgrees)
{
    CxOptions options;
    // Two lines have a key of blanks only and are dropped; in the third the blanks belong to a
    // real key and stay.
    OpenWith(options, "[S]\n   =420\n\t=7\n  lead=1\n");
    EXPECT_EQ(options.FindSection("S")->m_Variables.GetCount(), 1);
    EXPECT_EQ(Get(options, "S", "  lead"), "1") << "leading blanks of a key are kept";
    options.SetInt("S", "n", 5);
    options.Close();
    EXPECT_EQ(ReadBytes(m_path), "[S]\n  lead=1\nn=5\n");
    CxOptions again;
    ASSERT_EQ(again.Open(m_path.c_str()), 0);
    // The reread store has the same two variables as the one that was saved: the indented key and
    // n.
    EXPECT_EQ(again.FindSection("S")->m_Variables.GetCount(), 2);
}

} // namespace
