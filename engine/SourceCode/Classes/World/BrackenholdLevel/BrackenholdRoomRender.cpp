// A room on the level's map: a grey square with a white inside, shaded when
// the player is neither in it nor next to it and pulsing dark under a cloud
// of darkness, grey bars towards its compass exits, an arrow for its stairs,
// a symbol for each actor the player can see in it and small marks for what
// else lies there.
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"

#include <cmath>

// The row is the number of figures less one and the column is the figure's place in that layout,
// so row 2 holds the three places for three figures. Columns beyond the row number are not filled
// in.
BrackenholdRoom::DicePackage BrackenholdRoom::xDicePackages[6][6];
bool BrackenholdRoom::xHasSetupRenderingPositions = false;

namespace
{
const QuillmossColor kFrameGrey(191.0f / 255.0f, 191.0f / 255.0f, 191.0f / 255.0f, 1.0f);

AmberBitmap* Image(const char* path) { return DataLibrary::FetchBitmap(path); }

// Where a symbol's top left goes for a point: standing figures sit a little
// below it, objects on it, glyphs around it.
enum Anchor
{
    kStanding,
    kResting,
    kCentred,
};
// The map's y grows downwards. For an image 16 wide and 20 high at the point (0, 8), the left edge
// is -8 and the top is -7 standing, -12 resting and -2 centred. A picture that cannot be had is
// skipped.
void DrawSymbol(const char* path, float x, float y, Anchor anchor)
{
    AmberBitmap* image = Image(path);
    if(!image) return;
    const int w = image->GetWidth(), h = image->GetHeight();
    // The half width is taken in whole pixels, so a width of 15 shifts the picture by 7 and not by
    // 7.5.
    const float left = x - static_cast<float>(w / 2);
    float top = y - static_cast<float>(h);
    if(anchor == kStanding) top += 5.0f;
    else if(anchor == kCentred) top = y - static_cast<float>(h) / 2.0f;
    image->Draw(left, top);
}

int GlobalTick()
{
    Global* global = Global::Shared();
    return global ? static_cast<int>(global->mTickCounter) : 0;
}
} // namespace

bool BrackenholdRoom::IsOptionOn(const char* name)
{
    OptionsManager* options = OptionsManager::Fetch();
    // The option is looked up before its value is read; an option that is not found, or a missing
    // manager, counts as off.
    return options && options->GetOption(name) && options->GetOptionB(name);
}

void BrackenholdRoom::DicePackage::Set(float x, float y, float size)
{
    mX = x;
    mY = y;
    mSize = size;
}

void BrackenholdRoom::SetupRenderingPositions()
{
    if(xHasSetupRenderingPositions) return;
    xHasSetupRenderingPositions = true;
    static const float xPlaces[6][6][3] = {
        {{0, 8, 16}},
        {{-8, -8, 8}, {8, 8, 8}},
        {{-8, -8, 8}, {8, -8, 8}, {0, 8, 8}},
        {{-8, -8, 8}, {8, -8, 8}, {-8, 8, 8}, {8, 8, 8}},
        {{0, -8, 6}, {-8, -8, 6}, {-8, 8, 6}, {8, -8, 6}, {8, 8, 6}},
        {{-8, -8, 6}, {-8, 0, 6}, {-8, 8, 6}, {8, -8, 6}, {8, 0, 6}, {8, 8, 6}},
    };
    // The inner loop stops at the row's own number because row n has n + 1 places; the rest of
    // each row in xPlaces is only zero filling.
    for(int row = 0; row < 6; row++)
        for(int place = 0; place <= row; place++)
            xDicePackages[row][place].Set(xPlaces[row][place][0], xPlaces[row][place][1], xPlaces[row][place][2]);
}

void BrackenholdRoom::RenderHumanSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Human", x, y, kStanding);
}
void BrackenholdRoom::RenderMonsterSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Monster", x, y, kStanding);
}
// This and the mirror, nest and coffin functions are also called through the table in
// RenderSpecialIcons, so they must keep the same signature.
void BrackenholdRoom::RenderTubeSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Tube", x, y, kStanding);
}
void BrackenholdRoom::RenderMirrorSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Mirror", x, y, kStanding);
}
void BrackenholdRoom::RenderNestSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Nest", x, y, kResting);
}
void BrackenholdRoom::RenderCoffinSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Coffin", x, y, kResting);
}
void BrackenholdRoom::RenderChestSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Chest", x, y, kResting);
}
void BrackenholdRoom::RenderItemSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Item", x, y, kResting);
}
void BrackenholdRoom::RenderWeaponSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Weapon", x, y, kResting);
}
void BrackenholdRoom::RenderGlyphSymbol(float x, float y)
{
    DrawSymbol("Root/Images/GUI/Navigation/Glyph", x, y, kCentred);
}

