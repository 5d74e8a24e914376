// The snow field: flakes spawned at the top at a rate per update, drifting with a
// shared wind and their own drift, wrapping at the sides and deleted at the bottom.
#include "game/play/SnowField.h"

#include "app/frame/KivGamePath.h"
#include "foundation/CxOption.h"
#include "foundation/CxSysInfo.h"
#include "graphics/CxSurf.h"
#include "graphics/CxSurfaceLock.h"

#include <algorithm>

// SetIntensity turns one number into the spawn rate, fall strength, size bias and wind volume.
// Start arms the timer, and each due OnMainLoop adds flakes, shifts the wind, moves every flake,
// deletes those past the bottom and marks the field dirty so that Draw paints the rest. Movement
// uses the size that Start copied into these two globals, so a resize reaches it only at the next
// Start. Stop deletes the flakes and ends the sound.
int32_t g_nSnowAreaWidth = 0;
int32_t g_nSnowAreaHeight = 0;

namespace {
const uint32_t kTickMs = 25;
const int32_t kWindLoops = 99999999;
const uint16_t kWhite = 0xFFFF;

// The pixels of each size class, relative to the flake's top-left.
struct FlakePixel {
    int8_t x, y;
};
const FlakePixel kSmall[] = {{0, 0}};
const FlakePixel kMedium[] = {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}};
const FlakePixel kLarge[] = {{1, 0}, {3, 0}, {0, 1}, {1, 1}, {3, 1}, {4, 1}, {2, 2},
                             {0, 3}, {1, 3}, {3, 3}, {4, 3}, {1, 4}, {3, 4}};
struct FlakeShape {
    const FlakePixel* pixels;
    int count;
    uint8_t size;
};
// Indexed by size class. Each count must match its pixel array, because Draw loops by it, and the
// size must cover the largest offset plus one, because it becomes the flake's box.
const FlakeShape kShapes[3] = {{kSmall, 1, 1}, {kMedium, 5, 3}, {kLarge, 13, 5}};

int32_t RandomBetween(int32_t low, int32_t high)
{
    return static_cast<int32_t>(RandomRange(static_cast<uint32_t>(low), static_cast<uint32_t>(high)));
}

// The wind's volume at an intensity: a share of the sound-effect volume, at most all of it.
int32_t WindVolume(float fIntensity)
{
    int32_t max = 100;
    if (g_pAppOptions)
        g_pAppOptions->GetInt("Driftfall", "SoundEffectVolume", &max, 100);
    // Kept within range before the conversion: the menu's intensity comes from the settings.
    const float volume = std::clamp(float(max) * fIntensity * 0.4f, 0.0f, float(std::max(max, 0)));
    // With the option at 100, intensity 1 gives 40, and anything from 2.5 up gives 100.
    return static_cast<int32_t>(volume);
}
} // namespace

SnowField::SnowField()
    : m_fIntensity(1.0f),
      m_fSizeBias(0.4f),
      m_fSpawnRate(0.0f),
      m_fStrength(2.0f),
      m_fWind(0.0f),
      m_bStopped(1),
      m_bHalted(0)
{
    m_WindSound.Load(BuildGamePath("$INSTALLPATH\\RES\\wind.wav"));
    m_WindSound.m_nLoopCount = kWindLoops;
    m_WindSound.SetVolume(WindVolume(m_fIntensity));
}

SnowField::~SnowField() { Stop(); }

void SnowField::SetIntensity(float fIntensity)
{
    m_fIntensity = fIntensity;
    // The strength stays at 1 for any intensity of 0.5 or less.
    m_fStrength = std::max(2.0f * fIntensity, 1.0f);
    // Below the minimum width no flake fits: no rate (and no division by zero).
    const int32_t width = GetWidth();
    // The rate grows with the square of the intensity and shrinks with the width: intensity 1 on a
    // width of 800 gives 0.625 flakes per update, about 25 a second.
    if (fIntensity <= 0.0f || width < KIV_SNOW_MIN_WIDTH)
        m_fSpawnRate = 0.0f;
    else
        m_fSpawnRate = fIntensity * fIntensity * 500.0f / float(width);
    m_fSizeBias = fIntensity - 0.6f;
    m_WindSound.SetVolume(WindVolume(fIntensity));
}

void SnowField::Start()
{
    // Only a stopped field resets its wind and halt state; calling Start on a running one keeps
    // the flakes and wind and just renews the size, timer and sound.
    if (m_bStopped) {
        m_fWind = 0.0f;
        m_bHalted = 0;
        m_bStopped = 0;
    }
    g_nSnowAreaWidth = GetWidth();
    g_nSnowAreaHeight = GetHeight();
    m_TickTimer.Start(kTickMs);
    m_WindSound.Play();
}

void SnowField::Stop()
{
    m_WindSound.Stop();
    m_bStopped = 1;
    DeleteFlakes();
}

void SnowField::DeleteFlakes()
{
    while (!m_Flakes.IsEmpty())
        delete m_Flakes.RemoveHead();
}

