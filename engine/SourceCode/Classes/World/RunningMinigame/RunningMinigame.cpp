/*
 * Runs a side-scrolling lane runner in which a leader dodges pits, hazards and enemies while a
 * companion repeats its moves. GenerateLevel lays out the whole track as obstacle packs keyed by
 * distance, and ScrollTrack turns them into tiles, floors and enemies as each new column enters at
 * the last index. Update drives one tick in a fixed order: fade, scroll, checkpoints, enemies,
 * trail, timers, leader, phase, then input, so a key press takes effect in the physics of the next
 * tick. Nearly all state of a run sits in mRun and mColumns, which Reset replaces, while
 * mCheckpoint outlives a restart. Construct and AssemblePlayerImages supply the images separately
 * from the simulation.
 */
#include "Classes/World/RunningMinigame/RunningMinigame.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

const char* const RunningMinigame::cxSheetPath = "Root/Images/Sprites/RunningMinigame/All";
const char* const RunningMinigame::cxTutorialPaths[6] = {
    "Root/Images/Sprites/RunningMinigame/Tutorial0", "Root/Images/Sprites/RunningMinigame/Tutorial1",
    "Root/Images/Sprites/RunningMinigame/Tutorial2", "Root/Images/Sprites/RunningMinigame/Tutorial3",
    "Root/Images/Sprites/RunningMinigame/Tutorial4", "Root/Images/Sprites/RunningMinigame/Tutorial5",
};

// ---- Records ---------------------------------------------------------------------------
void RMGObstaclePack::Initialize() { *this = {}; }

// Enemies are made in raw memory from quilmemoryalloc, where no constructor runs, so this has to
// come before a field is read or set.
void RMGEnemy::Initialize()
{
    *this = {};
    // One of three looks, 0 to 2, rolled after the assignment above because that would overwrite
    // it.
    mLook = rand() % 3;
}

void RMGTrailEntry::Initialize() { *this = {}; }

// Hearts stand 32 units apart from x = 16, so slot 2 rests at 80. The reset also clears the speeds
// and spin a lost heart was given.
void RMGHeart::Initialize(int slot)
{
    *this = {};
    mX = 16.0f + 32.0f * static_cast<float>(slot);
}

std::array<RMGHeart, RunningMinigame::cxHearts> RunningMinigame::FreshHeartDisplay()
{
    std::array<RMGHeart, cxHearts> hearts;
    for(int i = 0; i < cxHearts; i++) hearts[i].Initialize(i);
    return hearts;
}

// ---- Construction ----------------------------------------------------------------------
RunningMinigame::RunningMinigame() = default;

RunningMinigame::~RunningMinigame() { ReleaseCutImages(); }

// Serves both the destructor and a repeated Construct. Each pointer is nulled after its delete, so
// running this twice frees nothing twice.
void RunningMinigame::ReleaseCutImages()
{
    delete mHeartImg;
    mHeartImg = nullptr;
    for(int i = 0; i < 3; i++)
    {
        delete mBarImg[i];
        delete mBannerImg[i];
        mBarImg[i] = nullptr;
        mBannerImg[i] = nullptr;
    }
    // The cut cells are ours; the tutorial images belong to the data library.
    for(int i = 0; i < 24; i++)
    {
        // Only slots 0 to 23 come from MakeSubBitmapOf and may be deleted; a change to the number
        // of cut cells has to move this bound, the loop after it and the slots filled in Construct
        // together.
        delete mCellImg[i];
        mCellImg[i] = nullptr;
    }
    for(int i = 24; i < cxCellImages; i++) mCellImg[i] = nullptr;
}

// ---- Images ----------------------------------------------------------------------------
AmberBitmap* MakeSubBitmapOf(uint32_t texture, int width, int height, float left, float top, float right, float bottom)
{
    auto* bitmap = new AmberBitmap();
    // The new bitmap draws from the sheet's own texture, so cutting a cell makes no new one. The
    // caller owns the returned object and has to delete it.
    bitmap->AssignHandle(texture, false, true);
    bitmap->SetSizes(width, height);
    bitmap->SetTrueSizes(width, height);
    bitmap->SetAtlasCoordinates(left, top, right, bottom);
    bitmap->FlipAtlasCoordinates();
    return bitmap;
}

