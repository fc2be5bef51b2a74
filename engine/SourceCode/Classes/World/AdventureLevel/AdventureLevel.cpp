// The adventure level's construction, ownership and its small registries.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/NumberFit.h"
#include "Classes/World/AdventureLevel/RayCollisionEngine.h"

#include "Classes/Debug/AdventureDebug.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Minigames/KPop/KPopDanceGame.h"
#include "Classes/World/RunningMinigame/RunningMinigame.h"
#include "Classes/World/TiledLevel/TileLayer.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Limits.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/Game/CutsceneManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/Draw2D.h"
#include "ZBoot/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// ---- Program-wide state --------------------------------------------------------------------------
float AdventureLevel::xLightBoost = 0.0f;
char* AdventureLevel::xItemListPath = nullptr;
char* AdventureLevel::xItemImageListPath = nullptr;
char* AdventureLevel::xCatalystHandlerPath = nullptr;
uint8_t AdventureLevel::xTriggerHandledUpdate = 0;
uint8_t AdventureLevel::xIsSwitchUp = 0;
uint8_t AdventureLevel::xExaminationDidSomething = 0;
char* AdventureLevel::xLastSavePoint = nullptr;
char* AdventureLevel::xLevelMusic = nullptr;
char* AdventureLevel::xLastIgnorePulse = nullptr;
int32_t AdventureLevel::xCountCatalyst[6] = {0, 0, 0, 0, 0, 0};
uint8_t AdventureLevel::xEntitiesDrainStamina = 0;
uint8_t AdventureLevel::xIsPlayerInInvisZone = 0;
uint8_t AdventureLevel::xHasBuiltListing = 0;
// Filled once by BuildBlendListing; slot i here belongs to slot i of the numbers below.
const char* AdventureLevel::xListing[AdventureLevel::cxBlendModesTotal] = {};
int32_t AdventureLevel::xIntListing[AdventureLevel::cxBlendModesTotal] = {};
AmberLinkedList* AdventureLevel::xMuggedEnemiesList = nullptr;

