#pragma once

struct lua_State;

class VelvetchimeDialogue
{
public:
    VelvetchimeDialogue();
    ~VelvetchimeDialogue();
    VelvetchimeDialogue(const VelvetchimeDialogue&) = delete;
    VelvetchimeDialogue& operator=(const VelvetchimeDialogue&) = delete;

    // The one visual-novel dialogue layer, made on first use.
    static VelvetchimeDialogue* Fetch();

    const char* GetPlayerName() const { return mPlayerName; }
    // Keeps at most 11 characters.
    void SetPlayerName(const char* name);

    // A new text (the caller frees it) listing the characters on stage as
    // "name|emotion|" per occupied slot, or "Nobody". No stage is kept yet.
    char* ComposeCharacterList();
    // True while the dialogue holds the cutscene queue.
    bool IsStoppingEvents() { return false; }

    // Puts the characters of such a text on stage; "Nobody" or null does nothing.
    void ShowCharacterBySet(const char* set);

    static void HookToLuaState(lua_State* L);

private:
    char* mPlayerName = nullptr;
};
