/*
 * Loads, animates and draws one skeletal figure. Construct builds the atlas, skeleton data, mix
 * table, skeleton and animation state in that order, since each later part needs earlier ones, and
 * sets mReady only at the end. Until then SetEmotion, Update and RenderAtCenter return at once.
 * Update moves the pose on by a tick, and RenderAtCenter turns the posed slots into textured
 * triangles. The static xLoadPath carries the image path from Construct to the page hook.
 */
#include "Classes/GUI/Dialogue/SpineExpression.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"
#include "Skeleton.h"


#include <string>

char* SpineExpression::xLoadPath = nullptr;

namespace
{
constexpr float kTick = 1.0f / 60.0f;
// Figures drawn larger than their own size sink by this much per unit of scale.
constexpr float kSinkPerScale = 300.0f;
}

SpineExpression::SpineExpression() { mType = kTypeSpineExpression; }

SpineExpression::~SpineExpression() { Release(); }

void SpineExpression::Release()
{
    // The state and skeleton point into the data, which points into the atlas.
    mReady = false;
    mState.reset();
    mSkeleton.reset();
    // Built from the skeleton data, so it goes before the data does.
    mMixes.reset();
    mSkeletonData.reset();
    mAtlas.reset();
}

// Every page of the atlas gets the same bitmap, because the path comes from xLoadPath and not from
// the page. When the bitmap is missing the page is left as it was, and RenderAtCenter skips slots
// whose page has no texture.
void SpineExpression::OpenPageTexture(skel::AtlasPage& page, void* user)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library || !xLoadPath) return;
    auto* bitmap = library->GetBitmap(xLoadPath);
    if(!bitmap) return;
    page.texture = bitmap;
    page.width = bitmap->GetWidth();
    page.height = bitmap->GetHeight();
}

void SpineExpression::ReleasePageTexture(skel::AtlasPage& page, void* user) { page.texture = nullptr; }

void SpineExpression::Construct(const char* folder, const char* imagePath, const char* firstAnimation,
                                const char* secondAnimation)
{
    // Lets Construct be called again on a loaded figure; a failure further down then leaves it
    // empty and not ready instead of half old, half new.
    Release();
    if(!folder || !firstAnimation || !secondAnimation)
    {
        DebugManager::ForcePrint("SpineExpression::Construct:  Failed, a folder and two animation names are needed.\n");
        return;
    }
    // Has to be set before Atlas::Load, whose open hook reads it.
    ResetString(xLoadPath, imagePath);
    DataLibrary* library = DataLibrary::Fetch();
    if(!imagePath || !library || !library->GetEntry(imagePath))
    {
        DebugManager::ForcePrint("SpineExpression::Construct:  Failed, no image at %s for %s.\n",
                                 imagePath ? imagePath : "(none)", folder);
        return;
    }

    std::string error;
    skel::PageHooks hooks;
    hooks.open = &SpineExpression::OpenPageTexture;
    hooks.release = &SpineExpression::ReleasePageTexture;
    mAtlas = skel::Atlas::Load(std::string(folder) + "/skeleton.atlas", hooks, error);
    if(!mAtlas)
    {
        DebugManager::ForcePrint("SpineExpression::Construct:  Failed to read the atlas: %s\n", error.c_str());
        return;
    }
    mSkeletonData = skel::SkeletonData::Load(std::string(folder) + "/skeleton.json", *mAtlas, error);
    if(!mSkeletonData)
    {
        DebugManager::ForcePrint("SpineExpression::Construct:  Failed to read the skeleton: %s\n", error.c_str());
        mAtlas.reset();
        return;
    }

    mMixes.reset(new skel::MixTable(*mSkeletonData));
    mMixes->defaultMix = cxDefaultMix;
    // A mix belongs to one direction, so the pair is entered both ways; other switches use the
    // default.
    mMixes->Set(firstAnimation, secondAnimation, cxNamedMix);
    mMixes->Set(secondAnimation, firstAnimation, cxNamedMix);

    mSkeleton.reset(new skel::Skeleton(*mSkeletonData));
    mSkeleton->x = 0.0f;
    mSkeleton->y = 0.0f;
    mState.reset(new skel::AnimationState(*mMixes));
    PlayOrFirst(firstAnimation);

    // Set before Update, which would otherwise return early. That first Update poses the figure,
    // so it can be drawn before the next tick.
    mReady = true;
    Update();
}

// Uses mState unchecked: Construct calls it after creating the state, and SetEmotion only when
// mReady is set.
void SpineExpression::PlayOrFirst(const char* animation)
{
    if(animation && mState->Play(animation, true)) return;
    if(!mSkeletonData->animations.empty()) mState->Play(&mSkeletonData->animations.front(), true);
}

void SpineExpression::SetEmotion(const char* animation)
{
    if(!mReady) return;
    PlayOrFirst(animation);
}

