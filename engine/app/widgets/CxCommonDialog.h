// CxCommonDialog: a dialog box in the engine's common look, a raised grey panel
// over its whole rectangle; base of the message box and the console.
#pragma once
#include "app/widgets/CxDialogBox.h"

#include <cstdint>

class CxCommonDialog : public CxDialogBox {
public:
    CxCommonDialog();
    ~CxCommonDialog() override;

    // Places the object, then makes its 8-bit image, a raised panel.
    // The CxRect form of the base passes left, top, width and height to this one.
    using CxDialogBox::Create;
    int32_t Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                   int32_t nId) override;

    // The arrow over the dialog, then the event climbs as usual.
    int32_t OnMouseMove(uint32_t nFlags, const CxPoint& pt) override;
};
