// How the end of a battle looks: the victory banner and tally panels, the
// defeat (and surrender) images fading to black, the retreat's darkening.
// The timers and stages are advanced by the resolution's own update.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/AdvCombat/AdvCombatScreenLayout.h"
#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>

using namespace advcombat;
using namespace advcombat::layout;

namespace
{
// Draws one frame of a battle's outcome from the sequence, stage and timer in mResolution, which
// the drawing only reads. RenderResolution picks the outcome, and RenderVictory turns stage and
// timer into a fraction p for the banner and the three panels. At p = 0 a part is at the start of
// its slide, and at p = 1 it is in its resting place. Colour mixer, scale and stencil are shared
// drawing state, so each routine that changes one puts it back before later drawing.
constexpr const char* cxVictoryWord = "VICTORY!";

float QuadOut(int timer, float length) { return EasingFunction::QuadraticOut(static_cast<float>(timer), length); }
}

void AdvCombat::RenderResolution()
{
    switch(mResolution.mResolutionSequence)
    {
    case ADVCOMBAT_RESOLUTION_VICTORY: RenderVictory(); break;
    case ADVCOMBAT_RESOLUTION_DEFEAT:
    case ADVCOMBAT_RESOLUTION_SURRENDER: RenderDefeat(); break;
    case ADVCOMBAT_RESOLUTION_RETREAT: RenderRetreat(); break;
    default: break;
    }
}

void AdvCombat::RenderVictory()
{
    AmberBitmap::DrawFullBlack(0.75f);
    const int stage = mResolution.mResolutionStage;
    const int timer = mResolution.mResolutionTimer;
    // One fraction drives all three panels: drops slide in from the left, the doctor panel from
    // below, experience from the right.
    auto panels = [this](float p) {
        RenderVictoryDrops(p);
        RenderVictoryDoctor(p);
        RenderExpBars(p);
    };
    switch(stage)
    {
    case 0:
    {
        // Only the banner fades in, over about four ticks; the mixer is cleared before the letters
        // so they draw at full strength.
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, QuadOut(timer, 4.2f));
        draw::Image(mResources.rImages[ACI_BANNER_BIG]);
        QuillmossColor::ClearMixer();
        const int letters = VictoryLettersShown(timer);
        AmberFont* font = mResources.rFonts[ACF_HEADER];
        if(letters > 0 && font)
        {
            // Eight letters plus a terminator. The zero fill ends any prefix, so letters must not
            // exceed 8.
            char shown[9] = {};
            std::copy(cxVictoryWord, cxVictoryWord + letters, shown);
            // The left edge comes from the width of the whole word, so letters already shown stay
            // put as more appear.
            draw::Text(font, cxCentreX - 0.5f * font->GetTextWidth(cxVictoryWord), 262.0f, AMFONT_CENTER_Y, shown);
        }
        break;
    }
    case 1: RenderVictoryBanner(QuadOut(timer, 30.0f)); break;
    case 2:
        RenderVictoryBanner(1.0f);
        panels(QuadOut(timer, 30.0f));
        break;
    case 3:
        RenderVictoryBanner(1.0f);
        panels(1.0f);
        break;
    case 4:
    {
        // Stage 4 plays the entrance backwards for the panels (p runs from 1 to 0) while the
        // banner leaves upwards.
        const float q = QuadOut(timer, 30.0f);
        {
            // The inner braces end this shift before the panels are drawn, so only the banner
            // moves up.
            draw::Shift up(0.0f, -110.0f * q);
            RenderVictoryBanner(1.0f);
        }
        panels(1.0f - q);
        break;
    }
    default: break;
    }
}