// May be called repeatedly: it returns at once when everything was found, and otherwise drops the
// earlier cuts and tries again.
void RunningMinigame::Construct()
{
    if(mIsSheetReady) return;
    // A sheet that was missing pieces last time is cut afresh.
    ReleaseCutImages();
    DataLibrary* library = DataLibrary::Fetch();
    rSheet = library ? library->GetBitmap(cxSheetPath) : nullptr;
    if(rSheet)
    {
        const uint32_t texture = rSheet->GetGLTextureHandle();
        const float W = static_cast<float>(rSheet->GetTrueWidthSafe());
        const float H = static_cast<float>(rSheet->GetTrueHeightSafe());
        // Cells cols x rows wide and high from (c, r), drawn at w x h.
        auto cut = [&](int c, int r, int cols, int rows, int w, int h) {
            // Cell positions are in 16-pixel steps and are divided by the sheet size to give
            // fractions. The cell at (3, 3) spanning 2 x 3 covers pixels 48 to 80 across and 48 to
            // 96 down.
            return MakeSubBitmapOf(texture, w, h, c * 16.0f / W, r * 16.0f / H, (c + cols) * 16.0f / W,
                                   (r + rows) * 16.0f / H);
        };
        auto cutCell = [&](int c, int r, int cols, int rows, int w, int h) {
            AmberBitmap* cell = cut(c, r, cols, rows, w, h);
            // The inset is half a sheet pixel on each axis, which keeps filtering from picking up
            // colour of the neighbouring cell. The heart, bar and banner cuts go without it.
            cell->MoveAtlasInBy(0.5f / W, 0.5f / H);
            return cell;
        };
        mHeartImg = cut(3, 0, 1, 1, 16, 16);
        for(int i = 0; i < 3; i++)
        {
            mBarImg[i] = cut(4 + i, 0, 1, 1, 16, 16);
            mBannerImg[i] = cut(2 + i, 1, 1, 1, 16, 16);
            mCellImg[i] = cutCell(i, 0, 1, 1, 16, 16);
        }
        mCellImg[3] = cutCell(0, 1, 1, 1, 16, 16);
        mCellImg[4] = cutCell(1, 1, 1, 1, 16, 16);
        for(int i = 0; i < 8; i++) mCellImg[5 + i] = cutCell(i, 2, 1, 1, 16, 16);
        mCellImg[13] = cutCell(0, 3, 1, 2, 16, 32);
        mCellImg[14] = cutCell(1, 3, 1, 1, 16, 16);
        mCellImg[15] = cutCell(1, 4, 1, 1, 16, 16);
        for(int i = 0; i < 3; i++)
        {
            mCellImg[16 + i] = cutCell(i, 5, 1, 2, 16, 32);
            mCellImg[19 + i] = cutCell(i, 7, 1, 2, 16, 32);
        }
        // The swat covers 32 x 48 pixels of the sheet and is drawn 32 x 40.
        mCellImg[22] = cutCell(3, 3, 2, 3, 32, 40);
        mCellImg[23] = cutCell(5, 3, 2, 3, 32, 40);
        // The library needs no null check here, since a sheet can only have been found through it.
        for(int i = 0; i < 6; i++) mCellImg[24 + i] = library->GetBitmap(cxTutorialPaths[i]);
    }

    // A single missing tutorial image is enough to leave the flag false, and the next Construct
    // then starts over.
    bool ready = rSheet && mHeartImg;
    for(int i = 0; i < 3; i++) ready = ready && mBarImg[i] && mBannerImg[i];
    for(AmberBitmap* cell : mCellImg) ready = ready && cell;
    mIsSheetReady = ready;
}

// Copies borrowed image pointers from the actors of the current level. Without a level or leader
// nothing changes; without a follower the leader's images are still set and the follower's stay as
// they were.
void RunningMinigame::AssemblePlayerImages()
{
    AdventureLevel* level = AdventureLevel::Fetch();
    if(!level) return;
    TilemapActor* leader = level->LocatePlayerActor();
    if(!leader) return;
    // Facings straight, towards lower lanes and towards higher lanes take the
    // actor's west, north-west and south-west runs.
    static const int kDirections[cxFacings] = {6, 7, 5};
    for(int f = 0; f < cxFacings; f++)
        for(int k = 0; k < cxRunFrames; k++) rLeaderImg[f][k] = leader->GetRunImage(kDirections[f], k);
    rShadowImg = leader->GetShadowImage();

    TilemapActor* follower = level->LocateFollowingActor(0);
    if(!follower) return;
    for(int f = 0; f < cxFacings; f++)
        for(int k = 0; k < cxRunFrames; k++) rFollowerImg[f][k] = follower->GetRunImage(kDirections[f], k);
}

void RunningMinigame::SetPlayerImg(int facing, int frame, AmberBitmap* image)
{
    if(facing < 0 || facing >= cxFacings || frame < 0 || frame >= cxRunFrames) return;
    rLeaderImg[facing][frame] = image;
}

