// The first-person level's character panes: the player's portrait, health,
// willpower and stamina bars, weapon, armour and inventory in the upper right
// corner, the self menu beside them and the level's system lines under the
// system-menu button. Two layouts: a narrow column of cards, or a large
// portrait over the radar with a scrolling inventory. Both record the
// rectangles the interface's clicks are tested against.
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/World/FlexMenu/FlexButton.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/DataList/DataList.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <string>

namespace
{
// Height of one text row, shared by the self menu and the inventory. The layout sizes the cards
// from it and the drawing steps by it, so both stay in line.
constexpr float kRowHeight = 20.0f;
// The weapon and the armour count as the first two rows of the inventory, so in the scrolled list
// row 2 is inventory entry 0.
constexpr int kEquipmentRows = 2;
constexpr float kBarW = 132.0f, kBarH = 4.0f;
// Card pieces: open at the bottom (the next card continues it), and all
// but the bottom-right corner.
constexpr unsigned short kOpenBottom = 63;
constexpr unsigned short kNoBottomRight = 255;
// The room level's scroll-button image.
constexpr int kScrollButtonImage = 8;

// The actor the panes describe, or null when there is no entity manager or no player. The layout
// and both render paths leave early on null.
Actor* Player()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

// Texts squeezed sideways (glyphs keep their height), or scaled both ways.
void Squeeze(bool squeeze)
{
    // These are static switches on the font class and hold for texts drawn later, so each caller
    // sets the mode it needs and the pane renderers put back the unsqueezed mode at their end.
    AmberFont::xScaleAffectsX = true;
    AmberFont::xScaleAffectsY = !squeeze;
}

// Takes the four edges of a card, not a position and size, and moves each inward by the same
// amount. With 8, a card 170 wide leaves 154 inside.
void Inset(TwoDimensionReal& rect, float left, float top, float right, float bottom, float by)
{
    rect.Set(left + by, top + by, right - by, bottom - by);
}

// Row text for an inventory entry. The count is added from two up: a count of 3 gives the name
// followed by " x3", while 0 or 1 gives the bare name. A missing item or name counts as empty
// text, so the result can be drawn without a check.
std::string EntryLabel(const InventoryPack& entry)
{
    const char* name = entry.rItem ? entry.rItem->GetName() : "";
    if(entry.mCount < 2) return name ? name : "";
    return std::string(name ? name : "") + " x" + std::to_string(entry.mCount);
}
}

// ---- Bars ---------------------------------------------------------------------------------
float VisualLevel::BarFraction(int value, int maximum)
{
    // A maximum of zero or less gives an empty bar instead of a division by zero. Otherwise 30 of
    // 40 gives 0.75, and values below zero or over the maximum are held to 0 and 1, so the fill
    // stays inside its bar.
    if(maximum <= 0) return 0.0f;
    return std::clamp(static_cast<float>(value) / static_cast<float>(maximum), 0.0f, 1.0f);
}

void VisualLevel::RenderBar(const QuillmossColor& color, float x, float y, float w, float h, float fraction)
{
    // The backing reaches 2 units past the bar on each side at half the colour's brightness. It is
    // drawn first and the fill goes over it, so the unfilled part shows as a darker shade of the
    // same colour.
    gfx::FillRectIn(x - 2.0f, y - 2.0f, x + w + 2.0f, y + h + 2.0f, color.r * 0.5f, color.g * 0.5f, color.b * 0.5f,
                    color.a);
    gfx::FillRectIn(x, y, x + w * fraction, y + h, color.r, color.g, color.b, color.a);
}

