// The warp screen: a campfire service that travels to a campfire visited
// before. A grid of regions; choosing one shows its map full-screen with a
// pin per destination, Up and Down step through them while the view pans,
// and Activate hides the menu and runs the game's warp script.
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"

#include "Classes/AdvCombat/AdvCombatScreenDraw.h"
#include "Classes/GUI/AdventureMenu/AdventureMenuShared.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
const char* const kFramePath = "Root/Images/AdventureUI/CampfireMenu/ICO|Frame";
const char* const kPinPath = "Root/Images/AdventureUI/CampfireMenu/MapPin";
const char* const kPinSelectedPath = "Root/Images/AdventureUI/CampfireMenu/MapPinSelected";
const char* const kHeaderPath = "Root/Images/AdventureUI/CampfireMenu/Header";
// A map image name that begins with this marks a region whose map is built by a script; the rest
// of the name is the script's path.
const char* const kCallPrefix = "CALL|";

AmberBitmap* LibraryImage(const std::string& path) { return AdvMenuLibraryImage(path.c_str()); }

// Names, targets and script paths pass through here, so each is cut to 79 characters before it is
// stored.
std::string Field(const char* text) { return advmenu::CutToCharacters(text, AdvWarpRegion::kMaxText); }

// A script path from game data stays inside the game folder: no absolute
// path and no ".." part.
bool StaysInsideGameFolder(const std::string& relative)
{
    if(relative.empty()) return false;
    const std::filesystem::path path(relative);
    // Three tests are needed because on Windows a path such as "C:maps" has a root name, and
    // "/maps" a root directory, without either being absolute.
    if(path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
    // Compares whole path parts, so "maps/../other" is refused while a file named "a..b" is
    // accepted.
    for(const std::filesystem::path& part : path)
        if(part == "..") return false;
    return true;
}
} // namespace

// ---- Campfire grid screens -------------------------------------------------------------------------
void AdvCampGrid::Layout(int columns, int rows, int seedColumn, int seedRow, int count)
{
    mCells.clear();
    if(count <= 0) return;
    int** grid = GridHandler::BuildGrid(columns, rows, seedColumn, seedRow, count);
    if(!grid) return;
    AmberLinkedList list(true);
    GridHandler::BuildGridList(&list, grid, columns, rows, count, 683.0f, 307.2f, 136.6f, 136.6f);
    GridHandler::DeallocateGrid(grid, columns);
    for(int i = 0; i < list.GetListSize(); i++)
        if(auto* package = static_cast<GridPackage*>(list.GetElementBySlot(i))) mCells.push_back(*package);
}

// The cursor is brought back into range before StepGridCursor uses it, because the cells may have
// been laid out again since the last tick. The fade advances even when there are no cells.
bool AdvCampGrid::Tick()
{
    if(mFade < 10) mFade++;
    const int size = static_cast<int>(mCells.size());
    if(mCursor < 0 || mCursor >= size) mCursor = 0;
    if(size == 0) return false;
    advmenu::StepGridCursor(mCells.data(), size, mCursor);
    for(int i = 0; i < size; i++)
    {
        // From here on mIndex serves as the cell's highlight timer, from 0 to 10, which
        // RenderCampGrid turns into size and brightness. The cell under the cursor gains one per
        // tick and the others lose one.
        int32_t& timer = mCells[i].mIndex;
        if(i == mCursor) timer = std::min(timer + 1, 10);
        else timer = std::max(timer - 1, 0);
    }
    return true;
}