// Facing and frame are both range checked, and a bad index gives null instead of reading outside
// the table.
AmberBitmap* RunningMinigame::GetLeaderImg(int facing, int frame) const
{
    if(facing < 0 || facing >= cxFacings || frame < 0 || frame >= cxRunFrames) return nullptr;
    return rLeaderImg[facing][frame];
}

AmberBitmap* RunningMinigame::GetFollowerImg(int facing, int frame) const
{
    if(facing < 0 || facing >= cxFacings || frame < 0 || frame >= cxRunFrames) return nullptr;
    return rFollowerImg[facing][frame];
}

// Lanes are 16 units high and the fraction is dropped, so y = 40 is lane 2. The clamp keeps the
// result usable as an array index whatever y is.
int RunningMinigame::LaneOf(float y) { return Clamp(static_cast<int>(y / 16.0f), 0, cxLanes - 1); }

// Heights are negative above the ground and positive below it. The speed test catches the tick of
// a jump when the height is still 0, and the pit test makes a runner at height 0 begin to fall.
// The floor is always read at the leader's column, also for older trail entries.
bool RunningMinigame::IsEntryInAir(const RMGTrailEntry& entry) const
{
    const int floor = mColumns.mFloor[LaneOf(entry.mY)][cxLeaderColumn];
    return entry.mVerticalSpeed < 0.0f || entry.mHeight != 0.0f || floor == RMG_FLOOR_PIT;
}

AmberBitmap* RunningMinigame::ResolveFrameFor(const RMGTrailEntry& entry,
                                              AmberBitmap* const images[cxFacings][cxRunFrames]) const
{
    const int facing = Clamp(entry.mFacing, 0, cxFacings - 1);
    // In the air the run cycle is replaced by two fixed frames: 1 while rising, 2 while falling.
    if(IsEntryInAir(entry)) return images[facing][entry.mVerticalSpeed < 0.0f ? 1 : 2];
    // Each run frame lasts 6 ticks. The remainder of a negative count is negative in C++, so the
    // next line brings it back into range.
    int frame = (entry.mRunTick / 6) % cxRunFrames;
    if(frame < 0) frame += cxRunFrames;
    return images[facing][frame];
}

AmberBitmap* RunningMinigame::ResolvePlayerFrame() const { return ResolveFrameFor(mRun.mTrail[0], rLeaderImg); }
AmberBitmap* RunningMinigame::ResolveCompanionFrame() const
{
    // The last trail entry is the oldest, so the companion repeats the leader's lane, jump and
    // facing cxTrailLength - 1 ticks late.
    return ResolveFrameFor(mRun.mTrail[cxTrailLength - 1], rFollowerImg);
}

// ---- Sounds ----------------------------------------------------------------------------
bool RunningMinigame::IsMutableSound(const char* name)
{
    static const char* const kMutable[] = {"World|Land", "World|FootstepL_00", "World|FootstepR_00", "World|Jump",
                                           "Combat|AttackMiss"};
    if(!name) return false;
    for(const char* candidate : kMutable)
        if(!strcmp(candidate, name)) return true;
    return false;
}

// Only the listed movement sounds can be muted; hits and the checkpoint sound play regardless. The
// listed ones are silent until the fade reaches 90, once the game is inactive, and from tick 121
// of the finish.
bool RunningMinigame::IsSoundMuted(const char* name) const
{
    if(!IsMutableSound(name)) return false;
    return mFadeTimer < 90 || !mIsActive || (mRun.mPhase == RMG_PHASE_FINISH && mRun.mPhaseTimer > 120);
}

void RunningMinigame::PlayRunnerSound(const char* name)
{
    if(IsSoundMuted(name)) return;
    AudioManager* audio = AudioManager::Fetch();
    if(audio) audio->PlaySound(name);
}

