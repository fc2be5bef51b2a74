// The map screen: a scrollable, zoomable picture of the current area with the
// party's markers. A simple map is one picture with a fixed party point; an
// advanced map is a stack of flickering layers and a world-to-map transform
// that places a marker at the player's real position.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

namespace
{
// Shows a map that scrolls with speed and friction and zooms between half and full size. Scripts
// supply the pictures, opening the screen resets the motion and places the view, and from then on
// the update moves the view while the drawing reads it. Both share mMap, whose view point is the
// map pixel shown at the canvas centre. Its timer runs from 0 during a fade and is -1 once the
// fade is over. View changes go through RepositionMap, which keeps them inside the picture, and
// any layers take precedence over the simple image.
constexpr int kFadeTicks = 35;
constexpr float kMaxVelocity = 15.0f;
constexpr float kFriction = 1.5f;
// Followers stop at the first empty slot; this only bounds a broken party.
constexpr int kMaxFollowers = 64;

bool IsNullName(const char* name) { return !name || !strcasecmp(name, "Null"); }

// True on every tick the control is down, which scrolling needs; Pressed serves the single
// actions.
bool Held(const char* control)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsDown(control);
}

// Pixels the view moves this tick for a velocity: 3 to 15, growing with speed.
int StepFor(float velocity)
{
    // Half speed, 7.5, gives 0.5 * 12 + 3 = 9 pixels. The cast drops the fraction, and the
    // negative branch mirrors this one so both directions move equally fast.
    if(velocity > 0.0f) return static_cast<int>(std::min(velocity / kMaxVelocity, 1.0f) * 12.0f + 3.0f);
    if(velocity < 0.0f) return static_cast<int>(-3.0f - std::min(-velocity / kMaxVelocity, 1.0f) * 12.0f);
    return 0;
}

// Speeds within 1.5 of zero become exactly zero: 4, 2.5, 1, 0. This matters because StepFor moves
// at least 3 pixels for any other value, so a leftover fraction would keep the view drifting.
float Friction(float velocity)
{
    if(velocity > kFriction) return velocity - kFriction;
    if(velocity < -kFriction) return velocity + kFriction;
    return 0.0f;
}

void Blackout(float alpha)
{
    if(alpha <= 0.0f) return;
    AmberBitmap::DrawRectFill(0.0f, 0.0f, cxCanvasWidthF, cxCanvasHeightF, QuillmossColor(0.0f, 0.0f, 0.0f, alpha));
    QuillmossColor::ClearMixer();
}
} // namespace

AmberBitmap* AdvMenuLibraryImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return (library && path) ? library->GetBitmap(path) : nullptr;
}

// ---- Data set by scripts ---------------------------------------------------------------------------
void AdventureMenu::SetMapInfo(const char* imageName, const char* overlayName, int x, int y)
{
    // Clears the picture only and returns before the overlay and marker are touched.
    if(IsNullName(imageName))
    {
        mMap.mImage = nullptr;
        return;
    }
    mMap.mImage = AdvMenuLibraryImage(imageName);
    mMap.mOverlay = IsNullName(overlayName) ? nullptr : AdvMenuLibraryImage(overlayName);
    mMap.mMarkerX = x;
    mMap.mMarkerY = y;
}

void AdventureMenu::AddAdvancedLayer(const char* imagePath, int lo, int hi)
{
    // Layers are kept in call order, which is also the drawing order, and the first one sets the
    // size used for clamping. A layer whose image was not found is still added; drawing skips it.
    if(!imagePath) return;
    AdvMapLayer layer;
    layer.mImage = AdvMenuLibraryImage(imagePath);
    layer.mLowest = lo;
    layer.mHighest = hi;
    mMap.mAdvanced.mLayers.push_back(layer);
}

void AdventureMenu::SetAdvancedRemaps(float offsetX, float offsetY, float scaleX, float scaleY)
{
    // A map position is offset plus world position times scale: offset 100, scale 0.5 and world
    // 400 give 300.
    mMap.mAdvanced.mOffsetX = offsetX;
    mMap.mAdvanced.mOffsetY = offsetY;
    mMap.mAdvanced.mScaleX = scaleX;
    mMap.mAdvanced.mScaleY = scaleY;
}

