/*
 * Runs a level seen through the player's eyes, either walking from node to node or roaming freely.
 * ConstructWithFile reads the map, LoadNodesNow the zone nodes, and Finalize asks for a placement;
 * after that Update advances one tick and Render draws the world with the panes over it. Both
 * modes work on mEye, which holds the position, floor height and current node, and
 * PlaceCameraAtEye and PlacePlayerAtEye copy it outward. In node mode a teleport glide goes before
 * a facing turn, a turn before a walk, and idle input is read when none of them runs.
 */
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Root/TypeCodes.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/WADFile/WADFile.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/WADFile/WadStructures.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Canvas.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/LuaManager.h"
#include "Macros/EasingFunction.h"
#include "Global/Utilities.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <cstring>


bool VisualLevel::xUseAlternateUI = false;
bool VisualLevel::xAllowDamageOverlay = false;
// Borrowed, not owned: the destructor clears it when it points at the level being destroyed.
VisualLevel* VisualLevel::xrConstructionLevel = nullptr;
bool VisualLevel::xRadarRotatesWithPlayer = true;
// Chooses the layout and with it the steering: true gives the billboard ring with free turning
// (SteerOnRing), false the fixed row, where the view turns from facing to facing
// (SteerBetweenFacings) and a walk ends aligned to one.
bool VisualLevel::xRenderEntitiesInWorldRotation = true;
// Points at some level's mWADFile without owning it. Whoever deletes that WADFile has to clear
// this first, as the destructor and ConstructWithFile do, or it would dangle.
WADFile* VisualLevel::xrActiveWADFile = nullptr;

namespace
{
constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453f;
constexpr float kTwoPi = 6.283185f;
// mEye.mZ is the floor level under the viewer, not the height of the view. The camera is put this
// far above it, and a teleport takes it off a node's Z.
constexpr float kEyeHeight = 48.0f;

// The target brought within half a turn of the start, by one turn at most.
float UnwrapToward(float from, float target)
{
    // From 350 to 10 the target becomes 370, so a blend climbs 20 degrees instead of falling 340;
    // from 10 to 350 it becomes -10. The result may lie outside 0 .. 360.
    if(std::fabs(from - target) > 180.0f) target += (from <= 180.0f) ? -360.0f : 360.0f;
    return target;
}

// Brings an angle into 0 up to but not including 360: -90 becomes 270 and 360 becomes 0.
float NormalizeDegrees(float angle)
{
    while(angle < 0.0f) angle += 360.0f;
    while(angle >= 360.0f) angle -= 360.0f;
    return angle;
}

// How far apart two headings are, the short way round.
float HeadingGap(float a, float b)
{
    // For 350 and 10 the plain difference is 340, and the other way round gives the 20 that is
    // returned.
    const float gap = std::fabs(NormalizeDegrees(a) - NormalizeDegrees(b));
    return std::min(gap, 360.0f - gap);
}

// Without a ControlManager both helpers read as not pressed, so callers can pass a null pointer
// on.
bool Down(ControlManager* controls, const char* name) { return controls && controls->IsDown(name); }
bool Pressed(ControlManager* controls, const char* name) { return controls && controls->IsFirstPress(name); }
}

VisualLevel::VisualLevel() : mZoneEditor(new ZoneEditor())
{
    mType = kTypeVisualLevel;
    SetName("Unnamed VisualLevel");
    BrackenholdLevel::xMapZoom = 1.5f;

    // The interface: darker panes, the console along the bottom edge (its
    // width follows the screen), laid out once the images are there.
    mLook.mFrameColor = QuillmossColor(0.0f, 0.0f, 0.0f, 64.0f / 255.0f);
    mLook.mFillColor = QuillmossColor(0.0f, 0.0f, 0.0f, 192.0f / 255.0f);
    mLayout.mConsolePane.mBorder = 3.0f;
    mLayout.mConsolePane.mX = 0.0f;
    mLayout.mConsolePane.mY = cxCanvasHeightF - 250.0f;
    mLayout.mConsolePane.mH = 250.0f;
    ResolveInterfaceImages();
    SetUIConstants();

    // The walk speed follows the player's option, within reason.
    if(OptionsManager* options = OptionsManager::Fetch())
    {
        if(options->GetOption("WalkSpeedFactor"))
        {
            const float factor = options->GetOptionF("WalkSpeedFactor");
            // The factor is held to 0.5 .. 3.5, which gives speeds from 3.75 to 26.25; a factor of
            // exactly -700 leaves the speed as it was.
            if(factor != -700.0f) mWalk.mSpeed = 7.5f * std::clamp(factor, 0.5f, 3.5f);
        }
    }
}

VisualLevel::~VisualLevel()
{
    // The static pointers are shared between levels, so each is cleared only while it still refers
    // to this level or its WADFile; another level's value stays.
    if(xrConstructionLevel == this) xrConstructionLevel = nullptr;
    if(mWADFile && xrActiveWADFile == mWADFile) xrActiveWADFile = nullptr;
    free(mReloadPath);
    free(mGeometryPath);
    free(mSavePath);
    RootObject::DeleteThis(mSelfMenu);
    delete mZoneEditor;
    delete mWADFile;
    for(AmberBitmap* image : mRetiredImages) delete image;
}

// Answers to the base level type as well as its own, so code that asks for a BrackenholdLevel
// accepts this one too.
bool VisualLevel::IsOfType(int type) { return type == kTypeBrackenholdLevel || type == mType; }

VisualLevel* VisualLevel::Fetch()
{
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    // The type check is what makes the static cast valid; with another kind of level active the
    // result is null.
    return (level && level->IsOfType(kTypeVisualLevel)) ? static_cast<VisualLevel*>(level) : nullptr;
}

int VisualLevel::GetFixedTextWidth(const char* text) const
{
    // The fallback width is 1, not 0, when the images are unresolved or there is no font or text.
    if(!mImages.mResolved || !mInterface.rMainFont || !text) return 1;
    return static_cast<int>(mInterface.rMainFont->GetTextWidth(text));
}

// Id 0 means "no node" throughout this class, so it is never looked up.
ZoneNode* VisualLevel::GetNodeByID(uint32_t id) const { return id && mZoneEditor ? mZoneEditor->GetNode(id) : nullptr; }

ZoneNode* VisualLevel::GetNodeByName(const char* name) const
{
    return name && mZoneEditor ? mZoneEditor->GetNode(name) : nullptr;
}

// Searches the rooms in slot order and returns the first VisualRoom tied to the node. Rooms of
// other types are skipped before the cast; id 0 or no match gives null.
VisualRoom* VisualLevel::GetRoomByNodeID(uint32_t id)
{
    if(!id) return nullptr;
    for(int i = 0; i < GetRoomsTotal(); i++)
    {
        BrackenholdRoom* room = GetRoomBySlot(i);
        if(!room || room->GetType() != kTypeVisualRoom) continue;
        auto* visual = static_cast<VisualRoom*>(room);
        if(visual->GetAssociatedNodeID() == id) return visual;
    }
    return nullptr;
}

// ---- Construction and files ------------------------------------------------------------------
void VisualLevel::ConstructWithFile(const char* path) { ConstructWithFile(path, 0, nullptr); }

