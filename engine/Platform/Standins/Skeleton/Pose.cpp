// Poses: world transforms, sampling animations, world vertices, and the
// one-track playback with its mixes.
#include "Skeleton.h"

#include <algorithm>
#include <cmath>

namespace skel
{
namespace
{
// Degrees to radians: the setup and the animation keys hold angles in degrees, while std::cos and
// std::sin want radians.
constexpr float kRadians = 3.14159265358979f / 180.0f;

// The difference of two angles in degrees, brought into -180 to 180.
float AngleStep(float from, float to)
{
    // std::fmod keeps the sign of its first argument and stays under a full turn, so one
    // correction below is enough. From 170 to -170 the raw difference is -340, which becomes a
    // step of +20.
    float d = std::fmod(to - from, 360.0f);
    if(d > 180.0f) d -= 360.0f;
    if(d < -180.0f) d += 360.0f;
    return d;
}

// One axis of a cubic Bezier whose ends are fixed at 0 and 1, so the first end's term vanishes and
// the last is just s cubed. With handles 0.25 and 0.75, s = 0.5 gives 0.09375 + 0.28125 + 0.125 =
// 0.5.
float CubicOnUnit(float p1, float p2, float s)
{
    const float r = 1.0f - s;
    return 3.0f * r * r * s * p1 + 3.0f * r * s * s * p2 + s * s * s;
}

// The eased value of a track's keys at a time; a and b for the two values.
void Sample(const std::vector<Key>& keys, float time, float& a, float& b)
{
    // The track must hold at least one key. Outside the keyed range the nearest end key holds, and
    // once both ends are handled the search below can't land on the first key or past the last
    // one.
    if(time <= keys.front().time)
    {
        a = keys.front().a;
        b = keys.front().b;
        return;
    }
    if(time >= keys.back().time)
    {
        a = keys.back().a;
        b = keys.back().b;
        return;
    }
    // The last key at or before the time.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& k1 = *next;
    // With several keys at one time the search passes them all, so the last of them counts: for
    // keys at 0, 1, 1 and 2 and the time 1, k0 is the second key at 1 and k1 the key at 2.
    const Key& k0 = *(next - 1);
    const float span = k1.time - k0.time;
    // The earlier key's curve shapes the way to the next key. For keys of 10 at 1 s and 30 at 3 s,
    // the time 1.5 is a fraction of 0.25, which gives 15 when linear.
    const float e = span > 0 ? k0.curve.Ease((time - k0.time) / span) : 1.0f;
    a = k0.a + (k1.a - k0.a) * e;
    b = k0.b + (k1.b - k0.b) * e;
}
}

float Curve::Ease(float fraction) const
{
    if(fraction <= 0) return 0;
    // A stepped curve stays at 0 even at the full fraction: its value changes when the next key
    // takes over, not by easing.
    if(fraction >= 1) return kind == Stepped ? 0.0f : 1.0f;
    if(kind == Linear) return fraction;
    if(kind == Stepped) return 0;
    // Find the curve parameter whose time is the fraction (the time handles
    // lie in 0..1, so time rises with the parameter), then its value.
    float low = 0, high = 1;
    // Halving the interval 40 times narrows it beyond what a float can tell apart, at a fixed cost
    // and without a slope that could be zero. The value handles are not held to 0..1, so the
    // result may overshoot that range.
    for(int i = 0; i < 40; i++)
    {
        const float mid = (low + high) * 0.5f;
        if(CubicOnUnit(cx1, cx2, mid) < fraction) low = mid;
        else high = mid;
    }
    return CubicOnUnit(cy1, cy2, (low + high) * 0.5f);
}

// Keeps a pointer to the data, which must outlive the skeleton. The world transforms are worked
// out once here, so vertices can be asked for before anything is animated.
Skeleton::Skeleton(const SkeletonData& data) : mData(&data)
{
    bones.resize(data.bones.size());
    slots.resize(data.slots.size());
    drawOrder.resize(data.slots.size());
    // Drawing starts in the order of the slots in the data. ResetToSetup leaves this list as it
    // is.
    for(size_t i = 0; i < drawOrder.size(); i++) drawOrder[i] = static_cast<int>(i);
    ResetToSetup();
    ComputeWorld();
}

void Skeleton::ResetToSetup()
{
    // Writes the local values alone; the world transforms keep their former state until
    // ComputeWorld runs.
    for(size_t i = 0; i < bones.size(); i++)
    {
        const BoneSetup& setup = mData->bones[i];
        BonePose& pose = bones[i];
        pose.x = setup.x;
        pose.y = setup.y;
        pose.rotation = setup.rotation;
        pose.scaleX = setup.scaleX;
        pose.scaleY = setup.scaleY;
        pose.shearX = setup.shearX;
        pose.shearY = setup.shearY;
    }
    for(size_t i = 0; i < slots.size(); i++)
    {
        const SlotSetup& setup = mData->slots[i];
        slots[i].bone = setup.bone;
        slots[i].blend = setup.blend;
        ShowAttachment(static_cast<int>(i), setup.attachment);
    }
}

void Skeleton::ShowAttachment(int slot, const std::string& name)
{
    if(slot < 0 || static_cast<size_t>(slot) >= slots.size()) return;
    // The pointer leads into the data's skin, so it holds as long as the data stays alive and its
    // skin unchanged.
    slots[slot].attachment = name.empty() ? nullptr : mData->FindAttachment(slot, name);
}

// A single pass is enough because a parent's index is lower than its child's, so the parent's
// transform is ready when the child needs it. Run it after Apply or Pose and before WorldVertices,
// as posing changes local values alone.
void Skeleton::ComputeWorld()
{
    for(size_t i = 0; i < bones.size(); i++)
    {
        BonePose& bone = bones[i];
        const float rx = (bone.rotation + bone.shearX) * kRadians;
        // The y axis stands 90 degrees ahead of the x axis, and each axis has its own shear. At
        // rotation 90 without shear or scaling, a = 0, c = 1, b = -1 and d = 0, so (1, 0) maps to
        // (0, 1).
        const float ry = (bone.rotation + 90.0f + bone.shearY) * kRadians;
        const float la = std::cos(rx) * bone.scaleX, lc = std::sin(rx) * bone.scaleX;
        const float lb = std::cos(ry) * bone.scaleY, ld = std::sin(ry) * bone.scaleY;
        const int parent = mData->bones[i].parent;
        // The skeleton's own position is added at the root alone; children receive it through the
        // parent's world position.
        if(parent < 0)
        {
            bone.a = la;
            bone.b = lb;
            bone.c = lc;
            bone.d = ld;
            bone.worldX = x + bone.x;
            bone.worldY = y + bone.y;
            continue;
        }
        const BonePose& p = bones[parent];
        // The bone's origin goes through the parent's transform, then the two matrices are
        // multiplied with the parent on the left. Under a parent turned by 90 degrees at (10, 0),
        // a child at x = 5 lands at (10, 5).
        bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
        bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
        bone.a = p.a * la + p.b * lc;
        bone.b = p.a * lb + p.b * ld;
        bone.c = p.c * la + p.d * lc;
        bone.d = p.c * lb + p.d * ld;
    }
}

size_t Skeleton::WorldVertices(int slot, float* out, size_t capacity) const
{
    if(slot < 0 || static_cast<size_t>(slot) >= slots.size()) return 0;
    const Attachment* attachment = slots[slot].attachment;
    // The capacity counts floats, not points. It is checked up front, so a buffer that is too
    // small is left untouched rather than partly filled.
    if(!attachment || !out || capacity < attachment->WorldFloats()) return 0;
    const BonePose& bone = bones[slots[slot].bone];
    if(attachment->kind == AttachmentKind::Region)
    {
        for(int i = 0; i < 4; i++)
        {
            const float lx = attachment->corners[i * 2], ly = attachment->corners[i * 2 + 1];
            out[i * 2] = bone.a * lx + bone.b * ly + bone.worldX;
            out[i * 2 + 1] = bone.c * lx + bone.d * ly + bone.worldY;
        }
        return 8;
    }
    // The texture coordinates give the point count for both mesh forms; the reader makes the
    // points or weights match it.
    const size_t points = attachment->uvs.size() / 2;
    if(!attachment->Weighted())
    {
        for(size_t i = 0; i < points; i++)
        {
            const float lx = attachment->points[i * 2], ly = attachment->points[i * 2 + 1];
            out[i * 2] = bone.a * lx + bone.b * ly + bone.worldX;
            out[i * 2 + 1] = bone.c * lx + bone.d * ly + bone.worldY;
        }
        return points * 2;
    }
    for(size_t i = 0; i < points; i++)
    {
        float wx = 0, wy = 0;
        // An influence holds the point's position in that influence's own bone space, so the
        // slot's bone plays no part here. The weights are used as given, not divided by their sum:
        // world x values of 10 at 0.25 and 20 at 0.75 give 17.5.
        for(const Attachment::Influence& influence : attachment->weights[i])
        {
            const BonePose& b = bones[influence.bone];
            wx += (b.a * influence.x + b.b * influence.y + b.worldX) * influence.weight;
            wy += (b.c * influence.x + b.d * influence.y + b.worldY) * influence.weight;
        }
        out[i * 2] = wx;
        out[i * 2 + 1] = wy;
    }
    return points * 2;
}

// Keys are relative to the setup: angles and offsets are added to it, scales multiply it. Bones
// without a track keep what they had, so callers reset the skeleton first if they want the setup
// there.
void Pose(const Animation& animation, float time, Skeleton& skeleton, float alpha)
{
    const SkeletonData& data = skeleton.Data();
    for(const BoneTrack& track : animation.boneTracks)
    {
        BonePose& bone = skeleton.bones[track.bone];
        const BoneSetup& setup = data.bones[track.bone];
        float a = 0, b = 0;
        Sample(track.keys, time, a, b);
        switch(track.kind)
        {
        case BoneTrack::Rotate:
            // At full strength the angle is set directly, so a target of 270 stays 270. A partial
            // move takes the shorter way round: from 0 towards 270 at alpha 0.5 the step is -90
            // and the bone ends at -45.
            if(alpha >= 1.0f) bone.rotation = setup.rotation + a;
            else bone.rotation += AngleStep(bone.rotation, setup.rotation + a) * alpha;
            break;
        case BoneTrack::Translate:
            bone.x += (setup.x + a - bone.x) * alpha;
            bone.y += (setup.y + b - bone.y) * alpha;
            break;
        case BoneTrack::Scale:
            // A setup scale of 2 with a key of 1.5 aims at 3; at alpha 0.5 a bone standing at 2
            // moves to 2.5.
            bone.scaleX += (setup.scaleX * a - bone.scaleX) * alpha;
            bone.scaleY += (setup.scaleY * b - bone.scaleY) * alpha;
            break;
        }
    }
    for(const SlotTrack& track : animation.slotTracks)
    {
        // The last key at or before the time; before the first key, the first.
        const AttachmentKey* shown = &track.keys.front();
        for(const AttachmentKey& key : track.keys)
        {
            // Stopping at the first later key relies on ascending times. A key exactly at the time
            // already counts.
            if(key.time > time) break;
            shown = &key;
        }
        skeleton.ShowAttachment(track.slot, shown->name);
    }
}

// ---- Playback --------------------------------------------------------------------
bool MixTable::Set(const std::string& from, const std::string& to, float seconds)
{
    const Animation* a = mData->FindAnimation(from);
    const Animation* b = mData->FindAnimation(to);
    if(!a || !b) return false;
    // Pairs are directed, so the way back needs its own entry, and setting a pair again replaces
    // its duration. The keys are addresses of animations, which means the data's animation list
    // must not change while the table is in use.
    mPairs[{a, b}] = seconds;
    return true;
}

float MixTable::Get(const Animation* from, const Animation* to) const
{
    // With nothing to come from or go to there is no mix, whatever the default says.
    if(!from || !to) return 0;
    auto it = mPairs.find({from, to});
    return it == mPairs.end() ? defaultMix : it->second;
}

float AnimationState::Entry::SampleTime() const
{
    if(!animation) return 0;
    const float duration = animation->duration;
    if(duration <= 0) return 0;
    // A looping animation of 2 s at time 5 is sampled at 1, and at exactly 2 it is back at 0.
    // Without looping the last pose holds.
    if(loop) return std::fmod(time, duration);
    return std::min(time, duration);
}

bool AnimationState::Play(const std::string& name, bool loop)
{
    const Animation* animation = mMixes->Data().FindAnimation(name);
    if(!animation) return false;
    Play(animation, loop);
    return true;
}

void AnimationState::Play(const Animation* animation, bool loop)
{
    if(!animation) return;
    // One earlier animation is kept at most. Switching in the middle of a mix drops the one that
    // was fading out, and the new mix starts from the animation current until now.
    mPrevious = Entry();
    mMixElapsed = 0;
    mMixDuration = 0;
    if(mCurrent.animation)
    {
        mMixDuration = mMixes->Get(mCurrent.animation, animation);
        // The copy carries its time and loop flag along, so the old animation runs on from where
        // it was. A mix of zero or less switches at once.
        if(mMixDuration > 0) mPrevious = mCurrent;
        else mMixDuration = 0;
    }
    mCurrent.animation = animation;
    mCurrent.time = 0;
    mCurrent.loop = loop;
}

void AnimationState::Advance(float seconds)
{
    // Written as a negation so that NaN is turned away together with zero and negative steps.
    if(!(seconds > 0)) return;
    mCurrent.time += seconds;
    if(!mPrevious.animation) return;
    mPrevious.time += seconds;
    mMixElapsed += seconds;
    // Once the mix is complete the old animation is dropped, which lets Apply skip the second
    // pose.
    if(mMixElapsed >= mMixDuration)
    {
        mPrevious = Entry();
        mMixElapsed = 0;
        mMixDuration = 0;
    }
}

float AnimationState::MixAlpha() const
{
    if(!mPrevious.animation || mMixDuration <= 0) return 1;
    return std::min(1.0f, mMixElapsed / mMixDuration);
}

void AnimationState::Apply(Skeleton& skeleton) const
{
    // Starting from the setup makes the result independent of the last frame: bones the animation
    // doesn't key return to their setup values. World transforms are not updated here, so
    // ComputeWorld has to follow.
    skeleton.ResetToSetup();
    if(!mCurrent.animation) return;
    Pose(*mCurrent.animation, mCurrent.SampleTime(), skeleton, 1.0f);
    if(!mPrevious.animation) return;
    // While a switch blends: the old pose, moved towards the new one by the
    // mix's progress, bone by bone (bones only one of them keys come from
    // the setup in the other). Attachments are the new animation's.
    mScratch = skeleton.bones;
    // The new pose is saved in mScratch by now, so the bones can be reset for the old animation to
    // start from the setup too.
    skeleton.ResetToSetup();
    Pose(*mPrevious.animation, mPrevious.SampleTime(), skeleton, 1.0f);
    const float alpha = MixAlpha();
    for(size_t i = 0; i < skeleton.bones.size(); i++)
    {
        BonePose& bone = skeleton.bones[i];
        const BonePose& to = mScratch[i];
        bone.x += (to.x - bone.x) * alpha;
        bone.y += (to.y - bone.y) * alpha;
        // Angles blend the shorter way: halfway from 170 to -170 is 180, not 0.
        bone.rotation += AngleStep(bone.rotation, to.rotation) * alpha;
        bone.scaleX += (to.scaleX - bone.scaleX) * alpha;
        bone.scaleY += (to.scaleY - bone.scaleY) * alpha;
        bone.shearX += (to.shearX - bone.shearX) * alpha;
        bone.shearY += (to.shearY - bone.shearY) * alpha;
    }
    // Posing the old animation may have changed attachments. They go back to the setup one by one,
    // because ResetToSetup would also wipe the blended bones.
    for(size_t i = 0; i < skeleton.slots.size(); i++)
        skeleton.ShowAttachment(static_cast<int>(i), skeleton.Data().slots[i].attachment);
    // At alpha 0 the bones stay as blended and the new animation's attachment keys alone take
    // effect.
    Pose(*mCurrent.animation, mCurrent.SampleTime(), skeleton, 0.0f);
}
}
