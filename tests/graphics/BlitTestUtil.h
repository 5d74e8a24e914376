// Helpers of the blitter tests: small surfaces from pixel tables, effect records,
// and a guard that forces the MMX or the plain path for the length of a test.
#pragma once
#include "tests/support/SurfaceTestUtil.h"

#include <memory>
#include <vector>

namespace blittest {

using Px = std::vector<uint32_t>;

// A w x h surface of the depth and format code holding the pixels, row by row.
inline std::unique_ptr<CxDrawSurface> Surf(int32_t w, int32_t h, int32_t bpp, int32_t format, const Px& pixels)
{
    std::unique_ptr<CxDrawSurface> s(new CxDrawSurface());
    s->CreateSurface(w, h, bpp, -1);
    s->SetPixelFormat(format);
    surftest::Fill(*s, pixels);
    return s;
}

// A surface filled with one value.
inline std::unique_ptr<CxDrawSurface> Plain(int32_t w, int32_t h, int32_t bpp, int32_t format, uint32_t value)
{
    return Surf(w, h, bpp, format, Px(size_t(w) * size_t(h), value));
}

inline ST_BLIT_EFFECT Fx(int32_t op, int32_t a = 0, int32_t b = 0, int32_t c = 0)
{
    ST_BLIT_EFFECT fx{};
    fx.op = op;
    fx.a = a;
    fx.b = b;
    fx.c = c;
    return fx;
}

inline ST_BLIT_EFFECT MaskFx(int32_t op, CxDrawSurface* mask, int32_t b = -1)
{
    ST_BLIT_EFFECT fx{};
    fx.op = op;
    fx.pMask = mask;
    fx.b = b;
    return fx;
}

// Whole source onto the destination at (x, y), unscaled.
inline void BlitAt(CxDrawSurface& src, CxDrawSurface& dest, int32_t x, int32_t y, int32_t key, const ST_BLIT_EFFECT* fx)
{
    src.BltTo(&dest, x, y, nullptr, key, fx);
}

// Sets the MMX flag for the guard's lifetime (a surface must exist first, so the
// one-time probe has run), then restores it.
class MMXFlag {
public:
    explicit MMXFlag(int value)
    {
        CxDrawSurface probe;
        m_saved = g_bMMX;
        g_bMMX = value;
    }
    ~MMXFlag() { g_bMMX = m_saved; }
    MMXFlag(const MMXFlag&) = delete;
    MMXFlag& operator=(const MMXFlag&) = delete;

private:
    int m_saved;
};

// Both settings of the MMX flag: the paths must agree or differ as the tables say.
const int kMMXSettings[] = {0, 1};

// The SSE2 flag set for the object's lifetime (the fade's MMX path then runs eight
// pixels at a time, which must give the same pixels).
class SSE2Flag {
public:
    explicit SSE2Flag(int value)
    {
        CxDrawSurface probe;
        m_saved = g_bSSE2;
        g_bSSE2 = value;
    }
    ~SSE2Flag() { g_bSSE2 = m_saved; }
    SSE2Flag(const SSE2Flag&) = delete;
    SSE2Flag& operator=(const SSE2Flag&) = delete;

private:
    int m_saved;
};

const int kSSE2Settings[] = {0, 1};

} // namespace blittest
