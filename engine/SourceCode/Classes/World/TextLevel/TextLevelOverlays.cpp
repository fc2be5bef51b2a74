/*
 * Keeps a list of named images that drift by a fixed speed per tick and wrap around, with one fade
 * timer shared by the whole list. Registration checks the numbers that scrolling relies on,
 * UpdateOverlays moves the timer and the positions, and GetOverlay hands out entries by slot in
 * registration order.
 */
#include "Classes/World/TextLevel/TextLevelOverlays.h"

#include "Libraries/DataLibrary.h"
#include "Managers/System/DebugManager.h"

#include <cmath>
#include <cstring>

namespace
{
AmberBitmap* ImageAt(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return (library && path) ? library->GetBitmap(path) : nullptr;
}

// Brings a position back into -wrap to +wrap, where stepping by whole wraps
// (add while below -wrap, subtract while above +wrap) would leave it, in one
// step however far it went.
float Wrap(float v, float wrap)
{
    if(!std::isfinite(v)) return 0.0f;
    if(v < -wrap)
    {
        // With a wrap of 100, -250 becomes -50. For -200 the remainder is 0, but stepping would
        // stop at -100, so that edge is returned.
        const float r = std::fmod(v, wrap);
        return r == 0.0f ? -wrap : r;
    }
    if(v > wrap)
    {
        const float r = std::fmod(v, wrap);
        return r == 0.0f ? wrap : r;
    }
    return v;
}
}

void HarshOverlayPack::Scroll()
{
    mX = Wrap(mX + mSpeedX, mWrapW);
    mY = Wrap(mY + mSpeedY, mWrapH);
}

void TextLevelOverlays::RegisterOverlay(const char* name, const char* imagePath, int mode, float x, float y,
                                        float speedX, float speedY, float wrapW, float wrapH)
{
    if(!name || !imagePath) return;
    RegisterOverlayImage(name, ImageAt(imagePath), mode, x, y, speedX, speedY, wrapW, wrapH);
}

void TextLevelOverlays::RegisterOverlayImage(const char* name, AmberBitmap* image, int mode, float x, float y,
                                             float speedX, float speedY, float wrapW, float wrapH)
{
    if(!name) return;
    const float values[6] = {x, y, speedX, speedY, wrapW, wrapH};
    for(float v : values)
    {
        // NaN has to be caught here, because every comparison with it is false and it would pass
        // the size check below.
        if(!std::isfinite(v))
        {
            DebugManager::ForcePrint("Register Overlay: Error, overlay %s has a position, speed or wrap size that "
                                     "is not a number; it is not added.\n",
                                     name);
            return;
        }
    }
    // Wrap divides by these sizes through fmod, which gives NaN for zero.
    if(wrapW <= 0.0f || wrapH <= 0.0f) return;
    // Each entry has its own allocation, so a pack pointer from GetOverlay stays valid when the
    // list grows.
    auto entry = std::make_unique<Named>();
    entry->mName = name;
    HarshOverlayPack& p = entry->mPack;
    p.mX = x;
    p.mY = y;
    p.mSpeedX = speedX;
    p.mSpeedY = speedY;
    p.mWrapW = wrapW;
    p.mWrapH = wrapH;
    p.mMode = mode;
    p.rImage = image;
    mOverlays.push_back(std::move(entry));
}

void TextLevelOverlays::ModifyOverlay(const char* name, const char* imagePath)
{
    if(!name || !imagePath) return;
    for(auto& entry : mOverlays)
    {
        if(entry->mName != name) continue;
        // Only the first entry of that name changes, and it keeps its position and speed; names
        // aren't checked for duplicates on registration.
        entry->mPack.rImage = ImageAt(imagePath);
        return;
    }
}

void TextLevelOverlays::UpdateOverlays()
{
    if(mIsActive)
    {
        if(mTimer < cxFadeTicks) mTimer++;
    }
    else
    {
        if(mTimer > 0) mTimer--;
        // Once fully faded out the overlays stop where they are, and they go on from there when
        // active again.
        if(mTimer == 0) return;
    }
    for(auto& entry : mOverlays) entry->mPack.Scroll();
}

HarshOverlayPack* TextLevelOverlays::GetOverlay(int slot)
{
    if(slot < 0 || slot >= GetOverlaysTotal()) return nullptr;
    return &mOverlays[static_cast<size_t>(slot)]->mPack;
}
