// The combat screen: the interface fonts and images, the introduction, and
// the battle drawn over the adventure level (combatants, enemy status
// blocks, ally bars, turn strip, new-turn banner, target box, player bar,
// animations, floating texts, prediction boxes, title, dialogue, inspector
// and confirmation window).
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/AdvCombat/AdvCombatScreenLayout.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace advcombat
{
// Indexed by the ACF_ constants, so the order must match theirs. A name missing at the end would
// leave a null pointer in its slot.
const char* const cxCombatFontNames[ACF_TOTAL] = {
    "Adventure Combat Header",
    "Adventure Combat Exp",
    "Adventure Combat Platina",
    "Adventure Combat Doctor",
    "Adventure Combat VicItem",
    "Adventure Combat Ally Bar",
    "Adventure Combat Portrait UI",
    "Adventure Combat Acting Name Font",
    "Adventure Combat New Turn Font",
    "Adventure Combat Description Header",
    "Adventure Combat Description",
    "Adventure Combat Confirmation Big",
    "Adventure Combat Confirmation Small",
    "Adventure Combat Target Cluster Selection",
    "Adventure Combat Damage Effect",
    "Adventure Combat Ability Title",
    "Adventure Menu Effect",
    "Adventure Combat Prediction",
    "Adventure Combat Inspector Heading",
    "Adventure Combat Inspector Names",
    "Adventure Combat Inspector Effects",
};

namespace
{
// The images' paths in CombatImage order, made once from the ten groups.
struct ImageGroup
{
    // Takes exactly one %s, which each of the group's names fills in turn.
    const char* pattern;
    std::vector<const char*> names;
};

const std::vector<std::string>& ImagePaths()
{
    static const std::vector<std::string> paths = [] {
        // Slots are counted straight through the groups: AllyBar takes 0 and 1, Defeat 2 to 7,
        // EnemyHealthBar 8 to 13, and so on. Adding, dropping or moving a name shifts the path of
        // each later slot, so the ACI_ constants must change with it. "Mana" stands twice because
        // two neighbouring slots use the same picture; removing the repeat would shift the rest.
        const ImageGroup groups[] = {
            {"Root/Images/AdventureUI/Combat/AllyBar|%s", {"AllyFrame", "AllyPortraitMask"}},
            {"Root/Images/AdventureUI/Combat/Defeat|%s",
             {"Defeat_0", "Defeat_1", "Defeat_2", "Defeat_3", "Defeat_4", "Defeat_5"}},
            {"Root/Images/AdventureUI/Combat/EnemyHealthBar|%s",
             {"EnemyHealthBarEdge", "EnemyHealthBarFill", "EnemyHealthBarFrame", "EnemyHealthBarStun",
              "EnemyHealthBarStunMarker", "EnemyHealthBarUnder"}},
            {"Root/Images/AdventureUI/Combat/Inspector|%s", {"Frames", "Name Inset"}},
            {"%s", {"Root/Images/AdventureUI/StatisticIcons/Turns"}},
            {"Root/Images/AdventureUI/StatisticIcons/%s",
             {"Health", "Mana", "Mana", "Attack", "Initiative", "Accuracy", "Evade", "Terrify"}},
            {"Root/Images/AdventureUI/DamageTypeIcons/%s",
             {"Protection", "Slashing", "Striking", "Piercing", "Flaming", "Freezing", "Shocking", "Crusading",
              "Obscuring", "Bleeding", "Poisoning", "Corroding", "Terrifying"}},
            {"Root/Images/AdventureUI/Combat/PlayerInterface|%s",
             {"AbilityFrameCatalyst",
              "AbilityFrameCustom",
              "AbilityFrameMain",
              "AbilityFrameSecond",
              "AbilityHighlight",
              "CPPip",
              "Descriptionwindow",
              "HealthBarAdrenaline",
              "HealthBarHPFill",
              "HealthBarMPFill",
              "HealthBarMix",
              "HealthBarShield",
              "HealthBarUnderlay",
              "MainHealthBarFrame",
              "MainNameBanner",
              "MainPortraitMask",
              "MainPortraitRing",
              "MainPortraitRingBack",
              "PredictionBox",
              "TargetArrowLft",
              "TargetArrowRgt",
              "TargetBox",
              "TitleBox"}},
            {"Root/Images/AdventureUI/Combat/TurnOrder|%s", {"TurnOrderBack", "TurnOrderCircle", "TurnOrderEdge"}},
            {"Root/Images/AdventureUI/Combat/Victory|%s",
             {"BannerBack", "BannerBig", "DoctorBack", "DoctorFill", "DoctorFrame", "DropFrame", "ExpFrameBack",
              "ExpFrameFill", "ExpFrameFront", "ExpFrameMask"}},
        };
        std::vector<std::string> out;
        char path[256];
        for(const ImageGroup& group : groups)
            for(const char* name : group.names)
            {
                // A path longer than 255 characters would be cut short here and its bitmap would
                // not be found under the intended name.
                snprintf(path, sizeof(path), group.pattern, name);
                out.emplace_back(path);
            }
        return out;
    }();
    return paths;
}
}

// The returned pointer stays valid for the whole run because the strings live in a static vector.
// A slot outside the range gives an empty string and not null, so the result can go straight to a
// lookup or a "%s".
const char* CombatImagePath(int image)
{
    const std::vector<std::string>& paths = ImagePaths();
    return image >= 0 && image < static_cast<int>(paths.size()) ? paths[image].c_str() : "";
}
}

