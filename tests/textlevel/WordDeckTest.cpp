// Dealing, drawing and shuffling the word-card battle's deck with a fixed
// seed: the opening hand's size and guaranteed cards, the piles' places,
// the time a draw costs and the full hand that gives up a card.
#include "WordCombatFixture.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdlib>
#include <set>
#include <string>

namespace
{
using wordtest::CountSound;
using wordtest::WordCombatTest;

// Joins the cards' display texts in list order. MakeCard puts a running number in each default
// text, so equal strings mean the same cards in the same order, not merely the same kinds.
std::string Kinds(AmberLinkedList* list)
{
    std::string kinds;
    for(int i = 0; i < list->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(list->GetElementBySlot(i));
        kinds += card->GetDisplayString();
        kinds += ' ';
    }
    return kinds;
}

class WordDeck : public WordCombatTest
{
protected:
    // A deck from kind letters, cards named by kind and position.
    void MakeDeck(const std::string& kinds)
    {
        for(char kind : kinds) MakeCard(kind);
    }
    // Holds only while no card lies in the sentence or on the discard pile, as right after a deal.
    bool AllPlacesAccountedFor()
    {
        return mCombat->GetHand()->GetListSize() + mCombat->GetDrawPile()->GetListSize() ==
               mCombat->GetDeck()->GetListSize();
    }
};

TEST_F(WordDeck, TheOpeningHandHoldsSevenCardsAndTheCardsASentenceNeeds)
{
    // The upper bound is seven random cards plus one for each guaranteed kind the deck can supply:
    // an attack and a connector give 9, a connector alone gives 8, neither gives 7. The last deck
    // is full of defend cards, which must not pass for the attack.
    struct Case
    {
        const char* deck;
        int handMin, handMax;
        bool attack, connector;
    } cases[] = {
        {"AEENE", 5, 5, true, true},         // a small deck is dealt whole
        {"EEEEEEEEEENN", 7, 8, false, true}, // no attack card to add
        {"EEEEEEEEEEEE", 7, 7, false, false},
        {"EEEEEEEEEEEEEEEEEEEEANN", 7, 9, true, true},
        {"DDDDDDDDDDDDDDDDDDDDDDDDAO", 7, 9, true, true},
    };
    for(const Case& c : cases)
    {
        for(unsigned seed = 1; seed <= 30; seed++)
        {
            // Each seed needs an empty battle, or MakeDeck would add to the deck of the seed
            // before. The seed is set after the cards are made, right before the shuffle that uses
            // it.
            mCombat->Initialize();
            MakeDeck(c.deck);
            srand(seed);
            mCombat->ShuffleDeck();
            AmberLinkedList* hand = mCombat->GetHand();
            EXPECT_GE(hand->GetListSize(), c.handMin) << c.deck << " seed " << seed;
            EXPECT_LE(hand->GetListSize(), c.handMax) << c.deck << " seed " << seed;
            EXPECT_TRUE(AllPlacesAccountedFor());
            bool attack = false, connector = false;
            std::set<int> slots;
            for(int i = 0; i < hand->GetListSize(); i++)
            {
                auto* card = static_cast<WordCard*>(hand->GetElementBySlot(i));
                // Defend cards have the action type too, so the effect must be compared as well.
                // Types from 2 up are the connectors, Of and And.
                attack = attack || (card->GetCardType() == 0 && card->GetEffectType() == 0);
                connector = connector || card->GetCardType() >= 2;
                slots.insert(card->GetAssignedIndex());
                EXPECT_FLOAT_EQ(card->GetTargetY(), 590.0f);
                EXPECT_FLOAT_EQ(card->GetTargetX(), WordCombat::GetHandSlotX(card->GetAssignedIndex()));
            }
            EXPECT_EQ(attack, c.attack) << c.deck << " seed " << seed;
            EXPECT_EQ(connector, c.connector) << c.deck << " seed " << seed;
            // As many different places as cards, with the lowest 0 and the highest one less than
            // the hand's size, leaves no gap: a hand of 8 fills places 0 to 7 exactly.
            EXPECT_EQ(static_cast<int>(slots.size()), hand->GetListSize()) << "each card has its own place";
            EXPECT_EQ(*slots.begin(), 0);
            EXPECT_EQ(*slots.rbegin(), hand->GetListSize() - 1);
        }
    }
}

TEST_F(WordDeck, AHandWithoutAConnectorGetsTheFirstOneOfThePile)
{
    // Twenty elements, an attack and two And cards: whenever the seven
    // random cards hold no And, the first And of the pile is added.
    int seedsWithout = 0;
    // Seven cards from 23 miss both And cards with a chance of (16 * 15) / (23 * 22), about 47%,
    // so some 28 of 60 seeds should reach the checks below.
    for(unsigned seed = 1; seed <= 60; seed++)
    {
        mCombat->Initialize();
        MakeDeck("EEEEEEEEEEEEEEEEEEEEA");
        WordCard* firstAnd = MakeCard('N');
        WordCard* secondAnd = MakeCard('N');
        srand(seed);
        mCombat->ShuffleDeck();
        AmberLinkedList* hand = mCombat->GetHand();
        int connectorsDealt = 0;
        // The random cards come first in the hand and the guaranteed ones are appended, so only
        // the first seven slots tell whether the deal itself brought an And. Type 3 is And.
        for(int i = 0; i < 7 && i < hand->GetListSize(); i++)
            if(static_cast<WordCard*>(hand->GetElementBySlot(i))->GetCardType() == 3) connectorsDealt++;
        if(connectorsDealt > 0) continue;
        seedsWithout++;
        EXPECT_TRUE(hand->IsElementOnList(firstAnd)) << "seed " << seed;
        EXPECT_FALSE(hand->IsElementOnList(secondAnd)) << "seed " << seed;
        EXPECT_EQ(hand->GetTail(), firstAnd) << "the connector comes after the attack";
    }
    EXPECT_GT(seedsWithout, 5) << "the seeds must show the case";
}

TEST_F(WordDeck, TheSameSeedDealsTheSameHand)
{
    MakeDeck("AADEEEEEEENNOEEEEDA");
    srand(99);
    mCombat->ShuffleDeck();
    const std::string first = Kinds(mCombat->GetHand());
    // The second shuffle starts from a battle that already has a hand and a draw pile. An equal
    // result shows that the deal depends on the seed and the deck, not on where the cards lay
    // before.
    srand(99);
    mCombat->ShuffleDeck();
    EXPECT_EQ(Kinds(mCombat->GetHand()), first);
    srand(100);
    mCombat->ShuffleDeck();
    EXPECT_TRUE(AllPlacesAccountedFor());
}

TEST_F(WordDeck, TheDrawPileStacksToTheRight)
{
    MakeDeck("AEEEEEEEEEEEN");
    mCombat->ShuffleDeck();
    AmberLinkedList* pile = mCombat->GetDrawPile();
    ASSERT_GT(pile->GetListSize(), 2);
    for(int i = 0; i < pile->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(pile->GetElementBySlot(i));
        // Each later card lies 10 pixels further left: slot 0 at 1161, slot 2 at 1141.
        EXPECT_FLOAT_EQ(card->GetTargetX(), 1161.0f - 10.0f * i);
        EXPECT_FLOAT_EQ(card->GetTargetY(), 735.0f);
    }
}

TEST_F(WordDeck, DrawingCostsTimeUnlessADrawIsFree)
{
    AddEnemy();
    MakeDeck("AEEEEEEEEEEEEEEEN");
    mCombat->ShuffleDeck();
    const int hand = mCombat->GetHand()->GetListSize();
    const int pile = mCombat->GetDrawPile()->GetListSize();
    // One press moves one card from the pile to the end of the hand. In the turn mode chosen by
    // SetUp it also adds 15 to the enemy's pending time and fills a quarter of the draw meter.
    mCombat->ClickDrawButton();
    EXPECT_EQ(mCombat->GetHand()->GetListSize(), hand + 1);
    EXPECT_EQ(mCombat->GetDrawPile()->GetListSize(), pile - 1);
    EXPECT_EQ(mCombat->GetPendingEnemyTime(), 15);
    EXPECT_FLOAT_EQ(mCombat->GetDrawMeter(), 0.25f);
    EXPECT_EQ(CountSound("World|FlipSwitch"), 1);
    EXPECT_EQ(static_cast<WordCard*>(mCombat->GetHand()->GetTail())->GetTargetY(), 590.0f);
}

TEST_F(WordDeck, AFullHandGivesUpARandomCardToTheDiscardPile)
{
    AddEnemy();
    MakeDeck("AEEEEEEEEEEEEEEEN");
    mCombat->ShuffleDeck();
    while(mCombat->GetHand()->GetListSize() < mCombat->GetHandLimit()) mCombat->DrawCard();
    const int pile = mCombat->GetDrawPile()->GetListSize();
    mCombat->ClickDrawButton(); // the button refuses a full hand
    EXPECT_EQ(mCombat->GetDrawPile()->GetListSize(), pile);
    // The hand takes one card and loses one, so its size stays at the limit while the draw pile
    // shrinks by one and the discard pile gets its first card.
    mCombat->DrawCard(); // the battle's own draw gives up a card
    EXPECT_EQ(mCombat->GetHand()->GetListSize(), mCombat->GetHandLimit());
    EXPECT_EQ(mCombat->GetDrawPile()->GetListSize(), pile - 1);
    ASSERT_EQ(mCombat->GetDiscardPile()->GetListSize(), 1);
    auto* lost = static_cast<WordCard*>(mCombat->GetDiscardPile()->GetHead());
    EXPECT_FALSE(mCombat->GetHand()->IsElementOnList(lost));
    // A card that leaves the hand gives up its place, marked by -1, and heads for y 968 instead of
    // the hand's row at 590.
    EXPECT_EQ(lost->GetAssignedIndex(), -1);
    EXPECT_FLOAT_EQ(lost->GetTargetY(), 968.0f);
}

TEST_F(WordDeck, AShuffleTakesEveryCardBackAndDealsAgain)
{
    struct Case
    {
        bool turn;
        // Ticks the shuffle lasts in each mode.
        int length;
    } cases[] = {{true, 55}, {false, 300}};
    for(const Case& c : cases)
    {
        mCombat->Initialize();
        if(c.turn) mCombat->SetTurnCombat();
        else mCombat->SetActiveCombat();
        AddEnemy();
        MakeDeck("AEEEEEEEEEEEEEEEN");
        mCombat->ShuffleDeck();
        // Puts one card in the sentence, so the shuffle has to collect from the sentence as well
        // as from the hand and the draw pile. All 17 cards must then be on the discard pile.
        mCombat->AutoplaceCard(static_cast<WordCard*>(mCombat->GetHand()->GetHead()));
        mCombat->ClickShuffleButton();
        EXPECT_TRUE(mCombat->IsShuffling());
        EXPECT_EQ(mCombat->GetShuffleLength(), c.length);
        EXPECT_EQ(mCombat->GetHand()->GetListSize(), 0);
        EXPECT_EQ(mCombat->GetDrawPile()->GetListSize(), 0);
        EXPECT_EQ(mCombat->GetDiscardPile()->GetListSize(), 17);
        for(int slot = 0; slot < 8; slot++) EXPECT_EQ(mCombat->GetSentenceCard(slot), nullptr);
        EXPECT_EQ(mCombat->GetPendingEnemyTime(), c.turn ? 120 : 0) << "a shuffle costs 120";
        // Stopping one tick short and then adding the last one pins the length exactly: in turn
        // mode the shuffle still runs after 54 ticks and has ended after 55.
        Ticks(c.length - 1);
        EXPECT_TRUE(mCombat->IsShuffling());
        Ticks(1);
        EXPECT_FALSE(mCombat->IsShuffling());
        EXPECT_GE(mCombat->GetHand()->GetListSize(), 7);
        EXPECT_EQ(mCombat->GetDiscardPile()->GetListSize(), 0);
    }
}
}
