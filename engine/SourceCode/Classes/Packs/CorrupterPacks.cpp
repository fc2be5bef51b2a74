/*
 * Holds the registered spells, perks and transformations and runs their scripts. The static lists
 * own the records, and lookups go by name. A method that runs a script first takes a ScriptGuard
 * and copies the path, because the script may clear the list or change the record. Spell scripts
 * take their target from one shared static and answer through another, so each query resets the
 * answer, runs the script and then reads it.
 */
#include "Classes/Packs/CorrupterPacks.h"

#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <cstring>
#include <strings.h>

std::vector<std::unique_ptr<MagicPack>> MagicPack::xMagicList;
bool MagicPack::xCanTargetThis = false;
RootObject* MagicPack::xrTargetObject = nullptr;
std::vector<std::unique_ptr<PerkPack>> PerkPack::xPerkList;
std::vector<std::unique_ptr<TransformPack>> TransformPack::xTransformationList;

namespace
{
// Counts live guards, since one record's script can start another's.
int gScriptDepth = 0;
std::vector<std::unique_ptr<RootObject>> gRetired;

// Case matters, and among equal names the earliest registered wins. A transformation without a
// name returns null, hence the check on own.
template <class T>
T* FindByName(const std::vector<std::unique_ptr<T>>& list, const char* name)
{
    if(!name) return nullptr;
    for(const auto& record : list)
    {
        const char* own = record->GetName();
        if(own && strcmp(own, name) == 0) return record.get();
    }
    return nullptr;
}
} // namespace

bool corrupterpacks::IsScriptRunning() { return gScriptDepth > 0; }

void corrupterpacks::Retire(std::unique_ptr<RootObject> record) { gRetired.push_back(std::move(record)); }

corrupterpacks::ScriptGuard::ScriptGuard() { gScriptDepth++; }

corrupterpacks::ScriptGuard::~ScriptGuard()
{
    // With two nested guards the inner one only lowers the depth to 1; the retired records go when
    // the outer one brings it to 0.
    if(--gScriptDepth == 0) gRetired.clear();
}

void corrupterpacks::RunScript(RootObject* record, const char* path, int n, float a, float b)
{
    LuaManager* lua = LuaManager::Fetch();
    if(!lua || !path) return;
    // n decides how many of a and b the script receives; at 0 both are ignored.
    if(n >= 2) lua->PushExecPop(record, path, 2, "N", static_cast<double>(a), "N", static_cast<double>(b));
    else if(n == 1) lua->PushExecPop(record, path, 1, "N", static_cast<double>(a));
    else lua->PushExecPop(record, path);
}

// ---- MagicPack ----------------------------------------------------------------------------
MagicPack::MagicPack() { mType = kTypeMagicPack; }
MagicPack::~MagicPack()
{
    // A spell can itself be the current target, so its address must not outlive it.
    if(xrTargetObject == this) xrTargetObject = nullptr;
}

void MagicPack::SetContextMenuFlags(uint8_t flags)
{
    mContextFlags = flags;
    mCastFromContextMenu = flags != 0;
}

bool MagicPack::QueryContext(RootObject* target, uint8_t bit, int kind)
{
    // Checking the bit first saves a script run: with flags 0x06 an actor query (0x01) ends here.
    if(!target || !(mContextFlags & bit) || mScript.empty()) return false;
    const corrupterpacks::ScriptGuard guard; // this record outlives a clear from its own script
    // A copy, because the script may replace mScript and free the text being passed.
    std::string script = mScript;
    // Silence means no: the answer stays false unless the script sets it.
    xCanTargetThis = false;
    xrTargetObject = target;
    corrupterpacks::RunScript(this, script.c_str(), 2, kMagicQueryContext, static_cast<float>(kind));
    xrTargetObject = nullptr;
    return xCanTargetThis;
}

bool MagicPack::RecheckMenuCast()
{
    // Cleared first, so a spell that is not offered in the menu also reads as not castable.
    mCanCastNow = false;
    if(!mCastFromCorrupterMenu || mScript.empty()) return false;
    const corrupterpacks::ScriptGuard guard; // this record outlives a clear from its own script
    std::string script = mScript;
    xCanTargetThis = false;
    xrTargetObject = nullptr;
    corrupterpacks::RunScript(this, script.c_str(), 1, kMagicRecheckMenu);
    mCanCastNow = xCanTargetThis;
    return mCanCastNow;
}

void MagicPack::Cast(RootObject* target)
{
    if(mScript.empty()) return;
    const corrupterpacks::ScriptGuard guard; // this record outlives a clear from its own script
    std::string script = mScript;
    xrTargetObject = target;
    corrupterpacks::RunScript(this, script.c_str(), 1, kMagicCast);
    xrTargetObject = nullptr;
}

// The spell pointer is only compared with the list, not followed, so a stale one is harmless. The
// request is not freed here.
void MagicPack::ExecuteMagicCommand(void* data)
{
    auto* request = static_cast<CastRequest*>(data);
    if(!request || !request->rTarget || !request->rSpell) return;
    // A context entry can outlive its spell (the list cleared while the menu
    // was shown): only a spell still registered is cast.
    for(const auto& spell : xMagicList)
        if(spell.get() == request->rSpell)
        {
            spell->Cast(request->rTarget);
            return;
        }
}

MagicPack* MagicPack::Find(const char* name) { return FindByName(xMagicList, name); }

// ---- PerkPack -----------------------------------------------------------------------------
PerkPack::PerkPack() { mType = kTypePerkPack; }
PerkPack::~PerkPack() = default;

void PerkPack::SetMaxUnlocks(int n)
{
    mUnlocksMax = n;
    // Lowering the maximum also lowers the count: 3 unlocks with a new maximum of 2 become 2. No
    // script runs for this.
    if(mUnlockCount > n) mUnlockCount = n;
}

void PerkPack::Unlock()
{
    if(mUnlockCount >= mUnlocksMax) return;
    // Counted before the script runs, so a script that unlocks its own perk again still stops at
    // the maximum. A perk without a script is counted as well.
    mUnlockCount++;
    if(mUnlockScript.empty()) return;
    const corrupterpacks::ScriptGuard guard; // this record outlives a clear from its own script
    std::string script = mUnlockScript;
    corrupterpacks::RunScript(this, script.c_str(), 0);
}

PerkPack* PerkPack::Find(const char* name) { return FindByName(xPerkList, name); }

// ---- TransformPack ------------------------------------------------------------------------
TransformPack::TransformPack() { mType = kTypeTransformPack; }
TransformPack::~TransformPack() = default;

void TransformPack::SetDisplayImageS(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    // A null path removes the image.
    rDisplayImage = (library && path) ? library->GetBitmap(path) : nullptr;
}

void TransformPack::Execute()
{
    if(mScript.empty()) return;
    const corrupterpacks::ScriptGuard guard; // this record outlives a clear from its own script
    std::string script = mScript;
    corrupterpacks::RunScript(this, script.c_str(), 1, 1.0f);
}

TransformPack* TransformPack::Find(const char* name) { return FindByName(xTransformationList, name); }
