// The endings of a battle: the defeat tests, the victory with its counted-up
// tally of rewards, and the defeat, surrender and retreat sequences. Every
// sequence ends by running the battle's ending script and handing control
// and music back to the level. (The drawing is in the combat screen.)
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cstdio>
#include <cstdlib>

namespace
{
// The response-script index of a battle's end.
constexpr int cxResponseCombatEnd = 6;

// Does not look up its place again after a call, unlike the walk that runs response scripts, so
// act must not add or remove entries of this list.
template <class F>
void ForEachMember(AmberLinkedList& list, F&& act)
{
    for(int i = 0; i < list.GetListSize(); i++)
    {
        AdvCombatEntity* member = static_cast<AdvCombatEntity*>(list.GetElementBySlot(i));
        if(member) act(member);
    }
}

void PlaySound(const char* name)
{
    AudioManager* audio = AudioManager::Fetch();
    if(audio) audio->PlaySound(name);
}
}

// A value outside the known range becomes NONE, for which UpdateResolution does nothing. Timer and
// stage go back to 0 together because the sequences recognise their first tick by these zeros.
void AdvCombat::BeginResolutionSequence(int sequence)
{
    if(sequence < ADVCOMBAT_RESOLUTION_NONE || sequence > ADVCOMBAT_RESOLUTION_SURRENDER)
        sequence = ADVCOMBAT_RESOLUTION_NONE;
    mResolution.mResolutionSequence = sequence;
    mResolution.mResolutionTimer = 0;
    mResolution.mResolutionStage = 0;
}

// An empty combat party counts as defeated, because the loop then finds no one standing.
bool AdvCombat::IsPlayerDefeated()
{
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* member = static_cast<AdvCombatEntity*>(mParty.mrCombatParty.GetElementBySlot(i));
        if(!member->IsDefeated()) return false;
    }
    return true;
}

// Goes by the list alone, so a beaten enemy still counts until it is taken out of the combat
// party.
bool AdvCombat::IsEnemyDefeated() { return mEnemies.mrEnemyCombatParty.GetListSize() == 0; }

// ---- Awards ----------------------------------------------------------------------------------------

void AdvCombat::AwardXP(int amount)
{
    // The tally pays experience in pieces, so this can run many times in one victory. The mark is
    // raised here but never lowered, so a level gained from an early piece stays marked;
    // StartVictory lowers it beforehand.
    ForEachMember(mParty.mrActiveParty, [amount](AdvCombatEntity* member) {
        int level = member->GetLevel();
        member->SetXP(member->GetXP() + amount);
        if(member->GetLevel() > level) member->SetLevelledUp(true);
    });
}

void AdvCombat::AwardJP(int amount)
{
    ForEachMember(mParty.mrActiveParty, [amount](AdvCombatEntity* member) { member->GainJP(amount); });
}

void AdvCombat::AwardPlatina(int amount)
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(inventory) inventory->SetPlatina(inventory->GetPlatina() + amount);
}

void AdvCombat::AwardDoctorBag(int amount)
{
    AdventureInventory* inventory = AdventureInventory::Fetch();
    if(inventory) inventory->SetDoctorBagCharges(inventory->GetDoctorBagCharges() + amount);
}

// shown is how many drops already have a pack and due how many should have one by now: 1 and 3
// handle slots 1 and 2. A failure part way returns false but keeps the packs already added. The
// caller passes the list size as shown, so the next try resumes at the drop that failed.
bool AdvCombat::AwardItems(int shown, int due)
{
    if(due <= shown || !AdventureLevel::xItemListPath) return false;
    LuaManager* lua = LuaManager::Fetch();
    AdventureInventory* inventory = AdventureInventory::Fetch();
    for(int i = shown; i < due; i++)
    {
        const char* name = mResolution.mVictoryDrops.GetNameOfElementBySlot(i);
        const char* itemName = static_cast<const char*>(mResolution.mVictoryDrops.GetElementBySlot(i));
        if(!name || !itemName) return false;
        SetMemoryData(__FILE__, __LINE__);
        AdvVictoryItemPack* pack = reinterpret_cast<AdvVictoryItemPack*>(quilmemoryalloc(sizeof(AdvVictoryItemPack)));
        if(!pack) return false;
        pack->Initialize();
        pack->rItemName = itemName;
        // The script runs before the inventory is searched, so that an item it puts there can
        // supply the icon.
        if(lua) lua->ExecuteLuaFile(AdventureLevel::xItemListPath, 1, "S", itemName);
        AdventureItem* item = inventory ? inventory->GetItem(itemName) : nullptr;
        if(item) pack->rIcon = item->GetIconImage();
        mResolution.mVictoryItemDisplays.AddElementAsTail("X", pack, &FreeThis);
    }
    PlaySound("World|TakeItem");
    return true;
}

