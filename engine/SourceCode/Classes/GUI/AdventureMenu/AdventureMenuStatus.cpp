// The pause menu's status screen: one party member's portrait, health,
// experience, statistics, equipment and resistances, with an ability panel.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

using namespace advmenu;
namespace draw = advcombat::draw;

namespace
{
// Nothing is drawn when the member or its portrait is null. The member itself supplies the
// position for the given slot, and with the low-definition flag set the bitmap is drawn at 4 times
// its size in both directions from that same position.
void DrawPortrait(AdvCombatEntity* member, int slot)
{
    AmberBitmap* portrait = member ? member->GetCombatPortrait() : nullptr;
    if(!portrait) return;
    float x = 0.0f, y = 0.0f;
    member->GetUIRenderPosition(slot, x, y);
    if(DisplayManager::xLowDefinitionFlag) portrait->DrawScaled(x, y, 4.0f, 4.0f);
    else portrait->Draw(x, y);
}

// Crops the fill instead of squeezing it: the right edge on screen and the right edge within the
// bitmap both move with the fraction. A fill 200 pixels wide at 0.25 shows its left 50 pixels. The
// bitmap's own offsets place it, and a null bitmap or a fraction of 0 or less draws nothing.
void DrawBar(AmberBitmap* fill, float fraction)
{
    if(!fill || fraction <= 0.0f) return;
    const float left = static_cast<float>(fill->GetXOffset());
    const float top = static_cast<float>(fill->GetYOffset());
    draw::ImagePart(fill, left, top, left + fill->GetWidth() * fraction, top + fill->GetHeight(), 0.0f, fraction);
}
} // namespace

int ComputeAbilityCursorMax(AmberLinkedList* list) { return list ? list->GetListSize() : 0; }

void AdventureMenu::LoadStatusMenu() { mAssets[AM_ASSETS_STATUS].Resolve(); }

// The index is stored before the member is looked up, so it changes even when no member is found;
// in that case the mode falls back to AM_MODE_BASE. A found member has its statistics refreshed
// here because RenderStatusMenu just reads them.
void AdventureMenu::SetStatusCharacter(int index)
{
    mStatus.mCharacter = index;
    AdvCombat* combat = AdvCombat::Fetch();
    AdvCombatEntity* member = combat ? combat->GetActiveMemberI(index) : nullptr;
    if(member) member->RefreshStatsForUI();
    else mMode = AM_MODE_BASE;
}

