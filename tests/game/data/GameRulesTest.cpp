// The mode rules file: a table of files read in sequence (the current value as the
// default across modes, scoring schemes and drop schedules filled forward, frozen
// balls, ON words in any case, the mended and refused values), and the key tables
// walked row by row.
#include "game/data/CMyIniFile.h"
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/data/ValueRange.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The rules live in the global g_Rules, where a value from one file becomes the default for the
// next. Each test is therefore wrapped in two resets: one so that it does not start from another
// test's values, one so that it leaves none behind. m_reader stays open after Read, and the tests
// pass it on to ReadBallDropSchedule and ReadFrozenBalls, which read further sections of the same
// file.
class GameRulesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGameRules(); }
    void TearDown() override { ResetGameRules(); }

    // Writes the text as a file and reads it as the room's entry does.
    int32_t Read(const std::string& text)
    {
        // The counter gives every text its own path (Mode0.ini, Mode1.ini, ...), so files read in
        // sequence within one test never overwrite each other.
        const std::string path = m_folder / ("Mode" + std::to_string(m_nFiles++) + ".ini");
        kivtest::WriteBytes(path, text);
        m_reader.Open(path.c_str());
        return ReadModeRules(m_reader, "Mode.ini");
    }

    kivtest::TempFolder m_folder;
    CMyIniFile m_reader;
    surftest::ErrorRecorder m_recorder;
    int m_nFiles = 0;
};

// The smallest file that is accepted: Levels is the one key a file must have. With every other key
// missing, reading it after another file shows which values carry over and which fall back.
const char* const kOneLevel = "[Driftfall]\nLevels=1\n";

// One row of the sequence test. The files are read one after another with no reset between them,
// and check then looks at the g_Rules they leave behind. An empty file list stands for a file that
// does not exist.
struct RulesCase {
    const char* what;
    std::vector<std::string> files; // read in this order
    int32_t result;                 // of the last read
    std::function<void()> check;
    // Searched for as a part of the report, so a row may give just the telling piece of it. With
    // null the reads must stay silent.
    const char* reported = nullptr; // text of the one report of all the reads (null: none)
};

