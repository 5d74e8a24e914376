// CxDirectDrawSurface: a drawing surface whose pixels live in a surface of the
// full-screen display layer and exist only while that surface is locked (the
// cache lock maps to the layer's lock); copies onto another such surface are the
// layer's fast copy.
#pragma once
#include "graphics/CxSurf.h"

#include <atomic>
#include <cstdint>

struct PlatDD;
struct PlatDDSurface;
struct PlatDDPalette;

// The program's one display object: null while no full-screen screen is
// initialised.
extern PlatDD* g_pDirectDraw;

class CxDirectDrawSurface : public CxDrawSurface {
public:
    // Sets user flag 1 (a full-screen surface) and clears the other user flags.
    CxDirectDrawSurface();
    ~CxDirectDrawSurface() override;
    // The layer's surface has one owner.
    CxDirectDrawSurface(const CxDirectDrawSurface&) = delete;
    CxDirectDrawSurface& operator=(const CxDirectDrawSurface&) = delete;

    // --- Appended to the surface's virtual interface, in table order. ---
    virtual PlatDDSurface* GetDirectDrawSurface();
    // Recorded in the caps of the surface made next.
    virtual void Set3DDevice(bool bOn);
    virtual bool Is3DDevice();
    virtual void SetSystemMemory(bool bOn);
    virtual bool IsSystemMemory();
    // Maps the pixels of the given surface (restoring it first when it was lost):
    // the pixel address, the pitch of the lock and the size.  Error 13 "No surface
    // available." without one, "Could not lock surface." when the lock fails; a
    // failed restore leaves it unmapped without a report.  Nothing while mapped.
    virtual int32_t LockSurface(PlatDDSurface* pSurface);
    virtual void UnlockSurface(PlatDDSurface* pSurface);

    // --- Surface operations. ---
    // Onto another full-screen surface: the layer's fast copy at (x, y) (the
    // destination rectangle's top-left for Blt) of the source rectangle, unscaled,
    // with this surface's own key when it has one; the key argument and the
    // effect are ignored, a refused copy is not reported.  Else the surface blit.
    int32_t BltTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc, int32_t nKey,
                  const ST_BLIT_EFFECT* pFx) override;
    int32_t Blt(CxDrawSurface* pDest, const CxRect* pDestRect, const CxRect* pSrc, int32_t nKey,
                const ST_BLIT_EFFECT* pFx) override;
    // Stored, and given to the layer's surface (-1 removes its key).
    void SetColorKey(int32_t nKey) override;
    // Stored; a surface of 8 bits or fewer gives the layer its 2^depth colours.
    void SetPalette(const uint8_t* pRGB) override;

    // --- Cache. ---
    // Lock count + 1 and Touch; the first level maps the pixels.
    int Lock() override;
    // The last level unmaps them.
    void Unlock() override;
    // Locked and mapped.
    int IsLocked() override;
    // Makes the layer's surface (nothing without a display object).
    int AllocData() override;
    void FreeData() override;
    // The pixels go to and come from the temp file mapped for the copy.
    int SaveToFile() override;
    int RestoreFromFile() override;

protected:
    // LockSurface without reports (the cursor thread never reports); 0 when mapped.
    int32_t MapSurface(PlatDDSurface* pSurface, bool bReport);
    // The layer's fast copy of src (whole surface when null) to (x, y) of pDest.
    void FastCopyTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc);
    // Error text as a report, or while m_bQuietErrors as trace text only.
    void Fail(int32_t nCode, const char* pszText);
    // Takes (and clears) whether a lock found the surface lost and restored it, so
    // its picture is gone.
    bool TakeRestored() { return m_bRestored.exchange(false); }

    PlatDDSurface* m_pSurface;
    PlatDDPalette* m_pDDPalette;
    bool m_b3DDevice;
    bool m_bSystemMemory;
    bool m_bQuietErrors;           // failures of the screen's set-up only trace
    std::atomic<bool> m_bRestored; // set on any thread, taken on the main thread
};
