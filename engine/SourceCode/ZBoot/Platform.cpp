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
bool NoWindow(const char*, int, int, bool, int, int) { return false; }
void NoSwap() {}
void NoDestroy() {}
bool NoIcon(const void*, int, int) { return false; }
void* NoProc(const char*) { return nullptr; }
const char* NoError() { return "no platform layer"; }
void NoShutdown() {}
void NoEvent(MainPackage&) {}

PlatformHooks MakeEmpty()
{
    return PlatformHooks{"None", &NoStart, &NoWait, &NoEvents, &NoFlush, &NoTicks, &NoWindow,
                         &NoSwap,  &NoDestroy, &NoIcon, &NoProc, &NoError, &NoShutdown, &NoEvent, nullptr};
}
}

PlatformHooks& Platform()
{
    static PlatformHooks xHooks = MakeEmpty();
    return xHooks;
}

void ResetPlatformHooks() { Platform() = MakeEmpty(); }
