// Doubly linked list with head, tail and a 16-bit count, and its node.  The list
// owns its nodes, never the objects that pointer elements point to.
#pragma once
#include "foundation/CxString.h"

#include <cassert>
#include <cstdint>

template <class T>
class CxListNode {
public:
    explicit CxListNode(const T& value) : m_pNext(nullptr), m_pPrev(nullptr), m_Data(value) {}
    // Unlinks the node (its neighbours are joined); a pointed-to object is not deleted.
    virtual ~CxListNode() { Unlink(); }
    CxListNode(const CxListNode&) = delete;
    CxListNode& operator=(const CxListNode&) = delete;

    // Links the node behind prev (null: as a first node); its next becomes null.
    void LinkBehind(CxListNode* prev)
    {
        m_pNext = nullptr;
        m_pPrev = prev;
        if (prev)
            prev->m_pNext = this;
    }

    void Unlink()
    {
        if (m_pPrev)
            m_pPrev->m_pNext = m_pNext;
        if (m_pNext)
            m_pNext->m_pPrev = m_pPrev;
        m_pNext = nullptr;
        m_pPrev = nullptr;
    }

    CxListNode* m_pNext; // toward the tail
    CxListNode* m_pPrev; // toward the head
    T m_Data;
};

// Element equality of Find: pointers and plain values by ==, texts case-sensitively.
template <class T>
inline bool CxListEqual(const T& a, const T& b)
{
    return a == b;
}
inline bool CxListEqual(const CxString& a, const CxString& b) { return a.Compare(b) == 0; }

template <class T>
class CxLinkedList {
public:
    typedef CxListNode<T> Node;
    static constexpr uint16_t kMaxCount = 0xFFFF;

    CxLinkedList() : m_pHead(nullptr), m_pTail(nullptr), m_nCount(0) {}
    virtual ~CxLinkedList() { RemoveAll(); }
    CxLinkedList(const CxLinkedList&) = delete;
    CxLinkedList& operator=(const CxLinkedList&) = delete;

    void RemoveAll()
    {
        while (m_pHead) {
            Node* node = m_pHead;
            m_pHead = node->m_pNext;
            delete node;
        }
        m_pTail = nullptr;
        m_nCount = 0;
    }

    // A new unlinked node holding the value, or null without memory.
    Node* NewNode(const T& value) { return new Node(value); }

    // Links the node behind the tail.  A full list (65535 nodes) refuses it: null.
    Node* AddTail(Node* node)
    {
        if (!node || m_nCount == kMaxCount)
            return nullptr;
        node->LinkBehind(m_pTail);
        if (!m_pTail)
            m_pHead = node;
        m_pTail = node;
        m_nCount++;
        return node;
    }

    // Makes the node itself; null (and nothing added) without memory or room.
    Node* AddTail(const T& value)
    {
        if (m_nCount == kMaxCount)
            return nullptr;
        return AddTail(NewNode(value));
    }

    // The node must belong to this list; returns its value.
    T Remove(Node* node)
    {
        assert(node && m_nCount > 0);
        if (!node)
            return T();
        if (node == m_pHead)
            m_pHead = node->m_pNext;
        if (node == m_pTail)
            m_pTail = node->m_pPrev;
        m_nCount--;
        T value = node->m_Data;
        delete node;
        return value;
    }

    // The list must not be empty.
    T RemoveHead() { return Remove(m_pHead); }

    Node* Find(const T& value) const
    {
        for (Node* node = m_pHead; node; node = node->m_pNext) {
            if (CxListEqual(node->m_Data, value))
                return node;
        }
        return nullptr;
    }

    Node* GetNode(int index) const
    {
        if (index < 0)
            return nullptr;
        Node* node = m_pHead;
        for (; node && index > 0; index--)
            node = node->m_pNext;
        return node;
    }

    // A copy of the value at a valid index.
    T GetAt(int index) const
    {
        Node* node = GetNode(index);
        assert(node);
        return node ? node->m_Data : T();
    }

    Node* GetHead() const { return m_pHead; }
    Node* GetTail() const { return m_pTail; }
    int GetCount() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    Node* m_pHead;
    Node* m_pTail;
    uint16_t m_nCount;
};
