#include "Global/Global.h"

#include <cstdlib>
#include <cstring>
#include <new>

uint32_t Global::mUniqueIDCounter = 0;

uint32_t Global::GetNextID() { return ++mUniqueIDCounter; }

void Global::ZeroForTests()
{
    // The program path is the record's one string of its own (the command
    // line copies it in); the rest points at what others own.
    free(Shared()->mProgramPath);
    std::memset(static_cast<void*>(Shared()), 0, sizeof(Global));
    mUniqueIDCounter = 0;
}
