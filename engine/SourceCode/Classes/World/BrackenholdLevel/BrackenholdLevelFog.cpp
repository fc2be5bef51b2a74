// The room level's fog of war: a grid of brightness values over the map,
// lit by the player's room and the rooms next to it on the compass, drawn
// as a black overlay that fades from the last grid to the new one.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Macros/HitDetection.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/Draw2D.h"

namespace
{
// Map units between neighbouring cells, and where cell 0 sits.
constexpr float kCell = 31.25f;
// Added to a map position so that the grid starts at zero: map 0 falls on cell 750 / 31.25 = 24,
// and a position below -750 lies off the grid.
constexpr float kOrigin = 750.0f;
constexpr float kFadeTicks = 20.0f;
constexpr float kLightPower = 750.0f;
} // namespace

void BrackenholdLevel::HandleNewTurn() { RebuildFogInfo(); }

// Starts a new fade: the last target grid becomes the one faded from, and the new one starts dim
// everywhere. The copy has to come before the reset, cell by cell, or there would be nothing to
// fade from.
void BrackenholdLevel::ClearFog()
{
    if(xDisableDynamicFog) return;
    mFog.mFadeCounter = 0;
    for(int i = 0; i < cFogSize; i++)
        for(int j = 0; j < cFogSize; j++)
        {
            mFog.mPrevious[i][j] = mFog.mCurrent[i][j];
            // Unlit cells keep a little brightness, so the overlay over them is 0.85 opaque and
            // not solid black.
            mFog.mCurrent[i][j] = 0.15f;
        }
}

void BrackenholdLevel::AddBrightnessAt(float x, float y, float power)
{
    if(xDisableDynamicFog) return;
    x += kOrigin;
    y += kOrigin;
    for(int i = 0; i < cFogSize; i++)
        for(int j = 0; j < cFogSize; j++)
        {
            const float d = GetPlanarDistance(static_cast<float>(i) * kCell, static_cast<float>(j) * kCell, x, y);
            float& cell = mFog.mCurrent[i][j];
            // Light falls with the square of the distance: 750 at 31.25 units adds about 0.77, at
            // 100 units 0.075. Lights add up, a distance of zero must not divide, and the cap
            // keeps the overlay's alpha from going below 0.
            cell += d == 0.0f ? power : power / d / d;
            if(cell > 1.0f) cell = 1.0f;
        }
}

void BrackenholdLevel::RebuildFogInfo()
{
    if(xDisableDynamicFog) return;
    // The lights below only add, so the grid must be reset first. With no player the whole map
    // stays dim.
    ClearFog();
    EntityManager* entities = EntityManager::Fetch();
    Actor* player = entities ? entities->GetLastPlayerEntity() : nullptr;
    if(!player) return;
    AddBrightnessAt(static_cast<float>(player->GetWorldX()) * 100.0f, static_cast<float>(player->GetWorldY()) * 100.0f,
                    kLightPower);
    BrackenholdRoom* room = player->GetCurrentRoom();
    if(!room) return;
    // Stairs light nothing: the rooms they reach are on another floor.
    for(int direction = kDirNorth; direction <= kDirWest; direction++)
    {
        BrackenholdRoom* next = room->GetConnection(direction);
        if(!next) continue;
        AddBrightnessAt(static_cast<float>(next->GetWorldX()) * 100.0f, static_cast<float>(next->GetWorldY()) * 100.0f,
                        kLightPower);
    }
}

void BrackenholdLevel::RenderFogOverlay()
{
    if(xDisableDynamicFog) return;
    gfx::Translate(-kOrigin, -kOrigin, 0.0f);
    gfx::Translate(25.0f, 25.0f, 0.0f);
    gfx::SetTexturing(false);

    const bool fading = mFog.mFadeCounter < kFadeTicks;
    const float g = static_cast<float>(mFog.mFadeCounter) / kFadeTicks;
    auto corner = [&](int ci, int cj, float x, float y) {
        float alpha = 1.0f - mFog.mCurrent[ci][cj];
        // With the counter at 5, g is 0.25: a cell going from 0.15 to full brightness gets 0.25 *
        // 0 + 0.75 * 0.85, about 0.64.
        if(fading) alpha = g * alpha + (1.0f - g) * (1.0f - mFog.mPrevious[ci][cj]);
        gfx::SetColour(0.0f, 0.0f, 0.0f, alpha);
        gfx::Vertex(x, y);
    };
    gfx::Begin(gfx::Primitive::Quads);
    // Both loops start at 1 because each quad also reads the cells before it, at i - 1 and j - 1.
    for(int i = 1; i < cFogSize; i++)
        for(int j = 1; j < cFogSize; j++)
        {
            const float x0 = static_cast<float>(i) * kCell, x1 = static_cast<float>(i + 1) * kCell;
            const float y0 = static_cast<float>(j) * kCell, y1 = static_cast<float>(j + 1) * kCell;
            corner(i - 1, j - 1, x0, y0);
            corner(i, j - 1, x1, y0);
            corner(i, j, x1, y1);
            corner(i - 1, j, x0, y1);
        }
    gfx::End();

    // Texturing, colour and both shifts are put back, since the caller goes on drawing with the
    // same state.
    gfx::SetTexturing(true);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    gfx::Translate(-25.0f, -25.0f, 0.0f);
    gfx::Translate(kOrigin, kOrigin, 0.0f);
}
