/*
 * Holds named data pointers in a doubly linked list that may or may not own the data. The adding
 * methods build an entry with NewEntry and join it at either end or between two neighbours, while
 * the removing methods go through Unlink, which keeps the ends, the count and the stamp right and
 * decides whether the data is destroyed or handed back. Two kinds of position sit beside the
 * entries: a stack of iterators, so that walks over one list can nest, and a single random pointer
 * that can also rename or remove the entry it stands on.
 */
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include "Global/LargeBlocks.h"
#include "Global/Utilities.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

uint64_t AmberLinkedList::NextMembershipStamp()
{
    // One counter serves all lists, so two lists never show the same stamp. The first value given
    // is 1, which leaves 0 free for a caller to mean that nothing has been computed yet.
    static uint64_t xStamps = 0;
    return ++xStamps;
}

// Names are compared with their case until SetCaseSensitivity(false) is called.
AmberLinkedList::AmberLinkedList(bool owns) : mOwnsData(owns), mCompare(&strcmp) {}

// The blocks of a list that keeps its entries in blocks: each is
// largeblocks::cxAlignment bytes at that alignment, cut into slots of an entry
// and a short name, in the order they are taken.
struct AmberLinkedList::EntryBlocks
{
    static constexpr size_t cxBlockBytes = largeblocks::cxAlignment;
    static constexpr size_t cxNameBytes = 8;
    // With 8-byte pointers an entry takes 40 bytes and a slot 48. The name must follow the entry
    // directly, because NameInsideEntry looks for it there.
    static constexpr size_t cxSlotBytes = sizeof(AmberLinkedListEntry) + cxNameBytes;
    static_assert(cxSlotBytes % alignof(AmberLinkedListEntry) == 0, "slots keep their entries aligned");
    static_assert(cxBlockBytes >= largeblocks::cxMappedFrom, "a block is mapped on its own, at its alignment");

    // Kept in order because Holds searches it by halves.
    std::vector<uintptr_t> starts; // ascending
    char* current = nullptr;
    // Starting as if a block were full makes the first Take allocate one, with no separate test
    // for a null current.
    size_t used = cxBlockBytes;

    ~EntryBlocks()
    {
        for(uintptr_t start : starts) largeblocks::Free(reinterpret_cast<void*>(start), cxBlockBytes);
    }
    // Room for an entry and a name of the given bytes, or null.
    void* Take(size_t nameBytes)
    {
        // The count includes the terminating zero, so a name of seven characters fits and one of
        // eight does not.
        if(nameBytes > cxNameBytes) return nullptr;
        if(used + cxSlotBytes > cxBlockBytes)
        {
            void* block = largeblocks::Allocate(cxBlockBytes);
            if(!block) return nullptr;
            uintptr_t start = reinterpret_cast<uintptr_t>(block);
            starts.insert(std::upper_bound(starts.begin(), starts.end(), start), start);
            current = static_cast<char*>(block);
            used = 0;
        }
        void* slot = current + used;
        used += cxSlotBytes;
        return slot;
    }
    // Tells whether an entry was cut from one of these blocks. A block is aligned to its own size,
    // so clearing the low bits of an address inside it gives the block's start; an entry allocated
    // on its own gives an address that is not among the starts. The mask works only while
    // cxBlockBytes is a power of two.
    bool Holds(const void* entry) const
    {
        uintptr_t start = reinterpret_cast<uintptr_t>(entry) & ~(cxBlockBytes - 1);
        return std::binary_search(starts.begin(), starts.end(), start);
    }
};

// The blocks go last: ClearList still reads the entries lying in them, and FreeEntry asks Holds
// about each one.
AmberLinkedList::~AmberLinkedList()
{
    ClearList();
    ClearStack();
    delete mEntryBlocks;
}

// May be called on a list that already has entries. Those stay separate allocations, and FreeEntry
// tells the two kinds apart by address.
void AmberLinkedList::KeepEntriesInBlocks()
{
    if(!mEntryBlocks) mEntryBlocks = new EntryBlocks();
}

// An entry inside a block must not reach free, since it is not an allocation of its own; its
// memory is returned when the whole block is.
void AmberLinkedList::FreeEntry(AmberLinkedListEntry* entry)
{
    if(!mEntryBlocks || !mEntryBlocks->Holds(entry)) free(entry);
}

void AmberLinkedList::DeleteThis(void* list) { delete static_cast<AmberLinkedList*>(list); }

void AmberLinkedList::SetDeallocation(bool owns) { mOwnsData = owns; }

