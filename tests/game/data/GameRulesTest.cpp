// The mode rules file: a table of files read in sequence (the current value as the
// default across modes, scoring schemes and drop schedules filled forward, frozen
// balls, ON words in any case, the mended and refused values), and the key tables
// walked row by row.
#include "game/data/CMyIniFile.h"
#include "game/data/GameRules.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The rules live in the global g_Rules and carry over from file to file, so they are reset before
// and after each test to keep one test's files out of the next.
class GameRulesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameRules(); }
    void TearDown() override { ResetGameRules(); }

    // Writes the text as a file and reads it as the room's entry does.
    int32_t Read(const std::string& text)
    {
        // Each call gets a new file name (Mode0.ini, Mode1.ini and so on), so no file overwrites
        // one read earlier in the same test.
        const std::string path = m_folder / ("Mode" + std::to_string(m_nFiles++) + ".ini");
        kivtest::WriteBytes(path, text);
        // The reader is a member and stays on the file read last. The drop schedule and frozen
        // ball tests rely on this when they pass m_reader on after Read.
        m_reader.Open(path.c_str());
        return ReadModeRules(m_reader, "Mode.ini");
    }

    kivtest::TempFolder m_folder;
    CMyIniFile m_reader;
    surftest::ErrorRecorder m_recorder;
    int m_nFiles = 0;
};

// The smallest file that is accepted, since Levels is the one key a file must have. Read second,
// it shows what becomes of keys that are missing.
const char* const kOneLevel = "[Driftfall]\nLevels=1\n";

// A row's files build on each other in order. The check then looks at g_Rules as the last file
// left it, and an empty list stands for a file that does not exist.
struct RulesCase {
    const char* what;
    std::vector<std::string> files; // read in this order
    int32_t result;                 // of the last read
    std::function<void()> check;
};

