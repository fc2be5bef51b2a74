// The small option list of the classic room level: clicking an actor, a
// ground item or a chest in the entities pane fills it with the commands
// that apply to that thing and shows it next to the clicked row until an
// option is chosen or the player clicks elsewhere.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"

#include <string>
#include <vector>

class Actor;
class AmberFont;
class InventoryItem;
class WorldContainer;

// One row of the menu: a Lua file to run, or an action called with its data.
struct ContextOption
{
    std::string mText;
    bool mIsScript = false;
    std::string mScriptPath;
    bool mHasScriptPath = false;
    bool mIsAction = false;
    void (*rAction)(void*) = nullptr;
    bool mOwnsData = false;
    void* rData = nullptr;

    static ContextOption* Setup(const char* text, const char* path);
    static ContextOption* Setup(const char* text, void (*action)(void*), bool ownsData, void* data);
    static void DeleteThis(void* option);
};

// The owned block a scripted command's option carries.
struct LuaContextBlock
{
    Actor* rCaller;
    Actor* rTarget;
    void* rCommand;
};

class ContextMenu
{
public:
    ContextMenu();
    ~ContextMenu();
    ContextMenu(const ContextMenu&) = delete;
    ContextMenu& operator=(const ContextMenu&) = delete;

    void Reset();
    void ClearMenu();
    bool HasContents() const { return !mOptions.empty(); }
    bool HasPendingClose() const { return mState.mPendingClose; }
    bool HandledUpdate() const { return mState.mHandledUpdate; }
    float GetWidth() const { return mState.mWidth; }
    float GetHeight() const { return mState.mHeight; }
    float GetX() const { return mState.mX; }
    float GetY() const { return mState.mY; }
    float GetRowHeight() const { return mRowHeight; }
    float GetBorder() const { return mState.mBorder; }
    int GetHighlightedRow() const { return mState.mHighlightedRow; }
    int GetOptionsTotal() const { return static_cast<int>(mOptions.size()); }
    const ContextOption* GetOption(int slot) const;
    void SetPosition(float x, float y);

    void RegisterCommand(ContextOption* option);
    void RegisterLuaCommand(const char* text, const char* path);
    void RegisterFunctionCommand(const char* text, void (*action)(void*));

    // Fill the menu for a thing; restricted menus offer "Examine" alone.
    void PopulateAroundActor(Actor* actor);
    void PopulateAroundItem(InventoryItem* item, bool restricted);
    void PopulateAroundContainer(WorldContainer* container, bool restricted);
    void CalculateAndResize();

    // The thing the menu was filled for, kept to know when it is gone.
    enum TargetKind
    {
        kTargetNone,
        kTargetActor,
        kTargetItem,
        kTargetContainer
    };
    TargetKind GetTargetKind() const { return mTargetKind; }
    void* GetTarget() const { return rTarget; }

    void Update(float mouseX, float mouseY, bool firstPress);
    void Render();
    static void ExecuteContextOption(ContextOption* option);

    // Option actions, each taking the option's data; none does nothing.
    static void ExamineTargetActor(void* data);
    static void ExamineTargetItem(void* data);
    static void ExamineTargetContainer(void* data);
    static void PickUpItem(void* data);
    static void UseGroundItem(void* data);
    static void AttackTargetActor(void* data);
    static void ExecuteLuaContextOption(void* data);
    static void OpenContainer(void* data);

private:
    void FetchFont();

    // Where and how the menu shows; Reset assigns a fresh one.
    struct State
    {
        bool mHandledUpdate = false;
        bool mPendingClose = false;
        float mBorder = 3.0f;
        float mTextScale = 1.0f;
        QuillmossColor mTextColor{1.0f, 1.0f, 1.0f, 1.0f};
        QuillmossColor mFrameColor{192.0f / 255.0f, 192.0f / 255.0f, 192.0f / 255.0f, 1.0f};
        QuillmossColor mFillColor{0.0f, 0.0f, 0.0f, 192.0f / 255.0f};
        float mX = 0.0f, mY = 0.0f;
        float mWidth = 10.0f, mHeight = 10.0f;
        int mHighlightedRow = -1;
    };
    State mState;
    // The font and the row height it gives, fetched again by Reset.
    float mRowHeight = 0.0f;
    AmberFont* rFont = nullptr;
    std::vector<ContextOption*> mOptions;
    TargetKind mTargetKind = kTargetNone;
    void* rTarget = nullptr;
};
