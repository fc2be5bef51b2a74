/*
 * Runs and draws the active level, the menus and the full-screen effects, and owns the objects
 * behind them. Update advances the effects, then the level, then the gallery or menu stack unless
 * the level has claimed the menus through xHasUpdatedMenus, and last a pending script. Drawing
 * follows the same pattern with xHasRenderedMenus, and the overlay goes on top. Scripts run inside
 * these updates and may replace levels or menus, so objects are held by local pointers and busy
 * guards while they work. The clip queries scan the active level in whole units.
 */
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"
#include "Classes/Root/RootObjectBusy.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Root/RootLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/GalleryMenu/GalleryMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <cmath>
#include <cstdlib>
#include <strings.h>
#include <vector>

uint8_t MapManager::xOnlyOneGame = 0;
uint8_t MapManager::xDontRenderExtras = 0;
// These two flags are cleared before the level draws or updates; if one is set by the time the
// level is done, the manager leaves the menus alone.
uint8_t MapManager::xHasRenderedMenus = 0;
uint8_t MapManager::xHasUpdatedMenus = 0;
// Alpha of the second background image behind the menus.
float MapManager::xCandidateAlpha = 1.0f;
// Distance between the points a clip scan tests; values below 1 count as 1.
int32_t MapManager::xIncrementor = 1;

MapManager::MapManager()
    : mMenuStack(new AmberLinkedList(true)), mGalleryMenu(new GalleryMenu()),
      mAdventureInventory(new AdventureInventory()), mWorldDialogue(new WorldDialogue())
{
    mType = kTypeNone;
}

MapManager::~MapManager()
{
    // Goes through DeleteThis like the other level deletions here, not a plain delete.
    RootObject::DeleteThis(mActiveLevel);
    delete mMenuStack;
    delete mGalleryMenu;
    delete mAdventureCombat;
    delete mAdventureInventory;
    delete mWorldDialogue;
    free(mPendingScript);
}


// ---- Level and owned objects -----------------------------------------------------------------
void MapManager::ReceiveLevel(RootLevel* level)
{
    // Receiving the level already held must not delete it.
    if(level == mActiveLevel) return;
    // The level replaced may be the one whose script runs now (its tick, a
    // command): it is deleted once that returns.
    RootObject::DeleteThis(mActiveLevel);
    mActiveLevel = level;
}

// Ownership passes to the caller, and the manager has no level until another is received.
RootLevel* MapManager::LiberateLevel()
{
    RootLevel* level = mActiveLevel;
    mActiveLevel = nullptr;
    return level;
}

void MapManager::ReplaceLevel(RootLevel* level)
{
    // Taking the old level out first leaves ReceiveLevel nothing to delete, so this method decides
    // when the old one goes. If both are the same level, it is simply put back.
    RootLevel* old = LiberateLevel();
    ReceiveLevel(level);
    if(!old || old == level) return;
    // With a garbage list the deletion is queued; without one it goes straight to DeleteThis.
    if(MemoryManager::xGarbageList) MemoryManager::AddGarbage(old, &RootObject::DeleteThis);
    else RootObject::DeleteThis(old);
}

const char* MapManager::GetMapName() const { return mActiveLevel ? mActiveLevel->GetName() : nullptr; }

// Overwrites the pointer without freeing what it held, so it may only be called while there is no
// combat, as GetAdventureCombat does.
AdvCombat* MapManager::MakeAdventureCombat()
{
    mAdventureCombat = new AdvCombat();
    return mAdventureCombat;
}

// ---- Menus ------------------------------------------------------------------------------------
void MapManager::PushMenuStack(FlexMenu* menu)
{
    // The stack takes ownership: DeleteThis is handed over as the entry's deleter. All menus share
    // the name "X", so they are told apart by pointer.
    if(menu) mMenuStack->AddElementAsHead("X", menu, &RootObject::DeleteThis);
}

void MapManager::PopMenuStack() { mMenuStack->DeleteHead(); }
FlexMenu* MapManager::GetMenuStackHead() { return static_cast<FlexMenu*>(mMenuStack->GetHead()); }
bool MapManager::MenuStackHasContents() { return mMenuStack->GetListSize() > 0; }
int MapManager::GetMenuStackSize() { return mMenuStack->GetListSize(); }

