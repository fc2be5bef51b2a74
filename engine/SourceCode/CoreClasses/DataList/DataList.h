// Named values (heap floats or texts) that entities and scripted events carry.
#pragma once

#include <cstdint>

struct lua_State;
class AmberLinkedList;

class DataList
{
public:
    DataList();
    DataList(const DataList&) = delete;
    DataList& operator=(const DataList&) = delete;
    virtual ~DataList();

    virtual uint8_t GetDataErrorCode() { return mErrorCode; }
    virtual int GetDataListSize();
    // The value of the first entry of that name, or null.
    virtual void* FetchDataEntry(const char* name);
    virtual void ResetErrorCode() { mErrorCode = 0; }
    // Adds even when the list is strict.
    virtual void DefineEntry(const char* name, void* value, void (*deleter)(void*));
    // Replaces every entry of the name (names "X" and "X|..." keep them all);
    // a strict list refuses, and destroys, a value under a name it lacks.
    virtual void AddDataEntry(const char* name, void* value, void (*deleter)(void*));
    virtual void AddDataEntry(const char* name, void* value);
    virtual void AddDataEntry(const char* name, void* value, bool unused);
    virtual void AddDataEntryN(const char* name, float value);
    virtual void AddDataEntryS(const char* name, const char* text);
    virtual void ClearDataList();

    void SetStrictFlag(bool flag) { mStrictFlag = flag; }
    bool GetStrictFlag() const { return mStrictFlag; }

    // What an entry holds, as far as the list knows: values stored through
    // AddDataEntryN / AddDataEntryS (and the script functions) are typed;
    // values handed in with another deleter are Unknown and are never read
    // as a number or a text by the script functions.
    enum class ValueKind
    {
        Missing,
        Number,
        Text,
        Unknown
    };
    ValueKind GetEntryKind(const char* name);

    // Deleters that mark a value's kind; both simply free the block.
    static void FreeNumber(void* block);
    static void FreeText(void* block);

    // Defined for the script interface; the engine never registers them as
    // globals (entities and events call the handlers through their own).
    static void HookToLuaState(lua_State* L);

private:
    bool mStrictFlag = false;
    uint8_t mErrorCode = 0;
    AmberLinkedList* mEntries;
};

int Hook_DataList_Define(lua_State* L);
int Hook_DataList_SetData(lua_State* L);
int Hook_DataList_GetData(lua_State* L);
