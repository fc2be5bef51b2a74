// One tick of the word-card battle: the screen shake, the counters, hearts
// and shields, the breakdown, healing, indicators, the battle's state, the
// enemies, shuffling, the ace card, drawing in active mode and the player's
// clicks on buttons and cards.
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Utilities.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{
// Seconds per quarter of the draw meter in active mode, by hand size.
float SecondsPerQuarter(int handSize)
{
    static const float kSeconds[9] = {0.5f, 1.0f, 1.5f, 2.2f, 3.6f, 5.0f, 9.0f, 12.0f, 15.0f};
    return kSeconds[std::clamp(handSize, 0, 8)];
}
}

// ---- Time and indicators of the enemies' time -----------------------------------------------------
void WordCombat::AddPendingTime(int ticks)
{
    mPendingEnemyTime += ticks;
    CreateEnemyProgressIndicator(ticks);
}

void WordCombat::CreateEnemyProgressIndicator(int amount)
{
    if(amount == 0 || !mResourcesReady) return;
    CombatEnemyPack* enemy = FirstEnemy();
    if(!enemy) return;
    SetMemoryData(__FILE__, __LINE__);
    auto* pack = reinterpret_cast<IndicatorPack*>(quilmemoryalloc(sizeof(IndicatorPack)));
    if(!pack) return;
    pack->Initialize();
    const int row = std::clamp(mField->GetEnemyCount() - 1, 0, 4);
    const float width = enemy->rImage ? static_cast<float>(enemy->rImage->GetWidth()) : 0.0f;
    const float barHeight = static_cast<float>(mRes.rAttackBarFill->GetHeight());
    float x = cxEnemyPositions[row][0] - width / 2.0f + 300.0f + 35.0f;
    const float y = 63.0f + barHeight - barHeight * enemy->mProgress + 5.0f - 22.0f;
    char text[32];
    if(amount > 0)
    {
        pack->SetColor(1.0f, 0.2f, 0.2f, 1.0f);
        snprintf(text, sizeof(text), "+%i", amount);
    }
    else
    {
        pack->SetColor(0.2f, 1.0f, 0.2f, 1.0f);
        snprintf(text, sizeof(text), "%i", amount);
        x += 40.0f;
    }
    pack->SetString(text);
    pack->SetFont(mRes.rFontCards);
    pack->SetPosition(x, y);
    pack->SetFlags(0);
    pack->SetSize(1.0f);
    pack->SetMaxTimer(85);
    pack->SetUpdateFloatFadeout(-15.0f);
    AddIndicator(pack);
}

// ---- Buttons --------------------------------------------------------------------------------------
void WordCombat::ClearSelection()
{
    mSelectedSlot = -1;
    mSlotBlink = 0;
    mSelectionMode = 0;
}

void WordCombat::ClickShuffleButton()
{
    ClearSelection();
    if(mIsTurnMode) AddPendingTime(mCostShuffle);
    BeginShuffle();
}

void WordCombat::ClickDrawButton()
{
    ClearSelection();
    if(mAutoDraw || mHand->GetListSize() >= mHandLimit || mDrawPile->GetListSize() < 1) return;
    DrawCard();
    RecomputeHighlights();
}

void WordCombat::DiscardSentence()
{
    for(WordCard*& card : rSentence)
    {
        if(!card) continue;
        card->MoveToSlide(cxDeckX, cxDiscardY);
        if(card != mAceCard) mDiscardPile->AddElementAsTail("X", card);
        card = nullptr;
    }
}

void WordCombat::ClickActButton()
{
    mBreakdownTimer = 0;
    mBreakdownList->ClearList();
    ClearSelection();
    if(!rSentence[cxActionSlot] || !FirstEnemy()) return;
    if(mIsTurnMode) AddPendingTime(mCostAct);
    ComputeActionPower(true);
    mPreviewPower = 0;
    DiscardSentence();
}

void WordCombat::ClickPotionButton()
{
    const int hitPoints = mField->GetHP();
    const int maximum = mField->GetHPMax();
    if(mPotions < 1 || hitPoints >= maximum || mHealTimer > 0)
    {
        PlaySound("Menu|Failed");
        return;
    }
    PlaySound("Combat|Heal");
    // A full row holds one heart per two hit points, the last one possibly half.
    const int missing = HeartsFor(maximum) - mField->GetHeartList()->GetListSize();
    mHealTimer = missing > 0 ? missing * 15 - 1 : 0;
    if(mIsTurnMode) AddPendingTime(mCostPotion);
    mPotions--;
    mField->SetHP(maximum, maximum);
}

// ---- Clicks on cards ------------------------------------------------------------------------------
namespace
{
WordCard* CardUnder(AmberLinkedList* list, float x, float y)
{
    for(int i = 0; i < list->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(list->GetElementBySlot(i));
        if(card->IsPointWithin(x, y)) return card;
    }
    return nullptr;
}
}

