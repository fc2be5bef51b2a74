// textbattlegen: draws the text adventure's two battles: the typing battle's
// word frame and its gull, and the word-card battle's ghost, its cards (an
// action, an element or a connector each), their highlights and nameplates,
// the element icons of the breakdown, the buttons, the bars, the shields and
// the divider, and packs them into one archive.
//
//   textbattlegen OUT.alf
//
// Lumps are named "TextBattle|<Name>"; the adventure's battle script
// registers them under the paths the battles look them up by. The Act button
// is drawn where the battle puts it; the other buttons, the ace's disc and
// the divider are drawn in place on the 1366x768 canvas and kept as small
// images with their offsets, as the battle draws them at the origin.
#include "LumpEncode.h"
#include "PackArchive.h"
#include "ShapeSheet.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using namespace imagegen;

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kInk{40, 30, 24, 255};
constexpr Rgba kPlate{96, 74, 52, 255};
constexpr Rgba kPlateLight{150, 118, 84, 255};
constexpr Rgba kPaper{250, 244, 230, 255};

// The figures drawn on the cards and icons, on a 100-unit square.
Inside Flame() { return Union(Triangle(50, 8, 78, 62, 22, 62), Circle(50, 66, 28)); }
Inside Drop() { return Union(Triangle(50, 6, 76, 58, 24, 58), Circle(50, 66, 27)); }
Inside Gusts()
{
    return Union(Union(RoundBox(12, 24, 78, 36, 6), RoundBox(24, 46, 90, 58, 6)), RoundBox(12, 68, 70, 80, 6));
}
Inside Mountain() { return Union(Triangle(34, 18, 68, 88, 0, 88), Triangle(68, 34, 100, 88, 36, 88)); }
Inside Leaf() { return Union(Union(Circle(36, 40, 22), Circle(64, 40, 22)), Triangle(16, 50, 84, 50, 50, 92)); }
Inside Skull()
{
    return [](float x, float y) {
        const bool head = Circle(50, 44, 34)(x, y) || Box(30, 60, 70, 90)(x, y);
        const bool holes = Circle(36, 46, 9)(x, y) || Circle(64, 46, 9)(x, y) || Box(44, 74, 56, 90)(x, y);
        return head && !holes;
    };
}
Inside Sword() { return Union(Union(Triangle(50, 4, 60, 60, 40, 60), Box(26, 60, 74, 68)), Box(45, 68, 55, 96)); }
Inside ShieldShape() { return Union(RoundBox(16, 8, 84, 56, 10), Triangle(16, 50, 84, 50, 50, 96)); }
Inside Star()
{
    return Union(Triangle(50, 4, 64, 96, 36, 96), Union(Triangle(4, 40, 96, 40, 50, 60), Circle(50, 52, 20)));
}

// A figure given on the 100-unit square, scaled into [l, t)-(l + size, t + size).
Inside Scaled(const Inside& figure, float l, float t, float size)
{
    return [=](float x, float y) { return figure((x - l) / size * 100.0f, (y - t) / size * 100.0f); };
}

// A card face, 56 by 85: a coloured plate with a light edge and its figure
// in the upper part (the name is written on the plate below the card).
Sheet Card(Rgba colour, const Inside& figure)
{
    Sheet s(56, 85);
    s.Fill(RoundBox(0, 0, 56, 85, 7), kInk);
    s.Fill(RoundBox(2, 2, 54, 83, 6), colour);
    s.Fill(RoundBox(6, 6, 50, 79, 4),
           {static_cast<uint8_t>(colour.r / 2 + 110), static_cast<uint8_t>(colour.g / 2 + 110),
            static_cast<uint8_t>(colour.b / 2 + 110), 255});
    s.Fill(Scaled(figure, 10, 14, 36), colour);
    return s;
}
// The And and Of cards: a paper card whose word is written on its face.
Sheet Connector()
{
    Sheet s(56, 85);
    s.Fill(RoundBox(0, 0, 56, 85, 7), kInk);
    s.Fill(RoundBox(2, 2, 54, 83, 6), kPaper);
    s.Fill(Box(10, 16, 46, 18), kPlateLight);
    s.Fill(Box(10, 66, 46, 68), kPlateLight);
    return s;
}
// A glow a little larger than a card, drawn under it when it can be played.
Sheet Highlight(Rgba colour)
{
    Sheet s(70, 99);
    s.Fill(RoundBox(0, 0, 70, 99, 12), {colour.r, colour.g, colour.b, 120});
    s.Fill(RoundBox(4, 4, 66, 95, 10), colour);
    return s;
}
Sheet Icon(Rgba colour, const Inside& figure)
{
    Sheet s(100, 100);
    s.Fill(Circle(50, 50, 49), kInk);
    s.Fill(Scaled(figure, 16, 16, 68), colour);
    return s;
}
Sheet Small(int w, int h, const Inside& shape, Rgba c)
{
    Sheet s(w, h);
    s.Fill(shape, c);
    return s;
}
// A bar's frame: a dark edge around an empty inside.
Sheet Frame(int w, int h)
{
    Sheet s(w, h, kInk);
    s.Rect(2, 2, w - 2, h - 2, {70, 56, 44, 255});
    return s;
}
// A button plate with its figure, at [l, t)-(l + w, t + h) of a sheet.
void ButtonAt(Sheet& s, float l, float t, float w, float h, Rgba colour, const Inside& figure)
{
    s.Fill(RoundBox(l, t, l + w, t + h, 9), kInk);
    s.Fill(RoundBox(l + 3, t + 3, l + w - 3, t + h - 3, 7), colour);
    s.Fill(figure, kWhite);
}
// The buttons the battle draws at the origin: drawn on a whole canvas.
Sheet CanvasButton(float l, float t, float w, float h, Rgba colour, const Inside& figure)
{
    Sheet s(1366, 768);
    ButtonAt(s, l, t, w, h, colour, figure);
    return s;
}

