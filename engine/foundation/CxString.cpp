// CxString storage, editing, search and formatting.
#include "foundation/CxString.h"
#include "foundation/CxMemory.h"
#include "foundation/Kivstr.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace {

const int kMinGrowth = 20;
const int kFormatBuffer = CxString::kMaxFormatted + 1;

// Formats into a fixed buffer; the text is cut at 255 characters.
void FormatInto(char (&out)[kFormatBuffer], const char* format, va_list args)
{
    if (std::vsnprintf(out, sizeof(out), format, args) < 0)
        out[0] = 0;
}

// Length of a C text, or -1 when it is too long for a CxString.
int BoundedLength(const char* text)
{
    size_t n = std::strlen(text);
    return n > static_cast<size_t>(CxString::kMaxLength) ? -1 : static_cast<int>(n);
}

int ClampCapacity(int capacity) { return capacity > CxString::kMaxLength + 1 ? CxString::kMaxLength + 1 : capacity; }

} // namespace

CxString::CxString() : m_pBuffer(nullptr), m_nLength(0), m_nCapacity(0) {}

CxString::CxString(const CxString& other) : CxString()
{
    if (other.m_pBuffer)
        Assign(other.m_pBuffer, other.m_nLength);
}

CxString::CxString(const char* text) : CxString()
{
    if (text)
        *this = text;
}

CxString::~CxString() { Free(m_pBuffer); }

// Compared as integers, because ordering pointers into different blocks is unspecified in C++. The
// whole capacity counts as inside, including bytes behind the text.
bool CxString::PointsInside(const char* p) const
{
    if (!m_pBuffer || !p)
        return false;
    uintptr_t begin = reinterpret_cast<uintptr_t>(m_pBuffer);
    uintptr_t at = reinterpret_cast<uintptr_t>(p);
    return at >= begin && at < begin + GetCapacity();
}

// A new zeroed buffer of chars + 1 bytes, keeping the text when asked.  The old
// buffer is released only after the new one exists, so on failure nothing changes.
bool CxString::MakeRoom(int chars, bool keepText)
{
    assert(chars >= 0 && chars <= kMaxLength);
    char* fresh = static_cast<char*>(::Alloc(static_cast<size_t>(chars) + 1, 1));
    if (!fresh)
        return false;
    // The NUL is not copied: the new buffer is zeroed and supplies it.
    if (keepText && m_pBuffer)
        std::memcpy(fresh, m_pBuffer, m_nLength);
    else
        m_nLength = 0;
    Free(m_pBuffer);
    m_pBuffer = fresh;
    m_nCapacity = static_cast<uint16_t>(chars + 1);
    return true;
}

// Sets the text to length characters at text (not necessarily NUL-terminated
// there).  A text inside the own buffer is moved down, never reallocated.
void CxString::Assign(const char* text, int length)
{
    if (text == m_pBuffer && length == m_nLength)
        return;
    // A text that is too long is refused, not cut; the old one stays.
    if (length > kMaxLength)
        return;
    if (PointsInside(text)) {
        std::memmove(m_pBuffer, text, static_cast<size_t>(length));
        m_pBuffer[length] = 0;
        m_nLength = static_cast<uint16_t>(length);
        return;
    }
    // The capacity must exceed length to leave room for the NUL. For 5 characters and no buffer
    // yet, ClampCapacity(7) - 1 asks for 6 and MakeRoom adds one, giving 7 bytes.
    if (GetCapacity() <= length && !MakeRoom(ClampCapacity(length + 2) - 1, false))
        return;
    std::memcpy(m_pBuffer, text, static_cast<size_t>(length));
    m_pBuffer[length] = 0;
    m_nLength = static_cast<uint16_t>(length);
}

CxString& CxString::operator=(const CxString& other)
{
    if (&other == this)
        return *this;
    if (!other.m_pBuffer)
        return *this = static_cast<const char*>(nullptr);
    Assign(other.m_pBuffer, other.m_nLength);
    return *this;
}