// Draws cell i with icons[i] and names[i], so the lists must be in the order used for Layout; a
// list shorter than the cells just leaves those parts out. The fade drives both the opacity and
// the spread of the cells, while each cell's highlight timer drives its size, text size and
// brightness.
void AdventureMenu::RenderCampGrid(const AdvCampGrid& grid, const char* title, AmberBitmap* frame,
                                   const std::vector<AmberBitmap*>& icons, const std::vector<const char*>& names,
                                   float iconBase, float iconGain, float textBase, float textGain, float iconY,
                                   const std::vector<const char*>* lowerNames)
{
    if(grid.mFade <= 0 || !mAssetsReady) return;
    const AdvMenuAssetGroup& camp = mAssets[AM_ASSETS_CAMPFIRE];
    AmberFont* header = camp.Font(0);
    AmberFont* main = camp.Font(1);
    const float alpha = grid.mFade / 10.0f;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    advcombat::draw::Image(LibraryImage(kHeaderPath), 427.0f, 45.0f);
    advcombat::draw::Text(header, 683.0f, 57.0f, 8, title);

    // The frame's width stands for its height as well, so the placing below assumes a square
    // frame. Without a frame the width is 0 and the offsets based on it vanish.
    const float width = frame ? static_cast<float>(frame->GetTrueWidth()) : 0.0f;
    const float spread = EasingFunction::QuadraticOut(static_cast<float>(grid.mFade), 10.0f);
    for(size_t i = 0; i < grid.mCells.size(); i++)
    {
        const GridPackage& cell = grid.mCells[i];
        const float h = EasingFunction::QuadraticInOut(static_cast<float>(cell.mIndex), 10.0f);
        const float scale = iconBase + iconGain * h;
        const float grey = 0.75f + 0.25f * h;
        QuillmossColor::SetMixer(grey, grey, grey, alpha);
        // Cells move out from the point 683, 307.2, the same centre Layout uses. A cell at 819.6
        // with a spread of 0.5 is drawn at 683 + 136.6 * 0.5 = 751.3.
        const float cx = (cell.mXPos - 683.0f) * spread + 683.0f;
        const float cy = (cell.mYPos - 307.2f) * spread + 307.2f;
        if(i < icons.size())
        {
            gfx::PushTransform();
            // The translation goes to the scaled frame's top left corner and comes before the
            // scaling, so the frame grows evenly around the cell's centre as the highlight rises.
            gfx::Translate(cx - width * scale / 2.0f, cy - width * scale / 2.0f);
            gfx::Scale(scale, scale);
            advcombat::draw::Image(frame);
            advcombat::draw::Image(icons[i], 0.0f, iconY);
            gfx::PopTransform();
        }
        if(i < names.size())
            advcombat::draw::Text(main, cx, cy - width * scale / 2.0f - 15.0f, 8, names[i], textBase + textGain * h);
        if(lowerNames && i < lowerNames->size())
            advcombat::draw::Text(main, cx, cy + width * scale / 2.0f - width + 10.0f, 8, (*lowerNames)[i],
                                  textBase + textGain * h);
    }
    QuillmossColor::ClearMixer();
}

// ---- Data set by scripts ---------------------------------------------------------------------------
void AdventureMenu::RegisterWarpRegionImage(const char* regionName, const char* imagePath)
{
    if(!regionName || !imagePath) return;
    mWarp.mRegionImages.emplace_back(regionName, LibraryImage(imagePath));
}

void AdventureMenu::ClearWarpRegionImages() { mWarp.mRegionImages.clear(); }

// The cells go together with the regions because they are matched by index, and the selection is
// dropped because it is an index into the same list.
void AdventureMenu::ClearWarpRegions()
{
    mWarp.mRegions.clear();
    mWarp.mGrid.mCells.clear();
    mWarp.mSelected = -1;
}

// The first destination for a name creates the region and settles its map, overlay and icon. Later
// calls with that name just add a destination and ignore both image arguments. The overlay name
// may be null; a null in any other text argument makes the call do nothing.
void AdventureMenu::RegisterWarpDestination(const char* regionName, const char* destinationName, const char* target,
                                            const char* mapImageName, const char* overlayImageName, float x, float y)
{
    if(!regionName || !destinationName || !target || !mapImageName) return;
    AdvWarpDestination destination{Field(destinationName), Field(target), x, y};
    // The region list's and the region image list's name lookups: exact names.
    for(AdvWarpRegion& region : mWarp.mRegions)
    {
        if(region.mName != regionName) continue;
        // A region that already holds 32 destinations drops further ones without a message.
        if(region.mDestinations.size() < AdvWarpRegion::kMaxDestinations) region.mDestinations.push_back(destination);
        return;
    }
    AdvWarpRegion region;
    region.mName = regionName;
    if(!strncmp(mapImageName, kCallPrefix, strlen(kCallPrefix)))
    {
        // "CALL|Maps/Coast.lua" stores "Maps/Coast.lua". Such a region gets neither a map image
        // nor an overlay.
        region.mScriptPath = Field(mapImageName + strlen(kCallPrefix));
    }
    else
    {
        region.mMapImage = LibraryImage(std::string("Root/Images/AdvMaps/General/") + mapImageName);
        if(overlayImageName)
            region.mOverlay = LibraryImage(std::string("Root/Images/AdvMaps/General/") + overlayImageName);
    }
    region.mDestinations.push_back(destination);
    for(const auto& [name, image] : mWarp.mRegionImages)
        if(name == regionName)
        {
            region.mIcon = image;
            break;
        }
    // A region without a registered image, or whose image came back null, uses the plain frame as
    // its icon.
    if(!region.mIcon) region.mIcon = LibraryImage(kFramePath);
    mWarp.mRegions.push_back(std::move(region));
}