bool WordCombat::HandleUnselectedClick(float x, float y)
{
    WordCard* card = CardUnder(mHand, x, y);
    const bool fromAce = !card && mAceCard && mAceTimer >= cxAceReady && mAceCard->IsPointWithin(x, y);
    if(fromAce) card = mAceCard;
    if(card)
    {
        mNoTimeCost = false;
        if(AutoplaceCard(card))
        {
            PlaySound("Menu|ChangeHighlight");
            if(mIsTurnMode && !mNoTimeCost) AddPendingTime(mCostPlace);
            if(fromAce) mAceTimer = 0;
        }
        else
        {
            PlaySound("Menu|Failed");
        }
        RecomputeHighlights();
        return true;
    }

    for(int slot = 0; slot < cxSentenceSlots; slot++)
    {
        WordCard* placed = rSentence[slot];
        if(!placed || !placed->IsPointWithin(x, y)) continue;
        switch(placed->GetCardType())
        {
            case WORDCARD_ELEMENT:
                mSelectionMode = 2;
                mSelectedSlot = slot;
                mSlotBlink = 0;
                PlaySound("Menu|ChangeHighlight");
                return true;
            case WORDCARD_OF:
            case WORDCARD_AND:
                MoveSentenceCardToHand(slot);
                if(placed->GetCardType() == WORDCARD_OF)
                {
                    if(slot == cxOfSlot) MoveSentenceCardToHand(7);
                }
                else
                {
                    for(int lower = 0; lower < slot; lower++) MoveSentenceCardToHand(lower);
                }
                RecomputeHighlights();
                PlaySound("Menu|Select");
                return true;
            default: return true;
        }
    }
    return false;
}

void WordCombat::ReplaceSelectedWith(WordCard* card)
{
    const int slot = mSelectedSlot;
    WordCard* old = rSentence[slot];
    RemoveFromHand(card);
    rSentence[slot] = card;
    if(old) AppendToHand(old);
    SlideToSlot(card, slot);
    PositionCardsInHand();
    RecomputeHighlights();
    PlaySound("Menu|ChangeHighlight");
    mPreviewPower = ComputeActionPower(false);
    ClearSelection();
}

bool WordCombat::HandleSelectedClick(float x, float y)
{
    if(mSelectedSlot < 0 || mSelectedSlot >= cxSentenceSlots)
    {
        ClearSelection();
        return false;
    }
    if(WordCard* card = CardUnder(mHand, x, y))
    {
        if(card->GetCardType() == WORDCARD_ELEMENT)
        {
            ReplaceSelectedWith(card);
        }
        else
        {
            PlaySound("Menu|Failed");
            ClearSelection();
        }
        return true;
    }
    if(mAceCard && mAceTimer >= cxAceReady && mAceCard->GetCardType() == WORDCARD_ELEMENT &&
       mAceCard->IsPointWithin(x, y))
    {
        ReplaceSelectedWith(mAceCard);
        mAceTimer = 0;
        return true;
    }
    for(int slot = 0; slot < cxSentenceSlots; slot++)
    {
        WordCard* placed = rSentence[slot];
        if(!placed || placed->GetCardType() != WORDCARD_ELEMENT || !placed->IsPointWithin(x, y)) continue;
        if(slot == mSelectedSlot)
        {
            MoveSentenceCardToHand(slot);
            if(slot <= 4)
            {
                for(int lower = 0; lower < slot; lower++) MoveSentenceCardToHand(lower);
            }
            RecomputeHighlights();
            PlaySound("Menu|Select");
        }
        else
        {
            std::swap(rSentence[slot], rSentence[mSelectedSlot]);
            SlideToSlot(rSentence[slot], slot);
            SlideToSlot(rSentence[mSelectedSlot], mSelectedSlot);
            PlaySound("Menu|Select");
            PositionCardsInHand();
            RecomputeHighlights();
            mPreviewPower = ComputeActionPower(false);
        }
        ClearSelection();
        return true;
    }
    ClearSelection();
    PlaySound("Menu|ChangeHighlight");
    return false;
}

bool WordCombat::HandleClick(float x, float y)
{
    if(!mIsShuffling && mShuffleBtn.IsPointWithin(x, y))
    {
        PlaySound("Menu|ChangeHighlight");
        ClickShuffleButton();
        return true;
    }
    if(!mIsShuffling && mDrawBtn.IsPointWithin(x, y))
    {
        PlaySound("Menu|ChangeHighlight");
        ClickDrawButton();
        return true;
    }
    if(!mIsShuffling && mActBtn.IsPointWithin(x, y))
    {
        PlaySound("Menu|ChangeHighlight");
        ClickActButton();
        RecomputeHighlights();
        return true;
    }
    if(mSurrenderBtn.IsPointWithin(x, y))
    {
        PlaySound("Menu|ChangeHighlight");
        mField->SetHP(0, mField->GetHPMax());
        return true;
    }
    if(mPotionBtn.IsPointWithin(x, y))
    {
        ClickPotionButton();
        return true;
    }
    if(mIsShuffling) return true;
    if(mSelectionMode == 2)
        HandleSelectedClick(x, y);
    else
        HandleUnselectedClick(x, y);
    return false;
}

