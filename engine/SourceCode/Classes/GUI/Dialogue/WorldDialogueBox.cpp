// The world dialogue box's tick: closing, timers, block release, the page's
// keys, the text prompt and the typing of glyphs with their voice ticks.
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Classes/GUI/StringEntry/StringEntry.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <cmath>

namespace
{
bool Pressed(const char* name)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsFirstPress(name);
}
bool Held(const char* name)
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsDown(name);
}
bool AnyPressed()
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsAnyKeyPressed();
}
bool AnyHeld()
{
    ControlManager* controls = ControlManager::Fetch();
    return controls && controls->IsAnyKeyDown();
}
void PlaySound(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

// The flash's timeline, in its own ticks.
constexpr int kFlashSoundTick = 30;
constexpr int kFlashSilenceFrom = 30; // voice ticks are silent after this tick
constexpr int kFlashSilenceTo = 270;  // up to and including this one
constexpr int kFlashEnd = 315;
}

bool WorldDialogue::IsFlashSuppressingTicks() const
{
    return mFlashActive && mFlashTimer > kFlashSilenceFrom && mFlashTimer <= kFlashSilenceTo;
}

void WorldDialogue::Update()
{
    if(mCreditsMode)
    {
        UpdateCredits();
        return;
    }
    // A hidden box reads no keys: battles update it every tick, and their
    // presses must not close or continue a page nobody sees.
    if(mVisibility == 0) return;

    UpdateActors();

    // Closing: the fade runs and nothing else happens.
    if(mClosingTimer != -1)
    {
        mClosingTimer++;
        if(mClosingTimer > 29)
        {
            mClosingTimer = -1;
            mVisibility = 0;
            Wipe();
            mScenesMode = false;
        }
        return;
    }

    // Timers. The flash's sound and its end are kept here, not in the drawing,
    // so that a skipped frame neither loses the sound nor keeps the flash.
    if(mFlashActive)
    {
        mFlashTimer++;
        if(mFlashTimer == kFlashSoundTick) PlaySound("World|Flash");
        if(mFlashTimer >= kFlashEnd)
        {
            mFlashActive = false;
            AllocateSceneAnimFrames(0, 1, 0);
        }
    }
    UpdateSceneTimers();
    UpdateSlotFades();
    if(mAppearanceTimer <= 59) mAppearanceTimer++;
    if(mVisualNovelMode) UpdateVisualNovel();

    // The topic menu, while open, takes the keys alone.
    if(mTopicsMode)
    {
        UpdateTopicsMode();
        return;
    }

    // A finished page waits for a block release, a decision, the prompt or a
    // close key; what that appends starts typing in the same tick.
    if(mFlow.mTextComplete)
    {
        if(mIsBlocking) UpdateBlock();
        else if(mDecisionMode) UpdateDecisions();
        else if(mPromptActive) UpdateStringEntry();
        else if(mTopicsRequest)
        {
            mTopicsRequest = false;
            ActivateTopicsMode(mTopicsCharacter.c_str());
        }
        else
        {
            const bool activate = mAnyKeyMode ? AnyPressed() : Pressed("Activate");
            const bool cancel = mAnyKeyMode ? AnyPressed() : Pressed("Cancel");
            if(activate || cancel || (Held("Activate") && Held("Cancel"))) HandleCloseOrContinue();
        }
    }
    if(!mFlow.mTextComplete && mClosingTimer == -1) UpdateTyping();
}

bool WorldDialogue::UpdateBlock()
{
    bool activate = Pressed("Activate"), cancel = Pressed("Cancel");
    if(mAnyKeyMode) activate = cancel = AnyPressed();
    const bool holdActivate = Held("Activate"), holdCancel = Held("Cancel");
    if(mIsSoftBlock)
    {
        mSoftBlockTimer++;
        if(holdCancel) mSoftBlockTimer = 25;
    }
    else
    {
        mSoftBlockTimer = 0;
    }
    if(holdActivate && holdCancel) mSoftBlockTimer = 25;
    if(!activate && !cancel && mSoftBlockTimer <= 24) return false;

    const std::string text = std::move(mBlockedText);
    mBlockedText.clear();
    mIsBlocking = false;
    mIsSoftBlock = false;
    xAppendStack += 2;
    AppendMarkup(text);
    xAppendStack -= 2;
    return true;
}

bool WorldDialogue::UpdateStringEntry()
{
    if(!mPromptWidget)
    {
        mPromptActive = false;
        return false;
    }
    mPromptWidget->Update();
    if(!mPromptWidget->IsComplete() && !mPromptWidget->IsCancelled()) return false;
    const std::string script = mPromptScript;
    const char* typed = mPromptWidget->GetString();
    const std::string entered = !mPromptWidget->IsCancelled() && typed && typed[0] ? typed : "Null";
    mPromptActive = false;
    mPromptScript.clear();
    RunScript(script, entered.c_str());
    return true;
}

void WorldDialogue::UpdateTyping()
{
    int step = 1;
    float interval = 3.0f;
    const bool activateHeld = mAnyKeyMode ? AnyHeld() : Held("Activate");
    if(activateHeld || mAutoHasten || (mAllKeysHasten && AnyHeld()))
    {
        step = 3;
        interval = 3.0f * 0.666666f;
    }
    if(Held("Cancel"))
    {
        step = 10;
        interval = interval * 0.666666f * 3.0f;
    }
    if(mInstantText) step = 10000000;

    bool anyAppearing = false;
    for(DialogueLine& line : mFlow.mLines)
        for(DialogueGlyph& glyph : line)
        {
            if(glyph.mProgress > 3) continue;
            glyph.mProgress += step;
            if(glyph.mProgress >= 0 && glyph.mProgress <= 3)
            {
                glyph.mAlpha = static_cast<float>(glyph.mProgress) / 4.0f;
                if(!anyAppearing)
                {
                    anyAppearing = true;
                    mFlow.mTickAccumulator += 1.0f;
                    if(mFlow.mTickAccumulator >= interval && !mSilence)
                    {
                        mFlow.mTickAccumulator = std::fmod(mFlow.mTickAccumulator, interval);
                        if(!IsFlashSuppressingTicks()) PlayVoiceTick();
                    }
                }
            }
            else if(glyph.mProgress > 3)
            {
                glyph.mAlpha = 1.0f;
            }
        }
    if(!anyAppearing) mFlow.mTextComplete = true;
}

void WorldDialogue::PlayVoiceTick()
{
    mVoiceTicksPlayed++;
    PlaySound(GetCurrentVoice());
}
