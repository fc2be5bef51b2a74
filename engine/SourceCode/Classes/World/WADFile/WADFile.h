// Classic and UDMF map files and their world geometry.
#pragma once

#include <cstdint>

class WADFile
{
public:
    static uint8_t xRenderWithVAOs;
    static uint8_t xRenderTextures;
    static uint8_t xRenderLightmaps;
    static uint8_t xDisallowTextureAtlas;
    static uint8_t xAlwaysRenderWireframes;
    static uint8_t xForceNPOTAtlas;
};
