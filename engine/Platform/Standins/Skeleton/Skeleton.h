// Our skeletal-animation runtime: texture atlases, skeletons read from JSON,
// poses with world transforms, animations with curves, one-track playback
// with mixes, and the world vertices of region and mesh attachments.
// The file formats are described in docs/skeleton-files.md.
//
// Nothing here touches OpenGL or the engine: a page's texture is whatever the
// caller's page hooks store in AtlasPage::texture.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skel
{
// ---- Files -------------------------------------------------------------------
// Reads a whole file; false (with the reason in error) when it cannot.
bool ReadWholeFile(const std::string& path, std::string& out, std::string& error);

// ---- Atlas -------------------------------------------------------------------
struct AtlasPage
{
    std::string imageFile; // the page's image file name as the atlas gives it
    int width = 0;         // from the page hook, else from the "size:" line
    int height = 0;
    void* texture = nullptr; // set by the page hook; the runtime never reads it
};

struct AtlasRegion
{
    std::string name;
    int page = 0;                      // index into Atlas::Pages()
    bool rotated = false;              // packed turned a quarter clockwise
    int x = 0, y = 0;                  // top-left of the packed rectangle on the page
    int width = 0, height = 0;         // the image's packed size (unturned)
    int fullWidth = 0, fullHeight = 0; // the image's size before trimming
    int trimLeft = 0, trimBottom = 0;  // where the packed part sits in the full image
    int index = -1;
    // Texture coordinates of the packed rectangle, v counted downwards.
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // Texture coordinate of a point (s across, t down, 0..1) of the image.
    void ImageToPage(float s, float t, float& u, float& v) const;
};

// Called once per page while an atlas is read, and once per page when it is
// released. The open hook may set the page's texture and size.
struct PageHooks
{
    void (*open)(AtlasPage& page, void* user) = nullptr;
    void (*release)(AtlasPage& page, void* user) = nullptr;
    void* user = nullptr;
};

class Atlas
{
public:
    // Null with the reason in error when the text is not an atlas.
    static std::unique_ptr<Atlas> Parse(const std::string& text, const PageHooks& hooks, std::string& error);
    static std::unique_ptr<Atlas> Load(const std::string& path, const PageHooks& hooks, std::string& error);
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    const std::vector<AtlasPage>& Pages() const { return mPages; }
    const std::vector<AtlasRegion>& Regions() const { return mRegions; }
    const AtlasRegion* FindRegion(const std::string& name) const;

private:
    Atlas() = default;
    std::vector<AtlasPage> mPages;
    std::vector<AtlasRegion> mRegions;
    PageHooks mHooks;
};

// ---- Skeleton data -------------------------------------------------------------
enum class Blend
{
    Normal,
    Additive,
    Multiply,
    Screen
};

struct BoneSetup
{
    std::string name;
    int parent = -1; // always lower than the bone's own index
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
};

struct SlotSetup
{
    std::string name;
    int bone = 0;
    std::string attachment; // empty: none
    Blend blend = Blend::Normal;
};

enum class AttachmentKind
{
    Region,
    Mesh
};

struct Attachment
{
    AttachmentKind kind = AttachmentKind::Region;
    std::string name;
    const AtlasRegion* region = nullptr;
    // Region: placement on the slot's bone.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
    // Region: the four corners in bone space (x, y pairs) in the order
    // bottom-left, top-left, top-right, bottom-right, and their texture
    // coordinates in the same order. A mesh: one (u, v) per point.
    float corners[8] = {};
    std::vector<float> uvs;
    // Mesh: triangles as point indices.
    std::vector<unsigned> triangles;
    // Mesh, plain: (x, y) per point in the slot's bone space.
    std::vector<float> points;
    // Mesh, weighted: per point its influences; bone index, x, y, weight.
    struct Influence
    {
        int bone;
        float x, y, weight;
    };
    std::vector<std::vector<Influence>> weights;
    bool Weighted() const { return !weights.empty(); }
    // Floats of world vertices the attachment yields (2 per point; 8 for a region).
    size_t WorldFloats() const;
};

// A keyed curve from one key to the next.
struct Curve
{
    enum Kind
    {
        Linear,
        Stepped,
        Bezier
    } kind = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // The eased fraction for a fraction of the time between two keys.
    float Ease(float fraction) const;
};

struct Key
{
    float time = 0;
    float a = 0, b = 0; // angle; or x, y
    Curve curve;
};

struct BoneTrack
{
    enum Kind
    {
        Rotate,
        Translate,
        Scale
    } kind = Rotate;
    int bone = 0;
    std::vector<Key> keys; // ascending time
};

struct AttachmentKey
{
    float time = 0;
    std::string name; // empty: none
};

struct SlotTrack
{
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

struct Animation
{
    std::string name;
    float duration = 0;
    std::vector<BoneTrack> boneTracks;
    std::vector<SlotTrack> slotTracks;
};

class SkeletonData
{
public:
    // Null with the reason in error. Region and mesh attachments are matched
    // to the atlas's regions by name.
    static std::unique_ptr<SkeletonData> Parse(const std::string& json, const Atlas& atlas, std::string& error);
    static std::unique_ptr<SkeletonData> Load(const std::string& path, const Atlas& atlas, std::string& error);

    std::vector<BoneSetup> bones;
    std::vector<SlotSetup> slots;
    // The skin: per slot, its attachments by name.
    std::vector<std::map<std::string, Attachment>> skin;
    std::vector<Animation> animations;

    int FindBone(const std::string& name) const;
    int FindSlot(const std::string& name) const;
    const Animation* FindAnimation(const std::string& name) const;
    const Attachment* FindAttachment(int slot, const std::string& name) const;
};

// ---- A posed skeleton ----------------------------------------------------------
struct BonePose
{
    // Local values, set from the setup and the animations.
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
    // World transform: (x, y) in bone space maps to (a x + b y + worldX, c x + d y + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct SlotPose
{
    int bone = 0;
    const Attachment* attachment = nullptr;
    Blend blend = Blend::Normal;
};

class Skeleton
{
public:
    explicit Skeleton(const SkeletonData& data);
    const SkeletonData& Data() const { return *mData; }

    float x = 0, y = 0;
    std::vector<BonePose> bones;
    std::vector<SlotPose> slots;
    // Slots in drawing order, back to front.
    std::vector<int> drawOrder;

    // Puts every bone and slot back to the setup.
    void ResetToSetup();
    // Works out every bone's world transform from its local values.
    void ComputeWorld();
    // Sets a slot's attachment by name (empty or unknown: none).
    void ShowAttachment(int slot, const std::string& name);

    // World positions of a slot's attachment into out (x, y pairs): the four
    // corners of a region, or a mesh's points. Returns the floats written; 0
    // when the slot shows nothing or out holds fewer than WorldFloats().
    size_t WorldVertices(int slot, float* out, size_t capacity) const;

private:
    const SkeletonData* mData;
};

// Samples an animation at a time onto the skeleton's local values, moving
// each keyed value from where it stands towards the animation's by alpha.
// Attachment keys apply at any alpha.
void Pose(const Animation& animation, float time, Skeleton& skeleton, float alpha);

// ---- Playback --------------------------------------------------------------------
// Mix durations between pairs of animations, with a default for the rest.
class MixTable
{
public:
    explicit MixTable(const SkeletonData& data) : mData(&data) {}
    float defaultMix = 0;
    // False when either animation is unknown.
    bool Set(const std::string& from, const std::string& to, float seconds);
    float Get(const Animation* from, const Animation* to) const;
    const SkeletonData& Data() const { return *mData; }

private:
    const SkeletonData* mData;
    std::map<std::pair<const Animation*, const Animation*>, float> mPairs;
};

// One track: an animation playing, and while a switch blends, the one before.
class AnimationState
{
public:
    explicit AnimationState(const MixTable& mixes) : mMixes(&mixes) {}
    // Starts an animation by name; false (nothing changes) when unknown.
    bool Play(const std::string& name, bool loop);
    void Play(const Animation* animation, bool loop);
    void Advance(float seconds);
    // Poses the skeleton from its setup: the previous animation, then the
    // current one blended over it by the mix's progress.
    void Apply(Skeleton& skeleton) const;

    const Animation* Current() const { return mCurrent.animation; }
    const Animation* Previous() const { return mPrevious.animation; }
    float CurrentTime() const { return mCurrent.time; }
    float MixElapsed() const { return mMixElapsed; }
    float MixDuration() const { return mMixDuration; }
    // 1 when no blend is in progress.
    float MixAlpha() const;

private:
    struct Entry
    {
        const Animation* animation = nullptr;
        float time = 0;
        bool loop = false;
        float SampleTime() const;
    };
    const MixTable* mMixes;
    Entry mCurrent;
    Entry mPrevious;
    float mMixElapsed = 0;
    float mMixDuration = 0;
    mutable std::vector<BonePose> mScratch;
};
}