bool MapManager::UpdateMenuStack(bool forcePop)
{
    if(mMenuStack->GetListSize() < 1) return false;
    // The newest menu, at the head, takes the input; the ones under it only
    // lose their highlight.
    FlexMenu* top = static_cast<FlexMenu*>(mMenuStack->GetHead());
    // A menu's script may push, pop or clear menus: the walk goes over a copy
    // and skips those no longer on the stack, and the menu being updated is
    // not deleted until its update returns.
    std::vector<FlexMenu*> menus;
    for(void* entry = mMenuStack->PushIterator(); entry; entry = mMenuStack->AutoIterate())
        menus.push_back(static_cast<FlexMenu*>(entry));
    // Marks the menu that was on top when the tick began. A menu pushed during the update is not
    // in the copy and gets its first update next tick.
    bool first = true;
    for(FlexMenu* menu : menus)
    {
        if(!mMenuStack->IsElementOnList(menu)) continue;
        RootObjectBusy busy(menu);
        if(first) menu->Update();
        else menu->UpdateInactive();
        first = false;
    }
    // The menu that asked to close goes, even when its script opened a new
    // menu over it during the update.
    if(top && mMenuStack->IsElementOnList(top) && (forcePop || top->HasPendingClose())) mMenuStack->RemoveElementP(top);
    // True means there was a menu to update at the start, even if the stack is empty by now.
    return true;
}

void MapManager::RenderMenuStack()
{
    for(void* entry = mMenuStack->PushIterator(); entry; entry = mMenuStack->AutoIterate())
        static_cast<FlexMenu*>(entry)->Render();
}

// ---- Effects -----------------------------------------------------------------------------------
void MapManager::SetOverlayColor(float r, float g, float b, float a)
{
    mOverlayColor[0] = r;
    mOverlayColor[1] = g;
    mOverlayColor[2] = b;
    mOverlayColor[3] = a;
    // An alpha of zero or less turns the overlay off. During a fade black is drawn instead of this
    // colour, and the fade's end clears this flag.
    mIsOverlayActive = a > 0.0f ? 1 : 0;
}

void MapManager::BeginFade()
{
    mIsOverlayActive = 1;
    mIsFading = 1;
    mFadeTimer = 0;
}

void MapManager::BeginShake(float power, int ticks)
{
    // Ignored values leave a running shake as it is. The minimum of one tick also keeps the total,
    // a divisor in GetShakeFactors, above zero.
    if(power < 0.0f || ticks < 1) return;
    mIsShaking = 1;
    mShakePower = power;
    mShakeTicksLeft = ticks;
    mShakeTicksTotal = ticks;
}

void MapManager::GetShakeFactors(float& x, float& y)
{
    x = 0.0f;
    y = 0.0f;
    if(!mIsShaking || mShakeTicksTotal == 0) return;
    // The angle spans ten full turns over the shake, so 120 ticks give a swing every 12. With 117
    // of 120 left the sine is -1 and x is minus the power. The strength does not fade out, and y
    // stays 0.
    x = std::sin(static_cast<float>(mShakeTicksLeft) / static_cast<float>(mShakeTicksTotal) * 62.83185f) * mShakePower;
}

float MapManager::GetOverlayAlpha() const
{
    if(!mIsOverlayActive) return 0.0f;
    // A fade starts opaque and clears evenly: timer 0 gives 1.0, timer 30 gives 0.75 and timer 60
    // gives 0.5.
    return mIsFading ? 1.0f - static_cast<float>(mFadeTimer) / 120.0f : mOverlayColor[3];
}

// Holds one path at a time, which Update runs after the level and the menus.
void MapManager::SetPendingScript(const char* path) { ResetString(mPendingScript, path); }

// ---- Clip queries ------------------------------------------------------------------------------
bool MapManager::GetClipAt(float x, float y, float z)
{
    if(!mActiveLevel) return false;
    // Whole units, truncated toward zero (a point past an int stays as far).
    return mActiveLevel->GetClipAt(std::trunc(x), std::trunc(y), std::trunc(z));
}

bool MapManager::GetClipAt(float x, float y) { return GetClipAt(x, y, 0.0f); }

// Tests column x over the rows from y0 up to but not including y1, both truncated: 3.7 to 8 tests
// rows 3 to 7, or only 3 and 7 with a step of 4. An empty range counts as free.
bool MapManager::CanMoveToH(float x, float y0, float y1)
{
    int step = xIncrementor > 0 ? xIncrementor : 1;
    for(int y = static_cast<int>(y0); y < static_cast<int>(y1); y += step)
        if(GetClipAt(x, static_cast<float>(y))) return false;
    return true;
}

bool MapManager::CanMoveToV(float y, float x0, float x1)
{
    int step = xIncrementor > 0 ? xIncrementor : 1;
    for(int x = static_cast<int>(x0); x < static_cast<int>(x1); x += step)
        if(GetClipAt(static_cast<float>(x), y)) return false;
    return true;
}

bool MapManager::IsTouchingGround(float y, float x0, float x1) { return !CanMoveToV(y, x0, x1); }
bool MapManager::IsTouchingGround(const ThreeDimensionReal& box)
{
    return IsTouchingGround(box.mBot, box.mLft, box.mRgt);
}
bool MapManager::IsTopBlocked(const ThreeDimensionReal& box)
{
    return !CanMoveToV(box.mTop - 1.0f, box.mLft, box.mRgt);
}
// The bottom edge is exclusive, so mBot itself is the first row below the box, while the top and
// left checks must subtract one.
bool MapManager::IsBotBlocked(const ThreeDimensionReal& box) { return !CanMoveToV(box.mBot, box.mLft, box.mRgt); }
bool MapManager::IsLftBlocked(const ThreeDimensionReal& box)
{
    return !CanMoveToH(box.mLft - 1.0f, box.mTop, box.mBot);
}
bool MapManager::IsRgtBlocked(const ThreeDimensionReal& box) { return !CanMoveToH(box.mRgt, box.mTop, box.mBot); }

