// QuillmossEngineSDLFMOD: the engine on SDL2, its sounds played through the
// channel-based playback system.
#include "PlaybackAudio.h"
#include "SDLPlatform.h"
#include "ZBoot/Startup.h"

int main(int argc, char** argv)
{
    InstallSDLPlatform();
    InstallPlaybackUpdate();
    InstallPlaybackAudio();
    return RunEngine(argc, argv);
}