// Level slots count from 1, so levels[1] belongs to [Level1]. Out-of-range values are not all
// treated alike, and the rows pin down which are held to the nearest limit, which keep the value
// in force and which refuse the file.
const RulesCase kRulesCases[] = {
    {"a mode without FPS plays at the last mode's FPS",
     {"[Driftfall]\nLevels=1\nFPS=30\n", kOneLevel},
     0,
     [] { EXPECT_EQ(g_Rules.nFPS, 30); }},
    {"the start values before any file has them",
     {kOneLevel},
     0,
     [] {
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
         // Lengths below the first one given score 0, and each given length then holds until the
         // next: Length1=10 covers 1 and 2, Length3=30 covers 3 up to 99. Level 1 has no section
         // and takes Easy from [Defaults]; level 2 names None, for which the file has no section.
         EXPECT_EQ(g_Rules.scores[1][0], 0);
         EXPECT_EQ(g_Rules.scores[1][1], 10);
         EXPECT_EQ(g_Rules.scores[1][2], 10);
         EXPECT_EQ(g_Rules.scores[1][3], 30);
         EXPECT_EQ(g_Rules.scores[1][99], 30);
         EXPECT_EQ(g_Rules.scores[2][50], 0) << "a scheme naming no section scores nothing";
     }},
    {"ON words in any case; other words are off",
     {"[Driftfall]\nLevels=3\nDriftfallThawsBalls=true\n[Level1]\nEarthquakeBall=on\n"
      "[Level2]\nEarthquakeBall=yes\nColorRemoveBalls=On\n"},
     0,
     [] {
         // A flag is on only if its text matches the on word of its own key, whatever the case.
         // "yes" is not that word, so it reads as 0 and not as an error: this row expects no
         // report.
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
         // The second file's [Defaults] has no Background, so night.tga from the first file still
         // holds, while its MeterMax=200 replaces 300. Level 2 has both keys itself. Slot 3 lies
         // above Levels=2 and still shows 300, so slots above nLevels must not be taken for the
         // current mode's settings.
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
         // Unlike FPS in the first row, a key with a fixed default forgets the last file:
         // PLAYFIELD and 0.8 fall back to NONE and 0.65 as soon as a file leaves the keys out.
         EXPECT_STREQ(g_Rules.szSnowArea, "NONE");
         EXPECT_FLOAT_EQ(g_Rules.fRumbleStartPercent, 0.65f);
     }},
    {"Levels missing is refused", {"[Driftfall]\nFPS=30\n"}, 16, [] { EXPECT_EQ(g_Rules.nLevels, 0); }, "Levels is 0"},
    {"Levels 0 is refused", {"[Driftfall]\nLevels=0\n"}, 16, [] {}, "Levels is 0"},
    {"negative Levels are refused", {"[Driftfall]\nLevels=-4\n"}, 16, [] {}, "Levels is -4"},
    {"Levels as a word is refused", {"[Driftfall]\nLevels=ten\n"}, 16, [] {}, "Levels is 0"},
    {"a missing file is refused", {}, 16, [] {}, "Levels is 0"},
    {"a byte-order mark before the first section",
     {"\xEF\xBB\xBF[Driftfall]\nLevels=10\n"},
     0,
     [] { EXPECT_EQ(g_Rules.nLevels, 10); }},
    {"Levels above 30 read as 30",
     {"[Driftfall]\nLevels=45\n[Level30]\nMeterMax=77\n"},
     0,
     [] {
         // Too many levels are cut to 30 and the file is still accepted, while 0 or less is
         // refused with 16 and not raised to 1. [Level30] must be read as well, so the level array
         // needs a slot with index 30.
         EXPECT_EQ(g_Rules.nLevels, 30);
         EXPECT_EQ(g_Rules.levels[30].nMeterMax, 77);
     },
     "[Driftfall] Levels = \"45\": lies outside 1 to 30; 30 is used"},
    {"FPS 0 keeps the FPS in force",
     {"[Driftfall]\nLevels=1\nFPS=30\n", "[Driftfall]\nLevels=1\nFPS=0\n"},
     0,
     [] { EXPECT_EQ(g_Rules.nFPS, 30); },
     "[Driftfall] FPS = \"0\": lies outside 10 to 100; 30 is used"},
    {"FPS as a word keeps the FPS in force",
     {"[Driftfall]\nLevels=1\nFPS=fast\n"},
     0,
     [] { EXPECT_EQ(g_Rules.nFPS, 25); },
     "[Driftfall] FPS = \"fast\": is not a number; 25 is used"},
    {"a huge FPS is the fastest",
     {"[Driftfall]\nLevels=1\nFPS=99999\n"},
     0,
     [] { EXPECT_EQ(g_Rules.nFPS, 100); },
     "FPS = \"99999\": lies outside 10 to 100; 100 is used"},
    {"masses and the draining speed of 0 or less keep their values",
     {"[Driftfall]\nLevels=1\nEndBallMass=0\nBigEndBallMass=-3\nDrainingSpeed=nan\n"},
     0,
     [] {
         // Here a value that is too low, or nan, leaves the number in force and is not raised to
         // the bottom of the range. All three faults come in a single report, of which the row
         // checks one line.
         EXPECT_FLOAT_EQ(g_Rules.fEndBallMass, 5.0f);
         EXPECT_FLOAT_EQ(g_Rules.fBigEndBallMass, 10.0f);
         EXPECT_FLOAT_EQ(g_Rules.fDrainingSpeed, 1.3f);
     },
     "DrainingSpeed = \"nan\": is not a finite number; 1.3 is used"},
    {"NumBallColors lies in 1..5, a level taking the held [Defaults] value",
     {"[Driftfall]\nLevels=2\n[Defaults]\nNumBallColors=0\n[Level2]\nNumBallColors=9\n"},
     0,
     [] {
         // Too low a count is raised to 1 here, unlike an FPS of 0, which keeps the old value.
         // Level 1 has no key of its own and must get the corrected 1, not the 0 written in
         // [Defaults].
         EXPECT_EQ(g_Rules.defaults.nNumBallColors, 1);
         EXPECT_EQ(g_Rules.levels[1].nNumBallColors, 1);
         EXPECT_EQ(g_Rules.levels[2].nNumBallColors, 5);
     },
     "[Level2] NumBallColors = \"9\": lies outside 1 to 5; 5 is used"},
    {"start and end balls stay below MaxPlayingBalls",
     {"[Driftfall]\nLevels=2\nMaxPlayingBalls=95\n[Defaults]\nNumEndBalls=3\n"
      "[Level2]\nNumRandomStartBalls=400\nNumEndBalls=1000\n"},
     0,
     [] {
         // End balls are held to their own limit first, because the room left for start balls
         // depends on them: 1000 becomes 8, then 400 becomes 95 - 1 - 8 = 86, and 86 + 8 = 94
         // stays below 95. Level 1 starts with 40 + 3 = 43 balls and is left alone.
         EXPECT_EQ(g_Rules.levels[1].nNumRandomStartBalls, 40);
         EXPECT_EQ(g_Rules.levels[2].nNumEndBalls, 8);
         EXPECT_EQ(g_Rules.levels[2].nNumRandomStartBalls, 95 - 1 - 8);
     },
     "[Level2] NumRandomStartBalls = \"400\": with 8 end balls the level would start with MaxPlayingBalls (95) "
     "or more; 86 is used"},
    {"the earthquake ball's latest time is not before its earliest",
     {"[Driftfall]\nLevels=1\n[Level1]\nEarthquakeBallStart=70\nEarthquakeBallStop=20\n"},
     0,
     [] { EXPECT_EQ(g_Rules.levels[1].nEarthquakeBallStop, 70); },
     "[Level1] EarthquakeBallStop = \"20\": lies before EarthquakeBallStart (70); 70 is used"},
    {"scores of a scheme stay within the table's range",
     {"[Driftfall]\nLevels=1\n[Defaults]\nScoringScheme=S\n[S]\nLength3=99999999999\nLength4=-50\n"},
     0,
     [] {
         // 99999999999 does not fit into 32 bits, so it has to be limited before it is narrowed,
         // or it could wrap to some other score. The negative Length4 becomes a real 0 and does
         // not count as missing: it ends the run of 100000, and length 5 is filled from it.
         EXPECT_EQ(g_Rules.scores[1][3], 100000);
         EXPECT_EQ(g_Rules.scores[1][4], 0);
         EXPECT_EQ(g_Rules.scores[1][5], 0);
     },
     "[S] Length3 = \"99999999999\": lies outside 0 to 100000; 100000 is used"},
};

