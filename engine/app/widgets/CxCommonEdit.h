// CxCommonEdit: the edit field in the common look, a sunken white box with the
// default font and a black caret.
#pragma once
#include "app/widgets/CxEditText.h"

class CxCommonEdit : public CxEditText {
public:
    CxCommonEdit();
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override;
};
