// The rules tables and the one loop that reads them.
#include "game/data/GameRules.h"
#include "foundation/CxOption.h"
#include "foundation/CxString.h"
#include "foundation/kivmisc.h"

#include <cstdio>
#include <cstring>

// Fills g_Rules, the shared rules state, from a rules file by walking tables whose rows pair a key
// with a byte offset into a struct. StartRow writes a row's start value and ReadRuleKey reads the
// row's key through the CxOptions reader, so both passes use the same tables. ReadModeRules runs
// the whole sequence: game settings, then defaults, then each level copied from those defaults and
// overridden by its own section, then the late keys. A row that is not fixed defaults to the value
// already in memory, so values carry over from one file to the next. ReadFrozenBalls relies on
// level slots filled earlier.
ST_GAME_RULES g_Rules;

namespace {

// The initialisers are positional and follow the member order of ST_RULE_KEY. The start value
// travels as a float and StartRow casts it back, which is exact for whole numbers up to 16777216.
#define GAME_INT(key, member, start)                                                                                  \
    {                                                                                                                 \
        "Driftfall", key, DRIFT_RULE_INT, offsetof(ST_GAME_RULES, member), 0, 0.0f, nullptr, nullptr, nullptr, start, \
            nullptr                                                                                                   \
    }
#define GAME_FLOAT(sec, key, member, start)                                                                     \
    {                                                                                                           \
        sec, key, DRIFT_RULE_FLOAT, offsetof(ST_GAME_RULES, member), 0, 0.0f, nullptr, nullptr, nullptr, start, \
            nullptr                                                                                             \
    }
// Fixed rows: a file without the key puts the word back to the fixed one, whatever an earlier file
// set. Until a file has been read the text is empty.
#define GAME_WORD(key, member, fixed)                                                                                  \
    {                                                                                                                  \
        "Driftfall", key, DRIFT_RULE_TEXT, offsetof(ST_GAME_RULES, member), 1, 0.0f, fixed, nullptr, nullptr, 0.0f, "" \
    }
// The offset is into ST_LEVEL_SETTINGS, so one row serves both the defaults and any level slot;
// the caller passes the base and the section.
#define LEVEL_INT(key, member, start)                                                                                 \
    {                                                                                                                 \
        nullptr, key, DRIFT_RULE_INT, offsetof(ST_LEVEL_SETTINGS, member), 0, 0.0f, nullptr, nullptr, nullptr, start, \
            nullptr                                                                                                   \
    }
#define LEVEL_TEXT(key, member)                                                                                       \
    {                                                                                                                 \
        nullptr, key, DRIFT_RULE_TEXT, offsetof(ST_LEVEL_SETTINGS, member), 0, 0.0f, nullptr, nullptr, nullptr, 0.0f, \
            ""                                                                                                        \
    }
#define LEVEL_FLAG(key, member)                                                                                  \
    {                                                                                                            \
        nullptr, key, DRIFT_RULE_FLAG, offsetof(ST_LEVEL_SETTINGS, member), 0, 0.0f, nullptr, "ON", "OFF", 0.0f, \
            nullptr                                                                                              \
    }

} // namespace

// Rows are read from top to bottom. Levels is fixed at 0, so a file without it cannot inherit the
// level count of the previous file and is refused by ReadModeRules.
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
// Counted here because other files see the array only as extern without a size, where sizeof
// cannot be applied.
const int32_t g_nGameSettingKeys = sizeof(g_GameSettingKeys) / sizeof(g_GameSettingKeys[0]);

// Both rows are fixed, with the fixed default equal to the start value: a file without Magnetism
// gives 0.25 even after a file that set another number.
const ST_RULE_KEY g_LateSettingKeys[] = {
    {"Physics", "Magnetism", DRIFT_RULE_FLOAT, offsetof(ST_GAME_RULES, fMagnetism), 1, 0.25f, nullptr, nullptr, nullptr,
     0.25f, nullptr},
    {"Driftfall", "RumbleStartPercent", DRIFT_RULE_FLOAT, offsetof(ST_GAME_RULES, fRumbleStartPercent), 1, 0.65f,
     nullptr, nullptr, nullptr, 0.65f, nullptr},
};
const int32_t g_nLateSettingKeys = sizeof(g_LateSettingKeys) / sizeof(g_LateSettingKeys[0]);

