// Drawing the word-card battle: enemies with their health and attack bars,
// the hand, the sentence, the buttons, the ace card, the breakdown of the
// last action, hearts and shields, the piles, the shuffle clock, the
// floating texts and the victory or defeat letters.
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "Classes/World/TextLevel/WordCombat/WordCombatDrawing.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Macros/EasingFunction.h"
#include "Managers/System/Draw2D.h"

#include <algorithm>
#include <cmath>

using wordcombatdraw::DrawCentred;
using wordcombatdraw::DrawStretched;

namespace
{
// Draws an image only where it is opaque into the stencil with the value,
// with or without its colour.
void WriteStencil(AmberBitmap* image, float left, float top, bool withColour)
{
    gfx::BeginMask(5, withColour);
    image->Draw(left, top);
    // A mask drawn without colour leaves colour writing off, and without this line whatever is
    // drawn next would stay invisible.
    gfx::SetColourWrite(true);
}

// Fills the rectangle in a colour where the stencil holds 5, then leaves
// the stencil test off.
void FillOverStencil(float left, float top, float right, float bottom, float shade, float alpha)
{
    // The 5 must match the value WriteStencil marks with; change both together.
    gfx::UseMask(5);
    AmberBitmap::DrawRectFill(left, top, right, bottom, QuillmossColor::MapRGBAF(shade, shade, shade, alpha));
    gfx::EndMask();
}

// Accepts null, so the callers can hand over any picture without checking it themselves.
void DrawImage(AmberBitmap* image)
{
    if(image) image->Draw();
}
}

