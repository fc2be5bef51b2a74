/*
 * Exposes the data library, its script variables and its fonts to Lua as free functions. A hook
 * checks its arguments, fetches the library at call time and forwards to it, then returns how many
 * results it left on the Lua stack. The tables tie each Lua name to its function, and
 * HookToLuaState registers them. Without a library the hooks do nothing, or answer false or 0. The
 * DL_ hooks that work on the active object share it, so what they do depends on earlier calls.
 */
#include "Libraries/DataLibrary.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeLevel.h"

#include "Classes/Root/RootObject.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Utilities.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace
{
// Fetched anew on each use and never kept, so a hook may run while there is no library. The result
// can be null and callers test it first.
DataLibrary* Library() { return DataLibrary::Fetch(); }

using luabind::PushInt;
using luabind::ToBool;
using luabind::ToFloat;
using luabind::ToInt;
using luabind::ToText;

// Passing a null pointer to %s is undefined, so texts taken from Lua go through here before they
// are printed.
const char* Printable(const char* text) { return text ? text : "nil"; }

// ---- DL_ ------------------------------------------------------------------------
int Hook_DL_AddPath(lua_State* L)
{
    if(!luabind::HasArgs(L, "DL_AddPath", luabind::Exactly(1))) return 0;
    if(Library()) Library()->AddPath(ToText(L, 1));
    return 0;
}

// Gives no result, so a script that must know whether an object was found asks DL_ActiveIsValid
// afterwards.
int Hook_DL_SetActiveObject(lua_State* L)
{
    if(!luabind::HasArgs(L, "DL_SetActiveObject", luabind::Exactly(1))) return 0;
    if(Library()) Library()->SetActiveObject(ToText(L, 1));
    return 0;
}

int Hook_DL_Exists(lua_State* L)
{
    // A wrong argument count still answers false, so the script gets a bool either way.
    if(!luabind::HasArgs(L, "DL_Exists", luabind::Exactly(1))) return luabind::PushBool(L, false);
    lua_pushboolean(L, Library() && Library()->DoesEntryExist(ToText(L, 1)));
    return 1;
}

int Hook_DL_Purge(lua_State* L)
{
    if(!luabind::HasArgs(L, "DL_Purge", luabind::Exactly(2))) return 0;
    if(Library()) Library()->Purge(ToText(L, 1), ToBool(L, 2));
    return 0;
}

// The Lua state is unnamed because nothing is read from it: extra arguments are ignored. Pairing
// this with a pop lets a script work on another object and then hand back the one its caller had
// active.
int Hook_DL_PushActiveEntity(lua_State*)
{
    if(Library()) Library()->PushActiveEntity();
    return 0;
}

int Hook_DL_PopActiveEntity(lua_State*)
{
    if(Library()) Library()->PopActiveEntity();
    return 0;
}

int Hook_DL_ActiveIsValid(lua_State* L)
{
    lua_pushboolean(L, Library() && Library()->IsActiveValid());
    return 1;
}

int Hook_DL_GetActiveObjectType(lua_State* L)
{
    lua_pushinteger(L, Library() ? Library()->GetActiveObjectType() : 0);
    return 1;
}

// Unlike a push, this does not keep the object, so a later pop will not bring it back.
int Hook_DL_ClearActiveEntity(lua_State*)
{
    if(Library()) Library()->ClearActiveObject();
    return 0;
}

// ---- VM_ ------------------------------------------------------------------------
int Hook_VM_Exists(lua_State* L)
{
    // A wrong count gives nil here where DL_Exists gives false. Both fail an if test in Lua, but a
    // comparison with false tells them apart.
    if(!luabind::HasArgs(L, "VM_Exists", luabind::Exactly(1)))
    {
        lua_pushnil(L);
        return 1;
    }
    lua_pushboolean(L, Library() && Library()->DoesEntryExist(ToText(L, 1)));
    return 1;
}

int Hook_VM_SetVar(lua_State* L)
{
    int args = lua_gettop(L);
    // With no arguments there is no variable path to print, so this case has its own report. Past
    // this line argument 1 exists, and the count message can name it.
    if(args == 0) return LuaArgError("VM_SetVar");
    if(args != 3)
    {
        fprintf(stderr, "VM_SetVar. Incorrect argument count. Variable: %s.\n", Printable(ToText(L, 1)));
        return 0;
    }
    // While a visual-novel load replays the story to its checkpoint, the
    // variables read from the save keep their values.
    if(VelvetchimeLevel::xIsRunningToCheckpoint) return 0;
    // lua_gettop counts an explicit nil, so VM_SetVar(path, "N", nil) passes the count check with
    // 3 arguments and has to be caught here.
    if(lua_isnil(L, 3))
    {
        DebugManager::ForcePrint("VM_SetVar: Error, argument 3 was nil.\n");
        return 0;
    }
    DataLibrary* library = Library();
    const char* path = ToText(L, 1);
    const char* letter = ToText(L, 2);
    // Tested before the lookup below, which creates missing variables, so that a call with an
    // unusable path or kind leaves no new entry behind.
    if(!library || !path || !letter) return 0;
    // A path holding something other than a variable is left alone.
    SysVar* variable = library->FindOrMakeSysVar(path);
    if(!variable) return 0;
    // The kind selects one field and leaves the other as it was. It is compared with case, so "n"
    // matches neither branch and no field changes.
    if(strcmp(letter, "S") == 0) ResetString(variable->mText, ToText(L, 3));
    else if(strcmp(letter, "N") == 0) variable->mValue = ToFloat(L, 3);
    return 0;
}

int Hook_VM_GetVar(lua_State* L)
{
    int args = lua_gettop(L);
    if(args == 0) return LuaArgError("VM_GetVar");
    if(args != 2)
    {
        fprintf(stderr, "VM_GetVar. Incorrect argument count. Variable: %s.\n", Printable(ToText(L, 1)));
        return 0;
    }
    // Reading uses GetSysVar rather than FindOrMakeSysVar, so asking for a missing variable does
    // not create it.
    SysVar* variable = Library() ? Library()->GetSysVar(ToText(L, 1)) : nullptr;
    const char* letter = ToText(L, 2);
    if(!variable || !letter)
    {
        // A missing variable gives the number 0 even when "S" was asked for. The text "NULL"
        // further down means something else: the variable exists but its text pointer is null.
        lua_pushnumber(L, 0);
        return 1;
    }
    if(strcmp(letter, "S") == 0)
    {
        lua_pushstring(L, variable->mText ? variable->mText : "NULL");
        return 1;
    }
    if(strcmp(letter, "N") == 0)
    {
        lua_pushnumber(L, variable->mValue);
        return 1;
    }
    fprintf(stderr, "VM_GetVar:  Failed, can't resolve %s\n", letter);
    lua_pushnumber(L, 0);
    return 1;
}

int Hook_VM_RemVar(lua_State* L)
{
    if(!luabind::HasArgs(L, "VM_RemVar", luabind::Exactly(1))) return 0;
    DataLibrary* library = Library();
    const char* path = ToText(L, 1);
    // The lookup comes first so that RemovePointer is reached only for a path where GetSysVar
    // finds a script variable.
    if(library && library->GetSysVar(path)) library->RemovePointer(path);
    return 0;
}

int Hook_VM_SetSaveFlag(lua_State* L)
{
    if(!luabind::HasArgs(L, "VM_SetSaveFlag", luabind::Exactly(2)))
    {
        lua_pushnil(L);
        return 1;
    }
    SysVar* variable = Library() ? Library()->GetSysVar(ToText(L, 1)) : nullptr;
    // Lua counts everything except nil and false as true, so passing the number 0 sets the flag to
    // 1.
    if(variable) variable->mSaveFlag = lua_toboolean(L, 2) ? 1 : 0;
    return 0;
}

// Each row gives the Lua name, the function, the signature and the help text. Scripts call by the
// name in the first column, so changing one breaks them. Two names may share one function, as both
// pop rows do.
const LuaHook kDataLibraryHooks[] = {
    {"DL_AddPath", &Hook_DL_AddPath, "path: text -> nothing",
     "Makes the folders of a library path (\"Root/Images/Mine/\"), so entries can be stored under it."},
    {"DL_SetActiveObject", &Hook_DL_SetActiveObject, "path: text -> nothing",
     "Makes the library entry at that path the active object."},
    {"DL_Exists", &Hook_DL_Exists, "path: text -> bool", "Whether the library holds an entry at that path."},
    {"DL_Purge", &Hook_DL_Purge, "path: text, keep objects: bool -> nothing",
     "Removes the library entry at that path, or everything under a folder path (\"ALL\": the whole library); with "
     "keep objects true they are unlisted without being freed."},
    {"DL_PushActiveEntity", &Hook_DL_PushActiveEntity, "-> nothing",
     "Pushes the active object onto the stack, leaving no active object."},
    {"DL_PopActiveEntity", &Hook_DL_PopActiveEntity, "-> nothing",
     "Makes the object pushed last the active object again."},
    {"DL_PopActiveObject", &Hook_DL_PopActiveEntity, "-> nothing",
     "Makes the object pushed last the active object again (the same as DL_PopActiveEntity)."},
    {"DL_ActiveIsValid", &Hook_DL_ActiveIsValid, "-> bool", "Whether there is an active object."},
    {"DL_GetActiveObjectType", &Hook_DL_GetActiveObjectType, "-> int",
     "The active object's type code (0 without one)."},
    {"DL_ClearActiveEntity", &Hook_DL_ClearActiveEntity, "-> nothing",
     "Leaves no active object, without touching the stack."},
};

const LuaHook kVariableHooks[] = {
    {"VM_Exists", &Hook_VM_Exists, "path: text -> bool", "Whether the library holds an entry at that variable path."},
    {"VM_SetVar", &Hook_VM_SetVar, "path: text, kind: text (\"N\" or \"S\"), value: number|text -> nothing",
     "Sets the script variable at that path (\"Root/Variables/...\"), making it when needed (not while the novel "
     "replays to a checkpoint)."},
    {"VM_GetVar", &Hook_VM_GetVar, "path: text, kind: text (\"N\" or \"S\") -> number|text",
     "The script variable at that path as a number or a text (0 when missing, \"NULL\" for a text never set)."},
    {"VM_RemVar", &Hook_VM_RemVar, "path: text -> nothing", "Removes the script variable at that path."},
    {"VM_SetSaveFlag", &Hook_VM_SetSaveFlag, "path: text, saved: bool -> nothing",
     "Sets the save flag kept with the script variable at that path; saves write every variable under Root/Variables/ "
     "whatever its flag."},
};

// ---- Font_ ----------------------------------------------------------------------
int Hook_Font_Register(lua_State* L)
{
    if(!luabind::HasArgs(L, "Font_Register", luabind::AtLeast(5))) return 0;
    DataLibrary* library = Library();
    const char* name = ToText(L, 1);
    const char* file = ToText(L, 2);
    const char* kerning = ToText(L, 3);
    int size = ToInt(L, 4);
    // Only the low 8 bits of the flags survive the cast: 257 arrives as 1.
    uint8_t flags = static_cast<uint8_t>(ToInt(L, 5));
    // Every glyph image is sized by it.
    if(!CountWithinLimit("Font_Register", "size", size, limits::kFontSize)) return 0;
    // Zero and negative sizes are turned away here, with the calling script in the message to help
    // find the bad line.
    if(size < 1)
    {
        LuaManager* lua = LuaManager::Fetch();
        const char* script = lua ? lua->GetCallStack(0) : nullptr;
        fprintf(stderr, "%s: Failed, font has illegal size %i. %s.\n", "Font_Register", size, Printable(script));
        return 0;
    }
    // The name is checked before the font is built, so registering a taken name costs no file load
    // and does not run the kerning script again.
    if(!library || !name || !kerning || library->FontExists(name)) return 0;
    // The font library starts after Data/Scripts/Startup.lua: a font asked for
    // before then is registered as asked, but it has no letters.
    if(!AmberFont::xFTLibrary)
        DebugManager::ForcePrint("Font_Register: Error, the font library has not started yet, so the font %s is "
                                 "registered empty and draws nothing: register fonts in "
                                 "Data/Scripts/Fonts/EngineFonts.lua, which runs once it has started.%s\n",
                                 name, LuaCallerLocation().c_str());
    AmberFont* font = new AmberFont();
    font->ConstructWith(file, size, flags);
    // strcasecmp returns 0 on a match, so "Null", "null" and "NULL" all skip the script. Otherwise
    // the script runs on the finished font before it is registered under its name.
    if(strcasecmp(kerning, "Null"))
        if(LuaManager* lua = LuaManager::Fetch()) lua->PushExecPop(static_cast<RootObject*>(font), kerning);
    // On success the library holds the font. On refusal it still belongs to this function and must
    // be deleted here.
    if(!library->RegisterFont(name, font, kerning)) delete font;
    if(AmberBitmap::xInterruptCall) AmberBitmap::xInterruptCall();
    return 0;
}

// The Font_ property rows match a name without its case and with its
// argument count, and run with no data library too.
using FontRow = luabind::Row<DataLibrary>;

constexpr unsigned kDummy = luabind::kStatic | luabind::kAnyCount;

// clang-format off
const FontRow kFontGetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<DataLibrary>, kDummy, "anything"},
    {"Font Exists", 2, [](lua_State* L, DataLibrary* library) {
         // The count in a row includes the property name itself: 2 stands for "Font Exists" plus
         // the font name, which is why the values are read from index 2 on.
         lua_pushboolean(L, library && library->FontExists(ToText(L, 2)));
         return 1;
     }, 0, "font exists: text -> bool"},
    {"Alias Exists", 2, [](lua_State* L, DataLibrary* library) {
         lua_pushboolean(L, library && library->FontAliasExists(ToText(L, 2)));
         return 1;
     }, 0, "alias exists: text -> bool"},
    {"Constant Precache With Nearest", 1, [](lua_State* L, DataLibrary*) { return PushInt(L, AMFONT_NEAREST); }, 0, "-> int"},
    {"Constant Precache With Edge", 1, [](lua_State* L, DataLibrary*) { return PushInt(L, AMFONT_EDGE); }, 0, "-> int"},
    {"Constant Precache With Downfade", 1, [](lua_State* L, DataLibrary*) { return PushInt(L, AMFONT_DOWNFADE); }, 0, "-> int"},
    {"Constant Precache With Special S", 1, [](lua_State* L, DataLibrary*) { return PushInt(L, AMFONT_SPECIAL_S); }, 0, "-> int"},
};
// clang-format on

