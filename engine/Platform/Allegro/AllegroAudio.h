// The mixer's output through an Allegro audio stream.
#pragma once

// Installs the mixer as the program's audio backend, with its device opened
// and closed on Allegro's audio addon instead of SDL.
void InstallAllegroMixerAudio();
