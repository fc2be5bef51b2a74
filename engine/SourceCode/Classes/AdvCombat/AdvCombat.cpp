/*
 * Keeps the state of a turn-based battle and the lists of who takes part in it. Two rosters, party
 * and enemy, own the entities, while the active party, combat party and enemy groups merely refer
 * to them, so an entity changes group without being created or deleted. Reinitialize wipes the
 * previous battle, copies the active party into the combat party, and starts combat music after
 * noting where the field music stood; ResumeMusic uses those notes to hand back. Effects name
 * their targets by ID, and the ID lookup through both rosters ties them to entities.
 */
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatAnimation/AdvCombatAnimation.h"
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Storage/AliasStorage.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/AudioPackage.h"
#include "Managers/System/ControlManager.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
// Reinitialize adds this path to the data library and CleanDataLibrary purges it, so both must go
// on using the same string.
const char* const cxCombatVariablesPath = "Root/Variables/Combat/";

// Returns a heap object that the caller has to delete; Disassemble does so for those held in
// mBuiltIns.
AdvCombatAbility* MakeSystemAbility(const char* name)
{
    AdvCombatAbility* ability = new AdvCombatAbility();
    ability->SetInternalName(name);
    ability->SetScriptResponse(0, true);
    ability->SetScriptResponse(12, true);
    return ability;
}
}

// ---- Records ---------------------------------------------------------------------------------
void CombatEventPack::DeleteThis(void* pack)
{
    // The record is released with free, so it has to come from malloc and no destructor runs. That
    // is why the target cluster it holds must be deleted by hand first.
    if(!pack) return;
    CombatEventPack* event = static_cast<CombatEventPack*>(pack);
    TargetCluster::DeleteThis(event->mTargets);
    free(event);
}

// Used where an untyped deletion callback is wanted, hence the void pointer. The text belongs to
// the pack and goes first, because its address is lost once the pack is freed.
void ApplicationPack::DeleteThis(void* pack)
{
    if(!pack) return;
    ApplicationPack* application = static_cast<ApplicationPack*>(pack);
    free(application->mText);
    free(application);
}

// Same ownership as ApplicationPack: the pack owns its text, both come from malloc, and a null
// pack is ignored.
void CombatTextPack::DeleteThis(void* pack)
{
    if(!pack) return;
    CombatTextPack* text = static_cast<CombatTextPack*>(pack);
    free(text->mText);
    free(text);
}

// Sort callback giving ascending priority: 3 against 5 yields -2, so the 3 goes ahead, and equal
// priorities yield 0. Both arguments are taken as pointers to the packs themselves, not as
// pointers to list slots holding them.
int CompareCombatEventPacks(const void* a, const void* b)
{
    const CombatEventPack* first = static_cast<const CombatEventPack*>(a);
    const CombatEventPack* second = static_cast<const CombatEventPack*>(b);
    return first->mPriority - second->mPriority;
}

// ---- Creation --------------------------------------------------------------------------------
AdvCombat::AdvCombat() { Initialize(); }

AdvCombat::~AdvCombat() { Disassemble(); }

// Every field starts where it is declared; this stores the type code.
void AdvCombat::Initialize() { mType = kTypeAdvCombat; }

// The struct carries raw pointers, so whoever stores the result also takes over deleting the three
// abilities and the alias storage.
CombatBuiltIns AdvCombat::MakeBuiltIns()
{
    CombatBuiltIns parts;
    parts.mSysAbilityPassTurn = MakeSystemAbility("System|PassTurn");
    // Passing is executed with no target cluster: it must not need one, or
    // an AI turn that queues nothing would stall the battle for ever.
    parts.mSysAbilityPassTurn->SetNeedsTarget(false);
    parts.mSysAbilityRetreat = MakeSystemAbility("System|Retreat");
    parts.mSysAbilitySurrender = MakeSystemAbility("System|Surrender");
    parts.mEnemyAliases = new AliasStorage();
    return parts;
}

