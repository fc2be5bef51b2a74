/*
 * Keeps named packages in a music list and a sound list, beside a list of counts for random sound
 * groups and one unnamed voice package. Registering hands a package to its list, and playing looks
 * it up there by name. rPlayingMusic points into the music list and marks the current track, so
 * switching music fades the old package and moves the pointer. The volumes and block flags are
 * static: they outlive a manager and can be read without one.
 */
#include "Managers/System/AudioManager.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/System/AudioBackend.h"
#include "Managers/System/AudioPackage.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

float AudioManager::xMusicVolume = 0.5f;
float AudioManager::xSoundVolume = 0.650001f;
float AudioManager::xMasterVolume = 1.0f;
bool AudioManager::xBlockAllAudio = false;
bool AudioManager::xBlockMusic = false;
bool AudioManager::xBlockSound = false;

namespace
{
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}

AudioManager::AudioManager()
    : mMusicList(new AmberLinkedList(true)), mSoundList(new AmberLinkedList(true)),
      mRandomSoundList(new AmberLinkedList(true))
{
    // Leaves mOpenedDevice false, so the destructor will not close a device that this manager
    // never opened.
    if(xBlockAllAudio) return;
    // The backend's device needs no window; it opens the default output.
    if(!Audio().OpenDevice())
    {
        fprintf(stderr, "AudioManager:  Error booting sound system!\n");
        // The flag is static, so a manager constructed later does not try the device again unless
        // something clears it.
        xBlockAllAudio = true;
        return;
    }
    mOpenedDevice = true;
}

AudioManager::~AudioManager()
{
    StopAllMusic();
    StopAllSound();
    // Cleared here as well because StopAllMusic returns early when music is blocked, and the
    // packages are about to be deleted.
    rPlayingMusic = nullptr;
    rLastPackage = nullptr;
    delete mMusicList;
    delete mSoundList;
    delete mRandomSoundList;
    delete mVoicePackage;
    // Comes last, so the packages are torn down while the device is still open.
    if(mOpenedDevice) Audio().CloseDevice();
}

AudioManager* AudioManager::Fetch() { return Global::Shared()->mAudioManager; }

// ---- Registration -----------------------------------------------------------------

void AudioManager::RegisterMusic(const char* name, AudioPackage* package)
{
    // On a null name the package is not taken over and still belongs to the caller, who has to
    // delete it.
    if(!name || !package) return;
    // From here the list owns the package and releases it through DeleteThis. The name is not
    // checked for duplicates, so callers test MusicExists first.
    mMusicList->AddElement(name, package, &AudioPackage::DeleteThis);
    rLastPackage = package;
    if(AmberBitmap::xInterruptCall) AmberBitmap::xInterruptCall();
}

void AudioManager::RegisterSound(const char* name, AudioPackage* package)
{
    if(!name || !package) return;
    mSoundList->AddElement(name, package, &AudioPackage::DeleteThis);
    rLastPackage = package;
    if(AmberBitmap::xInterruptCall) AmberBitmap::xInterruptCall();
}

void AudioManager::RegisterRandomSound(const char* name, int count)
{
    if(!name) return;
    SetMemoryData(__FILE__, __LINE__);
    // The list stores pointers, so the count gets its own small allocation, released by FreeThis
    // along with the element.
    int32_t* stored = reinterpret_cast<int32_t*>(quilmemoryalloc(sizeof(int32_t)));
    if(stored)
    {
        *stored = count;
        mRandomSoundList->AddElement(name, stored, &FreeThis);
    }
    if(AmberBitmap::xInterruptCall) AmberBitmap::xInterruptCall();
}

bool AudioManager::MusicExists(const char* name) { return name && mMusicList->GetElementByName(name) != nullptr; }
bool AudioManager::SoundExists(const char* name) { return name && mSoundList->GetElementByName(name) != nullptr; }

AudioPackage* AudioManager::GetMusicPack(const char* name)
{
    return name ? static_cast<AudioPackage*>(mMusicList->GetElementByName(name)) : nullptr;
}

AudioPackage* AudioManager::GetSoundPack(const char* name)
{
    return name ? static_cast<AudioPackage*>(mSoundList->GetElementByName(name)) : nullptr;
}

// ---- Volumes ----------------------------------------------------------------------