// ---- Tick and frame ------------------------------------------------------------------------------
void MapManager::Update()
{
    if(mIsShaking)
    {
        mShakeTicksLeft--;
        if(mShakeTicksLeft < 1)
        {
            mShakePower = 0.0f;
            mIsShaking = 0;
        }
    }
    if(mIsOverlayActive && mIsFading)
    {
        mFadeTimer++;
        // The fade covers 120 updates; the last drawn timer value is 119, with an alpha just above
        // zero.
        if(mFadeTimer > 119)
        {
            mIsOverlayActive = 0;
            mIsFading = 0;
        }
    }

    xHasUpdatedMenus = 0;
    if(RootLevel* level = mActiveLevel)
    {
        // A script run by the level may replace it; the guard keeps this level alive until its
        // Update returns.
        RootObjectBusy busy(level);
        level->Update();
    }
    if(!xHasUpdatedMenus)
    {
        // While the gallery shows, the menu stack gets no updates.
        if(mIsShowingGallery) mGalleryMenu->Update();
        else UpdateMenuStack(false);
    }

    if(mPendingScript)
    {
        char* script = mPendingScript;
        // Detached before it runs, so a path the script itself sets is kept for the next Update
        // instead of being freed below.
        mPendingScript = nullptr;
        if(LuaManager::Fetch()) LuaManager::Fetch()->ExecuteLuaFile(script);
        free(script);
    }
}

void MapManager::AddToRenderList(AmberLinkedList* list)
{
    if(!list) return;
    // In sorted rendering the flag is cleared here, because RenderOwned then skips the branch that
    // clears it.
    xHasRenderedMenus = 0;
    if(mActiveLevel) mActiveLevel->AddToRenderList(list);
    list->AddElementAsTail("X", this);
}

void MapManager::Render()
{
    DisplayManager* display = DisplayManager::Fetch();
    // With sorted rendering the level has its own place in the render list, so drawing it here
    // would draw it twice.
    RenderOwned(!(display && display->IsUsingSortedRendering()));
}

void MapManager::RenderOwned(bool drawLevel)
{
    gfx::SetTexturing(true);
    gfx::ResetColour();
    if(drawLevel)
    {
        xHasRenderedMenus = 0;
        if(mActiveLevel) mActiveLevel->Render();
    }
    if(!xHasRenderedMenus && !mIsShowingGallery)
    {
        DrawBackground("Root/Images/GUI/Background/MenuBG", 1.0f);
        if(!xDontRenderExtras) DrawBackground("Root/Images/GUI/Background/MenuBGOver", xCandidateAlpha);
        RenderMenuStack();
    }
    if(mIsShowingGallery)
    {
        DrawBackground("Root/Images/GUI/Background/MenuBG", 1.0f);
        mGalleryMenu->Render();
    }

    // Drawn last to cover everything above. Depth writes are off so the quad leaves no depth
    // behind, and are restored afterwards.
    if(mIsOverlayActive)
    {
        Global* global = Global::Shared();
        gfx::SetDepthWrite(false);
        if(mIsFading) gfx::SetColour(0.0f, 0.0f, 0.0f, GetOverlayAlpha());
        else gfx::SetColour(mOverlayColor[0], mOverlayColor[1], mOverlayColor[2], mOverlayColor[3]);
        gfx::FillRect(0.0f, 0.0f, static_cast<float>(global->mCanvasWidth), static_cast<float>(global->mCanvasHeight));
        gfx::ResetColour();
        gfx::SetDepthWrite(true);
    }
}

void MapManager::DrawBackground(const char* path, float alpha)
{
    DataLibrary* library = DataLibrary::Fetch();
    AmberBitmap* image = library ? library->GetBitmap(path) : nullptr;
    // A missing image is skipped, and the colour state stays untouched.
    if(!image) return;
    gfx::SetColour(1.0f, 1.0f, 1.0f, alpha);
    image->Draw();
    gfx::ResetColour();
}

// Pack names are compared without regard to case, and names other than these two do nothing.
void MapManager::Reset(const char* packName)
{
    if(!packName) return;
    if(!strcasecmp(packName, "Full Game Reset"))
    {
        mMenuStack->ClearList();
        ReceiveLevel(nullptr);
        if(AudioManager::Fetch()) AudioManager::Fetch()->StopAllMusic();
    }
    else if(!strcasecmp(packName, "Combat"))
    {
        // Replaced at once rather than cleared, so pointers to the old combat are no longer valid
        // after this reset.
        delete mAdventureCombat;
        mAdventureCombat = new AdvCombat();
    }
}
