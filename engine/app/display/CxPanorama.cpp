// CxPanorama and its inner picture sprite CPanEx: wrap-around drawing, hit
// testing and coordinates, the view position and the freeze view.
#include "app/display/CxPanorama.h"
#include "foundation/kivmisc.h"

#include <climits>

// ---------------------------------------------------------------------------
// CPanEx

CPanEx::~CPanEx() {}

int32_t CPanEx::PictureWidth() const { return m_pImage ? m_pImage->GetWidth() : 0; }

CxSize CPanEx::ViewSize() const { return m_pParent ? CxSize(m_pParent->Width(), m_pParent->Height()) : CxSize(0, 0); }

// True once the window reaches the picture's right edge. With a picture 1000 wide and a view 300
// wide, that is from view x 700 on.
bool CPanEx::WindowWraps() const
{
    const int32_t w = PictureWidth();
    return w > 0 && -m_ptPosition.x >= w - ViewSize().cx;
}

// Folds x back into one picture width, so a point near the picture's start lands after its end.
// With width 1000 and position -900, x 50 gives -850, then 150. The 64-bit sum cannot overflow.
void CPanEx::ClientToParent(CxPoint& pt) const
{
    int64_t x = int64_t(pt.x) + m_ptPosition.x;
    pt.y += m_ptPosition.y;
    const int32_t w = PictureWidth();
    if (w > 0)
        x = (x + w) % w; // negative only for points more than w left of the picture
    pt.x = int32_t(x);
}

// Adds the position without the modulo of ClientToParent: a rectangle that runs past the picture's
// end must keep its place and width.
void CPanEx::ToScreen(CxRect& r) const
{
    r.Offset(m_ptPosition);
    if (m_pParent)
        m_pParent->ClientToScreen(r);
}

// Works in picture coordinates until the last step. A null child leaves out untouched.
void CPanEx::GetChildScreenRect(const CxDisplayObject* pChild, CxRect& out) const
{
    if (!pChild)
        return;
    pChild->GetRect(out);
    const int32_t w = PictureWidth();
    if (w > 0) {
        const CxSize view = ViewSize();
        const CxRect window(-m_ptPosition.x, -m_ptPosition.y, -m_ptPosition.x + view.cx - 1,
                            -m_ptPosition.y + view.cy - 1);
        // Brings a child placed up to one width outside the picture back to a left edge within it.
        if (out.left < 0)
            out.Offset(w, 0);
        else if (out.left >= w)
            out.Offset(-w, 0);
        CxRect meet;
        // Picks the copy the window shows. With width 1000 and window 900 to 1199, a child at 50
        // to 99 misses and moves to 1050 to 1099. When the window does not wrap, the child can
        // only show by overhanging the picture's end, hence the step left.
        if (!meet.Intersect(out, window))
            out.Offset(WindowWraps() ? w : -w, 0);
    }
    ClientToScreen(out);
}

CxDisplayObject* CPanEx::HitTest(const CxPoint& screenPt, uint32_t nKindMask)
{
    CxRect own(0, 0, m_Size.cx - 1, m_Size.cy - 1);
    ToScreen(own);
    if (screenPt.x < own.left || screenPt.x > own.right || screenPt.y < own.top || screenPt.y > own.bottom)
        return nullptr;
    CxDisplayObject* hit = (m_nKind & nKindMask) == nKindMask ? this : nullptr;
    const int32_t shift = WindowWraps() ? PictureWidth() : 0;
    // Must be undone on every way out: a return inside the loop would leave the picture one width
    // off.
    m_ptPosition.x += shift; // for the search only
    for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
        if (!child->IsShown() || (child->GetKind() & nKindMask) != nKindMask)
            continue;
        CxDisplayObject* childHit = child->HitTest(screenPt, nKindMask);
        if (childHit)
            hit = childHit;
    }
    m_ptPosition.x -= shift;
    return hit;
}

// Takes r in this object's coordinates and reads the picture nShift further left: r from 1000 to
// 1199 with shift 1000 copies columns 0 to 199. The colour key comes from the parent when that is
// a sprite, since it is the panorama that callers set up.
void CPanEx::BlitPart(CxDrawSurface* pSurface, const CxRect& r, int32_t nShift) const
{
    if (r.IsEmpty())
        return;
    CxRect src = r;
    src.Offset(-nShift, 0);
    CxRect dest = r;
    ToScreen(dest);
    const CxSprite* panorama = dynamic_cast<const CxSprite*>(m_pParent);
    const int32_t key = panorama ? panorama->GetColorKey() : m_nColorKey;
    m_pImage->Blt(pSurface, &dest, &src, key, &m_Effect);
}

