// The first-person level's console and story mode. The console is a card
// along the bottom edge, left of the radar, that a tab slides out of view
// and back; story mode is a full-screen page of text over the darkened view,
// turned page by page with any key through the classic level's keypress
// script.
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"

#include <string>
#include <utility>

namespace
{
// Lines are cut after this many characters even when they still fit.
constexpr size_t kWrapPieceMax = 255;
constexpr const char* kKeypressPrompt = "Press any key to continue.";
// The room level's interface images the console draws.
constexpr int kHideConsoleImage = 10;
constexpr int kShowConsoleImage = 11;
}

void VisualLevel::AppendToConsole(const char* text, float size, const QuillmossColor& color)
{
    // Without the first-person interface images there is no console to keep lines for.
    if(!text || !mImages.mResolved || !mInterface.mResolved || !mInterface.rConsoleFont) return;

    // Wrapped to the console's width (the story page spans the screen), at
    // the last blank before the character that crossed it, or inside a word
    // too long for it. Continuation lines take the level's default style.
    const float limit = mStory.mIsActive
                            ? cStoryWrapWidth
                            : mLayout.mConsolePane.mW - 2.0f * mLayout.mConsolePane.mBorder - cConsoleWrapMargin;
    const size_t cap =
        static_cast<size_t>(MaxConsoleLines(static_cast<float>(mInterface.rConsoleFont->GetTextHeight())));
    std::string rest = text;
    bool first = true;
    while(true)
    {
        ConsoleString line;
        line.mFollowsBreak = first && xNextLineHasBreak != 0;
        if(first) xNextLineHasBreak = 0;
        line.mSize = first ? size : mLook.mTextScale;
        line.mColor = first ? color : QuillmossColor(0.0f, 0.0f, 0.0f, 1.0f);
        const bool fits = static_cast<float>(mInterface.rConsoleFont->GetTextWidth(rest.c_str())) <= limit;
        std::string piece;
        if(fits) piece = rest;
        else
        {
            for(size_t i = 0; i < rest.size() && piece.size() < kWrapPieceMax; i++)
            {
                piece += rest[i];
                if(static_cast<float>(mInterface.rConsoleFont->GetTextWidth(piece.c_str())) > limit) break;
            }
            const size_t blank = piece.rfind(' ');
            if(blank != std::string::npos) piece.resize(blank + 1);
        }
        line.mText = piece;
        if(mStory.mIsActive) AppendStoryString(line);
        else
        {
            mConsole.mLines.push_front(std::move(line));
            while(mConsole.mLines.size() > cap) mConsole.mLines.pop_back();
        }
        if(fits || piece.empty()) return;
        rest.erase(0, piece.size());
        if(rest.empty()) return;
        first = false;
    }
}

// ---- The console pane -------------------------------------------------------------------------
void VisualLevel::RenderConsolePane()
{
    if(!mImages.mResolved || !mInterface.mResolved || !mInterface.rConsoleFont) return;
    const Pane& pane = mLayout.mConsolePane;
    const float e = ConsoleSlideOffset();

    // The tab and the skip-turn button ride on the console's top edge.
    AmberBitmap* tab =
        mSlide.mTicks > 19 ? mInterface.rImages[kShowConsoleImage] : mInterface.rImages[kHideConsoleImage];
    tab->Draw(pane.mX + static_cast<float>(mImages.rSkipTurnBtn->GetWidth()),
              e + pane.mY - static_cast<float>(tab->GetTrueHeight()));
    PlaceSkipTurnButton();
    mImages.rSkipTurnBtn->Draw(mSkipTurnRect.mLft, mSkipTurnRect.mTop);
    if(mSlide.mTicks >= 20) return;

    gfx::Translate(pane.mX, pane.mY + e, 0.0f);
    RenderBorderCardOver(0.0f, 0.0f, pane.mW, pane.mH, CARD_ALL);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
    gfx::SetTexturing(true);
    for(const ConsoleRow& row : LayoutConsolePane())
    {
        QuillmossColor shown = row.rLine ? row.rLine->mColor : QuillmossColor(1.0f, 0.0f, 0.0f, 1.0f);
        if(shown.r == 0.0f && shown.g == 0.0f && shown.b == 0.0f) shown.r = shown.g = shown.b = 1.0f;
        shown.SetAsMixer();
        const float x = row.rLine ? 2.5f * pane.mBorder : pane.mBorder;
        mInterface.rConsoleFont->DrawText(x, row.mY, 0, 1.0f, row.rLine ? row.rLine->mText.c_str() : kKeypressPrompt);
    }
    if(DisplayManager* display = DisplayManager::Fetch()) display->ActivateProgram(nullptr);
    gfx::Translate(-pane.mX, -(pane.mY + e), 0.0f);
    QuillmossColor::ClearMixer();
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}

float VisualLevel::ConsoleSlideOffset() const
{
    return EasingFunction::QuadraticInOut(static_cast<float>(mSlide.mTicks), 20.0f) * mSlide.mDistance;
}

