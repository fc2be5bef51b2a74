// The monster-lord side's three script-made catalogues: spells, perks and
// transformations. Each record is a name, texts and a Lua script; the engine
// lists them in the corrupter menu and runs their scripts with a small
// numeric protocol. Costs are only compared with the player's MP; the rest
// of the rules belong to the scripts.
//
// A list cleared while one of the records' own scripts runs (a perk whose
// unlock script clears the perks) keeps its records alive until the
// outermost record script returns, so no caller is left holding a freed one.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct lua_State;
class AmberBitmap;

// Spell script arguments (first script argument).
enum : int
{
    kMagicQueryContext = 1, // second argument: 0 actor, 1 item, 2 container
    kMagicRecheckMenu = 2,
    kMagicCast = 3,
};
enum : uint8_t
{
    kMagicTargetActors = 0x01,
    kMagicTargetItems = 0x02,
    kMagicTargetContainers = 0x04,
};

class MagicPack : public RootObject
{
public:
    MagicPack();
    ~MagicPack() override;

    const char* GetName() const { return mName.c_str(); }
    const char* GetDescription() const { return mDescription.empty() ? nullptr : mDescription.c_str(); }
    const char* GetScript() const { return mScript.empty() ? nullptr : mScript.c_str(); }
    int GetMPCost() const { return mMPCost; }
    uint8_t GetContextFlags() const { return mContextFlags; }
    bool IsCastFromContextMenu() const { return mCastFromContextMenu; }
    bool IsCastFromCorrupterMenu() const { return mCastFromCorrupterMenu; }
    bool CanCastNow() const { return mCanCastNow; }

    void SetName(const char* name)
    {
        if(name) mName = name;
    }
    void SetDescription(const char* text) { mDescription = text ? text : ""; }
    void SetScript(const char* path) { mScript = path ? path : ""; }
    void SetMPCost(int cost) { mMPCost = cost; }
    void SetContextMenuFlags(uint8_t flags);
    void SetCorrupterMenuFlag(bool flag) { mCastFromCorrupterMenu = flag; }

    bool RecheckMenuCast();
    bool AppearsOnContextActor(RootObject* actor) { return QueryContext(actor, kMagicTargetActors, 0); }
    bool AppearsOnContextItem(RootObject* item) { return QueryContext(item, kMagicTargetItems, 1); }
    bool AppearsOnContextContainer(RootObject* container) { return QueryContext(container, kMagicTargetContainers, 2); }
    void Cast(RootObject* target);

    // Context-menu callback: data is a (target, spell) record.
    struct CastRequest
    {
        RootObject* rTarget;
        MagicPack* rSpell;
    };
    static void ExecuteMagicCommand(void* data);

    static MagicPack* Find(const char* name);
    static void HookToLuaState(lua_State* L);

    static std::vector<std::unique_ptr<MagicPack>> xMagicList;
    static bool xCanTargetThis;
    static RootObject* xrTargetObject;

private:
    bool QueryContext(RootObject* target, uint8_t bit, int kind);

    std::string mName = "Unnamed Magic Spell";
    int mMPCost = 0;
    std::string mScript;
    std::string mDescription;
    bool mCastFromContextMenu = false;
    uint8_t mContextFlags = 0;
    bool mCanCastNow = false;
    bool mCastFromCorrupterMenu = false;
};

class PerkPack : public RootObject
{
public:
    PerkPack();
    ~PerkPack() override;

    const char* GetName() const { return mName.c_str(); }
    const char* GetDescription() const { return mDescription.empty() ? nullptr : mDescription.c_str(); }
    int GetCost() const { return mCost; }
    int GetUnlockCount() const { return mUnlockCount; }
    int GetUnlocksMax() const { return mUnlocksMax; }

    void SetName(const char* name)
    {
        if(name) mName = name;
    }
    void SetCost(int cost) { mCost = cost; }
    void SetDescription(const char* text) { mDescription = text ? text : ""; }
    void SetUnlockScript(const char* path) { mUnlockScript = path ? path : ""; }
    void SetMaxUnlocks(int n);
    // One more unlock, running the unlock script; nothing at the maximum.
    void Unlock();

    static PerkPack* Find(const char* name);
    static void HookToLuaState(lua_State* L);

    static std::vector<std::unique_ptr<PerkPack>> xPerkList;

private:
    std::string mName = "Unnamed Perk";
    int mCost = 0;
    int mUnlockCount = 0;
    int mUnlocksMax = 1;
    std::string mDescription;
    std::string mUnlockScript;
};

class TransformPack : public RootObject
{
public:
    TransformPack();
    ~TransformPack() override;

    const char* GetName() const { return mName.empty() ? nullptr : mName.c_str(); }
    const char* GetScript() const { return mScript.empty() ? nullptr : mScript.c_str(); }
    const char* GetDescription() const { return mDescription.empty() ? nullptr : mDescription.c_str(); }
    AmberBitmap* GetDisplayImage() const { return rDisplayImage; }

    void SetName(const char* name) { mName = name ? name : ""; }
    void SetScript(const char* path) { mScript = path ? path : ""; }
    void SetDescription(const char* text) { mDescription = text ? text : ""; }
    void SetDisplayImageS(const char* path);
    void Execute();

    static TransformPack* Find(const char* name);
    static void HookToLuaState(lua_State* L);

    static std::vector<std::unique_ptr<TransformPack>> xTransformationList;

private:
    std::string mName;
    std::string mScript;
    std::string mDescription;
    AmberBitmap* rDisplayImage = nullptr;
};

// Runs a record's script and keeps cleared records alive until the
// outermost record script has returned.
namespace corrupterpacks
{
// Held by a record while its script runs and it still reads or writes
// itself: records cleared meanwhile are deleted when the last guard goes.
struct ScriptGuard
{
    ScriptGuard();
    ~ScriptGuard();
    ScriptGuard(const ScriptGuard&) = delete;
    ScriptGuard& operator=(const ScriptGuard&) = delete;
};
void RunScript(RootObject* record, const char* path, int n, float a = 0.0f, float b = 0.0f);
// Empties a list now, or at the end of the running record script.
template <class T>
void ClearList(std::vector<std::unique_ptr<T>>& list);
bool IsScriptRunning();
void Retire(std::unique_ptr<RootObject> record);
} // namespace corrupterpacks

template <class T>
void corrupterpacks::ClearList(std::vector<std::unique_ptr<T>>& list)
{
    std::vector<std::unique_ptr<T>> taken;
    taken.swap(list);
    if(!IsScriptRunning()) return;
    for(auto& record : taken) Retire(std::unique_ptr<RootObject>(record.release()));
}
