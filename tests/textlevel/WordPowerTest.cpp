// Sentence power: a table of sentences against an enemy with weaknesses,
// with the preview, the damage or shields, the breakdown lines, the element
// effects on time and draws, and the hit sound each one gives.
#include "WordCombatFixture.h"

#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace
{
using wordtest::CardRecipe;
using wordtest::CountSound;
using wordtest::WordCombatTest;

// Single element bits, which can be joined: F | W makes a card of two elements.
constexpr uint8_t F = ELEMENT_FIRE, W = ELEMENT_WATER, I = ELEMENT_WIND, E = ELEMENT_EARTH, L = ELEMENT_LIFE,
                  D = ELEMENT_DEATH;

struct Placed
{
    // Slot 5 holds the action. Slots 4, 2 and 0 hold the elements in front, with And in 3 and 1
    // between them; Of goes in 6 and its element in 7.
    int slot;
    CardRecipe card;
};

// One sentence with all that it should cause. The last three fields default to 0, so a row names
// them only when its elements slow the enemy, give draws or stun.
struct PowerCase
{
    const char* name;
    bool turn;
    std::vector<int> weaknesses; // by group: none, Fire, Water, Wind, Earth, Life, Death
    std::vector<Placed> sentence;
    // Expected before Act is pressed. For a defence it can differ from the guard line: two Earth
    // cards with a guard of 1 preview 3, which is 1 + 1 length + 1 Earth shield, while the line
    // says 2.
    int preview;
    // Stays 0 for a defence, which raises shields instead.
    int damage;                     // hit points the enemy loses
    // Must be written in rising numeric order, because ShieldElements sorts what it finds before
    // the two are compared.
    std::vector<uint8_t> shields;   // elements of the shields gained, sorted
    // Compared as exact text in exact order. The lines need not add up to the total: two Earth
    // cards against a weakness of 3 show +6, while the total takes the 3 once.
    std::vector<std::string> lines; // the breakdown
    const char* sound;              // the hit sound
    // Grows with each further card of the element: one Water card gives 15 and two give 15 + 25 =
    // 40; two Earth cards give 5 + 8 = 13.
    int slowdown = 0;               // enemy slowdown added
    int freeDraws = 0;
    int stun = 0;
};

// These helpers fix the card texts that the expected breakdown lines repeat, so a changed text
// here needs the same change in the table.
CardRecipe Attack(int severity) { return CardRecipe{'A', severity, 0, "Strike"}; }
CardRecipe Defend(int severity) { return CardRecipe{'D', severity, 0, "Guard"}; }
CardRecipe Element(int severity, uint8_t bits, const char* text) { return CardRecipe{'E', severity, bits, text}; }
CardRecipe And() { return CardRecipe{'N', 1, 0, "and"}; }
CardRecipe Of() { return CardRecipe{'O', 1, 0, "of"}; }

// TurnModeEffectsShowAsFloatingTexts picks its row by index, so new rows belong after the seventh
// or that index must move too.
const std::vector<PowerCase>& Cases()
{
    // Two totals traced. Two fires in turn mode: 3 for the attack, 2 + 1 for the elements, 1 for
    // the second Fire card, 1 special bonus in turn mode, 2 weakness and 1 for length make 11;
    // active mode has no special bonus and gives 10. Death: 4 + 3 = 7, and half of 7 rounded down
    // is 3, so 10. In these rows four cards earn 1 for length and six earn 2, while one or two
    // earn nothing.
    static const std::vector<PowerCase> cases = {
        {"a plain attack",
         true,
         {},
         {{5, Attack(3)}},
         3,
         3,
         {},
         {"+3 Strike", "Total Damage: 3"},
         "Combat|Impact_Pierce"},
        {"two fires against a fire weakness, turn mode",
         true,
         {0, 2},
         {{2, Element(2, F, "Flame")}, {3, And()}, {4, Element(1, F, "Spark")}, {5, Attack(3)}},
         11,
         11,
         {},
         {"+2 Flame", "+1 Spark", "+3 Strike", "+1 Fire Bonus", "+1 Fire Special Bonus", "+4 Fire Weakness",
          "+1 Sentence Length", "Total Damage: 11"},
         "Combat|Impact_Pierce_Crit"},
        {"two fires against a fire weakness, active mode",
         false,
         {0, 2},
         {{2, Element(2, F, "Flame")}, {3, And()}, {4, Element(1, F, "Spark")}, {5, Attack(3)}},
         10,
         10,
         {},
         {"+2 Flame", "+1 Spark", "+3 Strike", "+1 Fire Bonus", "+4 Fire Weakness", "+1 Sentence Length",
          "Total Damage: 10"},
         "Combat|Impact_Pierce_Crit"},
        {"death multiplies the total",
         true,
         {},
         {{4, Element(4, D, "Doom")}, {5, Attack(3)}},
         10,
         10,
         {},
         {"+4 Doom", "+3 Strike", "Death Element: +50% Damage", "Total Damage: 10"},
         "Combat|Impact_Pierce"},
        {"life stuns the enemy",
         true,
         {},
         {{4, Element(1, L, "Bloom")}, {5, Attack(3)}},
         4,
         4,
         {},
         {"+1 Bloom", "+3 Strike", "Life Element: Enemy Stunned", "Total Damage: 4"},
         "Combat|Impact_Pierce",
         0,
         0,
         540},
        {"a weakness at or below zero never counts",
         true,
         {0, 0, -2, 0},
         {{4, Element(2, W, "Rain")}, {5, Attack(3)}},
         5,
         5,
         {},
         {"+2 Rain", "+3 Strike", "Total Damage: 5"},
         "Combat|Impact_Pierce",
         15},
        {"a weakness counts once for its group",
         true,
         {0, 0, 0, 0, 3},
         {{2, Element(1, E, "Stone")}, {3, And()}, {4, Element(1, E, "Clay")}, {5, Attack(2)}},
         // 2 + (1 + 1 + 1 second card + 3 weakness) + 1 length
         9,
         9,
         {E},
         {"+1 Stone", "+1 Clay", "+2 Strike", "+1 Earth Bonus", "+6 Earth Weakness", "+1 Sentence Length",
          "Total Damage: 9"},
         "Combat|Impact_Pierce_Crit",
         13}, // 5 for the first Earth card, 5 + 3 for the second
        {"two waters slow the enemy by forty",
         true,
         {},
         {{2, Element(1, W, "Rain")}, {3, And()}, {4, Element(1, W, "Mist")}, {5, Attack(1)}},
         5,
         5,
         {},
         {"+1 Rain", "+1 Mist", "+1 Strike", "+1 Water Bonus", "+1 Sentence Length", "Total Damage: 5"},
         "Combat|Impact_Pierce",
         40}, // 15 for the first Water card, 15 + 10 for the second
        {"wind gives free draws in turn mode",
         true,
         {},
         {{4, Element(1, I, "Gust")}, {5, Attack(1)}},
         2,
         2,
         {},
         {"+1 Gust", "+1 Strike", "Total Damage: 2"},
         "Combat|Impact_Pierce",
         0,
         3},
        {"wind gives nothing in active mode",
         false,
         {},
         {{4, Element(1, I, "Gust")}, {5, Attack(1)}},
         2,
         2,
         {},
         {"+1 Gust", "+1 Strike", "Total Damage: 2"},
         "Combat|Impact_Pierce",
         0,
         0},
        {"an element after Of counts like one in front",
         true,
         {},
         {{4, Element(2, F, "Flame")}, {5, Attack(2)}, {6, Of()}, {7, Element(2, F, "Ember")}},
         9, // 2 + (4 + 1) + 1 fire bonus + 1 length
         9,
         {},
         {"+2 Flame", "+2 Strike", "+2 Ember", "+1 Fire Bonus", "+1 Fire Special Bonus", "+1 Sentence Length",
          "Total Damage: 9"},
         "Combat|Impact_Pierce"},
        {"a card of two elements adds nothing",
         true,
         {0, 5, 5},
         {{4, Element(2, F | W, "Steam")}, {5, Attack(3)}},
         3,
         3,
         {},
         {"+2 Steam", "+3 Strike", "Total Damage: 3"},
         "Combat|Impact_Pierce"},
        {"a severity below one from a script counts as one",
         true,
         {},
         {{5, Attack(-5)}},
         1,
         1,
         {},
         {"+1 Strike", "Total Damage: 1"},
         "Combat|Impact_Pierce"},
        {"an element card held at one still meets its weakness",
         false,
         {0, 2},
         {{4, Element(-4, F, "Frost")}, {5, Attack(3)}},
         6, // 3 + 1 + 2 weakness
         6,
         {},
         {"+1 Frost", "+3 Strike", "+2 Fire Weakness", "Total Damage: 6"},
         "Combat|Impact_Pierce_Crit"},
        {"a defence of life and two waters",
         true,
         {0, 0, 4},
         {{0, Element(1, L, "Bloom")},
          {1, And()},
          {2, Element(1, W, "Rain")},
          {3, And()},
          {4, Element(1, W, "Mist")},
          {5, Defend(2)}},
         4,
         0,
         {W, W, W, W, L | W},
         {"+1 Bloom", "+1 Rain", "+1 Mist", "+2 Guard", "+1 Water Bonus", "+2 Sentence Length", "Total Guard: 4"},
         "Combat|Impact_Buff"},
        {"a defence with two earths in turn mode",
         true,
         {},
         {{2, Element(1, E, "Stone")}, {3, And()}, {4, Element(1, E, "Clay")}, {5, Defend(1)}},
         3, // 1 + 1 length + 1 earth shield in the preview
         0,
         {E, E, E, E}, // 2 guard shields, 1 for the second Earth card, 1 more in turn mode
         {"+1 Stone", "+1 Clay", "+1 Guard", "+1 Earth Bonus", "+1 Sentence Length", "Total Guard: 2"},
         "Combat|Impact_Buff"},
    };
    return cases;
}

// Copies the texts in list order, so the result can be compared with a table row as a whole.
std::vector<std::string> Lines(WordCombat* combat)
{
    std::vector<std::string> lines;
    AmberLinkedList* list = combat->GetBreakdownList();
    for(int i = 0; i < list->GetListSize(); i++)
        lines.push_back(static_cast<SentencePack*>(list->GetElementBySlot(i))->mText);
    return lines;
}

std::vector<uint8_t> ShieldElements(WordCombat* combat)
{
    std::vector<uint8_t> elements;
    AmberLinkedList* list = combat->GetField()->GetShieldList();
    for(int i = 0; i < list->GetListSize(); i++)
        elements.push_back(static_cast<PlayerUIObject*>(list->GetElementBySlot(i))->mElements);
    // Sorting makes the comparison independent of the order in which the shields were raised.
    std::sort(elements.begin(), elements.end());
    return elements;
}

class WordPower : public WordCombatTest
{
protected:
    // Builds a fresh battle for one row: Initialize clears what the last row left, then come the
    // mode, the enemy and the cards, and last the placing. All cards are made before the first is
    // placed, so the table may list them in reading order.
    void Lay(const PowerCase& c)
    {
        mCombat->Initialize();
        if(c.turn) mCombat->SetTurnCombat();
        else mCombat->SetActiveCombat();
        AddEnemy(50, c.weaknesses);
        for(const Placed& p : c.sentence) mCards.push_back({p.slot, MakeCard(p.card)});
        // Place in an order the grammar accepts: the front from slot 4 leftwards.
        const int order[] = {5, 6, 4, 3, 2, 1, 0, 7};
        // AutoplaceCard picks the slot itself. Going through the slots in this order makes its
        // choice match the table, and the check after the loop proves it for each card.
        for(int slot : order)
            for(auto& [at, card] : mCards)
                if(at == slot) ASSERT_TRUE(mCombat->AutoplaceCard(card)) << c.name << " slot " << slot;
        for(auto& [at, card] : mCards) ASSERT_EQ(mCombat->GetSentenceCard(at), card) << c.name;
        // The next row makes new cards. Entries kept from this one would be placed again in a
        // battle they don't belong to.
        mCards.clear();
    }
    // The slot each card should reach, with the card made for it.
    std::vector<std::pair<int, WordCard*>> mCards;
};

TEST_F(WordPower, SentencesGiveThePowerTheirElementsAdd)
{
    for(const PowerCase& c : Cases())
    {
        Lay(c);
        CombatEnemyPack* enemy = mCombat->GetField()->GetEnemy(0);
        ASSERT_NE(enemy, nullptr);
        // The stored preview and a fresh computation must agree. Passing false computes the power
        // without writing breakdown lines or raising shields, which the checks below confirm.
        EXPECT_EQ(mCombat->GetPreviewPower(), c.preview) << c.name;
        EXPECT_EQ(mCombat->ComputeActionPower(false), c.preview) << c.name;
        EXPECT_TRUE(Lines(mCombat).empty()) << c.name << ": a preview writes no lines";
        EXPECT_EQ(mCombat->GetField()->GetShieldList()->GetListSize(), 0) << c.name;

        // Laying the sentence may have made sounds of its own; only those of the Act button should
        // count.
        wordtest::Sounds().clear();
        const int pendingBefore = mCombat->GetPendingEnemyTime();
        mCombat->ClickActButton();
        EXPECT_EQ(50 - enemy->mHP, c.damage) << c.name;
        EXPECT_EQ(ShieldElements(mCombat), c.shields) << c.name;
        EXPECT_EQ(Lines(mCombat), c.lines) << c.name;
        EXPECT_EQ(CountSound(c.sound), 1) << c.name;
        EXPECT_EQ(mCombat->GetEnemySlowdown(), c.slowdown) << c.name;
        EXPECT_EQ(mCombat->GetFreeDraws(), c.freeDraws) << c.name;
        EXPECT_EQ(enemy->mStunTimer, c.stun) << c.name;
        // Acting adds 30 to the enemy's pending time in turn mode and nothing in active mode. The
        // slowdown is kept apart from it and was checked above.
        EXPECT_EQ(mCombat->GetPendingEnemyTime() - pendingBefore, c.turn ? 30 : 0) << c.name;
        EXPECT_EQ(mCombat->GetPreviewPower(), 0);
        for(int slot = 0; slot < 8; slot++) EXPECT_EQ(mCombat->GetSentenceCard(slot), nullptr) << c.name;
        if(c.damage > 0)
        {
            EXPECT_EQ(enemy->mHitTimer, 30);
            // The health bar heads for the share of hit points left: after 11 damage that is 39 /
            // 50 = 0.78.
            EXPECT_FLOAT_EQ(enemy->mTargetFraction, (50 - c.damage) / 50.0f);
        }
    }
}

TEST_F(WordPower, TurnModeEffectsShowAsFloatingTexts)
{
    const PowerCase& c = Cases()[6]; // two earths against an earth weakness
    Lay(c);
    // Leaves only the texts that the Act button makes.
    mCombat->GetIndicatorList()->ClearList();
    mCombat->ClickActButton();
    std::vector<std::string> texts;
    AmberLinkedList* list = mCombat->GetIndicatorList();
    for(int i = 0; i < list->GetListSize(); i++)
        texts.push_back(static_cast<IndicatorPack*>(list->GetElementBySlot(i))->mText);
    // The cost of acting comes first, then the slowdown of 5 + 8 = 13 as time taken away, then the
    // texts of the Earth effects. The order is part of what is tested.
    const std::vector<std::string> expected = {"+30", "-13", "+13 Earth Slowdown", "+1 Earth Shields"};
    EXPECT_EQ(texts, expected);
}

TEST_F(WordPower, AKillingBlowMarksTheEnemyDying)
{
    AddEnemy(4);
    // A hit of 9 on 4 hit points must stop at 0 and not go to -5, since both the hit points and
    // the bar's target are compared with zero.
    mCombat->AutoplaceCard(MakeCard('A', 9));
    mCombat->ClickActButton();
    CombatEnemyPack* enemy = mCombat->GetField()->GetEnemy(0);
    EXPECT_EQ(enemy->mHP, 0);
    EXPECT_FLOAT_EQ(enemy->mTargetFraction, 0.0f);
    EXPECT_TRUE(mCombat->GetField()->IsEnemyDying());
    EXPECT_EQ(mCombat->GetField()->GetDeathTimer(), 40);
    EXPECT_EQ(CountSound("Combat|MonsterDie"), 1);
    // The enemy is taken off once its death has played, and the battle is won.
    Ticks(45);
    EXPECT_EQ(mCombat->GetField()->GetEnemyCount(), 0);
    EXPECT_EQ(mCombat->GetState(), WordCombat::RESOLUTION_VICTORY);
}

TEST_F(WordPower, HugeSeveritiesFromAScriptStayInRange)
{
    // Severities at the top of the int range add up without wrapping, and a
    // defence that large raises a bounded number of shields.
    AddEnemy(50);
    mCombat->AutoplaceCard(MakeCard('E', 2147483647, ELEMENT_DEATH));
    mCombat->AutoplaceCard(MakeCard('A', 2147483647));
    // The two severities alone would add up to 4294967294, and Death would add half again. The
    // result has to stop at the largest int instead of wrapping to a negative number.
    EXPECT_EQ(mCombat->ComputeActionPower(false), 2147483647);
    mCombat->ClickActButton();
    CombatEnemyPack* enemy = mCombat->GetField()->GetEnemy(0);
    EXPECT_EQ(enemy->mHP, 0);
    EXPECT_TRUE(mCombat->GetField()->IsEnemyDying());

    mCombat->Initialize();
    AddEnemy(50);
    mCombat->AutoplaceCard(MakeCard('D', 2147483647));
    EXPECT_EQ(mCombat->ComputeActionPower(false), 2147483647);
    mCombat->ClickActButton();
    // The guard is over two billion, yet exactly 15 shields may stand and at most 64 may be on the
    // falling list.
    EXPECT_EQ(mCombat->GetField()->GetShieldList()->GetListSize(), 15);
    EXPECT_LE(mCombat->GetField()->GetFallingList()->GetListSize(), 64);
}

TEST_F(WordPower, NoSentenceHealsTheEnemy)
{
    // Every card's severity is at least 1 and every other term adds, so the
    // lowest a script can make a sentence is still a hit: severities at the
    // bottom of the int range count as 1, and Death's half is taken of 2.
    AddEnemy(50);
    mCombat->AutoplaceCard(MakeCard('E', INT_MIN, ELEMENT_DEATH));
    mCombat->AutoplaceCard(MakeCard('A', INT_MIN));
    // Each severity counts as 1, so the sum is 2, Death adds 1, and the enemy goes from 50 to 47.
    EXPECT_EQ(mCombat->ComputeActionPower(false), 3);
    mCombat->ClickActButton();
    CombatEnemyPack* enemy = mCombat->GetField()->GetEnemy(0);
    EXPECT_EQ(enemy->mHP, 47);
    EXPECT_FLOAT_EQ(enemy->mTargetFraction, 47.0f / 50.0f);
}

// Covers both halves of what a sentence needs: first an action with no enemy to hit, then an enemy
// but only an element card. In both the power is 0, and pressing Act leaves the card in its slot.
TEST_F(WordPower, NothingHappensWithoutAnEnemyOrAnAction)
{
    mCombat->AutoplaceCard(MakeCard('A', 3));
    EXPECT_EQ(mCombat->ComputeActionPower(false), 0);
    mCombat->ClickActButton();
    EXPECT_EQ(mCombat->GetSentenceCard(5) != nullptr, true) << "Act does nothing without an enemy";
    // A refused Act must not cost time either.
    EXPECT_EQ(mCombat->GetPendingEnemyTime(), 0);

    mCombat->Initialize();
    AddEnemy();
    mCombat->AutoplaceCard(MakeCard('E', 3, ELEMENT_FIRE));
    EXPECT_EQ(mCombat->ComputeActionPower(false), 0);
    mCombat->ClickActButton();
    EXPECT_TRUE(Lines(mCombat).empty());
    // The lone element card still lies in slot 4, the first place in front of the action.
    EXPECT_EQ(mCombat->GetSentenceCard(4) != nullptr, true);
}
}
