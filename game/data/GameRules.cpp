// The rules tables and the one loop that reads them.
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/data/ValueRange.h"
#include "foundation/CxOption.h"
#include "foundation/CxString.h"
#include "foundation/kivmisc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// Fills one global rules struct from a mode's options file, driven by tables whose rows name a
// key, a field offset, a type and a fallback. A single function reads a row of any type, so game
// settings, level defaults and level sections differ only in the table, the section and the struct
// they pass to it. Control runs from the start values to the game settings, then the defaults,
// then each level laid over those defaults, and last the late settings. The order matters: level
// checks use MaxPlayingBalls from the game settings, and each level starts as a copy of the
// defaults. Drop schedules and frozen balls are not kept in the struct but read from the file on
// request into the caller's arrays.
ST_GAME_RULES g_Rules;

namespace {

// The zero after the offset leaves the row without a fixed fallback: when the file lacks the key,
// the field keeps the value it already has. The start value is used only by a reset.
#define GAME_INT(key, member, start)                                                                                  \
    {                                                                                                                 \
        "Driftfall", key, DRIFT_RULE_INT, offsetof(ST_GAME_RULES, member), 0, 0.0f, nullptr, nullptr, nullptr, start, \
            nullptr                                                                                                   \
    }
// Takes the section as well, because float settings are spread over [Driftfall] and [Physics].
#define GAME_FLOAT(sec, key, member, start)                                                                     \
    {                                                                                                           \
        sec, key, DRIFT_RULE_FLOAT, offsetof(ST_GAME_RULES, member), 0, 0.0f, nullptr, nullptr, nullptr, start, \
            nullptr                                                                                             \
    }
// Carries a fixed fallback word, so a file without the key gives that word and not the one an
// earlier file left in the field. Until a file has been read the field is the empty start text.
#define GAME_WORD(key, member, fixed)                                                                                  \
    {                                                                                                                  \
        "Driftfall", key, DRIFT_RULE_TEXT, offsetof(ST_GAME_RULES, member), 1, 0.0f, fixed, nullptr, nullptr, 0.0f, "" \
    }
// The null section marks a key that is read from more than one section: the caller supplies
// "Defaults" or "Level<n>". The offset counts from ST_LEVEL_SETTINGS, so these rows must be given
// a level struct as their base, not g_Rules itself.
#define LEVEL_INT(key, member, start)                                                                                 \
    {                                                                                                                 \
        nullptr, key, DRIFT_RULE_INT, offsetof(ST_LEVEL_SETTINGS, member), 0, 0.0f, nullptr, nullptr, nullptr, start, \
            nullptr                                                                                                   \
    }
// The member must be a char array of at least DRIFT_TEXT_SIZE, the size with which both the reset
// and the reading write it.
#define LEVEL_TEXT(key, member)                                                                                       \
    {                                                                                                                 \
        nullptr, key, DRIFT_RULE_TEXT, offsetof(ST_LEVEL_SETTINGS, member), 0, 0.0f, nullptr, nullptr, nullptr, 0.0f, \
            ""                                                                                                        \
    }
// The field is an int32_t holding 0 or 1, and starts at 0. "ON" and "OFF" are the words of the
// file; the on/off rows of the game settings use "TRUE" and "FALSE" instead.
#define LEVEL_FLAG(key, member)                                                                                  \
    {                                                                                                            \
        nullptr, key, DRIFT_RULE_FLAG, offsetof(ST_LEVEL_SETTINGS, member), 0, 0.0f, nullptr, "ON", "OFF", 0.0f, \
            nullptr                                                                                              \
    }

} // namespace

