// CxEditText: the caret, the shown window of the text, keys and clicks.
#include "app/widgets/CxEditText.h"
#include "app/screen/CxCursor.h"
#include "app/display/KivKeyCodes.h"
#include "foundation/kivmisc.h"
#include "graphics/CxFont.h"

#include <cctype>
#include <cstdlib>

namespace {

const uint32_t kCaretBlank = 10; // the caret strip's key: its blank frame
// One strip frame per period: the bar shows for 250 ms, then the blank for 250 ms, so a full blink
// takes half a second.
const uint32_t kCaretPeriodMs = 250;
const int32_t kIBeamCursor = 2;

CxString Stars(int32_t n)
{
    CxString s;
    for (int32_t i = 0; i < n; i++)
        s += '*';
    return s;
}

} // namespace

CxEditText::CxEditText()
    : m_ptCaretOffset(3, 3),
      m_pCaret(nullptr),
      m_nMaxLength(32767),
      m_nVisibleChars(-1),
      m_nCaretPos(0),
      m_nFirstVisible(0),
      m_dwEditFlags(KIV_EDIT_EDITABLE),
      m_nTextInset(0)
{
    // The kind bit is added to those the base constructors set.
    m_nKind |= KIV_KIND_EDIT;
    m_CaretTimer.SetListener(this);
    // Characters 32 to 126, the printable ASCII range, are allowed until SetAllowedChars replaces
    // the set.
    for (char c = 32; c < 127; c++)
        m_strAllowed += c;
}

CxEditText::~CxEditText()
{
    m_CaretTimer.Stop();
    delete m_pCaret;
}

// ---------------------------------------------------------------------------
// Text

int32_t CxEditText::SetText(const char* pszText)
{
    // The text is stored as given: the length limit, the allowed set and upper-casing act on typed
    // keys, not here.
    m_strEdit = pszText ? pszText : "";
    // The caret goes to the start, so the window must show the start too.
    m_nFirstVisible = 0;
    // Remade before the caret moves, because UpdateCaret measures the characters in m_strText.
    RemakeShownText();
    UpdateCaret(0);
    Invalidate();
    if (m_pParent)
        m_pParent->OnNotify(KIV_NOTIFY_EDIT, this, 0, 0);
    Show();
    return m_nError;
}

const CxString& CxEditText::GetText() const { return m_strEdit; }

void CxEditText::ComputeVisibleChars()
{
    // -1 means not computed yet. Once set, the count stays, also when the width or the font
    // changes later.
    if (m_nVisibleChars != -1 || !m_pFont)
        return;
    // This count stays when the font reports no width for 'W'. Otherwise a width of 100, no inset
    // and a 'W' of 12 pixels give 100 / 12 = 8.
    m_nVisibleChars = 10;
    const int32_t w = m_pFont->GetCharWidth('W', m_nTextSize);
    if (w != 0) {
        // Counted from the whole width, a full window would show a last letter cut
        // by the text's edge with the caret drawn over it.  One character at least.
        const int32_t n = (GetWidth() - m_nTextInset) / w;
        m_nVisibleChars = n > 0 ? n : 1;
    }
}

void CxEditText::FitShownText()
{
    m_strText.Empty();
    if (m_strEdit.IsEmpty() || !m_pFont)
        return;
    const int32_t width = GetWidth();
    int32_t total = m_pFont->GetCharWidth(static_cast<uint8_t>(m_strEdit.GetAt(0)), 0);
    // The shown text must stay narrower than the field; equal is already too wide. With a width of
    // 20 and characters of 6 pixels the totals run 6, 13, 20, so two characters are shown.
    if (total >= width)
        return;
    m_strText += m_strEdit.GetAt(0);
    for (int32_t i = 1; i < m_strEdit.GetLength(); i++) {
        // One pixel of spacing is counted before each character after the first.
        total += m_pFont->GetCharWidth(static_cast<uint8_t>(m_strEdit.GetAt(i)), 0) + 1;
        if (total >= width)
            break;
        m_strText += m_strEdit.GetAt(i);
    }
}

void CxEditText::RemakeShownText()
{
    // This mode starts at the first character of the whole text, so m_nFirstVisible plays no part
    // in it.
    if (HasFlag(KIV_EDIT_FIT_WIDTH)) {
        FitShownText();
        return;
    }
    // Without a computed count (no font yet) the window reaches to the end.
    m_strText = m_nVisibleChars < 0 ? m_strEdit.Mid(m_nFirstVisible) : m_strEdit.Mid(m_nFirstVisible, m_nVisibleChars);
}

CxString CxEditText::DrawnText() const { return HasFlag(KIV_EDIT_PASSWORD) ? Stars(m_strText.GetLength()) : m_strText; }

// ---------------------------------------------------------------------------
// Caret

