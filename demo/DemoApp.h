// The engine demo, run by the demo program and the headless run tests: a 640 x 480 x 16
// window with a scene drawn from a pixel function, the engine's own cursor, and (for
// the program) a moving block and a caption.
#pragma once
#include "app/frame/CxDisplayApp.h"
#include "app/display/CxDisplayObject.h"
#include "foundation/CxString.h"
#include "graphics/CxFont.h"
#include "graphics/CxSurf.h"
#include "graphics/CxSurfaceLock.h"

#include <cstdint>

namespace kivdemo {

// The scene's 5-5-5 pixel at a screen point: a sky that lightens downwards, a sun
// and a chequered snowfield.
inline uint16_t DemoPixel(int32_t x, int32_t y)
{
    uint32_t r, g, b;
    const int32_t dx = x - 480, dy = y - 110;
    if (dx * dx + dy * dy <= 50 * 50) {
        r = 31, g = 27, b = 8;
    } else if (y < 320) {
        r = 3 + uint32_t(y) * 12 / 320;
        g = 6 + uint32_t(y) * 16 / 320;
        b = 16 + uint32_t(y) * 14 / 320;
    } else {
        r = g = b = 27u + uint32_t(((x / 16) + (y / 16)) & 1) * 3u;
        b = 31;
    }
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// 0xFFRRGGBB of a 5-5-5 pixel, as the window shows it.
inline uint32_t Expand555(uint16_t v)
{
    auto e = [](uint32_t c) { return (c * 255u + 15u) / 31u; };
    return 0xFF000000u | e((v >> 10) & 31u) << 16 | e((v >> 5) & 31u) << 8 | e(v & 31u);
}

// The built-in arrow cursor (hot spot at its top-left): B black, W white, . clear.
inline const char* const* ArrowRows()
{
    static const char* const rows[] = {
        "B..........", "BB.........", "BWB........", "BWWB.......", "BWWWB......", "BWWWWB.....", "BWWWWWB....",
        "BWWWWWWB...", "BWWWWWWWB..", "BWWWWWWWWB.", "BWWWWWBBBBB", "BWWBWWB....", "BWB.BWWB...", "BB..BWWB...",
        "B....BWWB..", ".....BWWB..", "......BWWB.", "......BWWB.", ".......BB..", "...........",
    };
    return rows;
}
const int32_t kArrowWidth = 11;
const int32_t kArrowHeight = 20;

// A display object filled from the pixel function, or with one colour.
class PatternObject : public CxDisplayObject {
public:
    typedef uint16_t (*PixelFunc)(int32_t x, int32_t y);
    explicit PatternObject(PixelFunc fn) : m_pfn(fn), m_nColor(0) {}
    void SetColor(uint16_t color)
    {
        m_pfn = nullptr;
        m_nColor = color;
    }

    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override
    {
        if (!pSurface || !pDirty || pDirty->IsEmpty())
            return;
        CxRect screen = *pDirty;
        ClientToScreen(screen);
        CxRect bounds;
        pSurface->GetRect(bounds);
        CxRect r;
        if (!r.Intersect(screen, bounds))
            return;
        {
            CxSurfaceLock lock(*pSurface);
            if (!lock.Ok())
                return;
            for (int32_t y = r.top; y <= r.bottom; y++) {
                uint16_t* row = reinterpret_cast<uint16_t*>(pSurface->GetPixelAddress(0, y));
                for (int32_t x = r.left; x <= r.right; x++)
                    row[x] = m_pfn ? m_pfn(x, y) : m_nColor;
            }
        }
        CxDisplayObject::Draw(pSurface, pDirty);
    }

private:
    PixelFunc m_pfn;
    uint16_t m_nColor;
};

// A plain object with a caption in the built-in font.
class CaptionObject : public PatternObject {
public:
    explicit CaptionObject(const char* text) : PatternObject(nullptr), m_strText(text) { SetColor(0x0C63); }
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override
    {
        PatternObject::Draw(pSurface, pDirty);
        CxRect r(0, 0, Width() - 1, Height() - 1);
        ClientToScreen(r);
        DrawTextInRect(pSurface, &r, 0x7FFF, &m_strText, KIV_TEXT_HCENTER | KIV_TEXT_VCENTER | KIV_TEXT_SHADOW, 0,
                       nullptr, KIV_FONT_KEY, 0);
    }

private:
    CxString m_strText;
};

// The application: the scene fills the root; with bAnimate a block slides across
// the sky and a caption names the demo.
class DemoApp : public CxDisplayApp {
public:
    explicit DemoApp(bool bAnimate, uint32_t config)
        : CxDisplayApp(ST_APP_PARAMS{"KivDemo", "", 0, 0, 640, 480, 16, config}),
          m_bAnimate(bAnimate)
    {
    }

    int32_t Start() override
    {
        CxDisplayApp::Start();
        if (!g_pRootObject)
            return m_nError;
        m_pScene = new PatternObject(DemoPixel);
        m_pScene->Create(0, 0, 640, 480, g_pRootObject, 1);
        m_pScene->Show(0, 0, KIV_ANCHOR_TOPLEFT);
        if (m_bAnimate) {
            m_pBlock = new PatternObject(nullptr);
            m_pBlock->SetColor(static_cast<uint16_t>(31 << 10 | 12 << 5 | 6));
            m_pBlock->Create(0, 200, 48, 32, m_pScene, 2);
            m_pBlock->Show(0, 200, KIV_ANCHOR_TOPLEFT);
            m_pCaption = new CaptionObject("Kiv engine: window screen, dirty rectangles, engine cursor");
            m_pCaption->Create(60, 420, 520, 28, m_pScene, 3);
            m_pCaption->Show(60, 420, KIV_ANCHOR_TOPLEFT);
        }
        return m_nError;
    }

    int32_t Stop() override
    {
        Free(m_pCaption);
        Free(m_pBlock);
        Free(m_pScene);
        m_pCaption = nullptr;
        m_pBlock = nullptr;
        m_pScene = nullptr;
        return CxDisplayApp::Stop();
    }

    // Moves the block one step (the demo's loop callback calls it).
    void Step(int32_t n)
    {
        if (m_pBlock)
            m_pBlock->Show((n * 4) % 640 - 48, 200 + (n % 40 < 20 ? n % 20 : 20 - n % 20), KIV_ANCHOR_TOPLEFT);
    }

    PatternObject* m_pScene = nullptr;
    PatternObject* m_pBlock = nullptr;
    CaptionObject* m_pCaption = nullptr;

private:
    static void Free(CxDisplayObject* p)
    {
        if (p)
            p->Hide();
        delete p;
    }

    bool m_bAnimate;
};

} // namespace kivdemo
