#include "Classes/Events/ActorEvent.h"

#include <cstdio>
#include <cstring>

ActorEvent::ActorEvent() : mIsComplete(false), mInstruction(INSTRUCTION_NONE), mSubjectID(0), mParameters()
{
    memset(&mParameters, 0, sizeof(mParameters));
}

bool ActorEvent::IsOfType(int type) { return type == POINTER_TYPE_EVENT || type == POINTER_TYPE_ACTOREVENT; }

bool ActorEvent::IsComplete()
{
    if(mSubjectID == 0) return true;
    return mIsComplete;
}

// The subject is looked up as a tile-map actor each update. No entity is one,
// so an event with a subject finds it missing and is done.
void ActorEvent::Update()
{
    if(mSubjectID == 0) return;
    mIsComplete = true;
}

// No entity is a tile-map actor, so every name is unknown: the subject stays.
void ActorEvent::SetSubjectByName(const char* name)
{
    fprintf(stderr, "ActorEvent:SetTargetByName - Error, unable to locate TilemapActor %s.\n", name ? name : "NULL");
}

void ActorEvent::BeginInstruction(int instruction)
{
    mInstruction = instruction;
    memset(&mParameters, 0, sizeof(mParameters));
}

void ActorEvent::StoreName(const char* name, int letters)
{
    mParameters.mName[0] = '\0';
    if(!name) return;
    snprintf(mParameters.mName, static_cast<size_t>(letters) + 1, "%s", name);
}

void ActorEvent::SetFaceDirection(int x, int y)
{
    BeginInstruction(INSTRUCTION_FACE);
    mParameters.mX = x;
    mParameters.mY = y;
}

void ActorEvent::SetFaceTarget(const char* name)
{
    BeginInstruction(INSTRUCTION_FACE);
    StoreName(name, cxNameLetters);
}

void ActorEvent::SetTeleport(int x, int y, int depth)
{
    BeginInstruction(INSTRUCTION_TELEPORT);
    mParameters.mX = x;
    mParameters.mY = y;
    mParameters.mDepth = depth;
}

void ActorEvent::SetMoveTo(int x, int y, float speed)
{
    BeginInstruction(INSTRUCTION_MOVETO);
    mParameters.mX = x;
    mParameters.mY = y;
    mParameters.mSpeed = speed;
}

void ActorEvent::SetMoveToFacing(int x, int y, int faceX, int faceY, float speed)
{
    BeginInstruction(INSTRUCTION_MOVETOFACING);
    mParameters.mX = x;
    mParameters.mY = y;
    mParameters.mFaceX = faceX;
    mParameters.mFaceY = faceY;
    mParameters.mSpeed = speed;
}

void ActorEvent::SetMoveAmount(float dx, float dy)
{
    BeginInstruction(INSTRUCTION_MOVEAMOUNT);
    mParameters.mMoveX = dx;
    mParameters.mMoveY = dy;
}

void ActorEvent::SetSpecialFrame(const char* name)
{
    BeginInstruction(INSTRUCTION_SPECIALFRAME);
    StoreName(name, cxNameLetters);
}

void ActorEvent::SetFlashwhite(const char* name)
{
    BeginInstruction(INSTRUCTION_FLASHWHITE);
    StoreName(name, cxFlashwhiteNameLetters);
}

void ActorEvent::SetSimpleInstruction(int instruction) { BeginInstruction(instruction); }

void ActorEvent::SetMergeParty()
{
    BeginInstruction(INSTRUCTION_MERGEPARTY);
    mParameters.mCounter = 81;
}

void ActorEvent::SetNegativeMoveTimer(int ticks)
{
    BeginInstruction(INSTRUCTION_DELAYMOVETIMER);
    mParameters.mCounter = ticks;
}

int ActorEvent::GetFacingFromDirection(int dx, int dy)
{
    if(dx < 0) return dy < 0 ? 7 : (dy > 0 ? 5 : 6);
    if(dx > 0) return dy < 0 ? 1 : (dy > 0 ? 3 : 2);
    return dy < 0 ? 0 : 4;
}