// The gull of the yard: a grey-and-white seabird on a post, drawn on a
// 160 by 140 plan and scaled half as large again. The battle writes the
// enemy's health 25 above its image and circles the words 150 round its
// centre, so the picture stands in the middle of a sheet tall enough
// (370) to lift the health line clear of the words' boxes.
Sheet Gull()
{
    constexpr float cxPad = 80.0f;
    Sheet s(240, 370);
    auto at = [](const Inside& shape) {
        return [shape](float x, float y) { return shape(x / 1.5f, (y - cxPad) / 1.5f); };
    };
    s.Fill(at(Box(70, 100, 90, 140)), {110, 84, 60, 255});                 // the post
    s.Fill(at(RoundBox(40, 50, 130, 104, 26)), {236, 236, 240, 255});      // the body
    s.Fill(at(Triangle(52, 58, 120, 40, 118, 80)), {150, 156, 168, 255});  // the wing
    s.Fill(at(Circle(44, 46, 22)), {244, 244, 248, 255});                  // the head
    s.Fill(at(Circle(38, 40, 4)), kInk);                                   // the eye
    s.Fill(at(Triangle(4, 48, 26, 42, 26, 54)), {240, 190, 40, 255});      // the beak
    s.Fill(at(Triangle(124, 66, 158, 56, 150, 88)), {150, 156, 168, 255}); // the tail
    return s;
}
// The ghost on the stairs: a pale sheet with dark eyes.
Sheet Ghost()
{
    Sheet s(170, 220);
    s.Fill(
        [](float x, float y) {
            const bool body = Circle(85, 80, 70)(x, y) || Box(15, 80, 155, 190)(x, y);
            const float wave = 190.0f + 18.0f * std::sin((x - 15.0f) / 140.0f * 3.14159f * 4.0f);
            return body && y < wave;
        },
        {220, 228, 240, 230});
    s.Fill(Circle(60, 78, 13), {30, 34, 60, 255});
    s.Fill(Circle(110, 78, 13), {30, 34, 60, 255});
    s.Fill(RoundBox(70, 112, 100, 140, 12), {30, 34, 60, 255});
    return s;
}

