// The campfire menu: the grid of save-point services around the centre of the
// canvas, and the rest service the adventure level's rest sequence runs.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Root/TypeCodes.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Macros/EasingFunction.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/Draw2D.h"

#include <vector>

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// BuildCampfirePositions lays the cells out with this pitch and centre, and RenderCampfireMenu
// hands the same centre to the icon grid, so the layout and the drawing must keep using the same
// values.
constexpr float cxPitch = 136.6f;
constexpr float cxCentreX = 683.0f;
constexpr float cxCentreY = 307.2f;

// These values are also indices: they pick the row of kEntries, the cell of mEntries and, counted
// from CFI_ICO_FIRST, the icon. CF_RELIVE is 7, so its icon is image 18. A reordering has to be
// made in all of them together.
enum CampfireEntry
{
    CF_REST,
    CF_CHAT,
    CF_SAVE,
    CF_COSTUMES,
    CF_SKILLBOOKS,
    CF_TRANSFORM,
    CF_WARP,
    CF_RELIVE,
};

struct EntryRow
{
    const char* mTitle;
    int mColumn;
    int mRow;
    const char* mDescription;
};
// Rows stand in CampfireEntry order. Column and row are cells of a 7 by 7 grid, so both must stay
// within 0 to 6. Rest takes the middle cell (3, 3) and the others surround it, leaving (4, 4)
// empty.
const EntryRow kEntries[cxCampfireEntries] = {
    {"Rest", 3, 3, "Rest for a while. Restores all HP and refills your Doctor Bag, but respawns all enemies."},
    {"Chat", 3, 2, "Chat with your party members. Swap stories, get hints, and review objectives."},
    {"Save Game", 3, 4, "Save your game."},
    {"Costumes", 2, 4, "Change costumes worn by some characters. Entirely cosmetic."},
    {"Review Skillbooks", 2, 2,
     "Check learned abilities and learn new ones if you've previously found their skillbook."},
    {"Transform", 2, 3, "Transform your characters to gain new abilities or access new areas."},
    {"Warp", 4, 3, "Warp to any campfire you've previously visited."},
    {"Relive", 4, 2, "Relive select cutscenes."},
};

// Campfire group: fonts, then images in the group's order.
enum CampfireImage
{
    CFI_BASEBOT = 0,
    CFI_BASEMID = 1,
    CFI_BASETOP = 2,
    CFI_BUTTON = 3,
    CFI_DESCRIPTIONBOX = 4,
    CFI_HEADER = 5,
    CFI_ICO_FRAME = 9,
    CFI_ICO_FIRST = 11, // the eight entry icons follow in entry order
};
} // namespace

AdvMenuCampfireVars::~AdvMenuCampfireVars() { FreeSummaries(); }

// Resets the grid's own state only; cell positions and the service screens keep theirs.
void AdventureMenu::InitializeCampfireVariables()
{
    mCampfire.mOpenTimer = 0;
    mCampfire.mCursor = 0;
}

void AdventureMenu::BuildCampfirePositions()
{
    // Indexed by column first, then row. A cell holds an entry number, or -1 where there is none.
    int grid[7][7];
    for(auto& column : grid)
        for(int& cell : column) cell = -1;
    // Two entries given the same cell would leave only the later one in the grid.
    for(int e = 0; e < cxCampfireEntries; e++) grid[kEntries[e].mColumn][kEntries[e].mRow] = e;
    advmenu::LinkGrid(grid, mCampfire.mEntries, cxPitch, cxCentreX, cxCentreY);
}

bool AdventureMenu::IsCampfireServiceOpen() const
{
    // Skillbook mode shares mRelive but has its own flag, so both flags must be tested.
    return mCampfire.mFiles.mIsOpen || mChat.mOpen || mCostumes.mIsOpen || mRelive.mIsOpen ||
           mRelive.mIsSkillbookMode || mWarp.mOpen || mForms.mOpen;
}

