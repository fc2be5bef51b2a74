// Installs the shared mixer as the engine's audio backend.
#pragma once

// Every call but the device's: the device entries are left as they are, for
// a program that gives the mixer its own output (the Allegro program's audio
// stream). Part of the mixer core, which links no output library.
void InstallMixerAudioCalls();

// The mixer's calls with its output on SDL2's audio device (the SDL programs).
void InstallMixerAudio();
