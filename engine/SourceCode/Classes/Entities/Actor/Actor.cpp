/*
 * Moves an actor between rooms and plays its turns. HandleTurnUpdate may be called several times
 * in one turn: it picks the next instruction from stun, queue, override script, player input or AI
 * script, and HandleInstruction carries it out, charging stamina for flight. mHandledTurn closes
 * the turn until HandleEndOfTurn opens it again and regenerates points. Scripts and player input
 * hand over their choice through the static xInstruction, which all actors share, so it is put
 * back to -1 after use. SetRoom keeps the actor's room pointer and the rooms' own lists in step.
 */
#include "Classes/Entities/Actor/Actor.h"

#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Global/Global.h"
#include "CoreClasses/DataList/DataList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DebugManager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

// The instruction chosen by a script or by the player; -1 means none has been given.
int Actor::xInstruction = -1;
// False until the player's turn has been set up; HandleTurnUpdate then turns it on and waits for
// an instruction.
bool Actor::xAreControlsEnabled = false;
// Cleared before a wakeup script runs. If it is set afterwards, the queue is not played this time.
bool Actor::xWakeUpFlag = false;
// Borrowed, and set only while a hostility test runs, so that IsHostileTo can tell whose disguise
// to look up.
const char* Actor::xrCorrupterCheckName = nullptr;
int Actor::xBaseFleeCost = 3;

Actor::Actor()
{
    mType = kTypeActor;
    std::fill(mQueue, mQueue + cxMaxInstructions, -1);
}

Actor::~Actor()
{
    // The room holds a pointer to this actor and must drop it before the memory goes.
    if(rCurrentRoom) rCurrentRoom->UnregisterActor(this);
    if(mIconPack)
    {
        // The level has to let go of the pack before it is deleted, or it would keep a dangling
        // pointer.
        if(BrackenholdLevel* level = BrackenholdLevel::Fetch()) level->RemoveActorPack(mIconPack);
        delete mIconPack;
    }
    DestroyEquipment();
}

namespace
{
// The three rooms a lake-bound actor may enter.
bool IsLakesideName(const char* name)
{
    if(!name) return false;
    return !strcasecmp(name, "Lakeside West") || !strcasecmp(name, "Lakeside East") ||
           !strcasecmp(name, "Lakeside Centre");
}

// Sets the check name for the length of one hostility test.
struct CheckNameScope
{
    // These scopes must not be nested: the destructor sets null rather than the name that was
    // there before.
    explicit CheckNameScope(const char* name) { Actor::xrCorrupterCheckName = name; }
    ~CheckNameScope() { Actor::xrCorrupterCheckName = nullptr; }
};
}

// ---- Position ---------------------------------------------------------------------------------
int Actor::GetQueuedInstruction(int slot) const
{
    if(slot < 0 || slot >= cxMaxInstructions) return -1;
    return mQueue[slot];
}

// An actor's own position wins over its room's. With neither, -1000 is returned, in the same way
// for Y and Z.
int Actor::GetWorldX()
{
    if(mHasOwnWorldPosition) return mWorldX;
    return rCurrentRoom ? rCurrentRoom->GetWorldX() : -1000;
}

int Actor::GetWorldY()
{
    if(mHasOwnWorldPosition) return mWorldY;
    return rCurrentRoom ? rCurrentRoom->GetWorldY() : -1000;
}

int Actor::GetWorldZ()
{
    if(mHasOwnWorldPosition) return mWorldFloor;
    return rCurrentRoom ? rCurrentRoom->GetWorldZ() : -1000;
}

void Actor::SetWorldPosition(int x, int y, int floor)
{
    mWorldX = x;
    mWorldY = y;
    mWorldFloor = floor;
    // Passing cxNoOwnFloor hands the position back to the room: the coordinates are stored but no
    // longer used.
    mHasOwnWorldPosition = floor != cxNoOwnFloor;
}

