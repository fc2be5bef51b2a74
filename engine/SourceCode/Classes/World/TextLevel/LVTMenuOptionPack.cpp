/*
 * Resets menu rows to their defaults and copies help lines into their fixed buffers, cutting long
 * text and ending it with a zero.
 */
#include "Classes/World/TextLevel/LVTMenuOptionPack.h"

#include <cstring>

void LVTMenuOptionPack::Initialize() { *this = {}; }

void LVTMenuOptionPack::SetLine(int line, const char* text, int maxChars)
{
    if(line < 0 || line >= cxLines || !text) return;
    if(maxChars > cxLineLength - 1) maxChars = cxLineLength - 1;
    if(maxChars < 0) maxChars = 0;
    strncpy(mLines[line], text, static_cast<size_t>(maxChars));
    mLines[line][maxChars] = '\0';
}
