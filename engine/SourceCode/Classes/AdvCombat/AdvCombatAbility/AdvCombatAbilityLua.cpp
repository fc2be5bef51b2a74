// AdvCombatAbility_GetProperty and AdvCombatAbility_SetProperty: the active
// ability (type 52) read and filled by scripts.
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// ---- Getters ---------------------------------------------------------------------------------
int Get_OwnerID(lua_State* L, AdvCombatAbility* a)
{
    // An ability without an owner answers 0 instead of reading an ID through null.
    lua_pushinteger(L, a->GetOwner() ? static_cast<lua_Integer>(a->GetOwner()->GetID()) : 0);
    return 1;
}
// The returned 1 is the number of values left on the Lua stack for the script, as in the other
// getters.
int Get_Cooldown(lua_State* L, AdvCombatAbility* a)
{
    lua_pushinteger(L, a->GetCooldown());
    return 1;
}
int Get_TagCount(lua_State* L, AdvCombatAbility* a)
{
    // Stack index 1 holds the property name, so a property's own arguments start at index 2.
    lua_pushinteger(L, a->GetTagCount(ToText(L, 2)));
    return 1;
}
int Get_IsOwnerActing(lua_State* L, AdvCombatAbility* a)
{
    AdvCombat* combat = AdvCombat::Fetch();
    AdvCombatEntity* owner = a->GetOwner();
    // The owner is tested first; otherwise an ability without an owner would answer true while
    // nobody is acting.
    lua_pushboolean(L, owner && combat && combat->GetActingEntity() == owner);
    return 1;
}

// clang-format off
const Row<AdvCombatAbility> cxGetRows[] = {
    {"Static Dummy", 0, &PushZero<AdvCombatAbility>, kStatic | kAnyCount, "anything -> 0"},
    {"Owner ID", 1, &Get_OwnerID, 0, "-> int"},
    {"Cooldown", 1, &Get_Cooldown, 0, "-> int"},
    {"Tag Count", 2, &Get_TagCount, 0, "tag count: text -> int"},
    {"Is Owner Acting", 1, &Get_IsOwnerActing, 0, "-> bool"},
};
// clang-format on

// ---- Setters ---------------------------------------------------------------------------------
int Set_ScriptPath(lua_State* L, AdvCombatAbility* a)
{
    a->SetScriptPath(ToText(L, 2));
    return 0;
}
int Set_ScriptResponse(lua_State* L, AdvCombatAbility* a)
{
    // A code outside the response array is ignored by SetScriptResponse and raises no error here.
    a->SetScriptResponse(ToInt(L, 2), ToBool(L, 3));
    return 0;
}
int Set_PushOwner(lua_State*, AdvCombatAbility* a)
{
    // The owner is handed to PushActive and not to the Lua stack, hence the 0 results.
    PushActive(a->GetOwner());
    return 0;
}
int Set_Usable(lua_State* L, AdvCombatAbility* a)
{
    a->SetUsable(ToBool(L, 2));
    return 0;
}
int Set_Cooldown(lua_State* L, AdvCombatAbility* a)
{
    a->SetCooldown(ToInt(L, 2));
    return 0;
}
int Set_RequiresTarget(lua_State* L, AdvCombatAbility* a)
{
    a->SetNeedsTarget(ToBool(L, 2));
    return 0;
}
int Set_OpensConfirmation(lua_State* L, AdvCombatAbility* a)
{
    // The flag and the text are replaced together, so a script that changes one must pass the
    // other again.
    a->SetActivatesConfirmation(ToBool(L, 2), ToText(L, 3));
    return 0;
}
int Set_AddTag(lua_State* L, AdvCombatAbility* a)
{
    const char* name = ToText(L, 2);
    int times = 0;
    // When ToCount turns the count down, no tag is added at all, not even part of the number.
    if(!ToCount(L, 3, "AdvCombatAbility_SetProperty", limits::kTagsAtOnce, times)) return 0;
    for(int i = times; i > 0; i--) a->AddTag(name);
    return 0;
}
int Set_RemoveTag(lua_State* L, AdvCombatAbility* a)
{
    const char* name = ToText(L, 2);
    int times = 0;
    if(!ToCount(L, 3, "AdvCombatAbility_SetProperty", limits::kTagsAtOnce, times)) return 0;
    // Stops early once no such tag is left, so a script may ask for more removals than there are
    // tags.
    for(int i = times; i > 0 && a->GetTagCount(name) > 0; i--) a->RemoveTag(name);
    return 0;
}
int Set_DisplayName(lua_State* L, AdvCombatAbility* a)
{
    // A null text leaves the present name in place, unlike the icon setters, which empty their
    // layer.
    a->SetDisplayName(ToText(L, 2));
    return 0;
}
int Set_IconBack(lua_State* L, AdvCombatAbility* a)
{
    a->SetIconBack(ToText(L, 2));
    return 0;
}
int Set_IconFrame(lua_State* L, AdvCombatAbility* a)
{
    a->SetIconFrame(ToText(L, 2));
    return 0;
}
int Set_Icon(lua_State* L, AdvCombatAbility* a)
{
    a->SetIcon(ToText(L, 2));
    return 0;
}
int Set_Description(lua_State* L, AdvCombatAbility* a)
{
    // Replaces the line strings, so images set on the old lines are gone and must be allocated and
    // set again.
    a->SetDescription(ToText(L, 2));
    return 0;
}
int Set_AllocateDescriptionImages(lua_State* L, AdvCombatAbility* a)
{
    int count = 0;
    // Applies to the lines that exist now, so "Description" has to be set first. A count that
    // ToCount turns down changes nothing.
    if(ToCount(L, 2, "AdvCombatAbility_SetProperty", limits::kImagesPerLine, count))
        a->AllocateDescriptionImages(count);
    return 0;
}
int Set_DescriptionImage(lua_State* L, AdvCombatAbility* a)
{
    // The same image goes into the same slot of each filled line, whichever line shows it.
    a->SetDescriptionImage(ToInt(L, 2), ToFloat(L, 3), ToText(L, 4));
    return 0;
}
int Set_CrossloadDescriptionImages(lua_State*, AdvCombatAbility* a)
{
    a->CrossreferenceDescriptionImages();
    return 0;
}
int Set_Enqueue(lua_State* L, AdvCombatAbility* a)
{
    // Runs the ability's script again, with the targeting code, before anything is queued. If that
    // yields no cluster and the ability needs a target, no event is made, and the calling script
    // gets no sign of it.
    a->EnqueueAsEvent(ToInt(L, 2));
    return 0;
}

