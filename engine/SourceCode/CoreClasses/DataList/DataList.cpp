/*
 * Stores named heap values in a linked list, each with the deleter that disposes of it; the
 * deleter's address doubles as the value's type mark. AddDataEntryN and AddDataEntryS copy their
 * argument to the heap and pass it to the three-argument AddDataEntry, which decides on
 * replacement and strictness. DefineEntry takes the same path with the strict flag lifted.
 */
#include "CoreClasses/DataList/DataList.h"

#include "Classes/Root/ObjectKind.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// "X" and "X|door" keep duplicates; "Xdoor" does not.
bool KeepsDuplicates(const char* name) { return strcmp(name, "X") == 0 || strncmp(name, "X|", 2) == 0; }
}

DataList::DataList() : mEntries(new AmberLinkedList(true)) { EnterLiveObject(this, ObjectKind::DataList); }

DataList::~DataList()
{
    LeaveLiveObject(this, ObjectKind::DataList);
    delete mEntries;
}

// The two bodies match, but GetEntryKind compares their addresses, so they must remain separate
// functions.
void DataList::FreeNumber(void* block) { free(block); }
void DataList::FreeText(void* block) { free(block); }

int DataList::GetDataListSize() { return mEntries->GetListSize(); }

void* DataList::FetchDataEntry(const char* name) { return mEntries->GetElementByName(name); }

DataList::ValueKind DataList::GetEntryKind(const char* name)
{
    if(!name) return ValueKind::Missing;
    int slot = mEntries->GetSlotOfElementByName(name);
    if(slot < 0) return ValueKind::Missing;
    // Walk to the entry to read the deleter it was stored with.
    AmberLinkedListEntry* entry = nullptr;
    // This moves the list's own random pointer, so a caller in the middle of a walk with it loses
    // its place.
    mEntries->SetRandomPointerToHead();
    for(int i = 0; i <= slot; i++)
    {
        entry = mEntries->GetRandomPointerWholeEntry();
        if(i < slot) mEntries->IncrementRandomPointer();
    }
    if(!entry) return ValueKind::Missing;
    if(entry->rDeletionFunc == &DataList::FreeNumber) return ValueKind::Number;
    if(entry->rDeletionFunc == &DataList::FreeText) return ValueKind::Text;
    return ValueKind::Unknown;
}

void DataList::DefineEntry(const char* name, void* value, void (*deleter)(void*))
{
    // The old flag is put back, not simply set, so a list that was not strict stays that way.
    bool wasStrict = mStrictFlag;
    mStrictFlag = false;
    AddDataEntry(name, value, deleter);
    mStrictFlag = wasStrict;
}

void DataList::AddDataEntry(const char* name, void* value, void (*deleter)(void*))
{
    if(!name || !value) return;
    // Must be read before the removal below, or a strict list would take every replaced name for a
    // missing one.
    bool existed = mEntries->GetSlotOfElementByName(name) != -1;
    if(!KeepsDuplicates(name))
    {
        while(mEntries->GetSlotOfElementByName(name) != -1) mEntries->RemoveElementS(name);
    }
    if(mStrictFlag && !existed)
    {
        fprintf(stderr, "DataList::AddDataEntry:  Failed, strict flag is on and entry %s does not exist\n", name);
        // The list was handed the value; since it keeps nothing, it disposes of it.
        if(deleter) deleter(value);
        else free(value);
        return;
    }
    mEntries->AddElementAsTail(name, value, deleter);
}

void DataList::AddDataEntry(const char* name, void* value) { AddDataEntry(name, value, &FreeThis); }

void DataList::AddDataEntry(const char* name, void* value, bool) { AddDataEntry(name, value, &DontDeleteThis); }

void DataList::AddDataEntryN(const char* name, float value)
{
    if(!name) return;
    SetMemoryData(__FILE__, __LINE__);
    float* block = reinterpret_cast<float*>(quilmemoryalloc(sizeof(float)));
    if(!block) return;
    *block = value;
    AddDataEntry(name, block, &FreeNumber);
}

void DataList::AddDataEntryS(const char* name, const char* text)
{
    if(!name || !text) return;
    // Passing the text through "%s" keeps any percent signs in it literal.
    char* copy = InitializeString("%s", text);
    if(!copy) return;
    AddDataEntry(name, copy, &FreeText);
}

void DataList::ClearDataList() { mEntries->ClearList(); }
