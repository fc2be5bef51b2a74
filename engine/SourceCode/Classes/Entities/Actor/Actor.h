// An actor of the classic room levels: an entity that stands in one room at
// a time, belongs to a team and takes turns under the entity manager, moving
// through exits by instructions, along path tables or by its scripts.
#pragma once

#include "Classes/Root/RootEntity.h"
#include "Classes/Entities/Actor/ActorPrintCodes.h"
#include "CoreClasses/Colors/QuillmossColor.h"

#include <cstdint>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;
class AmberLinkedList;
struct ActorIconPack;
class BrackenholdRoom;
class InventoryItem;
class InventorySubClass;

// The nine statistics of an actor, in this order.
struct CombatStats
{
    int mHealth = 1, mHealthMax = 1;
    int mWillPower = 1, mWillPowerMax = 1;
    int mStamina = 1, mStaminaMax = 1;
    int mAttack = 0, mDefense = 0, mAccuracy = 0;

    // The six pools 1, attack, defense and accuracy 0.
    void Clear();
    // Maximum pools (each at least 1) and base values; every pool starts full.
    void Set(int health, int willpower, int stamina, int attack, int defense, int accuracy);
};

// Instruction codes: a direction index + 1 moves, 0 skips the turn.
enum ActorInstruction
{
    kInstructionSpent = -2,
    kInstructionNone = -1,
    kInstructionSkip = 0,
    kInstructionNorth = 1,
    kInstructionEast = 2,
    kInstructionSouth = 3,
    kInstructionWest = 4,
    kInstructionUp = 5,
    kInstructionDown = 6,
};

class Actor : public RootEntity
{
public:
    static constexpr int cxMaxInstructions = 32;
    static constexpr int cxNoOwnFloor = -31013;

    Actor();
    ~Actor() override;

    // Queries.
    int GetTeam() const { return mTeam; }
    const char* GetDescription() const { return mDescription.c_str(); }
    const char* GetOverrideScript() const { return mOverrideScript.empty() ? nullptr : mOverrideScript.c_str(); }
    virtual bool IsPlayerControlled() { return mIsPlayerControlled; }
    BrackenholdRoom* GetLocation() { return rCurrentRoom; }
    BrackenholdRoom* GetCurrentRoom() { return rCurrentRoom; }
    BrackenholdRoom* GetPreviousRoom() { return rPreviousRoom; }
    int GetLastInstruction() const { return mLastInstruction; }
    int GetRenderFlag() const { return mRenderType; }
    QuillmossColor GetLocalColor() const { return mTint; }
    int GetTurnsToRecovery() const { return mTurnsToRecovery; }
    bool IsStunned() const { return mTurnsToRecovery > 0; }
    bool IsControlled() const { return !mOverrideScript.empty(); }
    bool IgnoresItems() const { return mIgnoresItems; }
    bool HasHandledTurn() override { return mHandledTurn; }
    bool HasCombatStatistics() const { return mHasCombatStats; }
    CombatStats& GetStatistics() { return mStats; }
    bool RequiresStamina() const { return mRequiresStamina; }
    bool IsFleeing() const { return mLastMoveWasFlight; }
    int GetInstructionsQueued() const { return mQueueCount; }
    int GetQueuedInstruction(int slot) const;

    int GetWorldX();
    int GetWorldY();
    int GetWorldZ();
    void SetWorldPosition(int x, int y, int floor);

    // Where it stands. Neither prints anything.
    void SetRoom(BrackenholdRoom* room);
    void SetRoomByName(const char* name);
    // The level's rooms are going: a pointer to this room is dropped.
    void ForgetRoom(BrackenholdRoom* room);

    // Instructions.
    void AppendInstruction(int code);
    void AppendInstructionS(const char* text);
    void WipeInstructions();
    void HandleInstruction(int code);
    void HandleInstructionS(const char* text);
    static int GetInstructionFromString(const char* text);
    void AppendMoveToRoom(const char* name);
    int GetInstructionForMoveTo(const char* name);
    static int DetermineFleeCost() { return xBaseFleeCost; }
    bool CanChangeRooms(const char* target);

    // Hostility: asked of a possible enemy about a team or an actor.
    bool IsHostileTo(Actor* other);
    bool IsHostileTo(int team);

    // Obscurers: entities that hide this actor.
    void AddObscurer(uint32_t id);
    void RemoveObscurer(uint32_t id);
    void RecheckObscurers();
    bool IsObscured() const { return !mObscurers.empty(); }
    // The gliding map icon the room level keeps for this actor (owned here).
    ActorIconPack* GetIconPack() { return mIconPack; }
    void SetIconPack(ActorIconPack* pack) { mIconPack = pack; }
    bool IsObscuredBy(uint32_t id) const;