// Replaces any earlier WADFile, parses the main map and then the extra paths into the same
// WADFile, and only then calls BeginLevel. A null path skips the parsing and the camera step but
// still leaves a cleared WADFile in place. When the main map fails, mFailedToLoad is set and the
// method stops before BeginLevel.
void VisualLevel::ConstructWithFile(const char* path, int count, const char* const* extraPaths)
{
    DebugManager::PushPrint(true, "VisualLevel: Constructing with file %s.\n", path ? path : "NULL");
    // Cleared before the delete, so the static pointer never refers to a freed WADFile while the
    // new one is being parsed.
    if(mWADFile && xrActiveWADFile == mWADFile) xrActiveWADFile = nullptr;
    delete mWADFile;
    mWADFile = new WADFile();
    DebugManager::Print("Booted new WADFile.\n");
    mWADFile->Clear(false);
    DebugManager::Print("Cleared WADFile.\n");
    if(path)
    {
        DebugManager::Print("Exec ParseFile() on %s.\n", path);
        if(!mWADFile->ParseFile(path))
        {
            mFailedToLoad = true;
            DebugManager::ForcePrint("VisualLevel: Error, the map file %s did not load; the level will not open.\n",
                                     path);
        }
    }
    DebugManager::Print("Setting static reference file.\n");
    xrActiveWADFile = mWADFile;
    if(count > 0 && extraPaths)
    {
        DebugManager::Print("Handling %i additional paths.\n", count);
        for(int i = 0; i < count; i++)
        {
            DebugManager::Print(" Path %i: %s\n", i, extraPaths[i] ? extraPaths[i] : "NULL");
            if(extraPaths[i]) mWADFile->ParseFile(extraPaths[i]);
        }
    }
    if(mFailedToLoad)
    {
        DebugManager::PopPrint("Construction stopped: the map file did not load.\n");
        return;
    }
    DebugManager::Print("Exec BeginLevel().\n");
    mWADFile->BeginLevel(0);
    if(path)
    {
        DebugManager::Print("Storing camera info.\n");
        float x, y, z;
        GetCamera()->Get3DPosition(x, y, z);
        // The camera holds the eye's X and Y with opposite signs, so both are negated here;
        // PlaceCameraAtEye does the reverse.
        mEye.mX = -x;
        mEye.mY = -y;
        mEye.mZ = mWADFile->GetHeightAtPoint(mEye.mX, mEye.mY, z);
    }
    DebugManager::PopPrint("Construction finished normally.\n");
}

void VisualLevel::SetReloadPath(const char* path) { ResetString(mReloadPath, path); }
void VisualLevel::SetGeometryPath(const char* path) { ResetString(mGeometryPath, path); }
void VisualLevel::SetSavePath(const char* path)
{
    // The editor gets the same path, so both name one node file.
    ResetString(mSavePath, path);
    if(mZoneEditor) mZoneEditor->SetSavePath(path);
}

void VisualLevel::LoadGeometryNow()
{
    if(mGeometryPath && mWADFile) mWADFile->LoadFromFile(mGeometryPath);
}

bool VisualLevel::SaveGeometryNow()
{
    if(!mWADFile || !mGeometryPath) return false;
    // Geometry is written only to a path the zone editor accepts; otherwise the refusal is printed
    // and false is returned with nothing written.
    if(!ZoneEditor::IsWritablePath(mGeometryPath))
    {
        DebugManager::ForcePrint("VisualLevel:SaveGeometryNow - Error, %s is not a file inside the game's folder. "
                                 "Nothing was written.\n",
                                 mGeometryPath);
        return false;
    }
    mWADFile->SaveToFile(mGeometryPath);
    return true;
}

// Reads the zone nodes from mSavePath, places the view and switches to node movement. Without an
// editor or a path it does nothing.
void VisualLevel::LoadNodesNow()
{
    if(!mZoneEditor || !mSavePath) return;
    // No node file yet is a level not edited yet; one that is there and
    // cannot be read stops the level from opening.
    if(!mZoneEditor->LoadFromFile(mSavePath) && access(mSavePath, F_OK) == 0)
    {
        mFailedToLoad = true;
        DebugManager::ForcePrint("VisualLevel: Error, the zone nodes in %s did not load; the level will not open.\n",
                                 mSavePath);
        return;
    }
    HandlePlayerReposition();
    mIsFreeMovement = false;
}

void VisualLevel::Finalize()
{
    DebugManager::PushPrint(true, "VisualLevel:Finalize - Running finalize routine.\n");
    FinalizeRooms();
    // From here Render draws nothing until HandlePlayerReposition has found a player entity and
    // cleared this flag.
    mNeedsPlacement = true;
    DisplayManager* display = DisplayManager::Fetch();
    if(mIsFreeMovement && display && !display->IsMouseLocked())
    {
        display->LockMouse();
        DisplayManager::HideHardwareMouse();
    }
    DebugManager::PopPrint("VisualLevel:Finalize - Complete.\n");
}

void VisualLevel::RebuildSelfMenu()
{
    // A script of this menu's own button may rebuild it.
    RootObject::DeleteThis(mSelfMenu);
    // Cleared before the script check, so a level with an empty menu script ends up with no menu
    // instead of a pointer to the deleted one.
    mSelfMenu = nullptr;
    if(mMenus.mSelfMenuScript.empty()) return;
    mSelfMenu = new FlexMenu();
    if(LuaManager* lua = LuaManager::Fetch()) lua->PushExecPop(mSelfMenu, mMenus.mSelfMenuScript.c_str());
}

// Swaps the image of every map texture that has a lump of the same name in the given file, and
// returns how many were swapped. Textures with no name, no matching lump or an image that fails to
// load keep their old image. A null path, no WADFile or a file that won't open gives 0.
int VisualLevel::ReplaceTexturesFrom(const char* path)
{
    if(!path || !mWADFile) return 0;
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    if(!lumps || !lumps->Open(path)) return 0;
    AmberLumpManager::xIsCaseInsensitive = true;
    int saved[ALB_FLAGS_TOTAL];
    // The bitmap flags are static and shared by all image loading, so they are copied here and put
    // back after the loop; otherwise later images elsewhere would inherit the linear filter and
    // repeat wrap.
    memcpy(saved, AmberBitmap::xStaticFlags, sizeof(saved));

    int replaced = 0;
    for(int i = 0; i < mWADFile->GetTexturesTotal(); i++)
    {
        WAD_Texture* entry = mWADFile->GetTextureEntry(i);
        if(!entry || !entry->name[0] || !lumps->DoesLumpExist(entry->name)) continue;
        AmberBitmap::xStaticFlags[ALB_MIN_FILTER] = static_cast<int>(gfx::Filter::Linear);
        AmberBitmap::xStaticFlags[ALB_MAG_FILTER] = static_cast<int>(gfx::Filter::Linear);
        AmberBitmap::xStaticFlags[ALB_WRAP_S] = static_cast<int>(gfx::Wrap::Repeat);
        AmberBitmap::xStaticFlags[ALB_WRAP_T] = static_cast<int>(gfx::Wrap::Repeat);
        AmberBitmap* image = lumps->GetImage(entry->name);
        if(!image) continue;
        // The old image may still be borrowed (the sky, floor copies, world
        // polygons): it stays alive until the level goes.
        if(entry->image) mRetiredImages.push_back(entry->image);
        entry->image = image;
        replaced++;
    }

    memcpy(AmberBitmap::xStaticFlags, saved, sizeof(saved));
    lumps->Close();
    AmberLumpManager::xIsCaseInsensitive = false;
    if(replaced > 0)
    {
        // Floors and walls have to look their textures up again, because the entries now hold
        // different images.
        mWADFile->FloorsReResolveTextures();
        mWADFile->WallsReResolveTextures();
    }
    return replaced;
}

