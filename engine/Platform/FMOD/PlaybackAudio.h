// The SDLFMOD program's audio: the shared mixer's backend table with the
// audio manager's device start and stop turned into the playback system's
// start (1024 channels) and shut-down; the program's audio packages play
// through that system.
#pragma once

struct MainPackage;

namespace quillaudio
{
constexpr int kPlaybackChannels = 1024;
}

void InstallPlaybackAudio();

// Wraps the platform's event handler so that every logic tick ends with the
// playback system's update, after the rest of the post-tick work.
void InstallPlaybackUpdate();
