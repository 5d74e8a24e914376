// Image: a floating-point RGB canvas with coverage, the working surface of every painter.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
    Rgb() = default;
    Rgb(float rr, float gg, float bb) : r(rr), g(gg), b(bb) {}
};

Rgb RgbBytes(int r, int g, int b);
Rgb Mix(const Rgb& a, const Rgb& b, float t);
Rgb Scale(const Rgb& a, float k);
Rgb Add(const Rgb& a, const Rgb& b);

class Image {
public:
    Image() = default;
    Image(int w, int h, const Rgb& fill = Rgb());

    int Width() const { return m_w; }
    int Height() const { return m_h; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_w && y < m_h; }

    Rgb& At(int x, int y) { return m_px[size_t(y) * m_w + x]; }
    const Rgb& At(int x, int y) const { return m_px[size_t(y) * m_w + x]; }
    // Opacity 0..1; pixels below one half become the colour key when written.
    float& Alpha(int x, int y) { return m_alpha[size_t(y) * m_w + x]; }
    float Alpha(int x, int y) const { return m_alpha[size_t(y) * m_w + x]; }

    // Dither phase: the position of this picture inside the picture it was cut from,
    // so that a cut-out quantises to exactly the same 16-bit pixels as its parent.
    // A strip of frames cut from one place repeats the phase in every frame (period = frame width).
    int DitherX(int x) const { return (m_ditherPeriod > 0 ? x % m_ditherPeriod : x) + m_ditherX; }
    int DitherY() const { return m_ditherY; }
    void SetDitherOrigin(int x, int y, int period = 0)
    {
        m_ditherX = x;
        m_ditherY = y;
        m_ditherPeriod = period;
    }

    void Fill(const Rgb& c);
    void ClearAlpha(float a);
    // Blends c over the pixel with weight a (also raises the pixel's opacity).
    void Blend(int x, int y, const Rgb& c, float a);
    void FillRect(int x0, int y0, int x1, int y1, const Rgb& c, float a = 1.0f);
    void VerticalGradient(int y0, int y1, const Rgb& top, const Rgb& bottom);
    // Anti-aliased shapes; coverage is computed per pixel centre.
    void FillCircle(float cx, float cy, float r, const Rgb& c, float a = 1.0f);
    void FillRoundRect(float x0, float y0, float x1, float y1, float rad, const Rgb& c, float a = 1.0f);
    void StrokeRoundRect(float x0, float y0, float x1, float y1, float rad, float width, const Rgb& c, float a = 1.0f);
    void Line(float x0, float y0, float x1, float y1, float width, const Rgb& c, float a = 1.0f);
    void FillPolygon(const std::vector<float>& xy, const Rgb& c, float a = 1.0f);

    // Copies a region of another picture (colour and opacity) into this one at (dx, dy).
    void Paste(const Image& src, int sx, int sy, int w, int h, int dx, int dy);
    // Draws src over this picture at (dx, dy), using src's opacity.
    void Composite(const Image& src, int dx, int dy, float a = 1.0f);
    Image Crop(int x, int y, int w, int h) const;
    void BoxBlur(int radius);

private:
    int m_w = 0, m_h = 0;
    int m_ditherX = 0, m_ditherY = 0, m_ditherPeriod = 0;
    std::vector<Rgb> m_px;
    std::vector<float> m_alpha;
};

// Signed distance from (px, py) to a rounded rectangle (negative inside).
float RoundRectDistance(float px, float py, float x0, float y0, float x1, float y1, float rad);
