// CxRadioGroup: exclusivity of its radio buttons.
#include "app/widgets/CxRadioGroup.h"
#include "app/widgets/CxButton.h"

// Watches the notifications of its children and, when one reports a press, walks the child list to
// set the other radio buttons up. Enable and Disable make the same walk, with AsRadio picking out
// the children concerned.
CxRadioGroup::CxRadioGroup() {}

CxRadioGroup::~CxRadioGroup() {}

CxButton* CxRadioGroup::AsRadio(CxDisplayObject* pChild)
{
    // All bits of the mask must be set, not just some.
    if (!pChild || (pChild->GetKind() & KIV_KIND_RADIO_BUTTON) != KIV_KIND_RADIO_BUTTON)
        return nullptr;
    return dynamic_cast<CxButton*>(pChild);
}

void CxRadioGroup::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    if (nType == KIV_NOTIFY_BUTTON && nCode == KIV_BN_PRESSED) {
        for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
            CxButton* radio = AsRadio(child);
            // The sender stays down, and disabled buttons are skipped because setting them up
            // would replace their disabled state.
            if (radio && radio != pSender && radio->IsEnabled())
                radio->SetState(KIV_BTN_UP);
        }
    }
    CxSprite::OnNotify(nType, pSender, nCode, nData);
}

int32_t CxRadioGroup::Enable()
{
    for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
        CxButton* radio = AsRadio(child);
        if (radio && !radio->IsEnabled())
            radio->Enable();
    }
    return CxSprite::Enable();
}

int32_t CxRadioGroup::Disable()
{
    for (CxDisplayObject* child = m_pFirstChild; child; child = child->GetNextSibling()) {
        CxButton* radio = AsRadio(child);
        if (radio && radio->IsEnabled())
            radio->Disable();
    }
    return CxSprite::Disable();
}