// Runs each row from a fresh state: reset, read all its files, then compare the last result, the
// reports and finally the rules.
TEST_F(GameRulesTest, FilesReadInSequence)
{
    for (const RulesCase& c : kRulesCases) {
        ResetGameRules();
        // Cleared once for each row and not before each file, so the count below covers all the
        // reads of the row.
        surftest::Reports().clear();
        int32_t result = 0;
        // What Open returns is ignored on purpose: ReadModeRules itself has to refuse a reader
        // whose file could not be opened, and it does so with 16, as for a file without Levels.
        if (c.files.empty()) {
            m_reader.Open((m_folder / "Missing.ini").c_str());
            result = ReadModeRules(m_reader, "Missing.ini");
        }
        for (const std::string& file : c.files)
            result = Read(file);
        EXPECT_EQ(result, c.result) << c.what;
        // ASSERT and not EXPECT, because the lines below index Reports()[0]. A wrong count ends
        // the whole test, so the rows after it do not run.
        ASSERT_EQ(surftest::Reports().size(), c.reported ? 1u : 0u)
            << c.what << ": " << ::testing::PrintToString(kivtest::ErrorRecorder::Lines());
        if (c.reported) {
            EXPECT_NE(surftest::Reports()[0].text.find(c.reported), std::string::npos)
                << c.what << ": " << surftest::Reports()[0].text;
            // For a file that exists, the text must have the file name, a colon and a line break
            // directly before the first bracketed section. For the missing file only its name is
            // looked for.
            EXPECT_NE(surftest::Reports()[0].text.find(c.files.empty() ? "Missing.ini" : ".ini:\n["), std::string::npos)
                << c.what << ": the file is named";
        }
        c.check();
    }
}