// ---- Camera ----------------------------------------------------------------------------------
AmberCamera3D* VisualLevel::GetCamera()
{
    // Never null: with no active 3D camera the level's own one stands in, so callers use the
    // result unchecked.
    AmberCamera3D* camera = CameraManager::FetchActiveCamera3D();
    return camera ? camera : &mOwnCamera;
}

float VisualLevel::GetHeading()
{
    float p, r, h;
    GetCamera()->Get3DRotation(p, r, h);
    return h;
}

// Changes the heading alone; the other two angles are read back first because SetRotation sets all
// three.
void VisualLevel::SetHeading(float heading)
{
    float p, r, h;
    AmberCamera3D* camera = GetCamera();
    camera->Get3DRotation(p, r, h);
    camera->SetRotation(p, r, heading);
}

// The camera takes all three coordinates negated. An eye at (100, 200) on a floor of 16 puts it at
// (-100, -200, -64).
void VisualLevel::PlaceCameraAtEye() { GetCamera()->SetPosition(-mEye.mX, -mEye.mY, -(mEye.mZ + kEyeHeight)); }

// Moves the player entity along with the eye, X and Y negated, fractions cut off by the integer
// casts. Without a player entity it does nothing.
void VisualLevel::PlacePlayerAtEye()
{
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    if(player)
        player->SetWorldPosition(static_cast<int>(-mEye.mX), static_cast<int>(-mEye.mY), static_cast<int>(mEye.mZ));
}

float VisualLevel::HeadingToward(const ZoneNode* node) const
{
    // Node Y runs opposite to eye Y, hence the minus sign. A node straight along +X has an angle
    // of 0 and so a heading of 270, and walking ahead at 270 in HandleMovement does raise X.
    const float a = std::atan2(-node->GetY() - mEye.mY, node->GetX() - mEye.mX);
    return NormalizeDegrees(270.0f - a * kDegreesPerRadian);
}

// Stops any billboard scroll and puts the focus on the middle entry: of 5 visible entities the one
// at index 2. With nothing visible, focus and count are both 0, which Update takes as out of range
// once something appears.
void VisualLevel::RecentreEntities()
{
    mBillboards.mScrollTimer = 0;
    mBillboards.mVisibleCount = CountVisibleEntities();
    mBillboards.mFocus = mBillboards.mFocusPrevious = mBillboards.mVisibleCount / 2;
}

// ---- Placement -------------------------------------------------------------------------------
void VisualLevel::HandlePlayerReposition()
{
    // Two jobs share this method. With a placement pending it puts the eye on the node of the
    // player's room; otherwise it answers only the editor's request to snap to the nearest node.
    if(!mNeedsPlacement)
    {
        if(!mZoneEditor || !mZoneEditor->IsRepositionRequested()) return;
        // The editor asks for the camera to stand on the node nearest it.
        mZoneEditor->ClearRepositionRequest();
        float x, y, z, p, r, h;
        AmberCamera3D* camera = GetCamera();
        camera->Get3DPosition(x, y, z);
        camera->Get3DRotation(p, r, h);
        // Camera X is the eye's X negated and camera Y already has the node's sign, so only X is
        // flipped.
        ZoneNode* node = mZoneEditor->GetNodeNearestTo(-x, y);
        if(!node) return;
        // In free movement the eye keeps its place and takes over just the node's id and the
        // facing nearest its heading.
        if(!mIsFreeMovement)
        {
            mEye.mX = node->GetX();
            mEye.mY = -node->GetY();
        }
        mEye.mNodeID = node->GetNodeID();
        if(NodeFacing* facing = node->GetNearestFacingByAngle(h))
        {
            camera->SetRotation(facing->mRotationX, facing->mRotationY, facing->mRotationZ);
            mEye.mFacingSlot = node->GetSlotOfFacing(facing);
        }
        if(mWADFile) mEye.mZ = mWADFile->GetHeightAtPoint(mEye.mX, mEye.mY, mEye.mZ);
        PlaceCameraAtEye();
        return;
    }

    if(mZoneEditor) mZoneEditor->ClearRepositionRequest();
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    // Without a player entity mNeedsPlacement stays set, so the next Update tries again. Once
    // there is a player the flag is cleared, even if the room has no node to stand on.
    if(!player) return;
    mNeedsPlacement = false;
    BrackenholdRoom* room = player->GetCurrentRoom();
    if(!room || room->GetType() != kTypeVisualRoom) return;
    ZoneNode* node = GetNodeByID(static_cast<VisualRoom*>(room)->GetAssociatedNodeID());
    if(!node) return;

    mEye.mX = node->GetX();
    mEye.mY = -node->GetY();
    mEye.mNodeID = node->GetNodeID();
    if(NodeFacing* facing = node->GetNearestFacingByAngle(0.0f))
    {
        GetCamera()->SetRotation(facing->mRotationX, facing->mRotationY, facing->mRotationZ);
        mEye.mFacingSlot = node->GetSlotOfFacing(facing);
    }
    if(mWADFile) mEye.mZ = mWADFile->GetHeightAtPoint(mEye.mX, mEye.mY, mEye.mZ);
    PlaceCameraAtEye();
    // Noted here so that HandleNewTurn doesn't take the starting room for a newly entered one and
    // recentre again.
    rLastPlayerRoom = room;
    // The billboard ring starts straight ahead, as on entering a room.
    mBillboards.mRingBaseHeading = GetHeading() + 90.0f;
    RecentreEntities();
}

