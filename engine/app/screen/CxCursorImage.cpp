// CxCursorImage: drawing the current frame of a cursor image, advancing an
// animated one by its frame rate.
#include "app/screen/CxCursorImage.h"

#include "graphics/CxSurf.h"

CxCursorImage::CxCursorImage(CxDrawSurface* pSurface, int32_t nId)
    : m_pSurface(pSurface),
      m_ptHotSpot(0, 0),
      m_nId(nId),
      m_nFrameCount(1),
      m_nCurrentFrame(0),
      m_nReserved(0),
      m_fFramesPerSecond(0.0f)
{
}

CxCursorImage::~CxCursorImage() { delete m_pSurface; }

int32_t CxCursorImage::GetFrameWidth() const
{
    if (!m_pSurface)
        return 0;
    return m_nFrameCount > 1 ? m_pSurface->GetWidth() / m_nFrameCount : m_pSurface->GetWidth();
}

int32_t CxCursorImage::GetHeight() const { return m_pSurface ? m_pSurface->GetHeight() : 0; }

void CxCursorImage::Draw(CxDrawSurface* pSurface, int32_t x, int32_t y)
{
    if (!m_pSurface || !pSurface)
        return;
    if (m_nFrameCount <= 1) {
        m_pSurface->BltTo(pSurface, x, y, nullptr, KIV_NO_KEY, nullptr);
        return;
    }
    if (m_fFramesPerSecond > 0.0f && (!m_frameTimer.IsRunning() || m_frameTimer.GetRemaining() <= 0)) {
        m_nCurrentFrame = (m_nCurrentFrame + 1) % m_nFrameCount;
        m_frameTimer.Start(static_cast<uint32_t>(1000.0f / m_fFramesPerSecond));
    }
    // A frame set from outside the range would draw beside the strip.
    if (m_nCurrentFrame < 0 || m_nCurrentFrame >= m_nFrameCount)
        m_nCurrentFrame = 0;
    const int32_t w = GetFrameWidth();
    CxRect frame(m_nCurrentFrame * w, 0, m_nCurrentFrame * w + w - 1, m_pSurface->GetHeight() - 1);
    m_pSurface->BltTo(pSurface, x, y, &frame, KIV_NO_KEY, nullptr);
}
