/*
 * Keeps a two-level list of entries that scripts fill, and turns mouse positions over it into
 * opened lists, commands run or a popup of commands. Rows are counted, not stored: UpdateHoverRows
 * works out a row number from the scroll offset, and HandleClick walks the list again to find the
 * entry on that row, so the hover has to be updated first. An entry's handler either runs the
 * entry's name at once or fills the popup, which then takes the mouse through HandlePopupInput.
 * Registering entries marks the list dirty, and the sorting waits for SortIfDirty.
 */
#include "Classes/World/TextLevel/TextLevelLocality.h"

#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

bool TextLevelLocality::xIsBuildingCommands = false;
std::string TextLevelLocality::xCommandHeadingString = "Null";
std::string TextLevelLocality::xCommandBaseString = "Null";

namespace
{
constexpr float cxScrollbarWidth = 25.0f;
constexpr float cxIconSize = 32.0f;
// Room for seven icons of 32 pixels.
constexpr float cxIconRowWidth = 224.0f;

AmberBitmap* ResolveImage(const char* path)
{
    DataLibrary* library = path ? DataLibrary::Fetch() : nullptr;
    return library ? library->GetBitmap(path) : nullptr;
}
}

// Gives 0 without a font, so code that divides by the line height has to test it first.
float TextLevelLocality::LineHeight() const
{
    return mLink.rFont ? static_cast<float>(mLink.rFont->GetTextHeight()) : 0.0f;
}

