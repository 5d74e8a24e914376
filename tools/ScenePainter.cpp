/*
 * Paints alpine scenery into an Image, pixel by pixel, from a mood, a seed and a horizontal world
 * offset. Layers go back to front: sky, two ranges, pines, snow and nearer pines make up the
 * valley, over which Background lays pillars, ground, shaft, edges and meter. The scenery layers
 * take their colours from the same mood tables, so they agree with each other. Nothing is stored
 * between calls; noise and random draws depend on the arguments, so the same input gives the same
 * picture.
 */
#include "ScenePainter.h"

#include <algorithm>
#include <cmath>

#include "AssetList.h"
#include "Noise.h"
#include "UiStyle.h"

static float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

static void SkyColours(SkyMood m, Rgb& top, Rgb& mid, Rgb& low)
{
    switch (m) {
    case SkyMood::Night:
        top = RgbBytes(6, 9, 30);
        mid = RgbBytes(20, 28, 74);
        low = RgbBytes(44, 58, 118);
        break;
    case SkyMood::Predawn:
        top = RgbBytes(12, 16, 52);
        mid = RgbBytes(48, 46, 118);
        low = RgbBytes(128, 96, 160);
        break;
    case SkyMood::Dawn:
        top = RgbBytes(26, 34, 92);
        mid = RgbBytes(120, 92, 170);
        low = RgbBytes(252, 168, 128);
        break;
    case SkyMood::Morning:
        top = RgbBytes(54, 104, 190);
        mid = RgbBytes(128, 172, 228);
        low = RgbBytes(250, 222, 178);
        break;
    }
}

Rgb ScenePainter::Horizon(SkyMood mood)
{
    Rgb t, m, l;
    SkyColours(mood, t, m, l);
    return l;
}

static float StarAmount(SkyMood m)
{
    switch (m) {
    case SkyMood::Night:
        return 1.0f;
    case SkyMood::Predawn:
        return 0.6f;
    case SkyMood::Dawn:
        return 0.25f;
    default:
        return 0.0f;
    }
}

// Light that falls on snow in each mood.
static Rgb SnowLit(SkyMood m)
{
    switch (m) {
    case SkyMood::Night:
        return RgbBytes(150, 170, 214);
    case SkyMood::Predawn:
        return RgbBytes(176, 180, 226);
    case SkyMood::Dawn:
        return RgbBytes(252, 214, 200);
    default:
        return RgbBytes(246, 248, 255);
    }
}
static Rgb SnowShadow(SkyMood m)
{
    switch (m) {
    case SkyMood::Night:
        return RgbBytes(44, 58, 110);
    case SkyMood::Predawn:
        return RgbBytes(70, 70, 138);
    case SkyMood::Dawn:
        return RgbBytes(112, 104, 176);
    default:
        return RgbBytes(150, 176, 226);
    }
}