// Read before any level section. Levels has a fixed fallback of 0, so a file without that key does
// not inherit the count of the mode read before it but ends up with 0 levels, which ReadModeRules
// refuses. A numeric row added here also needs its limits in g_ValueRanges under the same section
// and key.
const ST_RULE_KEY g_GameSettingKeys[] = {
    GAME_INT("FPS", nFPS, 25),
    GAME_FLOAT("Driftfall", "TouchingTolerance", fTouchingTolerance, 3.0f),
    {"Driftfall", "Levels", DRIFT_RULE_INT, offsetof(ST_GAME_RULES, nLevels), 1, 0.0f, nullptr, nullptr, nullptr, 0,
     nullptr},
    GAME_WORD("SnowArea", szSnowArea, "NONE"),
    GAME_WORD("BreakEndBalls", szBreakEndBalls, "AUTO"),
    GAME_WORD("BreakingEffect", szBreakingEffect, "FROZEN"),
    GAME_FLOAT("Driftfall", "DrainingSpeed", fDrainingSpeed, 1.3f),
    GAME_INT("BadClickPenalty", nBadClickPenalty, 3),
    GAME_FLOAT("Driftfall", "EndAnimMovement", fEndAnimMovement, 0.0f),
    GAME_FLOAT("Driftfall", "EndBallMass", fEndBallMass, 5.0f),
    GAME_FLOAT("Driftfall", "BigEndBallMass", fBigEndBallMass, 10.0f),
    {"Driftfall", "DriftfallThawsBalls", DRIFT_RULE_FLAG, offsetof(ST_GAME_RULES, bDriftfallThawsBalls), 0, 0.0f,
     nullptr, "TRUE", "FALSE", 0.0f, nullptr},
    GAME_INT("SpeedupTime", nSpeedupTime, 180),
    GAME_INT("SpeedupRate", nSpeedupRate, 20),
    GAME_INT("ClusterFreezeSize", nClusterFreezeSize, 3),
    GAME_INT("EarthquakeBallPoints", nEarthquakeBallPoints, 400),
    GAME_INT("DriftfallExtraRemoval", nDriftfallExtraRemoval, 20),
    GAME_INT("MaxPlayingBalls", nMaxPlayingBalls, 150),
    GAME_FLOAT("Physics", "Gravity", fGravity, 1.0f),
    GAME_FLOAT("Physics", "SpeedCapFactor", fSpeedCapFactor, 3.0f),
};
// Counted from the array, so a new row is reset and read without a further change.
const int32_t g_nGameSettingKeys = sizeof(g_GameSettingKeys) / sizeof(g_GameSettingKeys[0]);

// Both rows have a fixed fallback equal to their start value: a file that leaves out Magnetism
// gets 0.25 again, whatever the previous file had set. ReadModeRules reads them after all level
// sections.
const ST_RULE_KEY g_LateSettingKeys[] = {
    {"Physics", "Magnetism", DRIFT_RULE_FLOAT, offsetof(ST_GAME_RULES, fMagnetism), 1, 0.25f, nullptr, nullptr, nullptr,
     0.25f, nullptr},
    {"Driftfall", "RumbleStartPercent", DRIFT_RULE_FLOAT, offsetof(ST_GAME_RULES, fRumbleStartPercent), 1, 0.65f,
     nullptr, nullptr, nullptr, 0.65f, nullptr},
};
const int32_t g_nLateSettingKeys = sizeof(g_LateSettingKeys) / sizeof(g_LateSettingKeys[0]);

// One table serves both [Defaults] and the level sections. For a level, the fallback of each row
// is the value copied from the defaults, so a level section needs to write only what differs.
const ST_RULE_KEY g_LevelKeys[] = {
    LEVEL_INT("BallDropRate", nBallDropRate, 40),
    LEVEL_INT("NumRandomStartBalls", nNumRandomStartBalls, 40),
    LEVEL_INT("MeterMax", nMeterMax, 100),
    LEVEL_INT("NumBallColors", nNumBallColors, 4),
    LEVEL_INT("NumEndBalls", nNumEndBalls, 2),
    LEVEL_INT("SnowstormTime", nSnowstormTime, 100),
    LEVEL_INT("FreezingInterval", nFreezingInterval, 10),
    LEVEL_TEXT("ScoringScheme", szScoringScheme),
    LEVEL_FLAG("EarthquakeBall", bEarthquakeBall),
    LEVEL_INT("EarthquakeBallStart", nEarthquakeBallStart, 40),
    LEVEL_INT("EarthquakeBallStop", nEarthquakeBallStop, 50),
    LEVEL_TEXT("DialogHeader", szDialogHeader),
    LEVEL_TEXT("DialogText", szDialogText),
    LEVEL_TEXT("DialogThumb", szDialogThumb),
    LEVEL_FLAG("ColorRemoveBalls", bColorRemoveBalls),
    LEVEL_INT("ColorRemoveTime", nColorRemoveTime, 30),
    LEVEL_TEXT("Background", szBackground),
};
const int32_t g_nLevelKeys = sizeof(g_LevelKeys) / sizeof(g_LevelKeys[0]);

