// The inspector: a full-screen overlay over a waiting battle that lists the
// combatants, allies first, and shows the selected one's effects,
// statistics, resistances, bars and ability grid.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/AdvCombat/AdvCombatScreenLayout.h"
#include "Classes/GUI/Interface/InterfaceDrawing.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <memory>
#include <vector>

using namespace advcombat;
using namespace advcombat::layout;

namespace
{
// The statistics the inspector's column shows, paired with its icons.
constexpr int cxInspectorStats[8] = {0, 1, 2, 6, 7, 8, 9, 24};
constexpr int cxResistancesTotal = 13;
// Resistance row i shows statistic 10 + i, so the thirteen rows read statistics 10 to 22.
constexpr int cxFirstResistance = 10;

void PlaySound(const char* name)
{
    // Without an audio manager the inspector carries on silently.
    AudioManager* audio = AudioManager::Fetch();
    if(audio) audio->PlaySound(name);
}

// Steps a cursor through 0..count-1, wrapping both ways (0 for none).
int Wrap(int cursor, int count)
{
    // The count test must come first: with an empty list a step up gives cursor -1, and the next
    // test would return count - 1, which is -1 again. With three entries, -1 becomes 2 and 3
    // becomes 0.
    if(count <= 0) return 0;
    if(cursor < 0) return count - 1;
    if(cursor >= count) return 0;
    return cursor;
}

// A null list counts as 0, which Wrap turns into cursor 0, so the effects step needs no null test
// of its own.
int CountOf(AmberLinkedList* list) { return list ? list->GetListSize() : 0; }
}

// The caller owns the returned list and must delete it; the update and render methods hold it in a
// unique_ptr. It is rebuilt on each call, so slots follow the parties as they stand now, and the
// entity cursor is an index into this order.
AmberLinkedList* AdvCombat::BuildInspectorList()
{
    auto* list = new AmberLinkedList(false);
    mParty.mrCombatParty.CloneToList(list);
    mEnemies.mrEnemyCombatParty.CloneToList(list);
    return list;
}

// Leaves the timer alone, so opening again during the slide out continues from the current
// position. The effect and grid cursors are not reset here because entering their modes does that.
// The highlight is placed with 0 ticks, where cursor moves use 10.
void AdvCombat::ActivateInspector()
{
    mScreens.mIsInspectorOpen = true;
    mScreens.mInspectorMode = 0;
    mScreens.mInspectorEntityCursor = 0;
    CalculateHighlightPos(0, 0, 0);
}

// Just drops the flag. UpdateInspector has to keep running afterwards to count the timer down, and
// RenderInspector goes on drawing until the share reaches 0.
void AdvCombat::DeactivateInspector() { mScreens.mIsInspectorOpen = false; }

// Aims the highlight at the place for a mode: 0 is the entity list, 1 the effects, 2 the ability
// grid. The grid position is read from mScreens, not from index, so callers must change the grid
// cursors before calling. When the layout has no place for the request, the highlight keeps its
// earlier target.
void AdvCombat::CalculateHighlightPos(int mode, int index, int ticks)
{
    Rect place;
    if(!InspectorHighlight(mode, index, mScreens.mInspectorGridX, mScreens.mInspectorGridY, place)) return;
    mScreens.mInspectorHighlightPos.MoveTo(place.x, place.y, ticks);
    mScreens.mInspectorHighlightSize.MoveTo(place.w, place.h, ticks);
}

