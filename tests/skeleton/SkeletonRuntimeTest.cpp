// The skeletal-animation runtime on a hand-written figure (two bones, a
// region, a weighted mesh, "Idle" and "Talk"): what it reads, the poses it
// samples at fixed ticks, its world transforms and vertices, the blend of a
// switch, and the clear refusal of broken files.
#include "Skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// The macro must expand to the folder that holds the figure. Paths are built by appending text
// that begins with a slash, so it is given without one at its end.
const std::string kData = QUILL_SKELETON_DATA;
// A float cannot hold 1/60 exactly, so a time summed from many ticks is slightly off. The sampled
// poses are therefore compared within a tolerance.
constexpr float kTick = 1.0f / 60.0f;
// Radians in one degree. Multiply an angle in degrees by this before giving it to std::sin or
// std::cos.
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Members are destroyed in reverse order, so the skeleton data goes before the atlas it was loaded
// with. Keep the atlas declared first.
struct Figure
{
    std::unique_ptr<skel::Atlas> atlas;
    std::unique_ptr<skel::SkeletonData> data;
};

// The checks here are EXPECT, because gtest's ASSERT macros return without a value and do not
// compile in a function that returns one. A failed load thus still returns a Figure, with data
// left null, and the calling test has to assert data before using it.
Figure LoadFigure()
{
    Figure figure;
    std::string error;
    figure.atlas = skel::Atlas::Load(kData + "/Figure/skeleton.atlas", skel::PageHooks(), error);
    EXPECT_TRUE(figure.atlas) << error;
    // Loading the skeleton dereferences the atlas, so a failed atlas load has to stop here.
    if(!figure.atlas) return figure;
    figure.data = skel::SkeletonData::Load(kData + "/Figure/skeleton.json", *figure.atlas, error);
    EXPECT_TRUE(figure.data) << error;
    return figure;
}

// A small atlas of one 64x32 page with the two regions the figure uses.
const char* kAtlas = "page.png\nsize: 64, 32\nhead\n  xy: 0, 0\n  size: 16, 16\ncloth\n  rotate: true\n  xy: 16, 0\n"
                     "  size: 32, 16\n";

// Parses the text above without touching the disk. The result may be null after a failure, so
// callers assert it. The cloth is turned, so its 32x16 image takes 16 across and 32 down, which
// just fits the page's height.
std::unique_ptr<skel::Atlas> SmallAtlas()
{
    std::string error;
    auto atlas = skel::Atlas::Parse(kAtlas, skel::PageHooks(), error);
    EXPECT_TRUE(atlas) << error;
    return atlas;
}

// Expected value of an eased key at fraction f, running from 0 at f = 0 to 1 at f = 1. For
// example, f = 0.25 gives 0.1875 - 0.03125 = 0.15625.
float Smoothstep(float f) { return 3 * f * f - 2 * f * f * f; }
}

