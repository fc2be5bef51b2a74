// Damage popups: when combat asks for one, the character pane shows the
// struck actor blinking with its damage rising over it; a killed actor then
// flashes white and fades out as a black silhouette. Popups play one after
// another, and turns wait until the queue is empty.
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"

#include "Classes/Entities/Actor/Actor.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/Draw2D.h"

namespace
{
constexpr int kHitTicks = 35; // a popup that kills nothing ends here
constexpr int kWhiteEnd = 50; // killed: white flash from 35 to 49
constexpr int kFadeEnd = 80;  // killed: silhouette fades from 50 to 79
constexpr int kKilledTicks = 85;

void PlaySound(const char* name)
{
    if(AudioManager* audio = AudioManager::Fetch()) audio->PlaySound(name);
}

// The image drawn a second time over its own stencil shape, in one colour.
void DrawStencilled(AmberBitmap* image, float x, float y, bool showFirst, const QuillmossColor& colour)
{
    gfx::BeginMask(2, showFirst);
    gfx::SetDepthWrite(showFirst);
    // Only the picture's own pixels take the mark, not its clear corners.
    gfx::SetAlphaTest(true);
    gfx::SetAlphaCut(0.1f);
    image->Draw(x, y);
    gfx::SetAlphaTest(false);
    gfx::SetDepthWrite(true);
    gfx::UseMask(2);
    gfx::SetTexturing(false);
    colour.SetAsMixer();
    image->Draw(x, y);
    gfx::SetTexturing(true);
    gfx::EndMask();
    QuillmossColor::ClearMixer();
}
} // namespace

void DamageAnimPack::Clear()
{
    mKilled = false;
    mTick = 0;
    mFirstValue = -1;
    mSecondValue = -1;
    mActorID = 0;
    rImage = nullptr;
}

void BrackenholdLevel::BeginDamageAnimation(Actor* actor, int first, int second)
{
    if(!actor || !xAnimateDamage) return;
    mDamage.mIsAnimating = true;
    auto* pack = new DamageAnimPack();
    pack->Clear();
    pack->mFirstValue = first;
    pack->mSecondValue = second;
    pack->mActorID = actor->GetID();
    pack->rImage = actor->GetActiveImage();
    // An actor that lives on through a knockout only falls: no death part.
    const CombatStats& stats = actor->GetStatistics();
    pack->mKilled = !actor->PersistsThroughKnockout() && (stats.mHealth <= 0 || stats.mWillPower <= 0);
    mDamage.mQueue->AddElementAsTail("X", pack, [](void* p) { delete static_cast<DamageAnimPack*>(p); });
}

void BrackenholdLevel::UpdateDamageAnimation()
{
    auto* pack = static_cast<DamageAnimPack*>(mDamage.mQueue->GetHead());
    if(!pack)
    {
        mDamage.mIsAnimating = false;
        return;
    }
    if(pack->mTick == 0)
        PlaySound(pack->mFirstValue > 0 || pack->mSecondValue > 0 ? "Combat|AttackHit" : "Combat|AttackMiss");
    pack->mTick++;
    if(pack->mTick < kHitTicks) return;

    bool remove = false;
    if(pack->mKilled)
    {
        if(pack->mTick == kHitTicks) PlaySound("Combat|MonsterDie");
        remove = pack->mTick >= kKilledTicks;
    }
    else remove = true;
    if(!remove) return;
    mDamage.mQueue->DeleteHead();
    mDamage.mIsAnimating = mDamage.mQueue->GetListSize() > 0;
}

void BrackenholdLevel::RenderDamageAnimation()
{
    auto* pack = static_cast<DamageAnimPack*>(mDamage.mQueue->GetHead());
    if(!pack || !pack->rImage) return;
    const float w = mLayout.mCharacterPane.mW, h = mLayout.mCharacterPane.mH, b = mLayout.mCharacterPane.mBorder;
    const int tick = pack->mTick;
    const bool hit = pack->mFirstValue > 0 || pack->mSecondValue > 0;

    // A hit blinks the picture for its first fifteen ticks.
    const bool blinkOff = tick <= 14 && tick % 4 <= 1 && hit;
    if(!blinkOff)
    {
        const float tw = static_cast<float>(pack->rImage->GetTrueWidthSafe());
        const float th = static_cast<float>(pack->rImage->GetTrueHeightSafe());
        const float sx = (w - 2.0f * b) / tw, sy = (h - 100.0f - 2.0f * b) / th;
        if(sx != 0.0f && sy != 0.0f)
        {
            const float scale = sx < sy ? sx : sy;
            gfx::Translate(w * 0.5f, (h - 100.0f) / 2.0f, 0.0f);
            gfx::Scale(scale, scale, 1.0f);
            SubRenderDamageAnimation(-tw / 2.0f, -th / 2.0f + 25.0f);
            gfx::Scale(1.0f / scale, 1.0f / scale, 1.0f);
            gfx::Translate(-w * 0.5f, -(h - 100.0f) / 2.0f, 0.0f);
        }
    }

    if(tick >= kHitTicks) return;
    DataLibrary* library = DataLibrary::Fetch();
    AmberFont* font = library ? library->GetFont("Classic Level Damage") : nullptr;
    if(!font) return;
    const float scale = 3.0f;
    const float rise =
        EasingFunction::QuadraticInOut(static_cast<float>(tick), static_cast<float>(kHitTicks)) * 60.0f + 130.0f;
    const float y = h * 0.5f - rise;
    // Numbers are this engine's own text: formatted here, drawn as text.
    auto draw = [&](const std::string& text, float dx, const QuillmossColor& colour) {
        const float tw = static_cast<float>(font->GetTextWidth(text.c_str()));
        colour.SetAsMixer();
        font->DrawText(w * 0.5f - tw * 0.5f * scale + dx, y, 0, scale, text.c_str());
    };
    const int first = pack->mFirstValue, second = pack->mSecondValue;
    if(first == 0 && second < 0) draw("Miss!", 0.0f, QuillmossColor(0.5f, 0.5f, 0.5f, 1.0f));
    else if(first >= 0 || second != 0)
    {
        if(first > 0) draw(std::to_string(first), second > 0 ? -rise : 0.0f, QuillmossColor(1.0f, 0.0f, 0.0f, 1.0f));
        if(second > 0) draw(std::to_string(second), first > 0 ? rise : 0.0f, QuillmossColor(0.8f, 0.1f, 1.0f, 1.0f));
    }
    else draw("Resist!", 0.0f, QuillmossColor(1.0f, 0.4f, 0.9f, 1.0f));
    QuillmossColor::ClearMixer();
}

void BrackenholdLevel::SubRenderDamageAnimation(float x, float y)
{
    auto* pack = static_cast<DamageAnimPack*>(mDamage.mQueue->GetHead());
    if(!pack || !pack->rImage) return;
    const int tick = pack->mTick;
    if(!pack->mKilled || tick < kHitTicks) pack->rImage->Draw(x, y);
    else if(tick < kWhiteEnd)
        DrawStencilled(pack->rImage, x, y, true,
                       QuillmossColor(1.0f, 1.0f, 1.0f,
                                      EasingFunction::QuadraticOut(static_cast<float>(tick - kHitTicks), 15.0f)));
    else if(tick < kFadeEnd)
        DrawStencilled(
            pack->rImage, x, y, false,
            QuillmossColor(0.0f, 0.0f, 0.0f,
                           1.0f - EasingFunction::QuadraticInOut(static_cast<float>(tick - kWhiteEnd), 30.0f)));
}
