// Named reset packs: fixed-size lists of resettable objects told, in slot
// order, to reset themselves under the pack's name.
#pragma once

struct lua_State;
class AmberLinkedList;
class IResettable;

struct ResetPack
{
    int mSlots;
    IResettable** mMembers;
};

class ResetManager
{
public:
    ResetManager();
    ~ResetManager();
    static ResetManager* Fetch();

    // A new pack with empty slots; null for a bad request or a taken name.
    ResetPack* AllocateReset(const char* name, int count);
    void SetResetIndex(const char* name, int index, IResettable* resettable);
    void IssueReset(const char* name);
    int GetPackSize(const char* name);
    static void DeleteResetList(void* pack);

    static void HookToLuaState(lua_State* L);

private:
    AmberLinkedList* mPacks;
};