namespace
{
// A zeroed block from the tracked allocator.
template <typename T>
T* NewRecord()
{
    SetMemoryData(__FILE__, __LINE__);
    T* record = reinterpret_cast<T*>(quilmemoryalloc(sizeof(T)));
    // No constructor runs, so member initializers of T have no effect; callers with a package type
    // run Initialize afterwards to get its defaults.
    if(record) memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

// Copies at most size - 1 characters and always terminates.
void CopyFixed(char* target, size_t size, const char* text)
{
    // A null target or a size of 0 writes nothing, and a null text becomes an empty one. A name of
    // 100 characters put in an 80-byte field keeps its first 79.
    if(!target || size == 0) return;
    snprintf(target, size, "%s", text ? text : "");
}

AmberBitmap* LibraryBitmap(const char* path) { return DataLibrary::FetchBitmap(path); }

} // namespace

// ---- Construction --------------------------------------------------------------------------------
AdventureLevel::AdventureLevel() : mDebugMenu(new AdventureDebug()), mAdventureMenu(new AdventureMenu())
{
    mType = kTypeAdventureLevel;
    SetCameraPosition(0.0f, 0.0f);
    // This flag is static, so a value set during an earlier level would otherwise carry over into
    // this one.
    xEntitiesDrainStamina = 0;
    ResolveInterfaceImages();
    BuildBlendListing();
    CreateUnderwaterTarget();
}

// Releases the minigames and menus, then the level's own lists, and ends with FreeRecords for what
// the grouped state members point to. A new list or heap string in the level has to be added to
// one of the two functions.
AdventureLevel::~AdventureLevel()
{
    free(mBasePath);
    delete mRunningMinigame;
    delete mKPopDanceGame;
    delete mDebugMenu;
    delete mAdventureMenu;
    AmberLinkedList* lists[] = {
        mPerMapAnimationList, mChestList,       mFakeChestList,        mDoorList,    mExitList,
        mInflectionList,      mClimbableList,   mLocationList,         mChargerList, mPositionList,
        mInvisZoneList,       mExaminablesList, mEnemySpawnList,       mSwitchList,  mSavePointList,
        mPatrolNodeList,      mObjectivesList,  mDislocatedRenderList, mNotices};
    for(AmberLinkedList* list : lists) delete list;
    free(mExaminationScript);
    // Each engine is a C++ object and is deleted, while the array of pointers is a C block and is
    // freed, so the elements have to go first. A null array skips the loop whatever the total
    // says.
    for(int i = 0; i < mRayCollisionEnginesTotal && mRayCollisionEngines; i++) delete mRayCollisionEngines[i];
    free(mRayCollisionEngines);
    FreeRecords();
}

// Second half of the destructor, for the pointers held inside the camera, party, trigger, shake,
// rock, light, transition, image-layer and underwater groups. The background image is left alone,
// since it came from the data library.
void AdventureLevel::FreeRecords()
{
    AmberLinkedList* lists[] = {mCamera.mZoneList, mParty.mFollowEntityIDList, mParty.mControlLockList, mTriggers.mList,
                                mShake.mSoundList, mRocks.mFallingList,        mRocks.mImageList,       mLights.mList};
    for(AmberLinkedList* list : lists) delete list;
    free(mTransition.mDestinationMap);
    free(mTransition.mDestinationExit);
    free(mTransition.mPostExec);
    free(mTriggers.mScript);
    free(mImageLayers.mBackgroundPacks);
    free(mImageLayers.mForegroundPacks);
    // DeleteThis ignores a missing light and puts the deletion off while a busy mark is alive on
    // it.
    RootObject::DeleteThis(reinterpret_cast<RootObject*>(mLights.mPlayerLight));
    // The framebuffer object itself is kept: no delete entry point is fetched.
    gfx::DeleteTexture(mUnderwater.mColorTexture);
    gfx::DeleteTexture(mUnderwater.mDepthTexture);
}

// Looks up the fixed images and the font, which the level borrows from the data library. A picture
// that is missing is replaced by the white pixel, so a missing LadderTop still counts as ready.
// The ready flag becomes 0 only when the pixel or the font is missing, because without the pixel
// there is nothing to stand in.
void AdventureLevel::ResolveInterfaceImages()
{
    mInterface.rWhitePixel = LibraryBitmap("Root/Images/System/System/WhitePixel");
    DataLibrary* library = DataLibrary::Fetch();
    mInterface.rUIFont = library ? library->GetFont("Adventure Level UI") : nullptr;
    struct Slot
    {
        AmberBitmap** mTarget;
        const char* mPath;
    };
    const Slot slots[] = {
        {&mInterface.rLadderTop, "Root/Images/Sprites/Objects/LadderTop"},
        {&mInterface.rLadderMid, "Root/Images/Sprites/Objects/LadderMid"},
        {&mInterface.rLadderBot, "Root/Images/Sprites/Objects/LadderBot"},
        {&mInterface.rRopeAnchor, "Root/Images/Sprites/Objects/RopeAnchor"},
        {&mInterface.rRopeTop, "Root/Images/Sprites/Objects/RopeTop"},
        {&mInterface.rRopeMid, "Root/Images/Sprites/Objects/RopeMid"},
        {&mInterface.rRopeBot, "Root/Images/Sprites/Objects/RopeBot"},
        {&mInterface.rStaminaBarOver, "Root/Images/AdventureUI/Stamina/BarOver"},
        {&mInterface.rStaminaBarMiddle, "Root/Images/AdventureUI/Stamina/BarMiddle"},
        {&mInterface.rStaminaBarUnder, "Root/Images/AdventureUI/Stamina/BarUnder"},
    };
    bool ready = mInterface.rWhitePixel && mInterface.rUIFont;
    for(const Slot& slot : slots)
    {
        *slot.mTarget = LibraryBitmap(slot.mPath);
        if(!*slot.mTarget) *slot.mTarget = mInterface.rWhitePixel;
        if(!*slot.mTarget) ready = false;
    }
    mInterface.mImagesReady = ready ? 1 : 0;
}

// Fills the two static tables when the first level is made; later levels return at the flag.
void AdventureLevel::BuildBlendListing()
{
    if(xHasBuiltListing) return;
    xHasBuiltListing = 1;
    const char* names[cxBlendModesTotal] = {"GL_ZERO",
                                            "GL_ONE",
                                            "GL_SRC_COLOR",
                                            "GL_ONE_MINUS_SRC_COLOR",
                                            "GL_SRC_ALPHA",
                                            "GL_ONE_MINUS_SRC_ALPHA",
                                            "GL_DST_ALPHA",
                                            "GL_ONE_MINUS_DST_ALPHA",
                                            "GL_DST_COLOR",
                                            "GL_ONE_MINUS_DST_COLOR",
                                            "GL_SRC_ALPHA_SATURATE"};
    // Each factor's number as the scripts give it.
    const int32_t values[cxBlendModesTotal] = {0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308};
    for(int i = 0; i < cxBlendModesTotal; i++)
    {
        // Only the literal's address is stored, and it stays valid for the whole run, so nothing
        // is copied or freed. Slot 4, for instance, pairs GL_SRC_ALPHA with 0x302.
        xListing[i] = names[i];
        xIntListing[i] = values[i];
    }
}

void AdventureLevel::CreateUnderwaterTarget()
{
    // Needs a current OpenGL context and the framebuffer entry points.
    if(!Platform().HasCurrentGLContext() || !gfx::HasRenderTargets()) return;
    // Both textures have to exist before the render target that takes them. The last argument is
    // false for the colour texture and true for the depth texture.
    mUnderwater.mColorTexture = gfx::NewTargetTexture(cxCanvasWidth, cxCanvasHeight, false);
    mUnderwater.mDepthTexture = gfx::NewTargetTexture(cxCanvasWidth, cxCanvasHeight, true);
    mUnderwater.mFramebuffer = gfx::NewRenderTarget(mUnderwater.mColorTexture, mUnderwater.mDepthTexture);
}

AdventureLevel* AdventureLevel::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    // The type test has to come before the static_cast, because the active level may be of any
    // class. Callers get null for another level, for no level and for no map manager.
    if(!level || !level->IsOfType(kTypeAdventureLevel)) return nullptr;
    return static_cast<AdventureLevel*>(level);
}

// Answers for the tiled and root level codes as well, so code that asks for either accepts this
// level. Unlike the base version it never looks at mType.
bool AdventureLevel::IsOfType(int type)
{
    return type == kTypeAdventureLevel || type == kTypeTiledLevel || type == kTypeRootLevel;
}