// Leaves the old room before joining the new one, so the actor is not registered in both. A null
// room takes the actor out of the level's rooms.
void Actor::SetRoom(BrackenholdRoom* room)
{
    rPreviousRoom = rCurrentRoom;
    if(rCurrentRoom) rCurrentRoom->UnregisterActor(this);
    rCurrentRoom = room;
    if(rCurrentRoom) rCurrentRoom->RegisterActor(this);
}

void Actor::SetRoomByName(const char* name)
{
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    BrackenholdRoom* room = level ? level->GetRoom(name) : nullptr;
    // An unknown name leaves the actor where it is.
    if(room) SetRoom(room);
}

// Drops both pointers to a room. It doesn't go through SetRoom, as that would store the very room
// to be forgotten as the previous one.
void Actor::ForgetRoom(BrackenholdRoom* room)
{
    if(!room) return;
    if(rPreviousRoom == room) rPreviousRoom = nullptr;
    if(rCurrentRoom == room)
    {
        room->UnregisterActor(this);
        rCurrentRoom = nullptr;
    }
}

// ---- Instructions -------------------------------------------------------------------------------
int Actor::GetInstructionFromString(const char* text)
{
    if(!text) return -1;
    static const struct
    {
        const char* mLong;
        const char* mShort;
        int mCode;
    } xWords[] = {
        {"Skip Turn", nullptr, kInstructionSkip}, {"Move North", "N", kInstructionNorth},
        {"Move East", "E", kInstructionEast},     {"Move South", "S", kInstructionSouth},
        {"Move West", "W", kInstructionWest},     {"Move Up", "U", kInstructionUp},
        {"Move Down", "D", kInstructionDown},
    };
    // "Skip Turn" has no short form, so the short word is tested for null before it is compared.
    for(const auto& word : xWords)
        if(!strcasecmp(text, word.mLong) || (word.mShort && !strcasecmp(text, word.mShort))) return word.mCode;
    DebugManager::ForcePrint("Actor:GetInstructionFromString - Error: Unknown instruction %s\n", text);
    return -1;
}

void Actor::AppendInstruction(int code)
{
    // -1 is what GetInstructionFromString answers for unknown text and also marks a free slot, so
    // it must not enter the queue.
    if(code == -1) return;
    if(mQueueCount >= cxMaxInstructions)
    {
        DebugManager::ForcePrint("Actor:AppendInstruction - Failed, instruction list too long.\n");
        return;
    }
    mQueue[mQueueCount++] = code;
}

void Actor::AppendInstructionS(const char* text) { AppendInstruction(GetInstructionFromString(text)); }

void Actor::WipeInstructions()
{
    std::fill(mQueue, mQueue + cxMaxInstructions, -1);
    mQueueCount = 0;
}

void Actor::HandleInstructionS(const char* text) { HandleInstruction(GetInstructionFromString(text)); }

// Needs a queue that isn't empty; callers test mQueueCount first. The instruction is taken out
// before it is handled, so anything that changes the queue meanwhile works on the shortened one.
void Actor::PopInstruction()
{
    const int code = mQueue[0];
    for(int i = 1; i < cxMaxInstructions; i++) mQueue[i - 1] = mQueue[i];
    mQueue[cxMaxInstructions - 1] = -1;
    mQueueCount--;
    HandleInstruction(code);
    // A queued step uses up the turn even if the move failed, whereas HandleInstruction alone
    // would leave it open.
    mHandledTurn = true;
}

