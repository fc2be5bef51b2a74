// The combatants and what the controller keeps for them: the party (kept
// across battles but for the combat party), the enemies and effects of the
// running battle, the built-in abilities, the options and the ending scripts.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"
#include "Global/Utilities.h"

#include <cstdint>

class AdvCombatAbility;
class AdvCombatEntity;
class AliasStorage;

// The roster owns the members; the two parties refer to them.
struct CombatParty
{
    RecordList mrActiveParty{false};
    RecordList mrCombatParty{false};
    RecordList mPartyRoster{true};
};

// The registry owns the enemies; the three groups refer to them and are
// emptied first.
struct CombatEnemies
{
    uint32_t mNextEnemyID = 0;
    AdvCombatEntity* rKnockoutEntity = nullptr;
    RecordList mrEnemyCombatParty{false};
    RecordList mrEnemyReinforcements{false};
    RecordList mrEnemyGraveyard{false};
    RecordList mEnemyRoster{true};
};

struct CombatEffects
{
    bool mEffectReferencesStale = false;
    RecordList mEffectList{true};
    RecordList mRemovedEffectList{true};
};

// Owned; made with the controller, deleted by Disassemble.
struct CombatBuiltIns
{
    AdvCombatAbility* mSysAbilityPassTurn = nullptr;
    AdvCombatAbility* mSysAbilityRetreat = nullptr;
    AdvCombatAbility* mSysAbilitySurrender = nullptr;
    AliasStorage* mEnemyAliases = nullptr;
};

struct CombatOptions
{
    bool mAutoUseDoctorBag = true;
    bool mTouristMode = false;
    bool mIsMemoryCursor = true;
};

// Owned paths and music name; the last three scripts are per battle.
struct CombatScripts
{
    char* mStandardRetreatScript = nullptr;
    char* mStandardDefeatScript = nullptr;
    char* mStandardVictoryScript = nullptr;
    char* mRetreatScript = nullptr;
    char* mDefeatScript = nullptr;
    char* mVictoryScript = nullptr;
    char* mDefaultCombatMusic = InitializeString("%s", "Null");
    float mCombatMusicStart = 0.0f;
};
