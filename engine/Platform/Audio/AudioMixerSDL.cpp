// The mixer's output on SDL2's audio device: the one part of the mixer that
// links SDL. Its callback mixes the device's buffer through Render.
#include "AudioMixer.h"

#include <SDL.h>

namespace quillaudio
{
namespace
{
constexpr int kDeviceFrames = 1024; // device buffer, in frames
}

bool Mixer::OpenDevice()
{
    if(mDevice != 0) return true;
    if(SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return FailDevice("no audio system", SDL_GetError());
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = kMixRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixChannels;
    want.samples = kDeviceFrames;
    want.callback = &Mixer::DeviceCallback;
    want.userdata = this;
    SDL_AudioSpec have;
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if(device == 0)
    {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return FailDevice("cannot open the audio device", why.c_str());
    }
    mDevice = device;
    mDeviceCloser = [](Mixer& mixer) { mixer.CloseDevice(); };
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void Mixer::CloseDevice()
{
    if(mDevice == 0) return;
    // Closing waits for the callback, which takes our lock: do not hold it.
    SDL_CloseAudioDevice(mDevice);
    mDevice = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Mixer::DeviceCallback(void* user, uint8_t* stream, int length)
{
    Mixer* mixer = static_cast<Mixer*>(user);
    int frames = length / static_cast<int>(sizeof(float) * kMixChannels);
    mixer->Render(reinterpret_cast<float*>(stream), frames);
}
}
