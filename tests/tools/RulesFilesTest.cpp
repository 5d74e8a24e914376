// The settings, rules and structure files are complete and consistent: every level
// reads what the game needs, the texts fit their boxes, the physics cannot tunnel,
// the field holds every spawn and the puzzles start solvable.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "AssetReaders.h"
#include "FontFace.h"
#include "IniFile.h"
#include "RulesFile.h"
#include "StructureFile.h"

namespace {

const char* kModes[] = {"Classic", "Puzzle", "Tactics"};

std::string Path(const std::string& rel) { return AssetDir() + "/" + rel; }

// A failed load is only recorded, so the caller goes on with the object it gets. RulesFile owns
// its store through a unique pointer and is therefore moved out, not copied.
RulesFile Rules(const std::string& mode)
{
    RulesFile ini;
    EXPECT_TRUE(ini.Load(Path("CONFIG/" + mode + ".ini"))) << mode;
    return ini;
}

// A level key as the game reads it: the level's value, else the [Defaults] value.
std::string LevelValue(const RulesFile& ini, int level, const std::string& key)
{
    // The [Defaults] value is passed as the fallback of the level's lookup; a key found in neither
    // place gives an empty text.
    return ini.Get("Level" + std::to_string(level), key, ini.Get("Defaults", key));
}
int LevelInt(const RulesFile& ini, int level, const std::string& key)
{
    // An empty text converts to 0, so a missing key shows up in checks with a lower bound, such as
    // at least 3 ball colours.
    return std::atoi(LevelValue(ini, level, key).c_str());
}
bool LevelOn(const RulesFile& ini, int level, const std::string& key)
{
    // Anything but ON in either case, a missing key included, counts as off.
    return EqualNoCase(LevelValue(ini, level, key), "ON");
}

TEST(RulesFiles, LinesParseAsTheGameReadsThem)
{
    for (const char* f :
         {"Driftfall.ini", "CONFIG/polydata.ini", "CONFIG/Classic.ini", "CONFIG/Puzzle.ini", "CONFIG/Tactics.ini"}) {
        std::ifstream in(Path(f));
        ASSERT_TRUE(in) << f;
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            ++n;
            SCOPED_TRACE(std::string(f) + ":" + std::to_string(n));
            // The line ending is already removed by getline, so a line may hold up to 255
            // characters.
            EXPECT_LT(line.size(), 256u);
            if (!line.empty() && line[0] == '[') {
                EXPECT_EQ(line.back(), ']') << "a section line ends at its bracket";
            }
            for (const char* key : {"HelpText=", "InstructionText=", "DialogText=", "DialogHeader="}) {
                // Searching backwards from position 0 can only match at the start of the line, so
                // this is a prefix test.
                if (line.rfind(key, 0) == 0) {
                    EXPECT_EQ(line.find(';'), std::string::npos) << "a ';' would cut the text";
                }
            }
        }
    }
}

