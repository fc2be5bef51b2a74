// combatuigen: draws the battle interface of the sample game and packs it
// into one archive.
//
//   combatuigen OUT.alf
//
// Every image is a plain shape. Pieces that the battle screen draws "in
// place" are drawn on a canvas-sized sheet at the place they belong and
// trimmed, so that their offsets put them there; the others (icons, pips,
// boxes, the highlight) are small images drawn at a point. Lumps are named
// "<Group>|<Name>", the name the sample's script registers them under.
#include "LumpEncode.h"
#include "PackArchive.h"

#include "CoreClasses/Files/VirtualFile.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Builds each interface image in memory as flat, unblended shapes, then encodes the lot and hands
// it to the packer. MakePieces paints every sheet through the drawing calls of Sheet, all of which
// end in Set, and tags it with a lump name and a flag saying whether it is laid out in place. main
// turns the finished list into encoded lumps in the same order, passing that flag on to the
// encoder. Later shapes overwrite earlier ones, so the order of calls within a sheet decides what
// is visible. Coordinates are tied between pieces: a frame, its fill and its mask have to be moved
// together.
struct Rgba
{
    uint8_t r, g, b, a;
};

// Sheets made by Layout have this size, and the coordinates of full-canvas pieces are absolute
// positions in it. Changing it moves nothing by itself, since nearly all those positions are
// written out as numbers.
constexpr int cxCanvasW = 1366;
constexpr int cxCanvasH = 768;

const Rgba kPanel{28, 32, 46, 255};
const Rgba kInset{44, 50, 70, 255};
const Rgba kBorder{205, 190, 140, 255};
const Rgba kWhite{255, 255, 255, 255};

class Sheet
{
public:
    // The pixels start as zeros, so whatever is never painted stays fully transparent. The cast
    // comes before the multiplication so that the byte count is worked out in size_t, not int.
    Sheet(int w, int h) : mImage{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0)} {}

    void Set(int x, int y, Rgba c)
    {
        // Shapes may run over the edge because of this test. TurnOrderCircle does: its centre is
        // at y = 25 with an outer radius of 26, so it reaches row -1, which is dropped here.
        if(x < 0 || y < 0 || x >= mImage.mWidth || y >= mImage.mHeight) return;
        uint8_t* p = &mImage.mPixels[(static_cast<size_t>(y) * mImage.mWidth + x) * 4];
        // All four channels are replaced, alpha included. A translucent colour therefore makes the
        // sheet itself translucent there instead of tinting what was painted before.
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
        p[3] = c.a;
    }
    // The right and bottom edges are exclusive, so rectangles sharing a coordinate touch without
    // overlapping, and r <= l or b <= t paints nothing.
    void Fill(int l, int t, int r, int b, Rgba c)
    {
        for(int y = t; y < b; y++)
            for(int x = l; x < r; x++) Set(x, y, c);
    }
    // A rectangle's outline, `width` pixels thick, inside l..r, t..b.
    void Outline(int l, int t, int r, int b, int width, Rgba c)
    {
        // The four strips overlap at the corners, which does no harm because Set writes the same
        // colour twice.
        Fill(l, t, r, t + width, c);
        Fill(l, b - width, r, b, c);
        Fill(l, t, l + width, b, c);
        Fill(r - width, t, r, b, c);
    }
    void Panel(int l, int t, int r, int b, Rgba fill = kPanel, Rgba border = kBorder)
    {
        // The fill has to come first, as the outline lies inside the same rectangle. The usable
        // interior thus begins 2 pixels in from each edge.
        Fill(l, t, r, b, fill);
        Outline(l, t, r, b, 2, border);
    }
    // The pixels between two radii about a centre.
    void Ring(float cx, float cy, float inner, float outer, Rgba c)
    {
        // The casts cut toward zero, so the box is widened by one pixel on each side to keep the
        // rim from being missed. The distance test below decides which pixels are really painted.
        for(int y = static_cast<int>(cy - outer) - 1; y <= static_cast<int>(cy + outer) + 1; y++)
            for(int x = static_cast<int>(cx - outer) - 1; x <= static_cast<int>(cx + outer) + 1; x++)
            {
                // Distance is measured from the pixel's centre, hence the half. A whole-number cx
                // therefore lies on the line between two pixels, which keeps shapes on even-sized
                // sheets symmetric.
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                const float d = std::sqrt(dx * dx + dy * dy);
                if(d >= inner && d <= outer) Set(x, y, c);
            }
    }
    // No distance is below -1, so the inner test passes for every pixel and the middle is filled.
    void Disc(float cx, float cy, float radius, Rgba c) { Ring(cx, cy, -1.0f, radius, c); }
    // A triangle pointing left or right, filling the sheet.
    void Arrow(bool right, Rgba c)
    {
        const int w = mImage.mWidth, h = mImage.mHeight;
        for(int y = 0; y < h; y++)
        {
            // 0 at the middle row, near 1 at the top and bottom. On a 10 x 36 sheet, row 17 gives
            // 0.5 / 18 = 0.028 and a reach of 9 pixels, while row 0 gives 0.972 and a reach of 0.
            const float half = std::fabs(y + 0.5f - h / 2.0f) / (h / 2.0f);
            const int reach = static_cast<int>(w * (1.0f - half));
            // Rows grow from the flat side: from the left edge for a right arrow, mirrored for a
            // left one.
            for(int x = 0; x < reach; x++) Set(right ? x : w - 1 - x, y, c);
        }
    }
    // The reference points into this sheet, so it must not outlive it.
    const lumpbuild::Image& Image() const { return mImage; }