// Carries out one instruction. mHandledTurn is set when the actor moves, skips or is too tired to
// flee; an unknown code or a blocked way leaves it as it was, so a player may choose again.
void Actor::HandleInstruction(int code)
{
    // Ends the turn like a skip, but without printing; callers print their own message first.
    if(code == kInstructionSpent)
    {
        mHandledTurn = true;
        mLastInstruction = 0;
        return;
    }
    if(code == kInstructionSkip)
    {
        mHandledTurn = true;
        mLastInstruction = 0;
        PrintByCode(14, true, GetName(), nullptr, nullptr);
        return;
    }
    if(code < kInstructionNorth || code > kInstructionDown)
    {
        DebugManager::ForcePrint("Error: Instruction code %i cannot be handled.\n", code);
        return;
    }
    if(!rCurrentRoom) return;
    mLastMoveWasFlight = false;

    // Leaving a room that holds a hostile is a flight, paid for before the
    // way out is looked at: a flight toward no exit, or toward a room the
    // lake rule forbids, leaves the turn open and the stamina spent.
    if(mRequiresStamina)
    {
        bool hostile;
        {
            // The inner block ends the name's lifetime right after the test, before messages or
            // room responses can run.
            CheckNameScope check(GetName());
            hostile = rCurrentRoom->HasHostileEntity(mTeam);
        }
        if(hostile)
        {
            if(mStats.mStamina < DetermineFleeCost())
            {
                mHandledTurn = true;
                mLastInstruction = 0;
                PrintByCode(13, true, GetName(), nullptr, nullptr);
                return;
            }
            // Stays set through the room responses below, so they can tell a flight from a plain
            // move, and is cleared on each way out.
            mLastMoveWasFlight = true;
            mStats.mStamina -= DetermineFleeCost();
        }
    }

    // Movement codes lie one above the room's connection indices; the path functions add that 1
    // back.
    BrackenholdRoom* target = rCurrentRoom->GetConnection(code - 1);
    if(!target)
    {
        mLastMoveWasFlight = false;
        return;
    }
    if(mIsLakeBound && !IsLakesideName(target->GetName()))
    {
        mLastMoveWasFlight = false;
        BrackenholdLevel::AppendToConsoleStatic("You cannot move away from the lake in your current form.");
        return;
    }

    // Kept because SetRoom overwrites rCurrentRoom, and the old room must still hear of the exit.
    BrackenholdRoom* old = rCurrentRoom;
    SetRoom(target);
    mHandledTurn = true;
    mLastInstruction = code;
    // Entry is answered before exit, and by then the actor is already registered in the new room
    // and its turn is marked as handled.
    target->RespondToActorEntry(this, old);
    old->RespondToActorExit(this);
    mLastMoveWasFlight = false;
}

// Replaces the queue with the way to a room. If the actor is already there the queue is kept, but
// if no way is found it has been wiped. Steps beyond the queue's size are dropped, each with a
// printed error.
void Actor::AppendMoveToRoom(const char* name)
{
    if(!name || !rCurrentRoom || !strcasecmp(rCurrentRoom->GetName(), name)) return;
    WipeInstructions();
    PathInstructions* path = rCurrentRoom->GetPathTo(name);
    if(!path) return;
    for(int step : path->mSteps) AppendInstruction(step + 1);
}

// Looks up only the first step and leaves the queue alone. -1 means there is no room, no way, or
// no need to move.
int Actor::GetInstructionForMoveTo(const char* name)
{
    if(!name || !rCurrentRoom || !strcasecmp(rCurrentRoom->GetName(), name)) return -1;
    PathInstructions* path = rCurrentRoom->GetPathTo(name);
    if(!path || path->mSteps.empty()) return -1;
    return path->mSteps[0] + 1;
}

// Tells whether the actor is free to move at all. The target matters only to a lake-bound actor,
// and whether an exit leads there is not tested.
bool Actor::CanChangeRooms(const char* target)
{
    if(!rCurrentRoom || IsControlled() || IsStunned()) return false;
    if(IsTooTiredToFlee()) return false;
    if(mIsLakeBound) return IsLakesideName(target);
    return true;
}

// Uses the same tests as HandleInstruction, so both must change together; otherwise an actor could
// be cleared for a move that is then refused.
bool Actor::IsTooTiredToFlee()
{
    if(!rCurrentRoom || !mRequiresStamina) return false;
    bool hostile;
    {
        CheckNameScope check(GetName());
        hostile = rCurrentRoom->HasHostileEntity(mTeam);
    }
    // The same cost as a flight through an exit.
    return hostile && mStats.mStamina < DetermineFleeCost();
}

