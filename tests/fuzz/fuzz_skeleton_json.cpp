// Feeds arbitrary text to the skeleton reader against a fixed atlas, then
// plays every animation it accepts and takes every slot's world vertices.
#include "Skeleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Gives skeletons two region names to refer to, one stored upright and one rotated.
const char* kAtlas = "page.png\nsize: 64, 32\nhead\n  xy: 0, 0\n  size: 16, 16\ncloth\n  rotate: true\n  xy: 32, 0\n"
                     "  size: 32, 16\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Parsed on the first run only and kept, since the atlas text never changes.
    static std::unique_ptr<skel::Atlas> atlas;
    std::string error;
    if(!atlas) atlas = skel::Atlas::Parse(kAtlas, skel::PageHooks(), error);
    auto skeleton = skel::SkeletonData::Parse(std::string(reinterpret_cast<const char*>(data), size), *atlas, error);
    if(!skeleton) return 0;
    skel::MixTable mixes(*skeleton);
    mixes.defaultMix = 0.5f;
    skel::AnimationState state(mixes);
    skel::Skeleton pose(*skeleton);
    // One buffer serves every slot; its size goes along with each call as the limit for the
    // vertices written.
    std::vector<float> out(4096);
    for(const skel::Animation& animation : skeleton->animations)
    {
        state.Play(&animation, true);
        // Four steps of 0.13 make 0.52, just past the default mix of 0.5, so a blend from the
        // previous animation is sampled part-way and then to its end.
        for(int tick = 0; tick < 4; tick++)
        {
            state.Advance(0.13f);
            state.Apply(pose);
            pose.ComputeWorld();
            for(size_t slot = 0; slot < pose.slots.size(); slot++)
                pose.WorldVertices(static_cast<int>(slot), out.data(), out.size());
        }
    }
    return 0;
}
