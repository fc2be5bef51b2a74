// Writes small test sounds through libsndfile, so no binary file is kept.
#pragma once

#include <functional>
#include <string>

namespace soundfiles
{
// Writes `frames` frames; signal(frame, channel) gives each value.
// `format` is a libsndfile major|minor format. Returns false on failure.
bool Write(const std::string& path, int format, int rate, int channels, long frames,
           const std::function<float(long, int)>& signal);

// A sine tone of `hz` at `amplitude` on every channel.
bool WriteTone(const std::string& path, int format, int rate, int channels, double seconds, double hz, float amplitude);

// Float WAV whose value at frame i is i / 65536 (exact in a float), so each
// output value tells which source frame it came from.
bool WriteIndexRamp(const std::string& path, long frames);

// Float WAV holding one constant value.
bool WriteConstant(const std::string& path, long frames, float value);

int FloatWav();
int Pcm16Wav();
}
