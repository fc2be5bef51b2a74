#include "Managers/Game/CutsceneManager.h"

#include "Global/Global.h"

CutsceneManager::CutsceneManager() {}
CutsceneManager* CutsceneManager::Fetch() { return Global::Shared()->mCutsceneManager; }
void CutsceneManager::Update() {}
void CutsceneManager::DropListAtEndOfTick() {}
