// One conversation topic of the adventure mode: a level that rises as the
// story unlocks more to say, and per character the level that character has
// already talked about. Level -1 keeps a topic out of every menu.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>
#include <string>
#include <vector>

class DialogueTopic : public RootObject
{
public:
    DialogueTopic();
    ~DialogueTopic() override;

    struct NPCLevel
    {
        std::string mName;
        int32_t mLevel;
    };

    void SetName(const char* name);
    // None clears the shown name: such a topic (loaded from a save before any
    // script registered it) is kept but not offered in a menu.
    void SetDisplayName(const char* name);
    void SetLevel(int level) { mLevel = level; }
    const char* GetInternalName() const { return mName.c_str(); }
    // Null when the topic has no shown name.
    const char* GetDisplayName() const { return mHasDisplayName ? mDisplayName.c_str() : nullptr; }
    int GetLevel() const { return mLevel; }
    const std::vector<NPCLevel>& GetNPCList() const { return mNPCs; }

    // -1 when the character is not listed.
    int GetLevelOfNPC(const char* character) const;
    bool HasDiscussedBefore(const char* character) const;
    void RegisterNPC(const char* character, int level);
    void SetNPCLevel(const char* character, int level);
    void RegisterOrOverrideNPC(const char* character, int level);
    void MarkAsUnread();

private:
    NPCLevel* Find(const char* character);
    const NPCLevel* Find(const char* character) const;

    std::string mName;
    std::string mDisplayName;
    bool mHasDisplayName = false;
    int32_t mLevel = 0;
    std::vector<NPCLevel> mNPCs;
};
