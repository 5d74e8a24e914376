// Display objects: construction, the tree of children in z order, notifications.
#include "app/display/CxDisplayObject.h"
#include "app/display/CxInput.h"
#include "app/display/CxSavedFocus.h"

// Builds and takes apart the display tree and keeps the children of a parent sorted by z. Siblings
// form one chain from m_pFirstChild, the bottommost, to the topmost one at the end, and z never
// rises along it. Attaching, detaching and changing z all end in AddChild or RemoveChild, which
// keep m_pFirstChild, m_pParent and the chain in step. Relinking queues no dirty rectangle, so a
// visible change needs Show or Hide as well. Notifications climb the same parent links.
CxDisplayObject::CxDisplayObject()
    : m_pParent(nullptr),
      m_pFirstChild(nullptr),
      m_nZ(KIV_Z_DEFAULT),
      m_nId(0),
      m_nKind(0),
      m_nFlags(KIV_DOF_CONTAINED)
{
}

CxDisplayObject::~CxDisplayObject()
{
    // No global pointer may outlive the object: focus, saved focus, capture, root.
    if (g_pFocusObject == this)
        g_pFocusObject = nullptr;
    CxSavedFocus::Forget(this);
    // The qualified calls name the versions of this class: the derived part is already destroyed,
    // so no override could run here.
    CxDisplayObject::UnwindCapture();
    // Children left linked would point at freed memory; they become detached.
    CxDisplayObject::DetachChildren();
    CxDisplayObject::Detach();
    if (g_pRootObject == this)
        g_pRootObject = nullptr;
}

int32_t CxDisplayObject::Create(const CxRect& r, CxDisplayObject* pParent, int32_t nId)
{
    return Create(r.left, r.top, r.Width(), r.Height(), pParent, nId);
}

int32_t CxDisplayObject::Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                                int32_t nId)
{
    m_nId = nId;
    // A null parent leaves the object detached, whereas AttachTo would fall back to the root. The
    // object also stays hidden until Show or Open.
    if (pParent)
        AttachTo(pParent);
    SetSize(nWidth, nHeight);
    SetPosition(x, y, KIV_ANCHOR_TOPLEFT);
    return m_nError;
}

int32_t CxDisplayObject::Clear() { return Hide(); }

int32_t CxDisplayObject::Open() { return Show(); }

int32_t CxDisplayObject::Close() { return Hide(); }

// ---------------------------------------------------------------------------
// Tree

CxDisplayObject* CxDisplayObject::GetParent() const { return m_pParent; }

CxDisplayObject* CxDisplayObject::GetFirstChild() const { return m_pFirstChild; }

int CxDisplayObject::HasChildren() const { return m_pFirstChild != nullptr; }

// Counts direct children, or whole subtrees with KIV_COUNT_RECURSIVE. With KIV_COUNT_SHOWN a
// hidden child is skipped together with everything below it: three children, one of them hidden
// with two shown children of its own, give 2 with both flags and 5 with the recursive flag alone.
int32_t CxDisplayObject::CountChildren(uint32_t nFlags, int32_t nExtra) const
{
    int32_t count = 0;
    for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
        if ((nFlags & KIV_COUNT_SHOWN) && !child->IsShown())
            continue;
        count++;
        if (nFlags & KIV_COUNT_RECURSIVE)
            count += child->CountChildren(nFlags, nExtra);
    }
    return count;
}

int32_t CxDisplayObject::AttachTo(CxDisplayObject* pParent)
{
    if (!pParent)
        pParent = g_pRootObject;
    // Without a parent and without a root the object stays where it was.
    if (pParent)
        pParent->AddChild(this);
    return m_nError;
}

int32_t CxDisplayObject::Detach()
{
    if (m_pParent)
        m_pParent->RemoveChild(this);
    return m_nError;
}

int32_t CxDisplayObject::DetachChildren()
{
    // Ends because RemoveChild, reached through Detach, moves m_pFirstChild on to the next sibling
    // each time.
    while (m_pFirstChild)
        m_pFirstChild->Detach();
    return m_nError;
}

