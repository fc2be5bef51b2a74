// The acting character's head-up display: portrait, bars, combo pips, the
// main and secondary ability panels with their cross-fade, the cursor
// highlight and the description window. The inspector draws the same
// portrait, bars and grid for the combatant it shows.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/AdvCombat/AdvCombatScreenLayout.h"
#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DisplayManager.h"

#include <vector>

using namespace advcombat;
using namespace advcombat::layout;

namespace
{
const QuillmossColor cxShieldColour(0.1f, 1.0f, 1.0f, 1.0f);
const QuillmossColor cxAdrenalineColour(0.9f, 0.7f, 0.2f, 1.0f);

// Where the player's cursor highlight stands: the cell under the ability
// cursor, until the highlight eases of its own.
void PlayerHighlightPosition(const CombatPlayerInterface& ui, float& x, float& y)
{
    // The same GridCellX and GridCellY that RenderAbilityGrid uses for its icons, so the
    // highlight's origin falls exactly on the icon of the cell under the cursor.
    x = GridCellX(ui.mAbilityCursorX);
    y = GridCellY(ui.mAbilityCursorY);
}
}

// Draws back to front: ring back, masked portrait, ring, name banner, bars, then the figures. The
// entity is dereferenced without a check, so callers must pass one; RenderPlayerBar returns before
// this when nobody is acting.
void AdvCombat::RenderPortraitAndBars(AdvCombatEntity* entity)
{
    AmberBitmap** images = mResources.rImages;
    draw::Image(images[ACI_MAIN_PORTRAIT_RING_BACK]);
    AmberBitmap* portrait = entity->GetCombatPortrait();
    // With no portrait or no mask the whole stencil block is skipped, and the ring, banner and
    // bars are still drawn.
    if(portrait && images[ACI_MAIN_PORTRAIT_MASK])
    {
        float u, v;
        entity->GetUIRenderPosition(4, u, v);
        DisplayManager::ActivateMaskRender(1);
        images[ACI_MAIN_PORTRAIT_MASK]->Draw();
        // The counter mask goes in with code 0, after the ring mask's code 1 and at the portrait's
        // own position, so the area it covers no longer carries the 1 the portrait is tested
        // against. Drawn before the ring mask it would be overwritten.
        if(entity->GetCounterMask())
        {
            DisplayManager::ActivateMaskRender(0);
            entity->GetCounterMask()->Draw(u, v);
        }
        DisplayManager::ActivateStencilRender(1);
        portrait->Draw(u, v);
        DisplayManager::DeactivateStencilling();
    }
    draw::Image(images[ACI_MAIN_PORTRAIT_RING]);
    draw::Image(images[ACI_MAIN_NAME_BANNER]);
    draw::Text(mResources.rFonts[ACF_ACTING_NAME], 129.0f, 665.0f, AMFONT_CENTER_X | AMFONT_CENTER_Y,
               entity->GetDisplayName());

    draw::Image(images[ACI_HEALTH_BAR_UNDERLAY]);
    RenderPercent(entity->GetHealthPercent(), 1.0f, images[ACI_HEALTH_BAR_HP_FILL]);
    RenderPercent(entity->GetMagicPercent(), 1.0f, images[ACI_HEALTH_BAR_MP_FILL]);
    draw::Image(images[ACI_MAIN_HEALTH_BAR_FRAME]);
    // The casts drop fractions, so a display value of 0.6 counts as 0 and brings neither an
    // overlay nor a number.
    const int shields = static_cast<int>(entity->GetDisplayShield());
    const int adrenaline = static_cast<int>(entity->GetDisplayAdrenaline());
    if(shields > 0 && adrenaline > 0) draw::Image(images[ACI_HEALTH_BAR_MIX]);
    else if(shields > 0) draw::Image(images[ACI_HEALTH_BAR_SHIELD]);
    else if(adrenaline > 0) draw::Image(images[ACI_HEALTH_BAR_ADRENALINE]);

    AmberFont* font = mResources.rFonts[ACF_ALLY_BAR];
    draw::Text(font, 52.0f, 690.0f, 0, "HP");
    // These figures are the entity's current points, while the ally bars and enemy blocks work
    // theirs out from display percentages. Statistic 0 is the maximum for health and statistic 1
    // the maximum for magic.
    draw::Number(font, 79.0f, 690.0f, 0, "%i/%i", entity->GetHealth(), entity->GetStatistic(0));
    draw::Text(font, 52.0f, 711.0f, 0, "MP");
    draw::Number(font, 79.0f, 711.0f, 0, "%i/%i", entity->GetMagic(), entity->GetStatistic(1));
    draw::Text(font, 52.0f, 732.0f, 0, "CP");
    // One pip for each point, 10 apart: three points put pips at x 76, 86 and 96. No upper limit
    // is applied here.
    for(int i = 0; i < entity->GetComboPoints(); i++) draw::Image(images[ACI_CP_PIP], 76.0f + 10.0f * i, 735.0f);

    // Shields on the first row; adrenaline beside them, or on the first row alone.
    if(shields > 0)
    {
        cxShieldColour.SetAsMixer();
        draw::Number(font, 232.0f, 690.0f, 0, "%i", shields);
    }
    if(adrenaline > 0)
    {
        cxAdrenalineColour.SetAsMixer();
        // With 12 shields and 5 adrenaline the 12 stands at y 690 and the 5 at 711; with no
        // shields the 5 moves up to 690.
        draw::Number(font, 232.0f, shields > 0 ? 711.0f : 690.0f, 0, "%i", adrenaline);
    }
    // The tints set above stay in force until cleared, and would colour whatever the caller draws
    // next.
    QuillmossColor::ClearMixer();
}

