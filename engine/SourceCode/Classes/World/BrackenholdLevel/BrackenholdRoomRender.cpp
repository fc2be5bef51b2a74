// A room on the level's map: a grey square with a white inside, shaded
// when the player is neither in it nor next to it, grey bars towards its
// compass exits, an arrow for its stairs and a dot for each actor the
// player can see in it.
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include "Classes/Entities/Actor/Actor.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"

#include <GL/gl.h>
#include <cmath>

namespace
{
constexpr float kSpacing = 100.0f;
constexpr float kOuter = 50.0f;
constexpr float kInner = 40.0f;

// A filled disc as a polygon of sixteen corners.
void Disc(float x, float y, float radius, const QuillmossColor& colour)
{
    float points[1 + 16 * 2];
    points[0] = 16.0f;
    for(int i = 0; i < 16; i++)
    {
        const float a = static_cast<float>(i) * 6.2831853f / 16.0f;
        points[1 + i * 2] = x + std::cos(a) * radius;
        points[2 + i * 2] = y + std::sin(a) * radius;
    }
    AmberBitmap::DrawPolyLines(points, colour, 1.0f);
}

// Places of one to six dots sharing a room, like the pips of a die.
const float xDice[6][6][2] = {
    {{0, 8}},
    {{-8, -8}, {8, 8}},
    {{-8, -8}, {8, -8}, {0, 8}},
    {{-8, -8}, {8, -8}, {-8, 8}, {8, 8}},
    {{0, -8}, {-8, -8}, {-8, 8}, {8, -8}, {8, 8}},
    {{-8, -8}, {-8, 0}, {-8, 8}, {8, -8}, {8, 0}, {8, 8}},
};
}

void BrackenholdRoom::Render()
{
    const float x = mGridX * kSpacing + kOuter;
    const float y = mGridY * kSpacing + kOuter;
    glTranslatef(x, y, 0.0f);
    RenderBody();
    RenderConnections();
    RenderEntities(false);
    glTranslatef(-x, -y, 0.0f);
}

void BrackenholdRoom::RenderBody()
{
    const bool seen = IsPlayerPresent() || IsPlayerAdjacent();
    const float shade = seen ? 1.0f : 0.6f;
    const float grey = 191.0f / 255.0f * shade;
    AmberBitmap::DrawRectFill(-kOuter / 2, -kOuter / 2, kOuter / 2, kOuter / 2, QuillmossColor(grey, grey, grey, 1.0f));
    AmberBitmap::DrawRectFill(-kInner / 2, -kInner / 2, kInner / 2, kInner / 2, QuillmossColor(shade, shade, shade, 1.0f));
}

void BrackenholdRoom::RenderConnections()
{
    const QuillmossColor bar(0.7490196f, 0.7490196f, 0.7490196f, 1.0f);
    if(rConnections[kDirNorth]) AmberBitmap::DrawRectFill(-2.5f, -50.0f, 2.5f, -25.0f, bar);
    if(rConnections[kDirEast]) AmberBitmap::DrawRectFill(25.0f, -2.5f, 50.0f, 2.5f, bar);
    if(rConnections[kDirSouth]) AmberBitmap::DrawRectFill(-2.5f, 25.0f, 2.5f, 50.0f, bar);
    if(rConnections[kDirWest]) AmberBitmap::DrawRectFill(-50.0f, -2.5f, -25.0f, 2.5f, bar);

    AmberBitmap* arrow = nullptr;
    const bool up = rConnections[kDirUp] != nullptr;
    const bool down = rConnections[kDirDown] != nullptr;
    if(up && down) arrow = rUpDnArrow;
    else if(up) arrow = rUpArrow;
    else if(down) arrow = rDnArrow;
    if(arrow) arrow->Draw(-arrow->GetWidth() / 2.0f, -arrow->GetHeight() / 2.0f);
}

void BrackenholdRoom::RenderEntities(bool skipIcons)
{
    if(skipIcons) return;
    const bool seen = IsPlayerPresent() || IsPlayerAdjacent();
    int place = 0;
    int count = 0;
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
    {
        auto* actor = static_cast<Actor*>(e);
        if(!actor->IsObscured() && actor->GetRenderFlag() <= 1 && (seen || actor->IsPlayerControlled())) count++;
    }
    if(count == 0) return;
    const int row = count - 1 > 5 ? 5 : count - 1;
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
    {
        auto* actor = static_cast<Actor*>(e);
        if(actor->IsObscured() || actor->GetRenderFlag() > 1 || !(seen || actor->IsPlayerControlled())) continue;
        if(place > row)
        {
            mActors->PopIterator();
            break;
        }
        Disc(xDice[row][place][0], xDice[row][place][1], row == 0 ? 8.0f : 5.0f, actor->GetLocalColor());
        place++;
    }
}
