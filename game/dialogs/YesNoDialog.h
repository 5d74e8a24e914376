// YesNoDialog: a question with a yes and a no button; Y or y answer yes, N, n or
// Esc answer no.  The answer is 0 (no) until the player gives one in this run.
#pragma once
#include "game/dialogs/CommonDialog.h"
#include "app/display/CxDrawText.h"
#include "app/widgets/CxButton.h"

class YesNoDialog : public CommonDialog {
public:
    explicit YesNoDialog(int32_t nFontID);
    ~YesNoDialog() override;

    // Every run starts with the answer no, so that a run ended by a quit key never
    // takes the yes of an earlier question.
    int32_t DoModal() override;
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;

    void SetQuestion(const char* pszQuestion) { m_Question.SetText(pszQuestion); }
    const CxDrawText& GetQuestion() const { return m_Question; }
    // 1 yes, 0 no.
    int32_t GetAnswer() const { return m_nAnswer; }
    const CxButton& GetYesButton() const { return m_YesButton; }
    const CxButton& GetNoButton() const { return m_NoButton; }

private:
    void Answer(int32_t nAnswer);

    CxDrawText m_Question;
    CxButton m_YesButton;
    CxButton m_NoButton;
    int32_t m_nAnswer;
};
