// menuartgen: draws the pause menu's item, equipment, gem socket, shop,
// skills and doctor bag screens, the campfire's list backings, map pins and
// four of its service icons, the statistic icons the battle screen has no
// picture for, and the sample's item icons, and packs them into one archive.
//
//   menuartgen OUT.alf
//
// Pieces the menu draws "at their offsets" are drawn on a canvas-sized sheet
// where they belong and trimmed; icons, buttons and scrollbar parts are small
// images drawn at a point. Shapes are sampled four by four per pixel, so the
// small icons keep smooth edges at the size they are drawn. Lumps are named
// "Art|<Name>"; the sample's menu art script registers them.
#include "LumpEncode.h"
#include "PackArchive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Rgba
{
    uint8_t r, g, b, a;
};
constexpr int cxCanvasW = 1366;
constexpr int cxCanvasH = 768;

const Rgba kPanel{30, 34, 52, 255};
const Rgba kInset{48, 56, 80, 255};
const Rgba kDeep{18, 20, 32, 255};
const Rgba kGold{214, 190, 120, 255};
const Rgba kGoldDark{140, 116, 60, 255};
const Rgba kWhite{255, 255, 255, 255};

Rgba Shade(Rgba c, float f)
{
    auto ch = [f](uint8_t v) { return static_cast<uint8_t>(std::min(255.0f, v * f)); };
    return Rgba{ch(c.r), ch(c.g), ch(c.b), c.a};
}

// An RGBA picture with painting helpers. Rectangles are whole pixels; other
// shapes are a test "is this point inside" sampled 4x4 per pixel and
// blended over what is there.
class Sheet
{
public:
    Sheet(int w, int h) : mImage{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}
    static Sheet Canvas() { return Sheet(cxCanvasW, cxCanvasH); }

    int W() const { return mImage.mWidth; }
    int H() const { return mImage.mHeight; }

    void Blend(int x, int y, Rgba c, float coverage)
    {
        if(x < 0 || y < 0 || x >= W() || y >= H() || coverage <= 0.0f) return;
        uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * W() + x) * 4];
        // Whole coverage over nothing, or of an opaque colour, replaces the pixel.
        if(coverage >= 1.0f && (c.a == 255 || p[3] == 0))
        {
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            return;
        }
        const float a = c.a / 255.0f * std::min(coverage, 1.0f);
        const float below = p[3] / 255.0f;
        const float out = a + below * (1.0f - a);
        if(out <= 0.0f) return;
        auto mix = [&](uint8_t src, uint8_t dst) {
            return static_cast<uint8_t>(std::lround((src * a + dst * below * (1.0f - a)) / out));
        };
        p[0] = mix(c.r, p[0]);
        p[1] = mix(c.g, p[1]);
        p[2] = mix(c.b, p[2]);
        p[3] = static_cast<uint8_t>(std::lround(out * 255.0f));
    }
    void Fill(int l, int t, int r, int b, Rgba c)
    {
        for(int y = std::max(t, 0); y < std::min(b, H()); y++)
            for(int x = std::max(l, 0); x < std::min(r, W()); x++) Blend(x, y, c, 1.0f);
    }
    // A fill that darkens from top to bottom.
    void Gradient(int l, int t, int r, int b, Rgba top, float bottomFactor)
    {
        for(int y = t; y < b; y++)
            Fill(l, y, r, y + 1, Shade(top, 1.0f + (bottomFactor - 1.0f) * (y - t) / std::max(1, b - t - 1)));
    }
    void Outline(int l, int t, int r, int b, int width, Rgba c)
    {
        Fill(l, t, r, t + width, c);
        Fill(l, b - width, r, b, c);
        Fill(l, t + width, l + width, b - width, c);
        Fill(r - width, t + width, r, b - width, c);
    }
    // A framed panel: a shaded fill, a gold rim with a dark line inside it
    // and light corner studs.
    void Panel(int l, int t, int r, int b, Rgba fill = kPanel)
    {
        Gradient(l, t, r, b, fill, 0.7f);
        Outline(l, t, r, b, 2, kGold);
        Outline(l + 2, t + 2, r - 2, b - 2, 1, kGoldDark);
        for(int cx : {l + 1, r - 5})
            for(int cy : {t + 1, b - 5}) Fill(cx, cy, cx + 4, cy + 4, Rgba{250, 236, 180, 255});
    }
    // A recessed area inside a panel.
    void Inset(int l, int t, int r, int b, Rgba fill = kInset)
    {
        Fill(l, t, r, b, fill);
        Fill(l, t, r, t + 1, Shade(fill, 0.5f));
        Fill(l, t, l + 1, b, Shade(fill, 0.5f));
        Fill(l, b - 1, r, b, Shade(fill, 1.6f));
        Fill(r - 1, t, r, b, Shade(fill, 1.6f));
    }
    // The outline of a scrollbar's track, open in the middle so the thumb
    // drawn before it shows through.
    void Track(int l, int t, int r, int b)
    {
        Outline(l, t, r, b, 1, kGold);
        Fill(l + 1, t + 1, r - 1, t + 3, kGoldDark);
        Fill(l + 1, b - 3, r - 1, b - 1, kGoldDark);
    }

    void Shape(float l, float t, float r, float b, Rgba c, const std::function<bool(float, float)>& inside)
    {
        for(int y = static_cast<int>(std::floor(t)); y < static_cast<int>(std::ceil(b)); y++)
            for(int x = static_cast<int>(std::floor(l)); x < static_cast<int>(std::ceil(r)); x++)
            {
                int hits = 0;
                for(int sy = 0; sy < 4; sy++)
                    for(int sx = 0; sx < 4; sx++)
                        if(inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f)) hits++;
                Blend(x, y, c, hits / 16.0f);
            }
    }
    void Ring(float cx, float cy, float inner, float outer, Rgba c)
    {
        Shape(cx - outer - 1, cy - outer - 1, cx + outer + 1, cy + outer + 1, c, [=](float x, float y) {
            const float d = std::hypot(x - cx, y - cy);
            return d >= inner && d <= outer;
        });
    }
    void Disc(float cx, float cy, float radius, Rgba c) { Ring(cx, cy, -1.0f, radius, c); }
    void Ellipse(float cx, float cy, float rx, float ry, Rgba c)
    {
        Shape(cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1, c, [=](float x, float y) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        });
    }
    // A thick line with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, Rgba c)
    {
        const float half = width / 2.0f;
        Shape(std::min(x0, x1) - half - 1, std::min(y0, y1) - half - 1, std::max(x0, x1) + half + 1,
              std::max(y0, y1) + half + 1, c, [=](float x, float y) {
                  const float dx = x1 - x0, dy = y1 - y0;
                  const float len = dx * dx + dy * dy;
                  float t = len > 0.0f ? ((x - x0) * dx + (y - y0) * dy) / len : 0.0f;
                  t = std::clamp(t, 0.0f, 1.0f);
                  return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= half;
              });
    }
    // A filled polygon (even-odd rule).
    void Polygon(const std::vector<std::pair<float, float>>& points, Rgba c)
    {
        float l = 1e9f, t = 1e9f, r = -1e9f, b = -1e9f;
        for(const auto& p : points)
        {
            l = std::min(l, p.first), r = std::max(r, p.first);
            t = std::min(t, p.second), b = std::max(b, p.second);
        }
        Shape(l, t, r + 1, b + 1, c, [&points](float x, float y) {
            bool in = false;
            for(size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
            {
                const auto& a = points[i];
                const auto& d = points[j];
                if((a.second > y) != (d.second > y) &&
                   x < (d.first - a.first) * (y - a.second) / (d.second - a.second) + a.first)
                    in = !in;
            }
            return in;
        });
    }

    const lumpbuild::Image& Image() const { return mImage; }

private:
    lumpbuild::Image mImage;
};