// The running battle's records back to fresh ones, in the order their lists
// may be emptied: the title's text, the queues and clusters, the texts, the
// effects (they may look combatants up), then the enemies (referring groups
// first, the registry that deletes them last).
void AdvCombat::ResetBattleRecords()
{
    // The title keeps its text as a bare heap pointer. It has to be freed before the next line
    // overwrites that pointer, or the text would leak.
    free(mTitle.mTitleText);
    mTitle = {};
    mFlow = {};
    mEvents = {};
    mApplications = {};
    mInterface = {};
    mTargeting = {};
    mPrediction = {};
    mConfirmation = {};
    mScreens = {};
    mResolution = {};
    mEffects = {};
    mEnemies = {};
    mWorld = {};
}

// Final teardown. Unlike Reinitialize, it also drops the animations, the party with its owning
// roster, the built-in abilities and the standard scripts.
void AdvCombat::Disassemble()
{
    // The battle goes before the party, because an effect being removed may still look up a party
    // member, and that needs the party roster in place.
    ResetBattleRecords();
    mAnimations = {};
    mParty = {};
    // These are plain pointers, so they are deleted one by one before the struct is reset and the
    // addresses are gone. Deleting a null pointer does nothing, so an unset one needs no test.
    delete mBuiltIns.mSysAbilityPassTurn;
    delete mBuiltIns.mSysAbilityRetreat;
    delete mBuiltIns.mSysAbilitySurrender;
    delete mBuiltIns.mEnemyAliases;
    mBuiltIns = {};
    // The addresses of the fields are listed, not their values, so the loop can set each field to
    // null after freeing it. A second pass would then free nulls, which is harmless.
    char** paths[] = {&mScripts.mStandardRetreatScript, &mScripts.mStandardDefeatScript,
                      &mScripts.mStandardVictoryScript, &mScripts.mRetreatScript,
                      &mScripts.mDefeatScript,          &mScripts.mVictoryScript,
                      &mScripts.mDefaultCombatMusic};
    for(char** path : paths)
    {
        free(*path);
        *path = nullptr;
    }
}

// Prepares a new battle. Enemies, effects and scripts meant for that battle have to be supplied
// after this call, since it discards whatever was there before.
void AdvCombat::Reinitialize()
{
    ResetBattleRecords();
    mIsCombatStartPending = true;
    // Must come after the reset, which replaces the whole of mEvents and would wipe the flag.
    mEvents.mEventNeedsStart = true;

    // The combat party is a copy of the active party's references in the same order. Moving
    // someone out of the combat party during battle therefore leaves the active party as it was.
    mParty.mrCombatParty.ClearList();
    for(int i = 0; i < mParty.mrActiveParty.GetListSize(); i++)
        mParty.mrCombatParty.AddElementAsTail(mParty.mrActiveParty.GetNameOfElementBySlot(i),
                                              mParty.mrActiveParty.GetElementBySlot(i));

    // The scripts for a single battle are dropped here, while their standard counterparts stay set
    // from one battle to the next.
    free(mScripts.mRetreatScript);
    free(mScripts.mDefeatScript);
    free(mScripts.mVictoryScript);
    mScripts.mRetreatScript = mScripts.mDefeatScript = mScripts.mVictoryScript = nullptr;

    RebuildPrompts();

    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->AddPath(cxCombatVariablesPath);

    // Passing a null pointer to %s is undefined, so unset music is printed as a literal word
    // instead.
    const char* music = mScripts.mDefaultCombatMusic;
    fprintf(stderr, "Default combat music: %s\n", music ? music : "(null)");

    // Combat music; the field music's positions are remembered for the hand-back.
    AudioManager* audio = AudioManager::Fetch();
    // Without combat music, a level or an audio manager, the current music is left alone and no
    // position is remembered.
    if(!mScripts.mDefaultCombatMusic || !AdventureLevel::Fetch() || !audio) return;
    // Three cases follow. Plain field music is replaced by the combat track. Layered music is
    // either faded out and replaced in the same way or, when the level marks combat as maximum
    // intensity, kept running with its intensity set to 100.
    if(!AdventureLevel::IsLayeringMusic())
    {
        AudioPackage* playing = audio->GetPlayingMusic();
        // The reset has emptied the list, so this position lands at index 0, where ResumeMusic
        // reads it. If nothing was playing, the list stays empty and ResumeMusic fades out
        // instead.
        if(playing) mResolution.mRememberedPositions.push_back(playing->GetPosition());
        audio->PlayMusicStartingAt(mScripts.mDefaultCombatMusic, mScripts.mCombatMusicStart);
    }
    else if(!AdventureLevel::xLayering.mIsCombatMaxIntensity)
    {
        // Has to run before the combat track starts, so that the positions read are those of the
        // field layers.
        RememberLayerTracks();
        audio->PlayMusicStartingAt(mScripts.mDefaultCombatMusic, mScripts.mCombatMusicStart);
    }
    else AdventureLevel::xLayering.mCombatIntensity = 100.0f;
}

