// Moving from one map to the next: the countdown, tearing the old map down
// while the party is kept, running the new map folder's constructor, placing
// the party at the arrival point, the post-arrival command; and the trigger
// zones that run the level's trigger script.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Files/AmberFileSystem.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/LoadInterrupt.h"
#include "Managers/System/MemoryManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

namespace
{
// Runs a script with one numeric "N" argument while the loading screen's
// progress calls are held back.
void RunSuppressed(const char* path, float value)
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua || !path) return;
    LoadInterrupt* loading = LoadInterrupt::Fetch();
    // The previous state is put back afterwards, not simply switched off, so a caller that had
    // already suppressed the loading screen keeps it suppressed.
    bool wasSuppressed = loading ? loading->IsSuppressed() : false;
    if(loading) loading->SetSuppression(true);
    lua->ExecuteLuaFile(path, 1, "N", static_cast<double>(value));
    if(loading) loading->SetSuppression(wasSuppressed);
}

// The party taken out of the entity manager across a map change.
struct KeptParty
{
    // These pointers come from the entity manager. Between LiberateParty and RegisterParty the
    // manager does not hold them, so this struct is the link that keeps the actors reachable.
    TilemapActor* mPlayer = nullptr;
    std::vector<TilemapActor*> mFollowers;
};

KeptParty LiberateParty(AdventureLevel* level)
{
    KeptParty party;
    EntityManager* entities = EntityManager::Fetch();
    party.mPlayer = level->LocatePlayerActor();
    // The follower slots are taken to be filled without gaps: the first empty one ends the search.
    for(int slot = 0;; slot++)
    {
        TilemapActor* follower = level->LocateFollowingActor(slot);
        if(!follower) break;
        party.mFollowers.push_back(follower);
    }
    if(entities)
    {
        // The party has to leave the manager before ClearAll, or it would be cleared along with
        // the old map's entities. The lookups above are finished before the first actor is taken
        // out.
        for(TilemapActor* follower : party.mFollowers) entities->LiberatePointerP(follower);
        if(party.mPlayer) entities->LiberatePointerP(party.mPlayer);
        entities->ClearAll();
    }
    return party;
}

// Registers the kept party with the entity manager; with a level, the
// followers become its follower ids.
void RegisterParty(const KeptParty& party, AdventureLevel* level)
{
    EntityManager* entities = EntityManager::Fetch();
    if(!entities) return;
    for(TilemapActor* follower : party.mFollowers)
    {
        // Passing DeleteThis hands the actor's lifetime back to the entity manager.
        entities->RegisterPointer(follower->GetName(), follower, RootObject::DeleteThis);
        // The level is null when the old map is restored. It still has its follower ids, and
        // adding them again would duplicate them.
        if(level) level->AddFollowEntityID(follower->GetID());
    }
    if(party.mPlayer) entities->RegisterPointer(party.mPlayer->GetName(), party.mPlayer, RootObject::DeleteThis);
}

float FollowerDepthFor(float pixelY)
{
    // Turns a pixel row into a drawing depth that grows slowly with y. At tile row 100 the first
    // step gives -0.49, and the second stretches it to -0.490098.
    float z = (pixelY / TileLayer::cxSizePerTile) * 0.0001f - 0.5f;
    return z + z * 0.0002f;
}

// Reads up to 31 characters of a number ending at 'x' or the end of the text.
const char* ReadForcePosField(const char* cursor, float& value)
{
    char buffer[32];
    int length = 0;
    while(cursor[0] && cursor[0] != 'x')
    {
        // Characters past the 31st are dropped, but the cursor moves on, so an overlong field does
        // not spill into the next one.
        if(length < 31) buffer[length++] = cursor[0];
        cursor++;
    }
    buffer[length] = '\0';
    value = static_cast<float>(atof(buffer));
    // Stepping over the 'x' lets calls be chained: "12.5x30x1" yields 12.5, 30 and 1. At the end
    // of the text the cursor stays on the terminator, and a further call reads 0.
    if(cursor[0] == 'x') cursor++;
    return cursor;
}

} // namespace

void AdventureLevel::SetTriggerScript(const char* path) { ResetString(mTriggers.mScript, path); }

