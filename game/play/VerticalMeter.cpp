// The meter's fill and flash.
#include "game/play/VerticalMeter.h"

// Draws a meter by copying the lower rows of a full picture into the sprite's own image, and runs
// its flash. SetValue and SetMax change the numbers, Refresh brings the shown value up to date,
// and SetFill does the drawing. A value that newly reaches the maximum starts the flash timer;
// Tick then draws one phase per expiry and restarts the timer until the count runs out.
VerticalMeter::VerticalMeter() : m_nMax(100), m_nValue(0), m_nShownValue(0), m_bFlashing(0), m_nFlashesLeft(0) {}

VerticalMeter::~VerticalMeter() {}

void VerticalMeter::SetFill(float fFraction)
{
    if (!m_pImage)
        return;
    m_pImage->FillRect(nullptr, static_cast<uint32_t>(m_nColorKey));
    QueueRedraw();
    // Written as a negated test so that a NaN fraction also leaves the meter empty.
    if (!(fFraction > 0.0f) || !m_FullPicture.IsCreated())
        return;
    if (fFraction >= 1.0f) {
        m_FullPicture.BltTo(m_pImage, 0, 0, nullptr, -1, nullptr);
        return;
    }
    // h is the last row, not the height: for 101 rows and a fraction of 0.25, h is 100 and y0 is
    // 75, so the copy starts at row 75.
    const int32_t h = m_FullPicture.GetHeight() - 1;
    const int32_t y0 = h - static_cast<int32_t>(static_cast<float>(h) * fFraction);
    const CxRect rows(0, y0, m_FullPicture.GetWidth() - 1, h);
    m_FullPicture.BltTo(m_pImage, 0, y0, &rows, -1, nullptr);
}

void VerticalMeter::FillToValue()
{
    SetFill(m_nMax != 0 ? static_cast<float>(m_nShownValue) / static_cast<float>(m_nMax) : 0.0f);
}

void VerticalMeter::Refresh()
{
    m_nShownValue = m_nValue;
    if (m_bFlashing && (m_nMax == 0 || m_nValue != m_nMax)) {
        m_FlashTimer.Stop();
        m_bFlashing = 0;
    }
    if (IsShown())
        FillToValue();
}

void VerticalMeter::SetMax(int32_t nMax)
{
    m_nMax = nMax;
    if (m_nValue > m_nMax)
        m_nValue = m_nMax;
    if (!m_bFlashing)
        m_nShownValue = m_nValue;
    SetFill(m_nMax != 0 ? static_cast<float>(m_nValue) / static_cast<float>(m_nMax) : 0.0f);
}

void VerticalMeter::SetValue(int32_t nPoints)
{
    // Taken before the value changes, so that more points on a full meter do not restart its
    // flash.
    const bool wasFull = m_nMax != 0 && m_nValue == m_nMax;
    m_nValue = nPoints < m_nMax ? nPoints : m_nMax;
    Refresh();
    if (m_nMax != 0 && m_nValue == m_nMax && !wasFull) {
        m_bFlashing = 1;
        m_nFlashesLeft = DRIFT_METER_FLASHES;
        m_FlashTimer.Start(DRIFT_METER_FLASH_MS);
    }
}

void VerticalMeter::Tick()
{
    if (!m_bFlashing || !m_FlashTimer.IsRunning() || m_FlashTimer.GetRemaining() > 0)
        return;
    if (--m_nFlashesLeft <= 0) {
        m_FlashTimer.Stop();
        m_bFlashing = 0;
        m_nShownValue = m_nValue;
        FillToValue();
        return;
    }
    // The first tick brings the count from 10 to 9, and odd counts draw empty, even ones full. The
    // tenth tick ends the flash above.
    SetFill((m_nFlashesLeft % 2) == 0 ? 1.0f : 0.0f);
    m_FlashTimer.Start(DRIFT_METER_FLASH_MS);
}
