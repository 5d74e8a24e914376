// CxCommonVerticalScrollBar: the drawn parts of the common-look vertical bar.
#include "app/widgets/CxCommonVerticalScrollBar.h"
#include "app/widgets/CxCommonLook.h"
#include "app/widgets/CxCommonPushButton.h"
#include "foundation/kivmisc.h"

namespace {

// The built-in font's upward and downward triangles.
const char kUpArrow[] = {30, 0};
// Each arrow is a one-character label with its terminating zero, so it can go through the normal
// label drawing of CreateButtonFaces.
const char kDownArrow[] = {31, 0};

// A new blank 8-bit surface; null (reported on the bar) when none can be made.
CxDrawSurface* NewSurface8(CxError* owner, int32_t w, int32_t h)
{
    CxDrawSurface* s = new CxDrawSurface(w, h, 8, nullptr, KIV_PF_DEFAULT);
    if (!s) {
        SetError(owner, KIV_ERR_NOMEMORY, "Could not allocate a new CxDrawSurface");
        return nullptr;
    }
    // A surface object can exist and still have failed. Its code is copied to the bar, the object
    // is freed here, and the caller sees null in both failure cases.
    if (s->m_nError != 0) {
        owner->m_nError = s->m_nError; // reported by the surface
        delete s;
        return nullptr;
    }
    return s;
}

} // namespace

int32_t CxCommonVerticalScrollBar::Create(const CxRect& r, CxDisplayObject* pParent, int32_t nId)
{
    return Create(r.left, r.top, r.Width(), r.Height(), pParent, nId);
}

int32_t CxCommonVerticalScrollBar::Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                                          CxDisplayObject* pParent, int32_t nId)
{
    CxDisplayObject::Create(x, y, nWidth, nHeight, pParent, nId);
    const int32_t w = nWidth, h = nHeight;
    // Both buttons and the thumb are squares as wide as the bar; the -1 is there because right and
    // bottom are inclusive.
    const CxRect square(0, 0, w - 1, w - 1);
    // The base class's left button serves as the upper one here, and its right button as the lower
    // one.
    LoadLeftButton(CreateButtonFaces(square, kUpArrow));
    LoadRightButton(CreateButtonFaces(square, kDownArrow));

    CxDrawSurface* thumb = NewSurface8(this, w, w);
    if (thumb) {
        thumb->FillRect(nullptr, KIV_COMMON_DARKGREY);
        for (int32_t i = 0; i < w; i++) {
            thumb->SetPixel(i, 0, KIV_COMMON_WHITE);
            thumb->SetPixel(0, i, KIV_COMMON_WHITE);
        }
        // The dark edges are drawn second, so the top-right and bottom-left corners end up black.
        for (int32_t i = 0; i < w; i++) {
            thumb->SetPixel(w - 1, i, KIV_COMMON_BLACK);
            thumb->SetPixel(i, w - 1, KIV_COMMON_BLACK);
        }
        LoadThumb(thumb);
    }

    // The track is made even if the thumb failed; the error then still reaches the caller through
    // m_nError.
    CxDrawSurface* track = NewSurface8(this, w, h);
    if (track) {
        for (int32_t ty = 0; ty < h; ty++)
            for (int32_t tx = 0; tx < w; tx++)
                track->SetPixel(tx, ty, (tx + ty) % 2 == 0 ? KIV_COMMON_WHITE : KIV_COMMON_GREY);
        SetImage(track, 1);
    }
    return m_nError;
}
