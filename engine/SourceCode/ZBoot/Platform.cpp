#include "ZBoot/Platform.h"

#include "Global/Global.h"

bool gxManualTicking = false;

namespace
{
bool NoStart() { return true; }
bool NoWait() { return false; }
bool NoEvents() { return false; }
void NoFlush() {}
uint32_t NoTicks() { return 0; }
bool NoWindow(const WindowRequest&) { return false; }
void NoSwap() {}
void NoDestroy() {}
bool NoIcon(const void*, int, int) { return false; }
void* NoProc(const char*) { return nullptr; }
const char* NoError() { return "no platform layer"; }
void NoShutdown() {}
void NoEvent(MainPackage&) {}
int NoModes() { return 0; }
bool NoMode(int, int&, int&, int&) { return false; }
void NoWindowSize(int&, int&) {}
void NoFullscreen(bool) {}
void NoResize(int, int) {}

PlatformHooks MakeEmpty()
{
    return PlatformHooks{"None", &NoStart, &NoWait, &NoEvents, &NoFlush, &NoTicks, &NoWindow,
                         &NoSwap,  &NoDestroy, &NoIcon, &NoProc, &NoError, &NoShutdown, &NoEvent,
                         &NoModes, &NoMode, &NoWindowSize, &NoFullscreen, &NoResize};
}
}

PlatformHooks& Platform()
{
    static PlatformHooks xHooks = MakeEmpty();
    return xHooks;
}

void ResetPlatformHooks() { Platform() = MakeEmpty(); }
