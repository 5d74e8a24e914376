// The structure file reader: "$(Name)" expansion as a table (pairs, nesting,
// missing constants, cycles and stray "$" refused), and the playfield rectangle of
// a file and of none.
#include "game/data/PolyDataFile.h"
#include "game/data/ValueRange.h"
#include "foundation/kivmisc.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The keys under [S] are the ones the expansion test reads, and the constants above them are what
// those keys refer to. One test splices further constants in at the "[S]" line, so that header
// must stay in the text exactly once and directly after the constants.
const char* const kFile = "[Consts]\n"
                          "Left=10\nTop=20\nPair=$(Left), $(Top)\nOuter=<$(Pair)>\n"
                          "SelfA=$(SelfB)\nSelfB=$(SelfA)\nDouble=$(Double)$(Double)\n"
                          "PlayFieldCoords=176, 4\nPlayFieldWidth=396\nPlayFieldHeight=420\nGapCenterX=198\n"
                          "[S]\n"
                          "Both=$(Left), $(Top)\nNested=$(Outer)\nMissing=a$(Nope)b\nPlain=1, 2\n"
                          "Cycle=$(SelfA)\nGrows=$(Double)\nStray=5$\nUnclosed=$(Left\nNoParen=$Left)\n";

// One key of section [S] with the value the reader must return for it. The reader is asked with
// the fallback "default", so that word as the expected value means the key is absent or its
// expansion was refused.
struct ExpandCase {
    const char* key;
    const char* expected;
    // A fragment is enough, as it is searched for within the report's text.
    const char* reported; // in the report (null: none)
};

// A missing constant is not an error: "a$(Nope)b" becomes "ab" without a report. A refused
// expansion yields the fallback and one report, never a half-expanded value. Nested goes through
// two levels: Outer gives "<$(Pair)>", Pair gives "$(Left), $(Top)", and the result is "<10, 20>".
// Double also grows at each step, yet it must be told as a cycle and not as too long.
const ExpandCase kExpandCases[] = {
    {"Both", "10, 20", nullptr},
    {"Nested", "<10, 20>", nullptr},
    {"Missing", "ab", nullptr},
    {"Plain", "1, 2", nullptr},
    {"Absent", "default", nullptr},
    {"Cycle", "default", "the constants refer to each other in a cycle (SelfA -> SelfB -> SelfA)"},
    {"Grows", "default", "in a cycle (Double -> Double)"},
    {"Long", "default", "the constants expand to more than 4096 characters (no cycle)"},
    {"Deep", "default", "the constants nest more than 64 references deep (no cycle)"},
    {"Stray", "default", "a \"$\" that starts no \"$(Name)\" reference"},
    {"Unclosed", "default", "starts no"},
    {"NoParen", "default", "starts no"},
};

// Constants that double 13 times (8192 characters) and a chain 70 deep: long, no cycle.
std::string LongAndDeepConstants()
{
    // Each chain must break one limit only, so that the report shows which check fired. The L
    // chain is long but only 13 references deep, and the D chain is deep but ends in three
    // characters.
    std::string s;
    // L1 to L12 each name the next constant twice, so the two characters of L13 become 2 x 2^12 =
    // 8192, above the limit of 4096.
    for (int i = 1; i < 13; i++)
        s += "L" + std::to_string(i) + "=$(L" + std::to_string(i + 1) + ")$(L" + std::to_string(i + 1) + ")\n";
    s += "L13=xx\n";
    // D1 to D69 each name the next one. With the reference to D1 in the key itself that makes 70
    // nested references, above the limit of 64.
    for (int i = 1; i < 70; i++)
        s += "D" + std::to_string(i) + "=$(D" + std::to_string(i + 1) + ")\n";
    s += "D70=end\n";
    return s;
}

