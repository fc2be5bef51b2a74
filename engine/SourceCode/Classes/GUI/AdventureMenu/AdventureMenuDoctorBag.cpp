// The pause menu's doctor bag screen: the bag's charges and potency, a
// "Heal All" button and one portrait button per active party member.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Utilities.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// The enumerators are positions in the AM_ASSETS_DOCTOR group, passed straight to g.Font() and
// g.Image(), so a new entry has to keep this order and the group's order in step.
enum DoctorFont
{
    DB_FONT_HEADER,
    DB_FONT_MAIN,
};
enum DoctorImage
{
    DB_BACKBUTTON,
    DB_BARFILL,
    DB_BARFRAME,
    DB_BARHEADER,
    DB_HEALALLBTN,
    DB_MENUBACK,
    DB_MENUHEADERA,
    DB_MENUHEADERB,
    DB_MENUINSET,
    DB_OPTIONSDEACTIVATED,
    DB_PORTRAITBTN,
    DB_PORTRAITMASK,
};

// Pressed this tick, and its opposite not.
bool PressedAlone(const char* control, const char* opposite) { return Pressed(control) && !Pressed(opposite); }
} // namespace

// Cursor value 0 stands for "Heal All", and 1 to n stand for the active party members 0 to n - 1.
// Entering the screen starts on "Heal All".
void AdventureMenu::SetToHealMode()
{
    mMode = AM_MODE_DOCTOR;
    mScreenCursor = 0;
}