// ---- Portrait remaps ----------------------------------------------------------------------
void VisualLevel::CreateRemapPack(const char* path, float x, float y, float w, float h)
{
    // Stores the part of an image that the standard portrait shows, as texture coordinates. A null
    // path, a missing library or an image that is not found leaves the list as it was.
    DataLibrary* library = DataLibrary::Fetch();
    AmberBitmap* image = (path && library) ? library->GetBitmap(path) : nullptr;
    if(!image) return;
    // The origin counts in the image's untrimmed pixels, the extent in its
    // drawn ones; texture rows run bottom up.
    RemapPack pack;
    pack.rImage = image;
    pack.mS0 = x / static_cast<float>(image->GetTrueWidthSafe());
    pack.mT0 = y / static_cast<float>(image->GetTrueHeightSafe());
    pack.mS1 = pack.mS0 + w / static_cast<float>(image->GetWidthSafe());
    pack.mT1 = pack.mT0 + h / static_cast<float>(image->GetHeightSafe());
    // The flip has to come after the bottom edge was derived from the top one. With y 50 of 200
    // true pixels and h 50 of 100 drawn ones, the edges are 0.25 and 0.75 before the flip, then
    // 0.75 and 0.25.
    pack.mT0 = 1.0f - pack.mT0;
    pack.mT1 = 1.0f - pack.mT1;
    // A new remap of the same image replaces the old one.
    for(RemapPack& existing : mRemapPacks)
    {
        // Images are matched by pointer. Replacing in place keeps one pack for each image, which
        // the lookup relies on, as it returns the first match.
        if(existing.rImage != image) continue;
        existing = pack;
        return;
    }
    mRemapPacks.push_back(pack);
}

// Null means the image has no remap and the caller keeps its default strip. The result points into
// the level's own list, so it is for use at once and not for keeping: a later remap of the same
// image overwrites it.
const RemapPack* VisualLevel::FindRemapPack(const AmberBitmap* image) const
{
    if(!image) return nullptr;
    for(const RemapPack& pack : mRemapPacks)
        if(pack.rImage == image) return &pack;
    return nullptr;
}

// ---- Shared blocks ------------------------------------------------------------------------
void VisualLevel::RenderStatsBlock(Actor* player, float c, float t, bool alternate)
{
    // One copy of the statistics feeds both the bars and the figures, so they agree within a
    // frame. The three groups are 24 units apart and the last bar's backing ends at 76, inside the
    // 88 units both layouts give this card. The caller makes sure the player is not null.
    const CombatStats stats = player->GetCombatStatistics();
    RenderBar(QuillmossColor(1.0f, 0.0f, 0.0f, 1.0f), c + 28.0f, t + 22.0f, kBarW, kBarH,
              BarFraction(stats.mHealth, stats.mHealthMax));
    RenderBar(QuillmossColor(0.0f, 0.0f, 1.0f, 1.0f), c + 28.0f, t + 46.0f, kBarW, kBarH,
              BarFraction(stats.mWillPower, stats.mWillPowerMax));
    RenderBar(QuillmossColor(0.0f, 1.0f, 0.0f, 1.0f), c + 28.0f, t + 70.0f, kBarW, kBarH,
              BarFraction(stats.mStamina, stats.mStaminaMax));
    if(!mInterface.rMainFont) return;
    AmberFont* font = mInterface.rMainFont;
    font->DrawText(c + 10.0f, t + 8.0f, 0, 1.0f, "H");
    font->DrawTextArgs(c + 28.0f, t + 8.0f, 0, 1.0f, "%i/%i", stats.mHealth, stats.mHealthMax);
    if(player->IsStunned())
        font->DrawTextArgs(c + 80.0f, t + 8.0f, 0, 0.6f, "Stunned! (%i)", player->GetTurnsToRecovery());
    font->DrawText(c + 6.0f, t + 32.0f, 0, 1.0f, "W");
    font->DrawTextArgs(c + 28.0f, t + 32.0f, 0, 1.0f, "%i/%i", stats.mWillPower, stats.mWillPowerMax);
    // The alternate layout shows this word from 4 willpower down, the standard one from 0 down.
    if(stats.mWillPower <= (alternate ? 4 : 0)) font->DrawText(c + 80.0f, t + 32.0f, 0, 0.6f, "Confounded!");
    font->DrawText(c + 11.0f, t + 56.0f, 0, 1.0f, "S");
    font->DrawTextArgs(c + 28.0f, t + 56.0f, 0, 1.0f, "%i/%i", stats.mStamina, stats.mStaminaMax);
}

