// Display objects: position and anchors, size, coordinate conversion, showing
// and hiding (which queue dirty rectangles and never draw).
#include "app/display/CxDisplayObject.h"

// Converts between anchors, parent coordinates and screen coordinates, and turns showing, hiding
// and resizing into queued dirty rectangles. A position is the top-left corner relative to the
// parent, so screen coordinates come from adding up positions along the parent chain. Right and
// bottom edges are inclusive, x + width - 1. SetPosition, SetSize and SetRect only store values;
// Show, Hide and Resize also queue the areas that change, and they must queue the old area before
// position or size is overwritten.
CxPoint CxDisplayObject::TopLeftFromAnchor(const CxPoint& pt, int nAnchor) const
{
    const int32_t w = m_Size.cx;
    const int32_t h = m_Size.cy;
    CxPoint tl = pt;
    switch (nAnchor) {
    case KIV_ANCHOR_TOPLEFT:
        break;
    case KIV_ANCHOR_TOPRIGHT:
        // The right edge is the last pixel inside, hence the + 1: with width 100 an anchor x of
        // 109 gives left 10, covering 10 to 109.
        tl.x = pt.x - w + 1;
        break;
    case KIV_ANCHOR_BOTTOMLEFT:
        tl.y = pt.y - h + 1;
        break;
    case KIV_ANCHOR_BOTTOMRIGHT:
        tl.x = pt.x - w + 1;
        tl.y = pt.y - h + 1;
        break;
    case KIV_ANCHOR_LEFT:
        // Halves are truncated just as in GetPosition, so odd sizes convert back exactly: height 5
        // at y 20 has its middle at 22, and 22 - 2 is 20 again.
        tl.y = pt.y - h / 2;
        break;
    case KIV_ANCHOR_RIGHT:
        tl.x = pt.x - w + 1;
        tl.y = pt.y - h / 2;
        break;
    case KIV_ANCHOR_TOP:
        tl.x = pt.x - w / 2;
        break;
    case KIV_ANCHOR_BOTTOM:
        tl.x = pt.x - w / 2;
        tl.y = pt.y - h + 1;
        break;
    case KIV_ANCHOR_CENTER:
        tl.x = pt.x - w / 2;
        tl.y = pt.y - h / 2;
        break;
    default:
        break;
    }
    return tl;
}

int32_t CxDisplayObject::SetPosition(const CxPoint& pt, int nAnchor) { return SetPosition(pt.x, pt.y, nAnchor); }

int32_t CxDisplayObject::SetPosition(int32_t x, int32_t y, int nAnchor)
{
    // An unknown anchor leaves the position unchanged, while Show treats it as top-left.
    if (nAnchor < KIV_ANCHOR_TOPLEFT || nAnchor > KIV_ANCHOR_CENTER)
        return m_nError;
    m_ptPosition = TopLeftFromAnchor(CxPoint(x, y), nAnchor);
    return m_nError;
}

CxPoint CxDisplayObject::GetPosition() const { return m_ptPosition; }

// The inverse of TopLeftFromAnchor for the same size. An unknown anchor leaves out untouched.
void CxDisplayObject::GetPosition(CxPoint& out, int nAnchor) const
{
    const int32_t x = m_ptPosition.x;
    const int32_t y = m_ptPosition.y;
    const int32_t right = x + m_Size.cx - 1;
    const int32_t bottom = y + m_Size.cy - 1;
    const int32_t midX = x + m_Size.cx / 2;
    const int32_t midY = y + m_Size.cy / 2;
    switch (nAnchor) {
    case KIV_ANCHOR_TOPLEFT:
        out = CxPoint(x, y);
        break;
    case KIV_ANCHOR_TOPRIGHT:
        out = CxPoint(right, y);
        break;
    case KIV_ANCHOR_BOTTOMLEFT:
        out = CxPoint(x, bottom);
        break;
    case KIV_ANCHOR_BOTTOMRIGHT:
        out = CxPoint(right, bottom);
        break;
    case KIV_ANCHOR_LEFT:
        out = CxPoint(x, midY);
        break;
    case KIV_ANCHOR_RIGHT:
        out = CxPoint(right, midY);
        break;
    case KIV_ANCHOR_TOP:
        out = CxPoint(midX, y);
        break;
    case KIV_ANCHOR_BOTTOM:
        out = CxPoint(midX, bottom);
        break;
    case KIV_ANCHOR_CENTER:
        out = CxPoint(midX, midY);
        break;
    default:
        break;
    }
}

