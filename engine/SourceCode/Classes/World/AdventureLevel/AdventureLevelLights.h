// The adventure level's lighting: whether it runs, the registered lights, the
// ambient colour and the viewport it was last sent to the lighting program
// for, and the player's own light with its power.
#pragma once

#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdint>

class AdventureLight;

struct AdventureLevelLights
{
    uint8_t mIsActive = 0;
    // Owning list of AdventureLight by name.
    AmberLinkedList* mList = new AmberLinkedList(true);
    QuillmossColor mAmbient = QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f);
    uint8_t mAmbientNeedsUpload = 0;
    uint8_t mChanged = 0;
    // The viewport the ambient values were last uploaded for.
    float mViewportOffsetX = 0.0f;
    float mViewportOffsetY = 0.0f;
    float mViewportW = 0.0f;
    float mViewportH = 0.0f;

    // The player's light: made on first activation, owned.
    uint8_t mPlayerLightAvailable = 0;
    uint8_t mPlayerLightOn = 0;
    uint8_t mPlayerLightNoDrain = 0;
    int32_t mPlayerLightPower = 0;
    int32_t mPlayerLightPowerMax = 3600;
    AdventureLight* mPlayerLight = nullptr;
};
