// Sounds and music of the text adventure's battles. They go to the audio
// manager; a test installs a sink that sees every name instead.
#pragma once

namespace CombatAudio
{
// kind 0: a sound; kind 1: music started without a fade.
using SinkFunc = void (*)(int kind, const char* name);

void PlaySound(const char* name);
void PlayMusicNoFade(const char* name);

// While set, names go to the sink and not to the audio manager.
void SetSinkForTests(SinkFunc sink);
}
