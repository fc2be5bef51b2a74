// An action a screen transition runs at full black.
#pragma once

#include "Classes/Root/RootObject.h"

class RootExecutor : public RootObject
{
public:
    RootExecutor() { mType = kTypeExecutorFirst; }
    virtual void Execute() {}
};
