/*
 * Checks the rectangle, point and vector types. The right and bottom edges of a CxRect belong to
 * it, so its width is right - left + 1, and the default rectangle 0, 0, -1, -1 has size 0. A
 * rectangle with a width or height of zero or less is empty.
 */
#include "foundation/CxRect.h"
#include "foundation/CxVector.h"

#include <gtest/gtest.h>

namespace {

void ExpectRect(const CxRect& r, int32_t l, int32_t t, int32_t rt, int32_t b)
{
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

TEST(CxRectTest, InclusiveEdgesAndEmptiness)
{
    CxRect def;
    ExpectRect(def, 0, 0, -1, -1);
    EXPECT_EQ(def.Size().cx, 0);
    EXPECT_EQ(def.Size().cy, 0);
    EXPECT_TRUE(def.IsEmpty());
    CxRect pixel(5, 5, 5, 5);
    EXPECT_FALSE(pixel.IsEmpty());
    EXPECT_EQ(pixel.Size().cx, 1);
    EXPECT_TRUE(CxRect(0, 0, 9, -3).IsEmpty());
    CxRect r;
    r.Set(1, 2, 10, 20);
    EXPECT_EQ(r.TopLeft().x, 1);
    EXPECT_EQ(r.TopLeft().y, 2);
    EXPECT_EQ(r.Size().cx, 10);
    // 20 - 2 + 1 = 19 rows, as both edges count.
    EXPECT_EQ(r.Size().cy, 19);
}

TEST(CxRectTest, Offset)
{
    CxRect r(0, 0, 9, 9);
    r.Offset(3, -2);
    ExpectRect(r, 3, -2, 12, 7);
    r.Offset(CxPoint(-3, 2));
    ExpectRect(r, 0, 0, 9, 9);
}

TEST(CxRectTest, IntersectAndUnion)
{
    // Intersect takes the larger left and top and the smaller right and bottom, and stores them
    // even without overlap: 0 to 9 and 10 to 19 give left 10 and right 9, width 0. Union takes the
    // outermost edges and does not skip an empty argument, so the third case starts at 0 and not
    // at 10.
    struct Case {
        CxRect a, b;
        int overlaps;
        CxRect inter, uni;
    } cases[] = {
        {{0, 0, 9, 9}, {10, 0, 19, 9}, 0, {10, 0, 9, 9}, {0, 0, 19, 9}},
        {{0, 0, 9, 9}, {5, 5, 14, 14}, 1, {5, 5, 9, 9}, {0, 0, 14, 14}},
        {{10, 10, 20, 20}, {0, 0, -1, -1}, 0, {10, 10, -1, -1}, {0, 0, 20, 20}},
        {{2, 2, 2, 2}, {0, 0, 4, 4}, 1, {2, 2, 2, 2}, {0, 0, 4, 4}},
    };
    for (const Case& c : cases) {
        CxRect r;
        EXPECT_EQ(r.Intersect(c.a, c.b), c.overlaps);
        ExpectRect(r, c.inter.left, c.inter.top, c.inter.right, c.inter.bottom);
        r.Union(c.a, c.b);
        ExpectRect(r, c.uni.left, c.uni.top, c.uni.right, c.uni.bottom);
    }
    // Either argument may be the rectangle itself.
    CxRect self(0, 0, 9, 9);
    EXPECT_EQ(self.Intersect(self, CxRect(5, -5, 20, 4)), 1);
    // The top is the larger of 0 and -5, the bottom the smaller of 9 and 4.
    ExpectRect(self, 5, 0, 9, 4);
    self.Union(CxRect(-1, -1, 0, 0), self);
    ExpectRect(self, -1, -1, 9, 4);
}

TEST(CxPointTest, DefaultAndDifference)
{
    CxPoint p;
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    ST_POINT q = {3, -4};
    CxPoint d = CxPoint(10, 10) - q;
    EXPECT_EQ(d.x, 7);
    EXPECT_EQ(d.y, 14);
}

TEST(CxVectorTest, ArithmeticLengthAndNormalize)
{
    CxVector v;
    EXPECT_EQ(v.x, 0.0f);
    // A zero vector has no direction and must stay as it is; dividing by its length would give
    // NaN.
    v.Normalize();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
    v += CxVector(3.0f, 4.0f, 0.0f);
    EXPECT_FLOAT_EQ(v.Length(), 5.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
    v *= 2.0f;
    EXPECT_FLOAT_EQ(v.Length(), 2.0f);
    // A short vector is not a zero vector: length 0.001 must still be scaled to 1.
    CxVector tiny(0.0f, 0.0f, 1e-3f);
    tiny.Normalize();
    EXPECT_FLOAT_EQ(tiny.z, 1.0f);
}

} // namespace