// Every row of the tables: a value in the file is read into its variable, and a
// missing key keeps the current value unless its default is fixed.
TEST_F(GameRulesTest, EveryKeyOfTheTablesIsRead)
{
    // level tells how to use a row: its offset then counts from the start of a level slot and not
    // from g_Rules, and its section comes from the test, not from the row.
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
            // A number just above its start value, inside its range.
            const ST_VALUE_RANGE* range =
                FindValueRange(DRIFT_RULES_FILE, table.level ? DRIFT_SECTION_LEVEL : row.pszSection, row.pszKey);
            const bool isNumber = row.type == DRIFT_RULE_INT || row.type == DRIFT_RULE_FLOAT;
            // Text and flag rows may have no range. A number must have one, since its fMax is used
            // just below; without this stop a missing range would be a null access.
            ASSERT_TRUE(range || !isNumber) << row.pszKey << " has a range";
            double given = 0.0;
            // The value must differ from the start value, or a key that is never read would pass.
            // FPS 25 gives 26; NumBallColors 4 gives 5, which is also its upper limit, and the
            // minimum keeps any row from going beyond that.
            if (isNumber)
                given =
                    std::min(static_cast<double>(row.fStart) + (row.type == DRIFT_RULE_INT ? 1.0 : 0.25), range->fMax);
            // The file built below already has a Levels=1 line, so this row writes the key a
            // second time. With the same number in both lines it does not matter which one the
            // reader takes.
            if (std::strcmp(row.pszKey, "Levels") == 0)
                given = 1;
            std::string value;
            switch (row.type) {
            case DRIFT_RULE_INT:
            case DRIFT_RULE_FLOAT:
                value = NumberText(given);
                break;
            case DRIFT_RULE_TEXT:
                value = "word";
                break;
            case DRIFT_RULE_FLAG:
                value = row.pszTrue;
                break;
            }
            ResetGameRules();
            // [Driftfall] is still the open section here, so its keys can follow directly; any
            // other section needs its own header before the key.
            std::string file = "[Driftfall]\nLevels=1\n";
            if (section != "Driftfall")
                file += "[" + section + "]\n";
            file += std::string(row.pszKey) + "=" + value + "\n";
            ASSERT_EQ(Read(file), 0) << row.pszKey;
            // Rows hold byte offsets, so the variable is reached through a raw pointer to the
            // struct that owns it. The two lambdas below look into the global each time they are
            // called, which is why they can be used again after the second file has been read.
            char* base = table.level ? reinterpret_cast<char*>(&g_Rules.levels[1]) : reinterpret_cast<char*>(&g_Rules);
            auto text = [&] { return std::string(base + row.offset); };
            // Flags are stored as 32-bit integers too, so everything that is neither float nor
            // text goes through the last line.
            auto number = [&]() -> double {
                if (row.type == DRIFT_RULE_FLOAT)
                    return *reinterpret_cast<float*>(base + row.offset);
                return *reinterpret_cast<int32_t*>(base + row.offset);
            };
            switch (row.type) {
            case DRIFT_RULE_INT:
                EXPECT_EQ(number(), given) << row.pszKey;
                break;
            case DRIFT_RULE_FLOAT:
                EXPECT_FLOAT_EQ(static_cast<float>(number()), static_cast<float>(given)) << row.pszKey;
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
            // Levels cannot be tested as a missing key, because the second file has to contain it
            // to be accepted.
            if (std::strcmp(row.pszKey, "Levels") == 0)
                continue;
            // The fixed rows must be sorted out first: the branches after them expect the first
            // file's value to survive, which is just what a fixed default does not do.
            if (row.bFixed && row.type == DRIFT_RULE_TEXT)
                EXPECT_EQ(text(), row.pszFixed) << row.pszKey << " has a fixed default";
            else if (row.bFixed)
                EXPECT_FLOAT_EQ(static_cast<float>(number()), row.fFixed) << row.pszKey << " has a fixed default";
            else if (row.type == DRIFT_RULE_TEXT)
                EXPECT_EQ(text(), "word") << row.pszKey << " keeps its value";
            else if (row.type == DRIFT_RULE_FLOAT)
                EXPECT_FLOAT_EQ(static_cast<float>(number()), static_cast<float>(given))
                    << row.pszKey << " keeps its value";
            else
                EXPECT_EQ(number(), row.type == DRIFT_RULE_FLAG ? 1 : given) << row.pszKey << " keeps its value";
        }
    }
}

// The keys of the rules file as the game's rules name them, each with its section,
// start value and a value to give, typed here and not taken from the code's key
// table: a key the code misspells, or reads into another value, fails.
struct SpecKey {
    const char* section; // "Level" for a level key: [Defaults] and [Level1]
    const char* key;
    const char* start; // the fixed default of a key whose default is fixed (it has no start value)
    const char* given;
    const char* read; // what the given value reads as
    // Returns the value as text, so that numbers, flags and words share one comparison. The level
    // struct is passed in, which lets the same row look at g_Rules.defaults before any file is
    // read and at levels[1] afterwards.
    std::function<std::string(const ST_GAME_RULES&, const ST_LEVEL_SETTINGS&)> value;
};

std::string Int(int32_t v) { return std::to_string(v); }
// The table's texts rely on the short form of NumberText: 3.0f must come out as "3" and 0.65f as
// "0.65", or the comparison fails although the value is right.
std::string Float(float v) { return NumberText(v); }

// The given text is used twice, as the text to write and as the text expected back, so a number
// must be typed just as it prints: "2", not "2.0".
#define RULE_INT(sec, key, start, given, member)                                                                      \
    {                                                                                                                 \
        sec, key, start, given, given, [](const ST_GAME_RULES& r, const ST_LEVEL_SETTINGS&) { return Int(r.member); } \
    }
#define RULE_FLOAT(sec, key, start, given, member)                                           \
    {                                                                                        \
        sec, key, start, given, given,                                                       \
            [](const ST_GAME_RULES& r, const ST_LEVEL_SETTINGS&) { return Float(r.member); } \
    }
#define RULE_TEXT(sec, key, start, given, member)                                                  \
    {                                                                                              \
        sec, key, start, given, given,                                                             \
            [](const ST_GAME_RULES& r, const ST_LEVEL_SETTINGS&) { return std::string(r.member); } \
    }
// Takes the expected text separately, because a flag is written as ON but reads back as 1. "Level"
// is no section of the file; the test replaces it with Defaults and then Level1.
#define LEVEL_VALUE(key, start, given, read, expr)                                                              \
    {                                                                                                           \
        "Level", key, start, given, read, [](const ST_GAME_RULES&, const ST_LEVEL_SETTINGS& l) { return expr; } \
    }