struct Piece
{
    std::string name;
    bool trimmed; // a canvas sheet drawn where it belongs
    Sheet sheet;
};

// ---- Small shared pieces --------------------------------------------------------------------------
// A scrollbar thumb: 12 wide with 6-pixel rounded caps, stretched in between.
Sheet ScrollThumb()
{
    Sheet s(12, 48);
    s.Fill(1, 4, 11, 44, kGold);
    s.Ellipse(6.0f, 6.0f, 5.0f, 5.5f, kGold);
    s.Ellipse(6.0f, 42.0f, 5.0f, 5.5f, kGold);
    s.Fill(4, 6, 6, 42, Rgba{250, 236, 180, 255});
    return s;
}

// An empty gem socket: a dark hollow in a gold ring.
Sheet GemSlot()
{
    Sheet s(22, 22);
    s.Disc(11.0f, 11.0f, 9.5f, kGoldDark);
    s.Disc(11.0f, 11.0f, 7.5f, kDeep);
    s.Ring(11.0f, 11.0f, 7.5f, 9.5f, kGold);
    s.Disc(8.5f, 8.5f, 1.5f, Rgba{90, 96, 130, 255});
    return s;
}

// "Unequip" and "Remove Gem": a red circle with a white cross.
Sheet SystemUnequip()
{
    Sheet s(22, 22);
    s.Disc(11.0f, 11.0f, 9.5f, Rgba{170, 40, 40, 255});
    s.Ring(11.0f, 11.0f, 8.0f, 9.5f, Rgba{240, 120, 110, 255});
    s.Line(7.0f, 7.0f, 15.0f, 15.0f, 2.6f, kWhite);
    s.Line(15.0f, 7.0f, 7.0f, 15.0f, 2.6f, kWhite);
    return s;
}

// ---- Statistic icons (20x20) ------------------------------------------------------------------------
Sheet Arrows(int count, bool up)
{
    Sheet s(20, 20);
    const Rgba c = up ? Rgba{90, 220, 110, 255} : Rgba{230, 80, 70, 255};
    const float step = 5.0f, first = 10.0f - step * (count - 1) / 2.0f;
    for(int i = 0; i < count; i++)
    {
        const float y = first + step * i;
        if(up)
            s.Polygon({{3.0f, y + 3.0f},
                       {10.0f, y - 4.0f},
                       {17.0f, y + 3.0f},
                       {14.0f, y + 3.0f},
                       {10.0f, y - 1.0f},
                       {6.0f, y + 3.0f}},
                      c);
        else
            s.Polygon({{3.0f, y - 3.0f},
                       {10.0f, y + 4.0f},
                       {17.0f, y - 3.0f},
                       {14.0f, y - 3.0f},
                       {10.0f, y + 1.0f},
                       {6.0f, y - 3.0f}},
                      c);
    }
    return s;
}