// Directions are handled before "Activate", so a move and a press in the same tick act on the new
// place. A "Left" or "Right" that has nowhere to go returns at once, and the rest of the tick's
// keys are then not read.
void AdventureMenu::UpdateHealMode()
{
    AdvCombat* combat = AdvCombat::Fetch();
    const int n = combat ? combat->GetActivePartyCount() : 0;
    int32_t& cursor = mScreenCursor;
    if(PressedAlone("Up", "Down") && cursor > 0)
    {
        cursor = 0;
        Sound("Menu|ChangeHighlight");
    }
    // "Down" leaves "Heal All" even with nobody in the party: the place is
    // then empty, "Activate" there heals no one and "Up" comes back.
    if(PressedAlone("Down", "Up") && cursor == 0)
    {
        cursor = 1;
        Sound("Menu|ChangeHighlight");
    }
    if(PressedAlone("Left", "Right"))
    {
        // Place 1 is the leftmost portrait, so "Left" stops there. "Heal All" lies above the row
        // and is reached with "Up".
        if(cursor <= 1) return;
        cursor = cursor - 1 < 1 ? 1 : cursor - 1;
        Sound("Menu|ChangeHighlight");
    }
    if(PressedAlone("Right", "Left"))
    {
        // With n = 3 the last place is 3. From "Heal All" at 0, "Right" goes to the first portrait
        // if there is one.
        if(cursor >= n) return;
        cursor = cursor + 1 > n ? n : cursor + 1;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Activate"))
    {
        // The bag's sound only for a heal that happened: an empty bag or a
        // party at full health is refused.
        const bool healed = combat && combat->HealFromDoctorBag(cursor - 1);
        Sound(healed ? "Combat|DoctorBag" : "Menu|Failed");
        return;
    }
    if(Pressed("Cancel"))
    {
        mMode = AM_MODE_BASE;
        Sound("Menu|ChangeHighlight");
    }
}

// Without an inventory the bag shows 0 / 0 with an empty bar and 100% potency, and without a
// combat object no portraits are drawn.
void AdventureMenu::RenderHealMode()
{
    if(!mAssetsReady) return;
    const AdvMenuAssetGroup& g = mAssets[AM_ASSETS_DOCTOR];
    AmberFont* header = g.Font(DB_FONT_HEADER);
    AmberFont* main = g.Font(DB_FONT_MAIN);
    AdventureInventory* inventory = AdventureInventory::Fetch();
    AdvCombat* combat = AdvCombat::Fetch();

    AmberBitmap::DrawFullColor(QuillmossColor(0.0f, 0.0f, 0.0f, 0.8f));
    for(int image : {DB_MENUBACK, DB_MENUHEADERA, DB_MENUHEADERB}) draw::Image(g.Image(image));
    draw::Text(header, 685.0f, 146.0f, 0x18, "Heal");

    const int charges = inventory ? inventory->GetDoctorBagCharges() : 0;
    const int maximum = inventory ? inventory->GetDoctorBagChargesMax() : 0;
    float potency = inventory ? inventory->GetDoctorBagPotency() : 1.0f;
    if(potency < 1.0f) potency = 1.0f;
    draw::Image(g.Image(DB_BARHEADER));
    // The cast makes the division a float one, so 3 charges of 4 fill 0.75 of the bar. A maximum
    // of 0 gives an empty bar and avoids dividing by zero.
    AmberBitmap::DrawHorizontalPercent(g.Image(DB_BARFILL), maximum > 0 ? static_cast<float>(charges) / maximum : 0.0f);
    draw::Image(g.Image(DB_BARFRAME));
    draw::Number(main, 685.0f, 373.0f, 0x18, "Doctor Bag: %i / %i", charges, maximum);
    // The cast to int cuts off the fraction, so the added 0.001 keeps a product just below a whole
    // percent from losing one: 1.25 becomes about 125.1 and prints as 125.
    draw::Number(main, 685.0f, 443.0f, 0x18, "Potency: %i%%", static_cast<int>((potency + 0.001f) * 100.0f));

    if(mScreenCursor != 0) QuillmossColor::SetMixer(0.5f, 0.5f, 0.5f, 1.0f);
    draw::Image(g.Image(DB_HEALALLBTN));
    draw::Text(header, 685.0f, 203.0f, 0x18, "Heal All");
    // The mixer colour stays in force until it is cleared, so without this the grey would carry
    // over to the portraits.
    QuillmossColor::ClearMixer();

    const int n = combat ? combat->GetActivePartyCount() : 0;
    for(int i = 0; i < n; i++)
    {
        AdvCombatEntity* member = combat->GetActiveMemberI(i);
        if(!member) break;
        const float x = 116.0f * i;
        // A portrait is dimmed when a different portrait has the cursor. On "Heal All" the whole
        // row stays bright, since each member is a target.
        if(mScreenCursor != i + 1 && mScreenCursor != 0) QuillmossColor::SetMixer(0.5f, 0.5f, 0.5f, 1.0f);
        draw::Image(g.Image(DB_PORTRAITBTN), x, 0.0f);
        if(AmberBitmap* portrait = member->GetCombatPortrait())
        {
            // The mask and the portrait's stencil pass use the same number, i + 6, which differs
            // per member so that one portrait's mask does not serve its neighbour.
            DisplayManager::ActivateMaskRender(i + 6);
            draw::Image(g.Image(DB_PORTRAITMASK), x, 0.0f);
            float px = 0.0f, py = 0.0f;
            member->GetUIRenderPosition(6, px, py);
            gfx::Translate(px + x, py);
            gfx::Scale(0.5f, 0.5f);
            if(AmberBitmap* counter = member->GetCounterMask())
            {
                DisplayManager::ActivateMaskRender(0);
                counter->Draw(0.0f, 0.0f);
            }
            DisplayManager::ActivateStencilRender(i + 6);
            if(DisplayManager::xLowDefinitionFlag) portrait->DrawScaled(0.0f, 0.0f, 4.0f, 4.0f);
            else portrait->Draw(0.0f, 0.0f);
            // Undoes the half scale and then the translation, in the reverse order of applying
            // them, so the next member starts from the original transform.
            gfx::Scale(2.0f, 2.0f);
            gfx::Translate(-(px + x), -py);
            DisplayManager::DeactivateStencilling();
        }
        char health[48];
        snprintf(health, sizeof(health), "%i / %i", member->GetHealth(), member->GetStatistic(0));
        RenderTextToFit(main, 515.0f + x, 332.0f, 77.0f, "%s", health);
        QuillmossColor::ClearMixer();
    }
}
