#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Managers/Game/MapManager.h"

bool BrackenholdLevel::xActorIconsMove = false;
int BrackenholdLevel::xActorMoveTicks = 15;
bool BrackenholdLevel::xAnimateDamage = false;
bool BrackenholdLevel::xShow2DUnderlays = false;
bool BrackenholdLevel::xUseSmallConsoleFont = true;
bool BrackenholdLevel::xDisableDynamicFog = false;

uint8_t BrackenholdLevel::xNextLineHasBreak = 0;

BrackenholdLevel* BrackenholdLevel::Fetch()
{
    MapManager* maps = MapManager::Fetch();
    RootLevel* level = maps ? maps->GetActiveLevel() : nullptr;
    if(!level || !level->IsOfType(kTypeBrackenholdLevel)) return nullptr;
    return dynamic_cast<BrackenholdLevel*>(level);
}
