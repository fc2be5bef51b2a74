// novelinvestigationgen: draws the fifteen images of the short visual novel's
// investigation scenes, which the dialogue layer needs before it draws at
// all: the strip's icons (lens, hand, house, scroll arrows) where the engine
// tests for their clicks, the backing of one strip slot, the close-up's
// frame, the timer bar, the talking view's arrows, boxes and buttons, and
// packs them into one archive.
//
//   novelinvestigationgen OUT.alf
//
// Images the engine draws from the canvas origin are drawn on a
// canvas-sized sheet at their places and trimmed; the others (the slot
// backing, drawn 21 pixels above and left of its slot, the buttons, drawn 15
// left of and 10 above theirs, the item name's backing and the timer bar's
// fill, which is stretched over its run) are images of their own size.
// Lumps are named "Novel|<Name>".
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
const Rgba kInk{24, 22, 34, 255};
const Rgba kGold{236, 196, 92, 255};
const Rgba kRose{214, 96, 128, 255};
const Rgba kPaper{244, 240, 228, 255};

struct Sheet
{
    lumpbuild::Image image;
    Sheet(int w, int h) : image{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}
    void Put(int x, int y, Rgba c)
    {
        if(x < 0 || y < 0 || x >= image.mWidth || y >= image.mHeight) return;
        uint8_t* p = &image.mPixels[(static_cast<size_t>(y) * image.mWidth + x) * 4];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
    void Fill(int l, int t, int r, int b, Rgba c)
    {
        for(int y = t; y < b; y++)
            for(int x = l; x < r; x++) Put(x, y, c);
    }
    // A 3-pixel rim inside the rectangle.
    void Frame(int l, int t, int r, int b, Rgba c)
    {
        for(int y = t; y < b; y++)
            for(int x = l; x < r; x++)
                if(x < l + 3 || x >= r - 3 || y < t + 3 || y >= b - 3) Put(x, y, c);
    }
    // A box: filled, with the rim in another colour.
    void Panel(int l, int t, int r, int b, Rgba fill, Rgba rim)
    {
        Fill(l, t, r, b, fill);
        Frame(l, t, r, b, rim);
    }
    // A ring between two radii about a centre.
    void Ring(float cx, float cy, float inner, float outer, Rgba c)
    {
        for(int y = static_cast<int>(cy - outer); y <= static_cast<int>(cy + outer); y++)
            for(int x = static_cast<int>(cx - outer); x <= static_cast<int>(cx + outer); x++)
            {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                if(d >= inner && d <= outer) Put(x, y, c);
            }
    }
    // A roof: a triangle pointing up over the rectangle.
    void Roof(int l, int t, int r, int b, Rgba c)
    {
        for(int y = t; y < b; y++)
        {
            const float half = (r - l) / 2.0f * (y + 0.5f - t) / (b - t);
            for(int x = l; x < r; x++)
                if(std::fabs(x + 0.5f - (l + r) / 2.0f) <= half) Put(x, y, c);
        }
    }
};

// An image of one box on a sheet of its own size.
lumpbuild::Image PanelImage(int w, int h, int l, int t, int r, int b, Rgba fill, Rgba rim)
{
    Sheet s(w, h);
    s.Panel(l, t, r, b, fill, rim);
    return s.image;
}

// The lens over its click box (24, 622, 49 by 52).
lumpbuild::Image Lens()
{
    Sheet s(1366, 768);
    s.Panel(24, 622, 73, 674, kInk, kGold);
    s.Ring(44.0f, 642.0f, 8.0f, 13.0f, kGold);
    for(int i = 0; i < 12; i++) s.Fill(52 + i, 650 + i, 56 + i, 654 + i, kGold);
    return s.image;
}
// The house over its click box (940, 629, 57 by 45): a gold roof and walls,
// a rose door.
lumpbuild::Image House()
{
    Sheet s(1366, 768);
    s.Panel(940, 629, 997, 674, kInk, kGold);
    s.Roof(950, 635, 987, 651, kGold);
    s.Fill(955, 651, 982, 668, kGold);
    s.Fill(964, 656, 973, 668, kRose);
    return s.image;
}
// The hand over the talk toggle's click box (24, 622, 49 by 52): a palm and
// four fingers.
lumpbuild::Image Hand()
{
    Sheet s(1366, 768);
    s.Panel(24, 622, 73, 674, kInk, kGold);
    s.Fill(36, 646, 62, 664, kGold);
    for(int i = 0; i < 4; i++) s.Fill(36 + 7 * i, 632, 41 + 7 * i, 646, kGold);
    s.Fill(62, 642, 67, 656, kGold);
    return s.image;
}
// A triangle in a framed box, pointing left or right.
void Arrow(Sheet& s, int l, int t, int r, int b, bool left)
{
    s.Panel(l, t, r, b, kInk, kGold);
    const float midY = (t + b) / 2.0f, w = (r - l) - 10.0f, h = (b - t) / 2.0f - 6.0f;
    for(int y = t; y < b; y++)
        for(int x = l + 5; x < r - 5; x++)
        {
            const float along = left ? (x + 0.5f) - (l + 5) : (r - 5) - (x + 0.5f);
            if(std::fabs(y + 0.5f - midY) <= h * along / w) s.Put(x, y, kGold);
        }
}
// The strip's scroll arrows over their click boxes (65, 720 and 937, 720,
// each 21 by 32).
lumpbuild::Image Arrows()
{
    Sheet s(1366, 768);
    Arrow(s, 65, 720, 86, 752, true);
    Arrow(s, 937, 720, 958, 752, false);
    return s.image;
}
// The talking view's roster arrows over their click boxes (0, 169, 76 by
// 450 and 909, 169, 115 by 450): a narrow arrow in the middle of each.
lumpbuild::Image MoreDialogue(bool left)
{
    Sheet s(1366, 768);
    if(left) Arrow(s, 24, 364, 52, 424, true);
    else Arrow(s, 952, 364, 980, 424, false);
    return s.image;
}
// The close-up's frame round the quad it shows (300, 164 to 732, 516).
lumpbuild::Image CloseupBacking() { return PanelImage(1366, 768, 288, 152, 744, 528, kInk, kGold); }
// The timer bar's dark frame round the run of its fill (762 to 982, rows 15
// to 20), and the fill, stretched over that run.
lumpbuild::Image TimerBarBlack() { return PanelImage(1366, 768, 756, 9, 988, 26, kInk, kGold); }
lumpbuild::Image TimerBarWhite()
{
    Sheet s(220, 5);
    s.Fill(0, 0, 220, 5, kPaper);
    return s.image;
}
// "Got something to show me?" in black on a light box from (435, 200), and
// the chosen character's name in the light font on a dark box at (500, 136).
lumpbuild::Image ShowMeBox() { return PanelImage(1366, 768, 415, 184, 905, 300, kPaper, kGold); }
lumpbuild::Image ShowMeNameBox() { return PanelImage(1366, 768, 480, 124, 820, 184, kInk, kGold); }
// A button (444 by 75) with its label in the light font, drawn 15 pixels
// left of and 10 above it; the light one is its highlighted form.
lumpbuild::Image Button(bool light)
{
    return PanelImage(474, 95, 15, 10, 459, 85, light ? kPaper : kInk, light ? kInk : kGold);
}
// The backing of an item's name.
lumpbuild::Image ItemNameBacking() { return PanelImage(240, 36, 0, 0, 240, 36, kInk, kGold); }
// One slot's backing: the slot (84 by 73) framed, 21 pixels in from its corner.
lumpbuild::Image IconBacking() { return PanelImage(126, 115, 21, 21, 105, 94, kInk, kGold); }
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: novelinvestigationgen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    lumps.emplace_back("Novel|MagnifyingLens", lumpbuild::EncodeImage(Lens(), raw, true));
    lumps.emplace_back("Novel|House", lumpbuild::EncodeImage(House(), raw, true));
    lumps.emplace_back("Novel|IconBacking", lumpbuild::EncodeImage(IconBacking(), raw, false));
    lumps.emplace_back("Novel|Hand", lumpbuild::EncodeImage(Hand(), raw, true));
    lumps.emplace_back("Novel|Arrows", lumpbuild::EncodeImage(Arrows(), raw, true));
    lumps.emplace_back("Novel|MoreDiaLft", lumpbuild::EncodeImage(MoreDialogue(true), raw, true));
    lumps.emplace_back("Novel|MoreDiaRgt", lumpbuild::EncodeImage(MoreDialogue(false), raw, true));
    lumps.emplace_back("Novel|CloseupBacking", lumpbuild::EncodeImage(CloseupBacking(), raw, true));
    lumps.emplace_back("Novel|TimerBarBlack", lumpbuild::EncodeImage(TimerBarBlack(), raw, true));
    lumps.emplace_back("Novel|TimerBarWhite", lumpbuild::EncodeImage(TimerBarWhite(), raw, false));
    lumps.emplace_back("Novel|GotSomeToShowMeBox", lumpbuild::EncodeImage(ShowMeBox(), raw, true));
    lumps.emplace_back("Novel|GotSomeToShowMeNameBox", lumpbuild::EncodeImage(ShowMeNameBox(), raw, true));
    lumps.emplace_back("Novel|ButtonBlack", lumpbuild::EncodeImage(Button(false), raw, false));
    lumps.emplace_back("Novel|ButtonWhite", lumpbuild::EncodeImage(Button(true), raw, false));
    lumps.emplace_back("Novel|ItemNameBacking", lumpbuild::EncodeImage(ItemNameBacking(), raw, false));
    return imagegen::PackArchive("novelinvestigationgen", argv[1], lumps);
}
