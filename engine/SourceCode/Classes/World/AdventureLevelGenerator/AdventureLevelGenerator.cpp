// The generator's model, its noise rolls, the map size, the base layout of
// pits and rooms, the tunnels that join the rooms, and the distance flood
// every later step uses.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "CoreClasses/Noise/QuillmossPerlin.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Macros/HitDetection.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// ---- Tiles and paths -------------------------------------------------------------------------
bool ALGTile::IsEnemySpawn() const
{
    for(bool flag : mEnemySpawn)
        if(flag) return true;
    return false;
}

bool ALGTile::IsPathNode() const
{
    // A tile is a path node when at least one label holds text; a label whose first character is
    // the terminator counts as unused.
    for(const auto& label : mPathLabels)
        if(label[0] != '\0') return true;
    return false;
}

// Opens the tile and remembers in mDug that rock was removed. Repeating the call changes nothing:
// mSolid is already 0, so mDug keeps its value, which lets tunnels overlap rooms and each other.
void ALGTile::UnclipForTunnel()
{
    if(mSolid == 1) mDug = true;
    mSolid = 0;
}

// Frees a record that is its own heap block, along with its two coordinate arrays; null is
// accepted. The entries of xShared.mScriptData.mPaths sit inside one array, so they must not be
// passed here.
void ALGEnemyPath::DeleteThis(void* path)
{
    ALGEnemyPath* record = static_cast<ALGEnemyPath*>(path);
    if(!record) return;
    free(record->mX);
    free(record->mY);
    free(record);
}

// ---- Construction ----------------------------------------------------------------------------
AdventureLevelGenerator::AdventureLevelGenerator()
{
    mType = kTypeAdventureLevelGenerator;
    TakeNoise();
    InitializeWallGrids();
    // xShared outlives the single generator, so making a new one drops the script data left by an
    // earlier one.
    ClearScriptData();
    xShared.mIsScriptDataValid = true;
}

AdventureLevelGenerator::~AdventureLevelGenerator()
{
    DeleteRooms();
    DeleteTiles();
    free(mTextureData.mFloors);
    mTextureData.mFloors = nullptr;
}

void AdventureLevelGenerator::TakeNoise()
{
    // rNoise is borrowed and not freed here. It is null when noise is disallowed, and
    // NormalizeRoll then answers 0.
    rNoise = Global::Shared()->mDisallowPerlinNoise ? nullptr : QuillmossPerlin::xgStatic;
}

void AdventureLevelGenerator::DeleteRooms()
{
    if(mRooms)
    {
        for(int i = 0; i < mRoomCount; i++) delete mRooms[i];
        delete[] mRooms;
    }
    mRooms = nullptr;
    mRoomCount = 0;
}

void AdventureLevelGenerator::DeleteTiles()
{
    if(mTiles)
    {
        // The loops rely on mMapWidth and mMapHeight still holding the sizes used for the
        // allocation, so the sizes may change only after this method has run.
        for(int x = 0; x < mMapWidth; x++)
        {
            for(int y = 0; y < mMapHeight; y++) delete mTiles[x][y];
            delete[] mTiles[x];
        }
        delete[] mTiles;
    }
    mTiles = nullptr;
    mMapWidth = 0;
    mMapHeight = 0;
}

void AdventureLevelGenerator::ClearScriptData()
{
    // The pointers are freed only while the flag says they are valid; otherwise they are just
    // overwritten below.
    if(xShared.mIsScriptDataValid)
    {
        free(xShared.mScriptData.mTreasureX);
        free(xShared.mScriptData.mTreasureY);
        free(xShared.mScriptData.mSpawnX);
        free(xShared.mScriptData.mSpawnY);
        if(xShared.mScriptData.mPaths)
        {
            // The coordinate arrays of each path go first, since they can no longer be reached
            // once mPaths is freed.
            for(int i = 0; i < xShared.mScriptData.mPathCount; i++)
            {
                free(xShared.mScriptData.mPaths[i].mX);
                free(xShared.mScriptData.mPaths[i].mY);
            }
            free(xShared.mScriptData.mPaths);
        }
    }
    // Nulls the pointers and zeroes the counts, so a second call frees nothing twice.
    xShared.mScriptData = {};
}

void AdventureLevelGenerator::ResetStatics()
{
    // Must come before the assignment below, which would otherwise lose the only pointers to the
    // script data.
    ClearScriptData();
    xShared = {};
}

