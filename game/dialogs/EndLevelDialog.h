// EndLevelDialog: the level's points, the bonus and the total under the "complete"
// header; its OK button ends it.
#pragma once
#include "game/dialogs/CommonDialog.h"
#include "app/display/CxDrawText.h"
#include "app/widgets/CxButton.h"

class EndLevelDialog : public CommonDialog {
public:
    explicit EndLevelDialog(int32_t nFontID);
    ~EndLevelDialog() override;

    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;

    void SetScores(int32_t nLevelPoints, int32_t nBonus, int32_t nTotal);

    const CxDrawText& GetLine(int32_t i) const { return m_aLines[i]; }

private:
    CxButton m_OkButton;
    CxDrawText m_aLines[3];
    CxSprite m_Header;
};
