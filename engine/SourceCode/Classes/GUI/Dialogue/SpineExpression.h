// One skeletal-animated figure of a visual-novel character: an atlas and a
// skeleton read from a skeleton folder ("skeleton.atlas", "skeleton.json"),
// one looping animation on one track with mixes between the two named
// animations, drawn as textured triangles of its region and mesh attachments.
#pragma once

#include "Classes/Root/RootObject.h"

#include <memory>

namespace skel
{
class Atlas;
class SkeletonData;
class MixTable;
class Skeleton;
class AnimationState;
struct AtlasPage;
}

class SpineExpression : public RootObject
{
public:
    // The vertex buffer's capacity; also the world-vertex scratch's, in floats.
    static constexpr int cxMaxVertices = 2048;
    // Mix durations, seconds: between the two named animations, and any other switch.
    static constexpr float cxNamedMix = 0.2f;
    static constexpr float cxDefaultMix = 0.5f;

    struct Vertex
    {
        float x, y, u, v;
        float r, g, b, a;
    };

    SpineExpression();
    ~SpineExpression() override;

    // The data-library path of the image the atlas's page takes as its texture.
    static char* xLoadPath;

    // Loads the figure; on any failure prints why and stays not ready.
    void Construct(const char* folder, const char* imagePath, const char* firstAnimation, const char* secondAnimation);
    // Plays the named animation looping, or the skeleton's first when it has no such one.
    void SetEmotion(const char* animation);
    void SetHFlipFlag(bool flag) { mMirror = flag; }
    // One logic tick: 1/60 s of animation, posed and transformed.
    void Update();
    void AddVertex(float x, float y, float u, float v, float r, float g, float b, float a, int& count);
    // Draws the figure with its origin at (x, y) at the scale (nothing for 0).
    void RenderAtCenter(float x, float y, float scale);

    bool IsReady() const { return mReady; }
    bool IsMirrored() const { return mMirror; }
    const skel::Skeleton* GetSkeleton() const { return mSkeleton.get(); }
    const skel::AnimationState* GetAnimationState() const { return mState.get(); }

    // The page hooks the atlas reader calls: the page takes the bitmap at
    // xLoadPath (nothing when missing) and its size; releasing only lets go
    // of it, since the data library owns the bitmap.
    static void OpenPageTexture(skel::AtlasPage& page, void* user);
    static void ReleasePageTexture(skel::AtlasPage& page, void* user);

private:
    void Release();
    void PlayOrFirst(const char* animation);

    bool mReady = false;
    std::unique_ptr<skel::Atlas> mAtlas;
    std::unique_ptr<skel::SkeletonData> mSkeletonData;
    std::unique_ptr<skel::MixTable> mMixes;
    std::unique_ptr<skel::Skeleton> mSkeleton;
    std::unique_ptr<skel::AnimationState> mState;
    bool mMirror = false;
    float mWorldVertices[cxMaxVertices] = {};
    Vertex mVertices[cxMaxVertices] = {};
};
