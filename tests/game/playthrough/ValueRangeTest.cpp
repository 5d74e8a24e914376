// Hostile values in a copy of the run folder's rules and structure files, played
// through the play driver: every numeric key of the range table with a value
// outside its range, and the values a player's edits gave (a frozen ball far
// outside, 100 000 start balls, no room for balls, a field over the score panel, a
// wall behind a cycle of constants).  Each gives one report naming the file, the
// section, the key and the value, then a game that plays (the driver checks every
// tick: no NaN, balls inside the walls), or a refused file and the menu.
#include "game/app/CDriftfallApp.h"
#include "game/data/GameRules.h"
#include "game/data/ValueRange.h"
#include "game/rooms/CGameRoom.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using playtest::PlayDriver;

namespace {

namespace fs = std::filesystem;

// One line put into a file of the copy, first in its section (the first key wins).
struct Edit {
    std::string file;
    std::string section;
    std::string key;
    std::string value;
};

std::string Lower(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void Apply(const fs::path& folder, const Edit& e)
{
    std::ifstream in(folder / e.file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string s = text.str();
    const std::string line = e.key + "=" + e.value + "\n";
    const std::string header = Lower("[" + e.section + "]");
    size_t at = 0;
    bool placed = false;
    while (at < s.size()) {
        size_t end = s.find('\n', at);
        if (end == std::string::npos)
            end = s.size();
        std::string l = s.substr(at, end - at);
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (Lower(l) == header) {
            s.insert(end + 1 <= s.size() ? end + 1 : s.size(), line);
            placed = true;
            break;
        }
        at = end + 1;
    }
    if (!placed)
        s += "\n[" + e.section + "]\n" + line;
    kivtest::WriteBytes(folder / e.file, s);
}

// The run folder's rules and structure files with the edits.
std::string ConfigWith(const kivtest::TempFolder& temp, const std::vector<Edit>& edits)
{
    const fs::path folder = temp.Path() / "CONFIG";
    fs::create_directories(folder);
    for (const fs::directory_entry& e : fs::directory_iterator(fs::path(KIV_GAME_OUT_DIR) / "CONFIG"))
        fs::copy_file(e.path(), folder / e.path().filename(), fs::copy_options::overwrite_existing);
    for (const Edit& e : edits)
        Apply(folder, e);
    return folder.string();
}

struct Played {
    bool onField = false; // the playfield stayed the current room (a refused file goes back)
    bool played = false;  // play began and its first tick did not end it
    std::vector<std::string> reports;
    std::string failure;
    int32_t startBalls = 0; // balls when the level became ready
    int32_t state = -1;     // after the bot's play
    int32_t maxBalls = 0;
};

// Starts a game of the mode on the edited files and lets the bot play for a while.
Played Play(int32_t mode, const std::vector<Edit>& edits, int ticks = 150)
{
    ResetGameRules();
    kivtest::TempFolder temp;
    PlayDriver::Options o;
    o.mode = mode;
    o.seed = 5;
    o.configDir = ConfigWith(temp, edits);
    o.keepReports = true;
    Played p;
    {
        PlayDriver d(o);
        if (d.Start()) {
            p.startBalls = d.Room()->GetBalls().GetCount();
            p.maxBalls = g_Rules.nMaxPlayingBalls;
            d.Step(3);
            p.onField = d.App()->GetCurrentRoom() == d.Room();
        }
        if (p.onField) {
            p.played = d.StepUntil([](PlayDriver& r) { return r.State() == DRIFT_PLAY_PLAYING; }, 400);
            d.Step(1);
            // Still playing, or won (a level whose end balls all lie outside the field
            // has none left to link).
            p.played = p.played && (d.State() == DRIFT_PLAY_PLAYING || d.Room()->IsWon());
            d.PlayLevel(ticks, true, 5);
            p.state = d.State();
        }
        p.reports = d.Reports();
        p.failure = d.Failure();
    }
    ResetGameRules();
    return p;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += "\n  " + l;
    return s;
}

// The letters and digits of a text, as a test's name.
std::string TestName(const char* text)
{
    std::string name;
    for (const char* c = text; *c; c++)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    return name;
}

// One report that names the file, the section, the key and the value.
void ExpectOneReport(const Played& p, const Edit& e, const std::string& what)
{
    ASSERT_EQ(p.reports.size(), 1u) << what << ":" << Joined(p.reports);
    const std::string& r = p.reports[0];
    EXPECT_NE(r.find(e.file), std::string::npos) << what << ": " << r;
    EXPECT_NE(r.find("[" + e.section + "]"), std::string::npos) << what << ": " << r;
    EXPECT_NE(r.find(e.key), std::string::npos) << what << ": " << r;
    EXPECT_NE(r.find("\"" + e.value + "\""), std::string::npos) << what << ": " << r;
}

// A game that plays: on the field, play begun and not ended by its first tick, the
// driver's checks kept; unless the level starts crowded, still going after the bot's
// play.
void ExpectPlays(const Played& p, const std::string& what, bool bCrowded = false)
{
    ASSERT_TRUE(p.onField) << what << ": " << p.failure << Joined(p.reports);
    EXPECT_EQ(p.failure, "") << what;
    EXPECT_LT(p.startBalls, p.maxBalls) << what << ": the level starts with room for balls";
    EXPECT_TRUE(p.played) << what << ": lost at its first tick";
    if (bCrowded)
        return;
    EXPECT_NE(p.state, DRIFT_PLAY_IDLE) << what << ": lost at once";
}

// ---- the range table, walked ----

// Where a row's key is written and which mode reads it: the rules keys in the file of
// the mode that reads them, in the section of level 1 (a scoring scheme and a drop
// schedule of its own for level 1), the structure keys in [Consts] or [LeftSide].
struct Placed {
    int32_t mode;
    std::vector<Edit> edits; // the hostile one first
};

Placed Place(const ST_VALUE_RANGE& row, const std::string& value)
{
    const std::string key = row.pszKey;
    std::string name = key;
    const size_t number = name.find("%d");
    if (number != std::string::npos)
        name.replace(number, 2, key == "Coords%d" ? "2" : key == "Length%d" ? "3" : "1");
    if (row.file == DRIFT_STRUCTURE_FILE) {
        const std::string section = std::string(row.pszSection) == "Consts" ? "Consts" : "LeftSide";
        return {0, {{"polydata.ini", section, name, value}}};
    }
    const std::string section = row.pszSection;
    if (section == DRIFT_SECTION_SCHEME)
        return {0, {{"Classic.ini", "Hostile", name, value}, {"Classic.ini", "Level1", "ScoringScheme", "Hostile"}}};
    if (section == DRIFT_SECTION_SCHEDULE)
        return {
            2, {{"Tactics.ini", "BallDropSchedule7", name, value}, {"Tactics.ini", "Level1", "BallDropSchedule", "7"}}};
    if (key == "BallDropSchedule")
        return {2, {{"Tactics.ini", "Level1", name, value}}};
    if (section == DRIFT_SECTION_LEVEL_ONLY)
        return {1, {{"Puzzle.ini", "Level1", name, value}}};
    return {0, {{"Classic.ini", section == DRIFT_SECTION_LEVEL ? "Level1" : section, name, value}}};
}

// A value outside the row's range: below it where the fix treats below apart, else
// above it; a pair's x outside, its y inside; a frozen ball's colour first.
std::string HostileValue(const ST_VALUE_RANGE& row)
{
    const bool below = row.fix == DRIFT_FIX_DEFAULT_BELOW || row.fix == DRIFT_FIX_REFUSE_BELOW;
    std::string value =
        row.bInteger ? (below ? NumberText(row.fMin - 1000) : "99999999999") : (below ? "-1e30" : "1e30");
    if (row.nParts == 2)
        value += ", " + NumberText((row.fMinY + row.fMaxY) / 2);
    if (std::string(row.pszKey) == "FrozenBall%d")
        value = "1, " + value;
    return value;
}

class RangeTable : public ::testing::TestWithParam<int32_t> {};

TEST_P(RangeTable, AValueOutsideItsRangeIsReportedOnceAndTheGamePlays)
{
    const ST_VALUE_RANGE& row = g_ValueRanges[GetParam()];
    const std::string value = HostileValue(row);
    const Placed placed = Place(row, value);
    const std::string what = std::string(row.pszSection) + " " + row.pszKey + " = " + value;
    const Played p = Play(placed.mode, placed.edits);
    ExpectOneReport(p, placed.edits[0], what);
    const bool below = row.fix == DRIFT_FIX_DEFAULT_BELOW || row.fix == DRIFT_FIX_REFUSE_BELOW;
    if (IsRefusal(row, below ? DRIFT_NUMBER_BELOW : DRIFT_NUMBER_ABOVE)) {
        EXPECT_FALSE(p.onField) << what << ": the file is refused";
        EXPECT_NE(p.reports[0].find("cannot be played"), std::string::npos) << p.reports[0];
    } else {
        // The most start balls there is room for: the level starts crowded.
        ExpectPlays(p, what, std::string(row.pszKey) == "NumRandomStartBalls");
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, RangeTable, ::testing::Range(0, g_nValueRanges),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             const ST_VALUE_RANGE& row = g_ValueRanges[info.param];
                             return TestName(row.file == DRIFT_RULES_FILE ? "Rules" : "Structure") +
                                    TestName(row.pszSection) + TestName(row.pszKey);
                         });

// ---- the values a player's edits gave ----

struct PlayerCase {
    const char* what;
    int32_t mode;
    Edit edit;
    bool refused;          // the file is refused: back to the menu
    bool bCrowded = false; // the level starts just below MaxPlayingBalls
};

const PlayerCase kPlayerCases[] = {
    {"a frozen ball far below", 1, {"Puzzle.ini", "Level1", "FrozenBall1", "0, 1e30, 100"}, false},
    {"a frozen ball at infinity", 1, {"Puzzle.ini", "Level1", "FrozenBall1", "1, inf, 300"}, false},
    {"a frozen ball at minus infinity", 1, {"Puzzle.ini", "Level1", "FrozenBall2", "1, -inf, 300"}, false},
    {"a frozen ball at no number", 1, {"Puzzle.ini", "Level1", "FrozenBall1", "1, nan, 300"}, false},
    {"a frozen ball far above", 1, {"Puzzle.ini", "Level1", "FrozenBall1", "1, 0, -1e30"}, false},
    {"an end ball outside the field", 1, {"Puzzle.ini", "Level1", "FrozenBall6", "5, 900, 264.5"}, false},
    {"100 000 start balls", 0, {"Classic.ini", "Level1", "NumRandomStartBalls", "100000"}, false, true},
    {"100 000 start balls in Tactics", 2, {"Tactics.ini", "Level1", "NumRandomStartBalls", "100000"}, false},
    {"no room for balls", 0, {"Classic.ini", "Driftfall", "MaxPlayingBalls", "0"}, false},
    {"1000 end balls", 0, {"Classic.ini", "Level1", "NumEndBalls", "1000"}, false},
    {"no speed", 0, {"Classic.ini", "Physics", "SpeedCapFactor", "0"}, false},
    {"no frames", 0, {"Classic.ini", "Driftfall", "FPS", "0"}, false},
    {"frames backwards", 0, {"Classic.ini", "Driftfall", "FPS", "-25"}, false},
    {"frames as a word", 0, {"Classic.ini", "Driftfall", "FPS", "fast"}, false},
    {"the field over the score panel", 0, {"polydata.ini", "Consts", "PlayFieldCoords", "abc,"}, false},
    {"a wall behind a cycle", 0, {"polydata.ini", "LeftSide", "Coords2", "$(Loop)"}, true},
};

class PlayerValues : public ::testing::TestWithParam<PlayerCase> {};

TEST_P(PlayerValues, GiveOneReportAndAGameThatPlays)
{
    const PlayerCase& c = GetParam();
    std::vector<Edit> edits{c.edit};
    if (std::string(c.edit.value) == "$(Loop)") {
        edits.push_back({"polydata.ini", "Consts", "Loop", "$(Round)"});
        edits.push_back({"polydata.ini", "Consts", "Round", "$(Loop)"});
    }
    const Played p = Play(c.mode, edits);
    ExpectOneReport(p, c.edit, c.what);
    if (c.refused) {
        EXPECT_FALSE(p.onField) << c.what << ": the file is refused";
    } else {
        ExpectPlays(p, c.what, c.bCrowded);
    }
}

INSTANTIATE_TEST_SUITE_P(Edits, PlayerValues, ::testing::ValuesIn(kPlayerCases),
                         [](const ::testing::TestParamInfo<PlayerCase>& info) { return TestName(info.param.what); });

} // namespace
