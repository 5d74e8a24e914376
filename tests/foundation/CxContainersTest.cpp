/*
 * Checks the container templates one behaviour at a time: linked list, queue, stack, array, hash
 * table and binary tree. A recurring question is ownership, answered by Tracked: its live count
 * shows whether a container deletes objects or merely forgets pointers to them. Several tests also
 * look at the nodes and links directly, since a wrong link can stay hidden behind correct values.
 */
#include "foundation/CxArray.h"
#include "foundation/CxBinaryTree.h"
#include "foundation/CxHashTable.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxQueue.h"
#include "foundation/CxStack.h"
#include "foundation/CxString.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts its live instances, to show which objects a container deletes.
struct Tracked {
    // Shared by the tests in this file, which compare it with exact numbers, so each has to leave
    // it at 0.
    static int alive;
    explicit Tracked(int v) : value(v) { alive++; }
    // A copy counts as an instance, because its destructor will count down as well; assignment
    // makes no new object and leaves the number alone.
    Tracked(const Tracked& o) : value(o.value) { alive++; }
    Tracked& operator=(const Tracked& o) = default;
    ~Tracked() { alive--; }
    int value;
};
int Tracked::alive = 0;

TEST(CxLinkedList, RemovingTheOnlyNodeEmptiesTheList)
{
    CxLinkedList<CxString> list;
    CxListNode<CxString>* node = list.AddTail(CxString("only"));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(list.GetHead(), node);
    EXPECT_EQ(list.GetTail(), node);
    CxString value = list.Remove(node);
    EXPECT_EQ(value.Compare("only"), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(CxLinkedList, IndexFindAndRemoveInTheMiddle)
{
    CxLinkedList<CxString> list;
    for (const char* word : {"one", "two", "three"})
        list.AddTail(CxString(word));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.GetNode(3), nullptr); // index equal to the count
    EXPECT_EQ(list.GetNode(-1), nullptr);
    EXPECT_EQ(list.GetAt(2).Compare("three"), 0);
    EXPECT_EQ(list.Find(CxString("Two")), nullptr); // case-sensitive
    CxListNode<CxString>* two = list.Find(CxString("two"));
    ASSERT_EQ(two, list.GetNode(1));
    list.Remove(two);
    // With "two" gone, its neighbours must point to each other in both directions.
    EXPECT_EQ(list.GetHead()->m_pNext, list.GetTail());
    EXPECT_EQ(list.GetTail()->m_pPrev, list.GetHead());
    EXPECT_EQ(list.RemoveHead().Compare("one"), 0);
    EXPECT_EQ(list.GetHead(), list.GetTail());
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(CxLinkedList, PointerListsLeaveTheirObjectsAlive)
{
    Tracked a(1), b(2);
    {
        CxLinkedList<Tracked*> list;
        // A node can be made first and added afterwards, or AddTail makes it from the value.
        list.AddTail(list.NewNode(&a));
        list.AddTail(&b);
        EXPECT_EQ(list.Find(&b), list.GetTail());
        list.RemoveAll();
        EXPECT_EQ(list.GetCount(), 0);
        // Leaves one pointer for the list's destructor, which must not delete the object either.
        list.AddTail(&a);
    }
    EXPECT_EQ(Tracked::alive, 2);
}

TEST(CxQueue, FirstInFirstOut)
{
    CxQueue<int> queue;
    for (int i = 1; i <= 3; i++)
        queue.Enqueue(i);
    EXPECT_EQ(queue.GetCount(), 3u);
    EXPECT_EQ(queue.Dequeue(), 1);
    EXPECT_EQ(queue.Dequeue(), 2);
    queue.Enqueue(4);
    EXPECT_EQ(queue.Dequeue(), 3);
    EXPECT_EQ(queue.Dequeue(), 4);
    // The last Dequeue has to clear the tail as well as the head, or the next Enqueue would link
    // to a removed node.
    EXPECT_EQ(queue.m_pHead, nullptr);
    EXPECT_EQ(queue.m_pTail, nullptr);
    queue.Enqueue(5); // left for the destructor
}

TEST(CxStack, FullStackIgnoresThePush)
{
    CxStack<int32_t> stack;
    stack.Push(1); // no storage yet: ignored
    EXPECT_EQ(stack.GetCount(), 0);
    ASSERT_EQ(stack.AllocStorage(32), 1);
    EXPECT_EQ(stack.GetCapacity(), 32);
    // Pushes 0 to 32, one more than fits: the 32 is dropped and 31 stays on top.
    for (int i = 0; i < 33; i++)
        stack.Push(i);
    EXPECT_EQ(stack.GetCount(), 32);
    EXPECT_EQ(stack.Peek(), 31);
    EXPECT_EQ(stack.Pop(), 31);
    EXPECT_EQ(stack.GetCount(), 31);
    ASSERT_EQ(stack.AllocStorage(2), 1); // new storage drops the old contents
    EXPECT_EQ(stack.GetCount(), 0);
}

TEST(CxArray, SizedByTheOwner)
{
    Tracked keep(7);
    CxArray<Tracked*> array;
    ASSERT_EQ(array.SetSize(3), 1);
    // New slots start as null pointers.
    EXPECT_EQ(array[2], nullptr);
    array[0] = &keep;
    // Gives up the storage as well as the count, while the object pointed to lives on.
    array.RemoveAll();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_EQ(Tracked::alive, 1);
}

// Equal keys need equal hashes, so a lookup that ignores case needs a hash that ignores it too.
uint32_t HashText(const CxString& s) { return s.HashNoCase(); }

TEST(CxHashTable, LooksUpWithoutCaseAndOwnsItsKeys)
{
    CxHashTable<CxString, 131> table(HashText);
    EXPECT_EQ(table.GetBucketCount(), 131);
    ASSERT_EQ(table.Add(new CxString("C:\\GAME\\RES\\BALL.TGA")), 1);
    ASSERT_EQ(table.Add(new CxString("C:\\GAME\\CONFIG\\POLYDATA.INI")), 1);
    CxString* hit = table.Lookup(CxString("c:\\game\\res\\ball.tga"));
    ASSERT_NE(hit, nullptr);
    // The hit is the stored key with its own spelling, not the text that was looked up.
    EXPECT_EQ(hit->Compare("C:\\GAME\\RES\\BALL.TGA"), 0);
    EXPECT_EQ(table.Lookup(CxString("c:\\game\\res\\none.tga")), nullptr);

    // Keys are deleted with the table.
    struct Key {
        explicit Key(int v) : tracked(v) {}
        // Needed to tell keys in the same bucket apart.
        bool operator==(const Key& o) const { return tracked.value == o.tracked.value; }
        Tracked tracked;
    };
    {
        // The value is its own hash: with 7 buckets both 3 and 10 fall into bucket 3, so the
        // lookup has to go past a key that does not match.
        CxHashTable<Key, 7> owned([](const Key& k) { return static_cast<uint32_t>(k.tracked.value); });
        owned.Add(new Key(3));
        owned.Add(new Key(10)); // same bucket as 3
        EXPECT_NE(owned.Lookup(Key(10)), nullptr);
        // The temporary key of the lookup died at the end of its statement, so only the two keys
        // in the table are counted.
        EXPECT_EQ(Tracked::alive, 2);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

template <class K, class V>
std::vector<K> KeysInOrder(const CxBinaryTree<K, V>& tree)
{
    std::vector<K> keys;
    CxBinaryTreeIterator<K, V> it(&tree);
    // First gives the smallest key, and Next returns null after the largest, which ends the loop;
    // an empty tree yields no keys.
    for (auto* node = it.First(); node; node = it.Next())
        keys.push_back(node->m_Key);
    return keys;
}

TEST(CxBinaryTree, IteratesInKeyOrderAndOverwritesEqualKeys)
{
    CxBinaryTree<int32_t, int> tree;
    // 5 becomes the root, 2 and 8 its children, and 1 goes to the left of 2; the checks below rely
    // on this shape.
    for (int32_t key : {5, 2, 8, 1})
        EXPECT_NE(tree.Insert(key, key * 10), nullptr);
    EXPECT_EQ(KeysInOrder(tree), (std::vector<int32_t>{1, 2, 5, 8}));

    auto* two = tree.m_pRoot->m_pLeft;
    // Null means that no node was added, not that the value was refused: 99 replaces 20 in the
    // existing node.
    EXPECT_EQ(tree.Insert(2, 99), nullptr);
    EXPECT_EQ(tree.m_pRoot->m_pLeft, two); // shape unchanged
    EXPECT_EQ(two->m_Value, 99);
    EXPECT_EQ(two->m_pLeft->m_Key, 1);
    EXPECT_EQ(tree.m_pRoot->m_pRight->m_Key, 8);

    tree.Insert(-3, 0); // signed keys
    EXPECT_EQ(KeysInOrder(tree).front(), -3);

    // A known value, so that the 0 below can be put down to DeleteSubtree; 5 and 8 are still in
    // the tree at that point.
    tree.m_nCount = 5;
    // Takes 2 with everything below it, 1 and -3, and clears the parent's link to it; two must not
    // be used afterwards.
    tree.DeleteSubtree(two);
    EXPECT_EQ(tree.m_pRoot->m_pLeft, nullptr);
    EXPECT_EQ(tree.m_nCount, 0);
    EXPECT_EQ(KeysInOrder(tree), (std::vector<int32_t>{5, 8}));
}

TEST(CxBinaryTree, TextKeysCompareBytewise)
{
    CxBinaryTree<CxString, int> tree;
    for (const char* key : {"b", "B", "a\\z", "a/z", "a"})
        tree.Insert(CxString(key), 0);
    std::vector<CxString> keys = KeysInOrder(tree);
    // By byte value "B" (0x42) comes before "a" (0x61) and "/" (0x2F) before "\" (0x5C); a prefix
    // comes before the longer text.
    const char* expected[] = {"B", "a", "a/z", "a\\z", "b"};
    ASSERT_EQ(keys.size(), 5u);
    for (size_t i = 0; i < keys.size(); i++)
        EXPECT_EQ(keys[i].Compare(expected[i]), 0) << i;
}

TEST(CxBinaryTree, DegenerateTreeIsDeletedWithoutRecursion)
{
    // Sorted inserts make one chain; built here directly, since inserting 200000
    // sorted keys would walk the chain each time.
    const int kNodes = 200000;
    for (int leftChain = 0; leftChain < 2; leftChain++) {
        {
            CxBinaryTree<int32_t, Tracked> tree;
            CxBinaryTreeNode<int32_t, Tracked>* last = nullptr;
            for (int32_t i = 0; i < kNodes; i++) {
                // The temporary Tracked is destroyed at the end of the statement, so only the copy
                // in the node stays counted.
                auto* node = tree.NewNode(leftChain ? -i : i, Tracked(i));
                ASSERT_NE(node, nullptr);
                // Links are set in both directions by hand. Keys rise to the right or fall to the
                // left, so the chain is still a valid search tree.
                node->m_pParent = last;
                if (!last)
                    tree.m_pRoot = node;
                else if (leftChain)
                    last->m_pLeft = node;
                else
                    last->m_pRight = node;
                last = node;
            }
            EXPECT_EQ(Tracked::alive, kNodes);
            // The key lies beyond the last one, so Insert has to walk all 200000 nodes to its
            // place.
            EXPECT_NE(tree.Insert(leftChain ? -kNodes : kNodes, Tracked(0)), nullptr);
        }
        // The block's end has deleted the whole chain. One nested call per node would go some
        // 200000 levels deep and could exhaust the stack.
        EXPECT_EQ(Tracked::alive, 0);
    }
}

} // namespace
