// The Actor_ functions: scripts spawn the actors of a room level, place
// them, give them their teams, scripts and instructions, send them along
// paths and ask them where they stand.
#include "Classes/Entities/Actor/Actor.h"

#include "Classes/Inventory/InventoryItem.h"

#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaBind.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"

#include <lua.hpp>
#include <strings.h>

namespace
{
using namespace luabind;

// Turns an ID from a script into an actor pointer. The type is compared before the static_cast
// because an ID can belong to an entity of another kind, such as an item, and the cast itself
// checks nothing. The result is null without an entity manager, for an unknown ID and for an
// entity that is not an actor, so callers have to test it before use.
Actor* ActorByID(uint32_t id)
{
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities ? entities->GetEntityI(id) : nullptr;
    return (entity && entity->GetType() == kTypeActor) ? static_cast<Actor*>(entity) : nullptr;
}

// Pushes one string and returns 1, so a getter row can return the call directly. An actor without
// a room yields the text "Null" rather than nil; a script has to compare with that text.
int PushRoomName(lua_State* L, BrackenholdRoom* room)
{
    lua_pushstring(L, room ? room->GetName() : "Null");
    return 1;
}

// Serves both "Color" rows. Slot 1 of the Lua stack holds the property name, so the values start
// at slot 2 and the counts in the rows include the name: "Color" with three numbers makes 4
// arguments and takes alpha 1.0, while a fourth number makes 5 and is read from slot 5.
int SetColor(lua_State* L, Actor* a)
{
    const float alpha = lua_gettop(L) >= 5 ? ToFloat(L, 5) : 1.0f;
    a->SetLocalColor(QuillmossColor(ToFloat(L, 2), ToFloat(L, 3), ToFloat(L, 4), alpha));
    return 0;
}

// clang-format off
const Row<Actor> kSetRows[] = {
    {"Flee Cost", 2, [](lua_State* L, Actor*) { Actor::xBaseFleeCost = ToInt(L, 2); return 0; }, kStatic, "flee cost: int"},
    {"Name", 2,
     [](lua_State* L, Actor* a) {
         // A missing name leaves both the actor and the manager's entry as they were.
         const char* name = ToText(L, 2);
         if(!name) return 0;
         a->SetName(name);
         // Actor_Spawn registered the actor with the manager under its first name, so that entry
         // has to follow the new one; otherwise the manager would still know the actor by the old
         // name.
         if(EntityManager* entities = EntityManager::Fetch()) entities->RenamePointer(name, a);
         return 0;
     }, 0, "name: text"},
    {"Stamina", 2,
     [](lua_State* L, Actor* a) {
         // Taken by reference, so the assignment below changes the actor's own statistics and not
         // a copy.
         CombatStats& stats = a->GetStatistics();
         const int value = ToInt(L, 2);
         // Clamps to the range from 0 to the maximum: with a maximum of 10, -3 becomes 0, 14
         // becomes 10 and 7 stays 7. The maximum is the one held at the time of the call, so a
         // script that wants more than the old maximum has to raise that first.
         stats.mStamina = value < 0 ? 0 : (value > stats.mStaminaMax ? stats.mStaminaMax : value);
         return 0;
     }, 0, "stamina: int"},
    {"Team", 2, [](lua_State* L, Actor* a) { a->SetTeam(ToInt(L, 2)); return 0; }, 0, "team: int"},
    {"Description", 2, [](lua_State* L, Actor* a) { a->SetDescription(ToText(L, 2)); return 0; }, 0, "description: text"},
    {"CurrentRoom", 2, [](lua_State* L, Actor* a) { a->SetRoomByName(ToText(L, 2)); return 0; }, 0, "current room: text"},
    {"PlayerControlled", 2, [](lua_State* L, Actor* a) { a->SetPlayerControl(ToBool(L, 2)); return 0; }, 0, "player controlled: bool"},
    {"IgnoresItems", 2, [](lua_State* L, Actor* a) { a->SetIgnoresItems(ToBool(L, 2)); return 0; }, 0, "ignores items: bool"},
    {"RenderType", 2, [](lua_State* L, Actor* a) { a->SetRenderFlag(ToInt(L, 2)); return 0; }, 0, "render type: int"},
    {"Color", 4, &SetColor, 0, "red: number, green: number, blue: number"},
    {"Color", 5, &SetColor, 0, "red: number, green: number, blue: number, alpha: number"},
    {"AIScript", 2, [](lua_State* L, Actor* a) { a->SetAIScript(ToText(L, 2)); return 0; }, 0, "aiscript: text"},
    {"OverrideScript", 2, [](lua_State* L, Actor* a) { a->SetOverrideScript(ToText(L, 2)); return 0; }, 0, "override script: text"},
    {"WakeupScript", 2, [](lua_State* L, Actor* a) { a->SetWakeupScript(ToText(L, 2)); return 0; }, 0, "wakeup script: text"},
    {"Instruction", 2, [](lua_State* L, Actor*) { Actor::xInstruction = ToInt(L, 2); return 0; }, 0, "instruction: int"},
    {"Instruction String", 2,
     [](lua_State* L, Actor*) { Actor::xInstruction = Actor::GetInstructionFromString(ToText(L, 2)); return 0; }, 0, "instruction string: text"},
    {"Append Instruction", 2, [](lua_State* L, Actor* a) { a->AppendInstruction(ToInt(L, 2)); return 0; }, 0, "code: int"},
    {"Append Instruction String", 2, [](lua_State* L, Actor* a) { a->AppendInstructionS(ToText(L, 2)); return 0; }, 0, "text: text"},
    {"Image", 3, [](lua_State* L, Actor* a) { a->RegisterImageS(ToText(L, 2), ToText(L, 3)); return 0; }, 0, "name: text, path: text"},
    {"ActiveImage Ref", 2, [](lua_State* L, Actor* a) { a->SetActiveImageS(ToText(L, 2)); return 0; }, 0, "active image ref: text"},
    {"ActiveImage DL", 2, [](lua_State* L, Actor* a) { a->SetActiveImageDL(ToText(L, 2)); return 0; }, 0, "active image dl: text"},
    {"StatMaxes", 7,
     [](lua_State* L, Actor* a) {
         // Builds a complete fresh set instead of editing the present one, which is why the row
         // demands all six numbers after the property name (7 arguments). They are passed on in
         // the order of the signature below, so reordering either one alone would mix up the
         // stats.
         CombatStats stats;
         stats.Set(ToInt(L, 2), ToInt(L, 3), ToInt(L, 4), ToInt(L, 5), ToInt(L, 6), ToInt(L, 7));
         a->SetCombatStatistics(stats);
         return 0;
     }, 0, "health: int, willpower: int, stamina: int, attack: int, defense: int, accuracy: int"},
    {"RemoveStunned", 1, [](lua_State*, Actor* a) { a->Revive(true); return 0; }, 0, "-> nothing"},
    {"RequiresStamina", 2, [](lua_State* L, Actor* a) { a->SetFleeingFlag(ToBool(L, 2)); return 0; }, 0, "requires stamina: bool"},
    {"Wipe Instructions", 1, [](lua_State*, Actor* a) { a->WipeInstructions(); return 0; }, 0, "-> nothing"},
    {"ObscuredBy", 2, [](lua_State* L, Actor* a) { a->AddObscurer(ToID(L, 2)); return 0; }, 0, "obscured by: id"},
    {"NotObscuredBy", 2, [](lua_State* L, Actor* a) { a->RemoveObscurer(ToID(L, 2)); return 0; }, 0, "not obscured by: id"},
    {"MovementRestriction", 2, [](lua_State* L, Actor* a) { a->SetMovementRestriction(ToBool(L, 2)); return 0; }, 0, "movement restriction: bool"},
    {"AsPlayerAttackPhrase", 2, [](lua_State* L, Actor* a) { a->SetAsPlayerAttackPhrase(ToText(L, 2)); return 0; }, 0, "as player attack phrase: text"},
    {"AsEnemyAttackPhrase", 2, [](lua_State* L, Actor* a) { a->SetAsEnemyAttackPhrase(ToText(L, 2)); return 0; }, 0, "as enemy attack phrase: text"},
    {"AsNeutralAttackPhrase", 2, [](lua_State* L, Actor* a) { a->SetAsNeutralAttackPhrase(ToText(L, 2)); return 0; }, 0, "as neutral attack phrase: text"},
    {"Health", 2, [](lua_State* L, Actor* a) { a->SetHealth(ToInt(L, 2)); return 0; }, 0, "health: int"},
    {"Health Bypass", 2, [](lua_State* L, Actor* a) { a->SetHealthBypass(ToInt(L, 2)); return 0; }, 0, "health bypass: int"},
    {"Willpower", 2, [](lua_State* L, Actor* a) { a->SetWillPower(ToInt(L, 2)); return 0; }, 0, "willpower: int"},
    {"PersistsWhenDowned", 2, [](lua_State* L, Actor* a) { a->SetPersistFlag(ToBool(L, 2)); return 0; }, 0, "persists when downed: bool"},
    {"RecoversToFull", 2, [](lua_State* L, Actor* a) { a->SetRecoverToFullFlag(ToBool(L, 2)); return 0; }, 0, "recovers to full: bool"},
    {"ScoreForKill", 2, [](lua_State* L, Actor* a) { a->SetScoreForKill(ToInt(L, 2)); return 0; }, 0, "score for kill: int"},
    {"Bane", 2,
     [](lua_State* L, Actor* a) {
         // A null name is dropped here, before AddBane is called. The item rows below do the same,
         // whereas the plain text rows above hand the result of ToText straight to their setters.
         if(const char* name = ToText(L, 2)) a->AddBane(name);
         return 0;
     }, 0, "bane: text"},
    {"ResetWillpowerRegeneration", 1, [](lua_State*, Actor* a) { a->ResetWillpowerRegen(); return 0; }, 0, "-> nothing"},
    {"Give Item", 2,
     [](lua_State* L, Actor* a) {
         // The script names an item and the actor receives a clone, so the same name can be given
         // to several actors.
         if(const char* name = ToText(L, 2)) a->ReceiveClonedItem(name);
         return 0;
     }, 0, "name: text"},
    {"Lose Item", 2,
     [](lua_State* L, Actor* a) {
         // With a null name nothing is lost and the script gets no result either way.
         if(const char* name = ToText(L, 2)) a->LoseItem(name);
         return 0;
     }, 0, "lose item: text"},
};
// clang-format on

int PushStat(lua_State* L, int value)
{
    // Returns the count of pushed values along with the push, which lets the stat rows below be
    // single expressions.
    lua_pushinteger(L, value);
    return 1;
}

// clang-format off
const Row<Actor> kGetRows[] = {
    {"Print Combat Rolls", 1, [](lua_State* L, Actor*) { lua_pushboolean(L, Actor::xPrintCombatRolls); return 1; }, kStatic, "-> bool"},
    {"Print Padding Lines", 1, [](lua_State* L, Actor*) { lua_pushboolean(L, Actor::xPrintPaddingLines); return 1; }, kStatic, "-> bool"},
    {"Health", 1, [](lua_State* L, Actor* a) { return PushStat(L, a->GetStatistics().mHealth); }, 0, "-> int"},
    {"MaxHealth", 1, [](lua_State* L, Actor* a) { return PushStat(L, a->GetStatistics().mHealthMax); }, 0, "-> int"},
    {"Willpower", 1, [](lua_State* L, Actor* a) { return PushStat(L, a->GetStatistics().mWillPower); }, 0, "-> int"},
    {"MaxWillpower", 1, [](lua_State* L, Actor* a) { return PushStat(L, a->GetStatistics().mWillPowerMax); }, 0, "-> int"},
    {"Base Attack", 1, [](lua_State* L, Actor* a) { return PushStat(L, a->GetStatistics().mAttack); }, 0, "-> int"},
    {"Base Accuracy", 1, [](lua_State* L, Actor* a) { return PushStat(L, a->GetStatistics().mAccuracy); }, 0, "-> int"},
    {"Base Defense", 1, [](lua_State* L, Actor* a) { return PushStat(L, a->GetStatistics().mDefense); }, 0, "-> int"},
    {"Name", 1, [](lua_State* L, Actor* a) { lua_pushstring(L, a->GetName() ? a->GetName() : ""); return 1; }, 0, "-> text"},
    {"Team", 1, [](lua_State* L, Actor* a) { lua_pushinteger(L, a->GetTeam()); return 1; }, 0, "-> int"},
    {"Description", 1, [](lua_State* L, Actor* a) { lua_pushstring(L, a->GetDescription()); return 1; }, 0, "-> text"},
    {"CurrentRoom", 1, [](lua_State* L, Actor* a) { return PushRoomName(L, a->GetCurrentRoom()); }, 0, "-> text"},
    {"Is Player In Room", 1,
     [](lua_State* L, Actor* a) {
         // May be null for an actor that has not been placed, hence the test before
         // IsPlayerPresent below.
         BrackenholdRoom* room = a->GetCurrentRoom();
         // A player-controlled actor counts as being with the player even when it has no room,
         // because that test comes first and ends the expression. For others, no room means false.
         lua_pushboolean(L, a->IsPlayerControlled() || (room && room->IsPlayerPresent()));
         return 1;
     }, 0, "-> bool"},
    {"IsPlayerControlled", 1, [](lua_State* L, Actor* a) { lua_pushboolean(L, a->IsPlayerControlled()); return 1; }, 0, "-> bool"},
    {"Stamina", 1, [](lua_State* L, Actor* a) { lua_pushinteger(L, a->GetStatistics().mStamina); return 1; }, 0, "-> int"},
    {"MaxStamina", 1, [](lua_State* L, Actor* a) { lua_pushinteger(L, a->GetStatistics().mStaminaMax); return 1; }, 0, "-> int"},
    {"IsStunned", 1, [](lua_State* L, Actor* a) { lua_pushboolean(L, a->IsStunned()); return 1; }, 0, "-> bool"},
    {"IsControlled", 1, [](lua_State* L, Actor* a) { lua_pushboolean(L, a->IsControlled()); return 1; }, 0, "-> bool"},
    {"Instruction To Path To", 2,
     [](lua_State* L, Actor* a) { lua_pushinteger(L, a->GetInstructionForMoveTo(ToText(L, 2))); return 1; }, 0, "instruction to path to: text -> int"},
    {"OverrideScript", 1,
     [](lua_State* L, Actor* a) {
         // Nil marks the absence of an override script, unlike "Name", which answers an empty
         // text, and "CurrentRoom", which answers "Null". Each branch pushes exactly one value, as
         // the return below promises.
         if(a->GetOverrideScript()) lua_pushstring(L, a->GetOverrideScript());
         else lua_pushnil(L);
         return 1;
     }, 0, "-> text or nil"},
    {"Resolved Attack Phrase", 2,
     [](lua_State* L, Actor* a) {
         // The victim comes by ID while the attacker is the active actor, so the two are found by
         // different routes and only the victim can be missing at this point.
         Actor* target = ActorByID(ToID(L, 2));
         // A bad victim gives an error sentence as the result, not nil, so a script that prints
         // the phrase shows the error in its place. Lua copies the string during the call, so the
         // pointer from c_str() need not outlive this statement.
         lua_pushstring(L, target ? a->AssembleAttackPhrase(target).c_str() : "Error: Victim was invalid.");
         return 1;
     }, 0, "resolved attack phrase: id -> text"},
    {"IsObscured", 1, [](lua_State* L, Actor* a) { lua_pushboolean(L, a->IsObscured()); return 1; }, 0, "-> bool"},
    {"IsObscuredBy", 2, [](lua_State* L, Actor* a) { lua_pushboolean(L, a->IsObscuredBy(ToID(L, 2))); return 1; }, 0, "is obscured by: id -> bool"},
    {"Persists When Knocked Out", 1,
     [](lua_State* L, Actor* a) { lua_pushboolean(L, a->PersistsThroughKnockout()); return 1; }, 0, "-> bool"},
    {"Has Weapon", 1, [](lua_State* L, Actor* a) { lua_pushboolean(L, a->GetWeapon() != nullptr); return 1; }, 0, "-> bool"},
    {"Weapon Attack Boost", 1,
     [](lua_State* L, Actor* a) { return PushStat(L, a->GetWeapon() ? a->GetWeapon()->GetAttackPower() : 0); }, 0, "-> int"},
    {"Weapon Accuracy Boost", 1,
     [](lua_State* L, Actor* a) { return PushStat(L, a->GetWeapon() ? a->GetWeapon()->GetAccuracyBonus() : 0); }, 0, "-> int"},
    {"Weapon Defense Boost", 1,
     [](lua_State* L, Actor* a) { return PushStat(L, a->GetWeapon() ? a->GetWeapon()->GetDefensePower() : 0); }, 0, "-> int"},
    {"ItemCount", 2,
     [](lua_State* L, Actor* a) {
         // A null name counts as zero items and never reaches GetItemCount.
         const char* name = ToText(L, 2);
         return PushStat(L, name ? a->GetItemCount(name) : 0);
     }, 0, "item count: text -> int"},
    {"Weapon Tier", 1,
     [](lua_State* L, Actor* a) { return PushStat(L, a->GetWeapon() ? a->GetWeapon()->GetItemTier() : -1); }, 0, "-> int"},
};
// clang-format on

const Family<Actor> kSet("Actor_SetProperty", kSetRows, Active<Actor>(kTypeActor));
// Both families work on the active object and accept it only as an actor. Without a weapon the
// three boost rows answer 0, so they can be added to the base stats as they are, but "Weapon Tier"
// answers -1, which scripts must not mistake for a real tier.
const Family<Actor> kGet("Actor_GetProperty", kGetRows, Active<Actor>(kTypeActor));

// The plain hooks' objects: the active actor, and the one whose turn it is.
const Target<Actor> kActive(Active<Actor>(kTypeActor));
// Makes the same checks as ActorByID but starts from the entity whose turn it is. Null means that
// there is no manager, that nobody is acting or that the acting entity is no actor.
Actor* ActingActor()
{
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities ? entities->GetActingEntity() : nullptr;
    return (entity && entity->GetType() == kTypeActor) ? static_cast<Actor*>(entity) : nullptr;
}
// Holds the function and not its result: the acting entity changes from turn to turn, and this
// constant is set up at program start, before any turn is taken.
const Target<Actor> kActing(Fetched(&ActingActor));

// The family finds the row by property name and argument count, which is how the two "Color" rows
// stay apart. The setter rows return 0, so a script gets no value back from them.
int Hook_Actor_SetProperty(lua_State* L) { return kSet.Dispatch(L); }
// Each getter row pushes one value and returns 1; Lua takes that many values from the top of the
// stack as the results.
int Hook_Actor_GetProperty(lua_State* L) { return kGet.Dispatch(L); }

// Creates the actor, makes it active, then registers it. Because it is active on return, the
// script can go on at once with Actor_SetProperty and Actor_PathTo, without looking the new actor
// up.
int Hook_Actor_Spawn(lua_State* L)
{
    if(!HasArgs(L, "Actor_Spawn", AtLeast(1))) return 0;
    const char* name = ToText(L, 1);
    // Tested before the allocation, so a bad name leaves no half-made actor behind and the active
    // object unchanged.
    if(!name) return LuaArgError("Actor_Spawn");
    auto* actor = new Actor();
    actor->SetName(name);
    PushActive(actor);
    // The deletion function is handed over together with the pointer: from here on the manager is
    // the one to dispose of the actor, and script functions must not delete it.
    if(EntityManager* entities = EntityManager::Fetch())
        entities->RegisterPointer(name, actor, &RootObject::DeleteThis);
    return 0;
}

// Searches the whole entity list by name. Entities of other types do not count, even under the
// same name. A missing argument, a null name or an absent manager all answer false. Scripts can
// ask this before Actor_Spawn, which does not look for an existing name itself.
int Hook_Actor_ExistsWithName(lua_State* L)
{
    if(!HasArgs(L, "Actor_ExistsWithName", AtLeast(1))) return PushBool(L, false);
    const char* name = ToText(L, 1);
    bool found = false;
    EntityManager* entities = EntityManager::Fetch();
    if(entities && name)
    {
        AmberLinkedList* list = entities->GetEntityList();
        // PushIterator starts a walk and gives the first entry, and AutoIterate gives the next
        // until it returns null. An empty list therefore skips the body.
        for(void* e = list->PushIterator(); e; e = list->AutoIterate())
        {
            auto* entity = static_cast<RootEntity*>(e);
            // The name is tested for null first because strcasecmp needs two real strings. Case is
            // ignored, so "Guard" matches "guard".
            if(entity->GetType() == kTypeActor && entity->GetName() && !strcasecmp(entity->GetName(), name))
            {
                found = true;
                // Leaving the loop early has to take the iterator off the list by hand, or it
                // would stay behind for later walks. A walk that runs to its end needs no such
                // call here.
                list->PopIterator();
                break;
            }
        }
    }
    lua_pushboolean(L, found);
    return 1;
}

// Appends to the instructions of the active actor, which need not be the one whose turn it is.
// Enter covers both the argument count and the lookup of the actor, so a null result means that
// either failed and there is nothing to do.
int Hook_Actor_PathTo(lua_State* L)
{
    Actor* actor = kActive.Enter(L, "Actor_PathTo", AtLeast(1));
    if(!actor) return 0;
    actor->AppendMoveToRoom(ToText(L, 1));
    return 0;
}

// Writes a static field shared by all actors, so it needs neither an active nor an acting actor.
// The "Instruction" properties write the same field, and the last write before it is read is the
// one that counts.
int Hook_Actor_FlagTurnComplete(lua_State*)
{
    Actor::xInstruction = kInstructionSpent;
    return 0;
}

// Only raises the flag, so calling it twice has the same effect as calling it once.
int Hook_Actor_TripWakeup(lua_State*)
{
    Actor::xWakeUpFlag = true;
    return 0;
}

// The question has a direction: x is asked about y, and swapping the IDs may change the answer.
// Too few arguments return no value at all, whereas an ID that matches no actor returns false.
int Hook_Actor_IsXHostileToY(lua_State* L)
{
    if(!HasArgs(L, "Actor_IsXHostileToY", AtLeast(2))) return 0;
    Actor* x = ActorByID(ToID(L, 1));
    Actor* y = ActorByID(ToID(L, 2));
    lua_pushboolean(L, x && y && x->IsHostileTo(y));
    return 1;
}

// A free line, or a numbered line about the acting actor.
int Hook_Actor_PrintMessage(lua_State* L)
{
    // The count picks the form: 1 is a free line, and anything else must be exactly 4, so 2 or 3
    // arguments print nothing.
    const int args = lua_gettop(L);
    if(args == 1)
    {
        // Goes through the static method and so also works when nobody is acting.
        Actor::PrintMessage(ToText(L, 1));
        return 0;
    }
    Actor* acting = kActing.Enter(L, "Actor_PrintMessage", Exactly(4));
    if(!acting) return 0;
    // The two texts become the subject and the item of the line. No direction can be given from a
    // script, so PrintByCode puts in its stand-by word: code 9 with "Mira" for an actor that is
    // not the player reads "Mira goes somewhere."
    acting->PrintByCode(ToInt(L, 1), ToBool(L, 2), ToText(L, 3), ToText(L, 4), nullptr);
    return 0;
}

// The turn actions of the acting actor: each spends its turn.
int Hook_Actor_PickUpItem(lua_State* L)
{
    // Both early returns come before the instruction is set, so a call without an argument or
    // without an acting actor does not cost a turn.
    if(!HasArgs(L, "Actor_PickUpItem", AtLeast(1))) return 0;
    Actor* acting = kActing.Object();
    if(!acting) return 0;
    // A name that matches nothing picks up nothing, and the turn is spent all the same.
    acting->PickUpItemByName(ToText(L, 1));
    // Set after the pick-up, so the spent mark is the last thing this function leaves in the
    // shared field.
    Actor::xInstruction = kInstructionSpent;
    return 0;
}

int Hook_Actor_UseItem(lua_State* L)
{
    if(!HasArgs(L, "Actor_UseItem", AtLeast(1))) return 0;
    // The count decides between the two forms: one argument uses the item without a target, two or
    // more use it on the entity ID in slot 2.
    const int args = lua_gettop(L);
    Actor* acting = kActing.Object();
    if(!acting) return 0;
    const char* name = ToText(L, 1);
    if(args >= 2) acting->UseItemByNameOn(name, ToID(L, 2));
    else acting->UseItemByName(name);
    // The outcome of the use is not looked at, so an item name that matches nothing costs the turn
    // as well.
    Actor::xInstruction = kInstructionSpent;
    return 0;
}

// Works on the active actor, not the acting one, and does not set the instruction to spent, unlike
// the two functions above. A script that wants it to cost a turn has to call
// Actor_FlagTurnComplete.
int Hook_Actor_DropEverything(lua_State*)
{
    Actor* actor = kActive.Need("Actor_DropEverything");
    if(!actor) return 0;
    actor->DropEverything();
    return 0;
}

int Hook_Actor_GetBaneAgainst(lua_State* L)
{
    Actor* actor = kActive.Enter(L, "Actor_GetBaneAgainst", AtLeast(1));
    // Pushes a number on every path, so a script can multiply by the result without testing for
    // nil. The fallback of 1 leaves damage unchanged: 8 times 1 is still 8.
    lua_pushnumber(L, actor ? actor->GetBaneOfTarget(ToID(L, 1)) : 1.0);
    return 1;
}

int Hook_Actor_SwapWeaponsWith(lua_State* L)
{
    Actor* actor = kActive.Enter(L, "Actor_SwapWeaponsWith", AtLeast(1));
    if(!actor) return 0;
    // The other side is passed on as a bare ID, not looked up through ActorByID first, so
    // resolving it is left to the method.
    actor->SwapWeaponsWith(ToID(L, 1));
    return 0;
}

int Hook_Actor_PushWeapon(lua_State*)
{
    Actor* actor = kActive.Object();
    // Pushes even when there is no actor or no weapon, so each call adds one entry and the script
    // can undo it in the same way every time. Until then the active object is not an actor, and
    // the functions that need an active actor will find none.
    PushActive(actor ? actor->GetWeapon() : nullptr);
    return 0;
}

// The level is needed by both modes and is fetched first. Only the mode "ByPath", in any case, is
// special; every other text, and a null one, means an image of the active actor.
int Hook_Actor_OverridePortrait(lua_State* L)
{
    if(!HasArgs(L, "Actor_OverridePortrait", AtLeast(2))) return 0;
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    if(!level) return 0;
    const char* mode = ToText(L, 1);
    const char* value = ToText(L, 2);
    if(mode && !strcasecmp(mode, "ByPath"))
    {
        DataLibrary* library = DataLibrary::Fetch();
        // Without a library or a path the portrait is set to null rather than left as it was.
        level->SetActivePortrait(library && value ? library->GetBitmap(value) : nullptr);
        return 0;
    }
    // Looked up only after the path mode has returned, so "ByPath" works with no active actor.
    Actor* actor = kActive.Need("Actor_OverridePortrait");
    if(!actor) return 0;
    // The value is looked up among the actor's own images, which the "Image" property registers by
    // name and path, so that has to come first.
    level->SetActivePortrait(actor->GetImageRef(value));
    return 0;
}
}