void CPanEx::DrawWrapped(CxDisplayObject* pChild, CxDrawSurface* pSurface, const CxRect& dirty) const
{
    // Every child is contained (clipped to its own rectangle) in this system, so
    // only the wrapped places of its rectangle are tried.
    const int32_t w = PictureWidth();
    const CxPoint home = pChild->GetPosition();
    CxRect r;
    pChild->GetRect(r);
    const int32_t shifts[] = {0, w, -w};
    for (int32_t shift : shifts) {
        CxRect clip = r;
        clip.Offset(shift, 0);
        if (!clip.Intersect(clip, dirty)) {
            // Without a picture all three shifts are 0, so one miss settles it.
            if (w <= 0)
                return;
            continue;
        }
        // Turns the clip into the child's own coordinates at the shifted place. A child at x 50,
        // 50 wide, shifted by 1000, has clip 1050 to 1099, which becomes 0 to 49. Its position is
        // then moved only for the draw and put back.
        clip.Offset(-(home.x + shift), -home.y);
        pChild->SetPosition(home.x + shift, home.y, KIV_ANCHOR_TOPLEFT);
        pChild->Draw(pSurface, &clip);
        pChild->SetPosition(home, KIV_ANCHOR_TOPLEFT);
        return;
    }
}

void CPanEx::Draw(CxDrawSurface* pSurface, const CxRect* pDirty)
{
    if (m_nError || !pDirty || pDirty->IsEmpty())
        return;
    const int32_t w = PictureWidth();
    if (m_pImage && pSurface && w > 0) {
        // The picture, then its start again after its end.
        CxRect first(0, 0, w - 1, m_pImage->GetHeight() - 1);
        if (first.Intersect(first, *pDirty))
            BlitPart(pSurface, first, 0);
        // This strip is as wide as the view, because SetImage makes the object that much wider
        // than the picture.
        CxRect second(w, 0, m_Size.cx - 1, m_Size.cy - 1);
        if (second.Intersect(second, *pDirty))
            BlitPart(pSurface, second, w);
    }
    for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
        if (child->IsShown())
            DrawWrapped(child, pSurface, *pDirty);
    }
}

// ---------------------------------------------------------------------------
// CxPanorama

CxPanorama::CxPanorama() { AddChild(&m_Inner); }

CxPanorama::~CxPanorama() { CxSprite::FreeImage(); }

// Other children go into the inner sprite, so they scroll and wrap with the picture. The inner
// sprite itself must take the base route, or it would become its own child.
int32_t CxPanorama::AddChild(CxDisplayObject* pChild)
{
    if (pChild == &m_Inner)
        return CxSprite::AddChild(pChild);
    if (pChild)
        m_Inner.AddChild(pChild);
    return m_nError;
}

void CxPanorama::Draw(CxDrawSurface* pSurface, const CxRect* pDirty)
{
    if (!m_pImage) {
        CxSprite::Draw(pSurface, pDirty);
        return;
    }
    // Frozen: the freeze view alone.
    const bool attached = m_Inner.GetParent() == this;
    // With the inner sprite attached, the base draw would paint the live picture and its children
    // over the freeze view.
    if (attached)
        m_Inner.Detach();
    CxSprite::Draw(pSurface, pDirty);
    if (attached)
        CxSprite::AddChild(&m_Inner);
}

void CxPanorama::DropFreezeView()
{
    if (!m_pImage)
        return;
    // m_Size is the view size that MoveView and Freeze reckon with, so it must survive the loss of
    // the image.
    const CxSize size = m_Size;
    CxSprite::FreeImage(); // queues the panorama's rectangle: the live view shows again
    m_Size = size;
}

int32_t CxPanorama::SetImage(CxDrawSurface* pSurface, int32_t nFrames)
{
    DropFreezeView();
    const int32_t result = m_Inner.SetImage(pSurface, nFrames);
    // The extra view width leaves room for the repeated start: 1000 plus 300 gives 1300, and the
    // furthest window, at x 999, ends at 1298. The Show below resets the view to the picture's
    // origin.
    m_Inner.SetSize(GetPanWidth() + m_Size.cx, GetPanHeight());
    CxSprite::AddChild(&m_Inner);
    m_Inner.Show(0, 0, KIV_ANCHOR_TOPLEFT);
    return result ? result : m_nError;
}

int32_t CxPanorama::Load(const char* pszPath, int32_t nFrames)
{
    CxDrawSurface* surface = new CxDrawSurface;
    if (!surface) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxDrawSurface for CxSprite::Load(%s)",
                 pszPath ? pszPath : "");
        return m_nError;
    }
    const int32_t result = surface->Load(pszPath, 0); // the surface reports its own failure
    // A failed load leaves the current picture and any freeze view in place, since SetImage is not
    // reached.
    if (result != 0) {
        delete surface;
        return result;
    }
    return SetImage(surface, nFrames);
}

// Gives the panorama's picture even while frozen; the freeze view sits in the panorama's own
// m_pImage.
CxDrawSurface* CxPanorama::GetImage() const { return m_Inner.GetImage(); }

void CxPanorama::SetEffectType(int32_t nOp) { m_Inner.SetEffectType(nOp); }

int32_t CxPanorama::GetEffectType() const { return m_Inner.GetEffectType(); }