CxString& CxString::operator=(const char* text)
{
    // Null empties the text but keeps the buffer for the next assignment, whereas Empty gives it
    // back.
    if (!text) {
        if (m_pBuffer)
            m_pBuffer[0] = 0;
        m_nLength = 0;
        return *this;
    }
    int length = BoundedLength(text);
    if (length >= 0)
        Assign(text, length);
    return *this;
}

void CxString::Empty()
{
    Free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nLength = 0;
    m_nCapacity = 0;
}

char* CxString::GetBuffer()
{
    // The caller may write to what comes back, so null is never returned. Without memory all
    // callers share two static bytes, as many as MakeRoom(1) gives, and the first is zeroed again
    // at each such call.
    if (!m_pBuffer && !MakeRoom(1, false)) {
        static char s_none[2];
        s_none[0] = 0;
        return s_none;
    }
    return m_pBuffer;
}

// Appends n characters.  When the string grows, the old buffer stays valid until
// everything is copied, so the text may come from the string itself.
void CxString::Append(const char* text, int n)
{
    if (!text || n <= 0)
        return;
    // An append that would pass the limit is dropped whole, not cut to fit.
    if (m_nLength + n > kMaxLength)
        return;
    // Strictly less, so one byte is left for the NUL. The memmove allows text from this same
    // string.
    if (m_pBuffer && m_nLength + n < GetCapacity()) {
        std::memmove(m_pBuffer + m_nLength, text, static_cast<size_t>(n));
        m_nLength = static_cast<uint16_t>(m_nLength + n);
        m_pBuffer[m_nLength] = 0;
        return;
    }
    // Growing by at least 20 characters keeps single appends cheap: the first one to a string
    // without a buffer takes 21 bytes, and the next 19 need no new one.
    const int capacity = ClampCapacity(m_nLength + (n > kMinGrowth ? n : kMinGrowth) + 1);
    char* fresh = static_cast<char*>(::Alloc(static_cast<size_t>(capacity), 1));
    if (!fresh)
        return;
    if (m_pBuffer)
        std::memcpy(fresh, m_pBuffer, m_nLength);
    std::memcpy(fresh + m_nLength, text, static_cast<size_t>(n));
    Free(m_pBuffer);
    m_pBuffer = fresh;
    m_nCapacity = static_cast<uint16_t>(capacity);
    m_nLength = static_cast<uint16_t>(m_nLength + n);
    m_pBuffer[m_nLength] = 0;
}

CxString& CxString::operator+=(const char* text)
{
    if (!text)
        return *this;
    int n = BoundedLength(text);
    if (n > 0)
        Append(text, n);
    return *this;
}

CxString& CxString::operator+=(char c)
{
    // A NUL inside would make m_nLength disagree with what the C functions see.
    if (c != 0)
        Append(&c, 1);
    return *this;
}

CxString& CxString::operator+=(const CxString& other)
{
    if (other.m_pBuffer)
        Append(other.m_pBuffer, other.m_nLength);
    return *this;
}

void CxString::Format(const char* format, ...)
{
    if (!format)
        return;
    // Formatted aside first, so the arguments may point into this string.
    char text[kFormatBuffer];
    va_list args;
    va_start(args, format);
    FormatInto(text, format, args);
    va_end(args);
    *this = text;
}

CxString FormatString(const char* format, ...)
{
    CxString result;
    if (format) {
        char text[kFormatBuffer];
        va_list args;
        va_start(args, format);
        FormatInto(text, format, args);
        va_end(args);
        result = text;
    }
    return CxString(result);
}

CxString operator+(const CxString& a, const char* b)
{
    CxString result;
    result += a;
    result += b;
    return CxString(result);
}

int CxString::Find(char c, int start) const
{
    assert(start >= 0);
    if (!m_pBuffer || c == 0 || start < 0 || start >= m_nLength)
        return -1;
    // The result counts from the beginning of the text, not from start: Find('b', 2) in "abcb"
    // gives 3.
    const void* hit = std::memchr(m_pBuffer + start, c, static_cast<size_t>(m_nLength - start));
    return hit ? static_cast<int>(static_cast<const char*>(hit) - m_pBuffer) : -1;
}