void Actor::HookToLuaState(lua_State* L)
{
    // Static, so the entries outlive this call. The two property functions have no signature here
    // because each row of their tables carries its own.
    static const LuaHook xFunctions[] = {
        {"Actor_Spawn", &Hook_Actor_Spawn, "name: text -> nothing",
         "Makes an actor of this name, registers it with the entity manager and makes it the active object."},
        {"Actor_ExistsWithName", &Hook_Actor_ExistsWithName, "name: text -> bool",
         "Whether an actor of this name (without case) is among the entities."},
        {"Actor_PathTo", &Hook_Actor_PathTo, "room: text -> nothing",
         "Adds a move to the named room to the active actor's instructions."},
        {"Actor_SetProperty", &Hook_Actor_SetProperty},
        {"Actor_GetProperty", &Hook_Actor_GetProperty},
        {"Actor_FlagTurnComplete", &Hook_Actor_FlagTurnComplete, "-> nothing",
         "Marks the acting actor's turn as spent."},
        {"Actor_TripWakeup", &Hook_Actor_TripWakeup, "-> nothing",
         "Raises the wake-up flag that the turn loop reads after an actor's script."},
        {"Actor_IsXHostileToY", &Hook_Actor_IsXHostileToY, "x: id, y: id -> bool",
         "Whether the actor with ID x is hostile to the actor with ID y (false when either is missing)."},
        {"Actor_PrintMessage", &Hook_Actor_PrintMessage,
         "text: text | code: int, self: bool, a: text, b: text -> nothing",
         "With one argument prints the text to the level's console; with four, prints the acting actor's message of "
         "that code built from the two texts."},
        {"Actor_OverridePortrait", &Hook_Actor_OverridePortrait, "mode: text, value: text -> nothing",
         "Sets the room level's portrait: with \"ByPath\" the image at that path, otherwise the active actor's image "
         "of that name."},
        {"Actor_PickUpItem", &Hook_Actor_PickUpItem, "item: text -> nothing",
         "The acting actor picks up the named item from its room, which spends its turn."},
        {"Actor_UseItem", &Hook_Actor_UseItem, "item: text [, target: id] -> nothing",
         "The acting actor uses the named item, on the actor with that ID when given, which spends its turn."},
        {"Actor_DropEverything", &Hook_Actor_DropEverything, "-> nothing",
         "The active actor drops all it carries into its room."},
        {"Actor_GetBaneAgainst", &Hook_Actor_GetBaneAgainst, "target: id -> number",
         "The active actor's damage factor against the actor with that ID (1 without an active actor)."},
        {"Actor_SwapWeaponsWith", &Hook_Actor_SwapWeaponsWith, "other: id -> nothing",
         "The active actor and the actor with that ID exchange weapons."},
        {"Actor_PushWeapon", &Hook_Actor_PushWeapon, "-> nothing",
         "Pushes the active actor's weapon (or nothing) as the active object."},
    };
    RegisterHookTable(L, xFunctions);
}