// ---- Track generation ------------------------------------------------------------------
void RunningMinigame::GenerateLevel()
{
    // The length is 1000 to 1299 columns. Distances in the packs are absolute, so the length has
    // to be rolled before the starting point is worked out.
    mRun.mLength = rand() % 300 + 1000;
    mRun.mObstacleList.ClearList();

    int p = 20;
    if(mCheckpoint == 2)
    {
        // With a length of 1200 the packs begin at 792 and the run at 785, a little before the
        // line at 800. Checkpoint 1 works alike: packs from 396, run from 389, line at 400.
        p = static_cast<int>(mRun.mLength * 0.66);
        mRun.mDistance = p - 7;
    }
    else if(mCheckpoint == 1)
    {
        p = static_cast<int>(mRun.mLength * 0.33);
        mRun.mDistance = p - 7;
    }

    // The pack is raw memory, so Initialize has to precede the field writes. The list is handed
    // FreeThis to release it. Both distances and both lanes are inclusive.
    auto addPack = [&](int type, int first, int end, int firstLane, int lastLane) {
        SetMemoryData(__FILE__, __LINE__);
        auto* pack = reinterpret_cast<RMGObstaclePack*>(quilmemoryalloc(sizeof(RMGObstaclePack)));
        if(!pack) return;
        pack->Initialize();
        pack->mType = type;
        pack->mFirstDistance = first;
        pack->mEndDistance = end;
        pack->mFirstLane = firstLane;
        pack->mLastLane = lastLane;
        mRun.mObstacleList.AddElementAsTail("X", pack, &FreeThis);
    };
    // Hazards and enemies: four lanes from a rolled first lane, or all six.
    auto rollWideLanes = [](int& first, int& last) {
        if(rand() % 100 <= 49)
        {
            first = rand() % 3;
            last = first + 3;
        }
        else
        {
            first = 0;
            last = 5;
        }
    };

    do
    {
        // Of 100 rolls, 20 give pits, 20 hazards, 20 enemies and 40 an empty stretch of 5 columns.
        // Each branch advances p past its own pack, so packs of different steps never share a
        // column.
        const int d = rand() % 100;
        if(d < 20)
        {
            const int g = rand() % 100;
            if(g <= 39)
            {
                const int r = rand() % 5;
                // A pit covers four columns, p to p + 3, and the advance of 6 leaves two columns
                // of ground behind it. It takes two lanes, three lanes, or both outer pairs with
                // lanes 2 and 3 left open.
                addPack(RMG_OBSTACLE_PIT, p, p + 3, r, r + 1);
            }
            else if(g <= 79)
            {
                const int r = rand() % 4;
                addPack(RMG_OBSTACLE_PIT, p, p + 3, r, r + 2);
            }
            else
            {
                addPack(RMG_OBSTACLE_PIT, p, p + 3, 0, 1);
                addPack(RMG_OBSTACLE_PIT, p, p + 3, 4, 5);
            }
            p += 6;
        }
        else if(d < 40)
        {
            int first = 0, last = 0;
            rollWideLanes(first, last);
            addPack(RMG_OBSTACLE_HAZARD, p, p, first, last);
            p += 2;
        }
        else if(d < 60)
        {
            const int e = rand() % 100;
            // Half of the enemy packs are one column deep, 30 in 100 are two and 20 in 100 are
            // four. LayObstacles puts one enemy in each lane of each column, so four columns over
            // four lanes make 16.
            const int end = e <= 49 ? p : (e <= 79 ? p + 1 : p + 3);
            int first = 0, last = 0;
            rollWideLanes(first, last);
            addPack(RMG_OBSTACLE_ENEMIES, p, end, first, last);
            p += 5;
        }
        else
        {
            p += 5;
        }
    } while(p < mRun.mLength - 35);

    mColumns = {};
}

// ---- Hits and resets -------------------------------------------------------------------
void RunningMinigame::TakeHit()
{
    PlayRunnerSound("Combat|Impact_Ice");
    mRun.mInvulnerability = 120;
    if(mRun.mHearts > 0) mRun.mHearts--;
    // After the decrement the count is also the index of the heart just lost: going from 3 to 2
    // flings slot 2. UpdateHearts moves the slots from that index up.
    const int h = mRun.mHearts;
    if(h >= 0 && h <= cxHearts - 1)
    {
        mRun.mHeartDisplay[h].mXSpeed = static_cast<float>(rand() % 5 + 3);
        mRun.mHeartDisplay[h].mYSpeed = static_cast<float>(rand() % 5 - 8);
        mRun.mHeartDisplay[h].mSpin = static_cast<float>(rand() % 10 - 3);
    }
}

// Restarts the run. The fade begins at 30 and so needs 60 ticks to reach 90, and mSeenTutorial
// makes the intro skip the pages.
void RunningMinigame::Reset()
{
    mIsActive = true;
    mIsHolding = true;
    mFadeTimer = 30;
    mShownTicks = 0;
    mSeenTutorial = true;
    // The checkpoint stays: the new track begins just before it.
    mRun = {};
    mColumns = {};
    GenerateLevel();
}