using namespace advcombat;
using namespace advcombat::layout;

namespace
{
// Only the list is checked, so the slot must be in range. Some callers use the result without
// testing it, which relies on the combat lists holding no empty entries.
AdvCombatEntity* EntityAt(AmberLinkedList* list, int slot)
{
    return list ? static_cast<AdvCombatEntity*>(list->GetElementBySlot(slot)) : nullptr;
}

// Back, frame and front of an effect at a point, at a scale.
void DrawEffectIcons(AdvCombatEffect* effect, float x, float y, float scale)
{
    AmberBitmap* parts[3] = {effect->GetBackImage(), effect->GetFrameImage(), effect->GetFrontImage()};
    for(AmberBitmap* part : parts)
        if(part) part->DrawScaled(x, y, scale, scale);
}

}

// ---- Interface resources ---------------------------------------------------------------------
void AdvCombat::Construct()
{
    // Fonts and images are looked up once by slot and the drawing code reads the stored pointers
    // from then on. Without a library each slot is set to null.
    DataLibrary* library = DataLibrary::Fetch();
    // Turns false on the first failed lookup, yet both loops run to the end, so each slot gets a
    // value and each missing image is reported.
    bool all = library != nullptr;
    for(int i = 0; i < ACF_TOTAL; i++)
    {
        // The font lookup names a missing font on its own.
        mResources.rFonts[i] = library ? library->GetFont(cxCombatFontNames[i]) : nullptr;
        if(!mResources.rFonts[i]) all = false;
    }
    for(int i = 0; i < ACI_TOTAL; i++)
    {
        const char* path = CombatImagePath(i);
        mResources.rImages[i] = library ? library->GetBitmap(path) : nullptr;
        if(!mResources.rImages[i])
        {
            fprintf(stderr, "Warning: No combat interface image at %s was found!\n", path);
            all = false;
        }
    }
    mResources.mResourcesResolved = all;

    // The single inline icon that RenderEntityUI refers to as [IMG0] when it writes the shield and
    // adrenaline lines.
    mResources.mShieldLine->AllocateImages(1);
    mResources.mShieldLine->SetImageS(0, 4.0f, "Root/Images/AdventureUI/StatisticIcons/Shields");
    mResources.mAdrenalineLine->AllocateImages(1);
    mResources.mAdrenalineLine->SetImageS(0, 4.0f, "Root/Images/AdventureUI/StatisticIcons/Adrenaline");
}

// Any slot outside the table gives null, as does a font that was not found, so callers have to
// test the result.
AmberFont* AdvCombat::GetCombatFont(int slot) const
{
    return slot >= 0 && slot < ACF_TOTAL ? mResources.rFonts[slot] : nullptr;
}

AmberBitmap* AdvCombat::GetCombatImage(int slot) const
{
    return slot >= 0 && slot < ACI_TOTAL ? mResources.rImages[slot] : nullptr;
}