// ---- The tick --------------------------------------------------------------------------------
void VisualLevel::Update()
{
    // Each return below pops this print level first; a new early return has to do the same.
    DebugManager::PushPrint(false, "VisualLevel: Begin Update.\n");
    ControlManager* controls = ControlManager::Fetch();
    if(mWADFile)
    {
        if(Pressed(controls, "Shader0")) mWADFile->SetShaderCode(0);
        else if(Pressed(controls, "Shader1")) mWADFile->SetShaderCode(1);
        else if(Pressed(controls, "Shader2")) mWADFile->SetShaderCode(2);
    }

    // The slide runs between 0 and 20 ticks. Stepping past either end pins it there and zeroes the
    // step, and HandleIdleOnNode takes a click on the console's tab only while the step is 0.
    mSlide.mTicks += mSlide.mStep;
    if(mSlide.mStep < 0 && mSlide.mTicks < 0) mSlide.mTicks = mSlide.mStep = 0;
    if(mSlide.mStep > 0 && mSlide.mTicks > 20)
    {
        mSlide.mTicks = 20;
        mSlide.mStep = 0;
    }
    PlaceSkipTurnButton();

    DebugManager::Print("Repositioning player.\n");
    // Comes before the early returns below, so a pending placement is carried out even during a
    // damage animation, story mode or a fade.
    HandlePlayerReposition();

    if(IsDamageAnimating())
    {
        UpdateDamageAnimation();
        DebugManager::PopPrint("VisualLevel: Update is complete.\n");
        return;
    }
    if(mStory.mIsActive)
    {
        UpdateStoryMode();
        DebugManager::PopPrint("VisualLevel: Update is complete.\n");
        return;
    }
    // The world waits while remnants of things that left the view fade.
    if(!mBillboards.mRemnants.empty() && !IsMoving())
    {
        DebugManager::PopPrint("VisualLevel: Objects are fading, update completes.\n");
        return;
    }

    // A running scroll, or a focus outside the list while something is visible, holds up the rest
    // of the tick. Coming from an empty view the focus is 0 and the count 0, so 0 >= 0 sets this
    // off as soon as an entity can be seen.
    if(mBillboards.mScrollTimer != 0 ||
       ((mBillboards.mFocus < 0 || mBillboards.mFocus >= mBillboards.mVisibleCount) && CountVisibleEntities() > 0))
    {
        if(mBillboards.mScrollTimer > 0) mBillboards.mScrollTimer--;
        else if(mBillboards.mScrollTimer < 0) mBillboards.mScrollTimer++;
        else
        {
            // Three visible entities give a focus of 1. The timer then counts from -15 back to 0,
            // and rooms, interface and movement wait during those ticks.
            mBillboards.mFocusPrevious = mBillboards.mFocus;
            mBillboards.mVisibleCount = CountVisibleEntities();
            mBillboards.mFocus = mBillboards.mVisibleCount / 2;
            mBillboards.mScrollTimer = -15;
        }
        DebugManager::PopPrint("VisualLevel: Update is complete.\n");
        return;
    }

    DebugManager::Print("Updating WAD file.\n");
    for(int i = 0; i < GetRoomsTotal(); i++)
        if(BrackenholdRoom* room = GetRoomBySlot(i)) room->UpdatePulse();
    DebugManager::Print("Running UI update.\n");
    // When the interface handles the tick, neither movement nor the keys below are looked at, so
    // one press can't do both.
    if(HandleUIUpdate())
    {
        DebugManager::PopPrint("VisualLevel: Update is complete, UI subroutine handled it.\n");
        return;
    }

    DebugManager::Print("Checking movement toggle.\n");
    if(Pressed(controls, "ToggleFreeMovement"))
    {
        // Switched before the movement code, so the new mode already moves the view in this tick.
        // The mouse is locked for free movement and released for node movement.
        mIsFreeMovement = !mIsFreeMovement;
        if(DisplayManager* display = DisplayManager::Fetch())
        {
            if(mIsFreeMovement && !display->IsMouseLocked())
            {
                display->LockMouse();
                DisplayManager::HideHardwareMouse();
            }
            else if(!mIsFreeMovement && display->IsMouseLocked())
            {
                display->UnlockMouse();
                DisplayManager::ShowHardwareMouse();
            }
        }
    }

    DebugManager::Print("Handling free movement.\n");
    if(mIsFreeMovement)
    {
        DebugManager::Print("Running movement subroutine.\n");
        HandleMovement();
    }
    else
    {
        // The pointer is static and another level may have changed it, so node movement claims it
        // again each tick.
        xrActiveWADFile = mWADFile;
        DebugManager::Print("Running node movement subroutine.\n");
        HandleNodeMovementUpdate();
    }
    // "Quick Node": a node where the camera stands (not while the editor is typing or picking).
    if(mIsFreeMovement && mZoneEditor && !mZoneEditor->IsTakingInput() && Pressed(controls, "Quick Node"))
    {
        DebugManager::Print("Placing quick node.\n");
        mZoneEditor->ExecuteCommand(ZoneEditor::cxCmdNewNode);
        mZoneEditor->ExecuteCommand(ZoneEditor::cxCmdSetToHere);
    }

    if(Pressed(controls, "Load Level Data"))
    {
        DebugManager::Print("Ordering engine to load geometry.\n");
        LoadGeometryNow();
    }
    DebugManager::PopPrint("VisualLevel: Update is complete.\n");
}

// Draws the 3D world and sky first, takes the camera and frustum down, and then lays the flat
// panes and menus over them.
void VisualLevel::Render()
{
    MapManager::xHasRenderedMenus = true;
    // Without its interface images the level draws nothing of its view.
    if(!mWADFile || mNeedsPlacement || !mImages.mResolved) return;
    // Set again each frame, before anything is laid out.
    SetUIConstants();
    WADFile::SetupFrustum();
    mWADFile->SetupCamera();
    mWADFile->Render();
    if(mIsFreeMovement && mZoneEditor)
    {
        mZoneEditor->RenderNodesInWorld();
        mZoneEditor->RenderNodeNames();
    }
    mWADFile->TakeDownCamera();
    mWADFile->RenderSkybox();
    WADFile::TakeDownFrustum();
    // Free movement with the mouse free: the zone editor has the screen.
    if(mIsFreeMovement && mZoneEditor && DisplayManager::Fetch() && !DisplayManager::Fetch()->IsMouseLocked())
    {
        mZoneEditor->Render();
        return;
    }
    // The entity and character panes belong to node movement; free movement with the mouse locked
    // goes without them.
    if(!mIsFreeMovement)
    {
        RenderEntitiesPane();
        RenderCharacterPane();
    }
    RenderWorld();
    if(mStory.mIsActive) RenderStoryMode();
    else RenderConsolePane();
    if(mContext.mShown && GetContextMenu()) GetContextMenu()->Render();
    MapManager::xHasRenderedMenus = true;
    RenderMenusOver();
}

// Besides the base class's work, this notices that the player is in another room than last turn
// and starts the billboard ring afresh from the current heading.
void VisualLevel::HandleNewTurn()
{
    mTicksThisTurn = 0;
    BrackenholdLevel::HandleNewTurn();
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    if(player && player->GetCurrentRoom() && player->GetCurrentRoom() != rLastPlayerRoom)
    {
        rLastPlayerRoom = player->GetCurrentRoom();
        mBillboards.mRingBaseHeading = GetHeading() + 90.0f;
        mBillboards.mHitRectRefresh = 2;
        RecentreEntities();
    }
}

// Lets the view catch up with a player who has changed rooms: if the player's node isn't the eye's
// node, a walk starts to the first node on the way there. Each path returns 0, and a search result
// of 0 starts no walk.
int VisualLevel::HandlePlayerCommandOverride()
{
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    BrackenholdRoom* room = player ? player->GetCurrentRoom() : nullptr;
    if(!room || room->GetType() != kTypeVisualRoom) return 0;
    const uint32_t node = static_cast<VisualRoom*>(room)->GetAssociatedNodeID();
    if(node != mEye.mNodeID)
    {
        const uint32_t next = VisualRoom::FindFirstID(mEye.mNodeID, node, this);
        if(next) StartMovementTo(next);
    }
    return 0;
}