    // The 3D view's fade counter.
    void IncrementVisible();
    void DecrementVisible();
    bool JustBecameInvisible();
    int GetVisibilityTimer() const { return mVisibilityTimer; }
    // The 3D view's slot this actor was last drawn in; -1 never.
    int GetViewSlot() const { return mViewSlot; }
    void SetViewSlot(int slot) { mViewSlot = slot; }

    // Images.
    void RegisterImageS(const char* name, const char* path);
    void RegisterImageP(const char* name, AmberBitmap* image);
    AmberBitmap* GetImageRef(const char* name);
    void SetActiveImageS(const char* name);
    void SetActiveImageDL(const char* path);
    AmberBitmap* GetActiveImage();

    // Setters.
    void SetPlayerControl(bool flag) { mIsPlayerControlled = flag; }
    void SetPlayerControlled(bool flag) { mIsPlayerControlled = flag; }
    void SetDescription(const char* text);
    void SetTeam(int team);
    void SetIgnoresItems(bool flag) { mIgnoresItems = flag; }
    void SetRenderFlag(int type);
    void SetLocalColor(const QuillmossColor& color) { mTint = color; }
    void SetAIScript(const char* path);
    void SetOverrideScript(const char* path);
    void SetWakeupScript(const char* path);
    void SetMovementRestriction(bool flag) { mIsLakeBound = flag; }
    void SetFleeingFlag(bool flag) { mRequiresStamina = flag; }
    void SetCombatStatistics(const CombatStats& stats);
    CombatStats GetCombatStatistics() const { return mStats; }
    void SetTurnsToRecovery(int turns) { mTurnsToRecovery = turns < 0 ? 0 : turns; }
    // Gets up from being stunned; silent gets up without a console line.
    void Revive(bool silent);

    // Pools and their thresholds: health 0 defeats, willpower 0 confounds.
    void SetHealth(int health);
    void SetHealthBypass(int health);
    void SetWillPower(int willpower);
    void SetStamina(int stamina);
    void ResetWillpowerRegen() { mWillPowerRegen = 0; }
    void SetPersistFlag(bool flag) { mPersistsWhenDowned = flag; }
    bool PersistsThroughKnockout() const { return mPersistsWhenDowned; }
    void SetRecoverToFullFlag(bool flag) { mRecoversToFull = flag; }
    bool FleesFromCombat() const { return mRequiresStamina; }
    bool WasLastMoveFlee() const { return mLastMoveWasFlight; }
    void SetScoreForKill(int score) { mScoreForKill = score; }
    int GetScoreForKill() const { return mScoreForKill; }

    // Combat: one attack spends the turn.
    void AttackTarget(Actor* target);
    void AttackTarget(uint32_t id);
    virtual void RespondToKilled(bool silent);
    virtual void RespondToConfounded(bool silent);
    bool IsDefeated() const { return mDefeated; }
    void AddBane(const char* name);
    bool HasBane(const char* name) const;
    float GetBaneOfTarget(uint32_t id);
    static bool xPrintCombatRolls;
    static bool xPrintPaddingLines;

    // Equipment and the bag of up to 32 items.
    InventoryItem* GetWeapon() { return mWeapon; }
    InventoryItem* GetArmor() { return mArmor; }
    int GetWeaponDefenseBonus();
    int GetInventorySize();
    int GetItemCount(const char* name);
    InventoryItem* GetItemBySlot(int slot);
    InventorySubClass* GetInventory() { return mInventory; }
    bool GetInventoryReconstituteFlag() const { return mInventoryNeedsRebuild; }
    void SetReconstituteFlag(bool flag) { mInventoryNeedsRebuild = flag; }
    // False when a full bag refused the item (it stays the caller's).
    bool RegisterItem(InventoryItem* item);
    void ReceiveItem(InventoryItem* item);
    void ReceiveClonedItem(const char* name);
    void PickUpItemByName(const char* name);
    void PickUpItemByPtr(InventoryItem* item);
    void EquipWeapon(InventoryItem* item);
    void EquipArmor(InventoryItem* item);
    void UnequipWeapon();
    void UnequipArmor();
    void DropItem(InventoryItem* item);
    void DropItemBySlot(int slot);
    void DropItemByPtr(InventoryItem* item);
    void UseItemBySlot(int slot);
    void UseItemByName(const char* name);
    void UseItemByPtr(InventoryItem* item);
    void UseItemBySlotOn(int slot, uint32_t targetID);
    void UseItemByNameOn(const char* name, uint32_t targetID);
    void DropEverything();
    void LoseItem(const char* name);
    void SwapWeaponsWith(uint32_t id);
    static bool xAllowOneWeapon;
    static bool xAllowOneArmor;

