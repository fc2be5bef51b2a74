// skelgen: draws and writes the sample game's two skeletal characters.
//
//   skelgen <Data folder>
//
// writes, under <Data folder>/Skeletons/:
//   Bramble/   a fox-coloured figure in a green robe
//   Juniper/   a pale figure in a purple robe (its robe packed turned on the page)
//   each with
//     skeleton.png    the atlas page (256x256), for people to look at
//     skeleton.atlas  the page's regions: "head", "body", "mouth_closed", "mouth_open"
//     skeleton.json   bones root > hip > chest > head; slots "body" (a weighted
//                     3x3 mesh over hip and chest), "head" and "mouth" (regions
//                     on the head bone); animations "Idle" (2 s: breathing and a
//                     slow sway) and "Talk" (1 s: nodding, the mouth opening and
//                     closing)
//   Skeletons.alf     the two pages as image lumps "Skeleton|Bramble" and
//                     "Skeleton|Juniper", since the engine takes a page's texture
//                     from the data library: a script opens the archive and
//                     extracts the lump to a path, and gives that path to the
//                     character's expression with the folder, e.g.
//                       ALF_Open("Data/Skeletons/Skeletons.alf")
//                       DL_AddPath("Root/Images/Skeletons/Bramble/")
//                       DL_ExtractBitmap("Skeleton|Bramble", "Root/Images/Skeletons/Bramble/Page")
//                     and then the folder "Data/Skeletons/Bramble" with the image
//                     path "Root/Images/Skeletons/Bramble/Page" and the animations
//                     "Idle" and "Talk".
// The figure's origin is between its feet; it stands about 580 units tall.
// The file formats are described in docs/skeleton-files.md.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "LumpEncode.h"
#include "PackArchive.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Json = nlohmann::ordered_json;

struct Rgb
{
    int r, g, b;
};

struct Canvas
{
    int w, h;
    std::vector<uint8_t> px;
    Canvas(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4, 0) {}
    // Paints a colour over a pixel with a coverage of 0..1.
    void Blend(int x, int y, Rgb c, float cover)
    {
        if(x < 0 || y < 0 || x >= w || y >= h || cover <= 0) return;
        cover = std::min(cover, 1.0f);
        uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        const float a = p[3] / 255.0f;
        const float outA = cover + a * (1 - cover);
        const int rgb[3] = {c.r, c.g, c.b};
        for(int i = 0; i < 3; i++)
            p[i] = static_cast<uint8_t>(std::lround((rgb[i] * cover + p[i] * a * (1 - cover)) / std::max(outA, 1e-6f)));
        p[3] = static_cast<uint8_t>(std::lround(outA * 255));
    }
    void Ellipse(float cx, float cy, float rx, float ry, Rgb c)
    {
        for(int y = 0; y < h; y++)
            for(int x = 0; x < w; x++)
            {
                const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
                const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
                Blend(x, y, c, 0.5f - d);
            }
    }
    // A trapezoid from the top width to the bottom width, rounded a little.
    void Robe(float topWidth, float bottomWidth, Rgb c)
    {
        for(int y = 0; y < h; y++)
        {
            const float t = (y + 0.5f) / h;
            const float half = (topWidth + (bottomWidth - topWidth) * t) * 0.5f;
            for(int x = 0; x < w; x++)
            {
                const float d = std::fabs(x + 0.5f - w * 0.5f) - half;
                Blend(x, y, c, 0.5f - d);
            }
        }
    }
    void Band(int y0, int y1, Rgb c)
    {
        for(int y = y0; y < y1; y++)
            for(int x = 0; x < w; x++)
                if(px[(static_cast<size_t>(y) * w + x) * 4 + 3]) Blend(x, y, c, 0.8f);
    }
};

struct Character
{
    const char* name;
    Rgb skin, robe, trim, eyes;
    bool robeTurned; // pack the robe turned a quarter clockwise
};

// Copies an image onto the page, turned a quarter clockwise when asked.
void Pack(Canvas& page, const Canvas& image, int x, int y, bool turned)
{
    for(int ty = 0; ty < image.h; ty++)
        for(int sx = 0; sx < image.w; sx++)
        {
            const int px = turned ? x + (image.h - 1 - ty) : x + sx;
            const int py = turned ? y + sx : y + ty;
            const uint8_t* from = &image.px[(static_cast<size_t>(ty) * image.w + sx) * 4];
            uint8_t* to = &page.px[(static_cast<size_t>(py) * page.w + px) * 4];
            std::copy(from, from + 4, to);
        }
}

