// The combat screen, its introduction and inspector, and the interface
// resources: not built yet. The introduction ends at once (the combat-start
// responses run) so that the turn flow begins on the next tick.
#include "Classes/AdvCombat/AdvCombat.h"

#include "Classes/AdvCombat/AdvCombatCodes.h"

void AdvCombat::Construct() { mResources.mResourcesResolved = false; }

void AdvCombat::UpdateIntroduction()
{
    mScreens.mIsIntroduction = false;
    RunAllResponseScripts(advcombat::cxResponseCombatStart);
}

void AdvCombat::UpdateInspector() {}
void AdvCombat::Render() {}
void AdvCombat::RenderConfirmation() {}