void AdvCombat::UpdateInspector()
{
    CombatScreens& s = mScreens;
    if(s.mIsInspectorOpen)
    {
        // The timer stops at cxInspectorTicks on the way in and at 0 on the way out, so a change
        // of direction halfway runs back from where it stands.
        if(s.mInspectorTimer <= cxInspectorTicks - 1) s.mInspectorTimer++;
    }
    else if(s.mInspectorTimer > 0) s.mInspectorTimer--;
    s.mInspectorHighlightPos.Increment(3);
    s.mInspectorHighlightSize.Increment(3);
    // Input is read past this point, only while open. The timer and the highlight are advanced
    // above it so that the closing slide still plays.
    if(!s.mIsInspectorOpen) return;

    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    std::unique_ptr<AmberLinkedList> list(BuildInspectorList());
    const int total = list->GetListSize();
    auto moved = [&](int mode, int index) {
        CalculateHighlightPos(mode, index, 10);
        PlaySound("Menu|ChangeHighlight");
    };
    auto toList = [&] {
        s.mInspectorMode = 0;
        moved(0, s.mInspectorEntityCursor);
    };
    auto toGrid = [&] {
        s.mInspectorMode = 2;
        s.mInspectorGridX = 0;
        s.mInspectorGridY = 0;
        moved(2, 0);
    };

    // "Up" and "Down" step a cursor through count places, wrapping both ways.
    auto upDown = [&](int& cursor, int count, int mode, bool followIndex) {
        // Up is tested before Down. If both are pressed in one tick the steps cancel out: from 0
        // of 4, Up gives 3 and Down wraps back to 0.
        for(int delta : {-1, +1})
        {
            if(!controls->IsFirstPress(delta < 0 ? "Up" : "Down")) continue;
            cursor = Wrap(cursor + delta, count);
            // The list and effects modes pass their cursor as the highlight index. The grid passes
            // 0, because its place comes from the grid cursors just changed.
            moved(mode, followIndex ? cursor : 0);
        }
    };

    if(s.mInspectorMode == 0)
    {
        upDown(s.mInspectorEntityCursor, total, 0, true);
        if(controls->IsFirstPress("Activate"))
        {
            s.mInspectorMode = 1;
            s.mInspectorEffectCursor = 0;
            moved(1, 0);
        }
        // The mode is tested again because Activate may have changed it just above. This limits a
        // tick to one mode change, and keeps a Cancel pressed together with Jump from closing the
        // inspector.
        if(s.mInspectorMode == 0 && controls->IsFirstPress("Jump")) toGrid();
        if(s.mInspectorMode == 0 && controls->IsFirstPress("Cancel"))
        {
            PlaySound("Menu|Select");
            DeactivateInspector();
        }
    }
    else if(s.mInspectorMode == 1)
    {
        auto* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(s.mInspectorEntityCursor));
        // The effects list belongs to the caller, so the unique_ptr deletes it at the end of the
        // tick. The effects themselves are still used by the combat.
        std::unique_ptr<AmberLinkedList> effects(entity ? GetEffectsReferencing(entity) : nullptr);
        upDown(s.mInspectorEffectCursor, CountOf(effects.get()), 1, true);
        // Both keys go back to the entity list with the same entity selected. The mode test on the
        // next line then ignores a Jump from the same tick.
        if(controls->IsFirstPress("Cancel") || controls->IsFirstPress("Activate")) toList();
        if(s.mInspectorMode == 1 && controls->IsFirstPress("Jump")) toGrid();
    }
    else if(s.mInspectorMode == 2)
    {
        // The grid has 3 rows and 10 columns, and both directions wrap: Left from column 0 lands
        // on column 9, Down from row 2 on row 0.
        upDown(s.mInspectorGridY, 3, 2, false);
        for(int delta : {-1, +1})
        {
            if(!controls->IsFirstPress(delta < 0 ? "Left" : "Right")) continue;
            s.mInspectorGridX = Wrap(s.mInspectorGridX + delta, 10);
            moved(2, 0);
        }
        // Leaving the grid returns to the list; closing the inspector takes another Cancel from
        // there.
        if(controls->IsFirstPress("Cancel") || controls->IsFirstPress("Jump")) toList();
    }
}

