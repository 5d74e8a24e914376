// The mode rules values: program-wide variables read from the mode rules file at
// every playfield entry, the level table of 31 slots and the scoring tables.  Every
// key is one row of a table (section, key, type, variable, default), read by one
// loop; a key missing from a file keeps the variable's current value unless its row
// says the default is fixed.
#pragma once
#include <cstddef>
#include <cstdint>

class CxOptions;
class CValueReport;
struct ST_PLAYFIELD_RECT;

const int32_t DRIFT_MAX_LEVELS = 30;
const int32_t DRIFT_LEVEL_SLOTS = DRIFT_MAX_LEVELS + 1; // slot 0 is never played
const int32_t DRIFT_SCORE_LENGTHS = 100;                // scoring and drop tables, by cluster length
const int32_t DRIFT_TEXT_SIZE = 256;
const int32_t DRIFT_MAX_BALL_COLORS = 5;
const int32_t DRIFT_END_BALL_COLOR = 5;

// The level keys, one slot of the level table (and the [Defaults] variables).
struct ST_LEVEL_SETTINGS {
    int32_t nBallDropRate;
    int32_t nNumRandomStartBalls;
    int32_t nMeterMax;
    int32_t nNumBallColors;
    int32_t nNumEndBalls;
    int32_t nSnowstormTime;
    int32_t nFreezingInterval;
    char szScoringScheme[DRIFT_TEXT_SIZE];
    int32_t bEarthquakeBall;
    int32_t nEarthquakeBallStart;
    int32_t nEarthquakeBallStop;
    char szDialogHeader[DRIFT_TEXT_SIZE];
    char szDialogText[DRIFT_TEXT_SIZE];
    char szDialogThumb[DRIFT_TEXT_SIZE];
    int32_t bColorRemoveBalls;
    int32_t nColorRemoveTime;
    char szBackground[DRIFT_TEXT_SIZE];
};

// Every rules value of the game.
struct ST_GAME_RULES {
    // [Driftfall], in reading order.
    int32_t nFPS;
    float fTouchingTolerance;
    int32_t nLevels;
    char szSnowArea[DRIFT_TEXT_SIZE];
    char szBreakEndBalls[DRIFT_TEXT_SIZE];
    char szBreakingEffect[DRIFT_TEXT_SIZE];
    float fDrainingSpeed;
    int32_t nBadClickPenalty;
    float fEndAnimMovement;
    float fEndBallMass;
    float fBigEndBallMass;
    int32_t bDriftfallThawsBalls;
    int32_t nSpeedupTime;
    int32_t nSpeedupRate;
    int32_t nClusterFreezeSize;
    int32_t nEarthquakeBallPoints;
    int32_t nDriftfallExtraRemoval;
    int32_t nMaxPlayingBalls;
    // [Physics].
    float fGravity;
    float fSpeedCapFactor;
    float fMagnetism;
    // [Driftfall], fixed default.
    float fRumbleStartPercent;

    ST_LEVEL_SETTINGS defaults;
    ST_LEVEL_SETTINGS levels[DRIFT_LEVEL_SLOTS];
    int32_t scores[DRIFT_LEVEL_SLOTS][DRIFT_SCORE_LENGTHS];
};

extern ST_GAME_RULES g_Rules;

// How a row is read and stored.
enum DriftRuleType {
    DRIFT_RULE_INT,   // int32_t
    DRIFT_RULE_FLOAT, // float
    DRIFT_RULE_TEXT,  // char[DRIFT_TEXT_SIZE], stored as read
    DRIFT_RULE_FLAG   // int32_t: 1 when the word equals the row's true word
};

// One key of the rules file.  pszFixed / fFixed: the default when the row is fixed
// (for a text or flag row its default word); a row that is not fixed defaults to the
// current value (a flag to its true word when set, else to its false word).
struct ST_RULE_KEY {
    const char* pszSection; // null for a level key (the section is [Defaults] or [LevelN])
    const char* pszKey;
    DriftRuleType type;
    size_t offset; // into ST_GAME_RULES, or into ST_LEVEL_SETTINGS for a level key
    int bFixed;
    float fFixed;
    const char* pszFixed;
    const char* pszTrue;  // flags: the word that sets them
    const char* pszFalse; // flags: the word written as the default when clear
    float fStart;         // start value of a number
    const char* pszStart; // start value of a text
};

// The game settings in reading order, then [Physics] Gravity and SpeedCapFactor.
extern const ST_RULE_KEY g_GameSettingKeys[];
extern const int32_t g_nGameSettingKeys;
// [Physics] Magnetism and [Driftfall] RumbleStartPercent, read after the levels.
extern const ST_RULE_KEY g_LateSettingKeys[];
extern const int32_t g_nLateSettingKeys;
// The level keys in reading order.
extern const ST_RULE_KEY g_LevelKeys[];
extern const int32_t g_nLevelKeys;

// Every rules value back to its start value (the state at program start), and no
// value reported yet.
void ResetGameRules();
// Every level slot := the [Defaults] variables; every scoring table := 0.
void ResetLevelTables();
// One row into its variable (base: g_Rules, or a level slot for a level key); a
// number is held to its range of g_ValueRanges (ValueRange.h), what was replaced
// going to the report when one is given.
void ReadRuleKey(CxOptions& reader, const ST_RULE_KEY& row, const char* pszSection, void* pBase,
                 CValueReport* pReport = nullptr);
void ReadGameSettings(CxOptions& reader, CValueReport* pReport = nullptr);
// [Defaults]; then the level's counts held together (see ReadLevelSettings).
void ReadLevelDefaults(CxOptions& reader, CValueReport* pReport = nullptr);
// [Level<level>] into its slot, the counts held together (the earthquake ball's
// latest time not before its earliest, start and end balls below MaxPlayingBalls),
// then the level's scoring table from its scheme.
void ReadLevelSettings(CxOptions& reader, int32_t nLevel, CValueReport* pReport = nullptr);
// The whole reading at room entry: level tables, game settings, physics,
// [Defaults], the levels 1 to Levels, then the late keys; every number held to its
// range, what was replaced reported once (in the report given, or at the end).
// Returns 0, or 16 when the file is refused (Levels below 1: missing, 0, negative or
// no number), with only that reported of the file.
int32_t ReadModeRules(CxOptions& reader, const char* pszFileName, CValueReport* pReport = nullptr);

// The Tactics ball-drop schedule of a level: drops after a cluster of each length.
// Without a report given, what was replaced is reported at the end.
void ReadBallDropSchedule(CxOptions& reader, int32_t nLevel, int32_t anSchedule[DRIFT_SCORE_LENGTHS],
                          CValueReport* pReport = nullptr);

// One frozen ball of a level: its colour and place (the level's StartCoords added).
struct ST_FROZEN_BALL {
    int32_t nColor;
    float x;
    float y;
};
// The level's "FrozenBall%d" keys up to the first empty one; colours that are
// neither below the level's NumBallColors nor the end ball are skipped.  A ball
// whose place is no finite number or (with a field given) does not lie inside the
// field, fRadius from its edges, is left out and reported (at the end, without a
// report given).  Returns the number stored in out (at most nMax; further ones are
// dropped).
int32_t ReadFrozenBalls(CxOptions& reader, int32_t nLevel, const ST_PLAYFIELD_RECT* pField, float fRadius,
                        ST_FROZEN_BALL* pOut, int32_t nMax, CValueReport* pReport = nullptr);

// "x, y" as two floats; a part that does not parse stays 0.
void ParseFloatPair(const char* pszText, float* pX, float* pY);
