/*
 * Hands out the one SteamManager that the shared Global holds.
 */
#include "Managers/External/SteamManager.h"

#include "Global/Global.h"

SteamManager* SteamManager::Fetch() { return Global::Shared()->mSteamManager; }
