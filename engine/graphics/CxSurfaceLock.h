// Scoped cache lock of a surface: Lock on construction, Unlock on destruction.
// Ok() says whether the work may touch the pixels (locked and memory present).
#pragma once
#include "graphics/CxSurf.h"

class CxSurfaceLock {
public:
    explicit CxSurfaceLock(CxDrawSurface& surface) : m_surface(surface)
    {
        m_surface.Lock();
        m_bOk = m_surface.IsLocked() && m_surface.GetBits() != nullptr;
    }
    ~CxSurfaceLock() { m_surface.Unlock(); }
    CxSurfaceLock(const CxSurfaceLock&) = delete;
    CxSurfaceLock& operator=(const CxSurfaceLock&) = delete;

    bool Ok() const { return m_bOk; }

private:
    CxDrawSurface& m_surface;
    bool m_bOk;
};
