// The debug settings: the values read from [Engine.Debug], the log path and flag
// mask, and the removal of an old log that touches nothing but a regular file.
#include "tests/support/FileTestSupport.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxLog.h"
#include "foundation/CxOption.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// InitDebug takes no arguments and reads its settings through g_pAppOptions, so the fixture puts a
// store of its own there and gives the previous one back afterwards.
class DebugSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = g_pAppOptions;
        g_pAppOptions = &m_options;
    }
    void TearDown() override
    {
        // Shut down while the test's store is still in place; m_options is destroyed with the
        // fixture soon after.
        ShutdownDebug();
        g_pAppOptions = m_saved;
    }
    // A change shows at the next InitDebug. Tests call that repeatedly without a ShutdownDebug in
    // between.
    void Set(const char* key, const char* value) { m_options.SetString("Engine.Debug", key, value); }

    CxOptions m_options;
    kivtest::TempFolder m_folder;

private:
    CxOptions* m_saved = nullptr;
};

TEST_F(DebugSettingsTest, DefaultsAndTheWorkingFolderLog)
{
    // The store is empty, so the values below are the built-in defaults.
    ASSERT_EQ(InitDebug(), 0);
    const ST_DEBUG_SETTINGS* s = GetDebugSettings();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->nAbortsOn, 1);
    EXPECT_EQ(s->nMessageBoxOn, 1);
    EXPECT_EQ(s->nDebugLevel, 4);
    EXPECT_EQ(s->nShowIO, 0);
    EXPECT_EQ(s->nMessageSpy, 0);
    EXPECT_EQ(s->nUseDebugBreak, 1);
    EXPECT_EQ(s->nLogFile, 1);
    EXPECT_EQ(s->nLogWindow, 1);
    const CxLog* log = GetDebugLog();
    ASSERT_NE(log, nullptr);
    char cwd[KIV_MAX_PATH];
    ASSERT_EQ(GetWorkingDir(cwd, sizeof cwd), 0);
    EXPECT_EQ(std::string(log->m_szPath), std::string(cwd) + "\\DEBUG.LOG");
    EXPECT_EQ(log->m_dwFlags, 0xF0000u | KIV_LOG_FILE | KIV_LOG_WINDOW);
    // Initialising sets the path but opens no file.
    EXPECT_EQ(log->m_pStream, nullptr);
    // Both getters answer null from here on, so s and log are not used any further.
    ShutdownDebug();
    EXPECT_EQ(GetDebugSettings(), nullptr);
    EXPECT_EQ(GetDebugLog(), nullptr);
}

TEST_F(DebugSettingsTest, FlagMaskFromLevelAndSwitches)
{
    struct Case {
        const char* level;
        const char* file;
        const char* window;
        uint32_t mask;
    } cases[] = {
        {"0", "0", "0", 0},
        {"1", "0", "0", 0x10000},
        {"2", "1", "0", 0x30000 | KIV_LOG_FILE},
        {"3", "0", "1", 0x70000 | KIV_LOG_WINDOW},
        {"4", "1", "1", 0xF0000 | KIV_LOG_FILE | KIV_LOG_WINDOW},
        {"9", "0", "0", 0xF0000},
        {"-1", "0", "0", 0xF0000},
    };
    // Level n sets n bits from bit 16 up: level 3 gives 7 << 16, or 0x70000. Levels outside 0 to
    // 4, such as 9 and -1, give all four bits, as level 4 does.
    for (const Case& c : cases) {
        Set("DebugLevel", c.level);
        Set("LogFile", c.file);
        Set("LogWindow", c.window);
        ASSERT_EQ(InitDebug(), 0);
        EXPECT_EQ(GetDebugLog()->m_dwFlags, c.mask) << "level " << c.level;
    }
}