// A new level key needs a member in ST_LEVEL_SETTINGS and one row here; starting, reading the
// defaults and reading the levels then include it.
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

namespace {

const int32_t kMaxFPS = 1000;     // an update period of at least 1 ms
const float kMinPositive = 0.01f; // masses and the draining time scale

// T must match the member at the offset, and pBase must point to the struct the offset was taken
// from; nothing checks either.
template <class T>
T& Field(void* pBase, size_t offset)
{
    return *reinterpret_cast<T*>(static_cast<char*>(pBase) + offset);
}

void StartRow(const ST_RULE_KEY& row, void* pBase)
{
    switch (row.type) {
    case DRIFT_RULE_INT:
    case DRIFT_RULE_FLAG:
        Field<int32_t>(pBase, row.offset) = static_cast<int32_t>(row.fStart);
        break;
    case DRIFT_RULE_FLOAT:
        Field<float>(pBase, row.offset) = row.fStart;
        break;
    case DRIFT_RULE_TEXT:
        std::snprintf(&Field<char>(pBase, row.offset), DRIFT_TEXT_SIZE, "%s", row.pszStart ? row.pszStart : "");
        break;
    }
}

// Case is ignored, so "on" sets a flag whose true word is "ON".
bool SameWord(const char* a, const char* b) { return CxString(a).CompareNoCase(b) == 0; }

void ClampLevel(ST_LEVEL_SETTINGS& level)
{
    if (level.nNumBallColors < 1)
        level.nNumBallColors = 1;
    if (level.nNumBallColors > DRIFT_MAX_BALL_COLORS)
        level.nNumBallColors = DRIFT_MAX_BALL_COLORS;
}

// Written as a negated comparison so that NaN, which fails every comparison, is also replaced by
// the minimum.
void ClampPositive(float& value)
{
    if (!(value >= kMinPositive))
        value = kMinPositive;
}

// Each length defaults to the score of the one before, so a scheme lists only the lengths where
// the score changes. With Length3=30, Length4 missing and Length5=50, the table holds 30, 30, 50
// from index 3. Lengths before the first key given score 0.
void FillScoringTable(CxOptions& reader, const char* pszScheme, int32_t* pTable)
{
    pTable[0] = 0;
    for (int32_t length = 1; length < DRIFT_SCORE_LENGTHS; length++) {
        char key[16];
        std::snprintf(key, sizeof(key), "Length%d", length);
        reader.GetInt(pszScheme, key, &pTable[length], pTable[length - 1]);
    }
}

} // namespace

void ResetGameRules()
{
    std::memset(&g_Rules, 0, sizeof(g_Rules));
    for (int32_t i = 0; i < g_nGameSettingKeys; i++)
        StartRow(g_GameSettingKeys[i], &g_Rules);
    for (int32_t i = 0; i < g_nLateSettingKeys; i++)
        StartRow(g_LateSettingKeys[i], &g_Rules);
    // The defaults must have their start values before ResetLevelTables copies them into the
    // slots.
    for (int32_t i = 0; i < g_nLevelKeys; i++)
        StartRow(g_LevelKeys[i], &g_Rules.defaults);
    ResetLevelTables();
}

// The program starts with the start values.
namespace {
// Runs during static initialisation. The order between source files is not specified, so a static
// constructor elsewhere may still find g_Rules all zero.
struct RulesAtStart {
    RulesAtStart() { ResetGameRules(); }
} g_rulesAtStart;
} // namespace

void ResetLevelTables()
{
    for (int32_t slot = 0; slot < DRIFT_LEVEL_SLOTS; slot++) {
        g_Rules.levels[slot] = g_Rules.defaults;
        std::memset(g_Rules.scores[slot], 0, sizeof(g_Rules.scores[slot]));
    }
}

