// QuillmossEngineSDL: the engine on SDL2.
#include "SDLPlatform.h"
#include "ZBoot/Startup.h"

int main(int argc, char** argv)
{
    InstallSDLPlatform();
    return RunEngine(argc, argv);
}