// ---- Opening and the view --------------------------------------------------------------------------
void AdventureMenu::SetToWarpMode()
{
    mWarp.mOpen = true;
    mWarp.mZoom = 1.0f;
    mWarp.mGrid.mCursor = 0;
    mWarp.mSelected = -1;
    mWarp.mGrid.Layout(5, 3, 2, 1, static_cast<int>(mWarp.mRegions.size()));
}

// Keeps the view's centre at least half a view away from the map's edges. With a half width of 683
// and a map 2000 wide, an x of 100 becomes 683 and 1900 becomes 1317. The upper limit is applied
// last, so it wins when the map is smaller than the view. Without an image, as for a region built
// by a script, the point is left alone.
void AdventureMenu::ClampWarpFocusPoint(AmberBitmap* image, float& x, float& y) const
{
    if(!image) return;
    const float zoom = mWarp.mZoom > 0.0f ? mWarp.mZoom : 1.0f;
    const float hw = static_cast<float>(static_cast<int>(cxCanvasWidthF / zoom / 2.0f));
    const float hh = static_cast<float>(static_cast<int>(cxCanvasHeightF / zoom / 2.0f));
    x = std::min(std::max(x, hw), static_cast<float>(image->GetTrueWidth()) - hw);
    y = std::min(std::max(y, hh), static_cast<float>(image->GetTrueHeight()) - hh);
}

// ---- Ticks -----------------------------------------------------------------------------------------
void AdventureMenu::UpdateWarpMode()
{
    // The region map is updated before the grid, so the Activate press that chooses a region
    // further down is not also taken as a warp in the same tick.
    UpdateWarpRegionMode();
    AdvMenuWarpVars& w = mWarp;
    // While a region's map is up, or after closing, the grid just fades and reads no keys.
    if(!w.mOpen || w.mSelected != -1)
    {
        w.mGrid.FadeOut();
        return;
    }
    if(!w.mGrid.Tick())
    {
        mStartedHidingThisTick = true;
        w.mOpen = false;
        advmenu::Sound("Menu|ChangeHighlight");
        return;
    }
    // Without a warp script set, Activate does nothing here or on the region map.
    if(advmenu::Pressed("Activate") && xWarpExecuteScript)
    {
        w.mSelected = w.mGrid.mCursor;
        advmenu::Sound("Menu|ChangeHighlight");
        if(w.mSelected < 0 || w.mSelected >= static_cast<int>(w.mRegions.size()))
        {
            w.mSelected = -1;
            return;
        }
        // Done before the region's script runs, as that script builds its map in the advanced map
        // state. closeMap and the warp itself make the matching UnarchiveAdvancedMap call.
        ArchiveAdvancedMap();
        const AdvWarpRegion& region = w.mRegions[w.mSelected];
        if(!region.mScriptPath.empty())
        {
            const char* game = DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath");
            LuaManager* lua = LuaManager::Fetch();
            if(!StaysInsideGameFolder(region.mScriptPath))
                fprintf(stderr, "Warp: region script %s is outside the game folder, not run.\n",
                        region.mScriptPath.c_str());
            else if(lua) lua->ExecuteLuaFile((std::string(game ? game : ".") + "/" + region.mScriptPath).c_str());
        }
        // The script may have changed the lists: look the region up again.
        if(w.mSelected >= static_cast<int>(w.mRegions.size()) || w.mRegions[w.mSelected].mDestinations.empty()) return;
        const AdvWarpRegion& shown = w.mRegions[w.mSelected];
        w.mDestinationCursor = 0;
        // A timer of 15 means the pan is finished, and origin and target are equal, so the map
        // opens on the first destination without moving.
        w.mPanTimer = 15;
        w.mPanOriginX = w.mPanTargetX = shown.mDestinations[0].mX;
        w.mPanOriginY = w.mPanTargetY = shown.mDestinations[0].mY;
        ClampWarpFocusPoint(shown.mMapImage, w.mPanOriginX, w.mPanOriginY);
        ClampWarpFocusPoint(shown.mMapImage, w.mPanTargetX, w.mPanTargetY);
    }
    else if(advmenu::Pressed("Cancel") && !mStartedHidingThisTick)
    {
        w.mOpen = false;
        mStartedHidingThisTick = true;
        advmenu::Sound("Menu|ChangeHighlight");
    }
}