int32_t CxEditText::CreateCaret(int32_t nHeight, int32_t nColor)
{
    CxDrawSurface* surface = new CxDrawSurface(4, nHeight, 8, nullptr, KIV_PF_DEFAULT);
    if (!surface) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxDrawSurface for cursor caret");
        return m_nError;
    }
    if (surface->m_nError != 0) {
        m_nError = surface->m_nError; // reported by the surface
        delete surface;
        return m_nError;
    }
    // Rectangle edges are inclusive: the bar fills columns 0 and 1, the blank columns 2 and 3,
    // which makes two frames of 2 pixels in the 4-pixel strip.
    const CxRect bar(0, 0, 1, nHeight - 1), blank(2, 0, 3, nHeight - 1);
    surface->FillRect(&bar, static_cast<uint32_t>(nColor));
    surface->FillRect(&blank, kCaretBlank);
    CxSprite* caret = new CxSprite;
    if (!caret) {
        delete surface;
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxSprite for cursor caret");
        return m_nError;
    }
    caret->SetImage(surface, 2);
    caret->SetColorKey(kCaretBlank);
    return SetCaret(caret);
}

int32_t CxEditText::SetCaret(CxSprite* pCaret)
{
    CxPoint pos = m_ptCaretOffset;
    if (m_pCaret) {
        // A replacement takes over the old caret's place; a first caret starts at the offset. The
        // old sprite is deleted here, since the field owns it.
        pos = m_pCaret->GetPosition();
        m_pCaret->Hide();
        delete m_pCaret;
        m_pCaret = nullptr;
    }
    if (!pCaret) {
        m_CaretTimer.Stop();
        return m_nError;
    }
    m_pCaret = pCaret;
    m_pCaret->SetPosition(pos, KIV_ANCHOR_TOPLEFT);
    m_pCaret->AttachTo(this);
    // Without focus the caret stays hidden until OnSetFocus shows it.
    if (HasFocus() && HasFlag(KIV_EDIT_EDITABLE))
        m_pCaret->Show();
    m_CaretTimer.SetPeriod(kCaretPeriodMs);
    m_CaretTimer.Start(0);
    return m_nError;
}

int32_t CxEditText::ShownPrefixWidth(int32_t n)
{
    if (!m_pFont || n <= 0)
        return 0;
    // Measured on the drawn text, so that in password mode the caret lines up with the stars and
    // not with the hidden letters.
    const CxString drawn = DrawnText();
    // An index past the shown part gives the width of all of it, so the caret then stands at its
    // end.
    if (n > drawn.GetLength())
        n = drawn.GetLength();
    return m_pFont->GetStringWidth(drawn.Left(n), m_nTextSize);
}

void CxEditText::UpdateCaret(int32_t nIndex)
{
    m_nCaretPos = nIndex;
    if (!m_pCaret || !m_pFont)
        return;
    // The prefix is counted from the first shown character: caret 7 with first visible 4 measures
    // 3 characters. In fit-width mode the shown text starts at index 0, so nothing is subtracted.
    const int32_t before = HasFlag(KIV_EDIT_FIT_WIDTH) ? m_nCaretPos : m_nCaretPos - m_nFirstVisible;
    const int32_t x = m_ptCaretOffset.x + ShownPrefixWidth(before);
    // A hidden caret is only moved; calling Show here would make it appear in a field without
    // focus.
    if (m_pCaret->IsShown())
        m_pCaret->Show(x, m_ptCaretOffset.y, KIV_ANCHOR_TOPLEFT);
    else
        m_pCaret->SetPosition(x, m_ptCaretOffset.y, KIV_ANCHOR_TOPLEFT);
}

void CxEditText::OnSetFocus()
{
    CxDrawText::OnSetFocus();
    if (m_pCaret && HasFlag(KIV_EDIT_EDITABLE))
        m_pCaret->Show();
}

void CxEditText::OnKillFocus()
{
    CxDrawText::OnKillFocus();
    if (m_pCaret)
        m_pCaret->Hide();
}

void CxEditText::OnTimer(CxTimerCallBack* pTimer)
{
    if (pTimer != &m_CaretTimer || !HasFlag(KIV_EDIT_EDITABLE) || !m_pCaret || !m_pCaret->IsShown())
        return;
    m_pCaret->NextFrame();
}

// ---------------------------------------------------------------------------
// Drawing

void CxEditText::Draw(CxDrawSurface* pSurface, const CxRect* pDirty)
{
    ComputeVisibleChars();
    RemakeShownText();
    if (!HasFlag(KIV_EDIT_PASSWORD)) {
        CxDrawText::Draw(pSurface, pDirty);
        return;
    }
    const CxString shown = m_strText;
    // The stars stand in m_strText only while the base draws; the real characters are put back
    // afterwards for GetShownText.
    m_strText = DrawnText();
    CxDrawText::Draw(pSurface, pDirty);
    m_strText = shown;
}

// ---------------------------------------------------------------------------
// Input

int32_t CxEditText::OnMouseMove(uint32_t nFlags, const CxPoint& pt)
{
    if (!IsEnabled())
        return CxDisplayObject::OnMouseMove(nFlags, pt);
    SetCursorType(kIBeamCursor);
    return 1;
}

