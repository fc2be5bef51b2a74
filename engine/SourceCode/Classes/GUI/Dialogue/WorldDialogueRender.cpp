// Drawing of the plain world dialogue box: the box image with or without the
// name panel, the typed glyphs, the decisions, the text prompt and the flash.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/Draw2D.h"

#include <strings.h>

namespace
{
// strcasecmp returns nonzero when two strings differ, so the chain holds only for a name that
// matches none of the three reserved words in any case: "narrator" and an empty name both get the
// nameless box.
bool IsNamedSpeaker(const std::string& name)
{
    return !name.empty() && strcasecmp(name.c_str(), "Null") && strcasecmp(name.c_str(), "Narrator") &&
           strcasecmp(name.c_str(), "Thought");
}

void WhiteBand(float top, float topAlpha, float bottom, float bottomAlpha)
{
    const float topColour[4] = {1.0f, 1.0f, 1.0f, topAlpha};
    const float bottomColour[4] = {1.0f, 1.0f, 1.0f, bottomAlpha};
    gfx::FillGradient(0.0f, top, cxCanvasWidthF, bottom, topColour, bottomColour);
}
}

void WorldDialogue::Render()
{
    if(!mResourcesResolved || mVisibility == 0) return;
    // The order of these tests is the precedence when several mode flags are set: credits, major
    // sequence, scenes, topics. Each branch returns, so a mode must draw its own flash and clear
    // the mixer itself.
    if(mCreditsMode)
    {
        RenderCredits();
        return;
    }
    if(mMajorSequence)
    {
        RenderMajorSequence();
        return;
    }
    if(mScenesMode)
    {
        RenderScenesMode();
        return;
    }
    if(mTopicsMode)
    {
        RenderTopicsMode();
        return;
    }
    float alpha = 1.0f;
    // A timer of -1 means the box is not closing. Otherwise the box fades out over 30 ticks,
    // standing at half alpha on tick 15.
    if(mClosingTimer != -1) alpha = 1.0f - EasingFunction::QuadraticInOut(static_cast<float>(mClosingTimer), 30.0f);

    // The hide flag belongs to scenes mode; the plain box always shows its page.
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    if(IsNamedSpeaker(mDisplaySpeaker))
    {
        rBoxNamed->Draw();
        rNamePanel->Draw();
        rHeadingFont->DrawText(264.0f, 563.0f, 8 | 0x10, 1.0f, mDisplaySpeaker.c_str());
    }
    else
    {
        rBoxNameless->Draw();
    }
    // The closing alpha is handed in because the text sets the mixer anew for each glyph, which
    // would otherwise lose the fade set above.
    RenderOnlyText(cxTextLeft, cxTextTop, alpha);
    if(mDecisionMode && !mIsBlocking && mFlow.mTextComplete) RenderDecisions();
    if(mPromptActive && mPromptWidget && mFlow.mTextComplete) mPromptWidget->Render();
    RenderFlash();
    QuillmossColor::ClearMixer();
}

void WorldDialogue::RenderOnlyText(float left, float top, float alpha)
{
    if(!rMainFont) return;
    const float lineHeight = static_cast<float>(rMainFont->GetTextHeight()) * mTextScale;
    const uint32_t tick = Global::Shared() ? Global::Shared()->mTickCounter : 0;
    float y = top;
    for(const DialogueLine& line : mFlow.mLines)
    {
        float x = left;
        for(size_t i = 0; i < line.size(); i++)
        {
            const DialogueGlyph& glyph = line[i];
            float r = 1.0f, g = 1.0f, b = 1.0f;
            if(glyph.mIsSpooky)
            {
                // Adding x puts neighbouring letters out of step, and each colour lasts two ticks.
                // With tick 100 and x 264.5 the sum cuts to 364, k is 4 and the third colour is
                // used.
                const int k = static_cast<int>(static_cast<float>(tick) + x) % 6;
                if(k <= 1) r = 1.0f, g = 0.4f, b = 0.2f;
                else if(k <= 3) r = 1.0f, g = 1.0f, b = 0.1f;
                else r = 1.0f, g = 0.2f, b = 0.5f;
            }
            else if(glyph.rColor)
            {
                r = glyph.rColor->r, g = glyph.rColor->g, b = glyph.rColor->b;
            }
            QuillmossColor::SetMixer(r, g, b, glyph.mAlpha * alpha);
            const int next = i + 1 < line.size() ? line[i + 1].mCharacter : 0;
            x += mTextScale * rMainFont->DrawLetter(x, y, 0, mTextScale, glyph.mCharacter, next);
        }
        y += lineHeight;
    }
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
}

void WorldDialogue::RenderFlash()
{
    if(!mFlashActive || mFlashTimer < 0) return;
    const int t = mFlashTimer;
    if(t < 75)
    {
        // Half the height of a glowing band around y 384, in three joined stages: 1 to 4 by tick
        // 10, 4 to 9 by tick 70, then a burst towards 768. At tick 74 it is 0.64 * 759 + 9, about
        // 495.
        float h;
        if(t < 10) h = EasingFunction::QuadraticIn(static_cast<float>(t), 10.0f) * 3.0f + 1.0f;
        else if(t < 70) h = EasingFunction::QuadraticOut(static_cast<float>(t - 10), 60.0f) * 5.0f + 4.0f;
        else h = EasingFunction::QuadraticIn(static_cast<float>(t - 70), 5.0f) * 759.0f + 9.0f;
        WhiteBand(384.0f - h, 0.0f, 384.0f, 1.0f);
        WhiteBand(384.0f, 1.0f, 384.0f + h, 0.0f);
    }
    else if(t < 315)
    {
        // Full white holds from tick 75 to 194, then fades over 120 ticks; at tick 255 the alpha
        // is 0.75. From tick 315 on nothing is drawn.
        const float a = t < 195 ? 1.0f : 1.0f - EasingFunction::QuadraticIn(static_cast<float>(t - 195), 120.0f);
        WhiteBand(0.0f, a, cxCanvasHeightF, a);
    }
    gfx::ResetColour();
}
