// libFuzzer target: arbitrary IMAGE and PALETTE lump payloads through the
// readers and the CPU side of upload.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Palette/AmberPalette.h"
#include "Managers/External/AmberLumpManager.h"

#include <cstdint>
#include <cstdlib>

// Turns one fuzz input into one run through the lump readers. The first byte picks the path and
// the settings and the rest is the payload. An odd mode byte parses a palette and stops. An even
// one parses an image, decodes it with or without edge padding, and frames its tiles when the
// pixels are raw and untrimmed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1) return 0;
    uint8_t mode = data[0];
    const uint8_t* payload = data + 1;
    auto length = static_cast<uint32_t>(size - 1);
    if(mode & 1)
    {
        delete AmberLumpManager::ParsePaletteLump(payload, length, "Fuzz");
        return 0;
    }
    AmberBitmap::xPadSpriteForEdging = (mode & 2) != 0;
    AmberBitmapPrecache* precache = AmberLumpManager::ParseImageLump(payload, length, "Fuzz");
    if(!precache) return 0;
    int w = precache->mWidth, h = precache->mHeight, len = precache->mDataLen;
    if(precache->mData)
    {
        uint8_t* out = AmberBitmap::GetDataFrom(precache->mData, w, h, precache->mKind, len);
        // Some kinds come back as the same pointer, which the precache still owns, so only a new
        // block is freed here.
        if(out && out != precache->mData) free(out);
    }
    if(AmberBitmapPrecache::HoldsRawPixels(precache) && precache->mWidth == precache->mTrueWidth &&
       precache->mHeight == precache->mTrueHeight)
    {
        // The high four bits give a tile side of 1 to 16, so the divisions below cannot divide by
        // zero.
        int tile = 1 + (mode >> 4);
        int columns = precache->mTrueWidth / tile;
        int rows = precache->mTrueHeight / tile;
        free(AmberBitmap::BuildPaddedTiles(precache->mData, precache->mTrueWidth, columns, rows, tile, tile));
    }
    AmberBitmapPrecache::FreePrecache(precache);
    return 0;
}
