// The layer's stage: five slots of registered characters laid out around the
// focused one, with entrances, exits and the saved set of visible characters.
#include "Classes/GUI/Dialogue/VelvetchimeDialogue.h"
#include "Classes/GUI/Dialogue/VelvetchimeDialogueCharacter.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Utilities.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace
{
// Slots in the order new characters fill them (and the saved set lists them).
const int kFillOrder[VelvetchimeDialogue::cxStageSlots] = {2, 3, 1, 4, 0};
// Used both for the fade of a newcomer and for the slide of a character already standing, so the
// two finish together when the stage is laid out again.
constexpr int cxEnterTicks = 25;
// Passed negated to SetRenderPositionByFade, where the sign tells a fade out from a fade in.
constexpr int cxExitTicks = 15;
constexpr float cxStageY = 572.0f;
constexpr int cxSetFieldLength = 127;

// Accepts "Shock" in any case as another word for "Shocked" and hands every other name back
// unchanged, null included. The result is either the argument itself or a literal, so there is
// nothing to free.
const char* ReadShock(const char* emotion)
{
    return emotion && strcasecmp(emotion, "Shock") == 0 ? "Shocked" : emotion;
}
}

// On success the list owns the character and deletes it through DeleteThis; on false, ownership
// has not moved and the caller still holds it. The internal name is made equal to the list key,
// which is what lets a name written by ComposeCharacterList be found again by GetCharacter.
bool VelvetchimeDialogue::RegisterCharacter(const char* name, VelvetchimeDialogueCharacter* character)
{
    if(!name || !character) return false;
    // Both tests matter: a repeated name would make lookups ambiguous, and a repeated pointer
    // would be deleted twice when the list is emptied.
    if(mCharacterList->GetElementByName(name) || mCharacterList->IsElementOnList(character)) return false;
    character->SetInternalName(name);
    mCharacterList->AddElementAsTail(name, character, &RootObject::DeleteThis);
    return true;
}

// Owns characters that never got a name of their own. Every entry shares the key "X", so
// duplicates are recognised by pointer, not by name.
void VelvetchimeDialogue::KeepUnregistered(VelvetchimeDialogueCharacter* character)
{
    if(character && !mUnregisteredCharacters->IsElementOnList(character))
        mUnregisteredCharacters->AddElementAsTail("X", character, &RootObject::DeleteThis);
}

// Gives null for a null or unknown name, and the stage methods rely on that to ignore commands for
// characters that were never registered.
VelvetchimeDialogueCharacter* VelvetchimeDialogue::GetCharacter(const char* name)
{
    return name ? static_cast<VelvetchimeDialogueCharacter*>(mCharacterList->GetElementByName(name)) : nullptr;
}

int VelvetchimeDialogue::GetCharacterCount() const { return mCharacterList->GetListSize(); }

void VelvetchimeDialogue::ShowCharacter(const char* name) { ShowCharacter(name, "NoChange"); }

void VelvetchimeDialogue::ShowCharacter(const char* name, const char* emotion)
{
    VelvetchimeDialogueCharacter* character = GetCharacter(name);
    if(!character || !emotion) return;
    // The emotion is applied before the stage is searched, so showing a character who already
    // stands there changes the face and moves nobody.
    character->SetEmotion(ReadShock(emotion));
    for(VelvetchimeDialogueCharacter* standing : rStage)
        if(standing == character) return;

    mStageChanged = true;
    // The entering mark makes ResolvePositionForActor fade the character in at its place instead
    // of sliding it there from an old position.
    character->SetEntering(true);
    mPositionsDirty = true;
    character->SetOverrideFocus(false);
    // The first character on an empty centre also becomes the focus and the last named speaker, so
    // the layout has a focus before anyone speaks.
    if(!rStage[2])
    {
        mCentrePlaced = true;
        ResetString(mLastNamedSpeaker, name);
        rStage[2] = character;
        ResetString(mFocusName, name);
        return;
    }
    // Starts at 1 because the centre, kFillOrder[0], was handled above. Later arrivals take slots
    // 3, 1, 4 and 0 in turn; when all five are taken the loop ends without placing anyone.
    for(int i = 1; i < cxStageSlots; i++)
        if(!rStage[kFillOrder[i]])
        {
            rStage[kFillOrder[i]] = character;
            return;
        }
}

