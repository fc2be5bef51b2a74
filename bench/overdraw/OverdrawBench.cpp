// Overdraw of each game kind's main screen on the booted sample: the area of
// everything one frame draws (every polygon, line and point, textured or not,
// including stencil passes with colour writes off) divided by the canvas
// area. The frame is drawn once more in GL's feedback mode (DrawnCanvases),
// which hands back every primitive in window coordinates after
// transformation and clipping instead of rasterising it, so the count is
// geometry and holds on any GL; display lists, the quad batch and
// immediate-mode quads all land in it.
// Beside it, the text page's frame time and the novel dialogue's, measured in
// the same run (median of 40 frames, each finished with glFinish), and the
// text page's figures with every layer drawn whole, as before its cuts.
// Reported, never failing.
#include "EngineHarness.h"
#include "FrameCapture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/TextLevel/TextLevel.h"
#include "Classes/World/TextLevel/TextLevelCombat.h"
#include "Classes/World/TextLevel/TextLevelMasks.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombat.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatLink.h"
#include "Classes/World/VelvetchimeLevel/VelvetchimeMenu.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "ZBoot/GameGear.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

// One frame as the program's render pass draws it, without the swap.
void DrawFrame()
{
    DisplayManager::xUseHardLetterbox = (VisualLevel::Fetch() == nullptr);
    DisplayManager::StartCanvasFrame();
    GameGear::RenderWorld();
    DisplayManager::CleanOrtho();
}

