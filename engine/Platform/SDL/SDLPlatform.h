// The SDL2 platform layer: installs its functions into the engine's hooks.
#pragma once

void InstallSDLPlatform();
