/*
 * Draws three windows of the text level from a skin and a portrait state that the caller fills;
 * the functions keep nothing between frames except a fallback mask record. The portrait and
 * locality windows draw between BeginStencil and EndStencil, so a path that returns in between has
 * to end the stencil itself, while the popup is drawn without a mask. Text and images share one
 * colour mixer, which is cleared before hearts, icons, the scrollbar and the popup frame so that
 * they are not tinted by the last text colour. Locality rows are counted as they are drawn, and
 * that count is compared with the hover row.
 */
#include "Classes/World/TextLevel/TextLevelWindows.h"

#include "Classes/World/TextLevel/TextLevelFrame.h"
#include "Classes/World/TextLevel/TextLevelLocality.h"
#include "Classes/World/TextLevel/TextLevelMasks.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int cxPortraitStencil = 3;
constexpr int cxLocalityStencil = 4;

bool HasName(const char* name) { return name && name[0]; }

// The skin's record of its masks, or one that draws them whole.
TextLevelMasks& MasksOf(const TextWindowSkin& skin)
{
    // One static record serves all skins without their own, so BeginStencil and EndStencil reach
    // the same object and the clip that was begun is the one ended.
    static TextLevelMasks whole(false);
    return skin.rMasks ? *skin.rMasks : whole;
}

// Pairs with BeginStencil and needs the same skin, since MasksOf has to find the same record
// again. The mixer is cleared here so that the text colour does not leak into what is drawn next.
void EndStencil(const TextWindowSkin& skin)
{
    QuillmossColor::ClearMixer();
    MasksOf(skin).EndClip();
}

// Draws an image centred on the origin at its true size.
void DrawCentred(AmberBitmap* image, float scale)
{
    if(!image) return;
    gfx::PushTransform();
    // Scaling comes before the half-size offset, so the image shrinks about its centre: 200 wide
    // at scale 0.5 runs from -50 to 50.
    gfx::Scale(scale, scale, 1.0f);
    image->Draw(-static_cast<float>(image->GetTrueWidth()) / 2.0f, -static_cast<float>(image->GetTrueHeight()) / 2.0f);
    gfx::PopTransform();
}

// Writes one row and leaves the mixer in that row's text colour. A highlighted row swaps the two
// colours: a band in the text colour across the whole window, drawn first so that the text lies on
// top. With y = 100 and a text height of 20 the band runs from 104 to 122.
void WriteRow(AmberFont* font, float x, float y, const char* text, bool highlighted, const TextLevelLocality& locality,
              const QuillmossColor& textColour, const QuillmossColor& highlightColour)
{
    const float h = static_cast<float>(font->GetTextHeight());
    if(highlighted)
    {
        const TwoDimensionReal& window = locality.GetWindow();
        AmberBitmap::DrawRectFill(window.mLft, y + 4.0f, window.mRgt, y + h + 2.0f, textColour);
        highlightColour.SetAsMixer();
    }
    else
    {
        textColour.SetAsMixer();
    }
    font->DrawText(x, y, 0, 1.0f, text);
}
}

// ---------------------------------------------------------------- layout

AmberBitmap* const* TextLevelWindows::ShownSet(const TextPortraitState& portrait, bool& current)
{
    current = false;
    // A null current set and one with eight empty slots both fall back to the defaults. The flag
    // also tells the caller which of the two names belongs to the images. The returned set can
    // itself be null.
    if(portrait.rCurrent)
        for(int i = 0; i < cxSlots; i++)
            if(portrait.rCurrent[i]) current = true;
    return current ? portrait.rCurrent : portrait.rDefault;
}

// One scale serves the whole set, so stacked layers keep their sizes relative to each other. A set
// 764 wide and 450 tall gives 382 / 764 = 0.5 across and 1 down, and the smaller, 0.5, wins.
float TextLevelWindows::FitScale(AmberBitmap* const* set)
{
    // Starting at 1 keeps the divisors above zero, and a null or empty set comes out at scale 1.
    int widest = 1, tallest = 1;
    for(int i = 0; set && i < cxSlots; i++)
        if(set[i])
        {
            widest = std::max(widest, set[i]->GetTrueWidth());
            tallest = std::max(tallest, set[i]->GetTrueHeight());
        }
    const float sx = static_cast<float>(widest) > cxPortraitWidth ? cxPortraitWidth / static_cast<float>(widest) : 1.0f;
    const float sy =
        static_cast<float>(tallest) > cxPortraitHeight ? cxPortraitHeight / static_cast<float>(tallest) : 1.0f;
    return std::min(sx, sy);
}

