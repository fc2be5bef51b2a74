/*
 * Routes the names of battle sounds and music to the test sink while one is set, and otherwise to
 * the AudioManager; a null name reaches neither, and without a manager the call does nothing.
 */
#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"

#include "Managers/System/AudioManager.h"

namespace
{
CombatAudio::SinkFunc xrSink = nullptr;
}

namespace CombatAudio
{
void PlaySound(const char* name)
{
    if(!name) return;
    if(xrSink)
    {
        xrSink(0, name);
        return;
    }
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

void PlayMusicNoFade(const char* name)
{
    if(!name) return;
    if(xrSink)
    {
        xrSink(1, name);
        return;
    }
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlayMusicNoFade(name);
}

void SetSinkForTests(SinkFunc sink) { xrSink = sink; }
}
