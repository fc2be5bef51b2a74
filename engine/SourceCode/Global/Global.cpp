#include "Global/Global.h"

#include <cstring>
#include <new>

uint32_t Global::mUniqueIDCounter = 0;

Global* Global::Shared()
{
    // Static storage is zero-initialised; the record has no constructor, so it
    // stays all zero until InitializeGlobals writes it.
    static Global xRecord;
    return &xRecord;
}

uint32_t Global::GetNextID()
{
    return ++mUniqueIDCounter;
}

void Global::ZeroForTests()
{
    std::memset(static_cast<void*>(Shared()), 0, sizeof(Global));
    mUniqueIDCounter = 0;
}
