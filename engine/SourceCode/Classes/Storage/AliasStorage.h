// Texts stored under one name and reached through any number of alias names.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AmberLinkedList;

// One alias record.
struct AliasStoragePack
{
    int32_t mKind = 0;             // 4: alias of a stored string
    const char* rString = nullptr; // borrowed from the stored strings
    void Initialize();
};

class AliasStorage : public RootObject
{
public:
    AliasStorage();
    ~AliasStorage() override;

    void StoreString(const char* name, const char* text);
    void RegisterAliasToString(const char* alias, const char* storedName);
    const char* GetString(const char* alias);
    void RemoveString(const char* storedName);
    void Wipe();

    // The chapter paths of the current game, made on first use.
    static AliasStorage* GetChapterPathAliasStorage();

    static void HookToLuaState(lua_State* L);

private:
    bool mCheckKinds = true;
    AmberLinkedList* mAliases;
    AmberLinkedList* mStrings;
    static AliasStorage* xChapterAliasStore;
};