// Runs the trigger script for the zones the actor touches and returns true once a run has set
// xTriggerHandledUpdate. Nothing here remembers earlier contact, so a zone fires again on each
// check while the actor stays in it.
bool AdventureLevel::CheckActorAgainstTriggers(TilemapActor* actor)
{
    if(!actor || !mTriggers.mScript) return false;
    // Cleared first, so that a flag left by an earlier check cannot stop this one or change its
    // result.
    xTriggerHandledUpdate = 0;
    LuaManager* lua = LuaManager::Fetch();
    const float left = actor->GetWorldX();
    const float top = actor->GetWorldY();
    // The actor counts as an 8 by 8 pixel box starting at its world position.
    const float right = left + 8.0f;
    const float bottom = top + 8.0f;
    for(TriggerPackage* trigger = static_cast<TriggerPackage*>(mTriggers.mList->PushIterator()); trigger;
        trigger = static_cast<TriggerPackage*>(mTriggers.mList->AutoIterate()))
    {
        const TwoDimensionReal& zone = trigger->mDimensions;
        // Lying wholly within the zone and merely overlapping it are told apart. In a zone from 0
        // to 32, a box from 28 to 36 touches but is not inside, so the script receives 0 instead
        // of 1. Shared edges count as contact.
        bool inside = left >= zone.mLft && right <= zone.mRgt && top >= zone.mTop && bottom <= zone.mBot;
        bool touches = left <= zone.mRgt && right >= zone.mLft && top <= zone.mBot && bottom >= zone.mTop;
        if(!inside && !touches) continue;
        if(lua) lua->ExecuteLuaFile(mTriggers.mScript, 2, "S", trigger->mName, "N", inside ? 1.0 : 0.0);
        if(xTriggerHandledUpdate)
        {
            // Leaving the walk early means popping the iterator that PushIterator put on the list.
            mTriggers.mList->PopIterator();
            break;
        }
    }
    return xTriggerHandledUpdate != 0;
}

// Tries the word "Savepoint", then an exit of that name, then a door, and falls back to the player
// start. It runs on the level being arrived at, so the staircase flags it sets belong to that
// level. SetPosition takes tiles while the stored places are in pixels, hence the divisions by S.
void AdventureLevel::RepositionActorToExit(const char* exitName, int facing, float position, TilemapActor* actor)
{
    if(!exitName || !actor) return;
    const float S = TileLayer::cxSizePerTile;

    if(!strcasecmp(exitName, "Savepoint"))
    {
        // The first save point in the list is the one used, however many the map has.
        SavePointPackage* save = static_cast<SavePointPackage*>(mSavePointList->GetElementBySlot(0));
        if(!save)
        {
            actor->SetPosition(mPlayerStartX, mPlayerStartY);
            return;
        }
        RepositionParty(actor, save->mX + S * 0.25f, save->mY - S * 0.5f);
        actor->SetFacing(facing);
        actor->SetCollisionDepth(0);
        return;
    }

    ExitPackage* exit = static_cast<ExitPackage*>(mExitList->GetElementByName(exitName));
    if(!exit)
    {
        // The name is not an exit here, so staircase flags from an earlier arrival must not
        // linger.
        mTransition.mArrivedOnStaircase = 0;
        mTransition.mIsStaircaseHold = 0;
        DoorPackage* door = static_cast<DoorPackage*>(mDoorList->GetElementByName(exitName));
        if(!door)
        {
            actor->SetPosition(mPlayerStartX, mPlayerStartY);
            actor->SetCollisionDepth(0);
            return;
        }
        // Facings run clockwise in eighths from north at 0, so 7, 0 and 1 all point north. The
        // actor's own facing decides here, not the facing argument.
        bool north = actor->GetFacing() == 0 || actor->GetFacing() == 1 || actor->GetFacing() == 7;
        // Sets the actor 16 pixels beyond the door in its walking direction. With 16-pixel tiles a
        // door at y 160 gives row 9 going north and row 11 otherwise.
        actor->SetPosition(door->mX / S, (door->mY + (north ? -16.0f : 16.0f)) / S);
        actor->SetCollisionDepth(door->mDepth);
        return;
    }

    mTransition.mArrivedOnStaircase = exit->mIsStaircase;
    mTransition.mIsStaircaseHold = exit->mIsStaircase;
    actor->SetCollisionDepth(exit->mDepth);
    const float ex = static_cast<float>(exit->mX);
    const float ey = static_cast<float>(exit->mY);
    if(exit->mIsStaircase)
    {
        // A staircase is arrived on directly, with no step away from it and no use of position.
        actor->SetPosition(ex / S, ey / S);
    }
    else if(exit->mH < exit->mW)
    {
        // A wide exit is crossed vertically, so position picks the spot along its width. With
        // 16-pixel tiles, an exit at x 160 of width 64 and position 0.5 give 11.75. The row is one
        // tile north or south of the exit's top edge.
        float x = ((ex + position * exit->mW) / S) - 0.25f;
        bool north = facing == 0 || facing == 1 || facing == 7;
        float y = north ? (ey - S) / S : (ey + S) / S;
        actor->SetPosition(x, y);
    }
    else
    {
        // Tall and square exits are crossed sideways: position runs down the height, and facings 5
        // to 7 put the actor one tile west, the others one tile east.
        bool west = facing == 5 || facing == 6 || facing == 7;
        float x = west ? (ex - S) / S : (ex + S) / S;
        float y = ((ey + position * exit->mH) / S) - 8.0f / S;
        actor->SetPosition(x, y);
    }
}