// ---- Hostility ----------------------------------------------------------------------------------
bool Actor::IsHostileTo(Actor* other)
{
    if(!other) return false;
    return IsHostileTo(other->GetTeam());
}

// Team 0 is hostile to nobody. Otherwise different teams are hostile, except that a disguise entry
// decides when team 1 is tested under a check name.
bool Actor::IsHostileTo(int team)
{
    if(mTeam == 0 || team == 0) return false;
    if(team == 1 && xrCorrupterCheckName && mDataList && mDataList->FetchDataEntry("iIsCorrupterMode"))
    {
        // For the check name "Guard" the key is "iDisguiseGuard". A value of 0 means hostile and
        // any other value not hostile, whatever the teams; without such a number the team rule
        // applies.
        const std::string key = std::string("iDisguise") + xrCorrupterCheckName;
        // The kind is tested first because the entry's untyped data is read as a float below.
        if(mDataList->GetEntryKind(key.c_str()) == DataList::ValueKind::Number)
        {
            const float* value = static_cast<const float*>(mDataList->FetchDataEntry(key.c_str()));
            if(value) return *value == 0.0f;
        }
    }
    return mTeam != team;
}

// ---- Obscurers and the 3D fade ------------------------------------------------------------------
void Actor::AddObscurer(uint32_t id)
{
    // Each id is kept once.
    if(!IsObscuredBy(id)) mObscurers.push_back(id);
}

void Actor::RemoveObscurer(uint32_t id)
{
    // Id 0 stands for all obscurers.
    if(id == 0)
    {
        mObscurers.clear();
        return;
    }
    mObscurers.erase(std::remove(mObscurers.begin(), mObscurers.end(), id), mObscurers.end());
}

// Drops ids the entity manager can no longer find, so an obscurer that is gone doesn't hide the
// actor for good. Without a manager the list is left alone.
void Actor::RecheckObscurers()
{
    EntityManager* entities = EntityManager::Fetch();
    if(!entities) return;
    mObscurers.erase(std::remove_if(mObscurers.begin(), mObscurers.end(),
                                    [entities](uint32_t id) { return entities->GetEntityI(id) == nullptr; }),
                     mObscurers.end());
}

bool Actor::IsObscuredBy(uint32_t id) const
{
    return std::find(mObscurers.begin(), mObscurers.end(), id) != mObscurers.end();
}

namespace
{
int CurrentTick()
{
    Global* global = Global::Shared();
    return global ? static_cast<int>(global->mTickCounter) : 0;
}
}

// Counts up by one per call and stops at 15, the fully visible end of the fade.
void Actor::IncrementVisible()
{
    mLastSeenTick = CurrentTick();
    if(mVisibilityTimer < 15) mVisibilityTimer++;
}

void Actor::DecrementVisible()
{
    // An actor already seen in this tick doesn't fade in the same tick.
    if(mLastSeenTick == CurrentTick()) return;
    if(mVisibilityTimer > 0) mVisibilityTimer--;
}

// True only in the tick right after the last sighting: seen at 100, it holds at 101 and no longer
// at 102.
bool Actor::JustBecameInvisible() { return CurrentTick() == mLastSeenTick + 1; }

// ---- Images -------------------------------------------------------------------------------------
void Actor::RegisterImageS(const char* name, const char* path)
{
    if(!name || !path) return;
    DataLibrary* library = DataLibrary::Fetch();
    // The name is registered even if no bitmap was found, and then looks up as null.
    RegisterImageP(name, library ? library->GetBitmap(path) : nullptr);
}

void Actor::RegisterImageP(const char* name, AmberBitmap* image)
{
    if(!name) return;
    mImages.push_back({name, image});
}