const RulesCase kRulesCases[] = {
    {"a mode without FPS plays at the last mode's FPS",
     {"[Driftfall]\nLevels=1\nFPS=30\n", kOneLevel},
     0,
     [] { EXPECT_EQ(g_Rules.nFPS, 30); }},
    {"the start values before any file has them",
     {kOneLevel},
     0,
     [] {
         // These are the values ResetGameRules leaves, seen through a file that sets none of them.
         EXPECT_EQ(g_Rules.nFPS, 25);
         EXPECT_FLOAT_EQ(g_Rules.fSpeedCapFactor, 3.0f);
         EXPECT_STREQ(g_Rules.szSnowArea, "NONE");
         EXPECT_EQ(g_Rules.levels[1].nMeterMax, 100);
         EXPECT_FLOAT_EQ(g_Rules.fRumbleStartPercent, 0.65f);
     }},
    {"a scoring scheme fills forward",
     {"[Driftfall]\nLevels=2\n[Defaults]\nScoringScheme=Easy\n[Level2]\nScoringScheme=None\n"
      "[Easy]\nLength1=10\nLength3=30\n"},
     0,
     [] {
         // The scheme gives lengths 1 and 3 only. Length 0 has nothing before it and is 0, length
         // 2 takes the 10 of length 1, and the 30 of length 3 runs on to the last entry, 99.
         EXPECT_EQ(g_Rules.scores[1][0], 0);
         EXPECT_EQ(g_Rules.scores[1][1], 10);
         EXPECT_EQ(g_Rules.scores[1][2], 10);
         EXPECT_EQ(g_Rules.scores[1][3], 30);
         EXPECT_EQ(g_Rules.scores[1][99], 30);
         // Level 2 names the scheme None, for which the file has no section, so there is nothing
         // to fill forward from.
         EXPECT_EQ(g_Rules.scores[2][50], 0) << "a scheme naming no section scores nothing";
     }},
    {"ON words in any case; other words are off",
     {"[Driftfall]\nLevels=3\nDriftfallThawsBalls=true\n[Level1]\nEarthquakeBall=on\n"
      "[Level2]\nEarthquakeBall=yes\nColorRemoveBalls=On\n"},
     0,
     [] {
         // This key is switched on by "true" and the level flags by "on". The word that counts
         // belongs to the key, so "yes" leaves EarthquakeBall off just as a missing key does.
         EXPECT_EQ(g_Rules.bDriftfallThawsBalls, 1);
         EXPECT_EQ(g_Rules.levels[1].bEarthquakeBall, 1);
         EXPECT_EQ(g_Rules.levels[2].bEarthquakeBall, 0);
         EXPECT_EQ(g_Rules.levels[2].bColorRemoveBalls, 1);
         EXPECT_EQ(g_Rules.levels[3].bEarthquakeBall, 0);
     }},
    {"a level's missing keys come from [Defaults]; a [Defaults] key stays from the last file",
     {"[Driftfall]\nLevels=1\n[Defaults]\nBackground=night.tga\nMeterMax=300\n",
      "[Driftfall]\nLevels=2\n[Defaults]\nMeterMax=200\n[Level2]\nBackground=dawn.tga\nMeterMax=250\n"},
     0,
     [] {
         // The second file's [Defaults] has no Background, so night.tga from the first file is
         // still the default and reaches level 1. Level 2 overrides it with its own key.
         EXPECT_STREQ(g_Rules.levels[1].szBackground, "night.tga");
         EXPECT_EQ(g_Rules.levels[1].nMeterMax, 200);
         EXPECT_STREQ(g_Rules.levels[2].szBackground, "dawn.tga");
         EXPECT_EQ(g_Rules.levels[2].nMeterMax, 250);
         EXPECT_EQ(g_Rules.levels[3].nMeterMax, 300) << "slots above Levels hold [Defaults] as it was before the file";
     }},
    {"fixed defaults do not carry over",
     {"[Driftfall]\nLevels=1\nSnowArea=PLAYFIELD\nRumbleStartPercent=0.8\n", kOneLevel},
     0,
     [] {
         // Unlike the FPS of the first row, these two keys return to their fixed defaults when a
         // file leaves them out, whatever the file before it said.
         EXPECT_STREQ(g_Rules.szSnowArea, "NONE");
         EXPECT_FLOAT_EQ(g_Rules.fRumbleStartPercent, 0.65f);
     }},
    {"Levels missing is refused", {"[Driftfall]\nFPS=30\n"}, 16, [] { EXPECT_EQ(g_Rules.nLevels, 0); }},
    {"Levels 0 is refused", {"[Driftfall]\nLevels=0\n"}, 16, [] {}},
    {"negative Levels are refused", {"[Driftfall]\nLevels=-4\n"}, 16, [] {}},
    {"a missing file is refused", {}, 16, [] {}},
    {"Levels above 30 read as 30",
     {"[Driftfall]\nLevels=45\n[Level30]\nMeterMax=77\n"},
     0,
     [] {
         // 45 is cut to 30 and [Level30] is still read. Levels count from 1, so index 30 must be a
         // valid slot of the array.
         EXPECT_EQ(g_Rules.nLevels, 30);
         EXPECT_EQ(g_Rules.levels[30].nMeterMax, 77);
     }},
    {"FPS below 1 reads as 1, above 1000 as 1000",
     {"[Driftfall]\nLevels=1\nFPS=0\n"},
     0,
     [] { EXPECT_EQ(g_Rules.nFPS, 1); }},
    {"a huge FPS", {"[Driftfall]\nLevels=1\nFPS=99999\n"}, 0, [] { EXPECT_EQ(g_Rules.nFPS, 1000); }},
    {"masses and the draining speed stay positive",
     {"[Driftfall]\nLevels=1\nEndBallMass=0\nBigEndBallMass=-3\nDrainingSpeed=-1\n"},
     0,
     [] {
         // Only the sign is checked; the replacement values themselves are not part of this test.
         EXPECT_GT(g_Rules.fEndBallMass, 0.0f);
         EXPECT_GT(g_Rules.fBigEndBallMass, 0.0f);
         EXPECT_GT(g_Rules.fDrainingSpeed, 0.0f);
     }},
    {"NumBallColors lies in 1..5",
     {"[Driftfall]\nLevels=2\n[Defaults]\nNumBallColors=0\n[Level2]\nNumBallColors=9\n"},
     0,
     [] {
         // 0 is raised to 1 and 9 is lowered to 5. Level 1 has no key of its own and so gets the
         // default after its correction, 1 and not 0.
         EXPECT_EQ(g_Rules.defaults.nNumBallColors, 1);
         EXPECT_EQ(g_Rules.levels[1].nNumBallColors, 1);
         EXPECT_EQ(g_Rules.levels[2].nNumBallColors, 5);
     }},
};