// The timer runs down, so the new images fade in first over the old ones, and the old ones fade
// out afterwards. At 15 the old alpha is 1 and the new 0; at 7.5 both are 1; at 0 the old is 0 and
// the new 1.
void TextLevelWindows::CrossfadeAlphas(float timer, float& oldAlpha, float& newAlpha)
{
    const float half = static_cast<float>(cxCrossfadeTicks) / 2.0f;
    oldAlpha = timer <= half ? timer / half : 1.0f;
    newAlpha = timer >= half ? 1.0f - (timer - half) / half : 1.0f;
}

// Each heart stands for two points, and i is its first point. With hp = 5, hearts 0 and 2 are
// full, heart 4 equals hp - 1 and is half, and heart 6 is empty.
int TextLevelWindows::HeartKind(int i, int hp)
{
    if(i == hp - 1) return 1;
    return i < hp ? 2 : 0;
}

// ---------------------------------------------------------------- portrait

void TextLevelWindows::BeginStencil(const TextWindowSkin& skin, AmberBitmap* mask, int reference)
{
    MasksOf(skin).BeginClip(mask, reference);
    if(skin.rMapParts) skin.rMapParts->Bind();
}

void TextLevelWindows::RenderPortraitNormal(AmberBitmap* const* shown)
{
    if(!shown) return;
    const float scale = FitScale(shown);
    gfx::PushTransform();
    gfx::Translate(cxPortraitLeft + cxPortraitWidth / 2.0f, cxPortraitTop + cxPortraitHeight / 2.0f, 0.0f);
    // Slots are painted in ascending order, so a higher slot covers a lower one.
    for(int i = 0; i < cxSlots; i++) DrawCentred(shown[i], scale);
    gfx::PopTransform();
}

void TextLevelWindows::RenderPortraitCrossfade(AmberBitmap* const* shown, AmberBitmap* const* previous, int timer)
{
    float oldAlpha = 1.0f, newAlpha = 1.0f;
    CrossfadeAlphas(static_cast<float>(timer), oldAlpha, newAlpha);
    const float oldScale = FitScale(previous);
    const float newScale = FitScale(shown);
    gfx::PushTransform();
    gfx::Translate(cxPortraitLeft + cxPortraitWidth / 2.0f, cxPortraitTop + cxPortraitHeight / 2.0f, 0.0f);
    // Old and new are interleaved slot by slot, so a new layer covers the old one of its own slot
    // but stays beneath the higher slots of both sets. The two sets are scaled separately, as
    // their largest images may differ.
    for(int i = 0; i < cxSlots; i++)
    {
        if(previous && previous[i])
        {
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, oldAlpha);
            DrawCentred(previous[i], oldScale);
        }
        if(shown && shown[i])
        {
            QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, newAlpha);
            DrawCentred(shown[i], newScale);
        }
    }
    gfx::PopTransform();
    QuillmossColor::ClearMixer();
}