TEST(RulesFiles, EveryLevelIsCompleteWithADifficultyCurve)
{
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        RulesFile ini = Rules(mode);
        int levels = ini.GetInt("Driftfall", "Levels", 0);
        ASSERT_GE(levels, 10);
        ASSERT_LE(levels, 30);
        EXPECT_GE(ini.GetInt("Driftfall", "FPS", 0), 1);
        EXPECT_EQ(ini.Get("Driftfall", "SnowArea"), "PLAYFIELD");
        // These start values let level 1 pass every comparison with a previous level; the storm
        // time starts huge because it may only fall.
        int prevColours = 0, prevRate = -1, prevEnd = 0, prevStorm = 1 << 30;
        for (int n = 1; n <= levels; ++n) {
            SCOPED_TRACE("Level" + std::to_string(n));
            int colours = LevelInt(ini, n, "NumBallColors");
            EXPECT_GE(colours, 3);
            EXPECT_LE(colours, 5);
            // Neighbouring levels may be equal. The comparisons after the loop demand a real
            // change between the first and the last level.
            EXPECT_GE(colours, prevColours);
            int rate = LevelInt(ini, n, "BallDropRate");
            EXPECT_GE(rate, prevRate);
            int end = LevelInt(ini, n, "NumEndBalls");
            EXPECT_GE(end, prevEnd);
            int storm = LevelInt(ini, n, "SnowstormTime");
            EXPECT_GT(storm, 0);
            EXPECT_LE(storm, prevStorm);
            prevColours = colours;
            prevRate = rate;
            prevEnd = end;
            prevStorm = storm;
            EXPECT_GE(LevelInt(ini, n, "MeterMax"), 100);
            EXPECT_LT(LevelInt(ini, n, "EarthquakeBallStart"), LevelInt(ini, n, "EarthquakeBallStop"));
            // A scheme that pays for the smallest group that can be cleared.
            std::string scheme = LevelValue(ini, n, "ScoringScheme");
            // The scheme's value is itself the name of a section. A missing section or key gives
            // the default 0 and fails.
            EXPECT_GT(ini.GetInt(scheme, "Length3", 0), 0) << scheme;
            // Pictures named by the level.
            TgaPicture bg;
            std::string bgName = LevelValue(ini, n, "Background");
            EXPECT_EQ(ReadTga(Path("RES/" + bgName), bg), "") << bgName;
            EXPECT_EQ(bg.width, 480);
            EXPECT_EQ(bg.height, 480);
            std::string thumb = LevelValue(ini, n, "DialogThumb");
            // The thumbnail is optional, but one that is named must exist.
            if (!thumb.empty()) {
                EXPECT_TRUE(FileExists(Path("RES/" + thumb))) << thumb;
            }
            if (std::string(mode) == "Tactics") {
                // The number selects a section by name: 2 means [BallDropSchedule2], which must
                // hold at least Length3.
                int sched = LevelInt(ini, n, "BallDropSchedule");
                EXPECT_TRUE(ini.Has("BallDropSchedule" + std::to_string(sched), "Length3")) << sched;
            }
        }
        // The prev variables now hold the last level's values. Without these three checks a curve
        // that stays flat would pass the loop.
        EXPECT_GT(prevColours, LevelInt(ini, 1, "NumBallColors")) << "more colours later";
        EXPECT_GT(prevRate, LevelInt(ini, 1, "BallDropRate")) << "faster drops later";
        EXPECT_LT(prevStorm, LevelInt(ini, 1, "SnowstormTime")) << "a shorter storm later";
        EXPECT_TRUE(LevelOn(ini, levels, "EarthquakeBall"));
        EXPECT_TRUE(LevelOn(ini, levels, "ColorRemoveBalls"));
        EXPECT_FALSE(LevelOn(ini, 1, "EarthquakeBall"));
    }
}

TEST(RulesFiles, PhysicsCannotCarryABallThroughAnEdge)
{
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        RulesFile ini = Rules(mode);
        // The fallback of 3.0 is above the limit on the next line, so a file without this key
        // fails.
        float factor = ini.GetFloat("Physics", "SpeedCapFactor", 3.0f);
        EXPECT_LE(factor, 2.0f);
        // Two sub-steps a tick; the largest time scale is the draining speed.
        float scale = std::max(1.0f, ini.GetFloat("Driftfall", "DrainingSpeed", 1.3f));
        // A ball's radius is 20 and the factor counts in radii. A factor of 1.5 at scale 1.3 gives
        // 1.5 * 20 * 1.3 / 2 = 19.5 and passes; a factor of 2 at scale 1 gives exactly 20 and
        // fails.
        EXPECT_LT(factor * 20 * scale / 2, 20.0f) << "one sub-step moves less than a ball's radius";
        EXPECT_GT(ini.GetFloat("Physics", "Gravity", 0), 0);
    }
}

