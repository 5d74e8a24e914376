// Device contexts, DIB sections, palettes and BitBlt over plain memory; copies to a
// window go into the window's frame (PlatFrame), which PlatPresent shows.
#include "platform/PlatGdi.h"
#include "platform/PlatGdiInternal.h"
#include "platform/PlatRectInternal.h"
#include "platform/PlatWindowInternal.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const uint32_t kDCMagic = 0x4B564443u;  // "CDVK"
const uint32_t kBmpMagic = 0x4B56424Du; // "MBVK"
const uint32_t kPalMagic = 0x4B56504Cu; // "LPVK"
// Upper limit for the pixels of one section: 1 GiB.
const size_t kMaxDibBytes = size_t(1) << 30;

// Linked through next, newest first. LiveDC accepts a context only if it is found here or is the
// screen context.
PlatDC* g_dcs = nullptr; // window and memory contexts
// Static and outside the list, so it is never freed. Its palette stays null until PlatGetDC first
// hands the context out.
PlatDC g_screenDC = {kDCMagic, nullptr, PLAT_DC_SCREEN, nullptr, nullptr, nullptr};

// The 20 static colours of the default palette, in its order.
const PlatPaletteEntry kStaticColours[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

PlatPalette& DefaultPalette()
{
    static PlatPalette palette = [] {
        PlatPalette p;
        std::memset(&p, 0, sizeof(p));
        p.magic = kPalMagic;
        p.count = 20;
        std::memcpy(p.entries, kStaticColours, sizeof(kStaticColours));
        // Stock objects are shared and outlive every context: selecting them is not counted, and
        // deleting them reports success without freeing anything.
        p.stock = true;
        return p;
    }();
    return palette;
}

// The 1x1 monochrome bitmap every new memory context holds.
PlatBitmap& StockBitmap()
{
    static uint8_t bits[4] = {0, 0, 0, 0};
    static PlatBitmap bitmap = [] {
        PlatBitmap b;
        std::memset(&b, 0, sizeof(b));
        b.magic = kBmpMagic;
        b.width = 1;
        b.height = 1;
        b.format.bitCount = 1;
        b.format.table[0] = 0xFF000000u;
        b.format.table[1] = 0xFFFFFFFFu;
        b.format.tableSize = 2;
        b.bits = bits;
        // Rows are padded to 32 bits, so even a single 1-bit pixel takes 4 bytes.
        b.pitch = 4;
        b.stock = true;
        return b;
    }();
    return bitmap;
}

// Only compares addresses and never reads through the argument, so a pointer to a deleted context
// can be looked up and is simply not found.
PlatDC* LiveDC(PlatDC* dc)
{
    if (!dc)
        return nullptr;
    if (dc == &g_screenDC)
        return dc;
    for (PlatDC* d = g_dcs; d; d = d->next)
        if (d == dc)
            return d;
    return nullptr;
}

PlatBitmap* ValidBitmap(PlatBitmap* b) { return b && b->magic == kBmpMagic ? b : nullptr; }
PlatPalette* ValidPalette(PlatPalette* p) { return p && p->magic == kPalMagic ? p : nullptr; }

// Links the new context at the head of the list and gives it the default palette, so a listed
// context always has one. The bitmap or window is left for the caller to set.
PlatDC* NewDC(PlatDCKind kind)
{
    PlatDC* dc = new (std::nothrow) PlatDC;
    if (!dc)
        return nullptr;
    *dc = PlatDC{kDCMagic, g_dcs, kind, nullptr, nullptr, &DefaultPalette()};
    g_dcs = dc;
    return dc;
}

void FreeDC(PlatDC* dc)
{
    // Walks the links rather than the nodes, so removing the head needs no special case.
    for (PlatDC** link = &g_dcs; *link; link = &(*link)->next)
        if (*link == dc) {
            *link = dc->next;
            break;
        }
    // Lets go of the selected objects without deleting them; they belong to the caller, who could
    // not delete them while they still counted as selected.
    if (dc->bitmap && !dc->bitmap->stock)
        dc->bitmap->selectedIn = nullptr;
    if (dc->palette && !dc->palette->stock)
        --dc->palette->selections;
    dc->magic = 0;
    delete dc;
}

uint32_t Argb(uint8_t r, uint8_t g, uint8_t b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | b; }

// Fills the colour table of a DIB of 8 bits or fewer; false when the palette
// indices have no palette to index.
bool FillTable(PlatDibFormat* f, PlatDC* dc, const PlatBitmapInfo* info, uint32_t usage)
{
    const uint32_t n = 1u << f->bitCount;
    // A clrUsed of 0 means the full table, and a larger value is cut to it: at 4 bits n is 16, so
    // a clrUsed of 300 reads 16 entries.
    uint32_t used = info->header.clrUsed ? info->header.clrUsed : n;
    if (used > n)
        used = n;
    // Entries the caller does not supply stay opaque black, as do palette indices beyond the
    // palette's count.
    for (uint32_t i = 0; i < 256; ++i)
        f->table[i] = 0xFF000000u;
    f->tableSize = n;
    // Direct colours need no context, so dc may be null for this usage.
    if (usage == PLAT_DIB_RGB_COLORS) {
        for (uint32_t i = 0; i < used; ++i) {
            const PlatRgbQuad& q = info->colors[i];
            f->table[i] = Argb(q.red, q.green, q.blue);
        }
        return true;
    }
    PlatDC* live = LiveDC(dc);
    if (!live)
        return false;
    // The colours are copied out now; selecting another palette later does not change the section.
    const PlatPalette* pal = live->palette;
    for (uint32_t i = 0; i < used; ++i) {
        uint16_t index = info->paletteIndices[i];
        if (index < pal->count) {
            const PlatPaletteEntry& e = pal->entries[index];
            f->table[i] = Argb(e.red, e.green, e.blue);
        }
    }
    return true;
}

// Expects a zeroed format. Returns false for a depth and compression that do not go together.
// Indexed depths return early because they use the colour table that FillTable builds, not channel
// masks.
bool SetupFormat(PlatDibFormat* f, const PlatBitmapInfo* info)
{
    const PlatBitmapInfoHeader& h = info->header;
    f->bitCount = h.bitCount;
    switch (h.bitCount) {
    case 1:
    case 4:
    case 8:
        return h.compression == PLAT_BI_RGB;
    case 24:
        if (h.compression != PLAT_BI_RGB)
            return false;
        f->masks[0] = 0xFF0000u;
        f->masks[1] = 0x00FF00u;
        f->masks[2] = 0x0000FFu;
        break;
    case 16:
    case 32:
        if (h.compression == PLAT_BI_BITFIELDS) {
            std::memcpy(f->masks, info->masks, sizeof(f->masks));
        } else if (h.compression != PLAT_BI_RGB) {
            return false;
        } else if (h.bitCount == 16) {
            // Plain 16-bit pixels hold five bits per channel, red in bits 10 to 14, and the top
            // bit is unused.
            f->masks[0] = 0x7C00u;
            f->masks[1] = 0x03E0u;
            f->masks[2] = 0x001Fu;
        } else {
            f->masks[0] = 0xFF0000u;
            f->masks[1] = 0x00FF00u;
            f->masks[2] = 0x0000FFu;
        }
        break;
    default:
        return false;
    }
    return PlatDibFormatSetup(f);
}

// Clips one axis of a copy: destination start d, source start s, length n
// against the source length and the destination length.
int64_t ClipSpan(int64_t& d, int64_t& s, int64_t n, int64_t sourceLength, int64_t destLength)
{
    // Moving one start to 0 moves the other by the same amount, so pixels stay paired. With d =
    // -3, s = 0, n = 10, a source of 20 and a destination of 5, s becomes 3, d becomes 0 and n
    // becomes 7, then 5. A result of 0 or less means nothing is left to copy. The 64-bit values
    // keep the sums from overflowing.
    if (s < 0) {
        d -= s;
        n += s;
        s = 0;
    }
    if (d < 0) {
        s -= d;
        n += d;
        d = 0;
    }
    if (s + n > sourceLength)
        n = sourceLength - s;
    if (d + n > destLength)
        n = destLength - d;
    return n;
}

void CopyToWindow(PlatWnd* w, int32_t x, int32_t y, int32_t width, int32_t height, const PlatBitmap* src, int32_t sx,
                  int32_t sy)
{
    // Converts each row straight into the frame's 32-bit pixels. Nothing is checked here:
    // PlatBitBlt has already clipped the rectangle to both sides.
    for (int32_t i = 0; i < height; ++i)
        PlatDibReadRow(src, sy + i, sx, width, PlatFrameRow(&w->frame, y + i) + x);
    // Without this the copied pixels would stay in the CPU frame and not be uploaded at the next
    // present.
    PlatFrameTouch(&w->frame, PlatRectMake(x, y, x + width, y + height));
}

void CopyBetweenBitmaps(PlatBitmap* dst, int32_t x, int32_t y, int32_t width, int32_t height, const PlatBitmap* src,
                        int32_t sx, int32_t sy)
{
    // Equal formats can be copied without a round trip through 32-bit colours.
    const bool raw = PlatDibFormatSame(dst->format, src->format);
    // Rows run upwards when a section copies onto a lower part of itself.
    const bool upwards = dst == src && y > sy;
    for (int32_t k = 0; k < height; ++k) {
        // Copying rows 0 to 2 onto rows 2 to 4 goes 2 to 4, 1 to 3, 0 to 2. Downwards, row 2 would
        // be overwritten before it was read.
        int32_t i = upwards ? height - 1 - k : k;
        if (raw) {
            PlatDibCopyRaw(dst, y + i, x, src, sy + i, sx, width);
            continue;
        }
        // Converts in pieces through a fixed stack buffer, so no width needs an allocation: 1300
        // pixels go as 512, 512 and 276.
        uint32_t chunk[512];
        for (int32_t done = 0; done < width;) {
            int32_t n = width - done < 512 ? width - done : 512;
            PlatDibReadRow(src, sy + i, sx + done, n, chunk);
            PlatDibWriteRow(dst, y + i, x + done, n, chunk);
            done += n;
        }
    }
}

} // namespace

