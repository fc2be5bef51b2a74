// The CPU side of image upload: checking stored sizes, decoding line runs,
// edge padding and framed tilesets. No OpenGL here.
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Bitmap/ImageLimits.h"
#include "Managers/System/DebugManager.h"
#include "ZBoot/Platform.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Bytes in one RGBA pixel. Offsets and sizes multiplied by it are mostly widened to 64 bits or
// size_t first, because images at the side limit go past the range of int.
constexpr int kPixel = 4;

// Joins two bytes with the low one first, so it works at odd addresses and on hosts of either byte
// order: bytes 0x2C, 0x01 give 300. The caller must have checked that both bytes exist.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Bounds each side alone, not the area: 32768 x 32768 passes although its RGBA pixels take 4 GiB,
// so the byte count needs its own check.
bool SidesUsable(int width, int height)
{
    return width > 0 && height > 0 && width <= AmberBitmap::cxMaxImageSide && height <= AmberBitmap::cxMaxImageSide;
}

// The zero fill is relied on: pixels no run covers, and the borders around padded images, are
// never written and stay transparent black. The upper bound keeps every block length within int,
// the type the callers use for data lengths.
uint8_t* AllocZeroed(int64_t bytes)
{
    if(bytes <= 0 || bytes > 0x7FFFFFFF) return nullptr;
    return static_cast<uint8_t*>(calloc(1, static_cast<size_t>(bytes)));
}

// Walks a run-coded image: lanes (rows or columns) of runs, each run a pixel
// count, a start along the lane and that many pixels; a zero count ends the
// lane. Every run is checked against the lane's length and the data left, and
// handed to place(lane, start, count, pixels).
template <typename Place>
bool WalkLineRuns(const uint8_t* data, int dataLen, int lanes, int laneLength, const char* laneWord, Place place)
{
    int pos = 0;
    int lane = 0;
    // Two bytes must remain for a count. Data that stops before the last lane's end mark still
    // succeeds, and the lanes not reached keep what the destination held. For a lane of 5 pixels,
    // count 2, start 1, eight pixel bytes and a zero count take 14 bytes and fill pixels 1 and 2.
    while(pos + 2 <= dataLen)
    {
        uint16_t count = ReadU16(data + pos);
        pos += 2;
        if(count == 0)
        {
            lane++;
            // Stopping here keeps lane below lanes whenever place is called, which the decoders
            // need for their row and column arithmetic. Bytes after the last lane's mark are
            // ignored.
            if(lane >= lanes) break;
            continue;
        }
        if(pos + 2 > dataLen)
        {
            DebugManager::ForcePrint("AmberBitmap:  Error, line run header cut short at byte %i\n", pos);
            return false;
        }
        uint16_t start = ReadU16(data + pos);
        pos += 2;
        // A run may end exactly at the lane's end: start 3 with count 2 fits a lane of 5, start 4
        // does not. Both values are 16-bit, so the sum cannot overflow int.
        if(static_cast<int>(start) + count > laneLength)
        {
            DebugManager::ForcePrint("AmberBitmap:  Error, line run %i+%i lies outside a %s of %i pixels\n", start,
                                     count, laneWord, laneLength);
            return false;
        }
        // Compares with the bytes left instead of adding to pos, so a large dataLen cannot
        // overflow the test.
        if(static_cast<int64_t>(count) * kPixel > dataLen - pos)
        {
            DebugManager::ForcePrint("AmberBitmap:  Error, line run of %i pixels is longer than its data\n", count);
            return false;
        }
        // Runs are placed as they are read, so a bad run later on leaves the earlier ones already
        // written. A caller that gets false must treat the destination as partly filled.
        place(lane, start, count, data + pos);
        pos += count * kPixel;
    }
    return true;
}
}

// Zero means that no limit is known, and WhyRefused then skips its texture size test.
int imagelimits::gReportedMaxTextureSide = 0;

