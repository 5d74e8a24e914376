// PolyDataFile: the reader of the structure file ("CONFIG\polydata.ini"): named
// constants in [Consts], expanded into values by "$(Name)" references, the playfield
// rectangle, and one section per polygonal structure.
#pragma once
#include "foundation/CxOption.h"
#include "foundation/CxString.h"

#include <cstdint>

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
    // reference, or references that still remain after a bounded number of rounds
    // (a cycle), refuse the value: it is reported and the default is returned.
    CxString GetValue(const char* pszSection, const char* pszKey, const char* pszDefault);

    CxString GetType(const char* pszSection);
    CxString GetMode(const char* pszSection);
    CxString GetImageName(const char* pszSection);
    // StartCoords moved by the playfield origin.
    void GetStartCoords(const char* pszSection, float* pX, float* pY);
    void GetSpriteOffsets(const char* pszSection, float* pX, float* pY);
    void GetSpriteDim(const char* pszSection, float* pW, float* pH);

    // The playfield rectangle and floor gap point from [Consts].
    void GetPlayfieldRect(ST_PLAYFIELD_RECT* pOut);

    float m_fOriginX; // the playfield origin, set at room entry
    float m_fOriginY;
};

// Rounds of "$(Name)" expansion before a value counts as a cycle.
const int32_t DRIFT_MAX_EXPANSIONS = 64;
