// QuillmossEngineSDL: the engine on SDL2.
#include "MixerAudio.h"
#include "SDLPlatform.h"
#include "ZBoot/Startup.h"

int main(int argc, char** argv)
{
    InstallSDLPlatform();
    InstallMixerAudio();
    return RunEngine(argc, argv);
}
