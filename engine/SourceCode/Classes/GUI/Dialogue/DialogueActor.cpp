// A portrait character of the world dialogue box: its portraits, aliases,
// highlight fade and drawing.
#include "Classes/GUI/Dialogue/DialogueActor.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/OptionsManager.h"

#include <algorithm>
#include <strings.h>

// Holds one character's portraits and aliases and draws it with a highlight. SetActivePortrait
// chooses either a single image or a stack of layers, and the render calls without an image
// argument draw from that choice. Darkening is a flag: each Update moves the highlight timer one
// step towards it, the timer sets the drawn scale, and the flag alone sets the shade, so the shade
// switches at once while the size eases.
DialogueActor::DialogueActor() { mType = kTypeDialogueActor; }

DialogueActor::~DialogueActor() = default;

// A null name keeps the old one. The name is not an alias, so IsSpeaking does not match it unless
// it is also passed to AddAlias.
void DialogueActor::SetName(const char* name)
{
    if(name) mName = name;
}

void DialogueActor::AddAlias(const char* name)
{
    if(!name || IsSpeaking(name)) return;
    mAliases.emplace_back(name);
}

void DialogueActor::RemoveAlias(const char* name)
{
    if(!name) return;
    // The temporary string is built before any element moves, so the comparison holds even if name
    // points into one of the stored aliases.
    mAliases.erase(std::remove(mAliases.begin(), mAliases.end(), std::string(name)), mAliases.end());
}

bool DialogueActor::IsSpeaking(const char* name) const
{
    if(!name) return false;
    return std::find(mAliases.begin(), mAliases.end(), std::string(name)) != mAliases.end();
}

// ---- Portraits --------------------------------------------------------------------------------
void DialogueActor::AddTo(std::vector<Portrait>& list, const char* emotion, const char* path, bool narrow)
{
    if(!emotion || !path) return;
    // Each list keeps at most one entry per emotion, so the search stops at the first match. The
    // old entry goes before the new image is fetched, so a path that yields no bitmap leaves the
    // emotion without a portrait.
    for(auto it = list.begin(); it != list.end(); ++it)
        if(it->mEmotion == emotion)
        {
            list.erase(it);
            break;
        }
    DataLibrary* library = DataLibrary::Fetch();
    AmberBitmap* image = library ? library->GetBitmap(path) : nullptr;
    if(!image) return;
    list.push_back(Portrait{emotion, image, narrow});
}

void DialogueActor::AddPortrait(const char* emotion, const char* path, bool narrow)
{
    AddTo(mPortraits, emotion, path, narrow);
}

void DialogueActor::AddPortraitRev(const char* emotion, const char* path, bool narrow)
{
    AddTo(mMirroredPortraits, emotion, path, narrow);
}

// Leaves rActiveImage and mLayers alone, so a portrait being shown stays until the next
// SetActivePortrait.
void DialogueActor::RemovePortrait(const char* emotion)
{
    if(!emotion) return;
    for(std::vector<Portrait>* list : {&mPortraits, &mMirroredPortraits})
        list->erase(
            std::remove_if(list->begin(), list->end(), [emotion](const Portrait& p) { return p.mEmotion == emotion; }),
            list->end());
}

const DialogueActor::Portrait* DialogueActor::FindIn(const std::vector<Portrait>& list, const char* emotion)
{
    if(!emotion) return nullptr;
    for(const Portrait& portrait : list)
        if(portrait.mEmotion == emotion) return &portrait;
    return nullptr;
}

AmberBitmap* DialogueActor::GetPortrait(const char* emotion) const
{
    const Portrait* found = FindIn(mPortraits, emotion);
    return found ? found->rImage : nullptr;
}

const char* DialogueActor::GetPortraitEmotion(int index) const
{
    return index >= 0 && index < GetPortraitCount() ? mPortraits[static_cast<size_t>(index)].mEmotion.c_str() : nullptr;
}

bool DialogueActor::IsPortraitNarrow(int index) const
{
    return index >= 0 && index < GetPortraitCount() && mPortraits[static_cast<size_t>(index)].mNarrow;
}

void DialogueActor::SetActivePortrait(const char* text)
{
    rActiveImage = nullptr;
    mLayers.clear();
    if(!text) return;
    if(strncasecmp(text, "LAYER|", 6) != 0)
    {
        rActiveImage = GetPortrait(text);
        return;
    }
    // Names end at a bar; a last name without its bar is not used.
    std::string name;
    for(const char* c = text + 6; *c; c++)
    {
        if(*c != '|')
        {
            if(static_cast<int>(name.size()) < cxLayerNameLength) name += *c;
            continue;
        }
        // With both portraits listed, "LAYER|Base|Smile|" stacks Base and then Smile, which is
        // also the drawing order; a name without a portrait adds no layer. rActiveImage stays
        // null, and that is what sends RenderAt to the layers.
        if(AmberBitmap* layer = GetPortrait(name.c_str())) mLayers.push_back(layer);
        name.clear();
    }
}