void ScenePainter::Sky(Image& img, SkyMood mood, int horizon, int worldX, uint32_t seed, int periodX)
{
    Rgb top, mid, low;
    SkyColours(mood, top, mid, low);
    for (int y = 0; y < img.Height(); ++y) {
        // The gradient ends at the horizon, and rows below it keep the low colour. With horizon
        // 250, row 55 has t 0.22 and is 40 percent of the way from top to mid; max keeps a horizon
        // of 0 from dividing by zero.
        float t = Clamp01(float(y) / std::max(1, horizon));
        Rgb c = t < 0.55f ? Mix(top, mid, t / 0.55f) : Mix(mid, low, (t - 0.55f) / 0.45f);
        for (int x = 0; x < img.Width(); ++x) {
            img.At(x, y) = c;
            img.Alpha(x, y) = 1.0f;
        }
    }
    // Soft clouds: banded fractal noise, lit from the horizon.
    int cellPeriod = periodX > 0 ? periodX / 64 : 0;
    for (int y = 0; y < std::min(img.Height(), horizon); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            float wx = float(x + worldX);
            // The cloud lattice is 64 pixels wide, so a period that is a multiple of 64 repeats
            // exactly: 640 gives 10 cells. y is divided by less, which stretches the clouds
            // sideways.
            float n = FractalNoise(wx / 64.0f, y / 22.0f, seed, 4, cellPeriod);
            float band = std::exp(-std::pow((y / float(horizon) - 0.62f) / 0.22f, 2.0f));
            float a = Clamp01((n - 0.52f) * 2.4f) * band * 0.55f;
            if (a <= 0)
                continue;
            float t = Clamp01(float(y) / horizon);
            Rgb cloud = Mix(Mix(mid, low, 0.5f), Rgb(1, 1, 1), mood == SkyMood::Night ? 0.05f : 0.25f);
            cloud = Mix(Scale(cloud, 0.85f), Mix(low, Rgb(1, 1, 1), 0.3f), t);
            img.Blend(x, y, cloud, a);
        }
    // Stars, denser near the top; their places wrap with the picture.
    float stars = StarAmount(mood);
    if (stars > 0) {
        Rng rng(seed * 7u + 3u);
        int count = int(img.Width() * horizon / 900 * stars);
        for (int i = 0; i < count; ++i) {
            int wx = int(rng.Uniform() * (periodX > 0 ? periodX : img.Width()));
            float fy = rng.Uniform();
            // Squaring fy crowds the stars towards the top: for horizon 250, fy 0.5 lands on row
            // 50, while fy 1 would reach only row 200. The same fy dims the lower ones.
            int y = int(fy * fy * horizon * 0.8f);
            int x = wx - (periodX > 0 ? 0 : 0);
            float b = (0.35f + 0.65f * rng.Uniform()) * stars * (1 - fy * 0.8f);
            img.Blend(x, y, RgbBytes(255, 250, 235), b);
            if (rng.Uniform() < 0.08f) {
                img.Blend(x - 1, y, RgbBytes(220, 230, 255), b * 0.4f);
                img.Blend(x + 1, y, RgbBytes(220, 230, 255), b * 0.4f);
                img.Blend(x, y - 1, RgbBytes(220, 230, 255), b * 0.4f);
                img.Blend(x, y + 1, RgbBytes(220, 230, 255), b * 0.4f);
            }
        }
    }
}

