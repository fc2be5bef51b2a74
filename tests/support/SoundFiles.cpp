/*
 * Generates sounds from a function of frame and channel and streams them to disk in blocks. The
 * tone, ramp and constant writers each supply only a signal and pass through Write, which alone
 * talks to libsndfile.
 */
#include "SoundFiles.h"

#include <sndfile.h>

#include <cmath>
#include <vector>

namespace soundfiles
{
bool Write(const std::string& path, int format, int rate, int channels, long frames,
           const std::function<float(long, int)>& signal)
{
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if(!file) return false;
    std::vector<float> block(static_cast<size_t>(1024) * channels);
    long done = 0;
    bool ok = true;
    while(done < frames && ok)
    {
        // The last block is cut to fit: 2500 frames go out as 1024, 1024 and 452. With zero frames
        // the loop is skipped and the result is true.
        long n = std::min<long>(1024, frames - done);
        for(long i = 0; i < n; i++)
            for(int c = 0; c < channels; c++) block[i * channels + c] = signal(done + i, c);
        // Counts are in frames, not single samples; a short write ends the loop and makes the
        // result false.
        ok = sf_writef_float(file, block.data(), n) == n;
        done += n;
    }
    sf_close(file);
    return ok;
}

bool WriteTone(const std::string& path, int format, int rate, int channels, double seconds, double hz, float amplitude)
{
    // A fraction of a frame is dropped: 0.5 seconds at 44100 gives 22050 frames.
    long frames = static_cast<long>(seconds * rate);
    return Write(path, format, rate, channels, frames, [&](long i, int) {
        return amplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
    });
}

bool WriteIndexRamp(const std::string& path, long frames)
{
    // Frame 16384 holds 0.25, and frame 65536 reaches 1.0; the float format can store the larger
    // values after it.
    return Write(path, FloatWav(), 44100, 2, frames, [](long i, int) { return static_cast<float>(i) / 65536.0f; });
}

bool WriteConstant(const std::string& path, long frames, float value)
{
    return Write(path, FloatWav(), 44100, 2, frames, [value](long, int) { return value; });
}

int FloatWav() { return SF_FORMAT_WAV | SF_FORMAT_FLOAT; }
int Pcm16Wav() { return SF_FORMAT_WAV | SF_FORMAT_PCM_16; }
}
