// The value part of one row of the text adventure's menus: what kind of row
// it is, the number or text it shows at its right, and the three lines of
// help drawn under the menu while the row is highlighted.
#pragma once

#include <cstdint>

struct LVTMenuOptionPack
{
    static constexpr int cxKindPlain = 0; // clicking it acts
    static constexpr int cxKindValue = 2; // shows an integer, or its value text
    static constexpr int cxLineLength = 128;
    static constexpr int cxLines = 3;

    int32_t mKind = cxKindPlain;
    int32_t mValue = 0;
    // Borrowed; shown in place of the number when set.
    const char* rValueText = nullptr;
    char mLines[cxLines][cxLineLength] = {};

    void Initialize();
    // Copies at most maxChars characters of the text into a line (0 to 2);
    // other line numbers and a null text leave the row as it was.
    void SetLine(int line, const char* text, int maxChars);
};
