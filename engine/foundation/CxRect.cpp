/*
 * Computes rectangles with inclusive right and bottom edges, handing the finished edges to Set
 * together.
 */
#include "foundation/CxRect.h"

#include <algorithm>

void CxRect::Set(int32_t l, int32_t t, int32_t r, int32_t b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void CxRect::Offset(int32_t dx, int32_t dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

int CxRect::Intersect(const CxRect& a, const CxRect& b)
{
    // Computed into locals first: a or b may be this rectangle.
    int32_t l = std::max(a.left, b.left);
    int32_t t = std::max(a.top, b.top);
    int32_t r = std::min(a.right, b.right);
    int32_t btm = std::min(a.bottom, b.bottom);
    Set(l, t, r, btm);
    // Spans 0 to 4 and 5 to 9 give left 5 and right 4: width 0, result 0. The crossed edges stay
    // stored.
    return IsEmpty() ? 0 : 1;
}

void CxRect::Union(const CxRect& a, const CxRect& b)
{
    int32_t l = std::min(a.left, b.left);
    int32_t t = std::min(a.top, b.top);
    int32_t r = std::max(a.right, b.right);
    int32_t btm = std::max(a.bottom, b.bottom);
    Set(l, t, r, btm);
}
