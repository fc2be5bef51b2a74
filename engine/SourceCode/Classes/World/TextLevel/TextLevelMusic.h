// The text level's ambient music, registered and faded by scripts and its
// tick (TextLevel.cpp) and lowered for a battle (TextLevelCombat.cpp): each
// track by name with the volume it fades toward, in registration order.
#pragma once

#include <map>
#include <string>
#include <vector>

class AudioPackage;

struct TextLevMusicPack
{
    AudioPackage* rPackage = nullptr;
    float mSavedVolume = 0.0f;
    float mCurrentVolume = 0.0f;
    float mTargetVolume = 0.0f;
};

struct TextLevelMusic
{
    std::map<std::string, TextLevMusicPack> mTracks;
    std::vector<std::string> mOrder;
};