void AdventureLevelGenerator::Reset()
{
    DeleteRooms();
    DeleteTiles();
    if(xShared.mIsScriptDataValid) ClearScriptData();
    // Also restarts the flood pass number. That works because the tiles are already gone:
    // surviving tiles with higher stamps would look reached to every new flood.
    mGeneration = {};
    TakeNoise();
    mViewOffset = {};
}

void AdventureLevelGenerator::SizeMap(int width, int height)
{
    DeleteTiles();
    if(xShared.mIsScriptDataValid) ClearScriptData();
    // A map under 10 tiles either way is refused after the old one is deleted, leaving mTiles null
    // and both sizes 0; the later steps test mTiles for this.
    if(width <= 9 || height <= 9) return;
    mMapWidth = width;
    mMapHeight = height;
    mTiles = new ALGTile**[width];
    for(int x = 0; x < width; x++)
    {
        mTiles[x] = new ALGTile*[height];
        for(int y = 0; y < height; y++) mTiles[x][y] = new ALGTile();
    }
}

float AdventureLevelGenerator::NormalizeRoll(QuillmossPerlin* noise, float x, float y, float z)
{
    if(!noise) return 0.0f;
    return noise->RollClamped(x, y, z);
}

void AdventureLevelGenerator::RunStepsTo(int target)
{
    if(target > 7) target = 7;
    // Resumes after the last finished step: with mStep at 2 and a target of 5, steps 3, 4 and 5
    // run. A target at or below mStep runs nothing.
    for(int step = mGeneration.mStep + 1; step <= target; step++)
    {
        switch(step)
        {
        case 1: GenerateSizes(); break;
        case 2: GenerateBaseLayout(); break;
        case 3: GenerateTunnels(); break;
        case 4: PlaceExits(); break;
        case 5: PlaceTreasure(); break;
        case 6: PlaceEnemies(); break;
        case 7: BuildTextures(); break;
        default: break;
        }
    }
}

// ---- Step 1: seed and sizes ------------------------------------------------------------------
void AdventureLevelGenerator::GenerateSizes()
{
    if(mGeneration.mStep != 0) return;
    // A seed of 0 means none was chosen, so one is drawn; a seed set beforehand is kept and
    // repeats the same rolls.
    if(mGeneration.mSeed == 0) mGeneration.mSeed = static_cast<uint32_t>(rand());
    xShared.mLastSeed = mGeneration.mSeed;
    if(rNoise)
    {
        // The noise object is the shared static one, so this reseeds it for its other users too.
        // It has to happen before the first roll below, or the sizes would depend on the previous
        // seed.
        rNoise->SetSeed(mGeneration.mSeed);
        rNoise->Boot();
    }
    // The third coordinate picks an independent roll, here 100.75 for the width and 101.75 for the
    // height. A roll of 0 gives 41 tiles and a roll of 0.5 gives 25 + 25 + 16 = 66.
    int width = static_cast<int>(Roll(0.55f, 0.55f, 100.75f) * 50.0f) + 25 + 16;
    int height = static_cast<int>(Roll(0.55f, 0.55f, 101.75f) * 50.0f) + 25 + 16;
    SizeMap(width, height);
    mGeneration.mStep = 1;
    // Centres the map on the canvas at 16 pixels a tile times the zoom; the offset turns negative
    // when the map is larger than the canvas.
    mViewOffset.mX = (cxCanvasWidth - static_cast<float>(mMapWidth) * 16.0f * mZoom) * 0.5f;
    mViewOffset.mY = (cxCanvasHeight - static_cast<float>(mMapHeight) * 16.0f * mZoom) * 0.5f;
}

