// The map's textures: the patch names, the flats and the wall textures with
// their images, and the palette they are decoded with (run by WADFileTextures.cpp).
#pragma once

#include "Classes/World/WADFile/WadStructures.h"
#include "CoreClasses/Colors/QuillmossColor.h"

#include <array>
#include <cstdint>
#include <unordered_map>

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

    // Where each name first stands in mFlats and mWallTextures, by its key
    // (NameKey), for the arrays they were made for.
    struct NameIndex
    {
        const WAD_Texture* rArray = nullptr;
        int32_t mTotal = 0;
        std::unordered_map<uint64_t, int> mSlots;

        void Build(const WAD_Texture* array, int total);
        // The first slot whose name equals the text on eight characters; -1
        // when none does, -2 when the index is not for this array.
        int Find(const WAD_Texture* array, int total, const char* text) const;
    };
    NameIndex mFlatIndex;
    NameIndex mWallIndex;

    void ReleasePatchNames();
    // Also forgets the sky texture, which is one of the flats.
    void ReleaseFlats();
    void ReleaseWallTextures();
    void Release();
};

// An eight-character name as one number, letters upper-cased: two names
// compare equal on eight characters exactly when their keys are equal.
uint64_t NameKey(const char* eight);
// The key of a text read as if NUL-padded to eight characters.
uint64_t TextKey(const char* text);

// 256 colours, all opaque white until a PLAYPAL is read.
using WadPalette = std::array<QuillmossColor, 256>;
WadPalette WhitePalette();
