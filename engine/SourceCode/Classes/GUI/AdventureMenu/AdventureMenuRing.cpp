// The pause menu's main ring: eight buttons around the centre, the party's
// money and materials, and a strip with every party member.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// Spacing and centre of the ring, in screen units. The centre is used twice, for laying out the
// buttons and as the point they slide out from, so both uses must agree.
constexpr float cxPitch = 136.6f;
constexpr float cxCentreX = 683.0f;
constexpr float cxCentreY = 307.2f;

// Ring buttons on the layout grid: column, row.
const int kButtonCells[8][2] = {{3, 3}, {3, 2}, {2, 3}, {2, 2}, {4, 3}, {3, 4}, {4, 2}, {2, 4}};

const char* const kTitles[8] = {"Inventory",       "Equipment", "Doctor Bag", "Status",
                                "Skills and Jobs", "Map",       "Options",    "Quit or Reset"};
const char* const kDescriptions[8] = {
    "Shows all the items you've collected on your adventure, including those equipped.",
    "Change which party member is wearing what. Allows socketing of gems.",
    "Use your doctor bag to heal party members. The doctor bag recharges after combat based on how quickly you "
    "defeat enemies.",
    "Show current status, including equipment, resistances, and experience.",
    "Change character jobs, purchase new skills, and equip skills to free slots.",
    "Review the are map.",
    "Configure the game option.",
    "Exit to the main menu, or quit the program."};

// Catalyst rows: label, kind, bonus format.
struct CatalystRow
{
    // The kind is the inventory's index for the catalyst and does not follow display order: Acc is
    // kind 4 but is listed before Evd, kind 3. Use mKind for inventory calls, not the row number.
    const char* mLabel;
    int mKind;
    const char* mBonus;
};
const CatalystRow kCatalystRows[6] = {{"HP:", 0, "+%i HP"},   {"Atk:", 1, "+%i Atk"}, {"Ini:", 2, "+%i Ini"},
                                      {"Acc:", 4, "+%i Acc"}, {"Evd:", 3, "+%i Evd"}, {"Skl:", 5, "+%i Skl"}};
const char* const kAdamantiteLabels[6] = {"Powder", "Flakes", "Shards", "Pieces", "Chunks", "Ore"};

int CatalystCount(AdventureInventory* inventory, int kind) { return inventory ? inventory->GetCatalystCount(kind) : 0; }
// A missing inventory counts as a bonus of 0, which RenderMainMenu leaves undrawn.
int CatalystBonus(AdventureInventory* inventory, int kind)
{
    return inventory ? inventory->ComputeCatalystBonus(kind) : 0;
}

// Crops the bar instead of squeezing it: the right edge and the picture's right texture limit
// shrink by the same fraction. A fill 100 wide at 0.4 shows its left 40 units at normal scale. At
// zero or below nothing is drawn.
void DrawFilledBar(AmberBitmap* fill, float x, float fraction)
{
    if(!fill || fraction <= 0.0f) return;
    const float left = x + fill->GetXOffset();
    const float top = static_cast<float>(fill->GetYOffset());
    draw::ImagePart(fill, left, top, left + fill->GetWidth() * fraction, top + fill->GetHeight(), 0.0f, fraction);
}
} // namespace

// An index outside 0 to 7 gives null, so callers need to check before using the text.
const char* AdventureMenu::GetRingTitle(int button) { return button >= 0 && button < 8 ? kTitles[button] : nullptr; }
const char* AdventureMenu::GetRingDescription(int button)
{
    return button >= 0 && button < 8 ? kDescriptions[button] : nullptr;
}

// Runs on each return to the ring, but lays out the buttons just once. The cursor goes back to the
// first button each time, while the button positions and links are kept.
void AdventureMenu::SetToMainMenu()
{
    mBase.mCursor = 0;
    mMode = AM_MODE_BASE;
    if(mBase.mIsBuilt) return;
    mBase.mIsBuilt = true;
    // The grid is indexed column first, and -1 marks an empty cell. The buttons use columns and
    // rows 2 to 4, so the outer cells stay empty.
    int grid[7][7];
    for(auto& column : grid)
        for(int& cell : column) cell = -1;
    for(int i = 0; i < 8; i++) grid[kButtonCells[i][0]][kButtonCells[i][1]] = i;
    advmenu::LinkGrid(grid, mBase.mButtons, cxPitch, cxCentreX, cxCentreY);
}