// Works column by column: finds the ridge height from nearby peaks, then shades down to the bottom
// of the image, so layers nearer the viewer must be painted afterwards.
void ScenePainter::Range(Image& img, SkyMood mood, float baseY, float height, float scale, float haze, int worldX,
                         uint32_t seed, int periodX)
{
    Rgb top, mid, low;
    SkyColours(mood, top, mid, low);
    Rgb lit = SnowLit(mood), shade = SnowShadow(mood), rock = Mix(shade, RgbBytes(18, 22, 46), 0.55f);
    // Peaks on a lattice of `scale` pixels; the ridge is the highest tent over a column,
    // roughened by small noise. Faces left of their peak catch the light.
    int period = periodX > 0 ? int(std::lround(periodX / scale)) : 0;
    // Gives peak i its position, height and half-width from hashes alone, so a mountain stays the
    // same whatever the picture offset. k folds i into the period, with the second remainder
    // handling negative i, while px keeps the unfolded i so the peak stays near its column.
    auto peak = [&](int i, float& px, float& ph, float& pw) {
        int k = period > 0 ? ((i % period) + period) % period : i;
        px = (i + 0.2f + 0.6f * Hash2(k, 11, seed)) * scale;
        ph = height * (0.45f + 0.55f * Hash2(k, 12, seed));
        pw = scale * (0.7f + 0.6f * Hash2(k, 13, seed));
    };
    for (int x = 0; x < img.Width(); ++x) {
        float wx = float(x + worldX);
        int i0 = int(std::floor(wx / scale));
        float best = 0, bestX = wx, bestH = 1;
        // Two cells either side are enough: a peak lies 0.2 to 0.8 into its cell and reaches at
        // most 1.3 cells, and peaks three cells away are at least 2.2 cells off. If none covers
        // the column, the ridge drops to baseY.
        for (int i = i0 - 2; i <= i0 + 2; ++i) {
            float px, ph, pw;
            peak(i, px, ph, pw);
            float hgt = ph * (1 - std::fabs(wx - px) / pw);
            if (hgt > best) {
                best = hgt;
                bestX = px;
                bestH = ph;
            }
        }
        float roughness =
            (FractalNoise(wx / 9.0f, 0.5f, seed + 3, 3, periodX > 0 ? int(periodX / 9.0f) : 0) - 0.5f) * height * 0.08f;
        float ry = baseY - best + roughness;
        bool sunny = wx < bestX;
        for (int y = std::max(0, int(ry)); y < img.Height(); ++y) {
            // Partial coverage smooths the ridge: with ry at 100.3, row 100 is painted at 0.7 and
            // row 101 in full.
            float cov = Clamp01(y + 1 - ry);
            float below = (y - ry) / std::max(1.0f, bestH); // 0 at the ridge
            float gully = FractalNoise(wx / 14.0f, y / 14.0f, seed + 9, 3, 0);
            // The snow limit is a fraction of the peak's height below the ridge, wavering between
            // about 0.1 and 0.75, so tall peaks carry deeper snow than low ones.
            float snowLine = 0.42f + 0.35f * (gully - 0.5f) + 0.15f * std::sin(wx / 23.0f);
            Rgb c;
            if (below < snowLine) {
                float edge = std::fabs(wx - bestX) / std::max(1.0f, bestH);
                c = sunny ? Mix(lit, shade, 0.15f + 0.25f * edge * below) : Mix(shade, lit, 0.12f * (1 - below));
                if (gully > 0.66f)
                    c = Mix(c, shade, 0.35f);
            } else {
                c = Mix(rock, shade, 0.25f + 0.3f * gully);
            }
            c = Mix(c, low, haze + (1 - haze) * 0.25f * Clamp01(below - 0.6f));
            img.Blend(x, y, c, cov);
        }
    }
}

void ScenePainter::Pines(Image& img, SkyMood mood, float y, float height, float spacing, int worldX, uint32_t seed)
{
    Rgb dark = Mix(RgbBytes(14, 40, 44), SnowShadow(mood), 0.25f);
    Rgb snow = SnowLit(mood);
    // Trees are numbered in world space, so a tree keeps its shape when worldX changes. The extra
    // one on each side covers crowns that reach in from outside: worldX 160, spacing 16 and width
    // 480 give trees 9 to 41.
    int first = int(std::floor((0 + worldX) / spacing)) - 1,
        last = int(std::ceil((img.Width() + worldX) / spacing)) + 1;
    for (int i = first; i <= last; ++i) {
        float jitter = Hash2(i, 1, seed);
        float cx = i * spacing + spacing * jitter - worldX;
        float h = height * (0.6f + 0.5f * Hash2(i, 2, seed));
        float base = y + 4 * Hash2(i, 3, seed);
        float w = h * 0.42f;
        // Three stacked tiers with a snow rim on each.
        for (int t = 0; t < 3; ++t) {
            // Tiers go from the bottom up, each overlapping the tip of the one below: tier 0 ends
            // 0.65 h above the base while tier 1 starts at 0.47 h. The top comes to 1.19 h, a
            // little above the nominal height.
            float ty = base - h * (0.2f + t * 0.27f), tw = w * (1 - t * 0.25f), th = h * 0.45f;
            std::vector<float> tri = {cx, ty - th, cx - tw * 0.5f, ty, cx + tw * 0.5f, ty};
            img.FillPolygon(tri, dark, 1.0f);
            img.Line(cx - tw * 0.45f, ty - 1, cx + tw * 0.2f, ty - 2, 1.6f, snow, 0.7f);
        }
        img.FillRect(int(cx - 1), int(base - h * 0.2f), int(cx + 1), int(base), Scale(dark, 0.7f), 1.0f);
    }
}

