// SphereGrid: a counting sort of the bodies into cells, and the gather of a box.
#include "game/physics/SphereGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Centres beyond it are not placed: within it a float's step is at most 1/16 pixel,
// so cells and distances stay exact to well below the callers' slack.
const float kFar = 1.0e6f;
// The narrowest cell, whatever the radii.
const float kMinCell = 8.0f;
// At most this many cells per body (and at least kMinCells): a sparse field gets
// wider cells rather than a large empty grid.
const int64_t kCellsPerBody = 4;
const int64_t kMinCells = 64;

// The cell on one axis: monotone in v, so a box's end cells bracket every centre in it.
int32_t CellOf(float v, float origin, float cell, int32_t count)
{
    const float f = (v - origin) / cell;
    if (!(f >= 0.0f))
        return 0;
    if (f >= static_cast<float>(count))
        return count - 1;
    return std::min(static_cast<int32_t>(f), count - 1);
}

int32_t CellCount(float lo, float hi, float cell) { return static_cast<int32_t>((hi - lo) / cell) + 1; }

} // namespace

bool SphereGrid::Placeable(float x, float y) { return std::fabs(x) <= kFar && std::fabs(y) <= kFar; }

int32_t SphereGrid::CellX(float x) const { return CellOf(x, m_fLeft, m_fCell, m_nCols); }
int32_t SphereGrid::CellY(float y) const { return CellOf(y, m_fTop, m_fCell, m_nRows); }

void SphereGrid::Build(const std::vector<SphereBody*>& bodies)
{
    const size_t n = bodies.size();
    m_Slot.resize(n);
    m_Everywhere.clear();

    // Cells about one ball wide: twice the smallest radius.
    float smallest = std::numeric_limits<float>::infinity();
    for (const SphereBody* b : bodies) {
        if (b->radius > 0.0f && b->radius < smallest)
            smallest = b->radius;
    }
    const float largest = 2.0f * smallest;
    m_fCell = std::isfinite(smallest) ? std::max(largest, kMinCell) : kMinCell;

    // The bodies the grid holds (slot 0 for now) and their extent.
    m_fGridRadius = 0.0f;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool any = false;
    for (size_t i = 0; i < n; i++) {
        const SphereBody& b = *bodies[i];
        if (!(b.radius >= 0.0f && b.radius <= largest) || !Placeable(b.x, b.y)) {
            m_Slot[i] = -1;
            m_Everywhere.push_back(static_cast<int32_t>(i));
            continue;
        }
        m_Slot[i] = 0;
        m_fGridRadius = std::max(m_fGridRadius, b.radius);
        left = any ? std::min(left, b.x) : b.x;
        right = any ? std::max(right, b.x) : b.x;
        top = any ? std::min(top, b.y) : b.y;
        bottom = any ? std::max(bottom, b.y) : b.y;
        any = true;
    }
    m_fLeft = left;
    m_fTop = top;
    m_nCols = m_nRows = 0;
    m_CellStart.assign(1, 0);
    m_Items.clear();
    if (!any)
        return;
    const int64_t most = std::max(kMinCells, kCellsPerBody * static_cast<int64_t>(n));
    for (;;) {
        m_nCols = CellCount(left, right, m_fCell);
        m_nRows = CellCount(top, bottom, m_fCell);
        if (static_cast<int64_t>(m_nCols) * m_nRows <= most)
            break;
        m_fCell *= 2.0f;
    }

    // Counting sort: each cell's count (the slot holds the cell meanwhile), then its
    // end, then filled from the back so that every cell lists its bodies by ascending
    // index and ends where the next begins.
    const size_t cells = static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows);
    m_CellStart.assign(cells + 1, 0);
    for (size_t i = 0; i < n; i++) {
        if (m_Slot[i] < 0)
            continue;
        m_Slot[i] = CellY(bodies[i]->y) * m_nCols + CellX(bodies[i]->x);
        m_CellStart[static_cast<size_t>(m_Slot[i])]++;
    }
    for (size_t c = 1; c <= cells; c++)
        m_CellStart[c] += m_CellStart[c - 1];
    m_Items.resize(static_cast<size_t>(m_CellStart[cells]));
    for (size_t i = n; i-- > 0;) {
        if (m_Slot[i] < 0)
            continue;
        const int32_t slot = --m_CellStart[static_cast<size_t>(m_Slot[i])];
        m_Items[static_cast<size_t>(slot)] = Item{static_cast<int32_t>(i), bodies[i]->x, bodies[i]->y};
        m_Slot[i] = slot;
    }
}

int32_t SphereGrid::Gather(float x0, float y0, float x1, float y1, Found* out) const
{
    int32_t count = 0;
    if (m_nCols > 0) {
        const int32_t cx0 = CellX(x0), cx1 = CellX(x1);
        const int32_t cy0 = CellY(y0), cy1 = CellY(y1);
        for (int32_t cy = cy0; cy <= cy1; cy++) {
            const size_t row = static_cast<size_t>(cy) * static_cast<size_t>(m_nCols);
            const int32_t from = m_CellStart[row + static_cast<size_t>(cx0)];
            const int32_t to = m_CellStart[row + static_cast<size_t>(cx1) + 1];
            // Without a branch per body: every one is written, and kept when inside.
            for (int32_t k = from; k < to; k++) {
                const Item& it = m_Items[static_cast<size_t>(k)];
                out[count] = Found{it.index, k};
                count += (it.x >= x0) & (it.x <= x1) & (it.y >= y0) & (it.y <= y1);
            }
        }
    }
    for (const int32_t i : m_Everywhere)
        out[count++] = Found{i, -1};
    // Insertion sort: a handful of bodies, mostly in order already.
    for (int32_t k = 1; k < count; k++) {
        const Found v = out[k];
        int32_t m = k;
        for (; m > 0 && out[m - 1].index > v.index; m--)
            out[m] = out[m - 1];
        out[m] = v;
    }
    return count;
}

float SphereGrid::Drift(const Found& f, const SphereBody& body) const
{
    if (f.slot < 0)
        return 0.0f;
    if (!Placeable(body.x, body.y))
        return std::numeric_limits<float>::infinity();
    const Item& it = m_Items[static_cast<size_t>(f.slot)];
    return std::max(std::fabs(body.x - it.x), std::fabs(body.y - it.y));
}