Sheet Drop(Rgba c, Rgba shine)
{
    Sheet s(20, 20);
    s.Polygon({{10.0f, 1.5f}, {15.0f, 10.0f}, {5.0f, 10.0f}}, c);
    s.Disc(10.0f, 12.5f, 5.6f, c);
    s.Disc(8.0f, 12.0f, 1.6f, shine);
    return s;
}

std::vector<Piece> StatisticIcons()
{
    std::vector<Piece> out;
    auto add = [&out](const char* name, Sheet s) { out.push_back({std::string("Stat") + name, false, std::move(s)}); };
    {
        Sheet s(20, 20); // a shield
        s.Polygon({{3.0f, 3.0f}, {17.0f, 3.0f}, {17.0f, 10.0f}, {10.0f, 18.5f}, {3.0f, 10.0f}},
                  Rgba{150, 170, 200, 255});
        s.Polygon({{5.5f, 5.0f}, {14.5f, 5.0f}, {14.5f, 9.5f}, {10.0f, 15.0f}, {5.5f, 9.5f}}, Rgba{70, 90, 140, 255});
        s.Line(10.0f, 5.0f, 10.0f, 14.0f, 1.5f, Rgba{200, 215, 240, 255});
        add("Protection", std::move(s));
    }
    {
        Sheet s(20, 20); // a blade cutting across
        s.Line(4.0f, 16.0f, 16.0f, 4.0f, 3.0f, Rgba{220, 225, 235, 255});
        s.Line(3.0f, 11.0f, 9.0f, 17.0f, 2.0f, Rgba{160, 120, 60, 255});
        add("Slash", std::move(s));
    }
    {
        Sheet s(20, 20); // a spear point
        s.Line(3.0f, 17.0f, 12.0f, 8.0f, 2.0f, Rgba{160, 120, 60, 255});
        s.Polygon({{17.5f, 2.5f}, {9.5f, 6.5f}, {13.5f, 10.5f}}, Rgba{220, 225, 235, 255});
        add("Pierce", std::move(s));
    }
    {
        Sheet s(20, 20); // a hammer
        s.Line(5.0f, 17.0f, 12.0f, 8.0f, 2.2f, Rgba{160, 120, 60, 255});
        s.Polygon({{8.0f, 5.0f}, {13.0f, 0.5f}, {19.0f, 7.0f}, {14.0f, 11.5f}}, Rgba{175, 180, 190, 255});
        add("Strike", std::move(s));
    }
    {
        Sheet s(20, 20); // a flame
        s.Polygon({{10.0f, 1.0f}, {16.0f, 10.0f}, {4.0f, 10.0f}}, Rgba{240, 110, 30, 255});
        s.Disc(10.0f, 12.5f, 6.0f, Rgba{240, 110, 30, 255});
        s.Polygon({{10.0f, 7.0f}, {13.0f, 13.0f}, {7.0f, 13.0f}}, Rgba{255, 220, 80, 255});
        s.Disc(10.0f, 14.0f, 3.0f, Rgba{255, 220, 80, 255});
        add("Flaming", std::move(s));
    }
    {
        Sheet s(20, 20); // a snowflake
        const Rgba ice{170, 225, 255, 255};
        for(int k = 0; k < 3; k++)
        {
            const float a = 3.14159265f * k / 3.0f;
            s.Line(10.0f - 8.0f * std::cos(a), 10.0f - 8.0f * std::sin(a), 10.0f + 8.0f * std::cos(a),
                   10.0f + 8.0f * std::sin(a), 2.0f, ice);
        }
        s.Disc(10.0f, 10.0f, 2.5f, kWhite);
        add("Freezing", std::move(s));
    }
    {
        Sheet s(20, 20); // a bolt
        s.Polygon({{12.0f, 1.0f}, {4.0f, 11.0f}, {9.5f, 11.0f}, {7.0f, 19.0f}, {16.0f, 8.0f}, {10.5f, 8.0f}},
                  Rgba{250, 225, 60, 255});
        add("Shocking", std::move(s));
    }
    {
        Sheet s(20, 20); // a radiant cross
        s.Disc(10.0f, 10.0f, 8.5f, Rgba{255, 240, 170, 110});
        s.Line(10.0f, 3.0f, 10.0f, 17.0f, 3.0f, Rgba{250, 210, 80, 255});
        s.Line(4.5f, 8.0f, 15.5f, 8.0f, 3.0f, Rgba{250, 210, 80, 255});
        add("Crusading", std::move(s));
    }
    {
        Sheet s(20, 20); // a dark crescent
        s.Disc(10.0f, 10.0f, 8.0f, Rgba{150, 90, 200, 255});
        s.Shape(0, 0, 20, 20, Rgba{40, 20, 60, 255},
                [](float x, float y) { return std::hypot(x - 13.0f, y - 8.0f) <= 6.5f; });
        add("Obscuring", std::move(s));
    }
    add("Bleed", Drop(Rgba{200, 30, 40, 255}, Rgba{255, 150, 150, 255}));
    {
        Sheet s = Drop(Rgba{80, 190, 60, 255}, Rgba{200, 255, 170, 255});
        s.Disc(15.5f, 4.5f, 2.2f, Rgba{80, 190, 60, 255});
        add("Poison", std::move(s));
    }
    {
        Sheet s(20, 20); // an eaten-away blob
        s.Disc(10.0f, 11.0f, 7.5f, Rgba{170, 130, 50, 255});
        for(auto hole : {std::pair<float, float>{7.0f, 8.0f}, {13.0f, 12.0f}, {8.0f, 15.0f}})
            s.Disc(hole.first, hole.second, 1.8f, Rgba{70, 50, 20, 255});
        s.Line(12.0f, 17.0f, 12.0f, 19.5f, 1.6f, Rgba{170, 130, 50, 255});
        add("Corrode", std::move(s));
    }
    {
        Sheet s(20, 20); // an eye struck through
        s.Ellipse(10.0f, 10.0f, 8.5f, 5.0f, kWhite);
        s.Disc(10.0f, 10.0f, 3.2f, Rgba{60, 80, 120, 255});
        s.Line(3.0f, 17.0f, 17.0f, 3.0f, 2.2f, Rgba{220, 50, 50, 255});
        add("Blind", std::move(s));
    }
    add("Downx3", Arrows(3, false));
    add("Downx2", Arrows(2, false));
    add("Downx1", Arrows(1, false));
    {
        Sheet s(20, 20);
        s.Line(4.0f, 10.0f, 16.0f, 10.0f, 3.0f, Rgba{200, 200, 200, 255});
        add("Neutral", std::move(s));
    }
    add("Upx1", Arrows(1, true));
    add("Upx2", Arrows(2, true));
    add("Upx3", Arrows(3, true));
    {
        Sheet s(20, 20);
        s.Line(3.0f, 10.0f, 13.0f, 10.0f, 3.0f, kWhite);
        s.Polygon({{11.0f, 4.0f}, {18.0f, 10.0f}, {11.0f, 16.0f}}, kWhite);
        add("Rarrow", std::move(s));
    }
    return out;
}