// ---- Introduction ----------------------------------------------------------------------------
void AdvCombat::UpdateIntroduction()
{
    // True for the first tick only, because the timer is raised further down in the same call. All
    // starting positions are therefore set once.
    if(mScreens.mIntroTimer == 0)
    {
        auto groundY = [](AdvCombatEntity* entity) {
            // Returns the centre height that puts the portrait's lower edge at 670. A portrait 400
            // high gets 470 and, drawn around its centre, spans 270 to 670. Without a portrait the
            // ground line itself is used.
            AmberBitmap* portrait = entity->GetCombatPortrait();
            return portrait ? 670.0f - 0.5f * portrait->GetTrueHeight() : 670.0f;
        };
        for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
        {
            AdvCombatEntity* member = EntityAt(&mParty.mrCombatParty, i);
            const float y = groundY(member);
            // Party members are only placed off screen here; unlike the enemies they are given no
            // walk to a spot in the introduction.
            member->SetIdealPosition(ComputeOffscreenX(true, member->GetCombatPortrait()), y);
            member->MoveToIdealPosition(0);
        }
        const int enemies = mEnemies.mrEnemyCombatParty.GetListSize();
        for(int i = 0; i < enemies; i++)
        {
            AdvCombatEntity* enemy = EntityAt(&mEnemies.mrEnemyCombatParty, i);
            const float y = groundY(enemy);
            enemy->SetIdealPosition(ComputeOffscreenX(false, enemy->GetCombatPortrait()), y);
            // The move with 0 ticks puts the enemy at its off-screen start before the second
            // target is set. Without it the 45-tick walk would begin from wherever the enemy last
            // stood.
            enemy->MoveToIdealPosition(0);
            enemy->SetIdealPosition(ComputeIdealX(false, i, enemies), y);
            enemy->MoveToIdealPosition(45);
            enemy->SetIgnoreMovementForBlocking(true);
        }
    }
    if(mScreens.mIntroTimer < cxIntroTicks) mScreens.mIntroTimer++;
    // Tested after the increment, so the call that reaches the limit also ends the introduction
    // and runs the combat-start scripts. The timer then stays at the limit and another call would
    // run those scripts again, so the caller must stop once mIsIntroduction is false.
    if(mScreens.mIntroTimer >= cxIntroTicks)
    {
        mScreens.mIsIntroduction = false;
        RunAllResponseScripts(advcombat::cxResponseCombatStart);
        fprintf(stderr, "Running job scripts.\n");
    }
}

void AdvCombat::RenderIntroduction()
{
    AmberBitmap::DrawFullBlack(0.75f);
    AmberBitmap* frame = mResources.rImages[ACI_ALLY_FRAME];
    // How far the ally frame reaches from the left edge of the screen, offset included, which
    // tells IntroSlide the distance needed to hide it. It is 0 when the image is missing.
    const float extent = frame ? static_cast<float>(frame->GetXOffset() + frame->GetWidth()) : 0.0f;
    const float s = IntroSlide(mScreens.mIntroTimer, extent);
    {
        // The ally bars slide from the left and the turn strip from the right by the same
        // distance. The braces end this shift before the other begins, so the strip moves by s
        // alone.
        draw::Shift left(-s, 0.0f);
        RenderAllyBars();
    }
    draw::Shift right(s, 0.0f);
    RenderTurnOrder();
}

// ---- The frame -------------------------------------------------------------------------------
void AdvCombat::Render()
{
    // Four cases leave early: no battle, a pulsing level, a running resolution and the
    // introduction. The resolution is tested before the introduction, so it wins if both are set,
    // and each of those two draws its own screen in place of the battle.
    if(!mIsActive) return;
    AdventureLevel* level = AdventureLevel::Fetch();
    if(level && level->IsPulsing()) return;
    if(mResolution.mResolutionSequence != ADVCOMBAT_RESOLUTION_NONE)
    {
        RenderResolution();
        return;
    }
    if(mScreens.mIsIntroduction)
    {
        RenderIntroduction();
        return;
    }
    RebuildEffectReferences();
    RenderVeil();

    // From here on the order of calls is the layering, with later calls covering earlier ones. The
    // party goes first, then the enemies, then the interface.
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++) RenderEntity(EntityAt(&mParty.mrCombatParty, i));
    for(int i = 0; i < mEnemies.mrEnemyCombatParty.GetListSize(); i++)
        RenderEntity(EntityAt(&mEnemies.mrEnemyCombatParty, i));

    RenderAllyBars();
    RenderTurnOrder();
    RenderNewTurn();
    RenderTargetCluster();

    if(mFlow.mPlayerInterfaceTimer > 0)
    {
        // Moves the whole player bar as one piece while it slides in or out. The shifts inside
        // RenderPlayerBar are made within this one. At timer 0 the bar is skipped altogether.
        draw::Shift down(0.0f, PlayerBarDrop(mFlow.mPlayerInterfaceTimer));
        RenderPlayerBar();
    }

    for(int i = 0; i < mAnimations.mCombatAnimations.GetListSize(); i++)
        static_cast<AdvCombatAnimation*>(mAnimations.mCombatAnimations.GetElementBySlot(i))->Render();

    // A separate pass after the animations, so that an effect playing over an enemy does not cover
    // its health and status lines. Party members are left out because RenderAllyBars shows theirs.
    for(int i = 0; i < mEnemies.mrEnemyCombatParty.GetListSize(); i++)
        RenderEntityUI(EntityAt(&mEnemies.mrEnemyCombatParty, i));

    RenderFloatingTexts();
    RenderPredictionBoxes();
    RenderTitle();
    // Dialogue covers the battle, and the inspector and confirmation window come last so that they
    // lie on top of it.
    WorldDialogue* dialogue = WorldDialogue::Fetch();
    if(dialogue) dialogue->Render();
    RenderInspector();
    RenderConfirmation();
}

