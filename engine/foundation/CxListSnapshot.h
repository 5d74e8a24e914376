// CxListSnapshot<T, N>: a copy of a list's values taken at one moment, so a loop
// can walk it while the calls it makes change the list.  Up to N values sit on the
// stack (main-loop passes allocate nothing); longer lists use one engine block.
// T is a small value type that is cheap to default-construct and assign.
#pragma once
#include "foundation/CxLinkedList.h"

template <class T, int N>
class CxListSnapshot {
public:
    explicit CxListSnapshot(const CxLinkedList<T>& list) : m_pItems(m_aLocal), m_nCount(0), m_bComplete(true)
    {
        int n = list.GetCount();
        if (n > N) {
            m_pItems = new T[static_cast<size_t>(n)];
            if (!m_pItems) {
                m_pItems = m_aLocal;
                n = N;
                m_bComplete = false;
            }
        }
        for (CxListNode<T>* node = list.GetHead(); node && m_nCount < n; node = node->m_pNext)
            m_pItems[m_nCount++] = node->m_Data;
    }
    ~CxListSnapshot()
    {
        if (m_pItems != m_aLocal)
            delete[] m_pItems;
    }
    CxListSnapshot(const CxListSnapshot&) = delete;
    CxListSnapshot& operator=(const CxListSnapshot&) = delete;

    int GetCount() const { return m_nCount; }
    const T& operator[](int i) const { return m_pItems[i]; }
    // False when memory ran out and only the first N values were taken.
    bool IsComplete() const { return m_bComplete; }

private:
    T m_aLocal[N];
    T* m_pItems;
    int m_nCount;
    bool m_bComplete;
};