void AdventureLevel::AddToRenderList(AmberLinkedList* list)
{
    // The level goes in as a single entry and draws its parts itself when its turn comes.
    if(list) list->AddElement("X", this);
}

// Lets code that knows only RootLevel reach this level's own check, with 0 for the extra argument.
bool AdventureLevel::GetClipAt(float x, float y, float z) { return GetClipAt(x, y, z, 0); }

// Takes ownership of the minigame and deletes the one held before. Null simply ends the current
// game and leaves the music as it is.
void AdventureLevel::ReceiveRunningMinigame(RunningMinigame* minigame)
{
    // Passing the held game again must do nothing, or the delete below would destroy the object
    // that is about to be kept.
    if(minigame == mRunningMinigame) return;
    delete mRunningMinigame;
    mRunningMinigame = minigame;
    if(minigame && AudioManager::Fetch()) AudioManager::Fetch()->PlayMusic("TimeSensitive");
}

// Follows the same ownership rule as ReceiveRunningMinigame, but a new game silences the music
// where the other starts a track.
void AdventureLevel::ReceiveKPopMinigame(KPopDanceGame* game)
{
    if(game == mKPopDanceGame) return;
    delete mKPopDanceGame;
    mKPopDanceGame = game;
    if(game && AudioManager::Fetch()) AudioManager::Fetch()->StopAllMusic();
}

// ---- Queries ---------------------------------------------------------------------------------------
bool AdventureLevel::IsHeldByOverlay() const
{
    if(mDebugMenu && mDebugMenu->IsVisible()) return true;
    if(mRest.mIsActive) return true;
    if(mAdventureMenu && mAdventureMenu->NeedsToBlockControls()) return true;
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    return dialogue && dialogue->IsVisible();
}

// Asks about the active level, not a given one. Without an active adventure level the answer is
// false, even when cutscene events are waiting.
bool AdventureLevel::IsWorldStopped()
{
    AdventureLevel* level = Fetch();
    if(!level) return false;
    if(level->IsHeldByOverlay()) return true;
    CutsceneManager* cutscenes = CutsceneManager::Fetch();
    return cutscenes && cutscenes->HasAnyEvents();
}

// Rules out the overlays and does not itself ask the cutscene manager, so the answer points to a
// cutscene only when IsWorldStopped is already true.
bool AdventureLevel::IsWorldStoppedFromCutsceneOnly()
{
    AdventureLevel* level = Fetch();
    return level && !level->IsHeldByOverlay();
}

// One lock of any name is enough, so control returns only when the last of them has been removed.
bool AdventureLevel::AreControlsLocked() { return mParty.mControlLockList->GetListSize() > 0; }

// The bar needs an empty lock list and an adventure menu that does not block. The debug menu or a
// dialogue does not hide it by itself.
bool AdventureLevel::IsStaminaBarVisible()
{
    if(AreControlsLocked()) return false;
    return !(mAdventureMenu && mAdventureMenu->NeedsToBlockControls());
}

// Looks the actor up afresh at each call, so the level stores IDs and need not keep pointers to
// entities that may go away. An ID of 0, an ID the entity manager does not find and an entity of
// another type all give null.
TilemapActor* AdventureLevel::ActorFromID(uint32_t id)
{
    if(!id) return nullptr;
    EntityManager* entities = EntityManager::Fetch();
    RootEntity* entity = entities ? entities->GetEntityI(id) : nullptr;
    if(!entity || !entity->IsOfType(kTypeTilemapActor)) return nullptr;
    return static_cast<TilemapActor*>(entity);
}

TilemapActor* AdventureLevel::LocatePlayerActor() { return ActorFromID(mParty.mControlEntityID); }

// Null means an empty slot or an ID that no longer leads to an actor, so callers have to check the
// result.
TilemapActor* AdventureLevel::LocateFollowingActor(int slot)
{
    uint32_t* id = static_cast<uint32_t*>(mParty.mFollowEntityIDList->GetElementBySlot(slot));
    return id ? ActorFromID(*id) : nullptr;
}

// Compares names without regard to case, the leader first and then the followers. A follower whose
// actor cannot be found is passed over, and the search goes on.
bool AdventureLevel::IsCharacterInWorldParty(const char* name)
{
    if(!name) return false;
    TilemapActor* leader = LocatePlayerActor();
    if(leader && leader->GetName() && !strcasecmp(leader->GetName(), name)) return true;
    for(int i = 0; i < mParty.mFollowEntityIDList->GetListSize(); i++)
    {
        TilemapActor* follower = LocateFollowingActor(i);
        if(follower && follower->GetName() && !strcasecmp(follower->GetName(), name)) return true;
    }
    return false;
}

TwoDimensionReal AdventureLevel::GetPatrolNode(const char* name)
{
    TwoDimensionReal result;
    // Zeroed first, so an unknown name returns a rectangle of zeros, which the caller cannot tell
    // from a real node with those values.
    memset(&result, 0, sizeof(result));
    TwoDimensionReal* node = static_cast<TwoDimensionReal*>(mPatrolNodeList->GetElementByName(name));
    if(node) result = *node;
    return result;
}

void AdventureLevel::GetLocationByName(const char* name, float& x, float& y)
{
    TwoDimensionReal* location = static_cast<TwoDimensionReal*>(mLocationList->GetElementByName(name));
    // An unknown name leaves x and y as they were, so the caller has to give them a usable value
    // beforehand.
    if(!location) return;
    x = location->mLft;
    y = location->mTop;
}

