// The engine's one container: a doubly linked list of named entries.
#pragma once

#include <cstdint>

using DeletionFunctionPtr = void (*)(void*);
using NameCompareFunc = int (*)(const char*, const char*);

struct AmberLinkedListEntry
{
    char* mName;
    AmberLinkedListEntry* rNext;
    AmberLinkedListEntry* rPrev;
    void* rData;
    DeletionFunctionPtr rDeletionFunc;
};

// Small interface of things that carry a name.
class INameable
{
public:
    virtual ~INameable() = default;
    virtual const char* GetName() = 0;
    virtual void SetName(const char* name) = 0;
};

using SortFnPtr = int (*)(const void*, const void*);

class AmberLinkedList
{
public:
    explicit AmberLinkedList(bool owns);
    ~AmberLinkedList();
    AmberLinkedList(const AmberLinkedList&) = delete;
    AmberLinkedList& operator=(const AmberLinkedList&) = delete;
    static void DeleteThis(void* list);

    void SetDeallocation(bool owns);
    // Entries added from now on (with names of up to seven characters) are
    // cut from large blocks the list keeps until it goes, not made one by
    // one: for a list that takes a great many entries and loses few of them
    // before it goes. A removed entry's room is not used again.
    void KeepEntriesInBlocks();
    void SetCaseSensitivity(bool caseSensitive);
    int GetListSize() const { return mListSize; }
    // Changes whenever an entry is linked or unlinked, to a value no list has
    // had before: a caller that keeps something computed from the members can
    // tell when to compute it again.
    uint64_t GetMembershipStamp() const { return mMembershipStamp; }
    void* GetHead();
    void* GetTail();

    // Adding. Null name or data adds nothing and returns null.
    void* AddElement(const char* name, void* data);
    void* AddElement(const char* name, void* data, DeletionFunctionPtr deleter);
    void* AddElementAsTail(const char* name, void* data);
    void* AddElementAsTail(const char* name, void* data, DeletionFunctionPtr deleter);
    void* AddElementAsHead(const char* name, void* data);
    void* AddElementAsHead(const char* name, void* data, DeletionFunctionPtr deleter);
    void* AddElementInSlot(const char* name, void* data, int slot);
    void* AddElementInSlot(const char* name, void* data, DeletionFunctionPtr deleter, int slot);

    // Lookups.
    void* GetElementByName(const char* name);
    void* GetElementByPartialName(const char* prefix);
    void* GetElementBySlot(int slot);
    const char* GetNameOfElementBySlot(int slot);
    int GetSlotOfElementByName(const char* name);
    int GetSlotOfElementByPtr(void* data);
    // The slot holding the data that is nearest the given slot (the later of
    // two as near), or -1: a walk by position finds an entry listed twice
    // where it met it, not at its first slot.
    int GetSlotOfElementNear(void* data, int slot);
    bool IsElementOnList(void* data);
    void* GetEntryByRandomRoll();

    // Removal: owning lists destroy the data and return null, referring lists
    // hand the data back.
    void* DeleteHead();
    void* DeleteTail();
    void* RemoveElementS(const char* name);
    void* RemoveElementI(int slot);
    bool RemoveElementP(void* data);
    void ClearList();

    // Copying and sorting.
    void CloneToList(AmberLinkedList* other);
    int SortListUsing(SortFnPtr compare);
    int SortList(bool reverse);

    // Iterator stack.
    void* PushIterator();
    void* AutoIterate();
    void* Iterate();
    const char* GetIteratorName();
    void PopIterator();
    void ClearStack();
    int GetIteratorDepth() const { return mIteratorDepth; }

    // Random-access position.
    void SetRandomPointerToHead();
    void SetRandomPointerToTail();
    void IncrementRandomPointer();
    void DecrementRandomPointer();
    void* GetRandomPointerEntry();
    const char* GetRandomPointerName();
    AmberLinkedListEntry* GetRandomPointerWholeEntry();
    void* SetToHeadAndReturn();
    void* SetToTailAndReturn();
    void* IncrementAndGetRandomPointerEntry();
    void* DecrementAndGetRandomPointerEntry();
    bool SetRandomPointerToThis(void* data);
    void* RemoveRandomPointerEntry();
    void* LiberateRandomPointerEntry();
    // Gives the random pointer's entry a copy of the name (an entry's name
    // is not to be freed or replaced any other way); false when there is no
    // entry or no name, or the copy could not be made.
    bool RenameRandomPointerEntry(const char* name);

private:
    struct IteratorRecord
    {
        AmberLinkedListEntry* rEntry;
        IteratorRecord* rOuter;
    };

    struct EntryBlocks;

    AmberLinkedListEntry* NewEntry(const char* name, void* data, DeletionFunctionPtr deleter);
    void FreeEntry(AmberLinkedListEntry* entry);
    AmberLinkedListEntry* EntryAtSlot(int slot);
    void LinkAsTail(AmberLinkedListEntry* entry);
    void LinkAsHead(AmberLinkedListEntry* entry);
    void* Unlink(AmberLinkedListEntry* entry);

    AmberLinkedListEntry* mHead = nullptr;
    AmberLinkedListEntry* mTail = nullptr;
    AmberLinkedListEntry* rRandomPointer = nullptr;
    int32_t mListSize = 0;
    uint64_t mMembershipStamp = NextMembershipStamp();
    static uint64_t NextMembershipStamp();
    bool mOwnsData;
    NameCompareFunc mCompare;
    int32_t mIteratorDepth = 0;
    IteratorRecord* mIteratorStack = nullptr;
    EntryBlocks* mEntryBlocks = nullptr;
};