void AdventureMenu::UpdateStatusMenu()
{
    StatusVars& s = mStatus;
    if(s.mInspectorOpen)
    {
        // The slide counts between 0 and 10, one step per tick. It runs down after the panel is
        // closed, which is what lets RenderStatusMenu show it leaving.
        if(s.mInspectorSlide < 10) s.mInspectorSlide++;
    }
    else if(s.mInspectorSlide > 0)
    {
        s.mInspectorSlide--;
    }
    AdvCombat* combat = AdvCombat::Fetch();
    const int n = combat ? combat->GetActivePartyCount() : 0;

    // Left and Right in the same tick are both applied and cancel out. With at most one member,
    // either key ends the tick's input here, before Down, Up and Cancel are read.
    for(int direction : {-1, 1})
    {
        if(!Pressed(direction < 0 ? "Left" : "Right")) continue;
        if(n <= 1) return;
        // Adding n before the second remainder keeps a step to the left in range: from member 0 of
        // 4, (-1 % 4 + 4) % 4 is 3.
        SetStatusCharacter(((s.mCharacter + direction) % n + n) % n);
        AdvCombatEntity* member = combat->GetActiveMemberI(s.mCharacter);
        if(!member) return;
        s.mAbilityCount = ComputeAbilityCursorMax(member->GetAbilityList());
        // The order of the two clamps matters. An empty ability list gives -1 here, and the next
        // line raises it to 0.
        if(s.mInspectorCursor > s.mAbilityCount - 1) s.mInspectorCursor = s.mAbilityCount - 1;
        if(s.mInspectorCursor < 0) s.mInspectorCursor = 0;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Down"))
    {
        // The first press opens the panel on entry 0; further presses step down and stop at the
        // last entry.
        if(!s.mInspectorOpen)
        {
            s.mInspectorOpen = true;
            s.mInspectorCursor = 0;
        }
        else if(s.mInspectorCursor + 1 < s.mAbilityCount)
        {
            s.mInspectorCursor++;
        }
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Up") && s.mInspectorOpen)
    {
        // Up on the top entry closes the panel, mirroring how Down opened it.
        if(s.mInspectorCursor == 0) s.mInspectorOpen = false;
        else s.mInspectorCursor--;
        Sound("Menu|ChangeHighlight");
    }
    if(Pressed("Cancel"))
    {
        if(s.mInspectorOpen) s.mInspectorOpen = false;
        else mMode = AM_MODE_BASE;
        Sound("Menu|ChangeHighlight");
    }
}

void AdventureMenu::RenderStatusMenu()
{
    if(!mAssetsReady) return;
    AdvCombat* combat = AdvCombat::Fetch();
    AdvCombatEntity* member = combat ? combat->GetActiveMemberI(mStatus.mCharacter) : nullptr;
    if(!member) return;
    const AdvMenuAssetGroup& g = mAssets[AM_ASSETS_STATUS];

    AmberBitmap::DrawFullBlack(64.0f / 255.0f);
    draw::Image(g.Image(ST_BACKGROUNDFILL));
    draw::Image(g.Image(ST_BANNERTOP));

    // The centre portrait only: the side masks write no values the side
    // portraits are drawn against.
    DisplayManager::ActivateMaskRender(10);
    draw::Image(g.Image(ST_CHAROVERLAYMASK));
    DisplayManager::ActivateMaskRender(2);
    draw::Image(g.Image(ST_CHAROVERLAYMASKLFT));
    draw::Image(g.Image(ST_CHAROVERLAYMASKRGT));
    // The mask passes have to come first, since the portrait is drawn against the values they
    // wrote. Stencilling ends before the text and bars, which would otherwise be tested against
    // the same masks.
    DisplayManager::ActivateStencilRender(10);
    DrawPortrait(member, 0);
    DisplayManager::DeactivateStencilling();

    AmberFont* equipFont = g.Font(ST_FONT_EQUIPMENT);
    for(int i = 0; i < member->GetEquipmentSlotsTotal(); i++)
    {
        const float y = 268.0f + 45.0f * i;
        const char* slot = member->GetNameOfEquipmentSlot(i);
        draw::Text(equipFont, 540.0f, y, 0, slot);
        AdventureItem* item = slot ? member->GetEquipmentBySlot(slot) : nullptr;
        // A slot without a name is treated like one without an item. The grey mixer is cleared
        // before moving on so that it does not tint the next row.
        if(!item)
        {
            QuillmossColor::cxGrey.SetAsMixer();
            draw::Text(equipFont, 563.0f, y + 18.0f, 0, "(Empty)");
            QuillmossColor::ClearMixer();
            continue;
        }
        draw::Image(item->GetIconImage(), 540.0f, y + 16.0f);
        draw::Text(equipFont, 563.0f, y + 18.0f, 0, item->GetName());
    }

    for(int image : {ST_CHARINFO, ST_NAVBUTTONS, ST_EXPBARFRAME, ST_HEALTHBARFRAME}) draw::Image(g.Image(image));
    AmberFont* header = g.Font(ST_FONT_HEADER);
    draw::Text(header, 102.0f, 18.5f, 0x18, "Back");
    draw::Text(header, 387.0f, 111.0f, 0x18, "Status");
    draw::Text(header, 677.0f, 239.0f, 0x18, "Equipment");
    draw::Text(header, 979.0f, 155.0f, 0x18, "Resistances");
    draw::Text(header, 711.0f, 748.0f, 0x18, "Abilities");
    draw::Text(header, 384.0f, 437.0f, 0x18, member->GetDisplayName());

    draw::Image(g.Image(ST_HEALTHBARUNDER));
    DrawBar(g.Image(ST_HEALTHBARFILL), member->GetHealthPercent());
    // This frame was already drawn with the images above, but the fill has since covered it, so it
    // is drawn again on top.
    draw::Image(g.Image(ST_HEALTHBARFRAME));
    draw::Number(g.Font(ST_FONT_HEALTH), 384.0f, 490.0f, 0x18, "%i/%i", member->GetHealth(),
                 member->GetStatistic(6, 0));

    static const char* const kLabels[5] = {"Attack", "Protection", "Initiative", "Accuracy", "Evade"};
    // Paired with kLabels by position. Index 10 is read again as the first row of the resistance
    // table below, so that value appears twice on the screen.
    static const int kIndices[5] = {6, 10, 7, 8, 9};
    AmberFont* statFont = g.Font(ST_FONT_STATISTIC);
    for(int i = 0; i < 5; i++)
    {
        draw::Image(g.Image(ST_STAT_FIRST + i), 457.0f, 512.0f + 26.0f * i);
        draw::Text(statFont, 297.0f, 508.0f + 26.0f * i, 0, kLabels[i]);
        draw::Number(statFont, 454.0f, 508.0f + 26.0f * i, 0x20, "%i", member->GetStatistic(6, kIndices[i]));
    }

    AmberFont* mainFont = g.Font(ST_FONT_MAIN);
    const int remaining = member->GetXPToNextLevel();
    const int span = member->GetXPToNextLevelMax();
    if(remaining >= 1)
    {
        draw::Number(mainFont, 586.0f, 176.0f, 0, "Exp: %i / %i", member->GetXP(), remaining);
        // With 25 points remaining of a span of 100 the bar is 0.75 full. A span of 0 gives an
        // empty bar instead of a division by zero.
        DrawBar(g.Image(ST_EXPBARFILL), span > 0 ? 1.0f - static_cast<float>(remaining) / span : 0.0f);
    }
    else
    {
        draw::Text(mainFont, 586.0f, 176.0f, 0, "Exp: Maxed");
        draw::Image(g.Image(ST_EXPBARFILL));
    }
    draw::Image(g.Image(ST_EXPBARFRAME));
    // The stored level counts from 0, so level 0 is shown as 1.
    draw::Number(header, 545.0f, 148.0f, 0x18, "%i", member->GetLevel() + 1);

    AmberFont* resFont = g.Font(ST_FONT_RESISTANCE);
    for(int i = 0; i < 13; i++)
    {
        const float y = 186.0f + 23.0f * i;
        draw::Image(g.Image(ST_DAMAGE_FIRST + i), 850.0f, y + 3.0f);
        const int value = member->GetStatistic(6, 10 + i);
        // From 1000 upwards the row shows a word in place of the number and percentage, and is
        // left before the mixer is touched.
        if(value >= 1000)
        {
            draw::Text(resFont, 1100.0f, y, 0x20, "Immune");
            continue;
        }
        // Groups 2 and 5 decide just the colour; the printed number comes from group 6. Bonuses of
        // 5 and -5 add up to 0 and leave the colour as it was.
        const int bonus = member->GetStatistic(2, 10 + i) + member->GetStatistic(5, 10 + i);
        if(bonus > 0) QuillmossColor::SetMixer(0.8f, 0.1f, 0.8f, 1.0f);
        if(bonus < 0) QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
        draw::Number(resFont, 910.0f, y, 0x20, "%i", value);
        // The function's result is taken from 1 before printing, so a result of 0.8 appears as
        // 20%.
        draw::Number(resFont, 1100.0f, y, 0x20, "%0.0f%%", (1.0f - AdvCombatEntity::ComputeResistance(value)) * 100.0f);
        QuillmossColor::ClearMixer();
    }

    if(mStatus.mInspectorSlide > 0)
    {
        // At slide 10 the shift is 0 and the panel is in place. With the usual quadratic ease-out,
        // slide 5 gives 0.75, leaving the panel a quarter of the canvas height lower. The opposite
        // translation afterwards restores the position for later drawing.
        const float shift =
            cxCanvasHeightF * (1.0f - EasingFunction::QuadraticOut(static_cast<float>(mStatus.mInspectorSlide), 10.0f));
        gfx::Translate(0.0f, shift);
        RenderAbilityInspector(member);
        gfx::Translate(0.0f, -shift);
    }
}

// The coordinates are those of the fully open panel. RenderStatusMenu translates the canvas around
// this call, so nothing here needs to know the slide.
void AdventureMenu::RenderAbilityInspector(AdvCombatEntity* member)
{
    if(!member || !mAssetsReady) return;
    const AdvMenuAssetGroup& g = mAssets[AM_ASSETS_STATUS];
    draw::Image(g.Image(ST_ABILITYINSPECTOR));
    draw::Text(g.Font(ST_FONT_HEADER), 359.0f, 42.0f, 8, "Abilities");
    draw::Image(g.Image(ST_SELECT), 0.0f, 0.0f);
}
