// One thing the party carries: a consumable, a key item, a crafting
// material, a gem or a piece of equipment. Items are made by the game's item
// script (AdInv_CreateItem) and described through AdItem_SetProperty. Whoever
// holds an item owns it: the inventory, an equipment slot, the host item
// whose socket seats a gem, or a shop.
#pragma once

#include "Classes/AdvCombat/CombatStatistics.h"
#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AmberBitmap;
class AmberLinkedList;

class AdventureItem : public RootObject
{
public:
    AdventureItem();
    ~AdventureItem() override;
    AdventureItem(const AdventureItem&) = delete;
    AdventureItem& operator=(const AdventureItem&) = delete;

    static constexpr int cxMaxGemSlots = 6;
    static constexpr int cxDamageGroups = 3;
    static constexpr int cxDamageTypes = 13;

    // The id the next constructed item receives; the save keeps it.
    static uint32_t xItemUniqueIDCounter;
    // The last pair of names given to ResolveComparisonLines and the lines
    // made for it.
    static char* xComparisonItemA;
    static char* xComparisonItemB;
    static int xComparisonLinesTotal;
    static char** xComparisonLines;

    // ---- Identity ----
    uint32_t GetItemUniqueID() const { return mUniqueID; }
    void OverrideID(uint32_t id) { mUniqueID = id; }
    const char* GetName() const { return mLocalName; }
    // A null name is ignored. A two-word name is split into the two name
    // lines the menus print; one word, or three and more, stay on the top line.
    void SetName(const char* name);
    const char* GetTopName() const { return mTopName; }
    const char* GetBotName() const { return mBotName; }
    // A null text or "Null" (any case) leaves that line empty.
    void SetNameLines(const char* top, const char* bottom);
    const char* GetDescription() const { return mDescription; }
    void SetDescription(const char* text);
    const char* GetItemTypeString() const { return mItemType; }

    // ---- Kind and worth ----
    bool IsAdamantite() const { return mIsAdamantite; }
    void SetAdamantite();
    bool IsStackable() const { return mIsStackable; }
    void SetStackable(bool stackable) { mIsStackable = stackable; }
    // 1 for an item that does not stack.
    int GetStackSize() const { return mIsStackable ? mStackSize : 1; }
    // Below 1 stores 1.
    void SetStackSize(int size) { mStackSize = size < 1 ? 1 : size; }
    int GetValue() const { return mValue; }
    void SetValue(int value) { mValue = value; }
    bool IsUnique() const { return mIsUnique; }
    void SetUnique(bool flag) { mIsUnique = flag; }
    bool IsKeyItem() const { return mIsKeyItem; }
    void SetKeyItem(bool flag) { mIsKeyItem = flag; }
    bool IsConsumable() const { return mIsConsumable; }
    void SetConsumable(bool flag) { mIsConsumable = flag; }

    // Only the inventory's two menu dummies carry an override quality.
    void SetOverrideQuality(float quality);
    float ComputeQuality() const { return mHasOverrideQuality ? mOverrideQuality : 0.0f; }

    // ---- Equipment ----
    bool IsEquipment() const { return mIsEquipment; }
    // Turning equipment on makes both equippable lists, empty; any other
    // change (off, or on again) deletes them, so nobody can wear the item
    // until it is turned off and on again.
    void SetEquipmentFlag(bool flag);
    void AddEquippableCharacter(const char* name);
    void AddEquippableSlot(const char* name);
    bool IsEquippableBy(const char* character) const;
    bool IsEquippableIn(const char* slot) const;

    // Statistics bonus given to the wearer.
    int GetStatistic(int index) const { return mStatistics.GetStatByIndex(index); }
    void SetStatistic(int index, int value) { mStatistics.SetStatByIndex(index, value); }
    // Adds all 25 bonuses into the total.
    void AppendToStatsPack(CombatStatistics& total) const { total.AddStatistics(mStatistics); }
    // 0.0 outside groups 0..2 and types 0..12; out-of-range writes are ignored.
    float GetDamageType(int group, int index) const;
    void SetDamageType(int group, int index, float value);

    // What the combat plays when this equipment attacks; none when unset.
    const char* GetEquipmentAttackAnimation() const { return mAttackAnimation; }
    const char* GetEquipmentAttackSound() const { return mAttackSound; }
    const char* GetEquipmentCriticalSound() const { return mCriticalSound; }
    void SetEquipmentAttackAnimation(const char* text);
    void SetEquipmentAttackSound(const char* text);
    void SetEquipmentCriticalSound(const char* text);
    const char* GetAbilityPath() const { return mAbilityPath; }
    void SetAbilityPath(const char* text);

