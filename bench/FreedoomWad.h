// What the benchmarks on freedoom's maps share: where freedoom2.wad is
// (QUILL_FREEDOOM_WAD, the build folder's unpacked package, the system's),
// and a scope in which the engine's messages go nowhere, so they do not
// dominate a timed run. A benchmark using it defines QUILL_FREEDOOM_DIR.
#pragma once

#include "../tests/support/FreedoomWad.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

inline std::string FindFreedoom2Wad() { return FindFreedoomWad("freedoom2.wad"); }

struct QuietStderr
{
    int saved = dup(2);
    QuietStderr()
    {
        int null = open("/dev/null", O_WRONLY);
        if(null >= 0) dup2(null, 2), close(null);
    }
    ~QuietStderr()
    {
        if(saved >= 0) dup2(saved, 2), close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
};