double MedianFrameMs(int frames)
{
    std::vector<double> times;
    for(int i = 0; i < frames; i++)
    {
        const Clock::time_point t = Clock::now();
        DrawFrame();
        glFinish();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Each screen is reached from a fresh boot, as a player reaches it.
using Reach = std::function<bool(quilltest::EngineHarness&)>;

bool ClickCanvasAt(quilltest::EngineHarness& engine, float x, float y) { return engine.ClickCanvas(x, y); }

bool Title(quilltest::EngineHarness& engine)
{
    engine.Tick(200);
    return MapManager::Fetch()->GetMenuStackHead() != nullptr;
}

bool Meadow(quilltest::EngineHarness& engine) { return engine.StartNewGame(); }

bool MeadowBattle(quilltest::EngineHarness& engine)
{
    if(!engine.StartNewGame()) return false;
    ControlManager* controls = ControlManager::Fetch();
    for(int i = 0; i < 900 && !AdvCombat::Fetch()->IsActive(); i++)
    {
        controls->GetControlState("Right")->mIsDown = 1;
        engine.Tick(1);
    }
    controls->GetControlState("Right")->mIsDown = 0;
    for(int i = 0; i < 3000 && AdvCombat::Fetch()->IsActive(); i++)
    {
        if(AdvCombat::Fetch()->IsPlayerInControl() && !AdvCombat::Fetch()->IsAnyoneMoving()) return true;
        engine.Tick(1);
    }
    return false;
}

bool Manor(quilltest::EngineHarness& engine)
{
    engine.Tick(200);
    if(!engine.ClickMenuButton("Room Adventure")) return false;
    engine.Tick(60);
    return true;
}

bool TextPage(quilltest::EngineHarness& engine)
{
    engine.Tick(200);
    if(!engine.ClickMenuButton("Text Adventure")) return false;
    engine.Tick(60);
    return TextLevel::Fetch() && TextLevel::Fetch()->IsConstructed();
}

bool TypingBattle(quilltest::EngineHarness& engine)
{
    if(!TextPage(engine)) return false;
    TextLevel* level = TextLevel::Fetch();
    level->RunCommand("east");
    engine.Tick(10);
    level->RunCommand("fight gull");
    engine.Tick(10);
    for(int i = 0; i < 2000 && level->IsCombatActive(); i++)
    {
        TypingCombat* typing = TypingCombatLink<TextCombat>::Unwrap(level->GetTypingCombatHandler());
        if(typing && typing->GetPhase() == 1 && typing->GetTurnLeadIn() > 89 && !typing->IsInResults()) return true;
        engine.Tick(1);
    }
    return false;
}

bool NovelDialogue(quilltest::EngineHarness& engine)
{
    engine.Tick(200);
    if(!engine.ClickMenuButton("Short Story")) return false;
    auto* menu = static_cast<VelvetchimeMenu*>(MapManager::Fetch()->GetActiveLevel());
    if(!menu) return false;
    if(menu->GetMode() == VelvetchimeMenu::cxModeDisclaimer) ClickCanvasAt(engine, 640.0f, 680.0f);
    engine.Tick(2);
    ClickCanvasAt(engine, 300.0f, 458.0f);
    VelvetchimeDialogue* layer = VelvetchimeDialogue::Fetch();
    for(int i = 0; i < 600 && layer; i++)
    {
        if(!layer->IsTyping() && layer->IsStoppingEvents()) return true;
        engine.Tick();
    }
    return false;
}

bool FirstPersonHall(quilltest::EngineHarness& engine)
{
    engine.Tick(200);
    if(!engine.ClickMenuButton("First Person")) return false;
    engine.Tick(60);
    return VisualLevel::Fetch() != nullptr;
}

struct Screen
{
    const char* name;
    Reach reach;
    bool timed;
};

struct Figures
{
    bool reached = false;
    double overdraw = -1.0, frameMs = 0.0;
    // The text page with every layer drawn whole, as before its cuts.
    double wholeOverdraw = -1.0, wholeFrameMs = 0.0;
};

Figures Measure(const Screen& screen)
{
    Figures figures;
    auto engine = std::make_unique<quilltest::EngineHarness>("sample");
    if(!engine->Boot()) return figures;
    figures.reached = screen.reach(*engine);
    if(!figures.reached) return figures;
    DrawFrame();
    glFinish();
    figures.overdraw = quilltest::DrawnCanvases(DrawFrame);
    if(screen.timed) figures.frameMs = MedianFrameMs(40);
    if(TextLevel::Fetch())
    {
        TextLevelMasks::xDrawWholeLayers = true;
        figures.wholeOverdraw = quilltest::DrawnCanvases(DrawFrame);
        if(screen.timed) figures.wholeFrameMs = MedianFrameMs(40);
        TextLevelMasks::xDrawWholeLayers = false;
    }
    engine->Shutdown();
    return figures;
}
}

int main()
{
    const Screen screens[] = {
        {"title", Title, false},
        {"meadow", Meadow, false},
        {"battle", MeadowBattle, false},
        {"manor", Manor, false},
        {"text-page", TextPage, true},
        {"typing-battle", TypingBattle, false},
        {"novel-dialogue", NovelDialogue, true},
        {"first-person-hall", FirstPersonHall, false},
    };
    double titleOverdraw = 0.0, pageOverdraw = 0.0, pageMs = 0.0, novelMs = 0.0;
    for(const Screen& screen : screens)
    {
        const Figures figures = Measure(screen);
        if(!figures.reached || figures.overdraw < 0.0)
        {
            printf("overdraw %s: (not reached)\n", screen.name);
            continue;
        }
        printf("overdraw %s: %.2f canvases\n", screen.name, figures.overdraw);
        if(figures.wholeOverdraw >= 0.0)
            printf("overdraw %s, every layer whole: %.2f canvases\n", screen.name, figures.wholeOverdraw);
        if(figures.wholeFrameMs > 0.0)
            printf("frame %s: %.2f ms; every layer whole: %.2f ms\n", screen.name, figures.frameMs,
                   figures.wholeFrameMs);
        const std::string name = screen.name;
        if(name == "title") titleOverdraw = figures.overdraw;
        if(name == "text-page") pageOverdraw = figures.overdraw, pageMs = figures.frameMs;
        if(name == "novel-dialogue") novelMs = figures.frameMs;
        fflush(stdout);
    }
    if(titleOverdraw > 0.0 && pageOverdraw > 0.0)
        printf("overdraw ratio text-page vs title: %.2f\n", pageOverdraw / titleOverdraw);
    if(pageMs > 0.0 && novelMs > 0.0)
    {
        printf("frame text-page: %.2f ms; novel-dialogue: %.2f ms\n", pageMs, novelMs);
        printf("frame ratio text-page vs novel-dialogue: %.2f\n", pageMs / novelMs);
    }
    fflush(stdout);
    return 0;
}
