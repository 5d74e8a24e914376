// CxSprite: image ownership, frames, image operations, hit testing and drawing.
#include "app/display/CxSprite.h"
#include "foundation/kivmisc.h"

#include <cstring>

CxSprite::CxSprite()
    : m_pImage(nullptr),
      m_nColorKey(KIV_NO_KEY),
      m_nFrameCount(1),
      m_nFrame(0),
      m_bBorrowed(0),
      m_bPixelHitTest(0)
{
    // The zeroed effect is the same state that SetEffect(nullptr) returns to.
    std::memset(&m_Effect, 0, sizeof m_Effect);
    // Added with |= so that the kind bits set by the base constructor stay.
    m_nKind |= KIV_KIND_SPRITE;
}

CxSprite::~CxSprite() { CxSprite::FreeImage(); }

// ---------------------------------------------------------------------------
// Image ownership

void CxSprite::QueueRedraw()
{
    // Show is called only on a sprite that is shown already, so changing the image or frame of a
    // hidden sprite never makes it visible.
    if (IsShown())
        Show();
}

// Expects a non-null surface and the previous image already released, since m_pImage is simply
// overwritten. It leaves m_bBorrowed alone; the callers settle ownership themselves.
void CxSprite::AdoptImage(CxDrawSurface* pSurface, int32_t nFrames)
{
    m_pImage = pSurface;
    m_FrameSize = pSurface->GetSize();
    pSurface->GetRect(m_rcSource);
    // A strip the frame count does not divide stays one frame.
    m_nFrameCount = 1;
    m_nFrame = 0;
    // Narrows the source rectangle from the whole surface to frame 0. A surface 100 wide with 4
    // frames gets frames 25 wide; with 3 frames the count is refused and the one frame stays 100
    // wide.
    SetFrameCount(nFrames);
    // FreeImage zeroes the size, so a replaced image brings its own frame size. A size given
    // before the first image is kept.
    if (m_Size.cx == 0 || m_Size.cy == 0)
        m_Size = m_FrameSize;
    QueueRedraw();
}

int32_t CxSprite::FreeImage()
{
    if (!m_pImage)
        return m_nError;
    // Must come before the size is zeroed below, while the sprite still covers the area of the old
    // picture.
    QueueRedraw();
    if (!m_bBorrowed)
        delete m_pImage;
    m_bBorrowed = 0;
    m_Size = CxSize(0, 0);
    m_pImage = nullptr;
    return m_nError;
}

// Replaces the image and takes ownership of the new surface. A null surface still frees the old
// image, then reports an error.
int32_t CxSprite::SetImage(CxDrawSurface* pSurface, int32_t nFrames)
{
    if (pSurface && pSurface == m_pImage) {
        // The sprite's own image is re-cut, never freed; who owns it stays the same.
        const int borrowed = m_bBorrowed;
        // Marked borrowed for the moment so that FreeImage resets the size without deleting the
        // surface that is adopted again below.
        m_bBorrowed = 1;
        FreeImage();
        m_bBorrowed = borrowed;
        AdoptImage(pSurface, nFrames);
        return m_nError;
    }
    FreeImage();
    if (!pSurface) {
        SetError(this, KIV_ERR_UNKNOWN, "No image for Sprite");
        return m_nError;
    }
    // FreeImage returns early when there was no image and then leaves the flag as it was, so it is
    // cleared here.
    m_bBorrowed = 0;
    AdoptImage(pSurface, nFrames);
    return m_nError;
}

// The surface stays with its owner, which must keep it alive as long as this sprite shows it. The
// frame count, key and effect are copied, but the current frame starts at 0.
int32_t CxSprite::ShareImage(CxSprite* pOther)
{
    if (!pOther || pOther == this)
        return m_nError;
    // Sharing the image this sprite owns already must not give its ownership away.
    const bool owned = pOther->m_pImage && pOther->m_pImage == m_pImage && !m_bBorrowed;
    SetImage(pOther->m_pImage, pOther->m_nFrameCount);
    m_nColorKey = pOther->m_nColorKey;
    m_Effect = pOther->m_Effect;
    // SetImage has marked a newly taken surface as owned; this corrects it to borrowed unless the
    // sprite owned that same surface before.
    m_bBorrowed = m_pImage && !owned ? 1 : 0;
    return m_nError;
}

