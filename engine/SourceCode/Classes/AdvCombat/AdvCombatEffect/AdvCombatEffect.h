// A lasting condition on one or more combatants (a bonus, a penalty, a
// damage-over-time), driven by its Lua script: the script applies and takes
// back its statistics per target, reacts to the combat's moments and flags
// itself for removal. Besides the script it holds three icon layers, the
// per-target texts the inspector and the bars show, and tags.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>

struct lua_State;
class AdvCombatEntity;
class AmberBitmap;
class AmberLinkedList;
class QuillmossString;

// One affected combatant and what is shown for it.
struct AdvCombatEffectTargetPack
{
    uint32_t mTargetID = 0;
    AdvCombatEntity* rTarget = nullptr;
    QuillmossString* mShortText;
    int mDescriptionLinesTotal = 0;
    QuillmossString** mDescriptionLines = nullptr;

    void Initialize();
    static void DeleteThis(void* pack);

    // Deletes the old lines; a count above 0 makes that many empty lines.
    void AllocateDescriptionLines(int count);
    // Each acts on one line 0 ... count - 1 and ignores any other.
    void SetDescriptionText(int line, const char* text);
    void AllocateDescriptionImages(int line, int count);
    void SetDescriptionImage(int line, int slot, float yOffset, const char* path);
    void CrossloadImages(int line);
    QuillmossString* GetDescriptionLine(int line);
};

class AdvCombatEffect : public RootObject
{
public:
    AdvCombatEffect();
    ~AdvCombatEffect() override;

    const char* GetInternalName() const { return mInternalName; }
    const char* GetDisplayName() const { return mDisplayName; }
    const char* GetScriptPath() const { return mScriptPath; }
    void SetScriptPath(const char* path);
    bool IsRemovedNow() const { return mRemoveNow; }
    void SetRemoveNow(bool remove) { mRemoveNow = remove; }

    // The originator: the combatant the combat finds for the id, or none.
    void SetOriginatorByID(uint32_t id);
    RootObject* GetOriginator() const { return rOriginator; }

    // Appends a record when the combat finds a combatant for the id and no
    // record has the id yet.
    void AddTargetByID(uint32_t id);
    bool IsIDOnTargetList(uint32_t id);
    AmberLinkedList* GetTargetList() { return mTargetList; }
    AdvCombatEffectTargetPack* GetTargetPackByID(uint32_t id);
    QuillmossString* GetStringByTargetID(uint32_t id);

    // Icon layers, looked up in the data library (none when absent).
    void SetFrontImage(const char* path);
    void SetFrameImage(const char* path);
    void SetBackImage(const char* path);
    AmberBitmap* GetFrontImage() const { return rFrontImage; }
    AmberBitmap* GetFrameImage() const { return rFrameImage; }
    AmberBitmap* GetBackImage() const { return rBackImage; }

    void AddTag(const char* name);
    void RemoveTag(const char* name);
    int GetTagCount(const char* name);

    // Runs the script once per target with code 1 (apply) or 2 (take back)
    // and the target's id, each target then recomposing its statistics.
    void ApplyStatsToTargets();
    void UnApplyStatsToTargets();

    // How an id becomes a combatant: the combat's lookup. Tests point it at
    // their own combatants.
    using EntityLookup = AdvCombatEntity* (*)(uint32_t id);
    static EntityLookup xrEntityLookup;
    static AdvCombatEntity* LookUpInCombat(uint32_t id);

    static void HookToLuaState(lua_State* L);

private:
    void RunStatsScript(double code);

    char* mInternalName = nullptr;
    char* mDisplayName = nullptr;
    char* mScriptPath = nullptr;
    bool mRemoveNow = false;
    AmberBitmap* rBackImage = nullptr;
    AmberBitmap* rFrameImage = nullptr;
    AmberBitmap* rFrontImage = nullptr;
    RootObject* rOriginator = nullptr;
    AmberLinkedList* mTargetList;
    AmberLinkedList* mTags;
};
