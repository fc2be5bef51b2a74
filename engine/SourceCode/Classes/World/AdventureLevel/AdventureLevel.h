// The adventure mode's world level: a tile map plus everything that lives on
// it (doors, chests, switches, exits, examinables, save points, climbables,
// depth inflections, patrol nodes, locations, camera and invisibility zones,
// triggers, enemy spawns, lights, animations, image layers and effects), the
// party and its trail, the camera, and the per-tick driver of the mode.
#pragma once

#include "Classes/World/AdventureLevel/AdventureLevelCamera.h"
#include "Classes/World/AdventureLevel/AdventureLevelClip.h"
#include "Classes/World/AdventureLevel/AdventureLevelImageLayers.h"
#include "Classes/World/AdventureLevel/AdventureLevelLights.h"
#include "Classes/World/AdventureLevel/AdventureLevelMusicLayering.h"
#include "Classes/World/AdventureLevel/AdventureLevelRecords.h"
#include "Classes/World/AdventureLevel/AdventureLevelRender.h"
#include "Classes/World/AdventureLevel/AdventureLevelTransition.h"
#include "Classes/World/AdventureLevel/AdventureLevelUpdate.h"
#include "Classes/World/TiledLevel/TiledLevel.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
// Where these types appear below, they appear as pointers, so a bare name is enough for the
// compiler. A source file that looks inside one of them, or deletes one, must include that type's
// own header.
class ActorNotice;
class AdventureDebug;
class AdventureLight;
class AdventureMenu;
class AmberAutoBuffer;
class AmberBitmap;
class AmberFont;
// A forward declaration alone would not do for this type. The default member initialisers near the
// end of the class call new AmberLinkedList(true), which needs the full definition, so the include
// above has to stay.
class AmberLinkedList;
class KPopDanceGame;
class RayCollisionEngine;
class RootEntity;
class RunningMinigame;
class TilemapActor;
struct ObjectInfoPack;
class VirtualFile;

// An invisibility zone: a rectangle and its active flag.
struct InvisZonePack
{
    TwoDimensionReal mDimensions;
    uint8_t mIsActive;
};

// Callers reach the level through the overridden slots, above all Update and Render, whose work is
// split into the protected steps declared further down. What lives on the map is kept in lists and
// mostly looked up by name, while settings that belong together sit in records held by value, such
// as mCamera or mTransition. Static members are shared by the whole program and survive a change
// of level, so resetting a level does not reset them.
class AdventureLevel : public TiledLevel
{
public:
    // Default member initialisers have already run when the constructor body starts, so the
    // registry lists exist by then and the flags and timers declared with a value hold it.
    AdventureLevel();
    ~AdventureLevel() override;
    // Copying is deleted because the class holds raw owning pointers. A member-by-member copy
    // would leave two levels with the same lists, and the second destructor would free them again.
    AdventureLevel(const AdventureLevel&) = delete;
    AdventureLevel& operator=(const AdventureLevel&) = delete;

    // The map manager's active level when it is an adventure level.
    static AdventureLevel* Fetch();

    // ---- Level slots ----------------------------------------------------------------------------
    bool IsOfType(int type) override;
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override;
    bool GetClipAt(float x, float y, float z) override;
    void SetName(const char* name) override;
    void Update() override;
    // Differs from the three-argument slot in that the caller names the collision depth. Both are
    // virtual, so the number of arguments alone decides which one a call through the base class
    // reaches.
    bool GetClipAt(float x, float y, float z, int depth) override;
    void CompileAfterParse() override;
    void ParseObjectData() override;

    // ---- Hosted objects -------------------------------------------------------------------------
    AdventureMenu* GetMenu() { return mAdventureMenu; }
    // These getters lend out the level's own objects, which the members below mark as owned, so a
    // caller must not delete the result. The members start as null, and a caller should test for
    // that.
    AdventureDebug* GetDebugMenu() { return mDebugMenu; }
    KPopDanceGame* GetDanceMinigame() { return mKPopDanceGame; }
    RunningMinigame* GetRunningMinigame() { return mRunningMinigame; }
    void ReceiveRunningMinigame(RunningMinigame* minigame);
    void ReceiveKPopMinigame(KPopDanceGame* game);

    // ---- Queries --------------------------------------------------------------------------------
    static bool IsWorldStopped();
    static bool IsWorldStoppedFromCutsceneOnly();
    // A transition has two legs, the way out and the fade in, each with its own flag. Either one
    // makes this true. A destination that has merely been stored sets neither flag and so does not
    // count.
    bool IsLevelTransitioning() const { return mTransition.mIsFadingIn || mTransition.mIsTransitionOut; }
    bool AreControlsLocked();
    // Reads only the active flag of the pulse. Its timer is a separate field, returned by
    // GetPulseTimer, so neither value can be worked out from the other here.
    bool IsPulsing() const { return mPulse.mIsActive != 0; }
    bool IsStaminaBarVisible();
    bool IsRandomLevel() const { return mIsRandomLevel != 0; }
    float GetPlayerStartX() const { return mPlayerStartX; }
    float GetPlayerStartY() const { return mPlayerStartY; }
    float GetCameraLft() const { return mCamera.mDimensions.mLft; }
    float GetCameraTop() const { return mCamera.mDimensions.mTop; }
    // mCameraScale is not among the members declared in this class: it is inherited. A change to
    // how it is stored therefore belongs in the base class and touches other kinds of level too.
    float GetCameraScale() const { return mCameraScale; }
    bool IsCharacterInWorldParty(const char* name);
    TwoDimensionReal GetPatrolNode(const char* name);
    // The answer comes back through x and y, and the void return gives no sign of an unknown name.
    // A caller that is not sure of the name should give both a value before the call.
    void GetLocationByName(const char* name, float& x, float& y);
    // Both flags are needed: having a light is not the same as having it lit. With
    // mPlayerLightAvailable at 1 and mPlayerLightOn at 0 the answer is false. The power left is
    // not looked at.
    bool DoesPlayerHaveLightSource() const { return mLights.mPlayerLightAvailable && mLights.mPlayerLightOn; }
    static float GetLightBoost() { return xLightBoost; }
    bool IsDoorOpen(const char* name);
    bool DoesExitExist(const char* name);
    // The four references receive edges, not a corner and a size, whereas AddExaminable takes x,
    // y, w and h. A width must be worked out as right less left.
    void GetExaminablePos(const char* name, int& left, int& top, int& right, int& bottom);
    // Takes the pointer itself as the key, not a name, so code that has kept a notice pointer can
    // ask about it without having to look inside the object.
    bool DoesNoticeExist(ActorNotice* notice);
    TilemapActor* LocatePlayerActor();
    TilemapActor* LocateFollowingActor(int slot);
    void GetLineCollision(int depth, float x1, float y1, float x2, float y2, float& x, float& y);
    // The party is remembered by entity ID and not by pointer. ActorFromID turns such an ID into
    // an actor, so code should look the actor up again when needed instead of keeping the pointer.
    uint32_t GetControlEntityID() const { return mParty.mControlEntityID; }
    // Hands out the level's own text and not a copy. The member starts as null, so a caller cannot
    // count on a string before a base path has been set.
    const char* GetBasePath() const { return mBasePath; }

