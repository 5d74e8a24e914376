// CxSprite: a display object that shows a picture, an image surface cut into a
// horizontal strip of equal frames of which one is current, drawn with a colour
// key and a blit effect.  The image is owned unless marked borrowed.
#pragma once
#include "app/display/CxDisplayObject.h"
#include "graphics/CxSurf.h"

#include <cstdint>

// Colour key / frame arguments of CxSprite::BltTo and Blt meaning "the sprite's own".
const int32_t KIV_SPRITE_OWN = -2;

class CxSprite : public CxDisplayObject {
public:
    CxSprite();
    ~CxSprite() override;

    // Hit by the rectangle, or by the image's pixels with the pixel hit test.
    CxDisplayObject* HitTest(const CxPoint& screenPt, uint32_t nKindMask) override;
    // Blits the visible part of the current frame at the own (0, 0), then the children.
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override;

    // Shows the other sprite's image (borrowed) with its frames, key and effect.
    virtual int32_t ShareImage(CxSprite* pOther);
    // Takes the surface (deleted with the sprite unless marked borrowed afterwards).
    virtual int32_t SetImage(CxDrawSurface* pSurface, int32_t nFrames);
    virtual int32_t Load(const char* pszPath, int32_t nFrames);
    // A new zero-filled image of that size and depth.
    virtual int32_t CreateImage(int32_t nWidth, int32_t nHeight, int32_t nBpp);
    virtual int32_t FreeImage();
    // Hide, Detach, FreeImage.
    virtual int32_t Destroy();
    virtual CxDrawSurface* GetImage() const;
    // Stores the pointer and nothing else.
    virtual void SetImagePointer(CxDrawSurface* pSurface);
    virtual int32_t SetFrameCount(int32_t nFrames);
    virtual int32_t GetFrameCount() const;
    // Any index, taken modulo the frame count (-1 is the last frame).
    virtual int32_t SetFrame(int32_t nFrame);
    virtual int32_t GetFrame() const;
    virtual int32_t NextFrame();
    virtual int32_t PrevFrame();
    virtual int32_t ReplaceColor(uint32_t nFrom, uint32_t nTo);
    virtual int32_t SwapColors(uint32_t nA, uint32_t nB);
    // Frame -1: the current one.
    virtual int32_t FlipFrameVertical(int32_t nFrame);
    virtual int32_t FlipFrameHorizontal(int32_t nFrame);
    // The whole image upside down.
    virtual int32_t FlipVertical();
    // Every frame mirrored in its own place.
    virtual int32_t FlipHorizontal();
    virtual void SetEffectType(int32_t nOp);
    virtual int32_t GetEffectType() const;
    // Null zeroes the effect.
    virtual void SetEffect(const ST_BLIT_EFFECT* pFx);
    virtual void GetEffect(ST_BLIT_EFFECT* pOut) const;
    // pt in the parent's coordinates; with bPixelTest and a key, only pixels of the
    // current frame that differ from the key count.
    virtual int ContainsPoint(const CxPoint& pt, int bPixelTest);
    // Draws a frame onto another surface at (x, y); key and frame KIV_SPRITE_OWN
    // for the sprite's own, source null for the whole frame (clipped to the frame).
    virtual int32_t BltTo(CxDrawSurface* pDest, int32_t x, int32_t y, const CxRect* pSrc, int32_t nKey, int32_t nFrame);
    // The same into a destination rectangle, scaled when the sizes differ.
    virtual int32_t Blt(CxDrawSurface* pDest, const CxRect* pDestRect, const CxRect* pSrc, int32_t nKey,
                        int32_t nFrame);

    // --- Not virtual. ---
    // The key becomes the image's pixel at the point (at (0, 0) for null); returns it.
    int32_t SetColorKeyFromPixel(const CxPoint* pPt);
    void SetColorKey(int32_t nKey) { m_nColorKey = nKey; }
    int32_t GetColorKey() const { return m_nColorKey; }
    void SetImageBorrowed(int bBorrowed) { m_bBorrowed = bBorrowed ? 1 : 0; }
    int IsImageBorrowed() const { return m_bBorrowed; }
    void SetPixelHitTest(int bOn) { m_bPixelHitTest = bOn ? 1 : 0; }
    int HasPixelHitTest() const { return m_bPixelHitTest; }
    const CxRect& GetSourceRect() const { return m_rcSource; }
    CxSize GetFrameSize() const { return m_FrameSize; }

protected:
    // Frame i of the strip (i taken modulo the frame count) in image coordinates.
    CxRect FrameRect(int32_t nFrame) const;
    int32_t WrapFrame(int32_t nFrame) const;
    // The columns of a frame (-1: the current one) by the rows of the source rectangle.
    CxRect FrameColumns(int32_t nFrame) const;
    // The frame (KIV_SPRITE_OWN: current) and its source part for BltTo / Blt;
    // false when nothing is left to draw.
    bool BlitSource(const CxRect* pSrc, int32_t nFrame, CxRect& out) const;
    int32_t ResolveKey(int32_t nKey) const { return nKey == KIV_SPRITE_OWN ? m_nColorKey : nKey; }
    // Takes the surface as the image: frame size, source rectangle, frames.
    void AdoptImage(CxDrawSurface* pSurface, int32_t nFrames);
    // Queues the sprite's rectangle when it is shown.
    void QueueRedraw();

    ST_BLIT_EFFECT m_Effect;
    CxRect m_rcSource;
    CxSize m_FrameSize;
    CxDrawSurface* m_pImage;
    int32_t m_nColorKey;
    int16_t m_nFrameCount;
    int16_t m_nFrame;
    int m_bBorrowed;
    int m_bPixelHitTest;
};