void ScenePainter::SnowGround(Image& img, SkyMood mood, float y, int worldX, uint32_t seed)
{
    Rgb lit = SnowLit(mood), shade = SnowShadow(mood);
    for (int x = 0; x < img.Width(); ++x) {
        float wx = float(x + worldX);
        // The surface undulates between y and 10 pixels above it, so y is its lowest line.
        float top = y - 10 * FractalNoise(wx / 90.0f, 0.3f, seed, 3);
        for (int yy = std::max(0, int(top)); yy < img.Height(); ++yy) {
            float cov = Clamp01(yy + 1 - top);
            float n = FractalNoise(wx / 70.0f, yy / 18.0f, seed + 2, 3);
            float t = Clamp01((yy - top) / 120.0f);
            Rgb c = Mix(lit, shade, 0.25f + 0.5f * n * (1 - t) + 0.2f * t);
            if (yy - top < 2)
                c = Mix(c, Rgb(1, 1, 1), 0.25f);
            img.Blend(x, yy, c, cov);
        }
    }
    // Sparkles in the snow.
    Rng rng(seed + 11);
    for (int i = 0; i < img.Width() / 6; ++i) {
        int x = int(rng.Uniform() * img.Width()), yy = int(y + rng.Uniform() * (img.Height() - y));
        img.Blend(x, yy, Rgb(1, 1, 1), 0.5f * rng.Uniform());
    }
}

// Order matters, since each layer paints over the one before. The far range gets more haze than
// the near one, and the separate seed offsets keep the layers from repeating one pattern. Pines at
// horizon + 78 go in before the snow, which buries their feet, while the last row stands on top of
// it.
void ScenePainter::Valley(Image& img, SkyMood mood, int worldX, float horizon, uint32_t seed)
{
    Sky(img, mood, int(horizon), worldX, seed);
    Range(img, mood, horizon + 10, 150, 150, 0.45f, worldX, seed + 1);
    Range(img, mood, horizon + 60, 120, 95, 0.2f, worldX, seed + 2);
    Pines(img, mood, horizon + 78, 34, 16, worldX, seed + 3);
    SnowGround(img, mood, horizon + 72, worldX, seed + 4);
    Pines(img, mood, horizon + 112, 52, 40, worldX, seed + 5);
}

// Both versions share one 36 by 360 outline, so the full picture fits exactly over the empty one.
void ScenePainter::MeterTube(Image& img, int ox, int oy, bool empty)
{
    const float w = 36, h = 360;
    float x0 = ox + 0.5f, y0 = oy + 0.5f, x1 = ox + w - 0.5f, y1 = oy + h - 0.5f;
    // Glass rim.
    img.FillRoundRect(x0, y0, x1, y1, 17, RgbBytes(200, 226, 250), 1.0f);
    img.StrokeRoundRect(x0, y0, x1, y1, 17, 1.2f, RgbBytes(30, 50, 96), 1.0f);
    for (int y = oy + 4; y < oy + int(h) - 4; ++y)
        for (int x = ox + 5; x < ox + int(w) - 5; ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, ox + 5, oy + 5, ox + w - 5, oy + h - 5, 13);
            float cov = Clamp01(0.5f - d);
            if (cov <= 0)
                continue;
            float u = (x + 0.5f - ox - 5) / (w - 10); // 0..1 across the tube
            float round = std::sin(u * 3.14159f);
            Rgb c;
            if (empty) {
                c = Mix(RgbBytes(14, 22, 50), RgbBytes(40, 58, 104), round * 0.7f);
            } else {
                float t = float(y - oy) / h;
                Rgb hi = RgbBytes(236, 250, 255), lo = RgbBytes(86, 176, 240);
                c = Mix(hi, lo, 0.35f + 0.5f * t);
                c = Mix(Scale(c, 0.7f), c, round);
                float n = FractalNoise(x * 0.4f, y * 0.12f, 91, 2);
                c = Mix(c, Rgb(1, 1, 1), Clamp01((n - 0.6f) * 2.0f));
            }
            // Glass sheen down the left of the tube.
            if (u > 0.12f && u < 0.3f)
                c = Mix(c, Rgb(1, 1, 1), 0.28f);
            img.Blend(x, y, c, cov);
        }
    if (empty) {
        // Scale marks every tenth of the tube.
        for (int i = 1; i < 10; ++i) {
            float y = oy + 5 + (h - 10) * i / 10.0f;
            img.Line(ox + 26, y, ox + 31, y, 1.0f, RgbBytes(150, 190, 230), 0.8f);
        }
    }
}

