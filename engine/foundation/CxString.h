// The engine's owned text string: 8-bit characters, NUL-terminated, with a 16-bit
// length and a capacity whose growth steps are part of its behaviour.
#pragma once
#include "foundation/CxObject.h"

#include <cstdint>

class CxString : public CxObject {
public:
    // Texts stay below 32767 characters (the capacity keeps 15 bits).
    static constexpr int kMaxLength = 32766;
    // Formatting writes at most this many characters.
    static constexpr int kMaxFormatted = 255;

    CxString();
    CxString(const CxString& other);
    CxString(const char* text);
    ~CxString() override;

    CxString& operator=(const CxString& other);
    CxString& operator=(const char* text);
    void Empty();
    char* GetBuffer();

    CxString& operator+=(const char* text);
    CxString& operator+=(char c);
    CxString& operator+=(const CxString& other);

    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int FindNoCase(const char* sub, int start = 0) const;
    int FindOneOf(const char* set, int start = 0) const;
    int ReverseFind(char c) const;

    CxString Mid(int first, int count) const;
    int Mid(int first, int count, CxString& out) const;
    CxString Mid(int first) const;
    int Mid(int first, CxString& out) const;
    CxString Left(int count) const;
    int Left(int count, CxString& out) const;

    int Compare(const char* text) const;
    int CompareNoCase(const char* text) const;
    char GetAt(int index) const;
    void SetAt(int index, char c);
    char GetLastChar() const;
    uint32_t HashNoCase() const;

    void Replace(const char* oldText, const char* newText);
    int Delete(int index, int count);
    int DeleteLeft(int n);
    int DeleteRight(int n);
    void Remove(char c);

    int GetLength() const { return m_nLength; }
    int GetCapacity() const { return m_nCapacity & 0x7FFF; }
    bool IsEmpty() const { return m_nLength == 0; }
    bool HasBuffer() const { return m_pBuffer != nullptr; }
    // The text for reading; "" for a string without buffer (no storage is made).
    operator const char*() const { return m_pBuffer ? m_pBuffer : ""; }
    // Comparing through the conversion would compare pointers: use Compare.
    bool operator==(const char*) const = delete;
    bool operator!=(const char*) const = delete;

private:
    bool MakeRoom(int chars, bool keepText);
    void Assign(const char* text, int length);
    void Append(const char* text, int n);
    bool PointsInside(const char* p) const;
    int Piece(int first, int count, CxString& out) const;

    char* m_pBuffer;
    uint16_t m_nLength;
    uint16_t m_nCapacity;
};

CxString operator+(const CxString& a, const char* b);
CxString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