void AdventureMenu::ArchiveAdvancedMap()
{
    // The archive holds one map, so a second call replaces the first. A moved-from container has
    // no guaranteed content, hence the explicit clear.
    mMap.mArchive = std::move(mMap.mAdvanced);
    mMap.mAdvanced.mLayers.clear();
}

void AdventureMenu::UnarchiveAdvancedMap()
{
    // Replaces the current layers and transform, then resets the archive to its defaults, so a
    // saved map can be restored only once.
    mMap.mAdvanced = std::move(mMap.mArchive);
    mMap.mArchive = AdvMapAdvanced();
}

// ---- View ------------------------------------------------------------------------------------------
void AdventureMenu::RepositionMap(int x, int y)
{
    mMap.mViewX = x;
    mMap.mViewY = y;
    AmberBitmap* image = mMap.mImage;
    if(!image && !mMap.mAdvanced.mLayers.empty()) image = mMap.mAdvanced.mLayers.front().mImage;
    if(!image) return;
    const float zoom = mMap.mZoom > 0.0f ? mMap.mZoom : 1.0f;
    // Half of the visible area in map pixels; at zoom 0.5 it is twice as large as at 1. With 683
    // here and a picture 2000 wide, the view's x stays between 683 and 1317.
    const int hx = static_cast<int>((1.0f / zoom) * cxCanvasWidthF * 0.5f);
    const int hy = static_cast<int>((1.0f / zoom) * cxCanvasHeightF * 0.5f);
    // The far edge wins when the picture is smaller than the visible area.
    mMap.mViewX = std::min(std::max(mMap.mViewX, hx), image->GetTrueWidth() - hx);
    mMap.mViewY = std::min(std::max(mMap.mViewY, hy), image->GetTrueHeight() - hy);
}

void AdventureMenu::InitializeMapMode()
{
    // Without a map the mode is left alone, so the menu stays on its current screen.
    if(!HasMapToShow()) return;
    mMap.mOpening = true;
    mMap.mTimer = 0;
    mMode = AM_MODE_MAP;
    mMap.mBlink = rand() % 60;
    mMap.mVelocityX = 0.0f;
    mMap.mVelocityY = 0.0f;
    // Equal origin and target, with the timer past 14, mean that no zoom is running. The zoom must
    // be set before RepositionMap, which derives its limits from it.
    mMap.mZoom = mMap.mZoomOrigin = mMap.mZoomTarget = 0.5f;
    mMap.mZoomTimer = 15;
    // The marker is the starting place that remains when there are no layers or no player.
    RepositionMap(mMap.mMarkerX, mMap.mMarkerY);
    if(mMap.mAdvanced.mLayers.empty()) return;
    AdventureLevel* level = AdventureLevel::Fetch();
    TilemapActor* player = level ? level->LocatePlayerActor() : nullptr;
    if(!player) return;
    // Open centred on the player's place on the map.
    const AdvMapAdvanced& adv = mMap.mAdvanced;
    RepositionMap(static_cast<int>(adv.mOffsetX + player->GetWorldX() * adv.mScaleX),
                  static_cast<int>(adv.mOffsetY + player->GetWorldY() * adv.mScaleY));
}

