// The primary surface on screen: what changed on it goes into its window's
// picture once per main-loop pass; renderer resets lose the surfaces.
#include "platform/PlatDDrawInternal.h"
#include "platform/PlatRectInternal.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace {

// Set by the event watch (any thread), taken by the layer.
std::atomic<bool> g_deviceReset{false};
std::atomic<bool> g_frameReset{false};

int WatchResets(void*, SDL_Event* e)
{
    if (e->type == SDL_RENDER_DEVICE_RESET) {
        g_deviceReset.store(true);
        g_frameReset.store(true);
    } else if (e->type == SDL_RENDER_TARGETS_RESET) {
        g_frameReset.store(true);
    }
    return 0;
}

// A read-only view of the primary in the window layer's DIB terms, so its row
// conversion serves here too.
void MakeView(const PlatDDSurface* s, PlatBitmap* view)
{
    std::memset(view, 0, sizeof(*view));
    view->width = s->width;
    view->height = s->height;
    view->bits = s->bits;
    view->pitch = static_cast<size_t>(s->pitch);
    PlatDibFormat& f = view->format;
    f.bitCount = static_cast<uint16_t>(s->format.bitCount);
    f.masks[0] = s->format.redMask;
    f.masks[1] = s->format.greenMask;
    f.masks[2] = s->format.blueMask;
    if (f.bitCount <= 8) {
        f.tableSize = 1u << f.bitCount;
        for (uint32_t i = 0; i < f.tableSize; ++i) {
            // Without a palette index i is grey i.
            const PlatPaletteEntry e =
                s->palette ? s->palette->entries[i] : PlatPaletteEntry{uint8_t(i), uint8_t(i), uint8_t(i), 0};
            f.table[i] = 0xFF000000u | uint32_t(e.red) << 16 | uint32_t(e.green) << 8 | e.blue;
        }
    }
    PlatDibFormatSetup(&f);
}

// Converts the primary's changed part into the frame, touching only the pixels
// that differ (the cursor thread's whole-surface locks change a few).
void Show(PlatDDSurface* s, PlatFrame* frame)
{
    const uint32_t version = s->palette ? s->palette->version : 0u;
    if (s->palette != s->shownPalette || version != s->shownVersion)
        s->dirty = PlatRectMake(0, 0, s->width, s->height);
    const PlatRect r = PlatRectIntersect(s->dirty, PlatRectMake(0, 0, frame->width < s->width ? frame->width : s->width,
                                                                frame->height < s->height ? frame->height : s->height));
    s->dirty = PlatRectNone();
    s->shownPalette = s->palette;
    s->shownVersion = version;
    if (PlatRectEmpty(r))
        return;
    PlatBitmap view;
    MakeView(s, &view);
    PlatRect changed = PlatRectNone();
    const int32_t kChunk = 256;
    uint32_t line[kChunk];
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint32_t* row = PlatFrameRow(frame, y);
        for (int32_t x = r.left; x < r.right; x += kChunk) {
            const int32_t n = r.right - x < kChunk ? r.right - x : kChunk;
            PlatDibReadRow(&view, y, x, n, line);
            uint32_t* shown = row + x;
            if (std::memcmp(shown, line, sizeof(uint32_t) * static_cast<size_t>(n)) == 0)
                continue;
            int32_t first = 0;
            int32_t last = n - 1;
            while (shown[first] == line[first])
                ++first;
            while (shown[last] == line[last])
                --last;
            std::memcpy(shown + first, line + first, sizeof(uint32_t) * static_cast<size_t>(last - first + 1));
            changed = PlatRectUnion(changed, PlatRectMake(x + first, y, x + last + 1, y + 1));
        }
    }
    if (!PlatRectEmpty(changed))
        PlatFrameTouch(frame, changed);
}

} // namespace

void PlatDDWatchResets(bool on)
{
    if (on)
        SDL_AddEventWatch(WatchResets, nullptr);
    else
        SDL_DelEventWatch(WatchResets, nullptr);
}

void PlatDDApplyReset()
{
    if (!g_deviceReset.exchange(false))
        return;
    for (PlatDDSurface* s = PlatDDFirstSurface(); s; s = s->next)
        s->lost = true;
}

void PlatDDShowPrimary()
{
    if (!PlatOnVideoThread())
        return;
    const bool frameReset = g_frameReset.exchange(false);
    PlatDDGuard lock(PlatDDMutex());
    PlatDDApplyReset();
    for (PlatDD* dd = PlatDDFirst(); dd; dd = dd->next) {
        PlatWnd* w = dd->exclusive && dd->fullscreen ? PlatDDWindow(dd) : nullptr;
        if (!w)
            continue;
        if (frameReset) {
            // The window's texture is gone: all of the picture goes up again.
            PlatFrameTouch(&w->frame, PlatRectMake(0, 0, w->frame.width, w->frame.height));
            PlatFrameRedraw(&w->frame);
        }
        // While another thread draws through a lock the pixels wait for the next pass.
        if (dd->primary && !dd->primary->lost && !dd->primary->locked)
            Show(dd->primary, &w->frame);
    }
}