TEST(RulesFiles, TextsFitTheirBoxes)
{
    FontFace font;
    ASSERT_TRUE(font.Open(Path("RES/pakenham.ttf")));
    // Box width and height of each text, less the text sprite's 4-pixel side margins.
    auto fits = [&](const std::string& text, int w, int h, int size) {
        if (text.empty())
            return true;
        // A box 230 wide wraps its text at 222 pixels, and each finished line may then measure up
        // to 225.
        WrapResult r = font.Wrap(text, w - 8, size);
        bool ok = r.lines * font.LineHeight(size) <= h && text.size() <= 255;
        for (std::string line : r.text) {
            while (!line.empty() && line.back() == ' ')
                line.pop_back(); // a break space draws nothing
            // Wrapped lines may end one character past the text rectangle; they must
            // still lie inside the text sprite (4-pixel margin, 1-pixel shadow).
            ok = ok && font.StringWidth(line, size) <= w - 5;
        }
        return ok;
    };
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        RulesFile ini = Rules(mode);
        // An empty text always fits, so the two texts a mode must have are checked for content
        // first. DialogText may be empty.
        EXPECT_FALSE(ini.Get("Driftfall", "HelpText").empty());
        EXPECT_FALSE(ini.Get("Driftfall", "InstructionText").empty());
        EXPECT_TRUE(fits(ini.Get("Driftfall", "HelpText"), 230, 190, 24)) << ini.Get("Driftfall", "HelpText");
        EXPECT_TRUE(fits(ini.Get("Driftfall", "InstructionText"), 231, 62, 20))
            << ini.Get("Driftfall", "InstructionText");
        for (int n = 1; n <= ini.GetInt("Driftfall", "Levels", 0); ++n) {
            std::string text = LevelValue(ini, n, "DialogText");
            EXPECT_TRUE(fits(text, 230, 86, 24)) << "Level" << n << ": " << text;
        }
    }
}

struct Field {
    Playfield pf;
    bool ok = false;
};

Field Structures(const std::string& mode)
{
    Field f;
    f.ok = ReadPlayfield(Path("CONFIG/polydata.ini"), mode, f.pf);
    return f;
}

// Distance from a point to the nearest point of an edge, its ends included.
float PointSegment(float px, float py, const Edge& e)
{
    float dx = e.x2 - e.x1, dy = e.y2 - e.y1, l2 = dx * dx + dy * dy;
    // t is the point's projection along the edge, clamped to its ends. For the edge (0,0)-(10,0)
    // and the point (13,4), 1.3 becomes 1 and the distance is 5. An edge of zero length uses t =
    // 0, which measures to its first end and avoids dividing by zero.
    float t = l2 > 0 ? std::max(0.0f, std::min(1.0f, ((px - e.x1) * dx + (py - e.y1) * dy) / l2)) : 0;
    return std::hypot(px - e.x1 - t * dx, py - e.y1 - t * dy);
}

