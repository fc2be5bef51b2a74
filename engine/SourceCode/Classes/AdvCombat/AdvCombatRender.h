// The combat screen's own state: introduction and inspector for the running
// battle, the interface fonts and images for every battle.
#pragma once

#include "CoreClasses/Fonts/QuillmossString.h"
#include "Macros/EasingFunction.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

class AmberBitmap;
class AmberFont;

struct CombatScreens
{
    bool mIsIntroduction = true;
    int mIntroTimer = 0;

    // The inspector: open flag, mode (0 combatant list, 1 effects, 2 ability
    // grid), fade counter 0..25, the cursors and the eased highlight.
    bool mIsInspectorOpen = false;
    int mInspectorMode = 0;
    int mInspectorTimer = 0;
    int mInspectorEntityCursor = 0;
    int mInspectorEffectCursor = 0;
    int mInspectorGridX = 0;
    int mInspectorGridY = 0;
    EasingPack2D mInspectorHighlightPos;
    EasingPack2D mInspectorHighlightSize;
};

// The interface fonts, in the order Construct looks them up.
enum CombatFont
{
    ACF_HEADER,
    ACF_EXP,
    ACF_PLATINA,
    ACF_DOCTOR,
    ACF_VICITEM,
    ACF_ALLY_BAR,
    ACF_PORTRAIT_UI,
    ACF_ACTING_NAME,
    ACF_NEW_TURN,
    ACF_DESCRIPTION_HEADER,
    ACF_DESCRIPTION,
    ACF_CONFIRMATION_BIG,
    ACF_CONFIRMATION_SMALL,
    ACF_TARGET_CLUSTER,
    ACF_DAMAGE_EFFECT,
    ACF_ABILITY_TITLE,
    ACF_MENU_EFFECT,
    ACF_PREDICTION,
    ACF_INSPECTOR_HEADING,
    ACF_INSPECTOR_NAMES,
    ACF_INSPECTOR_EFFECTS,
    ACF_TOTAL
};

// The interface images, group by group in the order Construct looks them up.
enum CombatImage
{
    // Ally bar.
    ACI_ALLY_FRAME,
    ACI_ALLY_PORTRAIT_MASK,
    // Defeat: six pieces, ACI_DEFEAT_0 + n.
    ACI_DEFEAT_0,
    ACI_DEFEAT_5 = ACI_DEFEAT_0 + 5,
    // Enemy health bar.
    ACI_ENEMY_BAR_EDGE,
    ACI_ENEMY_BAR_FILL,
    ACI_ENEMY_BAR_FRAME,
    ACI_ENEMY_BAR_STUN,
    ACI_ENEMY_BAR_STUN_MARKER,
    ACI_ENEMY_BAR_UNDER,
    // Inspector.
    ACI_INSPECTOR_FRAMES,
    ACI_INSPECTOR_NAME_INSET,
    // The turns icon.
    ACI_TURNS_ICON,
    // Eight statistic icons, ACI_STAT_ICON_0 + n.
    ACI_STAT_ICON_0,
    ACI_STAT_ICON_7 = ACI_STAT_ICON_0 + 7,
    // Thirteen damage-type icons, ACI_DAMAGE_ICON_0 + n.
    ACI_DAMAGE_ICON_0,
    ACI_DAMAGE_ICON_12 = ACI_DAMAGE_ICON_0 + 12,
    // Player interface.
    ACI_ABILITY_FRAME_CATALYST,
    ACI_ABILITY_FRAME_CUSTOM,
    ACI_ABILITY_FRAME_MAIN,
    ACI_ABILITY_FRAME_SECOND,
    ACI_ABILITY_HIGHLIGHT,
    ACI_CP_PIP,
    ACI_DESCRIPTION_WINDOW,
    ACI_HEALTH_BAR_ADRENALINE,
    ACI_HEALTH_BAR_HP_FILL,
    ACI_HEALTH_BAR_MP_FILL,
    ACI_HEALTH_BAR_MIX,
    ACI_HEALTH_BAR_SHIELD,
    ACI_HEALTH_BAR_UNDERLAY,
    ACI_MAIN_HEALTH_BAR_FRAME,
    ACI_MAIN_NAME_BANNER,
    ACI_MAIN_PORTRAIT_MASK,
    ACI_MAIN_PORTRAIT_RING,
    ACI_MAIN_PORTRAIT_RING_BACK,
    ACI_PREDICTION_BOX,
    ACI_TARGET_ARROW_LFT,
    ACI_TARGET_ARROW_RGT,
    ACI_TARGET_BOX,
    ACI_TITLE_BOX,
    // Turn order.
    ACI_TURN_ORDER_BACK,
    ACI_TURN_ORDER_CIRCLE,
    ACI_TURN_ORDER_EDGE,
    // Victory.
    ACI_BANNER_BACK,
    ACI_BANNER_BIG,
    ACI_DOCTOR_BACK,
    ACI_DOCTOR_FILL,
    ACI_DOCTOR_FRAME,
    ACI_DROP_FRAME,
    ACI_EXP_FRAME_BACK,
    ACI_EXP_FRAME_FILL,
    ACI_EXP_FRAME_FRONT,
    ACI_EXP_FRAME_MASK,
    ACI_TOTAL
};

static_assert(ACF_TOTAL == 21, "the combat screen looks up 21 fonts");
static_assert(ACI_TOTAL == 74, "the combat screen looks up 74 images");

// The part of an interface image that its own texels cover fully opaque,
// read back once per texture: the rectangle of its texels with alpha 255,
// less one texel on each side (a filtered sample there may reach past it),
// in the image's quad units. Empty when those texels do not fill one
// rectangle or the image is not drawn texel for unit.
struct CombatOpaquePart
{
    uint32_t mHandle = 0;
    bool mAny = false;
    float mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
};

struct CombatResources
{
    bool mResourcesResolved = false;
    AmberFont* rFonts[ACF_TOTAL] = {};
    AmberBitmap* rImages[ACI_TOTAL] = {};
    // The enemies' shield and adrenaline lines: "[IMG0]%i" with the icon.
    std::unique_ptr<QuillmossString> mShieldLine = std::make_unique<QuillmossString>();
    std::unique_ptr<QuillmossString> mAdrenalineLine = std::make_unique<QuillmossString>();
    std::unordered_map<const AmberBitmap*, CombatOpaquePart> mOpaqueParts;
};

namespace advcombat
{
// The data-library names of the fonts, by CombatFont.
extern const char* const cxCombatFontNames[ACF_TOTAL];
// The data-library path of an image, by CombatImage ("" outside).
const char* CombatImagePath(int image);
}
