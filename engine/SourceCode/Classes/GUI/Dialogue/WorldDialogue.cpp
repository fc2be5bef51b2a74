#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Managers/Game/MapManager.h"

WorldDialogue* WorldDialogue::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetWorldDialogue() : nullptr;
}

// ---- Topics and their section of the adventure save ---------------------------------------------
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

WorldDialogue::Topic* WorldDialogue::FindTopic(const char* name)
{
    if(!name) return nullptr;
    for(Topic& topic : mTopics)
        if(topic.mName == name) return &topic;
    return nullptr;
}

const WorldDialogue::Topic* WorldDialogue::FindTopic(const char* name) const
{
    return const_cast<WorldDialogue*>(this)->FindTopic(name);
}

void WorldDialogue::SetTopicLevel(const char* topic, int level)
{
    if(!topic) return;
    Topic* found = FindTopic(topic);
    if(found)
        found->mLevel = level;
    else
        mTopics.push_back(Topic{topic, level, {}});
}

void WorldDialogue::SetTopicNPCLevel(const char* topic, const char* npc, int level)
{
    if(!topic || !npc) return;
    if(!FindTopic(topic)) SetTopicLevel(topic, 0);
    Topic* found = FindTopic(topic);
    for(TopicNPC& entry : found->mNPCs)
        if(entry.mName == npc)
        {
            entry.mLevel = level;
            return;
        }
    found->mNPCs.push_back(TopicNPC{npc, level});
}

int WorldDialogue::GetTopicLevel(const char* topic) const
{
    const Topic* found = FindTopic(topic);
    return found ? found->mLevel : -1;
}

int WorldDialogue::GetTopicNPCLevel(const char* topic, const char* npc) const
{
    const Topic* found = FindTopic(topic);
    if(!found || !npc) return -1;
    for(const TopicNPC& entry : found->mNPCs)
        if(entry.mName == npc) return entry.mLevel;
    return -1;
}

void WorldDialogue::WriteToBuffer(AmberAutoBuffer* buffer)
{
    if(!buffer) return;
    buffer->AppendInt32(static_cast<int32_t>(mTopics.size()));
    for(const Topic& topic : mTopics)
    {
        buffer->AppendStringWithLen(topic.mName.c_str());
        buffer->AppendInt32(topic.mLevel);
        buffer->AppendInt32(static_cast<int32_t>(topic.mNPCs.size()));
        for(const TopicNPC& npc : topic.mNPCs)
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
    file->ClearPastEnd();
    // A topic takes at least a one-byte prefix and two i32; an NPC a prefix and an i32.
    int32_t count = file->ReadInt32();
    if(file->IsPastEnd() || count < 0 || count > file->GetRemaining() / 9)
    {
        fprintf(stderr, "WorldDialogue::ReadFromFile:  Error, topic count %i does not fit the file.\n", count);
        return false;
    }
    std::vector<Topic> topics;
    for(int32_t i = 0; i < count; i++)
    {
        Topic topic{std::string(), 0, {}};
        bool ok = ReadText(file, topic.mName);
        topic.mLevel = file->ReadInt32();
        int32_t npcs = file->ReadInt32();
        if(!ok || file->IsPastEnd() || npcs < 0 || npcs > file->GetRemaining() / 5)
        {
            fprintf(stderr, "WorldDialogue::ReadFromFile:  Error, topic %i of %i does not fit the file.\n", i, count);
            return false;
        }
        for(int32_t n = 0; n < npcs; n++)
        {
            TopicNPC npc{std::string(), 0};
            ok = ReadText(file, npc.mName);
            npc.mLevel = file->ReadInt32();
            if(!ok || file->IsPastEnd())
            {
                fprintf(stderr, "WorldDialogue::ReadFromFile:  Error, topic %i of %i is truncated.\n", i, count);
                return false;
            }
            topic.mNPCs.push_back(npc);
        }
        topics.push_back(topic);
    }
    mTopics.swap(topics);
    return true;
}
