// The structure file reader: "$(Name)" expansion as a table (pairs, nesting,
// missing constants, cycles and stray "$" refused), and the playfield rectangle of
// a file and of none.
#include "game/data/PolyDataFile.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Constants are looked up in [Consts], the tested values in [S]. Nested takes three steps:
// $(Outer) gives <$(Pair)>, then <$(Left), $(Top)>, then <10, 20>. SelfA and SelfB name each other
// and so never settle, while Double gets longer with every expansion.
const char* const kFile = "[Consts]\n"
                          "Left=10\nTop=20\nPair=$(Left), $(Top)\nOuter=<$(Pair)>\n"
                          "SelfA=$(SelfB)\nSelfB=$(SelfA)\nDouble=$(Double)$(Double)\n"
                          "PlayFieldCoords=176, 4\nPlayFieldWidth=396\nPlayFieldHeight=420\nGapCenterX=198\n"
                          "[S]\n"
                          "Both=$(Left), $(Top)\nNested=$(Outer)\nMissing=a$(Nope)b\nPlain=1, 2\n"
                          "Cycle=$(SelfA)\nGrows=$(Double)\nStray=5$\nUnclosed=$(Left\nNoParen=$Left)\n";

struct ExpandCase {
    const char* key;
    const char* expected;
    // True when the read must leave exactly one report. A constant that does not exist just
    // vanishes ("ab") and an absent key gives the default, both silently; cycles and malformed "$"
    // give the default with a report.
    bool reported;
};

const ExpandCase kExpandCases[] = {
    {"Both", "10, 20", false},    {"Nested", "<10, 20>", false}, {"Missing", "ab", false},
    {"Plain", "1, 2", false},     {"Absent", "default", false},  {"Cycle", "default", true},
    {"Grows", "default", true},   {"Stray", "default", true},    {"Unclosed", "default", true},
    {"NoParen", "default", true},
};

class PolyDataFileTest : public ::testing::Test {
protected:
    kivtest::TempFolder m_folder;
    surftest::ErrorRecorder m_recorder;
    PolyDataFile m_reader;
};

TEST_F(PolyDataFileTest, ConstantsExpand)
{
    kivtest::WriteBytes(m_folder / "polydata.ini", kFile);
    ASSERT_EQ(m_reader.Open((m_folder / "polydata.ini").c_str()), 0);
    for (const ExpandCase& c : kExpandCases) {
        // The report list is shared, so it is emptied for each row to count that row's reports
        // alone.
        surftest::Reports().clear();
        EXPECT_EQ(std::string(m_reader.GetValue("S", c.key, "default")), c.expected) << c.key;
        EXPECT_EQ(surftest::Reports().size(), c.reported ? 1u : 0u) << c.key;
    }
    EXPECT_EQ(std::string(m_reader.GetConst("Pair")), "$(Left), $(Top)") << "constants are read as written";
    // Starting at -1 shows that the call itself writes the zeros when the constant is missing.
    float x = -1, y = -1;
    m_reader.GetPointConst("Nope", &x, &y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(PolyDataFileTest, PlayfieldRectangle)
{
    kivtest::WriteBytes(m_folder / "polydata.ini", kFile);
    m_reader.Open((m_folder / "polydata.ini").c_str());
    ST_PLAYFIELD_RECT r;
    // Right is 176 + 396 = 572 and bottom 4 + 420 = 424. The gap centre is 176 + 198 = 374 across
    // and 13.25 below the bottom edge, 437.25.
    m_reader.GetPlayfieldRect(&r);
    EXPECT_FLOAT_EQ(r.left, 176.0f);
    EXPECT_FLOAT_EQ(r.top, 4.0f);
    EXPECT_FLOAT_EQ(r.right, 572.0f);
    EXPECT_FLOAT_EQ(r.bottom, 424.0f);
    EXPECT_FLOAT_EQ(r.width, 396.0f);
    EXPECT_FLOAT_EQ(r.height, 420.0f);
    EXPECT_FLOAT_EQ(r.gapX, 374.0f);
    EXPECT_FLOAT_EQ(r.gapY, 437.25f);

    // The reader and r still hold the first file's numbers here, so the zeros prove that both are
    // replaced. With a bottom of 0, gapY is the bare 13.25.
    m_reader.Open((m_folder / "none.ini").c_str());
    m_reader.GetPlayfieldRect(&r);
    EXPECT_FLOAT_EQ(r.width, 0.0f);
    EXPECT_FLOAT_EQ(r.height, 0.0f);
    EXPECT_FLOAT_EQ(r.gapX, 0.0f);
    EXPECT_FLOAT_EQ(r.gapY, 13.25f);
}

} // namespace
