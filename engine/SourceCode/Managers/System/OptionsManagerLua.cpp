/*
 * Lets Lua scripts register configuration scripts and define, read, set and write out options. The
 * hooks take their arguments from the Lua stack, fetch the shared OptionsManager and pass the work
 * on to it. A definition fixes an option's type; later reads and writes look up its pack and
 * convert by the type stored there, so scripts name the type only once. HookToLuaState gives the
 * table of hooks to the Lua state.
 */
#include "Managers/System/OptionsManager.h"

#include "Global/Utilities.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <lua.hpp>

namespace
{
int Hook_OM_RegisterConfigPath(lua_State* L)
{
    // OM_RegisterConfigPath(sPath)
    if(!luabind::HasArgs(L, "OM_RegisterConfigPath", luabind::AtLeast(1))) return 0;
    OptionsManager* options = OptionsManager::Fetch();
    if(options) options->RegisterConfigPath(lua_tostring(L, 1));
    return 0;
}

int Hook_OM_DefineOption(lua_State* L)
{
    // OM_DefineOption(sName, sTypeLetter, Value, sOwningScript)
    if(!luabind::HasArgs(L, "OM_DefineOption", luabind::AtLeast(4))) return 0;
    OptionsManager* options = OptionsManager::Fetch();
    const char* name = lua_tostring(L, 1);
    const char* letter = lua_tostring(L, 2);
    // Checked before anything is allocated, so this return has nothing to release.
    if(!options || !name || !letter) return 0;

    void* storage = nullptr;
    int type = OPTION_TYPE_NONE;
    // Only the first character counts, and its case matters: "Int" is taken as 'I', while "i"
    // reaches the default and defines nothing.
    switch(letter[0])
    {
    case 'B':
        SetMemoryData(__FILE__, __LINE__);
        storage = quilmemoryalloc(sizeof(uint8_t));
        // Lua truth applies: only nil and false store 0, so the number 0 and the text "false" both
        // store 1.
        if(storage) *static_cast<uint8_t*>(storage) = lua_toboolean(L, 3) ? 1 : 0;
        type = OPTION_TYPE_BOOL;
        break;
    case 'I':
        SetMemoryData(__FILE__, __LINE__);
        storage = quilmemoryalloc(sizeof(int32_t));
        if(storage) *static_cast<int32_t*>(storage) = luaargs::ToInt(L, 3);
        type = OPTION_TYPE_INT;
        break;
    // Both letters give a float. OptionsWriter writes floats with the letter "N", so an option
    // defined with 'F' is written back as 'N'.
    case 'N':
    case 'F':
        SetMemoryData(__FILE__, __LINE__);
        storage = quilmemoryalloc(sizeof(float));
        // Numeric text is converted too, which lets the quoted form from OptionsWriter, such as
        // "0.500000", read back as 0.5. A value that is no number gives 0.
        if(storage) *static_cast<float*>(storage) = static_cast<float>(lua_tonumberx(L, 3, nullptr));
        type = OPTION_TYPE_FLOAT;
        break;
    case 'S':
    {
        // Numbers are converted to text here, but nil, booleans and tables give null, which leaves
        // storage empty.
        const char* text = lua_tostring(L, 3);
        if(text) storage = InitializeString("%s", text);
        type = OPTION_TYPE_STRING;
        break;
    }
    default: return 0;
    }
    // Reached with no storage after a failed allocation or an 'S' value without text; no option is
    // defined then.
    if(!storage) return 0;

    // The flag is static and so shared. Its old value is put back rather than false, so a
    // definition made while it was already set leaves it set.
    bool wasDefining = OptionsManager::xIsDefiningOption;
    OptionsManager::xIsDefiningOption = true;
    OptionPack* pack = options->AddOption(name, storage, type, lua_tostring(L, 4));
    OptionsManager::xIsDefiningOption = wasDefining;
    // The pack becomes the owner of the value allocated above, so this hook must not release it
    // afterwards.
    if(pack) pack->mOwnsValue = 1;
    else free(storage);
    return 0;
}

int Hook_OM_GetOption(lua_State* L)
{
    // OM_GetOption(sName)
    if(lua_gettop(L) != 1)
    {
        fprintf(stderr, "OM_GetOption:  Failed, invalid argument list\n");
        lua_pushinteger(L, -700);
        return 1;
    }
    OptionsManager* options = OptionsManager::Fetch();
    const char* name = lua_tostring(L, 1);
    OptionPack* pack = options ? options->GetOption(name) : nullptr;
    if(!pack)
    {
        fprintf(stderr, "OM_GetOption:  Failed, option %s not found\n", name ? name : "NULL");
        lua_pushinteger(L, -700);
        return 1;
    }
    // The stored type picks the getter, so the script receives a matching Lua type. A pack of
    // another type reads as 0.
    switch(pack->mType)
    {
    case OPTION_TYPE_BOOL: lua_pushboolean(L, options->GetOptionB(name)); break;
    case OPTION_TYPE_INT: lua_pushinteger(L, options->GetOptionI(name)); break;
    case OPTION_TYPE_FLOAT: lua_pushnumber(L, options->GetOptionF(name)); break;
    case OPTION_TYPE_STRING: lua_pushstring(L, options->GetOptionS(name)); break;
    default: lua_pushinteger(L, 0); break;
    }
    return 1;
}

int Hook_OM_SetOption(lua_State* L)
{
    // OM_SetOption(sName, Value)
    if(lua_gettop(L) != 2)
    {
        fprintf(stderr, "OM_SetOption:  Failed, invalid argument list\n");
        return 0;
    }
    OptionsManager* options = OptionsManager::Fetch();
    const char* name = lua_tostring(L, 1);
    OptionPack* pack = options ? options->GetOption(name) : nullptr;
    if(!pack)
    {
        fprintf(stderr, "OM_SetOption:  Failed, option %s not found\n", name ? name : "NULL");
        lua_pushinteger(L, -700);
        return 1;
    }
    // The value is converted to the option's type, not kept in the argument's: the text "2" given
    // to a float option is stored as 2.0.
    switch(pack->mType)
    {
    case OPTION_TYPE_BOOL: options->SetOptionB(name, lua_toboolean(L, 2) != 0); break;
    case OPTION_TYPE_INT: options->SetOptionI(name, luaargs::ToInt(L, 2)); break;
    case OPTION_TYPE_FLOAT: options->SetOptionF(name, static_cast<float>(lua_tonumberx(L, 2, nullptr))); break;
    case OPTION_TYPE_STRING: options->SetOptionS(name, lua_tostring(L, 2)); break;
    default: break;
    }
    return 0;
}

int Hook_OM_WriteConfigFiles(lua_State* L)
{
    // OM_WriteConfigFiles()
    OptionsManager* options = OptionsManager::Fetch();
    // RunMainLoop makes the same call after its loop ends; this hook lets a script write earlier.
    if(options) options->WriteConfigFiles();
    return 0;
}

int Hook_OM_WriteLoadFile(lua_State* L)
{
    // OM_WriteLoadFile(sPath)
    if(!luabind::HasArgs(L, "OM_WriteLoadFile", luabind::AtLeast(1))) return 0;
    OptionsManager* options = OptionsManager::Fetch();
    if(options) options->WriteLoadFile(lua_tostring(L, 1));
    return 0;
}
}

void OptionsManager::HookToLuaState(lua_State* L)
{
    static const LuaHook xHooks[] = {
        {"OM_RegisterConfigPath", &Hook_OM_RegisterConfigPath, "path: text -> nothing",
         "Adds a configuration script that the options are written back to."},
        {"OM_DefineOption", &Hook_OM_DefineOption,
         "name: text, kind: text (\"B\", \"I\", \"N\" or \"S\"), value: any, script: text -> nothing",
         "Defines an option of that kind with its start value, kept in the named configuration script."},
        {"OM_GetOption", &Hook_OM_GetOption, "name: text -> bool|int|number|text",
         "The option's value (-700, with an error line, when there is none)."},
        {"OM_SetOption", &Hook_OM_SetOption, "name: text, value: any -> nothing",
         "Sets the option's value; changed options are written back to their configuration script at exit."},
        {"OM_WriteConfigFiles", &Hook_OM_WriteConfigFiles, "-> nothing",
         "Writes every configuration script that owns a changed option now."},
        {"OM_WriteLoadFile", &Hook_OM_WriteLoadFile, "path: text -> nothing",
         "Writes the load counters (the \"ExpectedLoad_\" options) to that file."},
    };
    RegisterHookTable(L, xHooks);
}
