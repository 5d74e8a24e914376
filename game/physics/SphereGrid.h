// SphereGrid: the broad phase of the physics.  The spheres of one sub-step, by their
// index in the sphere list, sorted into a uniform grid of square cells by the centres
// they had when the grid was built.  Gather lists, in ascending order, every index
// whose built centre may lie in a box; a pair the grid leaves out cannot touch, so
// the narrow phase sees every pair that can, in the order the all-pairs loop has.
// The grid holds spheres up to twice the smallest radius; larger ones, and centres
// it cannot place (not finite, or too far out to compute cells exactly), are in
// every box.  Its buffers are kept: a build allocates only when the spheres outgrow
// them.
#pragma once
#include "game/physics/SphereBody.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SphereGrid {
public:
    // A body found in a box: its index in the list and its place in the grid (-1
    // for a body the grid does not hold, which is in every box).
    struct Found {
        int32_t index;
        int32_t slot;
    };

    // Sorts the bodies (not null) into the grid by their centres now.
    void Build(const std::vector<SphereBody*>& bodies);
    // Writes to out every body whose built centre lies within [x0, x1] x [y0, y1],
    // and every body the grid does not hold, by ascending index; returns how many.
    // out has room for Size() bodies; the bounds are not NaN.
    int32_t Gather(float x0, float y0, float x1, float y1, Found* out) const;
    // The bodies of the last build.
    int32_t Size() const { return static_cast<int32_t>(m_Slot.size()); }
    Found At(int32_t i) const { return Found{i, m_Slot[static_cast<size_t>(i)]}; }

    // The largest radius of a body in the grid (0 when it holds none).
    float GridRadius() const { return m_fGridRadius; }
    // How far the body found is now from where it was built, on the farther axis
    // (0 for one the grid does not hold); a centre out of the grid's reach gives
    // infinity.
    float Drift(const Found& f, const SphereBody& body) const;
    // True when the grid can place a centre there.
    static bool Placeable(float x, float y);

private:
    int32_t CellX(float x) const;
    int32_t CellY(float y) const;

    struct Item {
        int32_t index;
        float x, y; // the built centre
    };
    float m_fCell = 1.0f;
    float m_fLeft = 0.0f, m_fTop = 0.0f;
    int32_t m_nCols = 0, m_nRows = 0;
    float m_fGridRadius = 0.0f;
    std::vector<int32_t> m_Slot;       // by index: the place in m_Items, or -1
    std::vector<int32_t> m_CellStart;  // per cell its first place in m_Items; one more at the end
    std::vector<Item> m_Items;         // the held bodies by cell, ascending indices within a cell
    std::vector<int32_t> m_Everywhere; // the bodies the grid does not hold, ascending
};