// A turn loop that found no one to act ten times over ends the battle with
// the victory sequence; it is a fault, so it is reported as one, on standard
// error and in the error log, naming who was still standing.
void AdvCombat::ReportJammedBattle()
{
    char line[256];
    snprintf(line, sizeof(line),
             "AdvCombat: error, the battle ended without a winner (no one could act for 10 turns; "
             "%d in the party, %d enemies fighting).\n",
             mParty.mrCombatParty.GetListSize(), mEnemies.mrEnemyCombatParty.GetListSize());
    fputs(line, stderr);
    AppendErrorLogLine(line);
}

// ---- The sequences ---------------------------------------------------------------------------------

void AdvCombat::UpdateResolution()
{
    switch(mResolution.mResolutionSequence)
    {
    case ADVCOMBAT_RESOLUTION_VICTORY: UpdateVictory(); break;
    case ADVCOMBAT_RESOLUTION_DEFEAT:
    case ADVCOMBAT_RESOLUTION_SURRENDER:
        UpdateLoss(advcombat::cxDefeatTicks, mScripts.mDefeatScript, mScripts.mStandardDefeatScript);
        break;
    case ADVCOMBAT_RESOLUTION_RETREAT:
        UpdateLoss(advcombat::cxRetreatTicks, mScripts.mRetreatScript, mScripts.mStandardRetreatScript);
        break;
    default: break;
    }
}

// Each call is one tick. Stages 0 to 2 last 42, 30 and 30 ticks, stage 3 is the tally, stage 4
// lasts 30 and stage 5 ends the battle. The two tests ahead of the table lookup keep stage 3,
// listed with length 0, and stage 5, past the table's end, away from it.
void AdvCombat::UpdateVictory()
{
    CombatResolution& r = mResolution;
    // Runs in every stage, so an item that appears late in the tally goes on fading in afterwards.
    for(int i = 0; i < r.mVictoryItemDisplays.GetListSize(); i++)
    {
        AdvVictoryItemPack* pack = static_cast<AdvVictoryItemPack*>(r.mVictoryItemDisplays.GetElementBySlot(i));
        if(pack->mDisplayTimer < advcombat::cxVictoryItemFadeTicks) pack->mDisplayTimer++;
    }
    // The timer goes up to 1 further down in the same call, so the opening work is not repeated on
    // the next tick.
    if(r.mResolutionStage == 0 && r.mResolutionTimer == 0) StartVictory();

    if(r.mResolutionStage == advcombat::cxVictoryStageTally) UpdateTally();
    else if(r.mResolutionStage >= advcombat::cxVictoryStageEnd) EndVictory();
    else
    {
        r.mResolutionTimer++;
        if(r.mResolutionTimer >= advcombat::cxVictoryStageTicks[r.mResolutionStage])
        {
            r.mResolutionStage++;
            r.mResolutionTimer = 0;
        }
    }
}

void AdvCombat::StartVictory()
{
    CombatResolution& r = mResolution;
    // The layer tracks have to be remembered before StopAllMusic below ends them.
    if(AdventureLevel::Fetch() && AdventureLevel::IsLayeringMusic() && AdventureLevel::xLayering.mIsCombatMaxIntensity)
        RememberLayerTracks();
    AudioManager* audio = AudioManager::Fetch();
    if(audio)
    {
        audio->StopAllMusic();
        audio->PlayMusicNoFade("CombatVictory");
    }
    // The scripts run before the rewards are added up, so what they change in the graveyard or in
    // an enemy's rewards still counts.
    RunAllResponseScripts(cxResponseCombatEnd);
    ForEachMember(mParty.mrActiveParty, [](AdvCombatEntity* member) { member->SetLevelledUp(false); });

    for(int i = 0; i < 4; i++) r.mRewards[ADVCOMBAT_REWARD_TOTALS + i] = 0;
    r.mVictoryItemDisplays.ClearList(); // its names are borrowed from the drops
    r.mVictoryDrops.ClearList();
    ForEachMember(mEnemies.mrEnemyGraveyard, [&r](AdvCombatEntity* enemy) {
        r.mRewards[ADVCOMBAT_REWARD_TOTALS + ADVCOMBAT_REWARD_XP] += enemy->GetRewardXP();
        r.mRewards[ADVCOMBAT_REWARD_TOTALS + ADVCOMBAT_REWARD_JP] += enemy->GetRewardJP();
        r.mRewards[ADVCOMBAT_REWARD_TOTALS + ADVCOMBAT_REWARD_PLATINA] += enemy->GetRewardPlatina();
        r.mRewards[ADVCOMBAT_REWARD_TOTALS + ADVCOMBAT_REWARD_DOCTOR] += enemy->GetRewardDoctor();
        AmberLinkedList* items = enemy->GetRewardList();
        // Moved, in order: each name leaves the enemy's list for the drops.
        while(items && items->GetListSize() > 0)
        {
            items->SetRandomPointerToHead();
            char* name = static_cast<char*>(items->LiberateRandomPointerEntry());
            if(name) r.mVictoryDrops.AddElementAsTail("X", name, &FreeThis);
        }
    });
    // Nothing is paid yet, so what is owed starts equal to the totals. Two enemies worth 30 and 20
    // experience give 50 in slot 4 and 50 in slot 0; the tally then lowers only slot 0.
    for(int i = 0; i < 4; i++) r.mRewards[i] = r.mRewards[ADVCOMBAT_REWARD_TOTALS + i];
}

