#include "Managers/System/OptionsManager.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"

#include <cstdlib>

bool OptionsManager::xErrorFlag = false;
unsigned char OptionsManager::xAutoLaunch3DMode = 0;

namespace
{
struct CommandHolder
{
    ConsoleCommandFunc mHandler;
};
}

OptionsManager::OptionsManager() : mCommandList(new AmberLinkedList(true)) { mCommandList->SetCaseSensitivity(false); }

OptionsManager::~OptionsManager() { delete mCommandList; }

OptionsManager* OptionsManager::Fetch() { return Global::Shared()->mOptionsManager; }

void OptionsManager::SetupOptionList() {}
void OptionsManager::RunConfigFiles() {}
void OptionsManager::PostProcess() {}
void OptionsManager::PrintReport() {}
void OptionsManager::WriteConfigFiles() {}
void OptionsManager::WriteLoadFile(const char*) {}

bool OptionsManager::GetOptionB(const char*) { return false; }
int OptionsManager::GetOptionI(const char*) { return 0; }
float OptionsManager::GetOptionF(const char*) { return 0.0f; }
void OptionsManager::SetOptionI(const char*, int) {}

void OptionsManager::RegisterCommand(const char* name, ConsoleCommandFunc handler)
{
    if(!name || !handler) return;
    mCommandList->RemoveElementS(name);
    SetMemoryData(__FILE__, __LINE__);
    auto* holder = reinterpret_cast<CommandHolder*>(quilmemoryalloc(sizeof(CommandHolder)));
    if(!holder) return;
    holder->mHandler = handler;
    mCommandList->AddElementAsTail(name, holder, &FreeThis);
}

ConsoleCommandFunc OptionsManager::GetCommand(const char* name)
{
    auto* holder = static_cast<CommandHolder*>(mCommandList->GetElementByName(name));
    return holder ? holder->mHandler : nullptr;
}
