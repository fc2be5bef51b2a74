// The engine's developer switch. The debug menu and the build tool answer only
// while it is on; it is off unless the configuration turns it on (the engine
// option "DebugTools" in Config_Engine.lua), so a shipped game runs no build
// scripts.
#pragma once

#include <cstdint>

struct DeveloperTools
{
    // Storage of the "DebugTools" option.
    static inline uint8_t xEnabled = 0;

    static bool IsEnabled() { return xEnabled != 0; }
};
