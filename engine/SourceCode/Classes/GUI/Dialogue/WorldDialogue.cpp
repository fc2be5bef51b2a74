#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Managers/Game/MapManager.h"

WorldDialogue* WorldDialogue::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    return maps ? maps->GetWorldDialogue() : nullptr;
}