// Later calls paint over earlier ones, so the order of the calls is the layering. The enemies are
// drawn before the shake is applied and the end letters after it is undone, so both stand still
// while everything in between moves.
void WordCombat::Render()
{
    float fade = 1.0f;
    // On victory the screen holds until tick 65 and then fades over 45 ticks: at 83 the fade is 1
    // - 18/45 = 0.6. On defeat it fades from the start over 110 ticks, so tick 55 gives 0.5.
    if(mBattle.mState == RESOLUTION_VICTORY && mBattle.mStateTimer > 65)
        fade = 1.0f - (mBattle.mStateTimer - 65) / 45.0f;
    if(mBattle.mState == RESOLUTION_DEFEAT && mBattle.mStateTimer > 0) fade = 1.0f - mBattle.mStateTimer / 110.0f;
    // Past tick 110 both formulas turn negative, and a negative alpha must not reach the drawing
    // calls.
    fade = std::max(fade, 0.0f);
    AmberBitmap::DrawFullBlack(0.85f * fade);
    // The first 60 ticks bring the screen in, with tick 30 at half strength. The enemies are
    // handed fadeIn alone, while the rest gets alpha, which also carries the fade at the end of
    // the battle.
    const float fadeIn = std::min(mBattle.mRunningTicks / 60.0f, 1.0f);
    const float alpha = fadeIn * fade;

    RenderEnemies(fadeIn);
    // Called again before each group that needs plain white, because the cards and texts drawn in
    // between may leave another mixer colour behind.
    auto white = [alpha]() { QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha); };
    white();
    const float shakeX = mField->GetShakeX();
    const float shakeY = mField->GetShakeY();
    gfx::Translate(shakeX, shakeY, 0.0f);

    DrawImage(mRes.rStaticWordDivider);

    // Hand: highlights under the cards, cards that cannot go anywhere dimmed.
    for(int i = 0; i < mHand->GetListSize(); i++) static_cast<WordCard*>(mHand->GetElementBySlot(i))->RenderHighlight();
    // The cards get a pass of their own, so that no card's highlight can lie over a neighbour
    // drawn before it.
    for(int i = 0; i < mHand->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mHand->GetElementBySlot(i));
        const bool dim = card->GetHighlightFlag() == 0 || card->GetHighlightFlag() == 1;
        card->Render(dim, false, dim ? alpha * 0.5f : alpha);
    }

    // Act button with the preview.
    white();
    // With the action slot empty there is no button at all. The preview is only read here, and it
    // is written for attack and defend cards when it is at least 1.
    if(WordCard* action = mBattle.rSentence[cxActionSlot])
    {
        if(mRes.rBtnAct) mRes.rBtnAct->Draw(mActBtn.mLft, mActBtn.mTop);
        if(mRes.rFontCards && mBattle.mPreviewPower >= 1)
        {
            if(action->GetEffectType() == WORDCARD_EFFECT_ATTACK)
                mRes.rFontCards->DrawTextArgs(mActBtn.mXCenter, mActBtn.mTop - 22.0f, 8, 1.0f, "Damage: %i",
                                              mBattle.mPreviewPower);
            else if(action->GetEffectType() == WORDCARD_EFFECT_DEFEND)
                mRes.rFontCards->DrawTextArgs(mActBtn.mXCenter, mActBtn.mTop - 22.0f, 8, 1.0f, "Shields: %i",
                                              mBattle.mPreviewPower);
        }
    }

    // Ace: ready, or the clock of its recharge.
    white();
    // The pie grows with the timer: at half of cxAceReady it covers half the circle, and once the
    // timer is full the ready picture takes its place. Without an ace card the pie stays a full
    // disc.
    if(mBattle.mAceCard && mBattle.mAceTimer >= cxAceReady) DrawImage(mRes.rBtnAce);
    else
        wordcombatdraw::DrawPie(95.0f, 718.0f, 32.0f,
                                mBattle.mAceCard ? mBattle.mAceTimer / static_cast<float>(cxAceReady) : 1.0f);
    if(mBattle.mAceCard) mBattle.mAceCard->Render(false, false, alpha);

    white();
    if(mDeckLowCounter > 0 && mRes.rBtnShuffleHighlight)
    {
        // A counter of 30 gives full size and 15 half size. The transform moves to the button's
        // centre before it turns and scales, and the picture is drawn centred on (0, 0), so it
        // spins about its own middle; a cycle timer of 15 is a quarter turn.
        const float scale = mDeckLowCounter / 30.0f;
        gfx::PushTransform();
        gfx::Translate(mShuffleBtn.mXCenter, mShuffleBtn.mYCenter, 0.0f);
        gfx::Rotate(mCycleTimer / 60.0f * 360.0f, 0.0f, 0.0f, 1.0f);
        gfx::Scale(scale, scale, 1.0f);
        DrawCentred(mRes.rBtnShuffleHighlight, 0.0f, 0.0f);
        gfx::PopTransform();
    }

    // Buttons.
    const bool canDraw = mDrawPile->GetListSize() > 0;
    // Turn mode keeps the shuffle button on screen and adds the draw button while the pile has
    // cards and the hand has room. Outside it just one of the two is shown: draw when there are
    // cards and automatic drawing is off, otherwise shuffle.
    if(mIsTurnMode)
    {
        if(canDraw && mHand->GetListSize() < mBattle.mHandLimit)
        {
            DrawImage(mRes.rBtnDraw);
            if(mBattle.mFreeDraws > 0 && mRes.rFontCards)
                mRes.rFontCards->DrawTextArgs(mDrawBtn.mRgt, mDrawBtn.mTop - 25.0f, 32, 1.0f, "Free Draws: %i",
                                              mBattle.mFreeDraws);
        }
        DrawImage(mRes.rBtnShuffle);
    }
    else if(canDraw && !mAutoDraw)
    {
        DrawImage(mRes.rBtnDraw);
    }
    else
    {
        DrawImage(mRes.rBtnShuffle);
    }
    DrawImage(mRes.rBtnSurrender);
    if(mBattle.mPotions > 0)
    {
        DrawImage(mRes.rBtnPotion);
        if(mRes.rFontCards)
        {
            QuillmossColor::SetMixer(0.4f, 0.8f, 1.0f, alpha);
            mRes.rFontCards->DrawTextArgs(205.0f, 720.0f, 24, 1.0f, "%i", mBattle.mPotions);
        }
    }

    // Sentence; a selected element blinks black.
    for(int slot = 0; slot < cxSentenceSlots; slot++)
    {
        if(!mBattle.rSentence[slot]) continue;
        // Needs selection mode 2; blink counts above 7 show the element in its normal look.
        const bool black = mBattle.mSelectionMode == 2 && slot == mBattle.mSelectedSlot && mBattle.mSlotBlink <= 7;
        mBattle.rSentence[slot]->Render(false, black, alpha);
    }

    // Breakdown lines slide in one after the other.
    white();
    if(mRes.rFontCards)
    {
        for(int k = 0; k < mBreakdownList->GetListSize(); k++)
        {
            auto* line = static_cast<SentencePack*>(mBreakdownList->GetElementBySlot(k));
            // Starts the line fully beyond the left edge, with 30 for the icon's column: a text
            // 170 wide starts at -200 and comes to rest at 10.
            const float start = -(mRes.rFontCards->GetTextWidth(line->mText) + 30.0f);
            const float eased =
                EasingFunction::QuadraticInOut(static_cast<float>(mBattle.mBreakdownTimer - 15 * k), 10.0f);
            const float x = start + (10.0f - start) * eased;
            const float y = 10.0f + 20.0f * k;
            // The icon can be null, as GroupIcon answers for a card with several elements; the
            // text keeps its indent, so the lines stay aligned.
            if(line->rIcon) line->rIcon->DrawScaled(x, y, 0.2f, 0.2f);
            mRes.rFontCards->DrawText(x + 30.0f, y, 0, 1.0f, line->mText);
        }
    }

    RenderUIObjects(alpha);

    for(int i = 0; i < mDrawPile->GetListSize(); i++)
        static_cast<WordCard*>(mDrawPile->GetElementBySlot(i))->RenderNoText(true, false, alpha);
    for(int i = 0; i < mDiscardPile->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mDiscardPile->GetElementBySlot(i));
        // Unlike the draw pile, where each card is drawn, a discarded card is shown only while it
        // travels and disappears once it has settled.
        if(card->IsMoving()) card->RenderNoText(true, false, alpha);
    }

    if(mBattle.mIsShuffling)
    {
        white();
        // The maximum of at least 1 guards the division when the shuffle's length is 0.
        wordcombatdraw::DrawPie(683.0f, 593.0f, 64.0f,
                                mBattle.mShuffleTimer / static_cast<float>(std::max(mBattle.mShuffleTimerMax, 1)));
        if(mRes.rFontHeader) mRes.rFontHeader->DrawText(683.0f, 593.0f, 8, 1.0f, "Shuffling!");
    }

    for(int i = 0; i < mIndicatorList->GetListSize(); i++)
        static_cast<IndicatorPack*>(mIndicatorList->GetElementBySlot(i))->Render();

    // The shake is undone by the opposite translation and not by a push and pop, so everything
    // drawn in between must leave the transform as it found it.
    gfx::Translate(-shakeX, -shakeY, 0.0f);
    QuillmossColor::ClearMixer();
    RenderOutOverlays();
    QuillmossColor::ClearMixer();
}

