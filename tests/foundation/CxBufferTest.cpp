/*
 * Runs file opening, reading, writing, path helpers and folder scans against real files in a
 * temporary folder. Most files are created with native paths and then reached through engine paths
 * with backslashes, so path translation is tested along the way. Failures show up as return codes
 * and as reports gathered by an ErrorRecorder. The disc prompt switch and the read function are
 * global, so the fixture puts them back after a test. FindFileTest builds a folder tree on top of
 * the same fixture.
 */
#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"

#include "tests/support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kivtest::ErrorRecorder;
using kivtest::ReadBytes;
using kivtest::TempFolder;
using kivtest::WriteBytes;

namespace {

class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, so nothing is written relative
        // to an empty folder path.
        ASSERT_FALSE(m_folder.Path().empty());
        g_bUseDiscPrompt = 0;
    }
    void TearDown() override
    {
        g_bUseDiscPrompt = 0;
        // A read double left installed would go on cutting short the reads of later tests once its
        // budget is spent.
        CxFileSetReadFunc(nullptr);
    }
    // An engine path into the folder: "\" between the parts.
    std::string EnginePath(const std::string& relative) const
    {
        std::string path = m_folder.Path().string() + "\\" + relative;
        return path;
    }

    TempFolder m_folder;
    ErrorRecorder m_errors;
};

TEST_F(FileTest, MissingFileFailsAtOnceWithThePromptOff)
{
    const std::string path = EnginePath("missing.dat");
    CxFile file;
    EXPECT_EQ(file.Open(path.c_str(), KIV_FILE_DEFAULT), KIV_ERR_OPEN);
    EXPECT_FALSE(file.IsOpen());
    // One failed open gives exactly one report, and its text quotes the path as it was passed in,
    // backslash included.
    ASSERT_EQ(m_errors.Reports().size(), 1u);
    EXPECT_EQ(m_errors.Reports()[0].code, KIV_ERR_OPEN);
    EXPECT_EQ(m_errors.Reports()[0].text, "Could not open " + path);
}

// Disc prompt double: creates the missing file on its third prompt.
std::string g_promptedPath;
int g_prompts = 0;
// A disc prompt arrives through the same handler as ordinary reports and is told apart by its code
// alone. As long as the file is missing the open prompts again, so creating it on the third call
// is what ends the loop.
int PromptHandler(int32_t code, const char* text)
{
    if (code != KIV_ERR_CDMISSING)
        return 0; // an ordinary report
    EXPECT_STREQ(text, "Please insert the game's CD into your CD-ROM drive.");
    if (++g_prompts == 3)
        WriteBytes(g_promptedPath, "disc");
    return 0;
}

TEST_F(FileTest, DiscPromptRetriesReadsOnly)
{
    g_bUseDiscPrompt = 1;
    g_prompts = 0;
    g_promptedPath = m_folder / "cd.dat";
    g_pfnErrorHandler = PromptHandler;
    // The counter is global and may already be above zero, so only the difference counts.
    const int32_t countBefore = g_nErrorCount;
    CxFileBuffer buffer;
    // Prompts 1 and 2 change nothing; prompt 3 writes the 4 bytes of "disc", and the next attempt
    // succeeds.
    EXPECT_EQ(LoadFile(EnginePath("cd.dat").c_str(), buffer), 0);
    EXPECT_EQ(g_prompts, 3);
    EXPECT_EQ(g_nErrorCount, countBefore); // prompts are not counted as reports
    ASSERT_EQ(buffer.GetSize(), 4u);

    // Writes and creates never prompt.
    g_prompts = 0;
    CxFile write;
    // The parent folder does not exist, so both calls fail for a reason a read would prompt about,
    // with the prompt switch still on.
    EXPECT_EQ(write.Open(EnginePath("nofolder\\out.ini").c_str(), KIV_FILE_TEXT | KIV_FILE_TRUNCATE), KIV_ERR_OPEN);
    CxFile create;
    EXPECT_EQ(create.Create(EnginePath("nofolder\\new.tmp").c_str(), 0x22), KIV_ERR_OPEN);
    EXPECT_EQ(g_prompts, 0);

    // With nobody to answer the prompt the open fails instead of spinning.
    g_pfnErrorHandler = nullptr;
    CxFile orphan;
    EXPECT_EQ(orphan.Open(EnginePath("never.dat").c_str(), KIV_FILE_DEFAULT), KIV_ERR_OPEN);
}