int32_t CxSprite::Load(const char* pszPath, int32_t nFrames)
{
    // The old image goes first, so after a failed load the sprite has no image.
    FreeImage();
    CxDrawSurface* surface = new CxDrawSurface;
    if (!surface) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxDrawSurface for CxSprite::Load(%s)",
                 pszPath ? pszPath : "");
        return m_nError;
    }
    // The surface reports its own failure; the caller still learns of it.
    const int32_t result = surface->Load(pszPath, 0);
    if (result != 0) {
        // No sprite has taken the surface yet, so it is deleted here.
        delete surface;
        return result;
    }
    return SetImage(surface, nFrames);
}

int32_t CxSprite::CreateImage(int32_t nWidth, int32_t nHeight, int32_t nBpp)
{
    FreeImage();
    CxDrawSurface* surface = new CxDrawSurface(nWidth, nHeight, nBpp, nullptr, KIV_PF_DEFAULT);
    if (!surface) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxDrawSurface");
        return m_nError;
    }
    if (surface->m_nError != 0) {
        // Read before the delete, because the code lives in the surface.
        const int32_t result = surface->m_nError; // reported by the surface
        delete surface;
        return result;
    }
    surface->FillRect(nullptr, 0);
    m_bBorrowed = 0;
    AdoptImage(surface, 1);
    return m_nError;
}

int32_t CxSprite::Destroy()
{
    Hide();
    Detach();
    return FreeImage();
}

CxDrawSurface* CxSprite::GetImage() const { return m_pImage; }

void CxSprite::SetImagePointer(CxDrawSurface* pSurface) { m_pImage = pSurface; }

// ---------------------------------------------------------------------------
// Frames

int32_t CxSprite::WrapFrame(int32_t nFrame) const
{
    // Keeps the modulo below from dividing by zero.
    const int32_t count = m_nFrameCount > 0 ? m_nFrameCount : 1;
    const int32_t f = nFrame % count;
    // In C++ the remainder takes the sign of the dividend: with 4 frames, -1 gives -1 and becomes
    // 3, while 5 gives 1.
    return f < 0 ? f + count : f;
}

CxRect CxSprite::FrameRect(int32_t nFrame) const
{
    const int32_t fw = m_FrameSize.cx;
    const int32_t left = WrapFrame(nFrame) * fw;
    // Right and bottom are inclusive: frame 2 of width 32 covers columns 64 to 95.
    return CxRect(left, 0, left + fw - 1, m_FrameSize.cy - 1);
}

int32_t CxSprite::SetFrameCount(int32_t nFrames)
{
    // A refused count changes nothing and reports no error. The upper limit is what the 16-bit
    // m_nFrameCount can hold.
    if (!m_pImage || nFrames <= 0 || nFrames > INT16_MAX || m_pImage->GetWidth() % nFrames != 0)
        return m_nError;
    m_FrameSize.cx = m_pImage->GetWidth() / nFrames;
    m_nFrameCount = static_cast<int16_t>(nFrames);
    m_nFrame = 0;
    m_rcSource = FrameRect(0);
    return m_nError;
}

int32_t CxSprite::GetFrameCount() const { return m_nFrameCount; }

int32_t CxSprite::SetFrame(int32_t nFrame)
{
    const int32_t f = WrapFrame(nFrame);
    if (f == m_nFrame)
        return m_nError;
    m_nFrame = static_cast<int16_t>(f);
    m_rcSource = FrameRect(f);
    QueueRedraw();
    return m_nError;
}

