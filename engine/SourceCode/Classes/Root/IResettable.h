// Anything a reset pack can reset.
#pragma once

class IResettable
{
public:
    virtual ~IResettable() = default;
    virtual void Reset(const char* packName) = 0;
};