// clang-format off
const Row<AdvCombatAbility> cxSetRows[] = {
    {"Static Dummy", 0, &Nothing<AdvCombatAbility>, kStatic | kAnyCount, "anything"},
    {"Script Path", 2, &Set_ScriptPath, 0, "script path: text"},
    {"Script Response", 3, &Set_ScriptResponse, 0, "code: int, responds: bool"},
    {"Push Owner", 1, &Set_PushOwner, 0, "-> nothing"},
    {"Usable", 2, &Set_Usable, 0, "usable: bool"},
    {"Cooldown", 2, &Set_Cooldown, 0, "cooldown: int"},
    {"Requires Target", 2, &Set_RequiresTarget, 0, "requires target: bool"},
    {"Opens Confirmation Window", 3, &Set_OpensConfirmation, 0, "opens: bool, text: text"},
    {"Add Tag", 3, &Set_AddTag, 0, "name: text, times: int"},
    {"Remove Tag", 3, &Set_RemoveTag, 0, "name: text, times: int"},
    {"Display Name", 2, &Set_DisplayName, 0, "display name: text"},
    {"Icon Back", 2, &Set_IconBack, 0, "icon back: text"},
    {"Icon Frame", 2, &Set_IconFrame, 0, "icon frame: text"},
    {"Icon", 2, &Set_Icon, 0, "icon: text"},
    {"Description", 2, &Set_Description, 0, "description: text"},
    {"Allocate Description Images", 2, &Set_AllocateDescriptionImages, 0, "count: int"},
    {"Description Image", 4, &Set_DescriptionImage, 0, "slot: int, y offset: number, path: text"},
    {"Crossload Description Images", 1, &Set_CrossloadDescriptionImages, 0, "-> nothing"},
    {"Enqueue This Ability As Event", 2, &Set_Enqueue, 0, "priority: int"},
};
// clang-format on

const auto kActive = Active<AdvCombatAbility>(kTypeAdvCombatAbility);
// Ties the Lua name, the rows and the way to find the active ability together. The number in a row
// counts the property name too: "Cooldown" takes 1 when read and 2 when set. A new property needs
// its function and a row whose count matches the stack indexes that the function reads.
const Family<AdvCombatAbility> kGetFamily("AdvCombatAbility_GetProperty", cxGetRows, kActive, kStringNameOnly);
const Family<AdvCombatAbility> kSetFamily("AdvCombatAbility_SetProperty", cxSetRows, kActive, kStringNameOnly);

// Plain functions stand between Lua and the families, because Lua calls a function pointer and not
// an object's method.
int Hook_AdvCombatAbility_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdvCombatAbility_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

// Makes both functions known to the Lua state; scripts can use them on that state after this has
// run.
void AdvCombatAbility::HookToLuaState(lua_State* L)
{
    // The names here repeat those given to the families, so a renamed function must change in both
    // places.
    static const LuaHook cxHooks[] = {
        {"AdvCombatAbility_GetProperty", &Hook_AdvCombatAbility_GetProperty},
        {"AdvCombatAbility_SetProperty", &Hook_AdvCombatAbility_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
