/*
 * Connects Lua scripts to dialogue characters. The create hook makes a character, hands it to the
 * dialogue layer under the script's name and pushes it as the active entity. The property hook
 * then looks up a row by property name and runs its small function on the active character, so
 * creation has to come before any property call. The hook table at the end makes both functions
 * known to a Lua state.
 */
#include "Classes/GUI/Dialogue/SpineExpression.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

namespace
{
using namespace luabind;
using Character = VelvetchimeDialogueCharacter;

// clang-format off
const Row<Character> kSetRows[] = {
    {"Add Expression", 6,
     [](lua_State* L, Character* c) {
         // The property's own values start at stack index 2, so the row's count of 6 covers the
         // property name and these five texts.
         c->AddExpression(ToText(L, 2), ToText(L, 3), ToText(L, 4), ToText(L, 5), ToText(L, 6));
         return 0;
     }, 0, "name: text, folder: text, image path: text, first animation: text, second animation: text"},
    {"Remap Emotion", 4,
     [](lua_State* L, Character* c) { c->AddEmotionMap(ToText(L, 2), ToText(L, 3), ToText(L, 4)); return 0; }, 0, "emotion: text, expression name: text, animation name: text"},
    {"Half Width", 2, [](lua_State* L, Character* c) { c->SetHalfWidth(ToFloat(L, 2)); return 0; }, 0, "half width: number"},
    {"Render Offset", 2, [](lua_State* L, Character* c) { c->SetRenderOffset(ToFloat(L, 2)); return 0; }, 0, "render offset: number"},
    {"Render HFlip", 2, [](lua_State* L, Character* c) { c->SetRenderHFlip(ToBool(L, 2)); return 0; }, 0, "render hflip: bool"},
};
// clang-format on

const Family<Character> kSet("DiaChar_SetProperty", kSetRows, Active<Character>(kTypeVelvetchimeDialogueCharacter));

int Hook_DiaChar_SetProperty(lua_State* L) { return kSet.Dispatch(L); }

// The character becomes the active object for the script's property calls;
// the script pops it when done.
int Hook_Dia_CreateCharacter(lua_State* L)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!HasArgs(L, "Dia_CreateCharacter", AtLeast(1)))
    {
        // The script pops the active object when it is done, so the failed call pushes as well and
        // keeps pushes and pops in balance.
        if(library) library->PushActiveEntity();
        return 0;
    }
    // A character whose name is taken still serves the script's calls; the
    // layer keeps it so that it is freed with the others.
    Character* character = new Character();
    VelvetchimeDialogue* layer = VelvetchimeDialogue::Fetch();
    // The layer takes the character on both outcomes, so this hook must not delete it.
    if(!layer->RegisterCharacter(ToText(L, 1), character)) layer->KeepUnregistered(character);
    if(library) library->PushActiveEntity(character);
    return 0;
}
}

void VelvetchimeDialogueCharacter::HookToLuaState(lua_State* L)
{
    static const LuaHook kHooks[] = {
        {"Dia_CreateCharacter", &Hook_Dia_CreateCharacter, "name: text -> nothing",
         "Pushes the active object and makes a novel character of this name on the dialogue layer, which becomes the "
         "active object."},
        {"DiaChar_SetProperty", &Hook_DiaChar_SetProperty},
    };
    RegisterHookTable(L, kHooks);
}
