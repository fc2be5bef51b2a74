// The shared mixer as the engine's audio backend, its output on SDL2's audio
// device.
#include "MixerAudio.h"

#include "AudioMixer.h"

namespace
{
bool OpenDevice() { return quillaudio::Mixer::Shared().OpenDevice(); }
void CloseDevice() { quillaudio::Mixer::Shared().CloseDevice(); }
}

void InstallMixerAudio()
{
    InstallMixerAudioCalls();
    AudioBackend& backend = Audio();
    backend.OpenDevice = &OpenDevice;
    backend.CloseDevice = &CloseDevice;
}