// Names are compared with case, and the first entry of a name wins over later ones.
AmberBitmap* Actor::GetImageRef(const char* name)
{
    if(!name) return nullptr;
    for(const NamedImage& entry : mImages)
        if(!strcmp(entry.mName.c_str(), name)) return entry.rImage;
    return nullptr;
}

// An unknown name clears the active image, which brings back the picture for the render type in
// GetActiveImage.
void Actor::SetActiveImageS(const char* name) { rActiveImage = GetImageRef(name); }

void Actor::SetActiveImageDL(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    rActiveImage = (library && path) ? library->GetBitmap(path) : nullptr;
}

AmberBitmap* Actor::GetActiveImage()
{
    if(rActiveImage) return rActiveImage;
    static const char* const xByRenderType[] = {
        nullptr,
        nullptr,
        "Root/Images/GUI/3DUI/GolemTube",
        "Root/Images/GUI/3DUI/SilverMirror",
        "Root/Images/GUI/3DUI/HarpyNest",
        "Root/Images/GUI/3DUI/Glyph",
        "Root/Images/GUI/3DUI/Coffin",
    };
    // The limit is the table's last index and must be tested before the lookup. Types 0 and 1 have
    // no picture.
    if(mRenderType > 6 || !xByRenderType[mRenderType]) return nullptr;
    DataLibrary* library = DataLibrary::Fetch();
    return library ? library->GetBitmap(xByRenderType[mRenderType]) : nullptr;
}

// ---- Setters ------------------------------------------------------------------------------------
void Actor::SetDescription(const char* text)
{
    if(text) mDescription = text;
}

// Both are stored in their fields' widths, as scripts and saves know them: a
// render type past the known ones is kept, and draws as no symbol and no image.
void Actor::SetTeam(int team) { mTeam = static_cast<uint8_t>(team); }

// The cast wraps values outside 16 bits: -1 becomes 65535, which GetActiveImage turns down as
// above 6.
void Actor::SetRenderFlag(int type) { mRenderType = static_cast<uint16_t>(type); }

void Actor::SetAIScript(const char* path) { mAIScript = path ? path : ""; }

void Actor::SetWakeupScript(const char* path) { mWakeupScript = path ? path : ""; }

void Actor::SetOverrideScript(const char* path)
{
    // The word "NULL" only clears; no path clears and, as a new path does,
    // starts the player's turn afresh.
    if(path && !strcasecmp(path, "NULL"))
    {
        mOverrideScript.clear();
        return;
    }
    mOverrideScript = path ? path : "";
    // With the flag off, the next HandleTurnUpdate goes through the set-up step again and so runs
    // the new script.
    if(mIsPlayerControlled) xAreControlsEnabled = false;
}

void Actor::SetAsPlayerAttackPhrase(const char* text)
{
    if(text) mPlayerAttackPhrase = text;
}
void Actor::SetAsEnemyAttackPhrase(const char* text)
{
    if(text) mEnemyAttackPhrase = text;
}
void Actor::SetAsNeutralAttackPhrase(const char* text)
{
    if(text) mNeutralAttackPhrase = text;
}

// Fills in names by hand instead of using the phrase as a printf format, so other percent signs
// stay plain text. With the single name "Orc", "%s hits %s" becomes "Orc hits %s"; passing a
// second name fills both.
std::string Actor::FillPhrase(const std::string& phrase, const char* first, const char* second)
{
    const char* names[2] = {first ? first : "", second ? second : ""};
    const int count = second ? 2 : 1;
    std::string out;
    int used = 0;
    for(size_t i = 0; i < phrase.size(); i++)
    {
        if(phrase[i] == '%' && i + 1 < phrase.size() && phrase[i + 1] == 's' && used < count)
        {
            out += names[used++];
            i++;
            continue;
        }
        out += phrase[i];
    }
    return out;
}

