#include "Classes/AdvCombat/AdvCombat.h"

#include "Managers/Game/MapManager.h"

#include <cstdlib>

AdvCombat* AdvCombat::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetAdventureCombat() : nullptr;
}

void CombatEventPack::DeleteThis(void* pack)
{
    if(!pack) return;
    CombatEventPack* event = static_cast<CombatEventPack*>(pack);
    TargetCluster::DeleteThis(event->mTargets);
    free(event);
}
