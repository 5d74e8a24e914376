// CxEditText: a one-line text entry field, a text sprite that shows a window of a
// longer text, takes keys while it has the focus, inserts only allowed characters
// up to a length limit, moves a blinking caret and tells its parent after every
// key (edit notification, code 0).
#pragma once
#include "app/display/CxDrawText.h"
#include "app/timers/CxTimerCallBack.h"
#include "app/timers/CxTimerListener.h"
#include "foundation/CxString.h"

#include <cstdint>

// m_dwEditFlags.
enum : uint32_t {
    KIV_EDIT_ENTER_INSERTS = 0x1, // Enter inserts a character 13
    KIV_EDIT_PASS_KEYS = 0x2,     // every key also goes on to the parent
    KIV_EDIT_EDITABLE = 0x4,      // keys edit, the caret shows and blinks
    KIV_EDIT_FIT_WIDTH = 0x8,     // show the longest beginning that fits the width
    KIV_EDIT_UPPER = 0x10,        // the text is upper-cased after each insertion
    KIV_EDIT_PASSWORD = 0x20      // every shown character is drawn as '*'
};

class CxEditText : public CxDrawText, public CxTimerListener {
public:
    CxEditText();
    // Stops the caret timer and deletes the caret.
    ~CxEditText() override;

    // The whole text; the caret goes to its start and the parent is told.
    int32_t SetText(const char* pszText) override;
    const CxString& GetText() const override;

    // A 2-pixel bar of that height and colour, blinking with a blank frame.
    int32_t CreateCaret(int32_t nHeight, int32_t nColor);
    // Takes the sprite as the caret (null: no caret, the blinking stops).
    int32_t SetCaret(CxSprite* pCaret);
    // Puts the caret before the character at the index.
    void UpdateCaret(int32_t nIndex);
    // The shown text for the fit-width mode.
    void FitShownText();
    // The number of characters the window shows, computed once with a font from
    // the width the text may use (the field's, less its text inset).
    void ComputeVisibleChars();

    void OnSetFocus() override;
    void OnKillFocus() override;
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override;
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    int32_t OnMouseMove(uint32_t nFlags, const CxPoint& pt) override;
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    void OnTimer(CxTimerCallBack* pTimer) override;

    void SetAllowedChars(const char* pszAllowed) { m_strAllowed = pszAllowed; }
    const CxString& GetAllowedChars() const { return m_strAllowed; }
    void SetMaxLength(int32_t n) { m_nMaxLength = n; }
    int32_t GetMaxLength() const { return m_nMaxLength; }
    void SetEditFlags(uint32_t dw) { m_dwEditFlags = dw; }
    uint32_t GetEditFlags() const { return m_dwEditFlags; }
    void SetCaretOffset(const CxPoint& pt) { m_ptCaretOffset = pt; }
    CxSprite* GetCaret() const { return m_pCaret; }
    int32_t GetCaretPos() const { return m_nCaretPos; }
    int32_t GetFirstVisible() const { return m_nFirstVisible; }
    int32_t GetVisibleChars() const { return m_nVisibleChars; }
    // The part of the text shown now.
    const CxString& GetShownText() const { return m_strText; }

protected:
    // The shown text remade from the whole text (window or fit-width mode).
    void RemakeShownText();
    // Width of the first n shown characters as drawn ('*' in the password mode).
    int32_t ShownPrefixWidth(int32_t n);
    // The shown text as drawn.
    CxString DrawnText() const;
    // The caret's index for a click at x, in own coordinates.
    int32_t CaretIndexAt(int32_t x);
    bool HasFlag(uint32_t dw) const { return (m_dwEditFlags & dw) != 0; }
    // Step 2 of a key with the field editable; true when the key goes to the parent.
    bool EditKey(int32_t nKey);
    void InsertChar(char ch);

    CxTimerCallBack m_CaretTimer;
    CxString m_strEdit;
    CxString m_strAllowed;
    CxPoint m_ptCaretOffset;
    CxSprite* m_pCaret;
    int32_t m_nMaxLength;
    int32_t m_nVisibleChars;
    int32_t m_nCaretPos;
    int32_t m_nFirstVisible;
    uint32_t m_dwEditFlags;
    int32_t m_nTextInset; // pixels of the width the drawn text may not use (0)
};
