// Platform-internal helpers for PlatRect (right and bottom exclusive).
#pragma once
#include "platform/PlatWindow.h"

#include <algorithm>

// Builds, intersects, joins and compares the rectangles that window code uses for areas such as
// the update region; zero or negative width or height counts as empty, and intersection and union
// both rest on that one test.
inline bool PlatRectEmpty(const PlatRect& r) { return r.right <= r.left || r.bottom <= r.top; }
inline PlatRect PlatRectMake(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return PlatRect{left, top, right, bottom};
}
inline PlatRect PlatRectNone() { return PlatRect{0, 0, 0, 0}; }
inline PlatRect PlatRectIntersect(const PlatRect& a, const PlatRect& b)
{
    PlatRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
               std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet give crossed edges, such as left 10 and right 5; these become
    // all zeros.
    return PlatRectEmpty(r) ? PlatRectNone() : r;
}
// Bounds of both; an empty side does not count.
inline PlatRect PlatRectUnion(const PlatRect& a, const PlatRect& b)
{
    if (PlatRectEmpty(a))
        return b;
    if (PlatRectEmpty(b))
        return a;
    return PlatRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
}
inline bool PlatRectContains(const PlatRect& outer, const PlatRect& inner)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
