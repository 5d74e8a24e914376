// Integer geometry values in pixels: points, sizes and rectangles whose right and
// bottom edges are inclusive (width = right - left + 1).
#pragma once
#include "foundation/CxObject.h"

#include <cstdint>

struct ST_POINT {
    int32_t x;
    int32_t y;
};

struct ST_SIZE {
    int32_t cx;
    int32_t cy;
};

class CxPoint : public ST_POINT, public CxObject {
public:
    CxPoint()
    {
        x = 0;
        y = 0;
    }
    CxPoint(int32_t px, int32_t py)
    {
        x = px;
        y = py;
    }
    CxPoint(const ST_POINT& p)
    {
        x = p.x;
        y = p.y;
    }

    CxPoint operator-(const ST_POINT& other) const { return CxPoint(x - other.x, y - other.y); }
};

class CxSize : public ST_SIZE, public CxObject {
public:
    CxSize()
    {
        cx = 0;
        cy = 0;
    }
    CxSize(int32_t w, int32_t h)
    {
        cx = w;
        cy = h;
    }
};

class CxRect : public CxObject {
public:
    CxRect() : left(0), top(0), right(-1), bottom(-1) {}
    CxRect(int32_t l, int32_t t, int32_t r, int32_t b) : left(l), top(t), right(r), bottom(b) {}

    void Set(int32_t l, int32_t t, int32_t r, int32_t b);
    void Offset(int32_t dx, int32_t dy);
    void Offset(const CxPoint& d) { Offset(d.x, d.y); }
    // This becomes the overlap of a and b (either may be this); 1 when it is not empty.
    int Intersect(const CxRect& a, const CxRect& b);
    // This becomes the bounding box of a and b; empty rectangles take part as given.
    void Union(const CxRect& a, const CxRect& b);

    int32_t Width() const { return right - left + 1; }
    int32_t Height() const { return bottom - top + 1; }
    int IsEmpty() const { return Width() < 1 || Height() < 1; }
    CxSize Size() const { return CxSize(Width(), Height()); }
    CxPoint TopLeft() const { return CxPoint(left, top); }

    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