// ---- Update ----------------------------------------------------------------------------
void RunningMinigame::Update()
{
    // 1. Fade.
    if(mIsActive)
    {
        if(mFadeTimer < 90) mFadeTimer++;
        if(mFadeTimer > 89) mShownTicks++;
    }
    else
    {
        // Leaving cuts the fade to 30 at once, then counts down. The game goes on being simulated
        // until the count reaches 0, after which each tick ends here.
        if(mFadeTimer > 30) mFadeTimer = 30;
        if(mFadeTimer > 0) mFadeTimer--;
        if(mFadeTimer == 0) return;
    }

    // 2. Scroll.
    ScrollTrack();

    // 3. Game over: the track keeps scrolling, nothing else moves.
    if(mRun.mHearts <= 0)
    {
        mRun.mGameOverTimer++;
        ControlManager* controls = ControlManager::Fetch();
        // Activate is also the jump key, so the wait of 25 ticks keeps a late jump press from
        // restarting the run immediately.
        if(mRun.mGameOverTimer >= 25 && controls && controls->IsFirstPress("Activate")) Reset();
        return;
    }

    // 4 - 10.
    UpdateCheckpoints();
    UpdateEnemies();
    // Copies from the back forwards; the other direction would spread entry 0 over the whole
    // trail. It runs before UpdateLeader and HandleInput change entry 0, so entry i holds the
    // leader as it was i ticks ago.
    for(int i = cxTrailLength - 1; i >= 1; i--) mRun.mTrail[i] = mRun.mTrail[i - 1];
    UpdateHearts();
    if(mRun.mScrollPause > 0) mRun.mScrollPause--;
    if(mRun.mInvulnerability > 0) mRun.mInvulnerability--;
    if(mRun.mAttackTimer > 0) mRun.mAttackTimer--;
    if(mRun.mAttackCooldown > 0) mRun.mAttackCooldown--;
    UpdateLeader();
    UpdatePhase();

    // 11. Input.
    if(mRun.mPhase != RMG_PHASE_FINISH) HandleInput();
}

// Turns speed into whole columns and carries the remainder over, so a fast tick can bring in
// several. While mIsHolding is set the ground still moves, but the distance stands still and no
// obstacles are laid.
void RunningMinigame::ScrollTrack()
{
    if(mRun.mPhase == RMG_PHASE_FINISH || mRun.mScrollPause > 0) return;
    mRun.mScrollAccumulator += mRun.mScrollSpeed;
    while(mRun.mScrollAccumulator >= cxCellUnits)
    {
        mRun.mScrollAccumulator -= cxCellUnits;
        if(!mIsHolding) mRun.mDistance++;
        ShiftColumns();
        // The order matters: the shift leaves the last column holding old values, FillNewColumn
        // overwrites them with plain ground, and LayObstacles then checks and changes those tiles.
        FillNewColumn();
        if(!mIsHolding) LayObstacles();
    }
}

void RunningMinigame::ShiftColumns()
{
    for(int i = 0; i < cxColumns - 1; i++)
    {
        mColumns.mDecorationKind[i] = mColumns.mDecorationKind[i + 1];
        mColumns.mDecorationVariant[i] = mColumns.mDecorationVariant[i + 1];
        for(int l = 0; l < cxLanes; l++)
        {
            mColumns.mTile[l][i] = mColumns.mTile[l][i + 1];
            mColumns.mFloor[l][i] = mColumns.mFloor[l][i + 1];
        }
    }
}

void RunningMinigame::RollDecoration()
{
    const int c = cxColumns - 1;
    mColumns.mDecorationKind[c] = 0;
    mColumns.mDecorationVariant[c] = 0;
    // Values 81 to 99 pass, so 19 columns in 100 roll a decoration; the others keep the zeros set
    // above in place of what the shift left behind.
    if(rand() % 100 > 80)
    {
        mColumns.mDecorationKind[c] = rand() % 2;
        mColumns.mDecorationVariant[c] = rand() % 8;
    }
}

void RunningMinigame::FillNewColumn()
{
    const int c = cxColumns - 1;
    // Integer division: a length of 1000 puts lines at 333, 666 and 1000. UpdateCheckpoints has to
    // compute the same thirds.
    const int third = mRun.mLength / 3;
    int tile = RMG_TILE_GROUND;
    if(mRun.mDistance == third || mRun.mDistance == third * 2 || mRun.mDistance == mRun.mLength)
    {
        tile = RMG_TILE_LINE;
        RollDecoration();
    }
    else if(mRun.mDistance < 30 || mRun.mDistance % 20 != 0)
    {
        RollDecoration();
    }
    else
    {
        mColumns.mDecorationKind[c] = rand() % 2;
        mColumns.mDecorationVariant[c] = rand() % 8;
        tile = RMG_TILE_MARKED;
    }
    for(int l = 0; l < cxLanes; l++)
    {
        mColumns.mTile[l][c] = tile;
        mColumns.mFloor[l][c] = RMG_FLOOR_SOLID;
    }
}

