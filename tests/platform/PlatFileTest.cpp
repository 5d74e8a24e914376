/*
 * Checks the platform's file calls against real files: path translation and lookup without regard
 * to case, opening and exclusive creation, the private temporary folder, folder listing, the
 * single-instance lock and the environment. Most tests build their input with plain system calls
 * in a folder that the fixture makes and removes, so the setup doesn't lean on the calls being
 * tested. The lock tests need a second process, so a forked child takes the lock and reports
 * through a pipe. Tests that change the working folder or the environment undo it, since both
 * belong to the whole process. Names that differ only in case must be able to exist side by side
 * in /tmp.
 */
#include "platform/PlatFile.h"
#include "tests/support/FifoWatchdog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A fresh folder per test (tests run in parallel processes), removed afterwards.
class PlatFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the X characters in place, hence an array and not a literal.
        char templ[] = "/tmp/kivtest-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root = templ;
    }
    void TearDown() override
    {
        // rm removes links without following them, so the link in Sub that points back at Sub does
        // no harm here.
        std::string cmd = "rm -rf '" + root + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Plain joining keeps backslashes, doubled separators and odd case as the test wrote them.
    std::string P(const std::string& rel) const { return root + "/" + rel; }
    // A failed ASSERT in a helper leaves just the helper. The failure is recorded, but the calling
    // test runs on.
    void MakeDir(const std::string& rel) const { ASSERT_EQ(mkdir(P(rel).c_str(), 0755), 0) << rel; }
    void MakeFile(const std::string& rel, const std::string& body = "x") const
    {
        FILE* f = std::fopen(P(rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::fwrite(body.data(), 1, body.size(), f);
        std::fclose(f);
    }
    // Returns the output text for a failed lookup as well, because the tests check what is written
    // in that case too.
    std::string Resolve(const std::string& path, int forCreate, int* result) const
    {
        char out[PATH_MAX];
        *result = PlatResolvePath(path.c_str(), out, sizeof out, forCreate);
        return out;
    }
    // Reads from the stream's current position and leaves it open for the caller to close.
    std::string ReadAll(FILE* f) const
    {
        std::string s;
        char buf[64];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            s.append(buf, n);
        return s;
    }
    std::string root;
};

TEST(PlatPathTest, TranslatesBackslashes)
{
    char out[32];
    EXPECT_EQ(PlatTranslatePath("RES\\Sub\\a.tga", out, sizeof out), 1);
    EXPECT_STREQ(out, "RES/Sub/a.tga");
    // Ten characters need eleven bytes with the terminator. The path is refused and the output
    // emptied, not cut short.
    EXPECT_EQ(PlatTranslatePath("0123456789", out, 10), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(PlatFileTest, ResolvesEachComponentWithoutRegardToCase)
{
    MakeDir("Res");
    MakeDir("Res/Sounds");
    MakeFile("Res/Sounds/Click.wav");
    MakeFile("Res/title.TGA");
    MakeFile("Res/both");
    MakeFile("Res/BOTH");
    // The expected text also counts where the result is 0: "RES/missing.tga" still comes back with
    // its folder corrected to "Res". "RES/Both" matches two files and neither exactly, and "BOTH"
    // wins because 'B' sorts before 'b' in byte order. Dots and a trailing separator are kept as
    // given, but a doubled separator becomes one.
    struct Case {
        const char* given;
        int forCreate;
        int result;
        const char* expected;
    } cases[] = {
        {"Res/Sounds/Click.wav", 0, 1, "Res/Sounds/Click.wav"},   // exact
        {"RES\\SOUNDS\\CLICK.WAV", 0, 1, "Res/Sounds/Click.wav"}, // upper-cased folders, "\"
        {"res/sounds/click.wav", 0, 1, "Res/Sounds/Click.wav"},
        {"RES/Title.tga", 0, 1, "Res/title.TGA"},
        {"RES/Both", 0, 1, "Res/BOTH"}, // several: smallest in byte order
        {"Res/both", 0, 1, "Res/both"}, // the exact name wins
        {"RES/missing.tga", 0, 0, "Res/missing.tga"},
        {"RES/missing.tga", 1, 1, "Res/missing.tga"}, // a new file keeps its name
        {"RES/TITLE.tga", 1, 1, "Res/title.TGA"},     // an existing one is found
        {"NoDir/x.tga", 1, 0, "NoDir/x.tga"},         // only the last may be missing
        {"RES/./SOUNDS/../Title.tga", 0, 1, "Res/./Sounds/../title.TGA"},
        {"Res//Sounds/", 0, 1, "Res/Sounds/"},
    };
    for (const Case& c : cases) {
        int result = -1;
        std::string out = Resolve(P(c.given), c.forCreate, &result);
        EXPECT_EQ(result, c.result) << c.given;
        EXPECT_EQ(out, P(c.expected)) << c.given;
    }
}

TEST_F(PlatFileTest, ResolvesRelativePathsFromTheWorkingFolder)
{
    MakeDir("Data");
    MakeFile("Data/Rules.ini");
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working folder is shared by the whole process, so both calls are made first and checked
    // once it is restored. An early exit between the two chdir calls would leave the process in a
    // folder about to be deleted.
    ASSERT_EQ(chdir(root.c_str()), 0);
    int result = 0;
    std::string out = Resolve("DATA\\RULES.INI", 0, &result);
    char full[PATH_MAX];
    // The folding works on the text alone: neither "sub" nor "x" exists. "sub\.." cancels out, "."
    // is dropped, and root + "/Data/x" remains.
    int fullOk = PlatGetFullPath("sub\\..\\Data\\.\\x", full, sizeof full);
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(out, "Data/Rules.ini");
    EXPECT_EQ(fullOk, 1);
    EXPECT_EQ(std::string(full), root + "/Data/x");
}

TEST(PlatPathTest, FullPathFoldsDotsAndSeparators)
{
    // ".." at the top stays at "/", doubled separators become one, and a trailing separator is
    // kept.
    struct Case {
        const char* given;
        const char* expected;
    } cases[] = {
        {"/a/b/../c", "/a/c"},
        {"/a/./b//c/", "/a/b/c/"},
        {"/../..", "/"},
        {"\\x\\y", "/x/y"},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_EQ(PlatGetFullPath(c.given, out, sizeof out), 1) << c.given;
        EXPECT_STREQ(out, c.expected) << c.given;
    }
    char small[4];
    // "/abcdef" needs eight bytes with its terminator and gets four, so the call fails and leaves
    // an empty string.
    EXPECT_EQ(PlatGetFullPath("/abcdef", small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

TEST_F(PlatFileTest, OpensThroughResolutionAndCreatesWithTheGivenName)
{
    MakeDir("Save");
    MakeFile("Save/Scores.dat", "abc");
    FILE* f = PlatFileOpen(P("SAVE\\scores.DAT").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "abc");
    std::fclose(f);

    f = PlatFileOpen(P("SAVE\\New.ini").c_str(), "wt");
    ASSERT_NE(f, nullptr);
    std::fputs("k=v\n", f);
    std::fclose(f);
    struct stat st;
    // stat is exact about case, so this shows that the folder was found as "Save" and the new file
    // kept the spelling it was given.
    EXPECT_EQ(stat(P("Save/New.ini").c_str(), &st), 0);

    // Append goes to the existing file whatever the case.
    f = PlatFileOpen(P("save/SCORES.dat").c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("d", f);
    std::fclose(f);
    f = PlatFileOpen(P("Save/Scores.dat").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    // "abc" followed by "d" shows that the append reached the old file and did not start a second
    // one in another spelling.
    EXPECT_EQ(ReadAll(f), "abcd");
    std::fclose(f);

    EXPECT_EQ(PlatFileOpen(P("Save/none.dat").c_str(), "rb"), nullptr);
    EXPECT_EQ(PlatFileOpen(P("SAVE").c_str(), "rb"), nullptr); // folders are not files
    // A missing folder is not created, even for writing.
    EXPECT_EQ(PlatFileOpen(P("Nowhere/x").c_str(), "wb"), nullptr);
}

TEST_F(PlatFileTest, ExistsRemoveAndIsDirectory)
{
    MakeDir("Dir");
    MakeFile("Dir/File.txt");
    EXPECT_EQ(PlatFileExists(P("dir/file.txt").c_str()), 1);
    EXPECT_EQ(PlatFileExists(P("dir").c_str()), 0);
    EXPECT_EQ(PlatFileExists(P("dir/other").c_str()), 0);
    EXPECT_EQ(PlatIsDirectory(P("DIR").c_str()), 1);
    EXPECT_EQ(PlatIsDirectory(P("Dir/File.txt").c_str()), 0);
    EXPECT_EQ(PlatIsDirectory(P("none").c_str()), 0);
    // The folder still holds its file here. The next line removes that file and needs this call to
    // have left it in place.
    EXPECT_EQ(PlatFileRemove(P("DIR").c_str()), 0); // not a folder
    EXPECT_EQ(PlatFileRemove(P("DIR\\FILE.TXT").c_str()), 1);
    EXPECT_EQ(PlatFileExists(P("Dir/File.txt").c_str()), 0);
    // Removing a file that is already gone reports 0.
    EXPECT_EQ(PlatFileRemove(P("Dir/File.txt").c_str()), 0);
}

TEST_F(PlatFileTest, ExistenceIsAskedWithoutOpeningSoAPipeNeverBlocks)
{
    // Opening a pipe for reading waits until someone opens it for writing, so an existence check
    // that opened the file would hang here. The checks on Fed and on the elapsed time would show
    // it.
    kivtest::FifoWatchdog fifo(P("startup.lua"));
    ASSERT_TRUE(fifo.Made());
    EXPECT_EQ(PlatFileExists(P("startup.lua").c_str()), 0) << "a pipe is no file";
    // The name in another case has to be found by searching the folder, and that path must not
    // open the pipe either.
    EXPECT_EQ(PlatFileExists(P("STARTUP.LUA").c_str()), 0);
    EXPECT_FALSE(fifo.Fed()) << "the test opened the pipe and waited for a writer";
    EXPECT_LT(fifo.SecondsSinceStart(), 0.5);
    EXPECT_EQ(PlatFileExists("/dev/null"), 0) << "nor is a device";
    MakeFile("plain.lua");
    // The answer depends on what the link leads to, not on the link itself.
    ASSERT_EQ(symlink(P("plain.lua").c_str(), P("link.lua").c_str()), 0);
    EXPECT_EQ(PlatFileExists(P("link.lua").c_str()), 1) << "a link to a file is the file";
}

TEST_F(PlatFileTest, ExclusiveCreateIsPrivateAndRefusesExistingNamesAndLinks)
{
    FILE* f = PlatFileCreateExclusive(P("new.tmp").c_str());
    ASSERT_NE(f, nullptr);
    std::fputs("payload", f);
    // C requires a repositioning call between writing and reading on the same stream. It also
    // brings the position back to the start for ReadAll.
    std::rewind(f);
    EXPECT_EQ(ReadAll(f), "payload"); // "w+b": readable too
    std::fclose(f);
    struct stat st;
    ASSERT_EQ(stat(P("new.tmp").c_str(), &st), 0);
    // Only the owner may read or write the file, which is narrower than a plain create under the
    // usual umask.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_EQ(PlatFileCreateExclusive(P("new.tmp").c_str()), nullptr);
    // The system itself would accept this name as a different file, so the refusal comes from the
    // lookup without regard to case.
    EXPECT_EQ(PlatFileCreateExclusive(P("NEW.TMP").c_str()), nullptr); // taken in another case

    // A planted link, to an existing file or to nothing, is never followed.
    MakeFile("target", "keep");
    ASSERT_EQ(symlink(P("target").c_str(), P("link").c_str()), 0);
    ASSERT_EQ(symlink(P("absent").c_str(), P("dangling").c_str()), 0);
    // Cleared first, so that EEXIST below can't be left over from an earlier call.
    errno = 0;
    EXPECT_EQ(PlatFileCreateExclusive(P("link").c_str()), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(PlatFileCreateExclusive(P("dangling").c_str()), nullptr);
    // Creating through the dangling link would have made this file, so it must still be missing.
    EXPECT_NE(stat(P("absent").c_str(), &st), 0);
    f = std::fopen(P("target").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(ReadAll(f), "keep");
    std::fclose(f);
}

TEST_F(PlatFileTest, PrivateTempDirIsMadeOnceAndKeptPrivate)
{
    char a[PATH_MAX];
    char b[PATH_MAX];
    // The separator at the end, a backslash here, must not lead to a different folder from the
    // call below.
    ASSERT_EQ(PlatGetPrivateTempDir((root + "\\").c_str(), a, sizeof a), 1);
    ASSERT_EQ(PlatGetPrivateTempDir(root.c_str(), b, sizeof b), 1);
    EXPECT_STREQ(a, b);
    // rfind with position 0 tests whether the text begins with the prefix.
    EXPECT_EQ(std::string(a).rfind(root + "/kiv-", 0), 0u) << a;
    struct stat st;
    // lstat looks at the name itself, so a link to a folder would not pass the check below.
    ASSERT_EQ(lstat(a, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Gone (or swapped for something else): a new one is made.
    ASSERT_EQ(rmdir(a), 0);
    // The new folder's name is not compared with the old one, since just its being there again
    // matters.
    ASSERT_EQ(PlatGetPrivateTempDir(root.c_str(), b, sizeof b), 1);
    ASSERT_EQ(lstat(b, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(PlatGetPrivateTempDir(P("missing").c_str(), b, sizeof b), 0);
}

// What one listing reported for a name. isSymlink starts at -1, which is neither answer, so an
// entry that was not filled in matches neither 0 nor 1.
struct Listed {
    uint32_t attributes = 0;
    uint32_t size = 0;
    int isSymlink = -1;
    PlatSystemTime time{};
    int seen = 0;
};

TEST_F(PlatFileTest, ListsEntriesWithAttributesSizeTimeAndLinks)
{
    MakeDir("Sub");
    MakeFile("Data.bin", std::string(1234, 'z'));
    MakeFile(".hidden");
    MakeFile("locked.txt");
    ASSERT_EQ(chmod(P("locked.txt").c_str(), 0444), 0);
    // The link leads back to the folder that holds it, so a walk that followed links would go
    // round without end.
    ASSERT_EQ(symlink(P("Sub").c_str(), P("Sub/loop").c_str()), 0); // a link to its own folder
    ASSERT_EQ(symlink(P("gone").c_str(), P("dangling").c_str()), 0);
    // 2001-09-09 01:46:40.250 UTC, a Sunday.
    struct timespec times[2] = {{1000000000, 250000000}, {1000000000, 250000000}};
    // Set after the file is written, because writing would move the time again. The second element
    // is the modification time.
    ASSERT_EQ(utimensat(AT_FDCWD, P("Data.bin").c_str(), times, 0), 0);

    std::map<std::string, Listed> seen;
    PlatDir* dir = PlatDirOpen(P("").c_str());
    ASSERT_NE(dir, nullptr);
    PlatDirEntry e;
    while (PlatDirNext(dir, &e)) {
        // The name becomes a key of its own in the map, since e is filled again on the next pass.
        Listed& l = seen[e.name];
        l.attributes = e.attributes;
        l.size = e.size;
        l.isSymlink = e.isSymlink;
        l.time = e.lastWrite;
        l.seen++;
    }
    PlatDirClose(dir);

    EXPECT_EQ(seen.count("."), 1u);
    EXPECT_EQ(seen.count(".."), 1u);
    // A leading dot makes a name hidden, as with ".hidden" below, but "." itself is an exception.
    EXPECT_EQ(seen["."].attributes & PLAT_ATTR_HIDDEN, 0u);
    // The attributes are compared whole, so an extra bit would fail the test as well.
    EXPECT_EQ(seen["Sub"].attributes, uint32_t(PLAT_ATTR_DIRECTORY));
    EXPECT_EQ(seen["Data.bin"].attributes, uint32_t(PLAT_ATTR_ARCHIVE));
    EXPECT_EQ(seen["Data.bin"].size, 1234u);
    EXPECT_EQ(seen[".hidden"].attributes, uint32_t(PLAT_ATTR_ARCHIVE | PLAT_ATTR_HIDDEN));
    // Mode 0444 has no write bit, which is reported as read-only.
    EXPECT_EQ(seen["locked.txt"].attributes, uint32_t(PLAT_ATTR_ARCHIVE | PLAT_ATTR_READONLY));
    // A link whose target is missing is still listed.
    EXPECT_EQ(seen["dangling"].isSymlink, 1);
    EXPECT_EQ(seen["Data.bin"].isSymlink, 0);
    // The fields are in UTC: 1000000000 seconds fall at 01:46:40, 250000000 nanoseconds are 250
    // milliseconds, and day of week 0 is Sunday.
    const PlatSystemTime& t = seen["Data.bin"].time;
    EXPECT_EQ(t.wYear, 2001);
    EXPECT_EQ(t.wMonth, 9);
    EXPECT_EQ(t.wDay, 9);
    EXPECT_EQ(t.wDayOfWeek, 0);
    EXPECT_EQ(t.wHour, 1);
    EXPECT_EQ(t.wMinute, 46);
    EXPECT_EQ(t.wSecond, 40);
    EXPECT_EQ(t.wMilliseconds, 250);

    // The link inside Sub is a folder by its target and flagged as a link.
    dir = PlatDirOpen(P("SUB").c_str());
    ASSERT_NE(dir, nullptr);
    // Without this flag the loop would pass even if "loop" were never listed.
    int found = 0;
    while (PlatDirNext(dir, &e)) {
        if (std::strcmp(e.name, "loop") != 0)
            continue;
        found = 1;
        EXPECT_EQ(e.isSymlink, 1);
        EXPECT_EQ(e.attributes & PLAT_ATTR_DIRECTORY, uint32_t(PLAT_ATTR_DIRECTORY));
    }
    PlatDirClose(dir);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(PlatDirOpen(P("none").c_str()), nullptr);
}

// A child process that takes a lock (the function, true when it holds it) and keeps
// it until released, as another running program would.
class LockHolder {
public:
    // Returns once the child has reported, so Holding is settled and the test needs no waiting of
    // its own. The child starts with a copy of the parent's memory, so what take captured by
    // reference is valid there.
    explicit LockHolder(const std::function<bool()>& take)
    {
        // After a failure here m_child stays -1: Holding is false and Release returns -1.
        if (pipe(m_ready) != 0 || pipe(m_release) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            char ok = take() ? 'y' : 'n';
            ssize_t w = write(m_ready[1], &ok, 1);
            char c;
            // Blocks until Release writes its byte, and the lock stays held for that long.
            ssize_t r = read(m_release[0], &c, 1);
            // _exit leaves without running destructors or the rest of the test, which would
            // otherwise delete the folder under the parent. Ending the process closes its files,
            // and that frees the lock.
            _exit(w == 1 && r >= 0 ? 0 : 1);
        }
        char ok = 0;
        m_bHolding = m_child > 0 && read(m_ready[0], &ok, 1) == 1 && ok == 'y';
    }
    ~LockHolder()
    {
        // Does nothing more if the test has already released the child, since m_child is then -1.
        Release();
        for (int fd : {m_ready[0], m_ready[1], m_release[0], m_release[1]})
            if (fd >= 0)
                close(fd);
    }
    bool Holding() const { return m_bHolding; }
    // Lets the child end; its exit status (0 when all went well).
    int Release()
    {
        int status = -1;
        // Waiting for the child means the lock is free when this returns, so a test may try to
        // take it at once. A child that was never started or is already released gives -1.
        if (m_child > 0 && write(m_release[1], "x", 1) == 1 && waitpid(m_child, &status, 0) == m_child)
            status = WEXITSTATUS(status);
        m_child = -1;
        return status;
    }

private:
    // In each pair, element 0 is read from and element 1 is written to.
    int m_ready[2] = {-1, -1};
    int m_release[2] = {-1, -1};
    pid_t m_child = -1;
    bool m_bHolding = false;
};

// The lock file of another program, held by flock; as another user when uid differs.
bool FlockAs(const std::string& path, uid_t uid)
{
    // Giving up root this way can't be undone, so a call with another uid belongs in a LockHolder
    // child and not in the test process.
    if (uid != geteuid() && setuid(uid) != 0)
        return false;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0666);
    // The descriptor stays open because closing it would drop the lock. LOCK_NB makes a taken lock
    // fail at once; otherwise the child would wait and LockHolder's constructor with it.
    return fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
}

TEST_F(PlatFileTest, SingleInstanceLockHeldByAnotherProcessRefusesTheSecond)
{
    LockHolder holder([this] {
        PlatInstanceLock* lock = nullptr;
        return PlatInstanceLockAcquire("Drift Game", root.c_str(), &lock) == 1;
    });
    ASSERT_TRUE(holder.Holding());

    PlatInstanceLock* lock = nullptr;
    // 0 means that another process holds the lock, 1 that it was taken, and -1, in a later test,
    // that it could not be made.
    EXPECT_EQ(PlatInstanceLockAcquire("Drift Game", root.c_str(), &lock), 0);
    EXPECT_EQ(lock, nullptr);
    PlatInstanceLock* other = nullptr;
    EXPECT_EQ(PlatInstanceLockAcquire("Other", root.c_str(), &other), 1); // another name is free
    PlatInstanceLockRelease(other);

    EXPECT_EQ(holder.Release(), 0);
    // The holder is gone: the lock is free again.
    EXPECT_EQ(PlatInstanceLockAcquire("Drift Game", root.c_str(), &lock), 1);
    EXPECT_NE(lock, nullptr);
    PlatInstanceLockRelease(lock);
}

// The file name the platform code is expected to use: for user id 1000, "Drift Game" gives "Drift
// Game-1000.lock". A change of that pattern has to be made here too.
std::string LockName(const std::string& app) { return app + "-" + std::to_string(geteuid()) + ".lock"; }

TEST_F(PlatFileTest, SingleInstanceLockNamesExactlyItsOwnFile)
{
    const std::string lower = P(LockName("drift game"));
    // Most calls tested here look names up without regard to case. If the lock did so, it would
    // land on this held file and report another instance.
    LockHolder other([&lower] { return FlockAs(lower, geteuid()); });
    ASSERT_TRUE(other.Holding());
    PlatInstanceLock* lock = nullptr;
    EXPECT_EQ(PlatInstanceLockAcquire("Drift Game", root.c_str(), &lock), 1)
        << "a lock of a name that differs only in case is another program's";
    EXPECT_TRUE(std::ifstream(P(LockName("Drift Game"))).good());
    PlatInstanceLockRelease(lock);
}

TEST_F(PlatFileTest, SingleInstanceLockThatCannotBeMadeIsNoOtherInstance)
{
    MakeDir(LockName("Folder"));
    MakeFile("target");
    // The target is an ordinary file that could be locked, so the refusal is due to the link
    // itself.
    ASSERT_EQ(symlink(P("target").c_str(), P(LockName("Link")).c_str()), 0);
    const struct {
        const char* name;
        const char* folder;
    } cases[] = {
        {"Folder", nullptr},      // a folder has the lock's name
        {"Link", nullptr},        // a link has it
        {"Game", "/nonexistent"}, // the folder is missing
    };
    for (const auto& c : cases) {
        PlatInstanceLock* lock = nullptr;
        const std::string folder = c.folder ? c.folder : root;
        // The result must be -1 and not 0, so that a caller can tell a lock that can't be made
        // from a program that is already running.
        EXPECT_EQ(PlatInstanceLockAcquire(c.name, folder.c_str(), &lock), -1) << c.name;
        EXPECT_EQ(lock, nullptr);
    }
    // Another user's file of the name, held by that user: no instance of ours.
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's lock needs root to be made";
    const std::string path = P(LockName("Shared"));
    MakeFile(LockName("Shared"));
    // mkdtemp makes the folder 0700, and the other user could not reach the file in it.
    ASSERT_EQ(chmod(root.c_str(), 0777), 0);
    ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    LockHolder stranger([&path] { return FlockAs(path, 65534); });
    ASSERT_TRUE(stranger.Holding());
    PlatInstanceLock* lock = nullptr;
    EXPECT_EQ(PlatInstanceLockAcquire("Shared", root.c_str(), &lock), -1);
    EXPECT_EQ(lock, nullptr);
}

// Sets (null: clears) an environment variable until the end of the scope.
class EnvSetting {
public:
    // The old value is copied because later changes to the environment may invalidate the pointer
    // from getenv. m_had keeps an unset variable apart from one set to an empty text, so each is
    // restored as it was.
    EnvSetting(const char* name, const char* value) : m_name(name)
    {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        m_old = old ? old : "";
        Set(value);
    }
    ~EnvSetting() { Set(m_had ? m_old.c_str() : nullptr); }
    // May be called repeatedly; the value saved by the constructor is left alone.
    void Set(const char* value)
    {
        if (value)
            setenv(m_name.c_str(), value, 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had;
};

TEST_F(PlatFileTest, SingleInstanceLockLivesInTheUsersRuntimeFolder)
{
    MakeDir("runtime");
    MakeDir("temp");
    MakeFile("file");
    const std::string runtime = P("runtime");
    const std::string missing = P("missing");
    const std::string file = P("file");
    const struct {
        const char* runtime; // null: unset
        const char* where;
    } cases[] = {
        {runtime.c_str(), "runtime"}, {nullptr, "temp"},      {"", "temp"},
        {"relative/runtime", "temp"}, // a relative path is no runtime folder
        {missing.c_str(), "temp"},    {file.c_str(), "temp"},
    };
    const std::string temp = P("temp");
    // Stands in for the fallback folder, so the real temporary folder is not touched by the cases
    // that end up there.
    EnvSetting tmpdir("TMPDIR", temp.c_str());
    EnvSetting xdg("XDG_RUNTIME_DIR", nullptr);
    for (const auto& c : cases) {
        const char* what = c.runtime ? c.runtime : "unset";
        xdg.Set(c.runtime);
        PlatInstanceLock* lock = nullptr;
        // With a null folder the call picks the place itself, from XDG_RUNTIME_DIR or else TMPDIR.
        EXPECT_EQ(PlatInstanceLockAcquire("Placed", nullptr, &lock), 1) << what;
        EXPECT_TRUE(std::ifstream(P(std::string(c.where) + "/" + LockName("Placed"))).good()) << what;
        PlatInstanceLockRelease(lock);
        // Both places are cleared whichever was used, so a file left from one case can't satisfy
        // the next. Unlinking a name that isn't there just fails.
        unlink(P("runtime/" + LockName("Placed")).c_str());
        unlink(P("temp/" + LockName("Placed")).c_str());
    }
}

TEST(PlatEnvTest, ReadsEnvironmentAndWorkingFolder)
{
    setenv("KIV_TEST_VALUE", "v1", 1);
    ASSERT_NE(PlatGetEnv("KIV_TEST_VALUE"), nullptr);
    EXPECT_STREQ(PlatGetEnv("KIV_TEST_VALUE"), "v1");
    unsetenv("KIV_TEST_VALUE");
    // An unset variable reads as null, not as an empty text.
    EXPECT_EQ(PlatGetEnv("KIV_TEST_VALUE"), nullptr);
    char cwd[PATH_MAX];
    char out[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(PlatGetWorkingDir(out, sizeof out), 1);
    EXPECT_STREQ(out, cwd);
    // Two bytes hold one character and the terminator, and a longer path is refused rather than
    // cut.
    char tiny[2];
    EXPECT_EQ(PlatGetWorkingDir(tiny, sizeof tiny), 0);
}

} // namespace
