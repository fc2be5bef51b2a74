// textadventuregen: draws the text adventure's page in its two looks (light
// and dark), the text zone's mask, the navigation pad's nine buttons, the
// zoom bar and its tick, the portrait and locality windows' masks, the
// popup's frame, the keeper's portrait, and the small pieces the page's other
// windows use, and packs them into one archive.
//
//   textadventuregen OUT.alf
//
// Lumps are named "TextAdventure|<Name>"; the sample's text adventure
// registers them under the paths the text level looks them up by. The page
// is laid out on the 1366x768 canvas: the automap area at the top left
// (2, 3)-(970, 400), the text log below it (2, 404)-(970, 766) with its
// scrollbar track at the right, the portrait and locality windows at the right.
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
using namespace imagegen;

// The page: a frame around each area over the paper colour.
Sheet Page(Rgba paper, Rgba panel, Rgba edge)
{
    Sheet s(1366, 768, paper);
    auto frame = [&](int l, int t, int r, int b) {
        s.Rect(l, t, r, b, edge);
        s.Rect(l + 2, t + 2, r - 2, b - 2, panel);
    };
    frame(0, 1, 972, 402);      // the automap
    frame(0, 402, 972, 768);    // the text log
    frame(976, 1, 1366, 481);   // the portrait
    frame(976, 481, 1366, 768); // the localities
    // The log scrollbar's track with its two arrow boxes.
    s.Rect(946, 404, 970, 752, edge);
    s.Rect(948, 406, 968, 426, panel);
    s.Rect(948, 428, 968, 728, panel);
    s.Rect(948, 730, 968, 750, panel);
    // The options button's gear in the automap's top left corner.
    s.Fill(RoundBox(6, 4, 48, 46, 8), {96, 74, 52, 255});
    s.Fill(
        [](float x, float y) {
            bool tooth = false;
            for(int k = 0; k < 8; k++)
                tooth = tooth || Circle(27.0f + 12.0f * std::cos(k * 0.785398f),
                                        25.0f + 12.0f * std::sin(k * 0.785398f), 4.0f)(x, y);
            return (tooth || Circle(27, 25, 11)(x, y)) && !Circle(27, 25, 5)(x, y);
        },
        {250, 244, 230, 255});
    return s;
}

// The text zone's mask: opaque where the log may draw.
Sheet TextMask()
{
    Sheet s(946, 766);
    s.Rect(2, 404, 946, 766, {255, 255, 255, 255});
    return s;
}

// A window's mask on the whole canvas: opaque inside [l, r) x [t, b).
Sheet WindowMask(int l, int t, int r, int b)
{
    Sheet s(1366, 768);
    s.Rect(l, t, r, b, {255, 255, 255, 255});
    return s;
}

// The popup's frame card, cut in nine: a brown edge around the paper.
Sheet PopupCard()
{
    Sheet s(16, 16, {137, 110, 83, 255});
    s.Rect(2, 2, 14, 14, {250, 244, 230, 255});
    return s;
}

// The lighthouse keeper's portrait: oilskin coat, sou'wester and a lantern.
Sheet Keeper()
{
    Sheet s(240, 380);
    s.Fill(RoundBox(50, 150, 190, 380, 30), {214, 170, 40, 255}); // the coat
    s.Fill(Box(116, 170, 124, 380), {160, 122, 24, 255});         // its buttoned front
    s.Fill(Circle(120, 105, 48), {232, 190, 160, 255});           // the face
    s.Fill(Circle(102, 98, 5), {40, 30, 30, 255});                // the eyes
    s.Fill(Circle(138, 98, 5), {40, 30, 30, 255});
    s.Fill(Box(104, 128, 136, 133), {150, 80, 70, 255});         // the mouth
    s.Fill(RoundBox(52, 50, 188, 72, 10), {200, 156, 30, 255});  // the hat's brim
    s.Fill(RoundBox(76, 18, 164, 64, 20), {214, 170, 40, 255});  // the hat
    s.Fill(RoundBox(164, 250, 214, 320, 10), {96, 74, 52, 255}); // the lantern
    s.Fill(Circle(189, 285, 17), {255, 226, 120, 255});          // its flame
    return s;
}

