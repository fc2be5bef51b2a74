// The classic room-graph level: named rooms joined by six-way exits, built
// by script, through which the actors move turn by turn. It draws the room
// map around the player with its panes over it, and holds turns while it
// waits for a key.
#pragma once

#include "Classes/Root/RootLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelCharacter.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelConsole.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelContext.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelDamage.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelFog.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelInterface.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelMap.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelMenus.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelNavigation.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevelRooms.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/BrackenholdLevel/ConsoleString.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberFont;
class BrackenholdRoom;
class Actor;

class InventoryItem;
class CorrupterMenu;
class WorldContainer;
class ContextMenu;
class DataLibrary;

class BrackenholdLevel : public RootLevel
{
public:
    BrackenholdLevel();
    ~BrackenholdLevel() override;

    // The active level when it is a room level, else null.
    static BrackenholdLevel* Fetch();
    // Levels a script has begun and not yet handed to the map manager (room
    // and first-person levels alike). One that the script left off the data
    // library's active stack unfinished can no longer be reached: the next
    // construction frees it, with one line naming that construction.
    // BeginConstruction does that, then makes the new level the library's
    // active object and counts it as unfinished until ForgetUnfinished.
    static void BeginConstruction(DataLibrary* library, BrackenholdLevel* level, const char* beginner);
    static void ForgetUnfinished(BrackenholdLevel* level);
    static void DropAbandonedLevels(DataLibrary* library, const char* beginner);
    // The turns a team-1 actor has been turning into slime ("iSlimeTFTurns"
    // of its script variables, truncated); false when it is not infected.
    static bool ReadSlimeTurns(Actor* actor, int& turns);

    // Drawing and the tick (the level draws itself, without a deleter).
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override;
    void Update() override;
    virtual void RenderCharacterPane();
    virtual void AppendToConsole(const char* text, float size, const QuillmossColor& color);
    virtual void RenderConsolePane();
    virtual void ShowContextMenuAround(int index);
    virtual void RenderEntitiesPane();
    // An actor's map symbol at the head of its entities row.
    static void RenderEntityIcon(Actor* actor, float x, float y);
    virtual void RenderNavigation();
    virtual void HandleNewTurn();
    virtual void RenderWorld();

    // Console output of every class of the mode: nothing without an active level.
    static void AppendToConsoleStatic(const char* text);
    static void AppendToConsoleStatic(const char* text, float size, const QuillmossColor& color);
    // The default style: the font's height, light grey.
    void AppendToConsole(const char* text);
    // Newest first; only as many as the pane can ever show are kept.
    const std::deque<ConsoleString>& GetConsoleLines() const { return mConsole.mLines; }
    static int MaxConsoleLines(float fontHeight);
    static constexpr float cConsoleWrapWidth = 950.0f;
    // Where the pane draws each line, bottom first; a null line is the
    // keypress prompt. Positions are within the pane.
    struct ConsoleRow
    {
        const ConsoleString* rLine;
        float mY;
    };
    std::vector<ConsoleRow> LayoutConsole() const;

    // Rooms.
    void RegisterRoom(BrackenholdRoom* room);
    void FinalizeRooms();
    BrackenholdRoom* GetRoom(const char* name);
    int GetRoomsTotal() const { return static_cast<int>(mRooms.mAll.size()); }
    BrackenholdRoom* GetRoomBySlot(int slot);
    int GetRoomsUnderConstruction() { return mRooms.mConstruction->GetListSize(); }
    void EffectPulse();
    // Places a new item in the named room, which owns it from then on; false
    // when the name asks the caller to keep it ("PLAYERINV", "CHARINV|").
    bool SpawnItemIn(InventoryItem* item, const char* name);

    // Turn interplay with the entity manager.
    virtual bool IsWaitingOnKeypress() { return mKeypress.mIsWaiting; }
    virtual bool IsBlockingTurnChange() { return IsDamageAnimating(); }

    // Damage popups: queued by combat scripts, played one after another on
    // the character pane while turns wait.
    void BeginDamageAnimation(Actor* actor, int first, int second);
    bool IsDamageAnimating() const { return mDamage.mIsAnimating; }
    void UpdateDamageAnimation();
    void RenderDamageAnimation();
    void SubRenderDamageAnimation(float x, float y);
    int GetDamageQueueSize() { return mDamage.mQueue->GetListSize(); }
    DamageAnimPack* GetDamageHead() { return static_cast<DamageAnimPack*>(mDamage.mQueue->GetHead()); }

