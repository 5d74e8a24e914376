// Games lost in play and the high-score file they leave in the install folder, read
// back through the file's own format (five records of a 32-byte name ending with a
// NUL and a little-endian 32-bit score, best first): a first score makes the file,
// a score between records enters at its rank with the typed name, and a score that
// only ties the fifth leaves the file untouched.  The rules are the test's own: a
// small Classic field that fills in a second and is never won; the game's score is
// set while it plays.
#include "game/app/CDriftfallApp.h"
#include "game/rooms/CGameRoom.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/GameFiles.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

using playtest::PlayDriver;

namespace {

struct Record {
    std::string name;
    int32_t score;
};

// The five records of a high-score file's bytes (an empty vector when the file is
// not 180 bytes long).
std::vector<Record> ReadTable(const std::string& bytes)
{
    std::vector<Record> table;
    if (bytes.size() != 5 * 36)
        return table;
    for (int i = 0; i < 5; i++) {
        const char* r = bytes.data() + 36 * i;
        uint32_t score = 0;
        for (int b = 0; b < 4; b++)
            score |= static_cast<uint32_t>(static_cast<unsigned char>(r[32 + b])) << (8 * b);
        table.push_back({std::string(r, strnlen(r, 32)), static_cast<int32_t>(score)});
    }
    return table;
}

std::string TableBytes(const std::vector<Record>& table)
{
    std::string bytes;
    for (const Record& r : table)
        bytes += gametest::HighScoreRecord(r.name, static_cast<uint32_t>(r.score));
    return bytes;
}

// Nothing to win (end balls break only when clicked and the meter never fills); balls
// drop one every fourth tick until sixty fill the field.
const char* const kRules = "[Driftfall]\nFPS=25\nLevels=1\nBreakEndBalls=MANUAL\nMaxPlayingBalls=60\n"
                           "[Physics]\nGravity=1.0\nSpeedCapFactor=1.5\n"
                           "[Defaults]\nBallDropRate=60\nNumRandomStartBalls=40\nMeterMax=100000\n"
                           "NumBallColors=3\nNumEndBalls=2\nScoringScheme=S\n[Level1]\nBackground=bg_night.tga\n"
                           "[S]\nLength3=100\n";

TEST(HighScorePlay, AGameOverEntersTheScoreAtItsRankInTheInstallFolder)
{
    kivtest::TempFolder config;
    std::filesystem::copy_file(std::filesystem::path(KIV_TEST_SOURCE_DIR) / ".." / "data" / "CONFIG" / "polydata.ini",
                               config.Path() / "polydata.ini");
    kivtest::WriteBytes(config.Path() / "Classic.ini", kRules);
    PlayDriver::Options o;
    o.mode = 0;
    o.seed = 13;
    o.configDir = config.Path().string();
    PlayDriver d(o);
    ASSERT_TRUE(d.Start()) << d.Failure();
    // The install folder as the game keeps it, with its own separators.
    std::string path = std::string(d.App()->GetInstallPath()) + "Classic.dat";
    std::replace(path.begin(), path.end(), '\\', '/');

    const int32_t score = 5000;
    const std::vector<Record> tied = {{"Ann", 9000}, {"Ben", 8000}, {"Cat", 7000}, {"Dan", 6000}, {"Eve", score}};
    const struct {
        const char* what;
        bool file;                  // a table is there before the game
        std::vector<Record> before; // its records
        std::vector<Record> after;
        bool written;
    } cases[] = {
        {"no file yet", false, {}, {{"Bot", score}, {"", 0}, {"", 0}, {"", 0}, {"", 0}}, true},
        {"room at rank 2",
         true,
         {{"Ann", 9000}, {"Ben", 5001}, {"Cat", 4999}, {"Dan", 1}, {"Eve", 0}},
         {{"Ann", 9000}, {"Ben", 5001}, {"Bot", score}, {"Cat", 4999}, {"Dan", 1}},
         true},
        {"a tie with the fifth", true, tied, tied, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Never written through: the driver's install folder may link to other files.
        std::filesystem::remove(path);
        struct stat was = {};
        if (c.file) {
            kivtest::WriteBytes(path, TableBytes(c.before));
            ASSERT_EQ(stat(path.c_str(), &was), 0);
        }
        d.BeginLevel(1);
        ASSERT_TRUE(d.StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_PLAYING; }, 200));
        d.Room()->GetScore().SetValue(score);
        const playtest::LevelResult r = d.PlayLevel(25 * 60, false);
        ASSERT_EQ(r.outcome, playtest::LEVEL_LOST) << d.Failure();
        ASSERT_EQ(d.Dialogs().back().kind, playtest::DLG_GAME_OVER);
        ASSERT_EQ(d.Dialogs().back().score, score);

        const std::vector<Record> after = ReadTable(kivtest::ReadBytes(path));
        ASSERT_EQ(after.size(), 5u) << "a table of five records";
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(after[i].name, c.after[i].name) << "record " << i;
            EXPECT_EQ(after[i].score, c.after[i].score) << "record " << i;
        }
        if (!c.written) {
            struct stat is = {};
            ASSERT_EQ(stat(path.c_str(), &is), 0);
            EXPECT_EQ(is.st_ino, was.st_ino) << "not written again";
            EXPECT_EQ(is.st_mtim.tv_sec, was.st_mtim.tv_sec);
            EXPECT_EQ(is.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
        }
    }
    EXPECT_EQ(d.Failure(), "");
}

} // namespace
