// The world dialogue box's stage: the bench of registered portrait characters
// and the seven slots some of them stand in while a major sequence or the
// topic menu is shown. Slots 0 to 2 stand on the left, 3 to 5 on the right
// (drawn mirrored) and 6 at the far left; a change of actor or emotion in a
// slot cross-fades over 15 ticks.
#include "Classes/GUI/Dialogue/DialogueActor.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "CoreClasses/Colors/QuillmossColor.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"
#include "Managers/System/MemoryManager.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// Resting positions by slot. Slots 0 to 2 are placed closer to the edge by RecomputeActorPositions
// when all three are filled.
constexpr float kSlotX[WorldDialogue::cxActorSlots] = {273.2f, 409.8f, 546.4f, 1161.1f, 956.2f, 819.6f, 0.0f};
// Positions used while slot 6 is taken: the right side moves out by 68.3, and slot 6 itself stands
// at 136.6 instead of 0.
constexpr float kAltSlotX[WorldDialogue::cxActorSlots] = {273.2f, 409.8f, 546.4f, 1229.4f, 1024.5f, 887.9f, 136.6f};
// A slot whose fade counter has reached this value has no cross-fade running.
constexpr int kFadeTicks = 15;

bool InSlots(int slot) { return slot >= 0 && slot < WorldDialogue::cxActorSlots; }
std::string SlotText(const char* text) { return std::string(text).substr(0, WorldDialogue::cxSlotTextLength); }
}

// ---- The bench ----------------------------------------------------------------------------------
void WorldDialogue::RegisterDialogueActor(DialogueActor* actor)
{
    // The bench takes ownership of the actor, so the caller must not delete it. Names are not
    // checked for duplicates; GetActor finds the one registered first.
    if(actor) mBench.emplace_back(actor);
}

void WorldDialogue::UnregisterDialogueActor(const char* name)
{
    if(!name) return;
    for(auto it = mBench.begin(); it != mBench.end(); ++it)
    {
        if(strcmp((*it)->GetName(), name) != 0) continue;
        // Ownership is released before the erase, which would otherwise delete the actor at once.
        // Slots are cleared next, so none keeps a pointer to an actor queued for deletion. Their
        // stored names stay.
        DialogueActor* actor = it->release();
        mBench.erase(it);
        for(Slot& slot : mSlots)
        {
            if(slot.rActor == actor) slot.rActor = nullptr;
            if(slot.rPreviousActor == actor)
            {
                slot.rPreviousActor = nullptr;
                slot.rPreviousImage = nullptr;
            }
        }
        // A script may still hold it as its active object this tick.
        MemoryManager::AddGarbage(actor, &RootObject::DeleteThis);
        // Leaving here is required, as the erase has invalidated the loop's iterator. Only the
        // first actor with that name is removed.
        return;
    }
}

DialogueActor* WorldDialogue::GetActor(const char* name)
{
    if(!name) return nullptr;
    // The match is case-sensitive, unlike the slot searches below. The returned pointer remains
    // owned by the bench.
    for(const std::unique_ptr<DialogueActor>& actor : mBench)
        if(!strcmp(actor->GetName(), name)) return actor.get();
    return nullptr;
}

// ---- Slots --------------------------------------------------------------------------------------
int WorldDialogue::GetSlotOfActor(const char* name)
{
    if(!name) return -1;
    // Compares the actor's own name, not the slot's stored text, so a slot whose actor was not
    // found is passed over.
    for(int i = 0; i < cxActorSlots; i++)
        if(mSlots[i].rActor && !strcasecmp(mSlots[i].rActor->GetName(), name)) return i;
    return -1;
}

int WorldDialogue::IsActorOnStage(DialogueActor* actor)
{
    if(!actor) return -1;
    for(int i = 0; i < cxActorSlots; i++)
        if(mSlots[i].rActor == actor) return i;
    return -1;
}

int WorldDialogue::GetFirstEmptySlot()
{
    for(int i = 0; i < cxActorSlots; i++)
        if(!mSlots[i].rActor) return i;
    return -1;
}

DialogueActor* WorldDialogue::GetSlotActor(int slot) const { return InSlots(slot) ? mSlots[slot].rActor : nullptr; }

