// The application queue and the floating texts the applications make.
#pragma once

#include "CoreClasses/LinkedLists/RecordList.h"

struct ApplicationPack;

struct CombatApplications
{
    int mTextScatterCounter = 0;
    RecordList mApplicationQueue{true};
    ApplicationPack* rCurrentApplication = nullptr;
    RecordList mTextPacks{true};
};
