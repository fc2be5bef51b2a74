// Loaded into the source port with LD_PRELOAD: every SDL_GL_SwapWindow is
// passed on to SDL, and the process's CPU (every thread, as getrusage counts
// it), the CPU of the thread that swapped (the port draws on its main thread)
// and the monotonic clock are read after it returns. At exit, one line a swap
// goes to the file QUILL_SWAP_LOG names: "<cpu ms> <wall ms> <thread cpu ms>",
// each since the process (or the thread) started. QUILL_SWAP_SHOT="N PATH" also writes the frame
// drawn before swap N (counted from 1) to PATH as a binary PPM, and each
// frame after it over that, so a view (the last one of a run, with N at the
// run's tics) can be compared with ours.
#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
struct Stamp
{
    double cpuMs, wallMs, threadMs;
};

double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

double WallMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

struct Log
{
    std::vector<Stamp> stamps;
    double start = WallMs();
    long shotAt = -1;
    std::string shotPath;

    Log()
    {
        stamps.reserve(1 << 16);
        if(const char* shot = getenv("QUILL_SWAP_SHOT"))
        {
            char* rest = nullptr;
            shotAt = strtol(shot, &rest, 10);
            while(rest && *rest == ' ') rest++;
            if(rest && *rest) shotPath = rest;
            else shotAt = -1;
        }
    }
    ~Log()
    {
        const char* path = getenv("QUILL_SWAP_LOG");
        if(!path) return;
        FILE* file = fopen(path, "w");
        if(!file) return;
        for(const Stamp& s : stamps) fprintf(file, "%.3f %.3f %.3f\n", s.cpuMs, s.wallMs - start, s.threadMs);
        fclose(file);
    }
};

Log xLog;

// The back buffer as it stands before the swap, top row first.
void WriteShot(const std::string& path)
{
    GLint box[4] = {};
    glGetIntegerv(GL_VIEWPORT, box);
    const int w = box[2], h = box[3];
    if(w <= 0 || h <= 0) return;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return;
    fprintf(file, "P6\n%d %d\n255\n", w, h);
    for(int row = h - 1; row >= 0; row--) fwrite(&pixels[static_cast<size_t>(row) * w * 3], 1, w * 3, file);
    fclose(file);
}
}

extern "C" void SDL_GL_SwapWindow(void* window)
{
    using Swap = void (*)(void*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if(xLog.shotAt > 0 && static_cast<long>(xLog.stamps.size()) + 1 >= xLog.shotAt) WriteShot(xLog.shotPath);
    if(real) real(window);
    xLog.stamps.push_back({CpuMs(), WallMs(), ThreadMs()});
}
