// CxVerticalScrollBar: the vertical layout of the parts, page areas and positions.
#include "app/widgets/CxVerticalScrollBar.h"

int32_t CxVerticalScrollBar::SetScrollPos(int32_t nPos)
{
    const int32_t result = ApplyScrollPos(nPos);
    // With a count of 0 or less the position still goes to ApplyScrollPos, but no redraw is
    // queued.
    if (m_nCount > 0)
        QueueRedraw();
    return result;
}

CxPoint CxVerticalScrollBar::ThumbPoint() const
{
    const int32_t y = ThumbAlong(GetHeight(), PartHeight(m_pDecButton), PartHeight(m_pIncButton), PartHeight(m_pThumb));
    // Centred across the bar: a bar 16 wide and a thumb 12 wide give x = 2.
    return CxPoint((GetWidth() - PartWidth(m_pThumb)) / 2, y);
}

CxRect CxVerticalScrollBar::GetLeftPageRect() const
{
    // Edges are inclusive, so -1 for right and bottom makes a rectangle without area while a part
    // is missing.
    if (!m_pDecButton || !m_pThumb)
        return CxRect(0, 0, -1, -1);
    // A button 16 high and a thumb at y = 40 give rows 16 to 39.
    return CxRect(0, m_pDecButton->GetHeight(), GetWidth() - 1, m_pThumb->GetPosition().y - 1);
}

CxRect CxVerticalScrollBar::GetRightPageRect() const
{
    if (!m_pDecButton || !m_pIncButton || !m_pThumb)
        return CxRect(0, 0, -1, -1);
    const int32_t ty = m_pThumb->GetPosition().y;
    // With a height of 200, a thumb at 40 that is 20 high and a button 16 high, this gives rows 60
    // to 183.
    return CxRect(0, ty + m_pThumb->GetHeight(), GetWidth() - 1, GetHeight() - m_pIncButton->GetHeight() - 1);
}

void CxVerticalScrollBar::ArrangeButtons()
{
    if (m_pDecButton)
        m_pDecButton->SetPosition((GetWidth() - m_pDecButton->GetWidth()) / 2, 0, KIV_ANCHOR_TOPLEFT);
    if (m_pIncButton)
        m_pIncButton->SetPosition((GetWidth() - m_pIncButton->GetWidth()) / 2,
                                  GetHeight() - m_pIncButton->GetHeight() - 1, KIV_ANCHOR_TOPLEFT);
}

int32_t CxVerticalScrollBar::PositionFromPoint(const CxPoint& pt) const
{
    return PositionAlong(pt, pt.y, GetHeight(), PartHeight(m_pDecButton), PartHeight(m_pIncButton));
}
