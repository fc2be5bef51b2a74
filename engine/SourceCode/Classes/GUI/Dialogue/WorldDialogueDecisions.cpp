// The world dialogue's decisions: a list of choices under the page, each
// naming a script and its one argument, and the nine-slice border card that
// frames them.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>

// Changing the mode in either direction drops the list and resets the cursor, so a script switches
// decisions on first and adds the choices afterwards. Setting the mode it already has keeps the
// choices and only restarts the timer.
void WorldDialogue::SetDecisionMode(bool flag)
{
    if(flag != mDecisionMode) ClearDecisions();
    mDecisionMode = flag;
    mDecisionTimer = 0;
}

void WorldDialogue::AddDecision(const char* text, const char* script, const char* argument)
{
    // A choice missing any of its three texts is ignored as a whole; an empty argument text is
    // accepted.
    if(!text || !script || !argument) return;
    mDecisions.push_back(DecisionPack{text, script, argument});
}

void WorldDialogue::ClearDecisions()
{
    mDecisionCursor = 0;
    mDecisions.clear();
}

void WorldDialogue::UpdateDecisions()
{
    // A mode without choices switches itself off, so at least one has to be added before the next
    // update. It also keeps the last index below from becoming -1.
    if(mDecisions.empty())
    {
        SetDecisionMode(false);
        return;
    }
    mDecisionTimer++;
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return;
    const int last = static_cast<int>(mDecisions.size()) - 1;
    if(controls->IsFirstPress("Up")) mDecisionCursor = std::max(0, mDecisionCursor - 1);
    else if(controls->IsFirstPress("Down")) mDecisionCursor = std::min(last, mDecisionCursor + 1);
    else if(controls->IsFirstPress("Activate") && mDecisionTimer > 5)
    {
        const size_t chosen = static_cast<size_t>(std::clamp(mDecisionCursor, 0, last));
        // The texts are moved out first, because leaving the mode clears the list that holds them.
        // The script runs last, so decisions it opens itself are not wiped by that clearing.
        const std::string script = std::move(mDecisions[chosen].mScript);
        const std::string argument = std::move(mDecisions[chosen].mArgument);
        SetDecisionMode(false);
        RunScript(script, argument.c_str());
    }
}

void WorldDialogue::RenderDecisions()
{
    if(!mResourcesResolved) return;
    float alpha = EasingFunction::QuadraticInOut(static_cast<float>(mAppearanceTimer), 30.0f);
    // A closing timer of -1 means the box is not closing; any other value replaces the fade-in
    // with a fade-out over 30 ticks.
    if(mClosingTimer != -1) alpha = 1.0f - EasingFunction::QuadraticInOut(static_cast<float>(mClosingTimer), 30.0f);
    alpha = std::clamp(alpha, 0.0f, 1.0f);

    const float h = static_cast<float>(rMainFont->GetTextHeight());
    float widest = 0.0f;
    for(const DecisionPack& pack : mDecisions)
        widest = std::max(widest, static_cast<float>(rMainFont->GetTextWidth(pack.mText.c_str())));
    const float left = 17.0f;
    const float right = 17.0f + widest + 8.0f + 24.0f + 30.0f;
    const float bottom = 540.0f;
    // The card grows upwards from a fixed bottom edge. Three choices at a text height of 20 put
    // the top at 540 - 60 - 25 = 455, with the rows at 463, 483 and 503.
    const float top = 540.0f - static_cast<float>(mDecisions.size()) * h - 8.0f - 17.0f;

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    RenderDialogueBorderCard(rBorderCard, left, top, right, bottom);
    for(size_t i = 0; i < mDecisions.size(); i++)
        rMainFont->DrawText(left + 8.0f + 24.0f, top + static_cast<float>(i) * h + 8.0f, 0, 1.0f,
                            mDecisions[i].mText.c_str());

    const float x = left + 24.0f;
    const float y = top + static_cast<float>(mDecisionCursor) * h + 7.0f + 8.0f;
    // The cursor triangle is a little lower than a row: at a text height of 20 it is 16 - 2 = 14
    // high.
    const float c = h * 0.8f - 2.0f;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    gfx::FillTriangle(x, y, x + 5.0f, y + c / 2.0f, x, y + c);
    QuillmossColor::ClearMixer();
}

void WorldDialogue::RenderDialogueBorderCard(AmberBitmap* image, float left, float top, float right, float bottom)
{
    if(!image) return;
    // The outer columns and rows stay 30 units wide while the middle ones stretch with the card.
    // Each cell takes one third of the texture per axis, so the corners keep their size whatever
    // the number of choices.
    const float xs[4] = {left, left + 30.0f, right - 30.0f, right};
    const float ys[4] = {top, top + 30.0f, bottom - 30.0f, bottom};
    const float uv[4] = {0.0f, 0.333333f, 0.666666f, 0.999999f};
    for(int row = 0; row < 3; row++)
        for(int col = 0; col < 3; col++)
            AmberBitmap::DrawTexturedQuad(image->GetGLTextureHandle(), xs[col], ys[row], xs[col + 1], ys[row + 1],
                                          uv[col], uv[row], uv[col + 1], uv[row + 1]);
}
