// boot_first_frame: the engine program as it ships, run in a game folder,
// except that it prints the CLOCK_MONOTONIC time in nanoseconds at which its
// main loop's first frame was swapped, with the frames the loading screen
// swapped before it and the events the loop took up to it
// ("first-frame ns=N boot-swaps=M loop-events=E"), and ends there.
// The boot benchmark spawns it to time exec to first frame.
#include "MixerAudio.h"
#include "SDLPlatform.h"
#include "ZBoot/Platform.h"
#include "ZBoot/Startup.h"

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace
{
bool (*xWaitEvent)() = nullptr;
void (*xSwapWindow)() = nullptr;
bool xLooping = false;
int xBootSwaps = 0;
int xLoopWaits = 0;

// The main loop's first wait marks the end of the boot sequence.
bool WaitEvent()
{
    xLooping = true;
    xLoopWaits++;
    return xWaitEvent();
}

void SwapWindow()
{
    xSwapWindow();
    if(!xLooping)
    {
        xBootSwaps++;
        return;
    }
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    printf("first-frame ns=%lld boot-swaps=%d loop-events=%d\n",
           static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, xBootSwaps, xLoopWaits);
    fflush(stdout);
    _exit(0);
}
}

int main(int argc, char** argv)
{
    InstallSDLPlatform();
    InstallMixerAudio();
    xWaitEvent = Platform().WaitEvent;
    xSwapWindow = Platform().SwapWindow;
    Platform().WaitEvent = &WaitEvent;
    Platform().SwapWindow = &SwapWindow;
    return RunEngine(argc, argv);
}