void AdvCombat::RenderVictoryBanner(float p)
{
    draw::Image(mResources.rImages[ACI_BANNER_BACK], 0.0f, -160.0f * (1.0f - p));
    // The banner shrinks from full to half size. Positions are divided by s because the scale
    // multiplies them again: at p = 1, c is twice cxCentreX and lands back on the centre, and the
    // word's y of -140 + 262 = 122 shows at 61.
    const float s = 1.0f - 0.5f * p;
    const float c = cxCentreX / s;
    const float y = -140.0f * p;
    gfx::Scale(s, s);
    AmberBitmap* banner = mResources.rImages[ACI_BANNER_BIG];
    if(banner) banner->Draw(c - 0.5f * banner->GetTrueWidth(), y);
    AmberFont* font = mResources.rFonts[ACF_HEADER];
    draw::Text(font, c - 0.5f * draw::TextWidth(font, cxVictoryWord), y + 262.0f, AMFONT_CENTER_Y, cxVictoryWord);
    // Undoes the scale by its reciprocal; s stays between 0.5 and 1 for p in 0..1, so the division
    // is sound.
    gfx::Scale(1.0f / s, 1.0f / s);
}

void AdvCombat::RenderVictoryDrops(float p)
{
    draw::Shift left(-650.0f * (1.0f - p), 0.0f);
    draw::Image(mResources.rImages[ACI_DROP_FRAME]);
    AmberFont* font = mResources.rFonts[ACF_PLATINA];
    const int centred = AMFONT_CENTER_X | AMFONT_CENTER_Y;
    draw::Text(font, 453.0f, 193.0f, centred, "Platina");
    draw::Text(font, 453.0f, 339.0f, centred, "Items");
    AdventureInventory* inventory = AdventureInventory::Fetch();
    const int platina = inventory ? inventory->GetPlatina() : 0;
    // A reward of at least 1 is shown beside the current amount, as in "120 + 30"; otherwise the
    // amount stands alone.
    const int remainder = mResolution.mRewards[ADVCOMBAT_REWARD_PLATINA];
    if(remainder < 1) draw::Number(font, 453.0f, 262.0f, centred, "%i", platina);
    else draw::Number(font, 453.0f, 262.0f, centred, "%i + %i", platina, remainder);

    AmberFont* names = mResources.rFonts[ACF_VICITEM];
    RecordList& displays = mResolution.mVictoryItemDisplays;
    float y = 366.0f;
    for(int i = 0; i < displays.GetListSize(); i++, y += 24.0f)
    {
        auto* item = static_cast<AdvVictoryItemPack*>(displays.GetElementBySlot(i));
        // Each item fades in on its own timer over 15 ticks, so 5 ticks give a third of full
        // opacity.
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f,
                                 EasingFunction::Linear(static_cast<float>(item->mDisplayTimer), 15.0f));
        draw::Image(item->rIcon, 320.0f, y);
        draw::Text(names, 344.0f, y, 0, item->rItemName);
    }
    QuillmossColor::ClearMixer();
}

void AdvCombat::RenderVictoryDoctor(float p)
{
    draw::Shift down(0.0f, 100.0f * (1.0f - p));
    draw::Image(mResources.rImages[ACI_DOCTOR_BACK]);
    AdventureInventory* inventory = AdventureInventory::Fetch();
    const int charges = inventory ? inventory->GetDoctorBagCharges() : 0;
    // The floor of 1 keeps the division below from dividing by zero, also when there is no
    // inventory.
    const int maximum = inventory ? std::max(1, inventory->GetDoctorBagChargesMax()) : 1;
    const float share = std::clamp(static_cast<float>(charges) / maximum, 0.0f, 1.0f);
    RenderPercent(share, 1.0f, mResources.rImages[ACI_DOCTOR_FILL]);
    draw::Image(mResources.rImages[ACI_DOCTOR_FRAME]);
    AmberFont* font = mResources.rFonts[ACF_DOCTOR];
    const int remainder = mResolution.mRewards[ADVCOMBAT_REWARD_DOCTOR];
    if(remainder < 1) draw::Number(font, 620.0f, 689.0f, AMFONT_CENTER_X, "%i", charges);
    else draw::Number(font, 620.0f, 689.0f, AMFONT_CENTER_X, "%i + %i", charges, remainder);
}

