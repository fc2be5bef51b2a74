#include "Managers/External/AmberLumpManager.h"

#include "Global/Global.h"

AmberLumpManager* AmberLumpManager::Fetch() { return Global::Shared()->mLumpManager; }
bool AmberLumpManager::Open(const char*) { return false; }
void AmberLumpManager::Close() {}