void VelvetchimeDialogue::HideCharacter(const char* name)
{
    VelvetchimeDialogueCharacter* character = GetCharacter(name);
    if(!character) return;
    mStageChanged = true;
    mPositionsDirty = true;
    int slot = -1;
    for(int i = 0; i < cxStageSlots; i++)
        if(rStage[i] == character) slot = i;
    // Characters move inward to close the gap, and the centre is refilled from the right. With A B
    // C D E in slots 0 to 4, hiding C leaves A B D E and an empty slot 4, while hiding B leaves
    // slot 0 empty and A in slot 1.
    if(slot == 2)
    {
        rStage[2] = rStage[3];
        rStage[3] = rStage[4];
        rStage[4] = nullptr;
    }
    else if(slot == 3)
    {
        rStage[3] = rStage[4];
        rStage[4] = nullptr;
    }
    else if(slot == 1)
    {
        rStage[1] = rStage[0];
        rStage[0] = nullptr;
    }
    else if(slot >= 0) rStage[slot] = nullptr;
    // The character fades where it is drawn now. It no longer has a slot, so UpdateStage and
    // RenderStage reach it through the registered list for as long as IsFadingOut holds.
    character->SetRenderPositionByFade(character->GetRenderX(), character->GetRenderY(), -cxExitTicks);
}

void VelvetchimeDialogue::HideAllCharacters()
{
    // Bound by reference so that clearing the variable empties the slot itself and not a copy of
    // the pointer.
    for(VelvetchimeDialogueCharacter*& slot : rStage)
    {
        if(slot) slot->SetRenderPositionByFade(slot->GetRenderX(), slot->GetRenderY(), -cxExitTicks);
        slot = nullptr;
    }
    mStageChanged = true;
}

void VelvetchimeDialogue::SetCharacterEmotion(const char* name, const char* emotion)
{
    if(VelvetchimeDialogueCharacter* character = GetCharacter(name)) character->SetEmotion(ReadShock(emotion));
}

// The name is stored without checking that it belongs to anyone on stage. Names such as "Thought"
// are valid here, and ResolvePositionForActor falls back to the centre slot when nobody matches.
void VelvetchimeDialogue::FocusCharacter(const char* name)
{
    if(!name) return;
    ResetString(mFocusName, name);
    mPositionsDirty = true;
}

void VelvetchimeDialogue::HighlightCharacter(const char* name, bool flag)
{
    if(VelvetchimeDialogueCharacter* character = GetCharacter(name)) character->SetOverrideFocus(flag);
}

// Places one character by its distance in slots from the focused one, which always stands at x =
// 683. The slots themselves do not change; moving the focus shifts everyone around it.
void VelvetchimeDialogue::ResolvePositionForActor(VelvetchimeDialogueCharacter* character, bool exempt)
{
    if(!character) return;
    // For an exempt call with one of these focus names the method leaves early, so position, focus
    // and entering mark all stay as they were.
    if(exempt && mFocusName)
        for(const char* name : {"Me", "All", "Thought", "Self", "Info"})
            if(strcasecmp(mFocusName, name) == 0) return;

    int occupied = 0, own = 0, focus = 2;
    for(int i = 0; i < cxStageSlots; i++)
    {
        if(!rStage[i]) continue;
        occupied++;
        if(rStage[i] == character) own = i;
        if(mFocusName && strcasecmp(rStage[i]->GetInternalName(), mFocusName) == 0) focus = i;
    }
    if(occupied == 0) return;

    float x = 683.0f;
    if(own == focus) character->SetFocus(true);
    else
    {
        character->SetFocus(false);
        const int d = own - focus;
        // The step is 0.28 of the canvas width for a direct neighbour and 0.23 per slot beyond
        // that. Two slots to the right give 2 * 0.23 = 0.46 widths, and two to the left give
        // -0.46.
        x = 683.0f + d * cxCanvasWidthF * (std::abs(d) == 1 ? 0.28f : 0.23f);
    }
    if(character->IsEntering()) character->SetRenderPositionByFade(x, cxStageY, cxEnterTicks);
    else character->SetRenderPositionBySlide(x, cxStageY, cxEnterTicks);
    // Cleared after one use, so the next layout slides the character instead of fading it in
    // again.
    character->SetEntering(false);
}