void RunningMinigame::LayObstacles()
{
    const int c = cxColumns - 1;
    // The list holds the loop's position itself, so nothing called inside the loop may reset or
    // advance its random pointer.
    mRun.mObstacleList.SetRandomPointerToHead();
    for(auto* pack = static_cast<RMGObstaclePack*>(mRun.mObstacleList.GetRandomPointerEntry()); pack;
        pack = static_cast<RMGObstaclePack*>(mRun.mObstacleList.IncrementAndGetRandomPointerEntry()))
    {
        if(pack->mFirstDistance > mRun.mDistance || mRun.mDistance > pack->mEndDistance) continue;
        const int first = Clamp(pack->mFirstLane, 0, cxLanes - 1);
        const int last = Clamp(pack->mLastLane, 0, cxLanes - 1);
        for(int l = first; l <= last; l++)
        {
            // A line stays whole across all lanes with solid floor, and no enemy starts on it.
            // UpdateCheckpoints relies on finding the line tile in lane 0.
            if(mColumns.mTile[l][c] == RMG_TILE_LINE) continue;
            if(pack->mType == RMG_OBSTACLE_PIT)
            {
                mColumns.mTile[l][c] = (l == first) ? RMG_TILE_PIT_EDGE : RMG_TILE_PIT_BODY;
                mColumns.mFloor[l][c] = RMG_FLOOR_PIT;
            }
            else if(pack->mType == RMG_OBSTACLE_HAZARD)
            {
                mColumns.mTile[l][c] = RMG_TILE_HAZARD;
                mColumns.mFloor[l][c] = RMG_FLOOR_HAZARD;
            }
            else if(pack->mType == RMG_OBSTACLE_ENEMIES)
            {
                SetMemoryData(__FILE__, __LINE__);
                auto* enemy = reinterpret_cast<RMGEnemy*>(quilmemoryalloc(sizeof(RMGEnemy)));
                if(!enemy) continue;
                enemy->Initialize();
                enemy->mX = cxEnemyStartX;
                enemy->mY = static_cast<float>(l) * 16.0f;
                mRun.mEnemyList.AddElementAsTail("X", enemy, &FreeThis);
            }
        }
        // The end distance is inclusive, so a pack is dropped only after its last column is laid.
        // This keeps the list down to what lies ahead.
        if(mRun.mDistance == pack->mEndDistance) mRun.mObstacleList.RemoveRandomPointerEntry();
    }
}

// mDistance belongs to the newest column, not to the leader. Checkpoints wait until the line tile
// reaches the leader's column, while the finish starts as soon as the newest column is at the full
// length.
void RunningMinigame::UpdateCheckpoints()
{
    if(mRun.mDistance < mRun.mLength)
    {
        if(mColumns.mTile[0][cxLeaderColumn] != RMG_TILE_LINE) return;
        const int third = mRun.mLength / 3;
        bool reached = false;
        // One line stays under the leader for several ticks, and a restart crosses it again;
        // comparing with mCheckpoint refills the hearts only the first time. The further line is
        // tested first because its distance also satisfies the nearer one.
        if(mRun.mDistance >= third * 2 && mCheckpoint < 2)
        {
            mCheckpoint = 2;
            reached = true;
        }
        else if(mRun.mDistance >= third && mCheckpoint < 1)
        {
            mCheckpoint = 1;
            reached = true;
        }
        if(!reached) return;
        PlayRunnerSound("Menu|SpecialItem");
        mRun.mHearts = cxHearts;
        mRun.mHeartDisplay = FreshHeartDisplay();
        return;
    }
    if(mRun.mPhase != RMG_PHASE_FINISH)
    {
        mRun.mPhase = RMG_PHASE_FINISH;
        mRun.mPhaseTimer = 0;
        return;
    }
    // The finish phase is counted here and not in UpdatePhase. The first tick only sets 0, so the
    // game closes 300 ticks later.
    mRun.mPhaseTimer++;
    if(mRun.mPhaseTimer > 299) Deactivate();
}

