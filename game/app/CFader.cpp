// The screen fade: a picture of the object, shown by a modal fader whose blit effect
// mixes it with the colour, one level step per interval.
#include "game/app/CFader.h"

#include "app/frame/CxWindowApp.h"
#include "foundation/CxSysInfo.h"
#include "game/app/FadeBlend.h"

#include <memory>

namespace {
// Fades by swapping the object for a snapshot of it and blocking in a modal loop until the mix is
// complete. RunFade packs the step and starting level into the effect's c field, and OnMainLoop
// unpacks, advances and repacks it, so that field is the fade's only progress counter.
const uint32_t kFirstStepMs = 11;
const uint32_t kStepMs = 5;
const int32_t kDefaultDepth = 16;
} // namespace

CFader::CFader() {}

CFader::~CFader() {}

void CFader::OnMainLoop()
{
    if (m_StepTimer.GetRemaining() > 0)
        return;
    // A step of 5 from level 0 reaches 255 on the 51st step; the next gives 260, which ends the
    // fade. With -5 from 255, the end comes at -5.
    const int32_t step = FadeStep(m_Effect.c);
    const int32_t level = FadeLevel(m_Effect.c) + step;
    if (level >= 0 && level <= 255) {
        m_Effect.c = FadeEffectValue(step, level);
        Show();
        m_StepTimer.Start(kStepMs);
        return;
    }
    m_Effect.op = BLTFX_NOTHING;
    EndModal();
}

PFN_BLT_CALLBACK ChooseFadeBlend(int32_t nWidth)
{
    const bool mmx = QuerySystemInfo(KIV_SYSINFO_MMX, nullptr) != 0;
    return (mmx && nWidth % 4 == 0) ? FadeBlend16MMX : FadeBlend16;
}

void FadeIn(int32_t nColor, CxDisplayObject* pObject) { RunFade(nColor, pObject, 5, 0); }

void FadeOut(int32_t nColor, CxDisplayObject* pObject) { RunFade(nColor, pObject, -5, 255); }

void RunFade(int32_t nColor, CxDisplayObject* pObject, int32_t nStep, int32_t nStartLevel)
{
    if (!pObject)
        return;
    const int32_t w = pObject->GetWidth(), h = pObject->GetHeight();
    CxDisplayObject* pParent = pObject->GetParent();
    CxWindowApp* pApp = CxWindowApp::GetWindowApp();
    const int32_t depth = pApp ? pApp->GetDepth() : kDefaultDepth;

    // The picture: the object with its children as they appear on the screen.
    std::unique_ptr<CxDrawSurface> picture(new CxDrawSurface);
    picture->CreateSurface(w, h, depth, -1);
    // The right and bottom edges are inclusive: a width of 640 covers columns 0 to 639.
    const CxRect all(0, 0, w - 1, h - 1);
    pObject->Draw(picture.get(), &all);
    pObject->Detach();

    std::unique_ptr<CFader> fader(new CFader);
    fader->GetStepTimer().Start(kFirstStepMs);
    fader->SetImage(picture.get(), 1);
    // The unique_ptr keeps ownership of the picture, so the fader must not free it; the fader is
    // also destroyed first, below.
    fader->SetImageBorrowed(1);
    fader->AttachTo(pParent);
    ST_BLIT_EFFECT fx{};
    fx.op = BLTFX_CALLBACK;
    fx.pfnBlt = ChooseFadeBlend(picture->GetWidth());
    fx.b = nColor;
    fx.c = FadeEffectValue(nStep, nStartLevel);
    fader->SetEffect(&fx);
    fader->Show(0, 0, KIV_ANCHOR_TOPLEFT);
    fader->DoModal();

    fader->Hide();
    fader->Detach();
    fader->FreeImage();
    // An object that had no parent stays detached.
    if (pParent)
        pObject->AttachTo(pParent);
    fader.reset();
    picture.reset();
}