TEST_F(FileTest, LoadFileOfAnEmptyFile)
{
    WriteBytes(m_folder / "empty.bin", "");
    CxFileBuffer buffer;
    EXPECT_EQ(LoadFile(EnginePath("empty.bin").c_str(), buffer), 0);
    EXPECT_EQ(buffer.GetSize(), 0u);
    // An empty file loads successfully and still has a null data pointer, so the return code, not
    // GetData, tells it from a failed load.
    EXPECT_EQ(buffer.GetData(), nullptr);
    // The buffer keeps the name as the caller gave it, in engine form.
    EXPECT_EQ(buffer.m_strFileName.Compare(EnginePath("empty.bin").c_str()), 0);
}

TEST_F(FileTest, LoadFileHoldsExactlyTheBytesAndCanBeReused)
{
    CxFileBuffer buffer;
    EXPECT_EQ(LoadFile(EnginePath("absent.bin").c_str(), buffer), KIV_ERR_OPEN);
    // The failed open reports first, then LoadFile adds a report of its own, hence index 1 below.
    ASSERT_EQ(m_errors.Reports().size(), 2u);
    EXPECT_EQ(m_errors.Reports()[1].text, "LoadFile() failed");

    // The explicit length keeps the zero byte: a, 0, b, CR, LF and c make 6 bytes. A load that
    // stopped at the zero or turned CR LF into LF would give another size.
    const std::string bytes("a\0b\r\nc", 6);
    WriteBytes(m_folder / "data.bin", bytes);
    // The buffer that took the failed load is used again without any reset.
    EXPECT_EQ(LoadFile(EnginePath("data.bin").c_str(), buffer), 0);
    ASSERT_EQ(buffer.GetSize(), bytes.size());
    EXPECT_EQ(std::memcmp(buffer.GetData(), bytes.data(), bytes.size()), 0);
}

// Read double: records the chunk sizes asked for, and comes up short once the
// budget of bytes is spent.
std::vector<size_t> g_chunks;
// Bytes CountingRead may still hand out; it goes down by what was really read.
size_t g_budget = 0;
// The size is recorded before it is cut to the budget, so g_chunks shows what was requested, not
// what was delivered. With the budget at 0 the result is 0, just like at the end of a file.
size_t CountingRead(void* buffer, size_t size, FILE* stream)
{
    g_chunks.push_back(size);
    size_t want = std::min(size, g_budget);
    size_t got = std::fread(buffer, 1, want, stream);
    g_budget -= got;
    return got;
}

TEST_F(FileTest, LargeReadsGoInChunks)
{
    const size_t kSize = 5000000;
    std::string bytes(kSize, 0);
    // i * 7 alone repeats every 256 bytes; the slow i / 1000 term breaks that up and helps the
    // compare notice a chunk stored at the wrong offset.
    for (size_t i = 0; i < kSize; i++)
        bytes[i] = static_cast<char>(i * 7 + i / 1000);
    WriteBytes(m_folder / "big.bin", bytes);

    g_chunks.clear();
    // Enough for the whole file, so no read comes up short and only the chunk sizes are under
    // test.
    g_budget = kSize;
    CxFileSetReadFunc(CountingRead);
    CxFileBuffer buffer;
    EXPECT_EQ(LoadFile(EnginePath("big.bin").c_str(), buffer), 0);
    // Two full chunks and the rest: 2097151 + 2097151 + 805698 = 5000000.
    EXPECT_EQ(g_chunks, (std::vector<size_t>{2097151, 2097151, 805698}));
    ASSERT_EQ(buffer.GetSize(), kSize);
    EXPECT_EQ(std::memcmp(buffer.GetData(), bytes.data(), kSize), 0);
    EXPECT_TRUE(m_errors.Reports().empty());
}

