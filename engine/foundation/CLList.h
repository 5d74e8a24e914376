// An intrusive doubly linked list link, inherited by the objects that sit in such
// a list.  There is no head object: any element stands for the chain it is in.
#pragma once

class CLList {
public:
    CLList() : prev(nullptr), next(nullptr) {}
    virtual ~CLList() { Remove(); }

    // Unlinks this element (its neighbours are joined); returns the former next.
    CLList* Remove();
    CLList* GetHead();
    CLList* GetTail();
    // Link the element at the head / tail of this element's chain.
    void AddHead(CLList* element);
    void AddTail(CLList* element);
    // Link the element directly behind this one.
    void InsertAfter(CLList* element);
    void MoveToHead();
    // One place toward the head.
    void SwapWithPrev();

    CLList* prev; // toward the head
    CLList* next; // toward the tail

private:
    CLList(const CLList&) = delete;
    CLList& operator=(const CLList&) = delete;
};