    // Attack phrases: "%s" places take the names in order; nothing else in a
    // phrase is read as a format, and places beyond the names stay as written.
    void SetAsPlayerAttackPhrase(const char* text);
    void SetAsEnemyAttackPhrase(const char* text);
    void SetAsNeutralAttackPhrase(const char* text);
    std::string AssembleAttackPhrase(Actor* target);
    static std::string FillPhrase(const std::string& phrase, const char* first, const char* second = nullptr);

    // Console lines of the actor's doings (codes in ActorPrintCodes.h),
    // worded for the player when this actor is player controlled. True when
    // a line was written.
    bool PrintByCode(int code, bool onlyIfPresent, const char* subject, const char* item, const char* direction);
    static bool PrintMessage(const char* text);
    // ">You can see A, B, and C here." for the actors not under the player's control.
    static void PrintEntitiesInRoom(AmberLinkedList* actors);
    // Why this actor cannot leave its room, for the first-person view.
    void AppendNoMoveErrorToConsole(const char* target);

    static Actor* FindPlayer();
    // The actor of that entity id, or null.
    static Actor* FetchByID(uint32_t id);

    // Turns, run by the entity manager.
    void HandleTurnUpdate() override;
    void HandleEndOfTurn() override;

    // The command waiting for the acting actor: -1 none, -2 spent, 0 to 6.
    static int xInstruction;
    static bool xAreControlsEnabled;
    static bool xWakeUpFlag;
    static const char* xrCorrupterCheckName;
    static int xBaseFleeCost;

    static void HookToLuaState(lua_State* L);

protected:
    void PopInstruction();
    void RunScript(const std::string& path);
    void ShowPortrait();

    std::string mDescription = "This Actor has no description.";
    bool mHasOwnWorldPosition = false;
    int mWorldX = 0;
    int mWorldY = 0;
    int mWorldFloor = cxNoOwnFloor;
    bool mIsPlayerControlled = false;
    int mLastSeenTick = 0;
    int mVisibilityTimer = 0;
    int mViewSlot = -1;
    std::vector<uint32_t> mObscurers;
    int mStoredOverrideInstruction = -1;
    int mLastInstruction = -1;
    std::string mAIScript;
    std::string mOverrideScript;
    std::string mWakeupScript;
    uint8_t mTeam = 0;
    bool mHasCombatStats = false;
    bool mRequiresStamina = false;
    bool mLastMoveWasFlight = false;
    int mStaminaRegen = 0;
    int mWillPowerRegen = 0;
    CombatStats mStats;
    std::string mPlayerAttackPhrase = "You attack %s!";
    std::string mEnemyAttackPhrase = "%s attacks you!";
    std::string mNeutralAttackPhrase = "%s attacks %s!";
    bool mStunnedThisTurn = false;
    int mTurnsToRecovery = 0;
    bool mIsLakeBound = false;
    BrackenholdRoom* rPreviousRoom = nullptr;
    BrackenholdRoom* rCurrentRoom = nullptr;
    bool mHandledTurn = false;
    int mQueue[cxMaxInstructions];
    int mQueueCount = 0;
    uint16_t mRenderType = 0;
    QuillmossColor mTint{0.0f, 0.0f, 0.0f, 1.0f};
    bool mIgnoresItems = false;
    AmberBitmap* rActiveImage = nullptr;
    ActorIconPack* mIconPack = nullptr;
    struct NamedImage
    {
        std::string mName;
        AmberBitmap* rImage;
    };
    std::vector<NamedImage> mImages;

    // Combat and equipment.
    bool mPersistsWhenDowned = false;
    bool mRecoversToFull = false;
    bool mDefeated = false;
    int mScoreForKill = 0;
    std::vector<std::string> mBanes;
    InventoryItem* mWeapon = nullptr;
    InventoryItem* mArmor = nullptr;
    InventorySubClass* mInventory = nullptr;
    bool mInventoryNeedsRebuild = true;

private:
    void Equip(InventoryItem*& slot, InventoryItem* item);
    void Unequip(InventoryItem*& slot, bool dropToGround);
    void UseOn(int slot, Actor* target);
    void Discard(InventoryItem* item);
    void Vanish(bool silent, bool leaveRemnant);
    // A hostile is here and the stamina falls short of a flight's cost.
    bool IsTooTiredToFlee();
    void DestroyEquipment();
};
