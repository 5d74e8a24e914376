// Merging of a present's rectangle with the cursor's new and old rectangles.
#include "app/screen/CxCursorPresent.h"

namespace {

bool Overlap(const CxRect& a, const CxRect& b)
{
    CxRect r;
    return r.Intersect(a, b) != 0;
}

// Needs nExtra reset beforehand; one plan adds two rectangles at most, and empty ones take no
// slot.
void AddExtra(ST_CURSOR_PRESENT& out, const CxRect& r)
{
    if (!r.IsEmpty())
        out.rcExtra[out.nExtra++] = r;
}

} // namespace

CxRect PresentArea(const CxRect* pRect, int32_t nWidth, int32_t nHeight)
{
    // Right and bottom are inclusive: 640 x 480 gives (0, 0, 639, 479).
    const CxRect whole(0, 0, nWidth - 1, nHeight - 1);
    if (!pRect)
        return whole;
    CxRect r;
    r.Intersect(*pRect, whole);
    return r;
}

void PlanCursorPresent(const CxRect& r, const CxRect& rcNew, const CxRect& rcOld, ST_CURSOR_PRESENT& out)
{
    out.rcMain = r;
    out.nExtra = 0;
    bool bNewMerged = false;
    bool bOldMerged = false;
    if (Overlap(out.rcMain, rcNew)) {
        out.rcMain.Union(out.rcMain, rcNew);
        bNewMerged = true;
    }
    if (Overlap(out.rcMain, rcOld)) {
        out.rcMain.Union(out.rcMain, rcOld);
        bOldMerged = true;
        // Taking in the old rectangle may have grown the main one onto a new rectangle it missed
        // before: main (0, 0, 9, 9), old (8, 8, 20, 20) and new (15, 15, 27, 27) end as (0, 0, 27,
        // 27) without extras.
        if (Overlap(out.rcMain, rcNew)) {
            out.rcMain.Union(out.rcMain, rcNew);
            bNewMerged = true;
        }
    }
    if (!bNewMerged) {
        CxRect b = rcNew;
        // Overlapping cursor positions, as after a short move, share one extra rectangle.
        if (Overlap(rcNew, rcOld)) {
            b.Union(rcNew, rcOld);
            bOldMerged = true;
        }
        AddExtra(out, b);
    }
    if (!bOldMerged)
        AddExtra(out, rcOld);
}
