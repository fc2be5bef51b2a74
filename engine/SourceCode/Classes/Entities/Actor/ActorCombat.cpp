// How actors of the room levels fight: the pools and their thresholds, the
// attack roll, defeat, confusion and getting back up.
#include "Classes/Entities/Actor/Actor.h"

#include "Classes/Inventory/InventoryItem.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Managers/Game/EntityManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

// Keeps an actor's pools within bounds and turns an attack into a roll, damage and, at zero
// health, a defeat. The health and willpower setters call RespondToKilled or RespondToConfounded
// themselves when the pool runs out, so their callers need not test for it. Both responses end in
// Vanish unless mPersistsWhenDowned keeps the actor in its room, where Revive can get it up again.
// AttackTarget uses SetHealth only for a survivor and runs a kill itself, so that the defeat is
// announced.
void CombatStats::Clear() { *this = CombatStats(); }

void CombatStats::Set(int health, int willpower, int stamina, int attack, int defense, int accuracy)
{
    mHealthMax = mHealth = std::max(health, 1);
    mWillPowerMax = mWillPower = std::max(willpower, 1);
    mStaminaMax = mStamina = std::max(stamina, 1);
    mAttack = attack;
    mDefense = defense;
    mAccuracy = accuracy;
}

// ---- Pools ----------------------------------------------------------------------------------------
void Actor::SetCombatStatistics(const CombatStats& stats)
{
    // Reads the caller's maximum before the copy is raised to 1: a health maximum of 0 means no
    // combat statistics, though mStats then holds 1.
    mHasCombatStats = stats.mHealthMax > 0;
    mStats = stats;
    mStats.mHealthMax = std::max(mStats.mHealthMax, 1);
    mStats.mWillPowerMax = std::max(mStats.mWillPowerMax, 1);
    mStats.mStaminaMax = std::max(mStats.mStaminaMax, 1);
}

void Actor::SetHealth(int health)
{
    // The old value decides whether the maximum applies. With a maximum of 10 and health 15 from
    // SetHealthBypass, a hit down to 12 stays 12, while SetHealth(20) gives 10.
    const int old = mStats.mHealth;
    mStats.mHealth = std::max(health, 0);
    if(mStats.mHealth >= mStats.mHealthMax && health >= old) mStats.mHealth = mStats.mHealthMax;
    if(mStats.mHealth <= 0) RespondToKilled(true);
}

// Skips the cap at the maximum, so health may stand above it; zero or less still counts as a
// defeat.
void Actor::SetHealthBypass(int health)
{
    mStats.mHealth = std::max(health, 0);
    if(mStats.mHealth <= 0) RespondToKilled(true);
}

void Actor::SetWillPower(int willpower)
{
    const int old = mStats.mWillPower;
    // Willpower may sink below zero, but no further than -5.
    mStats.mWillPower = std::min(std::max(willpower, -5), mStats.mWillPowerMax);
    // Any real loss restarts the regeneration count; a value the clamp leaves unchanged does not.
    if(mStats.mWillPower < old) mWillPowerRegen = 0;
    // Fires only on crossing from above zero, so further losses from 0 down to -5 do not confound
    // the actor again.
    if(old > 0 && mStats.mWillPower <= 0) RespondToConfounded(true);
}

// The inner max keeps the upper bound from falling below the lower one, which std::clamp requires.
void Actor::SetStamina(int stamina) { mStats.mStamina = std::clamp(stamina, 0, std::max(mStats.mStaminaMax, 0)); }

// ---- Banes ----------------------------------------------------------------------------------------
void Actor::AddBane(const char* name)
{
    // A std::string cannot be built from null, so a null name is ignored. Duplicates are stored
    // but change no answer of HasBane.
    if(name) mBanes.emplace_back(name);
}

bool Actor::HasBane(const char* name) const
{
    if(!name) return false;
    for(const std::string& bane : mBanes)
        if(bane == name) return true;
    return false;
}

// Walks the weapon's bane list in order and returns the value of the first name the target has;
// later matches are not combined with it. Entries of 1.5 and 2.0 that both match give 1.5. Without
// a weapon, a target or a match the result is 1.0.
float Actor::GetBaneOfTarget(uint32_t id)
{
    Actor* target = FetchByID(id);
    if(!mWeapon || !target) return 1.0f;
    AmberLinkedList* banes = mWeapon->GetBaneList();
    for(int i = 0; i < banes->GetListSize(); i++)
    {
        const char* name = banes->GetNameOfElementBySlot(i);
        if(target->HasBane(name)) return *static_cast<float*>(banes->GetElementBySlot(i));
    }
    return 1.0f;
}

// ---- The attack -----------------------------------------------------------------------------------
void Actor::AttackTarget(uint32_t id)
{
    // The turn is spent before the lookup, so an id that finds no actor, or finds this one, still
    // costs it. The overload taking a pointer returns without spending anything in those cases.
    mHandledTurn = true;
    xInstruction = kInstructionSpent;
    Actor* target = FetchByID(id);
    if(target && target != this) AttackTarget(target);
}

