// campfireservicesgen: draws the pictures of the sample campfire's service
// lists (the chat portrait, the relive scene, the warp region's icon, the
// costume heading's portrait and its two costumes) and packs them into one
// archive. Lumps are named "Services|<Name>".
//
//   campfireservicesgen OUT.alf
//
// The service grids draw each picture inside the campfire's icon frame, the
// frame scaled up three to four and a half times, so the pictures are small
// (26 pixels, the frame's size); the chat portrait fills the larger chat frame.
#include "LumpEncode.h"
#include "PackArchive.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct Rgba
{
    uint8_t r, g, b, a;
};

class Canvas
{
public:
    explicit Canvas(int size) : mImage{size, size, std::vector<uint8_t>(static_cast<size_t>(size) * size * 4, 0)} {}

    void Put(int x, int y, Rgba c)
    {
        if(x < 0 || y < 0 || x >= mImage.mWidth || y >= mImage.mHeight) return;
        uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * mImage.mWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // Every pixel whose centre lies inside, in fractions of the canvas.
    template <typename Inside>
    void Fill(Rgba c, Inside inside)
    {
        const float n = static_cast<float>(mImage.mWidth);
        for(int y = 0; y < mImage.mHeight; y++)
            for(int x = 0; x < mImage.mWidth; x++)
                if(inside((x + 0.5f) / n, (y + 0.5f) / n)) Put(x, y, c);
    }
    void Disc(float cx, float cy, float r, Rgba c)
    {
        Fill(c, [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r; });
    }
    void Box(float l, float t, float r, float b, Rgba c)
    {
        Fill(c, [=](float x, float y) { return x >= l && x < r && y >= t && y < b; });
    }
    // A triangle pointing up: apex at (cx, top), base from cx - half to cx + half at bottom.
    void Peak(float cx, float top, float half, float bottom, Rgba c)
    {
        Fill(c, [=](float x, float y) {
            if(y < top || y >= bottom) return false;
            return std::fabs(x - cx) <= half * (y - top) / (bottom - top);
        });
    }
    const lumpbuild::Image& Image() const { return mImage; }

private:
    lumpbuild::Image mImage;
};

const Rgba kSkin{236, 196, 160, 255};
const Rgba kHair{92, 60, 38, 255};
const Rgba kCoat{70, 110, 170, 255};
const Rgba kSlime{110, 200, 110, 255};
const Rgba kSlimeDark{60, 140, 70, 255};
const Rgba kEye{20, 20, 30, 255};
const Rgba kNight{30, 34, 70, 255};
const Rgba kFlame{246, 170, 60, 255};
const Rgba kFlameCore{255, 230, 140, 255};
const Rgba kLog{110, 70, 40, 255};
const Rgba kGrass{86, 150, 70, 255};
const Rgba kPath{196, 170, 116, 255};
const Rgba kWater{60, 110, 200, 255};

// A head and shoulders: the walker as the party sees it.
void Walker(Canvas& c, Rgba coat)
{
    c.Disc(0.5f, 0.92f, 0.40f, coat);
    c.Disc(0.5f, 0.42f, 0.22f, kSkin);
    c.Box(0.28f, 0.16f, 0.72f, 0.30f, kHair);
    c.Disc(0.42f, 0.44f, 0.03f, kEye);
    c.Disc(0.58f, 0.44f, 0.03f, kEye);
}

struct Picture
{
    const char* name;
    int size;
    void (*draw)(Canvas&);
};

const Picture kPictures[] = {
    {"Wanderer", 80, [](Canvas& c) { Walker(c, kCoat); }},
    {"WalkerPortrait", 26, [](Canvas& c) { Walker(c, kCoat); }},
    {"CostumeTraveller", 26,
     [](Canvas& c) {
         c.Box(0.30f, 0.35f, 0.70f, 0.85f, kCoat);
         c.Box(0.20f, 0.35f, 0.80f, 0.50f, kCoat);
         c.Box(0.45f, 0.35f, 0.55f, 0.85f, kHair);
     }},
    {"CostumeSlime", 26,
     [](Canvas& c) {
         c.Fill(kSlime, [](float x, float y) {
             return y >= 0.30f && std::hypot((x - 0.5f) / 0.40f, (y - 0.80f) / 0.50f) <= 1.0f;
         });
         c.Box(0.15f, 0.78f, 0.85f, 0.86f, kSlimeDark);
         c.Disc(0.40f, 0.58f, 0.05f, kEye);
         c.Disc(0.60f, 0.58f, 0.05f, kEye);
     }},
    {"FirstCampfire", 26,
     [](Canvas& c) {
         c.Box(0.0f, 0.0f, 1.0f, 1.0f, kNight);
         c.Box(0.22f, 0.78f, 0.78f, 0.88f, kLog);
         c.Peak(0.5f, 0.22f, 0.24f, 0.80f, kFlame);
         c.Peak(0.5f, 0.45f, 0.11f, 0.80f, kFlameCore);
     }},
    {"Meadow", 26,
     [](Canvas& c) {
         c.Box(0.0f, 0.0f, 1.0f, 1.0f, kGrass);
         c.Box(0.0f, 0.46f, 1.0f, 0.58f, kPath);
         c.Disc(0.72f, 0.22f, 0.16f, kWater);
         c.Peak(0.22f, 0.66f, 0.10f, 0.86f, kFlame);
         c.Peak(0.82f, 0.66f, 0.10f, 0.86f, kFlame);
     }},
};
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: campfireservicesgen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    for(const Picture& picture : kPictures)
    {
        Canvas canvas(picture.size);
        picture.draw(canvas);
        lumps.emplace_back(std::string("Services|") + picture.name, lumpbuild::EncodeImage(canvas.Image(), raw, false));
    }
    return imagegen::PackArchive("campfireservicesgen", argv[1], lumps);
}