TEST_F(FileTest, ShortReadIsAnErrorOfLoadFile)
{
    WriteBytes(m_folder / "short.bin", std::string(5000000, 'x'));
    g_chunks.clear();
    // The first chunk takes 2097151 and leaves 902849. The second asks for 2097151 and gets only
    // those 902849, the third asks for 805698 and gets 0: two short chunks, two reports.
    g_budget = 3000000; // the file ends early while it is read
    CxFileSetReadFunc(CountingRead);
    CxFileBuffer buffer;
    EXPECT_EQ(LoadFile(EnginePath("short.bin").c_str(), buffer), KIV_ERR_READ);
    EXPECT_EQ(buffer.m_nError, KIV_ERR_READ);
    // The bytes that did arrive are not kept: after a failed read the buffer has no data.
    EXPECT_EQ(buffer.GetData(), nullptr);
    // Every short chunk is reported, and reading goes on with the next one.
    ASSERT_EQ(m_errors.Reports().size(), 2u);
    // Read errors name the file by its native path, unlike the open error, which quotes the engine
    // path.
    const std::string path = (m_folder.Path() / "short.bin").lexically_normal().string();
    EXPECT_EQ(m_errors.Reports()[0].text, "Unable to read 2097151 bytes from " + path);
    EXPECT_EQ(m_errors.Reports()[1].text, "Unable to read 805698 bytes from " + path);
}

TEST_F(FileTest, WritesToAReadOnlyFileAreIgnored)
{
    WriteBytes(m_folder / "keep.txt", "original");
    CxFile file;
    ASSERT_EQ(file.Open(EnginePath("keep.txt").c_str(), KIV_FILE_DEFAULT), 0);
    // Writing to a file opened for reading returns 0 and sends no report, so a 0 here does not
    // mean that bytes reached the file.
    EXPECT_EQ(file.Write("changed!", 8), 0);
    file.Close();
    EXPECT_EQ(ReadBytes(m_folder / "keep.txt"), "original");
    EXPECT_TRUE(m_errors.Reports().empty());
}

TEST_F(FileTest, CreateWriteSeekAndRead)
{
    CxFile file;
    ASSERT_EQ(file.Create(EnginePath("made.bin").c_str(), 0x22), 0);
    EXPECT_EQ(file.GetMode(), 0x22u);
    EXPECT_EQ(file.Write("0123456789", 10), 0);
    EXPECT_EQ(file.GetSize(), 10);
    EXPECT_EQ(file.Tell(), 10); // GetSize keeps the position
    // Seek counts from the start of the file: position 4, two bytes read, position 6. The third
    // byte of piece stays zero, so it can be compared as text.
    EXPECT_EQ(file.Seek(4), 0);
    char piece[3] = {};
    EXPECT_EQ(file.Read(piece, 2), 0);
    EXPECT_STREQ(piece, "45");
    EXPECT_EQ(file.Tell(), 6);
    file.Close();
    // A closed file answers 0 for size and position instead of an error code.
    EXPECT_EQ(file.GetSize(), 0);
    EXPECT_EQ(file.Tell(), 0);

    // Append and the create flag.
    ASSERT_EQ(file.Open(EnginePath("made.bin").c_str(), KIV_FILE_APPEND), 0);
    file.Write("ab", 2);
    file.Close();
    EXPECT_EQ(ReadBytes(m_folder / "made.bin"), "0123456789ab");
    // Opening is enough to make the file; nothing is written before Close.
    ASSERT_EQ(file.Open(EnginePath("fresh.bin").c_str(), KIV_FILE_CREATE | KIV_FILE_READWRITE), 0);
    file.Close();
    EXPECT_TRUE(fs::exists(m_folder / "fresh.bin"));
}

