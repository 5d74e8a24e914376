// The four built-in cursor images: 8-bit pictures in the default palette (0 black,
// 255 white) with colour key 10, drawn from character rows.
#include "app/screen/CxCursor.h"

#include "foundation/kivmisc.h"
#include "graphics/CxSurf.h"
#include "graphics/CxSurfaceLock.h"

namespace {

// B black, W white, anything else the transparent key.
const char* const kArrowRows[20] = {
    "B..........", "BB.........", "BWB........", "BWWB.......", "BWWWB......", "BWWWWB.....", "BWWWWWB....",
    "BWWWWWWB...", "BWWWWWWWB..", "BWWWWWWWWB.", "BWWWWWBBBBB", "BWWBWWB....", "BWB.BWWB...", "BB..BWWB...",
    "B....BWWB..", ".....BWWB..", "......BWWB.", "......BWWB.", ".......BB..", "...........",
};

// The last two rows are all key, so the visible picture ends at row 21 of the 24-row surface.
const char* const kWaitRows[24] = {
    "BBBBBBBBBBBBB", "BBWWWWWWWWWBB", "BBBBBBBBBBBBB", ".BWWWWWWWWWB.", ".BWWWWWWWWWB.", ".BWWBWBWBWWB.",
    ".BWWWBWBWWWB.", ".BBWWWBWWWBB.", "..BBWWWWWBB..", "...BBWBWBB...", "....BBWBB....", "....BBWBB....",
    "...BBWWWBB...", "..BBWWBWWBB..", ".BBWWWWWWWBB.", ".BWWWWBWWWWB.", ".BWWWBWBWWWB.", ".BWWBWBWBWWB.",
    ".BWBWBWBWBWB.", "BBBBBBBBBBBBB", "BBWWWWWWWWWBB", "BBBBBBBBBBBBB", ".............", ".............",
};

const char* const kIBeamRows[16] = {
    "BBB.BBB", "...B...", "...B...", "...B...", "...B...", "...B...", "...B...", "...B...",
    "...B...", "...B...", "...B...", "...B...", "...B...", "...B...", "...B...", "BBB.BBB",
};

const char* const kNoRows[20] = {
    "..................", "......BBBBBB......", "....BBBBBBBBBB....", "...BBBB....BBBB...", "..BBB........BBB..",
    ".BBBBB........BBB.", ".BB.BBB........BB.", "BBB..BBB.......BBB", "BB....BBB.......BB", "BB.....BBB......BB",
    "BB......BBB.....BB", "BB.......BBB....BB", "BBB.......BBB..BBB", ".BB........BBB.BB.", ".BBB........BBBBB.",
    "..BBB........BBB..", "...BBBB....BBBB...", "....BBBBBBBBBB....", "......BBBBBB......", "..................",
};

// Width and height must match the row table: the fill loop reads rows[y][x] for every x below
// width, so a short string or a missing row would be read past its end.
struct BuiltinShape {
    int32_t width;
    int32_t height;
    int32_t hotX;
    int32_t hotY;
    const char* const* rows;
};

// The index is the cursor id, so the order must follow KIV_CURSOR_ARROW, WAIT, IBEAM, NO. Each hot
// spot falls on a drawn pixel: (6, 10) of the wait shape is the W in the middle of row 10,
// "....BBWBB....".
const BuiltinShape kShapes[4] = {
    {11, 20, 0, 0, kArrowRows},
    {13, 24, 6, 10, kWaitRows},
    {7, 16, 3, 7, kIBeamRows},
    {18, 20, 8, 10, kNoRows},
};

// Neither 0 nor 255 equals the key 10, so a drawn pixel never turns transparent.
uint8_t PixelOf(char c)
{
    if (c == 'B')
        return 0;
    if (c == 'W')
        return 255;
    return static_cast<uint8_t>(KIV_CURSOR_KEY);
}

} // namespace

CxDrawSurface* CreateBuiltinCursorSurface(int32_t nId, CxPoint& hotSpot)
{
    if (nId < 0 || nId > 3)
        return nullptr;
    const BuiltinShape& shape = kShapes[nId];
    CxDrawSurface* pSurface = new CxDrawSurface();
    if (!pSurface)
        return nullptr;
    // Made at 8 bits whatever the cursor depth is, because the fill writes one byte per pixel;
    // AddCursorImage converts the surface afterwards.
    if (pSurface->CreateSurface(shape.width, shape.height, 8, -1) != 0) {
        delete pSurface;
        return nullptr;
    }
    {
        CxSurfaceLock lock(*pSurface);
        if (!lock.Ok()) {
            delete pSurface;
            return nullptr;
        }
        for (int32_t y = 0; y < shape.height; y++) {
            // The address is fetched anew for each row, so the fill does not assume that rows lie
            // exactly width bytes apart.
            uint8_t* row = pSurface->GetPixelAddress(0, y);
            for (int32_t x = 0; x < shape.width; x++)
                row[x] = PixelOf(shape.rows[y][x]);
        }
    }
    // AddCursorImage searches for a pixel of this key before converting and reads the same pixel
    // again afterwards to set the new key.
    pSurface->SetColorKey(KIV_CURSOR_KEY);
    // Written only on success; after a null return the caller's point is unchanged.
    hotSpot = CxPoint(shape.hotX, shape.hotY);
    return pSurface;
}