// Runs at the start of each battle, so the images are resolved again from the control manager
// instead of being kept from the previous battle.
void AdvCombat::RebuildPrompts()
{
    struct Prompt
    {
        const char* text;
        const char* control;
        float offset;
    };
    // The order of this table is the index order of mPrompts, so moving a row changes which prompt
    // an index gives.
    static const Prompt cxPrompts[cxPromptsTotal] = {
        {"[IMG0] Accept", "Activate", 5.0f},      {"[IMG0] Cancel", "Cancel", 5.0f},
        {"[IMG0] Check Abilities", "Jump", 5.0f}, {"[IMG0] Check Effects", "Activate", 5.0f},
        {"[IMG0] Abilities", "UpLevel", 3.0f},    {"[IMG0] Change Job", "DnLevel", 3.0f},
    };
    ControlManager* controls = ControlManager::Fetch();
    for(int i = 0; i < cxPromptsTotal; i++)
    {
        // Assigning a new string to the owning pointer deletes the one from the previous battle.
        mStrings.mPrompts[i] = std::make_unique<QuillmossString>();
        mStrings.mPrompts[i]->SetString("%s", cxPrompts[i].text);
        // Each text has one image mark, [IMG0], so one image slot is enough. The slot is allocated
        // before it is filled, and the cross-reference comes last, once text and image are both in
        // place.
        mStrings.mPrompts[i]->AllocateImages(1);
        mStrings.mPrompts[i]->SetImageP(0, cxPrompts[i].offset,
                                        controls ? controls->ResolveControlImage(cxPrompts[i].control) : nullptr);
        mStrings.mPrompts[i]->CrossreferenceImages();
    }
}

// The layer tracks' positions, by the level's layer names, each track fading
// out; a name the audio manager lacks is remembered at 0.
void AdvCombat::RememberLayerTracks()
{
    AudioManager* audio = AudioManager::Fetch();
    // Positions are matched to layers by index, so leftovers from an earlier call would shift them
    // all.
    mResolution.mRememberedPositions.clear();
    for(int i = 0; i < AdventureLevel::GetRunningLayerTracks(); i++)
    {
        AudioPackage* track = audio ? audio->GetMusicPack(AdventureLevel::GetLayerName(i)) : nullptr;
        // An entry is stored even for a missing track to keep the indexes aligned. With three
        // layers and the second missing, the list might be 12.5, 0, 12.5, and RestartLayerTracks
        // still finds the third layer's position at index 2.
        mResolution.mRememberedPositions.push_back(track ? track->GetPosition() : 0.0f);
        // Comes after the position has been read, so the remembered point is where the fade began.
        if(track) track->FadeOut(15);
    }
}

void AdvCombat::RestartLayerTracks()
{
    AudioManager* audio = AudioManager::Fetch();
    if(!audio) return;
    // Walks the remembered positions, not the level's layer count, so an empty list restarts
    // nothing. Index i must still name the same layer as when RememberLayerTracks ran.
    for(size_t i = 0; i < mResolution.mRememberedPositions.size(); i++)
    {
        AudioPackage* track = audio->GetMusicPack(AdventureLevel::GetLayerName(static_cast<int>(i)));
        if(!track) continue;
        track->Stop();
        track->Play();
        track->SeekTo(mResolution.mRememberedPositions[i]);
    }
}