void AdvCombat::UpdateTally()
{
    CombatResolution& r = mResolution;
    r.mResolutionTimer++;
    ControlManager* controls = ControlManager::Fetch();
    bool key = controls && controls->IsAnyKeyPressed();
    // A key at tick 45 or later closes the tally. An earlier key only moves the timer to 45, so
    // the code below pays the full share in this call and the stage waits for another call that
    // sees a key.
    if(key && r.mResolutionTimer >= advcombat::cxTallyTicks)
    {
        r.mResolutionStage++;
        r.mResolutionTimer = 0;
        return;
    }
    if(key) r.mResolutionTimer = advcombat::cxTallyTicks;

    float share = EasingFunction::Linear(static_cast<float>(r.mResolutionTimer), advcombat::cxTallyTicks);
    static const int cxOrder[4] = {ADVCOMBAT_REWARD_PLATINA, ADVCOMBAT_REWARD_DOCTOR, ADVCOMBAT_REWARD_XP,
                                   ADVCOMBAT_REWARD_JP};
    for(int slot : cxOrder)
    {
        int total = r.mRewards[ADVCOMBAT_REWARD_TOTALS + slot];
        // Pays the difference between what should be paid by now and what has been paid, so
        // rounding losses do not add up over the ticks. With a total of 100, tick 10 brings the
        // paid sum to 22 (22.2 cut down); tick 11 asks for 24, so 2 more are paid.
        int due = static_cast<int>(total * share) - (total - r.mRewards[slot]);
        if(due <= 0) continue;
        if(slot == ADVCOMBAT_REWARD_PLATINA) AwardPlatina(due);
        if(slot == ADVCOMBAT_REWARD_DOCTOR) AwardDoctorBag(due);
        if(slot == ADVCOMBAT_REWARD_XP) AwardXP(due);
        if(slot == ADVCOMBAT_REWARD_JP) AwardJP(due);
        r.mRewards[slot] -= due;
    }

    bool paidItems = false;
    // The number of packs serves as the count of drops given. With 3 drops, tick 14 yields 0.93
    // and so none, while tick 16 yields 1.07 and so the first.
    int items = static_cast<int>(r.mVictoryDrops.GetListSize() * share);
    if(items > r.mVictoryItemDisplays.GetListSize())
        paidItems = AwardItems(r.mVictoryItemDisplays.GetListSize(), items);
    // The counting sound plays on ticks 1, 5, 9 and so on up to 41, and gives way when the item
    // sound has just played.
    if(!paidItems && r.mResolutionTimer < advcombat::cxTallyTicks && r.mResolutionTimer % 4 == 1)
        PlaySound("Menu|ChangeHighlight");
}

void AdvCombat::EndVictory()
{
    LuaManager* lua = LuaManager::Fetch();
    // A victory script of the battle's own replaces the standard one rather than running as well.
    // It runs before the jobs are reverted and the battle is deactivated.
    const char* script = mScripts.mVictoryScript ? mScripts.mVictoryScript : mScripts.mStandardVictoryScript;
    if(script && lua) lua->ExecuteLuaFile(script);
    ForEachMember(mParty.mrActiveParty, [](AdvCombatEntity* member) { member->RevertToCombatStartJob(); });
    // Only actors whose turn count has run out are told to die; the others lose just their entry
    // in this list.
    for(int i = 0; i < mWorld.mWorldReferences.GetListSize(); i++)
    {
        WorldRefPack* pack = static_cast<WorldRefPack*>(mWorld.mWorldReferences.GetElementBySlot(i));
        if(pack && pack->mTurns <= 0 && pack->rActor) pack->rActor->BeginDying();
    }
    mWorld.mWorldReferences.ClearList();
    Deactivate();
    ResumeMusic();
}

// With ticks at 30, calls 1 to 30 raise the timer and call 31 ends the battle. The scripts run on
// the first call only, as that same call moves the timer off 0; this needs ticks above 0.
void AdvCombat::UpdateLoss(int ticks, const char* script, const char* standardScript)
{
    CombatResolution& r = mResolution;
    if(r.mResolutionTimer == 0) RunAllResponseScripts(cxResponseCombatEnd);
    if(r.mResolutionTimer < ticks)
    {
        r.mResolutionTimer++;
        return;
    }
    EndBattle(script, standardScript);
}

void AdvCombat::EndBattle(const char* script, const char* standardScript)
{
    LuaManager* lua = LuaManager::Fetch();
    // With neither path set no script runs, but the battle is still closed and the music resumed.
    const char* path = script ? script : standardScript;
    if(path && lua) lua->ExecuteLuaFile(path);
    Deactivate();
    ResumeMusic();
}