int32_t CxDisplayObject::SetSize(const CxSize& size) { return SetSize(size.cx, size.cy); }

int32_t CxDisplayObject::SetSize(int32_t nWidth, int32_t nHeight)
{
    m_Size = CxSize(nWidth, nHeight);
    return m_nError;
}

void CxDisplayObject::GetSize(CxSize& out) const { out = m_Size; }

CxSize CxDisplayObject::GetSize() const { return m_Size; }

int32_t CxDisplayObject::GetWidth() const { return m_Size.cx; }

int32_t CxDisplayObject::GetHeight() const { return m_Size.cy; }

// GetWidth is virtual, so an override changes centring and clipping, which ask Width; GetRect,
// ScreenRectAt and the anchors read m_Size directly.
int32_t CxDisplayObject::Width() const { return GetWidth(); }

int32_t CxDisplayObject::Height() const { return GetHeight(); }

void CxDisplayObject::GetRect(CxRect& out) const
{
    out.Set(m_ptPosition.x, m_ptPosition.y, m_ptPosition.x + m_Size.cx - 1, m_ptPosition.y + m_Size.cy - 1);
}

int32_t CxDisplayObject::SetRect(const CxRect& r)
{
    SetPosition(r.TopLeft(), KIV_ANCHOR_TOPLEFT);
    return SetSize(r.Size());
}

// ---------------------------------------------------------------------------
// Coordinates

void CxDisplayObject::ClientToParent(CxPoint& pt) const
{
    pt.x += m_ptPosition.x;
    pt.y += m_ptPosition.y;
}

void CxDisplayObject::ClientToScreen(CxPoint& pt) const
{
    // The walk includes this object and the root: a point (0, 0) in an object at (5, 5) inside a
    // parent at (100, 50), itself in a root at (0, 0), becomes (105, 55).
    for (const CxDisplayObject* p = this; p; p = p->m_pParent)
        p->ClientToParent(pt);
}

void CxDisplayObject::ScreenToClient(CxPoint& pt) const
{
    CxPoint origin;
    // Converts the object's own corner to the screen and subtracts it; this relies on a default
    // CxPoint being (0, 0).
    ClientToScreen(origin);
    pt.x -= origin.x;
    pt.y -= origin.y;
}

void CxDisplayObject::ClientToScreen(CxRect& r) const
{
    CxPoint tl = r.TopLeft();
    ClientToScreen(tl);
    // Only the corner is converted and the rectangle shifted by the difference, so its size stays
    // the same.
    r.Offset(tl.x - r.left, tl.y - r.top);
}

void CxDisplayObject::ScreenToClient(CxRect& r) const
{
    CxPoint tl = r.TopLeft();
    ScreenToClient(tl);
    r.Offset(tl.x - r.left, tl.y - r.top);
}

void CxDisplayObject::GetVisibleRect(CxRect& out) const
{
    out.Set(0, 0, Width() - 1, Height() - 1);
    ClientToScreen(out);
    // Clips in screen coordinates, where all ancestors can be compared. An object 100 wide at x
    // -20 in a parent 50 wide at screen x 0 covers -20 to 79, is cut to 0 to 49, and comes back as
    // 20 to 69. Shown flags and covering siblings play no part.
    for (const CxDisplayObject* p = m_pParent; p; p = p->m_pParent) {
        CxRect ancestor(0, 0, p->Width() - 1, p->Height() - 1);
        p->ClientToScreen(ancestor);
        out.Intersect(out, ancestor);
    }
    ScreenToClient(out);
}

