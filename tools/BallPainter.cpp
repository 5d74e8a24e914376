/*
 * Paints the game's balls and ice chips from formulas, using alpha as a mask for the colour key.
 * Ball builds a strip of two frames and sends each through the same stages, shifted by ox: shaded
 * sphere, surface detail, mark, then frost or glow, and last the highlight. Sphere has to come
 * first, because the speckle, Frost and Glow find the disc by reading the alpha it wrote. Chip
 * works alone, but takes its colours from the same table. Noise and random details are seeded from
 * the arguments or from constants, so a ball or chip is repeatable.
 */
#include "BallPainter.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

static const float kPi = 3.14159265f;

// The default case takes 6 and any value outside 0 to 5, so a wrong index gives granite instead of
// failing.
Rgb BallPainter::BaseColour(int colour)
{
    switch (colour) {
    case 0:
        return RgbBytes(226, 232, 242); // white
    case 1:
        return RgbBytes(40, 96, 226); // blue
    case 2:
        return RgbBytes(38, 170, 74); // green
    case 3:
        return RgbBytes(244, 196, 30); // yellow
    case 4:
        return RgbBytes(214, 40, 46); // red
    case 5:
        return RgbBytes(58, 34, 96); // end ball: deep violet night
    default:
        return RgbBytes(132, 120, 110); // earthquake: granite
    }
}

// Lit sphere: Lambert plus ambient, a soft specular highlight from the upper left and a
// dark rim; pixels outside the disc stay transparent (the picture's colour key).
void BallPainter::Sphere(Image& img, int ox, float r, const Rgb& base, float gloss, float rim)
{
    // The centre falls between pixels and sampling is at pixel centres, which keeps the disc
    // symmetrical. With r 14 and ox 0, column 0 gives dx -13.5/14 and column 27 gives +13.5/14.
    float cx = ox + r, cy = r;
    // Direction towards the light; y grows downwards, so a negative ly means above. Its squared
    // length is about 0.998, and the formulas below rely on it being close to one because they
    // don't normalise it.
    const float lx = -0.45f, ly = -0.6f, lz = 0.66f;
    for (int y = 0; y < int(2 * r); ++y)
        for (int x = ox; x < ox + int(2 * r); ++x) {
            float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
            float d2 = dx * dx + dy * dy;
            // Skipping the corners leaves them transparent and also keeps 1 - d2 from going
            // negative under the square root.
            if (d2 > 1.0f)
                continue;
            float nz = std::sqrt(1 - d2);
            float lam = std::max(0.0f, dx * lx + dy * ly + nz * lz);
            // The viewer looks straight along z, so just the z part of the mirrored light vector
            // is needed for the highlight.
            float hz = nz * 2 * (dx * lx + dy * ly + nz * lz) - lz; // reflection z
            float spec = std::pow(std::max(0.0f, hz), 24.0f) * gloss;
            // Ranges from 0.32 in shadow to about 1.1 facing the light, so channels may pass 1
            // until the clamp at the end of the loop.
            float light = 0.32f + 0.78f * lam;
            Rgb c = Scale(base, light);
            // Cool bounce light from the snow below.
            c = Add(c, Scale(RgbBytes(120, 150, 200), 0.12f * std::max(0.0f, dy) * nz));
            c = Mix(c, Rgb(1, 1, 1), std::min(1.0f, spec));
            float edge = std::sqrt(d2);
            // Grows from 0 at the start of the rim to 1 at the edge. With rim 0.28 it starts at
            // 0.72; at 0.86 it is 0.5, which darkens by 0.25 * 0.9 = 0.225.
            float rimK = std::max(0.0f, (edge - (1 - rim)) / rim);
            c = Mix(c, Scale(base, 0.22f), rimK * rimK * 0.9f);
            // Measured in pixels, not as a share of r, so small and large balls get an outline of
            // the same width.
            if (edge * r > r - 1.1f)
                c = Mix(c, RgbBytes(16, 18, 34), 0.75f); // dark outline
            img.At(x, y) = Rgb(std::min(1.0f, c.r), std::min(1.0f, c.g), std::min(1.0f, c.b));
            img.Alpha(x, y) = 1.0f;
        }
}

