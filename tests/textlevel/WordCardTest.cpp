// Word cards: their values kept in range, the backing image each kind gets,
// the ace card, sliding and the click area around a card.
#include "WordCombatFixture.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cmath>

namespace
{
using wordtest::WordCombatTest;

// Each row is tried on a fresh card, so the value read back comes from that one call and not from
// an earlier row. The fallback need not be the nearest accepted value: effect 7 is expected back
// as 2 although 3 is kept as 3, while type 7 becomes 3. For severity only a lower bound of 1 is
// checked.
TEST(WordCardValues, SettersKeepTheirRanges)
{
    struct Case
    {
        const char* what;
        int given;
        int stored;
    } effect[] = {{"effect 7", 7, 2}, {"effect -1", -1, 0}, {"effect 3", 3, 3}, {"effect 1", 1, 1}},
      type[] = {{"type 7", 7, 3}, {"type -2", -2, 0}, {"type 2", 2, 2}},
      severity[] = {{"severity 0", 0, 1}, {"severity -5", -5, 1}, {"severity 4", 4, 4}};
    for(const Case& c : effect)
    {
        WordCard card;
        card.SetEffectType(c.given);
        EXPECT_EQ(card.GetEffectType(), c.stored) << c.what;
    }
    for(const Case& c : type)
    {
        WordCard card;
        card.SetCardType(c.given);
        EXPECT_EQ(card.GetCardType(), c.stored) << c.what;
    }
    for(const Case& c : severity)
    {
        WordCard card;
        card.SetEffectSeverity(c.given);
        EXPECT_EQ(card.GetEffectSeverity(), c.stored) << c.what;
    }
    // A new card already reads "Null", and a null text leaves it so. The two -1 values are what a
    // card holds before it has been given a highlight or an index.
    WordCard card;
    EXPECT_STREQ(card.GetDisplayString(), "Null");
    card.SetDisplayedWord(nullptr);
    EXPECT_STREQ(card.GetDisplayString(), "Null");
    card.SetDisplayedWord("Fire");
    EXPECT_STREQ(card.GetDisplayString(), "Fire");
    EXPECT_EQ(card.GetHighlightFlag(), -1);
    EXPECT_EQ(card.GetAssignedIndex(), -1);
}

// A started 25 pixels counts as a whole step: 26 pixels give 5 + 2 = 7 ticks, the same as the 50
// pixels of (30, 40), and 500 pixels give 5 + 20 = 25. A slide to the card's own position still
// takes the base 5.
TEST(WordCardMoving, SlidesTakeFiveTicksPlusOnePerTwentyFivePixels)
{
    struct Case
    {
        float dx, dy;
        int ticks;
    } cases[] = {{0, 0, 5}, {100, 0, 9}, {0, -26, 7}, {30, 40, 7}, {300, 400, 25}};
    for(const Case& c : cases)
    {
        WordCard card;
        card.ComputeDimensions();
        card.MoveToInstantly(200, 300);
        card.MoveToSlide(200 + c.dx, 300 + c.dy);
        EXPECT_EQ(card.GetMoveTimerMax(), c.ticks) << c.dx << "," << c.dy;
        // The cap of 100 lies far above the longest slide here, 25 ticks, so a card that never
        // stops fails the tick count below instead of hanging the test.
        int ticks = 0;
        // Starting from the full distance puts the first tick under the same check as the later
        // ones.
        float lastDistance = std::hypot(c.dx, c.dy);
        while(card.IsMoving() && ticks < 100)
        {
            card.Update();
            ticks++;
            const TwoDimensionReal at = card.GetDimensions();
            const float distance = std::hypot(200 + c.dx - at.mXCenter, 300 + c.dy - at.mYCenter);
            EXPECT_LE(distance, lastDistance + 0.001f) << "a slide never moves away from its target";
            lastDistance = distance;
        }
        EXPECT_EQ(ticks, c.ticks);
        EXPECT_FLOAT_EQ(card.GetDimensions().mXCenter, 200 + c.dx);
        EXPECT_FLOAT_EQ(card.GetDimensions().mYCenter, 300 + c.dy);
        // Moving changes only the position; the card keeps its width.
        EXPECT_NEAR(card.GetWidth(), 56.0f, 0.001f);
    }
}

// The half sizes 28 and 42.5 plus the margin of 14 give 58..142 across and 43.5..156.5 down. The
// edges themselves count as hits, and so do the corners, so the area is a plain rectangle.
TEST(WordCardHitTest, ClicksCountFourteenPixelsAroundTheCard)
{
    WordCard card;
    card.ComputeDimensions();
    card.MoveToInstantly(100, 100); // 72..128 across, 57.5..142.5 down
    struct Case
    {
        float x, y;
        bool hit;
    } cases[] = {
        {100, 100, true},     {58, 100, true},    {57.9f, 100, false}, {142, 100, true},
        {142.1f, 100, false}, {100, 43.5f, true}, {100, 43.4f, false}, {100, 156.5f, true},
        {100, 156.6f, false}, {58, 43.5f, true},  {142, 156.5f, true}, {57, 43, false},
    };
    for(const Case& c : cases) EXPECT_EQ(card.IsPointWithin(c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST_F(WordCombatTest, EachKindOfCardGetsItsBackingImage)
{
    struct Case
    {
        int type, effect;
        // A bit mask. With several bits set one image still has to be picked, and water wins over
        // earth.
        uint8_t elements;
        const char* image; // null: none
        int storedType, storedEffect;
        bool andOf;
    } cases[] = {
        {0, 0, 0, "Card_Attack", 0, 0, false},
        {0, -1, 0, "Card_Defend", 0, 0, false}, // stored as an attack, drawn as a defence
        {0, 1, 0, "Card_Defend", 0, 1, false},
        {1, 0, ELEMENT_FIRE, "Card_Fire", 1, 0, false},
        {1, 0, ELEMENT_WATER | ELEMENT_EARTH, "Card_Water", 1, 0, false},
        {1, 0, ELEMENT_DEATH, "Card_Death", 1, 0, false},
        {1, 0, ELEMENT_LIFE, "Card_Life", 1, 0, false},
        {1, 0, 0, nullptr, 1, 0, false},
        {2, 0, 0, "Card_Of", 2, 0, true},
        {3, 0, 0, "Card_And", 3, 0, true},
        {9, 0, 0, "Card_And", 3, 0, true},
    };
    for(const Case& c : cases)
    {
        mCombat->RegisterNewCard(c.type, c.effect, 2, "Word", c.elements, false);
        // New cards join the deck at its tail, so this is the one just registered.
        auto* card = static_cast<WordCard*>(mCombat->GetDeck()->GetTail());
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->GetBackingImage(), c.image ? Image(c.image) : nullptr) << c.type << "/" << c.effect;
        EXPECT_EQ(card->GetCardType(), c.storedType);
        EXPECT_EQ(card->GetEffectType(), c.storedEffect);
        EXPECT_EQ(card->IsAndOf(), c.andOf);
        // Holds for the row without an image too, so the size does not depend on having one.
        EXPECT_FLOAT_EQ(card->GetDimensions().GetHeight(), 85.0f);
    }
    // One card per row: the deck keeps growing through the loop, and the card without an image is
    // in it as well.
    EXPECT_EQ(mCombat->GetDeck()->GetListSize(), 11);
}

// The last argument of RegisterNewCard sends a card to the ace slot instead of the deck. There is
// one such slot, so a second ace takes the place of the first.
TEST_F(WordCombatTest, TheAceCardStandsApartFromTheDeck)
{
    mCombat->RegisterNewCard(0, 0, 1, nullptr, 0, false);
    mCombat->RegisterNewCard(0, 0, 1, nullptr, 0, true);
    EXPECT_EQ(mCombat->GetDeck()->GetListSize(), 0) << "a card without a text is not made";
    EXPECT_EQ(mCombat->GetAceCard(), nullptr);

    mCombat->RegisterNewCard(1, 0, 3, "Blaze", ELEMENT_FIRE, true);
    WordCard* first = mCombat->GetAceCard();
    ASSERT_NE(first, nullptr);
    mCombat->RegisterNewCard(0, 0, 5, "Smite", 0, true);
    WordCard* ace = mCombat->GetAceCard();
    ASSERT_NE(ace, nullptr);
    // The replacement is recognised by its text, not by comparing pointers with the first ace.
    EXPECT_STREQ(ace->GetDisplayString(), "Smite");
    EXPECT_EQ(mCombat->GetDeck()->GetListSize(), 0);
    // No update has run, so registering alone puts the ace at its place.
    EXPECT_FLOAT_EQ(ace->GetDimensions().mXCenter, 95.0f);
    EXPECT_FLOAT_EQ(ace->GetDimensions().mYCenter, 700.0f);
}
}
