#include "Classes/World/TextLevel/LVTMenuOptionPack.h"

#include <cstring>

void LVTMenuOptionPack::Initialize()
{
    mKind = cxKindPlain;
    mValue = 0;
    rValueText = nullptr;
    for(auto& line : mLines) line[0] = '\0';
}

void LVTMenuOptionPack::SetLine(int line, const char* text, int maxChars)
{
    if(line < 0 || line >= cxLines || !text) return;
    if(maxChars > cxLineLength - 1) maxChars = cxLineLength - 1;
    if(maxChars < 0) maxChars = 0;
    strncpy(mLines[line], text, static_cast<size_t>(maxChars));
    mLines[line][maxChars] = '\0';
}
