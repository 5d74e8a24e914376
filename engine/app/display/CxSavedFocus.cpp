// Saved focus records, chained innermost first.
#include "app/display/CxSavedFocus.h"
#include "app/display/CxInput.h"

namespace {
CxSavedFocus* g_pInnermost = nullptr;
}

CxSavedFocus::CxSavedFocus() : m_pObject(g_pFocusObject), m_pOuter(g_pInnermost) { g_pInnermost = this; }

CxSavedFocus::~CxSavedFocus()
{
    // Records end in reverse order of their making (they live on the stack).
    if (g_pInnermost == this)
        g_pInnermost = m_pOuter;
}

void CxSavedFocus::Restore()
{
    if (m_pObject)
        m_pObject->SetFocus();
    else
        KillFocus();
}

void CxSavedFocus::Forget(const CxDisplayObject* pObject)
{
    for (CxSavedFocus* rec = g_pInnermost; rec; rec = rec->m_pOuter) {
        if (rec->m_pObject == pObject)
            rec->m_pObject = nullptr;
    }
}
