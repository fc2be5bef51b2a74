// The text level's major dialogue, run by its tick (TextLevel.cpp): asked for,
// started once the instruction queue is empty, the page shaded to black over
// 60 ticks while it shows, held black once it closes and shaded back; in the
// ending mode its close returns to the title instead.
#pragma once

struct TextLevelMajorDialogue
{
    bool mMajorDialogueActive = false;
    bool mDialogueReturning = false;
    bool mMajorDialogueRequested = false;
    int mDialogueTimer = 0;
    bool mDialogueHold = false;
    bool mEndingMode = false;
};
