#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

bool BrackenholdLevel::xActorIconsMove = false;
int BrackenholdLevel::xActorMoveTicks = 15;
bool BrackenholdLevel::xAnimateDamage = false;
bool BrackenholdLevel::xShow2DUnderlays = false;
bool BrackenholdLevel::xUseSmallConsoleFont = true;
bool BrackenholdLevel::xDisableDynamicFog = false;
