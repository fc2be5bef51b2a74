// The Magic_, Perk_ and TF_ functions: scripts register spells, perks and
// transformations, fill them while they are the active object, and answer
// the engine's queries through "Can Target".
#include "Classes/Packs/CorrupterPacks.h"

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/DebugManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// ---- Spells -------------------------------------------------------------------------------
// clang-format off
const Row<MagicPack> kMagicGetRows[] = {
    {"Name", 1, [](lua_State* L, MagicPack* m) { lua_pushstring(L, m->GetName()); return 1; }, 0, "-> text"},
};
// clang-format on
// clang-format off
const Row<MagicPack> kMagicSetRows[] = {
    {"Can Target", 1, [](lua_State*, MagicPack*) { MagicPack::xCanTargetThis = true; return 0; }, kStatic, "-> nothing"},
    {"Name", 2, [](lua_State* L, MagicPack* m) { m->SetName(ToText(L, 2)); return 0; }, 0, "name: text"},
    {"Description", 2, [](lua_State* L, MagicPack* m) { m->SetDescription(ToText(L, 2)); return 0; }, 0, "description: text"},
    {"Script", 2, [](lua_State* L, MagicPack* m) { m->SetScript(ToText(L, 2)); return 0; }, 0, "script: text"},
    {"Cost", 2, [](lua_State* L, MagicPack* m) { m->SetMPCost(ToInt(L, 2)); return 0; }, 0, "cost: int"},
    {"Context Target Flags", 2,
     [](lua_State* L, MagicPack* m) { m->SetContextMenuFlags(static_cast<uint8_t>(ToInt(L, 2) & 0xFF)); return 0; }, 0, "context target flags: int"},
    {"Cast From Menu", 2, [](lua_State* L, MagicPack* m) { m->SetCorrupterMenuFlag(ToBool(L, 2)); return 0; }, 0, "cast from menu: bool"},
};
// clang-format on
const Family<MagicPack> kMagicGet("Magic_GetProperty", kMagicGetRows, Active<MagicPack>(kTypeMagicPack), 0,
                                  &kNoMatchErrors);
// Argument 1 is the property name, so values are read from argument 2. "Can Target" touches only
// the shared flag and ignores the record passed to it. The context flags are cut to their low
// byte: 0x107 becomes 0x07, which stands for actors, items and containers.
const Family<MagicPack> kMagicSet("Magic_SetProperty", kMagicSetRows, Active<MagicPack>(kTypeMagicPack), 0,
                                  &kNoMatchErrors);

// ---- Perks --------------------------------------------------------------------------------
// clang-format off
const Row<PerkPack> kPerkGetRows[] = {
    {"Name", 1, [](lua_State* L, PerkPack* p) { lua_pushstring(L, p->GetName()); return 1; }, 0, "-> text"},
    {"Max Unlocks", 1, [](lua_State* L, PerkPack* p) { lua_pushinteger(L, p->GetUnlocksMax()); return 1; }, 0, "-> int"},
};
// clang-format on
// clang-format off
const Row<PerkPack> kPerkSetRows[] = {
    {"Cost", 2, [](lua_State* L, PerkPack* p) { p->SetCost(ToInt(L, 2)); return 0; }, 0, "cost: int"},
    {"Max Unlocks", 2, [](lua_State* L, PerkPack* p) { p->SetMaxUnlocks(ToInt(L, 2)); return 0; }, 0, "max unlocks: int"},
    {"Unlock Script", 2, [](lua_State* L, PerkPack* p) { p->SetUnlockScript(ToText(L, 2)); return 0; }, 0, "unlock script: text"},
    {"Description", 2, [](lua_State* L, PerkPack* p) { p->SetDescription(ToText(L, 2)); return 0; }, 0, "description: text"},
};
// clang-format on
const Family<PerkPack> kPerkGet("Perk_GetProperty", kPerkGetRows, Active<PerkPack>(kTypePerkPack), 0, &kNoMatchErrors);
// There is no name row, so scripts name a perk only when they register it. Setting "Max Unlocks"
// below the present unlock count also cuts that count.
const Family<PerkPack> kPerkSet("Perk_SetProperty", kPerkSetRows, Active<PerkPack>(kTypePerkPack), 0, &kNoMatchErrors);