// ---- device contexts ----

PlatDC* PlatGetDC(void* hwnd)
{
    if (!hwnd) {
        if (!PlatVideoInit())
            return nullptr;
        // The screen context holds the default palette, like every other context.
        if (!g_screenDC.palette)
            g_screenDC.palette = &DefaultPalette();
        return &g_screenDC;
    }
    // A window keeps one context for its whole life and each call returns the same one, so there
    // is nothing to release later.
    PlatWnd* w = PlatWndFromHandle(hwnd);
    return w ? w->dc : nullptr;
}

// Frees nothing and only reports whether the context is a live screen or window context. Memory
// contexts end through PlatDeleteDC.
int PlatReleaseDC(void*, PlatDC* dc)
{
    PlatDC* live = LiveDC(dc);
    return live && live->kind != PLAT_DC_MEMORY ? 1 : 0;
}

int32_t PlatGetDeviceCaps(PlatDC* dc, int index)
{
    if (!LiveDC(dc))
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits = 0;
    switch (index) {
    case PLAT_HORZRES:
        PlatDesktopMode(&width, &height, &bits);
        return width;
    case PLAT_VERTRES:
        PlatDesktopMode(&width, &height, &bits);
        return height;
    case PLAT_BITSPIXEL:
        PlatDesktopMode(&width, &height, &bits);
        return bits;
    case PLAT_PLANES:
        return 1;
    default: // no palette device: no RC_PALETTE, no system palette size
        return 0;
    }
}