// Each given value must differ from its start and also agree with the start values of the other
// keys, since it is the only change in its file and no report is allowed. EarthquakeBallStart 45
// stays below the default stop of 50, EarthquakeBallStop 55 above the default start of 40, and
// MaxPlayingBalls 120 above the 40 + 2 balls of a level.
const SpecKey kSpecKeys[] = {
    RULE_INT("Driftfall", "FPS", "25", "30", nFPS),
    RULE_FLOAT("Driftfall", "TouchingTolerance", "3", "4.5", fTouchingTolerance),
    RULE_INT("Driftfall", "Levels", "0", "7", nLevels),
    RULE_TEXT("Driftfall", "SnowArea", "NONE", "PLAYFIELD", szSnowArea),
    RULE_TEXT("Driftfall", "BreakEndBalls", "AUTO", "MANUAL", szBreakEndBalls),
    RULE_TEXT("Driftfall", "BreakingEffect", "FROZEN", "ALL", szBreakingEffect),
    RULE_FLOAT("Driftfall", "DrainingSpeed", "1.3", "2", fDrainingSpeed),
    RULE_INT("Driftfall", "BadClickPenalty", "3", "5", nBadClickPenalty),
    RULE_FLOAT("Driftfall", "EndAnimMovement", "0", "0.5", fEndAnimMovement),
    RULE_FLOAT("Driftfall", "EndBallMass", "5", "6", fEndBallMass),
    RULE_FLOAT("Driftfall", "BigEndBallMass", "10", "12", fBigEndBallMass),
    {"Driftfall", "DriftfallThawsBalls", "0", "TRUE", "1",
     [](const ST_GAME_RULES& r, const ST_LEVEL_SETTINGS&) { return Int(r.bDriftfallThawsBalls); }},
    RULE_INT("Driftfall", "SpeedupTime", "180", "200", nSpeedupTime),
    RULE_INT("Driftfall", "SpeedupRate", "20", "25", nSpeedupRate),
    RULE_INT("Driftfall", "ClusterFreezeSize", "3", "4", nClusterFreezeSize),
    RULE_INT("Driftfall", "EarthquakeBallPoints", "400", "450", nEarthquakeBallPoints),
    RULE_INT("Driftfall", "DriftfallExtraRemoval", "20", "25", nDriftfallExtraRemoval),
    RULE_INT("Driftfall", "MaxPlayingBalls", "150", "120", nMaxPlayingBalls),
    RULE_FLOAT("Physics", "Gravity", "1", "1.5", fGravity),
    RULE_FLOAT("Physics", "SpeedCapFactor", "3", "2.5", fSpeedCapFactor),
    RULE_FLOAT("Physics", "Magnetism", "0.25", "0.5", fMagnetism),
    RULE_FLOAT("Driftfall", "RumbleStartPercent", "0.65", "0.7", fRumbleStartPercent),
    LEVEL_VALUE("BallDropRate", "40", "12", "12", Int(l.nBallDropRate)),
    LEVEL_VALUE("NumRandomStartBalls", "40", "30", "30", Int(l.nNumRandomStartBalls)),
    LEVEL_VALUE("MeterMax", "100", "300", "300", Int(l.nMeterMax)),
    LEVEL_VALUE("NumBallColors", "4", "3", "3", Int(l.nNumBallColors)),
    LEVEL_VALUE("NumEndBalls", "2", "3", "3", Int(l.nNumEndBalls)),
    LEVEL_VALUE("SnowstormTime", "100", "120", "120", Int(l.nSnowstormTime)),
    LEVEL_VALUE("FreezingInterval", "10", "12", "12", Int(l.nFreezingInterval)),
    LEVEL_VALUE("ScoringScheme", "", "Easy", "Easy", std::string(l.szScoringScheme)),
    LEVEL_VALUE("EarthquakeBall", "0", "ON", "1", Int(l.bEarthquakeBall)),
    LEVEL_VALUE("EarthquakeBallStart", "40", "45", "45", Int(l.nEarthquakeBallStart)),
    LEVEL_VALUE("EarthquakeBallStop", "50", "55", "55", Int(l.nEarthquakeBallStop)),
    LEVEL_VALUE("DialogHeader", "", "Head", "Head", std::string(l.szDialogHeader)),
    LEVEL_VALUE("DialogText", "", "Text", "Text", std::string(l.szDialogText)),
    LEVEL_VALUE("DialogThumb", "", "t.tga", "t.tga", std::string(l.szDialogThumb)),
    LEVEL_VALUE("ColorRemoveBalls", "0", "ON", "1", Int(l.bColorRemoveBalls)),
    LEVEL_VALUE("ColorRemoveTime", "30", "35", "35", Int(l.nColorRemoveTime)),
    LEVEL_VALUE("Background", "", "b.tga", "b.tga", std::string(l.szBackground)),
};

