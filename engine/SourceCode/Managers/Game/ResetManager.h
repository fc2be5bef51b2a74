// Named reset packs: lists of resettable managers issued together.
#pragma once

struct lua_State;
class AmberLinkedList;
class IResettable;

class ResetManager
{
public:
    ResetManager();
    ~ResetManager();
    static ResetManager* Fetch();

    // A pack of the given slots, replacing one of the same name.
    void AllocatePack(const char* name, int slots, IResettable** members);
    void IssueReset(const char* name);
    int GetPackSize(const char* name);

    static void HookToLuaState(lua_State* L);

private:
    AmberLinkedList* mPacks;
};