// ---- Item icons (22x22, drawn beside each list row) ----------------------------------------------
Sheet Flask(Rgba liquid)
{
    Sheet s(22, 22);
    const Rgba glass{210, 230, 240, 255};
    s.Fill(8, 2, 14, 4, Rgba{150, 110, 70, 255});
    s.Fill(9, 4, 13, 9, glass);
    s.Disc(11.0f, 14.0f, 7.0f, glass);
    s.Disc(11.0f, 14.5f, 5.6f, liquid);
    s.Fill(10, 5, 12, 9, liquid);
    s.Disc(8.5f, 12.0f, 1.6f, kWhite);
    return s;
}

std::vector<Piece> ItemIcons()
{
    std::vector<Piece> out;
    auto add = [&out](const char* name, Sheet s) { out.push_back({std::string("Item") + name, false, std::move(s)}); };
    add("Potion", Flask(Rgba{220, 40, 60, 255}));
    add("Ether", Flask(Rgba{60, 120, 240, 255}));
    {
        Sheet s(22, 22); // a sword, point up and to the right
        s.Polygon({{19.5f, 2.5f}, {17.5f, 7.5f}, {8.5f, 16.5f}, {5.5f, 13.5f}, {14.5f, 4.5f}},
                  Rgba{215, 222, 232, 255});
        s.Line(16.5f, 5.5f, 8.0f, 14.0f, 1.0f, Rgba{150, 160, 175, 255});
        s.Line(3.5f, 12.0f, 10.0f, 18.5f, 2.5f, Rgba{214, 170, 60, 255});
        s.Line(6.0f, 16.0f, 2.5f, 19.5f, 2.6f, Rgba{120, 80, 45, 255});
        s.Disc(2.3f, 19.7f, 1.7f, Rgba{214, 170, 60, 255});
        add("Sword", std::move(s));
    }
    {
        Sheet s(22, 22); // a rolled map
        s.Fill(4, 5, 18, 17, Rgba{230, 210, 160, 255});
        s.Ellipse(4.0f, 11.0f, 2.5f, 6.5f, Rgba{200, 175, 120, 255});
        s.Ellipse(18.0f, 11.0f, 2.5f, 6.5f, Rgba{200, 175, 120, 255});
        s.Line(7.0f, 13.0f, 10.0f, 9.0f, 1.2f, Rgba{160, 60, 50, 255});
        s.Line(10.0f, 9.0f, 14.0f, 12.0f, 1.2f, Rgba{160, 60, 50, 255});
        s.Disc(14.5f, 12.5f, 1.6f, Rgba{200, 40, 40, 255});
        add("Map", std::move(s));
    }
    {
        Sheet s(22, 22); // a sleeveless vest
        const Rgba leather{150, 95, 50, 255};
        s.Polygon(
            {{4.0f, 5.0f}, {8.0f, 2.5f}, {11.0f, 7.0f}, {14.0f, 2.5f}, {18.0f, 5.0f}, {18.0f, 19.5f}, {4.0f, 19.5f}},
            leather);
        s.Line(11.0f, 8.0f, 11.0f, 19.0f, 1.2f, Rgba{90, 55, 25, 255});
        s.Fill(4, 12, 18, 14, Rgba{100, 60, 30, 255});
        s.Fill(10, 12, 12, 14, Rgba{214, 190, 120, 255});
        add("Vest", std::move(s));
    }
    {
        Sheet s(22, 22); // a cut gem
        s.Polygon({{6.0f, 4.0f}, {16.0f, 4.0f}, {20.0f, 9.0f}, {11.0f, 20.0f}, {2.0f, 9.0f}}, Rgba{50, 180, 110, 255});
        s.Polygon({{6.0f, 4.0f}, {16.0f, 4.0f}, {13.0f, 9.0f}, {9.0f, 9.0f}}, Rgba{140, 240, 180, 255});
        s.Polygon({{9.0f, 9.0f}, {13.0f, 9.0f}, {11.0f, 20.0f}}, Rgba{30, 130, 80, 255});
        s.Disc(7.5f, 6.0f, 1.1f, kWhite);
        add("Gem", std::move(s));
    }
    return out;
}