void RunningMinigame::UpdateEnemies()
{
    const RMGTrailEntry& leader = mRun.mTrail[0];
    auto knock = [](RMGEnemy* enemy) {
        enemy->mKnockedAway = true;
        enemy->mXSpeed = static_cast<float>(rand() % 10 - 5);
        enemy->mYSpeed = static_cast<float>(rand() % 5 - 5);
    };
    mRun.mEnemyList.SetRandomPointerToHead();
    for(auto* enemy = static_cast<RMGEnemy*>(mRun.mEnemyList.GetRandomPointerEntry()); enemy;
        enemy = static_cast<RMGEnemy*>(mRun.mEnemyList.IncrementAndGetRandomPointerEntry()))
    {
        // Enemies move with the ground, so they stop with it during a scroll pause. The speed is
        // subtracted each tick, not in whole columns.
        if(mRun.mScrollPause <= 0) enemy->mX -= mRun.mScrollSpeed;
        if(enemy->mKnockedAway)
        {
            enemy->mX += enemy->mXSpeed;
            enemy->mY += enemy->mYSpeed;
            enemy->mYSpeed += 0.35f;
            enemy->mXSpeed *= 0.99f;
        }
        else
        {
            const float dx = enemy->mX - cxLeaderX;
            const float dy = enemy->mY - leader.mY;
            const float d = sqrtf(dx * dx + dy * dy);
            // A swing reaches 26 units, but touching hurts only within 8. Neither applies when the
            // leader is more than 23 units up or has sunk into a pit. The swing is tested first,
            // so an enemy hit by it cannot also hurt.
            if(d < 26.0f && leader.mHeight >= -23.0f && leader.mHeight <= 0.0f)
            {
                if(mRun.mAttackTimer > 0)
                {
                    knock(enemy);
                    PlayRunnerSound("World|Slap");
                }
                else if(d < 8.0f && mRun.mInvulnerability <= 0)
                {
                    TakeHit();
                    mRun.mInvulnerability /= 2;
                    knock(enemy);
                }
            }
        }
        if(enemy->mX < -32.0f) mRun.mEnemyList.RemoveRandomPointerEntry();
    }
}

// Only the lost slots, from mHearts upwards, fall; the hearts still held stay in their row.
void RunningMinigame::UpdateHearts()
{
    for(int i = Clamp(mRun.mHearts, 0, cxHearts); i < cxHearts; i++)
    {
        RMGHeart& heart = mRun.mHeartDisplay[i];
        heart.mYSpeed += 0.5f;
        heart.mX += heart.mXSpeed;
        heart.mY += heart.mYSpeed;
        heart.mAngle += heart.mSpin;
    }
}

void RunningMinigame::UpdateLeader()
{
    RMGTrailEntry& leader = mRun.mTrail[0];
    const int floor = mColumns.mFloor[LaneOf(leader.mY)][cxLeaderColumn];
    if(IsEntryInAir(leader))
    {
        // Holding the count at 19 means the first ground tick after landing makes it 20, and the
        // next footstep is the left one at 30.
        leader.mRunTick = 19;
        leader.mJumpHold--;
        leader.mVerticalSpeed += 0.305f;
        leader.mHeight += leader.mVerticalSpeed;
        // A jump has to be more than 6 units up to clear a hazard.
        if(leader.mHeight >= -6.0f && leader.mHeight <= 0.0f && floor == RMG_FLOOR_HAZARD && mRun.mInvulnerability <= 0)
        {
            TakeHit();
            mRun.mInvulnerability /= 2;
        }
        // A runner who has sunk less than 8 units when the pit ends is set back on the ground.
        // Stepping off at rest sinks about 6.4 in six ticks and 8.5 in seven, after which the fall
        // goes on. The speed is left as it is and zeroed on the next ground tick.
        if(leader.mHeight > 0.0f && leader.mHeight < 8.0f && floor != RMG_FLOOR_PIT)
        {
            // Landed: on the ground for the rest of this tick.
            leader.mHeight = 0.0f;
            PlayRunnerSound("World|Land");
        }
        else if(leader.mHeight >= 8.0f)
        {
            leader.mVerticalSpeed += 0.1525f;
            // The hit waits until the depth is reached and the floor is no pit, so the leader
            // reappears on firm ground. That is why the track must keep scrolling during the fall;
            // only afterwards does it pause for 120 ticks.
            if(leader.mHeight >= 170.0f && floor != RMG_FLOOR_PIT)
            {
                // Fell all the way; the pit has scrolled past.
                TakeHit();
                leader.mHeight = 0.0f;
                mRun.mScrollPause = 120;
            }
        }
        return;
    }

    leader.mRunTick++;
    leader.mJumpHold = -1;
    leader.mVerticalSpeed = 0.0f;
    if(leader.mRunTick % 24 == 6) PlayRunnerSound("World|FootstepL_00");
    if(leader.mRunTick % 24 == 18) PlayRunnerSound("World|FootstepR_00");
    if(floor == RMG_FLOOR_HAZARD && mRun.mInvulnerability <= 0)
    {
        TakeHit();
        mRun.mInvulnerability /= 2;
    }
}