// ---- Step 2: pits, rooms, border -------------------------------------------------------------
void AdventureLevelGenerator::GenerateBaseLayout()
{
    if(mGeneration.mStep != 1 || !mTiles) return;

    // Pit noise: usually small scattered pits, now and then wide pit fields.
    float frequency = 0.05f;
    int threshold = 70;
    // The roll is cut to a whole percentage, so 0.099 becomes 9 and keeps the wide fields, while
    // 0.5 switches to the finer pattern with the lower threshold.
    if(static_cast<int>(Roll(0.55f, 0.55f, 109.75f) * 100.0f) > 9)
    {
        frequency = 0.2f;
        threshold = 25;
    }
    for(int x = 0; x < mMapWidth; x++)
        for(int y = 0; y < mMapHeight; y++)
        {
            // The frequency sets how quickly the noise changes from tile to tile: at 0.05
            // neighbours sample nearly the same spot and pits clump, at 0.2 they break up sooner.
            float roll = Roll((x + 0.55f) * frequency, (y + 0.55f) * frequency, 107.75f);
            if(static_cast<int>(roll * 100.0f) < threshold) TileAt(x, y)->mPitFlag = 1;
        }

    // Rooms.
    DeleteRooms();
    // Gives 12 rooms for a roll of 0 and 18 for a roll of 0.5. The count is set only after
    // DeleteRooms, which needs the old one.
    mRoomCount = static_cast<int>(Roll(0.55f, 0.55f, 102.75f) * 13.0f) + 12;
    mRooms = new ALGRoom*[mRoomCount];
    for(int i = 0; i < mRoomCount; i++)
    {
        float b = i + 0.55f;
        ALGRoom* room = new ALGRoom();
        // Keeps the first centre at least 8 tiles from the edges: in a map 41 wide, rolls from 0
        // to 1 give x from 8 to 33.
        room->mX = static_cast<int>(Roll(b, 0.55f, 104.75f) * (mMapWidth - 16) + 8.0f);
        room->mY = static_cast<int>(Roll(b, 1.55f, 104.75f) * (mMapHeight - 16) + 8.0f);
        // About a quarter of the roll range makes a stretched room with a second centre up to 5
        // tiles right and down; the others put both centres on the same tile and may be smaller.
        if(Roll(b, 0.55f, 103.75f) < 0.25f)
        {
            room->mX2 = static_cast<int>(room->mX + 5.0f * Roll(b, 2.55f, 104.75f));
            room->mY2 = static_cast<int>(room->mY + 5.0f * Roll(b, 3.55f, 104.75f));
            room->mRadius = Roll(b, 0.55f, 105.75f) * 2.5f + 3.0f;
        }
        else
        {
            room->mX2 = room->mX;
            room->mY2 = room->mY;
            room->mRadius = Roll(b, 0.55f, 105.75f) * 2.5f + 2.0f;
        }
        mRooms[i] = room;
    }

    // Carve the rooms.
    for(int x = 0; x < mMapWidth; x++)
        for(int y = 0; y < mMapHeight; y++)
        {
            float fx = static_cast<float>(x);
            float fy = static_cast<float>(y);
            for(int i = 0; i < mRoomCount; i++)
            {
                const ALGRoom* room = mRooms[i];
                // The middle disc closes the gap in a stretched room. With centres 5 apart both
                // ways the ends are about 7.1 apart, so the middle is about 3.5 from each, and a
                // radius of at least 3 makes neighbouring discs overlap.
                float midX = (room->mX + room->mX2) / 2.0f;
                float midY = (room->mY + room->mY2) / 2.0f;
                if(GetPlanarDistance(fx, fy, room->mX, room->mY) < room->mRadius ||
                   GetPlanarDistance(fx, fy, room->mX2, room->mY2) < room->mRadius ||
                   GetPlanarDistance(fx, fy, midX, midY) < room->mRadius)
                {
                    TileAt(x, y)->mSolid = 0;
                    break;
                }
            }
        }

    // Border: two rows of rock on every side.
    for(int y = 0; y < mMapHeight; y++)
    {
        // Has to follow the carving: a second centre near the right or bottom edge can reach into
        // these rows, and this closes them again.
        TileAt(0, y)->mSolid = 1;
        TileAt(1, y)->mSolid = 1;
        TileAt(mMapWidth - 2, y)->mSolid = 1;
        TileAt(mMapWidth - 1, y)->mSolid = 1;
    }
    for(int x = 0; x < mMapWidth; x++)
    {
        TileAt(x, 0)->mSolid = 1;
        TileAt(x, 1)->mSolid = 1;
        TileAt(x, mMapHeight - 2)->mSolid = 1;
        TileAt(x, mMapHeight - 1)->mSolid = 1;
    }
    mGeneration.mStep = 2;
}

