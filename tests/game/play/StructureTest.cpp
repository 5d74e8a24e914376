// Structures from the structure file: edges of a chain, gaps in the vertex keys,
// zero-length edges, which sections a mode loads, and the shipped file's ClickPegs.
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/play/PolygonalStructure.h"
#include "game/play/StructureLoader.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test writes its own polydata.ini and reads it back through m_reader. m_list holds bare
// pointers, so the fixture deletes the structures itself, before each Load and again in TearDown.
class StructureTest : public ::testing::Test {
protected:
    void TearDown() override { Clear(); }
    void Open(const std::string& text)
    {
        kivtest::WriteBytes(m_folder / "polydata.ini", text);
        ASSERT_EQ(m_reader.Open((m_folder / "polydata.ini").c_str()), 0);
    }
    // Clears first, so a test can load one mode after another and get just the names of the
    // latest. The names keep the order of m_list, which the tests compare with the order of the
    // sections in the file.
    std::vector<std::string> Load(const char* mode)
    {
        Clear();
        LoadStructures(m_reader, mode, m_list);
        std::vector<std::string> names;
        for (CxListNode<PolygonalStructure*>* n = m_list.GetHead(); n; n = n->m_pNext)
            names.push_back(static_cast<const char*>(n->m_Data->GetName()));
        return names;
    }
    // The structures go before the nodes: once RemoveAll has run, their pointers could no longer
    // be reached.
    void Clear()
    {
        for (CxListNode<PolygonalStructure*>* n = m_list.GetHead(); n; n = n->m_pNext)
            delete n->m_Data;
        m_list.RemoveAll();
    }
    // Writes the edges as text that a table row can hold. Coordinates are cut to whole numbers,
    // while the length is rounded by adding 0.5, so that 4.9999 from a square root still reads L5.
    // Each edge ends with a space, which the expected strings must carry too; no edges give an
    // empty string.
    static std::string Edges(PolygonalStructure& s)
    {
        std::string out;
        for (CxListNode<RigidLineBody*>* n = s.GetEdges().GetHead(); n; n = n->m_pNext) {
            const RigidLineBody& e = *n->m_Data;
            out += "(" + std::to_string(int(e.x1)) + "," + std::to_string(int(e.y1)) + ")-(" +
                   std::to_string(int(e.x2)) + "," + std::to_string(int(e.y2)) + ")L" +
                   std::to_string(int(e.length + 0.5f)) + " ";
        }
        return out;
    }

    kivtest::TempFolder m_folder;
    surftest::ErrorRecorder m_recorder;
    PolyDataFile m_reader;
    CxLinkedList<PolygonalStructure*> m_list;
};

struct BuildCase {
    const char* section;
    const char* edges;
};

// A vertex lands at its own place plus the start plus the origin: Coords2 of Chain, (3, 4),
// becomes (3+0+10, 4+10+10) = (13,24), and its edge from (10,20) is 5 long by the 3-4-5 triangle.
const BuildCase kBuildCases[] = {
    {"Chain", "(10,20)-(13,24)L5 (13,24)-(13,34)L10 "}, // the start (0, 10) plus the origin (10, 10)
    {"Gap", "(10,10)-(20,10)L10 "},                     // Coords4 after a missing Coords3 is not read
    {"Point", "(10,10)-(20,10)L10 "},                   // the repeated vertex gives no edge
    {"Empty", ""},
};

TEST_F(StructureTest, EdgesOfAChain)
{
    Open("[Consts]\nPlayFieldCoords=10, 10\n"
         "[Chain]\nStartCoords=0, 10\nCoords1=0, 0\nCoords2=3, 4\nCoords3=3, 14\n"
         "[Gap]\nCoords1=0, 0\nCoords2=10, 0\nCoords4=10, 50\n"
         "[Point]\nCoords1=0, 0\nCoords2=0, 0\nCoords3=10, 0\n"
         "[Empty]\nType=Fixed\n");
    // BuildStructure takes the origin from these fields, so they are set before the loop.
    m_reader.m_fOriginX = 10;
    m_reader.m_fOriginY = 10;
    for (const BuildCase& c : kBuildCases) {
        // BuildStructure hands over a new structure that is not in m_list, so Clear would miss it
        // and the loop deletes it. Empty gives a structure too, just one without edges.
        PolygonalStructure* s = BuildStructure(m_reader, c.section);
        EXPECT_EQ(Edges(*s), c.edges) << c.section;
        EXPECT_EQ(std::string(s->GetName()), c.section);
        delete s;
    }
}