void RunningMinigame::UpdatePhase()
{
    ControlManager* controls = ControlManager::Fetch();
    switch(mRun.mPhase)
    {
    case RMG_PHASE_INTRO:
        mRun.mPhaseTimer++;
        if(mRun.mPhaseTimer > 179)
        {
            if(mSeenTutorial)
            {
                mRun.mPhase = RMG_PHASE_COUNTDOWN;
                // Starting at 24 makes the next tick reach 25 and end the holding at once. Coming
                // from the tutorial pages the timer starts at 0, which gives the full 25 ticks.
                mRun.mPhaseTimer = 24;
            }
            else
            {
                mRun.mPhase = RMG_PHASE_PAGE_ONE;
                mRun.mPhaseTimer = 0;
            }
        }
        break;
    case RMG_PHASE_PAGE_ONE:
        // Left through Activate or Cancel, with the input.
        mRun.mPhaseTimer++;
        break;
    case 2:
    case 3:
    case 4:
    case RMG_PHASE_LAST_PAGE:
        mRun.mPhaseTimer++;
        if(controls && controls->IsFirstPress("Run"))
        {
            // Pages advance by adding one, so RMG_PHASE_LAST_PAGE has to be the number right after
            // 4.
            mRun.mPhase = (mRun.mPhase == RMG_PHASE_LAST_PAGE) ? RMG_PHASE_COUNTDOWN : mRun.mPhase + 1;
            mRun.mPhaseTimer = 0;
        }
        break;
    case RMG_PHASE_COUNTDOWN:
        mRun.mPhaseTimer++;
        // The timer runs on after this, so the equality fires once per countdown.
        if(mRun.mPhaseTimer == 25) mIsHolding = false;
        break;
    default:
        // The finish counts in the checkpoint step.
        break;
    }
}

// Changes the leader after its physics step. Returns false only when F1 closes the game; Update
// does not use the result.
bool RunningMinigame::HandleInput()
{
    RMGTrailEntry& leader = mRun.mTrail[0];
    leader.mFacing = 0;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls)
    {
        mRun.mScrollSpeed = cxStartSpeed;
        return true;
    }

    if(controls->IsFirstPress("F1"))
    {
        Deactivate();
        return false;
    }

    const bool up = controls->IsDown("Up");
    const bool down = controls->IsDown("Down");
    if(up && !down)
    {
        leader.mFacing = 1;
        // Changing lane takes 8 ticks at 2 units each and also works in the air.
        leader.mY -= 2.0f;
        if(leader.mY < 0.0f) leader.mY = 0.0f;
    }
    else if(down && !up)
    {
        leader.mFacing = 2;
        leader.mY += 2.0f;
        if(leader.mY > cxLaneMax) leader.mY = cxLaneMax;
    }

    if(controls->IsFirstPress("Activate"))
    {
        if(mRun.mPhase == RMG_PHASE_PAGE_ONE)
        {
            mRun.mPhase = 2;
            mRun.mPhaseTimer = 0;
        }
        else if(!IsEntryInAir(leader))
        {
            leader.mJumpHold = 15;
            leader.mVerticalSpeed = -5.0f;
            PlayRunnerSound("World|Jump");
        }
    }
    else if(controls->IsDown("Activate") && leader.mJumpHold > 0)
    {
        // Holding the key lightens gravity from 0.305 to 0.2135 a tick. UpdateLeader lowers the
        // hold count from 15 before this is first reached, so at most 14 ticks gain, about 1.28 of
        // extra upward speed.
        leader.mVerticalSpeed -= 0.0915f;
    }

    if(controls->IsFirstPress("Cancel"))
    {
        if(mRun.mPhase == RMG_PHASE_PAGE_ONE)
        {
            mRun.mPhase = RMG_PHASE_COUNTDOWN;
            mRun.mPhaseTimer = 0;
        }
        else if(mRun.mAttackCooldown < 1)
        {
            // UpdateEnemies runs before the timers are lowered, so it sees the swing for 8 ticks.
            // Both timers reach 0 together, and a new swing can begin on that same tick.
            mRun.mAttackTimer = 8;
            mRun.mAttackCooldown = 8;
            PlayRunnerSound("Combat|AttackMiss");
        }
    }

    mRun.mScrollSpeed = cxStartSpeed;
    return true;
}
