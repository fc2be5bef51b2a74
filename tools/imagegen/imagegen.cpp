// imagegen: draws the sample game's interface images as PNG files.
//
//   imagegen OUTDIR
//
// Writes Icon.png, RezaravadRun.png, ZarivRun.png, LoadingOver.png,
// LoadingUnder.png, AnyKeyOver.png, AnyKeyUnder.png, CardBorder.png, UpArrow.png
// and DnArrow.png.
// Everything is procedural, so the same build always makes the same bytes.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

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
    Canvas(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height * 4, 0) {}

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
    if(!ok)
    {
        fprintf(stderr, "imagegen: could not write the images into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
