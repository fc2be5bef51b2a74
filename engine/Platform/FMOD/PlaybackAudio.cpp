#include "PlaybackAudio.h"

#include "MixerAudio.h"
#include "PlaybackSystem.h"

#include "Global/Global.h"
#include "Managers/System/AudioBackend.h"
#include "ZBoot/Platform.h"

namespace
{
bool StartSystem() { return quillaudio::PlaybackSystem::Shared().Start(quillaudio::kPlaybackChannels); }
void CloseSystem() { quillaudio::PlaybackSystem::Shared().Close(); }

void (*xPlatformHandler)(MainPackage&) = nullptr;

// A tick's logic has run when the handler sets the logic-ran flag; the flag
// is cleared around the call to see it, and put back when nothing ran.
void HandleEventThenUpdate(MainPackage& package)
{
    uint8_t before = package.mLogicRan;
    package.mLogicRan = 0;
    xPlatformHandler(package);
    if(package.mLogicRan == 1)
    {
        quillaudio::PlaybackSystem& system = quillaudio::PlaybackSystem::Shared();
        if(system.Started()) system.Update();
    }
    else
    {
        package.mLogicRan = before;
    }
}
}

void InstallPlaybackAudio()
{
    InstallMixerAudio();
    AudioBackend& backend = Audio();
    backend.OpenDevice = &StartSystem;
    backend.CloseDevice = &CloseSystem;
}

void InstallPlaybackUpdate()
{
    PlatformHooks& hooks = Platform();
    if(!hooks.HandleEvent || hooks.HandleEvent == &HandleEventThenUpdate) return;
    xPlatformHandler = hooks.HandleEvent;
    hooks.HandleEvent = &HandleEventThenUpdate;
}
