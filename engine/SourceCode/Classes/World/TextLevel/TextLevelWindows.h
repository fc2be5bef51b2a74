// The portrait, locality and popup windows of the text level's screen, drawn
// after the text zone each frame:
//   portrait window (top right, stencil reference 3): up to eight stacked
//     portrait layers, cross-faded over 15 ticks when they change, with the
//     player's statistics and three storage lines;
//   locality window (lower right, stencil reference 4): the locality list as
//     lines or under a row of category icons, with its scrollbar;
//   popup window: the commands offered for a clicked entry, in a frame.
// The level fills a TextWindowSkin from its resolved skin and a
// TextPortraitState from its members, then calls, in order:
//   TextLevelWindows::RenderPortraitWindow(skin, portrait);
//   TextLevelWindows::RenderLocalityWindow(skin, locality);
//   TextLevelWindows::RenderPopupWindow(skin, locality);
#pragma once

class AmberBitmap;
class AmberFont;
class TextLevelLocality;
class TextLevelMasks;

struct TextWindowSkin
{
    AmberFont* rFont = nullptr; // "Text Level Medium"
    AmberBitmap* rMaskCharacter = nullptr;
    AmberBitmap* rMaskLocality = nullptr;
    AmberBitmap* rPopupBorderCard = nullptr;
    AmberBitmap* rScrollbar = nullptr;
    AmberBitmap* rMapParts = nullptr;
    AmberBitmap* rHeart = nullptr;
    AmberBitmap* rHalfHeart = nullptr;
    AmberBitmap* rEmptyHeart = nullptr;
    bool mIsDark = false;
    TextLevelMasks* rMasks = nullptr; // draws the masks; null draws them whole
};

struct TextPortraitState
{
    AmberBitmap* const* rDefault = nullptr;  // 8 slots
    AmberBitmap* const* rCurrent = nullptr;  // 8 slots
    AmberBitmap* const* rPrevious = nullptr; // 8 slots
    int mCrossfadeTimer = 0;                 // 15 on a change, down to 0
    const char* mDefaultName = nullptr;
    const char* mCurrentName = nullptr;
    bool mHideStats = false;
    int mCombatType = 0; // 1 typing, 2 word cards
    int mHP = 0, mMaxHP = 0, mAttack = 0, mDefence = 0;
    const char* mStorage[3] = {nullptr, nullptr, nullptr};
};

class TextLevelWindows
{
public:
    static constexpr int cxSlots = 8;
    static constexpr int cxCrossfadeTicks = 15;
    static constexpr float cxPortraitLeft = 982.0f;
    static constexpr float cxPortraitTop = 3.0f;
    static constexpr float cxPortraitWidth = 382.0f;
    static constexpr float cxPortraitHeight = 450.0f;

    static void RenderPortraitWindow(const TextWindowSkin& skin, const TextPortraitState& portrait);
    static void RenderPortraitNormal(AmberBitmap* const* shown);
    static void RenderPortraitCrossfade(AmberBitmap* const* shown, AmberBitmap* const* previous, int timer);
    static void RenderLocalityWindow(const TextWindowSkin& skin, TextLevelLocality& locality);
    static void RenderPopupWindow(const TextWindowSkin& skin, const TextLevelLocality& locality);

    // ---- Layout the drawing and its tests share ----
    // The images shown: the current set when any slot has one, else the defaults.
    static AmberBitmap* const* ShownSet(const TextPortraitState& portrait, bool& current);
    // The scale that fits a set's largest image inside the window (at most 1).
    static float FitScale(AmberBitmap* const* set);
    // Old and new opacity at a crossfade timer.
    static void CrossfadeAlphas(float timer, float& oldAlpha, float& newAlpha);
    // The heart drawn at index i (0, 2, 4, ...): 2 full, 1 half, 0 empty.
    static int HeartKind(int i, int hp);

private:
    static void BeginStencil(const TextWindowSkin& skin, AmberBitmap* mask, int reference);
};