int CxString::Find(const char* sub, int start) const
{
    assert(start >= 0);
    if (!m_pBuffer || !sub || start < 0 || start >= m_nLength)
        return -1;
    const char* hit = std::strstr(m_pBuffer + start, sub);
    return hit ? static_cast<int>(hit - m_pBuffer) : -1;
}

int CxString::FindNoCase(const char* sub, int start) const
{
    assert(start >= 0);
    if (!m_pBuffer || !sub || start < 0 || start >= m_nLength)
        return -1;
    const char* hit = StrIStr(m_pBuffer + start, sub);
    return hit ? static_cast<int>(hit - m_pBuffer) : -1;
}

int CxString::FindOneOf(const char* set, int start) const
{
    assert(start >= 0 && start <= m_nLength);
    if (!m_pBuffer || !set || start < 0 || start > m_nLength)
        return -1;
    const char* hit = std::strpbrk(m_pBuffer + start, set);
    return hit ? static_cast<int>(hit - m_pBuffer) : -1;
}

int CxString::ReverseFind(char c) const
{
    if (!m_pBuffer || c == 0)
        return -1;
    const char* hit = std::strrchr(m_pBuffer, c);
    return hit ? static_cast<int>(hit - m_pBuffer) : -1;
}

// The piece [first, first + count) clipped to the text, written into out.
int CxString::Piece(int first, int count, CxString& out) const
{
    assert(first >= 0);
    if (first < 0)
        first = 0;
    int n = 0;
    // Clipping compares count with the rest instead of adding first and count, so a huge count
    // cannot overflow. From "hello", first 3 and count 10 give "lo".
    if (first < m_nLength && count > 0)
        n = count < m_nLength - first ? count : m_nLength - first;
    if (n == 0) {
        out = static_cast<const char*>(nullptr);
        return 0;
    }
    // out may be this very string; Assign then moves the piece to the front of the buffer.
    out.Assign(m_pBuffer + first, n);
    return n;
}

CxString CxString::Mid(int first, int count) const
{
    assert(first >= 0);
    CxString piece;
    if (first >= 0 && first < m_nLength && count > 0)
        piece.Append(m_pBuffer + first, count < m_nLength - first ? count : m_nLength - first);
    return CxString(piece);
}

int CxString::Mid(int first, int count, CxString& out) const { return Piece(first, count, out); }

CxString CxString::Mid(int first) const { return Mid(first, m_nLength); }

int CxString::Mid(int first, CxString& out) const { return Piece(first, m_nLength, out); }

CxString CxString::Left(int count) const { return Mid(0, count); }

int CxString::Left(int count, CxString& out) const { return Piece(0, count, out); }

