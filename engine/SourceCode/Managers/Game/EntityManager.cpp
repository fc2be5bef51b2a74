#include "Managers/Game/EntityManager.h"

#include "Global/Global.h"

EntityManager::EntityManager() : mPendingClear(false) {}
EntityManager* EntityManager::Fetch() { return Global::Shared()->mEntityManager; }
void EntityManager::BootSpecialLists() {}
void EntityManager::Update() {}
void EntityManager::PostUpdate() {}
void EntityManager::UpdateTurns() {}
void EntityManager::Render() {}
void EntityManager::AddToRenderingList(AmberLinkedList*) {}
void EntityManager::ClearAll() {}
void EntityManager::Reset(const char*) {}
