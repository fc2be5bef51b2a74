// Dialogue topics: the topics scripts register with their levels, the levels
// each character has discussed, the topic menu that opens at the end of a
// conversation, and the topics' section of the adventure save.
#include "Classes/GUI/Dialogue/DialogueTopic.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// The menu shows five rows of two entries.
constexpr int kVisibleEntries = 10;
constexpr float kColumnWidth = 460.0f;

// With no control manager this answers false, so the menu simply sees no input.
bool Pressed(const char* name)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsFirstPress(name);
}
void PlaySound(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}
std::string Bounded(const char* text, int length) { return std::string(text).substr(0, static_cast<size_t>(length)); }

// The marker is a triangle pointing right, 5 wide, with its tip halfway down the given height.
void Cursor(float x, float y, float height) { gfx::FillTriangle(x, y, x + 5.0f, y + height * 0.5f, x, y + height); }
}

// ---- The topic list -----------------------------------------------------------------------------
DialogueTopic* WorldDialogue::GetTopic(const char* name) const
{
    // The search is linear and case sensitive, and a null name finds nothing. Callers lean on that
    // to pass script arguments straight through.
    if(!name) return nullptr;
    for(const std::unique_ptr<DialogueTopic>& topic : mTopics)
        if(!strcmp(topic->GetInternalName(), name)) return topic.get();
    return nullptr;
}

// Appends without looking for a duplicate, so callers must have failed a GetTopic for the same
// name first. The list holds owning pointers, so the address returned here stays good when the
// vector grows.
DialogueTopic* WorldDialogue::MakeTopic(const char* name)
{
    mTopics.push_back(std::make_unique<DialogueTopic>());
    mTopics.back()->SetName(name);
    return mTopics.back().get();
}

const char* WorldDialogue::GetTopicNameBySlot(int slot) const
{
    return slot >= 0 && slot < GetTopicsTotal() ? mTopics[static_cast<size_t>(slot)]->GetInternalName() : nullptr;
}

// Scripts may register the same topic again and again: a repeat fills in a missing shown name and
// can raise the level, but never lowers it or renames the topic.
void WorldDialogue::RegisterTopic(const char* name, const char* shown, int level)
{
    if(!name || !shown) return;
    DialogueTopic* topic = GetTopic(name);
    if(!topic)
    {
        topic = MakeTopic(name);
        topic->SetDisplayName(shown);
        topic->SetLevel(level);
        return;
    }
    // A topic read from a save before its script ran has no shown name yet.
    if(!topic->GetDisplayName()) topic->SetDisplayName(shown);
    // A topic at level 2 that is registered again at level 1 stays at 2, so progress made or
    // loaded earlier survives the script running again.
    if(level > topic->GetLevel()) topic->SetLevel(level);
}

// An unknown topic is ignored here, whereas SetTopicNPCLevel creates it.
void WorldDialogue::RegisterTopicFor(const char* topic, const char* character, int level)
{
    if(DialogueTopic* found = GetTopic(topic)) found->RegisterNPC(character, level);
}

void WorldDialogue::UnlockTopic(const char* topic, int level)
{
    DialogueTopic* found = GetTopic(topic);
    // Unlocking goes upward: a level equal to or below the present one changes nothing, and an
    // unknown topic is not created.
    if(found && level > found->GetLevel()) found->SetLevel(level);
}

void WorldDialogue::ClearTopicReadFlag(const char* topic)
{
    if(DialogueTopic* found = GetTopic(topic)) found->MarkAsUnread();
}

// Unlike UnlockTopic this can lower a level, and it creates an unknown topic. One created here has
// no shown name, so the menu passes over it until RegisterTopic supplies one.
void WorldDialogue::SetTopicLevel(const char* topic, int level)
{
    if(!topic) return;
    DialogueTopic* found = GetTopic(topic);
    (found ? found : MakeTopic(topic))->SetLevel(level);
}

void WorldDialogue::SetTopicNPCLevel(const char* topic, const char* npc, int level)
{
    if(!topic || !npc) return;
    DialogueTopic* found = GetTopic(topic);
    (found ? found : MakeTopic(topic))->RegisterOrOverrideNPC(npc, level);
}

// The result -1 stands both for an unknown topic and for a topic whose level is -1, the level the
// menu does not offer.
int WorldDialogue::GetTopicLevel(const char* topic) const
{
    const DialogueTopic* found = GetTopic(topic);
    return found ? found->GetLevel() : -1;
}

