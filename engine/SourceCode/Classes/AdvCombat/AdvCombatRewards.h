// How the running battle ends: its rules, the resolution sequence and the
// rewards still to pay out.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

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
    int mRewards[8] = {};
    RecordList mVictoryDrops{true};
    RecordList mVictoryItemDisplays{true};
};
