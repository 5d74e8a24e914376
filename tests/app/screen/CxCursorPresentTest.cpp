// The rectangles a present covers around the engine cursor: what merges into the
// requested rectangle, what is presented on its own, and the clipped area.
#include "app/screen/CxCursorPresent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Default-constructed, this stands for a missing request or old cursor and also for an expected
// empty main rectangle.
const CxRect kNone;

bool Same(const CxRect& a, const CxRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(CursorPresentTest, NewAndOldRectanglesMergeOrStandAlone)
{
    // The fifth case depends on order: the request ends at 10 and the new rectangle starts at 18,
    // so they don't meet. The old one, 8 to 20, overlaps both; merging it first stretches the
    // request to 20, which then reaches the new one and ends at 25.
    struct Case {
        const char* what;
        CxRect r, rcNew, rcOld;
        CxRect main;
        std::vector<CxRect> extra;
    } cases[] = {
        {"cursor only", kNone, CxRect(10, 10, 20, 30), kNone, kNone, {CxRect(10, 10, 20, 30)}},
        {"both inside", CxRect(0, 0, 50, 50), CxRect(5, 5, 9, 9), CxRect(40, 40, 45, 45), CxRect(0, 0, 50, 50), {}},
        {"new and old touch each other only",
         CxRect(0, 0, 5, 5),
         CxRect(30, 30, 40, 40),
         CxRect(35, 35, 45, 45),
         CxRect(0, 0, 5, 5),
         {CxRect(30, 30, 45, 45)}},
        {"apart",
         CxRect(0, 0, 5, 5),
         CxRect(30, 30, 40, 40),
         CxRect(10, 20, 12, 22),
         CxRect(0, 0, 5, 5),
         {CxRect(30, 30, 40, 40), CxRect(10, 20, 12, 22)}},
        {"old grows the request onto the new",
         CxRect(0, 0, 10, 10),
         CxRect(18, 18, 25, 25),
         CxRect(8, 8, 20, 20),
         CxRect(0, 0, 25, 25),
         {}},
        {"new merges, old apart",
         CxRect(0, 0, 10, 10),
         CxRect(5, 5, 15, 15),
         CxRect(40, 40, 44, 44),
         CxRect(0, 0, 15, 15),
         {CxRect(40, 40, 44, 44)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ST_CURSOR_PRESENT plan;
        PlanCursorPresent(c.r, c.rcNew, c.rcOld, plan);
        // Any two empty rectangles count as equal, because their coordinates may differ.
        EXPECT_TRUE(Same(plan.rcMain, c.main) || (plan.rcMain.IsEmpty() && c.main.IsEmpty()));
        // The count must match before the loop, which indexes c.extra by plan.nExtra.
        ASSERT_EQ(plan.nExtra, int(c.extra.size()));
        for (int i = 0; i < plan.nExtra; i++)
            EXPECT_TRUE(Same(plan.rcExtra[i], c.extra[size_t(i)])) << i;
    }
}

TEST(CursorPresentTest, TheAreaIsTheScreenOrTheRectangleClippedToIt)
{
    // Right and bottom are inclusive, so a 64 x 48 screen ends at 63,47.
    EXPECT_TRUE(Same(PresentArea(nullptr, 64, 48), CxRect(0, 0, 63, 47)));
    const CxRect partly(-5, 40, 10, 60);
    // Left -5 becomes 0 and bottom 60 becomes 47; the other two edges already lie on the screen.
    EXPECT_TRUE(Same(PresentArea(&partly, 64, 48), CxRect(0, 40, 10, 47)));
    const CxRect outside(70, 0, 80, 10);
    EXPECT_TRUE(PresentArea(&outside, 64, 48).IsEmpty());
}

} // namespace