void ReadRuleKey(CxOptions& reader, const ST_RULE_KEY& row, const char* pszSection, void* pBase)
{
    switch (row.type) {
    case DRIFT_RULE_INT: {
        int32_t& value = Field<int32_t>(pBase, row.offset);
        reader.GetInt(pszSection, row.pszKey, &value, row.bFixed ? static_cast<int32_t>(row.fFixed) : value);
        break;
    }
    case DRIFT_RULE_FLOAT: {
        float& value = Field<float>(pBase, row.offset);
        reader.GetFloat(pszSection, row.pszKey, &value, row.bFixed ? row.fFixed : value);
        break;
    }
    case DRIFT_RULE_TEXT: {
        char* value = &Field<char>(pBase, row.offset);
        char current[DRIFT_TEXT_SIZE];
        // The default is copied out first because value is also the destination of the read; the
        // two buffers must not overlap.
        std::snprintf(current, sizeof(current), "%s", row.bFixed ? row.pszFixed : value);
        reader.GetString(pszSection, row.pszKey, value, current, DRIFT_TEXT_SIZE);
        break;
    }
    case DRIFT_RULE_FLAG: {
        int32_t& flag = Field<int32_t>(pBase, row.offset);
        char word[DRIFT_TEXT_SIZE];
        // The current flag is turned into its word to serve as the default, so a missing key
        // leaves the flag as it was. A word other than the true word clears it, misspelt ones
        // included.
        reader.GetString(pszSection, row.pszKey, word, flag ? row.pszTrue : row.pszFalse, sizeof(word));
        flag = SameWord(word, row.pszTrue) ? 1 : 0;
        break;
    }
    }
}

void ReadGameSettings(CxOptions& reader)
{
    for (int32_t i = 0; i < g_nGameSettingKeys; i++)
        ReadRuleKey(reader, g_GameSettingKeys[i], g_GameSettingKeys[i].pszSection, &g_Rules);
}

void ReadLevelDefaults(CxOptions& reader)
{
    for (int32_t i = 0; i < g_nLevelKeys; i++)
        ReadRuleKey(reader, g_LevelKeys[i], "Defaults", &g_Rules.defaults);
    ClampLevel(g_Rules.defaults);
}

void ReadLevelSettings(CxOptions& reader, int32_t nLevel)
{
    if (nLevel < 1 || nLevel > DRIFT_MAX_LEVELS)
        return;
    char section[24];
    std::snprintf(section, sizeof(section), "Level%d", nLevel);
    ST_LEVEL_SETTINGS& level = g_Rules.levels[nLevel];
    // Starting from the defaults makes a key missing from the level's section take this file's
    // default, not what the slot held before. ReadLevelDefaults must therefore have run.
    level = g_Rules.defaults;
    for (int32_t i = 0; i < g_nLevelKeys; i++)
        ReadRuleKey(reader, g_LevelKeys[i], section, &level);
    ClampLevel(level);
    // Comes after the rows, since the scheme name just read is the section that holds the scores.
    FillScoringTable(reader, level.szScoringScheme, g_Rules.scores[nLevel]);
}

int32_t ReadModeRules(CxOptions& reader, const char* pszFileName)
{
    // Copies the defaults as they stand before this file is read; slots above Levels keep that
    // copy, with scoring tables of zeros.
    ResetLevelTables();
    ReadGameSettings(reader);
    if (g_Rules.nFPS < 1)
        g_Rules.nFPS = 1;
    if (g_Rules.nFPS > kMaxFPS)
        g_Rules.nFPS = kMaxFPS;
    ClampPositive(g_Rules.fDrainingSpeed);
    ClampPositive(g_Rules.fEndBallMass);
    ClampPositive(g_Rules.fBigEndBallMass);
    ReadLevelDefaults(reader);
    // Must precede the loop and bounds it to the existing slots: Levels=45 reads levels 1 to 30.
    if (g_Rules.nLevels > DRIFT_MAX_LEVELS)
        g_Rules.nLevels = DRIFT_MAX_LEVELS;
    for (int32_t n = 1; n <= g_Rules.nLevels; n++)
        ReadLevelSettings(reader, n);
    for (int32_t i = 0; i < g_nLateSettingKeys; i++)
        ReadRuleKey(reader, g_LateSettingKeys[i], g_LateSettingKeys[i].pszSection, &g_Rules);
    // Tested only at the end, so a refused file has already changed the settings, the defaults and
    // the late values in g_Rules.
    if (g_Rules.nLevels < 1) {
        ReportError(KIV_ERR_ARGUMENT, "%s: [Driftfall] Levels is %d; a mode needs 1 to %d levels",
                    pszFileName ? pszFileName : "the rules file", g_Rules.nLevels, DRIFT_MAX_LEVELS);
        return KIV_ERR_ARGUMENT;
    }
    return 0;
}

