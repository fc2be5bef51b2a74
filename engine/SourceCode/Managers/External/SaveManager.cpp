#include "Managers/External/SaveManager.h"

#include "Global/Global.h"

SaveManager* SaveManager::Fetch() { return Global::Shared()->mSaveManager; }