// clang-format off
const FontRow kFontSetRows[] = {
    {"Static Dummy", 0, &luabind::Nothing<DataLibrary>, kDummy, "anything"},
    {"Downfade", 3, [](lua_State* L, DataLibrary*) {
         // A static call that names no font and needs no library, so it also works before there is
         // one.
         AmberFont::SetDownfade(ToFloat(L, 2), ToFloat(L, 3));
         return 0;
     }, 0, "begin: number, end: number"},
    {"Outline Width", 2, [](lua_State* L, DataLibrary*) {
         AmberFont::SetOutlineWidth(ToInt(L, 2));
         return 0;
     }, 0, "outline width: int"},
    {"Add Alias", 3, [](lua_State* L, DataLibrary* library) {
         if(library) library->RegisterFontAlias(ToText(L, 2), ToText(L, 3));
         return 0;
     }, 0, "name: text, alias: text"},
};
// clang-format on

// A name that is neither text nor a number is reported as "(null)".
int NullName(lua_State*, const char* function, int args) { return LuaPropertyError(function, "(null)", args); }
const luabind::Errors kFontErrors = {nullptr, &NullName};

// Fetch is passed as a function, not called, because this object is built during static
// initialisation. Since rows also run without a library, those that use one must test it for null.
const luabind::Family<DataLibrary> kFontGetFamily("Font_GetProperty", kFontGetRows,
                                                  luabind::Fetched(&DataLibrary::Fetch), luabind::kCallWithoutObject,
                                                  &kFontErrors);
