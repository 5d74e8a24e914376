// CxDialogBox: the nested modal loop.
#include "app/widgets/CxDialogBox.h"
#include "app/display/CxSavedFocus.h"
#include "app/frame/CxWindowApp.h"
#include "foundation/kivmisc.h"

namespace {
KivModalPassFunc g_pfnModalPass = nullptr;
int32_t g_nModalDepth = 0;

// The window's close button and SIGTERM end the game from a modal loop too.
bool CloseRequested() { return g_pApp && g_pApp->IsCloseRequested(); }
} // namespace

void SetModalPassFunc(KivModalPassFunc pfnPass) { g_pfnModalPass = pfnPass; }

KivModalPassFunc GetModalPassFunc() { return g_pfnModalPass; }

CxDialogBox::CxDialogBox() : m_bEndModal(0) { m_nKind |= KIV_KIND_DIALOG; }

CxDialogBox::~CxDialogBox() {}

int32_t CxDialogBox::DoModal()
{
    if (m_nError)
        return m_nError;
    // A key or click queued before the dialog opened is not meant for it.
    if (CxWindowApp* app = CxWindowApp::GetWindowApp())
        app->FlushMessages();
    SetCapture();
    // Focus, capture and the depth come back on every way out, also when a pass throws.
    struct Restorer {
        explicit Restorer(CxDialogBox& dialog) : m_dialog(dialog) { g_nModalDepth++; }
        ~Restorer()
        {
            g_nModalDepth--;
            m_savedFocus.Restore();
            m_dialog.UnwindCapture();
        }
        CxDialogBox& m_dialog;
        CxSavedFocus m_savedFocus;
    } restorer(*this);
    SetFocus();
    m_bEndModal = 0;
    // Without a pass nothing could ever end the loop: it ends at once.  A close
    // request ends it too (also one made before it opened); other quit requests
    // take effect when it has ended.
    while (g_pfnModalPass && g_nErrorCount < KIV_MAX_LOOP_ERRORS && !CloseRequested()) {
        if (g_pfnModalPass() != 0 || m_bEndModal)
            break;
    }
    return m_nError;
}

void CxDialogBox::EndModal() { m_bEndModal = 1; }

int32_t CxDialogBox::GetModalDepth() { return g_nModalDepth; }
