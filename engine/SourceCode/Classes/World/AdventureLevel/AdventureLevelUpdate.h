// The adventure level's own timed effects that its per-tick update runs: the
// player's stamina, screen shake, falling rocks, and the short sequences (the
// campfire rest, the reinforcement pulse, the catalyst chime).
#pragma once

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

class CutsceneManager;
class WorldDialogue;

struct AdventureLevelStamina
{
    // 0 to 15: fades the bar in and out.
    int32_t mBarTimer = 0;
    // Running is refused while set.
    uint8_t mIsExhausted = 0;
    float mCurrent = 100.0f;
    float mMaximum = 100.0f;
};

struct AdventureLevelShake
{
    // Above 0: ticks of shaking left; below 0: ticks of pause left.
    int32_t mTimer = 0;
    int32_t mOnTicks = 0;
    int32_t mOffTicks = 0;
    int32_t mVarianceTicks = 0;
    // Owning list of sound names, one drawn at random at each shaking phase.
    AmberLinkedList* mSoundList = new AmberLinkedList(true);
};

struct AdventureLevelRocks
{
    // Chance per tick in 10000.
    int32_t mFallChance = 0;
    // Owning list of FallingRockPack.
    AmberLinkedList* mFallingList = new AmberLinkedList(true);
    // Bitmaps, not owned.
    AmberLinkedList* mImageList = new AmberLinkedList(false);
};

// A sequence that runs while its flag is set, with its tick counter.
struct AdventureLevelSequence
{
    uint8_t mIsActive = 0;
    int32_t mTimer = 0;
};

// What the update notes once per tick, before it hands the tick to one owner.
struct AdventureLevelTick
{
    bool mControlsLocked = false;
    WorldDialogue* mDialogue = nullptr;
    CutsceneManager* mCutscenes = nullptr;
    bool mDialogueVisible = false;
    bool mHasEvents = false;
};
