// The first-person room level, and the card-drawing routines that several
// menus share.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/Geometry.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberFont;
class ZoneEditor;
class ZoneNode;

// Piece flags of a border card.
enum : unsigned short
{
    CARD_TOP_LEFT = 0x001,
    CARD_TOP = 0x002,
    CARD_TOP_RIGHT = 0x004,
    CARD_LEFT = 0x008,
    CARD_CENTRE = 0x010,
    CARD_RIGHT = 0x020,
    CARD_BOTTOM_LEFT = 0x040,
    CARD_BOTTOM = 0x080,
    CARD_BOTTOM_RIGHT = 0x100,
    CARD_ALL = 0x1FF,
    CARD_FRAME = 0x1EF,
};

class VisualLevel
{
public:
    VisualLevel();
    ~VisualLevel();
    VisualLevel(const VisualLevel&) = delete;
    VisualLevel& operator=(const VisualLevel&) = delete;

    // The active level when it is a 3D visual level, else null.
    static VisualLevel* Fetch();
    void UpdateVisiblityTimers() {}
    // True while the first-person view moves or turns.
    bool IsMoving() { return false; }
    // Recomputes the interface rectangles after a window size change.
    void SetUIConstants() {}

    // Interface switches, set through the options manager.
    static bool xUseAlternateUI;
    static bool xAllowDamageOverlay;

    // The level whose rooms scripts are placing, between the start and the
    // end of its construction; null otherwise.
    static VisualLevel* xrConstructionLevel;
    // Whether the radar turns with the player's heading (its symbols stay upright).
    static bool xRadarRotatesWithPlayer;

    // ---- Zone nodes ------------------------------------------------------------------------------
    // The level's node graph and its file (the level owns it).
    ZoneEditor* GetZoneEditor() const { return mZoneEditor; }
    // Null for id 0; else the editor's node with the id.
    ZoneNode* GetNodeByID(uint32_t id) const;
    // Null for a null name; else the editor's node of that name (any case).
    ZoneNode* GetNodeByName(const char* name) const;

    // ---- Border cards ----------------------------------------------------------------
    // Texture rectangles of the nine 8-pixel slices (top-left, top, top-right,
    // left, centre, right, bottom-left, bottom, bottom-right), built from the
    // first card image drawn while the top-left entry's width is 0.
    static TwoDimensionReal mBorderSizes[9];
    static void ClearBorderSizes();
    static void BuildBorderSizes(AmberBitmap* image);
    // Text colour of RenderTextButton.
    static QuillmossColor xTextColor;

    static void RenderBorderCardOver(AmberBitmap* image, float left, float top, float right, float bottom,
                                     unsigned short pieces, QuillmossColor centre);
    static void RenderBorderCardOver(AmberBitmap* image, float left, float top, float right, float bottom,
                                     unsigned short pieces);
    static void RenderBorderCardOver(AmberBitmap* image, TwoDimensionReal box, unsigned short pieces);
    static void RenderBorderCardOver(AmberBitmap* image, TwoDimensionReal box, unsigned short pieces,
                                     QuillmossColor centre);
    // With the level's own card-border image.
    void RenderBorderCardOver(float left, float top, float right, float bottom, unsigned short pieces);
    void SetCardBorderImage(AmberBitmap* image) { rCardBorderImg = image; }

    static void RenderTextButton(AmberBitmap* image, AmberFont* font, TwoDimensionReal box, float inset,
                                 const char* text);
    static float ResolveLargestScale(AmberFont* font, float width, const char* text);

    // How the card routines reach a font: plain text drawing and the width of
    // a text in pixels. Until they are set no text is drawn and every text
    // measures 0.
    using FontDrawHook = void (*)(AmberFont* font, float x, float y, const char* text);
    using FontWidthHook = float (*)(AmberFont* font, const char* text);
    static FontDrawHook xFontDrawHook;
    static FontWidthHook xFontWidthHook;

    static void HookToLuaState(lua_State* L);

private:
    AmberBitmap* rCardBorderImg = nullptr;
    ZoneEditor* mZoneEditor;
};
