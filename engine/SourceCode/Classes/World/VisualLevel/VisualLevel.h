// The first-person room level.
//
// A visual level is a classic room level drawn from the player's eye: the
// rooms, actors, turns and console are the classic level's, while the camera
// stands on a zone node, turns between the node's facings and walks to the
// next node. Level coordinates (mEye.mX, mEye.mY, mEye.mZ) are a node's
// (x, -y) and the floor height under the eye; the camera stands at
// (-x, -y, -(z + 48)). Headings are the camera's third angle in degrees.
#pragma once

#include "Classes/GUI/Interface/BorderCard.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/VisualLevel/VisualLevelConsole.h"
#include "Classes/World/VisualLevel/VisualLevelEntities.h"
#include "Classes/World/VisualLevel/VisualLevelPanes.h"
#include "Classes/World/VisualLevel/VisualLevelRadar.h"
#include "Classes/World/VisualLevel/VisualLevelUI.h"
#include "Classes/World/VisualLevel/VisualLevelMovement.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberFont;
class Actor;
struct CombatStats;
class FlexMenu;
class InventoryItem;
class VisualRoom;
class WADFile;
class ZoneEditor;
class ZoneNode;
class ControlManager;
struct NodeAutoTransition;
class WorldContainer;
struct InventoryPack;

// A portrait cut out of a larger image: the texture rectangle drawn for it.
struct RemapPack
{
    AmberBitmap* rImage = nullptr;
    float mS0 = 0.0f, mT0 = 0.0f, mS1 = 1.0f, mT1 = 1.0f;
};

// The level draws its panels with the shared border card, reached through
// the level's name too.
class VisualLevel : public BrackenholdLevel, public BorderCard
{
public:
    VisualLevel();
    ~VisualLevel() override;
    VisualLevel(const VisualLevel&) = delete;
    VisualLevel& operator=(const VisualLevel&) = delete;

    // Answers for its own type and for the classic room level's, so that
    // everything taking a room level takes this one.
    bool IsOfType(int type) override;

    // The active level when it is a 3D visual level, else null.
    static VisualLevel* Fetch();
    // Once per tick after the logic: things of the player's room fade in
    // while the camera rests, everything else fades out, and remnants count down.
    void UpdateVisiblityTimers();
    // True while the camera turns or walks (a teleport glide does not
    // count): the classic turns wait meanwhile.
    bool IsMoving() const { return mTurn.mIsActive || mWalk.mTargetNode != 0 || mWalk.mAutoContinue; }
    // Lays the radar and the console along the physical screen's edges
    // (the letterbox margins added); again after a window size change.
    void SetUIConstants();

    // ---- Construction and the level's files ----------------------------------------------------
    // A new geometry file, read from the path when one is given (plus the
    // extra files merged over it), with the camera put on the map's player
    // start.
    void ConstructWithFile(const char* path);
    void ConstructWithFile(const char* path, int count, const char* const* extraPaths);
    WADFile* GetWADFile() const { return mWADFile; }
    // Script-chosen paths: geometry and node data may be read from
    // anywhere, but are only ever written inside the game's folder.
    void SetReloadPath(const char* path);
    void SetGeometryPath(const char* path);
    void SetSavePath(const char* path);
    const char* GetGeometryPath() const { return mGeometryPath; }
    const char* GetSavePath() const { return mSavePath; }
    void LoadGeometryNow();
    // Writes the geometry cache to the geometry path; refused with an error
    // line (false) without a path or for one outside the game's folder.
    bool SaveGeometryNow();
    void LoadNodesNow();
    // Whether the map file or the zone nodes it was given could not be read;
    // such a level is not opened.
    bool HasFailedToLoad() const { return mFailedToLoad; }
    // Rooms resolve their exits; the next update puts the camera on the
    // player's node.
    void Finalize();
    bool IsPlacementPending() const { return mNeedsPlacement; }
    // Puts the camera on the player's node when placement is pending, or
    // on the node nearest the camera when the zone editor asks for it.
    void HandlePlayerReposition();

    // ---- The tick and the frame ----------------------------------------------------------------
    void Update() override;
    void Render() override;
    void RenderNavigation() override {}
    void HandleNewTurn() override;
    // After an override script moved the player: the camera follows.
    int HandlePlayerCommandOverride();

