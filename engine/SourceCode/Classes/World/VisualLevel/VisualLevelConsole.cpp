// The first-person level's console messages and story mode: a full-screen
// page of text over the darkened view, turned page by page with any key
// through the classic level's keypress script.
#include "Classes/World/VisualLevel/VisualLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Macros/EasingFunction.h"
#include "Managers/External/LuaManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>

#include <string>
#include <utility>

namespace
{
// Lines are cut after this many characters even when they still fit.
constexpr size_t kWrapPieceMax = 255;
}

void VisualLevel::AppendToConsole(const char* text, float size, const QuillmossColor& color)
{
    if(!mStoryModeActive)
    {
        BrackenholdLevel::AppendToConsole(text, size, color);
        return;
    }
    if(!text || !mInterfaceResolved || !rConsoleFont) return;

    // The story page spans the screen: wrap to its width, at the last blank
    // before the character that crossed it, or inside a word too long for it.
    std::string rest = text;
    bool first = true;
    while(true)
    {
        ConsoleString line;
        line.mFollowsBreak = first && xNextLineHasBreak != 0;
        if(first) xNextLineHasBreak = 0;
        line.mSize = first ? size : mTextScale;
        line.mColor = first ? color : QuillmossColor(0.0f, 0.0f, 0.0f, 1.0f);
        const bool fits = static_cast<float>(rConsoleFont->GetTextWidth(rest.c_str())) <= cStoryWrapWidth;
        std::string piece;
        if(fits) piece = rest;
        else
        {
            for(size_t i = 0; i < rest.size() && piece.size() < kWrapPieceMax; i++)
            {
                piece += rest[i];
                if(static_cast<float>(rConsoleFont->GetTextWidth(piece.c_str())) > cStoryWrapWidth) break;
            }
            const size_t blank = piece.rfind(' ');
            if(blank != std::string::npos) piece.resize(blank + 1);
        }
        line.mText = piece;
        AppendStoryString(line);
        if(fits || piece.empty()) return;
        rest.erase(0, piece.size());
        if(rest.empty()) return;
        first = false;
    }
}

void VisualLevel::SetStoryModeActivity(bool flag)
{
    if(flag) ActivateStoryMode();
    else DeactivateStoryMode();
}

void VisualLevel::ActivateStoryMode()
{
    if(mStoryModeActive) return;
    mStoryModeActive = true;
    ClearStoryMode();
}

void VisualLevel::ClearStoryMode()
{
    mStoryFadeTimer = 15;
    mStoryLines.clear();
    mStoryFadingLines.clear();
}

void VisualLevel::UpdateStoryMode()
{
    mStoryFadeTimer++;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls || !controls->IsAnyKeyPressed()) return;

    if(!mKeypress.mHasScript)
    {
        // The last page: back to the level, which waits for the player.
        Actor::xAreControlsEnabled = false;
        mKeypress.mIsWaiting = false;
        mStoryModeActive = false;
        return;
    }

    // The next page: the current one fades while the keypress script writes anew.
    mStoryFadeTimer = 0;
    mStoryFadingLines = std::move(mStoryLines);
    mStoryLines.clear();
    const std::string path = mKeypress.mScript;
    const int number = mKeypress.mArgument;
    mKeypress.mHasScript = false;
    mKeypress.mScript.clear();
    if(LuaManager* lua = LuaManager::Fetch()) lua->ExecuteLuaFile(path.c_str(), 1, "N", static_cast<double>(number));
}

void VisualLevel::RenderStoryMode()
{
    // Over the letterbox margins too, when the window is wider than the canvas.
    const float margin = DisplayManager::xScaledOffsetX > 0.0f ? DisplayManager::xScaledOffsetX : 0.0f;
    const float left = -margin, right = 1366.0f + margin;

    glDisable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, 0.75f);
    glBegin(GL_QUADS);
    glVertex2f(left, 0.0f);
    glVertex2f(right, 0.0f);
    glVertex2f(right, 768.0f);
    glVertex2f(left, 768.0f);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    if(AmberBitmap* portrait = GetActivePortrait())
    {
        const float w = static_cast<float>(portrait->GetWidth()), h = static_cast<float>(portrait->GetHeight());
        portrait->Draw((left + right - w) / 2.0f, (768.0f - h) / 2.0f);
    }
    RenderBorderCardOver(0.0f, 622.0f, 1366.0f, 768.0f, CARD_ALL);
    if(!rConsoleFont) return;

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
            rConsoleFont->DrawText(8.0f, y, 0, 1.0f, line.mText.c_str());
            y += 20.0f;
            firstLine = false;
        }
    };
    if(mStoryFadeTimer <= 14)
    {
        drawPage(mStoryFadingLines, EasingFunction::QuadraticOut(static_cast<float>(mStoryFadeTimer), 15.0f) * 3.0f,
                 1.0f - static_cast<float>(mStoryFadeTimer) / 15.0f);
    }
    drawPage(mStoryLines, 0.0f, 1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
