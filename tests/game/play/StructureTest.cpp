// Structures from the structure file: edges of a chain, gaps in the vertex keys,
// zero-length edges, which sections a mode loads, and the shipped file's ClickPegs.
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/play/PolygonalStructure.h"
#include "game/play/StructureLoader.h"
#include "game/data/ValueRange.h"
#include "foundation/kivmisc.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes structure text to a temporary polydata.ini, opens it with one reader, and compares what
// gets built with expected names, edges and reports. LoadStructures fills a list of raw pointers
// that the fixture owns, while BuildStructure is called directly where a single section is enough.
// The tests set the reader's origin after Open where they depend on it by hand, and empty the
// recorded reports before a step whose reports they count.
class StructureTest : public ::testing::Test {
protected:
    void TearDown() override { Clear(); }
    void Open(const std::string& text)
    {
        kivtest::WriteBytes(m_folder / "polydata.ini", text);
        // A failed ASSERT returns from this helper only; the calling test carries on after it.
        ASSERT_EQ(m_reader.Open((m_folder / "polydata.ini").c_str()), 0);
    }
    // The loaded structures stay in m_list after the names are returned, so a test can go on to
    // inspect them until the next Load or the teardown.
    std::vector<std::string> Load(const char* mode)
    {
        Clear();
        LoadStructures(m_reader, mode, m_list);
        std::vector<std::string> names;
        for (CxListNode<PolygonalStructure*>* n = m_list.GetHead(); n; n = n->m_pNext)
            names.push_back(static_cast<const char*>(n->m_Data->GetName()));
        return names;
    }
    void Clear()
    {
        // The list holds plain pointers, so the structures are deleted while the nodes still lead
        // to them; emptying the list first would leak them.
        for (CxListNode<PolygonalStructure*>* n = m_list.GetHead(); n; n = n->m_pNext)
            delete n->m_Data;
        m_list.RemoveAll();
    }
    // Coordinates are cut to whole pixels, while the length is rounded, so a computed 4.9999 still
    // prints as L5. A space follows every edge, the last one too, and a structure without edges
    // gives an empty string.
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

// Vertices count from the start point, not from the vertex before. In Chain, 3, 14 lands on
// (0+10+3, 10+10+14) = (13,34), which is 10 below (13,24); the edge before it spans 3 by 4 and so
// has length 5.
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
    m_reader.m_fOriginX = 10;
    m_reader.m_fOriginY = 10;
    for (const BuildCase& c : kBuildCases) {
        // The result belongs to the caller and never enters m_list, so it is deleted here. A
        // section without vertices still gives an object, only one with no edges.
        PolygonalStructure* s = BuildStructure(m_reader, c.section);
        EXPECT_EQ(Edges(*s), c.edges) << c.section;
        EXPECT_EQ(std::string(s->GetName()), c.section);
        delete s;
    }
}

TEST_F(StructureTest, WhichSectionsAModeLoads)
{
    // Consts carries a matching type and mode and must still not load as a structure. Type and
    // mode match whatever their letter case, Decor drops out by its type, and a section without
    // any coordinates is loaded all the same.
    Open("[Consts]\nType=Fixed\nMode=AllModes\n"
         "[Every]\nType=FIXED\nMode=allmodes\nCoords1=0, 0\nCoords2=1, 0\n"
         "[ClassicOnly]\nType=Fixed\nMode=classic\n"
         "[Decor]\nType=Sprite\nMode=AllModes\n"
         "[TacticsOnly]\nType=Fixed\nMode=Tactics\n");
    EXPECT_EQ(Load("Classic"), (std::vector<std::string>{"Every", "ClassicOnly"}));
    EXPECT_EQ(Load("Tactics"), (std::vector<std::string>{"Every", "TacticsOnly"}));
    EXPECT_EQ(Load("Puzzle"), (std::vector<std::string>{"Every"}));
}