int WorldDialogue::GetTopicNPCLevel(const char* topic, const char* npc) const
{
    const DialogueTopic* found = GetTopic(topic);
    return found ? found->GetLevelOfNPC(npc) : -1;
}

void WorldDialogue::SetGoodbyeName(const char* name)
{
    if(name) mGoodbye->SetDisplayName(name);
}

// ---- The menu -----------------------------------------------------------------------------------
void WorldDialogue::ActivateTopicsModeAfterDialogue(const char* character)
{
    // Cleared before the test, so a null character or the word "Null" in any case withdraws a
    // request made earlier.
    mTopicsRequest = false;
    if(!character || !strcasecmp(character, "Null")) return;
    mTopicsRequest = true;
    mTopicsCharacter = Bounded(character, cxTopicCharacterLength);
    // The farewell entry returns to its default text with each accepted request, so a script that
    // wants another text must call SetGoodbyeName after this.
    mGoodbye->SetDisplayName("Goodbye");
}

// Opens the menu at its first entry and turns the scene and major-sequence modes off. The listing
// is built once, here, so topics changed while the menu is open do not appear until it is built
// again.
void WorldDialogue::ActivateTopicsMode(const char* character)
{
    mTopicsMode = true;
    mMajorSequence = false;
    mScenesMode = false;
    mTopicsCursor = 0;
    mTopicsScroll = 0;
    BuildTopicListing(character);
}

void WorldDialogue::BuildTopicListing(const char* character)
{
    // With a null character the menu holds the farewell alone, and mMenuCharacter keeps its former
    // value.
    mTopicMenu.clear();
    if(character)
    {
        mMenuCharacter = Bounded(character, cxTopicCharacterLength);
        // Topics with no shown name (loaded from a save, not registered yet)
        // stay on the list with their levels; they are only not offered.
        for(const std::unique_ptr<DialogueTopic>& topic : mTopics)
        {
            if(!topic->GetDisplayName() || topic->GetLevel() == -1) continue;
            // A listed character counts even at level -1 (a topic marked unread at level 0).
            const std::vector<DialogueTopic::NPCLevel>& npcs = topic->GetNPCList();
            if(std::none_of(npcs.begin(), npcs.end(),
                            [&](const DialogueTopic::NPCLevel& npc) { return npc.mName == mMenuCharacter; }))
                continue;
            // The entry borrows the topic from mTopics, and its discussed mark is a snapshot taken
            // now that decides the colour when drawing.
            mTopicMenu.push_back(TopicEntry{topic.get(), topic->HasDiscussedBefore(mMenuCharacter.c_str())});
        }
    }
    // The farewell comes last, so a built menu is never empty and Cancel can reach it as the final
    // index. It counts as discussed so that it is drawn in white.
    mTopicMenu.push_back(TopicEntry{mGoodbye.get(), true});
}

std::string WorldDialogue::BuildTopicScriptPath(const char* character, const char* topic)
{
    // Character "Mira" and topic "Rain" give "/Mira/100 Rain.lua" below the topics directory.
    std::string path = xTopicsDirectory + "/" + (character ? character : "") + "/100 " + (topic ? topic : "") + ".lua";
    // A path of exactly the limit passes. A longer one is reported and becomes an empty string,
    // which the caller takes as no script to run.
    if(static_cast<int>(path.size()) > cxTopicPathLength)
    {
        fprintf(stderr, "WorldDialogue: Error, the script of topic %s for %s is longer than %i characters.\n",
                topic ? topic : "", character ? character : "", cxTopicPathLength);
        return std::string();
    }
    return path;
}

