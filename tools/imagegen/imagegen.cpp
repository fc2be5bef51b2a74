// imagegen: draws the sample game's interface images as PNG files.
//
//   imagegen OUTDIR
//
// Writes Icon.png, RezaravadRun.png, ZarivRun.png, LoadingOver.png,
// LoadingUnder.png, AnyKeyOver.png, AnyKeyUnder.png, CardBorder.png, UpArrow.png,
// DnArrow.png, the menu background MenuBG.png and the gallery's pictures
// GalleryMeadow.png, GalleryNight.png, GalleryLanterns.png, GalleryHarbour.png,
// GalleryOrchard.png, GalleryDunes.png and GalleryPanorama.png, the sample
// map's tileset SampleMeadowTiles.png, its walker's walk cycle SampleWalkerN0.png
// to SampleWalkerN3.png and likewise for E, S and W, the white pixel
// SampleWhitePixel.png, and the meadow's objects: the campfire SampleFire0.png
// (unlit) to SampleFire2.png, the chest SampleChestC.png and SampleChestO.png
// and the shop stall's tile SampleMeadowStall.png.
// Everything is procedural, so the same build always makes the same bytes.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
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
    Canvas(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height * 4, 0)
    {
    }

    void Set(int x, int y, Rgba c)
    {
        if(x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    void Fill(int left, int top, int right, int bottom, Rgba c)
    {
        for(int y = top; y < bottom; y++)
            for(int x = left; x < right; x++) Set(x, y, c);
    }
    void Disc(float cx, float cy, float radius, Rgba c)
    {
        for(int y = static_cast<int>(cy - radius) - 1; y <= static_cast<int>(cy + radius) + 1; y++)
            for(int x = static_cast<int>(cx - radius) - 1; x <= static_cast<int>(cx + radius) + 1; x++)
            {
                float dx = x + 0.5f - cx;
                float dy = y + 0.5f - cy;
                if(dx * dx + dy * dy <= radius * radius) Set(x, y, c);
            }
    }
    // Turns the picture upside down: a map archive's tile sheets are kept
    // with their first row where image lumps keep their last, so mapgen's
    // sheets are drawn the other way up.
    void FlipRows()
    {
        const size_t stride = static_cast<size_t>(mWidth) * 4;
        for(int y = 0; y < mHeight / 2; y++)
            std::swap_ranges(mPixels.begin() + stride * y, mPixels.begin() + stride * (y + 1),
                             mPixels.begin() + stride * (mHeight - 1 - y));
    }
    bool Save(const std::string& path) const
    {
        return stbi_write_png(path.c_str(), mWidth, mHeight, 4, mPixels.data(), mWidth * 4) != 0;
    }

private:
    int mWidth;
    int mHeight;
    std::vector<uint8_t> mPixels;
};

// A little runner: a body that bobs and two legs that swing with the frame.
void DrawRunner(Canvas& canvas, int frameLeft, int frame, int frames, Rgba body, Rgba legs)
{
    const float pi = 3.14159265f;
    float phase = 2.0f * pi * static_cast<float>(frame) / static_cast<float>(frames);
    float bob = 4.0f * std::fabs(std::sin(phase));
    float cx = frameLeft + 50.0f;
    float cy = 42.0f - bob;
    for(int leg = 0; leg < 2; leg++)
    {
        float swing = std::sin(phase + leg * pi) * 14.0f;
        for(int step = 0; step <= 24; step++)
        {
            float t = step / 24.0f;
            canvas.Disc(cx + swing * t, cy + 14.0f + t * 30.0f, 3.0f, legs);
        }
    }
    canvas.Disc(cx, cy, 18.0f, body);
    canvas.Disc(cx + 8.0f, cy - 5.0f, 3.5f, Rgba{255, 255, 255, 255});
}

bool Strip(const std::string& path, int frames, Rgba body, Rgba legs)
{
    Canvas canvas(frames * 100, 100);
    for(int f = 0; f < frames; f++) DrawRunner(canvas, f * 100, f, frames, body, legs);
    return canvas.Save(path);
}

bool SolidBar(const std::string& path, int width, int height)
{
    Canvas canvas(width, height);
    canvas.Fill(0, 0, width, height, Rgba{255, 255, 255, 255});
    return canvas.Save(path);
}

bool Icon(const std::string& path)
{
    Canvas canvas(32, 32);
    canvas.Disc(16.0f, 16.0f, 15.0f, Rgba{40, 110, 70, 255});
    canvas.Disc(16.0f, 16.0f, 10.0f, Rgba{120, 200, 120, 255});
    canvas.Disc(20.0f, 12.0f, 4.0f, Rgba{230, 250, 230, 255});
    return canvas.Save(path);
}

// A 24x24 nine-slice card: a two-pixel light frame around a dark inside.
bool CardBorder(const std::string& path)
{
    Canvas canvas(24, 24);
    canvas.Fill(0, 0, 24, 24, Rgba{200, 190, 150, 255});
    canvas.Fill(2, 2, 22, 22, Rgba{30, 30, 40, 255});
    return canvas.Save(path);
}

// The menus' backdrop: a dark blue-green wash, darker towards the bottom,
// with faint diagonal bands.
bool MenuBackground(const std::string& path)
{
    const int width = 1366, height = 768;
    Canvas canvas(width, height);
    for(int y = 0; y < height; y++)
        for(int x = 0; x < width; x++)
        {
            float t = static_cast<float>(y) / height;
            int band = ((x + y) / 48) % 2;
            canvas.Set(x, y,
                       Rgba{static_cast<uint8_t>(18 + band * 4), static_cast<uint8_t>(44 - 20 * t + band * 5),
                            static_cast<uint8_t>(58 - 24 * t + band * 6), 255});
        }
    return canvas.Save(path);
}

// The colours of one gallery picture.
struct Scenery
{
    Rgba skyTop, skyBottom, celestial, hillsFar, hillsNear;
    float celestialX, celestialY;
    int hillWaves;
};

Rgba Mix(Rgba a, Rgba b, float t)
{
    auto lerp = [t](uint8_t u, uint8_t v) { return static_cast<uint8_t>(u + (v - u) * t); };
    return Rgba{lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), 255};
}