// Found by the structure file's fuzz target: places and sizes beyond 32 bits, infinite
// or not numbers at all were converted to whole pixels as they were.  A picture's place
// and size are held to their ranges; a wall point outside its range, or no pair of
// finite numbers, leaves the structure unbuilt and refuses the file.
TEST_F(StructureTest, PlacesOutsideTheirRangesAreHeldOrRefused)
{
    // Loop refers to itself, so a value that uses $(Loop) cannot be resolved.
    const std::string consts = "[Consts]\nPlayFieldCoords=176, 0\nPlayFieldWidth=396\nPlayFieldHeight=420\n"
                               "Loop=$(Loop)\n";
    // Three values are bad here, yet the picture has to load in every case below; only the wall is
    // left out.
    const std::string picture = "[Pic]\nType=Fixed\nMode=AllModes\nSpriteOffsets=1e30, 0\nSpriteDim=3e38, nan\n"
                                "ImageName=$(Loop)\nCoords1=0, 0\nCoords2=10, 0\n";
    const struct {
        const char* section;
        const char* reported; // in the one report
    } walls[] = {
        {"[Far]\nType=Fixed\nMode=AllModes\nStartCoords=2e30, -2e30\nCoords1=0, 0\nCoords2=1, 1\n",
         "[Far] StartCoords = \"2e30, -2e30\": its x lies outside -10000 to 10000"},
        {"[Inf]\nType=Fixed\nMode=AllModes\nCoords1=0, 0\nCoords2=inf, 1\n",
         "[Inf] Coords2 = \"inf, 1\": its x is not a finite number; the game cannot be played"},
        {"[NaN]\nType=Fixed\nMode=AllModes\nStartCoords=5, nan\nCoords1=0, 0\n", "its y is not a finite number"},
        {"[Half]\nType=Fixed\nMode=AllModes\nCoords1=0, 0\nCoords2=5\n",
         "[Half] Coords2 = \"5\": its y is not a number"},
        {"[Cycle]\nType=Fixed\nMode=AllModes\nCoords1=0, 0\nCoords2=$(Loop), 1\n",
         "[Cycle] Coords2 = \"$(Loop), 1\": the constants refer to each other in a cycle (Loop -> Loop)"},
        {"[Kind]\nType=$(Loop)\nMode=AllModes\nCoords1=0, 0\nCoords2=5, 5\n", "[Kind] Type = \"$(Loop)\""},
    };
    for (const auto& w : walls) {
        Open(consts + picture + w.section);
        m_reader.m_fOriginX = 176;
        // Both resets come before the load, so that the single report counted below stems from
        // this case alone.
        ForgetValueReports();
        surftest::Reports().clear();
        EXPECT_EQ(Load("Classic"), (std::vector<std::string>{"Pic"})) << w.section;
        const CxPoint shown = m_list.GetHead()->m_Data->GetShownPosition();
        // The limit applies to the offset before the origin is added, so the shown x of 1176 may
        // exceed 1000.
        EXPECT_EQ(shown.x, 176 + 1000) << "the offset held to 1000";
        EXPECT_EQ(shown.y, 0);
        // Stops the test when there is no report, since the first one is read next. One report has
        // to carry the wall's fault and the picture's together.
        ASSERT_EQ(surftest::Reports().size(), 1u) << w.section;
        const std::string text = surftest::Reports()[0].text;
        EXPECT_NE(text.find(w.reported), std::string::npos) << text;
        EXPECT_NE(text.find("[Pic] SpriteOffsets = \"1e30, 0\": its x lies outside -1000 to 1000; 1000, 0 is used"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("[Pic] SpriteDim = \"3e38, nan\""), std::string::npos) << text;
        EXPECT_NE(text.find("[Pic] ImageName = \"$(Loop)\""), std::string::npos) << "in the same report: " << text;

        // At the room's entry the file is refused, with one report.
        ForgetValueReports();
        surftest::Reports().clear();
        ST_PLAYFIELD_RECT field;
        EXPECT_EQ(ReadStructureFile(m_reader, "Classic", &field), KIV_ERR_ARGUMENT) << w.section;
        ASSERT_EQ(surftest::Reports().size(), 1u) << w.section;
        EXPECT_NE(surftest::Reports()[0].text.find(w.reported), std::string::npos) << surftest::Reports()[0].text;
    }
    // Walls of another mode do not refuse this one's file.
    Open(consts + "[Far]\nType=Fixed\nMode=Tactics\nStartCoords=2e30, 0\nCoords1=0, 0\n");
    ST_PLAYFIELD_RECT field;
    EXPECT_EQ(ReadStructureFile(m_reader, "Classic", &field), 0);
}

TEST_F(StructureTest, TheShippedFileHasClickPegsBetweenTheWalls)
{
    ASSERT_EQ(m_reader.Open(KIV_TEST_SOURCE_DIR "/../data/CONFIG/polydata.ini"), 0);
    ST_PLAYFIELD_RECT field;
    // The three calls share one field, so the checks at the end compare with what the last mode,
    // Tactics, left in it. No origin is set by hand in this test.
    for (const char* mode : {"Classic", "Puzzle", "Tactics"})
        EXPECT_EQ(ReadStructureFile(m_reader, mode, &field), 0) << mode;
    const std::vector<std::string> names = Load("Classic");
    EXPECT_TRUE(surftest::Reports().empty()) << "every value lies in its range";
    // The order matters as well as the names: the pegs are taken from the list's tail below.
    ASSERT_EQ(names, (std::vector<std::string>{"LeftSide", "RightSide", DRIFT_CLICK_PEGS}));
    PolygonalStructure* pegs = m_list.GetTail()->m_Data;
    ASSERT_EQ(pegs->GetEdges().GetCount(), 2);
    const RigidLineBody& first = *pegs->GetEdges().GetHead()->m_Data;
    const RigidLineBody& last = *pegs->GetEdges().GetTail()->m_Data;
    // The chain must start left of gapX and end right of it, with its first point level with the
    // field's bottom.
    EXPECT_LT(first.x1, field.gapX) << "the pegs close the gap from its left";
    EXPECT_GT(last.x2, field.gapX);
    EXPECT_FLOAT_EQ(first.y1, field.bottom);
    EXPECT_GT(field.width, 80.0f);
}

} // namespace
