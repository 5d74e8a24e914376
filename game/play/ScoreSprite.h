// ScoreSprite: the player's score as a row of digit pictures; its value is also
// the game's score total.
#pragma once
#include "app/display/CxSprite.h"
#include "foundation/CxArray.h"

#include <cstdint>

class ScoreSprite : public CxSprite {
public:
    ScoreSprite();
    // Deletes the digit sprites.
    ~ScoreSprite() override;

    // Digits from a ten-frame strip (colour key from its pixel (0, 0) when
    // bKeyFromPixel is set), each spacing pixels apart; the value becomes 0.
    int32_t Setup(int32_t nDigits, const char* pszPath, int32_t nSpacing, int bKeyFromPixel);
    // The last digits of the value, leading digits 0.
    void SetValue(int32_t nValue);
    int32_t GetValue() const { return m_nValue; }
    // Deletes the digit sprites.
    int32_t Clear() override;

    int32_t GetDigitCount() const { return m_nDigits; }
    CxSprite* GetDigit(int32_t i) const { return i >= 0 && i < m_Digits.GetCount() ? m_Digits[i] : nullptr; }
    CxSprite& GetStrip() { return m_Strip; }

protected:
    CxSprite m_Strip;
    CxArray<CxSprite*> m_Digits;
    int32_t m_nValue;
    int32_t m_nDigits;
    int32_t m_nSpacing;
};
