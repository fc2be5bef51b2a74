// The adventure level's way out: the pending destination, the level fade that
// covers the change of map and the countdown before it, where the party
// arrives, and the trigger zones that run the level's trigger script.
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

struct AdventureLevelTransition
{
    // Set when the party was placed on a staircase exit.
    uint8_t mArrivedOnStaircase = 0;
    // The player stands inside a staircase exit that must not fire again until left.
    uint8_t mIsStaircaseHold = 0;
    // Owned texts; the post-exec text is a script path or a position directive.
    char* mDestinationMap = nullptr;
    char* mDestinationExit = nullptr;
    char* mPostExec = nullptr;
    // The facing kept on arrival, and the place along the exit's long side (0 to 1).
    int32_t mDirection = 0;
    float mPercentage = 0.5f;
    // -1 while idle; otherwise the fade-out countdown the transition draws.
    int32_t mForcedFade = -1;
    uint8_t mIsTransitionOut = 0;
    uint8_t mIsFadingIn = 1;
    int32_t mFadeTimer = 0;
    // The switch countdown of a pending transition; -1 while none runs.
    int32_t mCountdown = -1;
};

struct AdventureLevelTriggers
{
    // Owned text: run with a zone's name when the player touches it.
    char* mScript = nullptr;
    // Owning list of TriggerPackage.
    AmberLinkedList* mList = new AmberLinkedList(true);
};
