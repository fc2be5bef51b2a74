// Owner of what fills the screen: the active level, the stack of menus, the
// gallery, the adventure combat, inventory and world dialogue, and three
// screen effects (overlay colour, fade from black, shake).
#pragma once

#include "Classes/Root/IRenderable.h"
#include "Classes/Root/IResettable.h"
#include "Global/Global.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;
class AmberLinkedList;
class AdvCombat;
class AdventureInventory;
class FlexMenu;
class GalleryMenu;
class RootLevel;
class WorldDialogue;

class MapManager : public IRenderable, public IResettable
{
public:
    MapManager();
    ~MapManager() override;
    static MapManager* Fetch() { return Global::Shared()->mMapManager; }

    // Level and owned objects.
    void ReceiveLevel(RootLevel* level);
    RootLevel* LiberateLevel();
    // Receives the level; the one it replaces may be the level whose script
    // runs now, so it is deleted at the end of the tick, not under its own feet.
    void ReplaceLevel(RootLevel* level);
    RootLevel* GetActiveLevel() { return mActiveLevel; }
    bool IsMapReady() const { return mActiveLevel != nullptr; }
    const char* GetMapName() const;
    // The combat, made on first use.
    AdvCombat* GetAdventureCombat() { return mAdventureCombat ? mAdventureCombat : MakeAdventureCombat(); }
    AdventureInventory* GetAdventureInventory() { return mAdventureInventory; }
    WorldDialogue* GetWorldDialogue() { return mWorldDialogue; }
    GalleryMenu* GetGalleryMenu() { return mGalleryMenu; }

    // Menus.
    void PushMenuStack(FlexMenu* menu);
    void PopMenuStack();
    FlexMenu* GetMenuStackHead();
    bool MenuStackHasContents();
    int GetMenuStackSize();
    bool UpdateMenuStack(bool forcePop);
    void RenderMenuStack();
    void ShowGallery() { mIsShowingGallery = 1; }
    void HideGallery() { mIsShowingGallery = 0; }
    bool IsShowingGallery() const { return mIsShowingGallery != 0; }

    // Effects.
    void SetOverlayColor(float r, float g, float b, float a);
    void BeginFade();
    void BeginShake(float power, int ticks);
    void GetShakeFactors(float& x, float& y);
    float GetScaleFactor() { return 1.0f; }
    void SetScaleFactor(float) {}
    void UpdatePaused() {}
    bool IsOverlayActive() const { return mIsOverlayActive != 0; }
    bool IsFading() const { return mIsFading != 0; }
    int GetFadeTimer() const { return mFadeTimer; }
    // Alpha of the full-screen quad this frame: the fade or the overlay colour.
    float GetOverlayAlpha() const;

    void SetPendingScript(const char* path);

    // Clip queries against the active level.
    bool GetClipAt(float x, float y, float z);
    bool GetClipAt(float x, float y);
    bool CanMoveToH(float x, float y0, float y1);
    bool CanMoveToV(float y, float x0, float x1);
    bool IsTouchingGround(float y, float x0, float x1);
    // The same over a box's edges: its bottom row, and the rows and columns
    // just outside each side.
    bool IsTouchingGround(const ThreeDimensionReal& box);
    bool IsTopBlocked(const ThreeDimensionReal& box);
    bool IsBotBlocked(const ThreeDimensionReal& box);
    bool IsLftBlocked(const ThreeDimensionReal& box);
    bool IsRgtBlocked(const ThreeDimensionReal& box);

    // One tick and the frame.
    void Update();
    float GetDepth() override { return 1.0f; }
    void SetDepth(float) override {}
    void AddToRenderList(AmberLinkedList* list) override;
    void Render() override;
    void Reset(const char* packName) override;

    bool mBackToTitle = false;

    static uint8_t xOnlyOneGame;
    static uint8_t xDontRenderExtras;
    static uint8_t xHasRenderedMenus;
    static uint8_t xHasUpdatedMenus;
    static float xCandidateAlpha;
    static int32_t xIncrementor;

    static void HookToLuaState(lua_State* L);

private:
    AdvCombat* MakeAdventureCombat();
    void RenderOwned(bool drawLevel);
    void DrawBackground(const char* path, float alpha);

    RootLevel* mActiveLevel = nullptr;
    AmberLinkedList* mMenuStack;
    uint8_t mIsShowingGallery = 0;
    GalleryMenu* mGalleryMenu;
    uint8_t mIsOverlayActive = 0;
    uint8_t mIsFading = 0;
    int32_t mFadeTimer = 0;
    float mOverlayColor[4] = {1.0f, 1.0f, 1.0f, 0.5f};
    AdvCombat* mAdventureCombat = nullptr;
    AdventureInventory* mAdventureInventory;
    WorldDialogue* mWorldDialogue;
    uint8_t mIsShaking = 0;
    float mShakePower = 0.0f;
    int32_t mShakeTicksLeft = 0;
    int32_t mShakeTicksTotal = 1;
    char* mPendingScript = nullptr;
};
