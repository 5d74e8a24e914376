// CxGameConsole: the in-game command console, a common-look panel with an output
// list, an input line and a scroll bar.  Typed lines (or their aliases from the
// settings) run as script chunks; while it exists every trace line goes into it.
#pragma once
#include "app/widgets/CxCommonDialog.h"
#include "app/widgets/CxCommonEdit.h"
#include "app/widgets/CxCommonTextListBox.h"
#include "app/widgets/CxCommonVerticalScrollBar.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxOutputListener.h"
#include "foundation/CxString.h"

#include <cstdint>

// Longest command line looked up as an alias (the lookup buffer holds 128 bytes).
const int32_t KIV_CONSOLE_MAX_ALIAS_KEY = 127;
const int32_t KIV_CONSOLE_DEFAULT_HISTORY = 128;

class CxGameConsole : public CxCommonDialog, public CxOutputListener {
public:
    CxGameConsole();
    // Stops listening to trace text.
    ~CxGameConsole() override;

    // The panel with its list, input line and scroll bar; reads the history sizes
    // and becomes the output listener.
    using CxCommonDialog::Create;
    int32_t Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                   int32_t nId) override;
    // Shows the console and gives the input line the focus.
    int32_t Open() override;
    // Hides the console and gives the focus back to where it was at Open.
    int32_t Close() override;

    // Records the line, echoes it and runs it (or its alias) with the script engine.
    virtual void RunCommand(const char* pszText);
    // Appends the text's lines to the output list and scrolls to the newest.
    virtual void AddOutput(const char* pszText);
    // Puts the history entry (index wrapped around) into the input line.
    virtual void ShowHistoryEntry(int32_t nIndex);
    virtual void AddCommandHistory(const char* pszText);

    void OnOutput(const char* pszText) override { AddOutput(pszText); }
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    int32_t OnMouseWheel(uint32_t nFlags, const CxPoint& pt, int32_t nSteps) override;
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;

    const CxLinkedList<CxString>& GetHistory() const { return m_History; }
    CxCommonTextListBox& GetOutput() { return m_Output; }
    CxCommonEdit& GetInput() { return m_Input; }
    CxCommonVerticalScrollBar& GetScrollBar() { return m_ScrollBar; }
    int32_t GetHistoryIndex() const { return m_nHistoryIndex; }
    int32_t GetMaxOutput() const { return m_nMaxOutput; }
    int32_t GetMaxCommands() const { return m_nMaxCommands; }
    void SetEcho(int bEcho) { m_bEcho = bEcho; }

protected:
    // The text run for a command line: its alias when one is set, else the line.
    CxString ResolveAlias(const char* pszText) const;
    void AppendOutputLine(const char* pszLine);

    CxLinkedList<CxString> m_History; // oldest first
    CxCommonTextListBox m_Output;
    CxCommonEdit m_Input;
    CxCommonVerticalScrollBar m_ScrollBar;
    CxDisplayObject* m_pPrevFocus;
    int32_t m_nHistoryIndex;
    int32_t m_nMaxOutput;
    int32_t m_nMaxCommands;
    int m_bEcho;
};