// The battle's track (combat or victory music) always stops here, whether or
// not field music was playing when the battle began, so it never loops on in
// the field.
void AdvCombat::ResumeMusic()
{
    // Undoes the music choice made in Reinitialize, branching on the same two layering settings.
    // If these change during a battle, the hand-back takes a different branch from the start.
    if(!AdventureLevel::Fetch()) return;
    AudioManager* audio = AudioManager::Fetch();
    if(!audio) return;
    const std::vector<float>& positions = mResolution.mRememberedPositions;
    if(!AdventureLevel::IsLayeringMusic())
    {
        // Both a remembered position and a level track are needed to resume; failing either, the
        // battle's track is just faded out.
        if(!positions.empty() && AdventureLevel::xLevelMusic)
            audio->PlayMusicStartingAt(AdventureLevel::xLevelMusic, positions[0]);
        else audio->FadeMusic(-15);
        return;
    }
    audio->FadeMusic(-15);
    if(!AdventureLevel::xLayering.mIsCombatMaxIntensity)
    {
        RestartLayerTracks();
        return;
    }
    // Replaces the 100 that Reinitialize stored for the battle. UpdateMusicLayering is called last
    // so that it works from the intensity, enemy distance and tick values set here.
    AdventureLevel::xLayering.mCombatIntensity = -1.0f;
    RestartLayerTracks();
    AdventureLevel::xLayering.mClosestEnemy = 10000.0f;
    AdventureLevel::xLayering.mLowIntensityTicks = 1;
    AdventureLevel::UpdateMusicLayering();
}

void AdvCombat::CleanDataLibrary()
{
    DataLibrary* library = DataLibrary::Fetch();
    if(library) library->Purge(cxCombatVariablesPath);
}

// ---- Queries ---------------------------------------------------------------------------------
AdvCombatEntity* AdvCombat::GetActingEntity()
{
    // The front of the turn order is whoever is acting, so changing slot 0 changes the answer here
    // and in IsEntityInvolvedInEvent.
    return static_cast<AdvCombatEntity*>(mFlow.mTurnOrder.GetElementBySlot(0));
}

// Gives an originator only while an event is firing; between events the result is null.
AdvCombatEntity* AdvCombat::GetEventOriginator()
{
    return mEvents.rFiringEvent ? mEvents.rFiringEvent->rOriginator : nullptr;
}

// An ID of 0 means no entity and is refused before the search. Both rosters are searched, not the
// groups, so benched members, defeated enemies and waiting reinforcements are found too.
AdvCombatEntity* AdvCombat::FindRegistered(uint32_t id)
{
    if(id == 0) return nullptr;
    for(int i = 0; i < mParty.mPartyRoster.GetListSize(); i++)
    {
        AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(mParty.mPartyRoster.GetElementBySlot(i));
        if(entity && entity->GetID() == id) return entity;
    }
    for(int i = 0; i < mEnemies.mEnemyRoster.GetListSize(); i++)
    {
        AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(mEnemies.mEnemyRoster.GetElementBySlot(i));
        if(entity && entity->GetID() == id) return entity;
    }
    return nullptr;
}

AdvCombatEntity* AdvCombat::GetEntityByID(uint32_t id) { return FindRegistered(id); }

bool AdvCombat::IsEntityInList(AdvCombatEntity* entity, AmberLinkedList* list)
{
    return entity && list && list->IsElementOnList(entity);
}