void SpineExpression::Update()
{
    if(!mReady) return;
    // The order matters: time moves on first, then the animation is applied to the skeleton, and
    // the world transforms are computed from that pose.
    mState->Advance(kTick);
    mState->Apply(*mSkeleton);
    mSkeleton->ComputeWorld();
}

void SpineExpression::AddVertex(float x, float y, float u, float v, float r, float g, float b, float a, int& count)
{
    // A full buffer drops the vertex and leaves count alone, so count never passes the capacity.
    if(count < 0 || count >= cxMaxVertices) return;
    mVertices[count] = Vertex{x, y, u, v, r, g, b, a};
    count++;
}

void SpineExpression::RenderAtCenter(float x, float y, float scale)
{
    if(!mReady || scale == 0.0f) return;

    gfx::PushTransform();
    gfx::Translate(x, y);
    // At scale 1.5 the figure moves by 0.5 * 300 = 150. This comes before the scaling, so the 150
    // is not itself scaled.
    if(scale > 1.0f) gfx::Translate(0.0f, (scale - 1.0f) * kSinkPerScale);
    gfx::Scale(scale, scale);
    // Turns the skeleton's upward y axis into the canvas's downward one.
    gfx::Scale(1.0f, -1.0f);
    // Mirrors about the figure's own origin, so it stays at the same x.
    if(mMirror) gfx::Scale(-1.0f, 1.0f);

    for(int slot : mSkeleton->drawOrder)
    {
        const skel::SlotPose& pose = mSkeleton->slots[slot];
        const skel::Attachment* attachment = pose.attachment;
        if(!attachment) continue;
        switch(pose.blend)
        {
        case skel::Blend::Additive: gfx::SetBlend(gfx::Blend::Additive); break;
        case skel::Blend::Multiply: gfx::SetBlend(gfx::Blend::Multiply); break;
        case skel::Blend::Screen: gfx::SetBlend(gfx::Blend::Screen); break;
        default: gfx::SetBlend(gfx::Blend::Premultiplied); break;
        }
        // Counting restarts for each slot, as slots may differ in blend mode and texture and so
        // are drawn one by one.
        int count = 0;
        auto* bitmap = static_cast<AmberBitmap*>(mAtlas->Pages()[attachment->region->page].texture);
        if(!bitmap) continue;
        if(attachment->kind == skel::AttachmentKind::Region)
        {
            bitmap->Bind();
            // Eight floats are the x and y of four corners; another result means there is no
            // usable quad.
            if(mSkeleton->WorldVertices(slot, mWorldVertices, cxMaxVertices) != 8) continue;
            // Two triangles, 0-1-2 and 2-3-0, share the diagonal between corners 0 and 2.
            static const int kCorners[6] = {0, 1, 2, 2, 3, 0};
            for(int corner : kCorners)
                AddVertex(mWorldVertices[corner * 2], mWorldVertices[corner * 2 + 1], attachment->uvs[corner * 2],
                          attachment->uvs[corner * 2 + 1], 1, 1, 1, 1, count);
        }
        else
        {
            // Meshes whose points or triangle corners overrun the buffers are skipped.
            if(attachment->WorldFloats() > static_cast<size_t>(cxMaxVertices)) continue;
            if(attachment->triangles.size() > static_cast<size_t>(cxMaxVertices)) continue;
            bitmap->Bind();
            if(mSkeleton->WorldVertices(slot, mWorldVertices, cxMaxVertices) != attachment->WorldFloats()) continue;
            for(unsigned point : attachment->triangles)
                AddVertex(mWorldVertices[point * 2], mWorldVertices[point * 2 + 1], attachment->uvs[point * 2],
                          attachment->uvs[point * 2 + 1], 1, 1, 1, 1, count);
        }
        // The page's texture coordinates within the bitmap's own part of its
        // texture (the whole texture for a bitmap of its own), oriented as
        // the bitmap draws itself: v = 0 is the image's top row.
        const float left = bitmap->GetAtlasLft(), right = bitmap->GetAtlasRgt();
        const bool flipped = bitmap->GetInternalFlip();
        const float top = flipped ? bitmap->GetAtlasBot() : bitmap->GetAtlasTop();
        const float bottom = flipped ? bitmap->GetAtlasTop() : bitmap->GetAtlasBot();
        // Static to keep 2048 vertices off the stack. It is shared by all figures and refilled for
        // each slot, so its contents only hold until the draw call below.
        static gfx::TexVertex corners[cxMaxVertices];
        for(int i = 0; i < count; i++)
        {
            const Vertex& vertex = mVertices[i];
            // With left 0.25 and right 0.75, a page u of 0.5 becomes 0.25 + 0.5 * 0.5 = 0.5.
            corners[i] = {vertex.x, vertex.y, left + vertex.u * (right - left), top + vertex.v * (bottom - top)};
        }
        gfx::TexturedTriangles(corners, static_cast<size_t>(count));
    }

    gfx::PopTransform();
    // The slots leave their own blend mode set, so normal alpha blending is put back for whatever
    // is drawn next.
    gfx::SetBlend(gfx::Blend::Alpha);
}
