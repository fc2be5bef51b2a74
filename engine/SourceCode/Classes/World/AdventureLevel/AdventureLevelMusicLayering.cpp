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
constexpr int cxMaxLayerTracks = AdventureLevelMusicLayering::cxMaxTracks;

// Returns null when there is no audio manager, so callers test the result before using it.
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

// A repeated call returns at once and does not restart tracks that already play. The routing
// script decides whether layering starts: mIsActive is still 0 when it runs, and the method goes
// on only if it is nonzero afterwards.
void AdventureLevel::ActivateMusicLayering()
{
    if(xLayering.mIsActive) return;
    if(AudioManager::xBlockAllAudio || AudioManager::xBlockMusic) return;
    if(!xLayering.mResolverPath) return;

    LuaManager* lua = LuaManager::Fetch();
    if(lua) lua->ExecuteLuaFile(xLayering.mResolverPath, 1, "S", xLevelMusic ? xLevelMusic : "");
    if(!xLayering.mIsActive) return;

    const int tracks = RunningTracks(xLayering.mRunningTracks);
    for(int s = 0; s < tracks; s++)
    {
        AudioPackage* track = LayerTrack(xLayering.mNames[s]);
        if(!track)
        {
            DebugManager::ForcePrint("Error playing layered track: %s track does not exist.\n", xLayering.mNames[s]);
            continue;
        }
        track->Play();
        // Tracks start at their curve's value for intensity 0; the next UpdateMusicLayering sets
        // the volume for the current intensity.
        track->SetVolume(xLayering.mVolumes[s][0]);
        track->FadeIn(15);
    }
}

void AdventureLevel::DeactivateMusicLayering()
{
    if(!xLayering.mIsActive) return;
    const int tracks = RunningTracks(xLayering.mRunningTracks);
    for(int s = 0; s < tracks; s++)
    {
        AudioPackage* track = LayerTrack(xLayering.mNames[s]);
        if(track) track->FadeOutToStop(30);
    }
    xLayering.mIsActive = 0;
    xLayering.mIntensity = 0.0f;
}

// The call is dropped while layering is inactive, so the flag has to be set after a successful
// activation.
void AdventureLevel::SetForceZeroVolumeForLayers(bool flag)
{
    if(!xLayering.mIsActive) return;
    xLayering.mForceZeroVolume = flag ? 1 : 0;
}

void AdventureLevel::SetLowIntensityTicks(int ticks)
{
    if(!xLayering.mIsActive) return;
    xLayering.mLowIntensityTicks = ticks;
}

void AdventureLevel::UpdateMusicLayering()
{
    if(!xLayering.mIsActive) return;

    // Target and step: a script's pin wins over a battle's, which wins over the enemies.
    float target = 30.0f;
    // At 0.15 a tick, a slide from 30 to 60 takes about 200 ticks.
    float step = 0.15f;
    if(xLayering.mScriptIntensity != -1.0f)
    {
        target = xLayering.mScriptIntensity;
        step = 0.5f;
        if(xLayering.mScriptIntensityNow)
        {
            // A step of 100 spans the whole range, so the target is reached this tick. The flag is
            // used up here, and later ticks slide by 0.5 again.
            step = 100.0f;
            xLayering.mScriptIntensityNow = 0;
        }
    }
    else if(xLayering.mCombatIntensity != -1.0f)
    {
        target = xLayering.mCombatIntensity;
        step = 1.0f;
    }
    else
    {
        const float d = xLayering.mClosestEnemy;
        if(d == 0.0f) target = 100.0f;
        else if(d < 10.0f) target = 90.0f;
        else if(d < 192.0f) target = 60.0f;
        else target = 30.0f;
    }

    if(xLayering.mLowIntensityTicks > 0)
    {
        xLayering.mLowIntensityTicks--;
        xLayering.mIntensity = target;
    }
    // Reset once it has been read, so an enemy that stops reporting its range no longer holds the
    // intensity up.
    xLayering.mClosestEnemy = 10000.0f;

    // Within one step of the target the value snaps to it, so it cannot swing back and forth: 59.9
    // with a target of 60 becomes 60.
    if(xLayering.mIntensity + step < target) xLayering.mIntensity += step;
    else if(xLayering.mIntensity - step > target) xLayering.mIntensity -= step;
    else xLayering.mIntensity = target;

    // The fraction is cut off, so 59.7 reads entry 59. The clamp matters because pinned values are
    // not range-checked above.
    int index = static_cast<int>(xLayering.mIntensity);
    if(index < 0) index = 0;
    if(index > 100) index = 100;

    bool anyTrack = false;
    const int tracks = RunningTracks(xLayering.mRunningTracks);
    for(int s = 0; s < tracks; s++)
    {
        AudioPackage* track = LayerTrack(xLayering.mNames[s]);
        if(!track) continue;
        anyTrack = true;
        track->SetVolume(xLayering.mForceZeroVolume ? 0.0f : xLayering.mVolumes[s][index]);
    }
    // When none of the named tracks can be found, or the count is 0, layering switches itself off.
    if(!anyTrack) DeactivateMusicLayering();
}

int AdventureLevel::GetRunningLayerTracks() { return RunningTracks(xLayering.mRunningTracks); }

const char* AdventureLevel::GetLayerName(int slot)
{
    if(slot < 0 || slot >= cxMaxLayerTracks) return "";
    return xLayering.mNames[slot];
}
