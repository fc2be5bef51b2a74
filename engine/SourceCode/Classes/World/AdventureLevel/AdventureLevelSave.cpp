// The adventure level's section of the adventure save, and the level's
// program-wide stores that the section carries.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"

#include <cstdio>
#include <cstdlib>

char* AdventureLevel::xRootPath = nullptr;
int AdventureLevel::xRemappingsTotal = 0;
char** AdventureLevel::xRemappingsCheck = nullptr;
char** AdventureLevel::xRemappingsResult = nullptr;
AmberLinkedList* AdventureLevel::xDestroyedEnemiesList = nullptr;

AmberLinkedList* AdventureLevel::GetDestroyedEnemiesList()
{
    if(!xDestroyedEnemiesList) xDestroyedEnemiesList = new AmberLinkedList(false);
    return xDestroyedEnemiesList;
}

void AdventureLevel::ClearDestroyedEnemies()
{
    delete xDestroyedEnemiesList;
    xDestroyedEnemiesList = nullptr;
}

void AdventureLevel::WriteToBuffer(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    buffer->AppendStringWithLen(mName, "");
    TilemapActor* actor = LocatePlayerActor();
    buffer->AppendInt8(static_cast<int8_t>(actor ? actor->GetCollisionDepth() : 0));
    AmberLinkedList* list = GetDestroyedEnemiesList();
    int total = list->GetListSize();
    if(total > 65535) total = 65535;
    buffer->AppendUInt16(static_cast<unsigned short>(total));
    for(int i = 0; i < total; i++) buffer->AppendStringWithLen(list->GetNameOfElementBySlot(i), "");
}

bool AdventureLevel::ReadFromFile(VirtualFile* file)
{
    if(!file) return false;
    file->ClearPastEnd();
    const int8_t depth = static_cast<int8_t>(file->ReadUInt8());
    TilemapActor* actor = LocatePlayerActor();
    if(actor && !file->IsPastEnd()) actor->SetCollisionDepth(depth);
    unsigned count = file->ReadUInt16();
    // Each name takes at least its one-byte prefix.
    if(file->IsPastEnd() || static_cast<int>(count) > file->GetRemaining())
    {
        fprintf(stderr, "AdventureLevel::ReadFromFile:  Error, destroyed enemy count %u does not fit the file.\n",
                count);
        return false;
    }
    // The save's list replaces the one in memory: the defeats of a game left
    // for the title do not carry into the loaded one.
    WipeDestroyedEnemies();
    for(unsigned i = 0; i < count; i++)
    {
        char* name = file->ReadLenString();
        if(!name || file->IsPastEnd())
        {
            free(name);
            fprintf(stderr, "AdventureLevel::ReadFromFile:  Error, destroyed enemy %u of %u is truncated.\n", i, count);
            return false;
        }
        KillSpawnedEnemy(name);
        free(name);
    }
    return true;
}
