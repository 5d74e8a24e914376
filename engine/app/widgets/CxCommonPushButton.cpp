// CxCommonPushButton: the faces of a common-look push button.
#include "app/widgets/CxCommonPushButton.h"
#include "app/widgets/CxCommonLook.h"
#include "graphics/CxFont.h"
#include "graphics/CxSurf.h"

namespace {

// How the label of a face is drawn.
const uint32_t kLabelFlags = KIV_TEXT_HCENTER | KIV_TEXT_VCENTER;
const int32_t kLabelSize = 12;
const int32_t kLabelKey = 10; // the built-in font's background
// A pressed face moves its label rectangle's top-left in by this much, which
// shifts the centred label half of it right and down.
const int32_t kPressedInset = 4;

struct FaceStyle {
    bool bSunken;
    uint32_t nLabelColor;
};

// Indexed by button state.
const FaceStyle kFaces[KIV_BTN_STATES] = {
    {false, KIV_COMMON_BLACK},    // up
    {true, KIV_COMMON_BLACK},     // down
    {false, KIV_COMMON_BLUE},     // pointer over
    {true, KIV_COMMON_BLUE},      // down, pointer over
    {false, KIV_COMMON_DARKGREY}, // disabled
};

} // namespace

CxDrawSurface* CreateButtonFaces(const CxRect& r, const char* pszLabel)
{
    const int32_t w = r.Width(), h = r.Height();
    if (w < 1 || h < 1)
        return nullptr;
    CxDrawSurface* pFaces = new CxDrawSurface(KIV_BTN_STATES * w, h, 8, nullptr, KIV_PF_DEFAULT);
    if (!pFaces)
        return nullptr;
    if (pFaces->m_nError != 0) {
        delete pFaces;
        return nullptr;
    }
    const CxString label(pszLabel ? pszLabel : "");
    CxFont* pFont = GetCommonFont();
    for (int32_t i = 0; i < KIV_BTN_STATES; i++) {
        const FaceStyle& style = kFaces[i];
        const CxRect frame(i * w, 0, (i + 1) * w - 1, h - 1);
        CxRect text = frame;
        if (style.bSunken) {
            DrawSunkenPanel(pFaces, frame);
            text.left += kPressedInset;
            text.top += kPressedInset;
        } else {
            DrawRaisedPanel(pFaces, frame);
        }
        DrawTextInRect(pFaces, &text, int32_t(style.nLabelColor), &label, kLabelFlags, kLabelSize, pFont, kLabelKey, 0);
    }
    return pFaces;
}

CxCommonPushButton::CxCommonPushButton() {}

CxCommonPushButton::~CxCommonPushButton() {}

int32_t CxCommonPushButton::Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                                   int32_t nId)
{
    CxButton::Create(x, y, nWidth, nHeight, pParent, nId);
    return RenderFaces();
}

int32_t CxCommonPushButton::SetText(const char* pszLabel)
{
    m_strLabel = pszLabel ? pszLabel : "";
    RenderFaces();
    return Show();
}

const CxString& CxCommonPushButton::GetText() const { return m_strLabel; }

int32_t CxCommonPushButton::RenderFaces()
{
    CxDrawSurface* pFaces = CreateButtonFaces(CxRect(0, 0, GetWidth() - 1, GetHeight() - 1), m_strLabel);
    if (!pFaces) {
        // No image, but the button keeps its place and size.
        const CxSize size = m_Size;
        FreeImage();
        m_Size = size;
        m_nFrameCount = KIV_BTN_STATES;
        return m_nError;
    }
    SetImage(pFaces, KIV_BTN_STATES);
    // The new strip shows the face of the state the button is in.
    SetFrame(m_anStateFrames[m_nState]);
    return m_nError;
}