// Colour-blind marks: a shape per colour, drawn as an embossed inlay near the centre.
void BallPainter::Mark(Image& img, int ox, float r, int colour, const Rgb& ink, float a, bool large)
{
    float cx = ox + r + 0.5f, cy = r + 1.5f, s = r * (large ? 0.42f : 0.36f);
    std::vector<float> poly;
    // Refills poly with n corners as x, y pairs, the first at angle rot. As y points down, -kPi /
    // 2 puts that corner at the top.
    auto polygon = [&](int n, float rot, float rad) {
        poly.clear();
        for (int i = 0; i < n; ++i) {
            float ang = rot + 2 * kPi * i / n;
            poly.push_back(cx + std::cos(ang) * rad);
            poly.push_back(cy + std::sin(ang) * rad);
        }
    };
    switch (colour) {
    case 0: // snowflake: three crossing strokes
        for (int i = 0; i < 3; ++i) {
            float ang = kPi / 2 + i * kPi / 3;
            img.Line(cx - std::cos(ang) * s, cy - std::sin(ang) * s, cx + std::cos(ang) * s, cy + std::sin(ang) * s,
                     r * 0.11f + 0.6f, ink, a);
        }
        // The stroke and ring cases return here because they draw directly; the other shapes break
        // and share the FillPolygon at the end.
        return;
    case 1:
        polygon(4, 0, s);
        break; // diamond
    case 2:
        polygon(3, -kPi / 2, s * 1.05f);
        break; // triangle
    case 3:    // ring
        img.FillCircle(cx, cy, s * 0.85f, ink, a);
        // The hole is painted over with the flat yellow of colour 3, not cut out, so this case
        // suits that ball colour alone.
        img.FillCircle(cx, cy, s * 0.42f, BaseColour(3), a);
        return;
    case 4:
        polygon(4, kPi / 4, s * 0.95f);
        break; // square
    case 5: {  // star
        poly.clear();
        for (int i = 0; i < 10; ++i) {
            // Even corners are the points at 1.1 s and odd ones the notches at 0.45 s, 36 degrees
            // apart.
            float ang = -kPi / 2 + kPi * i / 5, rad = (i % 2 ? 0.45f : 1.1f) * s;
            poly.push_back(cx + std::cos(ang) * rad);
            poly.push_back(cy + std::sin(ang) * rad);
        }
        break;
    }
    default: { // earthquake: a jagged crack
        float w = r * 0.12f + 0.8f;
        // Five x, y points joined by four segments; the last segment reads up to index 9, so the
        // loop bound and this table must change together.
        float pts[] = {-0.9f, -0.2f, -0.35f, -0.55f, -0.05f, 0.25f, 0.35f, -0.35f, 0.9f, 0.1f};
        for (int i = 0; i < 4; ++i)
            img.Line(cx + pts[2 * i] * s * 1.2f, cy + pts[2 * i + 1] * s * 1.2f, cx + pts[2 * i + 2] * s * 1.2f,
                     cy + pts[2 * i + 3] * s * 1.2f, w, ink, a);
        return;
    }
    }
    img.FillPolygon(poly, ink, a);
}

