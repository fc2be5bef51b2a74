// The endings of a battle. The victory, defeat, retreat and surrender
// sequences with their rewards are drawn and paid out by the resolution
// screens, which are not part of the controller; the controller only starts
// a sequence and answers whether a side is beaten.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

void AdvCombat::BeginResolutionSequence(int sequence)
{
    if(sequence < ADVCOMBAT_RESOLUTION_NONE || sequence > ADVCOMBAT_RESOLUTION_SURRENDER)
        sequence = ADVCOMBAT_RESOLUTION_NONE;
    mResolution.mResolutionSequence = sequence;
    mResolution.mResolutionTimer = 0;
    mResolution.mResolutionStage = 0;
}

// The resolution screens run the sequence; until they exist it holds.
void AdvCombat::UpdateResolution() {}

bool AdvCombat::IsPlayerDefeated()
{
    for(int i = 0; i < mParty.mrCombatParty.GetListSize(); i++)
    {
        AdvCombatEntity* member = static_cast<AdvCombatEntity*>(mParty.mrCombatParty.GetElementBySlot(i));
        if(!member->IsDefeated()) return false;
    }
    return true;
}

bool AdvCombat::IsEnemyDefeated() { return mEnemies.mrEnemyCombatParty.GetListSize() == 0; }
