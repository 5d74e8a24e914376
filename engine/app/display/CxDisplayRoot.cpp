// The display root, the dirty-rectangle list and the back-to-front redraw of the
// tree, with drawing and hit testing of display objects.
#include "app/display/CxDisplayObject.h"
#include "graphics/CxSurf.h"

CxDisplayObject* g_pRootObject = nullptr;
CxLinkedList<CxRect> g_DirtyRects;

namespace {

// Moves every queued node into out (which must be empty) without allocating.
void TakeDirtyRects(CxLinkedList<CxRect>& out)
{
    out.m_pHead = g_DirtyRects.m_pHead;
    out.m_pTail = g_DirtyRects.m_pTail;
    out.m_nCount = g_DirtyRects.m_nCount;
    g_DirtyRects.m_pHead = nullptr;
    g_DirtyRects.m_pTail = nullptr;
    g_DirtyRects.m_nCount = 0;
}

} // namespace

void AddDirtyRect(const CxRect& r)
{
    if (!g_pRootObject)
        return;
    CxRect rootRect;
    g_pRootObject->GetRect(rootRect);
    CxRect cur;
    if (!cur.Intersect(r, rootRect))
        return;

    // Each merge may make the rectangle overlap one already passed: rescan.
    bool merged = true;
    while (merged) {
        merged = false;
        for (CxListNode<CxRect>* node = g_DirtyRects.GetHead(); node; node = node->m_pNext) {
            CxRect overlap;
            if (overlap.Intersect(node->m_Data, cur)) {
                cur.Union(cur, node->m_Data);
                g_DirtyRects.Remove(node);
                merged = true;
                break;
            }
        }
    }
    g_DirtyRects.AddTail(cur);
}

void ClearDirtyRects() { g_DirtyRects.RemoveAll(); }

void RedrawDirtyRects(CxDrawSurface* pSurface)
{
    if (!pSurface || g_DirtyRects.IsEmpty())
        return;
    // The walk owns its nodes: a draw that queues or clears rectangles (or runs a
    // nested frame) works on the list of the next frame.
    CxLinkedList<CxRect> rects;
    TakeDirtyRects(rects);
    for (CxListNode<CxRect>* node = rects.GetHead(); node; node = node->m_pNext) {
        CxDisplayObject* root = g_pRootObject;
        if (!root || !root->IsShown())
            continue;
        CxRect rootRect;
        root->GetRect(rootRect);
        CxRect dirty;
        if (dirty.Intersect(node->m_Data, rootRect))
            root->Draw(pSurface, &dirty);
    }
}

void InitRootDisplayObject(CxDrawSurface* pSurface)
{
    if (!pSurface)
        return;
    if (!g_pRootObject)
        g_pRootObject = new CxDisplayObject;
    if (!g_pRootObject)
        return;
    const int32_t w = pSurface->GetWidth();
    const int32_t h = pSurface->GetHeight();
    g_pRootObject->SetSize(w, h);
    g_pRootObject->Show(0, 0, KIV_ANCHOR_TOPLEFT);
    AddDirtyRect(CxRect(0, 0, w - 1, h - 1));
}

void DestroyRootDisplayObject()
{
    delete g_pRootObject;
    g_pRootObject = nullptr;
}

// ---------------------------------------------------------------------------
// Drawing and hit testing

void CxDisplayObject::Draw(CxDrawSurface* pSurface, const CxRect* pDirty)
{
    if (!pDirty || pDirty->IsEmpty())
        return;
    for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
        if (!child->IsShown())
            continue;
        CxRect r;
        child->GetRect(r);
        if (!r.Intersect(r, *pDirty))
            continue;
        r.Offset(-child->m_ptPosition.x, -child->m_ptPosition.y);
        child->Draw(pSurface, &r);
    }
}

CxDisplayObject* CxDisplayObject::HitTest(const CxPoint& screenPt, uint32_t nKindMask)
{
    CxRect own(0, 0, m_Size.cx - 1, m_Size.cy - 1);
    ClientToScreen(own);
    if (screenPt.x < own.left || screenPt.x > own.right || screenPt.y < own.top || screenPt.y > own.bottom)
        return nullptr;
    CxDisplayObject* hit = (m_nKind & nKindMask) == nKindMask ? this : nullptr;
    // Later children lie on top: the last answer wins.
    for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
        if (!child->IsShown() || (child->m_nKind & nKindMask) != nKindMask)
            continue;
        CxDisplayObject* childHit = child->HitTest(screenPt, nKindMask);
        if (childHit)
            hit = childHit;
    }
    return hit;
}

void CxDisplayObject::GetTotalBounds(CxRect& out) const
{
    out.Set(0, 0, m_Size.cx - 1, m_Size.cy - 1);
    for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
        CxRect bounds;
        child->GetTotalBounds(bounds);
        bounds.Offset(child->m_ptPosition.x, child->m_ptPosition.y);
        out.Union(out, bounds);
    }
}