// Ice: a pale, glassy shell with crystal streaks over the (still recognisable) ball.
void BallPainter::Frost(Image& img, int ox, float r, int seed)
{
    float cx = ox + r, cy = r;
    for (int y = 0; y < int(2 * r); ++y)
        for (int x = ox; x < ox + int(2 * r); ++x) {
            if (img.Alpha(x, y) < 0.5f)
                continue;
            float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
            float e = std::sqrt(dx * dx + dy * dy);
            Rgb& p = img.At(x, y);
            // The ice tint follows the brightness of the pixel beneath, from (0.55, 0.75, 0.95) on
            // black to (0.95, 1, 0.95) on white. That, and the 45 percent of the old colour that
            // is kept, lets the shading and the mark show through.
            float lum = 0.3f * p.r + 0.5f * p.g + 0.2f * p.b;
            Rgb ice = Rgb(0.55f + 0.4f * lum, 0.75f + 0.25f * lum, 0.95f);
            p = Mix(p, ice, 0.55f);
            float n = FractalNoise(x * 0.35f, y * 0.35f, uint32_t(seed), 3);
            if (n > 0.62f)
                p = Mix(p, Rgb(1, 1, 1), (n - 0.62f) * 1.8f);
            // Stops 1.1 pixels short of the edge so that the dark outline from Sphere keeps its
            // contrast.
            if (e > 0.8f && e * r < r - 1.1f)
                p = Mix(p, RgbBytes(220, 245, 255), (e - 0.8f) * 3.0f);
        }
    // Crystal streaks.
    Rng rng(uint32_t(seed) * 31u + 7u);
    for (int i = 0; i < 5; ++i) {
        float ang = rng.Uniform() * 2 * kPi, len = r * (0.3f + 0.4f * rng.Uniform());
        float sx = cx + rng.Signed() * r * 0.45f, sy = cy + rng.Signed() * r * 0.45f;
        img.Line(sx, sy, sx + std::cos(ang) * len, sy + std::sin(ang) * len, 1.0f, Rgb(1, 1, 1), 0.55f);
    }
    img.FillCircle(cx - r * 0.35f, cy - r * 0.42f, r * 0.16f, Rgb(1, 1, 1), 0.8f);
}

// Glow of a linked end ball: a golden inner light and a bright rim, inside the disc.
void BallPainter::Glow(Image& img, int ox, float r)
{
    float cx = ox + r, cy = r;
    for (int y = 0; y < int(2 * r); ++y)
        for (int x = ox; x < ox + int(2 * r); ++x) {
            if (img.Alpha(x, y) < 0.5f)
                continue;
            float dx = (x + 0.5f - cx) / r, dy = (y + 0.5f - cy) / r;
            float e = std::sqrt(dx * dx + dy * dy);
            Rgb& p = img.At(x, y);
            // Is 1 at the centre and 0 at the edge; the square used below gathers the added light
            // in the middle.
            float core = std::max(0.0f, 1 - e);
            p = Mix(p, RgbBytes(255, 214, 120), 0.45f + 0.4f * core);
            p = Add(p, Scale(RgbBytes(255, 240, 190), 0.35f * core * core));
            if (e > 0.82f)
                p = Mix(p, RgbBytes(255, 250, 220), (e - 0.82f) * 4.0f);
            p = Rgb(std::min(1.0f, p.r), std::min(1.0f, p.g), std::min(1.0f, p.b));
        }
}

