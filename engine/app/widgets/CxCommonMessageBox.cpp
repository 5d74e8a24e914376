// CxCommonMessageBox: the message box's answers and its layout.
#include "app/widgets/CxCommonMessageBox.h"
#include "app/widgets/CxButton.h"
#include "app/widgets/CxCommonLook.h"
#include "app/widgets/CxCommonPushButton.h"
#include "app/display/CxDrawText.h"
#include "graphics/CxFont.h"

namespace {

// Layout of the box.
const int32_t kMinWidth = 200;
const int32_t kMaxWidth = 600;
const int32_t kHeight = 150;
const int32_t kMaxHeight = 400;
const int32_t kHeightPerWidthStep = 20; // per full kMaxWidth of text
const int32_t kMargin = 10;
const int32_t kTitleTop = 10;
const int32_t kTitleHeight = 20;
const int32_t kTextTop = 40;
const int32_t kTextBottomSpace = 40; // the text's height is the box's less kTextTop and this
const int32_t kButtonWidth = 75;
const int32_t kButtonHeight = 25;
const int32_t kButtonRowAbove = 40; // button centres above the bottom edge
const uint32_t kCentred = KIV_TEXT_HCENTER | KIV_TEXT_VCENTER;

// Measures at the font's default size. A missing font or null text counts as 0, which leaves the
// box at its minimum width.
int32_t DefaultFontWidth(const char* pszText)
{
    CxFont* pFont = FindFont(-1);
    if (!pFont || !pszText)
        return 0;
    return pFont->GetStringWidth(pszText, pFont->GetDefaultSize());
}

// A transparent text of the box in the default font.
CxDrawText* MakeText(CxCommonMessageBox* pBox, const CxRect& r, const char* pszText, uint32_t dwFlags)
{
    CxDrawText* pText = new CxDrawText;
    if (!pText)
        return nullptr;
    pText->Create(r, pBox, 0);
    pText->SetFont(-1);
    pText->SetTextFlags(dwFlags);
    pText->SetBackColor(KIV_COMMON_MAGENTA);
    pText->SetColorKey(KIV_COMMON_MAGENTA);
    pText->SetText(pszText);
    pText->Show();
    return pText;
}

// Hides the object before freeing it; null is accepted because a part may not have been made yet
// when the clean-up runs.
void DeleteObject(CxDisplayObject* pObject)
{
    if (!pObject)
        return;
    pObject->Hide();
    delete pObject;
}

} // namespace

CxCommonMessageBox::CxCommonMessageBox() : m_nResult(0) {}

CxCommonMessageBox::~CxCommonMessageBox() {}

void CxCommonMessageBox::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t)
{
    if (nType != KIV_NOTIFY_BUTTON || nCode != KIV_BN_CLICKED || !pSender)
        return;
    // ShowMessageBox gives its buttons their label index as id, so this id is the answer it
    // returns.
    m_nResult = pSender->GetId();
    EndModal();
}

void CxCommonMessageBox::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    CxCommonDialog::OnKeyDown(nKey, nRepeat);
    EndModal();
}

int32_t ShowMessageBox(const char* pszTitle, const char* pszText, const CxLinkedList<CxString>& labels)
{
    // Unseen, the box could not be answered by the mouse: nothing is run.
    if (!g_pRootObject)
        return 0;
    const int32_t nTitleWidth = DefaultFontWidth(pszTitle);
    const int32_t nTextWidth = DefaultFontWidth(pszText);
    int32_t w = kMinWidth;
    if (nTitleWidth > w)
        w = nTitleWidth;
    if (nTextWidth > w)
        w = nTextWidth;
    int32_t h = kHeight;
    if (w > kMaxWidth) {
        // The extra height comes from the unclamped width, so this must precede the clamp. A text
        // 1300 wide gives 1300 / 600 = 2 steps, a height of 150 + 40 = 190 and then a width of
        // 600. The cap of 400 takes effect from 13 steps on.
        h = kHeight + kHeightPerWidthStep * (w / kMaxWidth);
        if (h > kMaxHeight)
            h = kMaxHeight;
        w = kMaxWidth;
    }

    // The box and its parts go on every way out, also when the loop throws.
    struct Parts {
        ~Parts()
        {
            // The box is hidden first so that its parts do not vanish one by one on screen.
            // Buttons and texts were created with the box as parent, so they are deleted while it
            // still exists.
            if (pBox)
                pBox->Hide();
            while (!buttons.IsEmpty())
                DeleteObject(buttons.RemoveHead());
            DeleteObject(pTitle);
            DeleteObject(pText);
            if (pBox) {
                pBox->Destroy();
                delete pBox;
            }
        }
        CxCommonMessageBox* pBox = nullptr;
        CxDrawText* pTitle = nullptr;
        CxDrawText* pText = nullptr;
        CxLinkedList<CxCommonPushButton*> buttons;
    } parts;
    CxCommonMessageBox* pBox = new CxCommonMessageBox;
    if (!pBox)
        return 0;
    // Handing the box to parts at once lets the destructor clean it up if a later step throws.
    parts.pBox = pBox;
    pBox->Create(0, 0, w, h, nullptr, 0);
    pBox->SetZ(KIV_Z_TOP);
    // The box was created without a parent, so it has to be attached before it can be centred in
    // one.
    pBox->AttachTo(g_pRootObject);
    pBox->CenterInParent();

    parts.pTitle =
        MakeText(pBox, CxRect(kMargin, kTitleTop, w - kMargin - 1, kTitleTop + kTitleHeight - 1), pszTitle, kCentred);
    // A text 195 wide in a box of 200 wraps, since 195 + 10 exceeds 200; one 150 wide is centred
    // on both axes.
    const uint32_t dwTextFlags = nTextWidth + kMargin > w ? uint32_t(KIV_TEXT_WRAP) : kCentred;
    parts.pText =
        MakeText(pBox, CxRect(kMargin, kTextTop, w - kMargin - 1, h - kTextBottomSpace - 1), pszText, dwTextFlags);

    // Dividing by one more than the number of labels leaves equal gaps at both ends and cannot
    // divide by zero. Two labels in a box 600 wide put the button centres at 200 and 400.
    const int32_t nSpacing = w / (labels.GetCount() + 1);
    int32_t i = 0;
    for (const CxListNode<CxString>* pLabel = labels.GetHead(); pLabel; pLabel = pLabel->m_pNext, i++) {
        CxCommonPushButton* pButton = new CxCommonPushButton;
        if (!pButton)
            continue;
        // A button that is not in the list would not be freed by parts, so it is deleted here. The
        // continue still advances i, which keeps later ids equal to their label index.
        if (!parts.buttons.AddTail(pButton)) {
            delete pButton;
            continue;
        }
        pButton->Create(0, 0, kButtonWidth, kButtonHeight, pBox, i);
        pButton->SetText(pLabel->m_Data);
        // SetText already shows the button at its creation position, so the call that places its
        // centre comes last.
        pButton->Show((i + 1) * nSpacing, h - kButtonRowAbove, KIV_ANCHOR_CENTER);
    }

    pBox->Show();
    pBox->DoModal();
    // The result is read before the destructor of parts deletes the box.
    return pBox->GetResult();
}

int32_t ShowMessageBox(const char* pszTitle, const char* pszText, const char* pszFirst, const char* pszSecond)
{
    CxLinkedList<CxString> labels;
    // A null first label becomes an empty one, so the box still has a button.
    labels.AddTail(CxString(pszFirst ? pszFirst : ""));
    if (pszSecond)
        labels.AddTail(CxString(pszSecond));
    return ShowMessageBox(pszTitle, pszText, labels);
}
