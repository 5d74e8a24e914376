// Fuzz target: a high-score file read as the start-game dialog and the game-over step
// read it: every record's name and score, a new score ranked and named, the table saved.
#include "fuzz/FuzzFile.h"
#include "foundation/kivmisc.h"
#include "game/data/HighScoreFile.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pfnErrorHandler = nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfile::InputFile file(data, size, ".dat");
    HighScoreFile table;
    table.Load(file.Path());
    size_t letters = 0;
    for (int32_t i = -1; i <= HighScoreFile::kRecords; i++)
        letters += std::strlen(static_cast<const char*>(table.GetName(i))) + static_cast<size_t>(table.GetScore(i) & 1);
    (void)letters;
    // The score of the game just over: above, at and below the table's own.
    const int32_t best = table.GetScore(0);
    const int32_t scores[] = {best < INT32_MAX ? best + 1 : best, table.GetScore(2), 0, 1000};
    for (int32_t score : scores) {
        const int32_t rank = table.Insert(score);
        if (rank >= 0)
            table.SetName(rank, "Fuzz");
    }
    table.Save();
    return 0;
}