// ---- Combatants ------------------------------------------------------------------------------
void AdvCombat::RenderEntity(AdvCombatEntity* entity)
{
    // Picks one look and returns: target blink first, then black flash, white flash, knockout, and
    // the plain portrait if none applies. A combatant without a portrait is not drawn.
    if(!entity) return;
    AmberBitmap* portrait = entity->GetCombatPortrait();
    if(!portrait) return;
    // The combat position is the portrait's centre. A portrait of 200 by 400 at (500, 470) is
    // drawn from (400, 270).
    const float x = entity->GetCombatX() - 0.5f * portrait->GetTrueWidth();
    const float y = entity->GetCombatY() - 0.5f * portrait->GetTrueHeight();

    // While the blink timer is at 14 or below, the highlighted cluster's members are drawn at half
    // brightness. The return covers the other combatants too, so flashes and knockouts are not
    // drawn in this phase; above 14 the normal choice below applies.
    if(mTargeting.mIsSelectingTargets && mTargeting.mTargetBlinkTimer <= 14)
    {
        TargetCluster* cluster = GetTargetClusterI(mTargeting.mHighlightedCluster);
        if(cluster && cluster->IsElementInCluster(entity))
        {
            QuillmossColor::SetMixer(0.5f, 0.5f, 0.5f, 1.0f);
            portrait->Draw(x, y);
            QuillmossColor::ClearMixer();
        }
        else portrait->Draw(x, y);
        return;
    }

    if(entity->IsFlashingBlack())
    {
        QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, 1.0f);
        portrait->Draw(x, y);
        QuillmossColor::ClearMixer();
        return;
    }

    // Shared by the two stencil branches. Colour and depth writing, the stencil and the mixer are
    // all global state, so each branch must run this before it returns or the next combatant is
    // drawn wrongly.
    auto endStencil = [] {
        gfx::SetColourWrite(true);
        gfx::SetDepthWrite(true);
        DisplayManager::DeactivateStencilling();
        QuillmossColor::ClearMixer();
    };

    if(entity->GetWhiteFlashTimer() > 0)
    {
        // The timer sets the strength of the white directly: at 15 the silhouette is at full
        // strength, and it weakens as the timer nears 0.
        const float a = EasingFunction::QuadraticInOut(static_cast<float>(entity->GetWhiteFlashTimer()), 15.0f);
        DisplayManager::ActivateMaskRender(10);
        // Colour writing is switched on during the mask pass, so this one draw both shows the
        // portrait and marks its shape in the stencil.
        gfx::SetColourWrite(true);
        portrait->Draw(x, y);
        // From here only pixels marked with code 10 are drawn, which keeps the white inside the
        // portrait's outline.
        DisplayManager::ActivateStencilRender(10);
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
        draw::Silhouette(portrait, x, y);
        endStencil();
        return;
    }

    if(entity->IsKnockingOut())
    {
        const int k = entity->GetKnockoutTimer();
        DisplayManager::ActivateMaskRender(10);
        portrait->Draw(x, y);
        DisplayManager::ActivateStencilRender(10);
        // The knockout has two halves of 20 ticks: white rises from tick 0 to 20, then black rises
        // over it from 20 to 40. At tick 30 the black is halfway through its time, as 30 - 20 =
        // 10.
        if(k < 20)
        {
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, EasingFunction::QuadraticOut(static_cast<float>(k), 20.0f));
            draw::Silhouette(portrait, x, y);
        }
        else
        {
            // Full white is laid down again under the black, so the figure goes from white to
            // black and the portrait does not show through in between.
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
            draw::Silhouette(portrait, x, y);
            QuillmossColor::SetMixer(0.0f, 0.0f, 0.0f, EasingFunction::QuadraticOut(static_cast<float>(k - 20), 20.0f));
            draw::Silhouette(portrait, x, y);
        }
        endStencil();
        return;
    }

    portrait->Draw(x, y);
}

