// The adventure mode's inventory, owned by the map manager.
#pragma once

#include <cstdint>

struct lua_State;
class AmberAutoBuffer;
class VirtualFile;

class AdventureInventory
{
public:
    virtual ~AdventureInventory() = default;
    static AdventureInventory* Fetch();

    int GetPlatina() const { return mPlatina; }
    void SetPlatina(int amount) { mPlatina = amount < 0 ? 0 : amount; }
    uint32_t GetItemIDCounter() const { return mItemIDCounter; }
    void SetItemIDCounter(uint32_t counter) { mItemIDCounter = counter; }
    int GetAdamantite(int slot) const { return slot >= 0 && slot < cxAdamantiteKinds ? mAdamantite[slot] : 0; }
    void SetAdamantite(int slot, int16_t count)
    {
        if(slot >= 0 && slot < cxAdamantiteKinds) mAdamantite[slot] = count;
    }

    // The INVENTORY_ body of the adventure save: u32 item-id counter, i32
    // platina, six i16 adamantite counts, u32 item count with each item's
    // length-prefixed name, u32 id and one byte, then a u32 gem-link count
    // and that many (item id, gem id) u32 pairs. The writer writes the item
    // and gem-link counts too, so a save reads back whole.
    void WriteToBuffer(AmberAutoBuffer* buffer);
    // False with an error line (and nothing changed) when a count or a name
    // does not fit what remains of the file.
    bool ReadFromFile(VirtualFile* file);

    static constexpr int cxAdamantiteKinds = 6;

    static void HookToLuaState(lua_State* L);

private:
    uint32_t mItemIDCounter = 0;
    int32_t mPlatina = 0;
    int16_t mAdamantite[cxAdamantiteKinds] = {0, 0, 0, 0, 0, 0};
};