TEST_F(FileTest, ExclusiveCreateMakesOnlyNewPrivateFiles)
{
    const uint32_t mode = 0x22 | KIV_FILE_EXCLUSIVE;
    CxFile file;
    ASSERT_EQ(file.Create(EnginePath("cache.tmp").c_str(), mode), 0);
    file.Write("x", 1);
    file.Close();
    fs::perms perms = fs::status(m_folder / "cache.tmp").permissions();
    // The mask leaves the nine permission bits, which must be exactly 0600: nothing for group or
    // others.
    EXPECT_EQ(perms & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    CxFile again;
    // The name exists, so the create fails, and it does so without truncating: the "x" is still
    // there.
    EXPECT_EQ(again.Create(EnginePath("cache.tmp").c_str(), mode), KIV_ERR_OPEN);
    EXPECT_EQ(ReadBytes(m_folder / "cache.tmp"), "x");

    // A link planted under the name is not followed.
    fs::create_symlink(m_folder / "target.txt", m_folder / "planted.tmp");
    CxFile planted;
    EXPECT_EQ(planted.Create(EnginePath("planted.tmp").c_str(), mode), KIV_ERR_OPEN);
    // target.txt does not exist beforehand, so a create that went through the link would have made
    // it.
    EXPECT_FALSE(fs::exists(m_folder / "target.txt"));
}

TEST_F(FileTest, MixedCasePathWithBackslashesOpens)
{
    fs::create_directories(m_folder.Path() / "Data" / "Config");
    // The calls below spell this path in other cases, so on a case-sensitive file system the real
    // names have to be looked up without regard to case.
    WriteBytes(m_folder / "Data/Config/Rules.INI", "[Rules]\n");
    CxFileBuffer buffer;
    EXPECT_EQ(LoadFile(EnginePath("DATA\\config\\rules.ini").c_str(), buffer), 0);
    EXPECT_EQ(buffer.GetSize(), 8u);
    EXPECT_EQ(FileExists(EnginePath("data\\CONFIG\\RULES.ini").c_str()), 1);
    EXPECT_EQ(IsDirectory(EnginePath("data\\config").c_str()), 1);
    // The two checks exclude each other: a file is no directory, and a folder does not count as an
    // existing file.
    EXPECT_EQ(IsDirectory(EnginePath("data\\config\\rules.ini").c_str()), 0);
    EXPECT_EQ(FileExists(EnginePath("data").c_str()), 0);
}

TEST_F(FileTest, PathsTooLongAreRefused)
{
    const std::string longPath = EnginePath(std::string(300, 'n'));
    CxFile file;
    // A path over the limit has its own code, not the KIV_ERR_OPEN of a missing file.
    EXPECT_EQ(file.Open(longPath.c_str(), KIV_FILE_DEFAULT), KIV_ERR_PATH);
    CxFile created;
    EXPECT_EQ(created.Create(longPath.c_str(), 0x22), KIV_ERR_PATH);
    char out[KIV_MAX_PATH];
    // GetFullPath returns 1 on success and 0 on failure, the reverse of GetWorkingDir, and leaves
    // an empty string rather than a cut path.
    EXPECT_EQ(GetFullPath(out, longPath.c_str()), 0);
    EXPECT_STREQ(out, "");
}

TEST_F(FileTest, PathHelpers)
{
    WriteBytes(m_folder / "gone.txt", "x");
    // Removal ignores case too: the file on disk is gone.txt. The second call finds nothing and
    // says so with KIV_ERR_DELETE.
    EXPECT_EQ(RemoveFile(EnginePath("GONE.TXT").c_str()), 0);
    EXPECT_FALSE(fs::exists(m_folder / "gone.txt"));
    EXPECT_EQ(RemoveFile(EnginePath("gone.txt").c_str()), KIV_ERR_DELETE);

    char out[KIV_MAX_PATH];
    ASSERT_EQ(GetWorkingDir(out), 0);
    EXPECT_EQ(fs::path(out), fs::current_path());
    ASSERT_EQ(GetFullPath(out, "a\\b.txt"), 1);
    EXPECT_EQ(fs::path(out), fs::current_path() / "a" / "b.txt");
    ASSERT_EQ(GetWindowsDir(out), 0);
    EXPECT_EQ(IsDirectory(out), 1);
    char tiny[4];
    // A path that does not fit the given size is refused, not cut.
    EXPECT_EQ(GetWorkingDir(tiny, sizeof(tiny)), KIV_ERR_PATH);
}

using kivtest::ScopedEnv;

TEST_F(FileTest, TempDirFallsBackToTheWorkingFolder)
{
    char out[KIV_MAX_PATH];
    EXPECT_EQ(GetTempDir(nullptr), KIV_ERR_ARGUMENT);
    {
        // TEMP is set but names a folder that does not exist, so it is passed over; this is no
        // error, as the call still returns 0.
        ScopedEnv temp("TEMP", (m_folder / "missing").c_str());
        ASSERT_EQ(GetTempDir(out), 0);
        EXPECT_STREQ(out, ".\\");
    }
    {
        ScopedEnv temp("TEMP", nullptr), tmp("TMP", nullptr), tmpdir("TMPDIR", nullptr);
        ASSERT_EQ(GetTempDir(out), 0);
        EXPECT_STREQ(out, ".\\");
    }
    {
        // With TEMP unset TMP is used. Its closing "/" is replaced, not followed, by the "\" that
        // ends the result.
        ScopedEnv temp("TEMP", nullptr), tmp("TMP", (m_folder.Path().string() + "/").c_str());
        ASSERT_EQ(GetTempDir(out), 0);
        EXPECT_EQ(std::string(out), m_folder.Path().string() + "\\"); // one separator
    }
    {
        ScopedEnv temp("TEMP", std::string(400, 'x').c_str());
        ASSERT_EQ(GetTempDir(out), 0);
        EXPECT_STREQ(out, ".\\");
    }
}

// Sets up the cases a scan has to tell apart: extensions in either case, a dot file, a read-only
// file, a name without a dot, the near miss x.TGAX, and links to a folder and to a file.
class FindFileTest : public FileTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so that one is called by hand, before the tree
        // is built.
        FileTest::SetUp();
        const fs::path root = m_folder.Path();
        fs::create_directories(root / "sub" / "deeper");
        // Each file contains its own relative name, which makes the sizes known: "sub/d.tga" is 9
        // bytes.
        for (const char* name : {"a.TGA", "B.tga", "c.txt", ".hidden.tga", "ro.tga", "README", "sub/d.tga",
                                 "sub/deeper/e.TGA", "sub/x.TGAX"})
            WriteBytes((root / name).string(), name);
        fs::permissions(root / "ro.tga", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        fs::create_directory_symlink(root, root / "sub" / "loop"); // a loop back to the top
        fs::create_symlink(root / "a.TGA", root / "link.tga");
    }

    // Returns the paths in the order the scan delivers them, without sorting, so comparing with
    // Expect checks the order as well.
    std::vector<std::string> Scan(const std::string& pattern, uint32_t mask, int recursive)
    {
        CxFindFile find;
        EXPECT_EQ(find.Find(EnginePath(pattern).c_str(), mask, recursive), 0);
        std::vector<std::string> paths;
        for (CxFileEntry* e = find.GetFirst(); e; e = find.GetNext())
            paths.push_back(e->m_strPath.operator const char*());
        return paths;
    }

    // Expected full paths, in byte order.
    std::vector<std::string> Expect(std::vector<std::string> relative) const
    {
        for (std::string& r : relative)
            r = EnginePath(r);
        // Strings compare by byte value, so .hidden.tga comes before B.tga, and B.tga before
        // a.TGA.
        std::sort(relative.begin(), relative.end());
        return relative;
    }
};