namespace
{
void FillTrail(FollowerTrail& trail, float x, float y, int facing, int depth)
{
    // Filling the whole history with one spot means that whichever slot a follower reads, it finds
    // the arrival point and not stale coordinates.
    for(int i = 0; i < FollowerTrail::cxSlots; i++)
    {
        trail.mX[i] = x;
        trail.mY[i] = y;
        trail.mFacing[i] = facing;
        trail.mMoveTimer[i] = 0;
        trail.mDepth[i] = depth;
        trail.mRunning[i] = 0;
    }
}
} // namespace

// Places the kept party on the new level after its first constructor run.
void AdventureLevel::PlaceArrivingParty(AdventureLevel* next, TilemapActor* player, TilemapActor* const* followers,
                                        int followersTotal, const char* exitName, bool toSavePoint)
{
    // Called on the old level: mTransition and mLights are the old level's, while changes go to
    // next. The player must already be registered, because the new level controls it by id.
    if(toSavePoint)
    {
        next->RepositionActorToExit("Savepoint", 4, 1.0f, player);
        // Needed when the map has no save point: RepositionActorToExit then uses the player start
        // without setting a depth.
        player->SetCollisionDepth(0);
    }
    else
    {
        next->RepositionActorToExit(exitName, mTransition.mDirection, mTransition.mPercentage, player);
    }
    // Read back after placement, in pixels, so that the trail and the followers start exactly
    // where the player ended up.
    const float x = player->GetWorldX();
    const float y = player->GetWorldY();
    const int facing = player->GetFacing();
    next->SetControlEntityID(player->GetID());
    FillTrail(next->mParty.mFollowerTrail, x, y, facing, 0);
    for(int i = 0; i < followersTotal; i++)
    {
        TilemapActor* follower = followers[i];
        follower->SetPositionByPixel(x, y);
        follower->SetFacing(facing);
    }
    // Carries a lit player light and its power over; if it was off, the new level's light settings
    // are left as they are.
    if(mLights.mPlayerLightOn)
    {
        next->ActivatePlayerLight();
        next->SetPlayerLightPower(mLights.mPlayerLightPower);
        next->SetPlayerLightPowerMax(mLights.mPlayerLightPowerMax);
    }
}

