// One directory entry of a lump archive.
#pragma once

#include <cstdint>

struct RootLump
{
    bool mOwnsData = false; // the record frees mData when deleted
    uint64_t mOffset = 0;   // file offset of the lump's type field
    char* mName = nullptr;
    uint32_t mSize = 0;       // bytes from the offset to the next lump, type field included
    uint8_t* mData = nullptr; // the lump's bytes from its type field on, or null

    static void Init(RootLump* lump);
};