    // ---- Console and story mode ----------------------------------------------------------------
    // In story mode the message goes to the story page (wrapped to the full
    // width); otherwise to the console.
    void AppendToConsole(const char* text, float size, const QuillmossColor& color) override;
    using BrackenholdLevel::AppendToConsole;
    bool IsStoryModeActive() const { return mStory.mIsActive; }
    void SetStoryModeActivity(bool flag);
    void ActivateStoryMode();
    void DeactivateStoryMode() { mStory.mIsActive = false; }
    void ClearStoryMode();
    void AppendStoryString(const ConsoleString& line) { mStory.mLines.push_back(line); }
    // Any key turns the page through the pending keypress script, or ends
    // story mode when none is pending.
    void UpdateStoryMode();
    void RenderStoryMode();
    const std::vector<ConsoleString>& GetStoryLines() const { return mStory.mLines; }
    const std::vector<ConsoleString>& GetStoryFadingLines() const { return mStory.mFadingLines; }
    int GetStoryFadeTimer() const { return mStory.mFadeTimer; }
    static constexpr float cStoryWrapWidth = 1320.0f;

    // The console card along the bottom: its tab slides it down out of view
    // (20 ticks each way) and back; the skip-turn button sits on its top.
    void RenderConsolePane() override;
    // Where the pane draws each line (newest first; a null line is the
    // keypress prompt), within the card.
    std::vector<ConsoleRow> LayoutConsolePane() const;
    // Console lines are this much narrower than the card.
    static constexpr float cConsoleWrapMargin = 45.0f;
    // How far the console has slid down (0 shown .. the slide distance).
    float ConsoleSlideOffset() const;
    // The skip-turn button on the console's top left, where the slide has it.
    void PlaceSkipTurnButton();
    // A left press on the console tab while it is still: starts the slide.
    bool HandleConsoleTabClick(float mx, float my);
    int GetConsoleSlide() const { return mSlide.mTicks; }
    int GetConsoleSlideStep() const { return mSlide.mStep; }
    float GetConsoleSlideDistance() const { return mSlide.mDistance; }
    // The console's card: x, y, width and height.
    TwoDimensionReal GetConsoleRect() const;

    // ---- Interface input (VisualLevelUI.cpp) ---------------------------------------------------
    // One tick of the interface: menus, the context menu, the key wait, the
    // character card, the radar, skipping the turn, the system menu and the
    // radar's zoom. True when it used the tick.
    bool HandleUIUpdate();
    // A click on the self menu, the portrait or the inventory rows.
    bool HandleCharacterCardClick(float mx, float my);
    // How strongly the hit overlay shows this frame (0 or less: not at all):
    // while a popup of damage to the player plays, with the overlay allowed.
    float HitOverlayAlpha();
    // All seven interface images were found: only then are the panes drawn.
    bool AreInterfaceImagesResolved() const { return mImages.mResolved; }
    // The level's main console font, and a text's width in it (1 until the
    // interface images are all there).
    AmberFont* GetFont() const { return mInterface.rMainFont; }
    int GetFixedTextWidth(const char* text) const;
    // Draws nothing: the view is drawn by Render.
    static void RenderView() {}
    const TwoDimensionReal& GetSkipTurnRect() const { return mSkipTurnRect; }
    const TwoDimensionReal& GetSelfMenuRect() const { return mPane.mSelfMenuRect; }
    const TwoDimensionReal& GetPortraitRect() const { return mPane.mPortraitRect; }
    const TwoDimensionReal& GetInventoryRect() const { return mPane.mInventoryRect; }
    const TwoDimensionReal& GetScrollUpRect() const { return mPane.mScrollUpRect; }
    const TwoDimensionReal& GetScrollDownRect() const { return mPane.mScrollDownRect; }
    int GetInventoryScroll() const { return mPane.mInventoryScroll; }
    void SetInventoryScroll(int row) { mPane.mInventoryScroll = row; }
    int GetInventoryVisibleRows() const { return mPane.mInventoryVisibleRows; }

    // ---- Character panes (VisualLevelPanes.cpp) ------------------------------------------------
    // The portrait, the three bars, weapon, armour and inventory at the top
    // right, the self menu beside them and the system lines at the top left.
    void RenderCharacterPane() override;
    // The large-portrait layout with a scrolling inventory.
    void RenderAltCharacterPane();
    // The pane's click rectangles, visible rows and scroll for this frame
    // (both layouts draw after it; the self menu is built when missing).
    void LayoutCharacterPane();
    // A frame in half the colour around a fill of the given share of w.
    static void RenderBar(const QuillmossColor& color, float x, float y, float w, float h, float fraction);
    // The share of a bar a value fills: 0 for a maximum of 0 or less, never
    // below 0 or above 1.
    static float BarFraction(int value, int maximum);
    // The portrait drawn for the image at the path is its (x, y, w, h)
    // rectangle in pixels; nothing for an image the data library lacks.
    void CreateRemapPack(const char* path, float x, float y, float w, float h);
    const std::vector<RemapPack>& GetRemapPacks() const { return mRemapPacks; }
    // The pack drawn for the image, null when it has none.
    const RemapPack* FindRemapPack(const AmberBitmap* image) const;