void VisualLevel::RenderSelfMenuCard()
{
    // Draws into the rectangle set by LayoutCharacterPane, which therefore has to run first. The
    // caller also picks the text mode beforehand; both layouts call this with squeezed texts.
    if(!mSelfMenu) return;
    const TwoDimensionReal& r = mPane.mSelfMenuRect;
    RenderBorderCardOver(r.mLft, r.mTop, r.mRgt, r.mBot, CARD_ALL);
    AmberLinkedList* buttons = mSelfMenu->GetButtonList();
    const int n = buttons ? buttons->GetListSize() : 0;
    if(!mInterface.rMainFont) return;
    for(int i = 0; i < n; i++)
    {
        FlexButton* button = mSelfMenu->GetButtonI(i);
        const char* name = button ? button->GetName() : nullptr;
        // A button without a name is left blank but keeps its row, because the height is taken
        // from the index and not from a running position.
        if(!name) continue;
        mInterface.rMainFont->DrawText(r.mLft + 8.0f, r.mTop + 8.0f + kRowHeight * static_cast<float>(i), 0,
                                       ResolveLargestScale(mInterface.rMainFont, r.GetWidth() - 16.0f, name), name);
    }
}

void VisualLevel::RenderSystemLines(bool alternate)
{
    // Nothing is drawn, and the text mode is left alone, when there are no lines or no font. Past
    // this point the button image is used unchecked, so the level's images must be resolved, which
    // both callers test.
    const int n = GetTotalSystemLines();
    if(n < 1 || !mInterface.rMainFont) return;
    Squeeze(false);
    const float scale = 0.75f;
    const float x = mLayout.mConsolePane.mX;
    const float y0 = static_cast<float>(mImages.rSystemMenuBtn->GetHeight()) + 6.0f;
    float widest = 0.0f;
    for(int i = 0; i < n; i++)
        if(const char* line = GetSystemLine(i))
            widest = std::max(widest, static_cast<float>(mInterface.rMainFont->GetTextWidth(line)));
    // The widths were measured unscaled, so the widest is brought to the drawn scale with 5
    // percent to spare: 200 becomes 157.5.
    const float w = widest * scale * 1.05f;
    const float lines = static_cast<float>(n) * 16.5f;
    if(alternate) RenderBorderCardOver(x + 4.0f, y0, x + w + 16.0f, lines + y0 + 16.0f, CARD_ALL);
    else RenderBorderCardOver(x + 4.0f, y0, x + w + 160.0f, lines + y0 + 140.0f, CARD_ALL);
    float y = y0 + 8.0f;
    for(int i = 0; i < n; i++)
    {
        const char* line = GetSystemLine(i);
        // An empty line takes no row, so the next one moves up into its place. The card's height
        // still counts it.
        if(!line || !line[0]) continue;
        mInterface.rMainFont->DrawText(x + 12.0f, y, 0, scale, line);
        y += 16.5f;
    }
}

