// CommonDialog: the shared frame picture, the quit keys and the dialogs' parts.
#include "game/dialogs/CommonDialog.h"
#include "app/frame/CxWindowApp.h"
#include "app/frame/KivGamePath.h"
#include "app/display/CxDrawText.h"
#include "app/widgets/CxButton.h"
#include "graphics/CxFont.h"
#include "graphics/CxSurf.h"

// Counts the live dialogs and lends them one frame surface, loaded by the first constructor and
// deleted by the last destructor. Derived dialogs build on the helpers: MakeButton and LoadPicture
// load and attach a picture, and MakeButton also shows it, while MakeText leaves setting the text
// and calling Show to its caller. Keys and notices the dialog does not use itself are handed on.
CxDrawSurface* CommonDialog::s_pFrame = nullptr;
int32_t CommonDialog::s_nLive = 0;

namespace {

// The colour in the screen's pixel format (0 without a screen).
uint32_t ScreenColor(int32_t r, int32_t g, int32_t b)
{
    CxWindowApp* app = CxWindowApp::GetWindowApp();
    return app ? app->MakeScreenColor(r, g, b) : 0;
}

} // namespace

CommonDialog::CommonDialog(int32_t nFontID) : m_nFontID(nFontID)
{
    // A failed load is not retried while a dialog lives: the second one finds s_nLive at 1 and
    // takes the null frame.
    if (s_nLive == 0) {
        s_pFrame = new CxDrawSurface;
        if (s_pFrame && s_pFrame->Load(BuildGamePath("$INSTALLPATH\\RES\\%s", DRIFT_DIALOG_FRAME_PICTURE), 0) != 0) {
            delete s_pFrame; // the surface has reported why
            s_pFrame = nullptr;
        }
    }
    SetImage(s_pFrame, 1);
    // The surface belongs to the live count, not to this dialog, so it is marked as borrowed.
    SetImageBorrowed(1);
    if (s_pFrame)
        SetColorKeyFromPixel(nullptr);
    // Without its picture the dialog still runs, as a 0 x 0 box.
    m_nError = 0;
    s_nLive++;
}

CommonDialog::~CommonDialog()
{
    s_nLive--;
    // The dialog lets go of the shared picture before the delete below, so that it never holds a
    // freed surface.
    Hide();
    Detach();
    FreeImage();
    if (s_nLive == 0) {
        delete s_pFrame;
        s_pFrame = nullptr;
    }
}

bool CommonDialog::IsQuitKey(int32_t nKey)
{
    return nKey == DRIFT_KEY_QUIT_UPPER || nKey == DRIFT_KEY_QUIT_LOWER || nKey == DRIFT_KEY_QUIT_F4;
}

void CommonDialog::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    if (IsQuitKey(nKey)) {
        EndModal(); // the engine's own hotkey then quits the program
        return;
    }
    CxDisplayObject::OnKeyDown(nKey, nRepeat);
}

// True leaves the notice to the caller, which still has to check nCode; on false the parent, if
// there is one, has already been told.
bool CommonDialog::IsButtonNotice(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    if (nType == KIV_NOTIFY_BUTTON)
        return true;
    if (m_pParent)
        m_pParent->OnNotify(nType, pSender, nCode, nData);
    return false;
}

int32_t CommonDialog::MakeButton(CxButton& button, const char* pszPicture, int32_t x, int32_t y)
{
    const int32_t result = button.Load(BuildGamePath("$INSTALLPATH\\RES\\%s", pszPicture), 3);
    button.SetStateFrames(0, 0, 1, 2, 0);
    button.AttachTo(this);
    button.Show(x, y, KIV_ANCHOR_TOPLEFT);
    return result;
}

void CommonDialog::MakeText(CxDrawText& text, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, uint32_t dwFlags,
                            CxDisplayObject* pParent)
{
    text.Create(x, y, nWidth, nHeight, pParent ? pParent : this, 0);
    text.SetFont(m_nFontID);
    text.SetTextSize(kTextSize);
    text.SetTextColor(int32_t(ScreenColor(95, 78, 170)));
    text.SetShadowColor(int32_t(ScreenColor(255, 255, 255)));
    text.SetTextFlags(dwFlags);
}

int32_t CommonDialog::LoadPicture(CxSprite& sprite, const char* pszPicture)
{
    const int32_t result = sprite.Load(BuildGamePath("$INSTALLPATH\\RES\\%s", pszPicture), 1);
    sprite.AttachTo(this);
    return result;
}

int32_t CommonDialog::LineHeight() const
{
    CxFont* font = FindFont(m_nFontID);
    // Without a font the height falls back to the text size, 24.
    return font ? font->GetHeight(kTextSize) : kTextSize;
}
