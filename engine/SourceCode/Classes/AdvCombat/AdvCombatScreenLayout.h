// Where the combat screen puts things: the numbers behind the drawing, kept
// apart from OpenGL so that they can be checked on their own.
#pragma once

#include "Global/Canvas.h"
#include "Macros/EasingFunction.h"

#include <algorithm>
#include <cmath>

namespace advcombat
{
namespace layout
{
constexpr float cxCentreX = 683.0f;

constexpr int cxIntroTicks = 15;
constexpr int cxPlayerBarTicks = 25;
constexpr float cxPlayerBarDrop = 300.0f;
constexpr int cxPanelFadeTicks = 5;
constexpr float cxPanelDrop = 270.0f;
constexpr int cxInspectorTicks = 25;
constexpr int cxNewTurnHidden = 80;
constexpr int cxTurnNumberCap = 1000;
constexpr float cxTurnSlot = 48.0f;
constexpr float cxEnemyBarTop = 440.0f;
constexpr float cxAllyRowPitch = 38.0f;
constexpr float cxTargetBoxY = 92.16f;
constexpr float cxTitleBoxY = 76.8f;

// Top-left corner of an ability-grid cell, column 0..9, row 0..2.
inline float GridCellX(int column) { return 269.0f + 54.0f * column; }
inline float GridCellY(int row) { return 526.0f + 70.0f * row; }

// How far left the ally bars (and right the turn strip) stand at an
// introduction tick: the whole width of the ally frame at tick 0, none at 15.
inline float IntroSlide(int tick, float allyFrameExtent)
{
    return (1.0f - EasingFunction::QuadraticInOut(static_cast<float>(tick), static_cast<float>(cxIntroTicks))) *
           allyFrameExtent;
}

// How far down the player bar is drawn at a player-interface timer.
inline float PlayerBarDrop(int timer)
{
    return (1.0f - EasingFunction::QuadraticInOut(static_cast<float>(timer), static_cast<float>(cxPlayerBarTicks))) *
           cxPlayerBarDrop;
}

// The two ability panels at a panel timer g (0 main, 5 secondary): each one's
// alpha and downward shift; a panel with show false is not drawn.
struct PanelState
{
    bool show;
    float alpha;
    float drop;
};
inline PanelState MainPanel(int g)
{
    if(g > cxPanelFadeTicks - 1) return {false, 0.0f, 0.0f};
    const float e = EasingFunction::QuadraticOut(static_cast<float>(g), static_cast<float>(cxPanelFadeTicks));
    return {true, 1.0f - e, cxPanelDrop * e};
}
inline PanelState SecondaryPanel(int g)
{
    if(g <= 0) return {false, 0.0f, 0.0f};
    const float e = 1.0f - EasingFunction::QuadraticOut(static_cast<float>(g), static_cast<float>(cxPanelFadeTicks));
    return {true, 1.0f - e, cxPanelDrop * e};
}

// The x of the turn-order icon of a slot, with n combatants in the order and
// the strip eased to length B.
inline float TurnIconX(int stripLength, int slot, int count)
{
    return cxCanvasWidthF - static_cast<float>(stripLength) - 24.0f + cxTurnSlot * (count - 1) - cxTurnSlot * slot;
}

// The number the new-turn banner shows.
inline int NewTurnNumber(int turn) { return std::min(turn + 1, cxTurnNumberCap); }

// A box image W x H with side caps c, centred on (683, cy), around a text T
// wide: the whole image when the text fits between the caps, else widened
// to T + 2c with its middle stretched.
struct ThreeSlice
{
    bool stretched;
    float left;
    float top;
    float width;
    float height;
};
inline ThreeSlice ThreeSliceBox(float W, float H, float c, float T, float cy)
{
    if(T < W - 2.0f * c) return {false, cxCentreX - W / 2.0f, cy - H / 2.0f, W, H};
    const float width = T + 2.0f * c;
    return {true, cxCentreX - width / 2.0f, cy - H / 2.0f, width, H};
}

// The ability title's alpha at tick t of a title shown for d ticks.
inline float TitleAlpha(int t, int d)
{
    if(t <= 9) return EasingFunction::QuadraticOut(static_cast<float>(t), 10.0f);
    if(t >= d - 10) return 1.0f - EasingFunction::QuadraticIn(static_cast<float>(t + 10 - d), 10.0f);
    return 1.0f;
}

// The nearest whole number to a maximum times a fraction, halves away from 0.
inline int ShownPoints(int maximum, float fraction)
{
    return static_cast<int>(std::lround(static_cast<double>(maximum) * fraction));
}

// The inspector's highlight for a mode: top-left corner and size; false for
// a mode that has no place (the highlight then stays where it is).
struct Rect
{
    float x, y, w, h;
};
inline bool InspectorHighlight(int mode, int index, int gridX, int gridY, Rect& out)
{
    switch(mode)
    {
    case 0: out = {0.0f, 61.0f + 55.0f * index, 263.0f, 50.0f}; return true;
    case 1: out = {279.0f, 47.0f + 27.0f * index, 590.0f, 31.0f}; return true;
    case 2: out = {GridCellX(gridX), GridCellY(gridY), 50.0f, 50.0f}; return true;
    default: return false;
    }
}

// The inspector panels' shift at a fade counter: the share shown.
inline float InspectorShare(int timer)
{
    return EasingFunction::QuadraticInOut(static_cast<float>(timer), static_cast<float>(cxInspectorTicks));
}

// The victory banner: how many letters of "VICTORY!" are typed at a stage-0
// tick, and the defeat pieces shown at a defeat tick.
inline int VictoryLettersShown(int timer) { return std::clamp(timer / 4, 0, 8); }
inline int DefeatPiecesShown(int timer) { return std::clamp(timer / 15, 0, 6); }
}
}
