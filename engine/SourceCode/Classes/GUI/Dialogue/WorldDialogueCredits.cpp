// The credits roll of the world dialogue box: a darkened canvas over a
// background, with timed entries that fade in, hold and fade out, until the
// roll's length is reached or the player presses Escape.
#include "Classes/GUI/Dialogue/CreditsPack.h"
#include "Classes/GUI/Dialogue/WorldDialogue.h"

#include "Classes/Root/ObjectKind.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/OptionsManager.h"

#include <algorithm>
#include <cstring>

// ---- One entry ----------------------------------------------------------------------------------
void CreditsPack::Initialize() { *this = {}; }

// Serves as the deleter of the unique_ptr entries in mCreditsPacks, hence the void pointer. Delete
// runs on the entry before its memory is freed.
void CreditsPack::DeleteThis(void* pack)
{
    if(!pack) return;
    static_cast<CreditsPack*>(pack)->Delete();
    delete static_cast<CreditsPack*>(pack);
}

void CreditsPack::SetText(const char* text)
{
    // Emptied first, so a null text leaves the entry blank instead of keeping its earlier text.
    mText[0] = '\0';
    if(!text) return;
    strncpy(mText, text, cxTextLength - 1);
    // strncpy writes no terminator when the text has cxTextLength - 1 characters or more, so the
    // last byte is set by hand and a longer text is cut.
    mText[cxTextLength - 1] = '\0';
}

void CreditsPack::SetModeFades(int fadeIn, int hold, int fadeOut)
{
    mMode = cxModeFading;
    mFadeIn = fadeIn;
    mHold = hold;
    mFadeOut = fadeOut;
}

void CreditsPack::SetModeScroll(float speed)
{
    mMode = cxModeScrolling;
    mScrollSpeed = speed;
}

bool CreditsPack::IsComplete(int time) const
{
    if(mMode != cxModeFading) return true;
    // Summed in 64 bits, because durations near the int limit would overflow. With a start offset
    // of -120 and 30, 60 and 30 ticks, the entry is complete from time 241 on, where 120 < 241 -
    // 120.
    return static_cast<int64_t>(mFadeIn) + mHold + mFadeOut < static_cast<int64_t>(time) + mStartOffset;
}

float CreditsPack::ComputeAlpha(int time) const
{
    // The offset is the negated start tick, so e counts ticks since the entry's start and stays
    // below 1 while it waits. With 30, 60 and 30 ticks, e from 1 to 29 fades in, 30 to 89 holds at
    // 1, and 90 onwards fades out.
    const int e = time + mStartOffset;
    if(e < 1 || mMode != cxModeFading) return 0.0f;
    if(e < mFadeIn) return EasingFunction::QuadraticIn(static_cast<float>(e), static_cast<float>(mFadeIn));
    if(e < mFadeIn + mHold) return 1.0f;
    return 1.0f - EasingFunction::QuadraticOut(static_cast<float>(e - mFadeIn - mHold), static_cast<float>(mFadeOut));
}

void CreditsPack::Render(int time) const
{
    const int e = time + mStartOffset;
    if(e < 1 || mMode != cxModeFading) return;
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, ComputeAlpha(time));
    if(rFont) rFont->DrawText(mX, mY, mFlags, mScale, mText);
    if(rImage) rImage->Draw(mX, mY);
    QuillmossColor::ClearMixer();
}

// ---- The roll ------------------------------------------------------------------------------------
void WorldDialogue::ActivateCreditsMode()
{
    mCreditsMode = true;
    // The timer and the entries start afresh, but mCreditsLength keeps its earlier value, so each
    // roll has to set its own length.
    mCreditsTimer = 0;
    mCreditsPacks.clear();
}

void WorldDialogue::DeactivateCreditsMode()
{
    mCreditsMode = false;
    mCreditsPacks.clear();
}

void WorldDialogue::SetCreditsBackground(const char* path)
{
    DataLibrary* library = DataLibrary::Fetch();
    rCreditsBackground = path && library ? library->GetBitmap(path) : nullptr;
}