// Gives the end of a sentence whose subject the caller prints, or an empty string when there is no
// objection. Unknown kinds also give an empty string, so an empty result does not mean that the
// kind can be decoded.
std::string imagelimits::WhyRefused(int kind, int width, int height, int64_t dataLen)
{
    const bool runs = kind == ALB_KIND_HORIZONTAL_RUNS || kind == ALB_KIND_VERTICAL_RUNS;
    if(kind < ALB_KIND_RAW || kind == 2 || kind > ALB_KIND_VERTICAL_RUNS) return std::string();
    char line[160];
    // For run images this is the decoded size, so only its sign matters to them; the stored length
    // is tested separately below.
    const int64_t need = AmberBitmap::ExpectedDataLength(kind, width, height);
    if(need < 0)
    {
        snprintf(line, sizeof(line), "has an unusable size (%ix%i)", width, height);
        return line;
    }
    // Raw pixels are in the lump byte for byte, so a raw image past the
    // largest texture costs no more than its lump: the upload trims it. Runs
    // and compressed blocks are refused there (runs would decode a block far
    // larger than their lump).
    const int limit = gReportedMaxTextureSide;
    if(limit > 0 && kind != ALB_KIND_MONOCOLOR && kind != ALB_KIND_RAW && (width > limit || height > limit))
    {
        snprintf(line, sizeof(line), "is %ix%i, larger than the largest texture (%i)", width, height, limit);
        return line;
    }
    if(runs)
    {
        // Every row (every column) of a run image ends with a two-byte mark.
        const int64_t lines = kind == ALB_KIND_HORIZONTAL_RUNS ? height : width;
        // A necessary test only: 50 rows need at least 100 bytes of marks, even if every row is
        // empty. The runs themselves are checked while decoding.
        if(dataLen < lines * 2)
        {
            snprintf(line, sizeof(line), "holds %lli bytes of runs, too few to fill %ix%i pixels",
                     static_cast<long long>(dataLen), width, height);
            return line;
        }
        return std::string();
    }
    if(dataLen < need)
    {
        snprintf(line, sizeof(line), "holds %lli bytes where %ix%i pixels need %lli", static_cast<long long>(dataLen),
                 width, height, static_cast<long long>(need));
        return line;
    }
    return std::string();
}

AmberBitmapPrecache* AmberBitmapPrecache::Create()
{
    auto* precache = static_cast<AmberBitmapPrecache*>(calloc(1, sizeof(AmberBitmapPrecache)));
    if(precache) AmberBitmap::SetPrecacheFlags(precache);
    return precache;
}

// The buffers are released with free, so whatever fills the record must allocate them with malloc
// or calloc, or set mBorrowsData for the pixels. Null members are fine, so a record that was only
// partly filled can be passed.
void AmberBitmapPrecache::FreePrecache(AmberBitmapPrecache* precache)
{
    if(!precache) return;
    if(!precache->mBorrowsData) free(precache->mData);
    free(precache->mHitboxes);
    free(precache);
}

bool AmberBitmapPrecache::HoldsRawPixels(const AmberBitmapPrecache* precache)
{
    if(!precache || !precache->mData || precache->mKind != ALB_KIND_RAW) return false;
    int64_t need = AmberBitmap::ExpectedDataLength(ALB_KIND_RAW, precache->mWidth, precache->mHeight);
    // Testing need first matters: unusable sizes give -1, which any length would satisfy. Longer
    // data is accepted.
    return need > 0 && precache->mDataLen >= need;
}

int64_t AmberBitmap::ExpectedDataLength(int kind, int width, int height)
{
    if(!SidesUsable(width, height)) return -1;
    // Compressed images are stored in 4 x 4 blocks, and a partial block counts as a whole one: 10
    // x 6 pixels make 3 x 2 blocks, 48 bytes at 8 bytes a block or 96 at 16.
    int64_t blocks = static_cast<int64_t>((width + 3) / 4) * ((height + 3) / 4);
    int64_t bytes = -1;
    switch(kind)
    {
    case ALB_KIND_RAW: bytes = static_cast<int64_t>(width) * height * kPixel; break;
    case ALB_KIND_DXT1_RGB:
    case ALB_KIND_DXT1_RGBA: bytes = blocks * 8; break;
    case ALB_KIND_DXT3:
    case ALB_KIND_DXT5: bytes = blocks * 16; break;
    case ALB_KIND_MONOCOLOR: bytes = kPixel; break;
    // The size after decoding, not the length of the stored runs, so it must not be compared with
    // a run lump's length.
    case ALB_KIND_HORIZONTAL_RUNS:
    case ALB_KIND_VERTICAL_RUNS: bytes = static_cast<int64_t>(width) * height * kPixel; break;
    default: return -1;
    }
    // Lets callers narrow the result to int. Raw 32768 x 16384 is one byte over the limit and
    // gives -1, while 8-byte blocks at 32768 x 32768 still fit.
    return bytes > 0x7FFFFFFF ? -1 : bytes;
}