// Draws one enemy's status block at a fixed height, centred on the enemy's x. The bar comes first,
// then the stun figures, then a stack of status lines that grows upwards.
void AdvCombat::RenderEntityUI(AdvCombatEntity* entity)
{
    if(!entity) return;
    float alpha = 1.0f;
    if(entity->IsKnockingOut())
    {
        const int k = entity->GetKnockoutTimer();
        // The block fades out during the first 20 knockout ticks, the white half in RenderEntity,
        // and is gone once the black half begins.
        if(k >= 20) return;
        alpha = 1.0f - EasingFunction::QuadraticOut(static_cast<float>(k), 20.0f);
    }
    AmberFont* numbers = mResources.rFonts[ACF_PORTRAIT_UI];
    AmberBitmap* frame = mResources.rImages[ACI_ENEMY_BAR_FRAME];
    AmberBitmap* fill = mResources.rImages[ACI_ENEMY_BAR_FILL];
    const float X = entity->GetCombatX();
    // The left edge comes from the frame's width, and the other bar parts are placed from it. A
    // missing frame counts as width 0, which puts that edge at the centre.
    const float L = X - 0.5f * (frame ? frame->GetTrueWidth() : 0);
    const float top = cxEnemyBarTop;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);

    draw::Image(mResources.rImages[ACI_ENEMY_BAR_UNDER], L, top);
    const float p = entity->GetDisplayHPPct();
    if(fill && p > 0.0f)
    {
        // Width and image part shrink together, so the fill is cropped and not squeezed: a fill
        // 100 wide at 0.25 shows the first quarter of the image over 25 pixels.
        const float w = static_cast<float>(fill->GetWidth()) * p;
        draw::ImagePart(fill, L + 8.0f, 445.0f, L + 8.0f + w, 445.0f + fill->GetHeight(), 0.0f, p);
    }
    draw::Image(frame, L, top);
    const int maxHP = entity->GetStatistic(0);
    // The current figure is worked out from the same display percentage as the fill, so number and
    // bar agree while the bar is still moving.
    draw::Number(numbers, X, 457.0f, AMFONT_CENTER_X | AMFONT_CENTER_Y, "%i/%i", ShownPoints(maxHP, p), maxHP);

    if(entity->IsStunnable())
    {
        draw::Image(mResources.rImages[ACI_ENEMY_BAR_STUN], L, top);
        // The part up to the slash ends at L + 64 and the limit starts there, so the slash keeps
        // its place whatever the number of digits.
        draw::Number(numbers, L + 64.0f, 464.0f, AMFONT_RIGHT, "%i/", entity->GetDisplayStun());
        draw::Number(numbers, L + 64.0f, 464.0f, 0, "%i", entity->GetStatistic(23));
        // One marker for each point of stun resistance, 12 apart from the bar's left edge.
        for(int i = 0; i < entity->GetStunResist(); i++)
            draw::Image(mResources.rImages[ACI_ENEMY_BAR_STUN_MARKER], L + 12.0f * i, 464.0f);
        draw::Number(numbers, L + 80.0f, 478.0f, AMFONT_RIGHT, "%i", entity->GetStunResistTimer());
    }

    // Status lines upwards from just above the bar.
    AmberFont* lines = mResources.rFonts[ACF_MENU_EFFECT];
    // The first line shown takes 416, the next 392, then 368. Anything skipped uses no height, so
    // with no shields the adrenaline line moves down to 416.
    float y = 416.0f;
    // The two line objects are shared by all enemies, so the text is written just before it is
    // drawn and holds only until the next enemy. The icons are looked up again after SetString
    // because the new text contains the [IMG0] mark.
    auto statusLine = [&](QuillmossString* line, int value) {
        if(value <= 0 || !line) return;
        line->SetString("[IMG0]%i", value);
        line->CrossreferenceImages();
        draw::Line(line, lines, X - 47.0f, y, 0);
        y -= 24.0f;
    };
    statusLine(mResources.mShieldLine.get(), static_cast<int>(entity->GetDisplayShield()));
    statusLine(mResources.mAdrenalineLine.get(), static_cast<int>(entity->GetDisplayAdrenaline()));
    AmberLinkedList* effects = entity->GetEffectRenderList();
    for(int i = 0; effects && i < effects->GetListSize(); i++)
    {
        auto* effect = static_cast<AdvCombatEffect*>(effects->GetElementBySlot(i));
        // The text is asked for by this combatant's ID, since one effect may have several targets.
        // An effect with no text for it is passed over without leaving a gap.
        QuillmossString* text = effect ? effect->GetStringByTargetID(entity->GetID()) : nullptr;
        if(!text) continue;
        text->CrossreferenceImages();
        draw::Line(text, lines, X - 47.0f, y, 0);
        y -= 24.0f;
    }
    QuillmossColor::ClearMixer();
}

