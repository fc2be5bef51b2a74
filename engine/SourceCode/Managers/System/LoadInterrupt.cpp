#include "Managers/System/LoadInterrupt.h"

#include "Global/Global.h"

LoadInterrupt::LoadInterrupt() : mSuppressed(false), mAwaitingKeypress(false), mExpectedCalls(0), mCallCount(0) {}

LoadInterrupt* LoadInterrupt::Fetch() { return Global::Shared()->mLoadInterrupt; }

void LoadInterrupt::Init() {}

void LoadInterrupt::Reset(int expectedCalls)
{
    mExpectedCalls = expectedCalls;
    mCallCount = 0;
}

void LoadInterrupt::Finish() {}
