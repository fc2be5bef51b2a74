// Where one of freedoom's WADs is: for freedoom2.wad the file named by
// QUILL_FREEDOOM_WAD first, then Debian's package unpacked into the build
// folder (scripts/build.sh, quill_fetch_freedoom), then the system's copy.
// Empty when none is there. A user defines QUILL_FREEDOOM_DIR.
#pragma once

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

inline std::string FindFreedoomWad(const std::string& name = "freedoom2.wad")
{
    std::vector<std::string> candidates;
    const char* env = getenv("QUILL_FREEDOOM_WAD");
    if(env && name == "freedoom2.wad") candidates.push_back(env);
    candidates.push_back(QUILL_FREEDOOM_DIR "/usr/share/games/doom/" + name);
    candidates.push_back("/usr/share/games/doom/" + name);
    struct stat info;
    for(const std::string& c : candidates)
        if(stat(c.c_str(), &info) == 0) return c;
    return std::string();
}
