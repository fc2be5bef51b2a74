// The word-card battle's card handling: making cards, which sentence slot a
// card may go into, placing and returning cards, laying out the hand,
// dealing, drawing and shuffling.
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdlib>

void WordCombat::PlaySound(const char* name) { CombatAudio::PlaySound(name); }

// ---- Making cards ---------------------------------------------------------------------------------
void WordCombat::RegisterNewCard(int cardType, int effectType, int severity, const char* text, uint8_t elements,
                                 bool isAce)
{
    if(!text) return;
    WordCard* card = new WordCard();
    if(isAce)
    {
        delete mBattle.mAceCard;
        mBattle.mAceCard = card;
    }
    else
    {
        mDeck->AddElementAsTail("X", card, &WordCard::DeleteThis);
    }

    card->SetCardType(cardType);
    card->SetDisplayedWord(text);
    card->SetFont(mRes.rFontCards);
    card->SetExpandableNameplates(mRes.rExpandableFrameL, mRes.rExpandableFrameM, mRes.rExpandableFrameR);
    card->SetElements(elements);
    card->SetEffectType(effectType);
    card->SetEffectSeverity(severity);

    switch(card->GetCardType())
    {
    case WORDCARD_ACTION: card->SetBackingImage(effectType != 0 ? mRes.rCardDefend : mRes.rCardAttack); break;
    case WORDCARD_ELEMENT:
    {
        // The lowest set bit chooses the image: elements 6 has bits 1 and 2 set and gets the water
        // card. With none of the six bits set, no backing image is given.
        AmberBitmap* const byBit[6] = {mRes.rCardFire,  mRes.rCardWater, mRes.rCardWind,
                                       mRes.rCardEarth, mRes.rCardLife,  mRes.rCardDeath};
        for(int bit = 0; bit < 6; bit++)
        {
            if(elements & (1u << bit))
            {
                card->SetBackingImage(byBit[bit]);
                break;
            }
        }
        break;
    }
    case WORDCARD_OF:
        card->SetBackingImage(mRes.rCardOf);
        card->SetAndOfFlag();
        break;
    default:
        card->SetBackingImage(mRes.rCardAnd);
        card->SetAndOfFlag();
        break;
    }
    card->ComputeDimensions();
    if(isAce) card->MoveToInstantly(cxAceX, cxAceY);
}

// ---- Where a card may go --------------------------------------------------------------------------
void WordCombat::BuildDestinationMarkers(WordCard* card)
{
    // Slots 0 to 7 read element, connector, element, connector, element, action, Of, element, and
    // the left part grows leftwards from slot 4. A marker says only that the type fits and the
    // neighbours it depends on are there; the slot may be taken, so callers test rSentence too.
    // With slots 3 and 4 filled, an element card marks 4 and 2, and 2 is the free one.
    for(bool& marker : mBattle.mDestinationMarkers) marker = false;
    if(!card) return;
    switch(card->GetCardType())
    {
    case WORDCARD_ACTION: mBattle.mDestinationMarkers[cxActionSlot] = true; break;
    case WORDCARD_OF: mBattle.mDestinationMarkers[cxOfSlot] = true; break;
    case WORDCARD_ELEMENT:
        mBattle.mDestinationMarkers[7] = mBattle.rSentence[6] != nullptr;
        mBattle.mDestinationMarkers[4] = true;
        mBattle.mDestinationMarkers[2] = mBattle.rSentence[3] != nullptr;
        mBattle.mDestinationMarkers[0] = mBattle.rSentence[3] != nullptr && mBattle.rSentence[1] != nullptr;
        break;
    default:
        mBattle.mDestinationMarkers[3] = mBattle.rSentence[4] != nullptr;
        mBattle.mDestinationMarkers[1] = mBattle.rSentence[4] != nullptr && mBattle.rSentence[2] != nullptr;
        break;
    }
}

// Rebuilds the shared destination markers as a side effect. An action card is not answered with
// NO_PLACE, since it can take over an occupied action slot.
int WordCombat::CanPlaceCard(WordCard* card)
{
    if(!card) return WORDCARD_HIGHLIGHT_REPLACES_ACTION;
    BuildDestinationMarkers(card);
    for(int i = 0; i < cxSentenceSlots; i++)
    {
        if(mBattle.mDestinationMarkers[i] && !mBattle.rSentence[i]) return WORDCARD_HIGHLIGHT_FREE_SLOT;
    }
    return card->GetCardType() == WORDCARD_ACTION ? WORDCARD_HIGHLIGHT_REPLACES_ACTION : WORDCARD_HIGHLIGHT_NO_PLACE;
}

// ---- Moving cards ---------------------------------------------------------------------------------
void WordCombat::RemoveFromHand(WordCard* card) { mHand->RemoveElementP(card); }

void WordCombat::SlideToSlot(WordCard* card, int slot)
{
    card->MoveToSlide(mSlotCenterX[slot], mSlotRects[slot].mYCenter);
}

