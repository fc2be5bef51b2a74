// The peer of the first-person frames: a source port (Debian's dsda-doom, or
// QUILL_FP_PEER_COMMAND) drawing the same map of the same WAD through its GL
// renderer on the same software GL under the same X server. It plays short
// demos written here (a fixed run of tics: standing still, or walking and
// turning) in its fast playback, which draws one frame a tic as fast as it
// can, and its CPU per frame is the process's CPU time (every thread, as
// wait4 reports it) of a long demo less that of a one-tic demo, over the tics
// between them: the boot, the WAD's loading and the level's setup cancel out.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace portpeer
{
struct Figures
{
    double cpuMs = 0.0, wallMs = 0.0;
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

// A demo in the classic 13-byte header form (version 109, skill 3, the map
// of the second game's numbering, no monsters, one player) and one 4-byte
// command a tic: forward move, side move, turn (the angle's high byte),
// buttons; then the end marker.
inline bool WriteDemo(const std::string& path, int map, int tics, int8_t forward, uint8_t turn)
{
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    const uint8_t header[13] = {109, 2, 1, static_cast<uint8_t>(map), 0, 0, 0, 1, 0, 1, 0, 0, 0};
    bool good = fwrite(header, 1, sizeof header, file) == sizeof header;
    for(int i = 0; i < tics && good; i++)
    {
        const uint8_t command[4] = {static_cast<uint8_t>(forward), 0, turn, 0};
        good = fwrite(command, 1, sizeof command, file) == sizeof command;
    }
    const uint8_t end = 0x80;
    good = good && fwrite(&end, 1, 1, file) == 1;
    return fclose(file) == 0 && good;
}

inline double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

inline double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// Plays one demo; true with the process's CPU and wall seconds when the port
// ran to its end and reported the tics it timed. why says what went wrong.
inline bool Play(const std::string& command, const std::string& wad, const std::string& folder,
                 const std::string& demo, int tics, double& cpu, double& wall, std::string& why)
{
    const std::string log = folder + "/port.log";
    const double start = Now();
    const pid_t child = fork();
    if(child < 0)
    {
        why = "fork failed";
        return false;
    }
    if(child == 0)
    {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if(out >= 0) dup2(out, 1), dup2(out, 2), close(out);
        setenv("HOME", folder.c_str(), 1);
        execl(command.c_str(), command.c_str(), "-iwad", wad.c_str(), "-fastdemo", demo.c_str(), "-vidmode", "gl",
              "-geom", "1366x768w", "-nosound", "-nomusic", "-nojoy", "-nomouse", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    pid_t done = 0;
    // Generous: a machine at load 50 takes many seconds to boot the port.
    while((done = wait4(child, &status, WNOHANG, &usage)) == 0 && Now() - start < 300.0) usleep(20000);
    if(done == 0)
    {
        kill(child, SIGKILL);
        wait4(child, &status, 0, &usage);
        why = "the port did not finish its demo within 300 s";
        return false;
    }
    wall = Now() - start;
    cpu = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    if(!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        why = (WIFEXITED(status) ? "the port exited with " + std::to_string(WEXITSTATUS(status))
                                 : "the port ended on signal " + std::to_string(WTERMSIG(status))) +
              " (see " + log + ")";
        return false;
    }
    // "Timed N gametics in M realtics": the demo was played to its end.
    FILE* file = fopen(log.c_str(), "r");
    bool timed = false;
    char line[512];
    while(file && fgets(line, sizeof line, file))
    {
        unsigned played = 0, real = 0;
        if(sscanf(line, "Timed %u gametics in %u realtics", &played, &real) == 2 && static_cast<int>(played) == tics)
            timed = true;
    }
    if(file) fclose(file);
    if(!timed) why = "the port did not report playing the demo's " + std::to_string(tics) + " tics (see " + log + ")";
    return timed;
}

// The port's standing and walking CPU and wall per frame on one map; false
// with why when it could not be measured.
inline bool Measure(const std::string& wad, int map, int tics, Figures& standing, Figures& walking, std::string& why)
{
    const std::string command = FindCommand();
    if(command.empty())
    {
        why = "dsda-doom is not installed";
        return false;
    }
    char pattern[] = "/tmp/quill-fppeer-XXXXXX";
    if(!mkdtemp(pattern))
    {
        why = "no temporary folder";
        return false;
    }
    const std::string folder = pattern;
    const std::string one = folder + "/one.lmp", stand = folder + "/stand.lmp", walk = folder + "/walk.lmp";
    if(!WriteDemo(one, map, 1, 0, 0) || !WriteDemo(stand, map, tics, 0, 0) || !WriteDemo(walk, map, tics, 25, 2))
    {
        why = "the demos could not be written in " + folder;
        return false;
    }
    double cpu1 = 0, wall1 = 0, cpuS = 0, wallS = 0, cpuW = 0, wallW = 0;
    if(!Play(command, wad, folder, one, 1, cpu1, wall1, why) || !Play(command, wad, folder, stand, tics, cpuS, wallS, why) ||
       !Play(command, wad, folder, walk, tics, cpuW, wallW, why))
        return false;
    const double frames = tics - 1;
    standing = {(cpuS - cpu1) * 1000.0 / frames, (wallS - wall1) * 1000.0 / frames};
    walking = {(cpuW - cpu1) * 1000.0 / frames, (wallW - wall1) * 1000.0 / frames};
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return true;
}
}
