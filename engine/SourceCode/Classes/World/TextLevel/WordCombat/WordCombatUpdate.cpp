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
    // The index is clamped, so a hand of more than eight cards uses the slowest entry, 15 seconds.
    static const float kSeconds[9] = {0.5f, 1.0f, 1.5f, 2.2f, 3.6f, 5.0f, 9.0f, 12.0f, 15.0f};
    return kSeconds[std::clamp(handSize, 0, 8)];
}
}

// ---- Time and indicators of the enemies' time -----------------------------------------------------
void WordCombat::AddPendingTime(int ticks)
{
    // The time is only added up here. In turn mode Update spends one tick of it per call, so
    // several costs in a row queue up rather than replace each other.
    mBattle.mPendingEnemyTime += ticks;
    CreateEnemyProgressIndicator(ticks);
}

// Places the text beside the first enemy's attack bar, at the height its progress has reached.
// Without an enemy there is no bar to point at and nothing is made.
void WordCombat::CreateEnemyProgressIndicator(int amount)
{
    if(amount == 0 || !mResourcesReady) return;
    CombatEnemyPack* enemy = FirstEnemy();
    if(!enemy) return;
    SetMemoryData(__FILE__, __LINE__);
    auto* pack = reinterpret_cast<IndicatorPack*>(quilmemoryalloc(sizeof(IndicatorPack)));
    if(!pack) return;
    pack->Initialize();
    // The row of the position table depends on how many enemies stand in the field: one enemy uses
    // row 0, five or more use row 4. The first enemy is column 0 of that row.
    const int row = std::clamp(mField->GetEnemyCount() - 1, 0, 4);
    const float width = enemy->rImage ? static_cast<float>(enemy->rImage->GetWidth()) : 0.0f;
    const float barHeight = static_cast<float>(mRes.rAttackBarFill->GetHeight());
    float x = cxEnemyPositions[row][0] - width / 2.0f + 300.0f + 35.0f;
    // More progress means a smaller y. With a bar 200 high and progress 0.25, y is 63 + 200 - 50 +
    // 5 - 22 = 196.
    const float y = 63.0f + barHeight - barHeight * enemy->mProgress + 5.0f - 22.0f;
    char text[32];
    // Added time is red with a written plus sign. Removed time is green, gets its minus sign from
    // the number itself and stands 40 units further right.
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
    // The negative distance makes this text sink by 15, unlike the element texts, which rise.
    pack->SetUpdateFloatFadeout(-15.0f);
    AddIndicator(pack);
}

// ---- Buttons --------------------------------------------------------------------------------------
void WordCombat::ClearSelection()
{
    // The slot and the mode are reset together, because HandleClick picks its handler by the mode
    // and HandleSelectedClick then relies on the slot.
    mBattle.mSelectedSlot = -1;
    mBattle.mSlotBlink = 0;
    mBattle.mSelectionMode = 0;
}

// This only starts the shuffle and charges its time. Update counts the shuffle timer and calls
// ShuffleDeck once it reaches its maximum.
void WordCombat::ClickShuffleButton()
{
    ClearSelection();
    if(mIsTurnMode) AddPendingTime(mCostShuffle);
    BeginShuffle();
}

void WordCombat::ClickDrawButton()
{
    ClearSelection();
    // Drawing by hand is refused when cards are drawn automatically, when the hand is full or when
    // the draw pile is empty.
    if(mAutoDraw || mHand->GetListSize() >= mBattle.mHandLimit || mDrawPile->GetListSize() < 1) return;
    DrawCard();
    RecomputeHighlights();
}

// Empties the sentence slots. The loop takes each slot by reference so that setting card to null
// clears the slot itself.
void WordCombat::DiscardSentence()
{
    for(WordCard*& card : mBattle.rSentence)
    {
        if(!card) continue;
        card->MoveToSlide(cxDeckX, cxDiscardY);
        // The ace card never enters the discard pile. Clearing its slot is enough to let it
        // recharge, since Update looks for it in the sentence.
        if(card != mBattle.mAceCard) mDiscardPile->AddElementAsTail("X", card);
        card = nullptr;
    }
}

// The old breakdown and the selection go even when no action follows. Acting needs a card in the
// action slot and at least one enemy.
void WordCombat::ClickActButton()
{
    mBattle.mBreakdownTimer = 0;
    mBreakdownList->ClearList();
    ClearSelection();
    if(!mBattle.rSentence[cxActionSlot] || !FirstEnemy()) return;
    if(mIsTurnMode) AddPendingTime(mCostAct);
    // The power is computed while the cards still lie in their slots; DiscardSentence empties
    // them, so it has to come last.
    ComputeActionPower(true);
    mBattle.mPreviewPower = 0;
    DiscardSentence();
}