TEST_F(FindFileTest, RecursiveScanInByteOrderSkipsLinkedFolders)
{
    EXPECT_EQ(Scan("*.TGA", 0, 1),
              Expect({"a.TGA", "B.tga", ".hidden.tga", "ro.tga", "link.tga", "sub\\d.tga", "sub\\deeper\\e.TGA"}));
    // Mask 16: only entries whose attributes are archive or nothing.
    EXPECT_EQ(Scan("*.TGA", KIV_ATTR_ARCHIVE, 1),
              Expect({"a.TGA", "B.tga", "link.tga", "sub\\d.tga", "sub\\deeper\\e.TGA"}));
    // A name without a dot is matched with one added: "README." finds README.
    EXPECT_EQ(Scan("*.tga;README.", KIV_ATTR_ARCHIVE, 0), Expect({"a.TGA", "B.tga", "README", "link.tga"}));
}

TEST_F(FindFileTest, EntriesCarryNameAttributesSizeAndFolders)
{
    CxFindFile find;
    ASSERT_EQ(find.Find(EnginePath("sub\\").c_str(), KIV_FIND_FOLDERS, 0), 0);
    std::vector<std::string> names;
    for (CxFileEntry* e = find.GetFirst(); e; e = find.GetNext()) {
        names.push_back(e->m_strName.operator const char*());
        if (e->m_strName.Compare("d.tga") == 0) {
            EXPECT_EQ(e->m_nAttributes, KIV_ATTR_ARCHIVE);
            EXPECT_EQ(e->m_nSize, 9u);
            EXPECT_GE(e->m_LastWrite.wYear, 2020);
        }
        if (e->m_strName.Compare("loop") == 0) {
            // The link to a folder is listed as a folder, although a recursive scan does not enter
            // it.
            EXPECT_EQ(e->m_nAttributes & KIV_ATTR_DIRECTORY, KIV_ATTR_DIRECTORY);
        }
    }
    // An empty pattern list is "*.*" (which also matches names without a dot);
    // "." is never listed, "..", like every other folder, is.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"..", "d.tga", "deeper", "loop", "x.TGAX"}));

    // A folder that does not exist gives an empty result, not an error, and the entries of the
    // previous Find are gone.
    EXPECT_EQ(find.Find(EnginePath("nothere\\*.*").c_str(), 0, 1), 0);
    EXPECT_EQ(find.GetFirst(), nullptr);
}

