// The first-person level's radar: a square in the lower right corner of the
// screen on which every room of the player's floor draws itself around the
// player, turned with the heading. The pointer over a room highlights it; a
// left click walks toward it, a right click turns to look at it, and the
// wheel over the square zooms.
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Root/TypeCodes.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <cmath>


// Step in degrees to which the radar's heading is rounded. Zero turns the rounding off.
float VisualLevel::xRadarRotateIncrement = 3.0f;

namespace
{
constexpr float kRadiansPerDegree = 0.017453f;
// Grid units per map unit of the eye (the sign flip between map and grid is
// already in the player's map position).
constexpr float kMapFactor = 0.3f;
// Half the side of a room's square on the radar, in radar units.
constexpr float kRoomHalfSide = 10.0f;
// The clipping square lies this far inside the card on each side, so rooms do not draw over its
// frame.
constexpr float kStencilInset = 4.0f;

Actor* RadarPlayer()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

AmberBitmap* LookUpImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return library ? library->GetBitmap(path) : nullptr;
}
}

// Built anew on each call from the canvas size and the current offsets, so drawing, pointer tests
// and zoom share one square.
TwoDimensionReal VisualLevel::GetRadarRect() const
{
    const float h = cRadarSide;
    const float ox = DisplayManager::xScaledOffsetX, oy = DisplayManager::xScaledOffsetY;
    TwoDimensionReal rect;
    rect.Set(ox + cxCanvasWidthF - h, oy + cxCanvasHeightF - h, ox + cxCanvasWidthF, oy + cxCanvasHeightF);
    return rect;
}

// Turns the player's height into the floor number that rooms carry as their world z. Heights from
// -100 to 100, both included, are floor 0, and so is a missing player.
int VisualLevel::GetRadarLayer()
{
    Actor* player = RadarPlayer();
    if(!player) return 0;
    const int z = player->GetWorldZ();
    if(z > 100) return 1;
    if(z < -100) return -1;
    return 0;
}

// With a step of 3, a heading of 47 becomes 48. Drawing passes false, so the map turns smoothly
// during a turn or walk and rests on a step afterwards. The pointer test passes true and rounds in
// both cases.
float VisualLevel::GetRadarHeading(bool snapWhileMoving)
{
    const float heading = GetHeading();
    if(xRadarRotateIncrement == 0.0f) return heading;
    if(!snapWhileMoving && (mTurn.mIsActive || mWalk.mTargetNode != 0)) return heading;
    return std::round(heading / xRadarRotateIncrement) * xRadarRotateIncrement;
}

// Takes a canvas point back through the transform RenderWorld applies: centre, rotation, zoom,
// then the player's offset. A change to one of the two needs the same change in the other, or the
// pointer picks the wrong rooms.
void VisualLevel::CanvasToRadar(float mx, float my, float& px, float& py)
{
    const TwoDimensionReal rect = GetRadarRect();
    const float cx = (rect.mLft + rect.mRgt) / 2.0f, cy = (rect.mTop + rect.mBot) / 2.0f;
    if(xRadarRotatesWithPlayer)
    {
        const float distance = std::sqrt((mx - cx) * (mx - cx) + (my - cy) * (my - cy));
        const float angle = std::atan2(my - cy, mx - cx) - GetRadarHeading(true) * kRadiansPerDegree;
        mx = static_cast<float>(static_cast<int>(std::cos(angle) * distance + cx));
        my = static_cast<float>(static_cast<int>(std::sin(angle) * distance + cy));
    }
    // A zoom of zero counts as 1, which matches RenderWorld leaving out its scaling, and avoids a
    // division by zero.
    const float z = BrackenholdLevel::xMapZoom != 0.0f ? BrackenholdLevel::xMapZoom : 1.0f;
    const float s = VisualRoom::xDistanceScale;
    px = (mx - cx) / z;
    py = (my - cy) / z;
    if(Actor* player = RadarPlayer())
    {
        px -= kMapFactor * s * static_cast<float>(player->GetWorldX());
        py -= kMapFactor * s * static_cast<float>(player->GetWorldY());
    }
}

