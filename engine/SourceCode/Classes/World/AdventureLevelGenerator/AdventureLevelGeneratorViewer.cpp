// The generator as the active level: a viewer that steps through a
// generation, takes a seed, zooms and scrolls.
#include "Classes/World/AdventureLevelGenerator/AdventureLevelGenerator.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
// The wheel code limits mZoomIndex to 0 to 4, so a change in length here needs a matching change
// there.
const float cxZoomTable[5] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
// Entry i types cxDigits[i] during seed entry and otherwise selects step i + 1, which is why the
// zero key comes last.
const char* const cxDigitKeys[10] = {"Key_1", "Key_2", "Key_3", "Key_4", "Key_5",
                                     "Key_6", "Key_7", "Key_8", "Key_9", "Key_0"};
const char cxDigits[10] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0'};

// The seed's decimal value. Digits past the 32-bit range saturate instead of
// overflowing; an empty text gives 0.
uint32_t ParseSeed(const char* text)
{
    // 64 bits leave room for the step that goes out of range: value is at most 4294967295 before
    // it is multiplied by 10. The text 4294967296 therefore returns 4294967295.
    uint64_t value = 0;
    for(const char* c = text; *c >= '0' && *c <= '9'; c++)
    {
        value = value * 10 + static_cast<uint64_t>(*c - '0');
        if(value > UINT32_MAX) return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}
}

// Handles one frame of input: leaving, zoom, seed entry or step keys, scrolling, then the path
// filter. The early returns skip whatever comes later for that frame.
void AdventureLevelGenerator::Update()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;

    if(controls->IsFirstPress("Escape"))
    {
        if(MapManager* maps = MapManager::Fetch()) maps->mBackToTitle = true;
        return;
    }

    // Zoom with the mouse wheel.
    int mouseX = 0, mouseY = 0, wheel = 0;
    controls->GetMouseCoords(mouseX, mouseY, wheel);
    float newZoom = mZoom;
    if(wheel != mLastMouseWheel)
    {
        // -700 marks that no wheel reading has been taken yet. The first reading is only stored,
        // since comparing it with the marker would cause a zoom nobody asked for.
        if(mLastMouseWheel != -700)
        {
            if(wheel < mLastMouseWheel && xShared.mZoomIndex > 0) xShared.mZoomIndex--;
            if(wheel > mLastMouseWheel && xShared.mZoomIndex < 4) xShared.mZoomIndex++;
            newZoom = cxZoomTable[xShared.mZoomIndex];
        }
        mLastMouseWheel = wheel;
    }
    if(newZoom != mZoom)
    {
        // How much less of the map fits on the canvas after the change. Going from zoom 1 to 2
        // gives half the canvas width; with the cursor a quarter of the way across, the offset
        // drops by an eighth of the width, which keeps the same map point under the cursor.
        float dx = cxCanvasWidth / mZoom - cxCanvasWidth / newZoom;
        float dy = cxCanvasHeight / mZoom - cxCanvasHeight / newZoom;
        float fx = mouseX / static_cast<float>(cxCanvasWidth);
        float fy = mouseY / static_cast<float>(cxCanvasHeight);
        // Zooming out ignores the cursor and keeps the middle of the view in place.
        if(newZoom < mZoom) fx = fy = 0.5f;
        mViewOffset.mX -= dx * fx;
        mViewOffset.mY -= dy * fy;
        mZoom = newZoom;
    }

    // Seed entry.
    if(controls->IsFirstPress("Enter") && mGeneration.mStep == 0)
    {
        if(!mIsSeedEntry)
        {
            mIsSeedEntry = true;
            mSeedText[0] = '\0';
            mBlinkCounter = 0;
        }
        else
        {
            mIsSeedEntry = false;
            mGeneration.mSeed = ParseSeed(mSeedText);
        }
    }

    if(mIsSeedEntry)
    {
        // Cycles through 0 to 29; RenderText shows the underscore during the second half.
        mBlinkCounter++;
        if(mBlinkCounter > 29) mBlinkCounter = 0;
        for(int i = 0; i < 10; i++)
        {
            // Measured again for each key, because two digits may arrive in the same frame. The
            // length limit leaves one place for the terminator, so the buffer must hold
            // cxALGSeedTextMax + 1 characters.
            size_t length = strlen(mSeedText);
            if(!controls->IsFirstPress(cxDigitKeys[i]) || length >= static_cast<size_t>(cxALGSeedTextMax)) continue;
            mSeedText[length] = cxDigits[i];
            mSeedText[length + 1] = '\0';
        }
        size_t length = strlen(mSeedText);
        if(controls->IsFirstPress("Backspace") && length > 0) mSeedText[length - 1] = '\0';
    }
    else
    {
        // Zero means no key was pressed. If several were, the highest one wins.
        int target = 0;
        for(int i = 0; i < 9; i++)
            if(controls->IsFirstPress(cxDigitKeys[i])) target = i + 1;

        // Key 8 reloads the wall shape script and textures the same map again, without repeating
        // the earlier steps.
        if(target == 8 && mGeneration.mStep == 7)
        {
            DataLibrary* library = DataLibrary::Fetch();
            SysVar* gridsPath = library ? library->GetSysVar("Root/Paths/System/Startup/sGridsPath") : nullptr;
            if(!gridsPath) return;
            // Drops the old pieces but keeps the codes, so the script's shapes can still be
            // matched to their entries.
            for(WallGrid& grid : mWallGrids) grid.Initialize();
            if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(gridsPath->mText);
            // BuildTextures does nothing at step 7, so the step has to go back first.
            mGeneration.mStep = 6;
            BuildTextures();
        }
        else if(target == 9)
        {
            Reset();
            return;
        }
        // Steps only run forward; a key at or below the current step has no effect.
        if(mGeneration.mStep < target) RunStepsTo(target);
    }

    // Scrolling.
    if(controls->IsDown("Left")) mViewOffset.mX += 12.0f;
    if(controls->IsDown("Right")) mViewOffset.mX -= 12.0f;
    if(controls->IsDown("Up")) mViewOffset.mY += 12.0f;
    if(controls->IsDown("Down")) mViewOffset.mY -= 12.0f;

    // Which enemy's markers are shown.
    if(controls->IsFirstPress("UpLevel") && xShared.mPathVis > -1) xShared.mPathVis--;
    // 25 is the last of the 26 enemy slots, and -1 at the other end shows them together.
    if(controls->IsFirstPress("DnLevel") && xShared.mPathVis < 25) xShared.mPathVis++;
}