    // ---- Registries and settings ----------------------------------------------------------------
    void SetBasePath(const char* path);
    void SetControlEntityID(uint32_t id);
    void AddFollowEntityID(uint32_t id);
    // Followers are added by ID but removed by name, although the list kept in mParty is one of
    // IDs. A caller that only has the ID needs the actor's name before it can take the follower
    // out.
    void RemoveFollowEntityName(const char* name);
    // A lockout is a named entry in a list and not a single flag, so several can stand at the same
    // time. Each must be lifted by the name it was added under.
    void AddLockout(const char* name);
    void RemoveLockout(const char* name);
    void SetExaminationScript(const char* path);
    void AddExaminable(int x, int y, const char* name);
    // The long form adds a size and flags to the short one. The name comes last in both, but first
    // in AddExaminableTransition. The run of plain int arguments means the compiler will not
    // notice two of them swapped.
    void AddExaminable(int x, int y, int w, int h, uint8_t flags, const char* name);
    void AddExaminableTransition(const char* name, int x, int y, int w, int h, uint8_t flags, const char* map,
                                 const char* postExec, const char* sound);
    void AddPatrolNode(const char* name, int x, int y, int w, int h);
    void AddEnemy(const char* uniqueName, int x, int y, const char* party, const char* appearance, const char* scene,
                  int toughness, const char* path, const char* follow);
    void AddChest(const char* name, int x, int y, bool isFuture, const char* contents);
    void AddCharger(int x, int y, int w, int h);
    // Only names the map and the exit. The command to run on arrival and the facing and position
    // come from the next two setters, and all of it is readable again through the GetTransition
    // getters below.
    void SetTransitionDestination(const char* map, const char* exit);
    void SetTransitionPostExec(const char* text);
    void SetTransitionPosition(int facing, float position);
    void OpenDoor(const char* name);
    void CloseDoor(const char* name);
    void SetSwitchState(const char* name, bool up);
    void SetReinforcementPulseMode(bool on);
    void BeginRestSequence();
    void SetBackground(const char* path);
    void SetBackgroundPositions(float x, float y);
    void SetBackgroundScrolls(float x, float y);
    void FlagCatalystTone();
    // Static, so the boost holds for the program and not for one level: a value set on one map is
    // still there on the next until somebody sets it again.
    static void SetLightBoost(float boost);
    // The flag gives the disabled state, so true turns the layer's drawing off. SetAnimationRender
    // below has the opposite sense, since its argument is the visible state.
    void SetRenderingDisabled(const char* layer, bool flag);
    void SetAnimationDisabled(const char* layer, bool flag);
    void SetCollision(int x, int y, int depth, int code);
    void RegisterObjective(const char* name);
    void FlagObjectiveIncomplete(const char* name);
    void FlagObjectiveComplete(const char* name);
    void ClearObjectives();
    void RegisterDislocationPack(const char* name, const char* layer, int x, int y, int w, int h, float offsetX,
                                 float offsetY);
    void ModifyDislocationPack(const char* name, float offsetX, float offsetY);
    void SetMajorAnimationMode(const char* name);
    void AddAnimation(const char* name, float x, float y, float depth);
    void SetAnimationFromPattern(const char* name, const char* heading, int count);
    void SetAnimationRender(const char* name, bool visible);
    void SetAnimationDestinationFrame(const char* name, float frame);
    // Same as the overload above with a speed of its own for the way to the frame. Both frame and
    // speed are floats, so swapping them compiles without a word.
    void SetAnimationDestinationFrame(const char* name, float frame, float speed);
    void SetAnimationLoop(const char* name, float low, float high, const char* mode, float speed, float period);
    void SetAnimationCurrentFrame(const char* name, float fraction);
    // Only flips the flag. No render target is made or freed here; that is the job of
    // CreateUnderwaterTarget, so switching the effect on and off from a script costs nothing by
    // itself.
    void ActivateUnderwaterShader() { mUnderwater.mIsActive = 1; }
    void DeactivateUnderwaterShader() { mUnderwater.mIsActive = 0; }
    // Separate from the cutscene flag on the next line: parallel scripts can be allowed during
    // dialogue and held during cutscenes, or the other way round. Setting one leaves the other as
    // it was.
    void SetParallelCutsceneDuringDialogueFlag(bool on) { mRunParallelDuringDialogue = on ? 1 : 0; }
    void SetParallelCutsceneDuringCutsceneFlag(bool on) { mRunParallelDuringCutscene = on ? 1 : 0; }
    // Replaces the ticks that are left and does not add to them. With 40 ticks remaining,
    // SetScreenShake(10) leaves 10, and SetScreenShake(0) leaves none.
    void SetScreenShake(int ticks) { mShake.mTimer = ticks; }
    void SetScreenShakePeriodicity(int on, int off, int variance);
    void AddShakeSoundEffect(const char* name);
    void SetRockFallChance(int chance) { mRocks.mFallChance = chance; }
    void AddRockFallImage(const char* path);
    void SetHideViewcones(bool flag) { mHideViewcones = flag ? 1 : 0; }
    void RegisterNotice(ActorNotice* notice);
    static void PulseIgnore(const char* name);

