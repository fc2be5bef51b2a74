#include "Managers/External/NetworkManager.h"

#include "Global/Global.h"

NetworkManager* NetworkManager::Fetch() { return Global::Shared()->mNetworkManager; }

void NetworkManager::HookToLuaState(lua_State*) {}
