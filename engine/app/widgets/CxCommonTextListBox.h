// CxCommonTextListBox: the text list box in the common look, a sunken white field
// whose lines are 8-bit images (their colours are palette indexes).
#pragma once
#include "app/widgets/CxTextListBox.h"

class CxCommonTextListBox : public CxTextListBox {
public:
    int32_t Create(const CxRect& r, CxDisplayObject* pParent, int32_t nId) override;
    int32_t Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                   int32_t nId) override;
    void InsertString(int32_t nIndex, const char* pszText) override;
};