void AdventureMenu::UpdateWarpRegionMode()
{
    AdvMenuWarpVars& w = mWarp;
    if(w.mSelected == -1)
    {
        if(w.mMapFade > 0) w.mMapFade--;
        return;
    }
    if(w.mMapFade < 10) w.mMapFade++;
    AdvMapAdvanced& adv = mMap.mAdvanced;
    // A new flicker value from 0 to 999 is drawn after a countdown of 3 to 5 ticks.
    // RenderWarpRegionMode shows the layers whose range contains it, so a layer covering 0 to 999
    // stays visible and one covering 900 to 999 appears on about a tenth of the draws.
    if(adv.mFlickerCountdown < 1)
    {
        adv.mFlickerCountdown = 3 + rand() % 3;
        adv.mFlicker = rand() % 1000;
    }
    else
    {
        adv.mFlickerCountdown--;
    }
    if(w.mPanTimer < 15) w.mPanTimer++;

    // Returns to the grid instead of leaving the warp screen: mOpen stays true and just the
    // selection is cleared.
    const auto closeMap = [&]() {
        UnarchiveAdvancedMap();
        w.mSelected = -1;
        mStartedHidingThisTick = true;
        advmenu::Sound("Menu|ChangeHighlight");
    };
    if(w.mSelected < 0 || w.mSelected >= static_cast<int>(w.mRegions.size()) ||
       w.mRegions[w.mSelected].mDestinations.empty())
        return closeMap();
    const AdvWarpRegion& region = w.mRegions[w.mSelected];
    const int count = static_cast<int>(region.mDestinations.size());
    if(w.mDestinationCursor < 0 || w.mDestinationCursor >= count) w.mDestinationCursor = 0;

    const bool up = advmenu::Pressed("Up"), down = advmenu::Pressed("Down");
    const int before = w.mDestinationCursor;
    // The cursor wraps at both ends: with three destinations, Up from 0 goes to 2 and Down from 2
    // goes to 0. Up and Down together cancel out.
    if(up && !down) w.mDestinationCursor = before == 0 ? count - 1 : before - 1;
    if(down && !up) w.mDestinationCursor = before == count - 1 ? 0 : before + 1;
    if(up != down) advmenu::Sound("Menu|ChangeHighlight");
    if(w.mDestinationCursor != before)
    {
        // The new pan begins wherever the view has got to.
        const float eased = EasingFunction::QuadraticOut(static_cast<float>(w.mPanTimer), 15.0f);
        // The origin has to be moved before the timer and target are overwritten, or the view
        // would jump. From 700 towards 1000 with an eased value of 0.5, the new pan starts at 850.
        w.mPanOriginX += (w.mPanTargetX - w.mPanOriginX) * eased;
        w.mPanOriginY += (w.mPanTargetY - w.mPanOriginY) * eased;
        w.mPanTimer = 0;
        w.mPanTargetX = region.mDestinations[w.mDestinationCursor].mX;
        w.mPanTargetY = region.mDestinations[w.mDestinationCursor].mY;
        ClampWarpFocusPoint(region.mMapImage, w.mPanOriginX, w.mPanOriginY);
        ClampWarpFocusPoint(region.mMapImage, w.mPanTargetX, w.mPanTargetY);
    }

    if(advmenu::Pressed("Activate") && xWarpExecuteScript)
    {
        // Everything the menu does is done before the script runs: it may
        // change levels.
        const std::string target = region.mDestinations[w.mDestinationCursor].mTarget;
        const std::string script = xWarpExecuteScript;
        UnarchiveAdvancedMap();
        w.mSelected = -1;
        w.mOpen = false;
        Hide();
        advmenu::Sound("Menu|ChangeHighlight");
        if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(script.c_str(), 1, "S", target.c_str());
    }
    else if(advmenu::Pressed("Cancel"))
    {
        closeMap();
    }
}

