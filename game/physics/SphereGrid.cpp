// SphereGrid: a list of bodies per cell, built once a sub-step and kept up to date as
// bodies move; the gather of a box.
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

// The cell on one axis: monotone in v, so a box's end cells bracket every centre in
// it, also for centres that have moved beyond the extent the grid was built for.
int32_t AxisCell(float v, float origin, float cell, int32_t count)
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

int32_t SphereGrid::CellOf(float x, float y) const
{
    return AxisCell(y, m_fTop, m_fCell, m_nRows) * m_nCols + AxisCell(x, m_fLeft, m_fCell, m_nCols);
}

void SphereGrid::Build(const std::vector<SphereBody*>& bodies)
{
    const size_t n = bodies.size();
    m_Items.resize(n);
    m_Everywhere.clear();
    m_Everywhere.reserve(n);

    // Cells about one ball wide: twice the smallest radius.
    float smallest = std::numeric_limits<float>::infinity();
    for (const SphereBody* b : bodies) {
        if (b->radius > 0.0f && b->radius < smallest)
            smallest = b->radius;
    }
    const float largest = 2.0f * smallest;
    m_fCell = std::isfinite(smallest) ? std::max(largest, kMinCell) : kMinCell;

    // The bodies the grid holds (cell 0 for now) and their extent.
    m_fGridRadius = 0.0f;
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool any = false;
    for (size_t i = 0; i < n; i++) {
        const SphereBody& b = *bodies[i];
        Item& it = m_Items[i];
        it.x = b.x;
        it.y = b.y;
        if (!(b.radius >= 0.0f && b.radius <= largest) || !Placeable(b.x, b.y)) {
            it.cell = -1;
            m_Everywhere.push_back(static_cast<int32_t>(i));
            continue;
        }
        it.cell = 0;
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
    m_Head.clear();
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

    // Filled from the back, so that every cell lists its bodies by ascending index.
    m_Head.assign(static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows), -1);
    for (size_t i = n; i-- > 0;) {
        Item& it = m_Items[i];
        if (it.cell < 0)
            continue;
        it.cell = CellOf(it.x, it.y);
        it.next = m_Head[static_cast<size_t>(it.cell)];
        m_Head[static_cast<size_t>(it.cell)] = static_cast<int32_t>(i);
    }
}

void SphereGrid::Link(int32_t index, int32_t cell)
{
    Item& it = m_Items[static_cast<size_t>(index)];
    it.cell = cell;
    int32_t* link = &m_Head[static_cast<size_t>(cell)];
    while (*link >= 0 && *link < index)
        link = &m_Items[static_cast<size_t>(*link)].next;
    it.next = *link;
    *link = index;
}

void SphereGrid::Unlink(int32_t index)
{
    Item& it = m_Items[static_cast<size_t>(index)];
    int32_t* link = &m_Head[static_cast<size_t>(it.cell)];
    while (*link != index)
        link = &m_Items[static_cast<size_t>(*link)].next;
    *link = it.next;
}

void SphereGrid::Follow(int32_t index, const SphereBody& body, float slack)
{
    Item& it = m_Items[static_cast<size_t>(index)];
    if (it.cell < 0 || (std::fabs(body.x - it.x) <= slack && std::fabs(body.y - it.y) <= slack))
        return;
    Unlink(index);
    if (!Placeable(body.x, body.y)) {
        it.cell = -1;
        m_Everywhere.insert(std::upper_bound(m_Everywhere.begin(), m_Everywhere.end(), index), index);
        return;
    }
    it.x = body.x;
    it.y = body.y;
    Link(index, CellOf(body.x, body.y));
}

int32_t SphereGrid::Gather(float x0, float y0, float x1, float y1, int32_t* out) const
{
    int32_t count = 0;
    if (m_nCols > 0) {
        const int32_t cx0 = AxisCell(x0, m_fLeft, m_fCell, m_nCols), cx1 = AxisCell(x1, m_fLeft, m_fCell, m_nCols);
        const int32_t cy0 = AxisCell(y0, m_fTop, m_fCell, m_nRows), cy1 = AxisCell(y1, m_fTop, m_fCell, m_nRows);
        for (int32_t cy = cy0; cy <= cy1; cy++) {
            const size_t row = static_cast<size_t>(cy) * static_cast<size_t>(m_nCols);
            for (int32_t cx = cx0; cx <= cx1; cx++) {
                // Without a branch per body: every one is written, and kept when inside.
                for (int32_t k = m_Head[row + static_cast<size_t>(cx)]; k >= 0;) {
                    const Item& it = m_Items[static_cast<size_t>(k)];
                    out[count] = k;
                    count += (it.x >= x0) & (it.x <= x1) & (it.y >= y0) & (it.y <= y1);
                    k = it.next;
                }
            }
        }
    }
    for (const int32_t i : m_Everywhere)
        out[count++] = i;
    // Insertion sort: a handful of bodies, mostly in order already.
    for (int32_t k = 1; k < count; k++) {
        const int32_t v = out[k];
        int32_t m = k;
        for (; m > 0 && out[m - 1] > v; m--)
            out[m] = out[m - 1];
        out[m] = v;
    }
    return count;
}
