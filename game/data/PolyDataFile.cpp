// The structure file reader and its constant expansion.
#include "game/data/PolyDataFile.h"
#include "game/data/GameRules.h"
#include "foundation/kivmisc.h"

#include <cstdio>

namespace {
// Everything is read as text from one ini-style file and then turned into numbers. The section
// getters go through GetValue, which swaps "$(Name)" references for constants until no "$" is
// left, and the pair getters hand that text to ParseFloatPair. GetPointConst and GetPlayfieldRect
// read [Consts] directly, so references there are not expanded. GetStartCoords adds the stored
// origin, which starts at (0, 0) and so must be set before the call.
const unsigned kTextSize = 256;
// Longer expansions are taken for a reference that keeps multiplying itself.
const int kMaxExpanded = 4096;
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
    ParseFloatPair(GetConst(pszName), pX, pY);
}

CxString PolyDataFile::GetValue(const char* pszSection, const char* pszKey, const char* pszDefault)
{
    char raw[kTextSize];
    GetString(pszSection, pszKey, raw, pszDefault, sizeof(raw));
    CxString text(raw);
    // Each round resolves the first reference in the text. With A = 3, "$(A), 5" has p = 0 and q =
    // 3, so the name is the one character at index 2 and the text becomes "3, 5"; the next round
    // finds no "$" and returns it.
    for (int32_t round = 0;; round++) {
        const int p = text.Find('$');
        if (p < 0)
            return text;
        const int q = text.Find(')', p);
        // A missing ")" gives a q below p, and testing that first keeps the p + 1 index inside the
        // text. "$)" fails the second test, so the length passed to Mid is not negative.
        const bool bReference = q > p && static_cast<const char*>(text)[p + 1] == '(';
        if (!bReference || round >= DRIFT_MAX_EXPANSIONS || text.GetLength() > kMaxExpanded) {
            ReportError(KIV_ERR_ARGUMENT, "%s: [%s] %s = \"%s\": %s", GetPath(), pszSection, pszKey, raw,
                        bReference ? "the constants refer to each other in a cycle"
                                   : "a \"$\" that starts no \"$(Name)\" reference");
            return CxString(pszDefault);
        }
        const CxString name = text.Mid(p + 2, q - p - 2);
        CxString reference("$(");
        reference += name;
        reference += ")";
        // The constant goes in unexpanded; references inside it are picked up by later rounds.
        text.Replace(reference, GetConst(name));
    }
}

CxString PolyDataFile::GetType(const char* pszSection) { return GetValue(pszSection, "Type", "Unknown"); }

CxString PolyDataFile::GetMode(const char* pszSection) { return GetValue(pszSection, "Mode", "Unknown"); }

CxString PolyDataFile::GetImageName(const char* pszSection) { return GetValue(pszSection, "ImageName", ""); }

void PolyDataFile::GetStartCoords(const char* pszSection, float* pX, float* pY)
{
    ParseFloatPair(GetValue(pszSection, "StartCoords", "0.0, 0.0"), pX, pY);
    *pX += m_fOriginX;
    *pY += m_fOriginY;
}

void PolyDataFile::GetSpriteOffsets(const char* pszSection, float* pX, float* pY)
{
    ParseFloatPair(GetValue(pszSection, "SpriteOffsets", "0.0, 0.0"), pX, pY);
}

void PolyDataFile::GetSpriteDim(const char* pszSection, float* pW, float* pH)
{
    ParseFloatPair(GetValue(pszSection, "SpriteDim", "0.0, 0.0"), pW, pH);
}

void PolyDataFile::GetPlayfieldRect(ST_PLAYFIELD_RECT* pOut)
{
    float x, y, width = 0.0f, height = 0.0f, gap = 0.0f;
    GetPointConst("PlayFieldCoords", &x, &y);
    GetFloat("Consts", "PlayFieldWidth", &width, 0.0f);
    GetFloat("Consts", "PlayFieldHeight", &height, 0.0f);
    GetFloat("Consts", "GapCenterX", &gap, 0.0f);
    pOut->left = x;
    pOut->top = y;
    pOut->right = x + width;
    pOut->bottom = y + height;
    // GapCenterX counts from the playfield's left edge: 150 with a left of 100 gives 250.
    pOut->gapX = gap + x;
    // This comes to 13.25 below the bottom edge, so a bottom of 400 gives 413.25.
    pOut->gapY = pOut->bottom - 6.75f + 20.0f;
    pOut->width = pOut->right - pOut->left;
    pOut->height = pOut->bottom - pOut->top;
}