// Draws the map in one of two ways, distance colours with room outlines before step 7 and atlas
// tiles from then on, and puts the text on top.
void AdventureLevelGenerator::Render()
{
    MapManager::xHasRenderedMenus = 1;

    DisplayManager::StdModelPush();
    // With scale set before translation, a map point p lands at zoom * (p + offset). The cursor
    // arithmetic in Update depends on this order.
    gfx::Scale(mZoom, mZoom, 1.0f);
    gfx::Translate(mViewOffset.mX, mViewOffset.mY, 0.0f);
    float mapW = mMapWidth * 16.0f;
    float mapH = mMapHeight * 16.0f;
    // Leaves the red mixer set, so the caller must choose another colour or clear it before
    // drawing anything else.
    auto outline = [&]() {
        QuillmossColor::SetMixer(1.0f, 0.0f, 0.0f, 1.0f);
        gfx::Begin(gfx::Primitive::LineLoop);
        gfx::Vertex(0.0f, 0.0f);
        gfx::Vertex(mapW, 0.0f);
        gfx::Vertex(mapW, mapH);
        gfx::Vertex(0.0f, mapH);
        gfx::End();
    };
    if(mGeneration.mStep < 7)
    {
        gfx::SetTexturing(false);
        QuillmossColor::SetMixer(0.0f, 0.0f, 1.0f, 1.0f);
        gfx::Begin(gfx::Primitive::Triangles);
        // The mTiles test lets the view be drawn before a map has been allocated.
        for(int x = 0; x < mMapWidth && mTiles; x++)
            for(int y = 0; y < mMapHeight; y++) TileAt(x, y)->RenderDebug(x * 16.0f, y * 16.0f);
        gfx::End();
        outline();
        QuillmossColor::SetMixer(0.0f, 1.0f, 0.0f, 1.0f);
        for(int i = 0; i < mRoomCount && mRooms; i++)
        {
            const ALGRoom* room = mRooms[i];
            gfx::Begin(gfx::Primitive::LineLoop);
            // A room that covers one tile is drawn as a 4-pixel square in the tile's middle, from
            // 6 to 10.
            if(room->mX == room->mX2 && room->mY == room->mY2)
            {
                gfx::Vertex(room->mX * 16.0f + 6.0f, room->mY * 16.0f + 6.0f);
                gfx::Vertex(room->mX * 16.0f + 10.0f, room->mY * 16.0f + 6.0f);
                gfx::Vertex(room->mX * 16.0f + 10.0f, room->mY * 16.0f + 10.0f);
                gfx::Vertex(room->mX * 16.0f + 6.0f, room->mY * 16.0f + 10.0f);
            }
            else
            {
                // Runs between the centres of the corner tiles, except that the bottom edge sits 8
                // pixels lower. A room one tile high thus still shows as a band 8 pixels tall, not
                // a flat line.
                gfx::Vertex(room->mX * 16.0f + 8.0f, room->mY * 16.0f + 8.0f);
                gfx::Vertex(room->mX2 * 16.0f + 8.0f, room->mY2 * 16.0f + 8.0f);
                gfx::Vertex(room->mX2 * 16.0f + 8.0f, room->mY2 * 16.0f + 16.0f);
                gfx::Vertex(room->mX * 16.0f + 8.0f, room->mY * 16.0f + 16.0f);
            }
            gfx::End();
        }
        QuillmossColor::ClearMixer();
        gfx::SetTexturing(true);
    }
    else
    {
        gfx::SetTexturing(false);
        outline();
        gfx::SetTexturing(true);
        // Removes the red of the outline, which would otherwise tint the atlas tiles.
        QuillmossColor::ClearMixer();
        if(rAtlas && mTiles)
        {
            // One bind serves the whole batch, as the tile layers come from the same atlas.
            rAtlas->Bind();
            gfx::Begin(gfx::Primitive::Quads);
            for(int x = 0; x < mMapWidth; x++)
                for(int y = 0; y < mMapHeight; y++) TileAt(x, y)->RenderTextured(x * 16.0f, y * 16.0f);
            gfx::End();
        }
    }
    // The view transform ends here, so the text below keeps its size and place whatever the zoom
    // and scroll.
    DisplayManager::StdModelPop();

    RenderText();
}

