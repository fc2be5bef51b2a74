/*
 * Keeps a combat effect's targets, icons and tags, and runs its Lua script to apply or take back
 * statistics. The effect owns a list of records, one per target id, each holding the texts shown
 * for that combatant. Ids become combatants through a replaceable lookup function, and the
 * combatants and images found are only borrowed. A script path and targets must be set before the
 * statistics calls have anything to do; each target is then scripted and recomputed in turn.
 */
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatCodes.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/AdvCombat/AdvCombatTags.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <cstdlib>

namespace
{
// Gives null when the library or the path is missing, so setting an icon with a null path removes
// the layer.
AmberBitmap* LookUpImage(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    return (library && path) ? library->GetBitmap(path) : nullptr;
}
}

// ---- Target records ----------------------------------------------------------------------------
void AdvCombatEffectTargetPack::Initialize()
{
    *this = {};
    // The record comes from raw memory, so the assignment above has to give every field a value
    // before this pointer is set. A second call on a live record would lose its strings without
    // freeing them.
    mShortText = new QuillmossString();
}

// Matches how the parts were made: strings come from new and are deleted, while the record comes
// from quilmemoryalloc and is freed. The target combatant is not touched.
void AdvCombatEffectTargetPack::DeleteThis(void* pack)
{
    if(!pack) return;
    AdvCombatEffectTargetPack* record = static_cast<AdvCombatEffectTargetPack*>(pack);
    delete record->mShortText;
    record->AllocateDescriptionLines(0);
    free(record);
}

// Old text is not carried over: going from two lines to three leaves three empty ones.
void AdvCombatEffectTargetPack::AllocateDescriptionLines(int count)
{
    for(int i = 0; i < mDescriptionLinesTotal; i++) delete mDescriptionLines[i];
    free(mDescriptionLines);
    mDescriptionLines = nullptr;
    mDescriptionLinesTotal = 0;
    if(count < 1) return;
    SetMemoryData(__FILE__, __LINE__);
    mDescriptionLines =
        reinterpret_cast<QuillmossString**>(quilmemoryallocarray(static_cast<size_t>(count), sizeof(QuillmossString*)));
    // A failed allocation leaves the total at 0, so later calls on any line are ignored.
    if(!mDescriptionLines) return;
    for(int i = 0; i < count; i++) mDescriptionLines[i] = new QuillmossString();
    mDescriptionLinesTotal = count;
}

// The one range check the line methods rely on. With three lines it accepts 0 to 2; with none it
// refuses everything, so the null array is never read.
QuillmossString* AdvCombatEffectTargetPack::GetDescriptionLine(int line)
{
    if(line < 0 || line >= mDescriptionLinesTotal) return nullptr;
    return mDescriptionLines[line];
}

void AdvCombatEffectTargetPack::SetDescriptionText(int line, const char* text)
{
    QuillmossString* string = GetDescriptionLine(line);
    // The text goes in as an argument, not as the format, so a percent sign in it is kept
    // literally. Null text empties the line.
    if(string) string->SetString("%s", text ? text : "");
}

void AdvCombatEffectTargetPack::AllocateDescriptionImages(int line, int count)
{
    QuillmossString* string = GetDescriptionLine(line);
    if(string) string->AllocateImages(count);
}

void AdvCombatEffectTargetPack::SetDescriptionImage(int line, int slot, float yOffset, const char* path)
{
    QuillmossString* string = GetDescriptionLine(line);
    if(string) string->SetImageS(slot, yOffset, path);
}

void AdvCombatEffectTargetPack::CrossloadImages(int line)
{
    QuillmossString* string = GetDescriptionLine(line);
    if(string) string->CrossreferenceImages();
}

// ---- The effect --------------------------------------------------------------------------------
AdvCombatEffect::EntityLookup AdvCombatEffect::xrEntityLookup = &AdvCombatEffect::LookUpInCombat;

// The default lookup. Outside a combat it finds nobody, so no target can be added through it.
AdvCombatEntity* AdvCombatEffect::LookUpInCombat(uint32_t id)
{
    AdvCombat* combat = AdvCombat::Fetch();
    return combat ? combat->GetEntityByID(id) : nullptr;
}

AdvCombatEffect::AdvCombatEffect() : mTargetList(new AmberLinkedList(true)), mTags(advcombat::CreateTagList())
{
    mType = kTypeAdvCombatEffect;
    ResetString(mInternalName, "Effect");
    ResetString(mDisplayName, "Effect");
}