void VisualLevel::PlaceSkipTurnButton()
{
    if(!mImages.rSkipTurnBtn) return;
    const float w = static_cast<float>(mImages.rSkipTurnBtn->GetWidth());
    const float h = static_cast<float>(mImages.rSkipTurnBtn->GetHeight());
    mSkipTurnRect.SetWH(mLayout.mConsolePane.mX, ConsoleSlideOffset() + mLayout.mConsolePane.mY - h, w, h);
}

std::vector<BrackenholdLevel::ConsoleRow> VisualLevel::LayoutConsolePane() const
{
    std::vector<ConsoleRow> rows;
    const Pane& pane = mLayout.mConsolePane;
    const float h = mLook.mLineHeight * 1.15f;
    float y = pane.mH - pane.mBorder - h - 15.0f;
    if(mKeypress.mIsWaiting)
    {
        rows.push_back({nullptr, y});
        y -= h;
    }
    bool newest = true;
    for(const ConsoleString& line : mConsole.mLines)
    {
        if(line.IsPadding())
        {
            if(!newest) y -= 9.0f;
            newest = false;
            continue;
        }
        newest = false;
        rows.push_back({&line, y});
        y -= 22.0f;
        if(y < pane.mBorder + 0.7f * h) break;
    }
    return rows;
}

bool VisualLevel::HandleConsoleTabClick(float mx, float my)
{
    if(!mImages.mResolved || mSlide.mStep != 0) return false;
    const float w = static_cast<float>(mImages.rSkipTurnBtn->GetWidth());
    const float left = mLayout.mConsolePane.mX + w, right = left + 32.0f;
    // The tab sits on the console's top edge, which slides down with it.
    float top = mLayout.mConsolePane.mY - 16.0f, bottom = mLayout.mConsolePane.mY;
    if(mSlide.mTicks == 20)
    {
        top += mSlide.mDistance;
        bottom += mSlide.mDistance;
    }
    else if(mSlide.mTicks != 0) return false;
    if(mx < left || mx > right || my < top || my > bottom) return false;
    mSlide.mStep = mSlide.mTicks == 0 ? 1 : -1;
    return true;
}

void VisualLevel::SetStoryModeActivity(bool flag)
{
    if(flag) ActivateStoryMode();
    else DeactivateStoryMode();
}

void VisualLevel::ActivateStoryMode()
{
    if(mStory.mIsActive) return;
    mStory.mIsActive = true;
    ClearStoryMode();
}

void VisualLevel::ClearStoryMode()
{
    mStory.mFadeTimer = 15;
    mStory.mLines.clear();
    mStory.mFadingLines.clear();
}

void VisualLevel::UpdateStoryMode()
{
    mStory.mFadeTimer++;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls || !controls->IsAnyKeyPressed()) return;

    if(!mKeypress.mHasScript)
    {
        // The last page: back to the level, which waits for the player.
        Actor::xAreControlsEnabled = false;
        mKeypress.mIsWaiting = false;
        mStory.mIsActive = false;
        return;
    }

    // The next page: the current one fades while the keypress script writes anew.
    mStory.mFadeTimer = 0;
    mStory.mFadingLines = std::move(mStory.mLines);
    mStory.mLines.clear();
    RunKeypressScript();
}

void VisualLevel::RenderStoryMode()
{
    gfx::DimScreen(0.75f);

    // The portrait centred over the letterbox margins too, when the window is wider than the canvas.
    const float margin = DisplayManager::xScaledOffsetX > 0.0f ? DisplayManager::xScaledOffsetX : 0.0f;
    const float left = -margin, right = cxCanvasWidthF + margin;

    if(AmberBitmap* portrait = GetActivePortrait())
    {
        const float w = static_cast<float>(portrait->GetWidth()), h = static_cast<float>(portrait->GetHeight());
        portrait->Draw((left + right - w) / 2.0f, (cxCanvasHeightF - h) / 2.0f);
    }
    RenderBorderCardOver(0.0f, 622.0f, cxCanvasWidthF, cxCanvasHeightF, CARD_ALL);
    if(!mInterface.rConsoleFont) return;

    auto drawPage = [this](const std::vector<ConsoleString>& lines, float drop, float alpha) {
        float y = 630.0f + drop;
        bool firstLine = true;
        for(const ConsoleString& line : lines)
        {
            if(line.IsPadding())
            {
                if(!firstLine) y += 10.0f;
                firstLine = false;
                continue;
            }
            QuillmossColor shown = line.mColor;
            if(shown.r == 0.0f && shown.g == 0.0f && shown.b == 0.0f) shown.r = shown.g = shown.b = 1.0f;
            shown.a *= alpha;
            shown.SetAsMixer();
            mInterface.rConsoleFont->DrawText(8.0f, y, 0, 1.0f, line.mText.c_str());
            y += 20.0f;
            firstLine = false;
        }
    };
    if(mStory.mFadeTimer <= 14)
    {
        drawPage(mStory.mFadingLines, EasingFunction::QuadraticOut(static_cast<float>(mStory.mFadeTimer), 15.0f) * 3.0f,
                 1.0f - static_cast<float>(mStory.mFadeTimer) / 15.0f);
    }
    drawPage(mStory.mLines, 0.0f, 1.0f);
    gfx::SetColour(1.0f, 1.0f, 1.0f, 1.0f);
}
