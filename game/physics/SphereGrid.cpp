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
// Clamped without a branch (0 for not a number).
int32_t AxisCell(float v, float origin, float cell, int32_t count)
{
    const float f = (v - origin) / cell;
    return static_cast<int32_t>(std::min(std::max(0.0f, f), static_cast<float>(count - 1)));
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
    m_Found.assign((n + 63) / 64, 0);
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

    m_Head.assign(static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows), -1);
    for (size_t i = 0; i < n; i++) {
        if (m_Items[i].cell >= 0)
            Link(static_cast<int32_t>(i), CellOf(m_Items[i].x, m_Items[i].y));
    }
}

void SphereGrid::Link(int32_t index, int32_t cell)
{
    Item& it = m_Items[static_cast<size_t>(index)];
    it.cell = cell;
    it.next = m_Head[static_cast<size_t>(cell)];
    m_Head[static_cast<size_t>(cell)] = index;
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
    const float dx = body.x - it.x, dy = body.y - it.y;
    if (it.cell < 0 || dx * dx + dy * dy <= slack * slack)
        return;
    Unlink(index);
    if (!Placeable(body.x, body.y)) {
        it.cell = -1;
        m_Everywhere.push_back(index);
        return;
    }
    it.x = body.x;
    it.y = body.y;
    Link(index, CellOf(body.x, body.y));
}

int32_t SphereGrid::Gather(float cx, float cy, float r, int32_t from, int32_t skip, int32_t* out)
{
    // Every body of the circle's cells marks its bit when it counts; lo and hi bound
    // the words marked.
    uint64_t* const found = m_Found.data();
    int32_t lo = static_cast<int32_t>(m_Found.size()), hi = -1;
    auto mark = [&](int32_t k, bool inside) {
        const int32_t w = k >> 6;
        found[w] |= static_cast<uint64_t>(inside & (k >= from) & (k != skip)) << (k & 63);
        lo = std::min(lo, w);
        hi = std::max(hi, w);
    };
    if (m_nCols > 0) {
        const float r2 = r * r;
        const int32_t col0 = AxisCell(cx - r, m_fLeft, m_fCell, m_nCols);
        const int32_t col1 = AxisCell(cx + r, m_fLeft, m_fCell, m_nCols);
        const int32_t row0 = AxisCell(cy - r, m_fTop, m_fCell, m_nRows);
        const int32_t row1 = AxisCell(cy + r, m_fTop, m_fCell, m_nRows);
        for (int32_t row = row0; row <= row1; row++) {
            const size_t first = static_cast<size_t>(row) * static_cast<size_t>(m_nCols);
            for (int32_t col = col0; col <= col1; col++) {
                for (int32_t k = m_Head[first + static_cast<size_t>(col)]; k >= 0;) {
                    const Item& it = m_Items[static_cast<size_t>(k)];
                    const float dx = it.x - cx, dy = it.y - cy;
                    mark(k, dx * dx + dy * dy <= r2);
                    k = it.next;
                }
            }
        }
    }
    for (const int32_t i : m_Everywhere)
        mark(i, true);

    // Read back in order, each word cleared for the next gather.
    int32_t count = 0;
    for (int32_t w = lo; w <= hi; w++) {
        for (uint64_t bits = found[w]; bits != 0; bits &= bits - 1)
            out[count++] = w * 64 + __builtin_ctzll(bits);
        found[w] = 0;
    }
    return count;
}