// Usable abilities are drawn under whatever mixer the caller has set, so the caller must already
// have set white with this same alpha. Empty slots draw nothing and leave the panel frame bare.
void AdvCombat::RenderAbilityGrid(AdvCombatEntity* entity, bool secondary, bool greyUnusable, float alpha)
{
    for(int c = 0; c < 10; c++)
        for(int r = 0; r < 3; r++)
        {
            AdvCombatAbility* ability = secondary ? entity->GetSecondaryBySlot(c, r) : entity->GetAbilityBySlot(c, r);
            if(!ability) continue;
            const bool grey = greyUnusable && !ability->IsUsableNow();
            // Setting the mixer replaces the caller's colour and its alpha together, so the
            // panel's fade has to be repeated here and again when white is restored after the
            // cell.
            if(grey) QuillmossColor::SetMixer(0.5f, 0.5f, 0.5f, alpha);
            const float x = GridCellX(c);
            const float y = GridCellY(r);
            draw::Image(ability->GetIconBack(), x, y);
            draw::Image(ability->GetIconFrame(), x, y);
            draw::Image(ability->GetIcon(), x, y);
            if(grey) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        }
}

// Lines start at y 557 and step by 20, so the third is at 597. The count is not limited to the
// window's height.
void AdvCombat::RenderDescription(const char* name, QuillmossString* const* lines, int count)
{
    draw::Text(mResources.rFonts[ACF_DESCRIPTION_HEADER], 985.0f, 527.0f, AMFONT_CENTER_X | AMFONT_CENTER_Y, name);
    AmberFont* font = mResources.rFonts[ACF_DESCRIPTION];
    for(int i = 0; i < count; i++) draw::Line(lines[i], font, 839.0f, 557.0f + 20.0f * i, 0);
}

void AdvCombat::RenderAbilityDescription(AdvCombatAbility* ability)
{
    // An empty cell under the cursor gives null; the description window then stays on screen
    // without text.
    if(!ability) return;
    // The vector only gathers the ability's own line pointers for the call below and does not own
    // the lines.
    std::vector<QuillmossString*> lines;
    for(int i = 0; i < ability->GetDescriptionLinesTotal(); i++) lines.push_back(ability->GetDescriptionLine(i));
    RenderDescription(ability->GetDisplayName(), lines.data(), static_cast<int>(lines.size()));
}

void AdvCombat::RenderPlayerBar()
{
    AdvCombatEntity* acting = GetActingEntity();
    if(!acting) return;
    AmberBitmap** images = mResources.rImages;
    RenderPortraitAndBars(acting);

    AmberFont* hints = mResources.rFonts[ACF_DESCRIPTION];
    const int g = mInterface.mSecondaryGridFade;
    // Both panels take their visibility, alpha and drop from the one fade value, which keeps the
    // two halves of the cross-fade in step.
    const PanelState main = MainPanel(g);
    if(main.show)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, main.alpha);
        {
            // The inner braces end this shift before the prompt is drawn, so the prompt fades with
            // the panel but does not slide with it.
            draw::Shift down(0.0f, main.drop);
            draw::Image(images[ACI_ABILITY_FRAME_CATALYST]);
            draw::Image(images[ACI_ABILITY_FRAME_CUSTOM]);
            draw::Image(images[ACI_ABILITY_FRAME_MAIN]);
            RenderAbilityGrid(acting, false, true, main.alpha);
        }
        draw::Line(GetPrompt(5), hints, 806.0f, 495.0f, AMFONT_RIGHT);
        QuillmossColor::ClearMixer();
    }
    const PanelState second = SecondaryPanel(g);
    if(second.show)
    {
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, second.alpha);
        {
            draw::Shift down(0.0f, second.drop);
            draw::Image(images[ACI_ABILITY_FRAME_SECOND]);
            RenderAbilityGrid(acting, true, true, second.alpha);
        }
        draw::Line(GetPrompt(4), hints, 261.0f, 495.0f, 0);
        QuillmossColor::ClearMixer();
    }

    float hx, hy;
    PlayerHighlightPosition(mInterface, hx, hy);
    // Drawn after both panels, outside their shifts and with the mixer cleared, so the highlight
    // lies over the icons at full strength and stays in place while a panel slides.
    draw::Image(images[ACI_ABILITY_HIGHLIGHT], hx, hy);

    draw::Image(images[ACI_DESCRIPTION_WINDOW]);
    const int c = mInterface.mAbilityCursorX;
    const int r = mInterface.mAbilityCursorY;
    // The choice follows the grid switch and not the fade value, so the text changes with the
    // switch even while the panels are still cross-fading.
    RenderAbilityDescription(mInterface.mShowSecondaryGrid ? acting->GetSecondaryBySlot(c, r)
                                                           : acting->GetAbilityBySlot(c, r));
}