void AdventureLevel::RunPostArrivalCommand(AdventureLevel* next, TilemapActor* player, TilemapActor* const* followers,
                                           int followersTotal)
{
    // The command is a FORCEPOS or ENTPOS text or otherwise the path of a script. It runs after
    // the normal placement, so the position it gives replaces the exit's.
    if(!mTransition.mPostExec) return;
    const float S = TileLayer::cxSizePerTile;
    const char* text = mTransition.mPostExec;
    if(player && !strncmp(text, "FORCEPOS:", 9))
    {
        float x = 0.0f, y = 0.0f, depth = 0.0f;
        const char* cursor = ReadForcePosField(text + 9, x);
        cursor = ReadForcePosField(cursor, y);
        ReadForcePosField(cursor, depth);
        // The command's position is in tiles. The pixel position is read back so that the trail
        // and the followers match the player.
        player->SetPosition(x, y);
        player->SetCollisionDepth(static_cast<int>(depth));
        const float px = player->GetWorldX();
        const float py = player->GetWorldY();
        FillTrail(next->mParty.mFollowerTrail, px, py, 0, static_cast<int>(depth));
        for(int i = 0; i < followersTotal; i++)
        {
            TilemapActor* follower = followers[i];
            follower->SetPositionByPixel(px, py);
            follower->SetCollisionDepth(static_cast<int>(depth));
            follower->SetOverrideDepth(FollowerDepthFor(py));
        }
        return;
    }
    if(player && !strncmp(text, "ENTPOS:", 7))
    {
        char name[80];
        int length = 0;
        const char* cursor = text + 7;
        while(cursor[0] && cursor[0] != ':')
        {
            // Names are cut at 79 characters, but the cursor still runs on to the colon so that
            // the direction letter is found.
            if(length < 79) name[length++] = cursor[0];
            cursor++;
        }
        name[length] = '\0';
        // "ENTPOS:Lever:N" gives the name Lever and facing 0. A missing or unknown letter leaves
        // 4, south.
        char letter = cursor[0] == ':' ? cursor[1] : '\0';
        int facing = 4;
        if(letter == 'N' || letter == 'U') facing = 0;
        else if(letter == 'W' || letter == 'L') facing = 6;
        else if(letter == 'E' || letter == 'R') facing = 2;

        // The box starts at -1 on all sides, and finding all four unchanged is the sign that the
        // name was not found.
        int left = -1, top = -1, right = -1, bottom = -1;
        next->GetExaminablePos(name, left, top, right, bottom);
        if(left == -1 && top == -1 && right == -1 && bottom == -1)
            fprintf(stderr, "Unable to locate examinable %s\n", name);
        float cx = (left + right) / 2.0f;
        float cy = (top + bottom) / 2.0f;
        // Puts the centre half a tile outside the side the player is to face away from. With
        // 16-pixel tiles, a box from (32, 64) to (48, 80) and facing south give the centre (40,
        // 88).
        if(facing == 0) cy = top - S * 0.5f;
        else if(facing == 6) cx = left - S * 0.5f;
        else if(facing == 2) cx = right + S * 0.5f;
        else cy = bottom + S * 0.5f;
        // SetPosition wants the corner, so half a tile comes off the centre: (40, 88) becomes tile
        // (2, 5), right below the box.
        player->SetPosition(cx / S - 0.5f, cy / S - 0.5f);
        player->SetCollisionDepth(0);
        player->SetFacing(facing);
        const float px = player->GetWorldX();
        const float py = player->GetWorldY();
        FillTrail(next->mParty.mFollowerTrail, px, py, facing, 0);
        for(int i = 0; i < followersTotal; i++)
        {
            TilemapActor* follower = followers[i];
            follower->SetPositionByPixel(px, py);
            follower->SetCollisionDepth(0);
            follower->SetFacing(facing);
            follower->SetOverrideDepth(FollowerDepthFor(py));
        }
        return;
    }
    LuaManager* lua = LuaManager::Fetch();
    if(lua) lua->ExecuteLuaFile(text);
}

