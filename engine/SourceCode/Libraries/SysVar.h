// A script variable: a number or a text kept in the data library.
#pragma once

#include <cstdint>

struct SysVar
{
    SysVar();
    ~SysVar();
    SysVar(const SysVar&) = delete;
    SysVar& operator=(const SysVar&) = delete;

    // Numeric when the text is null or "NULL" in any case.
    bool IsNumeric() const;

    float mValue = 0.0f;
    char* mText = nullptr; // owned; "NULL" marks a numeric variable
    uint8_t mSaveFlag = 1; // 1 when made
};
