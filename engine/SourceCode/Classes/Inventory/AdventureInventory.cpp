#include "Classes/Inventory/AdventureInventory.h"

#include "Managers/Game/MapManager.h"

AdventureInventory* AdventureInventory::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetAdventureInventory() : nullptr;
}