void AmberLinkedList::SetCaseSensitivity(bool caseSensitive) { mCompare = caseSensitive ? &strcmp : &strcasecmp; }

void* AmberLinkedList::GetHead() { return mHead ? mHead->rData : nullptr; }
void* AmberLinkedList::GetTail() { return mTail ? mTail->rData : nullptr; }

// An entry's name is part of its own block (see NewEntry) until the entry is
// renamed: a renamed entry's name is a block of its own, freed on its own.
static char* NameInsideEntry(AmberLinkedListEntry* entry) { return reinterpret_cast<char*>(entry + 1); }

static void FreeNameOfItsOwn(AmberLinkedListEntry* entry)
{
    if(entry->mName != NameInsideEntry(entry)) free(entry->mName);
}

// ---- Adding -------------------------------------------------------------------
AmberLinkedListEntry* AmberLinkedList::NewEntry(const char* name, void* data, DeletionFunctionPtr deleter)
{
    // The entry and its name are one block (freed as one): lists of many
    // entries, like a level's polygons, make half the allocations.
    size_t len = strlen(name);
    // Take gives null when the name is too long or no new block can be had, and the entry is then
    // allocated singly, so one list can hold both kinds.
    void* slot = mEntryBlocks ? mEntryBlocks->Take(len + 1) : nullptr;
    if(!slot)
    {
        SetMemoryData(__FILE__, __LINE__);
        slot = quilmemoryalloc(sizeof(AmberLinkedListEntry) + len + 1);
    }
    auto* entry = reinterpret_cast<AmberLinkedListEntry*>(slot);
    if(!entry) return nullptr;
    entry->mName = NameInsideEntry(entry);
    memcpy(entry->mName, name, len + 1);
    entry->rNext = nullptr;
    entry->rPrev = nullptr;
    entry->rData = data;
    entry->rDeletionFunc = deleter;
    return entry;
}

void AmberLinkedList::LinkAsTail(AmberLinkedListEntry* entry)
{
    entry->rPrev = mTail;
    entry->rNext = nullptr;
    if(mTail) mTail->rNext = entry;
    else mHead = entry;
    mTail = entry;
    mListSize++;
    mMembershipStamp = NextMembershipStamp();
}

void AmberLinkedList::LinkAsHead(AmberLinkedListEntry* entry)
{
    entry->rNext = mHead;
    entry->rPrev = nullptr;
    if(mHead) mHead->rPrev = entry;
    else mTail = entry;
    mHead = entry;
    mListSize++;
    mMembershipStamp = NextMembershipStamp();
}

void* AmberLinkedList::AddElement(const char* name, void* data) { return AddElementAsTail(name, data, nullptr); }
void* AmberLinkedList::AddElement(const char* name, void* data, DeletionFunctionPtr deleter)
{
    return AddElementAsTail(name, data, deleter);
}
void* AmberLinkedList::AddElementAsTail(const char* name, void* data) { return AddElementAsTail(name, data, nullptr); }

void* AmberLinkedList::AddElementAsTail(const char* name, void* data, DeletionFunctionPtr deleter)
{
    // A null result means that nothing was linked and the data still belongs to the caller, even
    // when the list owns its data.
    if(!name || !data) return nullptr;
    AmberLinkedListEntry* entry = NewEntry(name, data, deleter);
    if(!entry) return nullptr;
    LinkAsTail(entry);
    return data;
}

void* AmberLinkedList::AddElementAsHead(const char* name, void* data) { return AddElementAsHead(name, data, nullptr); }

void* AmberLinkedList::AddElementAsHead(const char* name, void* data, DeletionFunctionPtr deleter)
{
    if(!name || !data) return nullptr;
    AmberLinkedListEntry* entry = NewEntry(name, data, deleter);
    if(!entry) return nullptr;
    LinkAsHead(entry);
    return data;
}

void* AmberLinkedList::AddElementInSlot(const char* name, void* data, int slot)
{
    return AddElementInSlot(name, data, nullptr, slot);
}