// ---- Transformations ----------------------------------------------------------------------
// clang-format off
const Row<TransformPack> kTFGetRows[] = {
    {"Name", 1, [](lua_State* L, TransformPack* t) { lua_pushstring(L, t->GetName()); return 1; }, 0, "-> text"},
};
// clang-format on
// clang-format off
const Row<TransformPack> kTFSetRows[] = {
    {"Path", 2, [](lua_State* L, TransformPack* t) { t->SetScript(ToText(L, 2)); return 0; }, 0, "path: text"},
    {"Image", 2, [](lua_State* L, TransformPack* t) { t->SetDisplayImageS(ToText(L, 2)); return 0; }, 0, "image: text"},
    {"Description", 2, [](lua_State* L, TransformPack* t) { t->SetDescription(ToText(L, 2)); return 0; }, 0, "description: text"},
};
// clang-format on
const Family<TransformPack> kTFGet("TF_GetProperty", kTFGetRows, Active<TransformPack>(kTypeTransformPack), 0,
                                   &kNoMatchErrors);
// "Path" sets the script that Execute runs, while "Image" looks its bitmap up at once and keeps
// the pointer, not the path.
const Family<TransformPack> kTFSet("TF_SetProperty", kTFSetRows, Active<TransformPack>(kTypeTransformPack), 0,
                                   &kNoMatchErrors);

// The shared registration: push first (leaving none active), then make the
// record named by argument 1 the active one and append it.
template <class T>
int Register(lua_State* L, const char* function, std::vector<std::unique_ptr<T>>& list)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return 0;
    // Comes before the argument check, so a call without arguments still leaves its push behind,
    // and a script that pops after each registration stays balanced.
    library->PushActiveEntity();
    if(!HasArgs(L, function, AtLeast(1))) return 0;
    auto record = std::make_unique<T>();
    // A null name leaves a spell or perk with its default "Unnamed" text but gives a
    // transformation an empty name. Duplicates are not rejected; Find then returns the earlier
    // record.
    record->SetName(ToText(L, 1));
    // Swaps the empty entry for the new record. With A active before the call, the stack goes from
    // A, none to A and then to A, record, so one pop brings A back.
    library->PopActiveEntity();
    // Must come before the move below, which leaves record null. The object itself stays at its
    // heap address, so the pushed pointer remains valid when the vector grows.
    library->PushActiveEntity(static_cast<RootObject*>(record.get()));
    list.push_back(std::move(record));
    return 0;
}

// The record type follows from the list passed in, so the list alone decides what is created.
int Hook_Magic_CreateSpell(lua_State* L) { return Register(L, "Magic_CreateSpell", MagicPack::xMagicList); }
int Hook_Magic_ClearSpells(lua_State*)
{
    // The list is empty as soon as this returns, even inside a spell script. Find and
    // ExecuteMagicCommand no longer see the old spells, though their memory may last until the
    // outermost guard ends.
    corrupterpacks::ClearList(MagicPack::xMagicList);
    return 0;
}
int Hook_Magic_GetProperty(lua_State* L) { return kMagicGet.Dispatch(L); }
int Hook_Magic_SetProperty(lua_State* L) { return kMagicSet.Dispatch(L); }
// The target is set during context queries as well as casts, so a script can inspect it before
// answering. During a menu recheck it is null, and null is what gets pushed.
int Hook_Magic_PushTarget(lua_State*)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->PushActiveEntity(MagicPack::xrTargetObject);
    return 0;
}

