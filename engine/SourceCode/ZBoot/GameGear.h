// The main loop's handlers: events, one logic tick, its post-tick work and
// the frame.
#pragma once

struct MainPackage;

namespace GameGear
{
void EventHandler(MainPackage& package);
void LogicHandler(MainPackage& package);
void PostLogicHandler();
void RenderHandler(MainPackage& package);
// The frame's world: the map manager and the entities (through the sorted
// render list when the display sorts, so only what queued itself is drawn),
// then the transition manager. The render handler runs it between clearing
// and swapping; display tests run it to draw what the program draws.
void RenderWorld();
void ShiftTo();
// The tick event: counts the tick once the first frame is out, then runs the
// logic handler.
void HandleTickEvent(MainPackage& package);
}

void LogFPS(MainPackage& package);
void RenderDebugStrings();
void RenderFPS();
void RenderJoypadDepression();

// Runs the loop until the quit flag is set.
void RunMainLoop(MainPackage& package);
