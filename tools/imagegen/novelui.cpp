// noveluigen: draws the sample's short visual novel: its title card, buttons,
// dialogue box, name bars, decision bars and overlays, placeholder pieces for
// the pages still to come, and three backgrounds, and packs them into one
// archive.
//
//   noveluigen OUT.alf
//
// Pieces drawn "at their offsets" are drawn on a canvas-sized sheet where the
// engine draws them from the canvas origin, and trimmed; the rest are images
// of their own size. Backgrounds are drawn at twice the canvas size (the
// level shows them at half scale). Lumps are named "Novel|<Name>".
#include "LumpEncode.h"
#include "PackArchive.h"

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
const Rgba kInk{24, 22, 34, 255};
const Rgba kPaper{238, 232, 220, 255};
const Rgba kRose{214, 96, 128, 255};
const Rgba kGold{236, 196, 92, 255};
const Rgba kSky{120, 170, 220, 255};
const Rgba kFaint{255, 255, 255, 40};

enum class Shape
{
    Fill,
    Frame,
    Disc,
    Triangle,  // pointing down, inside the box
    LeftArrow, // pointing left, inside the box
    Cross,
};
struct Step
{
    Shape shape;
    int l, t, r, b;
    Rgba colour;
};
struct Piece
{
    std::string name;
    int w, h; // 0 x 0: the whole canvas, trimmed
    std::vector<Step> steps;
};

std::vector<Step> Panel(int l, int t, int r, int b, Rgba fill, Rgba rim)
{
    return {{Shape::Fill, l, t, r, b, fill}, {Shape::Frame, l, t, r, b, rim}};
}

