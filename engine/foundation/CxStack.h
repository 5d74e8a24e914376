// Stack of fixed capacity with a 16-bit count over an array its owner sizes; a
// push onto a full stack (or one without storage) is ignored.
#pragma once
#include "foundation/CxMemory.h"

#include <cassert>
#include <cstdint>
#include <type_traits>

template <class T>
class CxStack {
    static_assert(std::is_trivially_copyable<T>::value, "CxStack holds plain values");

public:
    CxStack() : m_pData(nullptr), m_nCount(0), m_nCapacity(0) {}
    virtual ~CxStack() { FreeStorage(); }
    CxStack(const CxStack&) = delete;
    CxStack& operator=(const CxStack&) = delete;

    // Drops the old storage and contents and takes room for capacity entries; the
    // capacity is set only when the array was obtained.  Returns 1 on success.
    int AllocStorage(uint16_t capacity)
    {
        FreeStorage();
        if (capacity == 0)
            return 0;
        m_pData = static_cast<T*>(Alloc(sizeof(T) * capacity, 1));
        if (!m_pData)
            return 0;
        m_nCapacity = capacity;
        return 1;
    }

    void FreeStorage()
    {
        Free(m_pData);
        m_pData = nullptr;
        m_nCount = 0;
        m_nCapacity = 0;
    }

    void Push(const T& value)
    {
        if (!m_pData || m_nCount >= m_nCapacity)
            return;
        m_pData[m_nCount++] = value;
    }

    // The caller tests for an empty stack first.
    T Pop()
    {
        assert(m_nCount > 0);
        if (m_nCount == 0)
            return T();
        return m_pData[--m_nCount];
    }

    // The top entry; the stack must not be empty.
    T Peek() const
    {
        assert(m_nCount > 0);
        return m_nCount ? m_pData[m_nCount - 1] : T();
    }

    void RemoveAll() { m_nCount = 0; }
    int GetCount() const { return m_nCount; }
    int GetCapacity() const { return m_nCapacity; }
    bool IsEmpty() const { return m_nCount == 0; }
    bool IsFull() const { return m_nCount >= m_nCapacity; }

    T* m_pData;
    uint16_t m_nCount;
    uint16_t m_nCapacity;
};