// True for edges flatter than 45 degrees; an exact diagonal counts as standing. The strict test
// also means an accepted edge has a width above zero, which Background needs when it divides by
// it.
static bool IsSolidBelow(const Edge& e) { return std::fabs(e.x2 - e.x1) > std::fabs(e.y2 - e.y1); }

Image ScenePainter::Background(SkyMood mood, const Playfield& pf)
{
    const int W = 480, H = 480, X0 = kBackgroundX;
    Image img(W, H);
    uint32_t seed = 40u + uint32_t(mood) * 17u;
    // Playfield positions are in room coordinates, so X0 is taken off each x before drawing, and
    // the same X0 is the valley's world offset.
    Valley(img, mood, X0, 250, seed);
    // Frame: the field is a window onto the valley between two ice pillars.
    float fl = pf.left - X0, fr = pf.right - X0, fb = pf.bottom;
    Rgb pillarLo = Mix(RgbBytes(24, 40, 86), style::DeepIce(), 0.4f), pillarHi = RgbBytes(150, 200, 240);
    // Pillars overwrite the valley rather than blend with it. face rises to 1 at the side next to
    // the field, where the last 8 percent gets a bright rim, and the test on xb covers a pillar
    // one column wide.
    auto pillar = [&](int xa, int xb, bool faceRight) {
        for (int y = 0; y < H; ++y)
            for (int x = std::max(0, xa); x <= std::min(W - 1, xb); ++x) {
                float u = xb > xa ? float(x - xa) / float(xb - xa) : 0.5f;
                float face = faceRight ? u : 1 - u;
                float n = FractalNoise(x / 9.0f, y / 40.0f, seed + 31, 3);
                Rgb c = Mix(pillarLo, Mix(pillarLo, pillarHi, 0.45f), 0.4f * n + 0.3f * face);
                if (face > 0.92f)
                    c = Mix(c, RgbBytes(210, 236, 255), (face - 0.92f) * 8.0f);
                img.At(x, y) = c;
            }
    };
    pillar(0, int(std::floor(fl)) - 1, true);
    pillar(int(std::ceil(fr)), W - 1, false);
    // Ground under the floor: every edge that lies rather than stands carries snow below it.
    std::vector<float> floorY(W, 1e9f);
    // Collects the highest floor line for each column; 1e9 marks a column with no floor, and the
    // later 1e8 tests look for that mark.
    for (const Edge& e : pf.edges) {
        if (e.clickPegs || !IsSolidBelow(e))
            continue;
        float ax = e.x1 - X0, bx = e.x2 - X0;
        // The swap is for the column range only; the interpolation below keeps the original ends
        // so the slope is not mirrored. An edge from (200, 400) to (300, 420) with X0 160 gives
        // column 90 t 0.505 and y 410.1.
        if (ax > bx) {
            std::swap(ax, bx);
        }
        for (int x = std::max(0, int(std::floor(ax))); x <= std::min(W - 1, int(std::ceil(bx))); ++x) {
            float t = (x + 0.5f - (e.x1 - X0)) / ((e.x2 - X0) - (e.x1 - X0));
            t = Clamp01(t);
            float y = e.y1 + (e.y2 - e.y1) * t;
            floorY[x] = std::min(floorY[x], y);
        }
    }
    Rgb lit = SnowLit(mood), shade = SnowShadow(mood);
    for (int x = 0; x < W; ++x) {
        if (floorY[x] > 1e8f)
            continue;
        for (int y = std::max(0, int(floorY[x])); y < H; ++y) {
            float cov = Clamp01(y + 1 - floorY[x]);
            float d = y - floorY[x];
            float n = FractalNoise(x / 30.0f, y / 10.0f, seed + 51, 3);
            Rgb c = Mix(Mix(lit, Rgb(1, 1, 1), 0.2f), shade, Clamp01(d / 50.0f) * 0.8f + 0.15f * n);
            if (d < 2.5f)
                c = Mix(c, Rgb(1, 1, 1), 0.5f);
            img.Blend(x, y, c, cov);
        }
    }
    // The floor gap: a dark ice shaft under the gap between the floor edges.
    float gx = pf.gapX - X0;
    for (int y = int(fb) - 12; y < H; ++y)
        for (int x = int(gx) - 40; x <= int(gx) + 40; ++x) {
            // This check has to come before floorY is read, since x runs 40 pixels to each side of
            // the gap's centre and could leave the array.
            if (!img.Inside(x, y))
                continue;
            float f = floorY[x];
            if (f < 1e8f && y < f - 0.5f)
                continue;
            float dx = std::fabs(x + 0.5f - gx) / 40.0f;
            float a = Clamp01((1 - dx) * 1.6f) * Clamp01((y - fb + 8) / 16.0f);
            // Columns with no floor are painted at 0.85 or more, making the opening; where there
            // is floor, the shaft is a fading shadow of at most 0.6.
            img.Blend(x, y, Mix(RgbBytes(6, 10, 28), RgbBytes(40, 70, 130), dx),
                      f < 1e8f ? a * 0.6f : std::max(a, 0.85f));
        }
    // Edges: a packed-ice lip on every edge, the pegs as small frosted posts.
    for (const Edge& e : pf.edges) {
        float ax = e.x1 - X0, bx = e.x2 - X0;
        if (e.clickPegs) {
            img.Line(ax, e.y1, bx, e.y2, 5, RgbBytes(120, 160, 210), 1.0f);
            img.Line(ax, e.y1 - 1, bx, e.y2 - 1, 1.5f, RgbBytes(230, 245, 255), 0.9f);
            continue;
        }
        bool lying = IsSolidBelow(e);
        img.Line(ax, e.y1 + (lying ? 2 : 0), bx, e.y2 + (lying ? 2 : 0), 4, RgbBytes(120, 168, 222), 0.9f);
        img.Line(ax, e.y1, bx, e.y2, 1.6f, RgbBytes(236, 248, 255), 1.0f);
    }
    for (const Edge& e : pf.edges) {
        if (!e.clickPegs)
            continue;
        for (float px : {e.x1, e.x2}) {
            float x = px - X0;
            img.FillRoundRect(x - 4, e.y1 - 6, x + 4, e.y1 + 22, 3, RgbBytes(90, 130, 190), 1.0f);
            img.FillRoundRect(x - 4, e.y1 - 7, x + 4, e.y1 - 2, 3, RgbBytes(240, 248, 255), 1.0f);
        }
    }
    // Snow caps on the pillar tops are out of view; frost the inner pillar faces.
    Rng rng(seed + 77);
    // Even strokes frost the left pillar, odd ones the right, 60 each, starting within 6 pixels of
    // the field.
    for (int i = 0; i < 120; ++i) {
        bool leftSide = i % 2 == 0;
        float x = leftSide ? fl - 1 - rng.Uniform() * 5 : fr + rng.Uniform() * 5;
        float y = rng.Uniform() * fb;
        img.Line(x, y, x + (leftSide ? -3.0f : 3.0f) * rng.Uniform(), y + 6 * rng.Uniform(), 1.0f, Rgb(1, 1, 1), 0.35f);
    }
    // Goes last so no pillar texture or frost covers the tube.
    MeterTube(img, kMeterX - X0, kMeterY, true);
    return img;
}
