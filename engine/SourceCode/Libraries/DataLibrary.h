// The registry of path-addressed objects and the active-object stack.
#pragma once

struct lua_State;
class AmberLinkedList;

class DataLibrary
{
public:
    DataLibrary();
    ~DataLibrary();
    static DataLibrary* Fetch();

    // A lookup of a missing path returns null without a message.
    void* GetEntry(const char* path);
    void AddPath(const char* path);
    void Purge(const char* path);

    void PushActiveEntity(void* object);
    void* PopActiveEntity();
    void* GetActiveObject() { return rActiveObject; }

    void RebuildAllKerning();

    static void HookToLuaState(lua_State* L);

private:
    void* rActiveObject;
    AmberLinkedList* mActiveStack;
};