float WorldDialogue::GetSlotX(int slot) const
{
    if(!InSlots(slot)) return 0.0f;
    // Slot 6 switches the whole stage to the second set of positions. The closer spacing of a
    // crowded left side is written only to mX, so it has no effect then.
    return mSlots[6].rActor ? mSlots[slot].mAltX : mSlots[slot].mX;
}

// An invalid slot reports a finished fade.
int WorldDialogue::GetSlotFade(int slot) const { return InSlots(slot) ? mSlots[slot].mFade : kFadeTicks; }
// The pointer refers to the slot's own string and is good only until that text changes.
const char* WorldDialogue::GetSlotName(int slot) const { return InSlots(slot) ? mSlots[slot].mName.c_str() : nullptr; }
const char* WorldDialogue::GetSlotEmotion(int slot) const
{
    return InSlots(slot) ? mSlots[slot].mEmotion.c_str() : nullptr;
}
AmberBitmap* WorldDialogue::GetSlotPreviousImage(int slot) const
{
    return InSlots(slot) ? mSlots[slot].rPreviousImage : nullptr;
}

// Call this before changing the slot's actor or portrait, because it records what is showing now
// as the picture to fade from. The caller must have checked the index. An empty slot is left as it
// is, so an actor entering one starts no fade.
void WorldDialogue::StartSlotCrossFade(int slot)
{
    Slot& s = mSlots[slot];
    if(!s.rActor) return;
    s.rPreviousActor = s.rActor;
    s.rPreviousImage = s.rActor->GetActiveImage();
    s.mFade = 0;
}

void WorldDialogue::AddActorToSlot(const char* name, int slot)
{
    if(!name || !InSlots(slot)) return;
    Slot& s = mSlots[slot];
    StartSlotCrossFade(slot);
    if(!strcasecmp(name, "Null"))
    {
        s.rActor = nullptr;
        s.mName.clear();
        s.mEmotion.clear();
    }
    else
    {
        // An unknown name leaves the slot without an actor but still stores the name, so
        // RestorePreviousActors can try again once the actor is registered.
        s.rActor = GetActor(name);
        s.mName = SlotText(name);
        // Only the slot's text is set; the actor's portrait is not touched here.
        s.mEmotion = "Neutral";
        if(!s.rActor) fprintf(stderr, "Warning: Actor %s was not found on the bench.\n", name);
    }
    RecomputeActorPositions();
}

void WorldDialogue::MoveActorToSlotI(int from, int to)
{
    if(!InSlots(from) || !InSlots(to) || from == to) return;
    // Both slots record their current picture before the swap. Either may be empty, in which case
    // the swap is a plain move. Name and emotion travel with the actor so that a later restore
    // finds them in the right slot.
    StartSlotCrossFade(from);
    StartSlotCrossFade(to);
    std::swap(mSlots[from].rActor, mSlots[to].rActor);
    std::swap(mSlots[from].mName, mSlots[to].mName);
    std::swap(mSlots[from].mEmotion, mSlots[to].mEmotion);
    RecomputeActorPositions();
}

void WorldDialogue::MoveActorToSlotS(const char* name, int slot)
{
    const int from = GetSlotOfActor(name);
    if(from == -1)
    {
        RecomputeActorPositions();
        return;
    }
    MoveActorToSlotI(from, slot);
}

void WorldDialogue::RemoveActor(int slot)
{
    if(!InSlots(slot)) return;
    // The fade is started while the actor is still in the slot; clearing the slot first would make
    // the actor vanish instead of fading out.
    StartSlotCrossFade(slot);
    mSlots[slot].rActor = nullptr;
    mSlots[slot].mName.clear();
    mSlots[slot].mEmotion.clear();
    RecomputeActorPositions();
}

void WorldDialogue::RemoveActorsNamed(const char* name)
{
    if(!name) return;
    for(int i = 0; i < cxActorSlots; i++)
        if(mSlots[i].rActor && !strcasecmp(mSlots[i].rActor->GetName(), name)) RemoveActor(i);
}

void WorldDialogue::ClearActors()
{
    for(int i = 0; i < cxActorSlots; i++) RemoveActor(i);
}