    // ---- Update and map compilation -------------------------------------------------------------
    bool CheckActorAgainstExits(TilemapActor* actor);
    static void SetMusic(const char* name, bool slow);

    // ---- Clipping, depth and party movement -----------------------------------------------------
    bool GetEntityClipAt(float x, float y, float z);
    bool GetWanderClipAt(float x, float y);
    // Static, so the answer can rest only on the collision code and the point inside the tile, not
    // on any level's map. The caller has to fetch the code and reduce the position to tile-local
    // units first.
    static bool IsClippedWithin(int code, int localX, int localY);
    bool IsLineClipped(float x1, float y1, float x2, float y2, int depth);
    int GetEffectiveDepth(float x, float y);
    bool IsInClimbableZone(float x, float y);
    void MovePartyMembers();
    bool AutofoldPartyMembers();
    void RepositionParty(TilemapActor* actor, float x, float y);
    // Static and fed only by the follower's index and the running state. The offsets come back
    // through dx and dy, so the caller applies them to an actor itself.
    static void CalibrateChaseOffsets(int index, bool running, float& dx, float& dy);
    // Returns a reference to the live trail inside mParty, not a snapshot. What it shows changes
    // as the party moves, and it must not be kept beyond the life of the level.
    const FollowerTrail& GetFollowerTrail() const { return mParty.mFollowerTrail; }

    // ---- Activation ------------------------------------------------------------------------------
    bool ActivateAt(float x, float y);

    // ---- Camera ---------------------------------------------------------------------------------
    TwoDimensionReal GetCameraDimensions() const { return mCamera.mDimensions; }
    void SetCameraLocking(bool locked);
    // Stores the ID and nothing else. The camera does not move in this call, and the ID is not
    // checked against the actors that exist.
    void SetCameraFollowTarget(uint32_t id) { mCamera.mFollowID = id; }
    void SetCameraPosition(float left, float top);
    // Takes a whole rectangle where the overload above takes the left and top edges.
    // GetCameraDimensions returns a copy, so changing that copy has no effect until it is handed
    // back through a setter.
    void SetCameraPosition(const TwoDimensionReal& rect);
    TwoDimensionReal GetIdealCameraPosition(float x, float y);
    void UpdateCameraPosition();

    // ---- Transitions and triggers (the level transition handler) --------------------------------
    bool HandleTransition();
    // Unlike HandleTransition this gives no answer, so a caller cannot learn from the call itself
    // whether a change of level took place.
    void HandleTransitionToRandom();
    bool CheckActorAgainstTriggers(TilemapActor* actor);
    void RepositionActorToExit(const char* exitName, int facing, float position, TilemapActor* actor);
    void SetTriggerScript(const char* path);
    // Takes a generated map's size, tileset table (malloc'd, names owned) and
    // its one collision depth, replacing whatever map the level held.
    void AdoptGeneratedMap(int width, int height, TilesetInfoPack* tilesets, int tilesetsTotal,
                           const CollisionPack& collision);

    // ---- Map objects ----------------------------------------------------------------------------
    void HandleObject(ObjectInfoPack* object);
    void RegisterStaircase(const char* name, float x, float y, float w, float h, const char* direction,
                           const char* destinationExit, const char* destinationMap);
    void SetActorToPositionPack(TilemapActor* actor, const char* positionName);
    void ResetActorGraphics();
    void RemoveObject(const char* kind, const char* name);
    // The activation script of a position's dialogue: the root path plus the
    // dialogue, with "[MAPDIR]" and the character after it standing for the
    // level's base path less the root's characters.
    std::string ResolveMapDirPath(const char* dialogue) const;

    // ---- Lights ---------------------------------------------------------------------------------
    bool IsLightingActive() const { return mLights.mIsActive != 0; }
    void ActivateLighting();
    void DeactivateLighting();
    void SetAmbientLight(float red, float green, float blue, float alpha);
    void RegisterLight(AdventureLight* light);
    void ModifyLightColor(const char* name, float a, float b, float c, float d);
    void EnableLight(const char* name);
    void DisableLight(const char* name);
    // Light and entity are both given by name. Because an entity can move afterwards,
    // UpdateEntityLightPositions is there to bring attached lights along, and it has to run again
    // after such movement.
    void AttachLightToEntity(const char* lightName, const char* entityName);
    void ActivatePlayerLight();
    void DeactivatePlayerLight();
    void SetPlayerLightPower(int power) { mLights.mPlayerLightPower = power; }
    // Changes the maximum alone. With a power of 50 and a maximum of 100, a call with 30 leaves
    // the power at 50, so a caller that lowers the maximum has to set the power as well if the two
    // should agree.
    void SetPlayerLightPowerMax(int maximum) { mLights.mPlayerLightPowerMax = maximum; }
    void SetPlayerLightNoDrain(bool flag) { mLights.mPlayerLightNoDrain = flag ? 1 : 0; }
    void UpdateEntityLightPositions();
    void RenderLights();

