#include "Global/Global.h"

#include <cstring>
#include <new>

uint32_t Global::mUniqueIDCounter = 0;

uint32_t Global::GetNextID()
{
    return ++mUniqueIDCounter;
}

void Global::ZeroForTests()
{
    std::memset(static_cast<void*>(Shared()), 0, sizeof(Global));
    mUniqueIDCounter = 0;
}