void ReadBallDropSchedule(CxOptions& reader, int32_t nLevel, int32_t anSchedule[DRIFT_SCORE_LENGTHS])
{
    int32_t number = 0;
    // The schedule number comes from the defaults section, and the level's own key overrides it.
    // That number then names the section with the lengths.
    reader.GetInt("Defaults", "BallDropSchedule", &number, 0);
    char section[40];
    std::snprintf(section, sizeof(section), "Level%d", nLevel);
    reader.GetInt(section, "BallDropSchedule", &number, number);
    std::snprintf(section, sizeof(section), "BallDropSchedule%d", number);
    for (int32_t i = 0; i < DRIFT_SCORE_LENGTHS; i++) {
        char key[16];
        std::snprintf(key, sizeof(key), "Length%d", i);
        // -1 marks a missing key, so a -1 written in the file counts as missing too. A gap repeats
        // the previous length's drops: Length3=2 without Length4 gives 2 for both. A missing
        // Length0 gives 0.
        int32_t value = -1;
        reader.GetInt(section, key, &value, -1);
        if (value != -1)
            anSchedule[i] = value;
        else
            anSchedule[i] = i > 0 ? anSchedule[i - 1] : 0;
    }
}

void ParseFloatPair(const char* pszText, float* pX, float* pY)
{
    float x = 0.0f, y = 0.0f;
    // Parsing stops at the first mismatch: "12.5" gives 12.5 and 0. The comma must directly follow
    // the first number, while spaces after it are optional.
    if (pszText)
        std::sscanf(pszText, "%f, %f", &x, &y);
    *pX = x;
    *pY = y;
}

int32_t ReadFrozenBalls(CxOptions& reader, int32_t nLevel, ST_FROZEN_BALL* pOut, int32_t nMax)
{
    if (nLevel < 1 || nLevel > DRIFT_MAX_LEVELS)
        return 0;
    char section[24];
    std::snprintf(section, sizeof(section), "Level%d", nLevel);
    char text[32];
    reader.GetString(section, "StartCoords", text, "0.0, 0.0", sizeof(text));
    float dx, dy;
    ParseFloatPair(text, &dx, &dy);
    // Taken from the level slot, so ReadLevelSettings must have filled it before this call.
    const int32_t colors = g_Rules.levels[nLevel].nNumBallColors;
    int32_t count = 0;
    for (int32_t k = 1;; k++) {
        char key[24];
        std::snprintf(key, sizeof(key), "FrozenBall%d", k);
        reader.GetString(section, key, text, "", sizeof(text));
        // A gap in the numbering ends the list: with keys 1, 2 and 4, the fourth is not reached.
        if (!text[0])
            break;
        ST_FROZEN_BALL ball = {0, 0.0f, 0.0f};
        std::sscanf(text, "%d, %f, %f", &ball.nColor, &ball.x, &ball.y);
        // With four colours, 0 to 3 and the end ball's 5 pass, while 4 is skipped. A skipped ball
        // takes no place in pOut, so an index there need not match the key's number.
        if (!(ball.nColor >= 0 && ball.nColor < colors) && ball.nColor != DRIFT_END_BALL_COLOR)
            continue;
        // With pOut null nothing is stored or counted, and the result is 0. StartCoords "10, 20"
        // moves a ball at 5, 6 to 15, 26.
        if (count < nMax && pOut) {
            ball.x += dx;
            ball.y += dy;
            pOut[count++] = ball;
        }
    }
    return count;
}
