// A high-score row.
#include "game/play/CHighScore.h"
#include "game/app/CDriftfallApp.h"
#include "foundation/CxString.h"
#include "graphics/CxFont.h"

namespace {

const int32_t kTextSize = 24;

// Name and score both pass through here, so they share font, size and colours and differ only in
// their flags.
void StyleText(CxDrawText& text, uint32_t dwFlags)
{
    text.SetTextFlags(dwFlags);
    text.SetFont(CDriftfallApp::GetGameFontID());
    text.SetTextSize(kTextSize);
    text.SetTextColor(CDriftfallApp::GameColor(95, 78, 170));
    text.SetShadowColor(CDriftfallApp::GameColor(255, 255, 255));
}

} // namespace

CHighScore::CHighScore() {}

CHighScore::~CHighScore() {}

void CHighScore::SetEntry(int32_t nIndex, const char* pszName, int32_t nScore)
{
    Create(0, 0, 300, 32, nullptr, 0);

    m_Name.Create(0, 0, 145, 32, this, 0);
    // Ranks count from 1, so index 0 gives "1. "; a null name becomes empty text because %s needs
    // a valid pointer.
    m_Name.SetText(FormatString("%d. %s", nIndex + 1, pszName ? pszName : ""));
    StyleText(m_Name, KIV_TEXT_SHADOW);
    m_Name.Show(0, 0, KIV_ANCHOR_TOPLEFT);

    m_Score.Create(145, 0, 90, 32, this, 0);
    // Pads to six characters, as in "   950"; a longer number is printed whole.
    m_Score.SetText(FormatString("%6d", nScore));
    StyleText(m_Score, KIV_TEXT_RIGHT | KIV_TEXT_VCENTER | KIV_TEXT_SHADOW);
    m_Score.Show(145, 0, KIV_ANCHOR_TOPLEFT);
}