// Every numeric key of the rules and structure files and the range in which the game
// can be played with it; the start values and the shipped files lie well inside.  A
// value outside is reported and replaced as its fix says (ValueRange.h).
const ST_VALUE_RANGE g_ValueRanges[] = {
    // file, section, key, integer, parts, min, max (x), min, max (y), fix
    {DRIFT_RULES_FILE, "Driftfall", "FPS", 1, 1, 10, 100, 0, 0, DRIFT_FIX_DEFAULT_BELOW},
    {DRIFT_RULES_FILE, "Driftfall", "TouchingTolerance", 0, 1, 0, 20, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "Levels", 1, 1, 1, DRIFT_MAX_LEVELS, 0, 0, DRIFT_FIX_REFUSE_BELOW},
    {DRIFT_RULES_FILE, "Driftfall", "DrainingSpeed", 0, 1, 0.1, 5, 0, 0, DRIFT_FIX_DEFAULT_BELOW},
    {DRIFT_RULES_FILE, "Driftfall", "BadClickPenalty", 1, 1, 0, 100000, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "EndAnimMovement", 0, 1, 0, 5, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "EndBallMass", 0, 1, 0.1, 100, 0, 0, DRIFT_FIX_DEFAULT_BELOW},
    {DRIFT_RULES_FILE, "Driftfall", "BigEndBallMass", 0, 1, 0.1, 100, 0, 0, DRIFT_FIX_DEFAULT_BELOW},
    {DRIFT_RULES_FILE, "Driftfall", "SpeedupTime", 1, 1, 0, 3600, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "SpeedupRate", 1, 1, 0, 3600, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "ClusterFreezeSize", 1, 1, 0, 100, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "EarthquakeBallPoints", 1, 1, 0, 100000, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "DriftfallExtraRemoval", 1, 1, 0, 100, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "MaxPlayingBalls", 1, 1, 20, 1000, 0, 0, DRIFT_FIX_DEFAULT_BELOW},
    {DRIFT_RULES_FILE, "Physics", "Gravity", 0, 1, 0.1, 10, 0, 0, DRIFT_FIX_DEFAULT_BELOW},
    {DRIFT_RULES_FILE, "Physics", "SpeedCapFactor", 0, 1, 0.5, 10, 0, 0, DRIFT_FIX_DEFAULT_BELOW},
    {DRIFT_RULES_FILE, "Physics", "Magnetism", 0, 1, 0, 10, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, "Driftfall", "RumbleStartPercent", 0, 1, 0, 1, 0, 0, DRIFT_FIX_NEAREST},
    // Start balls and end balls together stay below MaxPlayingBalls; the earthquake
    // ball's latest time is not before its earliest.
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "BallDropRate", 1, 1, 0, 60, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "NumRandomStartBalls", 1, 1, 0, 500, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "MeterMax", 1, 1, 10, 100000, 0, 0, DRIFT_FIX_DEFAULT_BELOW},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "NumBallColors", 1, 1, 1, DRIFT_MAX_BALL_COLORS, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "NumEndBalls", 1, 1, 0, 8, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "SnowstormTime", 1, 1, 0, 3600, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "FreezingInterval", 1, 1, 1, 3600, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "EarthquakeBallStart", 1, 1, 0, 3600, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "EarthquakeBallStop", 1, 1, 0, 3600, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "ColorRemoveTime", 1, 1, 5, 3600, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "BallDropSchedule", 1, 1, 0, 1000, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL_ONLY, "StartCoords", 0, 2, -640, 640, -640, 640, DRIFT_FIX_NEAREST},
    // Colour, x, y; a ball whose place (StartCoords added) lies outside the playfield
    // is left out too.
    {DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL_ONLY, "FrozenBall%d", 0, 2, -10000, 10000, -10000, 10000, DRIFT_FIX_DROP},
    {DRIFT_RULES_FILE, DRIFT_SECTION_SCHEME, "Length%d", 1, 1, 0, 100000, 0, 0, DRIFT_FIX_NEAREST},
    {DRIFT_RULES_FILE, DRIFT_SECTION_SCHEDULE, "Length%d", 1, 1, -1, 100, 0, 0, DRIFT_FIX_NEAREST},
    // The field lies beside the score panel (x from 160) and inside the 640 x 480
    // room; the floor gap within its width.
    {DRIFT_STRUCTURE_FILE, "Consts", "PlayFieldCoords", 0, 2, 160, 560, 0, 400, DRIFT_FIX_NEAREST},
    {DRIFT_STRUCTURE_FILE, "Consts", "PlayFieldWidth", 0, 1, 80, 480, 0, 0, DRIFT_FIX_REFUSE_BELOW},
    {DRIFT_STRUCTURE_FILE, "Consts", "PlayFieldHeight", 0, 1, 80, 480, 0, 0, DRIFT_FIX_REFUSE_BELOW},
    {DRIFT_STRUCTURE_FILE, "Consts", "GapCenterX", 0, 1, 0, 480, 0, 0, DRIFT_FIX_NEAREST},
    // A wall point that cannot be read refuses the file: the walls would not hold the balls.
    {DRIFT_STRUCTURE_FILE, DRIFT_SECTION_STRUCTURE, "StartCoords", 0, 2, -10000, 10000, -10000, 10000,
     DRIFT_FIX_REFUSE},
    {DRIFT_STRUCTURE_FILE, DRIFT_SECTION_STRUCTURE, "Coords%d", 0, 2, -10000, 10000, -10000, 10000, DRIFT_FIX_REFUSE},
    {DRIFT_STRUCTURE_FILE, DRIFT_SECTION_STRUCTURE, "SpriteOffsets", 0, 2, -1000, 1000, -1000, 1000, DRIFT_FIX_NEAREST},
    {DRIFT_STRUCTURE_FILE, DRIFT_SECTION_STRUCTURE, "SpriteDim", 0, 2, 0, 1024, 0, 1024, DRIFT_FIX_NEAREST},
};
const int32_t g_nValueRanges = sizeof(g_ValueRanges) / sizeof(g_ValueRanges[0]);

