// PolyDataFile: the reader of the structure file ("CONFIG\polydata.ini"): named
// constants in [Consts], expanded into values by "$(Name)" references, the playfield
// rectangle, and one section per polygonal structure.  Numbers are held to their
// ranges of g_ValueRanges (ValueRange.h).
#pragma once
#include "foundation/CxOption.h"
#include "foundation/CxString.h"

#include <cstdint>
#include <string>

class CValueReport;

// The playfield in room pixels and the point the large end ball sits at.
struct ST_PLAYFIELD_RECT {
    float left, right, top, bottom, width, height;
    float gapX, gapY;
};

class PolyDataFile : public CxOptions {
public:
    PolyDataFile();
    ~PolyDataFile() override;

    // [Consts] name as text (up to 255 characters), not expanded.
    CxString GetConst(const char* pszName);
    // GetConst read as "x, y"; empty gives (0, 0).
    void GetPointConst(const char* pszName, float* pX, float* pY);
    // The value with every "$(Name)" replaced by [Consts] Name (nothing for a missing
    // constant), constants holding references expanded too.  A "$" that starts no
    // reference, or references that still remain after a bounded number of rounds or
    // characters (a cycle, or a long expansion that is none: the report says which),
    // refuse the value: it is reported and the default is returned.
    CxString GetValue(const char* pszSection, const char* pszKey, const char* pszDefault);
    // The same into out; false when the value is refused, its line added to the report
    // (a refusal of the file when bRefusal, else the default used).
    bool ExpandValue(const char* pszSection, const char* pszKey, const char* pszDefault, CValueReport& report,
                     bool bRefusal, CxString& out);
    // True when a constant the text refers to leads back to itself; the path of the
    // cycle ("A -> B -> A") in path.
    bool FindCycle(const char* pszText, std::string* pPath);

    CxString GetType(const char* pszSection);
    CxString GetMode(const char* pszSection);
    CxString GetImageName(const char* pszSection);
    // A pair of a structure section ("x, y", references expanded), each part held to
    // its range.  False when the value refuses the file (a wall point that cannot be
    // read), with its line in the report; a value held or replaced gives a line too.
    bool GetPairValue(const char* pszSection, const char* pszKey, const char* pszDefault, float* pX, float* pY,
                      CValueReport& report);
    // StartCoords moved by the playfield origin.
    bool GetStartCoords(const char* pszSection, float* pX, float* pY, CValueReport& report);
    bool GetSpriteOffsets(const char* pszSection, float* pX, float* pY, CValueReport& report);
    bool GetSpriteDim(const char* pszSection, float* pW, float* pH, CValueReport& report);

    // The playfield rectangle and floor gap point from [Consts], each number held to
    // its range and the field to the 640 x 480 room.  Returns 0, or 16 when the field
    // is smaller than the least playable one (the game cannot be played).  What was
    // replaced or refused goes to the report, or without one is reported at the end.
    int32_t GetPlayfieldRect(ST_PLAYFIELD_RECT* pOut, CValueReport* pReport = nullptr);

    float m_fOriginX; // the playfield origin, set at room entry
    float m_fOriginY;
};

// Rounds of "$(Name)" expansion before a value counts as refused.
const int32_t DRIFT_MAX_EXPANSIONS = 64;
