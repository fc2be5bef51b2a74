#include "Managers/System/MemoryManager.h"

void MemoryManager::Tick() {}
