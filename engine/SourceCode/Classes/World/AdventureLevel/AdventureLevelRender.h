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