// ---- Ally bars and the turn strip ------------------------------------------------------------
void AdvCombat::RenderAllyBars()
{
    AmberFont* font = mResources.rFonts[ACF_ALLY_BAR];
    AmberBitmap* mask = mResources.rImages[ACI_ALLY_PORTRAIT_MASK];
    for(int k = 0; k < mParty.mrCombatParty.GetListSize(); k++)
    {
        AdvCombatEntity* member = EntityAt(&mParty.mrCombatParty, k);
        // Each member's row is the same layout moved down by the pitch, with the first member at
        // 0.
        const float row = cxAllyRowPitch * k;
        draw::Image(mResources.rImages[ACI_ALLY_FRAME], 0.0f, row);

        AmberBitmap* portrait = member->GetCombatPortrait();
        if(portrait && mask)
        {
            float u, v;
            member->GetUIRenderPosition(3, u, v);
            // Each row gets its own stencil code, 2 for the first member and 3 for the second, so
            // a portrait is not drawn through another row's mask. Code 1 is the one the acting
            // character's portrait uses.
            DisplayManager::ActivateMaskRender(2 + k);
            mask->Draw(0.0f, row);
            DisplayManager::ActivateStencilRender(2 + k);
            // The mask sits at the row itself, while the portrait adds the member's own offset for
            // this spot, so each face can be lined up with the opening.
            portrait->Draw(u, v + row);
            DisplayManager::DeactivateStencilling();
        }

        const int maxHP = member->GetStatistic(0);
        const int maxMP = member->GetStatistic(1);
        // As with the enemy bars, the current points come from the display percentages and move
        // along with them.
        draw::Number(font, 178.0f, row + 10.0f, AMFONT_RIGHT, "%i/%i", ShownPoints(maxHP, member->GetDisplayHPPct()),
                     maxHP);
        draw::Number(font, 263.0f, row + 10.0f, AMFONT_RIGHT, "%i/%i", ShownPoints(maxMP, member->GetDisplayMPPct()),
                     maxMP);
        draw::Number(font, 290.0f, row + 10.0f, 0, "x%i", member->GetComboPoints());
        draw::Number(font, 178.0f, row + 25.0f, AMFONT_RIGHT, "%i", static_cast<int>(member->GetDisplayShield()));
        draw::Number(font, 263.0f, row + 25.0f, AMFONT_RIGHT, "%i", static_cast<int>(member->GetDisplayAdrenaline()));

        AmberLinkedList* effects = member->GetEffectRenderList();
        float x = 322.0f;
        for(int i = 0; effects && i < effects->GetListSize(); i++)
        {
            auto* effect = static_cast<AdvCombatEffect*>(effects->GetElementBySlot(i));
            // Effects that do not list this member as a target are skipped, and x only advances
            // after a drawn icon. The shown icons therefore stand at 322, 348, 374 without gaps.
            if(!effect || !effect->IsIDOnTargetList(member->GetID())) continue;
            DrawEffectIcons(effect, x, row + 8.0f, 0.5f);
            x += 26.0f;
        }
    }
}

// The strip hangs from the right edge of the canvas and its length runs leftwards. With a length
// of 300 the body starts 300 from the right, and the edge piece ends exactly where the body
// starts.
void AdvCombat::RenderTurnOrder()
{
    const int B = mFlow.mTurnBarLength;
    AmberBitmap* edge = mResources.rImages[ACI_TURN_ORDER_EDGE];
    AmberBitmap* back = mResources.rImages[ACI_TURN_ORDER_BACK];
    if(edge) edge->Draw(cxCanvasWidthF - B - edge->GetWidth(), 6.0f);
    // The whole image is stretched across the current length, so the body fits any number of
    // turns.
    if(back) draw::ImagePart(back, cxCanvasWidthF - B, 6.0f, cxCanvasWidthF, 6.0f + back->GetHeight(), 0.0f, 1.0f);
    const int n = mFlow.mTurnOrder.GetListSize();
    for(int i = 0; i < n; i++)
    {
        AdvCombatEntity* entity = EntityAt(&mFlow.mTurnOrder, i);
        // An entity without an icon still counts in i and n, so its place in the strip stays empty
        // and the others keep theirs.
        AmberBitmap* icon = entity ? entity->GetTurnIcon() : nullptr;
        if(icon) icon->Draw(TurnIconX(B, i, n), 5.0f);
    }
    // Drawn last so that it lies over the icons and the strip.
    draw::Image(mResources.rImages[ACI_TURN_ORDER_CIRCLE]);
}

