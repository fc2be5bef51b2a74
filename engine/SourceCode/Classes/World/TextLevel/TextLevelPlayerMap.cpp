/*
 * Keeps a list of named image layers sorted by priority and draws the visible ones in that order,
 * so higher priorities end up on top. One timer drives the fade: it rises while the map is open
 * and falls after it closes, and drawing goes on until it reaches 0. The update runs once a tick
 * and passes on whether the input has been used.
 */
#include "Classes/World/TextLevel/TextLevelPlayerMap.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/ControlManager.h"

#include <algorithm>

// Subtracting could overflow for priorities of 2000000000 and -2000000000; here 5 against 9 gives
// 0 - 1 = -1.
int CompareMapEntriesByPriority(const TextLevelPlayerMapPack& a, const TextLevelPlayerMapPack& b)
{
    // Priorities are whatever a script gave: compared, never subtracted.
    return (a.mPriority > b.mPriority) - (a.mPriority < b.mPriority);
}

void TextLevelPlayerMap::RegisterPlayerMapLayer(const char* name, int priority, const char* imagePath)
{
    if(!name || !imagePath) return;
    DataLibrary* library = DataLibrary::Fetch();
    RegisterPlayerMapLayerImage(name, priority, library ? library->GetBitmap(imagePath) : nullptr);
}

// A new layer starts hidden, and a name already in use adds a second entry.
void TextLevelPlayerMap::RegisterPlayerMapLayerImage(const char* name, int priority, AmberBitmap* image)
{
    if(!name) return;
    auto entry = std::make_unique<Named>();
    entry->mName = name;
    entry->mPack.mPriority = priority;
    entry->mPack.rImage = image;
    mLayers.push_back(std::move(entry));
    // The stable sort keeps layers of equal priority in the order they were registered.
    std::stable_sort(mLayers.begin(), mLayers.end(),
                     [](const auto& a, const auto& b) { return CompareMapEntriesByPriority(a->mPack, b->mPack) < 0; });
}

void TextLevelPlayerMap::SetPlayerMapLayerVisible(const char* name, bool visible)
{
    if(!name) return;
    for(auto& entry : mLayers)
    {
        if(entry->mName != name) continue;
        entry->mPack.mIsVisible = visible;
        // Only the first match in priority order changes.
        return;
    }
}

bool TextLevelPlayerMap::UpdatePlayerMap(bool handled)
{
    ControlManager* controls = ControlManager::Fetch();
    const bool escape = mIsActive && !handled && controls && controls->IsFirstPress("Escape");
    return UpdatePlayerMap(handled, escape);
}

bool TextLevelPlayerMap::UpdatePlayerMap(bool handled, bool escapePressed)
{
    if(mIsActive)
    {
        if(mTimer < cxFadeTicks) mTimer++;
        if(!handled && escapePressed) mIsActive = false;
        // The tick that closes the map still counts its input as used, so the same "Escape" does
        // not reach anything else.
        return true;
    }
    if(mTimer > 0) mTimer--;
    return handled;
}

void TextLevelPlayerMap::RenderPlayerMap()
{
    if(mTimer < 1) return;
    QuillmossColor::SetMixer(
        1.0f, 1.0f, 1.0f, EasingFunction::QuadraticInOut(static_cast<float>(mTimer), static_cast<float>(cxFadeTicks)));
    for(auto& entry : mLayers)
        if(entry->mPack.mIsVisible && entry->mPack.rImage) entry->mPack.rImage->Draw();
    QuillmossColor::ClearMixer();
}

const char* TextLevelPlayerMap::GetLayerName(int slot) const
{
    if(slot < 0 || slot >= GetLayersTotal()) return nullptr;
    // Entries are held by pointer, so sorting or growing the list does not move this string.
    return mLayers[static_cast<size_t>(slot)]->mName.c_str();
}

const TextLevelPlayerMapPack* TextLevelPlayerMap::GetLayer(int slot) const
{
    if(slot < 0 || slot >= GetLayersTotal()) return nullptr;
    return &mLayers[static_cast<size_t>(slot)]->mPack;
}