    // ---- Image layers and script fade -----------------------------------------------------------
    // One call for each thing done to a layer of either side; each named
    // call below (a foreground one, then its background twin) is one of them
    // on its side.
    OverlayPackage* GetLayerPack(ImageLayerSide side, int slot);
    // The count is per side, so foreground and background can have different numbers of layers.
    // Packs have to be allocated for a side before its slots are given images, offsets or alpha.
    void AllocateLayerPacks(ImageLayerSide side, int count);
    void SetLayerImage(ImageLayerSide side, int slot, const char* path);
    void SetLayerOffsets(ImageLayerSide side, int slot, float x, float y, float px, float py);
    void SetLayerAutoscroll(ImageLayerSide side, int slot, float x, float y);
    void SetLayerAlpha(ImageLayerSide side, int slot, float alpha, int ticks);
    void SetLayerScaler(ImageLayerSide side, int slot, float scale);
    // The named wrappers from here on only fix the side and pass the rest through unchanged. A
    // change in how layers behave belongs in the side-taking methods above, where it reaches both
    // sides at once.
    void AllocateForegroundPacks(int count) { AllocateLayerPacks(ImageLayerSide::Foreground, count); }
    void AllocateBackgroundPacks(int count) { AllocateLayerPacks(ImageLayerSide::Background, count); }
    void SetForegroundImage(int slot, const char* path) { SetLayerImage(ImageLayerSide::Foreground, slot, path); }
    void SetBackgroundImage(int slot, const char* path) { SetLayerImage(ImageLayerSide::Background, slot, path); }
    void SetForegroundOffsets(int slot, float x, float y, float px, float py)
    {
        SetLayerOffsets(ImageLayerSide::Foreground, slot, x, y, px, py);
    }
    void SetBackgroundOffsets(int slot, float x, float y, float px, float py)
    {
        SetLayerOffsets(ImageLayerSide::Background, slot, x, y, px, py);
    }
    void SetForegroundAutoscroll(int slot, float x, float y)
    {
        SetLayerAutoscroll(ImageLayerSide::Foreground, slot, x, y);
    }
    void SetBackgroundAutoscroll(int slot, float x, float y)
    {
        SetLayerAutoscroll(ImageLayerSide::Background, slot, x, y);
    }
    void SetForegroundAlpha(int slot, float alpha, int ticks)
    {
        SetLayerAlpha(ImageLayerSide::Foreground, slot, alpha, ticks);
    }
    void SetBackgroundAlpha(int slot, float alpha, int ticks)
    {
        SetLayerAlpha(ImageLayerSide::Background, slot, alpha, ticks);
    }
    void SetForegroundScaler(int slot, float scale) { SetLayerScaler(ImageLayerSide::Foreground, slot, scale); }
    void SetBackgroundScaler(int slot, float scale) { SetLayerScaler(ImageLayerSide::Background, slot, scale); }
    void ActivateScriptFade(int ticks, const QuillmossColor& start, const QuillmossColor& end, int layer, bool hold);
    void UpdateScriptFade();
    void RenderScriptFade(int pass);
    // The blending choice is kept in the fade record but is independent of a running fade: it can
    // be set before one begins, and setting it neither starts nor stops anything.
    void SetAlternateBlending(bool flag) { mScriptFade.mAlternateBlending = flag ? 1 : 0; }
    bool IsAlternateBlending() const { return mScriptFade.mAlternateBlending != 0; }
    bool IsScriptFadeActive() const { return mScriptFade.mIsActive != 0; }
    // Held and active are two flags. A caller that wants to know whether a fade exists at all
    // should ask IsScriptFadeActive, and use this one only for the hold setting.
    bool IsScriptFadeHeld() const { return mScriptFade.mHolds != 0; }
    int GetScriptFadeLayer() const { return mScriptFade.mLayer; }
    const QuillmossColor& GetScriptFadeStart() const { return mScriptFade.mStart; }
    const QuillmossColor& GetScriptFadeEnd() const { return mScriptFade.mEnd; }

    // ---- Music layering -------------------------------------------------------------------------
    static bool IsLayeringMusic() { return xLayering.mIsActive != 0; }
    static void ActivateMusicLayering();
    static void DeactivateMusicLayering();
    static void SetForceZeroVolumeForLayers(bool flag);
    static void SetLowIntensityTicks(int ticks);
    static void UpdateMusicLayering();
    // The layer tracks the routing script set running (at most five), and
    // the name of one of them ("" outside).
    static int GetRunningLayerTracks();
    static const char* GetLayerName(int slot);

    // ---- World object renderers -----------------------------------------------------------------
    void RenderEntities(bool afterTiles);
    void RenderTilemap(int left, int top, int right, int bottom);
    void RenderDoors();
    void RenderClimbables();
    void RenderChests();
    void RenderExits();
    void RenderSwitches();
    void RenderSavePoints();
    void RenderViewcones();
    void RenderPerMapAnimations() {}
    void RenderEntityUILayer();
    void RenderPatrolNodes();

    // ---- Field enemies, invisibility zones, debug commands --------------------------------------
    void RegisterEnemyPack(SpawnPackage* record);
    void SpawnEnemies();
    // Static and asked by name alone, in keeping with the program-wide list of the dead. Enemy
    // names should therefore be unique across maps, or one enemy's death may speak for another's.
    static bool IsEnemyDead(const char* name);
    static bool IsEnemyMugged(const char* name);
    static void KillEnemy(const char* name);
    static void MarkEnemyMugged(const char* name);
    static void KillSpawnedEnemy(const char* name);
    static void WipeDestroyedEnemies();
    void CheckActorAgainstInvisZones(TilemapActor* actor);
    void Debug_WipeFieldEnemies();
    void Debug_RespawnFieldEnemies();
    void Debug_TransitionTo(const char* map);
    void Debug_FireCutscene(const char* name);

    // ---- Save section ---------------------------------------------------------------------------
    // The MAP_ body of the adventure save: the level name, the controlled
    // actor's collision depth (i8, 0 without one), the i16 count of destroyed
    // field enemies and their names. ReadFromFile starts after the name.
    void WriteToBuffer(AmberAutoBuffer* buffer);
    // The caller must already have read the level name that the section opens with. The next byte
    // is then the i8 depth, followed by the i16 count and the names. Called any earlier, it would
    // take bytes of the name for the depth.
    bool ReadFromFile(VirtualFile* file);
    // The program-wide list of destroyed field enemies, made on first use.
    static AmberLinkedList* GetDestroyedEnemiesList();
    // A list of its own beside the destroyed enemies. The MAP_ body described above holds the
    // destroyed names only, so this one is not part of it.
    static AmberLinkedList* GetMuggedEnemiesList();
    static void ClearDestroyedEnemies();

