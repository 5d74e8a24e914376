// Fuzz target: a mode rules file read as the playfield reads it at room entry (the
// level tables, game settings, physics, defaults, every level and the late keys),
// then what play reads per level (the ball-drop schedule, the frozen balls, the
// background), the help text and the start-game dialog's instructions, every number
// held to its range.  The first byte picks the mode's file name.
#include "fuzz/FuzzFile.h"
#include "foundation/kivmisc.h"
#include "game/data/CMyIniFile.h"
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/data/ValueRange.h"

#include <cstdio>
#include <cstring>

namespace {
// The shipped playfield, which frozen balls must lie in.
const ST_PLAYFIELD_RECT kField = {176.0f, 572.0f, 0.0f, 420.0f, 396.0f, 420.0f, 374.0f, 433.25f};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pfnErrorHandler = nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* const names[] = {"Classic.ini", "Puzzle.ini", "Tactics.ini", "Classic.ini"};
    fuzzfile::InputFile file(data + 1, size - 1, ".ini");
    ResetGameRules();
    // Each input as the first of a run: no line counts as reported already.  Forgotten
    // as the input ends, so what an input holds is freed within its own run.
    struct Forget {
        ~Forget() { ForgetValueReports(); }
    } forget;
    CMyIniFile reader;
    reader.Open(file.Path());
    if (ReadModeRules(reader, names[data[0] & 3]) != 0)
        return 0;
    size_t sum = 0;
    for (int32_t level = 1; level <= g_Rules.nLevels && level < DRIFT_LEVEL_SLOTS; level++) {
        int32_t schedule[DRIFT_SCORE_LENGTHS];
        ReadBallDropSchedule(reader, level, schedule);
        ST_FROZEN_BALL balls[256];
        sum += static_cast<size_t>(ReadFrozenBalls(reader, level, &kField, 20.0f, balls, 256)) +
               static_cast<size_t>(schedule[0] & 1);
        char section[32];
        std::snprintf(section, sizeof(section), "Level%d", level);
        char background[DRIFT_TEXT_SIZE];
        reader.GetString(section, "Background", background, g_Rules.defaults.szBackground, sizeof(background));
        sum += std::strlen(background);
    }
    // The help text of play and the start-game dialog's instructions.
    for (const char* key : {"HelpText", "InstructionText"}) {
        char text[DRIFT_TEXT_SIZE];
        reader.GetString("Driftfall", key, text, "", sizeof(text));
        sum += std::strlen(text);
    }
    (void)sum;
    return 0;
}
