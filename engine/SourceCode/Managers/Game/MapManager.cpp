#include "Managers/Game/MapManager.h"

#include "Classes/Root/RootObject.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"

MapManager::MapManager() : mBackToTitle(false), mMenuStack(new AmberLinkedList(true)) {}
MapManager::~MapManager() { delete mMenuStack; }
MapManager* MapManager::Fetch() { return Global::Shared()->mMapManager; }

void MapManager::Update() {}
void MapManager::Render() {}
void MapManager::AddToRenderList(AmberLinkedList*) {}
void MapManager::BeginFade() {}

void MapManager::GetShakeFactors(float& x, float& y)
{
    x = 0.0f;
    y = 0.0f;
}

void MapManager::PushMenuStack(RootObject* menu)
{
    if(menu) mMenuStack->AddElementAsTail("Menu", menu, &RootObject::DeleteThis);
}

int MapManager::GetMenuStackSize() { return mMenuStack->GetListSize(); }

void MapManager::Reset(const char*) {}
