// Writes the seed corpus of the image-lump fuzz target with the lump
// encoders the archive builder uses: one image in every pixel kind (plain,
// trimmed, padded for edging, cut into tiles) and a palette. Each file is the
// target's mode byte followed by the lump's payload.
#include "LumpEncode.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
bool WriteCase(const std::string& path, uint8_t mode, const std::vector<uint8_t>& payload)
{
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    bool ok = fputc(mode, file) != EOF && fwrite(payload.data(), 1, payload.size(), file) == payload.size();
    return fclose(file) == 0 && ok;
}

// A 16 x 8 picture with a transparent border, so that trimming has work.
lumpbuild::Image Picture()
{
    lumpbuild::Image image;
    image.mWidth = 16;
    image.mHeight = 8;
    image.mPixels.resize(16 * 8 * 4);
    for(int y = 0; y < 8; y++)
    {
        for(int x = 0; x < 16; x++)
        {
            uint8_t* p = &image.mPixels[(y * 16 + x) * 4];
            const bool inside = x > 1 && x < 14 && y > 0 && y < 7;
            p[0] = static_cast<uint8_t>(x * 16);
            p[1] = static_cast<uint8_t>(y * 32);
            p[2] = static_cast<uint8_t>((x + y) % 2 ? 255 : 0);
            p[3] = inside ? static_cast<uint8_t>(128 + x * 8) : 0;
        }
    }
    return image;
}
}

int main(int argc, char** argv)
{
    if(argc < 2) return 1;
    const std::string folder = argv[1];
    mkdir(folder.c_str(), 0755);
    const lumpbuild::Image picture = Picture();
    bool ok = true;
    for(const char* kind : {"raw", "dxt1", "dxt1a", "dxt3", "dxt5", "mono", "hruns", "vruns"})
    {
        const int code = lumpbuild::KindFromName(kind);
        const std::string base = folder + "/image_" + kind;
        ok = WriteCase(base, 0, lumpbuild::EncodeImage(picture, code, false)) && ok;
        ok = WriteCase(base + "_trimmed", 2, lumpbuild::EncodeImage(picture, code, true)) && ok;
    }
    // Raw pixels cut into 4-pixel tiles (the mode's high bits give the tile size).
    ok = WriteCase(folder + "/image_raw_tiles", 3 << 4,
                   lumpbuild::EncodeImage(picture, lumpbuild::KindFromName("raw"), false)) &&
         ok;

    std::vector<uint8_t> palette;
    std::string error;
    ok = lumpbuild::EncodePalette("colors FF0000 00FF00 0000FF\npalette Night 000080 102030 405060\n"
                                  "palette Day FFFF00 FFFFFF 808080\n",
                                  palette, error) &&
         WriteCase(folder + "/palette", 1, palette) && ok;
    if(!ok) fprintf(stderr, "make_image_corpus: could not write the corpus in %s %s\n", folder.c_str(), error.c_str());
    return ok ? 0 : 1;
}
