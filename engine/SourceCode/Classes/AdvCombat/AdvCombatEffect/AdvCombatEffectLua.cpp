// AdvCombatEffect_GetProperty and AdvCombatEffect_SetProperty: the active
// effect (type 54) filled by its own script.
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"

#include "CoreClasses/Fonts/QuillmossString.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;

// Argument 1 is the property name, so a property's own values start at argument 2. The argument
// count in each row includes that name: 2 here stands for the name plus one id.
int Get_IsIDOnTargetList(lua_State* L, AdvCombatEffect* e)
{
    // One value is pushed and 1 is returned, which tells Lua how many results to take from the
    // stack.
    lua_pushboolean(L, e->IsIDOnTargetList(ToID(L, 2)));
    return 1;
}

// clang-format off
const Row<AdvCombatEffect> cxGetRows[] = {
    {"Static Dummy", 0, &PushZero<AdvCombatEffect>, kStatic | kAnyCount, "anything -> 0"},
    {"Is ID on Target List", 2, &Get_IsIDOnTargetList, 0, "is id on target list: id -> bool"},
};
// clang-format on

// The record named by argument 2, or null.
AdvCombatEffectTargetPack* Record(lua_State* L, AdvCombatEffect* e) { return e->GetTargetPackByID(ToID(L, 2)); }

// Setters return 0 because they leave no result for the script. The text goes straight to the
// effect, which receives whatever ToText made of argument 2.
int Set_Script(lua_State* L, AdvCombatEffect* e)
{
    e->SetScriptPath(ToText(L, 2));
    return 0;
}
int Set_AddTargetByID(lua_State* L, AdvCombatEffect* e)
{
    e->AddTargetByID(ToID(L, 2));
    return 0;
}
// This raises a flag and nothing more; the effect still exists when the call returns, so the
// script can go on using it.
int Set_FlagRemoveNow(lua_State*, AdvCombatEffect* e)
{
    e->SetRemoveNow(true);
    return 0;
}
// The push does not involve the Lua stack, which is why the state is unnamed and the result count
// is 0.
int Set_PushOriginator(lua_State*, AdvCombatEffect* e)
{
    PushActive(e->GetOriginator());
    return 0;
}
int Set_BackImage(lua_State* L, AdvCombatEffect* e)
{
    e->SetBackImage(ToText(L, 2));
    return 0;
}
int Set_FrameImage(lua_State* L, AdvCombatEffect* e)
{
    e->SetFrameImage(ToText(L, 2));
    return 0;
}
int Set_FrontImage(lua_State* L, AdvCombatEffect* e)
{
    e->SetFrontImage(ToText(L, 2));
    return 0;
}
int Set_AddTag(lua_State* L, AdvCombatEffect* e)
{
    const char* name = ToText(L, 2);
    int times = 0;
    // A count that ToCount turns down ends the call before the first tag is added, so a request is
    // not carried out in part. A count of 0 or less that gets through adds nothing, because the
    // loop condition fails at once.
    if(!ToCount(L, 3, "AdvCombatEffect_SetProperty", limits::kTagsAtOnce, times)) return 0;
    for(int i = times; i > 0; i--) e->AddTag(name);
    return 0;
}
int Set_RemoveTag(lua_State* L, AdvCombatEffect* e)
{
    const char* name = ToText(L, 2);
    int times = 0;
    if(!ToCount(L, 3, "AdvCombatEffect_SetProperty", limits::kTagsAtOnce, times)) return 0;
    // The tag count is read again on each pass, so the loop ends at whichever comes first, the
    // requested times or an empty count. With times 5 and a count of 2 that drops by one per
    // removal, it stops after two.
    for(int i = times; i > 0 && e->GetTagCount(name) > 0; i--) e->RemoveTag(name);
    return 0;
}
int Set_ShortText(lua_State* L, AdvCombatEffect* e)
{
    AdvCombatEffectTargetPack* record = Record(L, e);
    // A null text is replaced by an empty string below, because a null must not reach a %s.
    const char* text = ToText(L, 3);
    // The script's text is shown as it is, never read as a format.
    if(record) record->mShortText->SetString("%s", text ? text : "");
    return 0;
}
int Set_AllocateShortTextImages(lua_State* L, AdvCombatEffect* e)
{
    AdvCombatEffectTargetPack* record = Record(L, e);
    int count = 0;
    // The record is tested first, so for an id without a record the count is not even examined and
    // the call does nothing.
    if(record && ToCount(L, 3, "AdvCombatEffect_SetProperty", limits::kImagesPerLine, count))
        record->mShortText->AllocateImages(count);
    return 0;
}
int Set_ShortTextImage(lua_State* L, AdvCombatEffect* e)
{
    AdvCombatEffectTargetPack* record = Record(L, e);
    // Slot, offset and path are arguments 3, 4 and 5. The slot is handed on unchecked by this
    // function, so its range is a matter for SetImageS.
    if(record) record->mShortText->SetImageS(ToInt(L, 3), ToFloat(L, 4), ToText(L, 5));
    return 0;
}
// The short text is a single string per target, so the id is enough here; the description
// counterpart needs a line number as well.
int Set_CrossloadShortTextImages(lua_State* L, AdvCombatEffect* e)
{
    AdvCombatEffectTargetPack* record = Record(L, e);
    if(record) record->mShortText->CrossreferenceImages();
    return 0;
}
int Set_AllocateDescriptionStrings(lua_State* L, AdvCombatEffect* e)
{
    AdvCombatEffectTargetPack* record = Record(L, e);
    int count = 0;
    // Same order as for the short text images: record first, then the count, here held to the
    // limit for description lines.
    if(record && ToCount(L, 3, "AdvCombatEffect_SetProperty", limits::kDescriptionLines, count))
        record->AllocateDescriptionLines(count);
    return 0;
}
int Set_DescriptionText(lua_State* L, AdvCombatEffect* e)
{
    // Description lines are reached through the record by index, whereas the short text is an
    // object the setters use directly.
    AdvCombatEffectTargetPack* record = Record(L, e);
    if(record) record->SetDescriptionText(ToInt(L, 3), ToText(L, 4));
    return 0;
}
int Set_AllocateDescriptionImages(lua_State* L, AdvCombatEffect* e)
{
    AdvCombatEffectTargetPack* record = Record(L, e);
    int count = 0;
    // Argument 3 is the line, so the count sits at 4. The limit applies to one line, not to the
    // whole description.
    if(record && ToCount(L, 4, "AdvCombatEffect_SetProperty", limits::kImagesPerLine, count))
        record->AllocateDescriptionImages(ToInt(L, 3), count);
    return 0;
}
int Set_DescriptionImage(lua_State* L, AdvCombatEffect* e)
{
    AdvCombatEffectTargetPack* record = Record(L, e);
    // Line and slot come first, then the offset, then the path. The order must match the row's
    // signature text in the table below.
    if(record) record->SetDescriptionImage(ToInt(L, 3), ToInt(L, 4), ToFloat(L, 5), ToText(L, 6));
    return 0;
}
int Set_CrossloadDescriptionImages(lua_State* L, AdvCombatEffect* e)
{
    AdvCombatEffectTargetPack* record = Record(L, e);
    if(record) record->CrossloadImages(ToInt(L, 3));
    return 0;
}