    // Fog of war: a 48x48 brightness grid over the map, lit around the
    // player and the rooms next to it, cross-faded over 20 ticks.
    static constexpr int cFogSize = BrackenholdLevelFog::cSize;
    void ClearFog();
    void AddBrightnessAt(float x, float y, float power);
    void RebuildFogInfo();
    void RenderFogOverlay();
    float GetFog(int i, int j) const { return mFog.mCurrent[i][j]; }
    float GetPreviousFog(int i, int j) const { return mFog.mPrevious[i][j]; }
    int GetFogFadeCounter() const { return mFog.mFadeCounter; }

    // The navigation pad: seven buttons usable on the player's turn only,
    // each where the player's room has an exit that way.
    static constexpr int cButtons = BrackenholdLevelPad::cButtons;
    void SetupButtons();
    void RecheckDisabledCases();
    void UpdateButtonHighlights();
    int EmulateClick(float x1, float y1, float x2, float y2);
    // A left click on the pad, by where it went down and where it came up:
    // the instruction of the lit button under both, or -1.
    int HandlePadMouse(bool pressed, bool released, float x, float y);
    const ButtonStruct& GetButton(int slot) const { return mPad.mButtons[slot]; }
    bool IsContextMenuShown() const { return mContext.mShown; }
    void SetContextMenuShown(bool flag) { mContext.mShown = flag; }
    // Set while the corrupter menu is on screen: the pad takes no clicks.
    void SetCorrupterMenuVisible(bool flag);
    bool IsCorrupterMenuVisible() const;
    CorrupterMenu* GetCorrupterMenu() { return mMenus.mCorrupterMenu; }

    // Actor icons that glide between rooms ("ActorsAnimateMove"): the rooms
    // hand each shown actor here while they draw, with its place on the map.
    void AddActorToList(Actor* actor, float x, float y);
    void RemoveActorPack(ActorIconPack* pack);
    ActorIconPack* FindIconPack(uint32_t id);
    bool RecheckVisibility(ActorIconPack* pack);
    void UpdateActorIcons();
    void RenderActorIcons();
    int GetActorIconsTotal() const { return static_cast<int>(mMap.mActorIcons.size()); }

    // Pictures under the rooms of a floor.
    void AllocateUnderlays(int count);
    void SetUnderlay(int index, int floor, float x, float y, const char* path);
    void RenderUnderlay(int floor);
    int GetUnderlaysTotal() const { return static_cast<int>(mMap.mUnderlays.size()); }

    // Scripts and menus.
    void WaitOnKeypress();
    void WaitOnKeypress(const char* path, int argument);
    void SetSelfMenuScript(const char* path);
    void SetSystemMenuScript(const char* path);
    void SetMagicScript(const char* path);
    void SetTotalSystemLines(int count);
    void SetSystemLine(int index, const char* text);
    int GetTotalSystemLines() const { return static_cast<int>(mCharacter.mSystemLines.size()); }
    const char* GetSystemLine(int index) const;
    void FlagForClose() { mMenus.mCloseRequest = true; }
    void PushSelfMenu();
    void SetActivePortrait(AmberBitmap* bitmap) { mCharacter.rActivePortrait = bitmap; }
    void SetActivePortraitName(const char* text) { mCharacter.mActivePortraitName = text ? text : ""; }
    const char* GetActivePortraitName() const { return mCharacter.mActivePortraitName.c_str(); }
    AmberBitmap* GetActivePortrait() { return mCharacter.rActivePortrait; }
    bool IsInterfaceResolved() const { return mInterface.mResolved; }
    const char* GetKeypressScript() const { return mKeypress.mHasScript ? mKeypress.mScript.c_str() : nullptr; }
    bool HasMagicScript() const { return !mMenus.mMagicScript.empty(); }
    // The corrupter menu's quick-cast box: from 225 pixels left of the
    // character pane to it, at the console's top.
    TwoDimensionReal GetQuickCastArea();

    // The framed, filled box every pane draws.
    static void RenderBorder(float left, float top, float right, float bottom, float border,
                             const QuillmossColor& frame, const QuillmossColor& fill);

    // The context menu: filled for the thing clicked in the entities pane
    // and shown next to its row until an option is chosen or the player
    // clicks elsewhere. It forgets a thing that leaves the player's room.
    ContextMenu* GetContextMenu() { return mContext.mMenu; }
    void ShowContextMenu() { mContext.mShown = true; }
    void HideContextMenu();
    void SetContextVisibility(bool flag);
    void SetContextPosition(int x, int y);
    void SetContextPositionAround(int x, int y);
    void ShowContextMenuAroundActor(Actor* actor);
    void ShowContextMenuAroundItem(InventoryItem* item);
    void ShowContextMenuAroundContainer(WorldContainer* container);
    bool IsContextTargetPresent();
    void ShowFilledContextMenu();
    // True when the mouse was over the shown menu (its click goes no further).
    bool UpdateContextMenu(float mouseX, float mouseY, bool firstPress);