// ---- Layout -------------------------------------------------------------------------------
VisualLevel::PaneFrame VisualLevel::GetPaneFrame() const
{
    // Works out the card edges for the current layout without changing any state, so the layout
    // step and the renderers can each ask for it and get the same figures. The screen offsets move
    // the pane right by ox and up by oy, toward the upper right corner.
    const float ox = DisplayManager::xScaledOffsetX, oy = DisplayManager::xScaledOffsetY;
    PaneFrame f;
    const int total = GetInventoryListSize() + kEquipmentRows;
    if(!xUseAlternateUI)
    {
        f.mLeft = ox + 1192.0f;
        f.mRight = f.mLeft + 170.0f;
        f.mTop = 4.0f - oy;
        f.mPortraitBottom = 84.0f - oy;
        f.mMenuLeft = f.mLeft - 180.0f;
        f.mMenuTop = f.mTop;
        f.mMenuWidth = 180.0f;
        f.mStatsLeft = f.mLeft;
        // Each card starts 8 units above the end of the one before, so the open-bottomed pieces
        // join. Without a vertical offset the portrait ends at 84, the statistics start at 76 and
        // the inventory starts at 156.
        f.mStatsTop = f.mPortraitBottom - 8.0f;
        f.mInventoryTop = f.mStatsTop + 88.0f - 8.0f;
        // The standard column does not scroll: its card grows with the list. Three entries make 5
        // rows and a height of 116.
        f.mRows = total;
    }
    else
    {
        // The large portrait takes its width from the console pane's mH and is set against the
        // right edge. The statistics and the self menu stand in a 174-wide column to its left.
        f.mLeft = ox + cxCanvasWidthF - mLayout.mConsolePane.mH;
        f.mRight = ox + cxCanvasWidthF;
        f.mTop = 4.0f - oy;
        f.mPortraitBottom = 404.0f - oy;
        f.mStatsLeft = f.mLeft - 174.0f;
        f.mStatsTop = f.mTop;
        f.mMenuLeft = f.mStatsLeft;
        f.mMenuTop = f.mTop + 88.0f;
        f.mMenuWidth = 174.0f;
        f.mInventoryTop = f.mPortraitBottom - 8.0f;
        // As many rows as fit above the radar.
        f.mRows = total;
        // Touching the radar counts as not fitting. With the inventory at 396 and the radar's top
        // at 568, seven rows end at 552 and stay, while eight would end at 572. The count can drop
        // to 0. The radar's rectangle has to be current before this runs.
        while(f.mRows > 0 && f.mInventoryTop + static_cast<float>(f.mRows) * kRowHeight + 16.0f >= mRadar.mRect.mTop)
            f.mRows--;
    }
    f.mInventoryBottom = f.mInventoryTop + static_cast<float>(f.mRows) * kRowHeight + 16.0f;
    return f;
}

// Brings the inventory, the self menu and the click rectangles up to date. Both renderers call it
// before they draw, since they place their contents by these rectangles.
void VisualLevel::LayoutCharacterPane()
{
    Actor* player = Player();
    if(!mImages.mResolved || !player) return;
    // The list and the menu are rebuilt before anything is measured, because the card heights come
    // from their row counts.
    if(player->GetInventoryReconstituteFlag()) ReconstituteInventory();
    if(!mSelfMenu && !mMenus.mSelfMenuScript.empty()) RebuildSelfMenu();
    const PaneFrame f = GetPaneFrame();
    const int total = GetInventoryListSize() + kEquipmentRows;

    if(mSelfMenu)
    {
        AmberLinkedList* buttons = mSelfMenu->GetButtonList();
        const int n = buttons ? buttons->GetListSize() : 0;
        mPane.mSelfMenuRect.SetWH(f.mMenuLeft, f.mMenuTop, f.mMenuWidth, static_cast<float>(n) * kRowHeight + 16.0f);
    }
    Inset(mPane.mPortraitRect, f.mLeft, f.mTop, f.mRight, f.mPortraitBottom, 8.0f);
    Inset(mPane.mInventoryRect, f.mLeft, f.mInventoryTop, f.mRight, f.mInventoryBottom, 8.0f);
    // The scroll buttons are parked off the screen on each layout and placed again below if the
    // list overflows. Otherwise clicks could still hit buttons that are no longer drawn.
    mPane.mScrollUpRect = mPane.mScrollDownRect = TwoDimensionReal::FromWH(-1000.0f, -1000.0f, 1.0f, 1.0f);
    if(!xUseAlternateUI) return;

    mPane.mInventoryVisibleRows = f.mRows;
    // A list that shrank does not leave the view scrolled past its end.
    mPane.mInventoryScroll = std::clamp(mPane.mInventoryScroll, 0, std::max(total - f.mRows, 0));
    AmberBitmap* button = mInterface.rImages[kScrollButtonImage];
    if(f.mRows < total && button)
    {
        const float bw = static_cast<float>(button->GetWidth()), bh = static_cast<float>(button->GetHeight());
        // Both buttons share this left edge, which puts their right edges 4 units inside the
        // inventory rectangle. The scroll track is drawn between the same edges.
        const float K = mPane.mInventoryRect.mRgt - 4.0f - bw;
        mPane.mScrollUpRect.SetWH(K, mPane.mInventoryRect.mTop + 4.0f, bw, bh);
        mPane.mScrollDownRect.SetWH(K, mPane.mInventoryRect.mBot - 24.0f, bw, bh);
    }
}

