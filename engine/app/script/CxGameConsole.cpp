// CxGameConsole: building the panel, running commands, the history and the output.
#include "app/script/CxGameConsole.h"
#include "app/frame/CxApp.h"
#include "app/display/CxInput.h"
#include "app/script/CxLuaEngine.h"
#include "app/frame/CxWindowApp.h"
#include "app/script/KivLuaFunctions.h"
#include "graphics/CxFont.h"

#include <cassert>
#include <cstring>

namespace {

const char kSection[] = "Engine.Game.CommandConsole";
const char kAliasSection[] = "Engine.Game.CommandConsole.Aliases";
const int32_t kListTextColor = 0;   // black
const int32_t kListBackColor = 255; // white
const int32_t kSelTextColor = 255;  // white
const int32_t kSelBackColor = 4;    // dark blue
const int32_t kInputHeight = 20;
const int32_t kScrollBarWidth = 16;

// True when the object is still part of the display tree under the root; an object
// deleted meanwhile is not found, so it never gets the focus back.
bool IsInDisplayTree(const CxDisplayObject* pWanted, const CxDisplayObject* pNode)
{
    for (; pNode; pNode = pNode->GetNextSibling()) {
        if (pNode == pWanted || IsInDisplayTree(pWanted, pNode->GetFirstChild()))
            return true;
    }
    return false;
}

} // namespace

CxGameConsole::CxGameConsole()
    : m_pPrevFocus(nullptr),
      m_nHistoryIndex(0),
      m_nMaxOutput(KIV_CONSOLE_DEFAULT_HISTORY),
      m_nMaxCommands(KIV_CONSOLE_DEFAULT_HISTORY),
      m_bEcho(1)
{
    // The output lines: the default font at its own size, rows of that height.
    int32_t size = 12; // the built-in font's size
    if (CxFont* font = FindFont(-1))
        size = font->GetDefaultSize();
    m_Output.SetItemFont(-1);
    m_Output.SetItemTextSize(size);
    m_Output.SetRowHeight(size);
    m_Output.SetItemColors(kListTextColor, kListBackColor);
    m_Output.SetSelColors(kSelTextColor, kSelBackColor);
}

CxGameConsole::~CxGameConsole()
{
    if (g_pOutputListener == this)
        g_pOutputListener = nullptr;
    m_History.RemoveAll();
}

int32_t CxGameConsole::Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                              int32_t nId)
{
    CxCommonDialog::Create(x, y, nWidth, nHeight, pParent, nId);

    m_Output.Create(5, 5, nWidth - 30, nHeight - 33, this, 0);
    m_Output.Show();

    m_Input.Create(0, 0, nWidth - 10, kInputHeight, this, 0);
    m_Input.Show(5, nHeight - 6, KIV_ANCHOR_BOTTOMLEFT);
    CxString printable;
    for (char c = 32; c < 127; c++)
        printable += c;
    m_Input.SetAllowedChars(printable);

    m_ScrollBar.Create(0, 0, kScrollBarWidth, nHeight - 33, this, 0);
    m_ScrollBar.Show(nWidth - 6, 5, KIV_ANCHOR_TOPRIGHT);
    m_ScrollBar.SetScrollRange(0, 1);

    if (g_pApp) {
        g_pApp->GetInt(kSection, "MaxOutputHistory", &m_nMaxOutput, KIV_CONSOLE_DEFAULT_HISTORY);
        g_pApp->GetInt(kSection, "MaxCommandHistory", &m_nMaxCommands, KIV_CONSOLE_DEFAULT_HISTORY);
    }
    g_pOutputListener = this;
    return m_nError;
}

int32_t CxGameConsole::Open()
{
    // Opening an open console keeps the focus it had before.
    if (g_pFocusObject != &m_Input)
        m_pPrevFocus = g_pFocusObject;
    m_Input.SetFocus();
    return Show();
}

int32_t CxGameConsole::Close()
{
    // The object may have gone since Open: only one still in the tree gets it back.
    if (m_pPrevFocus && IsInDisplayTree(m_pPrevFocus, g_pRootObject))
        m_pPrevFocus->SetFocus();
    else if (g_pFocusObject == &m_Input)
        KillFocus(); // nobody had the focus before
    m_pPrevFocus = nullptr;
    return Hide();
}