void BrackenholdRoom::RenderCircle(float x, float y, float radius, float step)
{
    // The step is in degrees, 0.017453 being one degree in radians. A step of zero or less would
    // keep the loop below from ending, and the lower bound of 1 also holds the polygon to about
    // 360 corners.
    if(step < 1.0f) return;
    gfx::Translate(x, y, 0.0f);
    gfx::Begin(gfx::Primitive::Polygon);
    for(float a = 0.0f; a < 6.283185f; a += step * 0.017453f) gfx::Vertex(std::cos(a) * radius, std::sin(a) * radius);
    gfx::End();
    gfx::Translate(-x, -y, 0.0f);
}

void BrackenholdRoom::Render()
{
    // The room's corner on the map, from its grid place. The second shift moves the origin to the
    // middle of the square, and everything drawn for the room is placed around that middle.
    const float x = mGridX * cSpacing, y = mGridY * cSpacing;
    gfx::Translate(x, y, 0.0f);
    gfx::Translate(cSquareOuter, cSquareOuter, 0.0f);
    if(BrackenholdLevel::xShow2DUnderlays) RenderReducedBody();
    else RenderBody();
    RenderConnections();
    RenderEntities(false);
    // The shifts are undone by their opposites, not by a saved transform, so whatever is called in
    // between must leave the origin where it found it.
    gfx::Translate(-cSquareOuter, -cSquareOuter, 0.0f);
    gfx::Translate(-x, -y, 0.0f);
}

// Being out of sight is tested first, so a clouded room the player is not near has the same 0.6 as
// any other distant room and does not give its cloud away. A clouded room in sight swings between
// 0.1 and 0.3 over 180 ticks: 0.3 at tick 45, 0.1 at tick 135.
float BrackenholdRoom::GetLightingFactor()
{
    const bool seen = IsPlayerPresent() || IsPlayerAdjacent();
    if(!seen) return 0.6f;
    if(!HasDarknessCloud()) return 1.0f;
    return std::sin(static_cast<float>(GlobalTick()) / 90.0f * 3.1415925f) * 0.1f + 0.2f;
}

void BrackenholdRoom::RenderBody()
{
    const float b = GetLightingFactor();
    const float grey = 191.0f / 255.0f * b;
    const float o = cSquareOuter / 2.0f, i = cSquareInner / 2.0f;
    AmberBitmap::DrawRectFill(-o, -o, o, o, QuillmossColor(grey, grey, grey, 1.0f));
    // Drawn second, over the grey square, so that only a border of grey stays visible around it.
    AmberBitmap::DrawRectFill(-i, -i, i, i, QuillmossColor(b, b, b, 1.0f));
    QuillmossColor::ClearMixer();
}

void BrackenholdRoom::RenderReducedBody()
{
    const float b = GetLightingFactor();
    const float grey = 191.0f / 255.0f * b;
    const QuillmossColor frame(grey, grey, grey, 1.0f);
    const float o = cSquareOuter / 2.0f;
    // Four strips two units thick leave the middle unpainted. The upper and lower ones take the
    // full width and the side ones start and end two units in, so no corner is painted twice.
    AmberBitmap::DrawRectFill(-o, -o, o, -o + 2.0f, frame);
    AmberBitmap::DrawRectFill(-o, o - 2.0f, o, o, frame);
    AmberBitmap::DrawRectFill(-o, -o + 2.0f, -o + 2.0f, o - 2.0f, frame);
    AmberBitmap::DrawRectFill(o - 2.0f, -o + 2.0f, o, o - 2.0f, frame);
    QuillmossColor::ClearMixer();
}

void BrackenholdRoom::RenderConnections()
{
    // Exits never change once the rooms are joined, so the bars are compiled
    // once and replayed. Should no list be had, they are drawn directly.
    if(mConnectionList == 0)
    {
        // Zero stands for no list. When none is given the bars are drawn at once, and the next
        // frame asks again.
        mConnectionList = gfx::NewList();
        if(mConnectionList != 0) gfx::BeginList(mConnectionList);
        const QuillmossColor bar(0.7490196f, 0.7490196f, 0.7490196f, 1.0f);
        const float h = cLineWidth / 2.0f, o = cSquareOuter / 2.0f;
        // Each bar starts at the square's edge and runs half a square outwards, centred on the
        // side: north covers y from -cSquareOuter to -cSquareOuter / 2. Stairs get no bar.
        if(rConnections[kDirNorth]) AmberBitmap::DrawRectFill(-h, -cSquareOuter, h, -o, bar);
        if(rConnections[kDirEast]) AmberBitmap::DrawRectFill(o, -h, cSquareOuter, h, bar);
        if(rConnections[kDirSouth]) AmberBitmap::DrawRectFill(-h, o, h, cSquareOuter, bar);
        if(rConnections[kDirWest]) AmberBitmap::DrawRectFill(-cSquareOuter, -h, -o, h, bar);
        QuillmossColor::ClearMixer();
        if(mConnectionList != 0) gfx::EndList();
    }
    // The compiling frame shows its bars too.
    if(mConnectionList != 0) gfx::CallList(mConnectionList);
    // Kept outside the list, so texturing is on for the arrow whether the bars were replayed or
    // drawn directly.
    gfx::SetTexturing(true);
    QuillmossColor::ClearMixer();

    AmberBitmap* arrow = nullptr;
    const bool up = rConnections[kDirUp] != nullptr;
    const bool down = rConnections[kDirDown] != nullptr;
    if(up && down) arrow = rUpDnArrow;
    else if(up) arrow = rUpArrow;
    else if(down) arrow = rDnArrow;
    if(arrow) arrow->Draw(-arrow->GetWidth() / 2.0f, -arrow->GetHeight() / 2.0f);
}

