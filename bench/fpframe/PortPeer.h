// The peer of the first-person frames: a source port (Debian's dsda-doom, or
// QUILL_FP_PEER_COMMAND) drawing the same map of the same WAD through its GL
// renderer on the same software GL under the same X server, in a 1366x768
// window as ours. It plays demos written here (DemoWalk.h) in its timed
// playback, which draws and swaps one frame a tic as fast as it can (its fast
// playback draws only one tic in several, so a figure per tic there is not a
// figure per frame), with a configuration of its own: no status bar, no
// weapon, no view bob, no messages, no wipe, no vsync, one frame a tic. The
// swap clock (SwapClock.cpp, loaded into the port) stamps each swap with the
// process's CPU (every thread), the swapping thread's CPU and the wall clock, so the port's boot, its
// WAD's loading and the level's first frames are left out: the figures count
// the frames after the first cxSkipFrames.
#pragma once

#include "DemoWalk.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace portpeer
{
// Frames left out at the start of a demo, by both programs: the level's
// first frames upload its textures.
constexpr int cxSkipFrames = 35;

struct Figures
{
    double cpuMs = 0.0, wallMs = 0.0;           // per frame after the skipped ones
    double mainMs = 0.0;                        // the main thread's CPU per frame (the rest is the software GL's)
    double longestMs = 0.0, longestCpuMs = 0.0; // the longest of those frames, wall and CPU
    int frames = 0;
};

// One swap's clocks, each in ms: the process's CPU (every thread), the wall
// clock and the CPU of the thread that swapped (the program's main thread).
struct Stamp
{
    double cpuMs = 0.0, wallMs = 0.0, mainMs = 0.0;
};

inline std::string FindCommand()
{
    if(const char* command = getenv("QUILL_FP_PEER_COMMAND")) return command;
    const char* const places[] = {"/usr/games/dsda-doom", "/usr/bin/dsda-doom", "/usr/local/games/dsda-doom",
                                  "/usr/local/bin/dsda-doom"};
    for(const char* place : places)
        if(access(place, X_OK) == 0) return place;
    return std::string();
}

inline double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The figures of frames stamped (CPU ms, wall ms) at each swap, stamps[i]
// ending frame i + 1: the frames after stamps[skip] to the last one.
inline Figures FromStamps(const std::vector<Stamp>& stamps, int skip)
{
    Figures figures;
    const int last = static_cast<int>(stamps.size()) - 1;
    if(last <= skip) return figures;
    figures.frames = last - skip;
    figures.cpuMs = (stamps[last].cpuMs - stamps[skip].cpuMs) / figures.frames;
    figures.wallMs = (stamps[last].wallMs - stamps[skip].wallMs) / figures.frames;
    figures.mainMs = (stamps[last].mainMs - stamps[skip].mainMs) / figures.frames;
    for(int i = skip + 1; i <= last; i++)
    {
        figures.longestMs = std::max(figures.longestMs, stamps[i].wallMs - stamps[i - 1].wallMs);
        figures.longestCpuMs = std::max(figures.longestCpuMs, stamps[i].cpuMs - stamps[i - 1].cpuMs);
    }
    return figures;
}

// The median of each figure over runs.
inline Figures Median(std::vector<Figures> runs)
{
    Figures median;
    if(runs.empty()) return median;
    auto pick = [&](double Figures::*field) {
        std::vector<double> values;
        for(const Figures& run : runs) values.push_back(run.*field);
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    median.cpuMs = pick(&Figures::cpuMs);
    median.wallMs = pick(&Figures::wallMs);
    median.mainMs = pick(&Figures::mainMs);
    median.longestMs = pick(&Figures::longestMs);
    median.longestCpuMs = pick(&Figures::longestCpuMs);
    median.frames = runs.front().frames;
    return median;
}

// The port's settings for these runs, in its configuration's own form; the
// rest it fills in with its defaults.
inline bool WriteConfig(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "w");
    if(!file) return false;
    fputs("videomode \"OpenGL\"\n"
          "screenblocks 11\n"
          "hud_displayed 0\n"
          "hudadd_demoprogressbar 0\n"
          "dsda_hide_weapon 1\n"
          "dsda_viewbob 0\n"
          "dsda_weaponbob 0\n"
          "uncapped_framerate 0\n"
          "render_wipescreen 0\n"
          "render_vsync 0\n"
          "show_messages 0\n",
          file);
    return fclose(file) == 0;
}

class Port
{
public:
    // swapClock: the swap clock library to load into the port.
    Port(const std::string& wad, const std::string& swapClock) : mWad(wad), mSwapClock(swapClock)
    {
        mCommand = FindCommand();
        if(mCommand.empty())
        {
            mWhy = "dsda-doom is not installed";
            return;
        }
        if(access(mSwapClock.c_str(), R_OK) != 0)
        {
            mWhy = "the swap clock " + mSwapClock + " was not built";
            return;
        }
        char pattern[] = "/tmp/quill-fppeer-XXXXXX";
        if(!mkdtemp(pattern))
        {
            mWhy = "no temporary folder";
            return;
        }
        mFolder = pattern;
        if(!WriteConfig(mFolder + "/port.cfg")) mWhy = "the port's configuration could not be written";
    }
    ~Port()
    {
        if(mFolder.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    Port(const Port&) = delete;
    Port& operator=(const Port&) = delete;

    bool Usable() const { return mWhy.empty(); }
    const std::string& Why() const { return mWhy; }
    const std::string& Folder() const { return mFolder; }

    // Plays the demo of map `map` (its tics long) once; the figures after the
    // skipped frames, or false with Why() when the port did not play it to
    // its end with a frame a tic. shot: "N PATH" writes frame N there.
    bool Play(int map, const demowalk::Demo& demo, Figures& figures, const std::string& shot = "")
    {
        const std::string path = mFolder + "/walk.lmp", log = mFolder + "/port.log", swaps = mFolder + "/swaps.txt";
        if(!demowalk::WriteDemo(path, map, demo)) return Fail("the demo could not be written in " + mFolder);
        const int tics = static_cast<int>(demo.forward.size());
        unlink(swaps.c_str());
        const double start = Now();
        const pid_t child = fork();
        if(child < 0) return Fail("fork failed");
        if(child == 0)
        {
            int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if(out >= 0) dup2(out, 1), dup2(out, 2), close(out);
            setenv("HOME", mFolder.c_str(), 1);
            setenv("LD_PRELOAD", mSwapClock.c_str(), 1);
            setenv("QUILL_SWAP_LOG", swaps.c_str(), 1);
            if(!shot.empty()) setenv("QUILL_SWAP_SHOT", shot.c_str(), 1);
            else unsetenv("QUILL_SWAP_SHOT");
            const std::string config = mFolder + "/port.cfg";
            execl(mCommand.c_str(), mCommand.c_str(), "-iwad", mWad.c_str(), "-config", config.c_str(), "-timedemo",
                  path.c_str(), "-vidmode", "gl", "-geom", "1366x768w", "-nosound", "-nomusic", "-nojoy", "-nomouse",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        pid_t done = 0;
        // Generous: a machine at load 50 takes minutes over a long demo.
        while((done = waitpid(child, &status, WNOHANG)) == 0 && Now() - start < 900.0) usleep(20000);
        if(done == 0)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return Fail("the port did not finish its demo within 900 s");
        }
        if(!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return Fail((WIFEXITED(status) ? "the port exited with " + std::to_string(WEXITSTATUS(status))
                                           : "the port ended on signal " + std::to_string(WTERMSIG(status))) +
                        " (see " + log + ")");
        // "Timed N gametics in M realtics": the demo was played to its end.
        bool timed = false;
        char line[512];
        if(FILE* file = fopen(log.c_str(), "r"))
        {
            while(fgets(line, sizeof line, file))
            {
                unsigned played = 0, real = 0;
                if(sscanf(line, "Timed %u gametics in %u realtics", &played, &real) == 2 &&
                   static_cast<int>(played) == tics)
                    timed = true;
            }
            fclose(file);
        }
        if(!timed)
            return Fail("the port did not report playing the demo's " + std::to_string(tics) + " tics (see " + log +
                        ")");
        std::vector<Stamp> stamps;
        if(FILE* file = fopen(swaps.c_str(), "r"))
        {
            Stamp stamp;
            while(fscanf(file, "%lf %lf %lf", &stamp.cpuMs, &stamp.wallMs, &stamp.mainMs) == 3) stamps.push_back(stamp);
            fclose(file);
        }
        // A frame a tic (and a few around the level's start).
        if(static_cast<int>(stamps.size()) < tics || static_cast<int>(stamps.size()) > tics + 10)
            return Fail("the port swapped " + std::to_string(stamps.size()) + " frames over " + std::to_string(tics) +
                        " tics, not one a tic");
        // The last frames line up with the demo's last tics.
        figures = FromStamps(stamps, static_cast<int>(stamps.size()) - tics + cxSkipFrames - 1);
        return true;
    }

    // The median of three plays.
    bool Measure(int map, const demowalk::Demo& demo, Figures& figures)
    {
        std::vector<Figures> runs(3);
        for(Figures& run : runs)
            if(!Play(map, demo, run)) return false;
        figures = Median(runs);
        return true;
    }

private:
    bool Fail(const std::string& why)
    {
        mWhy = why;
        return false;
    }

    std::string mWad, mSwapClock, mCommand, mFolder, mWhy;
};
}