void Actor::AttackTarget(Actor* target)
{
    if(!target || target == this) return;
    const bool print = rCurrentRoom && rCurrentRoom->IsPlayerPresent();
    mHandledTurn = true;
    xInstruction = kInstructionSpent;

    // Writes only if the player is in the attacker's room; the fight itself runs the same unseen.
    auto write = [print](const std::string& line) {
        if(!print) return;
        BrackenholdLevel::AppendToConsoleStatic(line.c_str());
        if(xPrintPaddingLines) BrackenholdLevel::AppendToConsoleStatic(" ");
    };
    // Names go in as text: neither is ever read as a format.
    const std::string me = GetName() ? GetName() : "";
    const std::string them = target->GetName() ? target->GetName() : "";
    const bool mine = IsPlayerControlled();
    // With mine and theirs both false, neither side is the player and the wording names both
    // actors.
    const bool theirs = !mine && target->IsPlayerControlled();
    const int accuracy = mStats.mAccuracy;
    const int weaponAccuracy = mWeapon ? mWeapon->GetAccuracyBonus() : 0;
    const int die = rand() % 10 + 1;
    const int defense = target->mStats.mDefense;
    const int weaponDefense = target->GetWeaponDefenseBonus();
    // The die gives 1 to 10 and a tie hits: accuracy 2, weapon 1 and die 4 make 7, enough against
    // defense 5 plus weapon defense 2.
    const bool hit = accuracy + weaponAccuracy + die >= defense + weaponDefense;

    char rolls[128];
    snprintf(rolls, sizeof(rolls), "! (%i + %i + %i) vs (%i + %i): %s", accuracy, weaponAccuracy, die, defense,
             weaponDefense, hit ? "Hit!" : "Miss!");
    std::string roll = mine ? "You attack " + them : theirs ? me + " attacks you" : me + " attacks " + them;
    write(roll + rolls);

    if(!hit)
    {
        if(mine) write("Your attack missed " + them + ".");
        else if(theirs) write(me + "'s attack missed you.");
        else write(me + "'s attack missed " + them + ".");
        return;
    }

    // 2 to 4 points plus the weapon's attack power: a weapon of power 3 deals 5 to 7.
    const int damage = rand() % 3 + 2 + (mWeapon ? mWeapon->GetAttackPower() : 0);
    const int remaining = std::max(target->mStats.mHealth - damage, 0);
    const std::string dealt = std::to_string(damage);
    const std::string left = " (" + std::to_string(remaining) + " remaining)";
    if(mine) write("You deal " + dealt + " damage to " + them + "." + left);
    else if(theirs) write(me + " deals " + dealt + " damage to you." + left);
    else write(me + " deals " + dealt + " damage to " + them + "." + left);

    // A kill runs the defeat once, with its line: not silently first.
    if(remaining > 0)
    {
        target->SetHealth(remaining);
        return;
    }
    // Written directly because SetHealth(0) would defeat the target silently and set mDefeated,
    // after which the call below could print nothing for an actor that vanishes.
    target->mStats.mHealth = 0;
    target->RespondToKilled(false);
}

// ---- Defeat, confusion, recovery ------------------------------------------------------------------
void Actor::RespondToKilled(bool silent)
{
    if(mPersistsWhenDowned)
    {
        // The actor stays in its room and counts as stunned while this is above zero; a further
        // defeat sets it back to 15.
        mTurnsToRecovery = 15;
        if(!silent) PrintByCode(6, true, GetName(), nullptr, nullptr);
        return;
    }
    Vanish(silent, true);
}

void Actor::RespondToConfounded(bool silent)
{
    if(mPersistsWhenDowned)
    {
        if(!silent) PrintByCode(15, true, GetName(), nullptr, nullptr);
        return;
    }
    // A confounded actor wanders off: nothing of it stays in the first-person view.
    Vanish(silent, false);
}

void Actor::Vanish(bool silent, bool leaveRemnant)
{
    // Gone already: a second defeat changes nothing.
    if(mDefeated) return;
    // Set before the steps below, so a defeat triggered again while they run returns at once.
    mDefeated = true;
    // Gone from the first-person view: a fallen actor's picture fades where it stood.
    if(leaveRemnant) VisualLevel::LeaveRemnant(GetID(), mViewSlot, mVisibilityTimer, GetActiveImage());
    SetSelfDestruct(true);
    if(!silent) PrintByCode(7, true, GetName(), nullptr, nullptr);
    // Comes last: the remnant and the console line above are made while the actor still has its
    // room.
    SetRoom(nullptr);
}

Actor* Actor::FetchByID(uint32_t id)
{
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities ? entities->GetEntityI(id) : nullptr;
    // The type is checked before the cast, since ids are shared with entities that are not actors.
    return (entity && entity->GetType() == kTypeActor) ? static_cast<Actor*>(entity) : nullptr;
}

void Actor::Revive(bool silent)
{
    mTurnsToRecovery = 0;
    mHandledTurn = false;
    if(!silent) PrintByCode(8, true, GetName(), nullptr, nullptr);
    mWillPowerRegen = 0;
    if(mRecoversToFull)
    {
        mStats.mHealth = mStats.mHealthMax;
        mStats.mWillPower = mStats.mWillPowerMax;
        return;
    }
    // Each pool rises to a quarter of its maximum but is never lowered, and ends at 1 at least.
    // With a maximum of 30, health 0 becomes 7 and 12 stays 12; with a maximum of 3 the quarter
    // rounds to 0 and the result is 1.
    mStats.mHealth = std::max(std::max(mStats.mHealth, mStats.mHealthMax / 4), 1);
    mStats.mWillPower = std::max(std::max(mStats.mWillPower, mStats.mWillPowerMax / 4), 1);
}