// The argument is ignored, since every section carries its own format. The stock bitmap matters:
// PlatBitBlt reads the bitmap of a memory context without a null check.
PlatDC* PlatCreateCompatibleDC(PlatDC*)
{
    PlatDC* dc = NewDC(PLAT_DC_MEMORY);
    if (dc)
        dc->bitmap = &StockBitmap();
    return dc;
}

int PlatDeleteDC(PlatDC* dc)
{
    PlatDC* live = LiveDC(dc);
    // Window contexts end with their window through PlatGdiDestroyWindowDC, and the screen context
    // is static.
    if (!live || live->kind != PLAT_DC_MEMORY)
        return 0;
    FreeDC(live);
    return 1;
}

// Keeps a plain pointer to the window, which PlatBitBlt follows, so the context must be destroyed
// before the window is. Its bitmap stays null because copies go to the window's frame.
PlatDC* PlatGdiCreateWindowDC(PlatWnd* w)
{
    PlatDC* dc = NewDC(PLAT_DC_WINDOW);
    if (dc)
        dc->window = w;
    return dc;
}

void PlatGdiDestroyWindowDC(PlatDC* dc)
{
    // Null or an already destroyed context is ignored.
    if (LiveDC(dc))
        FreeDC(dc);
}

// ---- DIB sections ----