// ---- Movement between nodes ------------------------------------------------------------------
void VisualLevel::FollowFloor(float gravity)
{
    if(!mWADFile)
    {
        // No geometry: the floor is wherever the eye stands.
        mEye.mIsOnGround = true;
        mEye.mVerticalSpeed = 0.0f;
        return;
    }
    // The floor is sampled at the eye's level and 12 units above it, so a step up to a somewhat
    // higher floor can be found before the eye is inside it.
    const float z = mEye.mZ;
    const float f0 = mWADFile->GetHeightAtPoint(mEye.mX, mEye.mY, z);
    const float f1 = mWADFile->GetHeightAtPoint(mEye.mX, mEye.mY, z + 12.0f);
    mEye.mIsOnGround = false;
    if(f0 > z || f1 > z)
    {
        // A floor above the eye lifts it at once to the higher of the two samples, which is how
        // steps are climbed.
        mEye.mIsOnGround = true;
        mEye.mVerticalSpeed = 0.0f;
        mEye.mZ = std::max(f0, f1);
    }
    else if(f0 >= z + mEye.mVerticalSpeed)
    {
        // The next fall would reach or pass the floor, so the eye lands on it exactly. At height
        // 1.5 over a floor of 0 with speed -8.5, 0 >= -7 holds and the height becomes 0.
        mEye.mIsOnGround = true;
        mEye.mVerticalSpeed = 0.0f;
        mEye.mZ = f0;
    }
    else
    {
        // In the air the speed drops first and the height follows: a jump at 7.5 from height 100
        // with gravity 0.5 gives 107, then 113.5.
        mEye.mVerticalSpeed -= gravity;
        mEye.mZ += mEye.mVerticalSpeed;
    }
}

// Sets up a walk that StepWalk then carries out tick by tick. mEye.mNodeID must still be the node
// being left, since the player's room connection is worked out from it. An unknown id cancels the
// walk by leaving the target at 0.
void VisualLevel::StartMovementTo(uint32_t id)
{
    mWalk.mTargetNode = id;
    mWalk.mTick = mWalk.mBrakeTick = mTurn.mTick = mWalk.mPhase = 0;
    ZoneNode* node = GetNodeByID(id);
    if(!node)
    {
        mWalk.mTargetNode = 0;
        return;
    }

    // The room connection this walk takes is the player's move this turn.
    const uint32_t next = VisualRoom::FollowIDTrail(mEye.mNodeID, id, this);
    VisualRoom* from = GetRoomByNodeID(mEye.mNodeID);
    VisualRoom* to = GetRoomByNodeID(next);
    if(from && to && !mWalk.mIsTurnOnly)
    {
        for(int i = 0; i < 6; i++)
        {
            if(from->GetConnection(i) == to)
            {
                // Connection slots 0 to 5 become instructions 1 to 6, and the first slot leading
                // to the room is taken. A turn-only movement skips this, so the player isn't sent
                // anywhere.
                Actor::xInstruction = i + 1;
                break;
            }
        }
    }
    mTurn.mFromHeading = GetHeading();
    mTurn.mTargetHeading = HeadingToward(node);
}

// Advances the walk by one tick and returns true on arrival, or when the node doesn't exist. Phase
// 0 turns toward the node, phase 1 walks, and phase 2 walks while turning to the node's facing in
// the fixed-row layout.
bool VisualLevel::AutoMoveTo(uint32_t id)
{
    ZoneNode* node = GetNodeByID(id);
    if(!node) return true;

    const float s = mWalk.mSpeed;
    mWalk.mTick++;
    // The speed builds up over 15 ticks: at 7.5 the first tick gives 0.5 and the fifteenth 7.5.
    // The tick also counts during the opening turn, so after a long one the walk begins at full
    // speed, and callers set it to 100 to skip the build-up.
    const float v = std::min(static_cast<float>(mWalk.mTick) / 15.0f * s, s);
    float a = std::atan2(-node->GetY() - mEye.mY, node->GetX() - mEye.mX);
    if(a < 0.0f) a += kTwoPi;
    if(a >= kTwoPi) a -= kTwoPi;

    AmberCamera3D* camera = GetCamera();
    float pitch, roll, heading;
    camera->Get3DRotation(pitch, roll, heading);

    if(mWalk.mPhase == 0)
    {
        // Compared without wrapping: from 359 to 2 the difference is 357, so the eased turn still
        // runs, but UnwrapToward makes it the short 3 degrees to 362.
        if(std::fabs(mTurn.mFromHeading - mTurn.mTargetHeading) > 5.0f)
        {
            mTurn.mTick++;
            const float target = UnwrapToward(mTurn.mFromHeading, mTurn.mTargetHeading);
            float duration =
                mTurn.mRate > 0.0f ? std::fabs(mTurn.mFromHeading - target) / mTurn.mRate * 1.5f : s / 7.5f * 15.0f;
            // Reached early when a caller has set the tick to 100, so a continued walk turns in
            // half the time.
            if(mWalk.mTick > 99) duration *= 0.5f;
            const float f = EasingFunction::QuadraticOut(static_cast<float>(mTurn.mTick), duration);
            if(f < 1.0f)
            {
                camera->SetRotation(90.0f, roll, mTurn.mFromHeading + f * (target - mTurn.mFromHeading));
                return false;
            }
            mTurn.mFromHeading = mTurn.mTargetHeading;
            camera->SetRotation(90.0f, roll, mTurn.mTargetHeading);
            mWalk.mPhase = 1;
            // A turn-only movement ends here by dropping its target. The result stays false,
            // because true would make StepWalk run the arrival with a target of 0 and lose the
            // current node.
            if(mWalk.mIsTurnOnly) mWalk.mTargetNode = 0;
            mWalk.mIsTurnOnly = false;
            return false;
        }
        camera->SetRotation(90.0f, roll, mTurn.mTargetHeading);
        mWalk.mPhase = 1;
        if(mWalk.mIsTurnOnly)
        {
            mWalk.mTargetNode = 0;
            mWalk.mIsTurnOnly = false;
            return false;
        }
    }

    const float dx = node->GetX() - mEye.mX, dy = -node->GetY() - mEye.mY;
    const float d = std::sqrt(dx * dx + dy * dy);
    float step = v;
    // Braking begins once the rest of the way is under about 21 ticks of travel: at speed 7.5 that
    // is 160.875 units. A node that passes the walk on from the node being left gets no braking,
    // so the chain keeps its speed.
    if(!node->GetAutoTransitionFrom(mEye.mNodeID) && v * 30.0f * 0.715f >= d)
    {
        mWalk.mBrakeTick++;
        const float b = std::min(EasingFunction::QuadraticIn(static_cast<float>(mWalk.mBrakeTick), 30.0f), 1.0f);
        // The share b is capped at 1, so the step never falls below a tenth of v (0.75 at 7.5) and
        // the walk always gets closer.
        step = v - v * b * 0.9f;
    }
    // The last step lands exactly on the node instead of overshooting it. A distance of 0 counts
    // as arrived too.
    if(step >= d)
    {
        mEye.mX = node->GetX();
        mEye.mY = -node->GetY();
        PlaceCameraAtEye();
        PlacePlayerAtEye();
        return true;
    }

    // Long steps are cut into parts of 7.5 at most, with the floor followed after each, so a fast
    // walk doesn't skip over stairs: 26.25 becomes 7.5, 7.5, 7.5 and 3.75.
    for(float left = step; left > 0.0f;)
    {
        const float part = std::min(left, 7.5f);
        mEye.mX += std::cos(a) * part;
        mEye.mY += std::sin(a) * part;
        FollowFloor(0.5f);
        left -= part;
    }

    // In the fixed-row layout the walk ends with a turn to the node's facing.
    if(!xRenderEntitiesInWorldRotation && step * 15.0f >= d)
    {
        bool turning = mWalk.mPhase == 2;
        if(mWalk.mPhase == 1)
        {
            if(NodeFacing* facing = node->GetNearestFacingByAngle(mTurn.mTargetHeading))
            {
                // Moving to phase 2 makes sure the facing is chosen once. The turn tick starts
                // over, because the opening turn used the same counter.
                mWalk.mPhase = 2;
                mTurn.mTick = 0;
                mTurn.mFromHeading = NormalizeDegrees(mTurn.mTargetHeading);
                mTurn.mTargetHeading = UnwrapToward(mTurn.mFromHeading, NormalizeDegrees(facing->mRotationZ));
                turning = true;
            }
            else return false;
        }
        if(turning)
        {
            mTurn.mTick++;
            if(mTurn.mTick <= 14)
            {
                const float f = EasingFunction::QuadraticOut(static_cast<float>(mTurn.mTick), 14.0f);
                camera->Get3DRotation(pitch, roll, heading);
                camera->SetRotation(pitch, roll, mTurn.mFromHeading + (mTurn.mTargetHeading - mTurn.mFromHeading) * f);
            }
        }
    }

    PlaceCameraAtEye();
    PlacePlayerAtEye();
    return false;
}