void CxPanorama::SetEffect(const ST_BLIT_EFFECT* pFx) { m_Inner.SetEffect(pFx); }

void CxPanorama::GetEffect(ST_BLIT_EFFECT* pOut) const { m_Inner.GetEffect(pOut); }

int32_t CxPanorama::GetPanWidth() const { return GetImage() ? GetImage()->GetWidth() : 0; }

int32_t CxPanorama::GetPanHeight() const { return GetImage() ? GetImage()->GetHeight() : 0; }

// ---------------------------------------------------------------------------
// View position

void CxPanorama::GetViewPos(CxPoint& out) const
{
    // The view position is the inner sprite's position negated: scrolling right moves the picture
    // left.
    const CxPoint pos = m_Inner.GetPosition();
    out = CxPoint(-pos.x, -pos.y);
}

// Clamps y and wraps x. The lower bound on y comes last: a picture 200 high in a view 300 high
// gives a maximum of -100, which ends as 0. The remainder keeps the sign of x, so with width 1000,
// -30 becomes 970.
int32_t CxPanorama::MoveView(int64_t x, int64_t y)
{
    const int64_t maxY = int64_t(GetPanHeight()) - m_Size.cy;
    if (y > maxY)
        y = maxY;
    if (y < 0)
        y = 0; // also for a picture shorter than the view
    const int32_t w = GetPanWidth();
    if (w > 0) {
        x %= w;
        if (x < 0)
            x += w;
    } else if (x > INT32_MAX || x < -int64_t(INT32_MAX)) {
        // The range is symmetric so that the negation below still fits 32 bits.
        x = x > 0 ? INT32_MAX : -int64_t(INT32_MAX); // no picture: no wrap
    }
    const CxPoint at(int32_t(-x), int32_t(-y));
    const CxPoint now = m_Inner.GetPosition();
    if (now.x != at.x || now.y != at.y)
        m_Inner.Show(at, KIV_ANCHOR_TOPLEFT);
    return m_nError;
}

int32_t CxPanorama::SetViewPos(int32_t x, int32_t y) { return MoveView(x, y); }

int32_t CxPanorama::SetViewPos(const CxPoint& pt) { return SetViewPos(pt.x, pt.y); }

// The 64-bit difference lets MoveView wrap it: from x 20, scrolling 50 left in a picture 1000 wide
// gives -30, then 970.
int32_t CxPanorama::ScrollLeft(int32_t n)
{
    CxPoint v;
    GetViewPos(v);
    return MoveView(int64_t(v.x) - n, v.y);
}

int32_t CxPanorama::ScrollRight(int32_t n) { return ScrollLeft(int32_t(0u - uint32_t(n))); }

int32_t CxPanorama::ScrollUp(int32_t n)
{
    CxPoint v;
    GetViewPos(v);
    return MoveView(v.x, int64_t(v.y) - n);
}

int32_t CxPanorama::ScrollDown(int32_t n) { return ScrollUp(int32_t(0u - uint32_t(n))); }

// ---------------------------------------------------------------------------
// Freeze view

int32_t CxPanorama::Freeze()
{
    // Any earlier freeze view goes first, even if no new one can be made.
    DropFreezeView();
    CxDrawSurface* picture = m_Inner.GetImage();
    if (!picture || m_Size.cx < 1 || m_Size.cy < 1)
        return m_nError; // nothing to show
    CxDrawSurface* view = new CxDrawSurface;
    if (!view) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a CxPanorama Freeze View");
        return m_nError;
    }
    view->CreateSurface(m_Size.cx, m_Size.cy, picture->GetBitsPerPixel(), -1);
    view->SetPixelFormat(picture->GetPixelFormat());
    if (picture->GetBitsPerPixel() <= 8)
        view->SetPalette(picture->GetPalette());
    // One check covers the creation, format and palette steps above.
    if (view->m_nError) {
        const int32_t result = view->m_nError; // reported by the surface
        delete view;
        return result;
    }
    // Drawing places pixels at screen coordinates: for the draw, the panorama
    // stands at the screen's origin, so the window lands at the view's origin.
    CxPoint origin;
    ClientToScreen(origin);
    const CxPoint home = m_ptPosition;
    // With a screen origin of (110, 70) and a position of (10, 20), this gives (-100, -50), which
    // puts the panorama at screen (0, 0).
    m_ptPosition = CxPoint(home.x - origin.x, home.y - origin.y);
    CxPoint v;
    GetViewPos(v);
    const CxRect window(v.x, v.y, v.x + m_Size.cx - 1, v.y + m_Size.cy - 1);
    // Draws the children along with the picture, so both stand still in the freeze view.
    m_Inner.Draw(view, &window);
    m_ptPosition = home;
    // Storing the view as the panorama's own image is what switches Draw to the frozen path. The
    // position must be restored before this.
    return CxSprite::SetImage(view, 1);
}

int32_t CxPanorama::Unfreeze()
{
    DropFreezeView();
    return m_nError;
}