// The length of data is not passed in, so the caller must have checked that it holds width x
// height pixels.
uint8_t* AmberBitmap::PadForEdging(const uint8_t* data, int width, int height)
{
    if(!data || !SidesUsable(width, height)) return nullptr;
    int paddedW = width + 4;
    uint8_t* out = AllocZeroed(static_cast<int64_t>(paddedW) * (height + 4) * kPixel);
    if(!out) return nullptr;
    for(int y = 0; y < height; y++)
    {
        // For a width of 3 the padded row is 7 pixels, so source row 0 lands at pixel 2 * 7 + 2 =
        // 16. Copying row by row leaves two clear pixels on each side.
        memcpy(out + (static_cast<size_t>(y + 2) * paddedW + 2) * kPixel,
               data + static_cast<size_t>(y) * width * kPixel, static_cast<size_t>(width) * kPixel);
    }
    return out;
}

// Rows are stored from the top of the image; destination row 0 is the bottom.
bool AmberBitmap::DecodeHorizontalRuns(const uint8_t* data, int dataLen, int width, int height, uint8_t* dest,
                                       int stride)
{
    if(!data || !dest || dataLen < 0 || !SidesUsable(width, height)) return false;
    return WalkLineRuns(data, dataLen, height, width, "row", [&](int lane, int start, int count, const uint8_t* src) {
        // With a height of 4, lane 0 goes to row 3 and lane 3 to row 0. The walker has already
        // bounded lane, start and count, but dest must really have height rows of stride bytes;
        // that cannot be checked here.
        const int row = height - 1 - lane;
        memcpy(dest + static_cast<size_t>(row) * stride + static_cast<size_t>(start) * kPixel, src,
               static_cast<size_t>(count) * kPixel);
    });
}

bool AmberBitmap::DecodeVerticalRuns(const uint8_t* data, int dataLen, int width, int height, uint8_t* dest, int stride)
{
    if(!data || !dest || dataLen < 0 || !SidesUsable(width, height)) return false;
    // The lanes are columns here, so width is the lane count and height the lane length, the
    // reverse of the horizontal call.
    return WalkLineRuns(
        data, dataLen, width, height, "column", [&](int column, int start, int count, const uint8_t* src) {
            for(int k = 0; k < count; k++)
            {
                // Runs go down the image while destination rows count up from the bottom: with a
                // height of 10, a run starting at 2 begins in row 7, and one ending at 10 finishes
                // in row 0. Neighbours in a column lie stride bytes apart, hence the copy pixel by
                // pixel.
                int row = height - start - k - 1;
                memcpy(dest + static_cast<size_t>(row) * stride + static_cast<size_t>(column) * kPixel, src, kPixel);
                src += kPixel;
            }
        });
}