// Works in two passes over the actors, because the layout depends on how many there are: the first
// counts those to be placed, the second gives each the next place in that count's row. Both passes
// must use the same test.
void BrackenholdRoom::RenderEntities(bool skipIcons)
{
    SetupRenderingPositions();
    const bool radar = IsOptionOn("Always Show Radar Indicators");
    const bool itemsSeen = IsOptionOn("No Fog of War for Items");
    const bool seen = IsPlayerPresent() || IsPlayerAdjacent();
    if(!skipIcons && (seen || radar || itemsSeen)) RenderSpecialIcons();

    // While the level's icons glide, every figure goes to the level's list
    // with its place on the map, whoever can see it.
    if(BrackenholdLevel::xActorIconsMove)
    {
        BrackenholdLevel* level = BrackenholdLevel::Fetch();
        int count = 0;
        for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
            if(static_cast<Actor*>(e)->GetRenderFlag() <= 1) count++;
        // An empty room must leave here, since a count of zero would give row -1.
        if(count == 0 || !level) return;
        // Six places are the most a layout has. Eight figures use row 5, and the seventh and
        // eighth go on the sixth place with the one already there, so each still reaches the
        // level's list.
        const int row = count - 1 > 5 ? 5 : count - 1;
        int place = 0;
        for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
        {
            auto* actor = static_cast<Actor*>(e);
            if(actor->GetRenderFlag() > 1) continue;
            const DicePackage& at = xDicePackages[row][place];
            // The list takes places on the whole map, so the shifts Render applied to the origin
            // are added here as numbers.
            level->AddActorToList(actor, mGridX * cSpacing + cSquareOuter + at.mX,
                                  mGridY * cSpacing + cSquareOuter + at.mY);
            if(place < 5) place++;
        }
        return;
    }

    // Who gets a symbol when the rooms draw their occupants themselves.
    auto shown = [&](Actor* actor) {
        // Obscured actors are left out first, so neither the radar option nor being
        // player-controlled brings them back.
        if(actor->IsObscured()) return false;
        const bool figure = actor->GetRenderFlag() <= 1;
        if(radar) return figure;
        // Without radar, a player-controlled actor shows even in a room out of sight; other
        // figures need the player in the room or next to it.
        return actor->IsPlayerControlled() || (figure && seen);
    };
    int count = 0;
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
        if(shown(static_cast<Actor*>(e))) count++;
    if(count == 0) return;

    const int row = count - 1 > 5 ? 5 : count - 1;
    int place = 0;
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
    {
        auto* actor = static_cast<Actor*>(e);
        if(!shown(actor)) continue;
        const DicePackage& at = xDicePackages[row][place];
        // The actor's colour stays in the mixer until the next actor replaces it, hence the
        // clearing after the loop.
        actor->GetLocalColor().SetAsMixer();
        if(actor->GetRenderFlag() == 0) RenderHumanSymbol(at.mX, at.mY);
        else if(actor->GetRenderFlag() == 1) RenderMonsterSymbol(at.mX, at.mY);
        else continue;
        // Ends the pass once the row is full. Unlike the gliding case, figures beyond the sixth
        // are not drawn here.
        if(++place > row)
        {
            // The pass is left before the iterator has run out, so the iterator pushed for it has
            // to be popped by hand.
            mActors->PopIterator();
            break;
        }
    }
    QuillmossColor::ClearMixer();
}

void BrackenholdRoom::RenderSpecialIcons()
{
    const float f = 0.37f * cSquareInner;
    if(IsActorWithTagPresent(5)) RenderGlyphSymbol(0.0f, 0.0f);
    // The count drops flagged containers before it answers, so a chest marked for destruction gets
    // no mark, and drawing may change the room's container list.
    if(GetContainersTotal() > 0) RenderChestSymbol(-f, -f);
    // This mark stands for consumables only and the next for weapons; an item of another type gets
    // neither. The three marks sit side by side, 8 units apart.
    if(IsOneItemPresent()) RenderItemSymbol(-f + 8.0f, -f);
    if(IsOneWeaponPresent()) RenderWeaponSymbol(-f + 16.0f, -f);
    static void (*const xCorner[])(float, float) = {&RenderTubeSymbol, &RenderMirrorSymbol, &RenderNestSymbol, nullptr,
                                                    &RenderCoffinSymbol};
    // The table is indexed by type less 2, so type 2 is the tube and type 6 the coffin. Type 5 is
    // the glyph already drawn in the middle; its entry is null and must not be called. Types
    // present together share one corner, the higher drawn on top.
    for(int type = 2; type <= 6; type++)
        if(type != 5 && IsActorWithTagPresent(type)) xCorner[type - 2](f - 1.0f, f + 1.0f);
}