void AdventureMenu::UpdateCampfireMenu()
{
    AdvMenuCampfireVars& cf = mCampfire;
    // The service screens first; each only fades while it is closed.
    UpdateFormsMenu();
    // The service updates run before the grid's own check, even while the menu is hidden, so that
    // closed screens can finish fading. A screen that closes during its update already counts as
    // closed below, and the grid then runs in the same tick.
    UpdateFormsSubMenu();
    UpdateReliveMode();
    UpdateWarpMode();
    UpdateFileSelection();
    UpdateChatMenu();
    UpdateCostumeMenu();
    if(mRelive.mIsSkillbookMode) UpdateSkillbookMode();

    // While a service screen is open the grid takes no input.
    if(IsCampfireServiceOpen() || !mIsVisible)
    {
        // The early return also holds each entry's highlight timer where it was.
        if(cf.mOpenTimer > 0) cf.mOpenTimer--;
        return;
    }
    if(cf.mOpenTimer < 10) cf.mOpenTimer++;
    // The cursor is brought into range before it is used to step through or index the entries.
    if(cf.mCursor < 0 || cf.mCursor >= cxCampfireEntries) cf.mCursor = 0;

    // Every direction pressed this tick moves, in the order Up, Down, Left, Right.
    StepGridCursor(cf.mEntries, cxCampfireEntries, cf.mCursor);

    for(int i = 0; i < cxCampfireEntries; i++)
    {
        // In this menu mIndex serves as a highlight timer from 0 to 10. When the cursor moves, the
        // old entry falls while the new one rises, so a full change takes ten ticks.
        int& timer = cf.mEntries[i].mIndex;
        if(i == cf.mCursor)
        {
            if(timer < 10) timer++;
        }
        else if(timer > 0)
        {
            timer--;
        }
    }

    // A service with nothing to offer refuses; otherwise its screen opens.
    const auto offer = [&](bool refused, void (AdventureMenu::*open)()) {
        // The skillbook entry passes false here and so opens every time.
        if(refused)
        {
            Sound("Menu|Failed");
            return;
        }
        (this->*open)();
        Sound("Menu|Select");
    };
    // The service updates have already run this tick, so a screen opened here gets its first
    // update on the next one instead of handling this same press.
    if(Pressed("Activate"))
    {
        switch(cf.mCursor)
        {
        case CF_REST:
        {
            AdventureLevel* level = AdventureLevel::Fetch();
            // Only starts the level's sequence; the healing and respawning are done in
            // ExecuteRest.
            if(level) level->BeginRestSequence();
            Sound("Menu|Select");
            break;
        }
        case CF_CHAT: offer(mChat.mMembers.empty(), &AdventureMenu::ActivateChatMenu); break;
        case CF_SAVE:
            // The scan comes first so that the selection opens on the current set of files.
            ScanExistingFiles();
            cf.mFiles.mIsOpen = true;
            Sound("Menu|Select");
            break;
        case CF_COSTUMES:
            // The costume screen plays its own sound, or none without a script.
            ActivateCostumesMenu();
            break;
        case CF_SKILLBOOKS: offer(false, &AdventureMenu::SetToSkillbookMode); break;
        case CF_TRANSFORM:
            // Refuses by itself when nobody can change form.
            ActivateFormsMenu();
            Sound("Menu|Select");
            break;
        // Bench mode refuses warping even when regions are listed.
        case CF_WARP: offer(mWarp.mRegions.empty() || mIsBenchMode, &AdventureMenu::SetToWarpMode); break;
        case CF_RELIVE: offer(mRelive.mScenes.empty(), &AdventureMenu::SetToReliveMode); break;
        default:
            // Services whose lists are empty or whose screens this menu does
            // not have refuse, as an empty chat or warp list does.
            Sound("Menu|Failed");
            break;
        }
    }
    else if(Pressed("Cancel") && !mStartedHidingThisTick)
    {
        // Skipped while mStartedHidingThisTick is set, since the grid can run in the same tick in
        // which a service screen closed, and one Cancel would then close both.
        Hide();
        Sound("Menu|ChangeHighlight");
    }
}

// Draws a panel whose middle grows with the number of rows. The returned height is fixed whatever
// the row count, and is 0 when the assets are not ready and nothing was drawn.
float AdventureMenu::RenderCampfireMenuBacking(int rows, bool withDescriptionBox)
{
    if(!mAssetsReady) return 0.0f;
    if(rows < 1) rows = 1;
    const AdvMenuAssetGroup& group = mAssets[AM_ASSETS_CAMPFIRE];
    AmberBitmap* top = group.Image(CFI_BASETOP);
    // Everything up to the opposite translation is drawn 32 units higher. The two must stay
    // paired, or the description box and all later drawing would shift too.
    gfx::Translate(0.0f, -32.0f, 0.0f);
    draw::Image(top, 400.0f, 122.0f);
    draw::Image(group.Image(CFI_HEADER), 427.0f, 92.0f);
    const float midTop = 122.0f + static_cast<float>(top->GetHeight());
    // Each row adds 52 units, matching the button spacing. Three rows make a middle 156 high, with
    // buttons at 164, 216 and 268.
    const float midBottom = midTop + 52.0f * rows;
    draw::ImagePart(group.Image(CFI_BASEMID), 400.0f, midTop, 966.0f, midBottom, 0.0f, 1.0f);
    draw::Image(group.Image(CFI_BASEBOT), 400.0f, midBottom);
    for(int i = 0; i < rows; i++) draw::Image(group.Image(CFI_BUTTON), 457.0f, 164.0f + 52.0f * i);
    gfx::Translate(0.0f, 32.0f, 0.0f);
    if(withDescriptionBox) draw::Image(group.Image(CFI_DESCRIPTIONBOX));
    return 169.0f;
}

