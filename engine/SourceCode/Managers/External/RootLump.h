// One directory entry of a lump archive.
#pragma once

#include <cstdint>

struct RootLump
{
    bool mOwnsData;   // the record frees mData when deleted
    uint64_t mOffset; // file offset of the lump's type field
    char* mName;
    uint32_t mSize;   // bytes from the offset to the next lump, type field included
    uint8_t* mData;   // the lump's bytes from its type field on, or null

    static void Init(RootLump* lump);
};