// ---- The new-turn banner ---------------------------------------------------------------------
void AdvCombat::RenderNewTurn()
{
    // The banner runs on this one timer: letters drop in until 50, the full text stands until 65,
    // then it fades over 15 ticks. From cxNewTurnHidden on nothing is drawn.
    const int t = mFlow.mNewTurnTimer;
    AmberFont* font = mResources.rFonts[ACF_NEW_TURN];
    if(t > cxNewTurnHidden - 1 || !font) return;
    char text[32];
    snprintf(text, sizeof(text), "TURN %i", NewTurnNumber(mFlow.mCurrentTurn));
    // Measured from the complete text even while single letters are falling, so they land where
    // the whole line is drawn from tick 50 on.
    const float x0 = cxCentreX - 0.5f * font->GetTextWidth(text);
    const float landed = 76.8f;

    if(t < 50)
    {
        float x = x0;
        for(int i = 0; i < 4; i++)
        {
            // Each letter starts 10 ticks after the one before. At t = 25 the third letter has ti
            // = 5 and is halfway through its time; the loop then breaks, because the fourth has
            // not started.
            const int ti = t - 10 * i;
            const float e = EasingFunction::QuadraticOut(static_cast<float>(ti), 10.0f);
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e);
            // The letter falls from the top edge to its landing height while fading in, and the
            // returned advance gives the place of the next one.
            x += font->DrawLetter(x, landed * e, 0, 1.0f, text[i], text[i + 1]);
            if(ti - 10 <= 0) break;
        }
        if(t - 40 > 0)
        {
            // The space, then the number from its first digit.
            x += font->DrawLetter(x, -10000.0f, 0, 1.0f, ' ', text[5]);
            const float e = EasingFunction::QuadraticOut(static_cast<float>(t - 40), 10.0f);
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, e);
            draw::Text(font, x, landed * e, 0, &text[5]);
        }
        QuillmossColor::ClearMixer();
        return;
    }
    if(t >= 65) QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f - EasingFunction::QuadraticOut(t - 65.0f, 15.0f));
    draw::Text(font, x0, landed, 0, text);
    QuillmossColor::ClearMixer();
}

// ---- Target box and ability title ------------------------------------------------------------
void AdvCombat::RenderThreeSliceBox(AmberBitmap* box, float cy, float caps, float textWidth, float& left, float& width)
{
    // Set before the null check, so a caller without a box image still gets defined values: the
    // screen centre and width 0.
    left = cxCentreX;
    width = 0.0f;
    if(!box) return;
    const float W = static_cast<float>(box->GetTrueWidth());
    const float H = static_cast<float>(box->GetTrueHeight());
    const ThreeSlice slice = ThreeSliceBox(W, H, caps, textWidth, cy);
    left = slice.left;
    width = slice.width;
    // When the text fits, the image is drawn in its own size and needs no slicing.
    if(!slice.stretched)
    {
        box->Draw(slice.left, slice.top);
        return;
    }
    // The caps as a share of the image: 12 out of 120 gives 0.1, so the ends take 0 to 0.1 and 0.9
    // to 1 at their true width, and only the middle, 0.1 to 0.9, is stretched. An image of width 0
    // is kept out of the division.
    const float capU = W > 0.0f ? caps / W : 0.0f;
    const float bottom = slice.top + H;
    const float right = slice.left + slice.width;
    draw::ImagePart(box, slice.left, slice.top, slice.left + caps, bottom, 0.0f, capU);
    draw::ImagePart(box, right - caps, slice.top, right, bottom, 1.0f - capU, 1.0f);
    draw::ImagePart(box, slice.left + caps, slice.top, right - caps, bottom, capU, 1.0f - capU);
}

