// Helpers of the widget tests: the whole display tree drawn into a new screen.
#pragma once
#include "app/display/CxDisplayObject.h"
#include "graphics/CxSurf.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace widgettest {

// A w x h surface of that depth filled with value, with the display tree drawn on it.
inline std::unique_ptr<CxDrawSurface> DrawScene(int32_t w, int32_t h, int32_t bpp, uint32_t value)
{
    auto screen = std::make_unique<CxDrawSurface>(w, h, bpp, nullptr, bpp == 16 ? KIV_PF_565 : KIV_PF_DEFAULT);
    screen->FillRect(nullptr, value);
    const CxRect all(0, 0, w - 1, h - 1);
    if (g_pRootObject)
        g_pRootObject->Draw(screen.get(), &all);
    return screen;
}

// The values of the surface's pixels at the points, separated by spaces.
inline std::string Pixels(CxDrawSurface& s, std::initializer_list<CxPoint> points)
{
    std::string out;
    for (const CxPoint& p : points)
        out += (out.empty() ? "" : " ") + std::to_string(s.GetPixel(p.x, p.y));
    return out;
}

} // namespace widgettest