// Turns one tick toward the next facing to the left (rising heading) or right (falling heading),
// and returns true when it is reached or there is nothing to turn to. The caller must zero
// mTurn.mTick beforehand, since the target is chosen only on that first tick; skipSlot matters
// only then as well.
bool VisualLevel::TurnToFace(uint32_t id, bool left, int skipSlot)
{
    ZoneNode* node = GetNodeByID(id);
    if(!node || node->GetFacingsTotal() <= 1) return true;

    if(mTurn.mTick == 0)
    {
        mTurn.mFromHeading = GetHeading();
        bool taken = false;
        // Starting values beyond every possible candidate, so the first facing looked at replaces
        // them.
        mTurn.mTargetHeading = left ? 1080.0f : -1080.0f;
        for(int slot = 0; slot < node->GetFacingsTotal(); slot++)
        {
            if(slot == skipSlot) continue;
            // From 350 with facings at 90 and 200, a left turn sees 450 and 560 and takes the 90;
            // a right turn sees both unchanged and takes the 200, the larger one below 350.
            float h = node->GetFacing(slot)->mRotationZ;
            if(left)
            {
                // The nearest facing with a larger heading, wrapping past 360.
                if(mTurn.mFromHeading >= h) h += 360.0f;
                if(h < mTurn.mTargetHeading)
                {
                    mTurn.mTargetHeading = h;
                    mEye.mFacingSlot = slot;
                    taken = true;
                }
            }
            else
            {
                if(h >= mTurn.mFromHeading) h -= 360.0f;
                if(h > mTurn.mTargetHeading)
                {
                    mTurn.mTargetHeading = h;
                    mEye.mFacingSlot = slot;
                    taken = true;
                }
            }
        }
        if(!taken)
        {
            DebugManager::ForcePrint(
                "VisualLevel:TurnToFace - Error, end angle was never resolved but more than one angle exists.\n");
            return true;
        }
        mTurn.mTargetHeading = NormalizeDegrees(mTurn.mTargetHeading);
    }

    mTurn.mTick++;
    // Eases in: the first tick turns about 2.3 degrees, and from the fifteenth on it is the full
    // 6.
    float step = std::min((static_cast<float>(mTurn.mTick) + 7.5f) / 22.5f * 6.0f, 6.0f);
    if(!left) step = -step;
    const float heading = GetHeading();
    const float e = std::fabs(step), f = std::fabs(heading - mTurn.mTargetHeading);
    // The second test catches a target across the wrap. At 358 with a target of 2 the difference
    // is 356, which is at least 360 - 6, so the heading snaps. It also works if the heading has
    // run past 360: 450 against 90 differs by 360.
    if(e >= f || f >= 360.0f - e)
    {
        SetHeading(mTurn.mTargetHeading);
        return true;
    }
    SetHeading(heading + step);
    return false;
}

// Starts a glide from where the eye is to the node of the player's room, in place of a walk.
// Without a player, a VisualRoom or a node nothing is changed.
void VisualLevel::FlagTeleportation()
{
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    BrackenholdRoom* room = player ? player->GetCurrentRoom() : nullptr;
    if(!room || room->GetType() != kTypeVisualRoom) return;
    ZoneNode* node = GetNodeByID(static_cast<VisualRoom*>(room)->GetAssociatedNodeID());
    if(!node) return;
    mTeleport.mIsActive = true;
    mTeleport.mTick = 0;
    mTeleport.mFrom[0] = mEye.mX;
    mTeleport.mFrom[1] = mEye.mY;
    mTeleport.mFrom[2] = mEye.mZ;
    mTeleport.mTo[0] = node->GetX();
    mTeleport.mTo[1] = -node->GetY();
    // The eye's Z is floor level, so the eye height comes off the node's Z.
    mTeleport.mTo[2] = node->GetZ() - kEyeHeight;
    // The current node changes at once, not at the glide's end, so HandlePlayerCommandOverride
    // finds the eye already at the player's node and starts no walk there.
    mEye.mNodeID = node->GetNodeID();
    mBillboards.mHitRectRefresh = 2;
}

// Tries to walk through the facing nearest the heading. The room at the end of the connection's
// trail decides whether the player may go, while the walk itself aims at the connection's first
// node. A refused move prints the reason to the console and returns false.
bool VisualLevel::TakeFacingMove(bool fiveDegreeRule)
{
    ZoneNode* node = GetNodeByID(mEye.mNodeID);
    const float heading = GetHeading();
    NodeFacing* facing = node ? node->GetNearestFacingByAngle(heading) : nullptr;
    if(!facing) return false;
    const uint32_t end = VisualRoom::FollowIDTrail(mEye.mNodeID, facing->mConnection, this);
    VisualRoom* room = GetRoomByNodeID(end);
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    if(!room || !player) return false;
    if(!player->CanChangeRooms(room->GetName()))
    {
        player->AppendNoMoveErrorToConsole(room->GetName());
        return false;
    }
    // With the view 5 or more degrees off the facing no slot counts as current: heading 352
    // against a facing at 0 is 8 degrees apart, giving -1.
    if(fiveDegreeRule && HeadingGap(heading, facing->mRotationZ) >= 5.0f) mEye.mFacingSlot = -1;
    StartMovementTo(facing->mConnection);
    return true;
}

// One tick of node movement, in a fixed order of precedence: teleport, facing turn, walk, idle
// input. The player entity is set to the eye's position before any of them.
void VisualLevel::HandleNodeMovementUpdate()
{
    PlacePlayerAtEye();
    if(mTeleport.mIsActive)
    {
        // Returns before FollowFloor, which would otherwise pull the eye down to the floor in the
        // middle of the glide.
        GlideTeleport();
        return;
    }
    // Gravity grows with the walk speed: 0.5 at a speed of 7.5, 1.75 at 26.25.
    FollowFloor(mWalk.mSpeed / 7.5f * 0.5f);
    if(mTurn.mIsActive)
    {
        StepFacingTurn();
        return;
    }
    if(mWalk.mTargetNode)
    {
        StepWalk();
        return;
    }
    HandleIdleOnNode();
}