// Names the highlighted cluster in a box fitted to the text. Nothing is drawn outside target
// selection or when the highlighted slot has no cluster.
void AdvCombat::RenderTargetCluster()
{
    if(!mTargeting.mIsSelectingTargets) return;
    TargetCluster* cluster = GetTargetClusterI(mTargeting.mHighlightedCluster);
    if(!cluster) return;
    AmberFont* font = mResources.rFonts[ACF_TARGET_CLUSTER];
    AmberBitmap* box = mResources.rImages[ACI_TARGET_BOX];
    AmberBitmap* arrowL = mResources.rImages[ACI_TARGET_ARROW_LFT];
    // The caps are as wide as an arrow plus 2, so the end pieces that hold the arrows are not
    // stretched with the middle.
    const float caps = (arrowL ? arrowL->GetTrueWidth() : 0) + 2.0f;
    float left = 0.0f, width = 0.0f;
    RenderThreeSliceBox(box, cxTargetBoxY, caps, draw::TextWidth(font, cluster->mDisplayName), left, width);
    draw::Text(font, cxCentreX, 89.16f, AMFONT_CENTER_X | AMFONT_CENTER_Y, cluster->mDisplayName);
    // Arrows appear only when there is another cluster to move to. They are placed from the box's
    // returned edges and its height, hence the test for the image.
    if(GetTargetClusterTotal() > 1 && box)
    {
        const float top = cxTargetBoxY - 0.5f * box->GetTrueHeight();
        draw::Image(arrowL, left + 6.0f, top);
        draw::Image(mResources.rImages[ACI_TARGET_ARROW_RGT], left + width - 16.0f, top);
    }
}

void AdvCombat::RenderTitle()
{
    if(!mTitle.mShowTitle || !mTitle.mTitleText) return;
    AmberFont* font = mResources.rFonts[ACF_ABILITY_TITLE];
    // One alpha covers both the box and its text, so the title fades as a unit; it must be cleared
    // afterwards.
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, TitleAlpha(mTitle.mTitleTicks, mTitle.mTitleTicksMax));
    float left = 0.0f, width = 0.0f;
    RenderThreeSliceBox(mResources.rImages[ACI_TITLE_BOX], cxTitleBoxY, 6.0f, draw::TextWidth(font, mTitle.mTitleText),
                        left, width);
    draw::Text(font, cxCentreX, 73.8f, AMFONT_CENTER_X | AMFONT_CENTER_Y, mTitle.mTitleText);
    QuillmossColor::ClearMixer();
}

void AdvCombat::RenderFloatingTexts()
{
    AmberFont* font = mResources.rFonts[ACF_DAMAGE_EFFECT];
    RecordList& texts = mApplications.mTextPacks;
    for(int i = 0; i < texts.GetListSize(); i++)
    {
        auto* pack = static_cast<CombatTextPack*>(texts.GetElementBySlot(i));
        // The text rises by 30 over its lifetime, quickly at first and then slower: one placed at
        // y 400 ends at 370. The tick is only read here.
        const float e =
            EasingFunction::QuadraticOut(static_cast<float>(pack->mTick), static_cast<float>(pack->mLifetime));
        pack->mColor.SetAsMixer();
        draw::Text(font, pack->mX, pack->mY - 30.0f * e, AMFONT_CENTER_X | AMFONT_CENTER_Y, pack->mText);
    }
    // Once after the loop is enough, because each text sets its own colour before it is drawn.
    QuillmossColor::ClearMixer();
}

// ---- Confirmation window ---------------------------------------------------------------------
void AdvCombat::RenderConfirmation()
{
    // The fade runs from 0, where nothing is drawn, to 15, where the window is fully visible.
    if(mConfirmation.mConfirmationFade < 1) return;
    const float a = EasingFunction::QuadraticInOut(static_cast<float>(mConfirmation.mConfirmationFade), 15.0f);
    // The backdrop takes its strength as an argument and is drawn before the mixer is set, so the
    // fade is applied to it once. At full fade it stays at 0.8 and the battle remains faintly
    // visible.
    AmberBitmap::DrawFullBlack(0.8f * a);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    const int centred = AMFONT_CENTER_X | AMFONT_CENTER_Y;
    draw::Line(mStrings.mConfirmationString.get(), mResources.rFonts[ACF_CONFIRMATION_BIG], 683.0f, 307.2f, centred);
    AmberFont* small = mResources.rFonts[ACF_CONFIRMATION_SMALL];
    // The two prompts stand 136.6 to either side of the centre line at 683, below the question.
    draw::Line(GetPrompt(0), small, 546.4f, 384.0f, centred);
    draw::Line(GetPrompt(1), small, 819.6f, 384.0f, centred);
    QuillmossColor::ClearMixer();
}
