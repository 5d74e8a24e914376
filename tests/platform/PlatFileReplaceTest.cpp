// Replacing a file whole: where the bytes land (a name in another case, a link and
// its target, a link planted at a temporary name), what is refused and leaves the
// file as it was (a read-only file, a read-only folder, a folder by the name), the
// folder's lock, temporary files a killed writer left, the rename aside, and the
// folder helpers (writable test, private folders, removal under every case).
#include "platform/PlatFile.h"
#include "platform/PlatTest.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own, so a listing of it holds just what the test and the
// calls under test left there. The comparisons of whole listings depend on that.
class PlatFileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters in place, so it needs a writable
        // string and m_root is taken after the call.
        std::string templ = (fs::temp_directory_path() / "kivtest-XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        m_root = templ;
    }
    void TearDown() override
    {
        // RefusedReplacesLeaveTheFileAsItWas switches this on and leaves it on, also when an
        // assertion ends it early, so it is switched off here before the cleanup.
        PlatTestObeyFilePermissions(0);
        std::error_code ignored;
        // Tests leave folders at 0555, and entries can't be removed from a folder without write
        // permission. The owner's rights are therefore added back before remove_all. Errors are
        // dropped because cleaning up is not what is tested.
        for (const auto& e : fs::recursive_directory_iterator(m_root, ignored))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root, ignored);
    }
    std::string P(const std::string& rel) const { return m_root + "/" + rel; }
    // The stream is a temporary, so the bytes are flushed and the file closed before the function
    // returns.
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, so a match with non-empty text also shows that the
    // file exists.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Lists one level, names starting with a dot included, which is how a temporary file left
    // behind would show up.
    std::set<std::string> Names(const std::string& rel = "") const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(P(rel)))
            names.insert(e.path().filename().string());
        return names;
    }
    // Begin, commit the bytes, end: the commit's result, or Begin's error.
    static int Replace(const std::string& path, const std::string& bytes, std::string* target = nullptr)
    {
        int error = -1;
        PlatFileReplace* r = PlatFileReplaceBegin(path.c_str(), 0, &error);
        if (!r)
            return error;
        // The target is copied into the caller's string while r is still open, since r can't be
        // used after PlatFileReplaceEnd.
        if (target)
            *target = PlatFileReplaceTarget(r);
        const int result = PlatFileReplaceCommit(r, bytes.data(), bytes.size());
        // End runs after a failed commit too. Without it the folder would stay locked and the next
        // replace there would be refused as busy.
        PlatFileReplaceEnd(r);
        return result;
    }

    std::string m_root;
};