bool AdventureLevel::IsDoorOpen(const char* name)
{
    DoorPackage* door = static_cast<DoorPackage*>(mDoorList->GetElementByName(name));
    // An unknown door counts as closed.
    return door && door->mIsOpened;
}

bool AdventureLevel::DoesExitExist(const char* name) { return mExitList->GetElementByName(name) != nullptr; }

void AdventureLevel::GetExaminablePos(const char* name, int& left, int& top, int& right, int& bottom)
{
    // Written before the search, so an unknown name reports -1 four times. A record at x 32 with
    // width 16 reports left 32 and right 48.
    left = top = right = bottom = -1;
    ExaminePackage* pack = static_cast<ExaminePackage*>(mExaminablesList->GetElementByName(name));
    if(!pack) return;
    left = pack->mX;
    top = pack->mY;
    right = pack->mX + pack->mW;
    bottom = pack->mY + pack->mH;
}

bool AdventureLevel::DoesNoticeExist(ActorNotice* notice) { return notice && mNotices->IsElementOnList(notice); }

RayCollisionEngine* AdventureLevel::GetRayCollisionEngine(int depth)
{
    // Valid depths run from 0 to the total less one; others give null, as does a level whose
    // engines have not been made.
    if(depth < 0 || depth >= mRayCollisionEnginesTotal || !mRayCollisionEngines) return nullptr;
    return mRayCollisionEngines[depth];
}

// ---- Registry and setting operations ---------------------------------------------------------------
void AdventureLevel::SetName(const char* name)
{
    if(!name) return;
    RootLevel::SetName(name);
    if(!strcasecmp(name, "RandomLevel"))
    {
        mIsRandomLevel = 1;
        return;
    }
    for(SpawnPackage* spawn = static_cast<SpawnPackage*>(mEnemySpawnList->PushIterator()); spawn;
        spawn = static_cast<SpawnPackage*>(mEnemySpawnList->AutoIterate()))
    {
        // The qualified name keeps at most 79 characters.
        char* qualified = InitializeString("STD|%s|%s", mName, spawn->mUniqueSpawnName);
        // The text is built in a separate buffer because it reads the field it replaces. With
        // level Cave and spawn Wolf the field becomes STD|Cave|Wolf, while mRawName keeps Wolf.
        CopyFixed(spawn->mUniqueSpawnName, sizeof(spawn->mUniqueSpawnName), qualified);
        free(qualified);
    }
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    SysVar* tone = library->GetSysVar("Root/Variables/Global/CatalystTone/iHasCatalystTone");
    // Only a value of exactly 1 switches the tone on; a missing variable counts as off.
    const bool hasTone = tone && tone->mValue == 1.0f;
    for(int i = 0; i < mChestList->GetListSize(); i++)
    {
        DoorPackage* chest = static_cast<DoorPackage*>(mChestList->GetElementBySlot(i));
        const char* chestName = mChestList->GetNameOfElementBySlot(i);
        if(!chest) continue;
        char path[512];
        snprintf(path, sizeof(path), "Root/Variables/Chests/%s/%s", mName, chestName ? chestName : "");
        // The mere presence of an entry at this path marks the chest as opened; its value is not
        // read.
        if(library->GetEntry(path)) chest->mIsOpened = 1;
        // This has to follow the opened test above, so that a chest already emptied does not set
        // off the tone. The 9 compared characters are CATALYST and the bar, in either case.
        if(hasTone && !chest->mIsOpened && chest->mContents && !strncasecmp(chest->mContents, "CATALYST|", 9))
            FlagCatalystTone();
    }
}

void AdventureLevel::SetBasePath(const char* path) { ResetString(mBasePath, path); }

void AdventureLevel::SetControlEntityID(uint32_t id)
{
    // The old leader loses its party flag before the new one gets it. Setting the same ID again
    // skips this step, and an ID of 0 leaves the party without a leader.
    if(id != mParty.mControlEntityID && mParty.mControlEntityID)
    {
        TilemapActor* old = ActorFromID(mParty.mControlEntityID);
        if(old) old->SetPartyEntityFlag(false);
    }
    mParty.mControlEntityID = id;
    TilemapActor* actor = ActorFromID(id);
    if(actor) actor->SetPartyEntityFlag(true);
}

void AdventureLevel::AddFollowEntityID(uint32_t id)
{
    // The list holds pointers, so each ID needs a block of its own. The ID is added even when no
    // actor answers to it at the moment, and duplicates are not looked for.
    uint32_t* block = NewRecord<uint32_t>();
    if(!block) return;
    *block = id;
    mParty.mFollowEntityIDList->AddElementAsTail("X", block, FreeThis);
    TilemapActor* actor = ActorFromID(id);
    if(actor) actor->SetPartyEntityFlag(true);
}

void AdventureLevel::RemoveFollowEntityName(const char* name)
{
    if(!name) return;
    for(int i = 0; i < mParty.mFollowEntityIDList->GetListSize(); i++)
    {
        TilemapActor* actor = LocateFollowingActor(i);
        // An ID whose actor cannot be found has no name to compare, so it stays in the list.
        if(!actor || !actor->GetName() || strcasecmp(actor->GetName(), name)) continue;
        actor->SetPartyEntityFlag(false);
        // The function returns straight after the removal, so the shifted slots are never walked
        // and only the first follower of that name leaves.
        mParty.mFollowEntityIDList->RemoveElementI(i);
        return;
    }
}

