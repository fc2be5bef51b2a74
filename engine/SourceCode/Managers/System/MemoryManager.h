// Deferred deletion of objects that may still be referenced this tick.
#pragma once

class MemoryManager
{
public:
    static void Tick();
};