// A landscape of any size: a sky gradient, a sun or moon, two rows of hills
// and a one-pixel light frame so the picture's extent is easy to see.
bool Landscape(const std::string& path, int width, int height, const Scenery& s)
{
    const float pi = 3.14159265f;
    Canvas canvas(width, height);
    for(int y = 0; y < height; y++)
        canvas.Fill(0, y, width, y + 1, Mix(s.skyTop, s.skyBottom, static_cast<float>(y) / height));
    canvas.Disc(s.celestialX * width, s.celestialY * height, height * 0.09f, s.celestial);
    for(int x = 0; x < width; x++)
    {
        float u = static_cast<float>(x) / width;
        float far = height * (0.62f - 0.06f * std::sin(u * pi * s.hillWaves + 0.7f));
        float near = height * (0.80f - 0.05f * std::sin(u * pi * (s.hillWaves + 1) + 2.1f));
        canvas.Fill(x, static_cast<int>(far), x + 1, height, s.hillsFar);
        canvas.Fill(x, static_cast<int>(near), x + 1, height, s.hillsNear);
    }
    const Rgba frame{235, 230, 210, 255};
    canvas.Fill(0, 0, width, 1, frame);
    canvas.Fill(0, height - 1, width, height, frame);
    canvas.Fill(0, 0, 1, height, frame);
    canvas.Fill(width - 1, 0, width, height, frame);
    return canvas.Save(path);
}