    // ---- Read access for tests and neighbours ---------------------------------------------------
    AmberLinkedList* GetChestList() { return mChestList; }
    // The list getters return the live list and not a copy. Adding or removing entries through
    // them changes the level directly, and code walking a list must not remove from it carelessly.
    AmberLinkedList* GetFakeChestList() { return mFakeChestList; }
    AmberLinkedList* GetDoorList() { return mDoorList; }
    AmberLinkedList* GetExitList() { return mExitList; }
    AmberLinkedList* GetInflectionList() { return mInflectionList; }
    AmberLinkedList* GetClimbableList() { return mClimbableList; }
    AmberLinkedList* GetLocationList() { return mLocationList; }
    AmberLinkedList* GetChargerList() { return mChargerList; }
    AmberLinkedList* GetPositionList() { return mPositionList; }
    AmberLinkedList* GetInvisZoneList() { return mInvisZoneList; }
    AmberLinkedList* GetExaminableList() { return mExaminablesList; }
    // Triggers, camera zones, lights, lockouts, followers, shake sounds and falling rocks keep
    // their lists inside the record of their concern, not among the registries below. These
    // getters hide that difference from callers.
    AmberLinkedList* GetTriggerList() { return mTriggers.mList; }
    AmberLinkedList* GetSpawnList() { return mEnemySpawnList; }
    AmberLinkedList* GetSwitchList() { return mSwitchList; }
    AmberLinkedList* GetSavePointList() { return mSavePointList; }
    AmberLinkedList* GetPatrolNodeList() { return mPatrolNodeList; }
    AmberLinkedList* GetCameraZoneList() { return mCamera.mZoneList; }
    AmberLinkedList* GetAnimationList() { return mPerMapAnimationList; }
    AmberLinkedList* GetObjectiveList() { return mObjectivesList; }
    AmberLinkedList* GetDislocationList() { return mDislocatedRenderList; }
    AmberLinkedList* GetNoticeList() { return mNotices; }
    AmberLinkedList* GetLockoutList() { return mParty.mControlLockList; }
    AmberLinkedList* GetFollowerList() { return mParty.mFollowEntityIDList; }
    AmberLinkedList* GetShakeSoundList() { return mShake.mSoundList; }
    AmberLinkedList* GetFallingRockList() { return mRocks.mFallingList; }
    AmberLinkedList* GetLightList() { return mLights.mList; }
    int GetRayCollisionEnginesTotal() const { return mRayCollisionEnginesTotal; }
    RayCollisionEngine* GetRayCollisionEngine(int depth);
    const char* GetTransitionDestinationMap() const { return mTransition.mDestinationMap; }
    const char* GetTransitionDestinationExit() const { return mTransition.mDestinationExit; }
    const char* GetTransitionPostExec() const { return mTransition.mPostExec; }
    // Called facing here and in SetTransitionPosition, but the record stores it as mDirection. In
    // the same way the position along the exit is kept as mPercentage.
    int GetTransitionFacing() const { return mTransition.mDirection; }
    float GetTransitionPercentage() const { return mTransition.mPercentage; }
    bool IsTransitionOut() const { return mTransition.mIsTransitionOut != 0; }
    bool IsFadingIn() const { return mTransition.mIsFadingIn != 0; }
    int GetFadeTimer() const { return mTransition.mFadeTimer; }
    int GetTransitionCountdown() const { return mTransition.mCountdown; }
    int GetForcedFade() const { return mTransition.mForcedFade; }
    int GetScreenShake() const { return mShake.mTimer; }
    int GetLetterboxTimer() const { return mParty.mLetterboxTimer; }
    int GetStaminaBarTimer() const { return mStamina.mBarTimer; }
    float GetStamina() const { return mStamina.mCurrent; }
    float GetStaminaMax() const { return mStamina.mMaximum; }
    bool IsExhausted() const { return mStamina.mIsExhausted != 0; }
    // Resting, pulse and catalyst tone share one record type with an active flag and a timer. The
    // flag, not a timer above zero, is what these queries treat as running.
    bool IsResting() const { return mRest.mIsActive != 0; }
    int GetRestTimer() const { return mRest.mTimer; }
    int GetPulseTimer() const { return mPulse.mTimer; }
    int GetMenuOpenCooldown() const { return mMenuOpenCooldown; }
    bool IsCatalystTonePending() const { return mCatalystTone.mIsActive != 0; }
    int GetCatalystToneCountdown() const { return mCatalystTone.mTimer; }
    bool IsCameraLocked() const { return mCamera.mIsLocked != 0; }
    uint32_t GetCameraFollowID() const { return mCamera.mFollowID; }
    int GetCameraSettleCounter() const { return mCamera.mSettleTicks; }
    bool IsUnderwater() const { return mUnderwater.mIsActive != 0; }
    bool IsStaircaseHold() const { return mTransition.mIsStaircaseHold != 0; }
    void SetStaircaseHold(bool flag) { mTransition.mIsStaircaseHold = flag ? 1 : 0; }
    bool IsMajorAnimationMode() const { return mIsMajorAnimationMode != 0; }
    const char* GetMajorAnimationName() const { return mMajorAnimationName; }
    bool AreImagesReady() const { return mInterface.mImagesReady != 0; }
    const char* GetExaminationScript() const { return mExaminationScript; }
    float GetLastCatalystChestX() const { return mLastCatalystChestX; }
    float GetLastCatalystChestY() const { return mLastCatalystChestY; }
    AmberBitmap* GetBackgroundImage() { return mImageLayers.rBackgroundImg; }
    int GetForegroundPacksTotal() const { return mImageLayers.mForegroundPacksTotal; }
    int GetBackgroundPacksTotal() const { return mImageLayers.mBackgroundPacksTotal; }
    OverlayPackage* GetForegroundPack(int slot) { return GetLayerPack(ImageLayerSide::Foreground, slot); }
    OverlayPackage* GetBackgroundPack(int slot) { return GetLayerPack(ImageLayerSide::Background, slot); }
    void SetCameraScale(float scale) { mCameraScale = scale; }
    // Stores the value as given, with no clamp to the maximum, and leaves the exhausted flag
    // alone. After SetStamina(0) IsExhausted still answers as before; SetExhausted must be called
    // to change it.
    void SetStamina(float stamina) { mStamina.mCurrent = stamina; }
    void SetExhausted(bool flag) { mStamina.mIsExhausted = flag ? 1 : 0; }
    // Both values are in tiles, as the members below say, and not in pixels. The catalyst chest
    // position next to them in this class is in pixels, so the two cannot be compared without
    // converting.
    void SetPlayerStart(float x, float y)
    {
        mPlayerStartX = x;
        mPlayerStartY = y;
    }
    void SetStaminaBarTimer(int ticks) { mStamina.mBarTimer = ticks; }
    void SetLetterboxTimer(int ticks) { mParty.mLetterboxTimer = ticks; }
    void SetForcedFade(int value) { mTransition.mForcedFade = value; }

