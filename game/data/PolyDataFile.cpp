// The structure file reader: constant expansion, the structures' pairs and the
// playfield rectangle, each number held to its range.
#include "game/data/PolyDataFile.h"
#include "game/data/GameRules.h"
#include "game/data/ValueRange.h"
#include "foundation/kivmisc.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {
// Every value and constant is read through a buffer of this size, so one reference brings in at
// most 255 characters. The expanded text itself is a CxString and may grow past it.
const unsigned kTextSize = 256;
// Longer expansions are taken for a reference that keeps multiplying itself.
const int kMaxExpanded = 4096;
// The room the playfield lies in.
const float kRoomWidth = 640.0f;
const float kRoomHeight = 480.0f;

// Constants a search for a cycle looks at, at most.
const int kMaxCycleWalk = 1000;

std::string Lower(std::string s)
{
    // tolower is undefined for negative values other than EOF, so bytes above 127 go through
    // unsigned char first.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The names of the "$(Name)" references of a text, in order.
std::vector<std::string> References(const char* text)
{
    std::vector<std::string> names;
    const std::string s(text ? text : "");
    // The search goes on right behind the "$(" and not behind the ")", so a reference inside
    // another's name is found too: "$(A$(B))" gives "A$(B" and then "B".
    for (size_t p = s.find("$("); p != std::string::npos; p = s.find("$(", p + 2)) {
        const size_t q = s.find(')', p + 2);
        // With no ")" from here to the end, a later "$(" cannot be closed either, so the search
        // stops.
        if (q == std::string::npos)
            break;
        names.push_back(s.substr(p + 2, q - p - 2));
    }
    return names;
}

} // namespace

PolyDataFile::PolyDataFile() : m_fOriginX(0.0f), m_fOriginY(0.0f) {}

PolyDataFile::~PolyDataFile() {}

CxString PolyDataFile::GetConst(const char* pszName)
{
    char text[kTextSize];
    GetString("Consts", pszName, text, "", sizeof(text));
    return CxString(text);
}

void PolyDataFile::GetPointConst(const char* pszName, float* pX, float* pY)
{
    // The constant is parsed as it stands: references in it are not expanded, and no range is
    // applied as GetPairValue does.
    ParseFloatPair(GetConst(pszName), pX, pY);
}

bool PolyDataFile::FindCycle(const char* pszText, std::string* pPath)
{
    // Depth first through the constants the text names; a name met again on the way
    // down closes a cycle.  The walk is bounded: a file of countless constants ends it.
    struct Walk {
        PolyDataFile& file;
        // The names from the starting one down to the one being visited, spelled as written; done
        // holds the lower-case keys of constants already walked to the end, so one reached by
        // several ways is walked once.
        std::vector<std::string> path;
        std::set<std::string> done;
        int visits = 0;
        bool Visit(const std::string& name)
        {
            const std::string key = Lower(name);
            for (size_t i = 0; i < path.size(); i++) {
                if (Lower(path[i]) == key) {
                    // Drops the names that only lead to the cycle. With A naming B, B naming C and
                    // C naming B, the path A, B, C meets B at index 1 and becomes B, C, B.
                    path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i));
                    path.push_back(name);
                    return true;
                }
            }
            // The count runs over all names of the text, not per name. Once it is used up the
            // answer is "no cycle found", which does not prove that there is none.
            if (done.count(key) || ++visits > kMaxCycleWalk)
                return false;
            path.push_back(name);
            for (const std::string& next : References(file.GetConst(name.c_str())))
                if (Visit(next))
                    return true;
            // The name leaves the path before its siblings are visited; otherwise a second,
            // harmless mention of the same constant would look like a cycle.
            path.pop_back();
            done.insert(key);
            return false;
        }
    } walk{*this, {}, {}, 0};
    for (const std::string& name : References(pszText)) {
        if (walk.Visit(name)) {
            if (pPath) {
                pPath->clear();
                for (const std::string& n : walk.path)
                    *pPath += (pPath->empty() ? "" : " -> ") + n;
            }
            return true;
        }
    }
    return false;
}

