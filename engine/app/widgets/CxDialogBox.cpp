// CxDialogBox: the nested modal loop.
#include "app/widgets/CxDialogBox.h"
#include "app/display/CxSavedFocus.h"
#include "foundation/kivmisc.h"

namespace {
KivModalPassFunc g_pfnModalPass = nullptr;
}

void SetModalPassFunc(KivModalPassFunc pfnPass) { g_pfnModalPass = pfnPass; }

KivModalPassFunc GetModalPassFunc() { return g_pfnModalPass; }

CxDialogBox::CxDialogBox() : m_bEndModal(0) { m_nKind |= KIV_KIND_DIALOG; }

CxDialogBox::~CxDialogBox() {}

int32_t CxDialogBox::DoModal()
{
    if (m_nError)
        return m_nError;
    SetCapture();
    CxSavedFocus savedFocus;
    SetFocus();
    m_bEndModal = 0;
    // Without a pass nothing could ever end the loop: it ends at once.
    while (g_pfnModalPass && g_nErrorCount < KIV_MAX_LOOP_ERRORS) {
        if (g_pfnModalPass() != 0 || m_bEndModal)
            break;
    }
    savedFocus.Restore();
    UnwindCapture();
    return m_nError;
}

void CxDialogBox::EndModal() { m_bEndModal = 1; }