TEST(SkeletonFiles, TheHandWrittenFigureLoads)
{
    Figure figure = LoadFigure();
    ASSERT_TRUE(figure.data);
    const skel::SkeletonData& data = *figure.data;
    // ASSERT rather than EXPECT, since the next lines index into the list and must not run when it
    // is too short.
    ASSERT_EQ(data.bones.size(), 2u);
    EXPECT_EQ(data.bones[1].name, "neck");
    // A parent is stored as an index into the bone list, so 0 is the root.
    EXPECT_EQ(data.bones[1].parent, 0);
    EXPECT_FLOAT_EQ(data.bones[1].y, 60.0f);
    ASSERT_EQ(data.slots.size(), 2u);
    EXPECT_EQ(data.slots[1].bone, 1);

    const skel::Attachment* head = data.FindAttachment(data.FindSlot("head"), "head");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->kind, skel::AttachmentKind::Region);
    // Bottom-left, top-left, top-right, bottom-right around (20, 20), 40 wide.
    const float corners[8] = {0, 0, 0, 40, 40, 40, 40, 0};
    // The head fills the page's top-left 16x16 of 64x32; v counts down.
    const float uvs[8] = {0, 0.5f, 0, 0, 0.25f, 0, 0.25f, 0.5f};
    // Both arrays hold x, y or u, v pairs in the corner order given above. The region's far edges
    // are 16/64 = 0.25 across and 16/32 = 0.5 down, so the bottom-left corner comes first as (0,
    // 0.5).
    for(int i = 0; i < 8; i++)
    {
        EXPECT_NEAR(head->corners[i], corners[i], 1e-4f) << "corner value " << i;
        EXPECT_NEAR(head->uvs[i], uvs[i], 1e-6f) << "uv value " << i;
    }

    const skel::Attachment* cloth = data.FindAttachment(data.FindSlot("cloth"), "cloth");
    ASSERT_TRUE(cloth);
    EXPECT_EQ(cloth->kind, skel::AttachmentKind::Mesh);
    EXPECT_TRUE(cloth->Weighted());
    // Two floats for each of the four points; the six triangle entries below are two triangles of
    // three point indices.
    EXPECT_EQ(cloth->WorldFloats(), 8u);
    EXPECT_EQ(cloth->triangles.size(), 6u);
    // The third point hangs on two bones, and the second of them is the neck. The size is asserted
    // first because the next line reads entry 1.
    ASSERT_EQ(cloth->weights[2].size(), 2u);
    EXPECT_EQ(cloth->weights[2][1].bone, 1);
    // The cloth is packed turned a quarter clockwise at x 32..48 of the page:
    // the image's top-left lands at the packed rectangle's top-right.
    const float meshUVs[8] = {0.75f, 0, 0.75f, 1, 0.5f, 1, 0.5f, 0};
    // The packed edges are 32/64 = 0.5 and 48/64 = 0.75. Going from the first point to the second
    // crosses the image from left to right, which on the page runs downwards: u stays 0.75 while v
    // goes from 0 to 1.
    for(int i = 0; i < 8; i++) EXPECT_NEAR(cloth->uvs[i], meshUVs[i], 1e-6f) << "mesh uv value " << i;

    ASSERT_EQ(data.animations.size(), 2u);
    ASSERT_TRUE(data.FindAnimation("Idle"));
    ASSERT_TRUE(data.FindAnimation("Talk"));
    EXPECT_FLOAT_EQ(data.FindAnimation("Idle")->duration, 2.0f);
    EXPECT_FLOAT_EQ(data.FindAnimation("Talk")->duration, 1.0f);
    EXPECT_FALSE(data.FindAnimation("idle")) << "animation names are matched exactly";
}

TEST(SkeletonFiles, CurvesEaseAsTheyAreKeyed)
{
    // No kind is set on the first curve, so this also checks that a default curve is linear.
    skel::Curve linear, stepped, smooth;
    stepped.kind = skel::Curve::Stepped;
    // Handles at a third and two thirds of the time: the time runs evenly
    // along the curve and the value follows 3f^2 - 2f^3.
    smooth.kind = skel::Curve::Bezier;
    // With these handles the curve's time is s(1-s)^2 + 2s^2(1-s) + s^3, which is simply s. The
    // value is then 3s^2(1-s) + s^3 = 3s^2 - 2s^3, so Smoothstep can be compared directly without
    // solving for s.
    smooth.cx1 = 1.0f / 3;
    smooth.cy1 = 0;
    smooth.cx2 = 2.0f / 3;
    smooth.cy2 = 1;
    for(float f : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 0.99f})
    {
        EXPECT_FLOAT_EQ(linear.Ease(f), f);
        // A stepped key holds its value until the next key, so the eased fraction is still 0 at
        // 0.99.
        EXPECT_FLOAT_EQ(stepped.Ease(f), 0.0f);
        EXPECT_NEAR(smooth.Ease(f), Smoothstep(f), 1e-5f) << "at " << f;
    }
}