// The groups are tried in a fixed order and the first match wins. An unknown ID gives the same
// result as a registered entity that stands in no group, such as a party member left out of the
// battle.
int AdvCombat::GetPartyGroupingID(uint32_t id)
{
    AdvCombatEntity* entity = GetEntityByID(id);
    if(!entity) return ADVCOMBAT_GROUP_NONE;
    if(IsEntityInList(entity, &mParty.mrCombatParty)) return ADVCOMBAT_GROUP_PARTY;
    if(IsEntityInList(entity, &mEnemies.mrEnemyCombatParty)) return ADVCOMBAT_GROUP_ENEMIES;
    if(IsEntityInList(entity, &mEnemies.mrEnemyReinforcements)) return ADVCOMBAT_GROUP_REINFORCEMENTS;
    if(IsEntityInList(entity, &mEnemies.mrEnemyGraveyard)) return ADVCOMBAT_GROUP_DEFEATED;
    return ADVCOMBAT_GROUP_NONE;
}

bool AdvCombat::IsEntityInvolvedInEvent(AdvCombatEntity* entity, CombatEventPack* event)
{
    if(!entity || !event) return false;
    // The acting entity counts as involved in whatever event is passed, even when it is neither
    // the originator nor a target.
    if(entity == GetActingEntity() || entity == event->rOriginator) return true;
    return event->mTargets && event->mTargets->IsElementInCluster(entity);
}

bool AdvCombat::IsAnyoneMoving()
{
    // Uses the whole enemy roster, not the fighting group, so an enemy already moved to the
    // graveyard still counts while its knockout is playing.
    AmberLinkedList* lists[] = {&mParty.mrCombatParty, &mEnemies.mEnemyRoster};
    for(AmberLinkedList* list : lists)
    {
        for(int i = 0; i < list->GetListSize(); i++)
        {
            AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(i));
            if(entity && (entity->IsMoving() || entity->IsKnockingOut())) return true;
        }
    }
    return false;
}

bool AdvCombat::CheckKnockouts()
{
    bool any = false;
    AmberLinkedList* lists[] = {&mParty.mrCombatParty, &mEnemies.mrEnemyCombatParty};
    for(AmberLinkedList* list : lists)
    {
        for(int i = 0; i < list->GetListSize(); i++)
        {
            AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(i));
            // The loop does not stop at the first hit, so several combatants can begin their
            // knockouts in the same call. They stay in their groups here; moving them is left to
            // the caller.
            if(entity && entity->CheckKnockout())
            {
                entity->BeginKnockout();
                any = true;
            }
        }
    }
    return any;
}

// ---- Party and roster --------------------------------------------------------------------------
int AdvCombat::GetRosterCount() { return mParty.mPartyRoster.GetListSize(); }
int AdvCombat::GetActivePartyCount() { return mParty.mrActiveParty.GetListSize(); }
int AdvCombat::GetCombatPartyCount() { return mParty.mrCombatParty.GetListSize(); }
AdvCombatEntity* AdvCombat::GetRosterMemberI(int slot)
{
    return static_cast<AdvCombatEntity*>(mParty.mPartyRoster.GetElementBySlot(slot));
}
AdvCombatEntity* AdvCombat::GetRosterMemberS(const char* name)
{
    return name ? static_cast<AdvCombatEntity*>(mParty.mPartyRoster.GetElementByName(name)) : nullptr;
}
AdvCombatEntity* AdvCombat::GetActiveMemberI(int slot)
{
    return static_cast<AdvCombatEntity*>(mParty.mrActiveParty.GetElementBySlot(slot));
}
AdvCombatEntity* AdvCombat::GetActiveMemberS(const char* name)
{
    return name ? static_cast<AdvCombatEntity*>(mParty.mrActiveParty.GetElementByName(name)) : nullptr;
}
AdvCombatEntity* AdvCombat::GetCombatMemberI(int slot)
{
    return static_cast<AdvCombatEntity*>(mParty.mrCombatParty.GetElementBySlot(slot));
}
AdvCombatEntity* AdvCombat::GetCombatMemberS(const char* name)
{
    return name ? static_cast<AdvCombatEntity*>(mParty.mrCombatParty.GetElementByName(name)) : nullptr;
}
// Tests the combat party, so a roster or active member who is not in this battle gives false.
bool AdvCombat::IsEntityInPlayerParty(void* entity) { return entity && mParty.mrCombatParty.IsElementOnList(entity); }
bool AdvCombat::DoesPartyMemberExist(const char* name) { return name && mParty.mPartyRoster.GetElementByName(name); }