std::string AtlasText(const Character& c)
{
    struct Entry
    {
        const char* name;
        int x, y, w, h;
        bool turned;
    } entries[] = {
        {"head", 0, 0, 96, 96, false},
        {"body", 100, 0, 96, 144, c.robeTurned},
        {"mouth_closed", 0, 104, 32, 16, false},
        {"mouth_open", 40, 104, 32, 16, false},
    };
    std::string text = "skeleton.png\nsize: 256, 256\nformat: RGBA8888\nfilter: Linear, Linear\nrepeat: none\n";
    for(const Entry& e : entries)
    {
        char block[256];
        snprintf(block, sizeof(block),
                 "%s\n  rotate: %s\n  xy: %d, %d\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n  index: -1\n",
                 e.name, e.turned ? "true" : "false", e.x, e.y, e.w, e.h, e.w, e.h);
        text += block;
    }
    return text;
}

Canvas DrawPage(const Character& c)
{
    Canvas page(256, 256);
    Canvas head(96, 96);
    head.Ellipse(48, 50, 44, 44, c.skin);
    head.Ellipse(32, 46, 6, 7, c.eyes);
    head.Ellipse(64, 46, 6, 7, c.eyes);
    Pack(page, head, 0, 0, false);

    Canvas body(96, 144);
    body.Robe(46, 92, c.robe);
    body.Band(60, 68, c.trim);
    Pack(page, body, 100, 0, c.robeTurned);

    Canvas closed(32, 16), open(32, 16);
    closed.Ellipse(16, 8, 12, 2.5f, c.eyes);
    open.Ellipse(16, 8, 10, 6.5f, c.eyes);
    Pack(page, closed, 0, 104, false);
    Pack(page, open, 40, 104, false);
    return page;
}

Json Key(float time, const char* what, float a, float b = 0, bool eased = true)
{
    Json key{{"time", time}};
    if(std::string(what) == "angle") key["angle"] = a;
    else
    {
        key["x"] = a;
        key["y"] = b;
    }
    // Handles at a third and two thirds: eases in and out.
    if(eased) key["curve"] = Json::array({0.333, 0.0, 0.667, 1.0});
    return key;
}