namespace
{
using RunDecoder = bool (*)(const uint8_t*, int, int, int, uint8_t*, int);

// Allocates a block for the whole decoded image and fills it through the given decoder. The caller
// owns the result and must work out its size itself, since the border added here is not reported
// back.
uint8_t* DecodeRunsToBlock(RunDecoder decoder, const uint8_t* data, int width, int height, int dataLen, int kind)
{
    if(!data || !SidesUsable(width, height)) return nullptr;
    const std::string refused = imagelimits::WhyRefused(kind, width, height, dataLen);
    if(!refused.empty())
    {
        DebugManager::ForcePrint("AmberBitmap:  Error, run image %s\n", refused.c_str());
        return nullptr;
    }
    // GetDataFrom reads the same flag after decoding to correct the sizes, so it must not change
    // in between.
    int border = AmberBitmap::xPadSpriteForEdging ? 2 : 0;
    int blockW = width + border * 2;
    int blockH = height + border * 2;
    uint8_t* out = AllocZeroed(static_cast<int64_t>(blockW) * blockH * kPixel);
    if(!out) return nullptr;
    // Points the decoder at the image's first pixel inside the border. Together with the full
    // block's stride, this lets it write as if there were no border: a width of 3 gives rows of 7
    // pixels and an origin at pixel 16.
    uint8_t* origin = out + (static_cast<size_t>(border) * blockW + border) * kPixel;
    if(!decoder(data, dataLen, width, height, origin, blockW * kPixel))
    {
        // Drops the runs written before the bad one, so no half-decoded image reaches the upload.
        free(out);
        return nullptr;
    }
    return out;
}
}

uint8_t* AmberBitmap::UncompressHorizontalData(const uint8_t* data, int width, int height, int dataLen)
{
    return DecodeRunsToBlock(&DecodeHorizontalRuns, data, width, height, dataLen, ALB_KIND_HORIZONTAL_RUNS);
}

uint8_t* AmberBitmap::UncompressVerticalData(const uint8_t* data, int width, int height, int dataLen)
{
    return DecodeRunsToBlock(&DecodeVerticalRuns, data, width, height, dataLen, ALB_KIND_VERTICAL_RUNS);
}

// Compare the returned pointer with data before freeing it, as some kinds hand the input back.
// After a null result the sizes and length may already have been changed, for example when padding
// fails.
uint8_t* AmberBitmap::GetDataFrom(const uint8_t* data, int& width, int& height, int kind, int& dataLen)
{
    if(!data || width <= 0 || height <= 0 || dataLen <= 0) return nullptr;
    int64_t expected = ExpectedDataLength(kind, width, height);
    if(expected < 0)
    {
        // The sides are known to be positive here, so a known kind can only have failed for being
        // too large. Unknown kinds are turned away without a message.
        if(kind >= ALB_KIND_RAW && kind <= ALB_KIND_VERTICAL_RUNS && kind != 2)
            DebugManager::ForcePrint("AmberBitmap:  Error, image of %ix%i pixels is too large\n", width, height);
        return nullptr;
    }
    switch(kind)
    {
    case ALB_KIND_RAW:
    case ALB_KIND_MONOCOLOR:
    {
        if(dataLen < expected)
        {
            DebugManager::ForcePrint("AmberBitmap:  Error, image data holds %i bytes where %ix%i pixels need %lli\n",
                                     dataLen, kind == ALB_KIND_MONOCOLOR ? 1 : width,
                                     kind == ALB_KIND_MONOCOLOR ? 1 : height, static_cast<long long>(expected));
            return nullptr;
        }
        // One pixel stands for the whole image, whatever size was stored. This must come before
        // the padding, which then makes a 5 x 5 block with the pixel at (2, 2).
        if(kind == ALB_KIND_MONOCOLOR)
        {
            width = 1;
            height = 1;
        }
        dataLen = static_cast<int>(expected);
        if(!xPadSpriteForEdging) return const_cast<uint8_t*>(data);
        uint8_t* padded = PadForEdging(data, width, height);
        if(!padded) return nullptr;
        width += 4;
        height += 4;
        // Cannot overflow: PadForEdging has already refused a block of more than 0x7FFFFFFF bytes.
        // A 30 x 20 image becomes 34 x 24, 3264 bytes.
        dataLen = width * height * kPixel;
        return padded;
    }
    case ALB_KIND_DXT1_RGB:
    case ALB_KIND_DXT1_RGBA:
    case ALB_KIND_DXT3:
    case ALB_KIND_DXT5:
        if(dataLen < expected)
        {
            DebugManager::ForcePrint(
                "AmberBitmap:  Error, compressed data holds %i bytes where %ix%i pixels need %lli\n", dataLen, width,
                height, static_cast<long long>(expected));
            return nullptr;
        }
        // Surplus bytes are left out of the length. Compressed images are returned unpadded even
        // when xPadSpriteForEdging is set, so their sizes stay as they were.
        dataLen = static_cast<int>(expected);
        return const_cast<uint8_t*>(data);
    case ALB_KIND_HORIZONTAL_RUNS:
    case ALB_KIND_VERTICAL_RUNS:
    {
        uint8_t* out = kind == ALB_KIND_HORIZONTAL_RUNS ? UncompressHorizontalData(data, width, height, dataLen)
                                                        : UncompressVerticalData(data, width, height, dataLen);
        if(!out) return nullptr;
        // The decoder has already put the border in the block; only the reported sizes have to
        // catch up, before the length is computed from them.
        if(xPadSpriteForEdging)
        {
            width += 4;
            height += 4;
        }
        dataLen = width * height * kPixel;
        return out;
    }
    default: return nullptr;
    }
}