void WorldDialogue::RestorePreviousActors()
{
    for(int i = 0; i < cxActorSlots; i++)
    {
        // WipeStage drops the actor pointers but leaves names and emotions, and this rebuilds the
        // stage from them. Slots emptied on purpose have no name and are skipped.
        if(mSlots[i].mName.empty()) continue;
        // Copies: placing the actor rewrites the slot's texts.
        const std::string name = mSlots[i].mName, emotion = mSlots[i].mEmotion;
        AddActorToSlot(name.c_str(), i);
        // Must follow the placing, which resets the emotion to "Neutral". If the actor was not
        // found, this call does nothing.
        SetActorEmotionI(i, emotion.c_str());
    }
}

void WorldDialogue::RecomputeActorPositions()
{
    // With all three left slots filled they stand 204.9 apart, at 136.6, 341.5 and 546.4;
    // otherwise the step is 136.6. Every change of a slot's actor has to call this again.
    const bool crowded = mSlots[0].rActor && mSlots[1].rActor && mSlots[2].rActor;
    mSlots[0].mX = crowded ? 136.6f : kSlotX[0];
    mSlots[1].mX = crowded ? 341.5f : kSlotX[1];
    mSlots[2].mX = kSlotX[2];
}

void WorldDialogue::SetActorEmotionI(int slot, const char* emotion)
{
    if(!InSlots(slot) || !mSlots[slot].rActor || !emotion) return;
    Slot& s = mSlots[slot];
    // The old face is recorded before the portrait changes. If the new emotion resolves to the
    // same image, the fade is ended below so that the actor does not flicker.
    StartSlotCrossFade(slot);
    s.rActor->SetActivePortrait(emotion);
    s.mEmotion = SlotText(emotion);
    if(s.rActor->GetActiveImage() == s.rPreviousImage) s.mFade = kFadeTicks;
}

void WorldDialogue::SetActorEmotionS(const char* name, const char* emotion)
{
    if(!name || !emotion) return;
    // "ACTIVE" stands for every actor on stage who is not darkened, so several may change at once.
    if(!strcasecmp(name, "ACTIVE"))
    {
        for(int i = 0; i < cxActorSlots; i++)
            if(mSlots[i].rActor && !mSlots[i].rActor->IsDarkened()) SetActorEmotionI(i, emotion);
        return;
    }
    // An actor who is not on stage gives slot -1, which SetActorEmotionI rejects.
    SetActorEmotionI(GetSlotOfActor(name), emotion);
}

// ---- Speaker, tick and wipe ---------------------------------------------------------------------
void WorldDialogue::SetSpeakerOnStage(const char* name)
{
    if(!name || !strcasecmp(name, "Null") || !strcasecmp(name, "Narrator"))
    {
        for(const std::unique_ptr<DialogueActor>& actor : mBench) actor->SetDarkenedState(true);
        return;
    }
    const bool thought = !strcasecmp(name, "Thought");
    for(const std::unique_ptr<DialogueActor>& actor : mBench)
    {
        // A thought is credited to the leader, so the leader's name decides who is lit.
        actor->SetDarkeningFromName(thought ? mLeaderName.c_str() : name);
        // The voice changes only for a lit actor who stands in a slot; thoughts leave the current
        // voice alone.
        if(thought || actor->IsDarkened() || IsActorOnStage(actor.get()) == -1) continue;
        for(const Remap& voice : mVoices)
            if(voice.mName == actor->GetName()) SetCurrentVoice(&voice.mShown);
    }
}

void WorldDialogue::UpdateActors()
{
    for(const std::unique_ptr<DialogueActor>& actor : mBench)
    {
        // Outside a major sequence all actors are marked dark on every tick, before their own
        // update runs.
        if(!mMajorSequence) actor->SetDarkenedState(true);
        actor->Update();
    }
}

void WorldDialogue::UpdateSlotFades()
{
    for(Slot& slot : mSlots)
    {
        if(slot.mFade < kFadeTicks) slot.mFade++;
        // During ticks 0 to 59 of the appearance, fades are forced to their end, so actors placed
        // while the stage opens simply stand there. RenderStageSlots tests the same limit; keep
        // the two in step.
        if(mAppearanceTimer <= 59) slot.mFade = kFadeTicks;
    }
}

