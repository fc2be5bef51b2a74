// QuillmossEngineAllegro: the engine on Allegro 5.
#include "AllegroAudio.h"
#include "AllegroPlatform.h"
#include "ZBoot/Startup.h"

int main(int argc, char** argv)
{
    InstallAllegroPlatform();
    InstallAllegroMixerAudio();
    return RunEngine(argc, argv);
}
