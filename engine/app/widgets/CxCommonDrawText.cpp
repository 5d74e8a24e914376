// CxCommonDrawText: a text sprite set up in the common look.
#include "app/widgets/CxCommonDrawText.h"
#include "graphics/CxFont.h"

CxCommonDrawText::CxCommonDrawText()
{
    SetFont(g_nDefaultFontID);
    m_nBackColor = KIV_COMMON_TEXT_KEY;
    SetColorKey(KIV_COMMON_TEXT_KEY);
    Invalidate();
}

CxCommonDrawText::~CxCommonDrawText() {}