TEST_F(GameRulesTest, FilesReadInSequence)
{
    for (const RulesCase& c : kRulesCases) {
        // Rows are independent of each other; only the files within one row share state.
        ResetGameRules();
        // The recorder lives as long as the whole test, so old reports would spoil the count of
        // one per refusal below.
        surftest::Reports().clear();
        int32_t result = 0;
        // The loop below does nothing for an empty list, so the missing file is opened here
        // directly.
        if (c.files.empty()) {
            m_reader.Open((m_folder / "Missing.ini").c_str());
            result = ReadModeRules(m_reader, "Missing.ini");
        }
        for (const std::string& file : c.files)
            result = Read(file);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(surftest::Reports().size(), c.result ? 1u : 0u) << c.what << ": a refusal is reported once";
        // EXPECT lets the test run on after a failure, so the list is checked again before its
        // first element is used.
        if (c.result && !surftest::Reports().empty()) {
            EXPECT_NE(surftest::Reports()[0].text.find("Levels"), std::string::npos) << c.what;
        }
        c.check();
    }
}

// Every row of the tables: a value in the file is read into its variable, and a
// missing key keeps the current value unless its default is fixed.
TEST_F(GameRulesTest, EveryKeyOfTheTablesIsRead)
{
    // The level flag decides where a row's offset counts from: the start of one level's record, or
    // the start of the whole of g_Rules.
    struct Table {
        const ST_RULE_KEY* rows;
        int32_t count;
        bool level;
    };
    const Table tables[] = {{g_GameSettingKeys, g_nGameSettingKeys, false},
                            {g_LateSettingKeys, g_nLateSettingKeys, false},
                            {g_LevelKeys, g_nLevelKeys, true}};
    for (const Table& table : tables) {
        for (int32_t i = 0; i < table.count; i++) {
            const ST_RULE_KEY& row = table.rows[i];
            const std::string section = table.level ? "Level1" : row.pszSection;
            std::string value;
            switch (row.type) {
            case DRIFT_RULE_INT:
                value = "3";
                break;
            case DRIFT_RULE_FLOAT:
                value = "2.5";
                break;
            case DRIFT_RULE_TEXT:
                value = "word";
                break;
            case DRIFT_RULE_FLAG:
                // The word that means "on" comes from the row itself, as it differs between keys.
                value = row.pszTrue;
                break;
            }
            // The file already contains Levels=1. Writing the same value again means it does not
            // matter which of the two lines is taken.
            if (std::strcmp(row.pszKey, "Levels") == 0)
                value = "1";
            ResetGameRules();
            std::string file = "[Driftfall]\nLevels=1\n";
            // The text so far is still in [Driftfall], so a key of that section is simply appended
            // and needs no second heading.
            if (section != "Driftfall")
                file += "[" + section + "]\n";
            file += std::string(row.pszKey) + "=" + value + "\n";
            ASSERT_EQ(Read(file), 0) << row.pszKey;
            char* base = table.level ? reinterpret_cast<char*>(&g_Rules.levels[1]) : reinterpret_cast<char*>(&g_Rules);
            auto text = [&] { return std::string(base + row.offset); };
            auto number = [&]() -> double {
                if (row.type == DRIFT_RULE_FLOAT)
                    return *reinterpret_cast<float*>(base + row.offset);
                // Flags are read as 32-bit integers too, so numbers and flags share this branch.
                return *reinterpret_cast<int32_t*>(base + row.offset);
            };
            switch (row.type) {
            case DRIFT_RULE_INT:
                EXPECT_EQ(number(), std::strcmp(row.pszKey, "Levels") ? 3 : 1) << row.pszKey;
                break;
            case DRIFT_RULE_FLOAT:
                EXPECT_EQ(number(), 2.5) << row.pszKey;
                break;
            case DRIFT_RULE_TEXT:
                EXPECT_EQ(text(), "word") << row.pszKey;
                break;
            case DRIFT_RULE_FLAG:
                EXPECT_EQ(number(), 1) << row.pszKey;
                break;
            }
            if (table.level)
                continue; // [Defaults] stays: the level's own key is gone with the next file
            // The same key missing from the next file.
            ASSERT_EQ(Read(kOneLevel), 0);
            // Levels cannot be missing from an accepted file, so there is no default to check for
            // it.
            if (std::strcmp(row.pszKey, "Levels") == 0)
                continue;
            // What a missing key leaves depends on the row: a fixed text or number if bFixed is
            // set, otherwise the value of the file before, which is "word", 2.5, 1 for a flag or
            // 3.
            if (row.bFixed && row.type == DRIFT_RULE_TEXT)
                EXPECT_EQ(text(), row.pszFixed) << row.pszKey << " has a fixed default";
            else if (row.bFixed)
                EXPECT_FLOAT_EQ(static_cast<float>(number()), row.fFixed) << row.pszKey << " has a fixed default";
            else if (row.type == DRIFT_RULE_TEXT)
                EXPECT_EQ(text(), "word") << row.pszKey << " keeps its value";
            else
                EXPECT_EQ(number(), row.type == DRIFT_RULE_FLOAT ? 2.5 : (row.type == DRIFT_RULE_FLAG ? 1 : 3))
                    << row.pszKey << " keeps its value";
        }
    }
}