// ---- Drawing ---------------------------------------------------------------------------------
void AdvCombat::RenderInspector()
{
    // The share drives both the dimming and the slide. At 0.25 the black is 0.1875 strong, and the
    // two halves stand three quarters of the canvas height away from their final places.
    const float e = InspectorShare(mScreens.mInspectorTimer);
    if(e <= 0.0f) return;
    AmberBitmap::DrawFullBlack(0.75f * e);
    std::unique_ptr<AmberLinkedList> list(BuildInspectorList());
    {
        // The inner block ends the downward shift before the upward one begins; without it the two
        // would overlap while the upper half is drawn.
        draw::Shift down(0.0f, (1.0f - e) * cxCanvasHeightF);
        RenderInspectorLower(list.get());
    }
    draw::Shift up(0.0f, -(1.0f - e) * cxCanvasHeightF);
    RenderInspectorUpper(list.get());
}

void AdvCombat::RenderInspectorUpper(AmberLinkedList* list)
{
    if(!list) return;
    AmberBitmap** images = mResources.rImages;
    AmberFont* heading = mResources.rFonts[ACF_INSPECTOR_HEADING];
    AmberFont* names = mResources.rFonts[ACF_INSPECTOR_NAMES];
    AmberFont* small = mResources.rFonts[ACF_INSPECTOR_EFFECTS];

    draw::Image(images[ACI_INSPECTOR_FRAMES]);
    draw::Text(heading, 573.0f, 9.0f, AMFONT_CENTER_X, "Effects");
    draw::Text(heading, 980.0f, 9.0f, AMFONT_CENTER_X, "Statistics");
    draw::Text(heading, 1218.0f, 9.0f, AMFONT_CENTER_X, "Resistances");
    draw::Line(GetPrompt(2), small, 5.0f, 9.0f, 0);
    draw::Line(GetPrompt(3), small, 5.0f, 30.0f, 0);

    AmberBitmap* inset = images[ACI_INSPECTOR_NAME_INSET];
    // Rows are spaced by the inset's height plus 5. With an inset 40 high the pitch is 45, so row
    // 2 starts at 30 + 90 = 120.
    const float pitch = (inset ? inset->GetHeight() : 0) + 5.0f;
    for(int k = 0; k < list->GetListSize(); k++)
    {
        auto* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(k));
        draw::Image(inset, 0.0f, 30.0f + k * pitch);
        draw::Image(entity->GetTurnIcon(), -17.0f, 53.0f + k * pitch);
        draw::Text(names, 45.0f, 74.0f + k * pitch, 0, entity->GetDisplayName());
    }

    // With no entity at the cursor the three columns stay empty, while the frames, names and
    // highlight are still drawn.
    auto* selected = static_cast<AdvCombatEntity*>(list->GetElementBySlot(mScreens.mInspectorEntityCursor));
    if(selected)
    {
        // Effects: icons at half scale, then the short text, one row per text.
        std::unique_ptr<AmberLinkedList> effects(GetEffectsReferencing(selected));
        float y = 50.0f;
        for(int i = 0; effects && i < effects->GetListSize(); i++)
        {
            auto* effect = static_cast<AdvCombatEffect*>(effects->GetElementBySlot(i));
            AmberBitmap* layers[3] = {effect->GetBackImage(), effect->GetFrameImage(), effect->GetFrontImage()};
            // The layers share one position, so their order matters: back, then frame, then front
            // on top.
            for(AmberBitmap* layer : layers)
                if(layer) layer->DrawScaled(280.0f, y, 0.5f, 0.5f);
            QuillmossString* text = effect->GetStringByTargetID(selected->GetID());
            if(!text) continue;
            text->CrossreferenceImages();
            draw::Line(text, small, 307.0f, y, 0);
            y += 27.0f;
        }

        // The statistics and resistances are spaced by the font's text height, or by 20 when the
        // font is missing.
        const float lineH = small ? static_cast<float>(small->GetTextHeight()) : 20.0f;
        y = 50.0f;
        for(int i = 0; i < 8; i++, y += lineH)
        {
            // Needs eight icon slots in a row, in the same order as cxInspectorStats.
            draw::Image(images[ACI_STAT_ICON_0 + i], 893.0f, y);
            const int value = selected->GetStatistic(cxInspectorStats[i]);
            // Row 2 ends in a slash followed by the turns icon, so its number is aligned to 1047
            // instead of 1065 to leave room for the icon.
            if(i == 2)
            {
                draw::Number(small, 1047.0f, y, AMFONT_RIGHT, "%i/", value);
                draw::Image(images[ACI_TURNS_ICON], 1047.0f, y + 4.0f);
            }
            else draw::Number(small, 1065.0f, y, AMFONT_RIGHT, "%i", value);
        }

        y = 50.0f;
        for(int i = 0; i < cxResistancesTotal; i++, y += lineH)
        {
            draw::Image(images[ACI_DAMAGE_ICON_0 + i], 1091.0f, y + 4.0f);
            const int v = selected->GetStatistic(cxFirstResistance + i);
            // 999 is still shown as a number; 1000 and above read as Immune. The continue skips
            // the two numbers but not the step to the next row, which sits in the loop header.
            if(v > 999)
            {
                draw::Text(small, 1344.0f, y, AMFONT_RIGHT, "Immune");
                continue;
            }
            draw::Number(small, 1125.0f, y, AMFONT_RIGHT, "%i", v);
            // Shows the part that ComputeResistance leaves over: a result of 0.25 is printed as
            // 75%.
            draw::Number(small, 1344.0f, y, AMFONT_RIGHT, "%0.0f%%",
                         (1.0f - AdvCombatEntity::ComputeResistance(v)) * 100.0f);
        }
    }

    const EasingPack2D& pos = mScreens.mInspectorHighlightPos;
    const EasingPack2D& size = mScreens.mInspectorHighlightSize;
    // The highlight takes edges, not a size: x 100 with width 40 gives a right edge of 140. It is
    // drawn last so that it lies over the columns.
    RenderExpandableHighlight(pos.mXCurrent, pos.mYCurrent, pos.mXCurrent + size.mXCurrent,
                              pos.mYCurrent + size.mYCurrent, 4.0f, images[ACI_ABILITY_HIGHLIGHT]);
}

