/*
 * Turns pixels, palette text and script text into the byte payloads of lumps. EncodeImage cuts the
 * image to its visible box when asked, passes it to the encoder its kind selects, and puts a
 * header with full size, offsets, stored size and data length in front. EncodePalette parses line
 * by line into side buffers and fills the caller's payload once the whole text has passed.
 * Multi-byte integers go through Put, so the byte order is the same on any host. Nothing is kept
 * between calls.
 */
#include "LumpEncode.h"

#include <stb_dxt.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace lumpbuild
{
namespace
{
// Appends the low size bytes of value, lowest first, and drops the rest: 0x0102 with size 2 gives
// 02 01. Size must not exceed 8, the width of value.
void Put(std::vector<uint8_t>& out, uint64_t value, int size)
{
    for(int i = 0; i < size; i++) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The answer points at four bytes in RGBA order, so index 3 is the alpha. x and y must lie inside
// the image. Widening y first keeps the product out of int range: at width 10, pixel (3, 2) starts
// at byte (20 + 3) * 4 = 92.
const uint8_t* PixelAt(const Image& image, int x, int y)
{
    return &image.mPixels[(static_cast<size_t>(y) * image.mWidth + x) * 4];
}

// The image turned over: the engine keeps raw and compressed rows bottom first.
Image FlipRows(const Image& image)
{
    Image out = image;
    size_t row = static_cast<size_t>(image.mWidth) * 4;
    for(int y = 0; y < image.mHeight; y++)
        memcpy(&out.mPixels[y * row], &image.mPixels[(image.mHeight - 1 - y) * row], row);
    return out;
}

// Cuts the flipped image into 4x4 blocks, so the first blocks hold the image's bottom rows. Kinds
// 5 and 6 take 16 bytes a block, kinds 3 and 4 take 8. A 5x5 image needs four blocks, 32 bytes in
// kind 3. Kinds 3 and 4 get the same bytes here; the kind byte EncodeImage writes tells them
// apart.
std::vector<uint8_t> EncodeBlocks(const Image& image, int kind)
{
    Image flipped = FlipRows(image);
    std::vector<uint8_t> out;
    uint8_t block[64];
    uint8_t packed[16];
    for(int by = 0; by < image.mHeight; by += 4)
    {
        for(int bx = 0; bx < image.mWidth; bx += 4)
        {
            // Pixels past the edge repeat the last column and row.
            for(int y = 0; y < 4; y++)
                for(int x = 0; x < 4; x++)
                    memcpy(&block[(y * 4 + x) * 4],
                           PixelAt(flipped, std::min(bx + x, image.mWidth - 1), std::min(by + y, image.mHeight - 1)),
                           4);
            // Kind 5 packs its alpha by hand, two pixels to a byte with the earlier one in the low
            // half: alphas 0xFF and 0x80 give 0x8F.
            if(kind == 5)
            {
                // Explicit 4-bit alpha, then a colour block.
                for(int i = 0; i < 8; i++)
                    out.push_back(
                        static_cast<uint8_t>((block[(i * 2) * 4 + 3] >> 4) | (block[(i * 2 + 1) * 4 + 3] & 0xF0)));
                stb_compress_dxt_block(packed, block, 0, STB_DXT_HIGHQUAL);
                out.insert(out.end(), packed, packed + 8);
            }
            else if(kind == 6)
            {
                // With the alpha argument at 1, stb writes 16 bytes, the alpha block before the
                // colour block; with 0 it writes 8.
                stb_compress_dxt_block(packed, block, 1, STB_DXT_HIGHQUAL);
                out.insert(out.end(), packed, packed + 16);
            }
            else
            {
                stb_compress_dxt_block(packed, block, 0, STB_DXT_HIGHQUAL);
                out.insert(out.end(), packed, packed + 8);
            }
        }
    }
    return out;
}

// Runs of non-transparent pixels, rows from the top of the image.
std::vector<uint8_t> EncodeHorizontalRuns(const Image& image)
{
    // Each run is a two-byte length, a two-byte start and its RGBA pixels; a zero length ends the
    // row. A row with alphas 0, 255, 255, 0 gives length 2, start 1, eight pixel bytes and the
    // zero, 14 bytes in all.
    std::vector<uint8_t> out;
    for(int y = 0; y < image.mHeight; y++)
    {
        int x = 0;
        while(x < image.mWidth)
        {
            if(PixelAt(image, x, y)[3] == 0)
            {
                x++;
                continue;
            }
            // The pixel at start is visible, so a run has at least one pixel and cannot be
            // mistaken for the end mark. The 0xFFFF cap keeps the length within two bytes; a
            // longer stretch goes on as a second run.
            int start = x;
            while(x < image.mWidth && PixelAt(image, x, y)[3] != 0 && x - start < 0xFFFF) x++;
            Put(out, static_cast<uint64_t>(x - start), 2);
            Put(out, static_cast<uint64_t>(start), 2);
            for(int i = start; i < x; i++) out.insert(out.end(), PixelAt(image, i, y), PixelAt(image, i, y) + 4);
        }
        Put(out, 0, 2);
    }
    return out;
}

// Runs per column from the left; a run's start counts from the top.
std::vector<uint8_t> EncodeVerticalRuns(const Image& image)
{
    // Works on the unflipped image like the horizontal runs, unlike the raw and block kinds, which
    // store the bottom row first.
    std::vector<uint8_t> out;
    for(int x = 0; x < image.mWidth; x++)
    {
        int y = 0;
        while(y < image.mHeight)
        {
            if(PixelAt(image, x, y)[3] == 0)
            {
                y++;
                continue;
            }
            int start = y;
            while(y < image.mHeight && PixelAt(image, x, y)[3] != 0 && y - start < 0xFFFF) y++;
            Put(out, static_cast<uint64_t>(y - start), 2);
            Put(out, static_cast<uint64_t>(start), 2);
            for(int i = start; i < y; i++) out.insert(out.end(), PixelAt(image, x, i), PixelAt(image, x, i) + 4);
        }
        // A wholly transparent column still gets its end mark, so there is one mark per column and
        // a reader can keep count.
        Put(out, 0, 2);
    }
    return out;
}

// The rectangle must lie inside the image and be at least 1x1, because both ends of the copy are
// taken by index.
Image Crop(const Image& image, int left, int top, int width, int height)
{
    Image out;
    out.mWidth = width;
    out.mHeight = height;
    out.mPixels.resize(static_cast<size_t>(width) * height * 4);
    for(int y = 0; y < height; y++)
        memcpy(&out.mPixels[static_cast<size_t>(y) * width * 4], PixelAt(image, left, top + y),
               static_cast<size_t>(width) * 4);
    return out;
}

// Nothing is appended unless the whole word passes. "FF8000" adds 255, 128, 0; "12345G" stops
// strtoul before the end and is refused.
bool ParseColour(const std::string& word, std::vector<uint8_t>& out)
{
    if(word.size() != 6) return false;
    char* end = nullptr;
    unsigned long value = strtoul(word.c_str(), &end, 16);
    if(!end || *end != '\0') return false;
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
    return true;
}
}

int KindFromName(const std::string& name)
{
    static const struct
    {
        const char* mName;
        int mKind;
    } kKinds[] = {{"raw", 1},  {"dxt1", 3}, {"dxt1a", 4}, {"dxt3", 5},
                  {"dxt5", 6}, {"mono", 7}, {"hruns", 8}, {"vruns", 9}};
    for(const auto& row : kKinds)
        if(name == row.mName) return row.mKind;
    // A single digit stands for the kind itself. "2" is refused, as is "10" by the length check.
    if(name.size() == 1 && name[0] >= '1' && name[0] <= '9' && name[0] != '2') return name[0] - '0';
    return 0;
}

// source keeps the full size for the header while image shrinks to the part that is stored. Kind 7
// is never trimmed, since it stores a single colour.
std::vector<uint8_t> EncodeImage(const Image& source, int kind, bool trim)
{
    Image image = source;
    int xOffset = 0;
    int yOffset = 0;
    if(trim && kind != 7)
    {
        // The box starts inside out, so the first visible pixel sets all four edges. Visible
        // pixels at (2, 1) and (5, 3) give a stored size of 4x3 with offsets 2 and 1.
        int left = image.mWidth, top = image.mHeight, right = -1, bottom = -1;
        for(int y = 0; y < image.mHeight; y++)
            for(int x = 0; x < image.mWidth; x++)
                if(PixelAt(image, x, y)[3] != 0)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        // No visible pixel was found: keep the top-left one, so the stored size is 1x1 and not
        // empty.
        if(right < 0) left = top = right = bottom = 0;
        image = Crop(source, left, top, right - left + 1, bottom - top + 1);
        xOffset = left;
        yOffset = top;
    }

    std::vector<uint8_t> data;
    switch(kind)
    {
    case 1: data = FlipRows(image).mPixels; break;
    case 3:
    case 4:
    case 5:
    case 6: data = EncodeBlocks(image, kind); break;
    case 7: data.assign(image.mPixels.begin(), image.mPixels.begin() + 4); break;
    case 8: data = EncodeHorizontalRuns(image); break;
    case 9: data = EncodeVerticalRuns(image); break;
    default: break;
    }

    std::vector<uint8_t> out;
    Put(out, static_cast<uint64_t>(kind), 1);
    // With the kind byte, these seven fields make 29 bytes before the data. Offsets count from the
    // top left, even for kinds whose rows are stored bottom first.
    Put(out, static_cast<uint32_t>(source.mWidth), 4);
    Put(out, static_cast<uint32_t>(source.mHeight), 4);
    Put(out, static_cast<uint32_t>(xOffset), 4);
    Put(out, static_cast<uint32_t>(yOffset), 4);
    Put(out, static_cast<uint32_t>(image.mWidth), 4);
    Put(out, static_cast<uint32_t>(image.mHeight), 4);
    Put(out, static_cast<uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    Put(out, 0, 1); // no hitboxes
    return out;
}

// The payload is the colour count, the source colours, the palette count, then each palette's name
// length, name and colours. Two source colours and one palette named "a" take 4 + 6 + 4 + 1 + 1 +
// 6 = 22 bytes. On failure payload stays as it was.
bool EncodePalette(const std::string& text, std::vector<uint8_t>& payload, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    std::vector<uint8_t> sources;
    // -1 means no colors line yet, which differs from a colors line that lists none (0).
    int count = -1;
    std::vector<uint8_t> palettes;
    int paletteCount = 0;
    int lineNumber = 0;
    while(std::getline(lines, line))
    {
        lineNumber++;
        size_t hash = line.find('#');
        if(hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string head;
        // Blank and comment-only lines end here, but were already counted, so error messages give
        // the line of the text itself.
        if(!(words >> head)) continue;
        std::vector<uint8_t> colours;
        std::string name;
        if(head == "palette" && !(words >> name))
        {
            error = "line " + std::to_string(lineNumber) + ": palette without a name";
            return false;
        }
        if(head != "colors" && head != "palette")
        {
            error = "line " + std::to_string(lineNumber) + ": unknown word " + head;
            return false;
        }
        std::string word;
        while(words >> word)
        {
            if(!ParseColour(word, colours))
            {
                error = "line " + std::to_string(lineNumber) + ": bad colour " + word;
                return false;
            }
        }
        int n = static_cast<int>(colours.size() / 3);
        if(head == "colors")
        {
            if(count >= 0)
            {
                error = "line " + std::to_string(lineNumber) + ": colors given twice";
                return false;
            }
            count = n;
            sources = colours;
            continue;
        }
        // This also enforces the order: a palette before the colors line has no count to match.
        if(count < 0 || n != count)
        {
            error = "line " + std::to_string(lineNumber) + ": palette " + name + " needs as many colours as colors";
            return false;
        }
        if(name.size() > 63)
        {
            error = "line " + std::to_string(lineNumber) + ": palette name longer than 63 bytes";
            return false;
        }
        // The limit of 63 above means the length fits this one byte.
        palettes.push_back(static_cast<uint8_t>(name.size()));
        palettes.insert(palettes.end(), name.begin(), name.end());
        palettes.insert(palettes.end(), colours.begin(), colours.end());
        paletteCount++;
    }
    if(count < 0)
    {
        error = "no colors line";
        return false;
    }
    payload.clear();
    Put(payload, static_cast<uint32_t>(count), 4);
    payload.insert(payload.end(), sources.begin(), sources.end());
    Put(payload, static_cast<uint32_t>(paletteCount), 4);
    payload.insert(payload.end(), palettes.begin(), palettes.end());
    return true;
}

std::vector<uint8_t> EncodeScript(const std::string& source)
{
    // The text follows its four-byte length unchanged and without a terminator: "x=1" gives 7
    // bytes.
    std::vector<uint8_t> out;
    Put(out, source.size(), 4);
    out.insert(out.end(), source.begin(), source.end());
    return out;
}
}