void TextLevelWindows::RenderPortraitWindow(const TextWindowSkin& skin, const TextPortraitState& portrait)
{
    BeginStencil(skin, skin.rMaskCharacter, cxPortraitStencil);

    bool current = false;
    AmberBitmap* const* shown = ShownSet(portrait, current);
    bool anyPrevious = false;
    for(int i = 0; portrait.rPrevious && i < cxSlots; i++)
        if(portrait.rPrevious[i]) anyPrevious = true;
    // Without any previous image there is nothing to fade from, so the new set is shown at once
    // even while the timer runs.
    if(portrait.mCrossfadeTimer >= 1 && anyPrevious)
        RenderPortraitCrossfade(shown, portrait.rPrevious, portrait.mCrossfadeTimer);
    else RenderPortraitNormal(shown);

    const char* name = current ? portrait.mCurrentName : portrait.mDefaultName;
    AmberFont* font = skin.rFont;
    // The name is not written here; it decides whether statistics and storage lines appear at all.
    // This return comes after BeginStencil and so must end the stencil.
    if(!HasName(name) || !font)
    {
        EndStencil(skin);
        return;
    }
    const QuillmossColor& textColour = skin.mIsDark ? QuillmossColor::cxWhite : QuillmossColor::cxBlack;
    const float h = static_cast<float>(font->GetTextHeight());
    float offset = 0.0f;
    if(!portrait.mHideStats)
    {
        if(portrait.mCombatType == 1)
        {
            textColour.SetAsMixer();
            const float x = cxPortraitLeft + 7.0f;
            font->DrawTextArgs(x, cxPortraitTop, 0, 1.0f, "HP: %i / %i", portrait.mHP, portrait.mMaxHP);
            font->DrawTextArgs(x, cxPortraitTop + h, 0, 1.0f, "Atk: %i", portrait.mAttack);
            font->DrawTextArgs(x, cxPortraitTop + 2.0f * h, 0, 1.0f, "Def: %i", portrait.mDefence);
            // Moves the storage lines below the three statistics: at a text height of 20 they
            // start at 3 + 5 + 60 = 68.
            offset = 3.0f * h;
        }
        else if(portrait.mCombatType == 2)
        {
            QuillmossColor::ClearMixer();
            gfx::PushTransform();
            gfx::Translate(990.0f, 15.0f, 0.0f);
            // The spacing of 32 below is halved too, so hearts stand 16 units apart on the screen.
            gfx::Scale(0.5f, 0.5f, 1.0f);
            AmberBitmap* const kinds[3] = {skin.rEmptyHeart, skin.rHalfHeart, skin.rHeart};
            // An odd maximum still gets a heart for its last point: 7 gives i = 0, 2, 4 and 6. The
            // array above is ordered to match HeartKind's 0, 1 and 2.
            for(int i = 0; i < portrait.mMaxHP; i += 2)
                if(AmberBitmap* heart = kinds[HeartKind(i, portrait.mHP)])
                    heart->Draw(static_cast<float>(i / 2) * 32.0f, 0.0f);
            gfx::PopTransform();
        }
    }
    textColour.SetAsMixer();
    float y = cxPortraitTop + 5.0f + offset;
    for(const char* line : portrait.mStorage)
    {
        // An empty line is skipped without moving y, so the lines that follow close the gap.
        if(!HasName(line)) continue;
        font->DrawText(1351.0f, y, AMFONT_RIGHT, 1.0f, line);
        y += h;
    }
    EndStencil(skin);
}

// ---------------------------------------------------------------- locality

