// The inventory's section of the adventure save.
#include "Classes/Inventory/AdventureInventory.h"

#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"

#include <cstdio>
#include <cstdlib>

void AdventureInventory::WriteToBuffer(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    buffer->AppendUInt32(mItemIDCounter);
    buffer->AppendInt32(mPlatina);
    for(int16_t count : mAdamantite) buffer->AppendInt16(count);
    // The inventory holds no items and no gem links of its own yet.
    buffer->AppendUInt32(0);
    buffer->AppendUInt32(0);
}

bool AdventureInventory::ReadFromFile(VirtualFile* file)
{
    if(!file) return false;
    file->ClearPastEnd();
    uint32_t counter = file->ReadUInt32();
    int32_t platina = file->ReadInt32();
    int16_t adamantite[cxAdamantiteKinds];
    for(int16_t& count : adamantite) count = file->ReadInt16();

    // Each item takes at least a length prefix, a u32 id and a byte.
    uint32_t itemCount = file->ReadUInt32();
    // (a one-byte prefix in version-100 files).
    unsigned prefix = 1;
    uint32_t remaining = file->GetRemaining() < 0 ? 0 : static_cast<uint32_t>(file->GetRemaining());
    if(file->IsPastEnd() || itemCount > remaining / (prefix + 5))
    {
        fprintf(stderr, "AdventureInventory::ReadFromFile:  Error, item count %u does not fit the file.\n", itemCount);
        return false;
    }
    for(uint32_t i = 0; i < itemCount; i++)
    {
        // Items are remade by the item scripts, which this build does not carry.
        free(file->ReadLenString());
        file->ReadUInt32();
        file->ReadUInt8();
        if(file->IsPastEnd())
        {
            fprintf(stderr, "AdventureInventory::ReadFromFile:  Error, item %u of %u is truncated.\n", i, itemCount);
            return false;
        }
    }
    uint32_t linkCount = file->ReadUInt32();
    remaining = file->GetRemaining() < 0 ? 0 : static_cast<uint32_t>(file->GetRemaining());
    if(file->IsPastEnd() || linkCount > remaining / 8)
    {
        fprintf(stderr, "AdventureInventory::ReadFromFile:  Error, gem link count %u does not fit the file.\n",
                linkCount);
        return false;
    }
    for(uint32_t i = 0; i < linkCount; i++)
    {
        file->ReadUInt32();
        file->ReadUInt32();
    }
    if(file->IsPastEnd()) return false;

    mItemIDCounter = counter;
    mPlatina = platina;
    for(int i = 0; i < cxAdamantiteKinds; i++) mAdamantite[i] = adamantite[i];
    return true;
}
