// Two games saving one settings file at once, and games killed while they save:
// every read finds a whole settings file (each save writes every section whole).
#include "foundation/CxOption.h"

#include "tests/support/FileTestSupport.h"
#include "tests/support/SaveStress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using savestress::Confirmed;
using savestress::Verdict;

// "[Stress]" with "Whole=1" first, then whole "[WriterN]" sections of one
// "Value=<number>" each, every line ended.
bool IsWholeSettings(const std::string& text)
{
    if (text.rfind("[Stress]\nWhole=1\n", 0) != 0 || text.back() != '\n')
        return false;
    std::istringstream in(text.substr(17));
    std::string blank, name, value;
    while (std::getline(in, blank)) {
        if (!blank.empty() || !std::getline(in, name) || !std::getline(in, value))
            return false;
        if (name.rfind("[Writer", 0) != 0 || value.rfind("Value=", 0) != 0 || value.size() == 6 ||
            value.find_first_not_of("0123456789", 6) != std::string::npos)
            return false;
    }
    return true;
}

Verdict CheckSettings(bool exists, const std::string& bytes, const Confirmed& confirmed)
{
    Verdict v;
    if (!exists)
        v.whole = confirmed.values[0].empty() && confirmed.values[1].empty();
    else
        v.whole = IsWholeSettings(bytes);
    return v;
}

// A game's settings, read at its start and written back at its end.
bool SaveSettings(const std::string& path, int writer, int32_t value)
{
    CxOptions options;
    options.Open(path.c_str());
    options.SetString("Stress", "Whole", "1");
    options.SetInt(writer == 0 ? "Writer0" : "Writer1", "Value", value);
    return options.Save() == 0;
}

class OptionsSaveStressTest : public ::testing::Test {
protected:
    kivtest::TempFolder m_folder;
    kivtest::ErrorRecorder m_errors{true};
};

TEST_F(OptionsSaveStressTest, TwoGamesSavingAtOnceLeaveAWholeFile)
{
    const std::string path = m_folder / "Driftfall.ini";
    savestress::Harness harness(
        path, [&](int w, int32_t value) { return SaveSettings(path, w, value); }, CheckSettings);
    ASSERT_TRUE(harness.IsReady());
    const savestress::Figures f = harness.TwoAtOnce(savestress::EnvCount("KIV_SAVE_STRESS_SAVES", 150));
    f.Print("settings, two games at once");
    EXPECT_EQ(f.badFiles, 0) << "reads that found no whole file, of " << f.reads;
    EXPECT_GT(f.saves, 0);
}

TEST_F(OptionsSaveStressTest, GamesKilledWhileTheySaveLeaveAWholeFile)
{
    const std::string path = m_folder / "Driftfall.ini";
    savestress::Harness harness(
        path, [&](int w, int32_t value) { return SaveSettings(path, w, value); }, CheckSettings);
    ASSERT_TRUE(harness.IsReady());
    const savestress::Figures f = harness.Killed(savestress::EnvCount("KIV_SAVE_STRESS_KILLS", 30), 25, 26);
    f.Print("settings, two games killed at random moments");
    EXPECT_EQ(f.badFiles, 0) << "of " << f.runs << " runs";
    EXPECT_GT(f.saves, 0);
}

} // namespace
