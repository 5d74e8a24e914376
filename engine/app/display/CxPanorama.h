// CxPanorama: a sprite showing a window onto a picture that wraps around
// horizontally, drawn by its inner CPanEx sprite; it can freeze its view.
#pragma once
#include "app/display/CxSprite.h"

#include <cstdint>

class CxPanorama;

// The inner sprite of a panorama: the picture twice side by side, as wide as the
// picture plus one view; its children draw and hit at their wrapped places.
class CPanEx : public CxSprite {
public:
    ~CPanEx() override;

    // Adds the position, then wraps x into the picture's width.
    void ClientToParent(CxPoint& pt) const override;
    CxDisplayObject* HitTest(const CxPoint& screenPt, uint32_t nKindMask) override;
    // The child's place that meets the visible window, on the screen.
    void GetChildScreenRect(const CxDisplayObject* pChild, CxRect& out) const override;
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override;

private:
    friend class CxPanorama;
    CPanEx() {}

    // The picture's width w (0 without a picture).
    int32_t PictureWidth() const;
    // The panorama's size W x H (0 x 0 when detached).
    CxSize ViewSize() const;
    // Whether the visible window crosses the picture's end (vx >= w - W).
    bool WindowWraps() const;
    // Own rectangle to the screen without the wrap of ClientToParent.
    void ToScreen(CxRect& r) const;
    // Blits the picture part of r (own coordinates), read shift columns to the left.
    void BlitPart(CxDrawSurface* pSurface, const CxRect& r, int32_t nShift) const;
    // Draws a child at its own place, or one picture width right or left of it,
    // whichever first meets the dirty rectangle.
    void DrawWrapped(CxDisplayObject* pChild, CxDrawSurface* pSurface, const CxRect& dirty) const;
};

class CxPanorama : public CxSprite {
public:
    CxPanorama();
    // Deletes the freeze view; the inner sprite frees the picture.
    ~CxPanorama() override;

    // Children other than the inner sprite go to the inner sprite.
    int32_t AddChild(CxDisplayObject* pChild) override;
    // Live: the inner sprite draws; frozen: the freeze view.
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override;
    // The picture, given to the inner sprite; drops the freeze view and shows the
    // view at (0, 0).
    int32_t SetImage(CxDrawSurface* pSurface, int32_t nFrames) override;
    // A failed load keeps the picture as it was.
    int32_t Load(const char* pszPath, int32_t nFrames) override;
    // The picture (not the freeze view).
    CxDrawSurface* GetImage() const override;
    // The inner sprite's effect, used for the picture.
    void SetEffectType(int32_t nOp) override;
    int32_t GetEffectType() const override;
    void SetEffect(const ST_BLIT_EFFECT* pFx) override;
    void GetEffect(ST_BLIT_EFFECT* pOut) const override;

    virtual int32_t ScrollLeft(int32_t n);
    virtual int32_t ScrollRight(int32_t n);
    virtual int32_t ScrollUp(int32_t n);
    virtual int32_t ScrollDown(int32_t n);
    // x wraps into the picture's width (not without a picture); y is clamped to
    // 0 .. picture height - view height, and to 0 for a picture shorter than the view.
    virtual int32_t SetViewPos(int32_t x, int32_t y);
    virtual int32_t SetViewPos(const CxPoint& pt);
    virtual void GetViewPos(CxPoint& out) const;
    virtual int32_t GetPanWidth() const;
    virtual int32_t GetPanHeight() const;
    // Copies the visible window into a picture of the panorama's own (at its
    // origin, wherever the panorama stands) that is drawn until Unfreeze.
    virtual int32_t Freeze();
    virtual int32_t Unfreeze();

    int IsFrozen() const { return m_pImage != nullptr; }

private:
    // Frees the freeze view; the panorama keeps its size.
    void DropFreezeView();
    int32_t MoveView(int64_t x, int64_t y);

    CPanEx m_Inner;
};
