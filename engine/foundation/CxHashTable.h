// Hash table of N bucket lists chosen by a hash function modulo N.  The table owns
// its keys and deletes them with itself.
#pragma once
#include "foundation/CxLinkedList.h"
#include "foundation/CxString.h"

#include <cstdint>

// Key equality of Lookup: plain values by ==, texts without regard to case.
template <class K>
inline bool CxHashEqual(const K& a, const K& b)
{
    return a == b;
}
inline bool CxHashEqual(const CxString& a, const CxString& b) { return a.CompareNoCase(b) == 0; }

template <class K, int N>
class CxHashTable {
    static_assert(N > 0, "a hash table needs buckets");

public:
    typedef uint32_t (*HashFunc)(const K& key);

    explicit CxHashTable(HashFunc hash) : m_pfnHash(hash), m_nBuckets(N) {}
    virtual ~CxHashTable()
    {
        for (int i = 0; i < N; i++) {
            for (CxListNode<K*>* node = m_Buckets[i].GetHead(); node; node = node->m_pNext)
                delete node->m_Data;
            m_Buckets[i].RemoveAll();
        }
    }
    CxHashTable(const CxHashTable&) = delete;
    CxHashTable& operator=(const CxHashTable&) = delete;

    // The table owns the key from now on.  Returns 1, or 0 when no node could be
    // had (the key is deleted then).
    int Add(K* key)
    {
        if (!key)
            return 0;
        if (m_Buckets[Bucket(*key)].AddTail(key))
            return 1;
        delete key;
        return 0;
    }

    // The first stored key equal to key, or null.
    K* Lookup(const K& key) const
    {
        for (CxListNode<K*>* node = m_Buckets[Bucket(key)].GetHead(); node; node = node->m_pNext) {
            if (CxHashEqual(*node->m_Data, key))
                return node->m_Data;
        }
        return nullptr;
    }

    int GetBucketCount() const { return m_nBuckets; }

    CxLinkedList<K*> m_Buckets[N];
    HashFunc m_pfnHash;
    int32_t m_nBuckets;

private:
    uint32_t Bucket(const K& key) const { return m_pfnHash(key) % static_cast<uint32_t>(N); }
};
