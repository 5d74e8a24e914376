// CxDisplayObject: a node of the one display tree (position, size, z order,
// visibility, children), which queues dirty rectangles instead of drawing when it
// changes, and receives focus, capture and input events (CxInput.h).
#pragma once
#include "foundation/CLList.h"
#include "foundation/CxError.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxObject.h"
#include "foundation/CxRect.h"

#include <cstdint>

class CxDrawSurface;

// Kind mask bits; a class ORs its bits with those of its base.
enum : uint32_t {
    KIV_KIND_SPRITE = 0x1,
    KIV_KIND_DIALOG = 0x4,
    KIV_KIND_BUTTON = 0x8,
    KIV_KIND_SCROLLBAR = 0x10,
    KIV_KIND_TEXT = 0x20,
    KIV_KIND_EDIT = 0x40,
    KIV_KIND_RADIO = 0x80,
    KIV_KIND_CHECK = 0x100,
    KIV_KIND_LISTBOX = 0x200
};

// Anchors of Show / SetPosition / GetPosition: which point of the object is given.
enum {
    KIV_ANCHOR_TOPLEFT = 0,
    KIV_ANCHOR_TOPRIGHT = 1,
    KIV_ANCHOR_BOTTOMLEFT = 2,
    KIV_ANCHOR_BOTTOMRIGHT = 3,
    KIV_ANCHOR_LEFT = 4,   // middle of the left edge
    KIV_ANCHOR_RIGHT = 5,  // middle of the right edge
    KIV_ANCHOR_TOP = 6,    // middle of the top edge
    KIV_ANCHOR_BOTTOM = 7, // middle of the bottom edge
    KIV_ANCHOR_CENTER = 8
};

// Object flags.
enum : uint32_t {
    KIV_DOF_SHOWN = 0x1,
    KIV_DOF_CONTAINED = 0x2,    // always set: a child is clipped to its own rectangle
    KIV_DOF_STRETCH = 0x4,      // never set
    KIV_DOF_PARENTPLACED = 0x8, // never set
    KIV_DOF_DISABLED = 0x10
};

// CountChildren flags.
enum : uint32_t {
    KIV_COUNT_RECURSIVE = 0x1,
    KIV_COUNT_SHOWN = 0x2
};

// z values with a rule of their own in AddChild: 0 always goes on top, the
// largest value always goes to the bottom.
const uint32_t KIV_Z_TOP = 0;
const uint32_t KIV_Z_BOTTOM = 0xFFFFFFFFu;
const uint32_t KIV_Z_DEFAULT = 0x7FFFFFFFu;

// Notification types of OnNotify.
enum {
    KIV_NOTIFY_BUTTON = 0,
    KIV_NOTIFY_SCROLLBAR = 1,
    KIV_NOTIFY_LISTBOX = 2,
    KIV_NOTIFY_EDIT = 3
};

class CxDisplayObject : public CLList, public CxError, public CxObject {
public:
    CxDisplayObject();
    // Clears the focus and unwinds the capture this object holds or saved, detaches
    // the children (they stay alive, without parent) and leaves the parent.  Nothing
    // is hidden or queued: owners hide first.
    ~CxDisplayObject() override;