// The recorder is declared before the reader, so it is constructed first and destroyed last, and
// is there for the reader's whole life.
class PolyDataFileTest : public ::testing::Test {
protected:
    kivtest::TempFolder m_folder;
    surftest::ErrorRecorder m_recorder;
    PolyDataFile m_reader;
};

TEST_F(PolyDataFileTest, ConstantsExpand)
{
    std::string file = kFile;
    // Replacing the four characters of the "[S]" line puts the long constants at the end of
    // [Consts], then writes the header again with the two keys that use them.
    file.replace(file.find("[S]\n"), 4, LongAndDeepConstants() + "[S]\nLong=$(L1)\nDeep=$(D1)\n");
    kivtest::WriteBytes(m_folder / "polydata.ini", file);
    ASSERT_EQ(m_reader.Open((m_folder / "polydata.ini").c_str()), 0);
    for (const ExpandCase& c : kExpandCases) {
        // Reports pile up over the loop, so they are emptied here to let the count below belong to
        // this key alone.
        surftest::Reports().clear();
        EXPECT_EQ(std::string(m_reader.GetValue("S", c.key, "default")), c.expected) << c.key;
        ASSERT_EQ(surftest::Reports().size(), c.reported ? 1u : 0u) << c.key;
        if (c.reported) {
            EXPECT_NE(surftest::Reports()[0].text.find(c.reported), std::string::npos) << surftest::Reports()[0].text;
        }
    }
    EXPECT_EQ(std::string(m_reader.GetConst("Pair")), "$(Left), $(Top)") << "constants are read as written";
    // Starting from -1 shows that a missing constant makes the call write 0 to both, rather than
    // leave them untouched.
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
    // The edges are derived: right is 176 + 396 = 572 and bottom is 4 + 420 = 424. GapCenterX
    // counts from the field's left edge, so gapX is 176 + 198 = 374.
    m_reader.GetPlayfieldRect(&r);
    EXPECT_FLOAT_EQ(r.left, 176.0f);
    EXPECT_FLOAT_EQ(r.top, 4.0f);
    EXPECT_FLOAT_EQ(r.right, 572.0f);
    EXPECT_FLOAT_EQ(r.bottom, 424.0f);
    EXPECT_FLOAT_EQ(r.width, 396.0f);
    EXPECT_FLOAT_EQ(r.height, 420.0f);
    EXPECT_FLOAT_EQ(r.gapX, 374.0f);
    EXPECT_FLOAT_EQ(r.gapY, 437.25f);

    EXPECT_TRUE(surftest::Reports().empty());

    // No file: no field to play in, which refuses it.
    m_reader.Open((m_folder / "none.ini").c_str());
    // The rectangle still holds the 396 x 420 field read above, so the zeros prove that a refused
    // read overwrites it and that nothing of the earlier file lingers in the reader.
    EXPECT_EQ(m_reader.GetPlayfieldRect(&r), KIV_ERR_ARGUMENT);
    EXPECT_FLOAT_EQ(r.width, 0.0f);
    EXPECT_FLOAT_EQ(r.height, 0.0f);
    ASSERT_EQ(surftest::Reports().size(), 1u);
    EXPECT_NE(surftest::Reports()[0].text.find("cannot be played"), std::string::npos) << surftest::Reports()[0].text;
}