// Checks the geometry of each mode in field coordinates, where y grows downward: walls above the
// highest spawn, a floor sloping to the gap, pegs across it, and room for the balls there.
TEST(StructureFile, FieldHoldsEverySpawnAndDrainsThroughThePeggedGap)
{
    for (const char* mode : kModes) {
        SCOPED_TRACE(mode);
        Field f = Structures(mode);
        ASSERT_TRUE(f.ok);
        const Playfield& pf = f.pf;
        ASSERT_GT(pf.right - pf.left, 200);
        ASSERT_FALSE(pf.edges.empty());
        // Highest spawn: end balls at -420, or the start band of the largest level.
        RulesFile ini = Rules(mode);
        float spawnTop = -420;
        // The 40 is one ball radius of 20 at each side wall.
        float w = pf.right - pf.left - 40;
        for (int n = 1; n <= ini.GetInt("Driftfall", "Levels", 0); ++n) {
            float balls = float(LevelInt(ini, n, "NumRandomStartBalls"));
            float e = std::min(pf.top + 10 + 2 * balls, pf.bottom - 50);
            // 1600 / w * balls is the height of that many 40 by 40 squares spread over the width,
            // and it is tripled. With top 0, bottom 400, w 400 and 40 balls, e is 90 and the band
            // starts at 90 - 480 = -390, which does not reach above -420.
            spawnTop = std::min(spawnTop, pf.top + e - 1600 / w * balls * 3.0f);
        }
        float wallTop = 0;
        // The limits start inverted, so a field without pegs keeps pegMinX above pegMaxX and fails
        // the assertion after the loop.
        float pegMinX = 1e9f, pegMaxX = -1e9f, pegMaxY = -1e9f;
        bool leftSlope = false, rightSlope = false;
        for (const Edge& e : pf.edges) {
            EXPECT_GT(std::hypot(e.x2 - e.x1, e.y2 - e.y1), 0.5f) << "no zero-length edges";
            wallTop = std::min(wallTop, std::min(e.y1, e.y2));
            if (e.clickPegs) {
                pegMinX = std::min({pegMinX, e.x1, e.x2});
                pegMaxX = std::max({pegMaxX, e.x1, e.x2});
                pegMaxY = std::max({pegMaxY, e.y1, e.y2});
                continue;
            }
            // Floor edges fall toward the gap from both sides.
            float lowX = e.y1 > e.y2 ? e.x1 : e.x2, highX = e.y1 > e.y2 ? e.x2 : e.x1;
            // Vertical walls and level pieces are passed over; an edge must differ by more than 1
            // in both directions to count as a slope.
            if (std::fabs(e.y1 - e.y2) > 1 && std::fabs(e.x1 - e.x2) > 1) {
                // The low end must lie between the high end and the gap. With the gap at 240, an
                // edge from (100,400) to (200,440) has its low end at 200 and counts as a left
                // slope.
                if (highX < lowX && lowX <= pf.gapX)
                    leftSlope = true;
                if (highX > lowX && lowX >= pf.gapX)
                    rightSlope = true;
            }
        }
        EXPECT_LT(wallTop, spawnTop - 500) << "walls reach well above every spawn";
        EXPECT_TRUE(leftSlope && rightSlope) << "a V-shaped floor";
        ASSERT_LT(pegMinX, pegMaxX) << "a ClickPegs structure";
        EXPECT_GE(pegMaxX - pegMinX, 50);
        EXPECT_LT(pegMinX, pf.gapX);
        EXPECT_GT(pegMaxX, pf.gapX);
        // Through the gap a 27-pixel colour ball falls out once the pegs are gone.
        float gapL = -1e9f, gapR = 1e9f;
        for (const Edge& e : pf.edges) {
            if (e.clickPegs)
                continue;
            for (auto [x, y] : {std::pair{e.x1, e.y1}, std::pair{e.x2, e.y2}}) {
                // Only edge ends within 30 of the bottom, or below it, can bound the gap; of these
                // the nearest on each side of gapX are kept.
                if (y < pf.bottom - 30)
                    continue;
                if (x <= pf.gapX)
                    gapL = std::max(gapL, x);
                else
                    gapR = std::min(gapR, x);
            }
            // Nothing lies under the pegs.
            for (float t = 0; t <= 1; t += 0.05f) {
                // The edge is sampled in steps of a twentieth of its length. The 1-pixel tolerance
                // lets floor edges meet the pegs at their ends.
                float x = e.x1 + (e.x2 - e.x1) * t, y = e.y1 + (e.y2 - e.y1) * t;
                EXPECT_FALSE(x > pegMinX + 1 && x < pegMaxX - 1 && y > pegMaxY) << "an edge below the pegs";
            }
        }
        EXPECT_GT(gapR - gapL, 2 * 27 + 4);
        // The large end ball sits in the gap, clear of every edge but the pegs it covers.
        float bx = pf.gapX, by = pf.bottom - 6.75f + 20;
        for (const Edge& e : pf.edges)
            if (!e.clickPegs) {
                // The big ball has radius 45 and may overlap the floor by up to 14, so its centre
                // must stay at least 31 from each edge that is not a peg.
                EXPECT_GE(PointSegment(bx, by, e), 45.0f - 14.0f) << "big end ball buried in the floor";
            }
        // The centre lies 13.25 below pf.bottom, so a bottom of up to 421.75 keeps the whole ball
        // within 480.
        EXPECT_LE(by + 45, 480) << "the big end ball shows on the screen";
    }
}

