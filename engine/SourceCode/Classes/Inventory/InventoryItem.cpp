/*
 * Builds items, copies them and runs their use scripts. An item is filled through its setters, and
 * Clone then makes independent copies with their own commands and banes. UseItemOn sets the user
 * and target for the length of the script run and clears both afterwards. The command and bane
 * lists own their entries, while the target list merely points at actors. The item type decides
 * the use label, the image and the pickup sound.
 */
#include "Classes/Inventory/InventoryItem.h"

#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"

#include <strings.h>

int InventoryItem::xSoundTimer = -1;

namespace
{
void DeleteFloat(void* value) { delete static_cast<float*>(value); }

int CurrentTick()
{
    Global* global = Global::Shared();
    return global ? static_cast<int>(global->mTickCounter) : 0;
}
}

// ---- Commands -----------------------------------------------------------------------------------
void ItemCommand::Initialize() { *this = {}; }

void ItemCommand::InitializeToScript(const char* text, const char* script)
{
    // Resetting comes before the null check, so a call with a missing text or script leaves a
    // plain, unscripted command instead of stale values.
    Initialize();
    if(!text || !script) return;
    mCommandText = text;
    mScriptPath = script;
    mIsScript = true;
}

ItemCommand* ItemCommand::Clone() const { return new ItemCommand(*this); }

void ItemCommand::DeleteThis(void* command) { delete static_cast<ItemCommand*>(command); }

// ---- Item ---------------------------------------------------------------------------------------
InventoryItem::InventoryItem()
    : mTargetList(new AmberLinkedList(false)), mBaneList(new AmberLinkedList(true)),
      mCommandList(new AmberLinkedList(true))
{
    mType = kTypeInventoryItem;
}

InventoryItem::~InventoryItem()
{
    delete mTargetList;
    delete mBaneList;
    delete mCommandList;
}

void InventoryItem::SetName(const char* name)
{
    if(name) mName = name;
}

void InventoryItem::SetDescription(const char* text)
{
    if(text) mDescription = text;
}

void InventoryItem::SetItemType(int type)
{
    if(type >= kItemNone && type <= kItemArmor) mItemType = type;
}

// Case is ignored. An unknown word or null keeps the current type, and no word here leads back to
// kItemNone.
void InventoryItem::SetTypeByString(const char* text)
{
    if(!text) return;
    if(!strcasecmp(text, "Consumable")) mItemType = kItemConsumable;
    else if(!strcasecmp(text, "Weapon")) mItemType = kItemWeapon;
    else if(!strcasecmp(text, "Armor")) mItemType = kItemArmor;
}

// Starts from a fresh item, so the consumed and destruct flags, the user and the targets stay at
// their defaults. A new field must be added here by hand or copies will lack it.
InventoryItem* InventoryItem::Clone() const
{
    auto* copy = new InventoryItem();
    copy->mName = mName;
    copy->mAutoDespawn = mAutoDespawn;
    copy->mTier = mTier;
    copy->mDescription = mDescription;
    copy->mUseScript = mUseScript;
    copy->mItemType = mItemType;
    copy->mTrapScript = mTrapScript;
    copy->mCanUseOffGround = mCanUseOffGround;
    copy->mDurability = mDurability;
    copy->mDurabilityMax = mDurabilityMax;
    copy->mDurabilityBreak = mDurabilityBreak;
    copy->mStats.mAttack = mStats.mAttack;
    copy->mStats.mDefense = mStats.mDefense;
    copy->mStats.mAccuracy = mStats.mAccuracy;
    // Commands are cloned, not shared: each list deletes its entries, so a shared one would be
    // deleted twice.
    for(int i = 0; i < mCommandList->GetListSize(); i++)
        copy->RegisterCommand(static_cast<ItemCommand*>(mCommandList->GetElementBySlot(i))->Clone());
    for(int i = 0; i < mBaneList->GetListSize(); i++)
        copy->AddBane(mBaneList->GetNameOfElementBySlot(i), *static_cast<float*>(mBaneList->GetElementBySlot(i)));
    return copy;
}

const char* InventoryItem::GetUseString() const
{
    if(mItemType == kItemWeapon || mItemType == kItemArmor) return "Equip";
    if(mItemType == kItemConsumable) return "Use";
    return "Error";
}

float InventoryItem::GetBaneFactor(const char* name)
{
    float* factor = name ? static_cast<float*>(mBaneList->GetElementByName(name)) : nullptr;
    return factor ? *factor : 1.0f;
}

// One entry per name: adding a name with 2.0 after 1.5 overwrites the stored float, so the latest
// factor wins.
void InventoryItem::AddBane(const char* name, float factor)
{
    if(!name) return;
    if(auto* existing = static_cast<float*>(mBaneList->GetElementByName(name)))
    {
        *existing = factor;
        return;
    }
    mBaneList->AddElementAsTail(name, new float(factor), &DeleteFloat);
}

// Takes ownership of the command, so the caller must not delete it. The entries all carry the name
// "X" and can be told apart by slot only.
void InventoryItem::RegisterCommand(ItemCommand* command)
{
    if(command) mCommandList->AddElementAsTail("X", command, &ItemCommand::DeleteThis);
}

void InventoryItem::RegisterCommand(const char* text, const char* script)
{
    if(!text || !script) return;
    auto* command = new ItemCommand();
    command->InitializeToScript(text, script);
    RegisterCommand(command);
}

void InventoryItem::UseItemOn(Actor* user, Actor* target)
{
    if(mUseScript.empty()) return;
    rCurrentUser = user;
    mTargetList->ClearList();
    mTargetList->AddElementAsHead("X", target);
    // The script may flag or rename this item: the path is copied first.
    const std::string script = mUseScript;
    // The script must leave this item alive, since the user and targets are cleared on it after
    // the call returns.
    if(LuaManager* lua = LuaManager::Fetch()) lua->PushExecPop(static_cast<RootObject*>(this), script.c_str());
    rCurrentUser = nullptr;
    mTargetList->ClearList();
}

Actor* InventoryItem::GetTarget(int slot) { return static_cast<Actor*>(mTargetList->GetElementBySlot(slot)); }

AmberBitmap* InventoryItem::Get3DImageFor() const
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return nullptr;
    return library->GetBitmap(mItemType == kItemWeapon ? "Root/Images/GUI/3DUI/Weapon" : "Root/Images/GUI/3DUI/Item");
}

// Pickups close together give one sound, as the timer is shared by all items: a sound at tick 100
// sets it to 130, ticks 101 to 129 stay silent and 130 may play again. A null item gets the
// general sound.
void InventoryItem::PlayPickupSound(InventoryItem* item)
{
    const int tick = CurrentTick();
    if(tick < xSoundTimer) return;
    xSoundTimer = tick + 30;
    const int type = item ? item->GetItemType() : kItemNone;
    const char* sound = type == kItemWeapon  ? "World|TakeWeapon"
                        : type == kItemArmor ? "World|TakeArmor"
                                             : "World|TakeItem";
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(sound);
}