    // ---- Self menu and textures ----------------------------------------------------------------
    // A new self menu filled by the self-menu script (none without one).
    void RebuildSelfMenu();
    FlexMenu* GetSelfMenu() const { return mSelfMenu; }
    // Map textures replaced by the same-named images of a lump archive
    // (names compared without case). A replaced image is kept until the
    // level goes, since the sky, floor copies and world polygons may still
    // point at it. The count of images replaced.
    int ReplaceTexturesFrom(const char* path);

    // ---- Movement between nodes ----------------------------------------------------------------
    void HandleNodeMovementUpdate();
    void StartMovementTo(uint32_t id);
    bool AutoMoveTo(uint32_t id);
    bool TurnToFace(uint32_t id, bool left, int skipSlot);
    void FlagTeleportation();
    // Free movement (the developer mode in which nodes are placed).
    void HandleMovement();
    bool IsFreeMovement() const { return mIsFreeMovement; }
    void SetFreeMovement(bool flag) { mIsFreeMovement = flag; }

    // The heading that looks from the eye at the node, in [0, 360).
    float HeadingToward(const ZoneNode* node) const;
    // The camera the level moves: the camera manager's active 3D camera,
    // or the level's own while there is none.
    AmberCamera3D* GetCamera();
    float GetHeading();
    void SetHeading(float heading);
    // Camera and player placed from the eye.
    void PlaceCameraAtEye();
    void PlacePlayerAtEye();

    // State, for scripts, the interface and tests.
    float GetViewX() const { return mEye.mX; }
    float GetViewY() const { return mEye.mY; }
    float GetViewZ() const { return mEye.mZ; }
    void SetView(float x, float y, float z)
    {
        mEye.mX = x;
        mEye.mY = y;
        mEye.mZ = z;
    }
    float GetWalkSpeed() const { return mWalk.mSpeed; }
    uint32_t GetCurrentNodeID() const { return mEye.mNodeID; }
    void SetCurrentNodeID(uint32_t id) { mEye.mNodeID = id; }
    int GetCurrentFacingSlot() const { return mEye.mFacingSlot; }
    uint32_t GetMoveTargetNode() const { return mWalk.mTargetNode; }
    bool IsTurning() const { return mTurn.mIsActive; }
    bool IsTeleporting() const { return mTeleport.mIsActive; }
    bool IsOnGround() const { return mEye.mIsOnGround; }
    float GetVerticalSpeed() const { return mEye.mVerticalSpeed; }
    float GetArrowAlpha(int i) const { return (i >= 0 && i < 4) ? mArrows.mAlphas[i] : 0.0f; }
    void SetTurnRamp(int ticks, float rate)
    {
        mTurn.mRampTicks = ticks;
        mTurn.mRate = rate;
    }
    int GetTicksThisTurn() const { return mTicksThisTurn; }
    int GetEntityFocus() const { return mBillboards.mFocus; }
    int GetVisibleEntityCount() const { return mBillboards.mVisibleCount; }
    float GetRingBaseHeading() const { return mBillboards.mRingBaseHeading; }
    // Things of the player's room the view shows (at most 13).
    int CountVisibleEntities();

    // Whether billboards stand on a ring around the camera (the default) or
    // in a fixed row, in which case walks end with a turn to a facing.
    static bool xRenderEntitiesInWorldRotation;
    // The geometry the visual level draws.
    static WADFile* xrActiveWADFile;

    // ---- Rooms ---------------------------------------------------------------------------------
    // The first visual room tied to the node; null for 0.
    VisualRoom* GetRoomByNodeID(uint32_t id);

    // Interface switches, set through the options manager.
    static bool xUseAlternateUI;
    static bool xAllowDamageOverlay;

    // The level whose rooms scripts are placing, between the start and the
    // end of its construction; null otherwise.
    static VisualLevel* xrConstructionLevel;
    // Whether the radar turns with the player's heading (its symbols stay upright).
    static bool xRadarRotatesWithPlayer;

