// Rising score texts: one animation step per text (place, then move up at a speed),
// and the program-wide list that owns them.
#include "game/play/RisingText.h"

#include "graphics/CxFont.h"

// Init builds the text sprite, queues one action that places it and moves it up, and links the
// object into the program-wide list, which is created on first use. The end of the animation only
// marks the text done and destroys its sprite; CollectRisingTexts deletes the object later. Texts
// must therefore be created with new, and code that walks the list must accept a null pointer.
int32_t g_nRisingTextDistance = KIV_RISING_TEXT_DISTANCE;
int32_t g_nRisingTextSpeed = KIV_RISING_TEXT_SPEED;

namespace {
const int32_t kTextSize = 30;
CxLinkedList<RisingText*>* g_pRisingTexts = nullptr;

// The list has no head insertion: the node is linked in front by hand.
void AddAtHead(CxLinkedList<RisingText*>& list, RisingText* pText)
{
    if (list.IsEmpty()) {
        list.AddTail(pText);
        return;
    }
    if (list.GetCount() == CxLinkedList<RisingText*>::kMaxCount)
        return;
    CxListNode<RisingText*>* node = list.NewNode(pText);
    // The new node takes the old head before m_pHead is overwritten, and the old head gets its
    // back link while it can still be reached.
    node->m_pNext = list.m_pHead;
    list.m_pHead->m_pPrev = node;
    list.m_pHead = node;
    list.m_nCount++;
}
} // namespace

RisingText::RisingText() : m_bDone(0) {}

RisingText::~RisingText() { Finish(); }

void RisingText::Init(const char* pszText, int32_t x, int32_t y, CxDisplayObject* pParent, int32_t nFontID,
                      int32_t nColor, int32_t nRise, int32_t nSpeed)
{
    // The defaults are read at this call, so changing the globals affects only texts started
    // later.
    if (nRise == -1)
        nRise = g_nRisingTextDistance;
    if (nSpeed == -1)
        nSpeed = g_nRisingTextSpeed;
    CxFont* pFont = FindFont(nFontID);
    // Without a font the height is 0 and the width just the margin of 10.
    const int32_t lineHeight = pFont ? pFont->GetHeight(kTextSize) : 0;
    const int32_t width = pFont ? pFont->GetStringWidth(pszText ? pszText : "", kTextSize) : 0;

    m_Text.Create(x, y, width + 10, lineHeight, nullptr, 0);
    m_Text.SetFont(nFontID);
    m_Text.SetRerenderAlways(true);
    m_Text.SetText(pszText);
    m_Text.SetTextColor(nColor);
    m_Text.SetShadowColor(0);
    m_Text.SetTextFlags(KIV_TEXT_SHADOW);
    m_Text.SetTextSize(kTextSize);
    m_Text.SetZ(KIV_Z_TOP);
    m_Text.AttachTo(pParent);
    m_Text.Show();

    SetTarget(&m_Text);
    SetListener(this);
    ST_ANIM_ACTION rise = {};
    rise.dwFlags = KIV_ANIM_POSITION | KIV_ANIM_MOVE | KIV_ANIM_SPEED;
    rise.x = x;
    rise.y = y;
    rise.nTargetX = x;
    // y grows downwards, so rising subtracts: from y = 200 with a rise of 50 the text ends at 150,
    // in about 0.7 seconds at speed 70.
    rise.nTargetY = y - nRise;
    rise.fSpeed = float(nSpeed);
    AppendActions(&rise, 1);
    Start(0);

    if (!g_pRisingTexts)
        g_pRisingTexts = new CxLinkedList<RisingText*>;
    AddAtHead(*g_pRisingTexts, this);
}

void RisingText::OnAnimationEvent(CxAnimation* pAnimation)
{
    if (pAnimation == this)
        Finish();
}

// Reached from the animation's end and again from the destructor, so a collected text passes here
// twice.
void RisingText::Finish()
{
    Stop();
    m_Text.Destroy();
    m_bDone = 1;
}

CxLinkedList<RisingText*>* GetRisingTexts() { return g_pRisingTexts; }

void PauseRisingTexts()
{
    if (!g_pRisingTexts)
        return;
    for (CxListNode<RisingText*>* n = g_pRisingTexts->GetHead(); n; n = n->m_pNext)
        n->m_Data->AddPause();
}

void ResumeRisingTexts()
{
    if (!g_pRisingTexts)
        return;
    for (CxListNode<RisingText*>* n = g_pRisingTexts->GetHead(); n; n = n->m_pNext)
        n->m_Data->RemovePause();
}

void CollectRisingTexts()
{
    if (!g_pRisingTexts)
        return;
    for (CxListNode<RisingText*>* n = g_pRisingTexts->GetHead(); n;) {
        // The next node is fetched first, because n may be removed below.
        CxListNode<RisingText*>* next = n->m_pNext;
        if (n->m_Data->IsDone()) {
            // The text is deleted while the node still points to it; Remove then takes out the
            // node itself.
            delete n->m_Data;
            g_pRisingTexts->Remove(n);
        }
        n = next;
    }
    if (g_pRisingTexts->IsEmpty()) {
        delete g_pRisingTexts;
        g_pRisingTexts = nullptr;
    }
}

void DeleteRisingTexts()
{
    if (!g_pRisingTexts)
        return;
    while (!g_pRisingTexts->IsEmpty())
        delete g_pRisingTexts->RemoveHead();
    delete g_pRisingTexts;
    g_pRisingTexts = nullptr;
}