TEST_F(GameRulesTest, TheKeysOfTheRulesFileByTheirOwnNames)
{
    // The start values, before any file (the keys of a fixed default have none).
    const std::vector<std::string> fixed = {"Levels",         "SnowArea",  "BreakEndBalls",
                                            "BreakingEffect", "Magnetism", "RumbleStartPercent"};
    ResetGameRules();
    for (const SpecKey& k : kSpecKeys) {
        if (std::find(fixed.begin(), fixed.end(), k.key) == fixed.end()) {
            // No level has been read yet, so the level keys are looked up in the [Defaults] slot,
            // which the reset fills with the start values.
            EXPECT_EQ(k.value(g_Rules, g_Rules.defaults), k.start) << k.key << " starts at " << k.start;
        }
    }
    // Each key alone in a file: its value is read, every other keeps its start value.
    for (const SpecKey& given : kSpecKeys) {
        const bool level = std::string(given.section) == "Level";
        for (const char* section : {"Defaults", "Level1"}) {
            // A level key is tried in both places and must reach level 1 either way. Other keys
            // have one section, so the second round would only repeat the first.
            if (!level && std::string(section) == "Level1")
                continue;
            // Without the reset, the key given in the previous round would carry over and show up
            // as a wrong start value of another key.
            ResetGameRules();
            surftest::Reports().clear();
            const std::string line = std::string(given.key) + "=" + given.given + "\n";
            std::string file = "[Driftfall]\n";
            if (std::string(given.section) == "Driftfall")
                file += line;
            // Has to come before any other section header, as the key belongs to [Driftfall]. When
            // Levels itself is the key under test it is left out, so that the file has it only
            // once.
            if (std::string(given.key) != "Levels")
                file += "Levels=1\n";
            if (std::string(given.section) != "Driftfall")
                file += "[" + std::string(level ? section : given.section) + "]\n" + line;
            ASSERT_EQ(Read(file), 0) << given.key;
            // Reports()[0] is safe to name here although the list is normally empty: the text
            // after << is evaluated only when the check fails.
            EXPECT_TRUE(surftest::Reports().empty()) << given.key << ": " << surftest::Reports()[0].text;
            for (const SpecKey& k : kSpecKeys) {
                // Rows are compared by address, so exactly one of them expects its given value.
                // Levels expects 1 in all the other files, since the line added above sets it, and
                // not its start of 0.
                const std::string expected = &k == &given ? k.read : std::string(k.key) == "Levels" ? "1" : k.start;
                EXPECT_EQ(k.value(g_Rules, g_Rules.levels[1]), expected)
                    << given.key << " given in [" << section << "]: " << k.key;
            }
        }
    }
}

// The range table covers every number of the key tables, and the start values and
// the shipped files lie inside it (the shipped files read without a report).
TEST_F(GameRulesTest, EveryNumberHasARangeHoldingItsStartAndShippedValues)
{
    const struct {
        const ST_RULE_KEY* rows;
        int32_t count;
    } tables[] = {
        {g_GameSettingKeys, g_nGameSettingKeys}, {g_LateSettingKeys, g_nLateSettingKeys}, {g_LevelKeys, g_nLevelKeys}};
    for (const auto& table : tables) {
        for (int32_t i = 0; i < table.count; i++) {
            const ST_RULE_KEY& row = table.rows[i];
            if (row.type != DRIFT_RULE_INT && row.type != DRIFT_RULE_FLOAT)
                continue;
            // Level rows have no section of their own, so a null pszSection leads to the ranges of
            // the level keys.
            const ST_VALUE_RANGE* range =
                FindValueRange(DRIFT_RULES_FILE, row.pszSection ? row.pszSection : DRIFT_SECTION_LEVEL, row.pszKey);
            ASSERT_NE(range, nullptr) << row.pszKey;
            EXPECT_EQ(range->bInteger != 0, row.type == DRIFT_RULE_INT) << row.pszKey;
            const double start = row.bFixed ? row.fFixed : row.fStart;
            // Levels is left out because its start value 0 lies below its range of 1 to 30; that
            // is how a file without the key comes to be refused.
            if (std::strcmp(row.pszKey, "Levels") != 0) {
                EXPECT_GE(start, range->fMin) << row.pszKey;
                EXPECT_LE(start, range->fMax) << row.pszKey;
            }
        }
    }
    for (int32_t i = 0; i < g_nValueRanges; i++) {
        EXPECT_LE(g_ValueRanges[i].fMin, g_ValueRanges[i].fMax) << g_ValueRanges[i].pszKey;
        // The lookup must lead back to the very same row. If two rows shared file, section and
        // key, a search that returns one of them would fail for the other.
        EXPECT_EQ(FindValueRange(g_ValueRanges[i].file, g_ValueRanges[i].pszSection, g_ValueRanges[i].pszKey),
                  &g_ValueRanges[i])
            << g_ValueRanges[i].pszKey << " has one row";
    }
    const std::string folder = std::string(KIV_TEST_SOURCE_DIR) + "/../data/CONFIG/";
    PolyDataFile structures;
    ASSERT_EQ(structures.Open((folder + "polydata.ini").c_str()), 0);
    ST_PLAYFIELD_RECT field;
    ASSERT_EQ(structures.GetPlayfieldRect(&field), 0);
    for (const char* mode : {"Classic", "Puzzle", "Tactics"}) {
        // Only the reports are cleared. The rules are not reset, so Puzzle and Tactics are read on
        // top of the values of the mode before them.
        surftest::Reports().clear();
        const std::string path = folder + mode + ".ini";
        ASSERT_EQ(m_reader.Open(path.c_str()), 0) << path;
        EXPECT_EQ(ReadModeRules(m_reader, mode), 0) << mode;
        // Drop schedules and frozen balls are read level by level from the open file, so their bad
        // values are reported only when these calls run. The results are thrown away; what counts
        // is that the list of reports stays empty. ReadModeRules must come first, as it sets
        // nLevels.
        for (int32_t level = 1; level <= g_Rules.nLevels; level++) {
            int32_t schedule[DRIFT_SCORE_LENGTHS];
            ReadBallDropSchedule(m_reader, level, schedule);
            ST_FROZEN_BALL balls[64];
            ReadFrozenBalls(m_reader, level, &field, 20.0f, balls, 64);
        }
        EXPECT_TRUE(surftest::Reports().empty()) << mode << ": " << surftest::Reports()[0].text;
    }
}

