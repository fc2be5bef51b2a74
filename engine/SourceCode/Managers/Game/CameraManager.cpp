#include "Managers/Game/CameraManager.h"

#include "Global/Global.h"

CameraManager::CameraManager() {}
CameraManager* CameraManager::Fetch() { return Global::Shared()->mCameraManager; }
void CameraManager::Update() {}
void CameraManager::Reset(const char*) {}