void SnowField::AddFlakes()
{
    const int32_t width = GetWidth();
    if (width < KIV_SNOW_MIN_WIDTH)
        return;
    // No more flakes than the list can hold (and no overflowing conversion).
    const float rate = std::min(m_fSpawnRate, float(CxLinkedList<CSnowFlake*>::kMaxCount));
    // The whole part of the rate is certain and the fraction becomes a chance: a rate of 2.5 adds
    // two flakes, and a third in about half of the updates.
    int32_t n = static_cast<int32_t>(rate);
    const int32_t percent = static_cast<int32_t>((rate - float(n)) * 100.0f);
    if (RandomBetween(0, 100) < percent)
        n++;
    const int32_t bias = static_cast<int32_t>(m_fSizeBias * 100.0f);
    for (int32_t i = 0; i < n; i++) {
        const int32_t r = RandomBetween(-60, 60);
        // The division drops the fraction, so a class needs a full 100. With a bias of 140, r
        // below -40 gives class 0, r from -40 to 59 class 1, and only 60 class 2.
        const int32_t sizeClass = std::clamp((r + bias) / 100, 0, 2);
        const int32_t x = RandomBetween(0, width - KIV_SNOW_MIN_WIDTH);
        const int32_t v = RandomBetween(-100, 100);
        CSnowFlake* flake = new CSnowFlake;
        flake->x = float(x);
        flake->y = 0.0f;
        // The factor runs from 0.8 to 1.2, so strength 2 gives speeds of 1.6 to 2.4.
        flake->speed = (float(v) * 0.002f + 1.0f) * m_fStrength;
        flake->drift = 0.0f;
        flake->sizeClass = static_cast<uint8_t>(sizeClass);
        flake->width = flake->height = kShapes[sizeClass].size;
        flake->alive = 1;
        // A flake that the list refuses has no owner, so it is deleted at once.
        if (!m_Flakes.AddTail(flake))
            delete flake;
    }
}

void SnowField::OnMainLoop()
{
    if (m_bStopped || m_TickTimer.GetRemaining() > 0)
        return;
    // A halted field keeps its flakes where they are and only renews the timer.
    if (m_bHalted) {
        m_TickTimer.Start(kTickMs);
        return;
    }
    if (m_fSpawnRate > 0.0f)
        AddFlakes();
    // One update shifts the wind by at most 3% of the strength, and the clamp holds it within 40%:
    // for strength 2, steps up to 0.06 and a wind within 0.8 either way.
    const float gust = float(RandomBetween(-100, 100)) * m_fStrength * 0.01f * 0.03f;
    m_fWind = std::clamp(m_fWind + gust, -0.4f * m_fStrength, 0.4f * m_fStrength);

    const float areaWidth = float(g_nSnowAreaWidth);
    for (CxListNode<CSnowFlake*>* n = m_Flakes.GetHead(); n;) {
        CxListNode<CSnowFlake*>* next = n->m_pNext;
        CSnowFlake& f = *n->m_Data;
        const float limit = f.speed * 0.4f;
        f.drift = std::clamp(f.drift + (RandomFloat() - 0.5f) * f.speed * 0.03f, -limit, limit);
        f.x += m_fWind + f.drift;
        // A flake leaving on the left re-enters flush with the right edge. The next test then
        // finds it exactly at the limit, not beyond it, and leaves it there.
        if (f.x < 0.0f)
            f.x = areaWidth - float(f.width);
        if (f.x + float(f.width) > areaWidth)
            f.x = 0.0f;
        const float fall = std::max(((RandomFloat() - 0.5f) * 0.2f + 1.0f) * f.speed, 0.0f);
        f.y += fall;
        // A flake goes once its box passes the last row: in a height of 600, a flake 5 high stays
        // at y = 595 and is deleted at 596.
        if (static_cast<int32_t>(f.y) + f.height > g_nSnowAreaHeight) {
            f.alive = 0;
            // Remove hands back the flake for deletion, so f must not be used after this; the next
            // node was fetched beforehand.
            delete m_Flakes.Remove(n);
        }
        n = next;
    }

    // The whole field is marked, which covers both the old and the new places of the flakes.
    if (IsShown()) {
        CxRect all(0, 0, GetWidth() - 1, GetHeight() - 1);
        ClientToScreen(all);
        AddDirtyRect(all);
    }
    m_TickTimer.Start(kTickMs);
}

void SnowField::Draw(CxDrawSurface* pSurface, const CxRect* pDirty)
{
    if (!pDirty || pDirty->IsEmpty())
        return;
    // Pixels are written as 16-bit values, so at any other depth the flakes are skipped while the
    // base class still draws.
    if (pSurface && pSurface->GetBitsPerPixel() == 16 && !m_Flakes.IsEmpty()) {
        CxPoint origin = m_ptPosition;
        if (m_pParent)
            m_pParent->ClientToScreen(origin);
        CxSurfaceLock lock(*pSurface);
        if (lock.Ok()) {
            const int32_t sw = pSurface->GetWidth(), sh = pSurface->GetHeight();
            for (CxListNode<CSnowFlake*>* n = m_Flakes.GetHead(); n; n = n->m_pNext) {
                const CSnowFlake& f = *n->m_Data;
                const int32_t fx = static_cast<int32_t>(f.x), fy = static_cast<int32_t>(f.y);
                const CxRect box(fx, fy, fx + f.width - 1, fy + f.height - 1);
                CxRect meet;
                // The box is in the field's own coordinates, so pDirty must be too; the origin is
                // added only for the pixel writes.
                if (!meet.Intersect(box, *pDirty))
                    continue;
                const FlakeShape& shape = kShapes[std::min<int>(f.sizeClass, 2)];
                for (int i = 0; i < shape.count; i++) {
                    const int32_t px = origin.x + fx + shape.pixels[i].x;
                    const int32_t py = origin.y + fy + shape.pixels[i].y;
                    // Pixels are clipped to the surface, not to pDirty, so a flake that touches
                    // the dirty area is painted whole.
                    if (px < 0 || py < 0 || px >= sw || py >= sh)
                        continue;
                    *reinterpret_cast<uint16_t*>(pSurface->GetPixelAddress(px, py)) = kWhite;
                }
            }
        }
    }
    CxDisplayObject::Draw(pSurface, pDirty);
}