bool GalleryPictures(const std::string& dir)
{
    const Scenery meadow{{110, 170, 230, 255},
                         {200, 225, 245, 255},
                         {255, 240, 170, 255},
                         {90, 160, 80, 255},
                         {50, 120, 50, 255},
                         0.75f,
                         0.22f,
                         3};
    const Scenery night{{10, 14, 40, 255},
                        {40, 50, 100, 255},
                        {230, 230, 210, 255},
                        {30, 40, 60, 255},
                        {15, 20, 30, 255},
                        0.30f,
                        0.25f,
                        2};
    const Scenery lanterns{{60, 30, 70, 255},
                           {200, 110, 80, 255},
                           {255, 200, 90, 255},
                           {90, 50, 60, 255},
                           {50, 25, 40, 255},
                           0.5f,
                           0.40f,
                           4};
    const Scenery harbour{{140, 190, 220, 255},
                          {230, 240, 250, 255},
                          {255, 250, 220, 255},
                          {60, 110, 160, 255},
                          {30, 70, 120, 255},
                          0.2f,
                          0.18f,
                          1};
    const Scenery orchard{{170, 210, 190, 255},
                          {240, 240, 200, 255},
                          {255, 230, 150, 255},
                          {120, 150, 60, 255},
                          {80, 110, 40, 255},
                          0.85f,
                          0.30f,
                          5};
    const Scenery dunes{{230, 170, 90, 255},
                        {250, 220, 160, 255},
                        {255, 250, 230, 255},
                        {200, 140, 70, 255},
                        {170, 110, 50, 255},
                        0.6f,
                        0.2f,
                        2};
    const Scenery panorama{{90, 140, 200, 255},
                           {250, 200, 150, 255},
                           {255, 230, 180, 255},
                           {110, 100, 130, 255},
                           {60, 70, 90, 255},
                           0.4f,
                           0.35f,
                           6};
    bool ok = Landscape(dir + "/GalleryMeadow.png", 640, 400, meadow);
    ok = Landscape(dir + "/GalleryNight.png", 400, 300, night) && ok;
    ok = Landscape(dir + "/GalleryLanterns.png", 320, 240, lanterns) && ok;
    ok = Landscape(dir + "/GalleryHarbour.png", 560, 360, harbour) && ok;
    ok = Landscape(dir + "/GalleryOrchard.png", 480, 320, orchard) && ok;
    ok = Landscape(dir + "/GalleryDunes.png", 600, 300, dunes) && ok;
    // Larger than the picture area both ways.
    ok = Landscape(dir + "/GalleryPanorama.png", 1280, 720, panorama) && ok;
    return ok;
}

// A 16x16 light triangle pointing up, or down when flipped.
bool Arrow(const std::string& path, bool down)
{
    Canvas canvas(16, 16);
    for(int row = 0; row < 12; row++)
    {
        int y = down ? 13 - row : 2 + row;
        int half = row / 2 + 1;
        canvas.Fill(8 - half, y, 8 + half, y + 1, Rgba{220, 215, 190, 255});
    }
    return canvas.Save(path);
}

