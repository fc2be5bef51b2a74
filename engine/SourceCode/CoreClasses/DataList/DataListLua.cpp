/*
 * Lets scripts define, set and read entries of the data list that DataLibrary reports as active.
 * The handlers enter through kList, which supplies the list and carries this file's own error
 * wording, then convert between Lua values and heap blocks by the letter "N" or "S". Storing marks
 * a block with FreeNumber or FreeText, and reading checks that mark before the block is cast.
 */
#include "CoreClasses/DataList/DataList.h"

#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <cstdio>
#include <cstring>

namespace
{
DataList* ActiveList()
{
    DataLibrary* library = DataLibrary::Fetch();
    return library ? library->GetActiveDataList() : nullptr;
}

// The data list hooks word their failures their own way.
void BadArgs(const char* function) { fprintf(stderr, "%s:  Failed, invalid argument list\n", function); }
void NoList(const char* function) { fprintf(stderr, "%s:  Failed, no active object\n", function); }
const luabind::HookErrors kErrors = {&BadArgs, &NoList};
const luabind::Target<DataList> kList(luabind::Fetched(&ActiveList), &kErrors);

// Define and SetData share their checks; `define` picks DefineEntry.
void StoreTyped(lua_State* L, const char* name, bool define)
{
    DataList* list = kList.Enter(L, name, luabind::Exactly(3));
    if(!list) return;
    // lua_tolstring also accepts a number, so an entry given as 5 is stored under "5"; a table or
    // boolean gives null.
    const char* entry = lua_tolstring(L, 1, nullptr);
    const char* letter = lua_tolstring(L, 2, nullptr);
    // Checked before the letter, because lua_tonumberx would turn nil into 0 and store it as a
    // real number.
    if(lua_isnil(L, 3))
    {
        fprintf(stderr, "%s: %s %s - Failed, third argument was nil.\n", name, entry ? entry : "nil",
                letter ? letter : "nil");
        return;
    }
    if(!entry || !letter) return;
    void* value = nullptr;
    void (*deleter)(void*) = nullptr;
    // Text that is no number converts to 0, so "2.5" is stored as 2.5 and "abc" as 0.
    if(strcmp(letter, "N") == 0)
    {
        SetMemoryData(__FILE__, __LINE__);
        float* number = reinterpret_cast<float*>(quilmemoryalloc(sizeof(float)));
        if(!number) return;
        *number = static_cast<float>(lua_tonumberx(L, 3, nullptr));
        value = number;
        deleter = &DataList::FreeNumber;
    }
    else if(strcmp(letter, "S") == 0)
    {
        const char* text = lua_tolstring(L, 3, nullptr);
        if(!text) return;
        // The text belongs to Lua and may be collected once it leaves the stack, so the list gets
        // its own copy.
        value = InitializeString("%s", text);
        deleter = &DataList::FreeText;
    }
    else
    {
        // Nothing has been allocated on this branch, so returning leaks nothing.
        fprintf(stderr, "%s:  Failed, cannot resolve type %s\n", name, letter);
        return;
    }
    // From here the list owns the block, and the deleter tells it how to free the block and
    // GetEntryKind what it holds.
    if(define) list->DefineEntry(entry, value, deleter);
    else list->AddDataEntry(entry, value, deleter);
}
}

int Hook_DataList_Define(lua_State* L)
{
    StoreTyped(L, "DataList_Define", true);
    return 0;
}

int Hook_DataList_SetData(lua_State* L)
{
    StoreTyped(L, "DataList_SetData", false);
    return 0;
}

int Hook_DataList_GetData(lua_State* L)
{
    DataList* list = kList.Enter(L, "DataList_GetData", luabind::Exactly(2));
    if(!list)
    {
        // Failures still push a 0, so the script receives one result on every path.
        lua_pushnumber(L, 0);
        return 1;
    }
    const char* entry = lua_tolstring(L, 1, nullptr);
    const char* letter = lua_tolstring(L, 2, nullptr);
    // The stored pointer carries no type, so the kind is fetched beside it to decide which cast is
    // valid.
    DataList::ValueKind kind = list->GetEntryKind(entry);
    void* value = list->FetchDataEntry(entry);
    if(!value || !letter)
    {
        lua_pushnumber(L, 0);
        return 1;
    }
    // A value is read only as what it was stored as: a number read as a text
    // gives its digits, a text read as a number gives 0, a value of unknown
    // kind gives 0.
    if(strcmp(letter, "N") == 0)
    {
        lua_pushnumber(L, kind == DataList::ValueKind::Number ? *static_cast<float*>(value) : 0.0f);
        return 1;
    }
    if(strcmp(letter, "S") == 0)
    {
        // lua_pushfstring formats by Lua's number rules, so a stored 2.5 comes back as "2.5", not
        // as C's "2.500000".
        if(kind == DataList::ValueKind::Text) lua_pushstring(L, static_cast<const char*>(value));
        else if(kind == DataList::ValueKind::Number)
            lua_pushfstring(L, "%f", static_cast<double>(*static_cast<float*>(value)));
        else lua_pushnumber(L, 0);
        return 1;
    }
    fprintf(stderr, "DataList_GetData:  Failed, cannot resolve type %s\n", letter);
    lua_pushnumber(L, 0);
    return 1;
}

void DataList::HookToLuaState(lua_State* L)
{
    // Being static, the table outlives this call.
    static const LuaHook kHooks[] = {
        {"DataList_Define", &Hook_DataList_Define,
         "entry: text, kind: text (\"N\" or \"S\"), value: number|text -> nothing",
         "Defines an entry of the active object's data list, a number (\"N\") or a text (\"S\")."},
        {"DataList_SetData", &Hook_DataList_SetData,
         "entry: text, kind: text (\"N\" or \"S\"), value: number|text -> nothing",
         "Sets an entry of the active object's data list, a number (\"N\") or a text (\"S\")."},
        {"DataList_GetData", &Hook_DataList_GetData, "entry: text, kind: text (\"N\" or \"S\") -> number|text",
         "An entry of the active object's data list, read as a number or a text (0 when missing)."},
    };
    RegisterHookTable(L, kHooks);
}