void AdventureLevel::AddLockout(const char* name)
{
    // A name is entered once however often it is added, so locks are not counted: two calls with
    // the same name are undone by one RemoveLockout.
    if(!name || mParty.mControlLockList->GetElementByName(name)) return;
    // The list needs some non-null element for the lookup above to find, so all locks share this
    // one byte. It is static memory and is therefore added without a deleter.
    static char marker = 1;
    mParty.mControlLockList->AddElementAsTail(name, &marker);
}

void AdventureLevel::RemoveLockout(const char* name)
{
    if(!name) return;
    // These two words clear every lock in either case, so a lock that bore one of them as its name
    // could not be lifted alone.
    if(!strcasecmp(name, "ALL") || !strcasecmp(name, "CLEAR"))
    {
        mParty.mControlLockList->ClearList();
        return;
    }
    mParty.mControlLockList->RemoveElementS(name);
}

void AdventureLevel::SetExaminationScript(const char* path) { ResetString(mExaminationScript, path); }

void AdventureLevel::AddExaminable(int x, int y, const char* name) { AddExaminable(x, y, 1, 1, 0, name); }

void AdventureLevel::AddExaminable(int x, int y, int w, int h, uint8_t flags, const char* name)
{
    AddExaminableTransition(name, x, y, w, h, flags, nullptr, nullptr, nullptr);
}

// The one place where examinable records are made, since both AddExaminable forms end here. They
// pass null for the last three texts and so get a plain examinable.
void AdventureLevel::AddExaminableTransition(const char* name, int x, int y, int w, int h, uint8_t flags,
                                             const char* map, const char* postExec, const char* sound)
{
    if(!name) return;
    ExaminePackage* pack = NewRecord<ExaminePackage>();
    if(!pack) return;
    pack->Initialize();
    pack->mX = x;
    pack->mY = y;
    pack->mW = w;
    pack->mH = h;
    pack->mFlags = flags;
    // All three texts are needed. If one is null the record is still added, but as a plain
    // examinable without the other two; an empty text counts as given.
    if(map && postExec && sound)
    {
        pack->mIsTransition = 1;
        CopyFixed(pack->mRoomDestination, sizeof(pack->mRoomDestination), map);
        CopyFixed(pack->mPostExec, sizeof(pack->mPostExec), postExec);
        CopyFixed(pack->mSound, sizeof(pack->mSound), sound);
    }
    mExaminablesList->AddElementAsTail(name, pack, FreeThis);
}