    // ---- Program-wide state ---------------------------------------------------------------------
    static float xLightBoost;
    static char* xRootPath;
    static char* xItemListPath;
    static char* xItemImageListPath;
    static char* xCatalystHandlerPath;
    static uint8_t xTriggerHandledUpdate;
    static uint8_t xIsSwitchUp;
    static uint8_t xExaminationDidSomething;
    static char* xLastSavePoint;
    static char* xLevelMusic;
    static char* xLastIgnorePulse;
    // Holds six counters, so the valid indexes are 0 to 5. Being static, the counts are not tied
    // to the level that is loaded.
    static int32_t xCountCatalyst[6];
    // Map-name remapping: a saved name equal (without case) to a check entry
    // loads the result entry of the same index.
    static int xRemappingsTotal;
    // Runs parallel to the result array, and both must hold xRemappingsTotal entries. With checks
    // {"A", "B"} and results {"C", "D"}, a saved name "b" matches index 1 and loads "D".
    static char** xRemappingsCheck;
    static char** xRemappingsResult;
    static uint8_t xEntitiesDrainStamina;
    static uint8_t xIsPlayerInInvisZone;
    // The blend-mode table: names and their OpenGL values.
    static constexpr int cxBlendModesTotal = 11;
    static uint8_t xHasBuiltListing;
    // Name i belongs to value i in the next array, so an entry added to one must be added at the
    // same place in the other and cxBlendModesTotal raised with them.
    static const char* xListing[cxBlendModesTotal];
    static int32_t xIntListing[cxBlendModesTotal];
    // Music layering: it outlives a map change. The fields are also known by
    // their own names, for callers that set them one by one.
    static inline AdventureLevelMusicLayering xLayering;
    // The names from here on are references to fields of xLayering, not second variables: a write
    // through either name shows in both. They cannot be bound to another object, but assigning a
    // whole new record to xLayering works, since the storage stays the same.
    static inline char*& xLayerResolverPath = xLayering.mResolverPath;
    static inline uint8_t& xIsLayeringMusic = xLayering.mIsActive;
    static inline uint8_t& xIsCombatMaxIntensity = xLayering.mIsCombatMaxIntensity;
    static inline int32_t& xCurrentlyRunningTracks = xLayering.mRunningTracks;
    static inline float& xCurrentIntensity = xLayering.mIntensity;
    // With auto& the alias takes the field's exact type, so the type and size are declared only in
    // the layering record and cannot drift apart.
    static inline auto& xLayerVolumes = xLayering.mVolumes;
    static inline auto& xLayerNames = xLayering.mNames;
    static inline uint8_t& xForceZeroLayerVolume = xLayering.mForceZeroVolume;
    // The two names differ here: this is mLowIntensityTicks, the field that matches
    // SetLowIntensityTicks.
    static inline int32_t& xZeroOffIntensityTicks = xLayering.mLowIntensityTicks;
    static inline uint8_t& xScriptMandateIntensityNow = xLayering.mScriptIntensityNow;
    static inline float& xClosestEnemy = xLayering.mClosestEnemy;
    static inline float& xScriptMandatedIntensity = xLayering.mScriptIntensity;
    static inline float& xCombatMandatedIntensity = xLayering.mCombatIntensity;

    static void HookToLuaState(lua_State* L);

protected:
    // ActivateAt's steps, each answering whether something answered: the
    // doors, the chests (with their record and contents), the examinable
    // areas, the actors, the switches, the save points and the chargers.
    bool ActivateDoorsAt(int tx, int ty, TilemapActor* player);
    // Doors, chests, switches and save points are matched by whole tiles, hence the int tx and ty.
    // Examinables, actors and chargers take the float position instead. Passing one kind where the
    // other is meant converts silently.
    bool OpenChestsAt(int tx, int ty);
    void RecordChestOpened(const char* chestName);
    // A chest is described by the same record type as a door, so a change to DoorPackage affects
    // both.
    void GiveChestContents(const DoorPackage* chest);
    bool ExamineAt(float x, float y, TilemapActor* player);
    bool ActivateActorsAt(float x, float y);
    bool PressSwitchesAt(int tx, int ty, TilemapActor* player);
    bool UseSavePointAt(int tx, int ty);
    bool ChargePlayerLightAt(float x, float y);