void AudioManager::ApplyVolume(AmberLinkedList* registry, float volume)
{
    AudioPackage* package = static_cast<AudioPackage*>(registry->PushIterator());
    while(package)
    {
        package->SetGlobalVolume(volume);
        package = static_cast<AudioPackage*>(registry->AutoIterate());
    }
}

void AudioManager::ChangeMusicVolumeTo(float volume)
{
    // Clamped before it is stored, so the static and the packages hold the same value between 0
    // and 1.
    xMusicVolume = Clamp01(volume);
    ApplyVolume(mMusicList, xMusicVolume);
}

void AudioManager::ChangeSoundVolumeTo(float volume)
{
    xSoundVolume = Clamp01(volume);
    ApplyVolume(mSoundList, xSoundVolume);
}

// The sum is clamped, not the delta: 0.9 plus 0.3 gives 1.0, and a later change of -0.3 then gives
// 0.7 rather than 0.9.
void AudioManager::ChangeMusicVolume(float delta) { ChangeMusicVolumeTo(xMusicVolume + delta); }
void AudioManager::ChangeSoundVolume(float delta) { ChangeSoundVolumeTo(xSoundVolume + delta); }

// ---- Music ------------------------------------------------------------------------

// Fades the playing music out and answers the package to start in its place,
// or null when there is nothing to start (blocked, "NULL", unknown, or the
// same music already playing).
AudioPackage* AudioManager::SwitchMusicTo(const char* name)
{
    if(xBlockMusic) return nullptr;
    if(!name || !strcmp(name, "NULL"))
    {
        // 60 ticks are one second at 60 ticks per second.
        if(rPlayingMusic) rPlayingMusic->FadeOutToStop(60);
        rPlayingMusic = nullptr;
        return nullptr;
    }
    AudioPackage* next = GetMusicPack(name);
    // Also true when the name is unknown and nothing plays, since both pointers are null.
    if(next == rPlayingMusic) return nullptr;
    if(rPlayingMusic) rPlayingMusic->FadeOutToStop(60);
    // An unknown name stores null here, after the old track has begun to fade, so the result is
    // silence.
    rPlayingMusic = next;
    return next;
}

void AudioManager::PlayMusic(const char* name)
{
    AudioPackage* next = SwitchMusicTo(name);
    if(!next) return;
    next->Play();
    // Twice as long as the 60-tick fade-out of the old track, so the two overlap for the first
    // second.
    next->FadeIn(120);
    next->SetLoop(true);
}

void AudioManager::PlayMusicStartingAt(const char* name, float seconds)
{
    PlayMusic(name);
    // Tests rPlayingMusic rather than a result of PlayMusic, so a track that was already playing
    // is moved to the new position too.
    if(rPlayingMusic) rPlayingMusic->SeekTo(seconds);
}

void AudioManager::PlayMusicNoFade(const char* name)
{
    AudioPackage* next = SwitchMusicTo(name);
    if(!next) return;
    next->Play();
    // Louder than the faded-in tracks, but never past full volume.
    next->SetVolume(std::min(1.0f, xMusicVolume + 0.4f));
    next->SetLoop(true);
}

void AudioManager::FadeMusic(int ticks)
{
    // The sign of ticks selects the behaviour: positive fades to a stop but keeps the track as the
    // current one, zero calls FadeOut without a stop, and negative fades over the absolute value
    // and forgets the track.
    if(xBlockMusic || !rPlayingMusic) return;
    if(ticks > 0)
    {
        rPlayingMusic->FadeOutToStop(ticks);
    }
    else if(ticks == 0)
    {
        rPlayingMusic->FadeOut(0);
    }
    else
    {
        rPlayingMusic->FadeOutToStop(-ticks);
        // With the pointer cleared, PlayMusic can start the same name again; while it is still
        // set, SwitchMusicTo treats that name as already playing.
        rPlayingMusic = nullptr;
    }
}

void AudioManager::StopAllMusic()
{
    if(xBlockMusic) return;
    AudioPackage* package = static_cast<AudioPackage*>(mMusicList->PushIterator());
    while(package)
    {
        package->Stop();
        package = static_cast<AudioPackage*>(mMusicList->AutoIterate());
    }
    // Without this, asking for the track that was just stopped would count as already playing and
    // start nothing.
    rPlayingMusic = nullptr;
}

void AudioManager::SeekMusicTo(float seconds)
{
    if(rPlayingMusic) rPlayingMusic->SeekTo(seconds);
}