std::vector<Piece> Pieces()
{
    std::vector<Piece> out = {
        // The two corner buttons and the back arrow, where the engine tests for
        // them: the title's cross and gear, and the back button of the load
        // menu and the gallery (37, 2, 33 x 28), which stand in the title's place.
        {"Close", 0, 0, {{Shape::Fill, 2, 2, 32, 29, kInk}, {Shape::Cross, 8, 7, 26, 24, kRose}}},
        {"Settings", 0, 0, {{Shape::Disc, 41, 3, 66, 28, kGold}, {Shape::Disc, 48, 10, 59, 21, kInk}}},
        {"Back",
         0,
         0,
         {{Shape::Fill, 37, 2, 70, 30, kInk},
          {Shape::Frame, 37, 2, 70, 30, kGold},
          {Shape::Fill, 48, 14, 63, 18, kGold},
          {Shape::LeftArrow, 42, 8, 52, 24, kGold}}},
        // The dialogue box and what frames it; lines wrap at 1200 pixels, so the
        // box reaches past the text box's own 916.
        {"BorderBarsTop", 0, 0, {{Shape::Fill, 0, 0, 1366, 30, {0, 0, 0, 150}}}},
        {"BorderBarsBot", 0, 0, {{Shape::Fill, 0, 744, 1366, 768, {0, 0, 0, 150}}}},
        {"Underbar", 0, 0, {{Shape::Fill, 40, 560, 1326, 748, {0, 0, 0, 70}}}},
        {"DialogueBlack", 0, 0, Panel(56, 572, 1310, 734, kInk, kGold)},
        {"DialogueWhite", 0, 0, Panel(56, 572, 1310, 734, kPaper, kRose)},
        {"ContinueIcon", 0, 0, {{Shape::Triangle, 1270, 704, 1292, 722, kRose}}},
        // The name bars hold the speaker's name in the 40-pixel face: written
        // at y 530 (532 on the right, 260 for "Info"), its capitals stand
        // from 11 to 40 below that and its descenders reach 49, so each bar
        // runs on over the top of the box below it.
        {"NameBarLft", 0, 0, Panel(80, 520, 420, 584, kRose, kPaper)},
        {"NameBarRgt", 0, 0, Panel(940, 522, 1280, 586, kRose, kPaper)},
        {"InfoBoxTop", 0, 0, Panel(420, 248, 946, 312, kRose, kPaper)},
        {"InfoBoxBot", 0, 0, Panel(420, 300, 946, 480, kInk, kGold)},
        // Decision bars, drawn at a point beside each decision's rectangle.
        {"DecisionBlack", 716, 95, Panel(0, 0, 716, 95, kInk, kGold)},
        {"DecisionWhite", 784, 85, Panel(0, 0, 784, 85, kPaper, kRose)},
        // Overlays of the glitch effects.
        {"VHS", 0, 0, {{Shape::Fill, 0, 360, 1366, 372, kFaint}}},
        {"Creepy0", 0, 0, {{Shape::Disc, 80, 80, 240, 240, kFaint}}},
        {"Creepy1", 0, 0, {{Shape::Disc, 1100, 90, 1280, 270, kFaint}}},
        {"Creepy2", 0, 0, {{Shape::Disc, 90, 480, 260, 650, kFaint}}},
        {"Creepy3", 0, 0, {{Shape::Disc, 1080, 470, 1260, 650, kFaint}}},
        // The title: its card and the button boxes.
        {"TitleCard",
         720,
         180,
         {{Shape::Fill, 0, 0, 720, 180, kInk},
          {Shape::Frame, 0, 0, 720, 180, kGold},
          {Shape::Fill, 40, 70, 680, 80, kRose},
          {Shape::Fill, 40, 100, 680, 110, kGold},
          {Shape::Disc, 340, 20, 380, 60, kGold}}},
        // The title's button boxes, 452 wide like the buttons. Their labels
        // are written at a box's top in the 60-pixel face, whose capitals
        // stand from 16 to 60 below it and whose descenders reach 73, so the
        // boxes are taller than the 65 pixels that take the pointer.
        {"BoxBlack", 452, 88, Panel(0, 0, 452, 88, kInk, kGold)},
        {"BoxWhite", 452, 88, Panel(0, 0, 452, 88, kPaper, kRose)},
    };
    // The pages still to come (load menu, gallery, disclaimer) find these
    // placeholders until they bring their own art.
    for(const char* name :
        {"LoadBacking", "LoadDeleteBtn", "LoadHeader", "LoadPencil", "LoadPlayBtn", "LoadSelectedBacking",
         "GalleryBlackBack", "GalleryBack", "GalleryRgt", "GalleryLft", "Disclaimer", "DisclaimerReadySelected",
         "DisclaimerReadyUnselected", "DisclaimerNotReadySelected", "DisclaimerNotReadyUnselected"})
        out.push_back({name, 32, 32, Panel(0, 0, 32, 32, kInk, kGold)});
    return out;
}

