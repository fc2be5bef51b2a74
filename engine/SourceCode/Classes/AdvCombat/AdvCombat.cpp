#include "Classes/AdvCombat/AdvCombat.h"

#include "Managers/Game/MapManager.h"

AdvCombat* AdvCombat::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetAdventureCombat() : nullptr;
}