    // True while something drawn over the level holds the world still: the
    // debug menu, a rest, a menu that blocks controls or a visible dialogue.
    bool IsHeldByOverlay() const;
    // Helpers shared by the level's parts.
    // Frees what the concern records own (lists, texts, layer arrays, the player light, textures).
    void FreeRecords();
    // An ID need not lead to an actor. The save section allows for this by writing a depth of 0
    // when there is no controlled actor, and other callers should be ready for a missing one as
    // well.
    TilemapActor* ActorFromID(uint32_t id);
    // Fills the two parallel static arrays of names and OpenGL values. As xHasBuiltListing is
    // static too, the table needs building once for the program and not once per level.
    void BuildBlendListing();
    void ResolveInterfaceImages();
    void CreateUnderwaterTarget();
    void HandlePlayerControls();
    void UpdateNotices();
    // A door's place in mDoorList and the number in its line names part ways after a removal. With
    // doors numbered 0, 1 and 2, removing the middle one leaves places 0 and 1 but numbers 0 and
    // 2. mDoorLineSlots holds the link between them.
    void SetDoorLines(int slot, bool on);
    static bool IsTileOf(float tileX, float tileY, int objX, int objY);
    // Map objects, one reader per object type.
    void HandleChestObject(ObjectInfoPack* object);
    void HandleDoorObject(ObjectInfoPack* object);
    void HandlePlayerStartObject(ObjectInfoPack* object);
    void HandleExaminableObject(ObjectInfoPack* object);
    void HandleChargerObject(ObjectInfoPack* object);
    void HandleExitObject(ObjectInfoPack* object);
    void HandleStaircaseObject(ObjectInfoPack* object);
    // The common reader for exits and staircases, with the flag telling them apart. A property
    // both kinds share should be read here, or one of them will miss it.
    void HandleExitLike(ObjectInfoPack* object, bool staircase);
    void HandleSavePointObject(ObjectInfoPack* object);
    void HandleTriggerObject(ObjectInfoPack* object);
    void HandleEnemyObject(ObjectInfoPack* object);
    void HandleLocationObject(ObjectInfoPack* object);
    void HandleSwitchObject(ObjectInfoPack* object);
    void HandleInflectionObject(ObjectInfoPack* object);
    void HandleClimbableObject(ObjectInfoPack* object);
    void HandlePatrolNodeObject(ObjectInfoPack* object);
    void HandleCameraZoneObject(ObjectInfoPack* object);
    void HandleInvisZoneObject(ObjectInfoPack* object);
    void HandleLightObject(ObjectInfoPack* object);
    // The readers are protected, and HandleObject is the public way to them. A new object type
    // needs its own reader here and a case there that leads to it.
    void HandlePositionObject(ObjectInfoPack* object);
    // A radial or square-radial light of a map "Light" object: made at the
    // object's centre (square: its corner), lit and registered.
    void MakeMapLight(ObjectInfoPack* object, bool square, float intensity, float red, float green, float blue);

    // ---- The frame's steps, in the order it draws them ------------------------------------------
    bool RenderOpaqueMinigame();
    // Takes the frame by plain reference, as EnterWorld does, while the later steps get it as
    // const. These two can fill in the frame, so they must run before the steps that read it.
    void RollShakeOffset(AdventureLevelFrame& frame);
    // The answer tells whether drawing now goes to the underwater target. LeaveUnderwaterTarget is
    // the counterpart, and whatever is drawn between the two lands in that target when it is
    // bound.
    bool BindUnderwaterTarget();
    void RenderBackgroundImage();
    void RenderBackgroundLayers();
    // Opens the world's drawing state, which RenderUpperEntitiesAndLeaveWorld closes further down.
    // A step that draws in world coordinates has to stand between them, and an early return in
    // between would leave the state open.
    void EnterWorld(AdventureLevelFrame& frame);
    void RenderWorldPass(const AdventureLevelFrame& frame);
    void LeaveUnderwaterTarget(const AdventureLevelFrame& frame);
    void EnterScaledCanvas(const AdventureLevelFrame& frame);
    void RenderFallingRocks();
    void RenderUnderwaterPass(const AdventureLevelFrame& frame);
    void RenderForegroundLayers(const AdventureLevelFrame& frame);
    void RenderUpperEntitiesAndLeaveWorld(const AdventureLevelFrame& frame);
    // From this step on the frame is no longer passed, as the world has been left. New interface
    // elements belong here and not among the world steps, where the camera would move them.
    void RenderStaminaBar();
    void RenderObjectives();
    void RenderLetterbox();
    void RenderRandomLevelReadout();
    void RenderCombat();
    void RenderMajorAnimation();
    void RenderDialogueAndMenus();
    // Comes after dialogue and menus, so the fade is drawn over them. Moved ahead of them, it
    // would leave the text standing on a faded screen.
    void RenderLevelFade();
    void RenderReinforcementPulse();
    void RenderRestOverlay();
    // Last in the order so that nothing of the level is drawn over it. An opaque minigame is dealt
    // with by RenderOpaqueMinigame at the very start instead.
    void RenderTopMinigame();

    // ---- The update's steps, in the order it runs them -----------------------------------------
    // A step that answers true ends the tick.
    bool UpdateHostedMinigames();
    // Runs after the hosted minigames, which can end the tick. While they do, the shake, the
    // rocks, the map animations and the image layers are not advanced, and they carry on from the
    // same state later.
    void UpdateScreenShake();
    void UpdateFallingRocks();
    void UpdatePerMapAnimations();
    void UpdateStaminaBarTimer();
    void UpdateCatalystChime();
    void ReadLoopEditingKeys();
    void UpdateImageLayers();
    // Gathers in one record what later steps of the same tick need to know. They receive it as
    // const, so they all see the same values even if a step before them has changed the level.
    AdventureLevelTick BeginTickHandOver();
    // Stands ahead of the fade, dialogue, combat and cutscene steps. When it answers true, none of
    // those run in this tick, so a rest holds them still without each having to ask about it.
    bool UpdateRestSequence(const AdventureLevelTick& tick);
    bool UpdateLevelFade();
    bool UpdateWorldDialogue(const AdventureLevelTick& tick);
    bool UpdateReinforcementPulse();
    bool UpdateCombatAndMenu();
    bool UpdateCutscenes(const AdventureLevelTick& tick);
    // Reached only when no earlier step has answered true, so the steps for minigames, rest, fade,
    // dialogue, pulse, combat and cutscenes have all let the tick go on. Code here need not test
    // for them again.
    void BeginPlayerTurn(const AdventureLevelTick& tick);
    void OfferAutoActivation();
    // The last step that can end the tick. If it answers true, FinishPlayerTurn is skipped, so
    // work that must happen even while controls are locked does not belong there.
    bool HandleInputOrLockout(const AdventureLevelTick& tick);
    void FinishPlayerTurn();