void VisualLevel::RenderWorld()
{
    if(mRooms.mAll.empty()) return;
    const TwoDimensionReal rect = GetRadarRect();

    AmberBitmap* border = mImages.rCardBorder ? mImages.rCardBorder : LookUpImage("Root/Images/GUI/3DUI/CardBorder");
    RenderBorderCardOver(border, rect, CARD_ALL);

    // Everything below is clipped to the square inside the card's frame
    // (marks the world's drawing may have left go first).
    gfx::ClearMask();
    // The fill that marks the clipping square has an alpha of 0.01, so the alpha test is off while
    // it is drawn; the test could drop those pixels and leave no mark. Depth writing is off as
    // well, so the square leaves nothing in the depth buffer.
    gfx::SetAlphaTest(false);
    gfx::SetDepthTest(false);
    gfx::BeginMask(1, true);
    gfx::SetDepthWrite(false);
    gfx::FillRectIn(rect.mLft + kStencilInset, rect.mTop + kStencilInset, rect.mRgt - kStencilInset,
                    rect.mBot - kStencilInset, 0.0f, 0.0f, 0.0f, 0.01f);
    gfx::SetAlphaTest(true);
    gfx::UseMask(1);
    gfx::SetDepthWrite(true);
    // From here the rooms are clipped by the mask but cannot change it.
    gfx::SetMaskWrite(false);

    const float cx = (rect.mLft + rect.mRgt) / 2.0f, cy = (rect.mTop + rect.mBot) / 2.0f;
    const float z = BrackenholdLevel::xMapZoom;
    const float s = VisualRoom::xDistanceScale;
    gfx::PushTransform();
    gfx::Translate(cx, cy, 0.0f);
    if(z != 0.0f)
    {
        gfx::SetLineWidth(2.0f * z);
        gfx::Scale(z, z, 1.0f);
    }
    // The rotation stands between the move to the centre and the player's offset, so the map turns
    // around the player, who stays in the middle of the square.
    if(xRadarRotatesWithPlayer) gfx::Rotate(GetRadarHeading(false), 0.0f, 0.0f, 1.0f);
    Actor* player = RadarPlayer();
    if(player)
    {
        gfx::Translate(kMapFactor * s * static_cast<float>(player->GetWorldX()),
                       kMapFactor * s * static_cast<float>(player->GetWorldY()), 0.0f);
    }

    const int layer = GetRadarLayer();
    for(BrackenholdRoom* room : mRooms.mAll)
        if(room && room->GetWorldZ() == layer) room->Render();

    gfx::PopTransform();
    gfx::SetLineWidth(1.0f);
    gfx::EndMask();
    gfx::SetDepthTest(true);
    gfx::SetAlphaTest(true);
}

// Finds the room under a canvas point on the player's floor, or null. Where squares overlap, the
// first room in the list wins. With highlights on, the loop runs on after a hit to clear the mark
// from the floor's other rooms.
VisualRoom* VisualLevel::RadarRoomAt(float mx, float my, bool setHighlights)
{
    float px, py;
    CanvasToRadar(mx, my, px, py);
    const float s = VisualRoom::xDistanceScale;
    const int layer = GetRadarLayer();
    VisualRoom* hit = nullptr;
    for(BrackenholdRoom* room : mRooms.mAll)
    {
        // The type is tested before the cast below, since the list holds rooms by their base type.
        if(!room || room->GetWorldZ() != layer || room->GetType() != kTypeVisualRoom) continue;
        auto* visual = static_cast<VisualRoom*>(room);
        const float rx = s * static_cast<float>(room->GetWorldX()), ry = s * static_cast<float>(room->GetWorldY());
        const bool inside = std::fabs(px - rx) <= kRoomHalfSide && std::fabs(py - ry) <= kRoomHalfSide;
        if(!hit && inside)
        {
            hit = visual;
            if(setHighlights) visual->SetRadarHighlight(true);
        }
        else if(setHighlights) visual->SetRadarHighlight(false);
    }
    return hit;
}

// Returns true when a press was used on a room. It also refreshes the highlight when nothing is
// pressed, and a pointer off the rooms clears it.
bool VisualLevel::HandleRadarClick(float mx, float my)
{
    ControlManager* controls = ControlManager::Fetch();
    const bool left = controls && controls->IsFirstPress("MouseLft");
    const bool right = controls && controls->IsFirstPress("MouseRgt");

    VisualRoom* hit = RadarRoomAt(mx, my, true);
    if(!hit) return false;

    if(left)
    {
        if(Actor* player = RadarPlayer())
        {
            // The walk goes to the node FindFirstID gives for the way from the present node, while
            // the right click below passes the room's own node. A refused move is reported on the
            // console and still uses up the click.
            if(player->CanChangeRooms(hit->GetName()))
                StartMovementTo(VisualRoom::FindFirstID(mEye.mNodeID, hit->GetAssociatedNodeID(), this));
            else player->AppendNoMoveErrorToConsole(hit->GetName());
        }
        return true;
    }
    if(right)
    {
        // Set before the call, so the movement starts as a turn.
        mWalk.mIsTurnOnly = true;
        StartMovementTo(hit->GetAssociatedNodeID());
        // A turn that never started must not make the next walk a turn.
        if(mWalk.mTargetNode == 0) mWalk.mIsTurnOnly = false;
        return true;
    }
    return false;
}

void VisualLevel::HandleRadarZoom(float mx, float my, int wheel)
{
    const TwoDimensionReal rect = GetRadarRect();
    const bool over = mx >= rect.mLft && mx <= rect.mRgt && my >= rect.mTop && my <= rect.mBot;
    if(over && wheel != mRadar.mLastWheel)
    {
        float& z = BrackenholdLevel::xMapZoom;
        // The step follows the zoom before the change: at 1.5, two notches add 0.5 and give 2.0.
        // The result is held between 0.7 and 5.
        const float step = z > 2.0f ? 0.5f : (z > 1.0f ? 0.25f : 0.1f);
        z = std::clamp(z + static_cast<float>(wheel - mRadar.mLastWheel) * step, 0.7f, 5.0f);
        // Room distances grow with the zoom too, so in the pointer test rooms spread apart while
        // their squares keep a fixed half side.
        VisualRoom::xDistanceScale = z * 0.1f;
    }
    // Recorded even when the pointer is elsewhere, so wheel turns made off the radar do not make
    // the zoom jump once the pointer comes back.
    mRadar.mLastWheel = wheel;
}