// The figure's poses at fixed ticks of one animation played from its start.
TEST(SkeletonPoses, SampledAtFixedTicks)
{
    Figure figure = LoadFigure();
    ASSERT_TRUE(figure.data);
    // Ticks divided by 60 give seconds. Idle at tick 30 is 0.5 s: the neck is half way to 20
    // degrees, and the root is a quarter through its 2 s rise, at 4 * 0.15625 = 0.625. Talk at
    // tick 36 is 0.6 s: a fifth of the way from 10 back to -10 gives 6 degrees, and the width is 1
    // + 0.5 * 0.6 = 1.3.
    const struct
    {
        const char* animation;
        int ticks;
        float neckRotation, rootY, neckScaleX;
        bool headShown;
    } cases[] = {
        // Idle: the neck turns 0 -> 20 -> 0 degrees over 2 s; the root rises
        // to 4 along a smooth curve.
        {"Idle", 30, 10.0f, 4 * Smoothstep(0.25f), 1.0f, true},
        {"Idle", 60, 20.0f, 4 * Smoothstep(0.5f), 1.0f, true},
        {"Idle", 90, 10.0f, 4 * Smoothstep(0.75f), 1.0f, true},
        {"Idle", 150, 10.0f, 4 * Smoothstep(0.25f), 1.0f, true}, // looped back to 0.5 s
        // Talk: -10 held until 0.5 s, then to 10 and back to -10 by 1 s; the
        // neck widens to 1.5; the head is hidden from 0.5 to 0.75 s.
        {"Talk", 15, -10.0f, 0.0f, 1.125f, true},
        {"Talk", 36, 10.0f - 20.0f * 0.2f, 0.0f, 1.3f, false},
        {"Talk", 48, 10.0f - 20.0f * 0.6f, 0.0f, 1.4f, true},
        {"Talk", 72, -10.0f, 0.0f, 1.1f, true}, // looped back to 0.2 s
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.animation) + " at tick " + std::to_string(c.ticks));
        // Everything is made anew for each case, so no playing time, blend or pose carries over
        // from the case before. The state is built on the mix table and is declared after it, so
        // it is also destroyed first.
        skel::MixTable mixes(*figure.data);
        skel::AnimationState state(mixes);
        skel::Skeleton skeleton(*figure.data);
        ASSERT_TRUE(state.Play(c.animation, true));
        // Advance only moves the playing time; the skeleton takes on the pose in the single Apply
        // after the loop. The fields checked below are the bones' local values, so ComputeWorld is
        // not needed.
        for(int i = 0; i < c.ticks; i++) state.Advance(kTick);
        state.Apply(skeleton);
        EXPECT_NEAR(skeleton.bones[1].rotation, c.neckRotation, 1e-3f);
        EXPECT_NEAR(skeleton.bones[0].y, c.rootY, 1e-4f);
        EXPECT_NEAR(skeleton.bones[1].scaleX, c.neckScaleX, 1e-4f);
        // Slot 1 is the head's. A hidden head is a slot whose attachment pointer is null.
        EXPECT_EQ(skeleton.slots[1].attachment != nullptr, c.headShown);
    }
}