PlatBitmap* PlatCreateDIBSection(PlatDC* dc, const PlatBitmapInfo* info, uint32_t usage, void** bits)
{
    // Cleared before any check, so every failure leaves the caller with a null pointer.
    if (bits)
        *bits = nullptr;
    if (!info || (usage != PLAT_DIB_RGB_COLORS && usage != PLAT_DIB_PAL_COLORS))
        return nullptr;
    const PlatBitmapInfoHeader& h = info->header;
    // A negative height marks a top-down section. INT32_MIN is refused because its positive
    // counterpart does not fit the int32_t height stored below.
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN)
        return nullptr;
    PlatBitmap* b = new (std::nothrow) PlatBitmap;
    if (!b)
        return nullptr;
    std::memset(b, 0, sizeof(*b));
    // The order matters: SetupFormat stores the bit count that decides whether a colour table is
    // needed and how long it is.
    if (!SetupFormat(&b->format, info) || (b->format.bitCount <= 8 && !FillTable(&b->format, dc, info, usage))) {
        delete b;
        return nullptr;
    }
    const uint64_t rows = h.height < 0 ? uint64_t(-int64_t(h.height)) : uint64_t(h.height);
    // Rounds each row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which gives 4
    // units or 16 bytes.
    const uint64_t pitch = (uint64_t(h.width) * h.bitCount + 31u) / 32u * 4u;
    // The product cannot wrap: pitch stays below 2 to the 33rd and rows below 2 to the 31st.
    if (pitch * rows > kMaxDibBytes) {
        delete b;
        return nullptr;
    }
    // Zeroed, so the section starts with every pixel value 0.
    b->bits = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pitch * rows), 1));
    if (!b->bits) {
        delete b;
        return nullptr;
    }
    b->magic = kBmpMagic;
    b->width = h.width;
    b->height = static_cast<int32_t>(rows);
    b->bottomUp = h.height > 0;
    b->pitch = static_cast<size_t>(pitch);
    // The caller may draw through this pointer, but the bitmap owns the memory and
    // PlatDeleteBitmap frees it.
    if (bits)
        *bits = b->bits;
    return b;
}

size_t PlatGetDibPitch(PlatBitmap* bitmap)
{
    PlatBitmap* b = ValidBitmap(bitmap);
    return b ? b->pitch : 0;
}

// Returns the bitmap selected before, so the caller can put it back, or null when nothing was
// changed.
PlatBitmap* PlatSelectBitmap(PlatDC* dc, PlatBitmap* bitmap)
{
    PlatDC* live = LiveDC(dc);
    PlatBitmap* b = ValidBitmap(bitmap);
    if (!live || live->kind != PLAT_DC_MEMORY || !b)
        return nullptr;
    PlatBitmap* previous = live->bitmap;
    // Must come before the selectedIn test, which would otherwise refuse a bitmap already held by
    // this same context.
    if (previous == b)
        return previous;
    if (!b->stock) {
        if (b->selectedIn)
            return nullptr; // one context at a time
        b->selectedIn = live;
    }
    // The old bitmap is released only once the new one is accepted, so a refusal leaves both as
    // they were.
    if (previous && !previous->stock)
        previous->selectedIn = nullptr;
    live->bitmap = b;
    return previous;
}

int PlatDeleteBitmap(PlatBitmap* bitmap)
{
    PlatBitmap* b = ValidBitmap(bitmap);
    if (!b)
        return 0;
    // Reports success but keeps the shared bitmap.
    if (b->stock)
        return 1;
    if (b->selectedIn)
        return 0; // as on Windows: deselect it first
    std::free(b->bits);
    b->magic = 0;
    delete b;
    return 1;
}