void CxDisplayObject::GetChildScreenRect(const CxDisplayObject* pChild, CxRect& out) const
{
    if (!pChild)
        return;
    // GetRect answers in the coordinates of the child's parent, so pChild must be a direct child
    // of this object.
    pChild->GetRect(out);
    ClientToScreen(out);
}

// ---------------------------------------------------------------------------
// Showing and hiding

int CxDisplayObject::IsShown() const { return (m_nFlags & KIV_DOF_SHOWN) != 0; }

// Looks one level up only. An object without a parent gets 0, so showing or hiding it queues
// nothing.
int CxDisplayObject::ParentIsShown() const { return m_pParent && m_pParent->IsShown(); }

CxRect CxDisplayObject::ScreenRectAt(const CxPoint& topLeft) const
{
    CxPoint tl = topLeft;
    // The point is in the parent's coordinates, so the conversion starts at the parent and leaves
    // out this object's own position.
    if (m_pParent)
        m_pParent->ClientToScreen(tl);
    return CxRect(tl.x, tl.y, tl.x + m_Size.cx - 1, tl.y + m_Size.cy - 1);
}

int32_t CxDisplayObject::Show(int32_t x, int32_t y, int nAnchor)
{
    if (nAnchor < KIV_ANCHOR_TOPLEFT || nAnchor > KIV_ANCHOR_CENTER)
        nAnchor = KIV_ANCHOR_TOPLEFT;
    const CxPoint tl = TopLeftFromAnchor(CxPoint(x, y), nAnchor);
    if (ParentIsShown()) {
        // Hide works out its rectangle from m_ptPosition, so it has to run before the new position
        // is stored. Moving a 20 by 20 object from x 10 to 15 queues 10 to 29, then 15 to 34. At
        // an unchanged position one rectangle is enough.
        if (tl.x != m_ptPosition.x || tl.y != m_ptPosition.y)
            Hide(); // queues the area it leaves
        AddDirtyRect(ScreenRectAt(tl));
    }
    SetPosition(tl, KIV_ANCHOR_TOPLEFT);
    // Set even under a hidden parent, so the object appears once the parent is shown.
    m_nFlags |= KIV_DOF_SHOWN;
    return m_nError;
}

int32_t CxDisplayObject::Show(const CxPoint& pt, int nAnchor) { return Show(pt.x, pt.y, nAnchor); }

int32_t CxDisplayObject::Show() { return Show(m_ptPosition, KIV_ANCHOR_TOPLEFT); }

int32_t CxDisplayObject::ShowAt(int32_t x, int32_t y) { return Show(x, y, KIV_ANCHOR_TOPLEFT); }

int32_t CxDisplayObject::Hide()
{
    // An object already hidden queues nothing. The flags of the children are not touched, so they
    // reappear with this object.
    if (!IsShown())
        return m_nError;
    m_nFlags &= ~KIV_DOF_SHOWN;
    if (ParentIsShown())
        AddDirtyRect(ScreenRectAt(m_ptPosition));
    return m_nError;
}

int32_t CxDisplayObject::CenterInParent()
{
    if (!m_pParent)
        return ShowAt(0, 0);
    // Also shows the object. One larger than its parent gets a negative offset: width 200 in 100
    // gives -50.
    return ShowAt((m_pParent->Width() - Width()) / 2, (m_pParent->Height() - Height()) / 2);
}

void CxDisplayObject::OnResize(const CxSize&) {}

int32_t CxDisplayObject::Resize(const CxSize& size)
{
    // The hook runs even when the size is unchanged, and GetSize still returns the old size during
    // it.
    OnResize(size);
    if (size.cx == m_Size.cx && size.cy == m_Size.cy)
        return m_nError;
    // Must come before SetSize, since the rectangle queued for the old area uses m_Size. The Show
    // at the end queues the new area and leaves the object shown, even if it was hidden before.
    Hide();
    SetSize(size);
    const CxPoint pos = m_ptPosition;
    SetPosition(pos, KIV_ANCHOR_TOPLEFT);
    return Show(pos, KIV_ANCHOR_TOPLEFT);
}
