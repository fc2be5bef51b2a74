/*
 * Keeps a button's name, rectangle and script packs, and runs the packs in order of priority.
 * RegisterLuaExecPack fills a pack and passes it to RegisterExecPack, which stores it in an owning
 * list; Execute sorts that list and hands each active pack's path and number to the LuaManager.
 */
#include "CoreClasses/Menu/AmberButton.h"

#include "Classes/Root/ObjectKind.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"

#include <cstdlib>
#include <cstring>

void VirtualButtonExecutionPack::Initialize(VirtualButtonExecutionPack* pack)
{
    // Zeroing leaves the pack inactive and its script path null.
    if(pack) memset(pack, 0, sizeof(VirtualButtonExecutionPack));
}

void VirtualButtonExecutionPack::DeleteThis(void* pointer)
{
    auto* pack = static_cast<VirtualButtonExecutionPack*>(pointer);
    if(!pack) return;
    free(pack->mScriptPath);
    free(pack);
}

AmberButton::AmberButton() : mDimensions{}, mPackList(new AmberLinkedList(true))
{
    ResetString(mLocalName, "Unnamed Button");
    mDimensions.Set(0.0f, 0.0f, 1.0f, 1.0f);
    EnterLiveObject(this, ObjectKind::Button);
}

AmberButton::~AmberButton()
{
    LeaveLiveObject(this, ObjectKind::Button);
    free(mLocalName);
    delete mPackList;
}

void AmberButton::DeleteThis(void* button) { delete static_cast<AmberButton*>(button); }

void AmberButton::SetName(const char* name) { ResetString(mLocalName, name); }

void AmberButton::RegisterExecPack(VirtualButtonExecutionPack* pack)
{
    // The list now owns the pack and will release it with free, so it must not be made with new.
    if(pack) mPackList->AddElementAsTail("X", pack, &VirtualButtonExecutionPack::DeleteThis);
}

void AmberButton::RegisterLuaExecPack(int priority, const char* path, float argument)
{
    if(!path) return;
    SetMemoryData(__FILE__, __LINE__);
    auto* pack = reinterpret_cast<VirtualButtonExecutionPack*>(quilmemoryalloc(sizeof(VirtualButtonExecutionPack)));
    if(!pack) return;
    VirtualButtonExecutionPack::Initialize(pack);
    pack->mPriority = priority;
    pack->mKind = 1;
    ResetString(pack->mScriptPath, path);
    pack->mArgument = argument;
    RegisterExecPack(pack);
}

int AmberButton::CompareButtonPacks(const void* a, const void* b)
{
    const auto* entryA = *static_cast<AmberLinkedListEntry* const*>(a);
    const auto* entryB = *static_cast<AmberLinkedListEntry* const*>(b);
    int pa = static_cast<VirtualButtonExecutionPack*>(entryA->rData)->mPriority;
    int pb = static_cast<VirtualButtonExecutionPack*>(entryB->rData)->mPriority;
    // Gives -1, 0 or 1, lowest priority first, without the overflow that subtracting extreme
    // values could cause.
    return (pa > pb) - (pa < pb);
}

void AmberButton::SortPackages() { mPackList->SortListUsing(&AmberButton::CompareButtonPacks); }

void AmberButton::Execute()
{
    // Sorting on each run lets packs be registered in any order.
    SortPackages();
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return;
    // The loop has no early exit, so AutoIterate pops the iterator itself.
    for(void* p = mPackList->PushIterator(); p; p = mPackList->AutoIterate())
    {
        auto* pack = static_cast<VirtualButtonExecutionPack*>(p);
        if(pack->mKind == 0 || !pack->mScriptPath) continue;
        lua->ExecuteLuaFile(pack->mScriptPath, 1, "N", static_cast<double>(pack->mArgument));
    }
}