void AdventureMenu::RenderCampfireMenu()
{
    if(!mAssetsReady) return;
    const AdvMenuCampfireVars& cf = mCampfire;
    const AdvMenuAssetGroup& group = mAssets[AM_ASSETS_CAMPFIRE];
    AmberFont* header = group.Font(0);
    AmberFont* mainFont = group.Font(1);
    // Tests the timer instead of whether a service is open, so the grid stays visible while it
    // fades out behind a service screen.
    if(cf.mOpenTimer > 0)
    {
        // The timer runs from 0 to 10, so 5 gives an alpha of 0.5.
        const float alpha = cf.mOpenTimer / 10.0f;
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        draw::Image(group.Image(CFI_HEADER), 427.0f, 45.0f);
        draw::Text(header, 683.0f, 57.0f, 8, "Campfire Menu");

        // Opacity follows the timer linearly while this value eases out, yet both start and finish
        // together.
        const float ease = EasingFunction::QuadraticOut(static_cast<float>(cf.mOpenTimer), 10.0f);
        RenderIconGrid(cf.mEntries, cxCampfireEntries, group, CFI_ICO_FRAME, CFI_ICO_FIRST, ease, alpha, cxCentreX,
                       cxCentreY);

        // Set again because drawing the icon grid may leave another colour in the mixer.
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        draw::Image(group.Image(CFI_DESCRIPTIONBOX));
        // Drawing cannot rely on an update having corrected the cursor first, so it falls back to
        // entry 0 by itself.
        const int cursor = (cf.mCursor >= 0 && cf.mCursor < cxCampfireEntries) ? cf.mCursor : 0;
        draw::Text(header, 683.0f, 532.0f, 8, kEntries[cursor].mTitle);
        RenderLineBounded(316.0f, 575.0f, 746.0f, mainFont, kEntries[cursor].mDescription);
        // Without this the service screens below would inherit the grid's fade.
        QuillmossColor::ClearMixer();
    }
    // The service screens over the grid, whatever its fade.
    RenderFormsMenu();
    RenderFormsSubMenu();
    RenderFileSelection();
    RenderChatMenu();
    RenderReliveMode();
    RenderWarpMode();
    RenderCostumeMenu();
    RenderCostumeMenuSub();
    if(mRelive.mIsSkillbookMode) RenderSkillbookMode();
}

// ---- Rest ------------------------------------------------------------------------------------------
void AdventureMenu::ExecuteRest()
{
    // Field enemies leave; the level spawns them anew below.
    EntityManager* entities = EntityManager::Fetch();
    AmberLinkedList* list = entities ? entities->GetEntityList() : nullptr;
    if(list)
    {
        // Enemies are collected first and removed afterwards. Removing slot 2 during the walk
        // would move the old slot 3 into its place, and the loop would step past it.
        std::vector<RootEntity*> leaving;
        for(int i = 0; i < list->GetListSize(); i++)
        {
            RootEntity* entity = static_cast<RootEntity*>(list->GetElementBySlot(i));
            // The type test must come before the cast, which is valid only for tilemap actors.
            if(entity && entity->IsOfType(kTypeTilemapActor) && static_cast<TilemapActor*>(entity)->IsEnemy("Any"))
                leaving.push_back(entity);
        }
        for(RootEntity* entity : leaving) list->RemoveElementP(entity);
    }
    // The order matters: the old enemies are already out of the list, so the removal cannot take
    // the new ones, and the destroyed record is wiped before anything is spawned.
    AdventureLevel::WipeDestroyedEnemies();
    AdventureLevel* level = AdventureLevel::Fetch();
    if(level) level->SpawnEnemies();
    // Repeated after the spawn, when the new enemies are present; skipped if no pulse has been
    // recorded.
    if(AdventureLevel::xLastIgnorePulse) AdventureLevel::PulseIgnore(AdventureLevel::xLastIgnorePulse);

    AdvCombat* combat = AdvCombat::Fetch();
    if(combat) combat->FullRestoreParty();
    AdventureInventory* inventory = AdventureInventory::Fetch();
    // Sets the charges to the maximum outright, so resting twice gives no more than resting once.
    if(inventory) inventory->SetDoctorBagCharges(inventory->GetDoctorBagChargesMax());

    DataLibrary* library = DataLibrary::Fetch();
    // Every variable under this heading is zeroed by a rest, so one placed there needs no code
    // here. The entries are cast without a type test and must all be SysVar.
    AmberLinkedList* resets = library ? library->GetHeading("Root/Variables/Chapter1/RestReset/") : nullptr;
    if(resets)
    {
        for(int i = 0; i < resets->GetListSize(); i++)
        {
            SysVar* variable = static_cast<SysVar*>(resets->GetElementBySlot(i));
            if(variable) variable->mValue = 0.0f;
        }
    }
}
