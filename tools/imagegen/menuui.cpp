// menuuigen: draws the sample game's pause menu (ring, quit dialog, options
// and status screens) and packs it into one archive.
//
//   menuuigen OUT.alf
//
// Every piece is a plain shape. Pieces the menu draws "at their offsets" are
// drawn on a canvas-sized sheet where they belong and trimmed; icons and
// buttons are small images drawn at a point. Lumps are named "Menu|<Name>";
// "Menu|Blank" stands in for the pieces of screens the sample has no art for.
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
const Rgba kPanel{30, 34, 52, 255};
const Rgba kInset{48, 56, 80, 255};
const Rgba kGold{214, 190, 120, 255};
const Rgba kWhite{255, 255, 255, 255};
const Rgba kGreen{60, 190, 90, 255};
const Rgba kBlue{90, 150, 240, 255};

// One drawing step: a filled rectangle, its outline or a disc in its box.
enum class Shape
{
    Fill,
    Frame,
    Disc,
};
struct Step
{
    Shape shape;
    int l, t, r, b;
    Rgba colour;
};
// A piece: its lump name, its size (0 x 0 is the whole canvas, trimmed) and
// what is drawn on it.
struct Piece
{
    const char* name;
    int w, h;
    std::vector<Step> steps;
};

// A panel: filled, with a gold rim.
std::vector<Step> Panel(int l, int t, int r, int b, Rgba fill = kPanel)
{
    return {{Shape::Fill, l, t, r, b, fill}, {Shape::Frame, l, t, r, b, kGold}};
}

std::vector<Piece> Pieces()
{
    std::vector<Piece> out = {
        // The ring and the party strip (member 0 is drawn 576 to the left).
        // A member's card holds its name (centred on y 692), level (721) and
        // health (749) and ends above the footer; it begins below the second
        // line of the description box (written from y 575), which it would
        // otherwise hide where the two overlap.
        {"Header", 512, 48, Panel(0, 0, 512, 48)},
        {"Footer", 0, 0, {{Shape::Fill, 0, 764, 1366, 768, kGold}}},
        {"InventoryBacks", 0, 0, Panel(1136, 90, 1362, 640)},
        {"InventoryBanners",
         0,
         0,
         {{Shape::Fill, 1146, 94, 1356, 116, kInset}, {Shape::Fill, 1146, 367, 1356, 389, kInset}}},
        {"PlatinaBanner", 0, 0, Panel(16, 90, 300, 130)},
        {"PlatinaText", 0, 0, {{Shape::Fill, 28, 98, 29, 99, kPanel}}},
        {"PortraitBack", 0, 0, Panel(584, 628, 766, 764, kInset)},
        {"PortraitFront", 0, 0, {{Shape::Frame, 584, 628, 766, 764, kGold}}},
        {"PortraitMask", 0, 0, {{Shape::Fill, 586, 630, 764, 680, kWhite}}},
        {"ComboBar", 0, 0, {{Shape::Fill, 584, 622, 766, 628, kGold}}},
        {"NameBar", 0, 0, Panel(590, 680, 760, 704)},
        {"HealthBarBack", 0, 0, {{Shape::Fill, 596, 738, 752, 760, kPanel}}},
        {"HealthBarFill", 0, 0, {{Shape::Fill, 598, 740, 750, 758, kGreen}}},
        {"HealthBarFrame", 0, 0, {{Shape::Frame, 596, 738, 752, 760, kGold}}},
        {"QuitBacking", 0, 0, Panel(380, 190, 986, 420)},
        {"DescriptionBox", 0, 0, Panel(300, 520, 1066, 650)},
        {"IconFrame", 26, 26, Panel(0, 0, 26, 26, kInset)},
        {"SliderButton", 10, 16, {{Shape::Fill, 0, 0, 10, 16, kGold}}},
        // Options.
        // "Okay" and "Defaults" are written centred on x 526 and 792 at y 642
        // in the 26-pixel face; the panel takes in both of their boxes.
        {"OptionsBack", 0, 0, Panel(446, 120, 920, 700)},
        {"OptionsInsert", 0, 0, {{Shape::Fill, 490, 215, 876, 600, kInset}}},
        {"OptionsHeader", 0, 0, Panel(446, 120, 920, 172)},
        {"OptionsBars", 0, 0, {{Shape::Fill, 490, 606, 876, 608, kGold}}},
        {"OptionsSliders",
         0,
         0,
         {{Shape::Fill, 712, 239, 864, 243, kWhite},
          {Shape::Fill, 712, 280, 864, 284, kWhite},
          {Shape::Fill, 712, 493, 864, 497, kWhite}}},
        {"OptionsTextBoxes",
         0,
         0,
         {{Shape::Frame, 770, 316, 864, 344, kGold},
          {Shape::Frame, 770, 361, 864, 389, kGold},
          {Shape::Frame, 770, 443, 864, 471, kGold},
          {Shape::Frame, 770, 529, 864, 557, kGold}}},
        {"OptionsConfirm",
         0,
         0,
         {{Shape::Frame, 471, 636, 581, 682, kGold}, {Shape::Frame, 727, 636, 857, 682, kGold}}},
        // Status.
        // The headings "Back" (centred on 102, 18.5) and "Abilities" (on 711,
        // 748) stand inside the banner's frame and the page's panel.
        {"StatusFill", 0, 0, Panel(20, 40, 1346, 768)},
        {"StatusBanner", 0, 0, Panel(20, 0, 200, 40)},
        {"StatusCharInfo", 0, 0, Panel(280, 130, 500, 640, kInset)},
        {"StatusMask", 0, 0, {{Shape::Fill, 284, 134, 496, 420, kWhite}}},
        {"StatusExpFill", 0, 0, {{Shape::Fill, 588, 200, 760, 210, kBlue}}},
        {"StatusExpFrame", 0, 0, {{Shape::Frame, 586, 198, 762, 212, kGold}}},
        {"StatusHealthUnder", 0, 0, {{Shape::Fill, 296, 460, 472, 476, kPanel}}},
        {"StatusHealthFill", 0, 0, {{Shape::Fill, 298, 462, 470, 474, kGreen}}},
        {"StatusHealthFrame", 0, 0, {{Shape::Frame, 296, 460, 472, 476, kGold}}},
        {"StatusEquipment", 0, 0, Panel(520, 225, 830, 600, kInset)},
        {"StatusNav", 0, 0, {{Shape::Frame, 56, 3, 148, 38, kGold}}},
        {"StatusInspector", 0, 0, Panel(40, 20, 1326, 740)},
        {"Blank", 4, 4, {{Shape::Fill, 0, 0, 4, 4, kInset}}},
    };
    // The ring's eight icons and the six adamantite kinds: coloured discs.
    const Rgba iconColours[8] = {{200, 160, 80, 255},  {160, 170, 190, 255}, {220, 70, 70, 255},   {90, 170, 230, 255},
                                 {150, 110, 220, 255}, {90, 200, 120, 255},  {200, 200, 200, 255}, {230, 120, 60, 255}};
    for(int i = 0; i < 8; i++) out.push_back({nullptr, 26, 26, {{Shape::Disc, 5, 5, 21, 21, iconColours[i]}}});
    for(int i = 0; i < 6; i++)
        out.push_back({nullptr,
                       16,
                       16,
                       {{Shape::Disc, 8 - (i + 3) / 2 - 1, 8 - (i + 3) / 2 - 1, 8 + (i + 3) / 2 + 1,
                         8 + (i + 3) / 2 + 1, Rgba{150, 220, 230, 255}}}});
    return out;
}

