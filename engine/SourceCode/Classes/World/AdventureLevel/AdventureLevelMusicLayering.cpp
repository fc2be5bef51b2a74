// Layered level music: up to five tracks play together, each with a volume
// curve over a music intensity of 0 to 100 that follows the danger around the
// player. All of it is static: it outlives a map change.
#include "Classes/World/AdventureLevel/AdventureLevel.h"

#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "Managers/System/DebugManager.h"

namespace
{
const int cxMaxLayerTracks = 5;

AudioPackage* LayerTrack(const char* name)
{
    AudioManager* audio = AudioManager::Fetch();
    return audio ? audio->GetMusicPack(name) : nullptr;
}

// The track count as set by the routing script, kept within the five slots.
int RunningTracks(int count)
{
    if(count < 0) return 0;
    return count > cxMaxLayerTracks ? cxMaxLayerTracks : count;
}
}

void AdventureLevel::ActivateMusicLayering()
{
    if(xIsLayeringMusic) return;
    if(AudioManager::xBlockAllAudio || AudioManager::xBlockMusic) return;
    if(!xLayerResolverPath) return;

    LuaManager* lua = LuaManager::Fetch();
    if(lua) lua->ExecuteLuaFile(xLayerResolverPath, 1, "S", xLevelMusic ? xLevelMusic : "");
    if(!xIsLayeringMusic) return;

    const int tracks = RunningTracks(xCurrentlyRunningTracks);
    for(int s = 0; s < tracks; s++)
    {
        AudioPackage* track = LayerTrack(xLayerNames[s]);
        if(!track)
        {
            DebugManager::ForcePrint("Error playing layered track: %s track does not exist.\n", xLayerNames[s]);
            continue;
        }
        track->Play();
        track->SetVolume(xLayerVolumes[s][0]);
        track->FadeIn(15);
    }
}

void AdventureLevel::DeactivateMusicLayering()
{
    if(!xIsLayeringMusic) return;
    const int tracks = RunningTracks(xCurrentlyRunningTracks);
    for(int s = 0; s < tracks; s++)
    {
        AudioPackage* track = LayerTrack(xLayerNames[s]);
        if(track) track->FadeOutToStop(30);
    }
    xIsLayeringMusic = 0;
    xCurrentIntensity = 0.0f;
}

void AdventureLevel::SetForceZeroVolumeForLayers(bool flag)
{
    if(!xIsLayeringMusic) return;
    xForceZeroLayerVolume = flag ? 1 : 0;
}

void AdventureLevel::SetLowIntensityTicks(int ticks)
{
    if(!xIsLayeringMusic) return;
    xZeroOffIntensityTicks = ticks;
}

void AdventureLevel::UpdateMusicLayering()
{
    if(!xIsLayeringMusic) return;

    // Target and step: a script's pin wins over a battle's, which wins over the enemies.
    float target = 30.0f;
    float step = 0.15f;
    if(xScriptMandatedIntensity != -1.0f)
    {
        target = xScriptMandatedIntensity;
        step = 0.5f;
        if(xScriptMandateIntensityNow)
        {
            step = 100.0f;
            xScriptMandateIntensityNow = 0;
        }
    }
    else if(xCombatMandatedIntensity != -1.0f)
    {
        target = xCombatMandatedIntensity;
        step = 1.0f;
    }
    else
    {
        const float d = xClosestEnemy;
        if(d == 0.0f) target = 100.0f;
        else if(d < 10.0f) target = 90.0f;
        else if(d < 192.0f) target = 60.0f;
        else target = 30.0f;
    }

    if(xZeroOffIntensityTicks > 0)
    {
        xZeroOffIntensityTicks--;
        xCurrentIntensity = target;
    }
    xClosestEnemy = 10000.0f;

    if(xCurrentIntensity + step < target) xCurrentIntensity += step;
    else if(xCurrentIntensity - step > target) xCurrentIntensity -= step;
    else xCurrentIntensity = target;

    int index = static_cast<int>(xCurrentIntensity);
    if(index < 0) index = 0;
    if(index > 100) index = 100;

    bool anyTrack = false;
    const int tracks = RunningTracks(xCurrentlyRunningTracks);
    for(int s = 0; s < tracks; s++)
    {
        AudioPackage* track = LayerTrack(xLayerNames[s]);
        if(!track) continue;
        anyTrack = true;
        track->SetVolume(xForceZeroLayerVolume ? 0.0f : xLayerVolumes[s][index]);
    }
    if(!anyTrack) DeactivateMusicLayering();
}

int AdventureLevel::GetRunningLayerTracks() { return RunningTracks(xCurrentlyRunningTracks); }

const char* AdventureLevel::GetLayerName(int slot)
{
    if(slot < 0 || slot >= cxMaxLayerTracks) return "";
    return xLayerNames[slot];
}
