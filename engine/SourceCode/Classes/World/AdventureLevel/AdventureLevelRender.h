// What the adventure level's frame draws with: the underwater render target
// and the interface images and font looked up when the level is made.
#pragma once

#include <cstdint>

class AmberBitmap;
class AmberFont;

// The world is drawn into this target and through the "Underwater" shader
// while the flag is set.
struct AdventureLevelUnderwater
{
    uint8_t mIsActive = 0;
    uint32_t mFramebuffer = 0;
    uint32_t mColorTexture = 0;
    uint32_t mDepthTexture = 0;
};

// Borrowed from the data library; a missing ladder, rope or stamina image is
// the white pixel.
struct AdventureLevelInterfaceImages
{
    // Every image and the font are present.
    uint8_t mImagesReady = 0;
    AmberBitmap* rWhitePixel = nullptr;
    AmberFont* rUIFont = nullptr;
    AmberBitmap* rLadderTop = nullptr;
    AmberBitmap* rLadderMid = nullptr;
    AmberBitmap* rLadderBot = nullptr;
    AmberBitmap* rRopeAnchor = nullptr;
    AmberBitmap* rRopeTop = nullptr;
    AmberBitmap* rRopeMid = nullptr;
    AmberBitmap* rRopeBot = nullptr;
    AmberBitmap* rStaminaBarOver = nullptr;
    AmberBitmap* rStaminaBarMiddle = nullptr;
    AmberBitmap* rStaminaBarUnder = nullptr;
};

// What one frame's steps hand on to each other: the camera scale, the shake
// offset, whether the world went to the underwater target, and the camera's
// corner and tile range once the world transform is set.
struct AdventureLevelFrame
{
    float mScale = 1.0f;
    float mShakeX = 0.0f;
    float mShakeY = 0.0f;
    bool mUnderwater = false;
    float mLeft = 0.0f;
    float mTop = 0.0f;
    int mTileLeft = 0;
    int mTileTop = 0;
    int mTileRight = 0;
    int mTileBottom = 0;
};