int Hook_Perk_Register(lua_State* L) { return Register(L, "Perk_Register", PerkPack::xPerkList); }
int Hook_Perk_GetProperty(lua_State* L) { return kPerkGet.Dispatch(L); }
int Hook_Perk_SetProperty(lua_State* L) { return kPerkSet.Dispatch(L); }
// Looks the perk up by its exact name and does not need it to be the active object. A perk already
// at its maximum is left as it is, without a message.
int Hook_Perk_Unlock(lua_State* L)
{
    if(!luabind::HasArgs(L, "Perk_Unlock", luabind::AtLeast(1))) return 0;
    // A null name needs no check of its own: Find returns null for it, and the error line prints
    // NULL in its place.
    const char* name = ToText(L, 1);
    PerkPack* perk = PerkPack::Find(name);
    if(!perk)
    {
        DebugManager::ForcePrint("Perk_Unlock: Error, no perk found %s\n", name ? name : "NULL");
        return 0;
    }
    perk->Unlock();
    return 0;
}
// Unlock counts live in the records, so they go with the list; a perk registered again starts at
// 0. An unlock script may call this, since Unlock holds a guard until its script returns.
int Hook_Perk_ClearList(lua_State*)
{
    corrupterpacks::ClearList(PerkPack::xPerkList);
    return 0;
}

int Hook_TF_Register(lua_State* L) { return Register(L, "TF_Register", TransformPack::xTransformationList); }
// Execute holds a guard too, so a transformation's script may clear the list it belongs to.
int Hook_TF_ClearList(lua_State*)
{
    corrupterpacks::ClearList(TransformPack::xTransformationList);
    return 0;
}
// An empty name reads back as nil: GetName returns null for it, and lua_pushstring turns null into
// nil.
int Hook_TF_GetProperty(lua_State* L) { return kTFGet.Dispatch(L); }
int Hook_TF_SetProperty(lua_State* L) { return kTFSet.Dispatch(L); }
} // namespace

void MagicPack::HookToLuaState(lua_State* L)
{
    // Static, so the table and its texts outlive this call.
    static const LuaHook kHooks[] = {
        {"Magic_CreateSpell", &Hook_Magic_CreateSpell, "name: text -> nothing",
         "Pushes the active object and adds a spell of this name to the spell list; the spell becomes the active "
         "object."},
        {"Magic_ClearSpells", &Hook_Magic_ClearSpells, "-> nothing", "Empties the spell list."},
        {"Magic_GetProperty", &Hook_Magic_GetProperty},
        {"Magic_SetProperty", &Hook_Magic_SetProperty},
        {"Magic_PushTarget", &Hook_Magic_PushTarget, "-> nothing",
         "Pushes the target of the spell being cast as the active object."},
    };
    // The array is passed without a count, so a new entry needs no other change here.
    RegisterHookTable(L, kHooks);
}

void PerkPack::HookToLuaState(lua_State* L)
{
    // Scripts find a function by the text in its entry, so renaming the C++ hook alone does not
    // affect them.
    static const LuaHook kHooks[] = {
        {"Perk_Register", &Hook_Perk_Register, "name: text -> nothing",
         "Pushes the active object and adds a perk of this name to the perk list; the perk becomes the active object."},
        {"Perk_GetProperty", &Hook_Perk_GetProperty},
        {"Perk_SetProperty", &Hook_Perk_SetProperty},
        {"Perk_Unlock", &Hook_Perk_Unlock, "name: text -> nothing",
         "Unlocks the perk of this name (an error line when there is none)."},
        {"Perk_ClearList", &Hook_Perk_ClearList, "-> nothing", "Empties the perk list."},
    };
    RegisterHookTable(L, kHooks);
}

void TransformPack::HookToLuaState(lua_State* L)
{
    // The functions named here sit in the unnamed namespace above and cannot be reached from
    // another source file, so this table has to stay in this one.
    static const LuaHook kHooks[] = {
        {"TF_Register", &Hook_TF_Register, "name: text -> nothing",
         "Pushes the active object and adds a transformation of this name to the list; it becomes the active object."},
        {"TF_ClearList", &Hook_TF_ClearList, "-> nothing", "Empties the transformation list."},
        {"TF_GetProperty", &Hook_TF_GetProperty},
        {"TF_SetProperty", &Hook_TF_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}
