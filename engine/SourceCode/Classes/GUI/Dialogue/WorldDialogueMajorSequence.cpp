// The major sequence: the world dialogue box's full-screen presentation for
// conversations. The canvas darkens, the portraits of the stage stand above
// the box and the page is typed as in the plain box.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Macros/EasingFunction.h"

#include <algorithm>
#include <strings.h>

void WorldDialogue::SetMajorSequence(bool on)
{
    mMajorSequence = on;
    // Only switching on restarts the fade-in; switching off leaves the timer where it stands.
    if(on) mAppearanceTimer = 0;
}

void WorldDialogue::RenderMajorSequence()
{
    // The box images and the heading font are used below without null checks, so nothing may be
    // drawn before they are resolved.
    if(!mResourcesResolved) return;
    float a = EasingFunction::QuadraticInOut(static_cast<float>(mAppearanceTimer), 30.0f);
    if(mClosingTimer != -1) a = 1.0f - EasingFunction::QuadraticInOut(static_cast<float>(mClosingTimer), 30.0f);
    a = std::clamp(a, 0.0f, 1.0f);

    AmberBitmap::DrawFullColor(QuillmossColor{0.1f, 0.1f, 0.1f, a * 0.8f});
    if(mVisualNovelMode) RenderVisualNovelActors(a);
    else RenderDialogueActors(a);

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    const char* speaker = mDisplaySpeaker.c_str();
    // strcasecmp returns 0 on a match, so an empty name and these three in any letter case get the
    // box without a name panel.
    if(!mDisplaySpeaker.empty() && strcasecmp(speaker, "Null") && strcasecmp(speaker, "Narrator") &&
       strcasecmp(speaker, "Thought"))
    {
        rBoxNamed->Draw();
        rNamePanel->Draw();
        // The tests use the speaker's own name, but the panel shows its remap.
        rHeadingFont->DrawText(264.0f, 563.0f, 8 | 0x10, 1.0f, mRemappedSpeaker.c_str());
    }
    else
    {
        rBoxNameless->Draw();
    }
    RenderOnlyText(cxTextLeft, cxTextTop, a);

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, a);
    // Choices wait until the page is fully typed and no block holds back further text.
    if(mDecisionMode && !mIsBlocking && mFlow.mTextComplete) RenderDecisions();
    if(mPromptActive && mPromptWidget && mFlow.mTextComplete) mPromptWidget->Render();
    // RenderDecisions leaves the mixer cleared, while the other paths leave it at the fade's
    // alpha. Setting it to full here gives the flash the same start either way.
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, 1.0f);
    RenderFlash();
    QuillmossColor::ClearMixer();
}