    // ---- Zone nodes ------------------------------------------------------------------------------
    // The level's node graph and its file (the level owns it).
    ZoneEditor* GetZoneEditor() const { return mZoneEditor; }
    // Null for id 0; else the editor's node with the id.
    ZoneNode* GetNodeByID(uint32_t id) const;
    // Null for a null name; else the editor's node of that name (any case).
    ZoneNode* GetNodeByName(const char* name) const;

    // ---- Border cards ----------------------------------------------------------------
    using BorderCard::RenderBorderCardOver;
    // With the level's own card-border image.
    void RenderBorderCardOver(float left, float top, float right, float bottom, unsigned short pieces);
    void SetCardBorderImage(AmberBitmap* image) { mImages.rCardBorder = image; }


    // ---- Entities in the view -------------------------------------------------------------------
    // The actors, ground items and containers of the player's room drawn as
    // billboards over the view, each in a stable slot: on a ring around the
    // player (30 degrees a slot) or in a fixed row scrolled by clicks.
    static constexpr int cEntitySlots = VisualLevelBillboards::cSlots;
    static bool ShouldEntityRender(Actor* actor);
    // Keeps the slots in step with the room: things that left free their
    // slot, new ones take the lowest free slots.
    void RefreshEntityArray();
    // New slot records for the room's things that hold no slot yet: actors,
    // then ground-item stacks, then containers.
    std::vector<VisualEntitySlot> AssembleNewEntityList(AmberLinkedList* actors,
                                                        const std::vector<InventoryPack*>& packs,
                                                        AmberLinkedList* containers);
    void RenderEntitiesPane() override;
    // One billboard: its screen index (its slot in the ring layout), -1 when
    // not drawn (no image, no slot, behind the viewer or off the row).
    int RenderBitmapInWorld(int slot, float alpha, AmberBitmap* image);
    int RenderBitmapInWorldRot(int slot, float alpha, AmberBitmap* image);
    void RenderActor(Actor* actor, int slot);
    void RenderInventoryPack(InventoryPack* pack, int slot);
    void RenderContainer(WorldContainer* container, int slot);
    // Takes ownership of the remnant (dropped at once without an image or a slot).
    void RegisterExtraEntityPack(ExtraEntityRenderPack* pack);
    bool IsEntityOnExtraRenderList(uint32_t id) const;
    int GetExtraEntityPacksTotal() const { return static_cast<int>(mBillboards.mRemnants.size()); }
    const ExtraEntityRenderPack* GetExtraEntityPack(int i) const;
    // A remnant for the active first-person level, when there is one and
    // the thing was on view (a slot and a visibility above 0).
    static void LeaveRemnant(uint32_t id, int slot, int visibility, AmberBitmap* image);
    // The same for a container being opened, with the chest's picture.
    static void LeaveRemnantOf(WorldContainer* container);
    // The context menu for the thing in a slot.
    void ShowContextMenuAround(int slot) override;
    // A left click on the billboards (the idle tick's), at the pointer.
    void HandleBillboardClick(float mx, float my);
    void ClearEntityHitRects();
    const VisualEntitySlot& GetEntitySlot(int slot) const { return mBillboards.mSlots[slot]; }
    const TwoDimensionReal& GetEntityHitRect(int slot) const { return mBillboards.mHitRects[slot]; }
    int GetHitRectRefresh() const { return mBillboards.mHitRectRefresh; }
    int GetEntityScrollTimer() const { return mBillboards.mScrollTimer; }
    float GetBillboardX() const { return mBillboards.mX; }
    float GetBillboardScale() const { return mBillboards.mScale; }
    // Screen x of the fixed row's places, the centre at index 6.
    // The lines under a billboard: the statistics line the options ask for
    // ("" for none) and a ground stack's name with its count.
    static std::string BillboardStatsLine(bool health, bool willpower, const CombatStats& stats);
    static std::string BillboardPackLabel(const char* name, int count);
    static const float cxPositions[cEntitySlots];
    static constexpr float cBillboardY = 345.6f;