void WordCombat::AppendToHand(WordCard* card)
{
    // The ace card is never part of the hand: taken back out of the sentence
    // it returns to its own place, ready to be played again.
    if(card == mBattle.mAceCard)
    {
        mBattle.mAceTimer = cxAceReady;
        card->MoveToSlide(cxAceX, cxAceY);
        return;
    }
    // Index -1 means no place yet; the caller has to run PositionCardsInHand afterwards to give
    // the card one.
    card->SetAssignedIndex(-1);
    mHand->AddElementAsTail("X", card);
}

bool WordCombat::AutoplaceCard(WordCard* card)
{
    if(!card) return false;
    BuildDestinationMarkers(card);
    // The leftmost free marked slot wins: with 3, 4 and 6 filled, an element card goes to 2 rather
    // than 7.
    for(int i = 0; i < cxSentenceSlots; i++)
    {
        if(!mBattle.mDestinationMarkers[i] || mBattle.rSentence[i]) continue;
        RemoveFromHand(card);
        mBattle.rSentence[i] = card;
        SlideToSlot(card, i);
        PositionCardsInHand();
        mBattle.mPreviewPower = ComputeActionPower(false);
        return true;
    }
    if(card->GetCardType() != WORDCARD_ACTION) return false;

    WordCard* old = mBattle.rSentence[cxActionSlot];
    // Swapping like for like, such as an attack for an attack, raises mNoTimeCost; a swap that
    // changes the effect leaves the flag as it was.
    if(old && old->GetEffectType() == card->GetEffectType()) mNoTimeCost = true;
    // Taking the new card out first keeps a full hand of 11 from growing to 12 and frees its place
    // for the old one.
    RemoveFromHand(card);
    if(old) AppendToHand(old);
    mBattle.rSentence[cxActionSlot] = card;
    SlideToSlot(card, cxActionSlot);
    PositionCardsInHand();
    mBattle.mPreviewPower = ComputeActionPower(false);
    return true;
}

// Works the places out afresh from the cards' own indices and reserves nothing, so assign the
// answer before asking again. With 0, 1 and 3 taken it answers 2, at x 598; with all 11 taken it
// answers -1.
int WordCombat::GetFirstUnusedSlot()
{
    bool used[cxHandSlots] = {};
    for(int i = 0; i < mHand->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mHand->GetElementBySlot(i));
        int slot = card->GetAssignedIndex();
        if(slot >= 0 && slot < cxHandSlots) used[slot] = true;
    }
    for(int i = 0; i < cxHandSlots; i++)
    {
        if(!used[i]) return i;
    }
    return -1;
}

void WordCombat::PositionCardsInHand()
{
    for(int i = 0; i < mHand->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mHand->GetElementBySlot(i));
        // A card keeps its place while others come and go, so the hand does not shift. One left at
        // -1 because the row was full is tried again on the next call.
        if(card->GetAssignedIndex() == -1) card->SetAssignedIndex(GetFirstUnusedSlot());
        // With every position taken a card keeps no place and stays where it is.
        const int slot = card->GetAssignedIndex();
        if(slot >= 0 && slot < cxHandSlots) card->MoveToSlide(GetHandSlotX(slot), cxHandY);
    }
}

void WordCombat::RecomputeHighlights()
{
    for(int i = 0; i < mHand->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mHand->GetElementBySlot(i));
        const int flag = CanPlaceCard(card);
        card->SetHighlightFlag(flag, card->IsAndOf() ? mRes.rCardAndOfHighlight : mRes.rCardHighlight);
    }
}

void WordCombat::MoveSentenceCardToHand(int slot)
{
    if(slot < 0 || slot >= cxSentenceSlots || !mBattle.rSentence[slot]) return;
    WordCard* card = mBattle.rSentence[slot];
    mBattle.rSentence[slot] = nullptr;
    // The limit here is the 11 places on screen, not mHandLimit, so cards taken back can raise the
    // hand above 9. The ace card passes regardless, as it needs no hand place.
    if(mHand->GetListSize() < cxHandSlots || card == mBattle.mAceCard)
    {
        AppendToHand(card);
        PositionCardsInHand();
        mBattle.mPreviewPower = ComputeActionPower(false);
        return;
    }
    card->MoveToSlide(cxDeckX, cxDiscardY);
    mDiscardPile->AddElementAsTail("X", card);
}

// ---- Dealing, drawing, shuffling ------------------------------------------------------------------
namespace
{
// Takes the card at a position out of a borrowing list.
WordCard* TakeAt(AmberLinkedList* list, int slot) { return static_cast<WordCard*>(list->RemoveElementI(slot)); }

bool IsAttackCard(const WordCard* card)
{
    return card->GetCardType() == WORDCARD_ACTION && card->GetEffectType() == WORDCARD_EFFECT_ATTACK;
}

bool IsConnector(const WordCard* card)
{
    return card->GetCardType() == WORDCARD_OF || card->GetCardType() == WORDCARD_AND;
}

// The first card of the pile that passes the test, taken out; null when none.
WordCard* TakeFirst(AmberLinkedList* pile, bool (*test)(const WordCard*))
{
    for(int i = 0; i < pile->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(pile->GetElementBySlot(i));
        if(test(card)) return TakeAt(pile, i);
    }
    return nullptr;
}
}