// ---- Tick ------------------------------------------------------------------------------------------
void AdventureMenu::UpdateMapMode()
{
    AdvMenuMapVars& m = mMap;
    m.mBlink++;
    // Each roll lasts two or three ticks: a countdown of 1 drops to 0 on the next tick, and the
    // tick after that rolls again.
    if(m.mAdvanced.mFlickerCountdown > 0) m.mAdvanced.mFlickerCountdown--;
    else
    {
        m.mAdvanced.mFlickerCountdown = 1 + rand() % 2;
        m.mAdvanced.mFlicker = rand() % 1000;
    }

    // While a fade runs, this branch returns before any input is read. The menu mode changes only
    // when the closing fade has finished.
    if(m.mTimer >= 0)
    {
        m.mTimer++;
        if(m.mTimer > kFadeTicks)
        {
            m.mTimer = -1;
            if(!m.mOpening)
            {
                // Back to the ring with its cursor on button 0, as every screen
                // that returns through SetToMainMenu; the screen cursor keeps 5.
                SetToMainMenu();
                mScreenCursor = 5;
            }
        }
        RepositionMap(m.mViewX, m.mViewY);
        return;
    }

    if(advmenu::Pressed("Cancel"))
    {
        // Only starts the closing fade. The rest of this tick still runs, and the fade branch
        // takes over from the next one.
        m.mOpening = false;
        m.mTimer = 0;
        advmenu::Sound("Menu|ChangeHighlight");
    }

    // The view moves only after the picture was shown at its last place.
    const int stepX = m.mDrawn ? StepFor(m.mVelocityX) : 0;
    const int stepY = m.mDrawn ? StepFor(m.mVelocityY) : 0;
    // RenderMapMode sets this again, so several updates without a drawing between them do not move
    // the view more than once.
    m.mDrawn = false;

    // Zoomed out, the push is larger: 2 per tick at zoom 0.5 against 1 at full size. Opposite keys
    // cancel out.
    const float push = 1.0f / (m.mZoom > 0.0f ? m.mZoom : 1.0f);
    const bool up = Held("Up"), down = Held("Down"), left = Held("Left"), right = Held("Right");
    if(up) m.mVelocityY -= push;
    if(down) m.mVelocityY += push;
    if(left) m.mVelocityX -= push;
    if(right) m.mVelocityX += push;

    if(advmenu::Pressed("Activate"))
    {
        // Starting from the current zoom lets a press in mid-animation turn round without a jump.
        // The target is only ever assigned 0.5 or 1, so the exact comparison holds.
        m.mZoomOrigin = m.mZoom;
        m.mZoomTimer = 0;
        m.mZoomTarget = (m.mZoomTarget == 1.0f) ? 0.5f : 1.0f;
    }
    else if(m.mZoomTimer <= 14)
    {
        m.mZoomTimer++;
        m.mZoom = m.mZoomOrigin + EasingFunction::QuadraticInOut(static_cast<float>(m.mZoomTimer), 15.0f) *
                                      (m.mZoomTarget - m.mZoomOrigin);
    }

    m.mVelocityX = std::clamp(m.mVelocityX, -kMaxVelocity, kMaxVelocity);
    m.mVelocityY = std::clamp(m.mVelocityY, -kMaxVelocity, kMaxVelocity);
    // Comes after the zoom step so that the limits match this tick's zoom. The steps were taken
    // from the speed before this tick's push.
    RepositionMap(m.mViewX + stepX, m.mViewY + stepY);
    // Friction acts on an axis only while neither of its keys is held.
    if(!left && !right) m.mVelocityX = Friction(m.mVelocityX);
    if(!up && !down) m.mVelocityY = Friction(m.mVelocityY);
}

