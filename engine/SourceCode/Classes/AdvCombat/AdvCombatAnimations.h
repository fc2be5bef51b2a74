// The registered combat animations, kept across battles.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

struct CombatAnimations
{
    RecordList mCombatAnimations{true};
};
