/*
 * Links and reorders list elements by editing nothing but their prev and next pointers. An element
 * that is added is first unlinked from its old chain, which joins its former neighbours. The ends
 * of a chain are found by walking it, so their cost grows with its length.
 */
#include "foundation/CLList.h"

#include <cassert>

CLList* CLList::Remove()
{
    CLList* oldNext = next;
    if (prev)
        prev->next = next;
    if (next)
        next->prev = prev;
    prev = nullptr;
    next = nullptr;
    return oldNext;
}

CLList* CLList::GetHead()
{
    CLList* e = this;
    while (e->prev)
        e = e->prev;
    return e;
}

CLList* CLList::GetTail()
{
    CLList* e = this;
    while (e->next)
        e = e->next;
    return e;
}

void CLList::AddHead(CLList* element)
{
    assert(element && element != this);
    if (!element)
        return;
    element->Remove(); // an element belongs to one list at a time
    // Looked up after the removal, because element may itself have been the head of this chain.
    CLList* head = GetHead();
    element->prev = nullptr;
    element->next = head;
    head->prev = element;
}

void CLList::AddTail(CLList* element)
{
    assert(element && element != this);
    if (!element)
        return;
    element->Remove();
    CLList* tail = GetTail();
    element->next = nullptr;
    element->prev = tail;
    tail->next = element;
}

void CLList::InsertAfter(CLList* element)
{
    assert(element && element != this);
    if (!element)
        return;
    element->Remove();
    element->prev = this;
    element->next = next;
    if (next)
        next->prev = element;
    next = element;
}

void CLList::MoveToHead()
{
    if (!prev)
        return;
    // Must come before Remove, which clears prev and would make this element its own head.
    CLList* head = GetHead();
    Remove();
    next = head;
    head->prev = this;
}

void CLList::SwapWithPrev()
{
    CLList* p = prev;
    if (!p)
        return;
    // In A, B, C, swapping C finds pp = A and gives A, C, B; without a pp this element becomes the
    // head.
    CLList* pp = p->prev;
    Remove();
    if (pp) {
        pp->InsertAfter(this);
    } else {
        next = p;
        p->prev = this;
    }
}
