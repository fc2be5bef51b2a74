// The sentence grammar of the word-card battle: which slot each card takes
// as a sentence is built, what the hand's highlights say, swapping the
// action, and clicks that return cards from the sentence to the hand.
#include "WordCombatFixture.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <string>
#include <vector>

namespace
{
using wordtest::CountSound;
using wordtest::WordCombatTest;

// Cards placed one after the other: kind letters ('A' attack, 'D' defend,
// 'E' element, 'O' Of, 'N' And) and the slot each one lands in (-1: refused).
struct GrammarCase
{
    const char* cards;
    std::vector<int> slots;
};

const GrammarCase kGrammar[] = {
    {"A", {5}},
    {"O", {6}},
    {"E", {4}},
    {"N", {-1}}, // an And needs an element in slot 4
    {"EN", {4, 3}},
    {"ENE", {4, 3, 2}},
    {"ENEN", {4, 3, 2, 1}},
    {"ENENE", {4, 3, 2, 1, 0}},
    {"ENENEN", {4, 3, 2, 1, 0, -1}}, // no place for a third And
    {"ENENEE", {4, 3, 2, 1, 0, -1}}, // nor a fourth element in front
    {"EE", {4, -1}},                 // two elements need an And between them
    {"NE", {-1, 4}},
    {"ENN", {4, 3, -1}}, // a second And needs an element in slot 2
    {"OE", {6, 4}},      // the front slot comes first
    {"OEE", {6, 4, 7}},  // then the element after the Of
    {"OEEE", {6, 4, 7, -1}},
    {"ENOE", {4, 3, 6, 2}}, // slot 2 before slot 7
    {"ENOEE", {4, 3, 6, 2, 7}},
    {"EOEA", {4, 6, 7, 5}},
    {"AOO", {5, 6, -1}},
    {"AD", {5, 5}}, // a second action replaces the first
};

TEST_F(WordCombatTest, CardsTakeTheSlotsTheGrammarAllows)
{
    for(const GrammarCase& c : kGrammar)
    {
        mCombat->Initialize();
        std::string kinds = c.cards;
        for(size_t i = 0; i < kinds.size(); i++)
        {
            WordCard* card = MakeCard(kinds[i]);
            const bool placed = mCombat->AutoplaceCard(card);
            int slot = -1;
            for(int s = 0; s < WordCombat::cxSentenceSlots; s++)
                if(mCombat->GetSentenceCard(s) == card) slot = s;
            EXPECT_EQ(placed, c.slots[i] >= 0) << c.cards << " card " << i;
            EXPECT_EQ(slot, c.slots[i]) << c.cards << " card " << i;
        }
    }
}

TEST_F(WordCombatTest, APlacedCardSlidesToTheCentreOfItsSlot)
{
    WordCard* element = MakeCard('E');
    ASSERT_TRUE(mCombat->AutoplaceCard(element));
    SettleCards();
    EXPECT_FLOAT_EQ(element->GetDimensions().mXCenter, 648 + 43.0f);
    EXPECT_FLOAT_EQ(element->GetDimensions().mYCenter, 458 + 42.0f);
}

TEST_F(WordCombatTest, HighlightsSayWhatAClickWouldDo)
{
    AddEnemy();
    WordCard* attack = MakeCard('A');
    WordCard* element = MakeCard('E');
    WordCard* connector = MakeCard('N');
    WordCard* of = MakeCard('O');
    mCombat->ShuffleDeck(); // all four are dealt
    ASSERT_EQ(mCombat->GetHand()->GetListSize(), 4);
    EXPECT_EQ(attack->GetHighlightFlag(), WORDCARD_HIGHLIGHT_FREE_SLOT);
    EXPECT_EQ(element->GetHighlightFlag(), WORDCARD_HIGHLIGHT_FREE_SLOT);
    EXPECT_EQ(connector->GetHighlightFlag(), WORDCARD_HIGHLIGHT_NO_PLACE);
    EXPECT_EQ(connector->GetHighlightImage(), Image("Card_AndOfHighlight"));
    EXPECT_EQ(of->GetHighlightImage(), Image("Card_AndOfHighlight"));
    EXPECT_EQ(attack->GetHighlightImage(), Image("Card_Highlight"));

    // With the action slot taken another action still replaces it (flag 0);
    // with slot 4 taken a second element has nowhere to go (flag 1).
    WordCard* attack2 = MakeCard('A');
    WordCard* element2 = MakeCard('E');
    mCombat->AutoplaceCard(attack2);
    mCombat->AutoplaceCard(element2);
    mCombat->RecomputeHighlights();
    EXPECT_EQ(attack->GetHighlightFlag(), WORDCARD_HIGHLIGHT_REPLACES_ACTION);
    EXPECT_EQ(element->GetHighlightFlag(), WORDCARD_HIGHLIGHT_NO_PLACE);
    EXPECT_EQ(connector->GetHighlightFlag(), WORDCARD_HIGHLIGHT_FREE_SLOT);
    EXPECT_EQ(mCombat->CanPlaceCard(nullptr), 0);
}

// Clicks through the battle's mouse handling, cards settled in place.
class WordSentenceClicks : public WordCombatTest
{
protected:
    void SetUp() override
    {
        WordCombatTest::SetUp();
        AddEnemy();
    }
    // Clicks the centre of a card.
    void Click(WordCard* card)
    {
        SettleCards();
        const TwoDimensionReal at = card->GetDimensions();
        mCombat->HandleClick(at.mXCenter, at.mYCenter);
        SettleCards();
    }
    bool InHand(WordCard* card) { return mCombat->GetHand()->IsElementOnList(card); }
};

TEST_F(WordSentenceClicks, SwappingTheActionForOneOfTheSameEffectCostsNoTime)
{
    struct Case
    {
        char first, second;
        int cost;
    } cases[] = {{'A', 'A', 0}, {'D', 'D', 0}, {'A', 'D', 15}, {'D', 'A', 15}};
    for(const Case& c : cases)
    {
        mCombat->Initialize();
        AddEnemy();
        WordCard* first = MakeCard(c.first);
        WordCard* second = MakeCard(c.second);
        mCombat->ShuffleDeck();
        Click(first);
        EXPECT_EQ(mCombat->GetPendingEnemyTime(), 15);
        const int handBefore = mCombat->GetHand()->GetListSize();
        Click(second);
        EXPECT_EQ(mCombat->GetPendingEnemyTime() - 15, c.cost) << c.first << c.second;
        EXPECT_EQ(mCombat->GetSentenceCard(5), second);
        EXPECT_EQ(mCombat->GetHand()->GetTail(), first) << "the old action goes to the end of the hand";
        EXPECT_EQ(mCombat->GetHand()->GetListSize(), handBefore);
        EXPECT_GE(first->GetAssignedIndex(), 0);
    }
}

TEST_F(WordSentenceClicks, AnAndCardWaitsForTheElementInFrontOfTheAction)
{
    WordCard* connector = MakeCard('N');
    WordCard* element = MakeCard('E');
    mCombat->ShuffleDeck();
    Click(connector);
    EXPECT_EQ(CountSound("Menu|Failed"), 1);
    EXPECT_TRUE(InHand(connector));
    Click(element);
    EXPECT_EQ(mCombat->GetSentenceCard(4), element);
    Click(connector);
    EXPECT_EQ(mCombat->GetSentenceCard(3), connector);
    EXPECT_EQ(mCombat->GetPendingEnemyTime(), 30) << "two placements in turn mode";
}

TEST_F(WordSentenceClicks, ClickingAConnectorReturnsTheCardsItJoins)
{
    // Slots: 0 E, 1 N, 2 E, 3 N, 4 E, 5 A, 6 O, 7 E.
    std::vector<WordCard*> cards;
    for(char kind : std::string("ENENEAOE")) cards.push_back(MakeCard(kind));
    const int order[] = {4, 3, 2, 1, 0, 5, 6, 7};
    for(int slot : order) ASSERT_TRUE(mCombat->AutoplaceCard(cards[slot]));
    for(int slot = 0; slot < 8; slot++) ASSERT_EQ(mCombat->GetSentenceCard(slot), cards[slot]);

    Click(cards[6]); // the Of takes the element after it along
    EXPECT_EQ(mCombat->GetSentenceCard(6), nullptr);
    EXPECT_EQ(mCombat->GetSentenceCard(7), nullptr);
    EXPECT_TRUE(InHand(cards[6]));
    EXPECT_TRUE(InHand(cards[7]));
    EXPECT_EQ(CountSound("Menu|Select"), 1);

    Click(cards[3]); // the And in slot 3 takes every slot in front of it
    for(int slot = 0; slot <= 3; slot++) EXPECT_EQ(mCombat->GetSentenceCard(slot), nullptr) << slot;
    EXPECT_EQ(mCombat->GetSentenceCard(4), cards[4]);
    EXPECT_EQ(mCombat->GetSentenceCard(5), cards[5]);
    EXPECT_EQ(mCombat->GetHand()->GetListSize(), 6);

    Click(cards[5]); // the action in the sentence does not react
    EXPECT_EQ(mCombat->GetSentenceCard(5), cards[5]);
}

TEST_F(WordSentenceClicks, ASelectedElementIsReplacedSwappedOrReturned)
{
    std::vector<WordCard*> cards;
    for(char kind : std::string("ENEA")) cards.push_back(MakeCard(kind));
    WordCard* spare = MakeCard('E', 4, ELEMENT_WATER);
    WordCard* spareAnd = MakeCard('N');
    mCombat->AutoplaceCard(cards[0]); // slot 4
    mCombat->AutoplaceCard(cards[1]); // slot 3
    mCombat->AutoplaceCard(cards[2]); // slot 2
    mCombat->AutoplaceCard(cards[3]); // slot 5
    mCombat->GetHand()->AddElementAsTail("X", spare);
    mCombat->GetHand()->AddElementAsTail("X", spareAnd);
    mCombat->PositionCardsInHand();

    // Select slot 2, then a hand element replaces it.
    Click(cards[2]);
    EXPECT_EQ(mCombat->GetSelectionMode(), 2);
    EXPECT_EQ(mCombat->GetSelectedSlot(), 2);
    Click(spare);
    EXPECT_EQ(mCombat->GetSentenceCard(2), spare);
    EXPECT_TRUE(InHand(cards[2]));
    EXPECT_EQ(mCombat->GetSelectionMode(), 0);

    // Select slot 2, then a hand And card is refused.
    Click(spare);
    Click(spareAnd);
    EXPECT_EQ(CountSound("Menu|Failed"), 1);
    EXPECT_EQ(mCombat->GetSelectionMode(), 0);

    // Select slot 4, then slot 2: the two swap.
    Click(cards[0]);
    Click(spare);
    EXPECT_EQ(mCombat->GetSentenceCard(4), spare);
    EXPECT_EQ(mCombat->GetSentenceCard(2), cards[0]);

    // Select slot 4 and click it again: it returns with every slot in front.
    Click(spare);
    Click(spare);
    for(int slot = 0; slot <= 4; slot++) EXPECT_EQ(mCombat->GetSentenceCard(slot), nullptr) << slot;
    EXPECT_EQ(mCombat->GetSentenceCard(5), cards[3]);

    // A click on nothing clears a selection.
    mCombat->AutoplaceCard(spare);
    Click(spare);
    ASSERT_EQ(mCombat->GetSelectionMode(), 2);
    mCombat->HandleClick(10, 300);
    EXPECT_EQ(mCombat->GetSelectionMode(), 0);
}

TEST_F(WordSentenceClicks, AReturnedCardGoesToTheDiscardPileWhenTheHandIsFull)
{
    WordCard* element = MakeCard('E');
    mCombat->AutoplaceCard(element);
    for(int i = 0; i < 11; i++)
    {
        WordCard* filler = MakeCard('A');
        mCombat->GetHand()->AddElementAsTail("X", filler);
    }
    mCombat->PositionCardsInHand();
    EXPECT_EQ(mCombat->GetFirstUnusedSlot(), -1);
    mCombat->MoveSentenceCardToHand(4);
    EXPECT_EQ(mCombat->GetSentenceCard(4), nullptr);
    EXPECT_EQ(mCombat->GetHand()->GetListSize(), 11);
    EXPECT_TRUE(mCombat->GetDiscardPile()->IsElementOnList(element));
    EXPECT_FLOAT_EQ(element->GetTargetY(), 968.0f);
}

TEST_F(WordSentenceClicks, TheAcePlaysFromItsCornerAndReturnsThere)
{
    mCombat->RegisterNewCard(1, 0, 5, "Inferno", ELEMENT_FIRE, true);
    WordCard* ace = mCombat->GetAceCard();
    Click(ace);
    EXPECT_EQ(mCombat->GetSentenceCard(4), ace);
    EXPECT_EQ(mCombat->GetAceTimer(), 0);
    EXPECT_FALSE(InHand(ace));
    // Taken back out of the sentence before it was spent, it is ready again
    // in its corner rather than in the hand.
    Click(ace);
    Click(ace);
    EXPECT_EQ(mCombat->GetSentenceCard(4), nullptr);
    EXPECT_FALSE(InHand(ace));
    EXPECT_EQ(mCombat->GetAceTimer(), WordCombat::cxAceReady);
    EXPECT_FLOAT_EQ(ace->GetDimensions().mXCenter, 95.0f);
    EXPECT_FLOAT_EQ(ace->GetDimensions().mYCenter, 700.0f);
}
}