// ---- Screens ------------------------------------------------------------------------------------
// A title banner centred on x 683.
void Banner(Sheet& s, int top, int bottom, int halfWidth)
{
    s.Panel(683 - halfWidth, top, 683 + halfWidth, bottom, Rgba{70, 44, 40, 255});
    s.Fill(683 - halfWidth + 8, bottom - 5, 683 + halfWidth - 8, bottom - 4, kGoldDark);
}

std::vector<Piece> ItemsScreen()
{
    std::vector<Piece> out;
    Sheet frames = Sheet::Canvas();
    Banner(frames, 4, 80, 150); // deep enough for the scaled title's "y"
    frames.Panel(12, 86, 1354, 530);
    frames.Inset(20, 94, 1346, 142, kDeep);     // the column headings and icons
    frames.Inset(20, 144, 1346, 522);           // the sixteen rows
    frames.Panel(12, 540, 1354, 758);           // the highlighted item's description
    frames.Fill(40, 590, 1326, 592, kGoldDark); // under the item's name
    out.push_back({"InventoryFrames", true, std::move(frames)});
    Sheet track = Sheet::Canvas();
    track.Track(1319, 136, 1335, 506);
    out.push_back({"InventoryScrollBack", true, std::move(track)});
    return out;
}

std::vector<Piece> EquipmentScreen()
{
    std::vector<Piece> out;
    // The title's banner is part of the frames: the name plate is drawn
    // again after the title, so a banner there would cover it.
    Sheet frames = Sheet::Canvas();
    Banner(frames, 4, 66, 160);
    frames.Panel(14, 86, 292, 394); // the member's portrait, name and headline values
    frames.Inset(60, 96, 230, 350, kDeep);
    frames.Inset(22, 100, 58, 225, kDeep);
    frames.Inset(232, 100, 284, 225, kDeep);
    frames.Panel(328, 86, 1042, 432); // worn items and the description
    frames.Inset(336, 128, 1034, 296);
    frames.Panel(38, 438, 1052, 756); // the list for the highlighted slot
    frames.Inset(46, 480, 1030, 736);
    frames.Panel(1088, 46, 1354, 644); // the comparison
    frames.Inset(1098, 124, 1344, 632);
    out.push_back({"EquipFrames", true, std::move(frames)});

    Sheet plate = Sheet::Canvas();
    plate.Panel(30, 354, 276, 390, Rgba{70, 44, 40, 255});
    out.push_back({"EquipNamePlate", true, std::move(plate)});

    // The portrait windows: the member in the middle, the neighbours beside.
    Sheet maskA = Sheet::Canvas();
    maskA.Fill(62, 98, 228, 348, kWhite);
    out.push_back({"EquipMaskA", true, std::move(maskA)});
    Sheet maskB = Sheet::Canvas();
    maskB.Fill(24, 102, 56, 223, kWhite);
    out.push_back({"EquipMaskB", true, std::move(maskB)});
    Sheet maskC = Sheet::Canvas();
    maskC.Fill(234, 102, 282, 223, kWhite);
    out.push_back({"EquipMaskC", true, std::move(maskC)});

    Sheet scroll = Sheet::Canvas();
    scroll.Track(1032, 461, 1048, 724);
    out.push_back({"EquipFramesScroll", true, std::move(scroll)});

    // The gem sockets' three sliding panels and their list's scrollbar track.
    Sheet socketA = Sheet::Canvas();
    socketA.Panel(328, 36, 1042, 428);
    socketA.Inset(336, 88, 1034, 296, kDeep);
    out.push_back({"SocketA", true, std::move(socketA)});
    Sheet socketB = Sheet::Canvas();
    socketB.Panel(1088, 40, 1354, 644);
    socketB.Inset(1098, 124, 1344, 632, kDeep);
    out.push_back({"SocketB", true, std::move(socketB)});
    Sheet socketC = Sheet::Canvas();
    socketC.Panel(26, 428, 1054, 760);
    socketC.Inset(34, 478, 1038, 752, kDeep);
    out.push_back({"SocketC", true, std::move(socketC)});
    Sheet socketScroll = Sheet::Canvas();
    socketScroll.Track(1032, 461, 1048, 724);
    out.push_back({"SocketScroll", true, std::move(socketScroll)});
    return out;
}