void WordCombat::RenderEnemies(float alpha)
{
    AmberLinkedList* enemies = mField->GetEnemyList();
    const int count = std::min(enemies->GetListSize(), 5);
    // The number of enemies picks the row of positions: three enemies use row 2 and its first
    // three columns. An empty list would give -1, so the row is clamped to 0, and the loop then
    // does not run.
    const int row = std::clamp(enemies->GetListSize() - 1, 0, 4);
    for(int k = 0; k < count; k++)
    {
        auto* enemy = static_cast<CombatEnemyPack*>(enemies->GetElementBySlot(k));
        AmberBitmap* image = enemy->rImage;
        // Without an image there is no width to place the bars by, so they are left out too.
        if(!image) continue;
        const float w = static_cast<float>(image->GetWidth());
        const float h = static_cast<float>(image->GetHeight());
        const float left = cxEnemyPositions[row][k] - w / 2.0f;
        const float top = 250.0f - h / 2.0f;

        // The dying enemy flashes white, then fades out in black.
        const int death = mField->GetDeathTimer();
        if(mField->IsEnemyDying() && k == mField->GetDyingIndex() && death > 20)
        {
            if(death > 30)
            {
                QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
                WriteStencil(image, left, top, true);
                FillOverStencil(left, top, left + w, top + h, 1.0f,
                                1.0f - EasingFunction::QuadraticOut(static_cast<float>(death - 30), 10.0f));
            }
            else
            {
                // Drawn without colour just to mark its opaque pixels, so that the black fill
                // takes the enemy's outline and not its whole rectangle.
                WriteStencil(image, left, top, false);
                FillOverStencil(left, top, left + w, top + h, 0.0f,
                                EasingFunction::QuadraticInOut(static_cast<float>(death - 20), 10.0f));
            }
            // The marks would outlast this enemy, and a later fill could then colour pixels that
            // belong to it.
            gfx::ClearMask();
        }

        // Makes a struck enemy blink together with its bars: of the 30 ticks StrikeWithSentence
        // sets, the values 30, 24 to 20, 14 to 10 and 4 to 1 are skipped.
        if(enemy->mHitTimer > 0 && enemy->mHitTimer % 10 <= 4) continue;

        QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
        if(enemy->mChosenAttack >= 0 && enemy->mCountdown <= 0 && enemy->mWindUpTimer >= enemy->mWindUpLength - 20)
        {
            // Warns of the coming attack with two black flashes in the last 20 ticks of the
            // wind-up. With a length of 60, they fall on ticks 44 to 48 and 52 to 56.
            const float f = (enemy->mWindUpTimer - enemy->mWindUpLength + 20) / 20.0f;
            if((f >= 0.2f && f <= 0.4f) || (f >= 0.6f && f <= 0.8f)) QuillmossColor::cxBlack.SetAsMixerAlpha(alpha);
        }
        image->Draw(left, top);
        // Back to white, or the bars would take on the black of the flash.
        QuillmossColor::cxWhite.SetAsMixerAlpha(alpha);

        if(enemy->mHPMax > 0 && mRes.rHealthBarFrame && mRes.rHealthBarFill)
        {
            const float frameX = left - mRes.rHealthBarFrame->GetWidth() / 2.0f + 188.0f;
            mRes.rHealthBarFrame->Draw(frameX, 15.0f);
            // The bar follows mShownFraction while the text prints mHP. A hit changes mHP at once
            // but sets only a target for the bar, so the two can differ for a while.
            const float shown = std::clamp(enemy->mShownFraction, 0.0f, 1.0f);
            const float fillW = static_cast<float>(mRes.rHealthBarFill->GetWidth());
            const float fillH = static_cast<float>(mRes.rHealthBarFill->GetHeight());
            // Width and texture are cut by the same fraction, so the picture is cropped from the
            // right and not squeezed: at 0.5 a fill 100 wide shows its left 50.
            DrawStretched(mRes.rHealthBarFill, frameX + 3.0f, 18.0f, frameX + 3.0f + fillW * shown, 18.0f + fillH, 0.0f,
                          shown);
            if(mRes.rFontCards)
                mRes.rFontCards->DrawTextArgs(frameX + 80.0f, 3.0f, 8, 1.0f, "%i/%i", enemy->mHP, enemy->mHPMax);
        }
        if(mRes.rAttackBarFrame && mRes.rAttackBarFill)
        {
            mRes.rAttackBarFrame->Draw(left + 300.0f, 60.0f);
            const float progress = std::clamp(enemy->mProgress, 0.0f, 1.0f);
            if(progress > 0.0f)
            {
                const float barH = static_cast<float>(mRes.rAttackBarFill->GetHeight());
                const float barW = static_cast<float>(mRes.rAttackBarFill->GetWidth());
                // The bottom edge is fixed and the top rises with the progress: at 0.25 a bar 200
                // high starts at 63 + 200 - 50 = 213 and shows the lowest quarter of its texture.
                DrawStretched(mRes.rAttackBarFill, left + 303.0f, 63.0f + barH - barH * progress, left + 303.0f + barW,
                              63.0f + barH, 0.0f, 1.0f, 1.0f - progress, 1.0f);
            }
        }
    }
    QuillmossColor::cxWhite.SetAsMixerAlpha(alpha);
}