// The sample map's tileset: eight 16x16 tiles in a row, kept upside down (see
// FlipRows). 0 grass, 1 grass with
// flowers, 2 path, 3 water, 4 rock, 5 tree, 6 fence, 7 tall grass.
bool MeadowTiles(const std::string& path)
{
    const int T = 16;
    Canvas c(T * 8, T);
    const Rgba grass{70, 150, 60, 255}, dark{50, 120, 45, 255};
    for(int t = 0; t < 8; t++)
    {
        int l = t * T;
        c.Fill(l, 0, l + T, T, grass);
        for(int i = 0; i < 6; i++) c.Set(l + (i * 7 + 3) % T, (i * 5 + 2) % T, dark);
        switch(t)
        {
        case 1:
            c.Set(l + 4, 4, Rgba{240, 220, 60, 255});
            c.Set(l + 11, 9, Rgba{230, 90, 120, 255});
            c.Set(l + 6, 12, Rgba{240, 240, 240, 255});
            break;
        case 2: c.Fill(l, 0, l + T, T, Rgba{190, 160, 110, 255}); break;
        case 3:
            c.Fill(l, 0, l + T, T, Rgba{50, 100, 200, 255});
            c.Fill(l + 3, 5, l + 9, 6, Rgba{140, 180, 240, 255});
            break;
        case 4: c.Disc(l + 8.0f, 9.0f, 6.0f, Rgba{130, 130, 135, 255}); break;
        case 5:
            c.Fill(l + 7, 10, l + 9, 16, Rgba{100, 70, 40, 255});
            c.Disc(l + 8.0f, 7.0f, 6.5f, Rgba{30, 90, 35, 255});
            break;
        case 6:
            c.Fill(l, 5, l + T, 7, Rgba{150, 110, 60, 255});
            c.Fill(l, 10, l + T, 12, Rgba{150, 110, 60, 255});
            c.Fill(l + 2, 3, l + 4, 14, Rgba{120, 85, 45, 255});
            c.Fill(l + 12, 3, l + 14, 14, Rgba{120, 85, 45, 255});
            break;
        case 7:
            for(int x = 1; x < T; x += 3) c.Fill(l + x, 4, l + x + 1, 14, dark);
            break;
        }
    }
    c.FlipRows();
    return c.Save(path);
}

// The sample map's walker, a cloaked figure whose face shows which way it
// looks, in a four-frame walk cycle per facing (16x24 each): frames 0 and 2
// stand with both feet down, in frame 1 one foot steps out and in frame 3 the
// other, and the body rises a pixel while a foot is off the ground.
bool Walker(const std::string& path, int dx, int dy, int frame, Rgba cloak = Rgba{200, 60, 50, 255},
            const Rgba* hat = nullptr)
{
    Canvas c(16, 24);
    const int step = frame == 1 ? 1 : frame == 3 ? -1 : 0;
    const int lift = step != 0 ? 1 : 0;
    const Rgba boot{60, 40, 30, 255};
    c.Fill(3, 10 - lift, 13, 22 - lift, cloak);
    if(dx != 0)
    {
        // Seen from the side the feet stand together, then stride apart with
        // the near foot (the lighter one) in front in frame 1 and behind in 3.
        const Rgba farBoot{35, 22, 16, 255};
        if(step == 0)
        {
            c.Fill(5, 22, 11, 24, boot);
        }
        else
        {
            const bool nearAhead = step > 0;
            const int ahead = dx > 0 ? 11 : 2;
            const int behind = dx > 0 ? 2 : 11;
            c.Fill(ahead, 22 - lift, ahead + 3, 24 - lift, nearAhead ? boot : farBoot);
            c.Fill(behind, 22 - lift, behind + 3, 24 - lift, nearAhead ? farBoot : boot);
        }
    }
    else
    {
        // Seen from the front or back one foot is raised at a time.
        const int left = step > 0 ? 1 : 0;
        const int right = step < 0 ? 1 : 0;
        c.Fill(4, 22 - lift - left, 7, 24 - lift - left, boot);
        c.Fill(9, 22 - lift - right, 12, 24 - lift - right, boot);
    }
    c.Disc(8.0f, 6.5f - static_cast<float>(lift), 5.0f, Rgba{240, 200, 160, 255});
    const Rgba eye{20, 20, 20, 255};
    if(dy > 0)
    {
        c.Set(6, 6 - lift, eye);
        c.Set(10, 6 - lift, eye);
    }
    else if(dx != 0)
    {
        c.Set(dx > 0 ? 11 : 4, 6 - lift, eye);
    }
    else
    {
        c.Fill(3, 1 - lift, 13, 8 - lift, Rgba{90, 60, 30, 255});
    }
    if(hat)
    {
        // A straw hat: its crown on the head and its brim over the brow.
        c.Fill(5, 1 - lift, 11, 3 - lift, *hat);
        c.Fill(2, 3 - lift, 14, 4 - lift, *hat);
    }
    return c.Save(path);
}

