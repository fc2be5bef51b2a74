#include "Classes/Entities/Actor/Actor.h"

int Actor::xInstruction = -1;

Actor::Actor() : mIsPlayerControlled(false) { mType = 1002; }