void* AmberLinkedList::AddElementInSlot(const char* name, void* data, DeletionFunctionPtr deleter, int slot)
{
    if(!name || !data) return nullptr;
    if(slot < 1) return AddElementAsHead(name, data, deleter);
    // In a list of three, slot 1 puts the new entry between the old slots 0 and 1, while slot 3 or
    // more appends. Past this test the slot is between 1 and mListSize - 1, so both neighbours
    // exist and neither end pointer changes.
    if(slot >= mListSize) return AddElementAsTail(name, data, deleter);
    AmberLinkedListEntry* entry = NewEntry(name, data, deleter);
    if(!entry) return nullptr;
    AmberLinkedListEntry* before = EntryAtSlot(slot - 1);
    AmberLinkedListEntry* after = before->rNext;
    entry->rPrev = before;
    entry->rNext = after;
    before->rNext = entry;
    after->rPrev = entry;
    mListSize++;
    mMembershipStamp = NextMembershipStamp();
    return data;
}

// ---- Lookups ------------------------------------------------------------------
AmberLinkedListEntry* AmberLinkedList::EntryAtSlot(int slot)
{
    if(slot < 0 || slot >= mListSize) return nullptr;
    // The last slot is answered from the tail; any other is counted from the head, so fetching by
    // slot inside a loop costs far more than an iterator on a long list.
    if(slot == mListSize - 1) return mTail;
    AmberLinkedListEntry* entry = mHead;
    for(int i = 0; i < slot && entry; i++) entry = entry->rNext;
    return entry;
}

void* AmberLinkedList::GetElementByName(const char* name)
{
    if(!name) return nullptr;
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext)
        if(mCompare(e->mName, name) == 0) return e->rData;
    return nullptr;
}

void* AmberLinkedList::GetElementByPartialName(const char* prefix)
{
    // An empty prefix would match the first entry whatever its name. The comparison below heeds
    // case even when the list has been set to ignore it.
    if(!prefix || !prefix[0]) return nullptr;
    size_t len = strlen(prefix);
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext)
        if(strncmp(e->mName, prefix, len) == 0) return e->rData;
    return nullptr;
}

void* AmberLinkedList::GetElementBySlot(int slot)
{
    AmberLinkedListEntry* e = EntryAtSlot(slot);
    return e ? e->rData : nullptr;
}

const char* AmberLinkedList::GetNameOfElementBySlot(int slot)
{
    AmberLinkedListEntry* e = EntryAtSlot(slot);
    return e ? e->mName : nullptr;
}

int AmberLinkedList::GetSlotOfElementByName(const char* name)
{
    if(!name) return -1;
    int i = 0;
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext, i++)
        if(mCompare(e->mName, name) == 0) return i;
    return -1;
}

int AmberLinkedList::GetSlotOfElementByPtr(void* data)
{
    if(!data) return -1;
    int i = 0;
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext, i++)
        if(e->rData == data) return i;
    return -1;
}

int AmberLinkedList::GetSlotOfElementNear(void* data, int slot)
{
    if(!data) return -1;
    int best = -1;
    int i = 0;
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext, i++)
    {
        if(e->rData != data) continue;
        // Matches come in rising slot order, so once one is farther away than the best, later ones
        // are farther still. With the data at slots 2, 6 and 9 and a wanted slot of 4, slot 6
        // replaces 2 because the distances are equal, and slot 9 ends the search.
        if(best >= 0 && std::abs(i - slot) > std::abs(best - slot)) break;
        best = i;
    }
    return best;
}

bool AmberLinkedList::IsElementOnList(void* data) { return GetSlotOfElementByPtr(data) != -1; }

void* AmberLinkedList::GetEntryByRandomRoll()
{
    if(mListSize < 1) return nullptr;
    return GetElementBySlot(rand() % mListSize);
}

// ---- Removal ------------------------------------------------------------------
// Unlinks and frees one entry. Owning lists destroy the data and return null.
void* AmberLinkedList::Unlink(AmberLinkedListEntry* entry)
{
    // Lets callers pass the result of a failed lookup, or the head of an empty list, without a
    // test of their own.
    if(!entry) return nullptr;
    if(entry->rPrev) entry->rPrev->rNext = entry->rNext;
    else mHead = entry->rNext;
    if(entry->rNext) entry->rNext->rPrev = entry->rPrev;
    else mTail = entry->rPrev;
    mListSize--;
    mMembershipStamp = NextMembershipStamp();
    if(mListSize <= 0)
    {
        mListSize = 0;
        mHead = nullptr;
        mTail = nullptr;
    }

    // Both are read before the entry is freed. The data is destroyed last, when the list is
    // already whole again without the entry.
    void* data = entry->rData;
    DeletionFunctionPtr deleter = entry->rDeletionFunc;
    FreeNameOfItsOwn(entry);
    FreeEntry(entry);
    if(mOwnsData)
    {
        // Data added to an owning list without a deleter must come from malloc or its kin, because
        // it is released with free.
        if(deleter) deleter(data);
        else free(data);
        return nullptr;
    }
    return data;
}

