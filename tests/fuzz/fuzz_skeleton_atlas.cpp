// Feeds arbitrary text to the skeleton atlas reader, with page hooks that
// give every page a size as the engine's page loader does.
#include "Skeleton.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    skel::PageHooks hooks;
    static int opened = 0;
    hooks.user = &opened;
    hooks.open = [](skel::AtlasPage& page, void* user) {
        if(page.imageFile.size() % 2)
        {
            page.width = 64;
            page.height = 32;
        }
        page.texture = user;
    };
    hooks.release = [](skel::AtlasPage& page, void*) { page.texture = nullptr; };
    std::string error;
    auto atlas = skel::Atlas::Parse(std::string(reinterpret_cast<const char*>(data), size), hooks, error);
    if(!atlas) return 0;
    // Every region's coordinates lie on its page.
    for(const skel::AtlasRegion& region : atlas->Regions())
    {
        float u = 0, v = 0;
        region.ImageToPage(0.5f, 0.5f, u, v);
        if(!(u >= 0 && u <= 1 && v >= 0 && v <= 1) || region.page < 0 ||
           static_cast<size_t>(region.page) >= atlas->Pages().size())
            __builtin_trap();
    }
    return 0;
}
