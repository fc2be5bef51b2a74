// Installs the shared mixer as the engine's audio backend.
#pragma once

void InstallMixerAudio();