// A ball of a puzzle level, with its centre in field coordinates. Colour 5 marks an end ball.
struct Placed {
    int colour;
    float x, y;
};

// Places each level's balls, checks that they overlap nothing and that end balls are supported,
// then simulates clearing them to see whether any ball would stay stuck.
TEST(PuzzleLevels, FrozenBallsAndEndBallsStartSolvable)
{
    RulesFile ini = Rules("Puzzle");
    Field f = Structures("Puzzle");
    ASSERT_TRUE(f.ok);
    const Playfield& pf = f.pf;
    float bigX = pf.gapX, bigY = pf.bottom - 6.75f + 20;
    int levels = ini.GetInt("Driftfall", "Levels", 0);
    for (int n = 1; n <= levels; ++n) {
        SCOPED_TRACE("Puzzle Level" + std::to_string(n));
        std::string sec = "Level" + std::to_string(n);
        float ox, oy;
        ParsePair(ini.Get(sec, "StartCoords", "0.0, 0.0"), ox, oy);
        int colours = LevelInt(ini, n, "NumBallColors");
        std::vector<Placed> balls;
        // Numbering starts at 1 and ends at the first empty value. With four balls the loop stops
        // at FrozenBall5, and the check after it looks at FrozenBall6.
        for (int k = 1;; ++k) {
            std::string v = ini.Get(sec, "FrozenBall" + std::to_string(k));
            if (v.empty())
                break;
            ASSERT_LT(v.size(), 32u);
            Placed p{};
            ASSERT_EQ(std::sscanf(v.c_str(), "%d, %f, %f", &p.colour, &p.x, &p.y), 3) << v;
            // Colours count from 0, so a level with 3 colours accepts 0, 1 and 2, plus 5 for an
            // end ball.
            EXPECT_TRUE(p.colour < colours || p.colour == 5) << "a ball the game would skip: " << v;
            // StartCoords shifts the whole level, and the shift is applied before storing so that
            // later distances can use field coordinates directly.
            p.x += ox;
            p.y += oy;
            balls.push_back(p);
        }
        // No key after the first gap in the numbering (the game stops there).
        EXPECT_TRUE(ini.Get(sec, "FrozenBall" + std::to_string(balls.size() + 2)).empty());
        int ends = 0;
        for (const Placed& b : balls)
            ends += b.colour == 5;
        // With NumEndBalls at 1 the level needs at least one placed end ball; with 2 it needs
        // none.
        ASSERT_GE(ends + LevelInt(ini, n, "NumEndBalls") - 1, 1) << "a level with no end ball is won at once";
        // Tells whether a ball centred at (x, y) keeps the given gap to everything else. The ball
        // itself is skipped by address, so self must point into balls.
        auto clear = [&](float x, float y, const Placed* self, float gap) {
            if (x < pf.left + 20 || x > pf.right - 20 || y < pf.top + 20)
                return false;
            for (const Edge& e : pf.edges)
                if (PointSegment(x, y, e) < 20 + gap)
                    return false;
            // 65 is the big end ball's radius of 45 plus 20 for a normal ball.
            if (std::hypot(x - bigX, y - bigY) < 65 + gap)
                return false;
            for (const Placed& o : balls)
                if (&o != self && std::hypot(x - o.x, y - o.y) < 40 + gap)
                    return false;
            return true;
        };
        for (const Placed& b : balls) {
            SCOPED_TRACE("ball at " + std::to_string(b.x) + ", " + std::to_string(b.y));
            EXPECT_TRUE(clear(b.x, b.y, &b, 0.2f)) << "inside the field, overlapping nothing";
            if (b.colour != 5)
                continue;
            // An end ball rests: held below on its left and on its right.
            bool left = false, right = false;
            for (const Placed& o : balls) {
                float d = std::hypot(b.x - o.x, b.y - o.y);
                // Touching balls are 40 apart, so 41.5 allows a slack of 1.5. Other end balls and
                // balls level with or above this one do not count as support.
                if (&o == &b || o.colour == 5 || d > 41.5f || o.y <= b.y)
                    continue;
                (o.x < b.x ? left : right) = true;
            }
            EXPECT_TRUE(left && right) << "end ball not cradled";
        }
        // Peel the ice from the top: a frozen ball is cleared once a falling ball of its
        // colour can come down to touch it; what it uncovers is cleared next.
        std::vector<bool> gone(balls.size(), false);
        auto blocks = [&](size_t i) { return !gone[i]; };
        // Passes repeat until one removes nothing. Each further pass needs at least one removal in
        // the last, so the loop ends.
        for (bool progress = true; progress;) {
            progress = false;
            for (size_t i = 0; i < balls.size(); ++i) {
                const Placed& b = balls[i];
                if (gone[i] || b.colour == 5)
                    continue;
                bool reachable = false;
                // Tries 33 landing places around the upper side of the ball. As y grows downward,
                // negative angles point up: -90 gives the place 41 straight above, one pixel more
                // than touching.
                for (float a = -170; a <= -10 && !reachable; a += 5) {
                    float rad = a * 3.14159265f / 180;
                    float x = b.x + 41 * std::cos(rad), y = b.y + 41 * std::sin(rad);
                    bool open = x >= pf.left + 20 && x <= pf.right - 20;
                    for (const Edge& e : pf.edges)
                        open = open && PointSegment(x, y, e) >= 20;
                    for (size_t j = 0; j < balls.size() && open; ++j) {
                        // An end ball blocks like any other until it has been marked as gone.
                        if (j == i || !blocks(j))
                            continue;
                        const Placed& o = balls[j];
                        if (std::hypot(x - o.x, y - o.y) < 40)
                            open = false;
                        // The falling ball is taken to drop straight down, so a ball higher up
                        // closes the path if it is less than 40 to the side.
                        if (o.y < y && std::fabs(o.x - x) < 40)
                            open = false; // in the way from the top
                    }
                    reachable = open;
                }
                if (reachable) {
                    // The mark takes effect at once, so balls later in the same pass already see
                    // the opening.
                    gone[i] = true;
                    progress = true;
                }
            }
            // An end ball whose cradle is gone rolls away and blocks nothing.
            for (size_t i = 0; i < balls.size(); ++i) {
                if (gone[i] || balls[i].colour != 5)
                    continue;
                int held = 0;
                for (size_t j = 0; j < balls.size(); ++j)
                    if (!gone[j] && balls[j].colour != 5 && balls[j].y > balls[i].y &&
                        std::hypot(balls[i].x - balls[j].x, balls[i].y - balls[j].y) < 41.5f)
                        ++held;
                // Support is counted without regard to side. When one of two supporting balls is
                // cleared, held falls to 1 and the end ball goes too, which can open the way to
                // balls below it in the next pass.
                if (held < 2) {
                    gone[i] = true;
                    progress = true;
                }
            }
        }
        // End balls are included, so one that keeps two supports to the end fails as well.
        for (size_t i = 0; i < balls.size(); ++i)
            EXPECT_TRUE(gone[i]) << "stuck: colour " << balls[i].colour << " at " << balls[i].x << ", " << balls[i].y;
    }
}

} // namespace