// The player's phrase gets only the victim's name and the enemy's only the attacker's, since the
// player is the other side. The neutral phrase gets attacker, then victim.
std::string Actor::AssembleAttackPhrase(Actor* target)
{
    if(!target) return "Error: Victim was NULL.";
    if(IsPlayerControlled()) return FillPhrase(mPlayerAttackPhrase, target->GetName());
    if(target->IsPlayerControlled()) return FillPhrase(mEnemyAttackPhrase, GetName());
    return FillPhrase(mNeutralAttackPhrase, GetName(), target->GetName());
}

Actor* Actor::FindPlayer()
{
    EntityManager* entities = EntityManager::Fetch();
    if(!entities) return nullptr;
    AmberLinkedList* list = entities->GetEntityList();
    for(void* e = list->PushIterator(); e; e = list->AutoIterate())
    {
        auto* entity = static_cast<RootEntity*>(e);
        // The type test has to come before the cast, as the list holds other entities too.
        if(entity->GetType() != kTypeActor) continue;
        auto* actor = static_cast<Actor*>(entity);
        if(actor->IsPlayerControlled())
        {
            // Leaving the walk early must close the iterator that PushIterator opened.
            list->PopIterator();
            return actor;
        }
    }
    return nullptr;
}

// ---- Turns --------------------------------------------------------------------------------------
void Actor::RunScript(const std::string& path)
{
    LuaManager* lua = LuaManager::Fetch();
    if(lua && !path.empty()) lua->PushExecPop(static_cast<RootObject*>(this), path.c_str());
}

void Actor::ShowPortrait()
{
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    if(!level) return;
    level->SetActivePortraitName(GetName());
    level->SetActivePortrait(GetActiveImage());
}