namespace {

// Finds a member by its byte offset. Nothing checks the match: T must be the member's real type,
// and pBase must point to the struct that the row's offset was taken from. For a text, T is char
// and the result is the first character of the array.
template <class T>
T& Field(void* pBase, size_t offset)
{
    return *reinterpret_cast<T*>(static_cast<char*>(pBase) + offset);
}

// Sets one field to its start value without looking at any file. The fixed fallback of the row
// plays no part here.
void StartRow(const ST_RULE_KEY& row, void* pBase)
{
    // Whole numbers and flags share the float start column and are cast back; the start values in
    // the tables, at most 400, are exact in a float.
    switch (row.type) {
    case DRIFT_RULE_INT:
    case DRIFT_RULE_FLAG:
        Field<int32_t>(pBase, row.offset) = static_cast<int32_t>(row.fStart);
        break;
    case DRIFT_RULE_FLOAT:
        Field<float>(pBase, row.offset) = row.fStart;
        break;
    case DRIFT_RULE_TEXT:
        // Cuts a start text that is too long and always ends it with a zero; a null start text
        // becomes an empty one.
        std::snprintf(&Field<char>(pBase, row.offset), DRIFT_TEXT_SIZE, "%s", row.pszStart ? row.pszStart : "");
        break;
    }
}

// Case does not count, so "on" and "On" both match "ON".
bool SameWord(const char* a, const char* b) { return CxString(a).CompareNoCase(b) == 0; }

const char* FileOf(CxOptions& reader) { return ReportedFileName(reader, "the rules file"); }

// Fills one level's points by length from the section named by its scoring scheme. pTable must
// hold DRIFT_SCORE_LENGTHS entries.
void FillScoringTable(CxOptions& reader, const char* pszScheme, int32_t* pTable, CValueReport* pReport)
{
    const ST_VALUE_RANGE* range = FindValueRange(DRIFT_RULES_FILE, DRIFT_SECTION_SCHEME, "Length%d");
    pTable[0] = 0;
    // A missing length takes the points of the length before it, which is why the loop runs
    // upwards from a preset entry 0. With Length1=10 and Length3=50 alone in the section, the
    // table becomes 0, 10, 10, 50, 50 and so on.
    for (int32_t length = 1; length < DRIFT_SCORE_LENGTHS; length++) {
        char key[16];
        std::snprintf(key, sizeof(key), "Length%d", length);
        pTable[length] = static_cast<int32_t>(ReadNumber(reader, pszScheme, key, range, pTable[length - 1], pReport));
    }
}

// The counts of a level that the table's rows cannot hold alone: the earthquake
// ball's latest time not before its earliest, and start and end balls below
// MaxPlayingBalls (the field is full at that count).
void HoldLevel(CxOptions& reader, ST_LEVEL_SETTINGS& level, const char* pszSection, CValueReport* pReport)
{
    // Either time may be inherited while the other is written, so the pair is compared only after
    // all keys of the section are read. A start of 40 with a stop of 30 gives a stop of 40.
    if (level.nEarthquakeBallStop < level.nEarthquakeBallStart) {
        // Null when the section lacks the key and the value came from elsewhere; the report then
        // shows the number in force instead of the written text.
        const CxOptionVariable* written = reader.FindVariable(pszSection, "EarthquakeBallStop");
        // A null report only silences the message; the value is corrected all the same.
        if (pReport)
            pReport->Add(FileOf(reader), pszSection, "EarthquakeBallStop",
                         written ? static_cast<const char*>(written->m_strValue)
                                 : NumberText(level.nEarthquakeBallStop).c_str(),
                         false, "lies before EarthquakeBallStart (%d); %d is used", level.nEarthquakeBallStart,
                         level.nEarthquakeBallStart);
        level.nEarthquakeBallStop = level.nEarthquakeBallStart;
    }
    // The 1 taken off keeps the total strictly below the maximum: with 150 playing balls and 2 end
    // balls there is room for 147 start balls, 149 in all. The inner max counts a negative number
    // of end balls as none, the outer one keeps the room from going below 0.
    const int32_t room = std::max(g_Rules.nMaxPlayingBalls - 1 - std::max(level.nNumEndBalls, 0), 0);
    if (level.nNumRandomStartBalls > room) {
        // The value as written when the section has it (it may have been held already).
        const CxOptionVariable* written = reader.FindVariable(pszSection, "NumRandomStartBalls");
        if (pReport)
            pReport->Add(FileOf(reader), pszSection, "NumRandomStartBalls",
                         written ? static_cast<const char*>(written->m_strValue)
                                 : NumberText(level.nNumRandomStartBalls).c_str(),
                         false, "with %d end balls the level would start with MaxPlayingBalls (%d) or more; %d is used",
                         level.nNumEndBalls, g_Rules.nMaxPlayingBalls, room);
        level.nNumRandomStartBalls = room;
    }
}

} // namespace

