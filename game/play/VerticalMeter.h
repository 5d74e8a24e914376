// VerticalMeter: the upright meter beside the playfield, filled from the bottom by
// the score; when it becomes full it flashes empty and full for 3.5 s.
#pragma once
#include "app/display/CxSprite.h"
#include "app/timers/CxTimer.h"
#include "graphics/CxSurf.h"

#include <cstdint>

const uint32_t DRIFT_METER_FLASH_MS = 350;
const int32_t DRIFT_METER_FLASHES = 10;

class VerticalMeter : public CxSprite {
public:
    VerticalMeter();
    ~VerticalMeter() override;

    // The image: the full picture's part from the row that the fraction reaches
    // down to the bottom, the rest the colour key.
    void SetFill(float fFraction);
    // Shows the value; a flash stops once the meter is no longer full.
    void Refresh();
    void SetMax(int32_t nMax);
    // The value (at most the maximum); reaching the maximum starts a flash.
    void SetValue(int32_t nPoints);
    // One flash phase when its time has come; called on every physics update.
    void Tick();

    CxDrawSurface& GetFullPicture() { return m_FullPicture; }
    int32_t GetMax() const { return m_nMax; }
    int32_t GetValue() const { return m_nValue; }
    int32_t GetShownValue() const { return m_nShownValue; }
    int IsFlashing() const { return m_bFlashing; }
    int32_t GetFlashesLeft() const { return m_nFlashesLeft; }

protected:
    // SetFill of value / maximum (empty for a maximum of 0).
    void FillToValue();

    CxDrawSurface m_FullPicture;
    int32_t m_nMax;
    int32_t m_nValue;
    int32_t m_nShownValue;
    int m_bFlashing;
    int32_t m_nFlashesLeft;
    CxTimer m_FlashTimer;
};