void AdvCombat::RegisterPartyMember(const char* name, AdvCombatEntity* entity)
{
    if(!name || !entity) return;
    // The deletion function makes the roster the owner. The active and combat parties add the same
    // pointer without one, so clearing them deletes nobody.
    mParty.mPartyRoster.AddElementAsTail(name, entity, &RootObject::DeleteThis);
}

void AdvCombat::SetPartyBySlot(int slot, const char* name)
{
    // An unknown or null name finds nothing and leaves the slot as it was. The combat party is not
    // touched; it picks up the change at the next Reinitialize.
    AdvCombatEntity* entity = GetRosterMemberS(name);
    if(!entity) return;
    mParty.mrActiveParty.AddElementInSlot(name, entity, slot);
}

void AdvCombat::PushPartyMember(const char* name)
{
    DataLibrary* library = DataLibrary::Fetch();
    if(!library) return;
    AdvCombatEntity* entity = GetRosterMemberS(name);
    // An unknown name still makes a push, through the overload without arguments, so each call
    // pushes once whenever the library exists.
    if(entity) library->PushActiveEntity(static_cast<RootObject*>(entity));
    else library->PushActiveEntity();
}

void AdvCombat::ClearParty()
{
    // Removes references only. The members live on in the roster and can be placed again by name
    // with SetPartyBySlot.
    mParty.mrActiveParty.ClearList();
    mParty.mrCombatParty.ClearList();
}

void AdvCombat::FullRestoreParty()
{
    for(int i = 0; i < mParty.mrActiveParty.GetListSize(); i++)
        static_cast<AdvCombatEntity*>(mParty.mrActiveParty.GetElementBySlot(i))->FullRestore();
}

// Each charge of the bag restores as much health as its potency (never less
// than one point). A member's heal takes whole charges, rounded up, and never
// lifts health past the maximum; the whole party is healed in order while
// charges last. Charges are spent only on health actually restored.
bool AdvCombat::HealFromDoctorBag(int index)
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    const int count = GetActivePartyCount();
    // An index of -1 means the whole active party; anything lower, or past the last member, is
    // refused. With an empty party, -1 is accepted but the loop has nothing to visit and the
    // result is false.
    if(!inventory || index < -1 || index >= count) return false;
    const double potency = inventory->GetDoctorBagPotency() < 1.0f ? 1.0 : inventory->GetDoctorBagPotency();
    long long charges = inventory->GetDoctorBagCharges();
    bool healed = false;
    const int first = index < 0 ? 0 : index;
    const int last = index < 0 ? count - 1 : index;
    for(int i = first; i <= last && charges > 0; i++)
    {
        AdvCombatEntity* member = GetActiveMemberI(i);
        if(!member) continue;
        // Widened before subtracting so that the difference cannot overflow. A member at or above
        // maximum health is skipped and costs nothing.
        const long long missing = static_cast<long long>(member->GetStatistic(STATS_HPMAX)) - member->GetHealth();
        if(missing <= 0) continue;
        // With 60 health missing and a potency of 25, 60 / 25 = 2.4 rounds up to 3 charges. The
        // tiny subtraction keeps a quotient that should be whole, but lands a hair above it
        // through floating-point error, from costing an extra charge.
        long long spent = static_cast<long long>(std::ceil(static_cast<double>(missing) / potency - 1e-9));
        if(spent > charges) spent = charges;
        // Continuing that example, 3 charges are worth 75 and are cut to the missing 60 below.
        // With just 2 charges left, 50 is restored. The tiny addition stops the cast from losing a
        // point when the product falls just short of a whole number.
        long long restored = static_cast<long long>(static_cast<double>(spent) * potency + 1e-9);
        if(restored > missing) restored = missing;
        if(restored <= 0) continue;
        member->SetHealth(member->GetHealth() + static_cast<int>(restored));
        charges -= spent;
        healed = true;
    }
    // The bag is written back once, after the loop, and left untouched if nobody was healed.
    // Spending is capped at what remains, so the count cannot go below zero.
    if(healed) inventory->SetDoctorBagCharges(static_cast<int>(charges));
    return healed;
}

