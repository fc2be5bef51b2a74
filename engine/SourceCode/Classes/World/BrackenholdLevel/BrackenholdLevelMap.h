// The room level's map: the actor icons gliding between rooms and the
// pictures drawn under the rooms of each floor.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"

#include <cstdint>
#include <vector>

class AmberBitmap;

// An actor's icon on the map while icons glide between rooms: where it is
// drawn, where its movement began and ends, and its fade.
struct ActorIconPack
{
    int mTimer = 0;
    uint32_t mActorID = 0;
    bool mIsVisible = false;
    bool mWasVisible = false;
    AmberBitmap* rImage = nullptr;
    QuillmossColor mColor{1.0f, 1.0f, 1.0f, 1.0f};
    float mCurrentX = 0.0f, mCurrentY = 0.0f;
    float mStartX = 0.0f, mStartY = 0.0f;
    int mStartFloor = -100;
    float mTargetX = 0.0f, mTargetY = 0.0f;
    int mTargetFloor = -100;
    void Initialize() { *this = ActorIconPack(); }
};

struct BrackenholdLevelMap
{
    // Owned icons, one per actor shown.
    std::vector<ActorIconPack*> mActorIcons;

    // A picture drawn under the rooms of a floor, at its map point.
    struct Underlay
    {
        int mFloor = 0;
        float mX = 0.0f, mY = 0.0f;
        AmberBitmap* rImage = nullptr;
    };
    std::vector<Underlay> mUnderlays;
};