void AdvCombat::RenderInspectorLower(AmberLinkedList* list)
{
    if(!list) return;
    auto* selected = static_cast<AdvCombatEntity*>(list->GetElementBySlot(mScreens.mInspectorEntityCursor));
    if(!selected) return;
    AmberBitmap** images = mResources.rImages;
    RenderPortraitAndBars(selected);
    draw::Image(images[ACI_ABILITY_FRAME_CATALYST]);
    draw::Image(images[ACI_ABILITY_FRAME_CUSTOM]);
    draw::Image(images[ACI_ABILITY_FRAME_MAIN]);
    RenderAbilityGrid(selected, false, false, 1.0f);
    draw::Image(images[ACI_DESCRIPTION_WINDOW]);

    // The description window follows the mode: the ability under the grid cursor, or the chosen
    // effect. In list mode it stays empty.
    if(mScreens.mInspectorMode == 2)
    {
        RenderAbilityDescription(selected->GetAbilityBySlot(mScreens.mInspectorGridX, mScreens.mInspectorGridY));
    }
    else if(mScreens.mInspectorMode == 1)
    {
        std::unique_ptr<AmberLinkedList> effects(GetEffectsReferencing(selected));
        auto* effect = static_cast<AdvCombatEffect*>(effects->GetElementBySlot(mScreens.mInspectorEffectCursor));
        // An effect keeps its description for each target in a pack, so the lookup needs the
        // selected entity's ID.
        AdvCombatEffectTargetPack* pack = effect ? effect->GetTargetPackByID(selected->GetID()) : nullptr;
        if(pack)
        {
            std::vector<QuillmossString*> lines;
            // The vector borrows the line pointers for the length of the call below. With no lines
            // the count passed is 0, and the pointer must then not be read.
            for(int i = 0; i < pack->mDescriptionLinesTotal; i++) lines.push_back(pack->GetDescriptionLine(i));
            RenderDescription(effect->GetDisplayName(), lines.data(), static_cast<int>(lines.size()));
        }
    }
}
