// The prediction boxes and the cluster whose boxes are being built.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

struct TargetCluster;

struct CombatPrediction
{
    TargetCluster* rPredictionTargetCluster = nullptr;
    RecordList mPredictionBoxes{true};
};