// Meant to be called once per tick. It returns true while a transition is counting down or has
// been carried out, and false with no destination or after a refused one. Checks that can refuse
// the map come before the old level is touched, so a refusal leaves the current map intact.
bool AdventureLevel::HandleTransition()
{
    // 1-2. The countdown.
    if(!mTransition.mDestinationMap) return false;
    mTransition.mIsTransitionOut = 1;
    // -1 means the countdown has not begun. The first call sets 15, the next fifteen count down to
    // 0, and the seventeenth makes the change.
    if(mTransition.mCountdown == -1)
    {
        mTransition.mCountdown = 15;
        return true;
    }
    if(mTransition.mCountdown > 0)
    {
        mTransition.mCountdown--;
        return true;
    }

    // 3. Special destinations.
    bool toSavePoint = false;
    if(!strcasecmp(mTransition.mDestinationMap, "LASTSAVE") && xLastSavePoint)
    {
        // The destination becomes the saved map's name and then takes the ordinary path below;
        // toSavePoint later replaces the exit as the arrival point.
        ResetString(mTransition.mDestinationMap, xLastSavePoint);
        toSavePoint = true;
    }
    else if(!strcasecmp(mTransition.mDestinationMap, "RANDOMLEVEL"))
    {
        HandleTransitionToRandom();
        return true;
    }

    // 4. Remapped folder name.
    const char* folder = mTransition.mDestinationMap;
    // The first matching entry wins and the result is not looked up again: with A to B and B to C,
    // a request for A ends at B.
    for(int i = 0; i < xRemappingsTotal; i++)
    {
        const char* check = xRemappingsCheck ? xRemappingsCheck[i] : nullptr;
        const char* result = xRemappingsResult ? xRemappingsResult[i] : nullptr;
        if(check && result && !strcasecmp(check, folder))
        {
            folder = result;
            break;
        }
    }

    // 5. The folder's files. The name becomes part of a path, so it may not
    //    lead out of the game's Maps folder.
    const char* game = DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath");
    if(!game) game = "";
    // Clearing the destination makes the next call return at once, and -1 gives a later request
    // its full countdown. Since folder may point into mDestinationMap, the error messages are
    // printed before this runs.
    auto dropRequest = [this]() {
        ResetString(mTransition.mDestinationMap, nullptr);
        ResetString(mTransition.mDestinationExit, nullptr);
        mTransition.mCountdown = -1;
    };
    if(!SaveManager::IsMapNameInsideMaps(folder))
    {
        fprintf(stderr, "AdventureLevel:HandleTransition - Error, map name \"%s\" leads outside the Maps folder.\n",
                folder ? folder : "");
        dropRequest();
        return false;
    }
    char* archivePath = InitializeString("%s/Maps/%s/MapData.alf", game, folder);
    char* constructorPath = InitializeString("%s/Maps/%s/Constructor.lua", game, folder);
    // The path goes in as an argument to "%s", so a percent sign in a folder name is not read as a
    // format.
    bool hasConstructor = constructorPath && AmberFileSystem::FileExists("%s", constructorPath);
    bool hasArchive = archivePath && AmberFileSystem::FileExists("%s", archivePath);
    // The archive path was needed for the existence test alone; constructorPath is kept for both
    // script runs and freed on each way out.
    free(archivePath);
    if(!hasConstructor || !hasArchive)
    {
        fprintf(stderr, "AdventureLevel:HandleTransition - Error finding map data. %s - %i %i\n", folder,
                hasConstructor ? 1 : 0, hasArchive ? 1 : 0);
        free(constructorPath);
        dropRequest();
        return false;
    }
    if(!SaveManager::IsMapFileInsideMaps(game, folder, "MapData.alf") ||
       !SaveManager::IsMapFileInsideMaps(game, folder, "Constructor.lua"))
    {
        fprintf(stderr, "AdventureLevel:HandleTransition - Error, map folder \"%s\" lies outside the Maps folder.\n",
                folder);
        free(constructorPath);
        dropRequest();
        return false;
    }

    // 6-7. The old level and the party come out; everything else goes.
    MapManager* maps = MapManager::Fetch();
    // Taking the level out of the manager does not end it. This method is still running on it, and
    // its mTransition and mLights are read until the party has arrived.
    if(maps && maps->GetActiveLevel() == this) maps->LiberateLevel();
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->Purge("Root/Images/TempImg/");
    KeptParty party = LiberateParty(this);

    // 8. The constructor's first run makes the new level.
    RunSuppressed(constructorPath, 0.0f);

    // The constructor reports nothing back, so success is judged by whether a different adventure
    // level is now active.
    AdventureLevel* next = Fetch();
    if(!next || next == this)
    {
        // The constructor made no level: the old one comes back with its party.
        fprintf(stderr, "AdventureLevel:HandleTransition - Error, %s made no adventure level. Staying on this map.\n",
                constructorPath);
        free(constructorPath);
        // The level goes back to the manager and the party to the entity manager; dropping the
        // request keeps the same failure from repeating on the next tick.
        if(maps) maps->ReceiveLevel(this);
        RegisterParty(party, nullptr);
        dropRequest();
        return true;
    }

    // 9-10. The party arrives.
    if(party.mPlayer)
    {
        // Registration comes before placement, and it also fills the new level's list of follower
        // ids.
        RegisterParty(party, next);
        PlaceArrivingParty(next, party.mPlayer, party.mFollowers.data(), static_cast<int>(party.mFollowers.size()),
                           mTransition.mDestinationExit, toSavePoint);
    }
    RunPostArrivalCommand(next, party.mPlayer, party.mFollowers.data(), static_cast<int>(party.mFollowers.size()));

    // 11. The constructor's second run.
    RunSuppressed(constructorPath, 1.0f);
    free(constructorPath);

    // 12. The old level goes at the end of a later tick.
    mTransition.mCountdown = -1;
    // An immediate delete would destroy the object whose method is still on the call stack.
    MemoryManager::AddGarbage(this, RootObject::DeleteThis);
    return true;
}