    // ---- Transition -----------------------------------------------------------------------------
    void PlaceArrivingParty(AdventureLevel* next, TilemapActor* player, TilemapActor* const* followers,
                            int followersTotal, const char* exitName, bool toSavePoint);
    // The level to enter is passed as next because the method runs on another level object. The
    // followers come as an array of followersTotal pointers, which the method may not rearrange
    // but whose actors it may change.
    void RunPostArrivalCommand(AdventureLevel* next, TilemapActor* player, TilemapActor* const* followers,
                               int followersTotal);

    // ---- Mode -----------------------------------------------------------------------------------
    uint8_t mIsRandomLevel = 0;
    // Ticks before Cancel may open the adventure menu.
    int32_t mMenuOpenCooldown = 1;
    // The "PlayerStart" object's position in tiles.
    float mPlayerStartX = 0.0f;
    float mPlayerStartY = 0.0f;
    char* mBasePath = nullptr;
    uint8_t mRunParallelDuringDialogue = 0;
    uint8_t mRunParallelDuringCutscene = 0;

    // ---- Hosted (owned) -------------------------------------------------------------------------
    RunningMinigame* mRunningMinigame = nullptr;
    KPopDanceGame* mKPopDanceGame = nullptr;
    AdventureDebug* mDebugMenu = nullptr;
    AdventureMenu* mAdventureMenu = nullptr;
    // Set in a tick in which the developer menu took the update.
    uint8_t mDebugMenuTookTick = 0;

    // ---- Collision: one engine per collision depth ----------------------------------------------
    int32_t mRayCollisionEnginesTotal = 0;
    // An array of mRayCollisionEnginesTotal pointers, so the valid depths are 0 to the total less
    // one: with 3 engines, 0, 1 and 2. Count and array must change together.
    RayCollisionEngine** mRayCollisionEngines = nullptr;
    // The number in the names of each door's sight lines, in door-list order:
    // a removed door leaves the numbers of the doors after it as they were.
    std::vector<int> mDoorLineSlots;

    // ---- Full-screen animation ------------------------------------------------------------------
    uint8_t mIsMajorAnimationMode = 0;
    // Has room for 79 characters and the terminator. The braces zero it, so it reads as an empty
    // string until a name is set, and GetMajorAnimationName never returns null.
    char mMajorAnimationName[80] = {};

    // ---- Registries (owning lists unless noted) -------------------------------------------------
    AmberLinkedList* mPerMapAnimationList = new AmberLinkedList(true);
    // The initialisers create a list for each registry as the level is constructed, so an empty
    // registry is an empty list and not a null pointer. The heading above applies: the lists own
    // their entries.
    AmberLinkedList* mChestList = new AmberLinkedList(true);
    AmberLinkedList* mFakeChestList = new AmberLinkedList(true);
    AmberLinkedList* mDoorList = new AmberLinkedList(true);
    AmberLinkedList* mExitList = new AmberLinkedList(true);
    AmberLinkedList* mInflectionList = new AmberLinkedList(true);
    AmberLinkedList* mClimbableList = new AmberLinkedList(true);
    AmberLinkedList* mLocationList = new AmberLinkedList(true);
    AmberLinkedList* mChargerList = new AmberLinkedList(true);
    AmberLinkedList* mPositionList = new AmberLinkedList(true);
    AmberLinkedList* mInvisZoneList = new AmberLinkedList(true);
    AmberLinkedList* mEnemySpawnList = new AmberLinkedList(true);
    AmberLinkedList* mSwitchList = new AmberLinkedList(true);
    AmberLinkedList* mSavePointList = new AmberLinkedList(true);
    AmberLinkedList* mPatrolNodeList = new AmberLinkedList(true);
    AmberLinkedList* mObjectivesList = new AmberLinkedList(true);
    AmberLinkedList* mDislocatedRenderList = new AmberLinkedList(true);
    AmberLinkedList* mNotices = new AmberLinkedList(true);
    uint8_t mHideViewcones = 0;

    // ---- Examination ----------------------------------------------------------------------------
    char* mExaminationScript = nullptr;
    AmberLinkedList* mExaminablesList = new AmberLinkedList(true);
    // Where the last catalyst chest was opened, in pixels.
    float mLastCatalystChestX = 0.0f;
    float mLastCatalystChestY = 0.0f;

    // ---- Concerns, each beside the file that runs it --------------------------------------------
    AdventureLevelCamera mCamera;
    // These records are held by value and go away with the level, but some hold raw pointers.
    // FreeRecords has to release what those own, so a new owning field in a record needs a
    // matching line there.
    AdventureLevelImageLayers mImageLayers;
    AdventureLevelScriptFade mScriptFade;
    AdventureLevelParty mParty;
    AdventureLevelStamina mStamina;
    AdventureLevelTransition mTransition;
    AdventureLevelTriggers mTriggers;
    AdventureLevelShake mShake;
    AdventureLevelRocks mRocks;
    AdventureLevelSequence mRest;
    // Same type as the rest and the catalyst tone, but a separate object, so the three can run at
    // once without touching each other's flag or timer.
    AdventureLevelSequence mPulse;
    AdventureLevelSequence mCatalystTone;
    AdventureLevelLights mLights;
    AdventureLevelUnderwater mUnderwater;
    AdventureLevelInterfaceImages mInterface;

    // Made on first use by GetDestroyedEnemiesList, so code should go through that getter and not
    // read the pointer directly, as it may not have been made yet. It belongs to no level and is
    // not for the destructor to free.
    static AmberLinkedList* xDestroyedEnemiesList;
    static AmberLinkedList* xMuggedEnemiesList;

    friend class AdventureLevelTestAccess;
};