TEST(SkeletonPoses, WorldVerticesFollowTheBones)
{
    Figure figure = LoadFigure();
    ASSERT_TRUE(figure.data);
    skel::MixTable mixes(*figure.data);
    skel::AnimationState state(mixes);
    skel::Skeleton skeleton(*figure.data);
    // A place away from the origin, so that vertices computed without the skeleton's own offset
    // would fail.
    skeleton.x = 100;
    skeleton.y = -50;
    state.Play("Idle", true);
    for(int i = 0; i < 30; i++) state.Advance(kTick);
    state.Apply(skeleton);
    // World transforms are worked out from the local pose, so this has to follow Apply; the
    // vertices below are expected in the animated pose.
    skeleton.ComputeWorld();

    // The root stands at the skeleton's place, raised by the animation; the
    // neck 60 above it, turned 10 degrees.
    const float rootX = 100, rootY = -50 + 4 * Smoothstep(0.25f);
    const float neckX = rootX, neckY = rootY + 60;
    const float cosine = std::cos(10 * kDegrees), sine = std::sin(10 * kDegrees);
    // Turns a point from the neck's space counter-clockwise, then moves it to the neck's place.
    // The root itself is not turned, so one rotation is enough. The head corner (0, 40) lands at
    // about (100 - 6.95, 10.625 + 39.39) = (93.05, 50.02).
    auto onNeck = [&](float x, float y, float& wx, float& wy) {
        wx = neckX + x * cosine - y * sine;
        wy = neckY + x * sine + y * cosine;
    };

    float out[8];
    // The return value counts floats, not points: four corners make 8.
    ASSERT_EQ(skeleton.WorldVertices(1, out, 8), 8u);
    const float headCorners[8] = {0, 0, 0, 40, 40, 40, 40, 0};
    for(int i = 0; i < 4; i++)
    {
        float wx, wy;
        onNeck(headCorners[i * 2], headCorners[i * 2 + 1], wx, wy);
        EXPECT_NEAR(out[i * 2], wx, 1e-3f) << "head corner " << i;
        EXPECT_NEAR(out[i * 2 + 1], wy, 1e-3f) << "head corner " << i;
    }

    // Slot 0 is the cloth. Its first two points follow the neck alone, the third is shared evenly
    // by both bones, and the last follows the root alone.
    ASSERT_EQ(skeleton.WorldVertices(0, out, 8), 8u);
    float expected[8];
    onNeck(-30, 0, expected[0], expected[1]);
    onNeck(30, 0, expected[2], expected[3]);
    float nx, ny;
    onNeck(30, -60, nx, ny);
    // The neck stands 60 above the root, so (30, -60) on the neck and (30, 0) on the root are the
    // same place at rest. The two drift apart only when the neck turns, and the weights average
    // them.
    expected[4] = 0.5f * (rootX + 30) + 0.5f * nx; // half on the root, half on the neck
    expected[5] = 0.5f * rootY + 0.5f * ny;
    expected[6] = rootX - 30;
    expected[7] = rootY;
    for(int i = 0; i < 8; i++) EXPECT_NEAR(out[i], expected[i], 1e-3f) << "cloth value " << i;

    // Too small a buffer, or a slot showing nothing, yields nothing.
    EXPECT_EQ(skeleton.WorldVertices(0, out, 7), 0u);
    skeleton.ShowAttachment(0, "");
    // The same buffer size was enough above, so the 0 comes from the emptied slot alone.
    EXPECT_EQ(skeleton.WorldVertices(0, out, 8), 0u);
    // The figure has two slots, so index 5 is out of range and is answered with 0 as well.
    EXPECT_EQ(skeleton.WorldVertices(5, out, 8), 0u);
}

// Scale, shear and rotation of a parent carry into a child's world transform.
TEST(SkeletonPoses, WorldTransformsOfScaledShearedAndTurnedBones)
{
    auto atlas = SmallAtlas();
    ASSERT_TRUE(atlas);
    // Each root is the extra JSON put into the root bone. The child has no rotation, scale or
    // shear of its own, so its axes are the root's.
    const struct
    {
        const char* root;
        // The x axis is (a, c) and the y axis is (b, d). The child's place is therefore the root's
        // place plus 5 * (a, c): a shearX of 90 turns only the x axis, to (0, 1), and moves the
        // child to (0, 5), while a shearY of 45 turns only the y axis and leaves it at (5, 0).
        float a, b, c, d;     // the child's world axes
        float worldX, worldY; // the child's place; it stands at (5, 0) on the root
    } cases[] = {
        {"", 1, 0, 0, 1, 5, 0},
        {"\"scaleX\": 2", 2, 0, 0, 1, 10, 0},
        {"\"rotation\": 90", 0, -1, 1, 0, 0, 5},
        {"\"shearY\": 45", 1, -0.70710678f, 0, 0.70710678f, 5, 0},
        {"\"shearX\": 90", 0, 0, 1, 1, 0, 5},
        {"\"x\": 3, \"y\": 4, \"scaleY\": 3", 1, 0, 0, 3, 8, 4},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.root);
        // The comma is added only when there is a property to follow it, as JSON allows none
        // before a closing brace.
        std::string json = std::string("{\"bones\": [{\"name\": \"root\"") + (c.root[0] ? ", " : "") + c.root +
                           "}, {\"name\": \"child\", \"parent\": \"root\", \"x\": 5}]}";
        std::string error;
        auto data = skel::SkeletonData::Parse(json, *atlas, error);
        ASSERT_TRUE(data) << error;
        skel::Skeleton skeleton(*data);
        // No animation is applied first: a new skeleton already stands in its setup pose.
        skeleton.ComputeWorld();
        const skel::BonePose& child = skeleton.bones[1];
        EXPECT_NEAR(child.a, c.a, 1e-5f);
        EXPECT_NEAR(child.b, c.b, 1e-5f);
        EXPECT_NEAR(child.c, c.c, 1e-5f);
        EXPECT_NEAR(child.d, c.d, 1e-5f);
        EXPECT_NEAR(child.worldX, c.worldX, 1e-4f);
        EXPECT_NEAR(child.worldY, c.worldY, 1e-4f);
    }
}

