// How the running battle ends: its rules, the resolution sequence and the
// rewards still to pay out.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

#include <vector>

// How a battle ends.
enum ResolutionSequence
{
    ADVCOMBAT_RESOLUTION_NONE = 0,
    ADVCOMBAT_RESOLUTION_VICTORY = 1,
    ADVCOMBAT_RESOLUTION_DEFEAT = 2,
    ADVCOMBAT_RESOLUTION_RETREAT = 3,
    ADVCOMBAT_RESOLUTION_SURRENDER = 4,
};

struct CombatResolution
{
    bool mIsUnwinnable = false;
    bool mIsUnloseable = false;
    bool mIsUnretreatable = false;
    bool mIsUnsurrenderable = false;
    int mResolutionTimer = 0;
    int mResolutionStage = 0;
    int mResolutionSequence = ADVCOMBAT_RESOLUTION_NONE;
    // Still to pay out (experience, job points, platina, doctor-bag
    // charges), then the same four as the battle's totals.
    int mRewards[8] = {};
    RecordList mVictoryDrops{true};
    RecordList mVictoryItemDisplays{true};
    // Where the field music stood when the battle took it over: one position
    // for a plain level's track, one per layer track of a layered level.
    std::vector<float> mRememberedPositions;
};

// The slots of CombatResolution::mRewards.
enum CombatReward
{
    ADVCOMBAT_REWARD_XP = 0,
    ADVCOMBAT_REWARD_JP = 1,
    ADVCOMBAT_REWARD_PLATINA = 2,
    ADVCOMBAT_REWARD_DOCTOR = 3,
    ADVCOMBAT_REWARD_TOTALS = 4, // added to a slot above: that reward's total
};

// Lengths of the resolution sequences' stages, in ticks.
namespace advcombat
{
constexpr int cxVictoryStageTicks[5] = {42, 30, 30, 0, 30}; // stage 3 waits for a key
constexpr int cxVictoryStageTally = 3;
constexpr int cxVictoryStageEnd = 5;
constexpr int cxTallyTicks = 45;
constexpr int cxVictoryItemFadeTicks = 15;
constexpr int cxDefeatTicks = 180;
constexpr int cxRetreatTicks = 30;
}
