// CxDispatchList<T>: a list of T pointers that dispatch loops walk while the calls
// they make add or remove entries, also from nested walks (a modal loop started by
// a call).  Removal during a walk only marks the entry (null); the end of the
// outermost walk unlinks the marked ones, so no walk ever loses its node.
#pragma once
#include "foundation/CxLinkedList.h"

#include <cassert>

template <class T>
class CxDispatchList {
public:
    typedef CxListNode<T*> Node;

    CxDispatchList() : m_nDepth(0), m_nLive(0), m_bMarked(0) {}
    CxDispatchList(const CxDispatchList&) = delete;
    CxDispatchList& operator=(const CxDispatchList&) = delete;

    // Appends the entry; 0 when no node could be had.
    int Add(T* p)
    {
        if (!p || !m_List.AddTail(p))
            return 0;
        m_nLive++;
        return 1;
    }

    // Removes the first entry holding p; 0 when there is none.
    int Remove(T* p)
    {
        if (!p)
            return 0;
        Node* node = m_List.Find(p);
        if (!node)
            return 0;
        m_nLive--;
        if (m_nDepth > 0) {
            node->m_Data = nullptr;
            m_bMarked = 1;
        } else {
            m_List.Remove(node);
        }
        return 1;
    }

    // Entries not removed.
    int GetCount() const { return m_nLive; }
    bool IsEmpty() const { return m_nLive == 0; }
    bool IsWalking() const { return m_nDepth > 0; }
    // Walks start here and skip null entries.
    Node* GetHead() const { return m_List.GetHead(); }

    // Brackets one walk (nested walks allowed); also ends it when a call throws.
    class Walk {
    public:
        explicit Walk(CxDispatchList& list) : m_list(list) { m_list.m_nDepth++; }
        ~Walk() { m_list.EndWalk(); }
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        CxDispatchList& m_list;
    };

private:
    void EndWalk()
    {
        assert(m_nDepth > 0);
        if (--m_nDepth > 0 || !m_bMarked)
            return;
        Node* node = m_List.GetHead();
        while (node) {
            Node* next = node->m_pNext;
            if (!node->m_Data)
                m_List.Remove(node);
            node = next;
        }
        m_bMarked = 0;
    }

    CxLinkedList<T*> m_List;
    int m_nDepth;
    int m_nLive;
    int m_bMarked;
};