CreditsPack* WorldDialogue::CreateCreditsPack()
{
    if(!mCreditsMode) return nullptr;
    // The list owns the entry. The library and the caller get only the raw pointer, which is valid
    // until UpdateCredits erases the entry or the mode is switched on or off.
    auto pack = std::unique_ptr<CreditsPack, void (*)(void*)>(new CreditsPack(), &CreditsPack::DeleteThis);
    pack->Initialize();
    CreditsPack* made = pack.get();
    mCreditsPacks.push_back(std::move(pack));
    // Making the entry the active object is what lets the WD_SetCreditsProperty rows that follow
    // reach it.
    if(DataLibrary* library = DataLibrary::Fetch()) library->PushActiveEntity(static_cast<void*>(made));
    return made;
}

CreditsPack* WorldDialogue::FindCreditsPack(const void* address) const
{
    if(!address || !mCreditsMode) return nullptr;
    // Compares addresses without reading through the given pointer, so an active object of another
    // kind simply yields null.
    for(const auto& pack : mCreditsPacks)
        if(pack.get() == address) return pack.get();
    return nullptr;
}

void WorldDialogue::EndCredits(bool fadeMusic)
{
    mVisibility = 0;
    DeactivateCreditsMode();
    Wipe();
    if(fadeMusic)
        if(AudioManager* audio = AudioManager::Fetch()) audio->FadeMusic(60);
    ClearDialogueLockout();
}

void WorldDialogue::UpdateCredits()
{
    ControlManager* controls = ControlManager::Fetch();
    if(controls && controls->IsFirstPress("Escape"))
    {
        EndCredits(true);
        // EndCredits has emptied the entry list and left the mode, so nothing further may run for
        // this tick.
        return;
    }
    mCreditsTimer++;
    if(mCreditsTimer >= mCreditsLength)
    {
        EndCredits(false);
        return;
    }
    for(auto& pack : mCreditsPacks) pack->Update();
    const int time = mCreditsTimer;
    // Erasing destroys the entries through DeleteThis. They are tested against the timer already
    // advanced above, the same value the next render uses.
    mCreditsPacks.erase(std::remove_if(mCreditsPacks.begin(), mCreditsPacks.end(),
                                       [time](const auto& pack) { return pack->IsComplete(time); }),
                        mCreditsPacks.end());
}

float WorldDialogue::ComputeCreditsAlpha() const
{
    float alpha = 1.0f;
    // The canvas stays clear up to tick 15, reaches 0.5 at tick 30 and is full from 45. In a roll
    // of 600 ticks it starts to fall after 570 and is at 0.5 by 585. The fade-in is tested first,
    // so it wins where a short roll makes the two overlap.
    if(mCreditsTimer <= 44) alpha = static_cast<float>(mCreditsTimer - 15) / 30.0f;
    else if(mCreditsTimer >= mCreditsLength - 30) alpha = static_cast<float>(mCreditsLength - mCreditsTimer) / 30.0f;
    // Ticks below 15 give a negative value, which the clamp turns into 0.
    return std::clamp(alpha, 0.0f, 1.0f);
}

void WorldDialogue::RenderCredits()
{
    const float alpha = ComputeCreditsAlpha();
    AmberBitmap::DrawFullColor(QuillmossColor(0.0f, 0.0f, 0.0f, alpha * 0.75f));
    if(rCreditsBackground)
    {
        OptionsManager* options = OptionsManager::Fetch();
        const float scale = options && options->GetOptionB("LowResAdventureMode") ? 2.0f : 0.5f;
        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        rCreditsBackground->DrawScaled(0.0f, 0.0f, scale, scale);
        QuillmossColor::ClearMixer();
    }
    // Entries carry their own alpha from ComputeAlpha, so the canvas fade above does not dim them.
    for(const auto& pack : mCreditsPacks) pack->Render(mCreditsTimer);
}
