/*
 * Carries out one scripted order on one tile-map actor. A setter wipes the parameters and stores
 * an instruction with its values, and SetSubjectByName records the actor's ID; the two may come in
 * either order. Update then finds the actor by that ID, runs the instruction and sets mIsComplete,
 * which IsComplete reports. Some orders finish in a single update, while moves and party orders
 * can run over many. Orders that take up the actor's turn are flagged on the actor at the end of
 * Update, so that a further order has to wait.
 */
#include "Classes/Events/ActorEvent.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Managers/Game/EntityManager.h"

#include <cstdio>
#include <cstring>

ActorEvent::ActorEvent() : mParameters() { memset(&mParameters, 0, sizeof(mParameters)); }

bool ActorEvent::IsOfType(int type) { return type == kTypeRootEvent || type == kTypeActorEvent; }

bool ActorEvent::IsComplete()
{
    // An event without a subject counts as done, since Update does nothing for it and it could
    // otherwise never finish.
    if(mSubjectID == 0) return true;
    return mIsComplete;
}

// Looks the subject up each update; an order is carried out only when the
// actor has not taken one yet this tick.
void ActorEvent::Update()
{
    if(mSubjectID == 0) return;
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities ? entities->GetEntityI(mSubjectID) : nullptr;
    // An actor that has left the map ends the event instead of holding it open.
    if(!entity || !entity->IsOfType(kTypeTilemapActor))
    {
        mIsComplete = true;
        return;
    }
    auto* actor = static_cast<TilemapActor*>(entity);
    // The event stays incomplete here and tries again at the next update.
    if(!actor->CanHandleInstructions()) return;

    Parameters& p = mParameters;
    // Left false by orders such as the special frame or despawn setting, which do not use up the
    // actor's turn.
    bool flagHandled = false;
    switch(mInstruction)
    {
    case INSTRUCTION_FACE:
        // An empty name selects the direction form, which works because BeginInstruction clears
        // the name. If the named target cannot be found, the facing stays and the order still
        // ends.
        if(p.mName[0])
        {
            RootEntity* other = entities->GetEntity(p.mName);
            if(other && other->IsOfType(kTypeTilemapActor))
            {
                auto* target = static_cast<TilemapActor*>(other);
                actor->SetFacing(TilemapActor::GetBestFacing(actor->GetWorldX(), actor->GetWorldY(),
                                                             target->GetWorldX(), target->GetWorldY()));
            }
        }
        else
        {
            actor->SetFacing(GetFacingFromDirection(p.mX, p.mY));
        }
        mIsComplete = true;
        flagHandled = true;
        break;
    case INSTRUCTION_TELEPORT:
        actor->SetPositionByPixel(static_cast<float>(p.mX), static_cast<float>(p.mY));
        // A depth of -1 keeps the collision depth the actor already has.
        if(p.mDepth != -1) actor->SetCollisionDepth(p.mDepth);
        mIsComplete = true;
        flagHandled = true;
        break;
    case INSTRUCTION_MOVETO:
        // The move is called again on each update the actor can take it, until it reports that it
        // is finished.
        mIsComplete = actor->HandleMoveTo(p.mX, p.mY, p.mSpeed);
        flagHandled = true;
        break;
    case INSTRUCTION_MOVEAMOUNT:
        mIsComplete = actor->HandleMoveAmount(p.mMoveX, p.mMoveY);
        flagHandled = true;
        break;
    case INSTRUCTION_STOP:
        actor->StopMoving();
        mIsComplete = true;
        flagHandled = true;
        break;
    case INSTRUCTION_SPECIALFRAME:
        actor->ActivateSpecialFrame(p.mName);
        // Done here because this order does not set flagHandled and so skips the reset at the end.
        actor->SetOverrideDepth(-2.0f);
        mIsComplete = true;
        break;
    case INSTRUCTION_FLASHWHITE:
        actor->SetReserveFrame(p.mName);
        actor->ActivateFlashwhite();
        mIsComplete = true;
        flagHandled = true;
        break;
    case INSTRUCTION_RESETMOVETIMER:
        actor->SetMoveTimer(0);
        actor->SetAutoAnimateFastFlag(true);
        mIsComplete = true;
        break;
    case INSTRUCTION_AUTODESPAWN:
        actor->SetAutoDespawn(true);
        mIsComplete = true;
        break;
    case INSTRUCTION_MOVETOFACING:
        mIsComplete = actor->HandleMoveTo(p.mX, p.mY, p.mSpeed);
        // Set after the move so that the requested facing is the one that stands, even if moving
        // turned the actor.
        actor->SetFacing(GetFacingFromDirection(p.mFaceX, p.mFaceY));
        flagHandled = true;
        break;
    case INSTRUCTION_MERGEPARTY:
    {
        // The followers take the leader's trail for 80 updates; the 81st ends it.
        AdventureLevel* level = AdventureLevel::Fetch();
        p.mCounter--;
        if(p.mCounter > 0 && level) level->MovePartyMembers();
        mIsComplete = p.mCounter <= 0;
        break;
    }
    case INSTRUCTION_AUTOFOLDPARTY:
    {
        AdventureLevel* level = AdventureLevel::Fetch();
        // Without a level there is no party to fold, so the order ends at once.
        mIsComplete = !level || level->AutofoldPartyMembers();
        break;
    }
    case INSTRUCTION_DELAYMOVETIMER:
        actor->SetNegativeMoveTimer(p.mCounter);
        mIsComplete = true;
        break;
    // An unknown instruction is finished immediately and cannot hold up the script.
    default: mIsComplete = true; break;
    }
    if(flagHandled)
    {
        actor->FlagHandledInstruction();
        // -2 removes a fixed depth, so the actor sorts by its position again.
        actor->SetOverrideDepth(-2.0f);
    }
}

// Keeps the ID and not the pointer, as the actor may be gone by the time Update runs. When the
// name is not found, the earlier subject remains.
void ActorEvent::SetSubjectByName(const char* name)
{
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities && name ? entities->GetEntity(name) : nullptr;
    if(entity && entity->IsOfType(kTypeTilemapActor))
    {
        mSubjectID = entity->GetID();
        return;
    }
    fprintf(stderr, "ActorEvent:SetTargetByName - Error, unable to locate TilemapActor %s.\n", name ? name : "NULL");
}

// Must come first in a setter: it zeroes all parameters, so values stored before it would be lost.
void ActorEvent::BeginInstruction(int instruction)
{
    mInstruction = instruction;
    memset(&mParameters, 0, sizeof(mParameters));
}

void ActorEvent::StoreName(const char* name, int letters)
{
    mParameters.mName[0] = '\0';
    if(!name) return;
    // The extra one is for the terminator; longer names are cut to the given number of letters.
    snprintf(mParameters.mName, static_cast<size_t>(letters) + 1, "%s", name);
}

void ActorEvent::SetFaceDirection(int x, int y)
{
    BeginInstruction(INSTRUCTION_FACE);
    mParameters.mX = x;
    mParameters.mY = y;
}

// A null name is stored as empty, so Update takes the direction form with 0, 0 and the actor faces
// South.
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

// Only the signs matter, with y growing downwards: (5, -2) gives 1 for NE and (-1, 0) gives 6 for
// West. No direction at all gives 4, South.
int ActorEvent::GetFacingFromDirection(int dx, int dy)
{
    if(dx < 0) return dy < 0 ? 7 : (dy > 0 ? 5 : 6);
    if(dx > 0) return dy < 0 ? 1 : (dy > 0 ? 3 : 2);
    return dy < 0 ? 0 : 4;
}
