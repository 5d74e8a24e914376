// CHighScore: one row of a high-score table: rank and name, and the score, as texts.
#pragma once
#include "app/display/CxDrawText.h"
#include "app/display/CxSprite.h"

#include <cstdint>

class CHighScore : public CxSprite {
public:
    CHighScore();
    ~CHighScore() override;

    // Fills the row ("<index + 1>. <name>" and the score right-aligned); the dialog
    // that holds the row places it.
    void SetEntry(int32_t nIndex, const char* pszName, int32_t nScore);

    CxDrawText& GetNameText() { return m_Name; }
    CxDrawText& GetScoreText() { return m_Score; }

protected:
    CxDrawText m_Name;
    CxDrawText m_Score;
};