// Both frames lie side by side: radius 14 gives a 56 x 28 picture whose second frame starts at x
// 28.
Image BallPainter::Ball(int colour, int radius, bool large)
{
    float r = float(radius);
    Image img(4 * radius, 2 * radius);
    img.ClearAlpha(0);
    Rgb base = BaseColour(colour);
    float gloss = colour == 6 ? 0.35f : 1.0f;
    for (int f = 0; f < 2; ++f) {
        int ox = f * 2 * radius;
        Sphere(img, ox, r, base, gloss, large ? 0.22f : 0.28f);
        if (colour == 6) { // granite speckle
            // Hashing x - ox instead of x gives both frames the same grains.
            for (int y = 0; y < 2 * radius; ++y)
                for (int x = ox; x < ox + 2 * radius; ++x)
                    if (img.Alpha(x, y) > 0.5f)
                        img.At(x, y) = Scale(img.At(x, y), 0.85f + 0.3f * Hash2(x - ox, y, 77));
        }
        if (large && colour <= 4) {
            // Colour-remove ball: a bright swirl band marks it as special.
            for (int i = 0; i < 3; ++i) {
                // Three arms start 120 degrees apart and turn 2.2 radians while moving out from
                // 0.25 r to 0.8 r. The faint dots overlap and add up to a band.
                float a0 = i * 2 * kPi / 3;
                for (float t = 0; t < 1.0f; t += 0.02f) {
                    float ang = a0 + t * 2.2f, rad = r * (0.25f + 0.55f * t);
                    img.FillCircle(ox + r + std::cos(ang) * rad, r + std::sin(ang) * rad, 1.3f, Rgb(1, 1, 1), 0.35f);
                }
            }
        }
        // White and yellow take a dark ink, since a lightened base would hardly stand out on them.
        // Colours 5 and 6 replace this choice just below.
        Rgb ink = colour == 0 ? RgbBytes(92, 110, 150)
                              : (colour == 3 ? RgbBytes(140, 92, 10) : Mix(base, Rgb(1, 1, 1), 0.55f));
        if (colour == 5)
            ink = RgbBytes(214, 220, 255);
        if (colour == 6)
            ink = RgbBytes(40, 30, 28);
        // Drawn before Frost and Glow, so the mark lies under the ice or the light.
        Mark(img, ox, r, colour, ink, 0.85f, large);
        if (f == 1) {
            if (colour == 5)
                Glow(img, ox, r);
            else
                Frost(img, ox, r, colour * 13 + radius);
        }
        // Highlight dot last so it reads as glass.
        img.FillCircle(ox + r * 0.62f, r * 0.5f, r * 0.13f, Rgb(1, 1, 1), 0.85f);
        img.FillCircle(ox + r * 0.62f, r * 0.5f, r * 0.25f, Rgb(1, 1, 1), 0.22f);
    }
    return img;
}

// Here 6 means white, unlike in Ball, where it is granite.
Image BallPainter::Chip(int colour, int size, int variant)
{
    Image img(size, size);
    img.ClearAlpha(0);
    Rgb base = colour == 5 ? RgbBytes(52, 30, 92) : BaseColour(colour == 6 ? 0 : colour);
    // Variants 0 to 9 keep the seeds of different colours apart: colour 2, variant 1 gives 22, but
    // colour 1, variant 10 would share 21 with colour 2, variant 0.
    Rng rng(uint32_t(colour * 10 + variant + 1));
    float c = size * 0.5f;
    std::vector<float> poly;
    int n = 5 + variant;
    for (int i = 0; i < n; ++i) {
        // The jitter must stay below the spacing of the corners or they could change order and the
        // outline cross itself. Five corners are about 1.26 radians apart.
        float ang = 2 * kPi * i / n + rng.Uniform() * 0.5f;
        float rad = size * (0.32f + 0.16f * rng.Uniform());
        poly.push_back(c + std::cos(ang) * rad);
        poly.push_back(c + std::sin(ang) * rad);
    }
    img.FillPolygon(poly, Scale(base, 0.55f), 1.0f);
    // Inner facet lit from the upper left, like a shard of coloured ice.
    std::vector<float> facet;
    // Coordinates are stored in pairs, hence the step of two. Each corner is pulled in to 60
    // percent and moved 0.6 pixels up and left.
    for (size_t i = 0; i < poly.size(); i += 2) {
        facet.push_back(c + (poly[i] - c) * 0.6f - 0.6f);
        facet.push_back(c + (poly[i + 1] - c) * 0.6f - 0.6f);
    }
    img.FillPolygon(facet, Mix(base, Rgb(1, 1, 1), 0.35f), 1.0f);
    img.FillCircle(c - 1.2f, c - 1.2f, 0.9f, Rgb(1, 1, 1), 0.9f);
    // Harden the edge: the colour key leaves no partial pixels.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.Alpha(x, y) = img.Alpha(x, y) >= 0.5f ? 1.0f : 0.0f;
    return img;
}
