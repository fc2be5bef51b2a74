// What the display tests that boot the staged sample game share: the keys
// they press, starting a new game from the title's load screen, one key
// press at a time, and counting the pixels of a drawn frame that pass a test.
#pragma once

#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Macros/Geometry.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace quilltest
{
// The sample's keys, as scan codes: arrows, "Activate" (Z) and "Cancel" (X).
constexpr int kSampleRight = 79, kSampleLeft = 80, kSampleDown = 81, kSampleUp = 82, kSampleActivate = 29,
              kSampleCancel = 27;

// "Load Game" on the title, then the load screen's New Game card. False when
// a step found nothing to click.
inline bool StartSampleNewGame(EngineHarness& engine)
{
    engine.Tick(200);
    if(!engine.ClickMenuButton("Load Game")) return false;
    FlexMenu* menu = MapManager::Fetch()->GetMenuStackHead();
    if(!menu || !menu->IsLoadingMode()) return false;
    const TwoDimensionReal box = FlexMenu::GetNewGameBox();
    return engine.ClickCanvas((box.mLft + box.mRgt) / 2.0f, (box.mTop + box.mBot) / 2.0f);
}

// A new game and the level's fade-in: the meadow, or null when it was not
// reached. A title that offered nothing to click is a failure of the test;
// a launch that did not build the meadow is left to the caller.
inline AdventureLevel* ReachSampleMeadow(EngineHarness& engine)
{
    if(!StartSampleNewGame(engine))
    {
        ADD_FAILURE() << "the title's load screen started no new game: " << engine.Diagnostics();
        return nullptr;
    }
    engine.Tick(60);
    return AdventureLevel::Fetch();
}

// One press of a key: a tick with it down and one after its release.
inline void PressSampleKey(EngineHarness& engine, int key)
{
    ControlManager* controls = ControlManager::Fetch();
    controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
    engine.Tick(1);
    controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
    engine.Tick(1);
}

// The text of the world dialogue's page, its lines joined.
inline std::string SampleDialoguePage()
{
    std::string page;
    if(WorldDialogue* box = WorldDialogue::Fetch())
        for(const std::string& line : box->GetPageText()) page += line;
    return page;
}

// Presses Activate, as a player does, until the world dialogue's box (one a
// script showed, such as the chest's notice) has closed and let the game run
// on; false when it stays open.
inline bool CloseSampleDialogue(EngineHarness& engine)
{
    WorldDialogue* box = WorldDialogue::Fetch();
    for(int i = 0; i < 40 && box && box->IsVisible(); i++)
    {
        PressSampleKey(engine, kSampleActivate);
        engine.Tick(5);
    }
    engine.Tick(30);
    return !box || !box->IsVisible();
}

// The pixels of a canvas rectangle that pass a test of their RGBA bytes.
inline int CountPixels(const Frame& frame, float left, float top, float right, float bottom,
                       const std::function<bool(const uint8_t*)>& passes)
{
    int count = 0;
    for(float y = top; y < bottom; y += 1.0f)
        for(float x = left; x < right; x += 1.0f)
            if(passes(frame.AtCanvas(x, y))) count++;
    return count;
}

// Whether a pixel lies within a tolerance of a colour, channel by channel.
inline bool NearColour(const uint8_t* p, int r, int g, int b, int tolerance)
{
    auto near = [tolerance](int have, int want) { return have >= want - tolerance && have <= want + tolerance; };
    return near(p[0], r) && near(p[1], g) && near(p[2], b);
}

// The sample menu panels' gold rim.
inline bool MenuGold(const uint8_t* p) { return NearColour(p, 214, 190, 120, 30); }

// Light pixels (all channels above 180), such as drawn text.
inline int LightPixels(const Frame& frame, float left, float top, float right, float bottom)
{
    return CountPixels(frame, left, top, right, bottom,
                       [](const uint8_t* p) { return p[0] > 180 && p[1] > 180 && p[2] > 180; });
}
} // namespace quilltest