// ---- The tick -------------------------------------------------------------------------------------
void WordCombat::Update()
{
    // Screen shake.
    int shake = mField->GetShakeTimer();
    float shakeX = mField->GetShakeX();
    float shakeY = mField->GetShakeY();
    if(shake >= 2)
    {
        shake--;
        if(shake % 3 == 0)
        {
            shakeX = (GetRandomPercent() - 0.5f) * 30.0f;
            shakeY = (GetRandomPercent() - 0.5f) * 30.0f;
        }
    }
    if(shake < 2)
    {
        shakeX = 0.0f;
        shakeY = 0.0f;
    }
    mField->SetShake(shake, shakeX, shakeY);

    // Counters.
    if(mDrawPile->GetListSize() < 3)
        mDeckLowCounter = std::min(mDeckLowCounter + 1, 30);
    else
        mDeckLowCounter = std::max(mDeckLowCounter - 1, 0);
    mCycleTimer = (mCycleTimer + 1) % 60;
    if(mSelectionMode == 2) mSlotBlink = (mSlotBlink + 1) % 16;

    mField->UpdateUIObjects();

    if(mBreakdownList->GetListSize() > 0)
    {
        mBreakdownTimer++;
        if(mBreakdownTimer > 15 * mBreakdownList->GetListSize() + 120)
        {
            mBreakdownList->ClearList();
            mBreakdownTimer = 0;
        }
    }

    // Healing: one heart every 15 ticks, flying in from the potion.
    if(mHealTimer > 0)
    {
        mHealTimer--;
        if(mHealTimer % 15 == 0)
        {
            PlayerUIObject* heart = mField->GainHearts(1, false);
            if(heart) heart->MoveToInstant(205.0f, 720.0f);
            mField->PositionHearts();
        }
    }

    for(int i = mIndicatorList->GetListSize() - 1; i >= 0; i--)
    {
        auto* pack = static_cast<IndicatorPack*>(mIndicatorList->GetElementBySlot(i));
        pack->Update();
        if(pack->IsComplete()) mIndicatorList->RemoveElementI(i);
    }

    // The battle's state.
    if(mState == RESOLUTION_VICTORY || mState == RESOLUTION_DEFEAT)
    {
        if(mEndMusicFlag == -1)
        {
            mEndMusicFlag = 0;
            mStateTimer = 0;
            if(AudioManager* audio = AudioManager::Fetch()) audio->FadeMusic(2);
            CombatAudio::PlayMusicNoFade("Glass|BattleThemeOutro");
        }
        else
        {
            mStateTimer++;
            if(mStateTimer >= 110) mResolution = mState;
        }
        return;
    }
    if(mField->GetHP() < 1)
    {
        mStateTimer = 0;
        mState = RESOLUTION_DEFEAT;
        return;
    }
    if(mField->GetEnemyCount() < 1)
    {
        mStateTimer = 0;
        mState = RESOLUTION_VICTORY;
        return;
    }

    // Enemies: in turn mode only the pending time lets them advance.
    bool timePasses = true;
    if(mIsTurnMode)
    {
        timePasses = mPendingEnemyTime > 0;
        if(timePasses) mPendingEnemyTime--;
    }
    mField->UpdateEnemies(timePasses);

    if(mIsShuffling)
    {
        mShuffleTimer++;
        if(mShuffleTimer % 60 == 55) PlaySound("World|TakeItem");
        if(mShuffleTimer >= mShuffleTimerMax)
        {
            mIsShuffling = false;
            ShuffleDeck();
        }
    }

    // The ace card recharges while it is out of the sentence.
    bool aceInSentence = false;
    for(WordCard* card : rSentence) aceInSentence = aceInSentence || (card && card == mAceCard);
    if(mAceTimer < cxAceReady && !aceInSentence && timePasses)
    {
        mAceTimer++;
        if(mAceTimer >= cxAceReady && mAceCard)
        {
            mAceCard->MoveToInstantly(cxAceX, 1100.0f);
            mAceCard->MoveToSlide(cxAceX, cxAceY);
        }
    }
    if(mAceCard) mAceCard->Update();

    if(!mIsTurnMode)
    {
        mDrawMeter += 1.0f / (SecondsPerQuarter(mHand->GetListSize()) * 60.0f);
        mDrawMeter = std::min(mDrawMeter, mDrawMeterMax);
        if(mAutoDraw && mDrawMeter >= mDrawCost && mHand->GetListSize() < mHandLimit && mDrawPile->GetListSize() > 0)
        {
            DrawCard();
            RecomputeHighlights();
        }
    }

    for(int i = 0; i < mDeck->GetListSize(); i++) static_cast<WordCard*>(mDeck->GetElementBySlot(i))->Update();

    bool clickStoppedTime = false;
    ControlManager* controls = ControlManager::Fetch();
    if(controls && controls->IsFirstPress("MouseLft"))
    {
        float x = 0.0f, y = 0.0f, wheel = 0.0f;
        controls->GetMouseCoordsF(x, y, wheel);
        clickStoppedTime = HandleClick(x, y);
    }
    if(!clickStoppedTime) mRunningTicks++;
}