    // --- Tree placement. ---
    virtual int32_t Create(const CxRect& r, CxDisplayObject* pParent, int32_t nId);
    virtual int32_t Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                           int32_t nId);
    virtual int32_t Clear();
    virtual int32_t Open();
    virtual int32_t Close();
    virtual int32_t CenterInParent();
    virtual int32_t ShowAt(int32_t x, int32_t y);
    virtual int32_t Resize(const CxSize& size);

    // --- Focus, enabling and capture (CxInput.cpp). ---
    virtual int32_t SetFocus();
    virtual int HasFocus() const;
    virtual int32_t Enable();
    virtual int32_t Disable();
    virtual int IsEnabled() const;
    virtual int32_t SetCapture();
    virtual int32_t ReleaseCapture();
    // Restores the capture as it was before this object first captured it.
    virtual int32_t UnwindCapture();
    virtual int HasCapture() const;
    virtual void OnResize(const CxSize& size);
    virtual void OnSetFocus();
    virtual void OnKillFocus();

    // --- Showing, hiding and geometry. ---
    virtual int32_t Show(int32_t x, int32_t y, int nAnchor);
    virtual int32_t Show(const CxPoint& pt, int nAnchor);
    // Re-shows at the current position, which queues the object's rectangle.
    virtual int32_t Show();
    virtual int32_t Hide();
    virtual int32_t SetPosition(const CxPoint& pt, int nAnchor);
    virtual int32_t SetPosition(int32_t x, int32_t y, int nAnchor);
    virtual CxPoint GetPosition() const;
    // The anchor point in the parent's coordinates.
    virtual void GetPosition(CxPoint& out, int nAnchor) const;
    virtual int32_t SetZ(uint32_t z);
    virtual uint32_t GetZ() const;
    virtual int32_t PlaceAbove(const CxDisplayObject* pOther);
    virtual int32_t PlaceBelow(const CxDisplayObject* pOther);
    virtual int32_t SetSize(const CxSize& size);
    virtual int32_t SetSize(int32_t nWidth, int32_t nHeight);
    virtual void GetSize(CxSize& out) const;
    virtual CxSize GetSize() const;
    virtual int32_t GetWidth() const;
    virtual int32_t GetHeight() const;
    // GetWidth / GetHeight through the table, so overrides are honoured.
    virtual int32_t Width() const;
    virtual int32_t Height() const;
    // (x, y, x + w - 1, y + h - 1) in the parent's coordinates.
    virtual void GetRect(CxRect& out) const;
    virtual int32_t SetRect(const CxRect& r);
    virtual CxDisplayObject* GetParent() const;
    virtual CxDisplayObject* GetFirstChild() const;
    virtual int HasChildren() const;
    virtual int32_t CountChildren(uint32_t nFlags, int32_t nExtra) const;
    // A null parent means the display root.
    virtual int32_t AttachTo(CxDisplayObject* pParent);
    virtual int32_t Detach();
    virtual int32_t DetachChildren();
    virtual int32_t AddChild(CxDisplayObject* pChild);
    virtual int32_t RemoveChild(CxDisplayObject* pChild);
    virtual int IsShown() const;
    virtual void ClientToParent(CxPoint& pt) const;
    virtual void ClientToScreen(CxRect& r) const;
    virtual void ClientToScreen(CxPoint& pt) const;
    virtual void ScreenToClient(CxRect& r) const;
    virtual void ScreenToClient(CxPoint& pt) const;
    // The part of the object not cut away by its ancestors, in own coordinates.
    virtual void GetVisibleRect(CxRect& out) const;
    // The topmost shown object under the screen point whose kind has every bit of
    // the mask, searched from this object down; null outside this object.
    virtual CxDisplayObject* HitTest(const CxPoint& screenPt, uint32_t nKindMask);
    virtual void GetChildScreenRect(const CxDisplayObject* pChild, CxRect& out) const;
    // Draws into the whole screen surface within the dirty rectangle (own
    // coordinates); the base draws only the children.
    virtual void Draw(CxDrawSurface* pSurface, const CxRect* pDirty);

    // --- Input handlers: the base passes every event to the parent (CxInput.cpp). ---
    virtual void OnKeyDown(int32_t nKey, int32_t nRepeat);
    virtual void OnKeyUp(int32_t nKey, int32_t nRepeat);
    // Points are in own coordinates; results are 0 when nobody handled the event.
    virtual int32_t OnMouseMove(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnMouseWheel(uint32_t nFlags, const CxPoint& pt, int32_t nSteps);
    virtual int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnLButtonUp(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnLButtonDblClk(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnMButtonDown(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnMButtonUp(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnMButtonDblClk(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnRButtonDown(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnRButtonUp(uint32_t nFlags, const CxPoint& pt);
    virtual int32_t OnRButtonDblClk(uint32_t nFlags, const CxPoint& pt);
    // The base hands the notification to the parent, so it climbs until handled.
    virtual void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData);

    // --- Not virtual. ---
    void Notify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData);
    // The own rectangle united with every child's total bounds, hidden ones too.
    void GetTotalBounds(CxRect& out) const;
    int32_t GetId() const { return m_nId; }
    void SetId(int32_t nId) { m_nId = nId; }
    uint32_t GetKind() const { return m_nKind; }
    // The sibling drawn after this one (toward the top), null for the last.
    CxDisplayObject* GetNextSibling() const { return static_cast<CxDisplayObject*>(next); }

    // A mouse handler taking (flags, point), as dispatch and bubbling pass it around.
    typedef int32_t (CxDisplayObject::*MouseHandler)(uint32_t nFlags, const CxPoint& pt);

protected:
    // The top-left for a point given with an anchor; codes above 8 leave pt as is.
    CxPoint TopLeftFromAnchor(const CxPoint& pt, int nAnchor) const;
    // The rectangle the object covers on the screen if its top-left were topLeft
    // (parent coordinates).
    CxRect ScreenRectAt(const CxPoint& topLeft) const;
    int ParentIsShown() const;
    // Calls the parent's same handler with the point in the parent's coordinates.
    int32_t PassMouseToParent(MouseHandler handler, uint32_t nFlags, const CxPoint& pt);

    CxPoint m_ptPosition;
    CxSize m_Size;
    CxDisplayObject* m_pParent;
    CxDisplayObject* m_pFirstChild;
    uint32_t m_nZ;
    int32_t m_nId;
    uint32_t m_nKind;
    uint32_t m_nFlags;

private:
    CxDisplayObject(const CxDisplayObject&) = delete;
    CxDisplayObject& operator=(const CxDisplayObject&) = delete;
};

// ---------------------------------------------------------------------------
// The display root and the dirty-rectangle list (screen coordinates).

extern CxDisplayObject* g_pRootObject;
// Queued screen rectangles: none share a pixel, all lie inside the root.
extern CxLinkedList<CxRect> g_DirtyRects;

// Clips the rectangle to the root and queues it, merging it with every queued
// rectangle it overlaps.
void AddDirtyRect(const CxRect& r);
// Redraws every queued rectangle from the tree into the surface and empties the
// list; rectangles queued while drawing stay queued for the next frame.
void RedrawDirtyRects(CxDrawSurface* pSurface);
void ClearDirtyRects();
// Makes (or resizes) the root for the screen surface and queues the whole surface.
void InitRootDisplayObject(CxDrawSurface* pSurface);
void DestroyRootDisplayObject();
