/*
 * Exercises an intrusive doubly linked list with no container object: the elements carry the
 * links, and head and tail are found from whichever element is at hand. The fixture links a, b, c
 * and d; a test changes that chain and compares the letters Chain collects from it.
 */
#include "foundation/CLList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Item : CLList {
    explicit Item(char n) : name(n) {}
    char name;
};

// The chain from the head, with the links checked both ways.
std::string Chain(CLList* any)
{
    std::string s;
    CLList* prev = nullptr;
    for (CLList* e = any->GetHead(); e; e = e->next) {
        EXPECT_EQ(e->prev, prev);
        s += static_cast<Item*>(e)->name;
        prev = e;
    }
    EXPECT_EQ(any->GetTail(), prev);
    return s;
}

class CLListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        a.AddTail(&b);
        a.AddTail(&c);
        a.AddTail(&d);
    }
    // Destroyed in reverse order, d first; each unlinks itself, so no survivor points to a dead
    // neighbour.
    Item a{'a'}, b{'b'}, c{'c'}, d{'d'};
};

TEST_F(CLListTest, AddHeadTailAndInsertAfterFromAnyElement)
{
    EXPECT_EQ(Chain(&c), "abcd");
    Item h('h');
    Item t('t');
    Item i('i');
    // Called on inner elements, yet h and t land at the ends of the whole chain; only i goes right
    // behind the element it is called on.
    c.AddHead(&h);
    b.AddTail(&t);
    b.InsertAfter(&i);
    EXPECT_EQ(Chain(&a), "habicdt");
    d.InsertAfter(&t); // already linked: moved, not duplicated
    EXPECT_EQ(Chain(&a), "habicdt");
    t.InsertAfter(&h);
    EXPECT_EQ(Chain(&a), "abicdth");
}

TEST_F(CLListTest, RemoveJoinsNeighboursAndReturnsNext)
{
    EXPECT_EQ(b.Remove(), &c);
    EXPECT_EQ(b.prev, nullptr);
    EXPECT_EQ(b.next, nullptr);
    EXPECT_EQ(Chain(&a), "acd");
    EXPECT_EQ(b.Remove(), nullptr); // in no list: nothing happens
    EXPECT_EQ(Chain(&b), "b");
    EXPECT_EQ(d.Remove(), nullptr);
    EXPECT_EQ(Chain(&a), "ac");
}

TEST_F(CLListTest, DestructorUnlinks)
{
    {
        Item x('x');
        b.InsertAfter(&x);
        EXPECT_EQ(Chain(&a), "abxcd");
    }
    EXPECT_EQ(Chain(&a), "abcd");
}

TEST_F(CLListTest, MoveToHeadAndSwapWithPrev)
{
    c.MoveToHead();
    EXPECT_EQ(Chain(&a), "cabd");
    c.MoveToHead(); // already the head
    EXPECT_EQ(Chain(&a), "cabd");
    // d trades places with b: c a b d becomes c a d b.
    d.SwapWithPrev();
    EXPECT_EQ(Chain(&a), "cadb");
    a.SwapWithPrev(); // the second element becomes the head
    EXPECT_EQ(Chain(&a), "acdb");
    a.SwapWithPrev(); // the head: nothing happens
    EXPECT_EQ(Chain(&a), "acdb");
}

} // namespace