int32_t CxEditText::CaretIndexAt(int32_t x)
{
    const int32_t length = m_strText.GetLength();
    int32_t best = 0, bestDistance = -1;
    // Tries each gap between characters, including the one after the last, and keeps the nearest;
    // on a tie the left one wins. With gaps at 3, 11 and 19, a click at 14 gives 1, and with first
    // visible 4 the result is 5.
    for (int32_t i = 0; i <= length; i++) {
        const int32_t distance = std::abs(x - (3 + ShownPrefixWidth(i)));
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return HasFlag(KIV_EDIT_FIT_WIDTH) ? best : m_nFirstVisible + best;
}

int32_t CxEditText::OnLButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    if (!IsEnabled())
        return CxDisplayObject::OnLButtonDown(nFlags, pt);
    SetFocus();
    if (!m_pCaret || !m_pFont)
        return 1;
    // The index is kept also in a field that is not editable, but the caret sprite moves only in
    // an editable one.
    m_nCaretPos = CaretIndexAt(pt.x);
    if (HasFlag(KIV_EDIT_EDITABLE))
        UpdateCaret(m_nCaretPos);
    return 1;
}

void CxEditText::InsertChar(char ch)
{
    CxString text = m_strEdit.Left(m_nCaretPos);
    text += ch;
    text += m_strEdit.Mid(m_nCaretPos);
    m_strEdit = text;
    if (HasFlag(KIV_EDIT_UPPER)) {
        // The whole text is converted, including any lower-case letters SetText stored. The cast
        // to unsigned char is needed because toupper is undefined for negative values other than
        // EOF.
        for (int32_t i = 0; i < m_strEdit.GetLength(); i++)
            m_strEdit.SetAt(i, static_cast<char>(std::toupper(static_cast<unsigned char>(m_strEdit.GetAt(i)))));
    }
    // The caret stands just after a full window, so the window moves on by one: with 5 visible,
    // first 0 and caret 5, they become first 1 and caret 6.
    if (m_nCaretPos == m_nFirstVisible + m_nVisibleChars)
        m_nFirstVisible++;
    m_nCaretPos++;
}

bool CxEditText::EditKey(int32_t nKey)
{
    const int32_t n = m_strEdit.GetLength();
    // References, so the changes below go straight into the members.
    int32_t& c = m_nCaretPos;
    int32_t& f = m_nFirstVisible;
    const int32_t v = m_nVisibleChars;
    switch (nKey) {
    case KIV_KEY_END:
        c = n;
        // The last full window is shown: 12 characters with 5 visible start at 7. A shorter text,
        // or a count not yet known, starts at 0.
        f = v < 0 || n - v < 0 ? 0 : n - v;
        return false;
    case KIV_KEY_HOME:
        c = 0;
        f = 0;
        return false;
    case KIV_KEY_LEFT:
        if (c >= 1) {
            // At the window's left edge the window moves back together with the caret, which keeps
            // the caret from falling before the first shown character.
            if (c == f)
                f--;
            c--;
        }
        return false;
    case KIV_KEY_RIGHT:
        if (c < n) {
            if (c == f + v - 1)
                f++;
            c++;
        }
        return false;
    case KIV_KEY_DELETE:
        // The caret and the window stay; the following characters move up to the caret.
        if (c < n)
            m_strEdit.Delete(c, 1);
        return false;
    case 8: // Backspace
        if (c >= 1) {
            m_strEdit.Delete(c - 1, 1);
            if (c == f)
                f--;
            c--;
        }
        return false;
    case 13: // Enter
        if (!HasFlag(KIV_EDIT_ENTER_INSERTS))
            return true;
        if (n < m_nMaxLength)
            InsertChar('\r');
        return false;
    case 9:  // Tab
    case 27: // Escape
        return true;
    default:
        break;
    }
    if (nKey >= 128 || nKey < 0)
        return true; // Up, Down, Insert, and keys with Alt or Ctrl
    // Control characters are never inserted, whatever the allowed set holds.
    if (nKey >= 32 && n < m_nMaxLength && m_strAllowed.Find(static_cast<char>(nKey)) >= 0)
        InsertChar(static_cast<char>(nKey));
    return false;
}

void CxEditText::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    // The window's size is known as soon as there is a font, also before a draw.
    ComputeVisibleChars();
    // With KIV_EDIT_PASS_KEYS the key is left to the last step, so the parent does not get it
    // twice.
    if (HasFlag(KIV_EDIT_EDITABLE) && EditKey(nKey) && !HasFlag(KIV_EDIT_PASS_KEYS))
        CxDisplayObject::OnKeyDown(nKey, nRepeat);
    Invalidate();
    // The text comes before the caret, which is measured on it, and both before the notification,
    // so the parent finds the field up to date.
    RemakeShownText();
    if (HasFlag(KIV_EDIT_EDITABLE))
        UpdateCaret(m_nCaretPos);
    if (m_pParent)
        m_pParent->OnNotify(KIV_NOTIFY_EDIT, this, 0, 0);
    Show();
    if (HasFlag(KIV_EDIT_PASS_KEYS))
        CxDisplayObject::OnKeyDown(nKey, nRepeat);
}