void AudioManager::AdvanceMusicToLoopPoint()
{
    if(!rPlayingMusic || !rPlayingMusic->IsLooping()) return;
    // Lands two seconds before the loop end so the jump can be heard soon. A loop end at 30
    // seconds seeks to 28, and one at 1.5 would give -0.5 and is raised to 0.
    float target = rPlayingMusic->GetEndLoopTime() - 2.0f;
    rPlayingMusic->SeekTo(target < 0.0f ? 0.0f : target);
}

void AudioManager::ModifyLoopPoint(float delta)
{
    if(!rPlayingMusic || !rPlayingMusic->IsLooping()) return;
    float start = rPlayingMusic->GetStartLoopTime();
    // Only the end moves; the start is read back and passed on unchanged because AddLoop takes
    // both.
    float end = rPlayingMusic->GetEndLoopTime() + delta;
    rPlayingMusic->AddLoop(start, end);
    fprintf(stderr, "Loop positions set to %f %f\n", start, end);
}

// Each call moves the loop end by a hundredth of a second, 441 frames at 44100 Hz.
void AudioManager::ModifyLoopPointForward() { ModifyLoopPoint(0.01f); }
void AudioManager::ModifyLoopPointBackward() { ModifyLoopPoint(-0.01f); }

// ---- Sounds -----------------------------------------------------------------------

void AudioManager::PlaySound(const char* name)
{
    if(xBlockSound) return;
    // An unknown or null name gives null here and the call is silently ignored.
    AudioPackage* package = GetSoundPack(name);
    if(!package) return;
    package->SetGlobalVolume(xSoundVolume * xMasterVolume);
    package->Play();
}

void AudioManager::StopSound(const char* name)
{
    if(xBlockSound) return;
    if(AudioPackage* package = GetSoundPack(name)) package->Stop();
}

void AudioManager::PauseSound(const char* name)
{
    // Unlike StopSound, this does not look at xBlockSound.
    if(AudioPackage* package = GetSoundPack(name)) package->Pause();
}

void AudioManager::StopAllSound()
{
    if(xBlockSound) return;
    AudioPackage* package = static_cast<AudioPackage*>(mSoundList->PushIterator());
    while(package)
    {
        package->Stop();
        package = static_cast<AudioPackage*>(mSoundList->AutoIterate());
    }
}

void AudioManager::PlayRandomSound(const char* group)
{
    if(!group) return;
    // Looks up the count stored by RegisterRandomSound; a group that was never registered plays
    // nothing.
    int32_t* count = static_cast<int32_t*>(mRandomSoundList->GetElementByName(group));
    if(count) PlayRandomSound(group, *count);
}

void AudioManager::PlayRandomSound(const char* prefix, int count)
{
    // A count below 1 must be refused, since rand() % 0 is undefined.
    if(!prefix || count < 1) return;
    char name[256];
    // Numbers start at 0: prefix "Step" with count 3 picks Step0, Step1 or Step2, and those names
    // must be registered as sounds. A name over 255 characters is cut off.
    snprintf(name, sizeof(name), "%s%i", prefix, rand() % count);
    PlaySound(name);
}

// ---- Voice ------------------------------------------------------------------------

void AudioManager::PlaySpeech(const char* path)
{
    // The old voice goes before the path is checked, so a null path just ends the current speech.
    delete mVoicePackage;
    mVoicePackage = nullptr;
    if(!path) return;
    mVoicePackage = new AudioPackage();
    mVoicePackage->LoadStream(path);
    mVoicePackage->Play();
}

bool AudioManager::StopSpeech()
{
    if(!mVoicePackage) return false;
    // Has to be read before the package is deleted. The result is false both when there is no
    // voice and when it had already finished.
    bool wasPlaying = mVoicePackage->IsPlaying();
    delete mVoicePackage;
    mVoicePackage = nullptr;
    return wasPlaying;
}

// ---- Per tick ---------------------------------------------------------------------

void AudioManager::Update()
{
    AudioPackage* package = static_cast<AudioPackage*>(mMusicList->PushIterator());
    while(package)
    {
        // Stops music streams that are no longer playing and whose volume has dropped below 0.01.
        // Samples, and streams paused at an audible volume, are left alone.
        if(package->IsReady() && package->IsStream() && !package->IsPlaying() && package->GetVolume() < 0.01f)
            package->Stop();
        package = static_cast<AudioPackage*>(mMusicList->AutoIterate());
    }
}