void AdventureLevel::AddPatrolNode(const char* name, int x, int y, int w, int h)
{
    if(!name) return;
    TwoDimensionReal* node = NewRecord<TwoDimensionReal>();
    if(!node) return;
    node->SetWH(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    mPatrolNodeList->AddElementAsTail(name, node, FreeThis);
}

void AdventureLevel::AddEnemy(const char* uniqueName, int x, int y, const char* party, const char* appearance,
                              const char* scene, int toughness, const char* path, const char* follow)
{
    // One missing text drops the whole enemy, so a caller without a patrol path or follow target
    // has to pass some text, not null.
    if(!uniqueName || !party || !appearance || !scene || !path || !follow) return;
    SpawnPackage* pack = NewRecord<SpawnPackage>();
    if(!pack) return;
    pack->Initialize();
    // The name is kept twice, because SetName later puts the level's name into mUniqueSpawnName
    // while mRawName stays as given.
    CopyFixed(pack->mRawName, sizeof(pack->mRawName), uniqueName);
    CopyFixed(pack->mUniqueSpawnName, sizeof(pack->mUniqueSpawnName), uniqueName);
    pack->mDimensions.SetWH(static_cast<float>(x), static_cast<float>(y), 16.0f, 16.0f);
    CopyFixed(pack->mPartyEnemy, sizeof(pack->mPartyEnemy), party);
    CopyFixed(pack->mAppearancePath, sizeof(pack->mAppearancePath), appearance);
    CopyFixed(pack->mDefeatScene, sizeof(pack->mDefeatScene), scene);
    pack->mToughness = toughness;
    CopyFixed(pack->mPatrolPath, sizeof(pack->mPatrolPath), path);
    CopyFixed(pack->mFollowTarget, sizeof(pack->mFollowTarget), follow);
    pack->mDontReface = 1;
    RegisterEnemyPack(pack);
}

// Takes ownership of the record, which is released through FreeThis and so has to be a C block
// such as NewRecord makes, not an object made with new.
void AdventureLevel::RegisterEnemyPack(SpawnPackage* record)
{
    if(!record) return;
    // Every spawn is listed as X, so one of them can be told from another only by the names inside
    // its record.
    mEnemySpawnList->AddElementAsTail("X", record, FreeThis);
}

// Chests share the record type of doors. A new chest starts closed here and is marked as opened
// later by SetName, once the level's name is known.
void AdventureLevel::AddChest(const char* name, int x, int y, bool isFuture, const char* contents)
{
    if(!name || !contents) return;
    DoorPackage* chest = NewRecord<DoorPackage>();
    if(!chest) return;
    chest->Initialize();
    chest->mX = x;
    chest->mY = y;
    ResetString(chest->mContents, contents);
    chest->rClosedImage =
        LibraryBitmap(isFuture ? "Root/Images/Sprites/Objects/ChestFC" : "Root/Images/Sprites/Objects/ChestC");
    chest->rOpenImage =
        LibraryBitmap(isFuture ? "Root/Images/Sprites/Objects/ChestFO" : "Root/Images/Sprites/Objects/ChestO");
    // The contents are a heap string of their own, so the record needs DoorPackage's deleter and
    // not the plain FreeThis.
    mChestList->AddElementAsTail(name, chest, DoorPackage::DeleteThis);
}

// Borrows the examinable record for its rectangle only; chargers go in their own list and have no
// name to be found by.
void AdventureLevel::AddCharger(int x, int y, int w, int h)
{
    ExaminePackage* pack = NewRecord<ExaminePackage>();
    if(!pack) return;
    pack->Initialize();
    pack->mX = x;
    pack->mY = y;
    pack->mW = w;
    pack->mH = h;
    mChargerList->AddElementAsTail("X", pack, FreeThis);
}

void AdventureLevel::SetTransitionDestination(const char* map, const char* exit)
{
    ResetString(mTransition.mDestinationMap, map);
    ResetString(mTransition.mDestinationExit, exit);
}

void AdventureLevel::SetTransitionPostExec(const char* text)
{
    // Scripts may pass the word Null, in either case, for no script; it clears the stored text and
    // is not kept as a path.
    if(!text || !strcasecmp(text, "Null"))
    {
        ResetString(mTransition.mPostExec, nullptr);
        return;
    }
    ResetString(mTransition.mPostExec, text);
}

void AdventureLevel::SetTransitionPosition(int facing, float position)
{
    mTransition.mDirection = facing;
    mTransition.mPercentage = position;
}

void AdventureLevel::OpenDoor(const char* name)
{
    DoorPackage* door = static_cast<DoorPackage*>(mDoorList->GetElementByName(name));
    if(!door) return;
    door->mIsOpened = 1;
    // The flag alone is not enough: the door's lines are switched as well, and they are found by
    // the door's slot in the list. Open goes with false here and closed with true in CloseDoor, so
    // flag and lines must change together.
    SetDoorLines(mDoorList->GetSlotOfElementByPtr(door), false);
}

void AdventureLevel::CloseDoor(const char* name)
{
    DoorPackage* door = static_cast<DoorPackage*>(mDoorList->GetElementByName(name));
    if(!door) return;
    door->mIsOpened = 0;
    SetDoorLines(mDoorList->GetSlotOfElementByPtr(door), true);
}

void AdventureLevel::SetSwitchState(const char* name, bool up)
{
    DoorPackage* button = static_cast<DoorPackage*>(mSwitchList->GetElementByName(name));
    // Switches reuse the door record, where mIsOpened stands for the up position.
    if(button) button->mIsOpened = up ? 1 : 0;
}

void AdventureLevel::SetReinforcementPulseMode(bool on)
{
    mPulse.mIsActive = on ? 1 : 0;
    // The timer restarts even when the mode does not change, so a repeated call begins the pulse
    // anew.
    mPulse.mTimer = 0;
}

void AdventureLevel::BeginRestSequence()
{
    // From here on IsHeldByOverlay answers true, which keeps IsWorldStopped true for the active
    // level until this flag is cleared.
    mRest.mIsActive = 1;
    mRest.mTimer = 0;
}

void AdventureLevel::SetBackground(const char* path)
{
    // The image is borrowed from the library, so the old one is simply dropped; a null path leaves
    // the level without a background.
    mImageLayers.rBackgroundImg = path ? LibraryBitmap(path) : nullptr;
}

void AdventureLevel::SetBackgroundPositions(float x, float y)
{
    mImageLayers.mBackgroundStartX = x;
    mImageLayers.mBackgroundStartY = y;
}

void AdventureLevel::SetBackgroundScrolls(float x, float y)
{
    mImageLayers.mBackgroundScrollX = x;
    mImageLayers.mBackgroundScrollY = y;
}

void AdventureLevel::FlagCatalystTone()
{
    mCatalystTone.mIsActive = 1;
    // A further call while the tone is active starts the count at 15 again and does not queue a
    // second tone.
    mCatalystTone.mTimer = 15;
}

// Keeps the boost between 0 and 1, so 1.4 is stored as 1 and -0.2 as 0. The clamped value also
// goes to the script variable to keep the two equal; if that variable does not exist, the static
// value is set all the same.
void AdventureLevel::SetLightBoost(float boost)
{
    if(boost < 0.0f) boost = 0.0f;
    if(boost > 1.0f) boost = 1.0f;
    xLightBoost = boost;
    DataLibrary* library = DataLibrary::Fetch();
    SysVar* variable = library ? library->GetSysVar("Root/Variables/System/Special/fAmbientLightBoost") : nullptr;
    if(variable) variable->mValue = boost;
}

void AdventureLevel::SetRenderingDisabled(const char* layer, bool flag)
{
    // A null or unknown layer name is ignored, here and in SetAnimationDisabled.
    TileLayer* tiles = layer ? static_cast<TileLayer*>(mTileLayers->GetElementByName(layer)) : nullptr;
    if(tiles) tiles->SetDoNotRenderFlag(flag);
}

void AdventureLevel::SetAnimationDisabled(const char* layer, bool flag)
{
    TileLayer* tiles = layer ? static_cast<TileLayer*>(mTileLayers->GetElementByName(layer)) : nullptr;
    if(tiles) tiles->SetAnimationDisable(flag);
}

void AdventureLevel::SetCollision(int x, int y, int depth, int code)
{
    CollisionPack* pack = GetCollisionPack(depth);
    if(!pack || !pack->mCollisionData) return;
    // The data is indexed by x first and then y, so x is held against the width and y against the
    // height. Writes outside the map are dropped.
    if(x < 0 || y < 0 || x >= pack->mWidth || y >= pack->mHeight) return;
    // The cast keeps the low 8 bits, so codes have to lie between 0 and 255; 256 would be stored
    // as 0.
    pack->mCollisionData[x][y] = static_cast<uint8_t>(code);
}

void AdventureLevel::RegisterObjective(const char* name)
{
    if(!name) return;
    // An objective is a single heap byte, 0 while incomplete and 1 when complete, which the two
    // flag functions below change in place.
    uint8_t* flag = NewRecord<uint8_t>();
    if(!flag) return;
    *flag = 0;
    mObjectivesList->AddElementAsTail(name, flag, FreeThis);
}

void AdventureLevel::FlagObjectiveIncomplete(const char* name)
{
    uint8_t* flag = static_cast<uint8_t*>(mObjectivesList->GetElementByName(name));
    if(flag) *flag = 0;
}

void AdventureLevel::FlagObjectiveComplete(const char* name)
{
    // Completing a name that was never registered does nothing and does not register it.
    uint8_t* flag = static_cast<uint8_t*>(mObjectivesList->GetElementByName(name));
    if(flag) *flag = 1;
}

// Removes the objectives themselves and not just their marks, so they have to be registered again
// before they can be flagged.
void AdventureLevel::ClearObjectives() { mObjectivesList->ClearList(); }

void AdventureLevel::RegisterDislocationPack(const char* name, const char* layer, int x, int y, int w, int h,
                                             float offsetX, float offsetY)
{
    // A region needs at least 1 in both directions, and a missing name or layer drops it.
    if(!name || !layer || w < 1 || h < 1) return;
    DislocatedRenderPackage* pack = NewRecord<DislocatedRenderPackage>();
    if(!pack) return;
    pack->Initialize();
    CopyFixed(pack->mLayerName, sizeof(pack->mLayerName), layer);
    pack->mX = x;
    pack->mY = y;
    pack->mW = w;
    pack->mH = h;
    pack->mOffsetX = offsetX;
    pack->mOffsetY = offsetY;
    mDislocatedRenderList->AddElementAsTail(name, pack, FreeThis);
}

void AdventureLevel::ModifyDislocationPack(const char* name, float offsetX, float offsetY)
{
    DislocatedRenderPackage* pack =
        static_cast<DislocatedRenderPackage*>(mDislocatedRenderList->GetElementByName(name));
    if(!pack) return;
    // Only the offsets change, so a region can be moved repeatedly while its layer and source
    // rectangle stay as registered.
    pack->mOffsetX = offsetX;
    pack->mOffsetY = offsetY;
}

void AdventureLevel::SetMajorAnimationMode(const char* name)
{
    // The mode is switched off before any test, so a null name or one that no animation bears is
    // also the way to end it.
    mIsMajorAnimationMode = 0;
    mMajorAnimationName[0] = '\0';
    if(!name) return;
    if(!mPerMapAnimationList->GetElementByName(name)) return;
    mIsMajorAnimationMode = 1;
    CopyFixed(mMajorAnimationName, sizeof(mMajorAnimationName), name);
}

void AdventureLevel::AddAnimation(const char* name, float x, float y, float depth)
{
    if(!name) return;
    PerMapAnimation* animation = NewRecord<PerMapAnimation>();
    if(!animation) return;
    animation->Initialize();
    animation->mX = x;
    animation->mY = y;
    animation->mDepth = depth;
    animation->mFrameScale = 1.0f;
    mPerMapAnimationList->AddElementAsTail(name, animation, PerMapAnimation::DeleteThis);
}

// Fills an animation that AddAnimation has already made, taking images in the order the library
// lists them under the heading. With a count of 4, a heading of 6 entries gives its first 4, and
// one of 2 entries fills slots 0 and 1 only.
void AdventureLevel::SetAnimationFromPattern(const char* name, const char* heading, int count)
{
    PerMapAnimation* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->GetElementByName(name));
    if(!animation || !heading || count < 1) return;
    // Comes before the library lookup, so a missing heading still leaves the animation with room
    // for count frames.
    animation->Allocate(count);
    char path[512];
    snprintf(path, sizeof(path), "Root/Images/TempImg/%s/", heading);
    DataLibrary* library = DataLibrary::Fetch();
    AmberLinkedList* entries = library ? library->GetHeading(path) : nullptr;
    if(!entries) return;
    int slot = 0;
    for(void* entry = entries->PushIterator(); entry && slot < animation->mImagesTotal; entry = entries->AutoIterate())
    {
        // Whatever else a script put under the heading holds its frame empty.
        animation->mrImages[slot++] =
            KindOfObject(entry) == ObjectKind::Bitmap ? static_cast<AmberBitmap*>(entry) : nullptr;
        if(slot >= animation->mImagesTotal)
        {
            // Leaving the walk early would keep this iterator on the list, so it has to be popped
            // by hand; a walk that runs out of entries does not come here.
            entries->PopIterator();
            break;
        }
    }
}