bool PolyDataFile::ExpandValue(const char* pszSection, const char* pszKey, const char* pszDefault, CValueReport& report,
                               bool bRefusal, CxString& out)
{
    char raw[kTextSize];
    GetString(pszSection, pszKey, raw, pszDefault, sizeof(raw));
    CxString text(raw);
    // Each round replaces the first reference and searches from the front again, so references
    // brought in by a constant are expanded too. With W = "$(Half)" and Half = "20", the text
    // "$(W), 5" becomes "$(Half), 5" and then "20, 5".
    for (int32_t round = 0;; round++) {
        const int p = text.Find('$');
        // Tested before the limits, so a text without a "$" is accepted whatever its length, and a
        // value that needs exactly DRIFT_MAX_EXPANSIONS rounds still passes.
        if (p < 0) {
            out = text;
            return true;
        }
        const int q = text.Find(')', p);
        // A ")" behind the "$" also guarantees that the character at p + 1 exists.
        const bool bReference = q > p && static_cast<const char*>(text)[p + 1] == '(';
        if (!bReference || round >= DRIFT_MAX_EXPANSIONS || text.GetLength() > kMaxExpanded) {
            // The cycle is looked for before the length is blamed, because a cycle can make the
            // text grow as well: a constant holding itself twice doubles with each round.
            std::string why;
            std::string cycle;
            if (!bReference)
                why = "a \"$\" that starts no \"$(Name)\" reference";
            else if (FindCycle(text, &cycle))
                why = "the constants refer to each other in a cycle (" + cycle + ")";
            else if (text.GetLength() > kMaxExpanded)
                why = "the constants expand to more than " + std::to_string(kMaxExpanded) + " characters (no cycle)";
            else
                why = "the constants nest more than " + std::to_string(DRIFT_MAX_EXPANSIONS) +
                      " references deep (no cycle)";
            const std::string used = bRefusal ? "the game cannot be played with this file"
                                              : "\"" + std::string(pszDefault ? pszDefault : "") + "\" is used";
            // The line shows the value as read, not the half-expanded text the loop stopped at.
            report.Add(ReportedFileName(*this, "polydata.ini"), pszSection, pszKey, raw, bRefusal, "%s; %s",
                       why.c_str(), used.c_str());
            // The default goes out unexpanded, and also when the file is refused, so out is set on
            // both ways back.
            out = CxString(pszDefault);
            return false;
        }
        // For "$(Name)" at p = 0 the ")" is at q = 6, and Mid(2, 4) gives "Name".
        const CxString name = text.Mid(p + 2, q - p - 2);
        CxString reference("$(");
        reference += name;
        reference += ")";
        text.Replace(reference, GetConst(name));
    }
}

CxString PolyDataFile::GetValue(const char* pszSection, const char* pszKey, const char* pszDefault)
{
    // The result of ExpandValue is not needed here, since text already holds the default after a
    // refusal; the local report is flushed before returning.
    CValueReport report;
    CxString text;
    ExpandValue(pszSection, pszKey, pszDefault, report, false, text);
    report.Flush();
    return text;
}

CxString PolyDataFile::GetType(const char* pszSection) { return GetValue(pszSection, "Type", "Unknown"); }

CxString PolyDataFile::GetMode(const char* pszSection) { return GetValue(pszSection, "Mode", "Unknown"); }

CxString PolyDataFile::GetImageName(const char* pszSection) { return GetValue(pszSection, "ImageName", ""); }