lumpbuild::Image Draw(const Piece& piece)
{
    const int w = piece.w ? piece.w : 1366, h = piece.h ? piece.h : 768;
    lumpbuild::Image image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)};
    auto set = [&](int x, int y, Rgba c) {
        if(x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* p = &image.mPixels[(static_cast<size_t>(y) * w + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    for(const Step& s : piece.steps)
        for(int y = s.t; y < s.b; y++)
            for(int x = s.l; x < s.r; x++)
            {
                const bool rim = x < s.l + 2 || x >= s.r - 2 || y < s.t + 2 || y >= s.b - 2;
                const float dx = x + 0.5f - (s.l + s.r) / 2.0f, dy = y + 0.5f - (s.t + s.b) / 2.0f;
                const bool inDisc = std::sqrt(dx * dx + dy * dy) <= (s.r - s.l) / 2.0f;
                if(s.shape == Shape::Fill || (s.shape == Shape::Frame && rim) || (s.shape == Shape::Disc && inDisc))
                    set(x, y, s.colour);
            }
    return image;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: menuuigen OUT.alf\n");
        return 2;
    }
    const char* const iconNames[8] = {"Inventory", "Equipment", "DoctorBag", "Status",
                                      "Skills",    "Map",       "Options",   "Quit"};
    const char* const admNames[6] = {"AdmPowder", "AdmFlakes", "AdmShards", "AdmPieces", "AdmChunks", "AdmOre"};
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    int icon = 0, adm = 0;
    for(const Piece& piece : Pieces())
    {
        std::string name =
            piece.name ? piece.name : (icon < 8 ? std::string("Icon") + iconNames[icon++] : admNames[adm++]);
        lumps.emplace_back("Menu|" + name, lumpbuild::EncodeImage(Draw(piece), raw, piece.w == 0));
    }
    return imagegen::PackArchive("menuuigen", argv[1], lumps);
}
