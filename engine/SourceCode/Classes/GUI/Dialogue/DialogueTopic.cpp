/*
 * Compares a topic's own level with the level stored for each character to tell what has been
 * talked about. Lookups go by exact, case-sensitive name, and both registering methods search
 * first, so a name is listed once.
 */
#include "Classes/GUI/Dialogue/DialogueTopic.h"

DialogueTopic::DialogueTopic() { mType = kTypeDialogueTopic; }

DialogueTopic::~DialogueTopic() = default;

void DialogueTopic::SetName(const char* name) { mName = name ? name : ""; }

void DialogueTopic::SetDisplayName(const char* name)
{
    mHasDisplayName = name != nullptr;
    mDisplayName = name ? name : "";
}

DialogueTopic::NPCLevel* DialogueTopic::Find(const char* character)
{
    if(!character) return nullptr;
    for(NPCLevel& npc : mNPCs)
        if(npc.mName == character) return &npc;
    return nullptr;
}

const DialogueTopic::NPCLevel* DialogueTopic::Find(const char* character) const
{
    return const_cast<DialogueTopic*>(this)->Find(character);
}

int DialogueTopic::GetLevelOfNPC(const char* character) const
{
    const NPCLevel* npc = Find(character);
    return npc ? npc->mLevel : -1;
}

bool DialogueTopic::HasDiscussedBefore(const char* character) const
{
    const NPCLevel* npc = Find(character);
    // Equal counts as discussed: topic 2 against character 2 is true, and raising the topic to 3
    // makes it false.
    return npc && mLevel <= npc->mLevel;
}

void DialogueTopic::RegisterNPC(const char* character, int level)
{
    // A listed character keeps its level here; RegisterOrOverrideNPC replaces it.
    if(!character || Find(character)) return;
    mNPCs.push_back(NPCLevel{character, level});
}

void DialogueTopic::SetNPCLevel(const char* character, int level)
{
    if(NPCLevel* npc = Find(character)) npc->mLevel = level;
}

void DialogueTopic::RegisterOrOverrideNPC(const char* character, int level)
{
    if(!character) return;
    if(NPCLevel* npc = Find(character)) npc->mLevel = level;
    else mNPCs.push_back(NPCLevel{character, level});
}

void DialogueTopic::MarkAsUnread()
{
    // At topic level 2, characters at 2 or 5 drop to 1, while one at 0 stays.
    for(NPCLevel& npc : mNPCs)
        if(npc.mLevel >= mLevel) npc.mLevel = mLevel - 1;
}
