// The meter's fill and flash on the test clock, the score's digits, and a
// high-score row's texts.
#include "game/data/HighScoreFile.h"
#include "game/play/CHighScore.h"
#include "game/play/ScoreSprite.h"
#include "game/play/VerticalMeter.h"
#include "graphics/CxFont.h"
#include "graphics/KivImageFilters.h"
#include "platform/PlatKernel.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/GameFiles.h"
#include "tests/support/TargaBytes.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two different 16-bit colours, so a pixel of the full picture can't be mistaken for one in the
// key colour when a test reads the image back.
const uint32_t kFull = 0x07E0;
const int32_t kKey = 0x001F;

// Each test gets a new meter, 101 rows high, on a stopped clock. Flash phases therefore change
// only when a test advances the time, and results are read from the pixels drawn.
class MeterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatSetTestClock(1, 1000);
        // The full picture and the meter's own image share one size, so row y means the same
        // height in both.
        m_meter.GetFullPicture().CreateSurface(4, 101, 16, -1);
        m_meter.GetFullPicture().FillRect(nullptr, kFull);
        m_meter.CreateImage(4, 101, 16);
        m_meter.SetColorKey(kKey);
        m_meter.Show(0, 0, KIV_ANCHOR_TOPLEFT); // a meter that is not shown draws no value
    }
    void TearDown() override { PlatSetTestClock(0, 0); }
    // The first row that shows the full picture, 101 for an empty meter.
    int32_t FirstFullRow()
    {
        // Scans one column from the top, so a lower result means a fuller meter.
        for (int32_t y = 0; y < 101; y++)
            if (m_meter.GetImage()->GetPixel(2, y) == kFull)
                return y;
        return 101;
    }
    // Ticks through the test clock, ms at a time.
    void Advance(uint32_t ms)
    {
        // The clock moves first, so that Tick already sees the new time.
        PlatAdvanceTestClock(ms);
        m_meter.Tick();
    }

    VerticalMeter m_meter;
};

TEST_F(MeterTest, FillsFromTheBottom)
{
    // With 101 rows, 0.5 starts at row 50 and shows 51 rows, and 0.01 starts at row 99 and shows
    // two. Zero shows none at all, and fills outside 0 to 1 act like the nearer end.
    const std::vector<std::pair<float, int32_t>> cases = {{0.5f, 50}, {0.0f, 101}, {-1.0f, 101}, {1.0f, 0},
                                                          {2.0f, 0},  {0.01f, 99}, {0.99f, 1}};
    for (const auto& c : cases) {
        m_meter.SetFill(c.first);
        EXPECT_EQ(FirstFullRow(), c.second) << c.first;
    }
}

TEST_F(MeterTest, FlashesOnceWhenItBecomesFull)
{
    m_meter.SetMax(100);
    m_meter.SetValue(100);
    m_meter.SetValue(100);
    EXPECT_TRUE(m_meter.IsFlashing());
    EXPECT_EQ(m_meter.GetFlashesLeft(), 10) << "the second full value starts no new sequence";
    EXPECT_EQ(FirstFullRow(), 0) << "full at once";
    std::string phases;
    // The meter starts out full, so the first step shows it empty. Ten steps are an even number
    // and end on full, which is also the steady picture for this value.
    for (int i = 0; i < 10; i++) {
        Advance(350);
        phases += FirstFullRow() == 0 ? 'F' : 'E';
    }
    EXPECT_EQ(phases, "EFEFEFEFEF") << "nine alternating phases, then the value again";
    EXPECT_FALSE(m_meter.IsFlashing());
    Advance(350);
    EXPECT_EQ(FirstFullRow(), 0);
}

TEST_F(MeterTest, AValueBelowTheMaximumStopsTheFlash)
{
    m_meter.SetMax(100);
    m_meter.SetValue(100);
    // One step puts the flash in its empty phase, so the lower value has to end the sequence and
    // replace the picture too.
    Advance(350);
    m_meter.SetValue(50);
    EXPECT_FALSE(m_meter.IsFlashing());
    EXPECT_EQ(m_meter.GetShownValue(), 50);
    // The value had left the maximum, so reaching it again starts a new sequence.
    m_meter.SetValue(150);
    EXPECT_EQ(m_meter.GetValue(), 100) << "at most the maximum";
    EXPECT_TRUE(m_meter.IsFlashing());
}

TEST_F(MeterTest, AMaximumOfZeroStaysEmpty)
{
    m_meter.SetMax(0);
    // The value is cut to 0 and so equals the maximum, yet this must not count as full.
    m_meter.SetValue(10);
    EXPECT_EQ(m_meter.GetValue(), 0);
    EXPECT_FALSE(m_meter.IsFlashing());
    EXPECT_EQ(FirstFullRow(), 101);
}

// A 24-bit Targa file, top row first, of w x h pixels where pixel x has the
// colour (x, x, x).
std::string Targa(int w, int h)
{
    return apptest::TargaBytes(w, h, [](int x, int) { return apptest::Rgb{uint8_t(x), uint8_t(x), uint8_t(x)}; });
}