// The meadow's campfire (16x16): a ring of stones round two crossed logs,
// unlit, or with a flame in one of its two flicker frames.
bool Campfire(const std::string& path, int flame)
{
    Canvas c(16, 16);
    const Rgba stone{125, 120, 115, 255};
    for(int i = 0; i < 8; i++)
    {
        const float a = i * 0.785398f;
        c.Disc(8.0f + 6.0f * std::cos(a), 10.0f + 4.0f * std::sin(a), 1.6f, stone);
    }
    c.Fill(3, 10, 13, 12, Rgba{110, 70, 35, 255});
    c.Fill(5, 8, 11, 10, Rgba{90, 55, 28, 255});
    if(flame == 0)
    {
        c.Disc(8.0f, 9.0f, 1.5f, Rgba{60, 50, 45, 255});
        return c.Save(path);
    }
    const float lean = flame == 1 ? -0.6f : 0.6f;
    c.Disc(8.0f, 7.5f, 3.5f, Rgba{230, 90, 20, 255});
    c.Disc(8.0f + lean, 5.0f, 2.5f, Rgba{245, 150, 30, 255});
    c.Disc(8.0f + 2.0f * lean, 3.0f, 1.2f, Rgba{250, 210, 80, 255});
    return c.Save(path);
}

// The meadow's chest (16x32): the box stands in the lower half, which is the
// chest's own tile; an open chest shows its lid raised into the upper half.
bool Chest(const std::string& path, bool open)
{
    Canvas c(16, 32);
    const Rgba wood{150, 90, 40, 255}, dark{95, 55, 25, 255}, band{225, 190, 60, 255};
    c.Fill(1, 22, 15, 31, wood);
    c.Fill(1, 22, 15, 23, dark);
    c.Fill(1, 30, 15, 31, dark);
    c.Fill(3, 22, 4, 31, band);
    c.Fill(12, 22, 13, 31, band);
    if(open)
    {
        c.Fill(2, 23, 14, 26, Rgba{40, 25, 15, 255});
        c.Fill(1, 12, 15, 21, wood);
        c.Fill(1, 12, 15, 13, dark);
        c.Fill(3, 12, 4, 21, band);
        c.Fill(12, 12, 13, 21, band);
    }
    else
    {
        c.Fill(1, 17, 15, 22, wood);
        c.Fill(1, 17, 15, 18, dark);
        c.Fill(3, 17, 4, 22, band);
        c.Fill(12, 17, 13, 22, band);
        c.Fill(7, 20, 9, 24, band);
    }
    return c.Save(path);
}

// The meadow's shop stall (one 16x16 tile): a counter under a striped awning.
bool Stall(const std::string& path)
{
    Canvas c(16, 16);
    for(int x = 0; x < 16; x++) c.Fill(x, 1, x + 1, 6, (x / 3) % 2 ? Rgba{240, 240, 230, 255} : Rgba{200, 50, 60, 255});
    c.Fill(2, 6, 3, 10, Rgba{110, 75, 40, 255});
    c.Fill(13, 6, 14, 10, Rgba{110, 75, 40, 255});
    c.Fill(0, 10, 16, 15, Rgba{160, 110, 55, 255});
    c.Fill(0, 10, 16, 11, Rgba{110, 75, 40, 255});
    c.Disc(5.0f, 9.0f, 1.5f, Rgba{220, 60, 60, 255});
    c.Disc(10.0f, 9.0f, 1.5f, Rgba{90, 170, 220, 255});
    c.FlipRows();
    return c.Save(path);
}

