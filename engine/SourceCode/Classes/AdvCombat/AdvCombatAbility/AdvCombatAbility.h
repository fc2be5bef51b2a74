// One thing a combatant can do in battle, or a passive trait shown beside its
// abilities. What it does is its Lua script, run with numeric codes; the
// object keeps what the engine needs around the script: names, the codes the
// script wants, the flags the player controls read, a cooldown, a description
// of lines with inline images, three icon layers, tags and its unlock state.
#pragma once

#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/Root/RootObject.h"

struct lua_State;
class AdvCombatEntity;
class AmberBitmap;
class AmberLinkedList;
class QuillmossString;

class AdvCombatAbility : public RootObject
{
public:
    AdvCombatAbility();
    ~AdvCombatAbility() override;

    // Names and script; a null name is ignored, a null path clears the script.
    const char* GetInternalName() const { return mInternalName; }
    void SetInternalName(const char* name);
    const char* GetDisplayName() const { return mDisplayName; }
    void SetDisplayName(const char* name);
    const char* GetScriptPath() const { return mScriptPath; }
    void SetScriptPath(const char* path);
    // Codes 0-16; others are ignored.
    void SetScriptResponse(int code, bool responds);
    bool GetScriptResponse(int code) const;
    // Runs the script with the code when it is set and wants that code.
    void CallCode(int code);

    // Flags.
    bool IsUsableNow() const { return mIsUsable; }
    void SetUsable(bool usable) { mIsUsable = usable; }
    bool NeedsTargetCluster() const { return mNeedsTarget; }
    void SetNeedsTarget(bool needs) { mNeedsTarget = needs; }
    bool ActivatesConfirmation() const { return mOpensConfirmation; }
    void SetActivatesConfirmation(bool opens, const char* text);
    const char* GetConfirmationText() const { return mConfirmationText; }
    bool IsEquipped() const { return mIsEquipped; }
    void SetEquipped(bool equipped) { mIsEquipped = equipped; }
    bool IsUnlocked() const { return mIsUnlocked; }
    void SetUnlocked(bool unlocked) { mIsUnlocked = unlocked; }
    int GetJPCost() const { return mJPCost; }
    void SetJPCost(int cost) { mJPCost = cost; }
    int GetCooldown() const { return mCooldown; }
    void SetCooldown(int cooldown) { mCooldown = cooldown; }

    AdvCombatEntity* GetOwner() const { return rOwner; }
    void SetOwner(AdvCombatEntity* owner) { rOwner = owner; }

    // Description: one drawable string per line. Lines that a text ending in
    // a break leaves unfilled answer null.
    void SetDescription(const char* text);
    int GetDescriptionLinesTotal() const { return mDescriptionLinesTotal; }
    QuillmossString* GetDescriptionLine(int line);
    void AllocateDescriptionImages(int count);
    void SetDescriptionImage(int slot, float yOffset, const char* path);
    void CrossreferenceDescriptionImages();

    // Icon layers, looked up in the data library (none when absent).
    void SetIconBack(const char* path);
    void SetIconFrame(const char* path);
    void SetIcon(const char* path);
    AmberBitmap* GetIconBack() const { return rIconBack; }
    AmberBitmap* GetIconFrame() const { return rIconFrame; }
    AmberBitmap* GetIcon() const { return rIcon; }

    void AddTag(const char* name);
    void RemoveTag(const char* name);
    int GetTagCount(const char* name);

    // Builds an event for this ability through its code-8 script and queues
    // it with the combat.
    void EnqueueAsEvent(int priority);

    // Plays the combat action sound queued during the tick, if any.
    static void HandleCombatActionSounds();
    static int xSoundEffectPriority;
    static char* xSoundEffectQueue;

    static void HookToLuaState(lua_State* L);

private:
    void ClearDescription();

    char* mInternalName = nullptr;
    char* mDisplayName = nullptr;
    char* mScriptPath = nullptr;
    bool mScriptResponses[advcombat::cxAbilityCodesTotal];
    bool mIsEquipped;
    bool mIsUsable;
    bool mNeedsTarget;
    bool mOpensConfirmation;
    int mCooldown;
    char* mConfirmationText;
    int mDescriptionLinesTotal;
    QuillmossString** mDescriptionLines;
    AmberBitmap* rIconBack;
    AmberBitmap* rIconFrame;
    AmberBitmap* rIcon;
    bool mIsUnlocked;
    int mJPCost;
    AdvCombatEntity* rOwner;
    AmberLinkedList* mTags;
};
