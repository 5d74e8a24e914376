// CxOSPalette: the 256 entries, the default colours and the operating-system
// palette made from them.
#include "app/screen/CxPal.h"

#include "foundation/kivmisc.h"
#include "platform/PlatGdi.h"

#include <cassert>
#include <cstring>

namespace {

// The 20 static colours (red, green, blue) and the entries they take.
struct StaticColour {
    uint8_t index;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
const StaticColour kStaticColours[20] = {
    {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},   {4, 0, 0, 128},
    {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},   {8, 192, 220, 192}, {9, 166, 202, 240},
    {246, 255, 251, 240}, {247, 160, 160, 164}, {248, 128, 128, 128}, {249, 255, 0, 0},   {250, 0, 255, 0},
    {251, 255, 255, 0},   {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255}, {255, 255, 255, 255},
};

// The flags of entry i of an operating-system palette made in the mode.
uint8_t EntryFlags(int32_t i, int32_t nMode)
{
    if (nMode & KIV_PALMODE_EXPLICIT)
        return static_cast<uint8_t>(i | PLAT_PC_EXPLICIT);
    if (nMode & KIV_PALMODE_RESERVED)
        return (i >= 10 && i <= 244) ? uint8_t(PLAT_PC_RESERVED) : uint8_t(0);
    return (i >= 10 && i <= 245) ? uint8_t(PLAT_PC_NOCOLLAPSE) : uint8_t(0);
}

} // namespace

CxOSPalette::CxOSPalette() : m_hPalette(nullptr) { std::memset(m_aEntries, 0, sizeof(m_aEntries)); }

CxOSPalette::~CxOSPalette() { ReleaseOSPalette(); }

ST_PALENTRY* CxOSPalette::GetEntries() { return m_aEntries; }

int32_t CxOSPalette::CreateDefault(int32_t nMode)
{
    for (int i = 0; i < 256; i++) {
        uint8_t v = static_cast<uint8_t>(i);
        m_aEntries[i] = ST_PALENTRY{v, v, v, 0};
    }
    for (const StaticColour& c : kStaticColours)
        m_aEntries[c.index] = ST_PALENTRY{c.blue, c.green, c.red, 0};
    return CreateOSPalette(m_aEntries, 256, nMode);
}

int32_t CxOSPalette::CreateOSPalette(const ST_PALENTRY* pEntries, int32_t nCount, int32_t nMode)
{
    if (m_nError)
        return m_nError;
    // A count the 256 entries cannot hold would read and write past them.
    if (!pEntries || nCount < 1 || nCount > 256) {
        SetError(this, KIV_ERR_ARGUMENT, "Bad palette of %ld entries", static_cast<long>(nCount));
        return m_nError;
    }
    if (pEntries != m_aEntries)
        std::memcpy(m_aEntries, pEntries, sizeof(ST_PALENTRY) * size_t(nCount));

    // The logical palette: version and count words, then the entries.
    const long nBytes = long(nCount) * 4 + 8;
    PlatPaletteEntry* pLog = new PlatPaletteEntry[size_t(nCount)];
    if (!pLog) {
        SetError(this, KIV_ERR_NOMEMORY, "Error allocating %ld bytes for palette", nBytes);
        return m_nError;
    }
    for (int32_t i = 0; i < nCount; i++) {
        pLog[i].red = m_aEntries[i].red;
        pLog[i].green = m_aEntries[i].green;
        pLog[i].blue = m_aEntries[i].blue;
        pLog[i].flags = EntryFlags(i, nMode);
    }
    PlatPalette* hNew = PlatCreatePalette(0x300, static_cast<uint16_t>(nCount), pLog);
    delete[] pLog;
    if (hNew) {
        // A palette made again replaces the old handle, which would be lost otherwise.
        ReleaseOSPalette();
        m_hPalette = hNew;
    }
    return m_nError;
}

void CxOSPalette::ReleaseOSPalette()
{
    if (!m_hPalette)
        return;
    PlatDeletePalette(m_hPalette);
    m_hPalette = nullptr;
}
