// Counted array whose storage its owner sizes and fills; removing frees the
// array, never the objects that pointer elements point to.
#pragma once
#include "foundation/CxMemory.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>

template <class T>
class CxArray {
    static_assert(std::is_trivially_copyable<T>::value, "CxArray holds plain values");

public:
    CxArray() : m_nCount(0), m_pData(nullptr) {}
    virtual ~CxArray() { RemoveAll(); }
    CxArray(const CxArray&) = delete;
    CxArray& operator=(const CxArray&) = delete;

    // Replaces the array by count zeroed elements.  Returns 1 on success; on
    // failure the array is empty.
    int SetSize(int32_t count)
    {
        RemoveAll();
        if (count <= 0)
            return count == 0;
        m_pData = static_cast<T*>(Alloc(sizeof(T) * static_cast<size_t>(count), 1));
        if (!m_pData)
            return 0;
        m_nCount = count;
        return 1;
    }

    void RemoveAll()
    {
        Free(m_pData);
        m_pData = nullptr;
        m_nCount = 0;
    }

    T& operator[](int32_t index)
    {
        assert(index >= 0 && index < m_nCount);
        return m_pData[index];
    }
    const T& operator[](int32_t index) const
    {
        assert(index >= 0 && index < m_nCount);
        return m_pData[index];
    }
    int32_t GetCount() const { return m_nCount; }
    T* GetData() const { return m_pData; }

    int32_t m_nCount;
    T* m_pData;
};
