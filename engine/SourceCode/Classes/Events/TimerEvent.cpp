/*
 * Counts mTicks down by one each Update and completes once it drops below 1.
 */
#include "Classes/Events/TimerEvent.h"

TimerEvent::TimerEvent() {}

bool TimerEvent::IsOfType(int type) { return type == kTypeRootEvent || type == kTypeTimerEvent; }

bool TimerEvent::IsComplete() { return mTicks < 1; }

void TimerEvent::Update() { mTicks--; }