// Returns true when the ring was the active screen and took this tick's input, even if no key was
// pressed. The fade is stepped before the early return so that the ring can fade out while another
// screen has control.
bool AdventureMenu::UpdateMainMenu(bool handled)
{
    if(mMode == AM_MODE_BASE && mIsVisible)
    {
        if(mBase.mFade < 15) mBase.mFade++;
    }
    else if(mBase.mFade > 0)
    {
        mBase.mFade--;
    }
    if(mMode != AM_MODE_BASE || !mIsVisible || handled) return false;

    // The cursor indexes the title and description tables without a check when drawn, so a stray
    // value is put back to 0 first.
    if(mBase.mCursor < 0 || mBase.mCursor > 7) mBase.mCursor = 0;
    StepGridCursor(mBase.mButtons, 8, mBase.mCursor);

    for(int i = 0; i < 8; i++)
    {
        // mIndex serves here as a highlight timer from 0 to 10, which RenderIconGrid turns into
        // size and brightness. The button just left shrinks over ten ticks while the new one
        // grows.
        int& timer = mBase.mButtons[i].mIndex;
        if(i == mBase.mCursor)
        {
            if(timer < 10) timer++;
        }
        else if(timer > 0)
        {
            timer--;
        }
    }

    if(Pressed("Activate"))
    {
        AdvCombat* combat = AdvCombat::Fetch();
        // The case numbers follow the order of kTitles and kDescriptions, and of the icons drawn
        // from BASE_ICO_FIRST; a change to one must be made in all.
        switch(mBase.mCursor)
        {
        case 0:
            SetToItemsMenu();
            Sound("Menu|Select");
            break;
        case 1:
            SetToEquipMenu();
            Sound("Menu|Select");
            break;
        case 2:
            SetToHealMode();
            Sound("Menu|Select");
            break;
        case 3:
            // The status screen opens on party slot 0, so with an empty party or no member there
            // the press is ignored without a sound.
            if(combat && combat->GetActivePartyCount() > 0 && combat->GetActiveMemberI(0))
            {
                AdvCombatEntity* member = combat->GetActiveMemberI(0);
                mStatus.mAbilityCount = ComputeAbilityCursorMax(member->GetAbilityList());
                SetStatusCharacter(0);
                mMode = AM_MODE_STATUS;
                Sound("Menu|Select");
            }
            break;
        case 4:
            SetToSkillsMode();
            Sound("Menu|Select");
            break;
        case 5:
            // With no map to show the ring stays active and plays the failure sound.
            if(HasMapToShow())
            {
                InitializeMapMode();
                Sound("Menu|Select");
            }
            else
            {
                Sound("Menu|Failed");
            }
            break;
        case 6:
            SetToOptionsMode();
            Sound("Menu|Select");
            break;
        case 7:
            SetToQuitMenu();
            Sound("Menu|Select");
            break;
        default: break;
        }
    }
    else if(Pressed("Cancel") && !mStartedHidingThisTick)
    {
        // Reached only while mStartedHidingThisTick is clear. CloseCampfireScreen sets that flag,
        // so a Cancel that has just closed a campfire screen is not taken again here as a second
        // request to hide.
        Hide();
        Sound("Menu|ChangeHighlight");
    }
    return true;
}