    // ---- Radar ---------------------------------------------------------------------------------
    // The radar in the lower right corner: every room of the player's floor
    // around the player, turned with the heading.
    void RenderWorld() override;
    // Hover and clicks over the radar: the room under the pointer is
    // highlighted; a left click walks toward it, a right click turns to look
    // at it. True when a click was used.
    bool HandleRadarClick(float mx, float my);
    // The wheel over the radar zooms it; the wheel value is remembered.
    void HandleRadarZoom(float mx, float my, int wheel);
    // The radar square: as high as the console, against the screen's
    // bottom right edges (through the letterbox margins).
    TwoDimensionReal GetRadarRect() const;
    // The player's floor layer: 1 above 100, -1 below -100, else 0.
    int GetRadarLayer();
    // The heading the radar turns by: the camera's, in notches of the
    // increment unless the camera turns or walks (always, with snap).
    float GetRadarHeading(bool snapWhileMoving);
    // A canvas point in radar units (around the grid's origin).
    void CanvasToRadar(float mx, float my, float& px, float& py);
    // The first room of the player's floor whose radar square holds the
    // point; with setHighlights that room is lit and the others cleared.
    VisualRoom* RadarRoomAt(float mx, float my, bool setHighlights);
    static constexpr float cRadarSide = 250.0f;
    // Degrees per notch of the radar's turning; 0 follows the heading exactly.
    static float xRadarRotateIncrement;

    static void HookToLuaState(lua_State* L);

private:
    void ResolveInterfaceImages();
    // The system-menu button, the red flash of a hit on the player, and
    // the open menus over a darkened view.
    void RenderMenusOver();
    void RenderStatsBlock(Actor* player, float c, float t, bool alternate);
    // Where the character pane's cards stand this frame.
    struct PaneFrame
    {
        float mLeft = 0, mRight = 0, mTop = 0, mPortraitBottom = 0;
        float mStatsLeft = 0, mStatsTop = 0;
        float mMenuLeft = 0, mMenuTop = 0, mMenuWidth = 0;
        float mInventoryTop = 0, mInventoryBottom = 0;
        int mRows = 0;
    };
    PaneFrame GetPaneFrame() const;
    void RenderSelfMenuCard();
    void DrawEquipmentName(InventoryItem* item, const char* none, float x, float y, float width);
    void RenderSystemLines(bool alternate);
    // Draws a billboard at that screen x and scale (its rectangle kept at
    // rectIndex while rectangles are refreshed).
    void PlaceBillboard(AmberBitmap* image, float x, float scale, float alpha, int rectIndex);
    void FollowFloor(float gravity);
    void RecentreEntities();
    bool TakeFacingMove(bool fiveDegreeRule);
    // The steps of HandleNodeMovementUpdate, in its order.
    void GlideTeleport();
    void FadeArrows();
    void StepFacingTurn();
    void StepWalk();
    void ArriveAtTargetNode();
    void FollowAutoTransition(const NodeAutoTransition& transition);
    void SettleOnNearestFacing(ZoneNode* node);
    void HandleIdleOnNode();
    void FadeArrowsTowardPointer(float mx, float my);
    void HideClosedArrows(ZoneNode* node);
    void DragTurnWithRightButton(ControlManager* controls, float mx);
    bool TakeForwardMove(ControlManager* controls, bool fiveDegreeRule);
    void SteerOnRing(ControlManager* controls);
    void RampHeldTurn(ControlManager* controls);
    void ApplyTurnRamp();
    void SteerBetweenFacings(ControlManager* controls);

    bool mDeveloperLock = true;
    bool mNeedsPlacement = false;
    bool mFailedToLoad = false;
    char* mReloadPath = nullptr;
    char* mGeometryPath = nullptr;
    WADFile* mWADFile = nullptr;
    char* mSavePath = nullptr;
    ZoneEditor* mZoneEditor;
    bool mIsFreeMovement = false;
    int mTicksThisTurn = 0;
    BrackenholdRoom* rLastPlayerRoom = nullptr;
    VisualLevelEye mEye;
    VisualLevelTeleport mTeleport;
    VisualLevelTurn mTurn;
    VisualLevelWalk mWalk;
    VisualLevelArrows mArrows;
    VisualLevelBillboards mBillboards;
    VisualLevelRadar mRadar;
    VisualLevelPaneLayout mPane;
    VisualLevelImages mImages;
    float mLastMouseX = -100.0f, mLastMouseY = -100.0f;
    TwoDimensionReal mSkipTurnRect = TwoDimensionReal::FromWH(-1000, -1000, 1, 1);
    std::vector<RemapPack> mRemapPacks;
    AmberCamera3D mOwnCamera;
    FlexMenu* mSelfMenu = nullptr;
    VisualLevelConsoleSlide mSlide;
    VisualLevelStory mStory;
    // Texture images replaced by scripts, freed after the geometry.
    std::vector<AmberBitmap*> mRetiredImages;
};
