#include "Libraries/DataLibrary.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"

DataLibrary::DataLibrary() : rActiveObject(nullptr), mActiveStack(new AmberLinkedList(false)) {}

DataLibrary::~DataLibrary() { delete mActiveStack; }

DataLibrary* DataLibrary::Fetch() { return Global::Shared()->mDataLibrary; }

void* DataLibrary::GetEntry(const char*) { return nullptr; }
void DataLibrary::AddPath(const char*) {}
void DataLibrary::Purge(const char*) {}
void DataLibrary::RebuildAllKerning() {}

// The stack keeps the objects that were active before; a placeholder stands
// for "nothing active" so pops stay balanced.
namespace
{
char xNothingActive;
}

void DataLibrary::PushActiveEntity(void* object)
{
    mActiveStack->AddElementAsHead("X", rActiveObject ? rActiveObject : &xNothingActive);
    rActiveObject = object;
}

void* DataLibrary::PopActiveEntity()
{
    void* previous = rActiveObject;
    void* restored = mActiveStack->DeleteHead();
    rActiveObject = (restored == &xNothingActive) ? nullptr : restored;
    return previous;
}