// The lines between the enemies, the sentence and the hand.
Sheet Divider()
{
    Sheet s(1366, 768);
    s.Rect(240, 446, 1126, 449, {137, 110, 83, 255});
    s.Rect(240, 551, 1126, 554, {137, 110, 83, 255});
    return s;
}
// A turning ring of dots around the Shuffle button while the pile runs low.
Sheet ShuffleGlow()
{
    Sheet s(200, 200);
    for(int i = 0; i < 8; i++)
    {
        const float a = i * 3.14159f / 4.0f;
        s.Fill(Circle(100 + std::cos(a) * 88, 100 + std::sin(a) * 88, 9), {255, 220, 90, 255});
    }
    return s;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: textbattlegen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<EncodedLump> lumps;
    auto add = [&](const char* name, const Sheet& sheet, int kind, bool trim) {
        lumps.emplace_back(std::string("TextBattle|") + name, lumpbuild::EncodeImage(sheet.Image(), kind, trim));
    };

    // The typing battle: the frame behind each word (8-pixel borders) and the gull.
    {
        Sheet frame(45, 45, kInk);
        frame.Rect(3, 3, 42, 42, kPlateLight);
        frame.Rect(8, 8, 37, 37, kPlate);
        add("CombatWordBorderCard", frame, raw, false);
    }
    add("Gull", Gull(), raw, false);
    add("Ghost", Ghost(), raw, false);

    // The word-card battle's cards, their glows and their nameplates.
    const Rgba fire{231, 110, 20, 255}, water{40, 110, 220, 255}, wind{76, 165, 38, 255}, earth{150, 90, 40, 255},
        life{230, 100, 200, 255}, death{70, 60, 80, 255}, attack{200, 40, 40, 255}, defend{70, 110, 150, 255};
    add("Card_Fire", Card(fire, Flame()), raw, false);
    add("Card_Water", Card(water, Drop()), raw, false);
    add("Card_Wind", Card(wind, Gusts()), raw, false);
    add("Card_Earth", Card(earth, Mountain()), raw, false);
    add("Card_Life", Card(life, Leaf()), raw, false);
    add("Card_Death", Card(death, Skull()), raw, false);
    add("Card_Attack", Card(attack, Sword()), raw, false);
    add("Card_Defend", Card(defend, ShieldShape()), raw, false);
    add("Card_Joker", Card({200, 170, 40, 255}, Star()), raw, false);
    add("Card_And", Connector(), raw, false);
    add("Card_Of", Connector(), raw, false);
    add("Card_Highlight", Highlight({255, 220, 90, 255}), raw, false);
    add("Card_AndOfHighlight", Highlight({255, 240, 170, 255}), raw, false);
    add("ExpandableFrameL", Small(4, 20, Box(0, 0, 4, 20), kInk), raw, false);
    add("ExpandableFrameM", Small(8, 20, Box(0, 0, 8, 20), kInk), raw, false);
    add("ExpandableFrameR", Small(8, 20, Box(0, 0, 8, 20), kInk), raw, false);

    // The breakdown's icons (drawn at a fifth of their size).
    add("Icon_Attack", Icon(attack, Sword()), raw, false);
    add("Icon_Defend", Icon(defend, ShieldShape()), raw, false);
    add("Icon_Fire", Icon(fire, Flame()), raw, false);
    add("Icon_Water", Icon(water, Drop()), raw, false);
    add("Icon_Wind", Icon(wind, Gusts()), raw, false);
    add("Icon_Earth", Icon(earth, Mountain()), raw, false);
    add("Icon_Life", Icon(life, Leaf()), raw, false);
    add("Icon_Death", Icon({160, 150, 170, 255}, Skull()), raw, false);

    // The enemy's bars: hit points across, the coming attack filling upwards.
    add("HealthBarFrame", Frame(166, 20), raw, false);
    add("HealthBarFill", Small(160, 14, Box(0, 0, 160, 14), {210, 40, 60, 255}), raw, false);
    add("AttackBarFrame", Frame(20, 150), raw, false);
    add("AttackBarFill", Small(14, 144, Box(0, 0, 14, 144), {240, 170, 40, 255}), raw, false);

    // The player's shields and the element dots that circle them (tinted).
    add("Bar_Shield", Small(26, 30, Scaled(ShieldShape(), 0, 0, 30), {120, 150, 180, 255}), raw, false);
    add("Bar_ShieldOrbit", Small(8, 8, Circle(4, 4, 3.5f), kWhite), raw, false);

    // The buttons: Act where the battle puts it, the others in place.
    {
        Sheet act(159, 56);
        ButtonAt(act, 0, 0, 159, 56, attack, Scaled(Sword(), 58, 6, 44));
        add("Btn_Act", act, raw, false);
    }
    add("Btn_Draw",
        CanvasButton(
            1194, 627, 159, 56, kPlate,
            Union(RoundBox(1256, 633, 1280, 677, 3), Union(Box(1290, 652, 1310, 658), Box(1297, 645, 1303, 665)))),
        raw, true);
    add("Btn_Shuffle",
        CanvasButton(1194, 690, 159, 56, kPlate,
                     [](float x, float y) {
                         const bool ring = Circle(1273, 718, 19)(x, y) && !Circle(1273, 718, 12)(x, y);
                         return (ring && !Box(1273, 700, 1295, 718)(x, y)) ||
                                Triangle(1280, 704, 1296, 714, 1280, 724)(x, y);
                     }),
        raw, true);
    add("Btn_Surrender",
        CanvasButton(1195, 13, 159, 56, {120, 40, 40, 255}, Union(Box(1262, 20, 1266, 62), Box(1266, 22, 1292, 40))),
        raw, true);
    add("Btn_Potion",
        CanvasButton(185, 674, 42, 75, {50, 90, 150, 255}, Union(Circle(206, 724, 12), Box(202, 696, 210, 714))), raw,
        true);
    {
        Sheet ace(1366, 768);
        ace.Fill(Circle(95, 718, 34), kInk);
        ace.Fill(Circle(95, 718, 31), {200, 170, 40, 255});
        ace.Fill(Scaled(Star(), 75, 698, 40), kWhite);
        add("Btn_Ace", ace, raw, true);
    }
    add("Btn_Shuffle_Highlight", ShuffleGlow(), raw, false);
    add("Static_WordDivider", Divider(), raw, true);
    return PackArchive("textbattlegen", argv[1], lumps);
}
