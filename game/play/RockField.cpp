// The debris field: two pictures per ball colour, pieces borrowing them, and the
// 50 ms step that moves the pieces and drops those that have left the field.
#include "game/play/RockField.h"

#include "game/play/ColoredBall.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxSysInfo.h"

namespace {
// AddRock creates pieces as children of the field and keeps them in m_Rocks, each borrowing one of
// the field's pictures. OnMainLoop moves them once per tick and deletes those whose rectangle no
// longer meets the field. The destructor empties the list in its body, before the member pictures
// are destroyed, so no piece outlives its picture.
const uint32_t kTickMs = 50;
const float kGravity = 1.9f;
} // namespace

RockField::RockField() : m_fGravity(kGravity), m_bPaused(0)
{
    for (int32_t colour = 0; colour < KIV_ROCK_COLORS; colour++) {
        for (int32_t variant = 1; variant <= 2; variant++)
            m_aPictures[colour * 2 + variant - 1].Load(
                BuildGamePath("$INSTALLPATH\\RES\\%srock%d.tga", GetRockColorName(colour), variant), 0);
    }
}

RockField::~RockField() { DeleteRocks(); }

void RockField::DeleteRocks()
{
    while (!m_Rocks.IsEmpty()) {
        Rock* rock = m_Rocks.RemoveHead();
        rock->Destroy();
        delete rock;
    }
}

Rock* RockField::AddRock(float x, float y, float vx, float vy, int32_t nColor)
{
    if (nColor < 0 || nColor >= KIV_ROCK_COLORS)
        return nullptr;
    // Each colour has two neighbouring entries: colour 3 uses index 6 or 7.
    Rock* rock = new Rock(x, y, vx, vy, &m_aPictures[nColor * 2 + (Random() & 1)]);
    if (!m_Rocks.AddTail(rock)) {
        delete rock;
        return nullptr;
    }
    rock->AttachTo(this);
    rock->Show();
    return rock;
}

void RockField::OnMainLoop()
{
    // A timer that is not running counts as due, so the first step needs no earlier start.
    if (m_bPaused || (m_TickTimer.IsRunning() && m_TickTimer.GetRemaining() > 0))
        return;
    const CxRect field(0, 0, GetWidth() - 1, GetHeight() - 1);
    for (CxListNode<Rock*>* n = m_Rocks.GetHead(); n;) {
        CxListNode<Rock*>* next = n->m_pNext;
        Rock* rock = n->m_Data;
        CxRect r, meet;
        rock->GetRect(r);
        // The test comes before the move, so a piece that steps outside is deleted on the
        // following tick.
        if (meet.Intersect(r, field)) {
            rock->Step(m_fGravity);
        } else {
            m_Rocks.Remove(n);
            rock->Destroy();
            delete rock;
        }
        n = next;
    }
    m_TickTimer.Start(kTickMs);
}

void ScatterRocks(RockField& field, float x, float y, int32_t nColor, int32_t nCount, float k)
{
    for (int32_t i = 0; i < nCount; i++) {
        const float vx = (RandomFloat() - 0.5f) * k;
        // Negative is upwards: a random 0.25 with k = 10 gives -7.5.
        const float vy = (RandomFloat() - 1.0f) * k;
        field.AddRock(x, y, vx, vy, nColor);
    }
}