int CxString::Compare(const char* text) const
{
    // A string without a buffer is less than any text, even an empty one, so test for emptiness
    // with IsEmpty.
    if (!m_pBuffer)
        return -1;
    int r = std::strcmp(m_pBuffer, text ? text : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CxString::CompareNoCase(const char* text) const
{
    if (!m_pBuffer)
        return -1;
    if (!text)
        text = "";
    const unsigned char* a = reinterpret_cast<const unsigned char*>(m_pBuffer);
    const unsigned char* b = reinterpret_cast<const unsigned char*>(text);
    // Stops at the first difference or at the shared NUL, so neither text is read past its end.
    // The result is the distance between the lower-case codes, not just -1 or 1: "a" against "C"
    // gives -2.
    for (;; a++, b++) {
        int ca = static_cast<unsigned char>(KivToLower(static_cast<char>(*a)));
        int cb = static_cast<unsigned char>(KivToLower(static_cast<char>(*b)));
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

char CxString::GetAt(int index) const
{
    assert(index >= 0);
    // index may equal the length and then reads the NUL, so GetAt(0) on an empty string gives 0.
    if (index < 0 || index > m_nLength || !m_pBuffer)
        return 0;
    return m_pBuffer[index];
}

// Writing a NUL cuts the text there.
void CxString::SetAt(int index, char c)
{
    assert(index >= 0);
    if (!m_pBuffer || index < 0 || index >= m_nLength)
        return;
    m_pBuffer[index] = c;
    if (c == 0)
        m_nLength = static_cast<uint16_t>(index);
}

char CxString::GetLastChar() const { return m_nLength ? m_pBuffer[m_nLength - 1] : 0; }

// Order does not matter to the sum: "ab" and "BA" both give 65 + 66 = 131. Going through int8_t
// makes bytes above 127 count as negative, whether or not char is signed on the platform.
uint32_t CxString::HashNoCase() const
{
    uint32_t sum = 0;
    for (int i = 0; i < m_nLength; i++)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(KivToUpper(m_pBuffer[i]))));
    return sum;
}

void CxString::Replace(const char* oldText, const char* newText)
{
    assert(oldText && *oldText);
    if (!m_pBuffer || !oldText || !*oldText)
        return;
    if (!newText)
        newText = "";
    if (PointsInside(oldText) || PointsInside(newText)) {
        // StrReplace works in place: take arguments from our own text aside first.
        CxString oldCopy(oldText), newCopy(newText);
        // A copy that could not be made is shorter than its source; the text then stays as it was.
        // Otherwise the call runs once more with arguments outside the buffer.
        if (oldCopy.GetLength() == static_cast<int>(std::strlen(oldText)) &&
            newCopy.GetLength() == static_cast<int>(std::strlen(newText)))
            Replace(oldCopy, newCopy);
        return;
    }
    const size_t oldLen = std::strlen(oldText);
    const size_t newLen = std::strlen(newText);
    if (newLen > oldLen) {
        size_t count = 0;
        for (const char* p = m_pBuffer; (p = std::strstr(p, oldText)) != nullptr; p += oldLen)
            count++;
        // Replacing "," by "; " in "a,b,c" needs 5 + 1 + 2 * 1 = 8 bytes: "a; b; c" and its NUL.
        const size_t required = m_nLength + 1 + count * (newLen - oldLen);
        if (required - 1 > static_cast<size_t>(kMaxLength))
            return;
        if (required > static_cast<size_t>(GetCapacity()) &&
            !MakeRoom(ClampCapacity(static_cast<int>(required) + 1) - 1, true))
            return;
    }
    // StrReplace is given no size, so the room must be there before the call; the length is
    // counted anew afterwards.
    StrReplace(m_pBuffer, oldText, newText);
    m_nLength = static_cast<uint16_t>(std::strlen(m_pBuffer));
}

int CxString::Delete(int index, int count)
{
    // Also catches the empty string, so m_pBuffer is not null below.
    if (index < 0 || index >= m_nLength)
        return -1;
    // Delete(1, 2) on "hello" moves 3 bytes, "lo" and the NUL, and leaves "hlo". A negative count
    // or one past the end falls through and cuts at index.
    if (count >= 0 && index + count <= m_nLength) {
        std::memmove(m_pBuffer + index, m_pBuffer + index + count, static_cast<size_t>(m_nLength - index - count) + 1);
        m_nLength = static_cast<uint16_t>(m_nLength - count);
        return count;
    }
    int removed = m_nLength - index;
    m_pBuffer[index] = 0;
    m_nLength = static_cast<uint16_t>(index);
    return removed;
}

int CxString::DeleteLeft(int n) { return Delete(0, n); }

// On "hello", DeleteRight(2) becomes Delete(3, 2). More than the length makes the index negative,
// so nothing is removed, while DeleteLeft would empty the string.
int CxString::DeleteRight(int n) { return Delete(m_nLength - n, n); }

void CxString::Remove(char c)
{
    if (!m_pBuffer)
        return;
    // The characters are removed in the buffer itself, so the length has to be counted again.
    StrRemoveChar(m_pBuffer, c);
    m_nLength = static_cast<uint16_t>(std::strlen(m_pBuffer));
}