void AdvCombat::FullRestoreRoster()
{
    for(int i = 0; i < mParty.mPartyRoster.GetListSize(); i++)
        static_cast<AdvCombatEntity*>(mParty.mPartyRoster.GetElementBySlot(i))->FullRestore();
}

void AdvCombat::MoveEntityToPartyGroup(uint32_t id, int group)
{
    AdvCombatEntity* entity = GetEntityByID(id);
    if(!entity) return;
    // The name is taken from whichever roster owns the entity, so it keeps the same name in its
    // new group.
    const char* name = nullptr;
    int slot = mParty.mPartyRoster.GetSlotOfElementByPtr(entity);
    if(slot >= 0) name = mParty.mPartyRoster.GetNameOfElementBySlot(slot);
    else
    {
        slot = mEnemies.mEnemyRoster.GetSlotOfElementByPtr(entity);
        if(slot >= 0) name = mEnemies.mEnemyRoster.GetNameOfElementBySlot(slot);
    }
    // Leaving all four groups before joining one keeps an entity from being in two at once.
    // Ownership stays with the roster, so these removals delete nothing.
    mParty.mrCombatParty.RemoveElementP(entity);
    mEnemies.mrEnemyCombatParty.RemoveElementP(entity);
    mEnemies.mrEnemyReinforcements.RemoveElementP(entity);
    mEnemies.mrEnemyGraveyard.RemoveElementP(entity);
    if(!name) name = "X";
    switch(group)
    {
    case ADVCOMBAT_GROUP_PARTY: mParty.mrCombatParty.AddElementAsTail(name, entity); break;
    case ADVCOMBAT_GROUP_ENEMIES: mEnemies.mrEnemyCombatParty.AddElementAsTail(name, entity); break;
    case ADVCOMBAT_GROUP_DEFEATED: mEnemies.mrEnemyGraveyard.AddElementAsTail(name, entity); break;
    case ADVCOMBAT_GROUP_REINFORCEMENTS: mEnemies.mrEnemyReinforcements.AddElementAsTail(name, entity); break;
    // An unlisted group, ADVCOMBAT_GROUP_NONE included, leaves the entity in no group, though
    // still registered and still found by ID.
    default: break;
    }
}

// ---- Enemies ---------------------------------------------------------------------------------
void AdvCombat::RegisterEnemy(const char* name, AdvCombatEntity* entity, int turns)
{
    if(!name || !entity) return;
    // The enemy roster owns the entity from here on; the group it joins below holds a plain
    // reference.
    mEnemies.mEnemyRoster.AddElementAsTail(name, entity, &RootObject::DeleteThis);
    // A positive count puts the enemy among the reinforcements with that many turns to wait. Zero
    // or less puts it straight into the fight, and its count is stored as 0.
    if(turns > 0)
    {
        entity->SetReinforcementTurns(turns);
        mEnemies.mrEnemyReinforcements.AddElementAsTail(name, entity);
    }
    else
    {
        entity->SetReinforcementTurns(0);
        mEnemies.mrEnemyCombatParty.AddElementAsTail(name, entity);
    }
}

// ---- Effects ---------------------------------------------------------------------------------
void AdvCombat::RegisterEffect(AdvCombatEffect* effect)
{
    // The list deletes its effects, so adding the same one twice would delete it twice.
    if(!effect || mEffects.mEffectList.IsElementOnList(effect)) return;
    mEffects.mEffectList.AddElementAsTail("X", effect, &RootObject::DeleteThis);
    mEffects.mEffectReferencesStale = true;
}