TEST_F(StructureTest, WhichSectionsAModeLoads)
{
    // Consts carries a matching Type and Mode and must still be passed over. Every has its values
    // in other letter cases, and Decor fits each mode but is not of type Fixed.
    Open("[Consts]\nType=Fixed\nMode=AllModes\n"
         "[Every]\nType=FIXED\nMode=allmodes\nCoords1=0, 0\nCoords2=1, 0\n"
         "[ClassicOnly]\nType=Fixed\nMode=classic\n"
         "[Decor]\nType=Sprite\nMode=AllModes\n"
         "[TacticsOnly]\nType=Fixed\nMode=Tactics\n");
    EXPECT_EQ(Load("Classic"), (std::vector<std::string>{"Every", "ClassicOnly"}));
    EXPECT_EQ(Load("Tactics"), (std::vector<std::string>{"Every", "TacticsOnly"}));
    EXPECT_EQ(Load("Puzzle"), (std::vector<std::string>{"Every"}));
}

TEST_F(StructureTest, PlacesOutsideAnyRoomAreHeldInRange)
{
    // Found by the structure file's fuzz target: places and sizes beyond 32 bits, infinite
    // or not numbers at all were converted to whole pixels as they were.
    Open("[Consts]\nPlayFieldCoords=0, 0\n"
         "[Far]\nType=Fixed\nMode=AllModes\nStartCoords=2e30, -2e30\nSpriteOffsets=1e30, 0\n"
         "SpriteDim=3e38, nan\nCoords1=0, 0\nCoords2=1e30, 1\n"
         "[Inf]\nType=Fixed\nMode=AllModes\nStartCoords=inf, -inf\nSpriteDim=-inf, inf\n"
         "[NaN]\nType=Fixed\nMode=AllModes\nStartCoords=nan, 5\nSpriteOffsets=nan, nan\n");
    // An ASSERT, because the lines below follow the head, its next node and the tail without a
    // null check.
    ASSERT_EQ(Load("Classic"), (std::vector<std::string>{"Far", "Inf", "NaN"}));
    const CxPoint far = m_list.GetHead()->m_Data->GetShownPosition();
    // 2e30 is held at 1 << 24, which is 16777216, and -2e30 at its negative; the infinite start
    // below ends at the same two limits.
    EXPECT_EQ(far.x, 1 << 24);
    EXPECT_EQ(far.y, -(1 << 24));
    const CxPoint inf = m_list.GetHead()->m_pNext->m_Data->GetShownPosition();
    EXPECT_EQ(inf.x, 1 << 24);
    EXPECT_EQ(inf.y, -(1 << 24));
    const CxPoint nan = m_list.GetTail()->m_Data->GetShownPosition();
    EXPECT_EQ(nan.x, 0);
    // y comes out as 0 although StartCoords gives it a 5, because SpriteOffsets is not a number on
    // both axes.
    EXPECT_EQ(nan.y, 0);
}

TEST_F(StructureTest, TheShippedFileHasClickPegsBetweenTheWalls)
{
    ASSERT_EQ(m_reader.Open(KIV_TEST_SOURCE_DIR "/../data/CONFIG/polydata.ini"), 0);
    char coords[32];
    m_reader.GetString("Consts", "PlayFieldCoords", coords, "", sizeof(coords));
    // The origin has to be known before Load, or the pegs' edges would not share coordinates with
    // the playfield rectangle they are compared with below.
    ParseFloatPair(coords, &m_reader.m_fOriginX, &m_reader.m_fOriginY);
    const std::vector<std::string> names = Load("Classic");
    EXPECT_TRUE(surftest::Reports().empty());
    // The order matters as well as the names: the pegs are fetched from the tail of the list.
    ASSERT_EQ(names, (std::vector<std::string>{"LeftSide", "RightSide", DRIFT_CLICK_PEGS}));
    ST_PLAYFIELD_RECT field;
    m_reader.GetPlayfieldRect(&field);
    PolygonalStructure* pegs = m_list.GetTail()->m_Data;
    ASSERT_EQ(pegs->GetEdges().GetCount(), 2);
    const RigidLineBody& first = *pegs->GetEdges().GetHead()->m_Data;
    const RigidLineBody& last = *pegs->GetEdges().GetTail()->m_Data;
    EXPECT_LT(first.x1, field.gapX) << "the pegs close the gap from its left";
    EXPECT_GT(last.x2, field.gapX);
    EXPECT_FLOAT_EQ(first.y1, field.bottom);
    EXPECT_GT(field.width, 80.0f);
}

} // namespace