// Frees what the effect owns, including the target records. It does not take statistics back, so
// UnApplyStatsToTargets has to be called beforehand where that is wanted.
AdvCombatEffect::~AdvCombatEffect()
{
    free(mInternalName);
    free(mDisplayName);
    free(mScriptPath);
    delete mTargetList;
    delete mTags;
}

// Until a path is set, applying and taking back statistics do nothing.
void AdvCombatEffect::SetScriptPath(const char* path) { ResetString(mScriptPath, path); }

// An id that finds nobody clears an earlier originator.
void AdvCombatEffect::SetOriginatorByID(uint32_t id) { rOriginator = xrEntityLookup ? xrEntityLookup(id) : nullptr; }

void AdvCombatEffect::AddTargetByID(uint32_t id)
{
    AdvCombatEntity* entity = xrEntityLookup ? xrEntityLookup(id) : nullptr;
    // Refusing a repeated id keeps one record per combatant, so the script runs once for it and
    // GetTargetPackByID has a single match.
    if(!entity || IsIDOnTargetList(id)) return;
    SetMemoryData(__FILE__, __LINE__);
    AdvCombatEffectTargetPack* record =
        reinterpret_cast<AdvCombatEffectTargetPack*>(quilmemoryalloc(sizeof(AdvCombatEffectTargetPack)));
    if(!record) return;
    record->Initialize();
    record->mTargetID = id;
    record->rTarget = entity;
    // The list gets DeleteThis along with the record, because a plain delete would not suit this
    // memory. All records share the name "X" and are told apart by id.
    mTargetList->AddElementAsTail("X", record, &AdvCombatEffectTargetPack::DeleteThis);
}

bool AdvCombatEffect::IsIDOnTargetList(uint32_t id) { return GetTargetPackByID(id) != nullptr; }

AdvCombatEffectTargetPack* AdvCombatEffect::GetTargetPackByID(uint32_t id)
{
    for(int i = 0; i < mTargetList->GetListSize(); i++)
    {
        auto* record = static_cast<AdvCombatEffectTargetPack*>(mTargetList->GetElementBySlot(i));
        if(record && record->mTargetID == id) return record;
    }
    return nullptr;
}

// Null means the id is not a target of this effect.
QuillmossString* AdvCombatEffect::GetStringByTargetID(uint32_t id)
{
    AdvCombatEffectTargetPack* record = GetTargetPackByID(id);
    return record ? record->mShortText : nullptr;
}

void AdvCombatEffect::SetFrontImage(const char* path) { rFrontImage = LookUpImage(path); }
void AdvCombatEffect::SetFrameImage(const char* path) { rFrameImage = LookUpImage(path); }
void AdvCombatEffect::SetBackImage(const char* path) { rBackImage = LookUpImage(path); }

void AdvCombatEffect::AddTag(const char* name) { advcombat::AddTag(mTags, name); }
void AdvCombatEffect::RemoveTag(const char* name) { advcombat::RemoveTag(mTags, name); }
int AdvCombatEffect::GetTagCount(const char* name) { return advcombat::GetTagCount(mTags, name); }

void AdvCombatEffect::ApplyStatsToTargets() { RunStatsScript(advcombat::cxEffectApplyStats); }
void AdvCombatEffect::UnApplyStatsToTargets() { RunStatsScript(advcombat::cxEffectUnapplyStats); }

void AdvCombatEffect::RunStatsScript(double code)
{
    // Both early returns come before the push, so the active entity stack stays balanced.
    if(!mScriptPath) return;
    LuaManager* lua = LuaManager::Fetch();
    DataLibrary* library = DataLibrary::Fetch();
    if(!lua) return;
    // Makes this effect the active entity while its script runs; the pop after the loop restores
    // the previous one.
    if(library) library->PushActiveEntity(this);
    // The list is read by slot at every step, so records a script adds are
    // reached too; a copy of the path survives a script that replaces it.
    char* path = nullptr;
    ResetString(path, mScriptPath);
    for(int i = 0; i < mTargetList->GetListSize(); i++)
    {
        auto* record = static_cast<AdvCombatEffectTargetPack*>(mTargetList->GetElementBySlot(i));
        if(!record) continue;
        // The id is copied before the script runs and the record is looked up again afterwards,
        // since the script may change the list and leave the old pointer dangling.
        uint32_t id = record->mTargetID;
        lua->ExecuteLuaFile(path, 2, "N", code, "N", static_cast<double>(id));
        record = GetTargetPackByID(id);
        // Recomputed right after its own script run, so the next target's script already sees this
        // one's new statistics.
        if(record && record->rTarget) record->rTarget->ComputeStatistics();
    }
    free(path);
    if(library) library->PopActiveEntity();
}
