#include "Player/PlayerPony.h"

#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"

PlayerPony* PlayerPony::Fetch()
{
    EntityManager* manager = EntityManager::Fetch();
    return manager ? static_cast<PlayerPony*>(manager->GetPlayer()) : nullptr;
}
