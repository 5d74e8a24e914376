// CxOSPalette: the 256-entry palette (blue, green, red, flags records) with its
// operating-system palette, made by the application for its window and screen.
#pragma once
#include "foundation/CxError.h"
#include "foundation/CxObject.h"

#include <cstdint>

struct PlatPalette;

// One entry, in the order blue, green, red, flags.
struct ST_PALENTRY {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t flags;
};

// CreateOSPalette modes.
enum {
    KIV_PALMODE_NOCOLLAPSE = 0, // entries 10..245 not collapsed
    KIV_PALMODE_RESERVED = 1,   // entries 10..244 reserved for animation
    KIV_PALMODE_EXPLICIT = 2    // every entry an explicit system index
};

class CxOSPalette : public CxError, public CxObject {
public:
    // All entries zero, no operating-system palette.
    CxOSPalette();
    ~CxOSPalette() override;

    // The 256 entries.
    virtual ST_PALENTRY* GetEntries();

    // The grey ramp with the 20 static colours, made into the system palette.
    int32_t CreateDefault(int32_t nMode);
    // Copies count entries in (unless they are the palette's own) and makes the
    // operating-system palette of them.  A failed creation sets no error.
    int32_t CreateOSPalette(const ST_PALENTRY* pEntries, int32_t nCount, int32_t nMode);
    void ReleaseOSPalette();

    // The operating-system palette, null until made.
    PlatPalette* GetOSPalette() const { return m_hPalette; }

protected:
    ST_PALENTRY m_aEntries[256];
    PlatPalette* m_hPalette;
};
