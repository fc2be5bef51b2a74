#include "Managers/Game/TransitionManager.h"

#include "Global/Global.h"

TransitionManager* TransitionManager::Fetch() { return Global::Shared()->mTransitionManager; }