// Brings everything back to the start values, dropping whatever earlier files left in fields that
// have no fixed fallback.
void ResetGameRules()
{
    // Clears the members that no table row covers. This needs ST_GAME_RULES to stay plain data: a
    // member with a constructor or owned memory would be overwritten.
    std::memset(&g_Rules, 0, sizeof(g_Rules));
    for (int32_t i = 0; i < g_nGameSettingKeys; i++)
        StartRow(g_GameSettingKeys[i], &g_Rules);
    for (int32_t i = 0; i < g_nLateSettingKeys; i++)
        StartRow(g_LateSettingKeys[i], &g_Rules);
    // Must come before ResetLevelTables, which copies these defaults into each level slot.
    for (int32_t i = 0; i < g_nLevelKeys; i++)
        StartRow(g_LevelKeys[i], &g_Rules.defaults);
    ResetLevelTables();
    ForgetValueReports();
}

// The program starts with the start values.
namespace {
// Its constructor does the reset before main runs. Constructors of globals in other source files
// must not count on it, as the order of initialization between source files is not fixed.
struct RulesAtStart {
    RulesAtStart() { ResetGameRules(); }
} g_rulesAtStart;
} // namespace

// Gives each level slot the defaults as they stand at the call, which are not necessarily the
// start values, and clears its scores so that no points of an earlier mode remain.
void ResetLevelTables()
{
    for (int32_t slot = 0; slot < DRIFT_LEVEL_SLOTS; slot++) {
        g_Rules.levels[slot] = g_Rules.defaults;
        std::memset(g_Rules.scores[slot], 0, sizeof(g_Rules.scores[slot]));
    }
}