    // The entities pane: the player's room and what is in it, eight rows at
    // a time, with a scroll bar.
    void UpdateEntitiesPane(float mouseX, float mouseY, bool firstPress, bool held);
    // The entities pane's parts, within the pane: the rows of the player's
    // room (an actor's row at y), and the scroll bar.
    void RenderEntityRows();
    void RenderEntityActorRow(Actor* actor, float y, bool hovered, const EntityColumns& columns);
    void RenderEntitiesScrollBar();
    int GetHoveredEntityRow() const { return mEntities.mHoveredRow; }
    int GetLastEntityRow() const { return mEntities.mLastRow; }
    int GetEntitiesScroll() const { return mEntities.mScroll; }
    int GetEntitiesTotal() const { return mEntities.mTotal; }
    float GetLineHeight() const { return mLook.mLineHeight; }

    // The character pane's inventory: one row per kind of carried item.
    void ReconstituteInventory();
    int GetInventoryListSize() const { return static_cast<int>(mInventory.mRows.size()); }
    const InventoryPack* GetInventoryEntry(int slot) const;
    void RenderInventory(float& y);
    // The character pane's parts, within the pane.
    void RenderActivePortrait();
    void RenderPlayerStats(Actor* player);
    void RenderSystemLines();
    void RenderInventoryList(Actor* player);
    void RenderCharacterPaneItem(const char* text, const char* label, bool hovered, bool useHovered, bool dropHovered,
                                 float& y, bool withDrop = true);
    void UpdateCharacterPane(float mouseX, float mouseY, bool firstPress);
    void CharacterHandleItemUse(int row, bool use, bool drop);
    int GetHoveredInventoryRow() const { return mInventory.mHoveredRow; }
    bool IsUseLabelHovered() const { return mInventory.mUseLabelHovered; }
    bool IsDropLabelHovered() const { return mInventory.mDropLabelHovered; }
    // Canvas y of the top of inventory row r (r = 0 is "Open Self-Menu").
    float GetInventoryRowTop(int row) const;

    // Display switches of the room level, set through the options manager.
    static float xMapZoom;
    static bool xActorIconsMove;
    static int xActorMoveTicks;
    static bool xAnimateDamage;
    static bool xShow2DUnderlays;
    static bool xUseSmallConsoleFont;
    static bool xDisableDynamicFog;
    static uint8_t xNextLineHasBreak;
    static constexpr float cInvOffset = -85.0f;

    static void HookToLuaState(lua_State* L);

protected:
    // Rooms of an earlier array go; actors in them move to the new room of
    // the same name, or to none.
    void ReplaceRooms(std::vector<BrackenholdRoom*> rooms);
    void DrawMenuButton(const TwoDimensionReal& box, const char* label);
    // Runs the pending keypress script with its number, once.
    void RunKeypressScript();

    // The tick's steps after the rooms pulse; each true when it took the
    // tick and nothing after it runs.
    struct TickMouse
    {
        float mX = 0.0f, mY = 0.0f, mZ = 0.0f;
        bool mFirstPress = false;
        bool mHeld = false;
    };
    // The menu stack over the level updates.
    bool UpdateMenus();
    // While the console waits for a key: the key ends the wait and runs its script.
    bool UpdateKeypressWait();
    // A click on the system menu or the corrupter menu button opens it.
    bool ClickMenuButtons(const TickMouse& mouse);
    // The corrupter menu's quick-cast list beside the console.
    bool UpdateQuickCast();

    // The interface, looked up once at construction, and how it draws.
    using Pane = BrackenholdLevelLayout::Pane;
    BrackenholdLevelInterface mInterface;
    BrackenholdLevelLook mLook;
    BrackenholdLevelLayout mLayout;

    BrackenholdLevelRooms mRooms;

    struct Keypress
    {
        bool mIsWaiting = false;
        bool mHasScript = false;
        std::string mScript;
        int mArgument = 0;
    };
    Keypress mKeypress;

    BrackenholdLevelMenus mMenus;
    BrackenholdLevelCharacterPane mCharacter;
    BrackenholdLevelConsole mConsole;
    BrackenholdLevelFog mFog;
    BrackenholdLevelPad mPad;
    BrackenholdLevelMap mMap;
    BrackenholdLevelDamage mDamage;
    BrackenholdLevelContextMenu mContext;
    BrackenholdLevelEntitiesPane mEntities;
    BrackenholdLevelInventory mInventory;
};