void WorldDialogue::UpdateTopicsMode()
{
    // Entries fill rows of two, so even indices are the left column, odd ones the right, and a
    // vertical step is 2. One direction or action is handled per tick, in the order tested.
    const int count = static_cast<int>(mTopicMenu.size());
    if(Pressed("Up"))
    {
        if(mTopicsCursor > 1)
        {
            mTopicsCursor -= 2;
            PlaySound("Menu|ChangeHighlight");
        }
        // The list scrolls back once the cursor stands in the two top rows shown, which keeps a
        // row visible above it. From scroll 4, moving from 9 to 7 gives 7 < 8, so the scroll
        // becomes 2.
        if(mTopicsScroll > 0 && mTopicsCursor < mTopicsScroll + 4) mTopicsScroll -= 2;
        return;
    }
    if(Pressed("Down"))
    {
        // The entry below must exist. With five entries the cursor goes from 2 to 4 but stays at
        // 3, because there is no index 5.
        if(mTopicsCursor < count - 2)
        {
            mTopicsCursor += 2;
            PlaySound("Menu|ChangeHighlight");
        }
        // The furthest scroll is rounded up to an even number so that the columns do not swap: 13
        // entries give 3, then 4, and the last row shows entry 12 alone.
        int last = count - kVisibleEntries;
        if(last > 0 && last % 2 == 1) last++;
        if(mTopicsScroll < last && mTopicsCursor >= mTopicsScroll + 6) mTopicsScroll += 2;
        return;
    }
    if(Pressed("Left"))
    {
        if(mTopicsCursor % 2 == 1)
        {
            mTopicsCursor--;
            PlaySound("Menu|ChangeHighlight");
        }
        return;
    }
    if(Pressed("Right"))
    {
        // A lone entry in the last row has no right neighbour, so the cursor stays on it.
        if(mTopicsCursor % 2 == 0 && mTopicsCursor < count - 1)
        {
            mTopicsCursor++;
            PlaySound("Menu|ChangeHighlight");
        }
        return;
    }
    if(Pressed("Activate"))
    {
        if(mTopicsCursor < 0 || mTopicsCursor >= count) return;
        DialogueTopic* topic = mTopicMenu[static_cast<size_t>(mTopicsCursor)].rTopic;
        // The mode ends before the script runs, so a script that opens the topic menu again is not
        // undone afterwards.
        mTopicsMode = false;
        Clear();
        // Copies: the script may rebuild the menu.
        const std::string character = mMenuCharacter;
        LuaManager* lua = LuaManager::Fetch();
        if(topic == mGoodbye.get())
        {
            // The farewell script is found by the fixed word "Goodbye", whatever text
            // SetGoodbyeName has put on the entry.
            const std::string path = BuildTopicScriptPath(character.c_str(), "Goodbye");
            if(lua && !path.empty()) lua->ExecuteLuaFile(path.c_str());
        }
        else
        {
            // The character is brought up to the topic's level before the script runs, so a level
            // the script itself sets is not overwritten.
            topic->SetNPCLevel(character.c_str(), topic->GetLevel());
            const std::string path = BuildTopicScriptPath(character.c_str(), topic->GetInternalName());
            if(lua && !path.empty()) lua->ExecuteLuaFile(path.c_str(), 1, "S", "Hello");
        }
        PlaySound("Menu|Select");
        return;
    }
    if(Pressed("Cancel"))
    {
        // Cancel does not close the menu. It moves the cursor to the farewell and scrolls to the
        // end, with the same rounding as Down: 13 entries give cursor 12 and scroll 4. The player
        // still has to activate it.
        mTopicsCursor = std::max(0, count - 1);
        int scroll = count - kVisibleEntries;
        if(scroll >= 0 && scroll % 2 == 1) scroll++;
        mTopicsScroll = std::max(0, scroll);
        PlaySound("Menu|ChangeHighlight");
    }
}

void WorldDialogue::RenderTopicsMode()
{
    if(!mResourcesResolved) return;
    float a = 1.0f;
    // A timer of -1 means the box is not closing. Otherwise the list fades over 30 ticks: at tick
    // 15 the easing is one half, and the backdrop's alpha falls from 0.8 to 0.4.
    if(mClosingTimer != -1) a = 1.0f - EasingFunction::QuadraticInOut(static_cast<float>(mClosingTimer), 30.0f);

    AmberBitmap::DrawFullColor(QuillmossColor{0.1f, 0.1f, 0.1f, a * 0.8f});
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    rBoxNameless->Draw();

    const float row = mTextScale * static_cast<float>(rMainFont->GetTextHeight());
    gfx::Translate(42.0f, 592.0f);
    const int count = static_cast<int>(mTopicMenu.size());
    for(int i = std::max(0, mTopicsScroll); i < count && i < mTopicsScroll + kVisibleEntries; i++)
    {
        const TopicEntry& entry = mTopicMenu[static_cast<size_t>(i)];
        // Positions count from the scroll, so with scroll 4 entry 7 is shown as 3: right column,
        // second row.
        const int shown = i - mTopicsScroll;
        if(!entry.mDiscussed) QuillmossColor::SetMixer(0.9f, 0.0f, 0.9f, a);
        const char* name = entry.rTopic->GetDisplayName();
        rMainFont->DrawText(static_cast<float>(shown % 2) * kColumnWidth + 12.0f, static_cast<float>(shown / 2) * row,
                            0, mTextScale, name ? name : "");
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    }
    // The scroll may exceed the cursor, which makes this negative. The column expression below
    // therefore folds a remainder of -1 back to 1.
    const int cursor = mTopicsCursor - mTopicsScroll;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    Cursor(static_cast<float>(((cursor % 2) + 2) % 2) * kColumnWidth, static_cast<float>(cursor / 2) * row + 5.0f,
           row * 0.8f - 2.0f);
    // Takes back the shift made for the list, since the actors and the flash are drawn from the
    // unshifted origin.
    gfx::Translate(-42.0f, -592.0f);

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    RenderDialogueActors(1.0f);
    RenderFlash();
    QuillmossColor::ClearMixer();
}