TEST_F(PlatFileReplaceTest, TheNewBytesTakeTheOldFilesPlaceWithItsPermissions)
{
    Write(P("Classic.dat"), "old");
    // 0640 differs from the 0644 that a plain create gives under a umask of 022, so a match below
    // means the mode was carried over.
    chmod(P("Classic.dat").c_str(), 0640);
    EXPECT_EQ(Replace(P("Classic.dat"), "new bytes"), PLAT_REPLACE_OK);
    EXPECT_EQ(Read(P("Classic.dat")), "new bytes");
    struct stat st;
    ASSERT_EQ(stat(P("Classic.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(), std::set<std::string>{"Classic.dat"}) << "no temporary file stays";

    // A new file: 0666 less the umask, as a plain create makes it.
    const mode_t mask = umask(022);
    EXPECT_EQ(Replace(P("New.dat"), ""), PLAT_REPLACE_OK);
    // The umask belongs to the whole process, so it is put back before any check can leave the
    // test.
    umask(mask);
    ASSERT_EQ(stat(P("New.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    // Committing zero bytes must still make the file.
    EXPECT_EQ(st.st_size, 0);
}

TEST_F(PlatFileReplaceTest, TheBytesLandOnTheFileTheNameMeans)
{
    // This folder stays through all the cases, while its contents are cleared before each one.
    // That is why "real" is in every expected listing.
    fs::create_directory(P("real"));
    const struct Case {
        const char* what;
        std::function<void()> setup;
        const char* given;
        const char* target; // relative to the folder
        std::set<std::string> names;
        bool link; // Classic.dat is a link afterwards
    } cases[] = {
        {"a name found in another case",
         [&] { Write(P("classic.dat"), "old"); },
         "Classic.dat",
         "classic.dat",
         {"classic.dat", "real"},
         false},
        {"a link: its target, and the link stays",
         [&] {
             Write(P("real/Target.dat"), "old");
             // A relative link text is resolved from the folder that holds the link, not from the
             // working folder. The dangling case below uses an absolute one, so both kinds are
             // covered.
             fs::create_symlink("real/Target.dat", P("Classic.dat"));
         },
         "Classic.dat",
         "real/Target.dat",
         {"Classic.dat", "real"},
         true},
        {"a dangling link: the file it names is made",
         [&] { fs::create_symlink(P("real/Later.dat"), P("Classic.dat")); },
         "Classic.dat",
         "real/Later.dat",
         {"Classic.dat", "real"},
         true},
        {"a link planted at the old temporary name is never followed",
         [&] {
             Write(P("real/victim"), "old");
             fs::create_symlink(P("real/victim"), P("Classic.dat.tmp"));
         },
         "Classic.dat",
         "Classic.dat",
         {"Classic.dat", "Classic.dat.tmp", "real"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Names returns a copy, so removing files doesn't disturb the loop. fs::remove takes away
        // a link itself and leaves its target alone.
        for (const std::string& name : Names())
            if (name != "real")
                fs::remove(P(name));
        for (const std::string& name : Names("real"))
            fs::remove(P("real/" + name));
        c.setup();
        std::string target;
        ASSERT_EQ(Replace(P(c.given), "new", &target), PLAT_REPLACE_OK);
        // Both sides are made canonical because the reported target may be spelled differently
        // from P, for instance through a link in the temporary folder's path.
        EXPECT_EQ(fs::weakly_canonical(target), fs::weakly_canonical(P(c.target)));
        EXPECT_EQ(Read(P(c.target)), "new");
        EXPECT_EQ(Names(), c.names);
        EXPECT_EQ(fs::is_symlink(P("Classic.dat")), c.link);
        // The contents of "real" are cleared before each case, so the victim exists just in the
        // case that plants it.
        if (fs::exists(P("real/victim"))) {
            EXPECT_EQ(Read(P("real/victim")), "old");
        }
    }
}

TEST_F(PlatFileReplaceTest, RefusedReplacesLeaveTheFileAsItWas)
{
    // The superuser may write whatever the mode bits say, so the refusals below can't be seen
    // until that override is dropped.
    if (!PlatTestObeyFilePermissions(1))
        GTEST_SKIP() << "the superuser's override cannot be dropped here";
    fs::create_directory(P("ro"));
    Write(P("ro/Classic.dat"), "old");
    // The file goes in first, since nothing can be created in the folder once it is 0555.
    chmod(P("ro").c_str(), 0555);
    Write(P("Locked.dat"), "old");
    // The folder around this file is writable, so the system would allow a rename over it. The
    // refusal has to come from the file's own mode.
    chmod(P("Locked.dat").c_str(), 0444);
    fs::create_directory(P("Folder.dat"));
    const struct Case {
        const char* given;
        int error;
        const char* stays; // the file that must still hold "old"
    } cases[] = {
        {"ro/Classic.dat", PLAT_REPLACE_FOLDER, "ro/Classic.dat"},
        {"Locked.dat", PLAT_REPLACE_READONLY, "Locked.dat"},
        {"Folder.dat", PLAT_REPLACE_PATH, nullptr},
        {"missing/Classic.dat", PLAT_REPLACE_FOLDER, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Replace(P(c.given), "new"), c.error) << c.given;
        if (c.stays) {
            EXPECT_EQ(Read(P(c.stays)), "old") << c.given;
        }
    }
    EXPECT_EQ(Names("ro"), std::set<std::string>{"Classic.dat"});
    // The missing folder was not created by the refused replace, and no temporary file is left.
    EXPECT_EQ(Names(), (std::set<std::string>{"Folder.dat", "Locked.dat", "ro"}));
}

TEST_F(PlatFileReplaceTest, OneReplaceAtATimeInAFolderAndLeftTemporaryFilesGo)
{
    // Begin removes a leftover when its name is the target's and its ending has the right length.
    // "aB3xY9" has six characters and goes, "toolong7" has eight and stays.
    Write(P(".Classic.dat.save-aB3xY9"), "a killed writer's"); // left behind
    Write(P(".Classic.dat.save-toolong7"), "not ours");
    Write(P(".Puzzle.dat.save-aB3xY9"), "another file's");
    int error = -1;
    PlatFileReplace* first = PlatFileReplaceBegin(P("Classic.dat").c_str(), 0, &error);
    ASSERT_NE(first, nullptr);
    // Begin alone has already cleaned up, and Classic.dat doesn't exist before the first commit.
    EXPECT_EQ(Names(), (std::set<std::string>{".Classic.dat.save-toolong7", ".Puzzle.dat.save-aB3xY9"}));

    // Another replace in the folder waits for the first, then gives up.
    EXPECT_EQ(PlatFileReplaceBegin(P("Puzzle.dat").c_str(), 30, &error), nullptr);
    EXPECT_EQ(error, PLAT_REPLACE_BUSY);
    EXPECT_EQ(PlatFileReplaceCommit(first, "1", 1), PLAT_REPLACE_OK);
    EXPECT_EQ(PlatFileReplaceCommit(first, "22", 2), PLAT_REPLACE_OK) << "a commit may be repeated";
    PlatFileReplaceEnd(first);
    PlatFileReplaceEnd(nullptr);
    PlatFileReplace* second = PlatFileReplaceBegin(P("Puzzle.dat").c_str(), 0, &error);
    ASSERT_NE(second, nullptr);
    // Puzzle.dat's leftover survived the refused Begin and goes now that one succeeds.
    EXPECT_EQ(Names(), (std::set<std::string>{".Classic.dat.save-toolong7", "Classic.dat"}));
    PlatFileReplaceEnd(second);
    EXPECT_EQ(Read(P("Classic.dat")), "22");
}

TEST_F(PlatFileReplaceTest, ASetAsideNeverReplacesAnotherFile)
{
    Write(P("Classic.dat.bad"), "set aside before");
    // In the first round ".bad" is taken, so the file becomes ".bad-2". In the second both are
    // taken and it becomes ".bad-3".
    const std::string expected[] = {P("Classic.dat.bad-2"), P("Classic.dat.bad-3")};
    for (const std::string& aside : expected) {
        // The text contains the expected name, so the two rounds can't be mistaken for each other.
        Write(P("Classic.dat"), "text, not a table " + aside);
        int error = -1;
        PlatFileReplace* r = PlatFileReplaceBegin(P("Classic.dat").c_str(), 0, &error);
        ASSERT_NE(r, nullptr);
        char out[PATH_MAX];
        EXPECT_EQ(PlatFileReplaceSetAside(r, ".bad", out, sizeof out), PLAT_REPLACE_OK);
        PlatFileReplaceEnd(r);
        EXPECT_EQ(std::string(out), aside);
        EXPECT_EQ(Read(aside), "text, not a table " + aside);
    }
    EXPECT_EQ(Read(P("Classic.dat.bad")), "set aside before");
    EXPECT_FALSE(fs::exists(P("Classic.dat")));
}

TEST_F(PlatFileReplaceTest, FolderHelpers)
{
    // Made private, with every missing folder above; folders already there keep theirs.
    fs::create_directory(P("home"));
    // chmod sets the mode exactly, whatever the umask. 0755 differs from the 0700 asked for below,
    // so a change to this folder would show.
    chmod(P("home").c_str(), 0755);
    ASSERT_EQ(PlatMakeFolders(P("home/.local/share/driftfall/").c_str(), 0700), 1);
    for (const char* rel : {"home/.local", "home/.local/share", "home/.local/share/driftfall"}) {
        struct stat st;
        ASSERT_EQ(stat(P(rel).c_str(), &st), 0) << rel;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << rel;
    }
    struct stat st;
    ASSERT_EQ(stat(P("home").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    Write(P("file"), "x");
    // A plain file in the middle of the path makes the call fail.
    EXPECT_EQ(PlatMakeFolders(P("file/sub").c_str(), 0700), 0);

    EXPECT_EQ(PlatIsWritableFolder(P("home").c_str()), 1);
    EXPECT_EQ(PlatIsWritableFolder(P("file").c_str()), 0);
    EXPECT_EQ(PlatIsWritableFolder(P("none").c_str()), 0);
    // This is a condition and not a skip, so the removal checks below still run where the override
    // can't be dropped.
    if (PlatTestObeyFilePermissions(1)) {
        chmod(P("home").c_str(), 0555);
        EXPECT_EQ(PlatIsWritableFolder(P("home").c_str()), 0);
        PlatTestObeyFilePermissions(0);
    }

    // Every case of the name goes, folders and other names stay.
    for (const char* name : {"Classic.dat", "classic.dat", "CLASSIC.DAT", "Classic.dat.bad", "Puzzle.dat"})
        Write(P(name), "x");
    fs::create_directory(P("classic.DAT"));
    // The three are Classic.dat, classic.dat and CLASSIC.DAT. The folder classic.DAT matches by
    // name but is no file, and Classic.dat.bad is a longer name.
    EXPECT_EQ(PlatFileRemoveEveryCase(P("Classic.dat").c_str()), 3);
    EXPECT_EQ(Names(), (std::set<std::string>{"Classic.dat.bad", "Puzzle.dat", "classic.DAT", "file", "home"}));
    EXPECT_EQ(PlatFileRemoveEveryCase(P("Classic.dat").c_str()), 0);
    // A missing folder counts as nothing removed, not as an error.
    EXPECT_EQ(PlatFileRemoveEveryCase(P("none/Classic.dat").c_str()), 0);
}

} // namespace
