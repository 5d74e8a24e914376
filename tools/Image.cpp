/*
 * Paints shapes, gradients and other pictures onto a canvas that keeps colour and opacity in two
 * arrays of equal layout. The shape methods work out a coverage from 0 to 1 for a pixel and hand
 * it to Blend, which checks the bounds and updates both arrays. Fill, VerticalGradient, Paste and
 * BoxBlur write pixels directly and keep to the bounds themselves. Drawing order matters, since
 * later calls cover earlier ones.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

Rgb RgbBytes(int r, int g, int b) { return Rgb(r / 255.0f, g / 255.0f, b / 255.0f); }
Rgb Mix(const Rgb& a, const Rgb& b, float t)
{
    return Rgb(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}
Rgb Scale(const Rgb& a, float k) { return Rgb(a.r * k, a.g * k, a.b * k); }
Rgb Add(const Rgb& a, const Rgb& b) { return Rgb(a.r + b.r, a.g + b.g, a.b + b.b); }

static float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// A new picture starts opaque; a painter that needs a transparent start calls ClearAlpha(0)
// afterwards.
Image::Image(int w, int h, const Rgb& fill) : m_w(w), m_h(h), m_px(size_t(w) * h, fill), m_alpha(size_t(w) * h, 1.0f) {}

void Image::Fill(const Rgb& c) { std::fill(m_px.begin(), m_px.end(), c); }
void Image::ClearAlpha(float a) { std::fill(m_alpha.begin(), m_alpha.end(), a); }

void Image::Blend(int x, int y, const Rgb& c, float a)
{
    if (!Inside(x, y) || a <= 0)
        return;
    a = Clamp01(a);
    Rgb& p = At(x, y);
    float& pa = Alpha(x, y);
    // Over a transparent pixel the new colour replaces it (there is nothing under it).
    float w = pa <= 0 ? 1.0f : a;
    p = Mix(p, c, w);
    // Opacity builds up without passing 1: 0.5 under a weight of 0.5 gives 0.75. The colour weight
    // above depends on the old opacity, so this comes last.
    pa = pa + (1 - pa) * a;
}

void Image::FillRect(int x0, int y0, int x1, int y1, const Rgb& c, float a)
{
    // Both ends are painted, so x0 = 2 and x1 = 4 cover three columns.
    for (int y = std::max(0, y0); y <= std::min(m_h - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(m_w - 1, x1); ++x)
            Blend(x, y, c, a);
}

void Image::VerticalGradient(int y0, int y1, const Rgb& top, const Rgb& bottom)
{
    for (int y = std::max(0, y0); y <= std::min(m_h - 1, y1); ++y) {
        // t is measured from the unclipped y0, so a band that starts above the picture keeps its
        // slope. A band of one row takes the top colour.
        float t = y1 > y0 ? float(y - y0) / float(y1 - y0) : 0.0f;
        Rgb c = Mix(top, bottom, t);
        for (int x = 0; x < m_w; ++x) {
            At(x, y) = c;
            Alpha(x, y) = 1.0f;
        }
    }
}

void Image::FillCircle(float cx, float cy, float r, const Rgb& c, float a)
{
    int x0 = int(std::floor(cx - r - 1)), x1 = int(std::ceil(cx + r + 1));
    int y0 = int(std::floor(cy - r - 1)), y1 = int(std::ceil(cy + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The edge is softened over one pixel: with r = 10, a pixel centre at distance 9.5 is
            // full, 10 is half and 10.5 is empty.
            float cov = Clamp01(r - d + 0.5f);
            if (cov > 0)
                Blend(x, y, c, cov * a);
        }
}

float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float rad)
{
    float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    // The box is shrunk by rad, the point folded into one quadrant and measured against the inner
    // box. For a box from (0, 0) to (20, 10) with rad 2, hx is 8 and hy is 3: the point (20, 5)
    // gives 2 - 2 = 0, on the edge, and the centre gives -3 - 2 = -5.
    float hx = (x1 - x0) * 0.5f - rad, hy = (y1 - y0) * 0.5f - rad;
    float qx = std::fabs(px - cx) - hx, qy = std::fabs(py - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - rad;
}

void Image::FillRoundRect(float x0, float y0, float x1, float y1, float rad, const Rgb& c, float a)
{
    for (int y = int(std::floor(y0)) - 1; y <= int(std::ceil(y1)) + 1; ++y)
        for (int x = int(std::floor(x0)) - 1; x <= int(std::ceil(x1)) + 1; ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, rad);
            float cov = Clamp01(0.5f - d);
            if (cov > 0)
                Blend(x, y, c, cov * a);
        }
}

void Image::StrokeRoundRect(float x0, float y0, float x1, float y1, float rad, float width, const Rgb& c, float a)
{
    for (int y = int(std::floor(y0)) - 2; y <= int(std::ceil(y1)) + 2; ++y)
        for (int x = int(std::floor(x0)) - 2; x <= int(std::ceil(x1)) + 2; ++x) {
            // The absolute distance makes the outline itself the zero line, so the stroke spreads
            // half its width to each side.
            float d = std::fabs(RoundRectDistance(x + 0.5f, y + 0.5f, x0, y0, x1, y1, rad));
            float cov = Clamp01(width * 0.5f - d + 0.5f);
            if (cov > 0)
                Blend(x, y, c, cov * a);
        }
}

void Image::Line(float x0, float y0, float x1, float y1, float width, const Rgb& c, float a)
{
    float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    float hw = width * 0.5f;
    int bx0 = int(std::floor(std::min(x0, x1) - hw - 1)), bx1 = int(std::ceil(std::max(x0, x1) + hw + 1));
    int by0 = int(std::floor(std::min(y0, y1) - hw - 1)), by1 = int(std::ceil(std::max(y0, y1) + hw + 1));
    for (int y = std::max(0, by0); y <= std::min(m_h - 1, by1); ++y)
        for (int x = std::max(0, bx0); x <= std::min(m_w - 1, bx1); ++x) {
            float px = x + 0.5f - x0, py = y + 0.5f - y0;
            // t is the nearest place on the segment, held to 0..1, which rounds the ends. A line
            // of no length keeps t at 0 and draws a dot.
            float t = len2 > 0 ? std::max(0.0f, std::min(1.0f, (px * dx + py * dy) / len2)) : 0.0f;
            float d = std::hypot(px - t * dx, py - t * dy);
            float cov = Clamp01(hw - d + 0.5f);
            if (cov > 0)
                Blend(x, y, c, cov * a);
        }
}

void Image::FillPolygon(const std::vector<float>& xy, const Rgb& c, float a)
{
    size_t n = xy.size() / 2;
    if (n < 3)
        return;
    float minY = xy[1], maxY = xy[1], minX = xy[0], maxX = xy[0];
    for (size_t i = 0; i < n; ++i) {
        minX = std::min(minX, xy[2 * i]);
        maxX = std::max(maxX, xy[2 * i]);
        minY = std::min(minY, xy[2 * i + 1]);
        maxY = std::max(maxY, xy[2 * i + 1]);
    }
    // 4x4 supersampled even-odd fill.
    for (int y = std::max(0, int(minY) - 1); y <= std::min(m_h - 1, int(maxY) + 1); ++y)
        for (int x = std::max(0, int(minX) - 1); x <= std::min(m_w - 1, int(maxX) + 1); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float px = x + (sx + 0.5f) / 4, py = y + (sy + 0.5f) / 4;
                    bool in = false;
                    for (size_t i = 0, j = n - 1; i < n; j = i++) {
                        float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                        // An edge counts only when its ends lie on different sides of py, so yj -
                        // yi is never 0 in the division. Each crossing to the right of the sample
                        // flips in.
                        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                            in = !in;
                    }
                    hits += in;
                }
            if (hits)
                Blend(x, y, c, a * hits / 16.0f);
        }
}

void Image::Paste(const Image& src, int sx, int sy, int w, int h, int dx, int dy)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!src.Inside(sx + x, sy + y) || !Inside(dx + x, dy + y))
                continue;
            At(dx + x, dy + y) = src.At(sx + x, sy + y);
            Alpha(dx + x, dy + y) = src.Alpha(sx + x, sy + y);
        }
}

void Image::Composite(const Image& src, int dx, int dy, float a)
{
    for (int y = 0; y < src.Height(); ++y)
        for (int x = 0; x < src.Width(); ++x)
            Blend(dx + x, dy + y, src.At(x, y), src.Alpha(x, y) * a);
}

Image Image::Crop(int x, int y, int w, int h) const
{
    Image out(w, h);
    out.Paste(*this, x, y, w, h, 0, 0);
    // The offsets add up over nested cuts: a cut at x = 10 from a picture with origin 5 and no
    // period gets 15.
    out.SetDitherOrigin(DitherX(x), m_ditherY + y);
    return out;
}

void Image::BoxBlur(int radius)
{
    if (radius <= 0)
        return;
    // Each pass reads m_px and writes tmp, so averages don't feed on pixels already blurred in
    // that pass. Horizontal then vertical gives a square box of side 2 * radius + 1; opacity is
    // untouched.
    std::vector<Rgb> tmp(m_px.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                Rgb s;
                int n = 0;
                for (int k = -radius; k <= radius; ++k) {
                    int xx = pass == 0 ? x + k : x, yy = pass == 0 ? y : y + k;
                    if (!Inside(xx, yy))
                        continue;
                    s = Add(s, At(xx, yy));
                    ++n;
                }
                // n counts only neighbours inside the picture, so the borders don't darken: with
                // radius 1 the first pixel of a row averages two.
                tmp[size_t(y) * m_w + x] = Scale(s, 1.0f / n);
            }
        m_px = tmp;
    }
}
