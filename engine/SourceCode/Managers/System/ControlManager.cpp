#include "Managers/System/ControlManager.h"

#include "Global/Global.h"

ControlManager::ControlManager() {}
ControlManager* ControlManager::Fetch() { return Global::Shared()->mControlManager; }

void ControlManager::SetupControls() {}
void ControlManager::SetErrorImage(const char*) {}
void ControlManager::NullifyStateData() {}
void ControlManager::Update(int, int) {}
void ControlManager::CheckHotkeys() {}
void ControlManager::PostUpdate() {}
void ControlManager::RefreshMousePosition() {}
void ControlManager::InformOfPress(int, int, int) {}
void ControlManager::InformOfRelease(int, int, int) {}
void ControlManager::InformOfJoyAxis(int, int) {}
void ControlManager::SetMouseCoordsByDisplay(int, int, int) {}
void ControlManager::SetMouseZRelative(int) {}
bool ControlManager::IsAnyKeyPressed() { return false; }
bool ControlManager::IsFirstPress(const char*) { return false; }
