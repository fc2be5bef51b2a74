// One script of the compiled script archive.
#pragma once

#include <cstdint>

struct TarballEntry
{
    char* mPath; // "Data/Scripts/" and the lump name
    uint32_t mSourceSize;
    char* mSource; // not terminated
    uint32_t mCompiledSize;
    char* mCompiledData; // null until compiled

    static void DeleteThis(void* entry);
};
