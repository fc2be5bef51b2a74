// roommapgen: draws the room level's map pieces and packs them into one
// archive: the navigation pad (its plate and seven buttons), the symbols the
// rooms mark their occupants and contents with, the stair arrows, the
// entities pane's scroll button, the console's hide and show tabs and the
// level's menu backdrop.
//
//   roommapgen OUT.alf
//
// Buttons and symbols are drawn in white and light greys on purpose: the map
// tints them (the pad by how lit a button is, the figures by their actor's
// colour). Shapes are sampled four by four per pixel. Lumps are named
// "RoomMap|<Name>"; the room adventure's art script registers them.
#include "LumpEncode.h"
#include "PackArchive.h"
#include "ShapeSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{
using imagegen::Box;
using imagegen::Circle;
using imagegen::Inside;
using imagegen::Rgba;
using imagegen::RoundBox;
using imagegen::Sheet;
using imagegen::Triangle;
using imagegen::Union;

const Rgba kWhite{255, 255, 255, 255};
const Rgba kPlate{70, 74, 92, 255};
const Rgba kPlateEdge{150, 154, 170, 255};
const Rgba kDark{40, 40, 48, 255};

// A 32-pixel button: a plate with an arrow pointing by an angle (0 north,
// counted clockwise in quarter turns) whose middle is white.
Sheet CompassButton(int quarter)
{
    Sheet s(32, 32);
    s.Fill(RoundBox(1, 1, 31, 31, 6), kPlateEdge);
    s.Fill(RoundBox(3, 3, 29, 29, 5), kPlate);
    // Drawn pointing north; each sample point is turned back a quarter turn
    // (anticlockwise on screen) per quarter before the test.
    Inside north = Union(Triangle(16, 6, 25, 17, 7, 17), Box(12, 16, 20, 26));
    s.Fill(
        [=](float x, float y) {
            float dx = x - 16.0f, dy = y - 16.0f;
            for(int i = 0; i < quarter; i++)
            {
                const float t = dx;
                dx = dy;
                dy = -t;
            }
            return north(dx + 16.0f, dy + 16.0f);
        },
        kWhite);
    return s;
}

// Up and down: a stair arrow with a bar under or over it.
Sheet StairButton(bool up)
{
    Sheet s(32, 32);
    s.Fill(RoundBox(1, 1, 31, 31, 6), kPlateEdge);
    s.Fill(RoundBox(3, 3, 29, 29, 5), kPlate);
    if(up)
    {
        s.Fill(Triangle(16, 5, 26, 16, 6, 16), kWhite);
        s.Fill(Box(12, 15, 20, 22), kWhite);
        s.Fill(Box(8, 24, 24, 27), kWhite);
    }
    else
    {
        s.Fill(Box(8, 5, 24, 8), kWhite);
        s.Fill(Box(12, 10, 20, 17), kWhite);
        s.Fill(Triangle(6, 16, 26, 16, 16, 27), kWhite);
    }
    return s;
}

Sheet SkipButton()
{
    Sheet s(32, 32);
    s.Fill(RoundBox(1, 1, 31, 31, 6), kPlateEdge);
    s.Fill(RoundBox(3, 3, 29, 29, 5), kPlate);
    s.Fill(Circle(16, 16, 7), kWhite);
    s.Fill(Circle(16, 16, 4), kPlate);
    s.Fill(Circle(16, 16, 2), kWhite);
    return s;
}

// The pad's plate: a dark disc with a cross of lighter arms under the buttons.
Sheet NavBase()
{
    Sheet s(110, 110);
    s.Fill(Circle(55, 55, 54), Rgba{20, 22, 30, 200});
    s.Fill(Circle(55, 55, 51), Rgba{36, 40, 54, 220});
    s.Fill(Box(39, 4, 71, 106), Rgba{52, 56, 74, 230});
    s.Fill(Box(4, 39, 106, 71), Rgba{52, 56, 74, 230});
    return s;
}

// A standing figure: the point it is placed at is five pixels above its feet,
// in its body.
Sheet Human()
{
    Sheet s(10, 15);
    s.Fill(Circle(5, 3, 2.8f), kWhite);
    s.Fill(Triangle(5, 5, 9.5f, 15, 0.5f, 15), kWhite);
    return s;
}

Sheet Monster()
{
    Sheet s(13, 15);
    s.Fill(Triangle(1, 0, 4, 6, 0, 6), kWhite);
    s.Fill(Triangle(12, 0, 13, 6, 9, 6), kWhite);
    s.Fill(RoundBox(0.5f, 3, 12.5f, 15, 4), kWhite);
    s.Fill(Circle(4.5f, 7, 1.2f), kDark);
    s.Fill(Circle(8.5f, 7, 1.2f), kDark);
    return s;
}