TEST_F(GameRulesTest, DropScheduleFillsForward)
{
    // Level 1 has no schedule number of its own and takes 1 from [Defaults], while level 2 names
    // 7.
    ASSERT_EQ(Read("[Driftfall]\nLevels=2\n[Defaults]\nBallDropSchedule=1\n[Level2]\nBallDropSchedule=7\n"
                   "[BallDropSchedule1]\nLength2=4\n[BallDropSchedule7]\nLength0=2\nLength5=-1\nLength9=6\n"),
              0);
    int32_t schedule[DRIFT_SCORE_LENGTHS];
    ReadBallDropSchedule(m_reader, 1, schedule);
    // Schedule 1 sets length 2 alone. The lengths before it are 0, and its 4 is carried up to 99.
    EXPECT_EQ(schedule[0], 0);
    EXPECT_EQ(schedule[1], 0);
    EXPECT_EQ(schedule[2], 4);
    EXPECT_EQ(schedule[99], 4);
    ReadBallDropSchedule(m_reader, 2, schedule);
    // The same array is used again, so the change from 0 to 2 also shows that the second call
    // overwrites what the first left.
    EXPECT_EQ(schedule[0], 2) << "the level's own schedule number";
    EXPECT_EQ(schedule[5], 2) << "-1 counts as missing";
    EXPECT_EQ(schedule[9], 6);
}

TEST_F(GameRulesTest, FrozenBallsStopAtTheFirstGapAndSkipUnknownColours)
{
    ASSERT_EQ(Read("[Driftfall]\nLevels=2\n[Defaults]\nNumBallColors=3\n"
                   "[Level1]\nStartCoords=10.0, 20.0\nFrozenBall1=2, 1.5, 2.5\nFrozenBall3=1, 5, 5\n"
                   "[Level2]\nFrozenBall1=3, 0, 0\nFrozenBall2=-1, 0, 0\nFrozenBall3=5, 7, 8\n"),
              0);
    ST_FROZEN_BALL balls[4];
    // Level 1 has balls 1 and 3 but no 2. Reading stops at that gap, so ball 3 is not counted.
    ASSERT_EQ(ReadFrozenBalls(m_reader, 1, balls, 4), 1);
    EXPECT_EQ(balls[0].nColor, 2);
    // Positions are relative to StartCoords: 10 + 1.5 = 11.5 and 20 + 2.5 = 22.5.
    EXPECT_FLOAT_EQ(balls[0].x, 11.5f);
    EXPECT_FLOAT_EQ(balls[0].y, 22.5f);
    // With three colours the valid numbers are 0 to 2. Balls 1 and 2 are present but have colours
    // 3 and -1, so they are passed over without ending the list, and ball 3 with colour 5 becomes
    // the first entry.
    ASSERT_EQ(ReadFrozenBalls(m_reader, 2, balls, 4), 1) << "colour 3 of three and a negative colour are skipped";
    EXPECT_EQ(balls[0].nColor, DRIFT_END_BALL_COLOR);
    // 31 is above the highest level, 30, and gives no balls.
    EXPECT_EQ(ReadFrozenBalls(m_reader, 31, balls, 4), 0);
}

} // namespace