// ---- Standard layout ----------------------------------------------------------------------
void VisualLevel::RenderCharacterPane()
{
    // The alternate layout makes its own checks and lays itself out, so it is handed over before
    // anything is done here.
    if(xUseAlternateUI)
    {
        RenderAltCharacterPane();
        return;
    }
    Actor* player = Player();
    if(!mImages.mResolved || !player) return;
    LayoutCharacterPane();
    const PaneFrame f = GetPaneFrame();
    const float L = f.mLeft;
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);

    Squeeze(true);
    RenderSelfMenuCard();

    RenderBorderCardOver(L, f.mTop, f.mRight, f.mPortraitBottom, kOpenBottom);
    if(AmberBitmap* image = player->GetActiveImage())
    {
        // The 162 x 76 strip at (0, 49) of the image, unless a remap says otherwise.
        float s0 = 0.0f, s1 = 162.0f / static_cast<float>(image->GetTrueWidthSafe());
        // Texture rows count from the bottom, so pixel rows 49 and 125 (49 + 76) are subtracted
        // from 1. At a true height of 200 they become 0.755 and 0.375.
        float t0 = 1.0f - 49.0f / static_cast<float>(image->GetTrueHeightSafe());
        float t1 = 1.0f - 125.0f / static_cast<float>(image->GetTrueHeightSafe());
        if(const RemapPack* pack = FindRemapPack(image))
        {
            s0 = pack->mS0;
            t0 = pack->mT0;
            s1 = pack->mS1;
            t1 = pack->mT1;
        }
        const TwoDimensionReal& r = mPane.mPortraitRect;
        AmberBitmap::DrawTexturedQuad(image->GetGLTextureHandle(), r.mLft, r.mTop, r.mRgt, r.mBot, s0, t0, s1, t1);
    }

    RenderBorderCardOver(L, f.mStatsTop, f.mRight, f.mStatsTop + 88.0f, kOpenBottom);
    RenderStatsBlock(player, L, f.mStatsTop, false);
    RenderSystemLines(false);

    // Set again here because RenderSystemLines changes the mode itself but returns before doing so
    // when it has no lines to draw.
    Squeeze(false);
    const float I = f.mInventoryTop;
    RenderBorderCardOver(L, I, f.mRight, f.mInventoryBottom, kNoBottomRight);
    // Names start 20 units inside the rectangle, after the icon, and 12 more stay free at the
    // right.
    const float nameW = mPane.mInventoryRect.GetWidth() - 32.0f;
    mImages.rWeaponIcon->Draw(L + 8.0f, I + 8.0f);
    mImages.rArmorIcon->Draw(L + 8.0f, I + 30.0f);
    if(mInterface.rMainFont)
    {
        DrawEquipmentName(player->GetWeapon(), "No Weapon", L + 28.0f, I + 8.0f, nameW);
        DrawEquipmentName(player->GetArmor(), "No Armor", L + 28.0f, I + 28.0f, nameW);
        float y = I + 52.0f;
        for(int i = 0; i < GetInventoryListSize(); i++, y += kRowHeight)
        {
            const std::string label = EntryLabel(*GetInventoryEntry(i));
            mInterface.rMainFont->DrawText(
                L + 28.0f, y, 0, ResolveLargestScale(mInterface.rMainFont, nameW, label.c_str()), label.c_str());
        }
    }
    Squeeze(false);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