// A frozen ball whose place is no finite number, or lies outside the playfield (a
// ball's radius from its edges), is left out; one report names each.
TEST_F(GameRulesTest, FrozenBallsOutsideTheFieldAreLeftOut)
{
    ASSERT_EQ(Read("[Driftfall]\nLevels=2\n[Defaults]\nNumBallColors=3\n"
                   "[Level1]\nFrozenBall1=1, 200, 300\nFrozenBall2=1, 1e30, 100\nFrozenBall3=1, nan, 5\n"
                   "FrozenBall4=5, 900, 200\nFrozenBall5=0, 180, 300\nFrozenBall6=2, 552, 400\n"
                   "[Level2]\nStartCoords=1e30, 5\nFrozenBall1=1, -400, 100\n"),
              0);
    // With a radius of 20 the centre of a ball may lie from x = 196 to 552. Ball 1 at 200 and ball
    // 6 at 572 - 20 = 552 stay, ball 5 at 180 does not. Ball 4 has the end ball colour, which is
    // allowed with three ball colours, so only its place rules it out.
    const ST_PLAYFIELD_RECT field{176, 572, 0, 420, 396, 420, 374, 433.25f};
    ST_FROZEN_BALL balls[8];
    surftest::Reports().clear();
    // Read at every level's start: a report of values left out or replaced is shown but
    // never counted toward the errors that end the run.
    const int32_t errors = g_nErrorCount;
    ASSERT_EQ(ReadFrozenBalls(m_reader, 1, &field, 20.0f, balls, 8), 2);
    // The kept balls are packed together: FrozenBall6 lands in balls[1], right behind FrozenBall1.
    // A ball left out for its place does not end the list as a missing key does.
    EXPECT_FLOAT_EQ(balls[0].x, 200.0f);
    EXPECT_FLOAT_EQ(balls[1].x, 552.0f) << "a radius from the wall is inside";
    ASSERT_EQ(surftest::Reports().size(), 1u);
    const std::string text = surftest::Reports()[0].text;
    for (const char* line : {"[Level1] FrozenBall2 = \"1, 1e30, 100\": its x lies outside -10000 to 10000; the ball is "
                             "left out",
                             "[Level1] FrozenBall3 = \"1, nan, 5\": its x is not a finite number; the ball is left out",
                             "[Level1] FrozenBall4 = \"5, 900, 200\": the ball at 900, 200 is outside the playfield "
                             "(176..572, 0..420); it is left out",
                             "[Level1] FrozenBall5 = \"0, 180, 300\": the ball at 180, 300 is outside"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    surftest::Reports().clear();
    ASSERT_EQ(ReadFrozenBalls(m_reader, 2, &field, 20.0f, balls, 8), 1);
    // StartCoords are added before the place is checked: -400 + 640 = 240 and 100 + 5 = 105, which
    // lies inside, though -400 alone would not. An offset out of range is limited and used, while
    // a ball out of range is dropped.
    EXPECT_FLOAT_EQ(balls[0].x, 240.0f) << "StartCoords held to 640";
    EXPECT_FLOAT_EQ(balls[0].y, 105.0f);
    ASSERT_EQ(surftest::Reports().size(), 1u);
    EXPECT_NE(surftest::Reports()[0].text.find("[Level2] StartCoords = \"1e30, 5\": its x lies outside -640 to 640; "
                                               "640, 5 is used"),
              std::string::npos)
        << surftest::Reports()[0].text;
    surftest::Reports().clear();
    ReadFrozenBalls(m_reader, 1, &field, 20.0f, balls, 8);
    EXPECT_TRUE(surftest::Reports().empty()) << "each is reported once in a run: " << surftest::Reports()[0].text;
    EXPECT_EQ(g_nErrorCount, errors);
}

TEST_F(GameRulesTest, ALongReportLeavesWhatItCouldNotShowForTheNextReading)
{
    // Lines already shown are remembered beyond a single CValueReport, so the memory is emptied
    // here and again at the end, to keep this test and the others from silencing each other.
    ForgetValueReports();
    const auto fill = [](CValueReport& report) {
        for (int i = 0; i < 20; i++)
            report.Add("CONFIG\\Mode.ini", "Level1", ("Key" + std::to_string(i)).c_str(), "bad", false,
                       "a value the game cannot use, so another one stands in for it (%d)", i);
    };
    surftest::Reports().clear();
    CValueReport first;
    fill(first);
    first.Flush();
    ASSERT_EQ(surftest::Reports().size(), 1u);
    const std::string shown = surftest::Reports()[0].text;
    ASSERT_NE(shown.find("more)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Key0 "), std::string::npos);
    EXPECT_EQ(shown.find("Key19 "), std::string::npos);
    // The shown text is the file line, then one line for each key, then the note with "more)".
    // With five keys shown there are six line breaks, and 6 - 1 = 5 names Key5, the first one left
    // out. The space at the end keeps "Key1 " from matching Key10.
    const std::string next = "Key" + std::to_string(std::count(shown.begin(), shown.end(), '\n') - 1) + " ";
    EXPECT_EQ(shown.find(next), std::string::npos) << next << "is the first line left out of\n" << shown;
    // Read again: the lines the player was not shown come, and only those.
    CValueReport second;
    // The same twenty lines are added again. A line counts as told only once it was shown, not
    // when it was added, so the second report starts where the first one broke off.
    fill(second);
    second.Flush();
    ASSERT_EQ(surftest::Reports().size(), 2u);
    const std::string rest = surftest::Reports()[1].text;
    EXPECT_EQ(rest.find("Key0 "), std::string::npos) << rest;
    EXPECT_NE(rest.find(next), std::string::npos) << rest;
    ForgetValueReports();
}

TEST_F(GameRulesTest, DropScheduleFillsForward)
{
    ASSERT_EQ(Read("[Driftfall]\nLevels=2\n[Defaults]\nBallDropSchedule=1\n[Level2]\nBallDropSchedule=7\n"
                   "[BallDropSchedule1]\nLength2=4\n[BallDropSchedule7]\nLength0=2\nLength5=-1\nLength9=6\n"),
              0);
    int32_t schedule[DRIFT_SCORE_LENGTHS];
    // [Defaults] names schedule 1, whose section gives only Length2=4: lengths 0 and 1 stay 0, and
    // 4 holds from there to the last entry.
    ReadBallDropSchedule(m_reader, 1, schedule);
    EXPECT_EQ(schedule[0], 0);
    EXPECT_EQ(schedule[1], 0);
    EXPECT_EQ(schedule[2], 4);
    EXPECT_EQ(schedule[99], 4);
    ReadBallDropSchedule(m_reader, 2, schedule);
    EXPECT_EQ(schedule[0], 2) << "the level's own schedule number";
    // In a schedule a negative count is skipped and the 2 from Length0 carries on, whereas a
    // negative score turns into 0. The array still held level 1's numbers before this call, so the
    // 2 also shows that every entry is written anew.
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
    // Passing null for the playfield turns the check of the place off; only then can balls as
    // close to the corner as these be kept. FrozenBall2 is missing, so FrozenBall3 is never
    // reached although it is valid.
    ASSERT_EQ(ReadFrozenBalls(m_reader, 1, nullptr, 20.0f, balls, 4), 1);
    EXPECT_EQ(balls[0].nColor, 2);
    EXPECT_FLOAT_EQ(balls[0].x, 11.5f);
    EXPECT_FLOAT_EQ(balls[0].y, 22.5f);
    // An unknown colour skips just that ball and reading goes on, unlike a gap in the numbers.
    // With three colours 0 to 2 are valid, and the end ball colour is accepted besides them, so
    // the third entry ends up in balls[0].
    ASSERT_EQ(ReadFrozenBalls(m_reader, 2, nullptr, 20.0f, balls, 4), 1)
        << "colour 3 of three and a negative colour are skipped";
    EXPECT_EQ(balls[0].nColor, DRIFT_END_BALL_COLOR);
    // A level number beyond the 30 slots gives no balls.
    EXPECT_EQ(ReadFrozenBalls(m_reader, 31, nullptr, 20.0f, balls, 4), 0);
}

} // namespace
