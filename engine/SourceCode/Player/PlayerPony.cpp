#include "Player/PlayerPony.h"

#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"

PlayerPony::PlayerPony()
{ mType = kTypePlayerPony; }

PlayerPony* PlayerPony::Fetch()
{
    EntityManager* manager = EntityManager::Fetch();
    return manager ? manager->GetPlayer() : nullptr;
}

void PlayerPony::Reset(const char* name)
{
    if(!name) return;
    mLastClick = {};
}