// Values of the playfield outside their ranges: held beside the score panel and
// inside the 640 x 480 room, or refused when the field is too small, each with one
// report naming the file, the key and the value.
TEST_F(PolyDataFileTest, PlayfieldValuesOutsideTheirRanges)
{
    // The third case holds 1e30 to a height of 480, moves left to 640 - 396 = 244 and top to 480 -
    // 480 = 0, and ends gapX at 640 instead of 244 + 500 = 744. Several values change there, but
    // only one report is expected. Without a usable GapCenterX, gapX equals left, as in the last
    // two cases, where 79 is one pixel under the least width.
    const struct {
        const char* consts;
        int32_t result;
        float left, top, width, height, gapX;
        const char* reported; // in the one report (null: none)
    } cases[] = {
        {"PlayFieldCoords=176, 0\nPlayFieldWidth=396\nPlayFieldHeight=420\nGapCenterX=198", 0, 176, 0, 396, 420, 374,
         nullptr},
        {"PlayFieldCoords=abc,\nPlayFieldWidth=396\nPlayFieldHeight=420\nGapCenterX=198", 0, 160, 0, 396, 420, 358,
         "[Consts] PlayFieldCoords = \"abc,\": its x is not a number; 160, 0 is used"},
        {"PlayFieldCoords=10, -50\nPlayFieldWidth=396\nPlayFieldHeight=420\nGapCenterX=198", 0, 160, 0, 396, 420, 358,
         "[Consts] PlayFieldCoords = \"10, -50\": its x lies outside 160 to 560; 160, 0 is used"},
        {"PlayFieldCoords=300, 100\nPlayFieldWidth=396\nPlayFieldHeight=1e30\nGapCenterX=500", 0, 244, 0, 396, 480, 640,
         "[Consts] PlayFieldCoords = \"300, 100\": the playfield (396 x 480) would reach past the room's edge (640 x "
         "480); 244, 0 is used"},
        {"PlayFieldCoords=176, 0\nPlayFieldWidth=nan\nPlayFieldHeight=420", KIV_ERR_ARGUMENT, 176, 0, 0, 420, 176,
         "[Consts] PlayFieldWidth = \"nan\": the playfield is 0 x 420 pixels, it needs at least 80 x 80; the game "
         "cannot be played with this file"},
        {"PlayFieldCoords=176, 0\nPlayFieldWidth=79\nPlayFieldHeight=420", KIV_ERR_ARGUMENT, 176, 0, 79, 420, 176,
         "the playfield is 79 x 420 pixels"},
    };
    for (const auto& c : cases) {
        kivtest::WriteBytes(m_folder / "field.ini", std::string("[Consts]\n") + c.consts + "\n");
        ASSERT_EQ(m_reader.Open((m_folder / "field.ini").c_str()), 0);
        // A value already reported is not reported again, and the cases share one file name and
        // its keys. Forgetting the earlier reports keeps one case from silencing the next.
        ForgetValueReports();
        surftest::Reports().clear();
        ST_PLAYFIELD_RECT r;
        // The rectangle is checked for refused fields too: they return the error but still fill in
        // the values that were read.
        EXPECT_EQ(m_reader.GetPlayfieldRect(&r), c.result) << c.consts;
        EXPECT_FLOAT_EQ(r.left, c.left) << c.consts;
        EXPECT_FLOAT_EQ(r.top, c.top) << c.consts;
        EXPECT_FLOAT_EQ(r.width, c.width) << c.consts;
        EXPECT_FLOAT_EQ(r.height, c.height) << c.consts;
        EXPECT_FLOAT_EQ(r.gapX, c.gapX) << c.consts;
        // This has to end the test on a mismatch, because the lines below index the first report.
        ASSERT_EQ(surftest::Reports().size(), c.reported ? 1u : 0u) << c.consts;
        if (c.reported) {
            const std::string& text = surftest::Reports()[0].text;
            EXPECT_NE(text.find(c.reported), std::string::npos) << text;
            EXPECT_NE(text.find("field.ini:\n[Consts]"), std::string::npos) << text;
        }
        // Read again (as every level start does): held the same, reported no more.
        if (!c.result) {
            // Only the recorder is emptied, not the memory of reported values, so silence on the
            // second read comes from that memory. Refused fields are left out of this check.
            surftest::Reports().clear();
            ST_PLAYFIELD_RECT again;
            m_reader.GetPlayfieldRect(&again);
            EXPECT_FLOAT_EQ(again.left, r.left);
            EXPECT_FLOAT_EQ(again.width, r.width);
            EXPECT_TRUE(surftest::Reports().empty()) << c.consts << ": reported once";
        }
    }
}

} // namespace
