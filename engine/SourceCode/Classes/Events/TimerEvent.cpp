#include "Classes/Events/TimerEvent.h"

TimerEvent::TimerEvent()
{}

bool TimerEvent::IsOfType(int type) { return type == POINTER_TYPE_EVENT || type == POINTER_TYPE_TIMEREVENT; }

bool TimerEvent::IsComplete() { return mTicks < 1; }

void TimerEvent::Update() { mTicks--; }