// ---- Drawing ---------------------------------------------------------------------------------------
void AdventureMenu::RenderWarpMode()
{
    // Drawn first, so the fading grid lies over the map when a region has just been chosen.
    RenderWarpRegionMode();
    std::vector<AmberBitmap*> icons;
    std::vector<const char*> names;
    for(const AdvWarpRegion& region : mWarp.mRegions)
    {
        icons.push_back(region.mIcon);
        names.push_back(region.mName.c_str());
    }
    // Icons grow from 3 to 4.5 times their size under the cursor, and names from 1 to 2.5.
    RenderCampGrid(mWarp.mGrid, "Select a Region", LibraryImage(kFramePath), icons, names, 3.0f, 1.5f, 1.0f, 1.5f);
}

void AdventureMenu::RenderWarpRegionMode()
{
    const AdvMenuWarpVars& w = mWarp;
    if(w.mMapFade <= 0 || !mAssetsReady) return;
    if(w.mSelected < 0 || w.mSelected >= static_cast<int>(w.mRegions.size())) return;
    const AdvWarpRegion& region = w.mRegions[w.mSelected];
    AmberFont* main = mAssets[AM_ASSETS_CAMPFIRE].Font(1);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, w.mMapFade / 10.0f);

    const float eased = EasingFunction::QuadraticOut(static_cast<float>(w.mPanTimer), 15.0f);
    const float cx = w.mPanOriginX + (w.mPanTargetX - w.mPanOriginX) * eased;
    const float cy = w.mPanOriginY + (w.mPanTargetY - w.mPanOriginY) * eased;
    gfx::PushTransform();
    // The view's centre in map pixels is subtracted here, and everything on the map is drawn
    // offset by 683, 384, so that centre lands on that point of the screen.
    gfx::Translate(-cx, -cy);
    const AdvMapAdvanced& adv = mMap.mAdvanced;
    if(adv.mLayers.empty())
    {
        advcombat::draw::Image(region.mMapImage, 683.0f, 384.0f);
    }
    else
    {
        // Layers are drawn in list order, later ones on top, and take the place of the still map
        // image whenever there are any.
        for(const AdvMapLayer& layer : adv.mLayers)
            if(layer.mImage && layer.mLowest <= adv.mFlicker && adv.mFlicker <= layer.mHighest)
                layer.mImage->Draw(683.0f, 384.0f);
    }
    AmberBitmap* pin = LibraryImage(kPinPath);
    AmberBitmap* pinSelected = LibraryImage(kPinSelectedPath);
    for(size_t i = 0; i < region.mDestinations.size(); i++)
    {
        const AdvWarpDestination& destination = region.mDestinations[i];
        // The offsets put the destination 9 pixels in from the pin's left edge and 30 down from
        // its top. For a destination at 400, 300 with the view centred on it, the pin's corner is
        // at 674, 354 and the marked spot at 683, 384.
        const float px = destination.mX - 9.0f + 683.0f;
        const float py = destination.mY - 30.0f + 384.0f;
        if(static_cast<int>(i) == w.mDestinationCursor)
        {
            advcombat::draw::Image(pinSelected, px, py);
            advcombat::draw::Text(main, px, py - 45.0f, 8, destination.mName.c_str(), 2.0f);
        }
        else
        {
            advcombat::draw::Image(pin, px, py);
        }
    }
    gfx::PopTransform();
    // Drawn after the transform is popped, so the overlay and the help text stay still while the
    // map pans beneath them.
    advcombat::draw::Image(region.mOverlay);
    if(main)
    {
        const float h = static_cast<float>(main->GetTextHeight());
        // The two lines are stacked from the bottom: with a text height of 20 they start 55 and 35
        // pixels above the canvas edge.
        advcombat::draw::Text(main, 0.0f, cxCanvasHeightF - (2.0f * h + 15.0f), 0, "Press 'Activate' key to warp");
        advcombat::draw::Text(main, 0.0f, cxCanvasHeightF - (h + 15.0f), 0, "Arrow Up and Down to select location");
    }
    QuillmossColor::ClearMixer();
}