void Put(lumpbuild::Image& image, int x, int y, Rgba c)
{
    if(x < 0 || y < 0 || x >= image.mWidth || y >= image.mHeight) return;
    uint8_t* p = &image.mPixels[(static_cast<size_t>(y) * image.mWidth + x) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

lumpbuild::Image Draw(const Piece& piece)
{
    const int w = piece.w ? piece.w : 1366, h = piece.h ? piece.h : 768;
    lumpbuild::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    for(const Step& s : piece.steps)
        for(int y = s.t; y < s.b; y++)
            for(int x = s.l; x < s.r; x++)
            {
                const bool rim = x < s.l + 3 || x >= s.r - 3 || y < s.t + 3 || y >= s.b - 3;
                const float cx = (s.l + s.r) / 2.0f, cy = (s.t + s.b) / 2.0f;
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                const float fy = (y + 0.5f - s.t) / (s.b - s.t);
                bool in = false;
                switch(s.shape)
                {
                case Shape::Fill: in = true; break;
                case Shape::Frame: in = rim; break;
                case Shape::Disc: in = std::sqrt(dx * dx + dy * dy) <= (s.r - s.l) / 2.0f; break;
                case Shape::Triangle: in = std::fabs(dx) <= (1.0f - fy) * (s.r - s.l) / 2.0f; break;
                case Shape::LeftArrow: in = std::fabs(dy) <= (x + 0.5f - s.l) / (s.r - s.l) * (s.b - s.t) / 2.0f; break;
                case Shape::Cross:
                {
                    const float u = (x + 0.5f - s.l) / (s.r - s.l), v = fy;
                    in = std::fabs(u - v) < 0.12f || std::fabs(u + v - 1.0f) < 0.12f;
                    break;
                }
                }
                if(in) Put(image, x, y, s.colour);
            }
    return image;
}

// A background at twice the canvas size: a sky fading to the horizon,
// rolling ground, and the scene's own shapes.
lumpbuild::Image Background(const std::string& name)
{
    const int w = 2732, h = 1536;
    lumpbuild::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255)};
    Rgba top = kSky, bottom{236, 214, 180, 255}, ground{96, 150, 86, 255};
    if(name == "Classroom") top = {196, 170, 134, 255}, bottom = {226, 206, 170, 255}, ground = {120, 84, 58, 255};
    if(name == "Orchard") top = {244, 168, 108, 255}, bottom = {250, 214, 150, 255}, ground = {74, 120, 70, 255};
    for(int y = 0; y < h; y++)
    {
        const float f = y / static_cast<float>(h);
        for(int x = 0; x < w; x++)
        {
            const float horizon = 1000.0f + 60.0f * std::sin(x / 260.0f);
            Rgba c;
            if(y > horizon) c = ground;
            else
                c = {static_cast<uint8_t>(top.r + (bottom.r - top.r) * f),
                     static_cast<uint8_t>(top.g + (bottom.g - top.g) * f),
                     static_cast<uint8_t>(top.b + (bottom.b - top.b) * f), 255};
            Put(image, x, y, c);
        }
    }
    auto rect = [&](int l, int t, int r, int b, Rgba c) {
        for(int y = t; y < b; y++)
            for(int x = l; x < r; x++) Put(image, x, y, c);
    };
    if(name == "SchoolExterior")
    {
        rect(1500, 420, 2500, 1080, {208, 196, 180, 255});
        rect(1900, 240, 2100, 420, {168, 80, 70, 255});
        for(int i = 0; i < 4; i++) rect(1580 + i * 240, 560, 1720 + i * 240, 720, {90, 120, 160, 255});
    }
    else if(name == "Classroom")
    {
        rect(300, 200, 2400, 760, {52, 82, 60, 255});
        rect(340, 240, 2360, 720, {40, 64, 48, 255});
        for(int i = 0; i < 5; i++) rect(200 + i * 500, 1150, 520 + i * 500, 1260, {150, 108, 70, 255});
    }
    else
    {
        for(int i = 0; i < 7; i++)
        {
            const int cx = 200 + i * 390, cy = 860;
            for(int y = cy - 220; y < cy + 220; y++)
                for(int x = cx - 220; x < cx + 220; x++)
                    if((x - cx) * (x - cx) + (y - cy) * (y - cy) < 220 * 220) Put(image, x, y, {62, 128, 64, 255});
            rect(cx - 24, cy + 150, cx + 24, cy + 420, {100, 70, 50, 255});
        }
    }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: noveluigen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    const int dxt1 = lumpbuild::KindFromName("dxt1");
    std::vector<imagegen::EncodedLump> lumps;
    for(const Piece& piece : Pieces())
        lumps.emplace_back("Novel|" + piece.name, lumpbuild::EncodeImage(Draw(piece), raw, piece.w == 0));
    for(const char* name : {"SchoolExterior", "Classroom", "Orchard"})
        lumps.emplace_back(std::string("Novel|") + name, lumpbuild::EncodeImage(Background(name), dxt1, false));
    return imagegen::PackArchive("noveluigen", argv[1], lumps);
}