void WordCombat::RenderUIObjects(float alpha)
{
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    AmberLinkedList* falling = mField->GetFallingList();
    for(int i = 0; i < falling->GetListSize(); i++)
    {
        auto* object = static_cast<PlayerUIObject*>(falling->GetElementBySlot(i));
        DrawCentred(object->rImage, object->mX, object->mY);
    }
    AmberLinkedList* shields = mField->GetShieldList();
    for(int i = 0; i < shields->GetListSize(); i++)
    {
        auto* shield = static_cast<PlayerUIObject*>(shields->GetElementBySlot(i));
        DrawCentred(shield->rImage, shield->mX, shield->mY);
    }
    // A second pass over the shields, so that the orbiting marks lie above all of them, neighbours
    // included.
    for(int i = 0; i < shields->GetListSize(); i++)
    {
        auto* shield = static_cast<PlayerUIObject*>(shields->GetElementBySlot(i));
        // The marks turn by about 2 degrees per unit of age, a full circle in 180, starting from
        // 15 degrees.
        float angle = shield->mAge * 0.034906f + 0.261795f;
        for(int bit = 0; bit < 6; bit++)
        {
            if(!(shield->mElements & (1u << bit))) continue;
            mElementColors[bit].SetAsMixerAlpha(alpha);
            DrawCentred(mRes.rBarShieldOrbit, shield->mX + std::cos(angle) * 20.0f,
                        shield->mY + std::sin(angle) * 20.0f);
            // Advances only for a bit that is set, so the marks stay 15 degrees apart without
            // gaps: at age 0, bits 0 and 3 stand at 15 and 30 degrees.
            angle += 0.261795f;
        }
    }

    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    AmberLinkedList* hearts = mField->GetHeartList();
    // An odd number of hit points leaves the last heart half full: with 5 points and three hearts,
    // two are drawn whole and the third as a half.
    const bool halfLast = mField->GetHP() % 2 != 0;
    for(int i = 0; i < hearts->GetListSize(); i++)
    {
        auto* heart = static_cast<PlayerUIObject*>(hearts->GetElementBySlot(i));
        if(!heart->rImage) continue;
        if(halfLast && i == hearts->GetListSize() - 1)
        {
            const float w = static_cast<float>(heart->rImage->GetWidth());
            const float h = static_cast<float>(heart->rImage->GetHeight());
            // The left half of the texture goes onto the left half of the heart's rectangle, so
            // the half heart keeps its place and proportions.
            DrawStretched(heart->rImage, heart->mX - w / 2.0f, heart->mY - h / 2.0f, heart->mX, heart->mY + h / 2.0f,
                          0.0f, 0.5f);
            continue;
        }
        DrawCentred(heart->rImage, heart->mX, heart->mY);
    }
}

