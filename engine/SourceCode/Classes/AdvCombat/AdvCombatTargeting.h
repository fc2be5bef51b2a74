// The target clusters of the running battle and the ability chosen to hit one.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

class AdvCombatAbility;
struct TargetCluster;

struct CombatTargeting
{
    int mTargetClustersCreated = 0;
    bool mIsSelectingTargets = false;
    int mHighlightedCluster = 0;
    int mTargetBlinkTimer = 0;
    RecordList mTargetClusters{true};
    AdvCombatAbility* rActiveAbility = nullptr;
    TargetCluster* rActiveTargetCluster = nullptr;
};