std::vector<Piece> ShopScreen()
{
    std::vector<Piece> out;
    const int tabCentres[4] = {77, 205, 336, 465};
    const char* const names[4] = {"VendorFramesBuy", "VendorFramesSell", "VendorFramesPurify", "VendorFramesGems"};
    for(int shown = 0; shown < 4; shown++)
    {
        Sheet s = Sheet::Canvas();
        s.Panel(12, 6, 1354, 54, Rgba{40, 40, 70, 255}); // shop name and platina
        s.Panel(12, 116, 734, 548);                      // the list
        s.Inset(14, 160, 732, 546, kDeep);
        // The tabs stand on the list's top rim, drawn over it: a label is
        // written from y 81 and its letters reach y 111 (the tail of a "y"),
        // so each tab's inside must run below that.
        for(int t = 0; t < 4; t++)
        {
            const int l = tabCentres[t] - 60, r = tabCentres[t] + 60;
            if(t == shown) s.Panel(l, 68, r, 118, Rgba{90, 70, 40, 255});
            else s.Panel(l, 74, r, 118, Rgba{36, 38, 56, 255});
        }
        s.Panel(748, 116, 1354, 336); // the item panel
        s.Inset(950, 140, 1344, 328);
        s.Panel(12, 552, 1354, 758); // the description
        out.push_back({names[shown], true, std::move(s)});
    }
    Sheet confirm = Sheet::Canvas();
    confirm.Panel(383, 186, 983, 396, Rgba{50, 40, 60, 255});
    confirm.Fill(433, 320, 933, 322, kGoldDark);
    out.push_back({"VendorConfirm", true, std::move(confirm)});
    Sheet cursor(20, 20); // a pointer for the compared member
    cursor.Polygon({{2.0f, 3.0f}, {18.0f, 10.0f}, {2.0f, 17.0f}, {6.0f, 10.0f}}, kGold);
    out.push_back({"VendorCompareCursor", false, std::move(cursor)});
    Sheet track = Sheet::Canvas();
    track.Track(697, 156, 713, 526);
    out.push_back({"VendorScrollBack", true, std::move(track)});
    return out;
}

std::vector<Piece> SkillsScreen()
{
    std::vector<Piece> out;
    Sheet header = Sheet::Canvas();
    Banner(header, 10, 70, 130);
    out.push_back({"SkillsHeader", true, std::move(header)});
    Sheet jobs = Sheet::Canvas();
    jobs.Panel(4, 84, 346, 446);
    jobs.Inset(10, 116, 342, 440, kDeep);
    out.push_back({"SkillsPaneJobs", true, std::move(jobs)});
    Sheet skills = Sheet::Canvas();
    skills.Panel(350, 84, 1360, 446);
    skills.Inset(354, 116, 1356, 440, kDeep);
    out.push_back({"SkillsPaneSkills", true, std::move(skills)});
    Sheet jobTrack = Sheet::Canvas();
    jobTrack.Track(301, 118, 317, 438);
    out.push_back({"SkillsScrollJobs", true, std::move(jobTrack)});
    Sheet skillTrack = Sheet::Canvas();
    skillTrack.Track(1321, 118, 1337, 438);
    out.push_back({"SkillsScrollSkills", true, std::move(skillTrack)});

    Sheet active(16, 16); // the active job: a gold diamond
    active.Polygon({{8.0f, 0.5f}, {15.5f, 8.0f}, {8.0f, 15.5f}, {0.5f, 8.0f}}, kGold);
    active.Polygon({{8.0f, 4.0f}, {12.0f, 8.0f}, {8.0f, 12.0f}, {4.0f, 8.0f}}, Rgba{255, 245, 200, 255});
    out.push_back({"SkillsClassActive", false, std::move(active)});
    Sheet master(22, 22); // an ability already learned: a star
    std::vector<std::pair<float, float>> star;
    for(int k = 0; k < 10; k++)
    {
        const float a = -3.14159265f / 2.0f + 3.14159265f * k / 5.0f;
        const float r = k % 2 == 0 ? 10.0f : 4.2f;
        star.push_back({11.0f + r * std::cos(a), 11.5f + r * std::sin(a)});
    }
    master.Polygon(star, Rgba{250, 210, 70, 255});
    out.push_back({"SkillsClassMaster", false, std::move(master)});
    Sheet equipped(14, 14); // an ability in a slot: a check mark
    equipped.Line(2.0f, 7.5f, 5.5f, 11.0f, 2.4f, Rgba{90, 220, 110, 255});
    equipped.Line(5.5f, 11.0f, 12.0f, 3.0f, 2.4f, Rgba{90, 220, 110, 255});
    out.push_back({"SkillsEquipped", false, std::move(equipped)});
    return out;
}