int32_t CxSprite::GetFrame() const { return m_nFrame; }

int32_t CxSprite::NextFrame() { return SetFrame(m_nFrame + 1); }

int32_t CxSprite::PrevFrame() { return SetFrame(m_nFrame - 1); }

// ---------------------------------------------------------------------------
// Image operations

int32_t CxSprite::ReplaceColor(uint32_t nFrom, uint32_t nTo)
{
    // This changes the surface itself, so other sprites sharing it show the new colours too.
    if (m_pImage)
        m_pImage->ReplaceColor(nFrom, nTo);
    return m_nError;
}

int32_t CxSprite::SwapColors(uint32_t nA, uint32_t nB)
{
    if (m_pImage)
        m_pImage->SwapColors(nA, nB);
    return m_nError;
}

CxRect CxSprite::FrameColumns(int32_t nFrame) const
{
    // -1 has to be resolved here, because FrameRect would wrap it to the last frame instead of the
    // current one.
    CxRect r = FrameRect(nFrame == -1 ? m_nFrame : nFrame);
    r.top = m_rcSource.top;
    r.bottom = m_rcSource.bottom;
    return r;
}

int32_t CxSprite::FlipFrameVertical(int32_t nFrame)
{
    if (m_pImage) {
        const CxRect r = FrameColumns(nFrame);
        m_pImage->FlipVertical(&r);
    }
    return m_nError;
}

int32_t CxSprite::FlipFrameHorizontal(int32_t nFrame)
{
    if (m_pImage) {
        const CxRect r = FrameColumns(nFrame);
        m_pImage->FlipHorizontal(&r);
    }
    return m_nError;
}

int32_t CxSprite::FlipVertical()
{
    // One flip of the whole strip will do, since turning it upside down leaves every column, and
    // so every frame, in place.
    if (m_pImage)
        m_pImage->FlipVertical(nullptr);
    return m_nError;
}

int32_t CxSprite::FlipHorizontal()
{
    if (!m_pImage)
        return m_nError;
    // Mirrored frame by frame, because mirroring the whole strip would also reverse the order of
    // the frames: 0 1 2 would become 2 1 0.
    for (int32_t i = 0; i < m_nFrameCount; i++)
        FlipFrameHorizontal(i);
    return m_nError;
}

// ---------------------------------------------------------------------------
// Effect and colour key

void CxSprite::SetEffectType(int32_t nOp) { m_Effect.op = nOp; }

int32_t CxSprite::GetEffectType() const { return m_Effect.op; }

void CxSprite::SetEffect(const ST_BLIT_EFFECT* pFx)
{
    if (pFx)
        m_Effect = *pFx;
    else
        std::memset(&m_Effect, 0, sizeof m_Effect);
}

void CxSprite::GetEffect(ST_BLIT_EFFECT* pOut) const
{
    if (pOut)
        *pOut = m_Effect;
}

int32_t CxSprite::SetColorKeyFromPixel(const CxPoint* pPt)
{
    if (!m_pImage)
        return m_nColorKey;
    // The point is in image coordinates, not relative to the current frame.
    const CxPoint pt = pPt ? *pPt : CxPoint(0, 0);
    m_nColorKey = static_cast<int32_t>(m_pImage->GetPixel(pt));
    return m_nColorKey;
}

// ---------------------------------------------------------------------------
// Hit testing and drawing

