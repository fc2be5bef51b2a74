// battlecast: draws the sample battle's cast as PNG files.
//
//   battlecast OUTDIR
//
// Writes the combat portraits PortraitWalker.png, PortraitCompanion.png and
// PortraitSlime.png (figures standing on their lower edge), their turn-order
// icons TurnWalker.png, TurnCompanion.png and TurnSlime.png, the ability
// icons IconAttack.png and IconGiveUp.png, and the four frames of the
// attack's slash, Slash0.png to Slash3.png. Everything is procedural, so the
// same build always makes the same bytes.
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

// An RGBA picture drawn by filled shapes; what falls outside is dropped.
struct Picture
{
    int mWidth, mHeight;
    std::vector<uint8_t> mPixels;

    Picture(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width) * height * 4, 0)
    {
    }

    void Plot(int x, int y, Rgba c)
    {
        if(x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
        uint8_t* p = &mPixels[(static_cast<size_t>(y) * mWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    // Every pixel whose centre lies inside the ellipse.
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c)
    {
        for(int y = static_cast<int>(cy - ry) - 1; y <= static_cast<int>(cy + ry) + 1; y++)
            for(int x = static_cast<int>(cx - rx) - 1; x <= static_cast<int>(cx + rx) + 1; x++)
            {
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                if(dx * dx + dy * dy <= 1.0f) Plot(x, y, c);
            }
    }
    void Box(int left, int top, int right, int bottom, Rgba c)
    {
        for(int y = top; y < bottom; y++)
            for(int x = left; x < right; x++) Plot(x, y, c);
    }
    bool Save(const std::string& path) const
    {
        return stbi_write_png(path.c_str(), mWidth, mHeight, 4, mPixels.data(), mWidth * 4) != 0;
    }
};

// A person seen from the front at a scale: body, arms, legs, head and hair.
void Person(Picture& p, float cx, float feet, float scale, Rgba tunic, Rgba hair)
{
    const Rgba skin{240, 200, 160, 255}, boots{70, 45, 30, 255}, eye{25, 25, 25, 255};
    const float s = scale;
    p.Box(static_cast<int>(cx - 18 * s), static_cast<int>(feet - 50 * s), static_cast<int>(cx - 4 * s),
          static_cast<int>(feet), boots);
    p.Box(static_cast<int>(cx + 4 * s), static_cast<int>(feet - 50 * s), static_cast<int>(cx + 18 * s),
          static_cast<int>(feet), boots);
    p.Ellipse(cx, feet - 95 * s, 32 * s, 52 * s, tunic);
    p.Ellipse(cx - 36 * s, feet - 100 * s, 9 * s, 36 * s, tunic);
    p.Ellipse(cx + 36 * s, feet - 100 * s, 9 * s, 36 * s, tunic);
    p.Ellipse(cx, feet - 170 * s, 28 * s, 30 * s, skin);
    p.Ellipse(cx, feet - 188 * s, 30 * s, 16 * s, hair);
    p.Ellipse(cx - 10 * s, feet - 168 * s, 3 * s, 4 * s, eye);
    p.Ellipse(cx + 10 * s, feet - 168 * s, 3 * s, 4 * s, eye);
}

// A slime: a glossy dome with eyes.
void Slime(Picture& p, float cx, float bottom, float scale)
{
    const float s = scale;
    p.Ellipse(cx, bottom - 45 * s, 60 * s, 45 * s, Rgba{80, 190, 90, 255});
    p.Box(static_cast<int>(cx - 60 * s), static_cast<int>(bottom - 45 * s), static_cast<int>(cx + 60 * s),
          static_cast<int>(bottom), Rgba{80, 190, 90, 255});
    p.Ellipse(cx - 22 * s, bottom - 65 * s, 10 * s, 8 * s, Rgba{200, 255, 200, 255});
    p.Ellipse(cx - 18 * s, bottom - 45 * s, 6 * s, 9 * s, Rgba{20, 40, 20, 255});
    p.Ellipse(cx + 18 * s, bottom - 45 * s, 6 * s, 9 * s, Rgba{20, 40, 20, 255});
}

// An icon's square frame: a dark tile with a light rim.
Picture IconTile(int size)
{
    Picture p(size, size);
    p.Box(0, 0, size, size, Rgba{200, 190, 160, 255});
    p.Box(3, 3, size - 3, size - 3, Rgba{40, 40, 60, 255});
    return p;
}

bool Sword(const std::string& path)
{
    Picture p = IconTile(50);
    for(int i = 0; i < 28; i++)
        for(int w = -2; w <= 2; w++) p.Plot(12 + i + w, 38 - i, Rgba{220, 225, 235, 255});
    for(int i = -7; i <= 7; i++)
        for(int w = -1; w <= 1; w++) p.Plot(16 + i + w, 34 + i, Rgba{190, 150, 60, 255});
    return p.Save(path);
}

bool WhiteFlag(const std::string& path)
{
    Picture p = IconTile(50);
    p.Box(13, 9, 16, 42, Rgba{150, 110, 70, 255});
    p.Box(16, 10, 38, 26, Rgba{245, 245, 245, 255});
    return p.Save(path);
}

// One frame of a slash across a 64x64 square: a bright streak that grows from
// the top right to the bottom left and fades on the last frame.
bool SlashFrame(const std::string& path, int frame)
{
    Picture p(64, 64);
    const int length = 20 + frame * 14;
    const uint8_t alpha = frame == 3 ? 120 : 255;
    for(int i = 0; i < length && i < 60; i++)
        for(int w = -3 + (i * 3) / 60; w <= 3 - (i * 3) / 60; w++)
            p.Plot(60 - i + w, 4 + i, Rgba{255, 250, 220, alpha});
    return p.Save(path);
}

bool Cast(const std::string& dir)
{
    struct Figure
    {
        const char* name;
        Rgba tunic, hair;
    };
    const Figure people[] = {{"Walker", {60, 110, 200, 255}, {90, 60, 30, 255}},
                             {"Companion", {190, 70, 80, 255}, {230, 200, 90, 255}}};
    bool ok = true;
    for(const Figure& f : people)
    {
        Picture portrait(160, 240);
        Person(portrait, 80.0f, 238.0f, 1.0f, f.tunic, f.hair);
        ok = portrait.Save(dir + "/Portrait" + f.name + ".png") && ok;
        Picture turn(40, 40);
        Person(turn, 20.0f, 110.0f, 0.5f, f.tunic, f.hair);
        ok = turn.Save(dir + "/Turn" + f.name + ".png") && ok;
    }
    Picture slime(160, 120);
    Slime(slime, 80.0f, 118.0f, 1.0f);
    ok = slime.Save(dir + "/PortraitSlime.png") && ok;
    Picture slimeTurn(40, 40);
    Slime(slimeTurn, 20.0f, 36.0f, 0.3f);
    ok = slimeTurn.Save(dir + "/TurnSlime.png") && ok;
    ok = Sword(dir + "/IconAttack.png") && ok;
    ok = WhiteFlag(dir + "/IconGiveUp.png") && ok;
    for(int frame = 0; frame < 4; frame++)
        ok = SlashFrame(dir + "/Slash" + std::to_string(frame) + ".png", frame) && ok;
    return ok;
}
}

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: battlecast OUTDIR\n");
        return 2;
    }
    if(!Cast(argv[1]))
    {
        fprintf(stderr, "battlecast: could not write the images into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
