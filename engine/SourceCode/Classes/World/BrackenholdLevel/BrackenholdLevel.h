// The classic room-graph level: named rooms joined by six-way exits, built
// by script, through which the actors move turn by turn. It draws the room
// map around the player with its panes over it, and holds turns while it
// waits for a key.
#pragma once

#include "Classes/Root/RootLevel.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Macros/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberFont;
class BrackenholdRoom;
class InventoryItem;

class BrackenholdLevel : public RootLevel
{
public:
    BrackenholdLevel();
    ~BrackenholdLevel() override;

    // The active level when it is a room level, else null.
    static BrackenholdLevel* Fetch();

    // Drawing and the tick (the level draws itself, without a deleter).
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override;
    void Update() override;
    virtual void RenderCharacterPane();
    virtual void AppendToConsole(const char* text, float size, const QuillmossColor& color);
    virtual void RenderConsolePane();
    virtual void ShowContextMenuAround(int index);
    virtual void RenderEntitiesPane();
    virtual void RenderNavigation();
    virtual void HandleNewTurn();
    virtual void RenderWorld();

    // Console output of every class of the mode: nothing without an active level.
    static void AppendToConsoleStatic(const char* text);

    // Rooms.
    void RegisterRoom(BrackenholdRoom* room);
    void FinalizeRooms();
    BrackenholdRoom* GetRoom(const char* name);
    int GetRoomsTotal() const { return static_cast<int>(mRooms.size()); }
    BrackenholdRoom* GetRoomBySlot(int slot);
    int GetRoomsUnderConstruction() { return mConstruction->GetListSize(); }
    void EffectPulse();
    // Places a new item in the named room, which owns it from then on; false
    // when the name asks the caller to keep it ("PLAYERINV", "CHARINV|").
    bool SpawnItemIn(InventoryItem* item, const char* name);

    // Turn interplay with the entity manager.
    virtual bool IsWaitingOnKeypress() { return mKeypress.mIsWaiting; }
    virtual bool IsBlockingTurnChange() { return IsDamageAnimating(); }
    bool IsDamageAnimating() const { return false; }

    // Scripts and menus.
    void WaitOnKeypress();
    void WaitOnKeypress(const char* path, int argument);
    void SetSelfMenuScript(const char* path);
    void SetSystemMenuScript(const char* path);
    void SetMagicScript(const char* path);
    void SetTotalSystemLines(int count);
    void SetSystemLine(int index, const char* text);
    int GetTotalSystemLines() const { return static_cast<int>(mSystemLines.size()); }
    const char* GetSystemLine(int index) const;
    void FlagForClose() { mCloseMenuRequest = true; }
    void PushSelfMenu() {}
    void SetActivePortrait(AmberBitmap* bitmap) { rActivePortrait = bitmap; }
    void SetActivePortraitName(const char* text) { mActivePortraitName = text ? text : ""; }
    const char* GetActivePortraitName() const { return mActivePortraitName.c_str(); }
    AmberBitmap* GetActivePortrait() { return rActivePortrait; }
    bool IsInterfaceResolved() const { return mInterfaceResolved; }
    const char* GetKeypressScript() const { return mKeypress.mHasScript ? mKeypress.mScript.c_str() : nullptr; }
    bool HasMagicScript() const { return !mMagicScript.empty(); }

    // The framed, filled box every pane draws.
    static void RenderBorder(float left, float top, float right, float bottom, float border,
                             const QuillmossColor& frame, const QuillmossColor& fill);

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

    // Layout, set once at construction when the interface is resolved.
    struct Pane
    {
        float mBorder, mX, mY, mW, mH;
    };
    QuillmossColor mTextColor{1.0f, 1.0f, 1.0f, 1.0f};
    QuillmossColor mHighlightColor{0.5f, 0.05f, 0.4f, 1.0f};
    QuillmossColor mFrameColor{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f};
    QuillmossColor mFillColor{0.0f, 0.0f, 0.0f, 192.0f / 255.0f};
    float mTextScale = 1.0f;
    float mLineHeight = 0.0f;
    TwoDimensionReal mSystemMenuButton{};
    TwoDimensionReal mCorrupterMenuButton{};
    Pane mCharacterPane{3, 966, 0, 400, 600};
    Pane mEntitiesPane{3, 966, 600, 400, 168};
    Pane mConsolePane{3, 0, 368, 966, 400};

    // Rooms: registered ones wait in the construction list (which owns
    // them) until finalised into the array.
    AmberLinkedList* mConstruction;
    std::vector<BrackenholdRoom*> mRooms;

    struct Keypress
    {
        bool mIsWaiting = false;
        bool mHasScript = false;
        std::string mScript;
        int mArgument = 0;
    };
    Keypress mKeypress;

    std::vector<std::string> mSystemLines;
    bool mCloseMenuRequest = false;
    std::string mSelfMenuScript;
    std::string mSystemMenuScript;
    std::string mMagicScript;
    std::string mActivePortraitName;
    AmberBitmap* rActivePortrait = nullptr;

    int mFogFadeCounter = 20;
    bool mInterfaceResolved = false;
    AmberBitmap* rInterface[12] = {};
    AmberFont* rMainFont = nullptr;
    AmberFont* rSmallFont = nullptr;
    AmberFont* rConsoleFont = nullptr;
};