// The doctor bag: its window, heading, "Heal All" button, the charge bar and
// one portrait button per member (drawn 116 pixels apart from the first).
std::vector<Piece> DoctorBagScreen()
{
    std::vector<Piece> out;
    Sheet back = Sheet::Canvas();
    back.Panel(420, 100, 950, 470);
    out.push_back({"DoctorBack", true, std::move(back)});
    Sheet headerA = Sheet::Canvas();
    headerA.Panel(565, 124, 805, 168, Rgba{70, 44, 40, 255});
    out.push_back({"DoctorHeaderA", true, std::move(headerA)});
    Sheet headerB = Sheet::Canvas();
    headerB.Fill(440, 174, 930, 176, kGoldDark);
    headerB.Fill(440, 348, 930, 350, kGoldDark);
    out.push_back({"DoctorHeaderB", true, std::move(headerB)});
    Sheet healAll = Sheet::Canvas();
    healAll.Panel(605, 186, 765, 220, Rgba{40, 90, 60, 255});
    out.push_back({"DoctorHealAll", true, std::move(healAll)});
    Sheet barHeader = Sheet::Canvas();
    barHeader.Inset(470, 358, 900, 388, kDeep);
    out.push_back({"DoctorBarHeader", true, std::move(barHeader)});
    Sheet barFill = Sheet::Canvas();
    barFill.Gradient(484, 398, 886, 414, Rgba{90, 220, 120, 255}, 0.6f);
    out.push_back({"DoctorBarFill", true, std::move(barFill)});
    Sheet barFrame = Sheet::Canvas();
    barFrame.Outline(480, 394, 890, 418, 2, kGold);
    out.push_back({"DoctorBarFrame", true, std::move(barFrame)});
    Sheet button = Sheet::Canvas();
    button.Panel(470, 228, 560, 344, kInset);
    button.Inset(474, 232, 556, 318, kDeep);
    out.push_back({"DoctorPortraitButton", true, std::move(button)});
    Sheet mask = Sheet::Canvas();
    mask.Fill(474, 232, 556, 318, kWhite);
    out.push_back({"DoctorPortraitMask", true, std::move(mask)});
    Sheet backButton(64, 26);
    backButton.Panel(0, 0, 64, 26);
    backButton.Polygon({{14.0f, 13.0f}, {26.0f, 6.0f}, {26.0f, 20.0f}}, kGold);
    out.push_back({"DoctorBackButton", false, std::move(backButton)});
    Sheet off(26, 26);
    off.Disc(13.0f, 13.0f, 11.0f, Rgba{90, 90, 96, 255});
    off.Line(7.0f, 13.0f, 19.0f, 13.0f, 3.0f, Rgba{40, 40, 44, 255});
    out.push_back({"DoctorDeactivated", false, std::move(off)});
    return out;
}