// Refused without potions, at full hit points or while an earlier healing still runs. The hit
// points are filled at once; only the hearts on screen arrive one by one.
void WordCombat::ClickPotionButton()
{
    const int hitPoints = mField->GetHP();
    const int maximum = mField->GetHPMax();
    if(mBattle.mPotions < 1 || hitPoints >= maximum || mBattle.mHealTimer > 0)
    {
        PlaySound("Menu|Failed");
        return;
    }
    PlaySound("Combat|Heal");
    // A full row holds one heart per two hit points, the last one possibly half.
    const int missing = HeartsFor(maximum) - mField->GetHeartList()->GetListSize();
    // Update lowers the timer first and then adds a heart whenever it divides by 15. Two missing
    // hearts give 29, so hearts arrive at 15 and at 0, which makes two.
    mBattle.mHealTimer = missing > 0 ? missing * 15 - 1 : 0;
    if(mIsTurnMode) AddPendingTime(mCostPotion);
    mBattle.mPotions--;
    mField->SetHP(maximum, maximum);
}

// ---- Clicks on cards ------------------------------------------------------------------------------
namespace
{
// Where cards overlap, the one earlier in the list gets the click. Null means that no card was
// hit.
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

// Looks at the hand first, then at a fully charged ace card, then at the sentence. Returns true if
// the click landed on a card, even when that card could not be placed.
bool WordCombat::HandleUnselectedClick(float x, float y)
{
    WordCard* card = CardUnder(mHand, x, y);
    const bool fromAce =
        !card && mBattle.mAceCard && mBattle.mAceTimer >= cxAceReady && mBattle.mAceCard->IsPointWithin(x, y);
    if(fromAce) card = mBattle.mAceCard;
    if(card)
    {
        // Cleared before AutoplaceCard and read after it, so a waiver from an earlier card can't
        // make this placement free.
        mNoTimeCost = false;
        if(AutoplaceCard(card))
        {
            PlaySound("Menu|ChangeHighlight");
            if(mIsTurnMode && !mNoTimeCost) AddPendingTime(mCostPlace);
            // Playing the ace card restarts its charge, which Update counts only once the card has
            // left the sentence.
            if(fromAce) mBattle.mAceTimer = 0;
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
        WordCard* placed = mBattle.rSentence[slot];
        if(!placed || !placed->IsPointWithin(x, y)) continue;
        switch(placed->GetCardType())
        {
        case WORDCARD_ELEMENT:
            // The element stays where it is. Mode 2 sends the next card click to
            // HandleSelectedClick, which replaces, swaps or returns it.
            mBattle.mSelectionMode = 2;
            mBattle.mSelectedSlot = slot;
            mBattle.mSlotBlink = 0;
            PlaySound("Menu|ChangeHighlight");
            return true;
        case WORDCARD_OF:
        case WORDCARD_AND:
            // Cards that depend on a connecting word leave with it. An "of" in its own slot takes
            // the card in slot 7 along; an "and" in slot 3 takes those in slots 0, 1 and 2.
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
        // Other card types take the click but stay in place.
        default: return true;
        }
    }
    return false;
}

// Puts the card into the selected slot and gives the former one back to the hand. The slot is
// copied first and the selection cleared last, because ClearSelection sets the slot to -1.
void WordCombat::ReplaceSelectedWith(WordCard* card)
{
    const int slot = mBattle.mSelectedSlot;
    WordCard* old = mBattle.rSentence[slot];
    RemoveFromHand(card);
    mBattle.rSentence[slot] = card;
    if(old) AppendToHand(old);
    SlideToSlot(card, slot);
    PositionCardsInHand();
    RecomputeHighlights();
    PlaySound("Menu|ChangeHighlight");
    mBattle.mPreviewPower = ComputeActionPower(false);
    ClearSelection();
}

// Handles a click while a sentence element is selected. Only another element can take its place;
// each path through here but none other than a valid choice changes the sentence, and all of them
// end the selection.
bool WordCombat::HandleSelectedClick(float x, float y)
{
    // An invalid slot would index outside the sentence, so the selection is dropped instead.
    if(mBattle.mSelectedSlot < 0 || mBattle.mSelectedSlot >= cxSentenceSlots)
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
    // The ace card can replace the selected element only when it is charged and is itself an
    // element.
    if(mBattle.mAceCard && mBattle.mAceTimer >= cxAceReady && mBattle.mAceCard->GetCardType() == WORDCARD_ELEMENT &&
       mBattle.mAceCard->IsPointWithin(x, y))
    {
        ReplaceSelectedWith(mBattle.mAceCard);
        mBattle.mAceTimer = 0;
        return true;
    }
    for(int slot = 0; slot < cxSentenceSlots; slot++)
    {
        WordCard* placed = mBattle.rSentence[slot];
        if(!placed || placed->GetCardType() != WORDCARD_ELEMENT || !placed->IsPointWithin(x, y)) continue;
        // A second click on the selected element sends it back to the hand. From slots 0 to 4 the
        // cards in lower slots go too: slot 2 also empties 0 and 1. Higher slots return only their
        // own card.
        if(slot == mBattle.mSelectedSlot)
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
            // Two different elements trade slots. Both must slide, as each now belongs at the
            // other's place, and the preview is worked out again for the new order.
            std::swap(mBattle.rSentence[slot], mBattle.rSentence[mBattle.mSelectedSlot]);
            SlideToSlot(mBattle.rSentence[slot], slot);
            SlideToSlot(mBattle.rSentence[mBattle.mSelectedSlot], mBattle.mSelectedSlot);
            PlaySound("Menu|Select");
            PositionCardsInHand();
            RecomputeHighlights();
            mBattle.mPreviewPower = ComputeActionPower(false);
        }
        ClearSelection();
        return true;
    }
    // A click that hits no usable card only cancels the selection.
    ClearSelection();
    PlaySound("Menu|ChangeHighlight");
    return false;
}

// Buttons are tested before cards. Shuffle, draw and act are closed during a shuffle, while
// surrender and potion stay open. A true result makes Update leave mRunningTicks unchanged for
// this tick.
bool WordCombat::HandleClick(float x, float y)
{
    if(!mBattle.mIsShuffling && mShuffleBtn.IsPointWithin(x, y))
    {
        PlaySound("Menu|ChangeHighlight");
        ClickShuffleButton();
        return true;
    }
    if(!mBattle.mIsShuffling && mDrawBtn.IsPointWithin(x, y))
    {
        PlaySound("Menu|ChangeHighlight");
        ClickDrawButton();
        return true;
    }
    if(!mBattle.mIsShuffling && mActBtn.IsPointWithin(x, y))
    {
        PlaySound("Menu|ChangeHighlight");
        ClickActButton();
        RecomputeHighlights();
        return true;
    }
    if(mSurrenderBtn.IsPointWithin(x, y))
    {
        PlaySound("Menu|ChangeHighlight");
        // Surrender just empties the hit points; the next Update finds them below 1 and turns the
        // battle to defeat.
        mField->SetHP(0, mField->GetHPMax());
        return true;
    }
    if(mPotionBtn.IsPointWithin(x, y))
    {
        ClickPotionButton();
        return true;
    }
    // During a shuffle, clicks on cards are swallowed, so cards can't be moved before ShuffleDeck
    // has run.
    if(mBattle.mIsShuffling) return true;
    if(mBattle.mSelectionMode == 2) HandleSelectedClick(x, y);
    else HandleUnselectedClick(x, y);
    return false;
}

// ---- The tick -------------------------------------------------------------------------------------
void WordCombat::Update()
{
    // Screen shake.
    int shake = mField->GetShakeTimer();
    float shakeX = mField->GetShakeX();
    float shakeY = mField->GetShakeY();
    // The timer runs down to 1, which counts as rest and sets the offset to zero. A new random
    // offset is drawn on every third tick and held in between.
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
    if(mDrawPile->GetListSize() < 3) mDeckLowCounter = std::min(mDeckLowCounter + 1, 30);
    else mDeckLowCounter = std::max(mDeckLowCounter - 1, 0);
    mCycleTimer = (mCycleTimer + 1) % 60;
    if(mBattle.mSelectionMode == 2) mBattle.mSlotBlink = (mBattle.mSlotBlink + 1) % 16;

    mField->UpdateUIObjects();

    if(mBreakdownList->GetListSize() > 0)
    {
        mBattle.mBreakdownTimer++;
        // The time grows with the length of the breakdown: four entries stay for 15 * 4 + 120 =
        // 180 ticks and are cleared on the next.
        if(mBattle.mBreakdownTimer > 15 * mBreakdownList->GetListSize() + 120)
        {
            mBreakdownList->ClearList();
            mBattle.mBreakdownTimer = 0;
        }
    }

    // Healing: one heart every 15 ticks, flying in from the potion.
    if(mBattle.mHealTimer > 0)
    {
        mBattle.mHealTimer--;
        if(mBattle.mHealTimer % 15 == 0)
        {
            PlayerUIObject* heart = mField->GainHearts(1, false);
            // The heart is first put at the potion, and PositionHearts is called afterwards to
            // arrange the row with it included.
            if(heart) heart->MoveToInstant(205.0f, 720.0f);
            mField->PositionHearts();
        }
    }

    // Runs from the back, so removing an entry doesn't shift those still to be visited.
    for(int i = mIndicatorList->GetListSize() - 1; i >= 0; i--)
    {
        auto* pack = static_cast<IndicatorPack*>(mIndicatorList->GetElementBySlot(i));
        pack->Update();
        if(pack->IsComplete()) mIndicatorList->RemoveElementI(i);
    }

    // The battle's state.
    if(mBattle.mState == RESOLUTION_VICTORY || mBattle.mState == RESOLUTION_DEFEAT)
    {
        // The first tick after the end fades the music and starts the outro. The following 110
        // ticks are counted before mResolution is set. Returning here keeps enemies, cards and
        // clicks still in the meantime.
        if(mBattle.mEndMusicFlag == -1)
        {
            mBattle.mEndMusicFlag = 0;
            mBattle.mStateTimer = 0;
            if(AudioManager* audio = AudioManager::Fetch()) audio->FadeMusic(2);
            CombatAudio::PlayMusicNoFade("Glass|BattleThemeOutro");
        }
        else
        {
            mBattle.mStateTimer++;
            if(mBattle.mStateTimer >= 110) mBattle.mResolution = mBattle.mState;
        }
        return;
    }
    // Defeat is tested before victory, so a player who falls in the same tick as the last enemy
    // loses.
    if(mField->GetHP() < 1)
    {
        mBattle.mStateTimer = 0;
        mBattle.mState = RESOLUTION_DEFEAT;
        return;
    }
    if(mField->GetEnemyCount() < 1)
    {
        mBattle.mStateTimer = 0;
        mBattle.mState = RESOLUTION_VICTORY;
        return;
    }

    // Enemies: in turn mode only the pending time lets them advance.
    bool timePasses = true;
    if(mIsTurnMode)
    {
        // A cost of 30 lets the enemies advance for 30 ticks, after which they wait for the next
        // paid action. In active mode timePasses stays true.
        timePasses = mBattle.mPendingEnemyTime > 0;
        if(timePasses) mBattle.mPendingEnemyTime--;
    }
    mField->UpdateEnemies(timePasses);

    if(mBattle.mIsShuffling)
    {
        mBattle.mShuffleTimer++;
        // Sounds at ticks 55, 115, 175 and so on of the shuffle.
        if(mBattle.mShuffleTimer % 60 == 55) PlaySound("World|TakeItem");
        if(mBattle.mShuffleTimer >= mBattle.mShuffleTimerMax)
        {
            mBattle.mIsShuffling = false;
            ShuffleDeck();
        }
    }

    // The ace card recharges while it is out of the sentence.
    bool aceInSentence = false;
    // The test for a card keeps an empty slot from matching a battle without an ace card, where
    // both pointers are null.
    for(WordCard* card : mBattle.rSentence) aceInSentence = aceInSentence || (card && card == mBattle.mAceCard);
    // The charge follows the enemies' clock, so in turn mode it also stands still while no time is
    // pending.
    if(mBattle.mAceTimer < cxAceReady && !aceInSentence && timePasses)
    {
        mBattle.mAceTimer++;
        if(mBattle.mAceTimer >= cxAceReady && mBattle.mAceCard)
        {
            // A recharged ace card is put at y 1100 first, so that it slides in to its place from
            // there.
            mBattle.mAceCard->MoveToInstantly(cxAceX, 1100.0f);
            mBattle.mAceCard->MoveToSlide(cxAceX, cxAceY);
        }
    }
    if(mBattle.mAceCard) mBattle.mAceCard->Update();

    if(!mIsTurnMode)
    {
        // A hand of four needs 3.6 seconds per quarter, so each tick adds 1 / (3.6 * 60) = 1/216.
        // The meter therefore fills more slowly the more cards are held.
        mBattle.mDrawMeter += 1.0f / (SecondsPerQuarter(mHand->GetListSize()) * 60.0f);
        mBattle.mDrawMeter = std::min(mBattle.mDrawMeter, mBattle.mDrawMeterMax);
        // Draws at most one card per tick, and waits with a filled meter while the hand is full or
        // the pile empty.
        if(mAutoDraw && mBattle.mDrawMeter >= mBattle.mDrawCost && mHand->GetListSize() < mBattle.mHandLimit &&
           mDrawPile->GetListSize() > 0)
        {
            DrawCard();
            RecomputeHighlights();
        }
    }

    for(int i = 0; i < mDeck->GetListSize(); i++) static_cast<WordCard*>(mDeck->GetElementBySlot(i))->Update();

    bool clickStoppedTime = false;
    ControlManager* controls = ControlManager::Fetch();
    // Clicks come last in the tick, so time they add is first spent by the enemies in the next
    // one.
    if(controls && controls->IsFirstPress("MouseLft"))
    {
        float x = 0.0f, y = 0.0f, wheel = 0.0f;
        controls->GetMouseCoordsF(x, y, wheel);
        clickStoppedTime = HandleClick(x, y);
    }
    if(!clickStoppedTime) mBattle.mRunningTicks++;
}