void* AmberLinkedList::DeleteHead() { return Unlink(mHead); }
void* AmberLinkedList::DeleteTail() { return Unlink(mTail); }

void* AmberLinkedList::RemoveElementS(const char* name)
{
    if(!name) return nullptr;
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext)
        if(mCompare(e->mName, name) == 0) return Unlink(e);
    return nullptr;
}

void* AmberLinkedList::RemoveElementI(int slot) { return Unlink(EntryAtSlot(slot)); }

// Removes the first entry that holds the data, and one listed twice keeps its second entry. The
// result is a bool because Unlink returns null on an owning list even after a removal.
bool AmberLinkedList::RemoveElementP(void* data)
{
    if(!data) return false;
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext)
    {
        if(e->rData == data)
        {
            Unlink(e);
            return true;
        }
    }
    return false;
}

void AmberLinkedList::ClearList()
{
    while(mHead) Unlink(mHead);
    // The entry it stood on has been freed.
    rRandomPointer = nullptr;
}

// ---- Copying and sorting ------------------------------------------------------
void AmberLinkedList::CloneToList(AmberLinkedList* other)
{
    if(!other) return;
    // Both lists then point at the same data and carry the same deleter, so at most one of them
    // may own it; otherwise it would be destroyed twice.
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext) other->AddElementAsTail(e->mName, e->rData, e->rDeletionFunc);
}

// Sorts an array of entry pointers and then relinks the entries in that order, so no entry moves
// in memory and pointers to entries stay valid. The membership stamp stays the same, since the
// members do. The result is the list size, even when nothing was sorted.
int AmberLinkedList::SortListUsing(SortFnPtr compare)
{
    if(mListSize < 2 || !compare) return mListSize;
    SetMemoryData(__FILE__, __LINE__);
    auto** array = reinterpret_cast<AmberLinkedListEntry**>(
        quilmemoryallocarray(static_cast<size_t>(mListSize), sizeof(AmberLinkedListEntry*)));
    if(!array) return mListSize;
    int i = 0;
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext) array[i++] = e;
    // The compare function receives pointers to entry pointers, not entries. Entries that compare
    // equal may end up in either order, as qsort is not stable.
    qsort(array, mListSize, sizeof(AmberLinkedListEntry*), compare);
    mHead = array[0];
    mTail = array[mListSize - 1];
    for(i = 0; i < mListSize; i++)
    {
        array[i]->rPrev = i > 0 ? array[i - 1] : nullptr;
        array[i]->rNext = i < mListSize - 1 ? array[i + 1] : nullptr;
    }
    free(array);
    return mListSize;
}

namespace
{
int CompareNamesAscending(const void* a, const void* b)
{
    const auto* ea = *static_cast<AmberLinkedListEntry* const*>(a);
    const auto* eb = *static_cast<AmberLinkedListEntry* const*>(b);
    return strcmp(ea->mName, eb->mName);
}
int CompareNamesDescending(const void* a, const void* b) { return CompareNamesAscending(b, a); }
}

int AmberLinkedList::SortList(bool reverse)
{
    // Names are ordered by strcmp here, whatever case setting the lookups use.
    return SortListUsing(reverse ? &CompareNamesDescending : &CompareNamesAscending);
}

// ---- Iterator stack -----------------------------------------------------------
void* AmberLinkedList::PushIterator()
{
    // Nothing is pushed for an empty list, so a caller that gets null must not pop: that would end
    // the walk of an outer loop.
    if(!mHead) return nullptr;
    SetMemoryData(__FILE__, __LINE__);
    auto* record = reinterpret_cast<IteratorRecord*>(quilmemoryalloc(sizeof(IteratorRecord)));
    if(!record) return nullptr;
    record->rEntry = mHead;
    record->rOuter = mIteratorStack;
    mIteratorStack = record;
    mIteratorDepth++;
    return mHead->rData;
}

// Returns null at the end but leaves the finished record on the stack, so the caller has to call
// PopIterator. AutoIterate pops it by itself.
void* AmberLinkedList::Iterate()
{
    if(!mIteratorStack || !mIteratorStack->rEntry) return nullptr;
    mIteratorStack->rEntry = mIteratorStack->rEntry->rNext;
    return mIteratorStack->rEntry ? mIteratorStack->rEntry->rData : nullptr;
}