// Refreshes the effect list that each entity keeps. The work is done only after the stale flag has
// been raised, so a change to effects or their targets shows up here only if that flag is set.
void AdvCombat::RebuildEffectReferences()
{
    if(!mEffects.mEffectReferencesStale) return;
    mEffects.mEffectReferencesStale = false;
    AmberLinkedList* lists[] = {&mParty.mPartyRoster, &mEnemies.mEnemyRoster};
    // Both rosters are cleared before any effect is added back; otherwise the old entries would
    // remain and be doubled.
    for(AmberLinkedList* list : lists)
        for(int i = 0; i < list->GetListSize(); i++)
        {
            AdvCombatEntity* entity = static_cast<AdvCombatEntity*>(list->GetElementBySlot(i));
            if(entity && entity->GetEffectRenderList()) entity->GetEffectRenderList()->ClearList();
        }
    for(int i = 0; i < mEffects.mEffectList.GetListSize(); i++)
    {
        AdvCombatEffect* effect = static_cast<AdvCombatEffect*>(mEffects.mEffectList.GetElementBySlot(i));
        AmberLinkedList* targets = effect->GetTargetList();
        for(int t = 0; targets && t < targets->GetListSize(); t++)
        {
            auto* pack = static_cast<AdvCombatEffectTargetPack*>(targets->GetElementBySlot(t));
            // Targets are stored by ID and resolved at this point, so an entity that is no longer
            // registered is skipped without following an old pointer.
            AdvCombatEntity* entity = pack ? GetEntityByID(pack->mTargetID) : nullptr;
            if(entity && entity->GetEffectRenderList()) entity->GetEffectRenderList()->AddElementAsTail("X", effect);
        }
    }
}

// Searches the effects directly, so the result does not depend on the stale flag or on the
// entities' own lists. The caller receives a new list and must delete it; it is empty, not null,
// when the entity is null or unaffected. An effect appears once per matching target pack.
AmberLinkedList* AdvCombat::GetEffectsReferencing(AdvCombatEntity* entity)
{
    AmberLinkedList* result = new AmberLinkedList(false);
    if(!entity) return result;
    for(int i = 0; i < mEffects.mEffectList.GetListSize(); i++)
    {
        AdvCombatEffect* effect = static_cast<AdvCombatEffect*>(mEffects.mEffectList.GetElementBySlot(i));
        AmberLinkedList* targets = effect->GetTargetList();
        for(int t = 0; targets && t < targets->GetListSize(); t++)
        {
            auto* pack = static_cast<AdvCombatEffectTargetPack*>(targets->GetElementBySlot(t));
            if(pack && GetEntityByID(pack->mTargetID) == entity) result->AddElementAsTail("X", effect);
        }
    }
    return result;
}

// ---- Scripts and music -------------------------------------------------------------------------
void AdvCombat::ClearOwnedString(char*& field, const char* value)
{
    // The old text is freed before the new value is read, so value must not point at the field's
    // own current string. Setting the field to null first means ResetString never sees the freed
    // address, and a null value simply clears the field.
    free(field);
    field = nullptr;
    if(value) ResetString(field, value);
}
void AdvCombat::SetStandardRetreatScript(const char* path) { ClearOwnedString(mScripts.mStandardRetreatScript, path); }
void AdvCombat::SetStandardDefeatScript(const char* path) { ClearOwnedString(mScripts.mStandardDefeatScript, path); }
void AdvCombat::SetStandardVictoryScript(const char* path) { ClearOwnedString(mScripts.mStandardVictoryScript, path); }
// This and the next two setters hold for one battle: Reinitialize clears them, so they have to be
// called after it.
void AdvCombat::SetRetreatScript(const char* path) { ClearOwnedString(mScripts.mRetreatScript, path); }
void AdvCombat::SetDefeatScript(const char* path) { ClearOwnedString(mScripts.mDefeatScript, path); }
void AdvCombat::SetVictoryScript(const char* path) { ClearOwnedString(mScripts.mVictoryScript, path); }
// Only stores the choice. The track and its start position are used the next time Reinitialize
// starts combat music, and a null name makes it leave the field music playing.
void AdvCombat::SetDefaultCombatMusic(const char* name, float start)
{
    ClearOwnedString(mScripts.mDefaultCombatMusic, name);
    mScripts.mCombatMusicStart = start;
}