void AdventureLevel::SetAnimationRender(const char* name, bool visible)
{
    PerMapAnimation* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->GetElementByName(name));
    // Showing and hiding is kept in the ticking flag; frame, speed and loop settings are not
    // touched.
    if(animation) animation->mIsTicking = visible ? 1 : 0;
}

void AdventureLevel::SetAnimationDestinationFrame(const char* name, float frame)
{
    SetAnimationDestinationFrame(name, frame, 1.0f);
}

void AdventureLevel::SetAnimationDestinationFrame(const char* name, float frame, float speed)
{
    PerMapAnimation* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->GetElementByName(name));
    if(!animation) return;
    // Mode 0 drops a loop set by SetAnimationLoop, so the destination frame takes over from the
    // loop's range.
    animation->mLoopMode = 0;
    animation->mDestinationFrame = frame;
    animation->mSpeed = speed;
}

void AdventureLevel::SetAnimationLoop(const char* name, float low, float high, const char* mode, float speed,
                                      float period)
{
    PerMapAnimation* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->GetElementByName(name));
    // This test and the mode test below come before the first write, so a bad call leaves a
    // running animation as it was. The period has to be at least 1.
    if(!animation || !mode || period < 1.0f) return;
    // The codes are 1 for Sin, 2 for Loop and 3 for Reverse; 0 is the unlooped mode that
    // SetAnimationDestinationFrame sets.
    uint8_t code = 0;
    if(!strcasecmp(mode, "Sin")) code = 1;
    else if(!strcasecmp(mode, "Loop")) code = 2;
    else if(!strcasecmp(mode, "Reverse")) code = 3;
    else return;
    animation->mIsApproaching = 1;
    animation->mLoopMode = code;
    animation->mLoopLo = low;
    animation->mLoopHi = high;
    animation->mLoopTimer = 0.0f;
    animation->mSpeed = speed;
    animation->mLoopPeriod = period;
}