// Reads one row into pBase. The field's present value serves as the fallback unless the row has a
// fixed one; levels inherit from the defaults through this rule, because their struct is filled
// with the defaults before the call.
void ReadRuleKey(CxOptions& reader, const ST_RULE_KEY& row, const char* pszSection, void* pBase, CValueReport* pReport)
{
    // The section that is read and the one under which limits are looked up can differ: [Defaults]
    // and [Level7] are both looked up under DRIFT_SECTION_LEVEL, so one range entry covers a key
    // in all of them.
    const char* tag = row.pszSection ? row.pszSection : DRIFT_SECTION_LEVEL;
    switch (row.type) {
    case DRIFT_RULE_INT: {
        int32_t& value = Field<int32_t>(pBase, row.offset);
        // Taken before the assignment below, as value is both the fallback and the target.
        const int32_t def = row.bFixed ? static_cast<int32_t>(row.fFixed) : value;
        value = static_cast<int32_t>(ReadNumber(reader, pszSection, row.pszKey,
                                                FindValueRange(DRIFT_RULES_FILE, tag, row.pszKey), def, pReport));
        break;
    }
    case DRIFT_RULE_FLOAT: {
        float& value = Field<float>(pBase, row.offset);
        const float def = row.bFixed ? row.fFixed : value;
        value = static_cast<float>(ReadNumber(reader, pszSection, row.pszKey,
                                              FindValueRange(DRIFT_RULES_FILE, tag, row.pszKey), def, pReport));
        break;
    }
    case DRIFT_RULE_TEXT: {
        char* value = &Field<char>(pBase, row.offset);
        // A copy of the fallback, so that GetString does not get the same buffer as its source and
        // its target. A row with a fixed fallback must have a non-null fixed text here.
        char current[DRIFT_TEXT_SIZE];
        std::snprintf(current, sizeof(current), "%s", row.bFixed ? row.pszFixed : value);
        reader.GetString(pszSection, row.pszKey, value, current, DRIFT_TEXT_SIZE);
        break;
    }
    case DRIFT_RULE_FLAG: {
        int32_t& flag = Field<int32_t>(pBase, row.offset);
        char word[DRIFT_TEXT_SIZE];
        // The present flag is turned into its word, so a missing key leaves the flag as it was.
        // The fixed fallback is not looked at for flags.
        reader.GetString(pszSection, row.pszKey, word, flag ? row.pszTrue : row.pszFalse, sizeof(word));
        // Any word other than the true word means 0, so "YES" for EarthquakeBall switches it off,
        // without a report.
        flag = SameWord(word, row.pszTrue) ? 1 : 0;
        break;
    }
    }
}

// Afterwards nLevels and nMaxPlayingBalls are set, on which the reading of levels depends.
void ReadGameSettings(CxOptions& reader, CValueReport* pReport)
{
    for (int32_t i = 0; i < g_nGameSettingKeys; i++)
        ReadRuleKey(reader, g_GameSettingKeys[i], g_GameSettingKeys[i].pszSection, &g_Rules, pReport);
}

// Keys missing from [Defaults] keep what g_Rules.defaults held before the call, so values can
// carry over from a file read earlier unless ResetGameRules runs in between.
void ReadLevelDefaults(CxOptions& reader, CValueReport* pReport)
{
    for (int32_t i = 0; i < g_nLevelKeys; i++)
        ReadRuleKey(reader, g_LevelKeys[i], "Defaults", &g_Rules.defaults, pReport);
    // Held before the levels copy them, so a level that overrides nothing starts from counts that
    // already fit together.
    HoldLevel(reader, g_Rules.defaults, "Defaults", pReport);
}

// Fills slot nLevel, counted from 1, and its scoring table. The game settings and the defaults
// must have been read before.
void ReadLevelSettings(CxOptions& reader, int32_t nLevel, CValueReport* pReport)
{
    // Leaves the tables untouched for a number without a level section; the number is used as an
    // index below.
    if (nLevel < 1 || nLevel > DRIFT_MAX_LEVELS)
        return;
    char section[24];
    std::snprintf(section, sizeof(section), "Level%d", nLevel);
    ST_LEVEL_SETTINGS& level = g_Rules.levels[nLevel];
    // This copy is the inheritance: if [Defaults] sets NumEndBalls to 3 and [Level2] does not
    // mention it, level 2 gets 3.
    level = g_Rules.defaults;
    for (int32_t i = 0; i < g_nLevelKeys; i++)
        ReadRuleKey(reader, g_LevelKeys[i], section, &level, pReport);
    // Needed again although the defaults were held: a level that writes only NumEndBalls may no
    // longer fit the inherited number of start balls.
    HoldLevel(reader, level, section, pReport);
    // Comes after the keys, because the scheme's name may be the level's own or an inherited one.
    FillScoringTable(reader, level.szScoringScheme, g_Rules.scores[nLevel], pReport);
}

