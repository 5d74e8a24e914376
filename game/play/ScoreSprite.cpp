// The score's digits.
#include "game/play/ScoreSprite.h"

// Shows a number as a row of child sprites that share the frames of one strip. Setup clears any
// old row, loads the strip and creates the digits from left to right; SetValue then picks a frame
// for each, so frame n must show digit n.
ScoreSprite::ScoreSprite() : m_nValue(0), m_nDigits(0), m_nSpacing(0) {}

ScoreSprite::~ScoreSprite() { Clear(); }

int32_t ScoreSprite::Clear()
{
    for (int32_t i = 0; i < m_Digits.GetCount(); i++) {
        if (m_Digits[i])
            m_Digits[i]->Hide();
        delete m_Digits[i];
    }
    m_Digits.RemoveAll();
    m_nDigits = 0;
    return m_nError;
}

int32_t ScoreSprite::Setup(int32_t nDigits, const char* pszPath, int32_t nSpacing, int bKeyFromPixel)
{
    Clear();
    m_nSpacing = nSpacing;
    m_nValue = 0;
    m_Strip.Load(pszPath, 10);
    if (bKeyFromPixel && m_Strip.GetImage())
        m_Strip.SetColorKeyFromPixel(nullptr);
    if (nDigits < 0)
        nDigits = 0;
    const CxSize frame = m_Strip.GetFrameSize();
    const int32_t step = frame.cx + m_nSpacing;
    // The step includes the spacing after the last digit: six digits 20 wide with spacing 2 make
    // 132.
    Create(0, 0, step * nDigits, frame.cy, nullptr, 0);
    if (!m_Digits.SetSize(nDigits))
        return m_nError;
    m_nDigits = nDigits;
    for (int32_t i = 0; i < nDigits; i++) {
        CxSprite* digit = new CxSprite;
        m_Digits[i] = digit;
        if (m_Strip.GetImage())
            digit->ShareImage(&m_Strip); // a missing strip was reported by its load
        digit->AttachTo(this);
        digit->Show(step * i, 0, KIV_ANCHOR_TOPLEFT);
        digit->SetFrame(0);
    }
    return m_nError;
}

void ScoreSprite::SetValue(int32_t nValue)
{
    m_nValue = nValue;
    // 64-bit, so that digits to the left of the tenth show 0 instead of overflowing.
    int64_t divisor = 1;
    // Works from the last digit: 407 in five places sets 7, 0, 4, 0, 0.
    for (int32_t i = m_Digits.GetCount() - 1; i >= 0; i--) {
        m_Digits[i]->SetFrame(static_cast<int32_t>((nValue / divisor) % 10));
        // Stops at 10^18, since the next power of ten would overflow 64 bits.
        if (divisor < INT64_C(1000000000000000000))
            divisor *= 10;
    }
}
