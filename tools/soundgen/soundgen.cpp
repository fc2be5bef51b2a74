// soundgen: makes the sample game's sounds from nothing, so no audio file is
// kept in the repository.
//
//   soundgen title FILE.ogg   an eight-bar arpeggio, loopable from bar 2 on
//   soundgen blip FILE.wav    a short rising blip
//   soundgen buzz FILE.wav    a short falling buzz (a refused choice)
//   soundgen hit FILE.wav     a thump with a burst of noise (a blow lands)
//   soundgen pop FILE.wav     a falling pop (an enemy is beaten)
//   soundgen battle FILE.ogg  four bars of a minor arpeggio, loopable whole
//   soundgen victory FILE.ogg a rising fanfare and a held chord
//   soundgen lament FILE.ogg  a falling minor phrase over a low note (a lost battle)
//   soundgen tick FILE.wav    a very short click (a key struck)
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
constexpr int cxRate = 44100;
constexpr double cxPi = 3.14159265358979323846;

double NoteFrequency(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Adds a plucked-sounding note (decaying sine with one overtone) at a time.
void AddNote(std::vector<float>& mono, double start, double length, double frequency, double volume)
{
    size_t first = static_cast<size_t>(start * cxRate);
    size_t count = static_cast<size_t>(length * cxRate);
    for(size_t i = 0; i < count && first + i < mono.size(); i++)
    {
        double t = static_cast<double>(i) / cxRate;
        double envelope = std::exp(-3.0 * t) * std::min(1.0, t * 200.0);
        double wave = std::sin(2 * cxPi * frequency * t) + 0.3 * std::sin(4 * cxPi * frequency * t);
        mono[first + i] += static_cast<float>(wave * envelope * volume);
    }
}

bool Write(const char* path, const std::vector<float>& mono, int format)
{
    SF_INFO info;
    memset(&info, 0, sizeof(info));
    info.samplerate = cxRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if(!file)
    {
        fprintf(stderr, "soundgen: cannot write %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    std::vector<float> stereo(mono.size() * 2);
    for(size_t i = 0; i < mono.size(); i++) stereo[i * 2] = stereo[i * 2 + 1] = mono[i];
    sf_writef_float(file, stereo.data(), static_cast<sf_count_t>(mono.size()));
    sf_close(file);
    return true;
}

bool MakeTitle(const char* path)
{
    // Eight bars of two seconds; the loop runs from 2 s to 16 s.
    const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};
    std::vector<float> mono(static_cast<size_t>(16.0 * cxRate), 0.0f);
    for(int bar = 0; bar < 8; bar++)
    {
        const int* chord = chords[bar % 4];
        for(int step = 0; step < 8; step++)
        {
            int note = chord[step % 3] + (step >= 3 && step < 6 ? 12 : 0) - 12;
            AddNote(mono, bar * 2.0 + step * 0.25, 0.9, NoteFrequency(note), 0.18);
        }
        AddNote(mono, bar * 2.0, 2.0, NoteFrequency(chord[0] - 24), 0.22);
    }
    return Write(path, mono, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
}

bool MakeBlip(const char* path)
{
    std::vector<float> mono(static_cast<size_t>(0.15 * cxRate), 0.0f);
    for(size_t i = 0; i < mono.size(); i++)
    {
        double t = static_cast<double>(i) / cxRate;
        double frequency = 660.0 + 2000.0 * t;
        mono[i] = static_cast<float>(0.4 * std::sin(2 * cxPi * frequency * t) * (1.0 - t / 0.15));
    }
    return Write(path, mono, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

// A tone sliding from one frequency to another, fading out, with an amount of
// noise mixed in (a fixed generator, so every build makes the same bytes).
bool MakeSweep(const char* path, double seconds, double from, double to, double noise)
{
    std::vector<float> mono(static_cast<size_t>(seconds * cxRate), 0.0f);
    uint32_t state = 12345u;
    double phase = 0.0;
    for(size_t i = 0; i < mono.size(); i++)
    {
        double t = static_cast<double>(i) / cxRate;
        double frequency = from + (to - from) * t / seconds;
        phase += 2 * cxPi * frequency / cxRate;
        state = state * 1664525u + 1013904223u;
        double hiss = (static_cast<double>(state >> 8) / 8388608.0) - 1.0;
        double fade = 1.0 - t / seconds;
        mono[i] = static_cast<float>((0.45 * std::sin(phase) + noise * hiss * fade) * fade);
    }
    return Write(path, mono, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

bool MakeBattle(const char* path)
{
    // Four bars of two seconds in a minor key, a note every eighth of a bar.
    const int chords[4][3] = {{-12, -9, -5}, {-16, -12, -9}, {-19, -16, -12}, {-14, -10, -7}};
    std::vector<float> mono(static_cast<size_t>(8.0 * cxRate), 0.0f);
    for(int bar = 0; bar < 4; bar++)
    {
        const int* chord = chords[bar];
        for(int step = 0; step < 16; step++)
            AddNote(mono, bar * 2.0 + step * 0.125, 0.4, NoteFrequency(chord[step % 3] + (step % 6 < 3 ? 0 : 12)),
                    0.14);
        AddNote(mono, bar * 2.0, 1.0, NoteFrequency(chord[0] - 12), 0.25);
        AddNote(mono, bar * 2.0 + 1.0, 1.0, NoteFrequency(chord[0] - 12), 0.25);
    }
    return Write(path, mono, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
}

bool MakeVictory(const char* path)
{
    std::vector<float> mono(static_cast<size_t>(4.0 * cxRate), 0.0f);
    const int rise[] = {0, 4, 7, 12};
    for(int i = 0; i < 4; i++) AddNote(mono, i * 0.18, 0.5, NoteFrequency(rise[i]), 0.22);
    for(int note : {0, 4, 7, 12}) AddNote(mono, 0.8, 3.0, NoteFrequency(note), 0.14);
    return Write(path, mono, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
}

// A short falling phrase in a minor key over a low held note: a lost battle.
bool MakeLament(const char* path)
{
    std::vector<float> mono(static_cast<size_t>(4.0 * cxRate), 0.0f);
    const int fall[] = {7, 3, 2, -2, -5};
    for(int i = 0; i < 5; i++) AddNote(mono, i * 0.35, 0.9, NoteFrequency(fall[i]), 0.2);
    AddNote(mono, 0.0, 4.0, NoteFrequency(-24), 0.2);
    for(int note : {-12, -9, -5}) AddNote(mono, 1.9, 2.1, NoteFrequency(note), 0.12);
    return Write(path, mono, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
}
}

int main(int argc, char** argv)
{
    if(argc != 3)
    {
        fprintf(stderr, "usage: soundgen title|battle|victory|lament FILE.ogg | blip|buzz|hit|pop|tick FILE.wav\n");
        return 2;
    }
    std::string kind = argv[1];
    if(kind == "title") return MakeTitle(argv[2]) ? 0 : 1;
    if(kind == "blip") return MakeBlip(argv[2]) ? 0 : 1;
    if(kind == "buzz") return MakeSweep(argv[2], 0.2, 220.0, 110.0, 0.0) ? 0 : 1;
    if(kind == "hit") return MakeSweep(argv[2], 0.18, 180.0, 60.0, 0.5) ? 0 : 1;
    if(kind == "pop") return MakeSweep(argv[2], 0.35, 900.0, 150.0, 0.1) ? 0 : 1;
    if(kind == "battle") return MakeBattle(argv[2]) ? 0 : 1;
    if(kind == "victory") return MakeVictory(argv[2]) ? 0 : 1;
    if(kind == "lament") return MakeLament(argv[2]) ? 0 : 1;
    if(kind == "tick") return MakeSweep(argv[2], 0.05, 1800.0, 1400.0, 0.3) ? 0 : 1;
    fprintf(stderr, "soundgen: unknown sound %s\n", argv[1]);
    return 2;
}
