// SphereGrid: the broad phase of the physics.  The spheres of one sub-step, by their
// index in the sphere list, sorted into a uniform grid of square cells by the places
// they were put at.  Gather lists, in ascending order, every index whose place lies
// in a circle; a pair the grid leaves out cannot touch, so the narrow phase sees
// every pair that can, in the order the all-pairs loop has.  A body that moves
// during the sub-step is put again where it is once it strays from its place (Follow),
// so the grid is built once a sub-step however many bodies move.
// The grid holds spheres up to twice the smallest radius; larger ones, and centres
// it cannot place (not finite, or too far out to compute cells exactly), are in
// every circle.  Its buffers are kept: a build allocates only when the spheres
// outgrow them.
// A gather marks what it finds in a bit per index and reads the bits back in order:
// no branch per body and no sort, so its time hardly depends on how the bodies lie.
#pragma once
#include "game/physics/SphereBody.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SphereGrid {
public:
    // Sorts the bodies (not null) into the grid by their centres now.
    void Build(const std::vector<SphereBody*>& bodies);
    // Writes to out, by ascending index, every index from `from` on but skip whose
    // body's place lies within r of (cx, cy), and every such index the grid does not
    // hold; returns how many.  out has room for Size() bodies; cx, cy and r are
    // finite, skip is an index of the build.
    int32_t Gather(float cx, float cy, float r, int32_t from, int32_t skip, int32_t* out);
    // The bodies of the last build.
    int32_t Size() const { return static_cast<int32_t>(m_Items.size()); }

    // The largest radius of a body in the grid (0 when it holds none).
    float GridRadius() const { return m_fGridRadius; }
    // Puts the body of that index at its centre now when it lies more than slack
    // from its place; a centre the grid cannot place makes it one of the bodies in
    // every circle.  Afterwards the body is within slack of its place.
    void Follow(int32_t index, const SphereBody& body, float slack);
    // True when the grid can place a centre there.
    static bool Placeable(float x, float y);

private:
    int32_t CellOf(float x, float y) const;
    void Link(int32_t index, int32_t cell);
    void Unlink(int32_t index);

    struct Item {
        int32_t cell; // -1: not held, in every circle
        int32_t next; // the next index of its cell; -1 at the end
        float x, y;   // its place
    };
    float m_fCell = 1.0f;
    float m_fLeft = 0.0f, m_fTop = 0.0f;
    int32_t m_nCols = 0, m_nRows = 0;
    float m_fGridRadius = 0.0f;
    std::vector<Item> m_Items;         // by index
    std::vector<int32_t> m_Head;       // per cell its first index, -1 when empty
    std::vector<int32_t> m_Everywhere; // the bodies the grid does not hold
    std::vector<uint64_t> m_Found;     // a bit per index, all clear between gathers
};