int PlatBitBlt(PlatDC* dst, int32_t x, int32_t y, int32_t width, int32_t height, PlatDC* src, int32_t sx, int32_t sy,
               uint32_t rop)
{
    PlatDC* d = LiveDC(dst);
    PlatDC* s = LiveDC(src);
    // Only plain copies out of a memory context are done; the screen context cannot be drawn to.
    if (!d || !s || rop != PLAT_SRCCOPY || s->kind != PLAT_DC_MEMORY || d->kind == PLAT_DC_SCREEN)
        return 0;
    const PlatBitmap* sb = s->bitmap;
    int64_t destWidth = 0;
    int64_t destHeight = 0;
    // A window is clipped to its frame's logical size, not to the size it has on the display.
    if (d->kind == PLAT_DC_WINDOW) {
        destWidth = d->window->frame.width;
        destHeight = d->window->frame.height;
    } else {
        destWidth = d->bitmap->width;
        destHeight = d->bitmap->height;
    }
    int64_t dx = x, dy = y, fx = sx, fy = sy;
    // Each axis is clipped by itself and may move both its starts. Once w and h are positive, all
    // values lie within the two pictures and fit int32_t again.
    int64_t w = ClipSpan(dx, fx, width, sb->width, destWidth);
    int64_t h = ClipSpan(dy, fy, height, sb->height, destHeight);
    // A copy that is clipped away entirely still counts as success, and so does a zero or negative
    // size.
    if (w <= 0 || h <= 0)
        return 1;
    if (d->kind == PLAT_DC_WINDOW)
        CopyToWindow(d->window, int32_t(dx), int32_t(dy), int32_t(w), int32_t(h), sb, int32_t(fx), int32_t(fy));
    else
        CopyBetweenBitmaps(d->bitmap, int32_t(dx), int32_t(dy), int32_t(w), int32_t(h), sb, int32_t(fx), int32_t(fy));
    return 1;
}

// ---- palettes ----

PlatPalette* PlatCreatePalette(uint16_t version, uint16_t count, const PlatPaletteEntry* entries)
{
    if (version != 0x300 || count == 0 || count > 256 || !entries)
        return nullptr;
    PlatPalette* p = new (std::nothrow) PlatPalette;
    if (!p)
        return nullptr;
    // Leaves the palette unselected and not stock, with the entries beyond count zero.
    std::memset(p, 0, sizeof(*p));
    p->magic = kPalMagic;
    p->count = count;
    std::memcpy(p->entries, entries, sizeof(PlatPaletteEntry) * count);
    return p;
}

uint32_t PlatGetPaletteEntries(PlatPalette* palette, uint32_t start, uint32_t count, PlatPaletteEntry* out)
{
    PlatPalette* p = ValidPalette(palette);
    if (!p || !out || start >= p->count)
        return 0;
    // Compares by subtraction, so a huge count cannot overflow. Of 256 entries, start 250 with
    // count 20 gives 6.
    uint32_t n = p->count - start < count ? p->count - start : count;
    std::memcpy(out, p->entries + start, sizeof(PlatPaletteEntry) * n);
    return n;
}

PlatPalette* PlatSelectPalette(PlatDC* dc, PlatPalette* palette, int)
{
    PlatDC* live = LiveDC(dc);
    PlatPalette* p = ValidPalette(palette);
    if (!live || !p)
        return nullptr;
    PlatPalette* previous = live->palette;
    if (previous == p)
        return previous;
    // Unlike a bitmap, a palette may be selected into several contexts at once, so the uses are
    // counted; PlatDeletePalette refuses until the count is back to 0.
    if (!p->stock)
        ++p->selections;
    if (!previous->stock)
        --previous->selections;
    live->palette = p;
    return previous;
}

uint32_t PlatRealizePalette(PlatDC* dc)
{
    PlatDC* live = LiveDC(dc);
    // Nothing is mapped, as there is no palette device: the answer is just the size of the
    // selected palette, or 0 for a dead context.
    return live ? live->palette->count : 0;
}

int PlatDeletePalette(PlatPalette* palette)
{
    PlatPalette* p = ValidPalette(palette);
    if (!p)
        return 0;
    if (p->stock)
        return 1;
    if (p->selections > 0)
        return 0; // as on Windows: select another palette first
    p->magic = 0;
    delete p;
    return 1;
}

// The shared stock palette: the caller does not own it, and PlatDeletePalette leaves it in place.
PlatPalette* PlatGetDefaultPalette() { return &DefaultPalette(); }