// ---- The save section ---------------------------------------------------------------------------
void WorldDialogue::WriteToBuffer(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    buffer->AppendInt32(static_cast<int32_t>(mTopics.size()));
    for(const std::unique_ptr<DialogueTopic>& topic : mTopics)
    {
        buffer->AppendStringWithLen(topic->GetInternalName());
        buffer->AppendInt32(topic->GetLevel());
        buffer->AppendInt32(static_cast<int32_t>(topic->GetNPCList().size()));
        for(const DialogueTopic::NPCLevel& npc : topic->GetNPCList())
        {
            buffer->AppendStringWithLen(npc.mName.c_str());
            buffer->AppendInt32(npc.mLevel);
        }
    }
}

namespace
{
// Reads a length-prefixed text into a string; false past the end.
bool ReadText(VirtualFile* file, std::string& into)
{
    // The reader hands over an allocated text, which is freed here once copied. A null text leaves
    // the string as it was and returns false.
    char* text = file->ReadLenString();
    bool ok = text && !file->IsPastEnd();
    if(text) into = text;
    free(text);
    return ok;
}
}

bool WorldDialogue::ReadFromFile(VirtualFile* file)
{
    if(!file) return false;
    // A past-end mark left by an earlier read would otherwise fail this section at its first
    // check.
    file->ClearPastEnd();
    // A topic takes at least a one-byte prefix and two i32; an NPC a prefix and an i32.
    int32_t count = file->ReadInt32();
    // Dividing the remaining bytes avoids the overflow that multiplying a huge count could cause.
    // With 100 bytes left, at most 11 topics are accepted.
    if(file->IsPastEnd() || count < 0 || count > file->GetRemaining() / 9)
    {
        fprintf(stderr, "WorldDialogue::ReadFromFile:  Error, topic count %i does not fit the file.\n", count);
        return false;
    }
    // Topics are gathered aside, so a failure partway returns with mTopics untouched.
    std::vector<std::unique_ptr<DialogueTopic>> topics;
    for(int32_t i = 0; i < count; i++)
    {
        std::string name;
        bool ok = ReadText(file, name);
        const int32_t level = file->ReadInt32();
        const int32_t npcs = file->ReadInt32();
        if(!ok || file->IsPastEnd() || npcs < 0 || npcs > file->GetRemaining() / 5)
        {
            fprintf(stderr, "WorldDialogue::ReadFromFile:  Error, topic %i of %i does not fit the file.\n", i, count);
            return false;
        }
        auto topic = std::make_unique<DialogueTopic>();
        topic->SetName(name.c_str());
        topic->SetLevel(level);
        for(int32_t n = 0; n < npcs; n++)
        {
            std::string npc;
            ok = ReadText(file, npc);
            const int32_t npcLevel = file->ReadInt32();
            if(!ok || file->IsPastEnd())
            {
                fprintf(stderr, "WorldDialogue::ReadFromFile:  Error, topic %i of %i is truncated.\n", i, count);
                return false;
            }
            topic->RegisterOrOverrideNPC(npc.c_str(), npcLevel);
        }
        topics.push_back(std::move(topic));
    }
    // The whole section read, it is laid over the present topics: a listed
    // topic takes its stored level and characters, keeping its shown name and
    // the characters the save does not name; a topic the save does not list
    // keeps its values; a stored topic no script registered joins the list.
    for(std::unique_ptr<DialogueTopic>& loaded : topics)
    {
        // Topics added by this loop are found too, so a name stored twice is merged into its first
        // entry.
        DialogueTopic* known = GetTopic(loaded->GetInternalName());
        if(!known)
        {
            mTopics.push_back(std::move(loaded));
            continue;
        }
        // The stored level replaces the present one even when it is lower, unlike in
        // RegisterTopic.
        known->SetLevel(loaded->GetLevel());
        for(const DialogueTopic::NPCLevel& npc : loaded->GetNPCList())
            known->RegisterOrOverrideNPC(npc.mName.c_str(), npc.mLevel);
    }
    return true;
}
