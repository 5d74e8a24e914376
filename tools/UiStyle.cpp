/*
 * Paints text, buttons and panels by blending layers onto an Image from back to front. Text is
 * first rendered to a coverage mask; Dilate widens that mask for halo, outline and shadow, and
 * DrawText blends the results before the glyphs themselves. DrawTextCentered only works out a pen
 * position and passes it to DrawText.
 */
#include "UiStyle.h"

#include <algorithm>
#include <cmath>

namespace style {
Rgb DialogText() { return RgbBytes(95, 78, 170); }
Rgb Snow() { return RgbBytes(238, 244, 252); }
Rgb SnowShade() { return RgbBytes(168, 190, 228); }
Rgb Ice() { return RgbBytes(150, 206, 242); }
Rgb DeepIce() { return RgbBytes(54, 100, 168); }
Rgb NightTop() { return RgbBytes(9, 13, 38); }
Rgb NightMid() { return RgbBytes(30, 36, 88); }
Rgb PanelDark() { return RgbBytes(22, 34, 72); }
Rgb PanelEdge() { return RgbBytes(130, 180, 232); }
Rgb DialogFill() { return RgbBytes(234, 241, 251); }
} // namespace style

// Takes for each pixel the strongest nearby coverage, weighted by distance. The result keeps the
// size of the mask, so growth past its border is dropped. The work rises with the square of r.
static std::vector<float> Dilate(const TextMask& m, float r)
{
    std::vector<float> out(m.cov.size(), 0.0f);
    int ir = int(std::ceil(r));
    for (int y = 0; y < m.h; ++y)
        for (int x = 0; x < m.w; ++x) {
            float best = 0;
            for (int dy = -ir; dy <= ir; ++dy)
                for (int dx = -ir; dx <= ir; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    if (xx < 0 || yy < 0 || xx >= m.w || yy >= m.h)
                        continue;
                    float d = std::hypot(float(dx), float(dy));
                    // Gives the grown shape a soft rim one pixel wide: with r = 2, a neighbour 1.4
                    // away counts fully, one 2 away counts half and one 2.5 away or more not at
                    // all.
                    float fall = std::max(0.0f, std::min(1.0f, r + 0.5f - d));
                    best = std::max(best, m.cov[size_t(yy) * m.w + xx] * fall);
                }
            out[size_t(y) * m.w + x] = best;
        }
    return out;
}

void DrawText(Image& img, const FontFace& font, const std::string& text, int size, int x, int y, const TextStyle& st)
{
    TextMask m = font.Render(text, size);
    if (m.w == 0)
        return;
    // Shifts the mask so that its column originX lands on the pen position x.
    int ox = x - m.originX;
    auto paint = [&](const std::vector<float>& cov, int dx, int dy, const Rgb& c, float a) {
        for (int yy = 0; yy < m.h; ++yy)
            for (int xx = 0; xx < m.w; ++xx) {
                float v = cov[size_t(yy) * m.w + xx];
                if (v > 0)
                    img.Blend(ox + xx + dx, y + yy + dy, c, v * a);
            }
    };
    // The order of the layers matters: halo, shadow, outline, glyphs. A later layer covers the
    // earlier ones, so moving the outline last would bury the letter edges.
    if (st.glow > 0) {
        TextMask g = m;
        g.cov = Dilate(m, st.glow);
        for (float& v : g.cov)
            v *= 0.55f;
        paint(g.cov, 0, 0, st.glowColor, 1.0f);
    }
    if (st.shadowX || st.shadowY) {
        // With an outline the shadow is cast by the widened shape; the bare glyphs would leave it
        // too thin beside the outlined text.
        std::vector<float> sh = st.outline > 0 ? Dilate(m, st.outline) : m.cov;
        paint(sh, st.shadowX, st.shadowY, st.shadowColor, st.shadowAlpha);
    }
    if (st.outline > 0)
        paint(Dilate(m, st.outline), 0, 0, st.outlineColor, 1.0f);
    // Finds the first and last row with clear ink, so that the gradient spans the visible letters
    // and not the empty rows of the mask. Coverage up to 0.3 is treated as a faint edge.
    int top = m.h, bottom = 0;
    for (int yy = 0; yy < m.h; ++yy)
        for (int xx = 0; xx < m.w; ++xx)
            if (m.cov[size_t(yy) * m.w + xx] > 0.3f) {
                top = std::min(top, yy);
                bottom = std::max(bottom, yy);
            }
    for (int yy = 0; yy < m.h; ++yy) {
        // With ink in rows 4 to 14, row 9 gets t = 0.5, and rows outside the ink take the nearer
        // end colour. A single ink row or none gives 0, which avoids dividing by zero.
        float t = bottom > top ? std::max(0.0f, std::min(1.0f, float(yy - top) / float(bottom - top))) : 0.0f;
        Rgb c = Mix(st.top, st.bottom, t);
        for (int xx = 0; xx < m.w; ++xx) {
            float v = m.cov[size_t(yy) * m.w + xx];
            if (v > 0)
                img.Blend(ox + xx, y + yy, c, v);
        }
    }
}