int CxSprite::ContainsPoint(const CxPoint& pt, int bPixelTest)
{
    CxRect r;
    GetRect(r);
    if (pt.x < r.left || pt.x > r.right || pt.y < r.top || pt.y > r.bottom)
        return 0;
    if (m_nColorKey == KIV_NO_KEY || !bPixelTest)
        return 1;
    // The image pixel under the point, in the current frame.
    const int32_t x = pt.x - m_ptPosition.x + m_rcSource.left;
    const int32_t y = pt.y - m_ptPosition.y + m_rcSource.top;
    // The sprite's size may exceed its frame; points beyond the frame have no pixel and count as
    // misses.
    if (!m_pImage || x < m_rcSource.left || x > m_rcSource.right || y < m_rcSource.top || y > m_rcSource.bottom)
        return 0;
    // SetImagePointer can exchange the surface without updating the source rectangle, so the
    // image's own bounds are checked as well.
    if (x >= m_pImage->GetWidth() || y >= m_pImage->GetHeight())
        return 0;
    return m_pImage->GetPixel(x, y) != static_cast<uint32_t>(m_nColorKey) ? 1 : 0;
}

CxDisplayObject* CxSprite::HitTest(const CxPoint& screenPt, uint32_t nKindMask)
{
    if (!m_bPixelHitTest)
        return CxDisplayObject::HitTest(screenPt, nKindMask);
    CxPoint pt = screenPt;
    // ContainsPoint expects the parent's coordinates; without a parent the screen point is used as
    // it is.
    if (m_pParent)
        m_pParent->ScreenToClient(pt);
    // A miss on the pixels ends the search here, before the base class test is reached.
    if (ContainsPoint(pt, 1) != 1)
        return nullptr;
    return CxDisplayObject::HitTest(screenPt, nKindMask);
}

void CxSprite::Draw(CxDrawSurface* pSurface, const CxRect* pDirty)
{
    if (!pDirty || pDirty->IsEmpty())
        return;
    if (m_pImage && pSurface) {
        // S: the dirty part of the current frame; D: where it lies, the frame's
        // top-left at the sprite's own (0, 0), on the screen.
        CxRect S = *pDirty;
        // The dirty rectangle is in the sprite's own coordinates. For a source left of 64, dirty
        // columns 10 to 19 become image columns 74 to 83, and the opposite offset below turns them
        // back before the move to the screen.
        S.Offset(m_rcSource.left, m_rcSource.top);
        if (S.Intersect(S, m_rcSource)) {
            CxRect D = S;
            D.Offset(-m_rcSource.left, -m_rcSource.top);
            ClientToScreen(D);
            m_pImage->Blt(pSurface, &D, &S, m_nColorKey, &m_Effect);
        }
    }
    // Runs even when there is no image or no part of it is dirty, and after the blit, so that
    // children lie on top of the picture.
    CxDisplayObject::Draw(pSurface, pDirty);
}

bool CxSprite::BlitSource(const CxRect* pSrc, int32_t nFrame, CxRect& out) const
{
    // KIV_SPRITE_OWN is tested before FrameRect, which would otherwise wrap -2 like any other
    // index. Here -1 means the last frame, unlike in FrameColumns.
    const CxRect frame = FrameRect(nFrame == KIV_SPRITE_OWN ? m_nFrame : nFrame);
    if (!pSrc) {
        out = frame;
        return !out.IsEmpty();
    }
    // The source is in image coordinates: for frame 2 of width 32, columns 0 to 31 leave nothing
    // to draw, while 64 to 95 give the whole frame.
    return out.Intersect(*pSrc, frame) != 0;
}

int32_t CxSprite::BltTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc, int32_t nKey, int32_t nFrame)
{
    CxRect S;
    if (!m_pImage || !pDest || !BlitSource(pSrc, nFrame, S))
        return m_nError;
    m_pImage->BltTo(pDest, x, y, &S, ResolveKey(nKey), &m_Effect);
    return m_nError;
}

int32_t CxSprite::Blt(CxDrawSurface* pDest, const CxRect* pDestRect, const CxRect* pSrc, int32_t nKey, int32_t nFrame)
{
    CxRect S;
    if (!m_pImage || !pDest || !BlitSource(pSrc, nFrame, S))
        return m_nError;
    // The destination is passed on unchanged even when the source was clipped to the frame.
    m_pImage->Blt(pDest, pDestRect, &S, ResolveKey(nKey), &m_Effect);
    return m_nError;
}
