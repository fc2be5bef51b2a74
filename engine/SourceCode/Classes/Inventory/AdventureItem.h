// One thing the party carries. Only the parts the combatants use are here so
// far: the name, the statistics bonus, the tags and the weapon's attack
// animation and sounds.
#pragma once

#include "Classes/AdvCombat/CombatStatistics.h"
#include "Classes/Root/RootObject.h"

struct lua_State;
class AmberBitmap;
class AmberLinkedList;

class AdventureItem : public RootObject
{
public:
    AdventureItem();
    ~AdventureItem() override;

    const char* GetName() const { return mLocalName; }
    // A null name is ignored.
    void SetName(const char* name);

    // Statistics bonus given to the wearer.
    int GetStatistic(int index) const { return mStatistics.GetStatByIndex(index); }
    void SetStatistic(int index, int value) { mStatistics.SetStatByIndex(index, value); }
    // Adds all 25 bonuses into the total.
    void AppendToStatsPack(CombatStatistics& total) const { total.AddStatistics(mStatistics); }

    // Tags: counts by name, compared exactly.
    void AddTag(const char* name);
    void RemoveTag(const char* name);
    int GetTagCount(const char* name);

    // What the combat plays when this equipment attacks; none when unset.
    const char* GetEquipmentAttackAnimation() const { return mAttackAnimation; }
    const char* GetEquipmentAttackSound() const { return mAttackSound; }
    const char* GetEquipmentCriticalSound() const { return mCriticalSound; }
    void SetEquipmentAttackAnimation(const char* text);
    void SetEquipmentAttackSound(const char* text);
    void SetEquipmentCriticalSound(const char* text);

    // The icon shown for the item; none until one is set.
    AmberBitmap* GetIconImage() const { return rIconImage; }

    static void HookToLuaState(lua_State* L);

private:
    char* mLocalName = nullptr;
    CombatStatistics mStatistics;
    AmberLinkedList* mTagList;
    char* mAttackAnimation = nullptr;
    char* mAttackSound = nullptr;
    char* mCriticalSound = nullptr;
    AmberBitmap* rIconImage = nullptr;
};