// The meadow's field slime, one frame of its hop: a green blob that squats
// and stretches, its eyes looking the way it faces (none from behind).
bool Slime(const std::string& path, int dx, int dy, int frame)
{
    Canvas c(16, 24);
    const int squat = frame == 1 ? 1 : frame == 3 ? -1 : 0;
    const Rgba body{70, 170, 60, 255}, shine{150, 220, 130, 255}, eye{20, 30, 20, 255};
    c.Fill(2 - squat, 15 + squat, 14 + squat, 24, body);
    c.Disc(8.0f, 15.0f + static_cast<float>(squat), 6.0f - static_cast<float>(squat) * 0.5f, body);
    c.Fill(4, 12 + squat, 6, 14 + squat, shine);
    if(dy > 0)
    {
        c.Fill(5, 17, 7, 19, eye);
        c.Fill(9, 17, 11, 19, eye);
    }
    else if(dx != 0)
    {
        const int x = dx > 0 ? 10 : 4;
        c.Fill(x, 17, x + 2, 19, eye);
    }
    return c.Save(path);
}

bool MapImages(const std::string& dir)
{
    bool ok = MeadowTiles(dir + "/SampleMeadowTiles.png");
    const struct
    {
        const char* name;
        int dx, dy;
    } facings[] = {{"N", 0, -1}, {"E", 1, 0}, {"S", 0, 1}, {"W", -1, 0}};
    for(const auto& facing : facings)
        for(int frame = 0; frame < 4; frame++)
        {
            const std::string tail = std::string(facing.name) + std::to_string(frame) + ".png";
            ok = Walker(dir + "/SampleWalker" + tail, facing.dx, facing.dy, frame) && ok;
            // The villager in a blue cloak and a straw hat, as its dialogue
            // portrait shows it, the field slime a green blob: each tells
            // apart from the walker at a glance.
            const Rgba straw{200, 170, 90, 255};
            ok = Walker(dir + "/SampleVillager" + tail, facing.dx, facing.dy, frame, Rgba{50, 100, 190, 255}, &straw) &&
                 ok;
            ok = Slime(dir + "/SampleSlime" + tail, facing.dx, facing.dy, frame) && ok;
        }
    // The white pixel the adventure level stretches for its bars and fades.
    Canvas white(1, 1);
    white.Set(0, 0, Rgba{255, 255, 255, 255});
    ok = white.Save(dir + "/SampleWhitePixel.png") && ok;
    // The meadow's objects: the campfire unlit and its two lit frames, the
    // chest closed and open, the shop stall's tile.
    for(int flame = 0; flame < 3; flame++)
        ok = Campfire(dir + "/SampleFire" + std::to_string(flame) + ".png", flame) && ok;
    ok = Chest(dir + "/SampleChestC.png", false) && ok;
    ok = Chest(dir + "/SampleChestO.png", true) && ok;
    ok = Stall(dir + "/SampleMeadowStall.png") && ok;
    return ok;
}
}

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: imagegen OUTDIR\n");
        return 2;
    }
    std::string dir = argv[1];
    bool ok = Icon(dir + "/Icon.png");
    ok = Strip(dir + "/RezaravadRun.png", 40, Rgba{220, 90, 60, 255}, Rgba{120, 40, 30, 255}) && ok;
    ok = Strip(dir + "/ZarivRun.png", 10, Rgba{70, 130, 220, 255}, Rgba{30, 60, 120, 255}) && ok;
    ok = SolidBar(dir + "/LoadingOver.png", 400, 24) && ok;
    ok = SolidBar(dir + "/LoadingUnder.png", 400, 24) && ok;
    ok = SolidBar(dir + "/AnyKeyOver.png", 400, 24) && ok;
    ok = SolidBar(dir + "/AnyKeyUnder.png", 400, 24) && ok;
    ok = CardBorder(dir + "/CardBorder.png") && ok;
    ok = Arrow(dir + "/UpArrow.png", false) && ok;
    ok = Arrow(dir + "/DnArrow.png", true) && ok;
    ok = MenuBackground(dir + "/MenuBG.png") && ok;
    ok = GalleryPictures(dir) && ok;
    ok = MapImages(dir) && ok;
    if(!ok)
    {
        fprintf(stderr, "imagegen: could not write the images into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
