/*
 * Counts a delay down by one per update and plays the stored sound or music once it runs out,
 * which is also when the event counts as complete.
 */
#include "Classes/Events/AudioEvent.h"

#include "Global/Utilities.h"
#include "Managers/System/AudioManager.h"

#include <cstdlib>

AudioEvent::AudioEvent() {}

AudioEvent::~AudioEvent() { free(mAudioName); }

bool AudioEvent::IsOfType(int type) { return type == kTypeRootEvent || type == kTypeAudioEvent; }

bool AudioEvent::IsComplete() { return mDelay < 1; }

void AudioEvent::Update()
{
    mDelay--;
    // A delay of 3 becomes 2, then 1, then 0, so the third update is the one that plays.
    if(mDelay > 0) return;
    AudioManager* audio = AudioManager::Fetch();
    if(!audio || !mAudioName) return;
    if(mIsMusic) audio->PlayMusic(mAudioName);
    else audio->PlaySound(mAudioName);
}

void AudioEvent::SetSound(const char* name)
{
    mIsMusic = false;
    ResetString(mAudioName, name);
}

void AudioEvent::SetMusic(const char* name)
{
    mIsMusic = true;
    ResetString(mAudioName, name);
}