void WordCombat::RenderOutOverlays()
{
    if(mBattle.mState != RESOLUTION_VICTORY && mBattle.mState != RESOLUTION_DEFEAT) return;
    if(!mRes.rFontHeader) return;
    const bool victory = mBattle.mState == RESOLUTION_VICTORY;
    const char* letters = victory ? "VICTORY!" : "DEFEAT!";
    float x = victory ? 351.0f : 361.0f;
    const float y = 250.0f;
    const float shownAt = mBattle.mStateTimer / 35.0f;
    float alpha = 1.0f;
    // The letters keep full strength until tick 65 and are gone at 110. They use this alpha and
    // not the one Render computes, so on defeat they stay bright while the screen behind them is
    // already fading.
    if(mBattle.mStateTimer > 65) alpha = std::max(1.0f - (mBattle.mStateTimer - 65) / 45.0f, 0.0f);
    QuillmossColor::SetMixer(1.0f, 1.0f, 1.0f, alpha);
    for(int i = 0; letters[i]; i++)
    {
        // Letter i appears once the timer passes 35 x (0.30 + 0.08 x i): the first at tick 11, the
        // last of VICTORY! at tick 31. The thresholds rise with i, so the first hidden letter ends
        // the loop.
        if(shownAt <= 0.30f + 0.08f * i) break;
        // The font answers the advance at scale 1.
        x += mRes.rFontHeader->DrawLetter(x, y, 0, 4.0f, letters[i], letters[i + 1]) * 4.0f;
    }
}