Json SkeletonJson()
{
    Json json;
    json["bones"] = Json::array({
        Json{{"name", "root"}},
        Json{{"name", "hip"}, {"parent", "root"}, {"y", 20}},
        Json{{"name", "chest"}, {"parent", "hip"}, {"y", 170}},
        Json{{"name", "head"}, {"parent", "chest"}, {"y", 170}},
    });
    json["slots"] = Json::array({
        Json{{"name", "body"}, {"bone", "hip"}, {"attachment", "body"}},
        Json{{"name", "head"}, {"bone", "head"}, {"attachment", "head"}},
        Json{{"name", "mouth"}, {"bone", "head"}, {"attachment", "mouth_closed"}},
    });

    // The robe: a 3x3 grid, 220 wide at the shoulders and 280 at the hem,
    // from the ground (y 0) to y 380; the top row follows the chest, the
    // bottom row the hip, the middle row both.
    const float hipY = 20, chestY = 190;
    Json uvs = Json::array(), weights = Json::array(), triangles = Json::array();
    for(int row = 0; row < 3; row++)
        for(int column = 0; column < 3; column++)
        {
            const float s = column * 0.5f, t = row * 0.5f;
            uvs.push_back(s);
            uvs.push_back(t);
            const float width = 220 + 60 * t;
            const float x = (s - 0.5f) * width, y = (1 - t) * 380;
            Json influences = Json::array();
            if(row == 0) influences.push_back(Json{{"bone", "chest"}, {"x", x}, {"y", y - chestY}});
            else if(row == 2) influences.push_back(Json{{"bone", "hip"}, {"x", x}, {"y", y - hipY}});
            else
            {
                influences.push_back(Json{{"bone", "chest"}, {"x", x}, {"y", y - chestY}, {"weight", 0.5}});
                influences.push_back(Json{{"bone", "hip"}, {"x", x}, {"y", y - hipY}, {"weight", 0.5}});
            }
            weights.push_back(influences);
        }
    for(int row = 0; row < 2; row++)
        for(int column = 0; column < 2; column++)
        {
            const int a = row * 3 + column, b = a + 1, c = a + 3, d = a + 4;
            for(int i : {a, b, d, d, c, a}) triangles.push_back(i);
        }
    json["skin"] = Json{
        {"body", Json{{"body", Json{{"type", "mesh"}, {"uvs", uvs}, {"triangles", triangles}, {"weights", weights}}}}},
        {"head", Json{{"head", Json{{"type", "region"}, {"y", 110}, {"width", 210}, {"height", 210}}}}},
        {"mouth", Json{{"mouth_closed", Json{{"type", "region"}, {"y", 62}, {"width", 64}, {"height", 32}}},
                       {"mouth_open", Json{{"type", "region"}, {"y", 62}, {"width", 64}, {"height", 32}}}}},
    };

    Json idle, talk;
    idle["bones"] = Json{
        {"hip", Json{{"translate", Json::array({Key(0, "xy", 0, 0), Key(1, "xy", 0, -6), Key(2, "xy", 0, 0)})}}},
        {"chest", Json{{"rotate", Json::array({Key(0, "angle", 0), Key(1, "angle", 2), Key(2, "angle", 0)})}}},
        {"head", Json{{"rotate", Json::array({Key(0, "angle", 0), Key(1, "angle", -3), Key(2, "angle", 0)})}}},
    };
    idle["slots"] = Json{{"mouth", Json{{"attachment", Json::array({Json{{"time", 0}, {"name", "mouth_closed"}}})}}}};
    talk["bones"] = Json{
        {"head", Json{{"rotate", Json::array({Key(0, "angle", 0), Key(0.25f, "angle", 4), Key(0.5f, "angle", -2),
                                              Key(0.75f, "angle", 3), Key(1, "angle", 0)})}}},
        {"chest",
         Json{{"scale", Json::array({Key(0, "xy", 1, 1), Key(0.5f, "xy", 1.02f, 1.03f), Key(1, "xy", 1, 1)})}}},
    };
    Json mouth = Json::array();
    const float times[] = {0, 0.15f, 0.3f, 0.5f, 0.65f, 0.85f};
    for(int i = 0; i < 6; i++)
        mouth.push_back(
            Json{{"time", times[i]}, {"name", i % 2 ? "mouth_closed" : "mouth_open"}, {"curve", "stepped"}});
    talk["slots"] = Json{{"mouth", Json{{"attachment", mouth}}}};
    json["animations"] = Json{{"Idle", idle}, {"Talk", talk}};
    return json;
}

bool WriteText(const std::string& path, const std::string& text)
{
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    const bool ok = fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && ok;
}
}

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: skelgen <Data folder>\n");
        return 2;
    }
    const std::string root = std::string(argv[1]) + "/Skeletons";
    mkdir(argv[1], 0755);
    mkdir(root.c_str(), 0755);
    const Character characters[] = {
        {"Bramble", {226, 142, 78}, {72, 140, 92}, {230, 210, 120}, {40, 28, 24}, false},
        {"Juniper", {214, 222, 240}, {122, 82, 164}, {200, 190, 230}, {30, 36, 70}, true},
    };
    std::vector<imagegen::EncodedLump> lumps;
    for(const Character& c : characters)
    {
        const std::string folder = root + "/" + c.name;
        mkdir(folder.c_str(), 0755);
        const Canvas page = DrawPage(c);
        if(!stbi_write_png((folder + "/skeleton.png").c_str(), page.w, page.h, 4, page.px.data(), page.w * 4) ||
           !WriteText(folder + "/skeleton.atlas", AtlasText(c)) ||
           !WriteText(folder + "/skeleton.json", SkeletonJson().dump(1) + "\n"))
        {
            fprintf(stderr, "skelgen: cannot write into %s\n", folder.c_str());
            return 1;
        }
        lumpbuild::Image image;
        image.mWidth = page.w;
        image.mHeight = page.h;
        image.mPixels = page.px;
        lumps.emplace_back(std::string("Skeleton|") + c.name,
                           lumpbuild::EncodeImage(image, lumpbuild::KindFromName("raw"), false));
    }
    return imagegen::PackArchive("skelgen", (root + "/Skeletons.alf").c_str(), lumps);
}