void AdventureLevelGenerator::RenderText()
{
    DataLibrary* library = DataLibrary::Fetch();
    // Without both fonts the text is left out and the map is still drawn.
    if(!library || !library->FontAliasExists("Adlev Generator Main") ||
       !library->FontAliasExists("Adlev Generator Small"))
        return;
    AmberFont* main = library->GetFont("Adlev Generator Main");
    AmberFont* small = library->GetFont("Adlev Generator Small");
    if(!main || !small) return;
    float m = static_cast<float>(main->GetTextHeight());
    float s = static_cast<float>(small->GetTextHeight());
    float bottom = cxCanvasHeight - m - 3.0f;

    // Step 0 has its own page of instructions with the seed line, and returns before the status
    // display.
    if(mGeneration.mStep == 0)
    {
        main->DrawText(0.0f, 0.0f, 0, 1.0f, "Instructions:");
        small->DrawText(0.0f, m, 0, 1.0f,
                        "Push the numeric keys from 1-7 to run the generator to various points and see how it works.");
        small->DrawText(0.0f, m + s, 0, 1.0f, "Push the 9 key to reset the generator to a new seed.");
        small->DrawText(0.0f, m + 2.0f * s, 0, 1.0f, "Push Escape to return to the title.");
        small->DrawText(0.0f, m + 3.0f * s, 0, 1.0f,
                        "Push Enter and type a number to manually specify the seed. Push Enter when finished.");
        if(mIsSeedEntry)
        {
            main->DrawText(0.0f, cxCanvasHeight - 2.0f * m - 3.0f, 0, 1.0f, "Enter your seed number:");
            // The text shows plain for 15 frames and with a trailing underscore for the next 15,
            // which makes the cursor blink.
            if(mBlinkCounter % 30 < 15) main->DrawTextArgs(0.0f, bottom, 0, 1.0f, "Seed: %s", mSeedText);
            else main->DrawTextArgs(0.0f, bottom, 0, 1.0f, "Seed: %s_", mSeedText);
        }
        else
        {
            main->DrawTextArgs(0.0f, bottom, 0, 1.0f, "Seed: %i", static_cast<int>(mGeneration.mSeed));
        }
        return;
    }

    main->DrawText(0.0f, 0.0f, 0, 1.0f, "System Data");
    main->DrawTextArgs(0.0f, m, 0, 1.0f, " Generation State: %i", mGeneration.mStep);
    main->DrawTextArgs(0.0f, 2.0f * m, 0, 1.0f, " Sizes: %i x %i", mMapWidth, mMapHeight);
    main->DrawTextArgs(0.0f, 3.0f * m, 0, 1.0f, " Paths: %i", xShared.mPathVis);
    main->DrawText(800.0f, 0.0f, 0, 1.0f, "Rendering Data");
    main->DrawTextArgs(800.0f, m, 0, 1.0f, " Offsets: %i x %i", static_cast<int>(mViewOffset.mX),
                       static_cast<int>(mViewOffset.mY));
    main->DrawTextArgs(800.0f, 2.0f * m, 0, 1.0f, " Zoom: %5.2f", mZoom);
    main->DrawTextArgs(0.0f, bottom, 0, 1.0f, "Seed: %i", static_cast<int>(mGeneration.mSeed));
    // Leaves room for four small lines, the last of which ends where the seed line begins.
    float y0 = bottom - 4.0f * s;
    small->DrawText(0.0f, y0, 0, 1.0f, "Arrow keys: Scroll");
    small->DrawText(0.0f, y0 + s, 0, 1.0f, "Mousewheel: Zoom");
    small->DrawText(0.0f, y0 + 2.0f * s, 0, 1.0f, "PgUp/PgDn: Change monster path visibility");
    small->DrawText(0.0f, y0 + 3.0f * s, 0, 1.0f, "Push 9 to reset generator");
    main->DrawText(800.0f, cxCanvasHeight - 2.0f * m - 3.0f, 0, 1.0f, "Room Data");
    main->DrawTextArgs(800.0f, bottom, 0, 1.0f, " Total Rooms: %i", mRoomCount);
}
