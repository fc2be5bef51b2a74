// The room level's entities pane: the row under the mouse, the last row
// drawn, the scroll position over the rows there are, and a drag of its
// scroll bar; and the context menu filled for a thing clicked there (owned)
// with whether it is shown.
#pragma once

class ContextMenu;

struct BrackenholdLevelContextMenu
{
    ContextMenu* mMenu = nullptr;
    bool mShown = false;
};

struct BrackenholdLevelEntitiesPane
{
    int mHoveredRow = -1;
    int mLastRow = -1;
    int mScroll = 0;
    int mTotal = 0;
    bool mScrollbarDragging = false;
    int mDragStartScroll = 0;
    float mDragStartMouseY = 0.0f;
};

// Which columns the entities pane's actor rows show (each an option).
struct EntityColumns
{
    bool mHP = false;
    bool mWP = false;
    bool mWeapon = false;
    bool mIcons = false;
};
