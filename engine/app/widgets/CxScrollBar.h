// CxScrollBar: a sprite that picks an integer position from a range with a
// decrement button, an increment button and a draggable thumb over its own image
// (the track), laid out horizontally; every change of position is reported to the
// parent as a scroll-bar notification whose code is the new position.
#pragma once
#include "app/widgets/CxButton.h"
#include "app/display/CxSprite.h"
#include "app/timers/CxTimerCallBack.h"
#include "app/timers/CxTimerListener.h"

#include <cstdint>

// What a held press on the bar is doing.
enum : int32_t {
    KIV_SB_IDLE = 0,
    KIV_SB_LINE_BACK = 1,
    KIV_SB_PAGE_BACK = 2,
    KIV_SB_PAGE_FORWARD = 3,
    KIV_SB_LINE_FORWARD = 4,
    KIV_SB_DRAG = 5
};

class CxScrollBar : public CxSprite, public CxTimerListener {
public:
    CxScrollBar();
    // Stops the repeat and deletes the buttons and the thumb.
    ~CxScrollBar() override;

    // Any of the paths may be null (that part is left as it is).
    virtual int32_t Load(const char* pszLeft, const char* pszRight, const char* pszThumb);
    // The sprite's own Load of one strip stays callable beside the three-part form.
    using CxSprite::Load;
    // The buttons take a five-frame strip; the thumb a single frame.
    virtual int32_t LoadLeftButton(CxDrawSurface* pSurface);
    virtual int32_t LoadLeftButton(const char* pszPath);
    virtual int32_t LoadRightButton(CxDrawSurface* pSurface);
    virtual int32_t LoadRightButton(const char* pszPath);
    virtual int32_t LoadThumb(CxDrawSurface* pSurface);
    virtual int32_t LoadThumb(const char* pszPath);
    // Clamps to the range, places the thumb and notifies the parent of a change.
    virtual int32_t SetScrollPos(int32_t nPos);
    virtual int32_t GetScrollPos() const;
    // The track beside the thumb, in the bar's coordinates; empty without a range.
    virtual CxRect GetLeftPageRect() const;
    virtual CxRect GetRightPageRect() const;
    virtual void ArrangeButtons();
    // The position under a point in the bar's coordinates.
    virtual int32_t PositionFromPoint(const CxPoint& pt) const;

    // Stores the range and re-clamps a position already set.
    void SetScrollRange(int32_t nMin, int32_t nMax);
    int32_t GetMin() const { return m_nMin; }
    int32_t GetMax() const { return m_nMax; }
    void SetLineStep(int32_t n) { m_nLineStep = n; }
    void SetPageStep(int32_t n) { m_nPageStep = n; }
    int32_t GetMode() const { return m_nMode; }
    CxButton* GetDecButton() const { return m_pDecButton; }
    CxButton* GetIncButton() const { return m_pIncButton; }
    CxSprite* GetThumb() const { return m_pThumb; }

    int32_t Enable() override;
    int32_t Disable() override;
    // The bar answers for itself while it holds the capture.
    CxDisplayObject* HitTest(const CxPoint& screenPt, uint32_t nKindMask) override;
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    int32_t OnMouseMove(uint32_t nFlags, const CxPoint& pt) override;
    int32_t OnLButtonUp(uint32_t nFlags, const CxPoint& pt) override;
    // Presses and releases of the own arrow buttons; nothing climbs further.
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;
    void OnTimer(CxTimerCallBack* pTimer) override;

protected:
    // Where the thumb goes for the current position (bar coordinates).
    virtual CxPoint ThumbPoint() const;
    // The thumb's start along a bar of that length between the buttons.
    int32_t ThumbAlong(int32_t nLength, int32_t nDec, int32_t nInc, int32_t nThumb) const;
    // The position under a point that lies at nAt along a bar of that length.
    int32_t PositionAlong(const CxPoint& pt, int32_t nAt, int32_t nLength, int32_t nDec, int32_t nInc) const;
    // Steps 2 to 6 of a position change, without the enabled check.
    int32_t ApplyScrollPos(int32_t nPos);
    // A new button with the strip, attached to the bar; null when it cannot be made.
    CxButton* MakeButton(CxDrawSurface* pSurface);
    // A new surface loaded from the path; null (error set or reported) on failure.
    CxDrawSurface* LoadSurface(const char* pszPath);
    void StartRepeat();
    void StopRepeat();
    static int32_t PartWidth(const CxDisplayObject* p) { return p ? p->GetWidth() : 0; }
    static int32_t PartHeight(const CxDisplayObject* p) { return p ? p->GetHeight() : 0; }
    static bool RectHas(const CxRect& r, const CxPoint& pt)
    {
        return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
    }
    int32_t Clamp(int32_t n) const { return n < m_nMin ? m_nMin : n > m_nMax ? m_nMax : n; }

    CxTimerCallBack m_RepeatTimer;
    CxButton* m_pDecButton;
    CxButton* m_pIncButton;
    CxSprite* m_pThumb;
    CxPoint m_ptDrag;
    int32_t m_nMin;
    int32_t m_nMax;
    int32_t m_nPos;
    int32_t m_nLineStep;
    int32_t m_nPageStep;
    int32_t m_nDecButtonWidth;
    int32_t m_nCount;
    int32_t m_nMode;
    int32_t m_nRepeatPeriod;
    int32_t m_nRepeatCountdown;
    int32_t m_nRepeatDelay;
    int m_bHeld;
};