void AdvCombat::RenderExpBars(float p)
{
    draw::Shift right(700.0f * (1.0f - p), 0.0f);
    AmberBitmap** images = mResources.rImages;
    AmberFont* levelFont = mResources.rFonts[ACF_PLATINA];
    AmberFont* font = mResources.rFonts[ACF_EXP];
    for(int i = 0; i < mParty.mrActiveParty.GetListSize(); i++)
    {
        auto* member = static_cast<AdvCombatEntity*>(mParty.mrActiveParty.GetElementBySlot(i));
        draw::Shift row(0.0f, 142.0f * i);
        const int missing = member->GetXPToNextLevel();
        const int width = member->GetXPToNextLevelMax();
        // -1 marks a member with no further level: the bar is full and reads "MAX". Otherwise 30
        // missing of 120 fills 0.75, and a width of 0 leaves it empty.
        const bool atLast = missing == -1;
        float share = 0.0f;
        if(atLast) share = 1.0f;
        else if(width > 0) share = 1.0f - static_cast<float>(missing) / width;

        draw::Image(images[ACI_EXP_FRAME_BACK]);
        RenderPercent(share, 1.0f, images[ACI_EXP_FRAME_FILL]);
        draw::Image(images[ACI_EXP_FRAME_FRONT]);
        if(atLast) draw::Text(levelFont, 1031.0f, 197.0f, AMFONT_CENTER_X | AMFONT_CENTER_Y, "MAX");
        else draw::Number(levelFont, 1031.0f, 197.0f, AMFONT_CENTER_X | AMFONT_CENTER_Y, "%i", member->GetLevel() + 1);

        AmberBitmap* portrait = member->GetCombatPortrait();
        if(portrait && images[ACI_EXP_FRAME_MASK])
        {
            float u, v;
            member->GetUIRenderPosition(7, u, v);
            // Each member gets a stencil value of their own, starting at 1, so a portrait shows
            // only inside its own mask and not in another row's.
            DisplayManager::ActivateMaskRender(i + 1);
            images[ACI_EXP_FRAME_MASK]->Draw();
            DisplayManager::ActivateStencilRender(i + 1);
            portrait->DrawScaled(u, v, 0.5f, 0.5f);
            DisplayManager::DeactivateStencilling();
        }

        // The ADVCOMBAT_REWARD_TOTALS offset reads a separate entry from the plain JP index.
        draw::Number(font, 806.0f, 105.0f, 0, "JP: +%i",
                     mResolution.mRewards[ADVCOMBAT_REWARD_JP + ADVCOMBAT_REWARD_TOTALS]);
        // Without this, a member at the last level would show "Next: -1".
        if(atLast) continue;
        const int xpLeft = mResolution.mRewards[ADVCOMBAT_REWARD_XP];
        if(xpLeft > 0) draw::Number(font, 806.0f, 152.0f, 0, "EXP: %i + %i", member->GetXP(), xpLeft);
        else draw::Number(font, 806.0f, 152.0f, 0, "EXP: %i", member->GetXP());
        if(member->HasLevelledUp()) draw::Text(font, 806.0f, 168.0f, 0, "Level Up!");
        else draw::Number(font, 806.0f, 168.0f, 0, "Next: %i", missing);
    }
}

void AdvCombat::RenderDefeat()
{
    const int timer = mResolution.mResolutionTimer;
    if(timer < 90) AmberBitmap::DrawFullBlack(0.75f + 0.25f * QuadOut(timer, 90.0f));
    else AmberBitmap::DrawFullBlack(1.0f);
    // From tick 90 all six pieces stay up over full black.
    const int pieces = timer < 90 ? DefeatPiecesShown(timer) : 6;
    for(int i = 0; i < pieces; i++) draw::Image(mResources.rImages[ACI_DEFEAT_0 + i]);
    // Drawn last so that it covers the pieces too, starting clear at tick 135 and reaching black
    // 45 ticks later.
    if(timer >= 135) AmberBitmap::DrawFullBlack(QuadOut(timer - 135, 45.0f));
}

void AdvCombat::RenderRetreat()
{
    // Starts from the same 0.75 darkness as the other outcomes and closes to full black over 30
    // ticks.
    AmberBitmap::DrawFullBlack(0.75f + 0.25f * QuadOut(mResolution.mResolutionTimer, 30.0f));
}