// rowLength is in pixels and may exceed the tiles' total width, in which case the pixels to the
// right are skipped. The caller must make sure that data holds rows * tileH rows of that length. A
// grid of 4 x 2 tiles of 16 x 16 gives a block of 72 x 36.
uint8_t* AmberBitmap::BuildPaddedTiles(const uint8_t* data, int rowLength, int columns, int rows, int tileW, int tileH)
{
    if(!data || columns <= 0 || rows <= 0 || tileW <= 0 || tileH <= 0 ||
       rowLength < columns * static_cast<int64_t>(tileW))
        return nullptr;
    int64_t outW = static_cast<int64_t>(columns) * (tileW + 2);
    int64_t outH = static_cast<int64_t>(rows) * (tileH + 2);
    if(outW > cxMaxImageSide || outH > cxMaxImageSide) return nullptr;
    uint8_t* out = AllocZeroed(outW * outH * kPixel);
    if(!out) return nullptr;
    for(int cy = 0; cy < rows; cy++)
    {
        for(int cx = 0; cx < columns; cx++)
        {
            for(int dy = 0; dy < tileH + 2; dy++)
            {
                // Shifts by the frame and clamps to the tile: for a height of 16, rows 0 and 1
                // both read source row 0, and rows 16 and 17 both read row 15. Columns do the
                // same, so each frame corner repeats the tile's corner pixel and never a
                // neighbouring tile's.
                int sy = dy - 1;
                if(sy < 0) sy = 0;
                if(sy > tileH - 1) sy = tileH - 1;
                // Source tiles lie tileH rows apart and framed ones tileH + 2: the second row of
                // 16-pixel tiles is read from row 16 and its frame starts at row 18.
                int srcRow = cy * tileH + sy;
                int dstRow = cy * (tileH + 2) + dy;
                for(int dx = 0; dx < tileW + 2; dx++)
                {
                    int sx = dx - 1;
                    if(sx < 0) sx = 0;
                    if(sx > tileW - 1) sx = tileW - 1;
                    int srcCol = cx * tileW + sx;
                    int dstCol = cx * (tileW + 2) + dx;
                    memcpy(out + (static_cast<size_t>(dstRow) * outW + dstCol) * kPixel,
                           data + (static_cast<size_t>(srcRow) * rowLength + srcCol) * kPixel, kPixel);
                }
            }
        }
    }
    return out;
}

uint8_t* AmberBitmap::LoadBitmap(const char* path, int& width, int& height)
{
    // Cleared first so that a null path also reports an empty image.
    width = 0;
    height = 0;
    if(!path) return nullptr;
    // Image files by path come through the platform; without a loader there
    // the bitmap stays empty.
    uint8_t* pixels = Platform().LoadImageFile(path, width, height);
    if(!pixels || width <= 0 || height <= 0)
    {
        // Covers a loader that returned pixels with an unusable size as well as one that returned
        // null. The buffer goes to free here, so the loader must allocate it to match.
        free(pixels);
        width = 0;
        height = 0;
        return nullptr;
    }
    return pixels;
}
