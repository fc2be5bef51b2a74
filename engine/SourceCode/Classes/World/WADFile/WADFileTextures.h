// The map's textures: the patch names, the flats and the wall textures with
// their images, and the palette they are decoded with (run by WADFileTextures.cpp).
#pragma once

#include "Classes/World/WADFile/WadStructures.h"
#include "CoreClasses/Colors/QuillmossColor.h"

#include <array>
#include <cstdint>

class AmberBitmap;

struct WadTextures
{
    int32_t mPatchNamesTotal = 0;
    char** mPatchNames = nullptr;
    AmberBitmap* rSkyTexture = nullptr; // borrowed from mFlats
    int32_t mFlatsTotal = 0;
    WAD_Texture* mFlats = nullptr;
    int32_t mWallTexturesTotal = 0;
    WAD_Texture* mWallTextures = nullptr;

    void ReleasePatchNames();
    // Also forgets the sky texture, which is one of the flats.
    void ReleaseFlats();
    void ReleaseWallTextures();
    void Release();
};

// 256 colours, all opaque white until a PLAYPAL is read.
using WadPalette = std::array<QuillmossColor, 256>;
WadPalette WhitePalette();