    // ---- Gems ----
    int GetGemSlots() const { return mGemSlots; }
    // Clamped to 0..6.
    void SetGemCap(int slots);
    // None outside 0..5.
    AdventureItem* GetGemInSlot(int slot) const;
    AdventureItem* GetHostItem() const { return rHostItem; }
    // Seats the gem (none empties the socket) and hands back the gem that
    // was there, which the caller owns again. A slot outside the item's
    // sockets changes nothing, answers none and raises the failed flag.
    AdventureItem* PlaceGemInSlot(int slot, AdventureItem* gem);
    AdventureItem* RemoveGemFromSlot(int slot) { return PlaceGemInSlot(slot, nullptr); }
    bool GemPlacementFailed() const { return mGemPlacementFailed; }
    void AddItemToProperties(AdventureItem* gem);
    void RemoveItemFromProperties(AdventureItem* gem);
    // Texture coordinates of the 15x15 cell of the gem image for a socket.
    void ResolveGemCoordinates(int slot, AmberBitmap* image, float& left, float& top, float& right,
                               float& bottom) const;

    // ---- Lines the item screen prints ----
    void ResolvePropertyLines(int key);
    int GetPropertyLinesTotal() const { return mPropertyLinesTotal; }
    const char* GetPropertyLine(int index) const;
    int GetPropertyByInventoryHeaders(int, bool) const { return 0; }
    int GetGemBoostPropertyByInventoryHeaders(int) const { return 0; }
    // The lines comparing this item with another; rebuilt (empty) only when
    // the pair of names changes.
    void ResolveComparisonLines(const AdventureItem* other);
    // Gems cost nothing to cut: there is nothing to set up.
    static void InitGemcutterCosts() {}

    // ---- Tags: counts by name, compared exactly ----
    void AddTag(const char* name);
    void RemoveTag(const char* name);
    int GetTagCount(const char* name);

    // The icon shown for the item; none until one is set.
    AmberBitmap* GetIconImage() const { return rIconImage; }
    // The data library's image at that path, none when there is none.
    void SetIconImage(const char* path);

    // A fresh item (new id, stack of 1, empty sockets) with this one's
    // description, flags, statistics, damage types and equippable lists.
    AdventureItem* Clone() const;

    static void HookToLuaState(lua_State* L);

private:
    static void FreeComparisonLines();
    void FreePropertyLines();

    bool mIsAdamantite = false;
    bool mIsStackable = false;
    int32_t mStackSize = 1;
    uint32_t mUniqueID;
    char* mLocalName = nullptr;
    char* mDescription = nullptr;
    char* mTopName = nullptr;
    char* mBotName = nullptr;
    bool mHasOverrideQuality = false;
    float mOverrideQuality = 0.0f;
    int32_t mPropertyLinesKey = -1;
    int32_t mPropertyLinesTotal = 0;
    char** mPropertyLines = nullptr;
    char mItemType[80] = {0};
    int32_t mValue = 0;
    bool mIsConsumable = false;
    bool mIsUnique = false;
    bool mIsKeyItem = false;
    bool mIsEquipment = false;
    char* mAttackSound = nullptr;
    char* mCriticalSound = nullptr;
    char* mAttackAnimation = nullptr;
    AmberLinkedList* mEquippableSlots = nullptr;
    AmberLinkedList* mEquippableCharacters = nullptr;
    CombatStatistics mStatistics;
    float mDamageTypes[cxDamageGroups][cxDamageTypes] = {};
    int32_t mGemSlots = 0;
    AdventureItem* mGems[cxMaxGemSlots] = {};
    char* mAbilityPath = nullptr;
    AmberLinkedList* mTagList;
    AmberBitmap* rIconImage = nullptr;
    bool mGemPlacementFailed = false;
    AdventureItem* rHostItem = nullptr;
};

// Adds the difference b - a, formatted with `format` (one int), to the list
// under the name "X", its first character replaced by '+', '-' or '0' as b is
// above, below or equal to a. Nothing when a and b are both 0 or either the
// list or the format is missing.
void ConstructComparisonLine(int a, int b, const char* format, AmberLinkedList* list);