// Does its own teardown, arrival and clean-up, so HandleTransition returns right after it. The
// generator script leaves a generator as the active level, which is worked through step by step
// and then exported.
void AdventureLevel::HandleTransitionToRandom()
{
    MapManager* maps = MapManager::Fetch();
    if(maps && maps->GetActiveLevel() == this) maps->LiberateLevel();
    KeptParty party = LiberateParty(this);

    const char* game = DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath");
    char* generatorScript = InitializeString("%s/System/901 Random Level Generator.lua", game ? game : "");
    RunSuppressed(generatorScript, 0.0f);
    free(generatorScript);

    RootLevel* active = maps ? maps->GetActiveLevel() : nullptr;
    AdventureLevel* next = nullptr;
    // The type is tested before the cast because the script may leave another kind of level, or
    // none.
    if(active && active->IsOfType(kTypeAdventureLevelGenerator))
    {
        AdventureLevelGenerator* generator = static_cast<AdventureLevelGenerator*>(active);
        generator->GenerateSizes();
        generator->GenerateBaseLayout();
        generator->GenerateTunnels();
        generator->PlaceExits();
        generator->PlaceTreasure();
        generator->PlaceEnemies();
        generator->BuildTextures();
        next = generator->ExportToAdventureLevel();
        // Replaces the generator as the active level. maps cannot be null here, since the
        // generator came from it.
        if(next) maps->ReceiveLevel(next);
    }
    else
    {
        fprintf(stderr, "AdventureLevel:HandleTransitionToRandom - Error, the generator script left no generator.\n");
    }

    if(!next)
    {
        // Nothing to arrive on: the old level comes back with its party.
        fprintf(stderr,
                "AdventureLevel:HandleTransitionToRandom - Error, no random level was made. Staying on this map.\n");
        // Restores level and party just as HandleTransition does when its constructor makes no
        // level.
        if(maps) maps->ReceiveLevel(this);
        RegisterParty(party, nullptr);
        ResetString(mTransition.mDestinationMap, nullptr);
        ResetString(mTransition.mDestinationExit, nullptr);
        mTransition.mCountdown = -1;
        return;
    }
    if(party.mPlayer)
    {
        RegisterParty(party, next);
        // As long as no exit or door carries this name, RepositionActorToExit ends at the player
        // start with depth 0.
        PlaceArrivingParty(next, party.mPlayer, party.mFollowers.data(), static_cast<int>(party.mFollowers.size()),
                           "Nonexistant", false);
    }

    char* constructor =
        InitializeString("%s/Maps/VorazudMines/RandomLevel/Constructor.lua", xRootPath ? xRootPath : "");
    // The level already exists, so both constructor runs come after the party's arrival; in
    // HandleTransition the first run is what makes the level.
    RunSuppressed(constructor, 0.0f);
    RunSuppressed(constructor, 1.0f);
    free(constructor);

    mTransition.mCountdown = -1;
    MemoryManager::AddGarbage(this, RootObject::DeleteThis);
}

// Takes ownership of the tilesets and of the buffers inside collision, so the caller must not free
// them afterwards. What the level held before is dropped first.
void AdventureLevel::AdoptGeneratedMap(int width, int height, TilesetInfoPack* tilesets, int tilesetsTotal,
                                       const CollisionPack& collision)
{
    DropMapContents();
    FreeTilesets();
    mTilesetPacks = tilesets;
    mTilesetsTotal = tilesets ? tilesetsTotal : 0;
    mXSize = width;
    mYSize = height;
    SetMemoryData(__FILE__, __LINE__);
    mCollisionLayers = reinterpret_cast<CollisionPack*>(quilmemoryalloc(sizeof(CollisionPack)));
    if(!mCollisionLayers)
    {
        // Ownership was already handed over, so the collision data has to be released even when it
        // cannot be stored. The copy is there because the parameter is const.
        CollisionPack copy = collision;
        CollisionPack::FreeThis(&copy);
        return;
    }
    mCollisionLayers[0] = collision;
    mCollisionLayersTotal = 1;
}