TEST_F(FileTest, SeekToEndAndItsErrors)
{
    WriteBytes(m_folder / "ten.bin", "0123456789");
    CxFile file;
    ASSERT_EQ(file.Open(EnginePath("ten.bin").c_str(), KIV_FILE_DEFAULT), 0);
    EXPECT_EQ(file.SeekToEnd(), 0);
    EXPECT_EQ(file.Tell(), 10);
    char byte = 0;
    EXPECT_NE(file.Read(&byte, 1), 0) << "nothing to read at the end";
    file.Close();
    // The failed read may have sent a report of its own; it just must not be a seek error.
    EXPECT_TRUE(m_errors.Reports().empty() || m_errors.Reports().back().code != KIV_ERR_SEEK);

    struct {
        const char* name;
        bool open;
        int64_t seek; // -1: SeekToEnd
    } const cases[] = {
        {"seek to the end of a closed file", false, -1},
        {"seek in a closed file", false, 3},
        {"seek before the start", true, -5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops reports left by the read above and by earlier cases, since exactly one is expected
        // per case.
        m_errors.Clear();
        CxFile f;
        if (c.open) {
            ASSERT_EQ(f.Open(EnginePath("ten.bin").c_str(), KIV_FILE_DEFAULT), 0);
        }
        // -1 is the mark for SeekToEnd, so a seek to -1 cannot be a case of its own; -5 covers
        // offsets before the start.
        const int32_t result = c.seek == -1 ? f.SeekToEnd() : f.Seek(c.seek);
        EXPECT_EQ(result, KIV_ERR_SEEK);
        EXPECT_EQ(f.m_nError, KIV_ERR_SEEK);
        ASSERT_EQ(m_errors.Reports().size(), 1u);
        EXPECT_EQ(m_errors.Reports()[0].code, KIV_ERR_SEEK);
        EXPECT_EQ(m_errors.Reports()[0].text,
                  c.seek == -1 ? std::string("Unable to seek to end") : "Unable to seek to " + std::to_string(c.seek));
    }
}

} // namespace