// Runs one step of the turn. An AI actor normally finishes in one call. A player's turn needs at
// least two: the first enables the controls and returns with the turn open, and a later one
// carries out the instruction that has arrived.
void Actor::HandleTurnUpdate()
{
    DebugManager::PushPrint(false, "Actor turn %s\n", GetName() ? GetName() : "");
    RecheckObscurers();
    if(mHandledTurn)
    {
        DebugManager::PopPrint("Already handled.\n");
        return;
    }

    bool decided = false; // the turn ended in the stunned or queue step
    if(mTurnsToRecovery > 0)
    {
        mHandledTurn = true;
        // Counts once per turn, however often this is called while a stunned player's turn stays
        // open. From 2, this turn gives 1 and the next gives 0, which revives the actor.
        if(!mStunnedThisTurn) mTurnsToRecovery--;
        mStunnedThisTurn = true;
        if(mTurnsToRecovery == 0) Revive(false);
        else if(mIsPlayerControlled) mHandledTurn = false;
        else decided = true;
    }
    else if(mHasCombatStats && mStats.mWillPower <= 0)
    {
        mHandledTurn = true;
        decided = true;
    }
    else if(mQueueCount > 0)
    {
        xWakeUpFlag = false;
        // The wakeup script may interrupt a queued walk. If it sets xWakeUpFlag, the queue is kept
        // and the choice passes to the steps below. With an override script it is not run.
        if(!mWakeupScript.empty() && mOverrideScript.empty()) RunScript(mWakeupScript);
        if(!xWakeUpFlag)
        {
            PopInstruction();
            decided = true;
        }
    }
    if(decided)
    {
        // Each way out must pop the print level pushed at the top.
        DebugManager::PopPrint("Done.\n");
        return;
    }

    // A script's choice: the queue it filled, the instruction it set, or a pass.
    auto carryOutScriptChoice = [this]() {
        // An instruction the script set directly goes before the queue, which then waits. With
        // neither, the turn counts as passed.
        if(mQueueCount > 0 && xInstruction == -1) PopInstruction();
        else if(xInstruction != -1)
        {
            HandleInstruction(xInstruction);
            // Reset because the variable is shared: a leftover value would be taken as the next
            // actor's choice.
            xInstruction = -1;
        }
        else mHandledTurn = true;
    };

    if(!mOverrideScript.empty())
    {
        // A first-person camera follows the player wherever the script moved it.
        auto followInView = [this]() {
            VisualLevel* visual = VisualLevel::Fetch();
            EntityManager* entities = EntityManager::Fetch();
            if(visual && entities && entities->GetLastPlayerEntity() == this) visual->HandlePlayerCommandOverride();
        };
        if(!mIsPlayerControlled)
        {
            RunScript(mOverrideScript);
            carryOutScriptChoice();
            followInView();
        }
        else if(!xAreControlsEnabled)
        {
            // Set before the script runs: if the script installs a new override for the player,
            // SetOverrideScript turns this off again, and the next call starts over with the new
            // script.
            xAreControlsEnabled = true;
            xInstruction = -1;
            RunScript(mOverrideScript);
            // The script's choice is held back here until the player enters an instruction.
            mStoredOverrideInstruction = xInstruction;
            xInstruction = -1;
            ShowPortrait();
        }
        else if(xInstruction != -1)
        {
            DebugManager::ForcePrint("Instruction received. %i %i\n", xInstruction, mStoredOverrideInstruction);
            // The player's input is only the signal to go on; what is carried out is the stored
            // choice of the script.
            int code = mStoredOverrideInstruction;
            // Without a stored choice the turn is spent, as it is when stunned; otherwise the
            // player would be stuck in an open turn.
            if(IsStunned() || code == -1)
            {
                code = kInstructionSpent;
                PrintByCode(19, false, GetName(), nullptr, nullptr);
            }
            HandleInstruction(code);
            xInstruction = -1;
            // If the instruction left the turn open, the controls stay on for another try.
            if(mHandledTurn) xAreControlsEnabled = false;
            followInView();
        }
    }
    else if(mIsPlayerControlled)
    {
        if(!xAreControlsEnabled)
        {
            xAreControlsEnabled = true;
            xInstruction = -1;
            ShowPortrait();
        }
        else if(xInstruction != -1)
        {
            int code = xInstruction;
            // A stunned player still has to enter something, but it is replaced, so the input only
            // ends the turn.
            if(IsStunned())
            {
                code = kInstructionSpent;
                PrintByCode(19, false, GetName(), nullptr, nullptr);
            }
            HandleInstruction(code);
            xInstruction = -1;
            if(mHandledTurn) xAreControlsEnabled = false;
        }
    }
    else if(!mAIScript.empty())
    {
        RunScript(mAIScript);
        carryOutScriptChoice();
    }
    else
    {
        // With no script, no queue and no player, the actor passes, so the turn can end.
        mHandledTurn = true;
    }
    DebugManager::PopPrint("Done.\n");
}

// Opens the next turn and regenerates. Clearing both flags here lets HandleTurnUpdate act again
// and the stun count go down once more.
void Actor::HandleEndOfTurn()
{
    mHandledTurn = false;
    mStunnedThisTurn = false;
    if(mHasCombatStats && mStats.mWillPower < mStats.mWillPowerMax)
    {
        // Will power returns one point at every third turn end: the counter goes 1, 2, 3 and back
        // to 0. At full will power it stands still.
        if(++mWillPowerRegen >= 3)
        {
            mWillPowerRegen = 0;
            mStats.mWillPower++;
            // Printed only on the step from 0 to 1, when the actor can act again.
            if(mStats.mWillPower == 1) PrintByCode(16, true, GetName(), nullptr, nullptr);
        }
    }
    // Lives to the end of the method, covering the hostility test below.
    CheckNameScope check(GetName());
    if(!rCurrentRoom || rCurrentRoom->HasHostileEntity(mTeam))
    {
        // A hostile in the room discards the progress made, so stamina needs three quiet turn ends
        // in a row.
        mStaminaRegen = 0;
        return;
    }
    if(++mStaminaRegen >= 3)
    {
        // Restarts even at full stamina, so the count keeps cycling and the next point may come
        // less than three turns after stamina is spent.
        mStaminaRegen = 0;
        if(mStats.mStamina < mStats.mStaminaMax) mStats.mStamina++;
    }
}
