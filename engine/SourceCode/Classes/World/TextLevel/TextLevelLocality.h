// The text level's locality window and its popup of commands. The window,
// in the lower right of the screen, lists what the player can act on:
// top-level entries (categories) that open and close, and the entries inside
// them. Clicking an entry either runs its name as a command at once (handler
// "INSTANT") or runs its handler script, which offers a few commands through
// RegisterPopupCommand; those are shown in a small popup next to the mouse,
// and clicking one of its lines runs that command.
//
// The text level owns one of these and reaches it each tick:
//   tick:   SortIfDirty(); ClampLocalityScroll();
//           with the mouse (x, y), the first press and the held state of the
//           left button: UpdateScrollDrag(held, y); then, when the popup is
//           open, HandlePopupInput(x, y, press) (nothing else takes clicks);
//           otherwise UpdateHoverRows(x, y) and, on a press, after the
//           level's own buttons and log scrollbar, HandleClick(x, y);
//   wheel:  ScrollByLines(+1 / -1) over the locality wheel region;
//   command run by the level: ClearPopupCommands().
// The level hands over its services through a TextLocalityLink.
#pragma once

#include "Macros/Geometry.h"

#include <functional>
#include <string>
#include <vector>

class AmberBitmap;
class AmberFont;

// One entry of the list; top-level entries and the entries inside them alike.
struct LocalityCategory
{
    std::string mName = "Unnamed";
    bool mIsOpen = false;
    AmberBitmap* rImage = nullptr;       // icon while closed (icon mode)
    AmberBitmap* rSecondImage = nullptr; // icon while open
    bool mHasSubEntries = false;         // a list of sub-entries exists, perhaps empty
    std::vector<LocalityCategory> mSubEntries;
    bool mHasHandler = false;
    std::string mHandler; // script path, or "INSTANT"
    int mPriority = 0;
};

struct PopupCommand
{
    std::string mDisplay = "Unnamed";
    std::string mCommand = "Unnamed";
};

// What the locality window needs of its level.
struct TextLocalityLink
{
    // The level's RunCommand: the command reaches the string handler.
    std::function<void(const char*)> runCommand;
    // Runs a handler script with no arguments; the Lua manager's when unset.
    std::function<void(const char*)> runScript;
    // Plays an interface sound; the audio manager's when unset.
    std::function<void(const char*)> playSound;
    // The level's medium font: its line height spaces the rows.
    AmberFont* rFont = nullptr;
    // The level's skin was fully resolved; without it no popup is sized.
    bool mIsConstructed = false;
};

class TextLevelLocality
{
public:
    TextLevelLocality() = default;
    explicit TextLevelLocality(const TextLocalityLink& link) : mLink(link) {}
    void SetLink(const TextLocalityLink& link) { mLink = link; }
    TextLocalityLink& Link() { return mLink; }

    // ---- The list ----
    void RegisterLocalityToBase(const char* name, const char* handler);
    void RegisterLocalityToBaseAsList(const char* name, const char* imagePath, const char* secondImagePath);
    void RegisterLocalityToSub(const char* name, const char* parentName, const char* handler, int priority = 0);
    void ClearLocalityList();
    void ResumeLocalityOpenStates();
    void SetLocalityOpen(const char* name, bool open);
    void SetLocalityIconMode(bool flag) { mIconMode = flag; }
    bool IsIconMode() const { return mIconMode; }
    bool IsDirty() const { return mIsDirty; }
    void SetDirty(bool flag) { mIsDirty = flag; }
    std::vector<LocalityCategory>& GetList() { return mCurrent; }
    const std::vector<LocalityCategory>& GetList() const { return mCurrent; }
    LocalityCategory* FindTopLevel(const char* name);

    // Rows in list-mode order: the entry shown on a row, and the top-level
    // entry owning it (itself for a header row); null outside the rows.
    LocalityCategory* GetNthCategory(int row);
    LocalityCategory* GetNthParent(int row);
    // The number of rows the window shows in the current mode.
    int ComputeVisibleLocalityEntries() const;
    // The rows the window shows at once: 14, or 11 in icon mode.
    int GetRowLimit() const { return mIconMode ? 11 : 14; }

    // ---- Sorting ----
    // Sub-entries: higher priority first, then by name in byte order.
    static bool SortLocality(const LocalityCategory& a, const LocalityCategory& b);
    void SortLocalityWindow();
    void SortIfDirty();

    // ---- Scrolling ----
    void ClampLocalityScroll();
    void ScrollByLines(int lines);
    int GetScroll() const { return mScroll; }
    void SetScroll(int scroll) { mScroll = scroll; }
    bool IsDraggingScrollbar() const { return mIsDragging; }
    // Ends the drag when the button is up; otherwise follows the mouse.
    void UpdateScrollDrag(bool leftHeld, float mouseY);

    // ---- Input ----
    void UpdateHoverRows(float mouseX, float mouseY);
    int GetHoverRow() const { return mHoverRow; }
    // A first press of the left button: true when it ran a command and the
    // level's tick ends.
    bool HandleClick(float mouseX, float mouseY);
    // While the popup is open: true when the tick ends here.
    bool HandlePopupInput(float mouseX, float mouseY, bool firstPress);

    // ---- Popup ----
    void RegisterPopupCommand(const char* display, const char* command);
    void ClearPopupCommands() { mPopupCommands.clear(); }
    bool IsPopupOpen() const { return !mPopupCommands.empty(); }
    const std::vector<PopupCommand>& GetPopupCommands() const { return mPopupCommands; }
    // Runs the entry's handler script and sizes the popup around the mouse.
    void BuildPopup(const char* heading, const char* base, const char* handler, float mouseX, float mouseY);
    void ComputePopupWindowDimensions(float mouseX, float mouseY);
    const TwoDimensionReal& GetPopupWindow() const { return mPopupWindow; }
    const TwoDimensionReal& GetPopupKeepOpenArea() const { return mPopupKeepOpen; }
    int GetPopupHoverRow() const { return mPopupHoverRow; }

    const TwoDimensionReal& GetWindow() const { return mWindow; }
    float LineHeight() const;

    // Read by scripts while a handler builds its popup.
    static bool xIsBuildingCommands;
    static std::string xCommandHeadingString;
    static std::string xCommandBaseString;

private:
    // Acts on a clicked entry without sub-entries; true when the tick ends.
    bool ActOnEntry(const LocalityCategory& entry, const LocalityCategory& parent, float mouseX, float mouseY);
    void PlaySound(const char* name);

    TextLocalityLink mLink;
    bool mIconMode = false;
    bool mIsDirty = false;
    int mHoverRow = -1;
    int mScroll = 0;
    TwoDimensionReal mWindow = TwoDimensionReal::FromWH(982.0f, 485.0f, 382.0f, 281.0f);
    std::vector<LocalityCategory> mCurrent;
    bool mHasPrevious = false;
    std::vector<LocalityCategory> mPrevious;
    bool mIsDragging = false;
    float mDragReferenceY = 0.0f;
    int mPopupHoverRow = -1;
    TwoDimensionReal mPopupWindow = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);
    TwoDimensionReal mPopupKeepOpen = TwoDimensionReal::FromWH(0.0f, 0.0f, 1.0f, 1.0f);
    std::vector<PopupCommand> mPopupCommands;
};