void AdventureMenu::RenderMainMenu()
{
    if(!mAssetsReady) return;
    // Drawn before the alpha test because the ring fades out in quit mode: once its alpha reaches
    // 0 the function returns, and the dialog must still appear.
    if(mMode == AM_MODE_QUIT) RenderQuitMenu();
    // Multiplies the ring's own fade by that of the whole menu, so either can hide it. With mFade
    // at 9 and mOpenFade at 10, alpha is 0.6 times 0.667, or about 0.4.
    const float alpha = (mBase.mFade / 15.0f) * (mOpenFade / 15.0f);
    if(alpha <= 0.0f) return;
    const AdvMenuAssetGroup& base = mAssets[AM_ASSETS_BASE];
    AmberFont* header = base.Font(BASE_FONT_HEADER);
    AmberFont* mainline = base.Font(BASE_FONT_MAINLINE);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);

    draw::Image(base.Image(BASE_HEADER), 427.0f, 45.0f);
    draw::Text(header, 683.0f, 57.0f, 8, "Pause Menu");
    for(int image : {BASE_FOOTER, BASE_INVENTORYBACKS, BASE_INVENTORYBANNERS, BASE_PLATINABANNER})
        draw::Image(base.Image(image));

    AdventureInventory* inventory = AdventureInventory::Fetch();
    AmberBitmap* platinaText = base.Image(BASE_PLATINATEXT);
    // The number is placed by the offsets of a picture that is not itself drawn here; moving that
    // picture's offsets moves the text.
    draw::Number(header, static_cast<float>(platinaText->GetXOffset()), static_cast<float>(platinaText->GetYOffset()),
                 0, "Platina: %i", inventory ? inventory->GetPlatina() : 0);

    const float lineH = mainline->GetTextHeight() + 2.0f;
    draw::Text(header, 1251.0f, 104.0f, 0x18, "Adamantite");
    for(int i = 0; i < 6; i++)
    {
        // Adding the row to BASE_ADM_FIRST relies on the six adamantite images having consecutive
        // ids in the same order as the labels.
        draw::Image(base.Image(BASE_ADM_FIRST + i), 1146.0f, 153.0f + i * lineH);
        draw::Text(mainline, 1166.0f, 150.0f + i * lineH, 0, kAdamantiteLabels[i]);
        draw::Number(mainline, 1356.0f, 150.0f + i * lineH, 0x20, "%3i", inventory ? inventory->GetAdamantite(i) : 0);
    }

    draw::Text(header, 1251.0f, 377.0f, 0x18, "Catalysts");
    int collected = 0;
    for(int k = 0; k < 6; k++)
    {
        const float y = 420.0f + k * lineH;
        const int count = CatalystCount(inventory, kCatalystRows[k].mKind);
        const int bonus = CatalystBonus(inventory, kCatalystRows[k].mKind);
        collected += count;
        draw::Text(mainline, 1146.0f, y, 0, kCatalystRows[k].mLabel);
        draw::Number(mainline, 1216.0f, y, 0x20, "%i", count);
        if(bonus > 0) draw::Number(mainline, 1280.0f, y, 0, kCatalystRows[k].mBonus, bonus);
    }
    draw::Number(mainline, 1146.0f, 420.0f + 7 * lineH, 0, "Collected: %i / %i", collected, xCatalystTotal);

    // The buttons slide out from the centre as the ring fades in.
    const float ease = EasingFunction::QuadraticOut(static_cast<float>(mBase.mFade), 15.0f);
    RenderIconGrid(mBase.mButtons, 8, base, BASE_ICO_FRAME, BASE_ICO_FIRST, ease, alpha, cxCentreX, cxCentreY);

    // RenderIconGrid leaves the mixer at the brightness of its last icon, so full white has to be
    // set again before the description is drawn.
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    draw::Image(base.Image(BASE_DESCRIPTIONBOX));
    draw::Text(header, 683.0f, 532.0f, 8, kTitles[mBase.mCursor]);
    RenderLineBounded(316.0f, 575.0f, 746.0f, mainline, kDescriptions[mBase.mCursor]);

    // Party strip.
    AdvCombat* combat = AdvCombat::Fetch();
    const int partyCount = combat ? combat->GetActivePartyCount() : 0;
    // Starts three 192-unit steps to the left, which cancels the placement built into the strip's
    // pictures and text. The first name is centred at -576 + 670 = 94, the second at 286.
    float x = -576.0f;
    for(int i = 0; i < partyCount; i++)
    {
        AdvCombatEntity* member = combat->GetActiveMemberI(i);
        if(!member) continue;
        draw::Image(base.Image(BASE_PORTRAITBACK), x, 0.0f);
        draw::Image(base.Image(BASE_COMBOBAR), x, 0.0f);
        // Each member gets a separate stencil value, starting at 1, so a portrait is confined to
        // its own mask and does not show through a neighbour's.
        DisplayManager::ActivateMaskRender(i + 1);
        draw::Image(base.Image(BASE_PORTRAITMASK), x, 0.0f);
        float px = 0.0f, py = 0.0f;
        member->GetUIRenderPosition(5, px, py);
        if(AmberBitmap* counter = member->GetCounterMask())
        {
            DisplayManager::ActivateCountermaskRender();
            // Uses the same offset as the portrait below, so that the two line up.
            counter->Draw(x + px, py - 45.0f);
        }
        DisplayManager::ActivateStencilRender(i + 1);
        if(AmberBitmap* portrait = member->GetCombatPortrait())
        {
            // In low definition the portrait is drawn at four times its size in both directions,
            // at the same corner.
            if(DisplayManager::xLowDefinitionFlag) portrait->DrawScaled(x + px, py - 45.0f, 4.0f, 4.0f);
            else portrait->Draw(x + px, py - 45.0f);
        }
        // Stencilling has to end before the name and health bars, or they would be clipped to the
        // portrait's mask.
        DisplayManager::DeactivateStencilling();
        draw::Image(base.Image(BASE_NAMEBAR), x, 0.0f);
        draw::Text(header, x + 670.0f, 692.0f, 0x18, member->GetDisplayName());
        draw::Image(base.Image(BASE_HEALTHBARBACK), x, 0.0f);
        DrawFilledBar(base.Image(BASE_HEALTHBARFILL), x, member->GetHealthPercent());
        draw::Image(base.Image(BASE_HEALTHBARFRAME), x, 0.0f);
        draw::Number(mainline, x + 672.0f, 749.0f, 0x18, "%i / %i", member->GetHealth(), member->GetStatistic(0));
        // The level is counted from 0 internally, so a level of 0 is shown as 1.
        draw::Number(mainline, x + 603.0f, 721.0f, 0x18, "%i", member->GetLevel() + 1);
        // The step is taken only after a member is drawn; an empty slot skips it and leaves no gap
        // in the strip.
        x += 192.0f;
    }

    Global* global = Global::Shared();
    if(global && global->mSmallUIFont) draw::Text(global->mSmallUIFont, 0.0f, 0.0f, 0, global->mVersionString);
    QuillmossColor::ClearMixer();
}