// ---------------------------------------------------------------------------
// Commands and history

CxString CxGameConsole::ResolveAlias(const char* pszText) const
{
    // A longer line cannot be a key of the lookup buffer: it runs as typed.
    if (!g_pApp || std::strlen(pszText) > static_cast<size_t>(KIV_CONSOLE_MAX_ALIAS_KEY))
        return CxString(pszText);
    char value[KIV_CONSOLE_MAX_ALIAS_KEY + 1];
    g_pApp->GetString(kAliasSection, pszText, value, pszText, sizeof value);
    value[sizeof value - 1] = '\0';
    return CxString(value);
}

void CxGameConsole::RunCommand(const char* pszText)
{
    if (!pszText || !*pszText)
        return;
    // The text may be the input line's own, which the history and output change
    // nothing of, but a copy keeps it valid whatever the script does.
    const CxString line(pszText);
    AddCommandHistory(line);
    if (m_bEcho)
        AddOutput(line);
    const CxString command = ResolveAlias(line);
    if (CxLuaEngine* engine = GetGameLuaEngine())
        engine->RunString(command);
}

void CxGameConsole::AddCommandHistory(const char* pszText)
{
    while (m_History.GetCount() > 0 && m_History.GetCount() >= m_nMaxCommands)
        m_History.RemoveHead();
    m_History.AddTail(CxString(pszText ? pszText : ""));
    m_nHistoryIndex = 0;
}

void CxGameConsole::ShowHistoryEntry(int32_t nIndex)
{
    const int32_t n = m_History.GetCount();
    if (n <= 0)
        return;
    m_nHistoryIndex = ((nIndex % n) + n) % n;
    m_Input.SetText(m_History.GetAt(m_nHistoryIndex));
}

// ---------------------------------------------------------------------------
// Output

void CxGameConsole::AppendOutputLine(const char* pszLine)
{
    if (m_Output.GetCount() > 0 && m_Output.GetCount() >= m_nMaxOutput)
        m_Output.DeleteItem(0);
    m_Output.AppendString(pszLine);
}

void CxGameConsole::AddOutput(const char* pszText)
{
    if (!pszText)
        return;
    // Every part before a line feed, then the rest (an empty rest is a line too).
    const CxString text(pszText);
    int first = 0;
    for (int lf = text.Find('\n'); lf >= 0; lf = text.Find('\n', first)) {
        AppendOutputLine(text.Mid(first, lf - first));
        first = lf + 1;
    }
    AppendOutputLine(text.Mid(first));

    int32_t newest = m_Output.GetCount() - m_Output.GetVisibleRows();
    if (newest < 0)
        newest = 0;
    m_ScrollBar.SetScrollRange(0, newest);
    // A moved position comes back as a notification that scrolls the list.
    m_ScrollBar.SetScrollPos(newest);
}

// ---------------------------------------------------------------------------
// Events

void CxGameConsole::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    switch (nKey) {
    case 13: {
        if (m_Input.GetText().IsEmpty())
            return;
        const CxString line = m_Input.GetText();
        RunCommand(line);
        m_Input.SetText("");
        return;
    }
    case 27:
        Close();
        return;
    case KIV_KEY_UP:
        ShowHistoryEntry(m_nHistoryIndex - 1);
        return;
    case KIV_KEY_DOWN:
        ShowHistoryEntry(m_nHistoryIndex + 1);
        return;
    case KIV_KEY_CTRL | 'C':
    case KIV_KEY_CTRL | 'c':
        m_Output.DeleteAllItems();
        return;
    default:
        CxCommonDialog::OnKeyDown(nKey, nRepeat);
        return;
    }
}

int32_t CxGameConsole::OnMouseWheel(uint32_t nFlags, const CxPoint& pt, int32_t nSteps)
{
    m_ScrollBar.SetScrollPos(m_ScrollBar.GetScrollPos() - nSteps);
    return CxCommonDialog::OnMouseWheel(nFlags, pt, nSteps);
}

void CxGameConsole::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    if (nType == KIV_NOTIFY_SCROLLBAR) {
        m_Output.ScrollTo(nCode);
        return;
    }
    CxCommonDialog::OnNotify(nType, pSender, nCode, nData);
}