// ---- Highlight --------------------------------------------------------------------------------
void DialogueActor::SetDarkeningFromName(const char* speaker)
{
    // Stands when speaker is null, so with nobody named the actor is darkened.
    mDarkened = true;
    if(speaker) mDarkened = !IsSpeaking(speaker);
}

void DialogueActor::Update()
{
    // The timer stays within 0 to 15, and a change of state midway continues from the current
    // value instead of jumping.
    if(mDarkened) mHighlightTimer = std::max(0, mHighlightTimer - 1);
    else mHighlightTimer = std::min(cxHighlightTicks, mHighlightTimer + 1);
}

float DialogueActor::PulseScale(float base, float amplitude) const
{
    return base +
           EasingFunction::QuadraticInOut(static_cast<float>(mHighlightTimer), static_cast<float>(cxHighlightTicks)) *
               amplitude;
}

void DialogueActor::SetDarkMixer(float alpha) const
{
    const float shade = mDarkened ? 0.5f : 1.0f;
    QuillmossColor::SetMixer(shade, shade, shade, alpha);
}

// ---- Drawing ----------------------------------------------------------------------------------
void DialogueActor::RenderAt(float x, float y, float alpha, int flags) { RenderAt(rActiveImage, x, y, alpha, flags); }

void DialogueActor::RenderAt(AmberBitmap* image, float x, float y, float alpha, int flags)
{
    if(!image)
    {
        RenderAtLayered(x, y, alpha, flags);
        return;
    }
    SetDarkMixer(alpha);
    OptionsManager* options = OptionsManager::Fetch();
    const bool lowRes = options && options->GetOptionB("LowResAdventureMode");
    if(lowRes) x -= 64.0f;
    const float s = PulseScale(0.5f, lowRes ? 0.025f : 0.05f);

    // The portrait's narrow flag; a portrait not on the list counts as wide.
    const Portrait* entry = nullptr;
    // Must run before the mirrored swap below, because the entry is found by the image passed in
    // and its emotion is the key to the mirrored list.
    for(const Portrait& portrait : mPortraits)
        if(portrait.rImage == image)
        {
            entry = &portrait;
            break;
        }
    const bool mirrored = (flags & 1) != 0;
    const float trueHeight = static_cast<float>(image->GetTrueHeight());
    if(entry && entry->mNarrow)
    {
        // Only narrow portraits use the mirrored list; without a match the plain image is drawn
        // with the same flags.
        if(mirrored)
            if(const Portrait* rev = FindIn(mMirroredPortraits, entry->mEmotion.c_str())) image = rev->rImage;
        // Read again because the swapped image may differ in height from the first one.
        const float height = static_cast<float>(image->GetTrueHeight());
        if(!lowRes) image->DrawScaled(x - 347.0f * s, y - height * s, s, s, flags);
        else
            image->DrawScaled(x - 173.5f * s - (mirrored ? 600.0f : 0.0f), y - height * s * 0.5f, 2.0f * s, 2.0f * s,
                              flags);
    }
    else if(!lowRes)
    {
        // Taking the scaled height off y keeps the bottom edge in place as the pulse grows: a
        // height of 1000 starts 500 above y at scale 0.5 and 550 above it at 0.55.
        image->DrawScaled(x - 696.0f * s, y - trueHeight * s, s, s, flags);
    }
    else
    {
        image->DrawScaled(x - 696.0f * s - (mirrored ? 900.0f : 0.0f), y - trueHeight * s * 0.5f, 2.0f * s, 2.0f * s,
                          flags);
    }
    // Restores full brightness so that later drawing is not darkened, but the caller's alpha stays
    // in the mixer.
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
}

void DialogueActor::RenderAtLayered(float x, float y, float alpha, int flags)
{
    if(mLayers.empty()) return;
    SetDarkMixer(alpha);
    const float s = PulseScale(1.0f, 0.05f);
    // The layers share one left edge and each is placed by its own height, so images of different
    // heights still line up at the bottom.
    for(AmberBitmap* layer : mLayers)
        layer->DrawScaled(x - 350.0f * s, y - static_cast<float>(layer->GetTrueHeight()) * s, s, s, flags);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
}

void DialogueActor::RenderAtVN(float x, float y, float alpha, int flags)
{
    RenderAtVN(rActiveImage, x, y, alpha, flags);
}

void DialogueActor::RenderAtVN(AmberBitmap* image, float x, float y, float alpha, int flags)
{
    // A layered emotion leaves the active image null, so this path draws nothing for it.
    if(!image) return;
    SetDarkMixer(alpha);
    const float s = PulseScale(1.0f, 0.05f);
    const float left = x - static_cast<float>(image->GetTrueWidth()) * 0.5f * s;
    const float top = y - static_cast<float>(image->GetTrueHeight()) * s;
    gfx::Translate(left, top);
    gfx::Scale(s, s);
    image->Draw(0.0f, 0.0f, flags);
    // Undone in reverse order, scale before move; moving back first would apply the offset at the
    // wrong scale and leave later drawing shifted.
    gfx::Scale(1.0f / s, 1.0f / s);
    gfx::Translate(-left, -top);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
}