// Deals a new hand from the whole deck. The order of the cards is not mixed; the chance lies in
// the random picks. The sentence is left alone and must already be empty, or its deck cards could
// be dealt as well.
void WordCombat::ShuffleDeck()
{
    mDiscardPile->ClearList();
    mDrawPile->ClearList();
    mHand->ClearList();
    for(int i = 0; i < mDeck->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mDeck->GetElementBySlot(i));
        card->MoveToInstantly(cxDeckX, cxDeckY);
        mDrawPile->AddElementAsTail("X", card);
    }

    auto deal = [this](WordCard* card) {
        card->SetAssignedIndex(-1);
        mHand->AddElementAsTail("X", card);
        card->MoveToInstantly(cxDeckX, cxDeckY);
    };
    bool hadAttack = false;
    bool hadConnector = false;
    // Two places are held back for the guarantees below. With a limit of 9, seven cards are dealt
    // at random; if they hold no attack and no connector, one of each is added when the pile has
    // them, giving 9.
    while(mHand->GetListSize() < mBattle.mHandLimit - 2 && mDrawPile->GetListSize() > 0)
    {
        WordCard* card = TakeAt(mDrawPile, rand() % mDrawPile->GetListSize());
        hadAttack = hadAttack || IsAttackCard(card);
        hadConnector = hadConnector || IsConnector(card);
        deal(card);
    }
    if(!hadAttack)
    {
        if(WordCard* card = TakeFirst(mDrawPile, &IsAttackCard)) deal(card);
    }
    if(!hadConnector)
    {
        if(WordCard* card = TakeFirst(mDrawPile, &IsConnector)) deal(card);
    }

    for(int i = 0; i < mDrawPile->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mDrawPile->GetElementBySlot(i));
        // Fans the remaining pile out to the left, 10 per card: the third card lands at 1161 - 20
        // = 1141.
        card->MoveToSlide(1161.0f - 10.0f * i, 735.0f);
    }
    PositionCardsInHand();
    RecomputeHighlights();
}

void WordCombat::DrawCard()
{
    if(mDrawPile->GetListSize() < 1) return;
    mBattle.mDrawMeter -= mBattle.mDrawCost;
    PlaySound("World|FlipSwitch");
    if(mIsTurnMode)
    {
        // Free draws are used up first; with one left, this draw costs no time and the next adds
        // mCostDraw.
        if(mBattle.mFreeDraws < 1) AddPendingTime(mCostDraw);
        else mBattle.mFreeDraws--;
    }

    // A full hand gives up a random card to the discard pile first.
    if(mHand->GetListSize() >= mBattle.mHandLimit && mHand->GetListSize() > 0)
    {
        // Runs before the draw, so a hand of 9 goes to 8 and back to 9, and the new card can take
        // the freed place.
        WordCard* lost = TakeAt(mHand, rand() % mHand->GetListSize());
        lost->MoveToSlide(cxDeckX, cxDiscardY);
        lost->SetAssignedIndex(-1);
        mDiscardPile->AddElementAsTail("X", lost);
    }

    WordCard* card = TakeAt(mDrawPile, rand() % mDrawPile->GetListSize());
    card->SetAssignedIndex(-1);
    mHand->AddElementAsTail("X", card);
    PositionCardsInHand();
}

// Only gathers the cards and starts the timer; the new hand is dealt by ShuffleDeck, not here.
void WordCombat::BeginShuffle()
{
    mBattle.mIsShuffling = true;
    mBattle.mShuffleTimer = 0;
    mBattle.mShuffleTimerMax = mIsTurnMode ? 55 : 300;
    mBattle.mPreviewPower = 0;
    PlaySound("World|TakeItem");
    mDiscardPile->ClearList();
    mDrawPile->ClearList();
    mHand->ClearList();
    for(int i = 0; i < mDeck->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mDeck->GetElementBySlot(i));
        card->SetAssignedIndex(-1);
        card->MoveToSlide(cxDeckX, cxDiscardY);
        mDiscardPile->AddElementAsTail("X", card);
    }
    if(mBattle.mAceCard && mBattle.mAceTimer < cxAceReady) mBattle.mAceCard->MoveToSlide(cxDeckX, cxDiscardY);
    // The slots only borrow, so clearing them loses no card: the deck still owns its cards, and
    // mBattle.mAceCard still holds the ace.
    for(WordCard*& slot : mBattle.rSentence) slot = nullptr;
}