// Returns 0, or KIV_ERR_ARGUMENT for a file without a playable level. pReport may be null; then
// the messages are only flushed here.
int32_t ReadModeRules(CxOptions& reader, const char* pszFileName, CValueReport* pReport)
{
    // Collects the messages locally first, so that they can be held back if the file turns out to
    // be refused.
    CValueReport report;
    ResetLevelTables();
    ReadGameSettings(reader, &report);
    ReadLevelDefaults(reader, &report);
    // Held by the table already; the level table has no more slots.
    g_Rules.nLevels = std::min(g_Rules.nLevels, DRIFT_MAX_LEVELS);
    // Sections beyond Levels are not read, even if the file has them.
    for (int32_t n = 1; n <= g_Rules.nLevels; n++)
        ReadLevelSettings(reader, n, &report);
    for (int32_t i = 0; i < g_nLateSettingKeys; i++)
        ReadRuleKey(reader, g_LateSettingKeys[i], g_LateSettingKeys[i].pszSection, &g_Rules, &report);
    if (g_Rules.nLevels < 1) {
        // A file that cannot be played: of this file only that is reported.
        CValueReport refusal;
        // A caller's report receives the refusal and is not flushed here. Without one the line
        // goes to the local report, which is flushed just below.
        CValueReport& to = pReport ? *pReport : refusal;
        const CxOptionVariable* levels = reader.FindVariable("Driftfall", "Levels");
        to.Add(ReportedFileName(reader, pszFileName ? pszFileName : "the rules file"), "Driftfall", "Levels",
               levels ? static_cast<const char*>(levels->m_strValue) : "", true,
               "Levels is %d, a mode needs 1 to %d levels; the game cannot be played with this file", g_Rules.nLevels,
               DRIFT_MAX_LEVELS);
        refusal.Flush();
        // Nothing is rolled back: g_Rules already holds the settings read from the refused file.
        return KIV_ERR_ARGUMENT;
    }
    if (pReport)
        pReport->Take(report);
    report.Flush();
    return 0;
}

// Reads straight from the file and leaves g_Rules alone. All DRIFT_SCORE_LENGTHS entries of the
// array are written, even if the schedule's section does not exist.
void ReadBallDropSchedule(CxOptions& reader, int32_t nLevel, int32_t anSchedule[DRIFT_SCORE_LENGTHS],
                          CValueReport* pReport)
{
    CValueReport own;
    CValueReport* report = pReport ? pReport : &own;
    const ST_VALUE_RANGE* number = FindValueRange(DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL, "BallDropSchedule");
    const ST_VALUE_RANGE* length = FindValueRange(DRIFT_RULES_FILE, DRIFT_SECTION_SCHEDULE, "Length%d");
    // The number is found in two steps: [Defaults], or 0 without the key there, is the fallback
    // for the level's own key. A result of 3 leads to the section [BallDropSchedule3].
    int32_t schedule = static_cast<int32_t>(ReadNumber(reader, "Defaults", "BallDropSchedule", number, 0, report));
    char section[40];
    std::snprintf(section, sizeof(section), "Level%d", nLevel);
    schedule = static_cast<int32_t>(ReadNumber(reader, section, "BallDropSchedule", number, schedule, report));
    std::snprintf(section, sizeof(section), "BallDropSchedule%d", schedule);
    for (int32_t i = 0; i < DRIFT_SCORE_LENGTHS; i++) {
        char key[16];
        std::snprintf(key, sizeof(key), "Length%d", i);
        // The fallback -1 marks a missing length, and since the range admits it, a written -1
        // means the same.
        const int32_t value = static_cast<int32_t>(ReadNumber(reader, section, key, length, -1, report));
        // A gap repeats the entry before it, or 0 at the very start: Length0=20 and Length2=15
        // alone give 20, 20, 15, 15 and so on.
        if (value != -1)
            anSchedule[i] = value;
        else
            anSchedule[i] = i > 0 ? anSchedule[i - 1] : 0;
    }
    // A report passed in is left for the caller to flush, together with its other messages.
    if (!pReport)
        own.Flush();
}

// Reads two numbers as "x, y". Both outputs are written in any case; a part that does not parse
// gives 0, so "3.5" alone gives 3.5 and 0.
void ParseFloatPair(const char* pszText, float* pX, float* pY)
{
    double xy[2] = {0.0, 0.0};
    ParseNumbers(pszText, 2, 0, xy);
    *pX = FloatOf(xy[0]);
    *pY = FloatOf(xy[1]);
}