void VelvetchimeDialogue::UpdateStage()
{
    for(VelvetchimeDialogueCharacter* slot : rStage)
        if(slot) slot->Update(false);
    // Characters on their way out have left rStage, so the registered list is searched for them;
    // without this pass their fade would stop halfway.
    for(auto* character = static_cast<VelvetchimeDialogueCharacter*>(mCharacterList->PushIterator()); character;
        character = static_cast<VelvetchimeDialogueCharacter*>(mCharacterList->AutoIterate()))
        if(character->IsFadingOut()) character->Update(false);
}

void VelvetchimeDialogue::RenderStage()
{
    // Standing characters are drawn from slot 0 to slot 4 and scaled by mCharacterZoom. Those
    // fading out come afterwards, over them, at a fixed scale of 1.
    for(VelvetchimeDialogueCharacter* slot : rStage)
        if(slot) slot->Render(mCharacterZoom);
    for(auto* character = static_cast<VelvetchimeDialogueCharacter*>(mCharacterList->PushIterator()); character;
        character = static_cast<VelvetchimeDialogueCharacter*>(mCharacterList->AutoIterate()))
        if(character->IsFadingOut()) character->Render(1.0f);
}

void VelvetchimeDialogue::LayOutStage()
{
    // A change of speaker alone may leave the stage still. Any change to who stands there, or a
    // freshly filled centre, forces a full layout even when the focus is a name such as "Thought".
    const bool exempt = mSpeakerChanged && !mStageChanged && !mCentrePlaced;
    for(VelvetchimeDialogueCharacter* slot : rStage)
        if(slot) ResolvePositionForActor(slot, exempt);
}

void VelvetchimeDialogue::SnapStage()
{
    for(VelvetchimeDialogueCharacter* slot : rStage)
        if(slot) slot->MaxOutPosition();
}

char* VelvetchimeDialogue::ComposeCharacterList()
{
    std::string list;
    // Written in fill order, so that showing the names again in sequence puts them back in their
    // slots, provided the fill order had no gaps. With B, A and C in slots 1, 2 and 3 the text
    // lists A, C, B.
    for(int slot : kFillOrder)
        if(rStage[slot])
        {
            list += rStage[slot]->GetInternalName();
            list += '|';
            list += rStage[slot]->GetEmotionName();
            list += '|';
        }
    // An empty stage gets a word of its own, which ShowCharacterBySet recognises and turns into no
    // action.
    if(list.empty()) list = "Nobody";
    return InitializeString("%s", list.c_str());
}

// Reads the text made by ComposeCharacterList and adds to whoever already stands on stage, without
// clearing it first. "A|Happy|B|Shock|" shows A with Happy, then B with Shocked.
void VelvetchimeDialogue::ShowCharacterBySet(const char* set)
{
    if(!set || strcasecmp(set, "Nobody") == 0) return;
    // Alternating "name|" and "emotion|" fields, each cut to 127 characters;
    // a name left without its emotion at the end is ignored.
    std::string name, field;
    bool readingName = true;
    for(const char* c = set; *c; c++)
    {
        if(*c != '|')
        {
            if(field.size() < static_cast<size_t>(cxSetFieldLength)) field += *c;
            continue;
        }
        // The name is kept until the next bar delivers its emotion, because ShowCharacter needs
        // both at once.
        if(readingName) name = field;
        else ShowCharacter(name.c_str(), field.c_str());
        readingName = !readingName;
        field.clear();
    }
    mSnapPositions = true;
}