TEST(SkeletonPlayback, SwitchesBlendOverTheirMixDurations)
{
    Figure figure = LoadFigure();
    ASSERT_TRUE(figure.data);
    skel::MixTable mixes(*figure.data);
    // Used for pairs with no entry of their own, here an animation followed by itself.
    mixes.defaultMix = 0.5f;
    ASSERT_TRUE(mixes.Set("Idle", "Talk", 0.2f));
    ASSERT_TRUE(mixes.Set("Talk", "Idle", 0.2f));
    // The figure has no animation called Wave, so the pair is refused.
    EXPECT_FALSE(mixes.Set("Idle", "Wave", 0.2f));

    const struct
    {
        const char* from;
        const char* to;
        float duration;
    } switches[] = {{"Idle", "Talk", 0.2f}, {"Talk", "Idle", 0.2f}, {"Idle", "Idle", 0.5f}, {"Talk", "Talk", 0.5f}};
    for(const auto& s : switches)
    {
        SCOPED_TRACE(std::string(s.from) + " to " + s.to);
        skel::AnimationState state(mixes);
        state.Play(s.from, true);
        // Previous is null while no blend is running, which is why it is only dereferenced after
        // the second Play.
        EXPECT_FALSE(state.Previous()) << "the first animation starts without a blend";
        state.Advance(0.3f);
        state.Play(s.to, true);
        EXPECT_FLOAT_EQ(state.MixDuration(), s.duration);
        EXPECT_EQ(state.Previous()->name, s.from);
        EXPECT_EQ(state.Current()->name, s.to);
        EXPECT_FALSE(state.Play("Wave", true)) << "an unknown name changes nothing";
        EXPECT_EQ(state.Current()->name, s.to);
    }

    // Idle for half a second, then Talk: six ticks in, the neck stands half
    // way between Idle at 0.6 s (12 degrees) and Talk at 0.1 s (-10, width 1.05).
    skel::AnimationState state(mixes);
    skel::Skeleton skeleton(*figure.data);
    state.Play("Idle", true);
    for(int i = 0; i < 30; i++) state.Advance(kTick);
    state.Play("Talk", true);
    // Idle keeps running while it fades out, from 0.5 s to 0.6 s, as Talk runs from 0 to 0.1 s.
    // The blend is 0.1 s into its 0.2 s, hence the alpha of 0.5 below.
    for(int i = 0; i < 6; i++) state.Advance(kTick);
    state.Apply(skeleton);
    EXPECT_NEAR(state.MixAlpha(), 0.5f, 1e-4f);
    // Half way from 12 to -10 is 1 degree. The width is likewise half way from 1 to 1.05, which is
    // 1.025.
    EXPECT_NEAR(skeleton.bones[1].rotation, 12.0f + (-10.0f - 12.0f) * 0.5f, 1e-2f);
    EXPECT_NEAR(skeleton.bones[1].scaleX, 1.0f + 0.05f * 0.5f, 1e-4f);
    // Idle's rise of the root fades towards Talk's setup place.
    EXPECT_NEAR(skeleton.bones[0].y, 4 * Smoothstep(0.3f) * 0.5f, 1e-3f);

    // Past 0.2 s the blend is over and Talk alone poses the figure.
    for(int i = 0; i < 7; i++) state.Advance(kTick);
    EXPECT_FALSE(state.Previous());
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones[1].rotation, -10.0f, 1e-3f);
    // The earlier Apply left this same skeleton with a raised root, so 0 shows that a pose does
    // not keep what the animation before it had moved.
    EXPECT_NEAR(skeleton.bones[0].y, 0.0f, 1e-5f);
}

