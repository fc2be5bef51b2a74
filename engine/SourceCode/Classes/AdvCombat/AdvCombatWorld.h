// The field actors that took part in the battle start.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

struct CombatWorld
{
    RecordList mWorldReferences{true};
};