bool PolyDataFile::GetPairValue(const char* pszSection, const char* pszKey, const char* pszDefault, float* pX,
                                float* pY, CValueReport& report)
{
    // A numbered key ("Coords3") has the row of its "%d" name.
    const ST_VALUE_RANGE* row = FindValueRange(DRIFT_STRUCTURE_FILE, DRIFT_SECTION_STRUCTURE, pszKey);
    // A key without a row of its own takes the limits of "Coords%d" and also its fix, which
    // decides whether a bad value refuses the file.
    if (!row)
        row = FindValueRange(DRIFT_STRUCTURE_FILE, DRIFT_SECTION_STRUCTURE, "Coords%d");
    const bool refuse = row->fix == DRIFT_FIX_REFUSE;
    CxString text;
    // When the row does not refuse, text now holds the default, which is parsed and held to the
    // range like a value from the file.
    if (!ExpandValue(pszSection, pszKey, pszDefault, report, refuse, text)) {
        if (refuse)
            return false;
    }
    double xy[2] = {0.0, 0.0};
    const int32_t parts = ParseNumbers(text, 2, 0, xy);
    DriftNumber found[2];
    bool ok = true;
    for (int32_t p = 0; p < 2; p++) {
        // Both parts are held even when the first one refuses, because the report below reads both
        // results.
        found[p] = HoldNumber(*row, p, p < parts, 0.0, &xy[p]);
        ok = ok && !IsRefusal(*row, found[p]);
    }
    const std::string used =
        ok ? NumberText(xy[0]) + ", " + NumberText(xy[1]) + " is used" : "the game cannot be played with this file";
    // One line for the pair: its first part found wrong.
    const int32_t part = found[0] != DRIFT_NUMBER_OK ? 0 : 1;
    report.AddNumber(ReportedFileName(*this, "polydata.ini"), pszSection, pszKey, text, *row, part, found[part],
                     used.c_str());
    // On a refusal pX and pY keep what the caller had in them.
    if (!ok)
        return false;
    *pX = static_cast<float>(xy[0]);
    *pY = static_cast<float>(xy[1]);
    return true;
}

bool PolyDataFile::GetStartCoords(const char* pszSection, float* pX, float* pY, CValueReport& report)
{
    // The range is applied to the pair as written, relative to the playfield; the origin is added
    // afterwards. Until m_fOriginX and m_fOriginY are set they are 0 and the pair comes back
    // unmoved.
    if (!GetPairValue(pszSection, "StartCoords", "0.0, 0.0", pX, pY, report))
        return false;
    *pX += m_fOriginX;
    *pY += m_fOriginY;
    return true;
}

bool PolyDataFile::GetSpriteOffsets(const char* pszSection, float* pX, float* pY, CValueReport& report)
{
    return GetPairValue(pszSection, "SpriteOffsets", "0.0, 0.0", pX, pY, report);
}

bool PolyDataFile::GetSpriteDim(const char* pszSection, float* pW, float* pH, CValueReport& report)
{
    return GetPairValue(pszSection, "SpriteDim", "0.0, 0.0", pW, pH, report);
}