// The campfire's list backing (top, a middle that stretches, bottom and a
// row button), the chat's portrait frame and the warp map's pins.
std::vector<Piece> CampfirePieces()
{
    std::vector<Piece> out;
    const Rgba ember{236, 150, 60, 255};
    const Rgba wood{34, 28, 26, 255};
    Sheet top(566, 40);
    top.Fill(0, 8, 566, 40, wood);
    top.Fill(0, 8, 566, 11, ember);
    top.Fill(0, 8, 3, 40, ember);
    top.Fill(563, 8, 566, 40, ember);
    top.Disc(8.0f, 8.0f, 8.0f, ember);
    top.Disc(558.0f, 8.0f, 8.0f, ember);
    out.push_back({"CampBaseTop", false, std::move(top)});
    Sheet mid(566, 8);
    mid.Fill(0, 0, 566, 8, wood);
    mid.Fill(0, 0, 3, 8, ember);
    mid.Fill(563, 0, 566, 8, ember);
    out.push_back({"CampBaseMid", false, std::move(mid)});
    Sheet bottom(566, 40);
    bottom.Fill(0, 0, 566, 32, wood);
    bottom.Fill(0, 29, 566, 32, ember);
    bottom.Fill(0, 0, 3, 32, ember);
    bottom.Fill(563, 0, 566, 32, ember);
    bottom.Disc(8.0f, 32.0f, 8.0f, ember);
    bottom.Disc(558.0f, 32.0f, 8.0f, ember);
    out.push_back({"CampBaseBot", false, std::move(bottom)});
    Sheet button(452, 44);
    button.Gradient(0, 0, 452, 44, Rgba{80, 56, 44, 255}, 0.6f);
    button.Outline(0, 0, 452, 44, 2, ember);
    out.push_back({"CampButton", false, std::move(button)});
    Sheet chat(80, 80);
    chat.Disc(40.0f, 40.0f, 39.0f, Rgba{50, 36, 30, 255});
    chat.Ring(40.0f, 40.0f, 35.0f, 39.5f, ember);
    out.push_back({"CampChatFrame", false, std::move(chat)});
    // The grid's service icons of the rest, chat, save and warp entries
    // (26x26, drawn three to four and a half times larger).
    {
        Sheet rest(26, 26); // a fire on two crossed logs
        rest.Line(4.0f, 22.0f, 22.0f, 17.0f, 3.5f, Rgba{130, 80, 40, 255});
        rest.Line(4.0f, 17.0f, 22.0f, 22.0f, 3.5f, Rgba{110, 66, 32, 255});
        rest.Polygon({{13.0f, 2.0f}, {19.5f, 13.0f}, {6.5f, 13.0f}}, Rgba{240, 110, 30, 255});
        rest.Disc(13.0f, 14.0f, 6.5f, Rgba{240, 110, 30, 255});
        rest.Polygon({{13.0f, 8.0f}, {16.5f, 15.0f}, {9.5f, 15.0f}}, Rgba{255, 220, 80, 255});
        rest.Disc(13.0f, 15.5f, 3.5f, Rgba{255, 220, 80, 255});
        out.push_back({"CampIconRest", false, std::move(rest)});
        Sheet chat(26, 26); // a speech bubble
        chat.Ellipse(13.0f, 11.0f, 11.5f, 8.5f, Rgba{235, 235, 240, 255});
        chat.Polygon({{6.0f, 16.0f}, {12.0f, 18.0f}, {4.0f, 24.5f}}, Rgba{235, 235, 240, 255});
        for(float x : {8.0f, 13.0f, 18.0f}) chat.Disc(x, 11.0f, 1.8f, Rgba{70, 90, 140, 255});
        out.push_back({"CampIconChat", false, std::move(chat)});
        Sheet save(26, 26); // a journal and its quill
        save.Fill(4, 4, 20, 23, Rgba{120, 50, 40, 255});
        save.Fill(6, 5, 20, 22, Rgba{240, 230, 200, 255});
        save.Fill(4, 4, 7, 23, Rgba{90, 36, 28, 255});
        for(int y = 9; y < 20; y += 3) save.Fill(9, y, 17, y + 1, Rgba{150, 140, 120, 255});
        save.Line(23.0f, 2.0f, 12.0f, 17.0f, 1.4f, Rgba{60, 60, 70, 255});
        save.Polygon({{23.5f, 1.5f}, {20.0f, 10.0f}, {16.0f, 8.5f}}, Rgba{230, 240, 255, 255});
        out.push_back({"CampIconSave", false, std::move(save)});
        Sheet warp(26, 26); // a swirling gate
        warp.Disc(13.0f, 13.0f, 11.5f, Rgba{60, 60, 160, 255});
        warp.Ring(13.0f, 13.0f, 8.0f, 9.5f, Rgba{120, 160, 250, 255});
        warp.Ring(13.0f, 13.0f, 4.5f, 6.0f, Rgba{170, 200, 255, 255});
        warp.Disc(13.0f, 13.0f, 2.5f, kWhite);
        warp.Line(13.0f, 1.5f, 24.5f, 13.0f, 1.5f, Rgba{200, 220, 255, 255});
        warp.Line(13.0f, 24.5f, 1.5f, 13.0f, 1.5f, Rgba{200, 220, 255, 255});
        out.push_back({"CampIconWarp", false, std::move(warp)});
    }
    for(int selected = 0; selected < 2; selected++)
    {
        Sheet pin(18, 30); // the tip at the bottom centre
        const Rgba head = selected ? Rgba{250, 220, 80, 255} : Rgba{220, 60, 50, 255};
        pin.Polygon({{3.0f, 10.0f}, {15.0f, 10.0f}, {9.0f, 29.5f}}, head);
        pin.Disc(9.0f, 9.0f, 8.5f, head);
        pin.Disc(9.0f, 9.0f, 3.5f, selected ? kWhite : Rgba{120, 20, 20, 255});
        out.push_back({selected ? "CampMapPinSelected" : "CampMapPin", false, std::move(pin)});
    }
    return out;
}
} // namespace

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: menuartgen OUT.alf\n");
        return 2;
    }
    // The large panels are flat colour, which block compression keeps, at a
    // quarter of the size; the masks (which must be exact) and the small
    // pieces stay raw. Each part's sheets are encoded and let go before the
    // next part is drawn.
    const int raw = lumpbuild::KindFromName("raw");
    const int compressed = lumpbuild::KindFromName("dxt5");
    std::vector<imagegen::EncodedLump> lumps;
    auto encode = [&](const std::vector<Piece>& pieces) {
        for(const Piece& piece : pieces)
        {
            const bool large = piece.trimmed && piece.name.find("Mask") == std::string::npos &&
                               piece.name.find("Scroll") == std::string::npos;
            lumps.emplace_back("Art|" + piece.name,
                               lumpbuild::EncodeImage(piece.sheet.Image(), large ? compressed : raw, piece.trimmed));
        }
    };
    std::vector<Piece> shared;
    shared.push_back({"ScrollThumb", false, ScrollThumb()});
    shared.push_back({"GemSlot", false, GemSlot()});
    shared.push_back({"SystemUnequip", false, SystemUnequip()});
    encode(shared);
    for(auto part : {StatisticIcons, ItemIcons, ItemsScreen, EquipmentScreen, ShopScreen, SkillsScreen, DoctorBagScreen,
                     CampfirePieces})
        encode(part());
    return imagegen::PackArchive("menuartgen", argv[1], lumps);
}
