// mapscreengen: draws the sample meadow's picture for the pause menu's map
// screen from the meadow's own map description: one 64-pixel block per
// 16-pixel tile, so a world position maps to the picture by a scale of 4.
//
//   mapscreengen MAP.txt OUT.alf
//
// The Ground and Decoration layers are read; each tile becomes a block in its
// tile's colour, decorations drawn over the ground ('.' is an empty tile). The
// map screen opens at half size and keeps the canvas inside the picture, so a
// picture smaller than twice the canvas would sit against the canvas's right
// and bottom edges: the meadow is drawn in the middle of a black picture
// 2732 x 1536 (twice the canvas), 468 and 256 pixels in from its left and
// top (on the 4-pixel blocks of the compressed picture), and the meadow's map
// script adds those offsets to the world-to-picture transform. The lump is "MapScreen|Meadow".
#include "LumpEncode.h"
#include "PackArchive.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kBlock = 64;
// Twice the 1366 x 768 canvas: the whole picture at the screen's half size.
constexpr int kPictureW = 2732, kPictureH = 1536;

struct Rgba
{
    uint8_t r, g, b, a;
};
// Grass, flowers, path, water, rock, tree, fence, tall grass.
const Rgba kTileColours[8] = {{86, 150, 70, 255},   {120, 170, 90, 255}, {196, 170, 116, 255}, {60, 110, 200, 255},
                              {128, 128, 128, 255}, {34, 90, 44, 255},   {140, 100, 60, 255},  {70, 130, 60, 255}};

struct Layer
{
    std::string name;
    std::vector<int> tiles;
};
} // namespace

int main(int argc, char** argv)
{
    if(argc != 3)
    {
        fprintf(stderr, "usage: mapscreengen MAP.txt OUT.alf\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if(!in)
    {
        fprintf(stderr, "mapscreengen: cannot read %s\n", argv[1]);
        return 1;
    }
    int width = 0, height = 0;
    std::vector<Layer> layers;
    Layer* reading = nullptr;
    std::string line;
    while(std::getline(in, line))
    {
        std::istringstream words(line);
        std::string first;
        if(!(words >> first) || first[0] == '#')
        {
            reading = nullptr;
            continue;
        }
        if(first == "size") words >> width >> height;
        else if(first == "layer")
        {
            layers.push_back({});
            words >> layers.back().name;
            reading = &layers.back();
        }
        else if(reading && (isdigit(static_cast<unsigned char>(first[0])) || first[0] == '-' || first == "."))
        {
            // A row of tile numbers, '.' for an empty tile.
            for(std::string word = first; !word.empty(); word.clear(), words >> word)
            {
                char* end = nullptr;
                const long tile = word == "." ? -1 : strtol(word.c_str(), &end, 10);
                if(word != "." && (end == word.c_str() || *end))
                {
                    fprintf(stderr, "mapscreengen: %s: '%s' is not a tile number\n", argv[1], word.c_str());
                    return 1;
                }
                reading->tiles.push_back(static_cast<int>(tile));
            }
        }
        else reading = nullptr;
    }
    if(width <= 0 || height <= 0 || width > 256 || height > 256)
    {
        fprintf(stderr, "mapscreengen: %s has no usable size\n", argv[1]);
        return 1;
    }
    const int w = std::max(kPictureW, width * kBlock), h = std::max(kPictureH, height * kBlock);
    const int left0 = (w - width * kBlock) / 2 & ~3, top0 = (h - height * kBlock) / 2 & ~3;
    lumpbuild::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    for(size_t i = 3; i < image.mPixels.size(); i += 4) image.mPixels[i] = 255; // opaque black
    for(const char* wanted : {"Ground", "Decoration"})
        for(const Layer& layer : layers)
        {
            if(layer.name != wanted) continue;
            for(size_t i = 0; i < layer.tiles.size() && i < static_cast<size_t>(width) * height; i++)
            {
                const int tile = layer.tiles[i];
                if(tile < 0 || tile >= 8) continue;
                const Rgba c = kTileColours[tile];
                const int left = left0 + static_cast<int>(i % width) * kBlock;
                const int top = top0 + static_cast<int>(i / width) * kBlock;
                for(int y = top; y < top + kBlock; y++)
                    for(int x = left; x < left + kBlock; x++)
                    {
                        // A darker line between blocks keeps the tiles readable; two
                        // pixels wide, so it shows whole at the screen's half size.
                        const bool edge = x < left + 2 || y < top + 2;
                        uint8_t* p = &image.mPixels[(static_cast<size_t>(y) * w + x) * 4];
                        p[0] = edge ? c.r * 3 / 4 : c.r, p[1] = edge ? c.g * 3 / 4 : c.g;
                        p[2] = edge ? c.b * 3 / 4 : c.b, p[3] = c.a;
                    }
            }
        }
    std::vector<imagegen::EncodedLump> lumps;
    lumps.emplace_back("MapScreen|Meadow", lumpbuild::EncodeImage(image, lumpbuild::KindFromName("dxt1"), false));
    return imagegen::PackArchive("mapscreengen", argv[2], lumps);
}