// Draws a frame and icon for each entry, with ease moving them from the centre (0) to their places
// (1). It expects a valid frame image and mIndex values from 0 to 10, and leaves the mixer set for
// the caller to reset.
void RenderIconGrid(const GridPackage* packs, int count, const AdvMenuAssetGroup& group, int frameImage, int firstIcon,
                    float ease, float alpha, float centreX, float centreY)
{
    AmberBitmap* frame = group.Image(frameImage);
    // The width alone is used for both directions, so the frame is treated as square.
    const float frameW = static_cast<float>(frame->GetTrueWidth());
    for(int i = 0; i < count; i++)
    {
        const GridPackage& pack = packs[i];
        const float h = EasingFunction::QuadraticInOut(static_cast<float>(pack.mIndex), 10.0f);
        // A resting icon has scale 3 and a fully highlighted one 4.5. At timer 5 the eased value
        // is 0.5, giving scale 3.75 and, below, brightness 0.875.
        const float scale = 3.0f + 1.5f * h;
        // Eases the icon's middle, then steps back half the scaled frame, so that growth spreads
        // evenly around it. With centre 683, a button at 819.6 and ease 0.5, the middle is at
        // 751.3.
        const float left = centreX + (pack.mXPos - centreX) * ease - frameW * scale / 2.0f;
        const float top = centreY + (pack.mYPos - centreY) * ease - frameW * scale / 2.0f;
        const float bright = 0.75f + 0.25f * h;
        QuillmossColor::SetMixer(bright, bright, bright, alpha);
        gfx::Translate(left, top);
        gfx::Scale(scale, scale);
        draw::Image(frame);
        draw::Image(group.Image(firstIcon + i));
        // Undoes the transform in reverse order, scale before translation. Otherwise the next icon
        // would inherit this one's size and position.
        gfx::Scale(1.0f / scale, 1.0f / scale);
        gfx::Translate(-left, -top);
    }
}