// clang-format off
const Row<AdvCombatEffect> cxSetRows[] = {
    {"Static Dummy", 0, &Nothing<AdvCombatEffect>, kStatic | kAnyCount, "anything"},
    {"Script", 2, &Set_Script, 0, "script: text"},
    {"Add Target By ID", 2, &Set_AddTargetByID, 0, "id: id"},
    {"Flag Remove Now", 1, &Set_FlagRemoveNow, 0, "-> nothing"},
    {"Push Originator", 1, &Set_PushOriginator, 0, "-> nothing"},
    {"Back Image", 2, &Set_BackImage, 0, "back image: text"},
    {"Frame Image", 2, &Set_FrameImage, 0, "frame image: text"},
    {"Front Image", 2, &Set_FrontImage, 0, "front image: text"},
    {"Add Tag", 3, &Set_AddTag, 0, "name: text, times: int"},
    {"Remove Tag", 3, &Set_RemoveTag, 0, "name: text, times: int"},
    {"Short Text", 3, &Set_ShortText, 0, "target: id, text: text"},
    {"Allocate Short Text Images", 3, &Set_AllocateShortTextImages, 0, "target: id, count: int"},
    {"Short Text Image", 5, &Set_ShortTextImage, 0, "target: id, slot: int, offset: number, path: text"},
    {"Crossload Short Text Images", 2, &Set_CrossloadShortTextImages, 0, "target: id"},
    {"Allocate Description Strings", 3, &Set_AllocateDescriptionStrings, 0, "target: id, count: int"},
    {"Description Text", 4, &Set_DescriptionText, 0, "target: id, line: int, text: text"},
    {"Allocate Description Images", 4, &Set_AllocateDescriptionImages, 0, "target: id, line: int, count: int"},
    {"Description Image", 6, &Set_DescriptionImage, 0, "target: id, line: int, slot: int, y offset: number, path: text"},
    {"Crossload Description Images", 3, &Set_CrossloadDescriptionImages, 0, "target: id, line: int"},
};
// clang-format on

const auto kActive = Active<AdvCombatEffect>(kTypeAdvCombatEffect);
// The row tables and kActive must stay above the two families: objects in one source file are
// initialised from top to bottom, and the families are built from them.
const Family<AdvCombatEffect> kGetFamily("AdvCombatEffect_GetProperty", cxGetRows, kActive, kStringNameOnly);
// The setters pass this same name to ToCount as a literal, and the hook table repeats it, so a
// rename has to touch all of these places.
const Family<AdvCombatEffect> kSetFamily("AdvCombatEffect_SetProperty", cxSetRows, kActive, kStringNameOnly);

// Lua needs a plain function with this signature, so the hook just forwards to the family.
// Dispatch's return value becomes the result count Lua sees.
int Hook_AdvCombatEffect_GetProperty(lua_State* L) { return kGetFamily.Dispatch(L); }
int Hook_AdvCombatEffect_SetProperty(lua_State* L) { return kSetFamily.Dispatch(L); }
}

void AdvCombatEffect::HookToLuaState(lua_State* L)
{
    // Static storage keeps the table alive after this function returns. The names here are the
    // ones scripts call.
    static const LuaHook cxHooks[] = {
        {"AdvCombatEffect_GetProperty", &Hook_AdvCombatEffect_GetProperty},
        {"AdvCombatEffect_SetProperty", &Hook_AdvCombatEffect_SetProperty},
    };
    RegisterHookTable(L, cxHooks);
}