private:
    lumpbuild::Image mImage;
};

// One such sheet takes 1366 x 768 x 4 = 4,196,352 bytes, and MakePieces holds all of them at once,
// which is why sheets are moved and not copied.
Sheet Layout() { return Sheet(cxCanvasW, cxCanvasH); }

struct Piece
{
    std::string lump;
    // Handed to EncodeImage as its last argument; true for pieces whose position within the sheet
    // matters.
    bool inPlace;
    Sheet sheet;
};

// The ability grid's cells: column c, row r from (269 + 54c, 526 + 70r), 50 square.
void GridCells(Sheet& s, Rgba cell, Rgba border)
{
    for(int c = 0; c < 10; c++)
        for(int r = 0; r < 3; r++)
        {
            // The last cell, c = 9 and r = 2, starts at (755, 666) and with its border ends at
            // (806, 717), inside the 260..814 by 516..726 panel. That panel must be painted before
            // the cells or it would cover them.
            const int x = 269 + 54 * c, y = 526 + 70 * r;
            s.Fill(x - 1, y - 1, x + 51, y + 51, cell);
            s.Outline(x - 1, y - 1, x + 51, y + 51, 1, border);
        }
}

std::vector<Piece> MakePieces()
{
    std::vector<Piece> out;
    // Takes the sheet by value so callers can move theirs in; a moved-from sheet is not used
    // again.
    auto add = [&](const std::string& lump, bool inPlace, Sheet sheet) {
        out.push_back(Piece{lump, inPlace, std::move(sheet)});
    };

    // Ally bar: one row per member, a portrait window on the left.
    {
        Sheet frame(320, 36);
        frame.Panel(0, 0, 320, 36);
        frame.Fill(2, 2, 36, 34, kInset);
        add("AllyBar|AllyFrame", false, std::move(frame));
        Sheet mask(36, 36);
        // One pixel smaller on each side than the frame's inset, which spans 2..36 by 2..34.
        mask.Fill(3, 3, 35, 33, kWhite);
        add("AllyBar|AllyPortraitMask", false, std::move(mask));
    }

    // Defeat: six dark red shards across the middle, one more each step.
    for(int i = 0; i < 6; i++)
    {
        Sheet s = Layout();
        // Shards are 120 wide at a pitch of 140, leaving gaps of 20, and odd ones sit 20 lower.
        // Each lump holds its own shard alone, not those before it.
        const int left = 263 + i * 140;
        s.Panel(left, 300 + (i % 2) * 20, left + 120, 460 + (i % 2) * 20, Rgba{150, 24, 30, 255},
                Rgba{230, 90, 80, 255});
        add("Defeat|Defeat_" + std::to_string(i), true, std::move(s));
    }

    // Enemy health bar: drawn from the bar's left edge at its top row.
    {
        Sheet edge(4, 24);
        edge.Fill(0, 0, 4, 24, kBorder);
        add("EnemyHealthBar|EnemyHealthBarEdge", false, std::move(edge));
        Sheet fill(84, 14);
        // The frame's inner outline leaves 7..93 by 4..20 free, which is 86 x 16, so this 84 x 14
        // fill fits with one pixel to spare all round.
        fill.Fill(0, 0, 84, 14, Rgba{210, 40, 40, 255});
        add("EnemyHealthBar|EnemyHealthBarFill", false, std::move(fill));
        Sheet frame(100, 24);
        frame.Outline(0, 0, 100, 24, 2, kBorder);
        frame.Outline(6, 3, 94, 21, 1, Rgba{90, 80, 60, 255});
        add("EnemyHealthBar|EnemyHealthBarFrame", false, std::move(frame));
        Sheet stun(100, 48);
        // The empty upper 24 rows equal the frame's height, so drawn at the frame's point the
        // panel lands just below it.
        stun.Panel(0, 24, 100, 48, Rgba{36, 36, 70, 255});
        add("EnemyHealthBar|EnemyHealthBarStun", false, std::move(stun));
        Sheet marker(10, 6);
        marker.Fill(0, 0, 10, 6, Rgba{240, 210, 60, 255});
        add("EnemyHealthBar|EnemyHealthBarStunMarker", false, std::move(marker));
        Sheet under(100, 24);
        under.Fill(0, 0, 100, 24, Rgba{16, 16, 20, 255});
        add("EnemyHealthBar|EnemyHealthBarUnder", false, std::move(under));
    }

    // Inspector: the upper panel's frames, and one name row (its top 31
    // pixels empty, so that its offset lines it up with the highlight).
    {
        Sheet s = Layout();
        s.Panel(0, 0, 263, 470);
        s.Panel(265, 0, 1366, 40);
        s.Panel(270, 42, 875, 470);
        s.Panel(880, 42, 1075, 470);
        s.Panel(1080, 42, 1362, 470);
        add("Inspector|Frames", true, std::move(s));
        Sheet inset(263, 81);
        inset.Panel(0, 31, 263, 81, kInset);
        add("Inspector|Name Inset", true, std::move(inset));
    }

    // Icons: turns, eight statistics, thirteen damage types, shields and adrenaline.
    {
        Sheet turns(16, 16);
        turns.Ring(8, 8, 5, 8, kWhite);
        turns.Fill(7, 3, 9, 9, kWhite);
        add("StatisticIcons|Turns", false, std::move(turns));
        const struct
        {
            const char* name;
            Rgba c;
        } stats[] = {
            {"Health", {220, 50, 60, 255}},      {"Mana", {60, 110, 230, 255}},    {"Attack", {240, 140, 40, 255}},
            {"Initiative", {240, 220, 60, 255}}, {"Accuracy", {70, 200, 90, 255}}, {"Evade", {70, 210, 210, 255}},
            {"Terrify", {160, 80, 200, 255}},    {"Shields", {30, 240, 240, 255}}, {"Adrenaline", {230, 180, 50, 255}}};
        for(const auto& stat : stats)
        {
            Sheet icon(20, 20);
            icon.Disc(10, 10, 9, stat.c);
            // Painted after the disc and with the same outer radius, so it turns the disc's edge
            // into a white rim.
            icon.Ring(10, 10, 7.5f, 9, kWhite);
            add(std::string("StatisticIcons|") + stat.name, false, std::move(icon));
        }
        const char* damage[] = {"Protection", "Slashing",  "Striking",  "Piercing",  "Flaming",
                                "Freezing",   "Shocking",  "Crusading", "Obscuring", "Bleeding",
                                "Poisoning",  "Corroding", "Terrifying"};
        // The count 13 appears here and in the hue, and both must match the names above. Changing
        // it also shifts the colours of the other icons.
        for(int i = 0; i < 13; i++)
        {
            Sheet icon(20, 20);
            // Spreads the icons round a colour wheel of length 6. The last one gets 12 / 13 * 6 =
            // 5.54, short of 6, where the first colour would come again.
            const float hue = i / 13.0f * 6.0f;
            auto channel = [&](float shift) {
                // A wave clamped to 0..1, read at three offsets for red, green and blue. For i = 0
                // the shifts 0, 4 and 2 give 1, 0 and 0, so the colour is (240, 60, 60); for i = 1
                // it is (240, 143, 60).
                float v = std::fabs(std::fmod(hue + shift, 6.0f) - 3.0f) - 1.0f;
                v = v < 0 ? 0 : (v > 1 ? 1 : v);
                return static_cast<uint8_t>(60 + 180 * v);
            };
            icon.Fill(2, 2, 18, 18, Rgba{channel(0), channel(4), channel(2), 255});
            icon.Outline(1, 1, 19, 19, 1, kWhite);
            add(std::string("DamageTypeIcons|") + damage[i], false, std::move(icon));
        }
    }

    // Player interface.
    {
        Sheet catalyst = Layout();
        // Fills the four rows between the tabs, which end at 512, and the ability panel, which
        // starts at 516.
        catalyst.Fill(260, 512, 814, 516, kBorder);
        add("PlayerInterface|AbilityFrameCatalyst", true, std::move(catalyst));
        Sheet custom = Layout();
        custom.Panel(640, 484, 814, 512, kInset);
        add("PlayerInterface|AbilityFrameCustom", true, std::move(custom));
        Sheet main = Layout();
        main.Panel(260, 516, 814, 726);
        GridCells(main, kInset, Rgba{90, 96, 120, 255});
        add("PlayerInterface|AbilityFrameMain", true, std::move(main));
        Sheet second = Layout();
        second.Panel(260, 484, 420, 512, Rgba{60, 36, 78, 255});
        second.Panel(260, 516, 814, 726, Rgba{40, 26, 56, 255});
        // Alpha 240 replaces the panel's 255, so these cells are slightly see-through.
        GridCells(second, Rgba{66, 44, 90, 240}, Rgba{130, 100, 160, 255});
        add("PlayerInterface|AbilityFrameSecond", true, std::move(second));

        Sheet highlight(50, 50);
        // The size of a grid cell without its one-pixel border, so it fits when drawn at the
        // cell's (x, y).
        highlight.Outline(0, 0, 50, 50, 3, Rgba{255, 230, 80, 255});
        add("PlayerInterface|AbilityHighlight", false, std::move(highlight));
        Sheet pip(8, 8);
        pip.Disc(4, 4, 4, Rgba{250, 220, 70, 255});
        add("PlayerInterface|CPPip", false, std::move(pip));
        Sheet description = Layout();
        description.Panel(825, 505, 1150, 740);
        description.Fill(835, 542, 1140, 544, kBorder);
        add("PlayerInterface|Descriptionwindow", true, std::move(description));

        Sheet underlay = Layout();
        underlay.Panel(40, 684, 300, 756);
        add("PlayerInterface|HealthBarUnderlay", true, std::move(underlay));
        Sheet hp = Layout();
        // Exactly the opening of the upper outline in MainHealthBarFrame: 148..228 by 690..706
        // less 2 pixels a side. The lower bar pairs with its outline the same way.
        hp.Fill(150, 692, 226, 704, Rgba{60, 200, 80, 255});
        add("PlayerInterface|HealthBarHPFill", true, std::move(hp));
        Sheet mp = Layout();
        mp.Fill(150, 713, 226, 725, Rgba{60, 110, 230, 255});
        add("PlayerInterface|HealthBarMPFill", true, std::move(mp));
        Sheet barFrame = Layout();
        barFrame.Outline(148, 690, 228, 706, 2, kBorder);
        barFrame.Outline(148, 711, 228, 727, 2, kBorder);
        add("PlayerInterface|MainHealthBarFrame", true, std::move(barFrame));
        const Rgba shield{26, 255, 255, 255};
        const Rgba adrenaline{230, 180, 50, 255};
        Sheet mix = Layout();
        mix.Outline(145, 687, 231, 709, 2, shield);
        // The two outlines share row 708, and this one wins it by being painted last.
        mix.Outline(145, 708, 231, 730, 2, adrenaline);
        add("PlayerInterface|HealthBarMix", true, std::move(mix));
        Sheet shieldOnly = Layout();
        shieldOnly.Outline(145, 687, 231, 709, 2, shield);
        add("PlayerInterface|HealthBarShield", true, std::move(shieldOnly));
        Sheet adrenalineOnly = Layout();
        adrenalineOnly.Outline(145, 687, 231, 709, 2, adrenaline);
        add("PlayerInterface|HealthBarAdrenaline", true, std::move(adrenalineOnly));

        Sheet ringBack = Layout();
        // The back, mask and ring share the centre (129, 590). The mask's radius of 64 is the
        // ring's inner radius, and the back's 72 its outer one, so all three change together.
        ringBack.Disc(129, 590, 72, kPanel);
        add("PlayerInterface|MainPortraitRingBack", true, std::move(ringBack));
        Sheet mask = Layout();
        mask.Disc(129, 590, 64, kWhite);
        add("PlayerInterface|MainPortraitMask", true, std::move(mask));
        Sheet ring = Layout();
        ring.Ring(129, 590, 64, 72, kBorder);
        add("PlayerInterface|MainPortraitRing", true, std::move(ring));
        Sheet banner = Layout();
        banner.Panel(44, 652, 214, 678, Rgba{110, 30, 36, 255});
        add("PlayerInterface|MainNameBanner", true, std::move(banner));

        Sheet card(18, 18);
        card.Panel(0, 0, 18, 18, kPanel, kBorder);
        // Four pixels thick from 2 to 16, leaving a 6 x 6 square of panel colour in the middle.
        card.Outline(2, 2, 16, 16, 4, Rgba{120, 110, 80, 255});
        add("PlayerInterface|PredictionBox", false, std::move(card));
        Sheet left(10, 36);
        left.Arrow(false, kBorder);
        add("PlayerInterface|TargetArrowLft", false, std::move(left));
        Sheet right(10, 36);
        right.Arrow(true, kBorder);
        add("PlayerInterface|TargetArrowRgt", false, std::move(right));
        Sheet target(300, 40);
        target.Panel(0, 0, 300, 40);
        add("PlayerInterface|TargetBox", false, std::move(target));
        Sheet title(360, 36);
        title.Panel(0, 0, 360, 36, Rgba{40, 30, 60, 255});
        add("PlayerInterface|TitleBox", false, std::move(title));
    }

    // Turn order: a rounded end, a back stretched to the strip's length, and
    // the ring over the acting combatant's icon.
    {
        Sheet back(8, 52);
        // The columns are identical, so stretching the piece sideways does not distort it. Its
        // two-pixel borders line up with those of the edge piece.
        back.Fill(0, 0, 8, 52, kPanel);
        back.Fill(0, 0, 8, 2, kBorder);
        back.Fill(0, 50, 8, 52, kBorder);
        add("TurnOrder|TurnOrderBack", false, std::move(back));
        Sheet edge(12, 52);
        edge.Fill(0, 0, 12, 52, kBorder);
        // Runs to the right side of the sheet, leaving border at the left, top and bottom only, so
        // the open side joins the back.
        edge.Fill(2, 2, 12, 50, kPanel);
        add("TurnOrder|TurnOrderEdge", false, std::move(edge));
        Sheet circle = Layout();
        circle.Ring(1304, 25, 23, 26, Rgba{255, 230, 80, 255});
        add("TurnOrder|TurnOrderCircle", true, std::move(circle));
    }

    // Victory.
    {
        Sheet back = Layout();
        back.Fill(0, 0, cxCanvasW, 120, Rgba{20, 26, 60, 255});
        // Covers the last two rows of the blue fill and two rows beyond it.
        back.Fill(0, 118, cxCanvasW, 122, kBorder);
        add("Victory|BannerBack", true, std::move(back));
        Sheet big = Layout();
        big.Panel(233, 212, 1133, 312, Rgba{120, 30, 40, 255}, Rgba{240, 200, 90, 255});
        add("Victory|BannerBig", true, std::move(big));
        Sheet drops = Layout();
        drops.Panel(300, 170, 606, 560);
        drops.Fill(310, 300, 596, 302, kBorder);
        add("Victory|DropFrame", true, std::move(drops));
        Sheet doctorBack = Layout();
        doctorBack.Panel(470, 664, 770, 740);
        add("Victory|DoctorBack", true, std::move(doctorBack));
        Sheet doctorFill = Layout();
        doctorFill.Fill(490, 684, 750, 712, Rgba{50, 170, 90, 255});
        add("Victory|DoctorFill", true, std::move(doctorFill));
        Sheet doctorFrame = Layout();
        // Its opening is exactly the 490..750 by 684..712 of DoctorFill; ExpFrameFill and
        // ExpFrameFront are matched likewise.
        doctorFrame.Outline(488, 682, 752, 714, 2, kBorder);
        add("Victory|DoctorFrame", true, std::move(doctorFrame));
        Sheet expBack = Layout();
        expBack.Panel(780, 90, 1340, 222);
        add("Victory|ExpFrameBack", true, std::move(expBack));
        Sheet expFill = Layout();
        expFill.Fill(806, 186, 1000, 204, Rgba{90, 150, 240, 255});
        add("Victory|ExpFrameFill", true, std::move(expFill));
        Sheet expFront = Layout();
        expFront.Outline(804, 184, 1002, 206, 2, kBorder);
        // Spans x from 1004 to 1058, between the bar's frame ending at 1002 and the mask starting
        // at 1060.
        expFront.Ring(1031, 197, 24, 27, kBorder);
        add("Victory|ExpFrameFront", true, std::move(expFront));
        Sheet expMask = Layout();
        expMask.Fill(1060, 96, 1334, 216, kWhite);
        add("Victory|ExpFrameMask", true, std::move(expMask));
    }
    return out;
}

}

int main(int argc, char** argv)
{
    if(argc != 2)
    {
        fprintf(stderr, "usage: combatuigen OUT.alf\n");
        return 2;
    }
    const int raw = lumpbuild::KindFromName("raw");
    std::vector<imagegen::EncodedLump> lumps;
    // The returned list lives until the loop ends, so the sheets stay valid while they are
    // encoded.
    for(const Piece& piece : MakePieces())
        lumps.emplace_back(piece.lump, lumpbuild::EncodeImage(piece.sheet.Image(), raw, piece.inPlace));
    // The packer's result becomes the exit code; 2 is returned above for wrong usage.
    return imagegen::PackArchive("combatuigen", argv[1], lumps);
}
