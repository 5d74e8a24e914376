// IntroDialog: the "get ready" dialog before a level, with the level's thumbnail
// picture and text; its OK button ends it.
#pragma once
#include "game/dialogs/CommonDialog.h"
#include "app/display/CxDrawText.h"
#include "app/widgets/CxButton.h"

class IntroDialog : public CommonDialog {
public:
    explicit IntroDialog(int32_t nFontID);
    ~IntroDialog() override;

    // A button click (type 0, code 10) ends the dialog; other button codes do
    // nothing; other types go to the parent.  The help, end-of-level and game-over
    // dialogs answer the same way.
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;
    static bool EndsOnNotify(CxDialogBox& dialog, int32_t nType, CxDisplayObject* pSender, int32_t nCode,
                             int32_t nData);

    // The level's contents: the thumbnail "$INSTALLPATH\RES\<picture>" at (82, 145)
    // (none for an empty name) and the text.
    void Setup(const char* pszThumbnail, const char* pszText);

    const CxDrawText& GetText() const { return m_Text; }
    const CxSprite& GetThumbnail() const { return m_Thumbnail; }

private:
    CxSprite m_Thumbnail;
    CxSprite m_Header;
    CxDrawText m_Text;
    CxButton m_OkButton;
};
