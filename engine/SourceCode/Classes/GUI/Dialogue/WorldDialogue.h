// The one world dialogue box, owned by the map manager.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberAutoBuffer;
class VirtualFile;

class WorldDialogue
{
public:
    virtual ~WorldDialogue() = default;
    static WorldDialogue* Fetch();
    bool IsVisible() { return false; }
    // True while the box holds the cutscene queue.
    bool IsStoppingEvents() { return false; }
    void Update() {}
    void Render() {}
    // Lines advance on their own while set (the pause menu's options row).
    bool IsAutoHastening() const { return mAutoHasten; }
    void SetAutoHastenFlag(bool flag) { mAutoHasten = flag; }

    // Dialogue topics: each has a level and a level per NPC that knows it.
    void SetTopicLevel(const char* topic, int level);
    void SetTopicNPCLevel(const char* topic, const char* npc, int level);
    // -1 when the topic (or the NPC under it) is unknown.
    int GetTopicLevel(const char* topic) const;
    int GetTopicNPCLevel(const char* topic, const char* npc) const;
    int GetTopicsTotal() const { return static_cast<int>(mTopics.size()); }
    // The topic's name at the slot (in the order topics were first set), or null.
    const char* GetTopicNameBySlot(int slot) const
    {
        return slot >= 0 && slot < GetTopicsTotal() ? mTopics[static_cast<size_t>(slot)].mName.c_str() : nullptr;
    }
    void ClearTopics() { mTopics.clear(); }

    // The TOPICS_ body of the adventure save: i32 topic count, then per topic
    // its length-prefixed name, i32 level, i32 NPC count and that many
    // (length-prefixed NPC name, i32 level) pairs. Reading replaces the topics
    // only when the whole body fits the file; otherwise an error line, false
    // and nothing changed.
    void WriteToBuffer(AmberAutoBuffer* buffer);
    bool ReadFromFile(VirtualFile* file);

    static void HookToLuaState(lua_State* L);

private:
    bool mAutoHasten = false;
    struct TopicNPC
    {
        std::string mName;
        int32_t mLevel;
    };
    struct Topic
    {
        std::string mName;
        int32_t mLevel;
        std::vector<TopicNPC> mNPCs;
    };
    Topic* FindTopic(const char* name);
    const Topic* FindTopic(const char* name) const;

    std::vector<Topic> mTopics;
};