void WorldDialogue::WipeStage()
{
    for(int i = 0; i < cxActorSlots; i++)
    {
        Slot& s = mSlots[i];
        // Names and emotions are left in place for RestorePreviousActors. The bench keeps its
        // actors as well.
        s.rActor = nullptr;
        s.rPreviousActor = nullptr;
        s.rPreviousImage = nullptr;
        s.mFade = kFadeTicks;
        s.mX = kSlotX[i];
        s.mAltX = kAltSlotX[i];
    }
}

// ---- Drawing ------------------------------------------------------------------------------------
void WorldDialogue::RenderDialogueActors(float alpha)
{
    const bool lowDef = DisplayManager::xLowDefinitionFlag;
    RenderStageSlots(alpha, lowDef ? 2.0f : 1.0f, lowDef ? 64.0f : 0.0f, false);
}

// Both drawings of the stage: the fixed slots with their mirrored right side,
// or in visual-novel mode each slot at its own free position, unmirrored.
void WorldDialogue::RenderStageSlots(float alpha, float scale, float offset, bool visualNovel)
{
    float colour = 1.0f;
    // Closing takes precedence over appearing, so a box closed early fades out from full colour.
    if(mClosingTimer != -1) colour = 1.0f - EasingFunction::QuadraticInOut(static_cast<float>(mClosingTimer), 30.0f);
    else if(mMajorSequence) colour = EasingFunction::QuadraticInOut(static_cast<float>(mAppearanceTimer), 30.0f);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, colour);

    // Darkened actors first, so the lit ones stand in front of them.
    for(int pass = 0; pass < 2; pass++)
        for(int i = 0; i < cxActorSlots; i++)
        {
            Slot& s = mSlots[i];
            // A filled slot is drawn in exactly one pass: fully dark actors in pass 0, the others
            // in pass 1.
            if(s.rActor && s.rActor->IsFullDark() != (pass == 0)) continue;
            const float x = visualNovel ? mVNSlots[i].mX : GetSlotX(i);
            const int flags = !visualNovel && i >= 3 && i <= 5 ? 1 : 0;
            // The lit actor fading in over its previous face.
            const float litBoost = visualNovel ? 1.0f : 1.6f;
            // A null image selects the overload that takes no image, for the actor's current
            // portrait.
            const auto draw = [visualNovel, offset, flags](DialogueActor* actor, AmberBitmap* image, float a) {
                if(visualNovel)
                    image ? actor->RenderAtVN(image, offset, 0.0f, a, flags)
                          : actor->RenderAtVN(offset, 0.0f, a, flags);
                else image ? actor->RenderAt(image, offset, 0.0f, a, flags) : actor->RenderAt(offset, 0.0f, a, flags);
            };
            gfx::Translate(x, cxBoxTop);
            gfx::Scale(scale, scale);
            if(s.mFade < kFadeTicks && mAppearanceTimer > 59)
            {
                // The old face's share, falling from alpha to 0. With alpha 1 on the fixed stage,
                // tick 0 draws the old face at 1.0 and the new at 0.6; in visual-novel mode the
                // new one starts at 0.
                const float o = (1.0f - EasingFunction::QuadraticInOut(static_cast<float>(s.mFade),
                                                                       static_cast<float>(kFadeTicks))) *
                                alpha;
                if(s.rPreviousActor && s.rPreviousImage) draw(s.rPreviousActor, s.rPreviousImage, o);
                if(s.rActor) draw(s.rActor, nullptr, litBoost - o);
            }
            else if(s.rActor)
            {
                draw(s.rActor, nullptr, alpha);
            }
            // Undoes the transform in reverse order, scale before translation. Otherwise each slot
            // would be shifted by those drawn before it.
            gfx::Scale(1.0f / scale, 1.0f / scale);
            gfx::Translate(-x, -cxBoxTop);
        }
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
}


// The speaking actor is the last registered one on stage answering to the name.
bool WorldDialogue::IsSpeakerNameShown(const char* name)
{
    DialogueActor* speaking = nullptr;
    for(const std::unique_ptr<DialogueActor>& actor : mBench)
        if(IsActorOnStage(actor.get()) != -1 && actor->IsSpeaking(name)) speaking = actor.get();
    // False is possible only in a major sequence with all seven slots filled and none of their
    // actors speaking.
    if(speaking || !mMajorSequence) return true;
    for(const Slot& slot : mSlots)
        if(!slot.rActor) return true;
    return false;
}