// ---- Step 3: tunnels ---------------------------------------------------------------------------
namespace
{
struct ALGSegment
{
    float mAX, mAY, mBX, mBY;
};

// The room whose centre is nearest the point; a later room wins only when
// strictly nearer.
int NearestRoom(ALGRoom** rooms, int count, float x, float y)
{
    // With no rooms the answer is still 0, so the caller must make sure there is at least one.
    // Only the first centre of a stretched room is measured.
    int best = 0;
    float bestDistance = 0.0f;
    for(int i = 0; i < count; i++)
    {
        float distance = GetPlanarDistance(x, y, rooms[i]->mX, rooms[i]->mY);
        if(i == 0 || distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}
}

void AdventureLevelGenerator::GenerateTunnels()
{
    if(mGeneration.mStep != 2 || !mTiles || mRoomCount < 1) return;

    // Connect: link the first unreached room to the nearest reached one until
    // every room is reached. Each link reaches at least its target, so the
    // loop needs at most one pass per room; the bound keeps a link that fails
    // to connect from repeating forever.
    std::vector<ALGSegment> segments;
    // Mode 0 floods over floor only, so from here on a room whose centre has an older stamp than
    // mFloodPass cannot be walked to from room 0.
    MarkTilesByRange(mRooms[0]->mX, mRooms[0]->mY, 0);
    for(int pass = 0; pass < mRoomCount && AreAnyTilesDisconnected(); pass++)
    {
        int target = -1;
        for(int i = 0; i < mRoomCount; i++)
        {
            const ALGTile* tile = GetTile(mRooms[i]->mX, mRooms[i]->mY);
            if(!tile || tile->mStamp < mGeneration.mFloodPass)
            {
                target = i;
                break;
            }
        }
        int source = -1;
        float bestDistance = 0.0f;
        if(target != -1)
        {
            // Only rooms the latest flood reached may be the source, so each link grows the
            // connected part instead of joining two cut-off rooms.
            for(int i = 0; i < mRoomCount; i++)
            {
                const ALGTile* tile = GetTile(mRooms[i]->mX, mRooms[i]->mY);
                if(!tile || tile->mStamp < mGeneration.mFloodPass) continue;
                float distance =
                    GetPlanarDistance(mRooms[i]->mX, mRooms[i]->mY, mRooms[target]->mX, mRooms[target]->mY);
                if(source == -1 || distance < bestDistance)
                {
                    source = i;
                    bestDistance = distance;
                }
            }
        }
        if(target == -1 || source == -1 || source == target) break;
        const ALGRoom* a = mRooms[source];
        const ALGRoom* b = mRooms[target];
        segments.push_back({static_cast<float>(a->mX), static_cast<float>(a->mY), static_cast<float>(b->mX),
                            static_cast<float>(b->mY)});
        DigBetween(a->mX, a->mY, b->mX, b->mY);
        // The flood must be renewed after digging, because both the loop condition and the next
        // choice of target read its stamps.
        MarkTilesByRange(mRooms[0]->mX, mRooms[0]->mY, 0);
    }

    // Cross-tunnels over every link.
    for(const ALGSegment& segment : segments)
    {
        float length = GetPlanarDistance(segment.mAX, segment.mAY, segment.mBX, segment.mBY);
        float angle = atan2f(segment.mBY - segment.mAY, segment.mBX - segment.mAX);
        // One cross-tunnel per full 12 tiles of link, but at least one: a link of 30 gets 2, one
        // of 8 gets 1.
        int count = static_cast<int>(length / 12.0f);
        if(count < 1) count = 1;
        for(int k = 0; k < count; k++)
        {
            // Stays strictly between 0 and 1, so no crossing starts on a room centre: with a count
            // of 2 the points lie at 0.25 and 0.5 of the link.
            float t = static_cast<float>(k + 1) / static_cast<float>(count + 2);
            float px = segment.mAX + (segment.mBX - segment.mAX) * t;
            float py = segment.mAY + (segment.mBY - segment.mAY) * t;
            // Turns the tunnel roughly across the link, between 0.6 and 1.3 of a quarter turn. The
            // rolls use fixed coordinates, so all crossings of a map share the same relative angle
            // and length ratio. For a roll of 0.5 and a link of 30, the span is 0.7 * 30 = 21, or
            // 10.5 to each side.
            float angle2 = (0.6f + 0.7f * Roll(0.55f, 0.55f, 115.75f)) * 1.57077f + angle;
            float span = length * (0.55f + 0.3f * Roll(0.55f, 0.55f, 114.75f));
            float e1x = px - 0.5f * span * cosf(angle2);
            float e1y = py - 0.5f * span * sinf(angle2);
            float e2x = px + 0.5f * span * cosf(angle2);
            float e2y = py + 0.5f * span * sinf(angle2);
            int i1x = static_cast<int>(e1x), i1y = static_cast<int>(e1y);
            int i2x = static_cast<int>(e2x), i2y = static_cast<int>(e2y);
            // The ends may lie outside the map; DigBetween tests each step and skips those tiles.
            DigBetween(i1x, i1y, i2x, i2y);
            for(int i = 0; i < mRoomCount; i++)
            {
                const ALGRoom* room = mRooms[i];
                if(GetPlanarDistance(e1x, e1y, room->mX, room->mY) <= 5.0f) DigBetween(i1x, i1y, room->mX, room->mY);
                if(GetPlanarDistance(e2x, e2y, room->mX, room->mY) <= 5.0f) DigBetween(i2x, i2y, room->mX, room->mY);
            }
            // Ties each end to its nearest room however far away it is, so an end with no room
            // within 5 tiles is not left as a dead end.
            const ALGRoom* near1 = mRooms[NearestRoom(mRooms, mRoomCount, e1x, e1y)];
            DigBetween(i1x, i1y, near1->mX, near1->mY);
            const ALGRoom* near2 = mRooms[NearestRoom(mRooms, mRoomCount, e2x, e2y)];
            DigBetween(i2x, i2y, near2->mX, near2->mY);
        }
    }

    // Pits that nothing walkable can reach become plain rock.
    MarkTilesByRange(mRooms[0]->mX, mRooms[0]->mY, 1);
    for(int x = 0; x < mMapWidth; x++)
        for(int y = 0; y < mMapHeight; y++)
        {
            ALGTile* tile = TileAt(x, y);
            if(tile->IsPitTile() && tile->mStamp < mGeneration.mFloodPass) tile->mPitFlag = 0;
        }
    mGeneration.mStep = 3;
}

void AdventureLevelGenerator::DigBetween(int x0, int y0, int x1, int y1)
{
    if(!mTiles) return;
    float length = GetPlanarDistance(x0, y0, x1, y1);
    float angle = atan2f(static_cast<float>(y1 - y0), static_cast<float>(x1 - x0));
    float px = static_cast<float>(x0);
    float py = static_cast<float>(y0);
    float stepX = cosf(angle) * 0.5f;
    float stepY = sinf(angle) * 0.5f;
    // Walks in half-tile steps and stops short of the end: from x 0 to 3 there are 6 samples, the
    // last at 2.5 in tile 2, and the neighbour opening below reaches tile 3. Equal end points dig
    // nothing.
    for(int i = 0; i < length / 0.5f; i++)
    {
        int tx = static_cast<int>(px);
        int ty = static_cast<int>(py);
        if(IsInMap(tx, ty))
        {
            TileAt(tx, ty)->UnclipForTunnel();
            // Opening the four side neighbours widens the tunnel to about three tiles and keeps
            // slanted runs joined edge to edge, which RangeIterator needs as it does not move
            // diagonally.
            if(IsInMap(tx - 1, ty)) TileAt(tx - 1, ty)->UnclipForTunnel();
            if(IsInMap(tx + 1, ty)) TileAt(tx + 1, ty)->UnclipForTunnel();
            if(IsInMap(tx, ty - 1)) TileAt(tx, ty - 1)->UnclipForTunnel();
            if(IsInMap(tx, ty + 1)) TileAt(tx, ty + 1)->UnclipForTunnel();
        }
        px += stepX;
        py += stepY;
    }
}

// ---- The distance flood ----------------------------------------------------------------------
void AdventureLevelGenerator::MarkTilesByRange(int x, int y, int mode)
{
    // A new pass number makes all earlier stamps stale without touching the tiles. It rises before
    // the map test, so a start outside the map leaves every tile unreached.
    mGeneration.mFloodPass++;
    mFarthestDistance = 0;
    if(!IsInMap(x, y)) return;
    std::vector<ALGFloodNode> work;
    ALGTile* seed = TileAt(x, y);
    seed->mStamp = mGeneration.mFloodPass;
    seed->mDistance = 0;
    // The work entry starts at 1 although the seed tile itself holds 0, so its direct neighbours
    // get distance 2 and the next ring 3.
    work.push_back({x, y, 1});
    RangeIterator(work, mode);
}

void AdventureLevelGenerator::MarkTilesByRange(int x1, int y1, int x2, int y2, int mode)
{
    mGeneration.mFloodPass++;
    mFarthestDistance = 0;
    if(!IsInMap(x1, y1) || !IsInMap(x2, y2)) return;
    std::vector<ALGFloodNode> work;
    const int seeds[2][2] = {{x1, y1}, {x2, y2}};
    // Both seeds enter the queue before the flood runs, so each tile gets its distance from the
    // nearer one. Two equal seeds do no harm: the second finds its neighbours already stamped.
    for(const auto& s : seeds)
    {
        ALGTile* tile = TileAt(s[0], s[1]);
        tile->mStamp = mGeneration.mFloodPass;
        tile->mDistance = 0;
        work.push_back({s[0], s[1], 1});
    }
    RangeIterator(work, mode);
}

void AdventureLevelGenerator::MarkTilesByRange(AmberLinkedList* seeds, int mode)
{
    // Unlike the other two forms, a null or empty list returns before the pass number rises, so
    // the previous flood's stamps and distances stay in force.
    if(!seeds || seeds->GetListSize() < 1) return;
    mGeneration.mFloodPass++;
    mFarthestDistance = 0;
    std::vector<ALGFloodNode> work;
    for(void* entry = seeds->PushIterator(); entry; entry = seeds->AutoIterate())
    {
        // Each list entry is read as two 32-bit integers, x then y; pairs outside the map are
        // skipped.
        const int32_t* pair = static_cast<const int32_t*>(entry);
        if(!IsInMap(pair[0], pair[1])) continue;
        ALGTile* tile = TileAt(pair[0], pair[1]);
        tile->mStamp = mGeneration.mFloodPass;
        tile->mDistance = 0;
        work.push_back({pair[0], pair[1], 1});
    }
    RangeIterator(work, mode);
}

void AdventureLevelGenerator::RangeIterator(std::vector<ALGFloodNode>& work, int mode)
{
    static const int cxOffsets[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // The vector serves as a first-in, first-out queue read by index, so tiles are handled in
    // order of distance and the first distance written is the shortest.
    for(size_t head = 0; head < work.size(); head++)
    {
        // Copied, not referenced, because push_back below may move the vector's storage.
        const ALGFloodNode node = work[head];
        const ALGTile* tile = TileAt(node.mX, node.mY);
        bool expands = tile->IsFloorTile() || (mode == 1 && tile->IsPitTile());
        // Tiles are stamped when queued but tested only here, so walls bordering the flooded area
        // carry a current stamp and distance without letting the flood through. They do not count
        // towards mFarthestDistance either.
        if(!expands) continue;
        if(node.mDistance > mFarthestDistance) mFarthestDistance = node.mDistance;
        for(const auto& offset : cxOffsets)
        {
            int nx = node.mX + offset[0];
            int ny = node.mY + offset[1];
            if(!IsInMap(nx, ny)) continue;
            ALGTile* neighbour = TileAt(nx, ny);
            if(neighbour->mStamp >= mGeneration.mFloodPass) continue;
            // Stamping at queueing time, not when the entry is read, keeps a tile from being
            // queued again by another neighbour.
            neighbour->mStamp = mGeneration.mFloodPass;
            neighbour->mDistance = node.mDistance + 1;
            work.push_back({nx, ny, node.mDistance + 1});
        }
    }
    work.clear();
}

bool AdventureLevelGenerator::AreAnyTilesDisconnected()
{
    // Looks only at the tile under each room's first centre and relies on the latest
    // MarkTilesByRange call; without a fresh flood the answer describes the map before the last
    // digging.
    for(int i = 0; i < mRoomCount; i++)
    {
        const ALGTile* tile = GetTile(mRooms[i]->mX, mRooms[i]->mY);
        if(!tile || tile->mStamp < mGeneration.mFloodPass) return true;
    }
    return false;
}

// Naming the base class is required: an unqualified call would call this method again without end.
void AdventureLevelGenerator::AddToRenderList(AmberLinkedList* list) { IRenderable::AddToRenderList(list); }