void DrawTextCentered(Image& img, const FontFace& font, const std::string& text, int size, float cx, float y0, float y1,
                      const TextStyle& st)
{
    // The horizontal centre comes from the string width, the vertical one from the ink rows found
    // below.
    int w = font.StringWidth(text, size);
    // Centre on the cap height rather than the line box, which looks right for labels.
    TextMask m = font.Render(text, size);
    int top = m.h, bottom = 0;
    for (int yy = 0; yy < m.h; ++yy)
        for (int xx = 0; xx < m.w; ++xx)
            if (m.cov[size_t(yy) * m.w + xx] > 0.3f) {
                top = std::min(top, yy);
                bottom = std::max(bottom, yy);
            }
    // Without clear ink, top keeps the mask height and bottom stays 0, so blank text is left
    // undrawn.
    if (top > bottom)
        return;
    float inkMid = (top + bottom) * 0.5f;
    // For a band from 10 to 40 and ink in rows 6 to 16, the ink middle is 11 and y becomes 25 - 11
    // = 14.
    int y = int(std::lround((y0 + y1) * 0.5f - inkMid));
    DrawText(img, font, text, size, int(std::lround(cx - w * 0.5f)), y, st);
}

// The face is shaded pixel by pixel from its distance to the rounded outline. When pressed it
// moves down one pixel, loses its shadow and has the darker colour at the top, so that it looks
// sunken.
void DrawButtonFace(Image& img, float x0, float y0, float x1, float y1, float radius, ButtonLook look)
{
    float press = look == ButtonLook::Down ? 1.0f : 0.0f;
    // Drop shadow below the button (not when pressed in).
    if (look != ButtonLook::Down)
        img.FillRoundRect(x0 + 1, y0 + 2, x1 + 1, y1 + 2, radius, RgbBytes(10, 18, 40), 0.35f);
    Rgb top = look == ButtonLook::Hover ? RgbBytes(168, 224, 255) : RgbBytes(128, 190, 240);
    Rgb bottom = look == ButtonLook::Hover ? RgbBytes(70, 134, 216) : RgbBytes(52, 102, 186);
    if (look == ButtonLook::Down) {
        top = RgbBytes(70, 120, 200);
        bottom = RgbBytes(96, 160, 226);
    }
    float oy = press;
    // The extra pixel around the rectangle leaves room for the soft rim and, at the bottom, for
    // the pressed shift.
    for (int y = int(y0); y <= int(y1) + 1; ++y)
        for (int x = int(x0) - 1; x <= int(x1) + 1; ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0 + oy, x1, y1 + oy, radius);
            // The distance is negative inside, so a pixel centre on the outline gets half coverage
            // and one half a pixel further in gets full coverage.
            float cov = std::max(0.0f, std::min(1.0f, 0.5f - d));
            if (cov <= 0)
                continue;
            // Runs from 0 at the top of the shifted face to 1 at its bottom, and can pass those
            // ends slightly in rim rows, hence the clamp in the mix. The white band below fades
            // with it: 0.18 at t = 0, 0.09 at t = 0.225, nothing from 0.45 on.
            float t = (y + 0.5f - y0 - oy) / (y1 - y0);
            Rgb c = Mix(top, bottom, std::max(0.0f, std::min(1.0f, t)));
            // Glassy band over the upper half.
            if (t < 0.45f)
                c = Mix(c, Rgb(1, 1, 1), 0.18f * (1 - t / 0.45f));
            // Frost speckle near the rim.
            if (d > -2.5f)
                c = Mix(c, RgbBytes(230, 246, 255), 0.55f);
            img.Blend(x, y, c, cov);
        }
    img.StrokeRoundRect(x0 + 0.5f, y0 + 0.5f + oy, x1 - 0.5f, y1 - 0.5f + oy, radius, 1.0f, RgbBytes(24, 48, 110),
                        0.9f);
    // This ring is placed one pixel outside the given rectangle, so a hovered button needs free
    // room around it.
    if (look == ButtonLook::Hover)
        img.StrokeRoundRect(x0 - 1, y0 - 1, x1 + 1, y1 + 1, radius + 1, 1.5f, RgbBytes(255, 250, 200), 0.6f);
}

// The alpha argument applies to the fill alone; both rims have fixed opacity. The inner rim sits
// 1.5 pixels further in than the outer one, and its radius shrinks by the same amount to keep the
// corners parallel.
void DrawFrostPanel(Image& img, float x0, float y0, float x1, float y1, float radius, const Rgb& fill, float alpha)
{
    img.FillRoundRect(x0, y0, x1, y1, radius, fill, alpha);
    img.StrokeRoundRect(x0 + 0.5f, y0 + 0.5f, x1 - 0.5f, y1 - 0.5f, radius, 1.5f, style::PanelEdge(), 0.8f);
    img.StrokeRoundRect(x0 + 2, y0 + 2, x1 - 2, y1 - 2, radius - 1.5f, 1.0f, RgbBytes(255, 255, 255), 0.18f);
}
