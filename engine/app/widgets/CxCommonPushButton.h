// CxCommonPushButton: a push button in the engine's common look, a grey face
// with a centred label, whose five state faces the button draws itself.
#pragma once
#include "app/widgets/CxButton.h"
#include "foundation/CxString.h"

#include <cstdint>

class CxDrawSurface;

// A new 8-bit strip of five faces of the rectangle's size side by side (up, down,
// pointer over, down with the pointer over, disabled), each with the label; null
// when it cannot be allocated.
CxDrawSurface* CreateButtonFaces(const CxRect& r, const char* pszLabel);

class CxCommonPushButton : public CxButton {
public:
    CxCommonPushButton();
    ~CxCommonPushButton() override;

    // Places the button, then draws its faces.
    // The CxRect form of the base passes left, top, width and height to this one.
    using CxButton::Create;
    int32_t Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                   int32_t nId) override;

    // Stores the label, draws the faces again and re-shows the button.
    virtual int32_t SetText(const char* pszLabel);
    virtual const CxString& GetText() const;

    // Makes the faces of the current size and label the button's image; without
    // memory for them the button has no image and draws nothing.
    virtual int32_t RenderFaces();

protected:
    CxString m_strLabel;
};