// The teleport glide: a straight line from where the eye was to the node in 60 ticks.
void VisualLevel::GlideTeleport()
{
    mTeleport.mTick++;
    const float t = static_cast<float>(mTeleport.mTick) / 60.0f;
    float* eye[3] = {&mEye.mX, &mEye.mY, &mEye.mZ};
    // The last tick takes the destination itself, so no rounding is left over; tick 30 is exactly
    // half way.
    for(int i = 0; i < 3; i++)
        *eye[i] = t < 1.0f ? mTeleport.mFrom[i] + t * (mTeleport.mTo[i] - mTeleport.mFrom[i]) : mTeleport.mTo[i];
    if(t >= 1.0f) mTeleport.mIsActive = false;
    PlaceCameraAtEye();
}

void VisualLevel::FadeArrows()
{
    for(float& alpha : mArrows.mAlphas) alpha = std::max(0.0f, alpha - 0.07f);
}

// One tick of a turn between the node's facings; the billboards' click rectangles wait for it.
void VisualLevel::StepFacingTurn()
{
    FadeArrows();
    // TurnToFace stores the new slot in mEye.mFacingSlot on its first tick. That does no harm
    // here, as the slot to skip is passed by value and not used on later ticks.
    if(TurnToFace(mEye.mNodeID, mTurn.mLeft, mEye.mFacingSlot)) mTurn.mIsActive = false;
    mBillboards.mHitRectRefresh = 2;
    ClearEntityHitRects();
}

// One tick of a walk to the target node, and the arrival when it gets there.
void VisualLevel::StepWalk()
{
    mBillboards.mHitRectRefresh = 2;
    ClearEntityHitRects();
    FadeArrows();
    if(!AutoMoveTo(mWalk.mTargetNode)) return;
    ArriveAtTargetNode();
}

// The walk's end: the target becomes the current node, and either the node's
// automatic transition from the node left carries on, or the view settles on
// the facing nearest the heading.
void VisualLevel::ArriveAtTargetNode()
{
    // Kept before the current node is overwritten, because the automatic transition depends on
    // which node the walk came from.
    const uint32_t previous = mEye.mNodeID;
    mEye.mNodeID = mWalk.mTargetNode;
    // Cleared before the transition is followed, since FollowAutoTransition sets a new target that
    // must survive.
    mWalk.mTargetNode = 0;
    ZoneNode* node = GetNodeByID(mEye.mNodeID);
    if(!node) return;
    if(NodeAutoTransition* transition = node->GetAutoTransitionFrom(previous))
    {
        FollowAutoTransition(*transition);
        return;
    }
    SettleOnNearestFacing(node);
}

// Walks on at full speed to the transition's node; a teleport transition puts
// the eye there at once and the next idle tick walks on from it.
void VisualLevel::FollowAutoTransition(const NodeAutoTransition& transition)
{
    const uint32_t to = transition.mToID;
    StartMovementTo(to);
    // Has to follow StartMovementTo, which resets the tick to 0; at 100 the walk goes on at full
    // speed.
    mWalk.mTick = 100;
    ZoneNode* target = GetNodeByID(to);
    if(transition.mIsTeleport && target)
    {
        // Only after StartMovementTo, which needs the old node to find the room connection. The
        // target stays set, so the next StepWalk finds a distance of 0 and arrives; an idle tick
        // then uses mAutoContinue to walk on.
        mEye.mNodeID = to;
        mEye.mX = target->GetX();
        mEye.mY = -target->GetY();
        PlaceCameraAtEye();
        PlacePlayerAtEye();
        mWalk.mAutoContinue = true;
        mTurn.mTick = 100;
        // Phase 2 passes over the opening turn, and the turn tick of 100 is past the closing
        // turn's 14, so the view keeps its heading.
        mWalk.mPhase = 2;
    }
}

void VisualLevel::SettleOnNearestFacing(ZoneNode* node)
{
    if(NodeFacing* facing = node->GetNearestFacingByAngle(GetHeading()))
    {
        RecentreEntities();
        mEye.mFacingSlot = node->GetSlotOfFacing(facing);
        // Only the fixed row needs the view lined up with a facing; in the ring layout the heading
        // stays where the walk left it.
        if(!xRenderEntitiesInWorldRotation) SetHeading(facing->mRotationZ);
    }
}

// Idle on a node: the console tab, the arrows, billboard clicks, the mouse
// drag turn and the keys.
void VisualLevel::HandleIdleOnNode()
{
    ZoneNode* node = GetNodeByID(mEye.mNodeID);
    if(!node) return;
    ControlManager* controls = ControlManager::Fetch();
    float mx = 0.0f, my = 0.0f, mz = 0.0f;
    if(controls) controls->GetMouseCoordsF(mx, my, mz);
    // The console's tab takes the click before anything in the view.
    if(Pressed(controls, "MouseLft") && mSlide.mStep == 0 && HandleConsoleTabClick(mx, my)) return;

    // The order matters: fading raises the alphas, hiding then forces closed arrows back to 0, and
    // the steering below takes an alpha above 0 as leave to move.
    FadeArrowsTowardPointer(mx, my);
    HideClosedArrows(node);
    if(Pressed(controls, "MouseLft")) HandleBillboardClick(mx, my);
    DragTurnWithRightButton(controls, mx);

    if(xRenderEntitiesInWorldRotation) SteerOnRing(controls);
    else SteerBetweenFacings(controls);
}

// Each arrow's alpha moves toward how near the pointer is to it, by at most
// 0.07 a tick, within 0.15 .. 0.85.
void VisualLevel::FadeArrowsTowardPointer(float mx, float my)
{
    for(int i = 0; i < 4; i++)
    {
        const float ddx = mArrows.mPositions[i][0] - mx, ddy = mArrows.mPositions[i][1] - my;
        // A pointer 65 units from the arrow gives 1, 140 gives 0.5 and 215 gives 0; farther away
        // it goes negative.
        const float u = (150.0f - (std::sqrt(ddx * ddx + ddy * ddy) - 65.0f)) / 150.0f;
        float& w = mArrows.mAlphas[i];
        // An arrow coming back from 0 with the pointer far off rises slowly, 0.01 a tick, until it
        // reaches the resting level.
        if(w < 0.15f && u < 0.15f) w += 0.01f;
        else if(u >= w + 0.07f) w = std::min(w + 0.07f, 0.85f);
        else if(u <= w - 0.07f) w = std::max(w - 0.07f, 0.15f);
        else w = u;
    }
}

// No back arrow; no turn arrows on a node of one facing; no forward arrow
// without a connection ahead; none while the player is controlled or stunned.
void VisualLevel::HideClosedArrows(ZoneNode* node)
{
    // Index 0 is the forward arrow, 1 back, 2 left and 3 right.
    mArrows.mAlphas[1] = 0.0f;
    if(node->GetFacingsTotal() <= 1) mArrows.mAlphas[2] = mArrows.mAlphas[3] = 0.0f;
    NodeFacing* ahead = node->GetNearestFacingByAngle(GetHeading());
    if(!ahead || !ahead->mConnection) mArrows.mAlphas[0] = 0.0f;
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    if(player && (player->IsControlled() || player->IsStunned()))
        for(float& alpha : mArrows.mAlphas) alpha = 0.0f;
}

void VisualLevel::DragTurnWithRightButton(ControlManager* controls, float mx)
{
    // Dragging 40 units to the left raises the heading by 30 degrees.
    if(Down(controls, "MouseRgt")) SetHeading(GetHeading() + (mLastMouseX - mx) * 0.75f);
    // Stored on ticks without the button too, so a drag starts from the pointer's present place
    // and the view doesn't jump.
    mLastMouseX = mx;
}