void* AmberLinkedList::AutoIterate()
{
    if(!mIteratorStack || !mIteratorStack->rEntry) return nullptr;
    mIteratorStack->rEntry = mIteratorStack->rEntry->rNext;
    if(!mIteratorStack->rEntry)
    {
        // Popping here makes the outer walk current again. A loop that leaves before the end has
        // to pop for itself.
        PopIterator();
        return nullptr;
    }
    return mIteratorStack->rEntry->rData;
}

const char* AmberLinkedList::GetIteratorName()
{
    if(!mIteratorStack || !mIteratorStack->rEntry) return nullptr;
    return mIteratorStack->rEntry->mName;
}

void AmberLinkedList::PopIterator()
{
    if(!mIteratorStack) return;
    IteratorRecord* outer = mIteratorStack->rOuter;
    free(mIteratorStack);
    mIteratorStack = outer;
    mIteratorDepth--;
}

void AmberLinkedList::ClearStack()
{
    while(mIteratorStack) PopIterator();
}

// ---- Random-access position ---------------------------------------------------
void AmberLinkedList::SetRandomPointerToHead() { rRandomPointer = mHead; }
void AmberLinkedList::SetRandomPointerToTail() { rRandomPointer = mTail; }

// From no position the step goes to the head, so a walk wraps after one null: with A and B it
// gives A, B, null, A. DecrementRandomPointer mirrors this from the tail.
void AmberLinkedList::IncrementRandomPointer() { rRandomPointer = rRandomPointer ? rRandomPointer->rNext : mHead; }

void AmberLinkedList::DecrementRandomPointer() { rRandomPointer = rRandomPointer ? rRandomPointer->rPrev : mTail; }

void* AmberLinkedList::GetRandomPointerEntry() { return rRandomPointer ? rRandomPointer->rData : nullptr; }
const char* AmberLinkedList::GetRandomPointerName() { return rRandomPointer ? rRandomPointer->mName : nullptr; }
AmberLinkedListEntry* AmberLinkedList::GetRandomPointerWholeEntry() { return rRandomPointer; }

bool AmberLinkedList::RenameRandomPointerEntry(const char* name)
{
    if(!rRandomPointer || !name) return false;
    size_t len = strlen(name);
    SetMemoryData(__FILE__, __LINE__);
    // The copy is made before the old name is freed, so the entry's present name may be passed in,
    // and a failed allocation leaves that name in place.
    char* copy = quilmemoryalloc(len + 1);
    if(!copy) return false;
    memcpy(copy, name, len + 1);
    FreeNameOfItsOwn(rRandomPointer);
    rRandomPointer->mName = copy;
    return true;
}

void* AmberLinkedList::SetToHeadAndReturn()
{
    SetRandomPointerToHead();
    return GetRandomPointerEntry();
}

void* AmberLinkedList::SetToTailAndReturn()
{
    SetRandomPointerToTail();
    return GetRandomPointerEntry();
}

void* AmberLinkedList::IncrementAndGetRandomPointerEntry()
{
    IncrementRandomPointer();
    return GetRandomPointerEntry();
}

void* AmberLinkedList::DecrementAndGetRandomPointerEntry()
{
    DecrementRandomPointer();
    return GetRandomPointerEntry();
}

bool AmberLinkedList::SetRandomPointerToThis(void* data)
{
    // A search that fails leaves no position rather than the old one.
    rRandomPointer = nullptr;
    if(!data) return false;
    for(AmberLinkedListEntry* e = mHead; e; e = e->rNext)
    {
        if(e->rData == data)
        {
            rRandomPointer = e;
            return true;
        }
    }
    return false;
}

void* AmberLinkedList::RemoveRandomPointerEntry()
{
    if(!rRandomPointer) return nullptr;
    // The position moves before Unlink frees the entry, as Unlink does not adjust it. Removing B
    // from A, B, C leaves it on A, so the next increment reaches C; after the head is removed, the
    // next increment reaches the new head.
    AmberLinkedListEntry* victim = rRandomPointer;
    // After removing the head there is no position; otherwise it steps back.
    rRandomPointer = (victim == mHead) ? nullptr : victim->rPrev;
    return Unlink(victim);
}

void* AmberLinkedList::LiberateRandomPointerEntry()
{
    // With ownership switched off for the one call, Unlink skips the deleter and hands the data
    // back for the caller to keep.
    bool owned = mOwnsData;
    mOwnsData = false;
    void* data = RemoveRandomPointerEntry();
    mOwnsData = owned;
    return data;
}