void TextLevelWindows::RenderLocalityWindow(const TextWindowSkin& skin, TextLevelLocality& locality)
{
    AmberFont* font = skin.rFont;
    // Returning here is possible without EndStencil because the stencil has not begun yet.
    if(!font) return;
    // Sorting has to come before the loops, or the rows would be drawn in the stale order.
    locality.SortIfDirty();
    BeginStencil(skin, skin.rMaskLocality, cxLocalityStencil);

    const QuillmossColor& textColour = skin.mIsDark ? QuillmossColor::cxWhite : QuillmossColor::cxBlack;
    const QuillmossColor& highlightColour = skin.mIsDark ? QuillmossColor::cxBlack : QuillmossColor::cxWhite;
    const TwoDimensionReal& window = locality.GetWindow();
    const float h = static_cast<float>(font->GetTextHeight());
    const float scroll = static_cast<float>(locality.GetScroll());
    const int hover = locality.GetHoverRow();
    const float x = window.mLft + 5.0f;
    char text[320];

    if(!locality.IsIconMode())
    {
        float y = window.mTop - scroll;
        int row = 0;
        for(const LocalityCategory& entry : locality.GetList())
        {
            // Rows below the window end the loop. Rows scrolled above its top are still walked,
            // because they have to be counted for the hover comparison and add to y.
            if(y > window.mBot) break;
            if(!entry.mHasSubEntries) snprintf(text, sizeof(text), "  [%s]", entry.mName.c_str());
            else if(entry.mIsOpen) snprintf(text, sizeof(text), "- %s", entry.mName.c_str());
            else
                snprintf(text, sizeof(text), "+ %s (%i)", entry.mName.c_str(),
                         static_cast<int>(entry.mSubEntries.size()));
            WriteRow(font, x, y, text, row == hover, locality, textColour, highlightColour);
            row++;
            y += h;
            if(!entry.mIsOpen) continue;
            for(const LocalityCategory& sub : entry.mSubEntries)
            {
                if(y > window.mBot) break;
                snprintf(text, sizeof(text), "[%s]", sub.mName.c_str());
                WriteRow(font, x + 25.0f, y, text, row == hover, locality, textColour, highlightColour);
                row++;
                y += h;
            }
        }
    }
    else
    {
        float y = window.mTop - scroll + 37.0f;
        // Starts at -1 so that the first open heading, which cannot be highlighted, brings it to 0
        // for its first entry. Further headings take a number as well: after a first category with
        // two entries, the second heading is 2 and its first entry 3.
        int row = -1;
        bool stop = false;
        for(const LocalityCategory& entry : locality.GetList())
        {
            if(stop) break;
            if(!entry.mIsOpen) continue;
            if(y > window.mBot) break;
            snprintf(text, sizeof(text), "[%s]", entry.mName.c_str());
            WriteRow(font, x, y, text, false, locality, textColour, highlightColour);
            row++;
            y += h;
            for(const LocalityCategory& sub : entry.mSubEntries)
            {
                if(y > window.mBot)
                {
                    stop = true;
                    break;
                }
                snprintf(text, sizeof(text), "[%s]", sub.mName.c_str());
                WriteRow(font, x + 25.0f, y, text, row == hover, locality, textColour, highlightColour);
                row++;
                y += h;
            }
        }
        // The icons are drawn after the rows and ignore the scroll, so rows moving up pass beneath
        // them. Text starts 37 below the window's top to leave them room.
        QuillmossColor::ClearMixer();
        const auto& list = locality.GetList();
        for(size_t i = 0; i < list.size(); i++)
        {
            AmberBitmap* icon = list[i].mIsOpen ? list[i].rSecondImage : list[i].rImage;
            if(icon) icon->Draw(window.mLft + 4.0f + 32.0f * static_cast<float>(i), window.mTop + 6.0f);
        }
    }

    // The scrollbar, once the rows outgrow the window.
    const int n = locality.ComputeVisibleLocalityEntries();
    const int limit = locality.GetRowLimit();
    if(n > limit && h > 0.0f)
    {
        QuillmossColor::ClearMixer();
        if(skin.rScrollbar) skin.rScrollbar->Draw(1333.0f, 490.0f);
        // The track is 221 long and stands for all rows plus 0.7 of one. With 20 rows of height
        // 20, a limit of 10 and a scroll of 100, the span is 414, the thumb is about 106.8 long
        // and starts near 566.4.
        const float span = (static_cast<float>(n) + 0.7f) * h;
        const float top = 513.0f + scroll / span * 221.0f;
        const float length = static_cast<float>(limit) * h / span * 221.0f;
        AmberBitmap::DrawRectFill(1334.0f, top, 1356.0f, top + length, QuillmossColor::MapRGBAI(137, 110, 83, 255));
    }
    EndStencil(skin);
}

// ---------------------------------------------------------------- popup

void TextLevelWindows::RenderPopupWindow(const TextWindowSkin& skin, const TextLevelLocality& locality)
{
    const auto& commands = locality.GetPopupCommands();
    AmberFont* font = skin.rFont;
    if(commands.empty() || !font) return;
    const TwoDimensionReal& box = locality.GetPopupWindow();

    QuillmossColor::ClearMixer();
    DrawNinePartFrame(skin.rPopupBorderCard, box.mLft, box.mTop, box.mRgt, box.mBot, 4.0f, 0.2f, 0.8f);

    const float h = static_cast<float>(font->GetTextHeight());
    float y = box.mTop + 3.0f;
    for(size_t i = 0; i < commands.size(); i++)
    {
        // The popup uses black and white whatever the theme, since its frame image does not change
        // with it.
        if(static_cast<int>(i) == locality.GetPopupHoverRow())
        {
            AmberBitmap::DrawRectFill(box.mLft + 4.0f, y, box.mRgt - 4.0f, y + h - 1.0f, QuillmossColor::cxBlack);
            QuillmossColor::cxWhite.SetAsMixer();
        }
        else
        {
            QuillmossColor::cxBlack.SetAsMixer();
        }
        font->DrawText(box.mLft + 6.0f, y - 3.0f, 0, 1.0f, commands[i].mDisplay.c_str());
        y += h;
    }
    QuillmossColor::ClearMixer();
}