int32_t CxDisplayObject::AddChild(CxDisplayObject* pChild)
{
    if (!pChild)
        return m_nError;
    // An object can be no child of itself or of its own descendants.
    for (const CxDisplayObject* p = this; p; p = p->m_pParent) {
        if (p == pChild)
            return m_nError;
    }
    // A child that already belongs to this parent is taken out too, so adding it again re-sorts it
    // by its current z.
    pChild->Detach();
    pChild->CLList::Remove(); // it may still sit in a chain of its own

    const uint32_t z = pChild->m_nZ;
    if (!m_pFirstChild) {
        m_pFirstChild = pChild;
    } else if (z == KIV_Z_TOP) {
        m_pFirstChild->AddTail(pChild);
    } else if (z == KIV_Z_BOTTOM) {
        m_pFirstChild->AddHead(pChild);
        m_pFirstChild = pChild;
    } else {
        // In front of the first child with a smaller z, else behind the last.
        CxDisplayObject* below = m_pFirstChild;
        // Equal z values are passed over, so the newcomer lands on top of its equals: adding 5 to
        // 9, 5, 2 gives 9, 5, new 5, 2.
        while (below && below->m_nZ >= z)
            below = below->GetNextSibling();
        if (!below)
            m_pFirstChild->AddTail(pChild);
        else if (below->prev)
            below->prev->InsertAfter(pChild);
        else
            below->AddHead(pChild);
        // The child may have gone in before the old first one, as when 7 joins a lone 3, so the
        // start of the chain is looked up again.
        m_pFirstChild = static_cast<CxDisplayObject*>(pChild->GetHead());
    }
    pChild->m_pParent = this;
    return m_nError;
}

int32_t CxDisplayObject::RemoveChild(CxDisplayObject* pChild)
{
    if (!pChild || pChild->m_pParent != this)
        return m_nError;
    pChild->m_pParent = nullptr;
    // The sibling link is read before Remove takes the child out of the chain.
    if (m_pFirstChild == pChild)
        m_pFirstChild = pChild->GetNextSibling();
    pChild->CLList::Remove();
    return m_nError;
}

int32_t CxDisplayObject::SetZ(uint32_t z)
{
    m_nZ = z;
    CxDisplayObject* parent = m_pParent;
    if (parent) {
        // The place in the chain is chosen only on insertion, so a new z takes effect by removing
        // and adding again.
        parent->RemoveChild(this);
        parent->AddChild(this);
    }
    return m_nError;
}

uint32_t CxDisplayObject::GetZ() const { return m_nZ; }

int32_t CxDisplayObject::PlaceAbove(const CxDisplayObject* pOther)
{
    if (!pOther)
        return m_nError;
    // A smaller z is nearer the top: above a sibling with z 5 means 4. KIV_Z_TOP is kept as it is,
    // because 0 - 1 would wrap round to KIV_Z_BOTTOM.
    return SetZ(pOther->m_nZ == KIV_Z_TOP ? KIV_Z_TOP : pOther->m_nZ - 1);
}

int32_t CxDisplayObject::PlaceBelow(const CxDisplayObject* pOther)
{
    if (!pOther)
        return m_nError;
    // KIV_Z_BOTTOM is kept because adding 1 would wrap to KIV_Z_TOP; AddChild then still puts this
    // object below the other.
    return SetZ(pOther->m_nZ == KIV_Z_BOTTOM ? KIV_Z_BOTTOM : pOther->m_nZ + 1);
}

// ---------------------------------------------------------------------------
// Notifications

void CxDisplayObject::Notify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    OnNotify(nType, pSender, nCode, nData);
}

// An override that handles the event ends the climb by not calling this version. The sender stays
// the original one at every level, and an event that passes an object without a parent is dropped.
void CxDisplayObject::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    if (m_pParent)
        m_pParent->OnNotify(nType, pSender, nCode, nData);
}