class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterImageFilter(".tga", LoadTarga, nullptr); }
    void TearDown() override { UnregisterImageFilter("*"); }
    // Reads the digits from index 0 up, writing each frame number as its character.
    std::string Frames(ScoreSprite& score)
    {
        std::string s;
        for (int32_t i = 0; i < score.GetDigitCount(); i++)
            s += char('0' + score.GetDigit(i)->GetFrame());
        return s;
    }
    kivtest::TempFolder m_folder;
    surftest::ErrorRecorder m_recorder;
};

TEST_F(ScoreTest, DigitsShowTheLastDigitsOfTheValue)
{
    // Thirty pixels make ten frames of 3 pixels, one for each digit.
    kivtest::WriteBytes(m_folder / "nums.tga", Targa(30, 4));
    ScoreSprite score;
    ASSERT_EQ(score.Setup(6, (m_folder / "nums.tga").c_str(), 2, 1), 0);
    EXPECT_EQ(score.GetWidth(), (3 + 2) * 6);
    EXPECT_EQ(score.GetHeight(), 4);
    EXPECT_EQ(score.GetDigit(1)->GetPosition().x, 5);
    EXPECT_EQ(score.GetStrip().GetColorKey(), 0) << "the key of pixel (0, 0)";
    // Six digits keep only the lowest six places, so 1234567 loses its leading 1. No sign is
    // shown: -7 gives 3 in the last place, which is -7 modulo 10 counted upwards.
    const std::vector<std::pair<int32_t, const char*>> cases = {
        {1234, "001234"}, {1234567, "234567"}, {0, "000000"}, {2147483647, "483647"}, {-7, "000003"}};
    for (const auto& c : cases) {
        score.SetValue(c.first);
        EXPECT_EQ(Frames(score), c.second) << c.first;
        EXPECT_EQ(score.GetValue(), c.first);
    }
    // A second Setup on the same object replaces the six digits with twelve. The eleventh place
    // stands for 10^10, which is beyond a 32-bit integer.
    ASSERT_EQ(score.Setup(12, (m_folder / "nums.tga").c_str(), 0, 0), 0);
    score.SetValue(2147483647);
    EXPECT_EQ(Frames(score), "002147483647") << "digits beyond the tenth show 0";
}

TEST_F(ScoreTest, AMissingStripIsReportedAndNeverCrashes)
{
    // A plain sprite loads the same missing file first, to measure how many reports one failed
    // load makes. The list is then cleared, so only the score's own reports are compared.
    CxSprite probe;
    probe.Load((m_folder / "none.tga").c_str(), 10);
    const size_t perLoad = surftest::Reports().size();
    surftest::Reports().clear();
    ScoreSprite score;
    score.Setup(6, (m_folder / "none.tga").c_str(), 0, 1);
    EXPECT_EQ(surftest::Reports().size(), perLoad) << "the load's report and nothing for the digits";
    // The digits exist without a picture, and setting a value must still work on them.
    score.SetValue(987654);
    EXPECT_EQ(score.GetDigitCount(), 6);
    score.Clear();
    EXPECT_EQ(score.GetDigitCount(), 0);
}

TEST(HighScoreRow, RankNameAndScore)
{
    CHighScore row;
    // Entry index 0 is shown as rank 1, and the score is padded with spaces to six characters.
    row.SetEntry(0, "Ann", 1234);
    EXPECT_EQ(std::string(row.GetNameText().GetText()), "1. Ann");
    EXPECT_EQ(std::string(row.GetScoreText().GetText()), "  1234");
    EXPECT_EQ(row.GetScoreText().GetPosition().x, 145);
    EXPECT_EQ(row.GetScoreText().GetTextFlags(), 0x62u);
    EXPECT_EQ(row.GetWidth(), 300);
}

TEST(HighScoreRow, TheLongestScoreATableHoldsFitsItsRowBesideTheName)
{
    // The game's font as the default one (the row's font without a game application).
    RegisterFontFilter(".ttf", CreateFreeTypeFont);
    int32_t id = 0;
    ASSERT_EQ(LoadFont((gametest::RunFolder() + "RES/pakenham.ttf").c_str(), &id), 0);
    // The default font is a global shared with other tests, so its old value is kept for the end.
    const int32_t savedDefault = g_nDefaultFontID;
    g_nDefaultFontID = id;
    CxFont* font = FindFont(id);
    ASSERT_NE(font, nullptr);
    // Scores of growing length, up to the largest the table accepts.
    for (const int32_t value : {1234, 1234567, 88888888, HighScoreFile::kMaxScore}) {
        SCOPED_TRACE(value);
        CHighScore row;
        // Sixteen wide letters make the name a demanding neighbour for the score.
        row.SetEntry(0, "WWWWWWWWWWWWWWWW", value);
        const CxDrawText& name = row.GetNameText();
        const CxDrawText& score = row.GetScoreText();
        // Right-aligned in its box, the score's text begins here: all of it inside
        // the box, a gap after the end of the name's box.
        const int32_t textLeft =
            score.GetPosition().x + score.GetWidth() - font->GetStringWidth(score.GetText(), 24) - 1;
        // A text wider than its box would begin left of the box.
        EXPECT_GE(textLeft, score.GetPosition().x);
        EXPECT_LE(name.GetPosition().x + name.GetWidth() + 4, textLeft);
    }
    // The old default returns before the font is removed, so the global doesn't keep the id of a
    // removed font.
    g_nDefaultFontID = savedDefault;
    RemoveFont(id);
    UnregisterFontFilter("*");
}

} // namespace