// Writes up to nMax balls to pOut and returns how many were written. The level must have been read
// first, as its number of colours decides which balls count. With a null pField the test against
// the playfield is left out.
int32_t ReadFrozenBalls(CxOptions& reader, int32_t nLevel, const ST_PLAYFIELD_RECT* pField, float fRadius,
                        ST_FROZEN_BALL* pOut, int32_t nMax, CValueReport* pReport)
{
    if (nLevel < 1 || nLevel > DRIFT_MAX_LEVELS)
        return 0;
    CValueReport own;
    CValueReport* report = pReport ? pReport : &own;
    const char* file = FileOf(reader);
    char section[24];
    std::snprintf(section, sizeof(section), "Level%d", nLevel);
    char text[32];
    // StartCoords shifts all balls of the level; without the key the shift is 0, 0.
    reader.GetString(section, "StartCoords", text, "0.0, 0.0", sizeof(text));
    double offset[2] = {0.0, 0.0};
    ParseNumbers(text, 2, 0, offset);
    const ST_VALUE_RANGE* start = FindValueRange(DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL_ONLY, "StartCoords");
    // A part that does not parse stays 0.
    const DriftNumber found[2] = {HoldNumber(*start, 0, true, 0.0, &offset[0]),
                                  HoldNumber(*start, 1, true, 0.0, &offset[1])};
    // Only the first part that fails is named in the report. When both parts are in order this
    // picks part 1, and AddNumber is given DRIFT_NUMBER_OK.
    const int32_t part = found[0] != DRIFT_NUMBER_OK ? 0 : 1;
    report->AddNumber(file, section, "StartCoords", text, *start, part, found[part],
                      (NumberText(offset[0]) + ", " + NumberText(offset[1]) + " is used").c_str());
    const ST_VALUE_RANGE* place = FindValueRange(DRIFT_RULES_FILE, DRIFT_SECTION_LEVEL_ONLY, "FrozenBall%d");
    const int32_t colors = g_Rules.levels[nLevel].nNumBallColors;
    int32_t count = 0;
    // Has no upper limit of its own and ends at the first number that is missing or empty: with
    // FrozenBall1, 2 and 4 in the file, the fourth is never reached. It also runs on when pOut is
    // full, so later lines are still checked and reported.
    for (int32_t k = 1;; k++) {
        char key[24];
        std::snprintf(key, sizeof(key), "FrozenBall%d", k);
        reader.GetString(section, key, text, "", sizeof(text));
        if (!text[0])
            break;
        // Colour, x and y as "%d, %f, %f" reads them: parts that do not parse stay 0.
        double values[3] = {0.0, 0.0, 0.0};
        ParseNumbers(text, 3, 1, values);
        const int32_t color = static_cast<int32_t>(values[0]);
        // With 4 colours, 0 to 3 and the end ball's special colour pass. A ball of another colour
        // is skipped without a message.
        if (!(color >= 0 && color < colors) && color != DRIFT_END_BALL_COLOR)
            continue;
        bool dropped = false;
        // Stops at the first bad coordinate, so a ball gets one message at most. The coordinates
        // lie one place further on in values, behind the colour.
        for (int32_t p = 0; p < 2 && !dropped; p++) {
            const DriftNumber found = HoldNumber(*place, p, true, 0.0, &values[p + 1]);
            if (found != DRIFT_NUMBER_OK) {
                report->AddNumber(file, section, key, text, *place, p, found, "the ball is left out");
                dropped = true;
            }
        }
        // The range check above applies to the coordinates as written; the playfield test below
        // needs the shifted place.
        const double x = values[1] + offset[0];
        const double y = values[2] + offset[1];
        // The whole ball must fit, not just its centre, and touching the edge is allowed. With
        // left at 200, a radius of 10 and a shift of 20, a written x of 190 lands on 210 and
        // stays, while 185 lands on 205 and is left out. Since the condition is a negated
        // "inside", a NaN coordinate also counts as outside.
        if (!dropped && pField &&
            !(x >= pField->left + fRadius && x <= pField->right - fRadius && y >= pField->top + fRadius &&
              y <= pField->bottom - fRadius)) {
            report->Add(file, section, key, text, false,
                        "the ball at %s, %s is outside the playfield (%s..%s, %s..%s); it is left out",
                        NumberText(x).c_str(), NumberText(y).c_str(), NumberText(pField->left).c_str(),
                        NumberText(pField->right).c_str(), NumberText(pField->top).c_str(),
                        NumberText(pField->bottom).c_str());
            dropped = true;
        }
        // The count rises only when a ball is stored, so a null pOut gives a result of 0.
        if (!dropped && count < nMax && pOut)
            pOut[count++] = ST_FROZEN_BALL{color, static_cast<float>(x), static_cast<float>(y)};
    }
    if (!pReport)
        own.Flush();
    return count;
}
