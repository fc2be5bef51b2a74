/*
 * Lets a menu show, step and apply the display mode and the two volumes. A mode is known by its
 * index: ActiveModeIndex gives the current one, CycleMode steps it, ModeText names it and
 * ApplyVolumesAndMode puts it into effect. A missing display manager is handled in each of these
 * functions.
 */
#include "Classes/World/TextLevel/TextMenuResources.h"

#include "Managers/System/AudioManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/OptionsManager.h"

namespace textmenu
{
void ModeText(char* out, size_t size, int index)
{
    DisplayManager* display = DisplayManager::Fetch();
    if(!display || display->GetTotalDisplayModes() < 1)
    {
        CopyText(out, size, "");
        return;
    }
    DisplayModeInfo mode = display->GetDisplayMode(index);
    snprintf(out, size, "%ix%i %ihz", mode.mWidth, mode.mHeight, mode.mRefreshRate);
}

int ActiveModeIndex()
{
    DisplayManager* display = DisplayManager::Fetch();
    int index = 0;
    if(display) display->GetActiveDisplayMode(index);
    return index;
}

int CycleMode(int index, int step)
{
    DisplayManager* display = DisplayManager::Fetch();
    const int total = display ? display->GetTotalDisplayModes() : 0;
    index += step;
    // Stepping back from 0 gives the last mode: with 5 modes, 0 - 1 becomes 4. Without modes the
    // result is 0.
    if(index < 0) index = total > 0 ? total - 1 : 0;
    if(index >= total) index = 0;
    return index;
}

void ApplyVolumesAndMode(int music, int sound, int modeIndex)
{
    if(AudioManager* audio = AudioManager::Fetch())
    {
        audio->ChangeMusicVolumeTo(music / 100.0f);
        audio->ChangeSoundVolumeTo(sound / 100.0f);
    }
    else
    {
        AudioManager::xMusicVolume = music / 100.0f;
        AudioManager::xSoundVolume = sound / 100.0f;
    }
    DisplayManager* display = DisplayManager::Fetch();
    DisplayModeInfo mode = {};
    if(display)
    {
        if(modeIndex != ActiveModeIndex()) display->SwitchDisplayModes(modeIndex);
        int active = 0;
        // Read back after the switch, so the window size stored below is the one the display
        // reports, not the one asked for.
        mode = display->GetActiveDisplayMode(active);
    }
    OptionsManager* options = OptionsManager::Fetch();
    if(!options) return;
    if(display)
    {
        options->SetOptionI("WinSizeX", mode.mWidth);
        options->SetOptionI("WinSizeY", mode.mHeight);
    }
    options->SetOptionI("MusicVolume", music);
    options->SetOptionI("SoundVolume", sound);
}
}