// Writes the item's name scaled for the given width, or the "none" text at full size when the slot
// is empty. The font is used unchecked, so the callers test it first.
void VisualLevel::DrawEquipmentName(InventoryItem* item, const char* none, float x, float y, float width)
{
    if(item)
        mInterface.rMainFont->DrawText(x, y, 0, ResolveLargestScale(mInterface.rMainFont, width, item->GetName()),
                                       item->GetName());
    else mInterface.rMainFont->DrawText(x, y, 0, 1.0f, none);
}

// ---- Alternate layout ---------------------------------------------------------------------
void VisualLevel::RenderAltCharacterPane()
{
    Actor* player = Player();
    if(!mImages.mResolved || !player) return;
    LayoutCharacterPane();
    const PaneFrame f = GetPaneFrame();
    const float Lp = f.mLeft;
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);

    Squeeze(true);
    RenderBorderCardOver(f.mStatsLeft, f.mStatsTop, Lp, f.mStatsTop + 88.0f, CARD_ALL);
    RenderStatsBlock(player, f.mStatsLeft, f.mStatsTop, true);
    RenderSelfMenuCard();

    RenderBorderCardOver(Lp, f.mTop, f.mRight, f.mPortraitBottom, kOpenBottom);
    if(AmberBitmap* image = player->GetActiveImage())
    {
        const float tw = static_cast<float>(image->GetTrueWidthSafe());
        const float th = static_cast<float>(image->GetTrueHeightSafe());
        const TwoDimensionReal& r = mPane.mPortraitRect;
        // The image keeps its proportions: the smaller of the two ratios is used, with 25 units of
        // height held back. The sizes come from the active image, while the picture drawn is the
        // active portrait.
        const float sx = r.GetWidth() / tw, sy = (r.GetHeight() - 25.0f) / th;
        AmberBitmap* portrait = GetActivePortrait();
        // A zero scale could not be undone, as the steps after the drawing divide by it.
        if(sx > 0.0f && sy > 0.0f && portrait)
        {
            const float cx = (r.mLft + r.mRgt) / 2.0f, cy = (r.mTop + r.mBot - 25.0f) / 2.0f;
            const float scale = std::min(sx, sy);
            gfx::Translate(cx, cy, 0.0f);
            gfx::Scale(scale, scale, 1.0f);
            portrait->Draw(-tw / 2.0f, -th / 2.0f + 25.0f);
            // The scale and the move are undone in reverse order, so what follows is drawn in
            // plain canvas units again.
            gfx::Scale(1.0f / scale, 1.0f / scale, 1.0f);
            gfx::Translate(-cx, -cy, 0.0f);
        }
    }

    // A player turning into slime counts the turns down on the portrait.
    DataList* data = player->GetDataList();
    // The entry's kind is tested before its data is read as a float, so an entry that is absent or
    // of another kind is not misread.
    if(mInterface.rMainFont && data && player->GetTeam() == 1 &&
       data->GetEntryKind("iSlimeTFTurns") == DataList::ValueKind::Number)
    {
        const float turns = *static_cast<float*>(data->FetchDataEntry("iSlimeTFTurns"));
        // The stored value counts up toward 30, and the text shows what remains: 12 turns give 18
        // left.
        if(turns > 0.0f)
            mInterface.rMainFont->DrawTextArgs(mPane.mPortraitRect.mLft + 4.0f, mPane.mPortraitRect.mTop + 4.0f, 0,
                                               0.75f, "  Infected! (%i turns left)", 30 - static_cast<int>(turns));
    }
    RenderSystemLines(true);

    // The system lines leave the texts unsqueezed, so the narrow mode is chosen again for the
    // inventory.
    Squeeze(true);
    const int e = GetInventoryListSize();
    const int total = e + kEquipmentRows;
    const int rows = mPane.mInventoryVisibleRows;
    RenderBorderCardOver(Lp, f.mInventoryTop, f.mRight, f.mInventoryBottom, kNoBottomRight);
    const float nameW = mPane.mInventoryRect.GetWidth() - 32.0f;
    float y = f.mInventoryTop + 8.0f;
    int k = 0;
    // At scroll 0 both equipment rows show, at 1 the armour alone, and from 2 on neither. k counts
    // the rows used and y follows it, so the first row shown sits at the top whatever the scroll.
    if(mPane.mInventoryScroll < 1 && k < rows)
    {
        mImages.rWeaponIcon->Draw(Lp + 8.0f, y);
        if(mInterface.rMainFont) DrawEquipmentName(player->GetWeapon(), "No Weapon", Lp + 28.0f, y, nameW);
        k++;
        y += kRowHeight;
    }
    if(mPane.mInventoryScroll <= 1 && k < rows)
    {
        mImages.rArmorIcon->Draw(Lp + 8.0f, y - 2.0f);
        if(mInterface.rMainFont) DrawEquipmentName(player->GetArmor(), "No Armor", Lp + 28.0f, y, nameW);
        k++;
        y += kRowHeight;
    }
    // The two equipment rows are taken off the scroll to find the first entry: scroll 0 to 2
    // starts at entry 0, scroll 5 at entry 3. The loop ends with the list or when the visible rows
    // are used up.
    for(int i = std::max(mPane.mInventoryScroll - kEquipmentRows, 0); i < e && k < rows; i++, k++, y += kRowHeight)
    {
        if(!mInterface.rMainFont) continue;
        const std::string label = EntryLabel(*GetInventoryEntry(i));
        mInterface.rMainFont->DrawText(Lp + 28.0f, y, 0,
                                       ResolveLargestScale(mInterface.rMainFont, nameW, label.c_str()), label.c_str());
    }

    AmberBitmap* button = mInterface.rImages[kScrollButtonImage];
    // The same test as in LayoutCharacterPane, so the buttons are drawn just when their rectangles
    // have been placed on the screen.
    if(rows < total && button)
    {
        const TwoDimensionReal& up = mPane.mScrollUpRect;
        const TwoDimensionReal& down = mPane.mScrollDownRect;
        const float K = up.mLft, N = mPane.mInventoryRect.mRgt - 4.0f;
        button->Draw(K, up.mTop, 2);
        button->Draw(K, down.mTop);
        const float M = up.mBot, Q = down.mTop;
        gfx::SetColour(0.0f, 0.0f, 0.0f, 1.0f);
        gfx::FillRect(K, M, K + 2.0f, Q);
        gfx::FillRect(N - 2.0f, M, N, Q);
        if(rows > 0)
        {
            // The thumb covers the visible share of the list. At scroll 3 with 7 of 12 rows
            // showing, it runs from 0.25 to about 0.83 of the track between the buttons.
            const float f0 = static_cast<float>(mPane.mInventoryScroll) / static_cast<float>(total);
            const float f1 =
                std::min(static_cast<float>(mPane.mInventoryScroll + rows) / static_cast<float>(total), 1.0f);
            gfx::SetColour(0.1f, 0.1f, 0.1f, 1.0f);
            gfx::FillRect(K + 2.0f, M + (Q - M) * f0, N - 2.0f, M + (Q - M) * f1);
            gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
            gfx::FillRect(K + 4.0f, M + (Q - M) * f0 + 2.0f, N - 4.0f, M + (Q - M) * f1 - 2.0f);
        }
    }
    Squeeze(false);
    // The track and thumb change the drawing colour, so white is put back for whatever is drawn
    // next.
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}
