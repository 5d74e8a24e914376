// CxCommonMessageBox: the common-look modal message box with a title, a text and
// a row of buttons, and ShowMessageBox, which builds one and runs it.
#pragma once
#include "app/widgets/CxCommonDialog.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxString.h"

#include <cstdint>

class CxCommonMessageBox : public CxCommonDialog {
public:
    CxCommonMessageBox();
    ~CxCommonMessageBox() override;

    // A click on a button ends the box with that button's id; every other
    // notification stops here.
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;
    // Any key ends the box, the result unchanged.
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;

    // The id of the clicked button, 0 until one is clicked.
    int32_t GetResult() const { return m_nResult; }

protected:
    int32_t m_nResult;
};

// Shows a modal message box over the display root with one button per label and
// returns the index of the clicked button (from 0), or 0 when a key closed it.
// Without a display root nothing can be shown and the result is 0.
int32_t ShowMessageBox(const char* pszTitle, const char* pszText, const CxLinkedList<CxString>& labels);
// The same with one or two buttons (pszSecond null: one).
int32_t ShowMessageBox(const char* pszTitle, const char* pszText, const char* pszFirst, const char* pszSecond);