Sheet Small(const Inside& shape, Rgba c, int w, int h)
{
    Sheet s(w, h);
    s.Fill(shape, c);
    return s;
}

Sheet Arrow(bool up, bool down)
{
    Sheet s(16, 16);
    const Rgba c{60, 60, 70, 255};
    if(up && down)
    {
        s.Fill(Triangle(8, 0.5f, 14, 6.5f, 2, 6.5f), c);
        s.Fill(Triangle(2, 9.5f, 14, 9.5f, 8, 15.5f), c);
    }
    else if(up)
    {
        s.Fill(Triangle(8, 1, 15, 9, 1, 9), c);
        s.Fill(Box(5, 8, 11, 15), c);
    }
    else
    {
        s.Fill(Box(5, 1, 11, 8), c);
        s.Fill(Triangle(1, 7, 15, 7, 8, 15), c);
    }
    return s;
}
// The entities pane's scroll button: a down arrow on a small plate (the pane
// mirrors it for the up button).
Sheet ScrollButton()
{
    Sheet s(18, 18);
    s.Fill(RoundBox(0, 0, 18, 18, 3), kPlateEdge);
    s.Fill(RoundBox(1.5f, 1.5f, 16.5f, 16.5f, 2.5f), kPlate);
    s.Fill(Triangle(4, 6, 14, 6, 9, 13), kWhite);
    return s;
}

// The console's tabs for sliding it away and back: a plate with a chevron
// pointing down (hide) or up (show).
Sheet ConsoleTab(bool hide)
{
    Sheet s(48, 20);
    s.Fill(RoundBox(0, 0, 48, 24, 5), kPlateEdge);
    s.Fill(RoundBox(2, 2, 46, 24, 4), kPlate);
    if(hide) s.Fill(Union(Triangle(15, 6, 33, 6, 24, 15), Box(14, 4, 34, 6)), kWhite);
    else s.Fill(Union(Triangle(24, 4, 33, 13, 15, 13), Box(14, 14, 34, 16)), kWhite);
    return s;
}

// The menu backdrop is clear: the room level never draws it, and behind the
// title and the other menus it leaves their own looks as they are.
Sheet ClearBackdrop() { return Sheet(8, 8); }

} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: roommapgen OUT.alf\n");
        return 2;
    }
    struct Piece
    {
        const char* mName;
        Sheet mSheet;
    };
    const std::vector<Piece> pieces = {
        {"NavBase", NavBase()},
        {"North", CompassButton(0)},
        {"East", CompassButton(1)},
        {"South", CompassButton(2)},
        {"West", CompassButton(3)},
        {"Up", StairButton(true)},
        {"Down", StairButton(false)},
        {"Skip", SkipButton()},
        {"Human", Human()},
        {"Monster", Monster()},
        {"Tube", Small(RoundBox(2, 0, 7, 10, 2), Rgba{120, 220, 160, 255}, 9, 10)},
        {"Mirror", Small(RoundBox(1, 0, 8, 10, 3.5f), Rgba{200, 210, 235, 255}, 9, 10)},
        {"Nest", Small(Union(Circle(5, 6, 4.5f), Box(0, 6, 10, 9)), Rgba{150, 110, 60, 255}, 10, 9)},
        {"Coffin", Small(Triangle(4, 0, 8, 3, 4, 10), Rgba{110, 70, 40, 255}, 8, 10)},
        {"Chest", Small(Union(Box(0, 3, 9, 8), RoundBox(0, 0, 9, 4, 2)), Rgba{190, 130, 40, 255}, 9, 8)},
        {"Item", Small(Circle(3, 4, 2.8f), Rgba{220, 60, 160, 255}, 7, 8)},
        {"Weapon", Small(Union(Box(3, 0, 4.5f, 8), Box(1, 5, 7, 6.5f)), Rgba{170, 170, 185, 255}, 8, 8)},
        {"Glyph",
         Small(Union(Triangle(8, 0, 15, 12, 1, 12), Triangle(1, 4, 15, 4, 8, 16)), Rgba{140, 80, 230, 200}, 16, 16)},
        {"UpArrow", Arrow(true, false)},
        {"DnArrow", Arrow(false, true)},
        {"UpDnArrow", Arrow(true, true)},
        {"ScrollBtnDn", ScrollButton()},
        {"HideConsole", ConsoleTab(true)},
        {"ShowConsole", ConsoleTab(false)},
        {"MenuBG", ClearBackdrop()},
    };
    std::vector<imagegen::EncodedLump> lumps;
    const int raw = lumpbuild::KindFromName("raw");
    for(const Piece& piece : pieces)
        lumps.emplace_back(std::string("RoomMap|") + piece.mName,
                           lumpbuild::EncodeImage(piece.mSheet.Image(), raw, false));
    return imagegen::PackArchive("roommapgen", argv[1], lumps);
}
