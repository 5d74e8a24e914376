// First-in, first-out queue of list nodes: values enter at the tail and leave
// from the head.
#pragma once
#include "foundation/CxLinkedList.h"

#include <cassert>
#include <cstdint>

template <class T>
class CxQueue {
public:
    typedef CxListNode<T> Node;

    CxQueue() : m_pTail(nullptr), m_pHead(nullptr), m_nCount(0) {}
    virtual ~CxQueue()
    {
        while (m_nCount)
            Dequeue();
    }
    CxQueue(const CxQueue&) = delete;
    CxQueue& operator=(const CxQueue&) = delete;

    // Without memory nothing is enqueued.
    void Enqueue(const T& value)
    {
        Node* node = new Node(value);
        if (!node)
            return;
        node->LinkBehind(m_pTail);
        if (!m_pTail)
            m_pHead = node;
        m_pTail = node;
        m_nCount++;
    }

    // The caller tests the count first: an empty queue is never dequeued.
    T Dequeue()
    {
        assert(m_pHead);
        if (!m_pHead)
            return T();
        Node* node = m_pHead;
        m_pHead = node->m_pNext;
        if (!m_pHead)
            m_pTail = nullptr;
        m_nCount--;
        T value = node->m_Data;
        delete node;
        return value;
    }

    uint32_t GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    Node* m_pTail; // enqueued last
    Node* m_pHead; // leaves next
    uint32_t m_nCount;
};