void TextLevelLocality::PlaySound(const char* name)
{
    if(mLink.playSound)
    {
        mLink.playSound(name);
        return;
    }
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

// ---- The list ----

void TextLevelLocality::RegisterLocalityToBase(const char* name, const char* handler)
{
    if(!name) return;
    LocalityCategory entry;
    entry.mName = name;
    // Kept apart from the text, so an empty handler string still counts as a handler while a null
    // one does not.
    entry.mHasHandler = handler != nullptr;
    if(handler) entry.mHandler = handler;
    mCurrent.push_back(std::move(entry));
    mIsDirty = true;
}

void TextLevelLocality::RegisterLocalityToBaseAsList(const char* name, const char* imagePath,
                                                     const char* secondImagePath)
{
    if(!name) return;
    LocalityCategory entry;
    entry.mName = name;
    entry.mHasSubEntries = true;
    entry.rImage = ResolveImage(imagePath);
    entry.rSecondImage = ResolveImage(secondImagePath);
    mCurrent.push_back(std::move(entry));
    mIsDirty = true;
}

void TextLevelLocality::RegisterLocalityToSub(const char* name, const char* parentName, const char* handler,
                                              int priority)
{
    if(!name || !parentName) return;
    // The parent has to be registered first; under an unknown parent name the entry is dropped.
    // Among top-level entries of the same name the first one takes it.
    LocalityCategory* parent = FindTopLevel(parentName);
    if(!parent) return;
    LocalityCategory entry;
    entry.mName = name;
    entry.mHasHandler = handler != nullptr;
    if(handler) entry.mHandler = handler;
    entry.mPriority = priority;
    parent->mHasSubEntries = true;
    parent->mSubEntries.push_back(std::move(entry));
    mIsDirty = true;
}

void TextLevelLocality::ClearLocalityList()
{
    // The old list is set aside so that ResumeLocalityOpenStates can read its open flags once the
    // new list is filled. A second clear before then replaces it with whatever the list holds at
    // that point.
    mPrevious = std::move(mCurrent);
    mCurrent.clear();
    mHasPrevious = true;
    mIsDirty = false;
}

void TextLevelLocality::ResumeLocalityOpenStates()
{
    if(!mHasPrevious) return;
    // Entries are matched by name against the first old entry that fits. One with no match keeps
    // the state it has, and sub-entries are not looked at.
    for(LocalityCategory& entry : mCurrent)
        for(const LocalityCategory& old : mPrevious)
            if(old.mName == entry.mName)
            {
                entry.mIsOpen = old.mIsOpen;
                break;
            }
}

void TextLevelLocality::SetLocalityOpen(const char* name, bool open)
{
    if(LocalityCategory* entry = name ? FindTopLevel(name) : nullptr) entry->mIsOpen = open;
}

// The pointer leads into mCurrent, so registering another top-level entry or clearing the list can
// leave it dangling.
LocalityCategory* TextLevelLocality::FindTopLevel(const char* name)
{
    if(!name) return nullptr;
    for(LocalityCategory& entry : mCurrent)
        if(entry.mName == name) return &entry;
    return nullptr;
}

// ---- Rows ----

LocalityCategory* TextLevelLocality::GetNthCategory(int row)
{
    if(row < 0) return nullptr;
    int n = 0;
    for(LocalityCategory& entry : mCurrent)
    {
        // A header takes one row and an open entry's sub-entries the rows after it. With A open
        // holding two entries and B closed, row 0 is A, rows 1 and 2 its entries, and row 3 is B.
        if(n++ == row) return &entry;
        if(!entry.mIsOpen) continue;
        for(LocalityCategory& sub : entry.mSubEntries)
            if(n++ == row) return &sub;
    }
    return nullptr;
}

LocalityCategory* TextLevelLocality::GetNthParent(int row)
{
    if(row < 0) return nullptr;
    int n = 0;
    for(LocalityCategory& entry : mCurrent)
    {
        if(n++ == row) return &entry;
        if(!entry.mIsOpen) continue;
        const int count = static_cast<int>(entry.mSubEntries.size());
        // Tests a whole block of sub-entries at once. In the same list, row 2 finds n at 1 after
        // A's header, and 2 < 1 + 2 gives A.
        if(row < n + count) return &entry;
        n += count;
    }
    return nullptr;
}

int TextLevelLocality::ComputeVisibleLocalityEntries() const
{
    int n = 0;
    for(const LocalityCategory& entry : mCurrent)
    {
        // Icon mode gives closed entries no row, as they show only as icons. A open with two
        // entries and B closed make 3 rows here and 4 in list mode.
        if(mIconMode && !entry.mIsOpen) continue;
        n++;
        if(entry.mIsOpen) n += static_cast<int>(entry.mSubEntries.size());
    }
    return n;
}

// ---- Sorting ----

bool TextLevelLocality::SortLocality(const LocalityCategory& a, const LocalityCategory& b)
{
    if(a.mPriority != b.mPriority) return a.mPriority > b.mPriority;
    // Byte order puts capitals before small letters, so "Zed" comes before "apple".
    return std::strcmp(a.mName.c_str(), b.mName.c_str()) < 0;
}

// Only the sub-entries are sorted; the top-level entries stay in the order they were registered.
void TextLevelLocality::SortLocalityWindow()
{
    // Stable, so entries alike in priority and name keep their order.
    for(LocalityCategory& entry : mCurrent)
        std::stable_sort(entry.mSubEntries.begin(), entry.mSubEntries.end(), &TextLevelLocality::SortLocality);
}

void TextLevelLocality::SortIfDirty()
{
    if(!mIsDirty) return;
    mIsDirty = false;
    SortLocalityWindow();
}

// ---- Scrolling ----

void TextLevelLocality::ClampLocalityScroll()
{
    const int n = ComputeVisibleLocalityEntries();
    const int limit = GetRowLimit();
    if(n <= limit)
    {
        mScroll = 0;
        return;
    }
    // Lets the view run 0.7 of a line past the last row. With 20 rows, a limit of 14 and a line
    // height of 20, the scroll ends at 6.7 * 20 = 134.
    const float most = (static_cast<float>(n - limit) + 0.7f) * LineHeight();
    if(static_cast<float>(mScroll) > most) mScroll = static_cast<int>(most);
    if(mScroll < 0) mScroll = 0;
}

void TextLevelLocality::ScrollByLines(int lines)
{
    mScroll += static_cast<int>(static_cast<float>(lines) * LineHeight());
    ClampLocalityScroll();
}

void TextLevelLocality::UpdateScrollDrag(bool leftHeld, float mouseY)
{
    if(!leftHeld)
    {
        mIsDragging = false;
        return;
    }
    // A drag begins only when HandleClick finds a press on the thumb.
    if(!mIsDragging) return;
    const float h = LineHeight();
    const int n = ComputeVisibleLocalityEntries();
    // Scroll pixels for each pixel the mouse moves. With 20 rows, a limit of 14 and a line height
    // of 20 it is 118 / 221 * 2.5, about 1.33. If the rows all fit, the clamp below sets the
    // scroll to 0 whatever this gives.
    const float travel = (static_cast<float>(n - GetRowLimit()) * h - 2.0f) / 221.0f * 2.5f;
    mScroll = static_cast<int>(static_cast<float>(mScroll) + (mouseY - mDragReferenceY) * travel);
    mDragReferenceY = mouseY;
    ClampLocalityScroll();
}

// ---- Input ----

void TextLevelLocality::UpdateHoverRows(float mouseX, float mouseY)
{
    // Both rows are reset first, so each early return leaves nothing hovered.
    mPopupHoverRow = -1;
    mHoverRow = -1;
    const float h = LineHeight();
    if(h <= 0.0f) return;
    if(mouseX < mWindow.mLft || mouseX > mWindow.mRgt - cxScrollbarWidth) return;
    const float r = mouseY - mWindow.mTop;
    if(!mIconMode)
    {
        // Rounded down, so a point just above the window is no row at all.
        mHoverRow = static_cast<int>(std::floor((static_cast<float>(mScroll) + r) / h));
        return;
    }
    if(r <= 37.0f) return;
    // The first open entry's name comes out as row -1 and its first sub-entry as row 0. With no
    // scroll and a line height of 20, r = 50 gives 8 / 20, cut to 0, less 1; r = 65 gives 23 / 20,
    // cut to 1, less 1.
    mHoverRow = static_cast<int>((static_cast<float>(mScroll) + r - cxIconSize - 10.0f) / h) - 1;
}

bool TextLevelLocality::HandleClick(float mouseX, float mouseY)
{
    const float h = LineHeight();
    const int n = ComputeVisibleLocalityEntries();
    const int limit = GetRowLimit();

    // The scrollbar along the right edge.
    if(n > limit && mouseX >= mWindow.mRgt - cxScrollbarWidth)
    {
        const float r = mouseY - mWindow.mTop;
        if(r <= 24.0f)
        {
            mScroll -= static_cast<int>(h);
            PlaySound("Menu|ChangeHighlight");
        }
        else if(r >= 258.0f)
        {
            mScroll += static_cast<int>(h);
            PlaySound("Menu|ChangeHighlight");
        }
        else
        {
            // The thumb is placed in canvas coordinates, so it is compared with mouseY and not
            // with r. With 28 rows, a limit of 14, a line height of 20 and a scroll of 140, it
            // runs from 562.75 to 682.25.
            const float total = static_cast<float>(n) * h;
            const float thumbTop = total > 0.0f ? static_cast<float>(mScroll) / total * 239.0f + 503.0f : 503.0f;
            const float thumbBottom =
                thumbTop + (total > 0.0f ? static_cast<float>(limit) * h / total * 239.0f : 239.0f);
            if(mouseY < thumbTop) mScroll -= static_cast<int>(3.0f * h);
            else if(mouseY > thumbBottom) mScroll += static_cast<int>(3.0f * h);
            else
            {
                mIsDragging = true;
                mDragReferenceY = mouseY;
                PlaySound("Menu|ChangeHighlight");
            }
        }
        // The steps above may overshoot either end; this brings the scroll back into range.
        ClampLocalityScroll();
        return false;
    }

    if(!mIconMode)
    {
        // For a header row both calls give the same entry; outside the rows both give null.
        LocalityCategory* entry = GetNthCategory(mHoverRow);
        LocalityCategory* parent = GetNthParent(mHoverRow);
        if(!entry || !parent) return false;
        // The flag is tested and not the vector, so a list that is still empty opens and closes
        // instead of acting on a handler.
        if(entry->mHasSubEntries)
        {
            entry->mIsOpen = !entry->mIsOpen;
            return false;
        }
        return ActOnEntry(*entry, *parent, mouseX, mouseY);
    }

    const float fx = mouseX - mWindow.mLft;
    const float fy = mouseY - mWindow.mTop;
    if(fx < 0.0f || fy < 0.0f) return false;
    if(fy <= cxIconSize)
    {
        if(fx >= cxIconRowWidth) return false;
        // An x of 70 inside the window gives 70 / 32, cut to 2: the third entry.
        const int icon = static_cast<int>(fx / cxIconSize);
        if(icon >= 0 && icon < static_cast<int>(mCurrent.size())) mCurrent[icon].mIsOpen = !mCurrent[icon].mIsOpen;
        PlaySound("Menu|ChangeHighlight");
        return false;
    }
    // The rows as the window draws them: each open entry's sub-entries in
    // order, and one row for the next open entry's name.
    int row = 0;
    // With two open entries holding two and one sub-entries, rows 0 and 1 are the first one's, row
    // 2 is the second one's name and row 3 its sub-entry.
    for(LocalityCategory& parent : mCurrent)
    {
        if(!parent.mIsOpen) continue;
        for(LocalityCategory& sub : parent.mSubEntries)
        {
            if(row++ != mHoverRow) continue;
            if(sub.mHasSubEntries) return false;
            return ActOnEntry(sub, parent, mouseX, mouseY);
        }
        if(row++ == mHoverRow) return false;
    }
    return false;
}

bool TextLevelLocality::ActOnEntry(const LocalityCategory& entry, const LocalityCategory& parent, float mouseX,
                                   float mouseY)
{
    if(!entry.mHasHandler) return false;
    if(strcasecmp(entry.mHandler.c_str(), "INSTANT") == 0)
    {
        // The command may rebuild the list under us: run a copy of the name.
        const std::string name = entry.mName;
        if(mLink.runCommand) mLink.runCommand(name.c_str());
        return true;
    }
    // Copies again, because the handler script may change the list that both references point
    // into.
    const std::string heading = parent.mName, base = entry.mName, handler = entry.mHandler;
    BuildPopup(heading.c_str(), base.c_str(), handler.c_str(), mouseX, mouseY);
    return false;
}

bool TextLevelLocality::HandlePopupInput(float mouseX, float mouseY, bool firstPress)
{
    if(mPopupCommands.empty()) return false;
    mHoverRow = -1;
    // Leaving the kept area closes the popup without a press. The area reaches 30 pixels beyond
    // the popup, so a small slip of the mouse does not lose it.
    if(!mPopupKeepOpen.IsPointWithin(mouseX, mouseY))
    {
        mPopupCommands.clear();
        mPopupHoverRow = -1;
        return true;
    }
    mPopupHoverRow = -1;
    const float h = LineHeight();
    if(h > 0.0f && mouseX >= mPopupWindow.mLft && mouseX <= mPopupWindow.mRgt)
        mPopupHoverRow = static_cast<int>(std::floor((mouseY - mPopupWindow.mTop) / h));
    if(firstPress && mPopupHoverRow >= 0 && mPopupHoverRow < static_cast<int>(mPopupCommands.size()))
    {
        // Copied before the clear, which destroys the stored text. The popup is already closed
        // when the command runs.
        const std::string command = mPopupCommands[mPopupHoverRow].mCommand;
        mPopupCommands.clear();
        mPopupHoverRow = -1;
        if(mLink.runCommand) mLink.runCommand(command.c_str());
        return true;
    }
    return false;
}

// ---- Popup ----

void TextLevelLocality::RegisterPopupCommand(const char* display, const char* command)
{
    if(!display || !command) return;
    mPopupCommands.push_back(PopupCommand{display, command});
}

void TextLevelLocality::BuildPopup(const char* heading, const char* base, const char* handler, float mouseX,
                                   float mouseY)
{
    // The flag and the two names have to be set before the handler runs, since its script reads
    // them to decide which commands to offer. A handler that registers none leaves the popup
    // closed.
    xIsBuildingCommands = true;
    xCommandHeadingString = heading ? heading : "Null";
    xCommandBaseString = base ? base : "Null";
    mPopupCommands.clear();
    mPopupHoverRow = -1;
    if(handler)
    {
        if(mLink.runScript) mLink.runScript(handler);
        else if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(handler);
    }
    ComputePopupWindowDimensions(mouseX, mouseY);
    xIsBuildingCommands = false;
}

void TextLevelLocality::ComputePopupWindowDimensions(float mouseX, float mouseY)
{
    if(mPopupCommands.empty() || !mLink.mIsConstructed || !mLink.rFont) return;
    const float h = LineHeight();
    const float height = static_cast<float>(mPopupCommands.size()) * h + 4.0f;
    int widest = 1;
    for(const PopupCommand& command : mPopupCommands)
        widest = std::max(widest, mLink.rFont->GetTextWidth(command.mDisplay.c_str()));
    const float width = static_cast<float>(widest) + 12.0f;
    float x = mouseX - width / 2.0f;
    float y = mouseY - h / 2.0f;
    // The right edge is corrected before the left, so a popup wider than the canvas starts at 0.
    // With a widest text of 100 the width is 112, and a mouse at x = 10 gives -46, moved to 0.
    if(x + width >= cxCanvasWidthF) x = cxCanvasWidthF - width;
    if(x < 0.0f) x = 0.0f;
    if(y + height >= cxCanvasHeightF) y = cxCanvasHeightF - height;
    if(y < 0.0f) y = 0.0f;
    mPopupWindow.SetWH(x, y, width, height);
    mPopupKeepOpen.Set(x - 30.0f, y - 30.0f, x + width + 30.0f, y + height + 30.0f);
}
