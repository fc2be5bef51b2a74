// The room level's console: the log across the bottom left of the screen.
// Texts are wrapped to the pane's width as they are appended, stored newest
// first and drawn from the bottom up; while the level waits for a key, the
// prompt is the lowest line.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Managers/System/Draw2D.h"

#include <cmath>

namespace
{
constexpr const char* kKeypressPrompt = "Press any key to continue.";
// The longest piece measured at once while wrapping.
constexpr size_t kWrapPieceMax = 255;
// Lines move up by this many font lines (plus their two-pixel gap).
constexpr float kLineStep = -1.3f;
// A padding line moves the log up by this share of a step.
constexpr float kPaddingShare = 0.25f;
}

int BrackenholdLevel::MaxConsoleLines(float fontHeight)
{
    // The thinnest thing the pane draws is a padding line's gap; the pane
    // shows no more of them than fit its height, with the prompt and one
    // line reaching into the frame to spare.
    const float thinnest = std::fabs(kLineStep * kPaddingShare) * ((fontHeight > 0.0f ? fontHeight : 0.0f) + 2.0f);
    return static_cast<int>(std::ceil(400.0f / thinnest)) + 2;
}

void BrackenholdLevel::AppendToConsole(const char* text)
{
    AppendToConsole(text, mLook.mTextScale, QuillmossColor(0.0f, 0.0f, 0.0f, 1.0f));
}

void BrackenholdLevel::AppendToConsole(const char* text, float size, const QuillmossColor& color)
{
    if(!text || !mInterface.mResolved || !mInterface.rConsoleFont) return;
    const float fontHeight = static_cast<float>(mInterface.rConsoleFont->GetTextHeight());
    if(fontHeight > size) size = fontHeight;

    // Black is shown light grey on the dark pane.
    QuillmossColor shown = color;
    if(shown.r == 0.0f && shown.g == 0.0f && shown.b == 0.0f) shown.r = shown.g = shown.b = 0.8f;

    std::string rest = text;
    const size_t cap = static_cast<size_t>(MaxConsoleLines(fontHeight));
    while(true)
    {
        ConsoleString line;
        line.mFollowsBreak = xNextLineHasBreak != 0;
        line.mSize = size;
        line.mColor = shown;
        xNextLineHasBreak = 0;

        const bool fits =
            static_cast<float>(mInterface.rConsoleFont->GetTextWidth(rest.c_str())) * 1.0f <= cConsoleWrapWidth;
        std::string piece;
        if(fits) piece = rest;
        else
        {
            // Up to and including the character that crosses the width.
            for(size_t i = 0; i < rest.size() && piece.size() < kWrapPieceMax; i++)
            {
                piece += rest[i];
                if(static_cast<float>(mInterface.rConsoleFont->GetTextWidth(piece.c_str())) * 1.0f > cConsoleWrapWidth)
                    break;
            }
            // The last blank ends the line; a single long word is split.
            const size_t blank = piece.rfind(' ');
            if(blank != std::string::npos) piece.resize(blank + 1);
        }

        line.mText = piece;
        mConsole.mLines.push_front(std::move(line));
        while(mConsole.mLines.size() > cap) mConsole.mLines.pop_back();
        if(fits) return;
        // What follows the piece starts a line of its own, even when nothing
        // is left of the text.
        rest.erase(0, piece.size());
    }
}

void BrackenholdLevel::AppendToConsoleStatic(const char* text)
{
    BrackenholdLevel* level = Fetch();
    if(level && text) level->AppendToConsole(text);
}

void BrackenholdLevel::AppendToConsoleStatic(const char* text, float size, const QuillmossColor& color)
{
    BrackenholdLevel* level = Fetch();
    if(level && text) level->AppendToConsole(text, size, color);
}

std::vector<BrackenholdLevel::ConsoleRow> BrackenholdLevel::LayoutConsole() const
{
    std::vector<ConsoleRow> rows;
    if(!mInterface.mResolved || !mInterface.rConsoleFont) return rows;
    const float step = (static_cast<float>(mInterface.rConsoleFont->GetTextHeight()) + 2.0f) * kLineStep * 1.0f;
    const float border = mLayout.mConsolePane.mBorder;
    float y = mLayout.mConsolePane.mH - border + step;
    if(mKeypress.mIsWaiting)
    {
        rows.push_back({nullptr, y});
        y += step;
    }
    bool newest = true;
    for(const ConsoleString& line : mConsole.mLines)
    {
        if(line.IsPadding())
        {
            if(!newest) y += step * kPaddingShare;
            newest = false;
            continue;
        }
        newest = false;
        rows.push_back({&line, y});
        y -= line.mSize + 2.0f;
        if(y < border - step * 0.7f) break;
    }
    return rows;
}

void BrackenholdLevel::RenderConsolePane()
{
    if(!mInterface.mResolved || !mInterface.rConsoleFont) return;
    const Pane& pane = mLayout.mConsolePane;
    gfx::Translate(pane.mX, pane.mY, 0.0f);
    RenderBorder(0.0f, 0.0f, pane.mW, pane.mH, pane.mBorder, mLook.mFrameColor, mLook.mFillColor);
    for(const ConsoleRow& row : LayoutConsole())
    {
        if(row.rLine) row.rLine->mColor.SetAsMixer();
        else QuillmossColor(1.0f, 0.0f, 0.0f, 1.0f).SetAsMixer();
        mInterface.rConsoleFont->DrawText(pane.mBorder, row.mY, 0, 1.0f,
                                          row.rLine ? row.rLine->mText.c_str() : kKeypressPrompt);
    }
    gfx::Translate(-pane.mX, -pane.mY, 0.0f);
    QuillmossColor::ClearMixer();
    if(HasMagicScript()) mMenus.mCorrupterMenu->RenderUnrolledMenu(GetQuickCastArea());
}