// Up walks through the facing ahead, or a pending automatic walk carries on
// (at full speed); true when either happened.
bool VisualLevel::TakeForwardMove(ControlManager* controls, bool fiveDegreeRule)
{
    const bool forwardOpen = mArrows.mAlphas[0] > 0.0f;
    // A pending automatic walk goes ahead even with the forward arrow hidden.
    if(!(Pressed(controls, "Up") && forwardOpen) && !mWalk.mAutoContinue) return false;
    const bool continuing = mWalk.mAutoContinue;
    TakeFacingMove(fiveDegreeRule);
    if(continuing)
    {
        // Set after TakeFacingMove, because starting the walk resets the tick. The flag is dropped
        // even if the move was refused, so it isn't tried again every tick.
        mWalk.mTick = 100;
        mWalk.mAutoContinue = false;
    }
    return true;
}

// The ring layout: Up walks; held Left and Right turn freely, easing in and
// out over the ramp's ticks (at once with a ramp of one tick).
void VisualLevel::SteerOnRing(ControlManager* controls)
{
    if(!TakeForwardMove(controls, true)) RampHeldTurn(controls);
    ApplyTurnRamp();
}

// Held Left or Right turns at once (a ramp of one tick) or builds the ramp;
// with neither held the ramp winds back toward 0.
void VisualLevel::RampHeldTurn(ControlManager* controls)
{
    if(Down(controls, "Left"))
    {
        // Left counts the ramp up to +mRampTicks and Right down to -mRampTicks. Changing direction
        // therefore runs back through 0 one tick at a time.
        if(mTurn.mRampTicks == 1) SetHeading(GetHeading() + mTurn.mRate);
        else mTurn.mRamp = std::min(mTurn.mRamp + 1, mTurn.mRampTicks);
        mBillboards.mHitRectRefresh = 1;
    }
    else if(Down(controls, "Right"))
    {
        if(mTurn.mRampTicks == 1) SetHeading(GetHeading() - mTurn.mRate);
        else mTurn.mRamp = std::max(mTurn.mRamp - 1, -mTurn.mRampTicks);
        mBillboards.mHitRectRefresh = 1;
    }
    else if(mTurn.mRamp > 0) mTurn.mRamp--;
    else if(mTurn.mRamp < 0) mTurn.mRamp++;
}

// The ramp's share of the turn rate, this tick.
void VisualLevel::ApplyTurnRamp()
{
    // A ramp of one tick has already turned the view in RampHeldTurn, and the test also keeps a
    // ramp length of 0 out of the division. With a rate of 3, a ramp of 5 out of 10 turns 1.5
    // degrees.
    if(mTurn.mRampTicks >= 2 && mTurn.mRamp != 0)
    {
        mBillboards.mHitRectRefresh = 1;
        SetHeading(GetHeading() + mTurn.mRate * static_cast<float>(mTurn.mRamp) / static_cast<float>(mTurn.mRampTicks));
    }
}

// The fixed-row layout: Up walks; a Left or Right press turns to the next
// facing while its arrow shows.
void VisualLevel::SteerBetweenFacings(ControlManager* controls)
{
    if(TakeForwardMove(controls, false)) return;
    if(Pressed(controls, "Left") && mArrows.mAlphas[2] > 0.0f)
    {
        mTurn.mIsActive = true;
        mTurn.mLeft = true;
        // Zero tells TurnToFace to choose a new target facing.
        mTurn.mTick = 0;
    }
    else if(Pressed(controls, "Right") && mArrows.mAlphas[3] > 0.0f)
    {
        mTurn.mIsActive = true;
        mTurn.mLeft = false;
        mTurn.mTick = 0;
    }
}

// ---- Free movement ---------------------------------------------------------------------------
void VisualLevel::HandleMovement()
{
    // Free movement needs geometry; without a WADFile neither the view nor the editor is updated
    // here.
    if(!mWADFile) return;
    ControlManager* controls = ControlManager::Fetch();
    DisplayManager* display = DisplayManager::Fetch();
    AmberCamera3D* camera = GetCamera();
    float p, r, h;
    camera->Get3DRotation(p, r, h);
    float mx = 0.0f, my = 0.0f, mz = 0.0f;
    if(controls) controls->GetMouseCoordsF(mx, my, mz);

    float dx = 0.0f, dy = 0.0f;
    // A last X of -100 marks that there is no earlier reading to compare with, so the view doesn't
    // turn on that tick.
    if(mLastMouseX != -100.0f)
    {
        dx = mx - mLastMouseX;
        dy = my - mLastMouseY;
    }
    bool blocked = false;
    if(!display || !display->IsMouseLocked() || !display->HasGrabbedMouse())
    {
        // With the mouse free, its motion belongs to the zone editor. The zeroed deltas also keep
        // the SetRotation below from overwriting a facing that HandlePlayerReposition has just
        // set.
        dx = dy = 0.0f;
        // When the editor takes the tick, the walking keys and the jump are ignored, though the
        // floor is still followed.
        blocked = mZoneEditor && mZoneEditor->Update();
        HandlePlayerReposition();
    }
    // The lock point, not the pointer's position, is the reference for the next tick's motion.
    mLastMouseX = DisplayManager::xMouseLockX;
    mLastMouseY = DisplayManager::xMouseLockY;
    if(std::fabs(dx) > 1000.0f || std::fabs(dy) > 1000.0f) dx = dy = 0.0f;

    h -= dx;
    // The pitch stays within 0 .. 180, with 90 as the level view that AutoMoveTo sets when it
    // turns.
    p = std::clamp(p - dy, 0.0f, 180.0f);
    if(dx != 0.0f || dy != 0.0f) camera->SetRotation(p, r, h);

    const float run = Down(controls, "Run") ? 2.0f : 1.0f;
    const float s = mWalk.mSpeed * run;
    // The sideways direction is the heading plus 90 degrees. At heading 0, Up lowers the eye's Y
    // and Left lowers its X.
    const float ahead = h * kRadiansPerDegree, side = (h + 90.0f) * kRadiansPerDegree;
    if(!blocked)
    {
        if(Down(controls, "Up")) mEye.mX -= std::sin(ahead) * s, mEye.mY -= std::cos(ahead) * s;
        if(Down(controls, "Down")) mEye.mX += std::sin(ahead) * s, mEye.mY += std::cos(ahead) * s;
        if(Down(controls, "Left")) mEye.mX -= std::sin(side) * s, mEye.mY -= std::cos(side) * s;
        if(Down(controls, "Right")) mEye.mX += std::sin(side) * s, mEye.mY += std::cos(side) * s;
    }
    FollowFloor(0.5f);
    // Comes after FollowFloor, which has just updated mIsOnGround; the upward speed takes effect
    // on the next tick.
    if(Pressed(controls, "Jump") && mEye.mIsOnGround && !blocked) mEye.mVerticalSpeed = 7.5f;
    PlaceCameraAtEye();

    // Escape switches between looking around with the mouse locked and the zone editor with it
    // free; Render goes by the same lock state.
    if(Pressed(controls, "Escape") && display)
    {
        if(display->IsMouseLocked())
        {
            display->UnlockMouse();
            DisplayManager::ShowHardwareMouse();
        }
        else
        {
            display->LockMouse();
            DisplayManager::HideHardwareMouse();
        }
    }
}
