// Unbalanced sorted tree in which an equal key overwrites the value, and its
// iterator, which walks the keys in ascending order.
#pragma once
#include "foundation/CxString.h"

#include <cstdint>

template <class K, class V>
struct CxBinaryTreeNode {
    CxBinaryTreeNode(const K& key, const V& value)
        : m_pLeft(nullptr),
          m_pRight(nullptr),
          m_pParent(nullptr),
          m_Key(key),
          m_Value(value)
    {
    }

    CxBinaryTreeNode* m_pLeft;
    CxBinaryTreeNode* m_pRight;
    CxBinaryTreeNode* m_pParent;
    K m_Key;
    V m_Value;
};

// Key order: plain values by <, texts bytewise and case-sensitively.
template <class K>
inline int CxTreeCompare(const K& a, const K& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
inline int CxTreeCompare(const CxString& a, const CxString& b) { return a.Compare(b); }

template <class K, class V>
class CxBinaryTree {
public:
    typedef CxBinaryTreeNode<K, V> Node;

    CxBinaryTree() : m_pRoot(nullptr), m_nCount(0) {}
    virtual ~CxBinaryTree() { DeleteSubtree(m_pRoot); }
    CxBinaryTree(const CxBinaryTree&) = delete;
    CxBinaryTree& operator=(const CxBinaryTree&) = delete;

    Node* NewNode(const K& key, const V& value) { return new Node(key, value); }

    // The new leaf, or null when the key was present (its value is overwritten)
    // or no node could be had.  The element count is the owner's to keep.
    Node* Insert(const K& key, const V& value)
    {
        Node* parent = nullptr;
        int side = 0;
        for (Node* node = m_pRoot; node;) {
            side = CxTreeCompare(key, node->m_Key);
            if (side == 0) {
                node->m_Value = value;
                return nullptr;
            }
            parent = node;
            node = side < 0 ? node->m_pLeft : node->m_pRight;
        }
        Node* leaf = NewNode(key, value);
        if (!leaf)
            return nullptr;
        leaf->m_pParent = parent;
        if (!parent)
            m_pRoot = leaf;
        else if (side < 0)
            parent->m_pLeft = leaf;
        else
            parent->m_pRight = leaf;
        return leaf;
    }

    static Node* Leftmost(Node* node)
    {
        while (node && node->m_pLeft)
            node = node->m_pLeft;
        return node;
    }

    // The next node in key order, null after the last.
    static Node* Successor(Node* node)
    {
        if (!node)
            return nullptr;
        if (node->m_pRight)
            return Leftmost(node->m_pRight);
        Node* parent = node->m_pParent;
        while (parent && node == parent->m_pRight) {
            node = parent;
            parent = parent->m_pParent;
        }
        return parent;
    }

    Node* First() const { return Leftmost(m_pRoot); }

    // Deletes the node and everything below it, children first, without recursion
    // (a tree built from sorted keys is one long chain), detaches it from its parent
    // and clears the element count.
    void DeleteSubtree(Node* top)
    {
        m_nCount = 0;
        if (!top)
            return;
        Node* above = top->m_pParent;
        if (!above)
            m_pRoot = nullptr;
        else if (above->m_pLeft == top)
            above->m_pLeft = nullptr;
        else
            above->m_pRight = nullptr;
        Node* node = top;
        while (node) {
            if (node->m_pLeft) {
                node = node->m_pLeft;
            } else if (node->m_pRight) {
                node = node->m_pRight;
            } else {
                Node* parent = node == top ? nullptr : node->m_pParent;
                if (parent) {
                    if (parent->m_pLeft == node)
                        parent->m_pLeft = nullptr;
                    else
                        parent->m_pRight = nullptr;
                }
                delete node;
                node = parent;
            }
        }
    }

    void RemoveAll() { DeleteSubtree(m_pRoot); }

    Node* m_pRoot;
    int32_t m_nCount;
};

template <class K, class V>
class CxBinaryTreeIterator {
public:
    typedef CxBinaryTreeNode<K, V> Node;

    explicit CxBinaryTreeIterator(const CxBinaryTree<K, V>* tree = nullptr) : m_pTree(tree), m_pCurrent(nullptr) {}
    virtual ~CxBinaryTreeIterator() {}

    void SetTree(const CxBinaryTree<K, V>* tree)
    {
        m_pTree = tree;
        m_pCurrent = nullptr;
    }
    Node* First()
    {
        m_pCurrent = m_pTree ? m_pTree->First() : nullptr;
        return m_pCurrent;
    }
    Node* Next()
    {
        m_pCurrent = CxBinaryTree<K, V>::Successor(m_pCurrent);
        return m_pCurrent;
    }
    Node* GetCurrent() const { return m_pCurrent; }

    const CxBinaryTree<K, V>* m_pTree;
    Node* m_pCurrent;
};