TEST(SkeletonFiles, BrokenAtlasesAreRefusedWithAReason)
{
    // Each reason is a piece of the expected message; an empty one marks text that has to load. A
    // region at x 2 that is 4 wide ends at 6, beyond a page of 4. Turned, an 8x4 region takes 4
    // across and 8 down, so it fits the 4x8 page but not the 8x4 one. An offset of 1 plus a width
    // of 2 makes 3, more than an orig of 2.
    const struct
    {
        const char* text;
        const char* reason;
    } cases[] = {
        {"", "no page"},
        {"size: 4, 4\n", "before any page"},
        {"p.png\nsize: 0, 4\n", "bad page size"},
        {"p.png\nsize: 4, 4\nr\n  xy: 0, 0\n", "has no size"},
        {"p.png\nsize: 4, 4\nr\n  xy: 2, 0\n  size: 4, 4\n", "outside its page"},
        {"p.png\nsize: 4, 8\nr\n  rotate: true\n  xy: 0, 0\n  size: 8, 4\n", ""}, // turned, it fits
        {"p.png\nsize: 8, 4\nr\n  rotate: true\n  xy: 0, 0\n  size: 8, 4\n", "outside its page"},
        {"p.png\nsize: 4, 4\nr\n  rotate: maybe\n", "not true or false"},
        {"p.png\nsize: 4, 4\nr\n  xy: 1\n", "bad xy"},
        {"p.png\nsize: 4, 4\nr\n  xy: 1, 2, 3\n", "bad xy"},
        {"p.png\nsize: 4, 4\nr\n  xy: -1, 0\n", "bad xy"},
        {"p.png\nsize: 4, 4\nr\n  size: 99999999999, 1\n", "bad size"},
        {"p.png\nsize: 4, 4\nr\n  size: 2, 2\n  orig: 2, 2\n  offset: 1, 0\n", "larger than its orig"},
        {"p.png\nsize: 4, 4\nr\n  colour: red\n", "unknown region property"},
        {"p.png\nr\n  size: 2, 2\n", "without a size"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string error;
        auto atlas = skel::Atlas::Parse(c.text, skel::PageHooks(), error);
        if(!c.reason[0])
        {
            EXPECT_TRUE(atlas) << error;
            continue;
        }
        EXPECT_FALSE(atlas);
        // Only part of the message is compared, so a refusal for some other reason still fails the
        // case.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The page hooks see every page once when it is read and once when released,
// also when the atlas is refused after its pages were opened; the size the
// open hook gives is the one the regions are placed on.
TEST(SkeletonFiles, PageHooksOpenAndReleaseEveryPage)
{
    // Declared outside the inner block below, so the counts are still there when the atlas is
    // destroyed and its release hooks run.
    struct Counts
    {
        int opened = 0, released = 0;
    } counts;
    skel::PageHooks hooks;
    hooks.user = &counts;
    // The hooks capture nothing; they reach the counts through the user pointer handed to them.
    hooks.open = [](skel::AtlasPage& page, void* user) {
        static_cast<Counts*>(user)->opened++;
        // Takes the place of the 4x4 written in the text for a.png, and supplies the size that
        // b.png does not give at all.
        page.width = 128;
        page.height = 64;
        // Any recognisable pointer would do; it is compared again once the atlas is loaded.
        page.texture = user;
    };
    hooks.release = [](skel::AtlasPage& page, void* user) { static_cast<Counts*>(user)->released++; };
    std::string error;
    {
        // The blank line ends the first page, so b.png starts a second one and the region belongs
        // to page index 1.
        auto atlas = skel::Atlas::Parse("a.png\nsize: 4, 4\n\nb.png\nr\n  xy: 64, 32\n  size: 64, 32\n", hooks, error);
        ASSERT_TRUE(atlas) << error;
        ASSERT_EQ(atlas->Pages().size(), 2u);
        EXPECT_EQ(atlas->Pages()[0].texture, &counts);
        const skel::AtlasRegion* r = atlas->FindRegion("r");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->page, 1);
        // On the hook's 128x64 page the region starts at 64/128 = 0.5 and ends at (32 + 32)/64 =
        // 1.
        EXPECT_FLOAT_EQ(r->u0, 0.5f);
        EXPECT_FLOAT_EQ(r->v1, 1.0f);
        EXPECT_EQ(counts.opened, 2);
        EXPECT_EQ(counts.released, 0);
    }
    // The block above has ended and destroyed the atlas, which released both pages.
    EXPECT_EQ(counts.released, 2);
    // The region would end at 127 + 2 = 129 on a page 128 wide, which is found only after the page
    // was opened. That page is released too, bringing both counts to 3.
    auto refused = skel::Atlas::Parse("a.png\nr\n  xy: 127, 0\n  size: 2, 2\n", hooks, error);
    EXPECT_FALSE(refused);
    EXPECT_EQ(counts.opened, 3);
    EXPECT_EQ(counts.released, 3);
}

TEST(SkeletonFiles, BrokenSkeletonsAreRefusedWithAReason)
{
    auto atlas = SmallAtlas();
    ASSERT_TRUE(atlas);
    // These prefixes leave their JSON objects open, and each case has to close them. A case built
    // on mesh ends with four braces: for the mesh, its slot, the skin and the whole. A wrong count
    // would be refused as invalid JSON instead of for the reason under test.
    const std::string bones = "{\"bones\": [{\"name\": \"root\"}, {\"name\": \"neck\", \"parent\": \"root\"}]";
    const std::string slots = bones + ", \"slots\": [{\"name\": \"s\", \"bone\": \"neck\"}]";
    // Six uv values make three points, so 0 to 2 are the valid triangle indices. The image names a
    // region that the small atlas has, so the refusal comes from what each case adds.
    const std::string mesh = slots + ", \"skin\": {\"s\": {\"m\": {\"type\": \"mesh\", \"image\": \"cloth\", "
                                     "\"uvs\": [0, 0, 1, 0, 1, 1], ";
    // The skin gives slot s only the head, which is why a key that shows "eye" is refused.
    const std::string anim = slots + ", \"skin\": {\"s\": {\"head\": {}}}, \"animations\": {\"A\": ";
    // Each case breaks one rule. For instance, 1e300 is a valid JSON number but too large for a
    // float, and the curve [2, 0, 0.5, 1] has its first handle at time 2, outside the key's span.
    const struct
    {
        std::string json;
        const char* reason;
    } cases[] = {
        {"{\"bones\": [", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{}", "at least one bone"},
        {"{\"bones\": [{\"name\": 5}]}", "not a text"},
        {"{\"bones\": [{\"name\": \"a\"}, {\"name\": \"b\", \"parent\": \"c\"}]}", "not an earlier bone"},
        {"{\"bones\": [{\"name\": \"a\"}, {\"name\": \"b\"}]}", "only the first bone"},
        {"{\"bones\": [{\"name\": \"a\"}, {\"name\": \"a\", \"parent\": \"a\"}]}", "two bones"},
        {"{\"bones\": [{\"name\": \"a\", \"x\": \"far\"}]}", "not a number"},
        {"{\"bones\": [{\"name\": \"a\", \"x\": 1e300}]}", "out of range"},
        {bones + ", \"slots\": [{\"name\": \"s\", \"bone\": \"hip\"}]}", "no bone \"hip\""},
        {bones + ", \"slots\": [{\"name\": \"s\", \"bone\": \"neck\", \"blend\": \"glow\"}]}", "unknown blend"},
        {bones + ", \"slots\": [{\"name\": \"s\", \"bone\": \"neck\", \"attachment\": \"x\"}]}", "its skin lacks"},
        {slots + ", \"skin\": {\"t\": {}}}", "no slot \"t\""},
        {slots + ", \"skin\": {\"s\": {\"eye\": {}}}}", "no region \"eye\""},
        {slots + ", \"skin\": {\"s\": {\"head\": {\"type\": \"path\"}}}}", "unknown type"},
        {mesh + "\"triangles\": [0, 1, 3], \"vertices\": [0, 0, 1, 0, 1, 1]}}}}", "does not have"},
        {mesh + "\"triangles\": [0, 1], \"vertices\": [0, 0, 1, 0, 1, 1]}}}}", "three per triangle"},
        {mesh + "\"triangles\": [0, 1, -2], \"vertices\": [0, 0, 1, 0, 1, 1]}}}}", "does not have"},
        {mesh + "\"triangles\": [0, 1, 2], \"vertices\": [0, 0, 1, 0]}}}}", "differ in length"},
        {mesh + "\"triangles\": [0, 1, 2]}}}}", "either \"vertices\" or \"weights\""},
        {mesh + "\"triangles\": [0, 1, 2], \"weights\": [[], [], []]}}}}", "1 to 16 influences"},
        {mesh + "\"triangles\": [0, 1, 2], \"weights\": [[{\"bone\": \"hip\"}], [{\"bone\": \"root\"}], "
                "[{\"bone\": \"root\"}]]}}}}",
         "no bone \"hip\""},
        {mesh + "\"triangles\": [0, 1, 2], \"weights\": [[{\"bone\": \"root\"}]]}}}}",
         "one list of influences per point"},
        {anim + "{\"bones\": {\"hip\": {}}}}}", "names no bone"},
        {anim + "{\"bones\": {\"neck\": {\"spin\": []}}}}}", "unknown timeline"},
        {anim + "{\"bones\": {\"neck\": {\"rotate\": []}}}}}", "list of keys"},
        {anim + "{\"bones\": {\"neck\": {\"rotate\": [{\"time\": 1}, {\"time\": 0.5}]}}}}}", "not in time order"},
        {anim + "{\"bones\": {\"neck\": {\"rotate\": [{\"time\": -1}]}}}}}", "outside 0 to 3600"},
        {anim + "{\"bones\": {\"neck\": {\"rotate\": [{\"curve\": \"wobbly\"}]}}}}}", "\"curve\" must be"},
        {anim + "{\"bones\": {\"neck\": {\"rotate\": [{\"curve\": [2, 0, 0.5, 1]}]}}}}}", "from 0 to 1"},
        {anim + "{\"slots\": {\"s\": {\"attachment\": [{\"name\": \"eye\"}]}}}}}", "has no \"eye\""},
        {anim + "{\"slots\": {\"s\": {\"colour\": []}}}}}", "unknown timeline"},
        {anim + "{\"deform\": {}}}}", "unknown part"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        std::string error;
        auto data = skel::SkeletonData::Parse(c.json, *atlas, error);
        EXPECT_FALSE(data);
        // The reason matters as much as the refusal: a slip in a case's JSON would also give null
        // data, but with a different message.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SkeletonFiles, MissingFilesNameThePath)
{
    std::string error;
    EXPECT_FALSE(skel::Atlas::Load(kData + "/Nowhere/skeleton.atlas", skel::PageHooks(), error));
    EXPECT_NE(error.find("Nowhere/skeleton.atlas"), std::string::npos) << error;
    auto atlas = SmallAtlas();
    ASSERT_TRUE(atlas);
    // Unlike the missing atlas above, this file is expected to exist and to hold text that does
    // not parse, so the test data has to keep it broken. The message must join the path with the
    // parser's reason.
    EXPECT_FALSE(skel::SkeletonData::Load(kData + "/BrokenJson/skeleton.json", *atlas, error));
    EXPECT_NE(error.find("BrokenJson/skeleton.json: not valid JSON"), std::string::npos) << error;
}
