// HelpDialog: the mode's help text under its header; its OK button ends it.
#pragma once
#include "game/dialogs/CommonDialog.h"
#include "app/display/CxDrawText.h"
#include "app/widgets/CxButton.h"

class HelpDialog : public CommonDialog {
public:
    explicit HelpDialog(int32_t nFontID);
    ~HelpDialog() override;

    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;

    // The help text below the header and the button; an empty text leaves the one
    // shown before (none the first time).
    void SetHelpText(const char* pszText);

    const CxDrawText& GetText() const { return m_Text; }

private:
    CxSprite m_Header;
    CxDrawText m_Text;
    CxButton m_OkButton;
};