void AdventureLevel::SetAnimationCurrentFrame(const char* name, float fraction)
{
    PerMapAnimation* animation = static_cast<PerMapAnimation*>(mPerMapAnimationList->GetElementByName(name));
    // The position is given as a fraction of the frame scale: with a scale of 8, a fraction of
    // 0.25 sets frame 2.
    if(animation) animation->mCurrentFrame = animation->mFrameScale * fraction;
}

void AdventureLevel::SetScreenShakePeriodicity(int on, int off, int variance)
{
    // Kept within the limit so that the pause (-off, less the variance) is
    // always a number the timer can hold.
    auto clamp = [](int ticks) { return std::clamp(ticks, -limits::kShakeTicks, limits::kShakeTicks); };
    mShake.mOnTicks = clamp(on);
    mShake.mOffTicks = clamp(off);
    mShake.mVarianceTicks = clamp(variance);
    // Starts with a full pause before the first shake: an off time of 120, if within the limit,
    // sets the timer to -120. The clamped value is used, so the negation cannot overflow.
    mShake.mTimer = -mShake.mOffTicks;
}

void AdventureLevel::AddShakeSoundEffect(const char* name)
{
    if(!name) return;
    // Starting from null makes ResetString produce a fresh copy, which the list then owns, so the
    // caller's text need not outlive the call.
    char* copy = nullptr;
    ResetString(copy, name);
    if(copy) mShake.mSoundList->AddElementAsTail("X", copy, FreeThis);
}

void AdventureLevel::AddRockFallImage(const char* path)
{
    AmberBitmap* image = path ? LibraryBitmap(path) : nullptr;
    // Added without a deleter, unlike the sound names above, because the image belongs to the data
    // library. A path that finds no image adds nothing.
    if(image) mRocks.mImageList->AddElementAsTail("X", image);
}

void AdventureLevel::RegisterNotice(ActorNotice* notice)
{
    if(!notice) return;
    // The list takes the notice over. Its deleter is RootObject::DeleteThis, so a notice with a
    // live busy mark is removed only when that mark ends.
    mNotices->AddElementAsTail("X", notice, RootObject::DeleteThis);
}

void AdventureLevel::PulseIgnore(const char* name)
{
    // Static, so the name of the last pulse outlives this level and can be read by the next.
    ResetString(xLastIgnorePulse, name);
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    if(!list) return;
    for(RootEntity* entity = static_cast<RootEntity*>(list->PushIterator()); entity;
        entity = static_cast<RootEntity*>(list->AutoIterate()))
    {
        // Each tilemap actor in the manager's list gets the pulse, party members included; the
        // type test has to come first because the list holds other entities too.
        if(entity->IsOfType(kTypeTilemapActor)) static_cast<TilemapActor*>(entity)->PulseIgnore(name);
    }
}

bool AdventureLevel::IsTileOf(float tileX, float tileY, int objX, int objY)
{
    const float t = TileLayer::cxSizePerTile;
    return numberfit::ClampToInt(objX / t) == numberfit::ClampToInt(tileX) &&
           numberfit::ClampToInt(objY / t) == numberfit::ClampToInt(tileY);
}