int32_t PolyDataFile::GetPlayfieldRect(ST_PLAYFIELD_RECT* pOut, CValueReport* pReport)
{
    CValueReport own;
    CValueReport& report = pReport ? *pReport : own;
    const char* file = ReportedFileName(*this, "polydata.ini");

    // The size: smaller than the least playable field (a missing one is 0) refuses the
    // file; larger than the room holds it, it is held to the room.
    const char* const kSizeKeys[2] = {"PlayFieldWidth", "PlayFieldHeight"};
    float size[2];
    bool refused = false;
    for (int32_t i = 0; i < 2; i++) {
        const ST_VALUE_RANGE* row = FindValueRange(DRIFT_STRUCTURE_FILE, "Consts", kSizeKeys[i]);
        size[i] = FloatOf(ReadNumber(*this, "Consts", kSizeKeys[i], row, 0.0, &report));
        // Written as a negated comparison so that a NaN, which fails every comparison, is refused
        // as well.
        if (!(size[i] >= row->fMin))
            refused = true;
    }
    if (refused) {
        // Names the width when it is too small, else the height; if both are, the one line stands
        // under the width and its text gives both sizes.
        const int32_t i = size[0] >= FindValueRange(DRIFT_STRUCTURE_FILE, "Consts", kSizeKeys[0])->fMin ? 1 : 0;
        const CxOptionVariable* written = FindVariable("Consts", kSizeKeys[i]);
        report.Add(file, "Consts", kSizeKeys[i], written ? static_cast<const char*>(written->m_strValue) : "", true,
                   "the playfield is %s x %s pixels, it needs at least %s x %s; the game cannot be played with this "
                   "file",
                   NumberText(size[0]).c_str(), NumberText(size[1]).c_str(),
                   NumberText(FindValueRange(DRIFT_STRUCTURE_FILE, "Consts", kSizeKeys[0])->fMin).c_str(),
                   NumberText(FindValueRange(DRIFT_STRUCTURE_FILE, "Consts", kSizeKeys[1])->fMin).c_str());
    }

    // The origin: parts that do not parse stay 0, then all is held, and the field
    // moved (never shrunk: its walls are built for its size) to lie inside the room.
    const CxString coords = GetConst("PlayFieldCoords");
    const ST_VALUE_RANGE& place = *FindValueRange(DRIFT_STRUCTURE_FILE, "Consts", "PlayFieldCoords");
    double xy[2] = {0.0, 0.0};
    const int32_t parts = ParseNumbers(coords, 2, 0, xy);
    DriftNumber found[2];
    for (int32_t p = 0; p < 2; p++)
        found[p] = HoldNumber(place, p, p < parts, 0.0, &xy[p]);
    const double room[2] = {kRoomWidth, kRoomHeight};
    bool moved = false;
    for (int32_t p = 0; p < 2 && !refused; p++) {
        // A field 400 wide at x = 300 would end at 700, so x becomes 640 - 400 = 240. This stays
        // at 0 or above only because the size was held to the room before.
        if (xy[p] + size[p] > room[p]) {
            xy[p] = room[p] - size[p];
            moved = true;
        }
    }
    // Built after the move, so both lines below name the position really used.
    const std::string used = NumberText(xy[0]) + ", " + NumberText(xy[1]) + " is used";
    // Picking the part by truth value relies on DRIFT_NUMBER_OK being zero.
    report.AddNumber(file, "Consts", "PlayFieldCoords", coords, place, found[0] ? 0 : 1, found[0] ? found[0] : found[1],
                     used.c_str());
    if (moved)
        report.Add(file, "Consts", "PlayFieldCoords", coords, false,
                   "the playfield (%s x %s) would reach past the room's edge (%s x %s); %s",
                   NumberText(size[0]).c_str(), NumberText(size[1]).c_str(), NumberText(kRoomWidth).c_str(),
                   NumberText(kRoomHeight).c_str(), used.c_str());
    const float x = static_cast<float>(xy[0]);
    const float y = static_cast<float>(xy[1]);
    const float width = size[0];
    const float height = size[1];

    float gap = FloatOf(ReadNumber(*this, "Consts", "GapCenterX",
                                   FindValueRange(DRIFT_STRUCTURE_FILE, "Consts", "GapCenterX"), 0.0, &report));
    // The gap is still measured from the field's left edge here, so it is compared with the width;
    // x is added only when it is stored.
    if (!refused && gap > width) {
        const CxOptionVariable* written = FindVariable("Consts", "GapCenterX");
        report.Add(file, "Consts", "GapCenterX", written ? static_cast<const char*>(written->m_strValue) : "", false,
                   "the floor gap lies past the playfield's width; %s is used", NumberText(width).c_str());
        gap = width;
    }
    // The rectangle is filled in on a refusal too, so the caller has to go by the return value.
    pOut->left = x;
    pOut->top = y;
    pOut->right = x + width;
    pOut->bottom = y + height;
    pOut->gapX = gap + x;
    // This comes to 13.25 below the bottom edge, as y grows downwards: a field at y = 40 with
    // height 400 has its bottom at 440 and gapY at 453.25.
    pOut->gapY = pOut->bottom - 6.75f + 20.0f;
    pOut->width = pOut->right - pOut->left;
    pOut->height = pOut->bottom - pOut->top;
    // A report handed in is left for the caller to flush.
    if (!pReport)
        own.Flush();
    return refused ? KIV_ERR_ARGUMENT : 0;
}
