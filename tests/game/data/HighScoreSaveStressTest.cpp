// Two games entering their scores into one high-score file at once, and games
// killed while they save: every read finds a whole table, and every score whose
// save returned success is in the table until five higher scores push it out.
#include "tests/support/FileTestSupport.h"
#include "tests/support/SaveStress.h"

#include "game/data/HighScoreFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using savestress::Confirmed;
using savestress::Verdict;

const int32_t kMaxStressScore = 99999999;

// A table as the game writes it: 180 bytes, names ending within their field, scores
// of the reachable range, best first.
bool IsTable(const std::string& bytes, int32_t (&scores)[HighScoreFile::kRecords])
{
    if (bytes.size() != size_t(HighScoreFile::kFileBytes))
        return false;
    for (int32_t i = 0; i < HighScoreFile::kRecords; i++) {
        const char* record = bytes.data() + i * HighScoreFile::kRecordBytes;
        if (!std::memchr(record, 0, HighScoreFile::kNameBytes))
            return false;
        uint32_t v = 0;
        for (int b = 0; b < 4; b++)
            v |= uint32_t(uint8_t(record[HighScoreFile::kNameBytes + b])) << (8 * b);
        scores[i] = int32_t(v);
        if (scores[i] < 0 || scores[i] > kMaxStressScore || (i > 0 && scores[i] > scores[i - 1]))
            return false;
    }
    return true;
}

Verdict CheckTable(bool exists, const std::string& bytes, const Confirmed& confirmed)
{
    Verdict v;
    const bool anySaved = !confirmed.values[0].empty() || !confirmed.values[1].empty();
    if (!exists) {
        v.whole = !anySaved;
        return v;
    }
    int32_t scores[HighScoreFile::kRecords];
    if (!IsTable(bytes, scores)) {
        v.whole = false;
        return v;
    }
    for (const std::vector<int32_t>& mine : confirmed.values) {
        // Newest first: once five higher scores stand in the table, the older
        // (smaller) ones of this writer were pushed out as they should be.
        for (auto it = mine.rbegin(); it != mine.rend(); ++it) {
            int higher = 0;
            bool present = false;
            for (int32_t s : scores) {
                higher += s > *it;
                present = present || s == *it;
            }
            if (higher >= HighScoreFile::kRecords)
                break;
            if (!present)
                v.lost.push_back(*it);
        }
    }
    return v;
}

// One game over: the table read, the score entered and named, the table saved.
bool SaveScore(const std::string& path, int writer, int32_t score)
{
    HighScoreFile table;
    table.Load(path.c_str());
    const int32_t rank = table.Insert(score);
    if (rank >= 0)
        table.SetName(rank, writer == 0 ? "First" : "Second");
    return table.Save() == 0;
}

class HighScoreSaveStressTest : public ::testing::Test {
protected:
    std::string Path() { return m_folder / "Classic.dat"; }

    kivtest::TempFolder m_folder;
    kivtest::ErrorRecorder m_errors{true};
};

TEST_F(HighScoreSaveStressTest, TwoGamesSavingAtOnceKeepEveryScore)
{
    const std::string path = Path();
    savestress::Harness harness(
        path, [&](int w, int32_t score) { return SaveScore(path, w, score); }, CheckTable);
    ASSERT_TRUE(harness.IsReady());
    const savestress::Figures f = harness.TwoAtOnce(savestress::EnvCount("KIV_SAVE_STRESS_SAVES", 150));
    f.Print("high scores, two games at once");
    EXPECT_EQ(f.badFiles, 0) << "reads that found no whole table, of " << f.reads;
    EXPECT_TRUE(f.lost.empty()) << f.lost.size() << " saved scores lost, the first " << *f.lost.begin();
    EXPECT_GT(f.saves, 0);
}

TEST_F(HighScoreSaveStressTest, GamesKilledWhileTheySaveLeaveAWholeTable)
{
    const std::string path = Path();
    savestress::Harness harness(
        path, [&](int w, int32_t score) { return SaveScore(path, w, score); }, CheckTable);
    ASSERT_TRUE(harness.IsReady());
    const savestress::Figures f = harness.Killed(savestress::EnvCount("KIV_SAVE_STRESS_KILLS", 30), 25, 23);
    f.Print("high scores, two games killed at random moments");
    EXPECT_EQ(f.badFiles, 0) << "of " << f.runs << " runs";
    EXPECT_TRUE(f.lost.empty()) << f.lost.size() << " saved scores lost, the first " << *f.lost.begin();
    EXPECT_GT(f.saves, 0);
}

} // namespace
