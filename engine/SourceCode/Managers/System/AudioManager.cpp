#include "Managers/System/AudioManager.h"

#include "Global/Global.h"

bool AudioManager::xBlockAllAudio = false;
bool AudioManager::xBlockMusic = false;
bool AudioManager::xBlockSound = false;

namespace
{
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}

AudioManager::AudioManager() : mMusicVolume(1.0f), mSoundVolume(1.0f) {}

AudioManager* AudioManager::Fetch() { return Global::Shared()->mAudioManager; }

void AudioManager::Update() {}
void AudioManager::ChangeMusicVolumeTo(float volume) { mMusicVolume = Clamp01(volume); }
void AudioManager::ChangeSoundVolumeTo(float volume) { mSoundVolume = Clamp01(volume); }
void AudioManager::ChangeMusicVolume(float delta) { ChangeMusicVolumeTo(mMusicVolume + delta); }
void AudioManager::ChangeSoundVolume(float delta) { ChangeSoundVolumeTo(mSoundVolume + delta); }