// Getters and setters are separate families, so one property name can stand in both, as "Static
// Dummy" does.
const luabind::Family<DataLibrary> kFontSetFamily("Font_SetProperty", kFontSetRows,
                                                  luabind::Fetched(&DataLibrary::Fetch), luabind::kCallWithoutObject,
                                                  &kFontErrors);

int Hook_Font_GetProperty(lua_State* L) { return kFontGetFamily.Dispatch(L); }
int Hook_Font_SetProperty(lua_State* L) { return kFontSetFamily.Dispatch(L); }

// The two property functions carry no signature here, since each of their rows describes its own
// arguments.
const LuaHook kFontHooks[] = {
    {"Font_Register", &Hook_Font_Register,
     "name: text, file: text, kerning script: text, size: int, flags: int -> nothing",
     "Loads an outline font file at that size under a name, running its kerning script unless it is \"Null\" (nothing "
     "when the name is taken; before the font library starts, after Startup.lua, the font is empty and a line says "
     "so)."},
    {"Font_GetProperty", &Hook_Font_GetProperty},
    {"Font_SetProperty", &Hook_Font_SetProperty},
};
}

// The tables are constants that live as long as the program, so the names and function pointers in
// them stay valid for any state. Image hooks are added by their own member function.
void DataLibrary::HookToLuaState(lua_State* L)
{
    RegisterHookTable(L, kDataLibraryHooks);
    RegisterHookTable(L, kVariableHooks);
    HookImagesToLuaState(L);
    RegisterHookTable(L, kFontHooks);
}