TEST_F(DebugSettingsTest, ClearLogFileDeletesTheNamedFile)
{
    const std::string log = m_folder / "old.log";
    kivtest::WriteBytes(log, "stale");
    Set("LogFileName", log.c_str());
    Set("ClearLogFile", "0");
    ASSERT_EQ(InitDebug(), 0);
    // The first pass shows that naming a log does not delete it; the switch alone makes the
    // difference.
    EXPECT_TRUE(fs::exists(log)) << "kept without ClearLogFile";
    Set("ClearLogFile", "1");
    ASSERT_EQ(InitDebug(), 0);
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(std::string(GetDebugLog()->m_szPath), log);
    ASSERT_EQ(InitDebug(), 0); // nothing recreates it
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(DebugSettingsTest, ClearLogFileInTheWorkingFolderByDefault)
{
    const fs::path saved = fs::current_path();
    // The working folder belongs to the whole process. Up to the restore below, nothing may return
    // early, hence EXPECT for InitDebug and the result kept in gone.
    fs::current_path(m_folder.Path());
    kivtest::WriteBytes("DEBUG.LOG", "stale");
    Set("ClearLogFile", "1");
    EXPECT_EQ(InitDebug(), 0);
    const bool gone = !fs::exists(m_folder.Path() / "DEBUG.LOG");
    fs::current_path(saved);
    EXPECT_TRUE(gone);
}

TEST_F(DebugSettingsTest, ClearLogFileLeavesAnythingButARegularFile)
{
    const std::string target = m_folder / "precious.txt";
    kivtest::WriteBytes(target, "keep me");
    const std::string link = m_folder / "link.log";
    fs::create_symlink(target, link);
    const std::string folder = m_folder / "folder.log";
    fs::create_directory(folder);
    Set("ClearLogFile", "1");
    for (const std::string& path : {link, folder}) {
        Set("LogFileName", path.c_str());
        ASSERT_EQ(InitDebug(), 0);
        // symlink_status looks at the link itself; a plain exists on the path would follow it and
        // answer for the target.
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << path;
    }
    // Also rules out that the link was kept while the file behind it was emptied.
    EXPECT_EQ(kivtest::ReadBytes(target), "keep me");
}

// A log name that does not fit whole is refused: cut, it would name another file,
// which ClearLogFile would delete.  A name of 255 characters still fits.
TEST_F(DebugSettingsTest, ALogNameTooLongToKeepWholeIsRefusedAndItsCutNameIsLeftAlone)
{
    const std::string fits = kivtest::PathOfLength(m_folder.Path(), 255);
    kivtest::WriteBytes(fits, "another file");
    Set("ClearLogFile", "1");
    kivtest::ErrorRecorder errors(true);
    // This name has 259 characters, and its first 255 are exactly the existing file, so a cut name
    // would delete it.
    Set("LogFileName", (fits + ".log").c_str());
    ASSERT_EQ(InitDebug(), 0);
    EXPECT_TRUE(fs::exists(fits)) << "the file the cut name names was deleted";
    char cwd[KIV_MAX_PATH];
    ASSERT_EQ(GetWorkingDir(cwd, sizeof cwd), 0);
    // The refused name is replaced by the default one, so logging still has a path.
    EXPECT_EQ(std::string(GetDebugLog()->m_szPath), std::string(cwd) + "\\DEBUG.LOG") << "the default log";
    ASSERT_EQ(errors.Reports().size(), 1u);
    EXPECT_EQ(errors.Reports()[0].code, KIV_ERR_PATH);
    EXPECT_EQ(errors.Reports()[0].text.rfind("[Engine.Debug] LogFileName is longer than 255 characters", 0), 0u)
        << errors.Reports()[0].text;

    Set("LogFileName", fits.c_str());
    ASSERT_EQ(InitDebug(), 0);
    EXPECT_EQ(std::string(GetDebugLog()->m_szPath), fits);
    EXPECT_FALSE(fs::exists(fits)) << "a name that fits is the log, cleared";
    // Still the one report from the first call: a name of exactly 255 characters raises none.
    EXPECT_EQ(errors.Reports().size(), 1u);
}

// The class itself cuts an overlong path without complaint. The refusal tested above therefore has
// to happen before InitDebug hands a name to it.
TEST(CxLogTest, PathIsCutTo255Characters)
{
    const std::string path(300, 'p');
    CxLog log(path.c_str(), 7);
    EXPECT_EQ(std::string(log.m_szPath), std::string(255, 'p'));
    EXPECT_EQ(log.m_dwFlags, 7u);
    EXPECT_EQ(log.m_pStream, nullptr);
}

} // namespace