// ---- Drawing ---------------------------------------------------------------------------------------
void AdventureMenu::RenderMapPicture()
{
    const AdvMenuMapVars& m = mMap;
    // Puts the view point at the canvas centre: with a view x of 1000 the origin is -317, and map
    // pixel 1000 lands on 683.
    const float originX = 683.0f - m.mViewX;
    const float originY = 384.0f - m.mViewY;
    AdventureLevel* level = AdventureLevel::Fetch();
    TilemapActor* player = level ? level->LocatePlayerActor() : nullptr;

    if(m.mAdvanced.mLayers.empty())
    {
        if(!m.mImage) return;
        m.mImage->Draw(originX, originY);
        if(!player) return;
        // The player's marker, then each follower 48 pixels further right.
        auto marker = [&](TilemapActor* actor, int frame, float shift) {
            AmberBitmap* image = actor->GetMapImage(frame);
            if(!image) return;
            // The image is drawn at three times its size, so half its width is tripled as well to
            // centre it: 20 pixels wide moves it 30 to the left.
            float x = m.mMarkerX + originX - (image->GetTrueWidth() / 2.0f) * 3.0f + shift;
            float y = m.mMarkerY + originY - (image->GetTrueHeight() / 2.0f) * 3.0f;
            if(DisplayManager::xLowDefinitionFlag)
            {
                x *= 0.5f;
                y *= 0.5f;
            }
            image->DrawScaled(x, y, 3.0f, 3.0f);
        };
        // Halving the counter changes the frame every second tick; followers run 20 frames ahead
        // of the player.
        marker(player, m.mBlink / 2, 0.0f);
        for(int i = 0; i < kMaxFollowers; i++)
        {
            // The level cannot be null here, because the player was obtained from it.
            TilemapActor* follower = level->LocateFollowingActor(i);
            if(!follower) break;
            marker(follower, m.mBlink / 2 + 20, (i + 1) * 48.0f);
        }
        return;
    }

    const AdvMapAdvanced& adv = m.mAdvanced;
    // All layers test the same roll, with both ends included. Ranges 0 to 499 and 500 to 999
    // therefore take turns, while overlapping ranges appear together.
    for(const AdvMapLayer& layer : adv.mLayers)
        if(layer.mImage && layer.mLowest <= adv.mFlicker && adv.mFlicker <= layer.mHighest)
            layer.mImage->Draw(originX, originY);
    if(!player) return;
    const float cx = originX + adv.mOffsetX + player->GetWorldX() * adv.mScaleX;
    const float cy = originY + adv.mOffsetY + player->GetWorldY() * adv.mScaleY;
    gfx::FillRect(cx - 5.0f, cy - 5.0f, cx + 5.0f, cy + 5.0f);
}

void AdventureMenu::RenderMapMode()
{
    AdvMenuMapVars& m = mMap;
    // Set before the early returns below, so ticks spent in a fade count as drawn too.
    m.mDrawn = true;

    // Fades: the ring (already drawn) darkens, a black pause, then the map
    // brightens; leaving runs the same steps backwards.
    float cover = 0.0f;
    if(m.mTimer >= 0)
    {
        const int t = m.mTimer;
        if(m.mOpening)
        {
            // The steps at 10 and 25 divide the 35 fade ticks. The first two stages return before
            // the map is drawn; in the last, t = 30 leaves a cover of 0.5.
            if(t < 10) return Blackout(t / 10.0f);
            if(t < 25) return Blackout(1.0f);
            cover = 1.0f - (t - 25) / 10.0f;
        }
        else
        {
            // Here the map is still drawn for the first ten ticks under a growing cover, and from
            // 25 on the black thins out over the ring.
            if(t >= 25) return Blackout(1.0f - (t - 25) / 10.0f);
            if(t >= 10) return Blackout(1.0f);
            cover = t / 10.0f;
        }
    }

    // A simple map only dims what lies behind it, while layers get a fully black ground.
    Blackout(m.mAdvanced.mLayers.empty() ? 0.5f : 1.0f);
    const bool zoomed = m.mZoom != 1.0f;
    if(zoomed)
    {
        // Moving the centre to the origin, scaling and moving back keeps the view point in place
        // while the picture grows or shrinks. The pop below must stay paired with this push.
        gfx::PushTransform();
        gfx::Translate(683.0f, 384.0f);
        gfx::Scale(m.mZoom, m.mZoom);
        gfx::Translate(-683.0f, -384.0f);
    }
    RenderMapPicture();
    if(zoomed) gfx::PopTransform();

    // Drawn after the transform is popped, so the overlay and the text keep their size and place
    // at any zoom.
    advcombat::draw::Image(m.mOverlay);
    if(AmberFont* font = mAssets[AM_ASSETS_CAMPFIRE].Font(1))
        advcombat::draw::Text(font, 0.0f, cxCanvasHeightF - (font->GetTextHeight() + 15.0f), 0,
                              "Press 'Activate' key to Zoom");
    // Comes last so that the fade darkens overlay and text too; outside a fade the cover is 0 and
    // nothing is drawn.
    Blackout(cover);
}