// A 48-pixel navigation button: a plate and a white figure on it.
Sheet Button(const Inside& figure)
{
    Sheet s(48, 48);
    s.Fill(RoundBox(2, 2, 46, 46, 8), {96, 74, 52, 255});
    s.Fill(RoundBox(4, 4, 44, 44, 7), {150, 118, 84, 255});
    s.Fill(figure, {255, 255, 255, 255});
    return s;
}
Inside Arrow(int quarter)
{
    // Pointing north, then turned by quarters clockwise about the centre.
    return [quarter](float x, float y) {
        float u = x - 24, v = y - 24;
        for(int i = 0; i < quarter; i++)
        {
            const float t = u;
            u = v;
            v = -t;
        }
        return Triangle(24, 9, 37, 24, 11, 24)(u + 24, v + 24) || Box(19, 23, 29, 38)(u + 24, v + 24);
    };
}

Sheet Small(int w, int h, const Inside& shape, Rgba c)
{
    Sheet s(w, h);
    s.Fill(shape, c);
    return s;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: textadventuregen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    const int dxt1 = lumpbuild::KindFromName("dxt1");
    const int runs = lumpbuild::KindFromName("hruns");
    std::vector<imagegen::EncodedLump> lumps;
    auto add = [&](const char* name, const Sheet& sheet, int kind) {
        lumps.emplace_back(std::string("TextAdventure|") + name, lumpbuild::EncodeImage(sheet.Image(), kind, false));
    };
    add("TextInput", Page({236, 226, 204, 255}, {250, 244, 230, 255}, {137, 110, 83, 255}), dxt1);
    add("TextInputDark", Page({24, 22, 30, 255}, {38, 34, 46, 255}, {137, 110, 83, 255}), dxt1);
    add("Mask_TextRender", TextMask(), runs);
    // The other windows' masks and pieces: small stand-ins their code sizes itself.
    for(const char* name : {"TextAdventureMapParts", "TextAdventureScrollbar"})
        add(name, Small(16, 16, Box(0, 0, 16, 16), {137, 110, 83, 255}), raw);
    // The portrait and locality windows draw inside their masks only.
    add("Mask_CharacterRender", WindowMask(982, 3, 1364, 453), runs);
    add("Mask_LocalityRender", WindowMask(982, 485, 1364, 766), runs);
    add("PopupBorderCard", PopupCard(), raw);
    add("Keeper", Keeper(), raw);
    add("Bar_Heart", Small(16, 16, Circle(8, 8, 7), {210, 40, 60, 255}), raw);
    add("Bar_Half", Small(16, 16, Box(0, 0, 8, 16), {210, 40, 60, 255}), raw);
    add("Bar_Empty", Small(16, 16, Circle(8, 8, 7), {90, 80, 80, 255}), raw);
    add("Move", Small(16, 16, Circle(8, 8, 5), {255, 255, 255, 255}), raw);
    add("DoorH", Small(21, 8, Box(0, 0, 21, 8), {120, 80, 40, 255}), raw);
    add("DoorV", Small(8, 21, Box(0, 0, 8, 21), {120, 80, 40, 255}), raw);
    add("Look", Button([](float x, float y) { return Circle(24, 24, 11)(x, y) && !Circle(24, 24, 5)(x, y); }), raw);
    add("North", Button(Arrow(0)), raw);
    add("East", Button(Arrow(1)), raw);
    add("South", Button(Arrow(2)), raw);
    add("West", Button(Arrow(3)), raw);
    add("Up",
        Button([](float x, float y) { return Triangle(24, 10, 36, 26, 12, 26)(x, y) || Box(14, 31, 34, 36)(x, y); }),
        raw);
    add("Down",
        Button([](float x, float y) { return Triangle(12, 22, 36, 22, 24, 38)(x, y) || Box(14, 12, 34, 17)(x, y); }),
        raw);
    add("Wait", Button([](float x, float y) { return Box(15, 14, 21, 34)(x, y) || Box(27, 14, 33, 34)(x, y); }), raw);
    add("Think", Button([](float x, float y) { return Circle(24, 20, 9)(x, y) || Circle(17, 34, 3)(x, y); }), raw);
    {
        Sheet bar(143, 17);
        bar.Fill(RoundBox(0, 0, 17, 17, 4), {96, 74, 52, 255});
        bar.Fill(Box(4, 7, 13, 10), {255, 255, 255, 255});
        bar.Fill(RoundBox(126, 0, 143, 17, 4), {96, 74, 52, 255});
        bar.Fill(Box(130, 7, 139, 10), {255, 255, 255, 255});
        bar.Fill(Box(134, 3, 135, 14), {255, 255, 255, 255});
        bar.Fill(Box(20, 7, 123, 10), {137, 110, 83, 255});
        add("ZoomBar", bar, raw);
    }
    add("ZoomTick", Small(5, 11, Box(0, 0, 5, 11), {60, 40, 24, 255}), raw);
    return imagegen::PackArchive("textadventuregen", argv[1], lumps);
}
