// Battle enemies: hit points, weaknesses and attack lists; weighted attack
// choice with a fixed seed; countdowns, wind-ups, stuns, slowdowns and
// deaths; and the player's hearts and shields as attacks land.
#include "GetterTable.h"
#include "LuaTestState.h"
#include "TestWidgets.h"

#include "Classes/World/TextLevel/EnemyPack/CombatAudio.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The sink is a plain function pointer and can carry no state, so the log has to be a global.
// SetUp empties it before each fixture test.
std::vector<std::string> gSounds;
// A nonzero kind gets the prefix "music:", so comparing with a bare name matches only entries of
// kind 0.
void RecordSound(int kind, const char* name) { gSounds.push_back(std::string(kind ? "music:" : "") + name); }

int CountSound(const char* name)
{
    int count = 0;
    for(const std::string& s : gSounds)
        if(s == name) count++;
    return count;
}

class CombatEnemy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed makes the attack choices and fall speeds repeat from run to run.
        srand(77);
        gSounds.clear();
        CombatAudio::SetSinkForTests(&RecordSound);
        // AddPath takes a full five-part path. X only fills the entry place, and what matters is
        // that the folder before it exists, because RegisterBlankImage fails the test under a
        // folder that was never added.
        DataLibrary::Fetch()->AddPath("Root/Images/Glasshollow/Combat/X");
        // The layout test depends on these sizes: half of 24 by 20 is its offset of 12 and 10 for
        // shields, and half of 32 by 28 is its 16 and 14 for hearts.
        quilltest::RegisterBlankImage("Root/Images/Glasshollow/Combat/Bar_Shield", 24, 20);
        quilltest::RegisterBlankImage("Root/Images/Glasshollow/Combat/Bar_Heart", 32, 28);
        DataLibrary::Fetch()->AddPath("Root/Images/TxtAdv/Enemies/X");
        quilltest::RegisterBlankImage("Root/Images/TxtAdv/Enemies/Slime", 64, 64);
        mField = new CombatEnemyField();
        mField->Initialize();
    }
    void TearDown() override
    {
        // The field goes while the recorder is still in place; after that the sink is cleared so
        // that later tests do not write into this log.
        delete mField;
        CombatAudio::SetSinkForTests(nullptr);
    }

    // Adds an enemy with 20 of 20 hit points and one plain attack for each weight, all with the
    // same damage and delay. An empty list gives an enemy that never attacks. The field owns the
    // result, so the pointer is good only while the enemy stays in it.
    CombatEnemyPack* AddEnemy(std::vector<int> weights, int damage = 2, int delay = 5)
    {
        mField->RegisterEnemy(20, 20, "Root/Images/TxtAdv/Enemies/Slime");
        for(int w : weights) mField->RegisterAttackToLastEnemy(w, damage, delay, 0);
        return mField->GetEnemy(mField->GetEnemyCount() - 1);
    }

    // A member of the fixture is built before SetUp and destroyed after TearDown, so the Lua state
    // outlives the field.
    quilltest::LuaTestState mLua;
    CombatEnemyField* mField = nullptr;
};

// ---------------------------------------------------------------- the record

TEST(CombatEnemyPackRecord, SetHPKeepsHitPointsBetweenOneAndTheMaximum)
{
    struct Case
    {
        // The maximum is raised to at least 1 before the hit points are fitted under it: 3 of 0
        // becomes 1 of 1, and -4 of -2 does too. 9 of 5 is cut to 5, and 0 of 5 is lifted to 1, so
        // SetHP cannot make a dead enemy.
        int hp, max, wantHP, wantMax;
    } cases[] = {{0, 5, 1, 5}, {9, 5, 5, 5}, {3, 0, 1, 1}, {-4, -2, 1, 1}, {4, 7, 4, 7}, {7, 7, 7, 7}};
    for(const Case& c : cases)
    {
        CombatEnemyPack enemy;
        enemy.Initialize();
        enemy.SetHP(c.hp, c.max);
        EXPECT_EQ(enemy.mHP, c.wantHP) << c.hp << "/" << c.max;
        EXPECT_EQ(enemy.mHPMax, c.wantMax) << c.hp << "/" << c.max;
    }
}

TEST(CombatEnemyPackRecord, InitializeGivesTheStartingValues)
{
    CombatEnemyPack* enemy = CombatEnemyPack::Create();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->mHP, 1);
    // 30 is the end of the health bar's easing, so a new enemy's bar stands still until something
    // sets the timer back to 0.
    EXPECT_EQ(enemy->mBarTimer, 30);
    EXPECT_FLOAT_EQ(enemy->mShownFraction, 1.0f);
    EXPECT_EQ(enemy->mAttack, 2);
    EXPECT_EQ(enemy->mDefence, 1);
    // -1 means that no attack is chosen, which is what makes the next tick of the field pick one.
    // 0 would already name the first attack.
    EXPECT_EQ(enemy->mChosenAttack, -1);
    EXPECT_EQ(enemy->mCountdownLength, 1);
    // The list does not exist until BootSentenceMode makes it.
    EXPECT_EQ(enemy->mAttackList, nullptr);
    for(int w : enemy->mWeaknesses) EXPECT_EQ(w, 0);
    CombatEnemyPack::DeleteThis(enemy);
}

TEST(CombatEnemyPackRecord, WeaknessesAreStoredOnlyForTheSevenGroups)
{
    CombatEnemyPack enemy;
    enemy.Initialize();
    // Groups on both sides of the valid range are written too. They must be dropped and not
    // clamped: group 8 pushed into the last valid slot would leave 108 there and fail the check
    // below.
    for(int group = -2; group <= 8; group++) enemy.SetWeakness(group, 100 + group);
    for(int group = 0; group < cxCombatElementGroups; group++) EXPECT_EQ(enemy.mWeaknesses[group], 100 + group);
}

TEST(CombatEnemyPackRecord, AttacksNeedTheListAndAreRaisedToOne)
{
    CombatEnemyPack* enemy = CombatEnemyPack::Create();
    // Without a list the attack is dropped, and the total weight must stay 0 with it, since a
    // weight with no attack behind it would upset the rolls.
    enemy->AddSentenceAttack(5, 5, 5, 0);
    EXPECT_EQ(enemy->GetAttackCount(), 0);
    EXPECT_EQ(enemy->mTotalWeight, 0);

    enemy->BootSentenceMode();
    // Weight, damage and delay below 1 are raised to 1 one by one, while the flags are stored as
    // given. The total adds up the raised weights: 1 + 1 + 4 + 1 = 7.
    struct Case
    {
        int weight, damage, delay;
        uint8_t flags;
        int wantWeight, wantDamage, wantDelay;
    } cases[] = {{0, 0, 0, 0, 1, 1, 1}, {-3, -1, -9, 1, 1, 1, 1}, {4, 6, 120, 0, 4, 6, 120}, {1, 1, 1, 2, 1, 1, 1}};
    int total = 0;
    for(const Case& c : cases)
    {
        enemy->AddSentenceAttack(c.weight, c.damage, c.delay, c.flags);
        // New attacks join at the end, so the last slot holds the one just added.
        CombatEnemyAttackPack* attack = enemy->GetAttack(enemy->GetAttackCount() - 1);
        EXPECT_EQ(attack->mWeight, c.wantWeight);
        EXPECT_EQ(attack->mDamage, c.wantDamage);
        EXPECT_EQ(attack->mDelay, c.wantDelay);
        EXPECT_EQ(attack->mFlags, c.flags);
        total += c.wantWeight;
    }
    EXPECT_EQ(enemy->mTotalWeight, total);
    CombatEnemyPack::DeleteThis(enemy);
}

TEST_F(CombatEnemy, RegisteringAttacksAndWeaknessesGoesToTheLastEnemy)
{
    mField->RegisterAttackToLastEnemy(3, 3, 3, 0); // no enemy yet: nothing
    mField->RegisterWeaknessToLastEnemy(1, 5);
    // 0 of 8 hit points is lifted to 1, and 30 of 12 on the next enemy is cut to 12, so
    // registering keeps the same limits as SetHP.
    mField->RegisterEnemy(0, 8, "Root/Images/TxtAdv/Enemies/Slime");
    // Nothing is registered at this path. The enemy is still added, with a null image.
    mField->RegisterEnemy(30, 12, "Root/Images/TxtAdv/Enemies/Missing");
    mField->RegisterAttackToLastEnemy(2, 4, 60, 1);
    mField->RegisterWeaknessToLastEnemy(3, -2);
    ASSERT_EQ(mField->GetEnemyCount(), 2);
    CombatEnemyPack* first = mField->GetEnemy(0);
    CombatEnemyPack* last = mField->GetEnemy(1);
    EXPECT_EQ(first->mHP, 1);
    EXPECT_EQ(first->mHPMax, 8);
    EXPECT_NE(first->rImage, nullptr);
    EXPECT_EQ(first->GetAttackCount(), 0);
    EXPECT_EQ(last->mHP, 12);
    EXPECT_EQ(last->rImage, nullptr);
    EXPECT_EQ(last->GetAttackCount(), 1);
    EXPECT_EQ(last->mWeaknesses[3], -2);
    EXPECT_EQ(first->mWeaknesses[3], 0);
}

// ---------------------------------------------------------------- attack choice

// The attack a roll of r picks: weights are walked in order, each taken off r,
// and the first to bring it below zero wins.
int ExpectedChoice(const std::vector<int>& weights, int roll)
{
    // With weights 2, 2, 4 a roll of 3 becomes 1 after the first weight and -1 after the second,
    // so attack 1 is picked. Rolls 0 and 1 give attack 0, and 4 to 7 give attack 2.
    for(size_t i = 0; i < weights.size(); i++)
    {
        // The same raising to 1 that AddSentenceAttack does; the table 0, 1 therefore behaves as
        // 1, 1.
        roll -= weights[i] < 1 ? 1 : weights[i];
        if(roll < 0) return static_cast<int>(i);
    }
    // Reached only when the roll is not below the sum of the weights. The rolls used here are
    // taken modulo that sum, so they stay under it.
    return -1;
}

TEST_F(CombatEnemy, WeightedChoiceFollowsTheSeededRolls)
{
    const std::vector<std::vector<int>> tables = {{1, 3}, {2, 2, 4}, {0, 1}, {7}, {1, 1, 1, 1, 10}};
    for(const std::vector<int>& weights : tables)
    {
        // Clears out the enemy of the table before, so that only one enemy draws from the random
        // sequence.
        mField->Initialize();
        CombatEnemyPack* enemy = AddEnemy(weights);
        int total = enemy->mTotalWeight;
        std::vector<int> counts(weights.size(), 0);
        const int picks = 3000;
        // The sequence is drawn once here to learn the rolls, then seeded again so that the field
        // draws the same ones. This holds only while a choice costs exactly one rand() call and a
        // tick that just chooses makes no other; an extra call in UpdateEnemies would put every
        // later pick out of step.
        srand(4242);
        std::vector<int> rolls;
        {
            for(int i = 0; i < picks; i++) rolls.push_back(rand() % total);
        }
        srand(4242);
        for(int i = 0; i < picks; i++)
        {
            // Forgetting the choice makes the next tick roll again; otherwise the enemy would keep
            // its first attack.
            enemy->mChosenAttack = -1;
            mField->UpdateEnemies(false); // choose only: the countdown stands
            ASSERT_EQ(enemy->mChosenAttack, ExpectedChoice(weights, rolls[i])) << "pick " << i;
            counts[enemy->mChosenAttack]++;
        }
        // Each attack is picked in proportion to its weight.
        for(size_t i = 0; i < weights.size(); i++)
        {
            double share = static_cast<double>(counts[i]) / picks;
            double want = static_cast<double>(weights[i] < 1 ? 1 : weights[i]) / total;
            // The widest spread is at a share of one half, where 3000 picks have a standard
            // deviation of about 0.009, so 0.04 leaves more than four of them.
            EXPECT_NEAR(share, want, 0.04) << "weights table of " << weights.size() << ", attack " << i;
        }
    }
}

TEST_F(CombatEnemy, OneAndThreePicksTheSecondThreeTimesAsOften)
{
    // Of the four possible rolls, 0 picks the first attack and 1 to 3 the second, so about 2000
    // and 6000 of the 8000 picks are expected.
    CombatEnemyPack* enemy = AddEnemy({1, 3});
    int counts[2] = {};
    for(int i = 0; i < 8000; i++)
    {
        enemy->mChosenAttack = -1;
        mField->UpdateEnemies(false);
        counts[enemy->mChosenAttack]++;
    }
    double ratio = static_cast<double>(counts[1]) / counts[0];
    // The limits allow the first attack between about 1860 and 2162 picks. The seed from SetUp
    // keeps the result the same on each run with the same rand().
    EXPECT_GT(ratio, 2.7);
    EXPECT_LT(ratio, 3.3);
}

TEST_F(CombatEnemy, EnemiesWithoutAttacksOrHitPointsDoNothing)
{
    mField->RegisterEnemy(5, 5, nullptr); // no attacks
    CombatEnemyPack* dead = AddEnemy({1});
    // Written straight into the field because SetHP would raise 0 to 1.
    dead->mHP = 0;
    // Fifty ticks are twice what an attack from AddEnemy needs, 5 of countdown and 20 of wind-up,
    // so a wrongly chosen one would have landed and cost hit points.
    for(int i = 0; i < 50; i++) mField->UpdateEnemies(true);
    EXPECT_EQ(mField->GetEnemy(0)->mChosenAttack, -1);
    EXPECT_EQ(dead->mChosenAttack, -1);
    EXPECT_EQ(mField->GetHP(), 10);
}

// ---------------------------------------------------------------- countdowns

TEST_F(CombatEnemy, CountdownThenWindUpThenTheAttackLands)
{
    // A heart stands for two hit points, so five of them match the 10 that a new field starts
    // with.
    mField->GainHearts(5, true);
    CombatEnemyPack* enemy = AddEnemy({1}, 3, 4);
    // The first tick chooses and counts once.
    mField->UpdateEnemies(true);
    EXPECT_EQ(enemy->mChosenAttack, 0);
    // The choice sets the countdown to the delay of 4 and the same tick takes one off. Progress is
    // the part already gone: (4 - 3) / 4 = 0.25.
    EXPECT_EQ(enemy->mCountdown, 3);
    EXPECT_EQ(enemy->mCountdownLength, 4);
    EXPECT_FLOAT_EQ(enemy->mProgress, 0.25f);
    // Ticks that do not advance hold the countdown.
    for(int i = 0; i < 10; i++) mField->UpdateEnemies(false);
    EXPECT_EQ(enemy->mCountdown, 3);
    for(int i = 0; i < 3; i++) mField->UpdateEnemies(true);
    EXPECT_EQ(enemy->mCountdown, 0);
    EXPECT_FLOAT_EQ(enemy->mProgress, 1.0f);
    EXPECT_EQ(CountSound("Combat|AttackMiss"), 0);

    // Twenty ticks of wind-up (advancing or not); the twentieth lands.
    for(int i = 0; i < 19; i++) mField->UpdateEnemies(i % 2 == 0);
    EXPECT_EQ(CountSound("Combat|AttackMiss"), 1);
    EXPECT_EQ(enemy->mWindUpTimer, 19);
    EXPECT_EQ(mField->GetHP(), 10);
    mField->UpdateEnemies(true);
    EXPECT_EQ(mField->GetHP(), 7);
    // AttackPlayer by itself logs a single sound, as the table of attacks further down shows, so
    // the slash comes from the tick that lands the attack and the other sound from the damage.
    EXPECT_EQ(CountSound("Combat|Impact_Slash"), 1);
    EXPECT_EQ(CountSound("Combat|Impact_Strike_Crit"), 1);
    // Going back to -1 is what starts the next round; the attack is not repeated from where it
    // stood.
    EXPECT_EQ(enemy->mChosenAttack, -1);
    EXPECT_EQ(mField->GetShakeTimer(), 30);

    // The next tick chooses again.
    mField->UpdateEnemies(true);
    EXPECT_EQ(enemy->mChosenAttack, 0);
    EXPECT_EQ(enemy->mCountdown, 3);
}

TEST_F(CombatEnemy, SlowdownNeverPushesACountdownPastItsLength)
{
    CombatEnemyPack* enemy = AddEnemy({1}, 1, 10);
    for(int i = 0; i < 5; i++) mField->UpdateEnemies(true);
    EXPECT_EQ(enemy->mCountdown, 5);
    // The slowdown is only stored here. The next tick adds it to the countdown and then sets it
    // back to 0, so it counts once.
    mField->AddEnemySlowdown(3);
    mField->UpdateEnemies(true);
    EXPECT_EQ(enemy->mCountdown, 7); // 5 + 3, then one tick
    EXPECT_EQ(mField->GetEnemySlowdown(), 0);
    // 7 + 500 is capped at the length of 10. Without the cap, progress, (length - countdown) /
    // length, would turn negative.
    mField->AddEnemySlowdown(500);
    mField->UpdateEnemies(false);
    EXPECT_EQ(enemy->mCountdown, 10);
    EXPECT_FLOAT_EQ(enemy->mProgress, 0.0f);
}

TEST_F(CombatEnemy, AStunnedEnemyChoosesAfreshWhenTheStunEnds)
{
    CombatEnemyPack* enemy = AddEnemy({1}, 1, 10);
    for(int i = 0; i < 4; i++) mField->UpdateEnemies(true);
    EXPECT_EQ(enemy->mCountdown, 6);
    // The stun throws away the chosen attack along with the 6 ticks left on it. The tick that
    // brings the timer down to 0 still belongs to the stun, so a new choice comes one tick later.
    enemy->mStunTimer = 540;
    for(int i = 0; i < 540; i++)
    {
        mField->UpdateEnemies(true);
        ASSERT_EQ(enemy->mChosenAttack, -1) << "tick " << i;
    }
    EXPECT_EQ(enemy->mStunTimer, 0);
    mField->UpdateEnemies(true);
    EXPECT_EQ(enemy->mChosenAttack, 0);
    EXPECT_EQ(enemy->mCountdown, 9); // a full countdown, less this tick
    EXPECT_EQ(mField->GetHP(), 10);
}

TEST_F(CombatEnemy, ADeathHoldsEveryEnemyAndThenRemovesTheTarget)
{
    CombatEnemyPack* target = AddEnemy({1}, 1, 3);
    CombatEnemyPack* other = AddEnemy({1}, 1, 3);
    // Both enemies get a running hit timer, so that a timer still being counted down during the
    // death would show.
    target->mHitTimer = 30;
    other->mHitTimer = 30;
    // Sets up the bar to drain from full to empty, as a killing blow would.
    target->mBarTimer = 0;
    target->mStartFraction = 1.0f;
    target->mTargetFraction = 0.0f;
    mField->MarkTargetDying();
    // A death lasts 40 ticks, so this stops one short. The countdowns of 3 would have run out long
    // before if the enemies were not held.
    for(int i = 0; i < 39; i++) mField->UpdateEnemies(true);
    EXPECT_EQ(mField->GetEnemyCount(), 2);
    EXPECT_EQ(target->mChosenAttack, -1);
    EXPECT_EQ(other->mChosenAttack, -1);
    EXPECT_EQ(target->mHitTimer, 30);              // hit timers stand still during a death
    EXPECT_FLOAT_EQ(target->mShownFraction, 0.0f); // the first enemy's bar still eases
    // The fortieth tick takes the target out of the field, so its pointer is not read after this.
    mField->UpdateEnemies(true);
    EXPECT_FALSE(mField->IsEnemyDying());
    ASSERT_EQ(mField->GetEnemyCount(), 1);
    EXPECT_EQ(mField->GetEnemy(0), other);
    // The index does not move; it now names the survivor, which has shifted down into slot 0.
    EXPECT_EQ(mField->GetTargetIndex(), 0);
}

TEST_F(CombatEnemy, TheHealthBarEasesOverThirtyTicks)
{
    // With no attacks, nothing but the bar changes as the ticks pass.
    CombatEnemyPack* enemy = AddEnemy({});
    // Easing runs from the start fraction to the target while this timer climbs from 0 to 30.
    enemy->mBarTimer = 0;
    enemy->mStartFraction = 1.0f;
    enemy->mTargetFraction = 0.5f;
    mField->UpdateEnemies(true);
    EXPECT_GT(enemy->mShownFraction, 0.95f);
    EXPECT_LT(enemy->mShownFraction, 1.0f);
    // With the tick above this makes 41, eleven more than needed, which shows that the timer stops
    // at 30 and the bar does not run past its target.
    for(int i = 0; i < 40; i++) mField->UpdateEnemies(true);
    EXPECT_EQ(enemy->mBarTimer, 30);
    EXPECT_FLOAT_EQ(enemy->mShownFraction, 0.5f);
}

// ---------------------------------------------------------------- attacks on the player

TEST_F(CombatEnemy, AttacksAgainstShieldsAndHearts)
{
    // One of the element bits of a shield. A shield that has it stops a whole attack, even a
    // piercing one, and is used up by it, and the screen does not shake.
    constexpr uint8_t kLife = 16;
    // Flag 1 pierces, so the attack passes by shields without the Life bit. Otherwise each shield
    // takes one point: 3 damage on 2 shields leaves 1 for the hit points. Hearts shown are (hp +
    // 1) / 2, so 10 to 9 keeps five hearts and loses none, while 9 to 8 goes from five to four and
    // drops one.
    struct Case
    {
        const char* name;
        std::vector<uint8_t> shields;
        int hp;
        int damage;
        uint8_t flags;
        int wantShields;
        int wantHP;
        int wantHeartsLost;
        const char* wantSound;
        bool wantShake;
    } cases[] = {
        {"3 against 5 plain shields", {0, 0, 0, 0, 0}, 10, 3, 0, 2, 10, 0, "Combat|Impact_Debuff", true},
        {"3 against 2 shields at 10", {0, 0}, 10, 3, 0, 0, 9, 0, "Combat|Impact_Strike_Crit", true},
        {"3 against 2 shields at 9", {0, 0}, 9, 3, 0, 0, 8, 1, "Combat|Impact_Strike_Crit", true},
        {"equal shields and damage", {1, 2, 4}, 10, 3, 0, 0, 10, 0, "Combat|Impact_Debuff", true},
        {"a Life shield takes it all", {0, kLife | 1, kLife}, 10, 9, 1, 2, 10, 0, "Combat|Impact_Debuff", false},
        {"piercing 4 at 10", {0, 0, 0}, 10, 4, 1, 3, 6, 2, "Combat|Impact_Strike_Crit", true},
        {"piercing 3 at 9", {}, 9, 3, 1, 0, 6, 2, "Combat|Impact_Strike_Crit", true},
        {"1 at 10", {}, 10, 1, 0, 0, 9, 0, "Combat|Impact_Strike_Crit", true},
        {"1 at 9", {}, 9, 1, 0, 0, 8, 1, "Combat|Impact_Strike_Crit", true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empties the field of the last case's shields, hearts and falling objects, and of its
        // shake timer.
        mField->Initialize();
        mField->SetHP(c.hp, 10);
        // Rounds up so that an odd last point still has a heart: 9 gives 5. Gaining hearts leaves
        // the hit points alone, so both have to be set.
        mField->GainHearts((c.hp + 1) / 2, true);
        for(uint8_t bits : c.shields) mField->GainShield(bits);
        // Cleared after the setup, so that only the sounds of the attack are counted.
        gSounds.clear();
        CombatEnemyAttackPack attack = {1, c.damage, 1, c.flags};
        int heartsBefore = mField->GetHeartList()->GetListSize();
        mField->AttackPlayer(&attack);
        EXPECT_EQ(mField->GetShieldList()->GetListSize(), c.wantShields);
        EXPECT_EQ(mField->GetHP(), c.wantHP);
        EXPECT_EQ(heartsBefore - mField->GetHeartList()->GetListSize(), c.wantHeartsLost);
        int lostShields = static_cast<int>(c.shields.size()) - c.wantShields;
        // What leaves a row is moved to the falling list, so the objects lost on both rows must
        // add up to its size.
        EXPECT_EQ(mField->GetFallingList()->GetListSize(), lostShields + c.wantHeartsLost);
        ASSERT_EQ(gSounds.size(), 1u);
        EXPECT_EQ(gSounds[0], c.wantSound);
        EXPECT_EQ(mField->GetShakeTimer() == 30, c.wantShake);
    }
}

TEST_F(CombatEnemy, PlainAttacksTakeThePoorestShieldsFirst)
{
    // Element counts 3, 1, 0, 1, 2: two points take the 0 and the first 1.
    for(uint8_t bits : {uint8_t(1 | 2 | 4), uint8_t(8), uint8_t(0), uint8_t(2), uint8_t(1 | 32)})
        mField->GainShield(bits);
    // The row is not in the order of gaining, because new shields go to the head and the tail in
    // turn. Gained as 7, 8, 0, 2, 33, they stand as 33, 0, 7, 8, 2.
    std::vector<int> before;
    for(int i = 0; i < 5; i++) before.push_back(mField->GetShield(i)->mElements);
    CombatEnemyAttackPack attack = {1, 2, 1, 0};
    mField->AttackPlayer(&attack);
    ASSERT_EQ(mField->GetShieldList()->GetListSize(), 3);
    std::vector<int> fallen;
    for(int i = 0; i < 2; i++)
        fallen.push_back(static_cast<PlayerUIObject*>(mField->GetFallingList()->GetElementBySlot(i))->mElements);
    // The shield with no elements protects least and is given up first.
    EXPECT_EQ(fallen[0], 0);
    // The first of the two one-element shields in list order.
    int firstSingle = -1;
    for(int bits : before)
        if(bits == 8 || bits == 2)
        {
            // In the order above this is 8, which stands before 2. Equal shields are thus settled
            // by their place in the row.
            firstSingle = bits;
            break;
        }
    EXPECT_EQ(fallen[1], firstSingle);
}

TEST_F(CombatEnemy, HeartsAreTakenFromTheEndThenTheStart)
{
    mField->GainHearts(5, true);
    // Both ends are remembered now, because after the attack these slots hold other hearts.
    PlayerUIObject* first = mField->GetHeart(0);
    PlayerUIObject* last = mField->GetHeart(4);
    // A piercing 4 takes 10 to 6, which is five hearts down to three, so two have to fall.
    CombatEnemyAttackPack attack = {1, 4, 1, 1};
    mField->AttackPlayer(&attack);
    EXPECT_EQ(mField->GetHP(), 6);
    ASSERT_EQ(mField->GetHeartList()->GetListSize(), 3);
    EXPECT_FALSE(mField->GetHeartList()->IsElementOnList(first));
    EXPECT_FALSE(mField->GetHeartList()->IsElementOnList(last));
    EXPECT_EQ(mField->GetFallingList()->GetElementBySlot(0), last);
    EXPECT_EQ(mField->GetFallingList()->GetElementBySlot(1), first);
    EXPECT_TRUE(first->mIsFalling);
    // y grows downwards, so a negative speed throws the heart up first. MoveGravity starts it
    // between -7 and -3, and no update has slowed it yet.
    EXPECT_LT(first->mFallSpeedY, -2.9f);
}

TEST_F(CombatEnemy, NullAttackDoesNothing)
{
    // The null check has to come before any damage or sound.
    mField->AttackPlayer(nullptr);
    EXPECT_EQ(mField->GetHP(), 10);
    EXPECT_TRUE(gSounds.empty());
}

// ---------------------------------------------------------------- gaining and layout

TEST_F(CombatEnemy, NewObjectsAlternateBetweenTheStartAndTheEnd)
{
    mField->GainShield(1);
    mField->GainShield(2);
    mField->GainShield(4);
    mField->GainShield(8);
    // head, tail, head, tail
    int order[] = {4, 1, 2, 8};
    for(int i = 0; i < 4; i++) EXPECT_EQ(mField->GetShield(i)->mElements, order[i]);
    PlayerUIObject* last = mField->GainHearts(3, true);
    // The last heart is the one added most recently, not the one at the end of the row; here it
    // stands at slot 0.
    EXPECT_EQ(mField->GetLastHeart(), last);
    EXPECT_EQ(mField->GetHeart(0), last); // the toggle carried on from the shields: head, tail, head
}

TEST_F(CombatEnemy, ASixteenthShieldMakesThePoorestFall)
{
    // The seventh shield has no elements and the others have two each, so exactly one is the
    // poorest.
    for(int i = 0; i < 15; i++) mField->GainShield(i == 6 ? 0 : 3);
    EXPECT_EQ(mField->GetShieldList()->GetListSize(), 15);
    EXPECT_EQ(mField->GetFallingList()->GetListSize(), 0);
    // The row holds 15. The newcomer stays and the poorest one makes room, though it was neither
    // the first nor the last gained.
    mField->GainShield(7);
    EXPECT_EQ(mField->GetShieldList()->GetListSize(), 15);
    ASSERT_EQ(mField->GetFallingList()->GetListSize(), 1);
    EXPECT_EQ(static_cast<PlayerUIObject*>(mField->GetFallingList()->GetHead())->mElements, 0);
}

TEST_F(CombatEnemy, ShieldsAndHeartsAreLaidOutCentredOnTheCanvas)
{
    for(int i = 0; i < 4; i++) mField->GainShield(1);
    mField->GainHearts(3, true);
    // Everything slides from below the canvas; run the slides out.
    for(int i = 0; i < 200; i++) mField->UpdateUIObjects();
    for(int k = 0; k < 4; k++)
    {
        PlayerUIObject* shield = mField->GetShield(k);
        // Shields stand 30 apart, the row is centred on a canvas 1366 wide, and 12 is half an
        // image, since positions mark the centre. The first of four is at 623 + 12 = 635.
        EXPECT_FLOAT_EQ(shield->mX, k * 30.0f + (1366.0f - 4 * 30.0f) / 2.0f + 12.0f) << k;
        EXPECT_FLOAT_EQ(shield->mY, 10.0f + 665.0f);
    }
    for(int k = 0; k < 3; k++)
    {
        PlayerUIObject* heart = mField->GetHeart(k);
        // Hearts stand 40 apart with half an image of 16, so the first of three is at 623 + 16 =
        // 639.
        EXPECT_FLOAT_EQ(heart->mX, k * 40.0f + (1366.0f - 3 * 40.0f) / 2.0f + 16.0f) << k;
        EXPECT_FLOAT_EQ(heart->mY, 14.0f + 710.0f);
    }
    // A small move jumps; a long one slides.
    PlayerUIObject* heart = mField->GetHeart(0);
    // The heart is put 10 off its place by hand; PositionHearts sets it back at once, because a
    // slide over so little is not worth starting.
    heart->MoveToInstant(heart->mX + 10.0f, heart->mY);
    mField->PositionHearts();
    EXPECT_FALSE(heart->IsSliding());
    EXPECT_FLOAT_EQ(heart->mX, (1366.0f - 120.0f) / 2.0f + 16.0f);
    heart->MoveToInstant(heart->mX + 100.0f, heart->mY);
    mField->PositionHearts();
    EXPECT_TRUE(heart->IsSliding());
}

TEST_F(CombatEnemy, WithoutTheImagesNothingIsLaidOut)
{
    // Without the images there are no sizes to centre the rows with, so hearts stay where they
    // were made: in the middle across, below the canvas.
    mField->SetImages(nullptr, nullptr);
    mField->GainHearts(2, true);
    EXPECT_FLOAT_EQ(mField->GetHeart(0)->mX, 683.0f);
    EXPECT_FLOAT_EQ(mField->GetHeart(0)->mY, 1168.0f);
    EXPECT_FALSE(mField->GetHeart(0)->IsSliding());
}

TEST_F(CombatEnemy, HeartsThatAreNotInstantWaitForTheCaller)
{
    PlayerUIObject* heart = mField->GainHearts(1, false);
    ASSERT_NE(heart, nullptr);
    EXPECT_FALSE(heart->IsSliding());
    // The caller picks where the heart appears. PositionHearts then slides it from there to its
    // place in the row, at (1366 - 40) / 2 + 16 = 679, and must keep 205 as the start.
    heart->MoveToInstant(205.0f, 720.0f);
    mField->PositionHearts();
    EXPECT_TRUE(heart->IsSliding());
    EXPECT_FLOAT_EQ(heart->mMoveStartX, 205.0f);
}

TEST(PlayerUIObjectMotion, SlidesEaseToTheTargetAndFallingObjectsDrop)
{
    srand(3);
    PlayerUIObject object;
    object.Initialize();
    EXPECT_FALSE(object.IsSliding());
    object.MoveToSlide(150.0f, 0.0f);
    EXPECT_EQ(object.mMoveLength, 15); // 150 / 15 + 5
    // Goes back to the origin, so that the next distance is measured from there and not from a
    // slide half done.
    object.MoveToInstant(0.0f, 0.0f);
    object.MoveToSlide(151.0f, 0.0f);
    // 151 / 15 is a little over 10 and is rounded up, which gives 11 + 5 = 16.
    EXPECT_EQ(object.mMoveLength, 16);
    float lastX = 0.0f;
    for(int i = 0; i < 16; i++)
    {
        object.Update();
        // The easing may change pace but must not step back or overshoot and return.
        EXPECT_GE(object.mX, lastX);
        lastX = object.mX;
    }
    EXPECT_FALSE(object.IsSliding());
    EXPECT_FLOAT_EQ(object.mX, 151.0f);
    // The age counts updates alone; neither starting nor replacing a move resets it.
    EXPECT_EQ(object.mAge, 16);

    // Starts a slide only so that MoveGravity has one to cancel. An object still sliding would be
    // pulled towards its target while it falls.
    object.MoveToSlide(0.0f, 0.0f);
    object.MoveGravity();
    EXPECT_FALSE(object.IsSliding());
    EXPECT_TRUE(object.mIsFalling);
    EXPECT_GE(object.mFallSpeedX, -10.0f);
    EXPECT_LE(object.mFallSpeedX, 10.0f);
    EXPECT_GE(object.mFallSpeedY, -7.0f);
    EXPECT_LE(object.mFallSpeedY, -3.0f);
    // Taken before the update because the order matters: the position moves by the old speed, and
    // only then is 0.625 added to it. From a speed of -3, y changes by -3 and the speed becomes
    // -2.375.
    float speedY = object.mFallSpeedY;
    float y = object.mY;
    object.Update();
    EXPECT_FLOAT_EQ(object.mY, y + speedY);
    EXPECT_FLOAT_EQ(object.mFallSpeedY, speedY + 0.625f);
}

TEST(PlayerUIObjectMotion, ValueCountsTheSixElementBits)
{
    struct Case
    {
        uint8_t bits;
        // Only the low six bits count, so 64 and 128 add nothing and 255 gives 6, the same as 63.
        int value;
    } cases[] = {{0, 0}, {1, 1}, {16 | 32, 2}, {63, 6}, {64 | 128, 0}, {255, 6}};
    for(const Case& c : cases)
    {
        PlayerUIObject object;
        object.Initialize();
        object.mElements = c.bits;
        EXPECT_EQ(object.ComputeValue(), c.value) << int(c.bits);
    }
}

TEST_F(CombatEnemy, FallenObjectsLeaveOnceOffTheCanvas)
{
    mField->GainHearts(2, true);
    for(int i = 0; i < 100; i++) mField->UpdateUIObjects(); // slid into place
    // The hit points go from 10 to 6, which is (10 + 1) / 2 - (6 + 1) / 2 = 2 hearts. The number
    // that fall comes from the hit points and not from how many hearts are shown, so both of these
    // go.
    CombatEnemyAttackPack attack = {1, 4, 1, 1};
    mField->AttackPlayer(&attack);
    ASSERT_EQ(mField->GetFallingList()->GetListSize(), 2);
    int ticks = 0;
    // The limit of 1000 turns an object that never leaves into a failed check instead of an
    // endless loop.
    while(mField->GetFallingList()->GetListSize() > 0 && ticks < 1000)
    {
        mField->UpdateUIObjects();
        ticks++;
    }
    EXPECT_EQ(mField->GetFallingList()->GetListSize(), 0);
    // The hearts are thrown up before they drop, so they must stay in view for a while and not
    // vanish at once.
    EXPECT_GT(ticks, 10);
}

// ---------------------------------------------------------------- starting afresh

using quilltest::FieldRow;

// One row for each field of an enemy, so that two enemies can be compared field by field and a
// mismatch is reported by name. A field added to the class needs a row here, or a forgotten reset
// of it goes unnoticed.
std::vector<quilltest::GetterRow<CombatEnemyPack>> EnemyRows()
{
    using E = CombatEnemyPack;
    std::vector<quilltest::GetterRow<E>> rows = {FieldRow("hp", &E::mHP),
                                                 FieldRow("hp max", &E::mHPMax),
                                                 FieldRow("hit timer", &E::mHitTimer),
                                                 FieldRow("stun timer", &E::mStunTimer),
                                                 FieldRow("image", &E::rImage),
                                                 FieldRow("bar timer", &E::mBarTimer),
                                                 FieldRow("shown fraction", &E::mShownFraction),
                                                 FieldRow("start fraction", &E::mStartFraction),
                                                 FieldRow("target fraction", &E::mTargetFraction),
                                                 FieldRow("attack", &E::mAttack),
                                                 FieldRow("defence", &E::mDefence),
                                                 FieldRow("total weight", &E::mTotalWeight),
                                                 FieldRow("chosen attack", &E::mChosenAttack),
                                                 FieldRow("countdown", &E::mCountdown),
                                                 FieldRow("countdown length", &E::mCountdownLength),
                                                 FieldRow("wind-up timer", &E::mWindUpTimer),
                                                 FieldRow("wind-up length", &E::mWindUpLength),
                                                 FieldRow("progress", &E::mProgress),
                                                 FieldRow("attack list", &E::mAttackList)};
    // The array needs a row for each element. The lambda copies g, since it runs after the loop
    // has ended.
    for(int g = 0; g < cxCombatElementGroups; g++)
        rows.push_back({"weakness " + std::to_string(g),
                        [g](E& e) { return quilltest::AnswerOf(static_cast<double>(e.mWeaknesses[g])); }, true});
    return rows;
}

// The same kind of table for hearts and shields, covering their place, their slide and their fall.
std::vector<quilltest::GetterRow<PlayerUIObject>> ObjectRows()
{
    using O = PlayerUIObject;
    return {FieldRow("age", &O::mAge),
            FieldRow("elements", &O::mElements),
            FieldRow("image", &O::rImage),
            FieldRow("x", &O::mX),
            FieldRow("y", &O::mY),
            FieldRow("move timer", &O::mMoveTimer),
            FieldRow("move length", &O::mMoveLength),
            FieldRow("move start x", &O::mMoveStartX),
            FieldRow("move start y", &O::mMoveStartY),
            FieldRow("move target x", &O::mMoveTargetX),
            FieldRow("move target y", &O::mMoveTargetY),
            FieldRow("falling", &O::mIsFalling),
            FieldRow("fall speed x", &O::mFallSpeedX),
            FieldRow("fall speed y", &O::mFallSpeedY)};
}

// An enemy that fought in a field, initialised again, reads like a new one.
TEST_F(CombatEnemy, AnEnemyInitialisedAgainIsLikeANewOne)
{
    CombatEnemyPack* used = AddEnemy({2, 3}, 2, 5);
    // Group 0 gets its own value, because g * 10 would give it 0, the same as in a new enemy.
    mField->RegisterWeaknessToLastEnemy(0, 4);
    for(int g = 1; g < cxCombatElementGroups; g++) mField->RegisterWeaknessToLastEnemy(g, g * 10);
    used->SetHP(7, 9);
    used->mAttack = 6;
    used->mDefence = 4;
    // These ticks choose an attack and leave its countdown at 2 of 5. They must run before the
    // stun timer is set below, as a stunned enemy drops its choice.
    for(int i = 0; i < 3; i++) mField->UpdateEnemies(true);
    // The battle's own timers, as a hit and a stun leave them.
    used->mHitTimer = 30;
    used->mStunTimer = 12;
    used->mBarTimer = 4;
    used->mShownFraction = 0.5f;
    used->mStartFraction = 0.75f;
    used->mTargetFraction = 0.25f;
    used->mWindUpTimer = 3;
    used->mWindUpLength = 8;
    used->mProgress = 0.5f;
    CombatEnemyPack* fresh = CombatEnemyPack::Create();
    ASSERT_NE(fresh, nullptr);
    const auto rows = EnemyRows();
    // Every row has to differ before the reset; a field that still had its starting value would
    // prove nothing when it matches afterwards.
    quilltest::ExpectOnlyUsedRowsDiffer(rows, *used, *fresh);

    AmberLinkedList* attacks = used->mAttackList; // Initialize forgets the list, it does not free it
    used->Initialize();
    quilltest::ExpectSameAnswers(rows, *used, *fresh);
    // Only this copy of the pointer is left after Initialize, so the test has to free the list
    // itself.
    delete attacks;
    CombatEnemyPack::DeleteThis(fresh);
}

// A heart that slid, aged and fell, initialised again, reads like a new one.
TEST_F(CombatEnemy, AHeartInitialisedAgainIsLikeANewOne)
{
    PlayerUIObject* used = mField->GainHearts(1, false);
    ASSERT_NE(used, nullptr);
    used->mElements = 5;
    used->MoveToInstant(30.0f, 40.0f);
    // The slide covers about 311 and would last 26 ticks. Three updates leave it under way, so its
    // timer, start and target are all in use when the fall cuts it short.
    used->MoveToSlide(200.0f, 300.0f);
    for(int i = 0; i < 3; i++) used->Update();
    used->MoveGravity();
    used->Update();
    PlayerUIObject* fresh = PlayerUIObject::Create();
    ASSERT_NE(fresh, nullptr);
    const auto rows = ObjectRows();
    quilltest::ExpectOnlyUsedRowsDiffer(rows, *used, *fresh);

    used->Initialize();
    quilltest::ExpectSameAnswers(rows, *used, *fresh);
    // This heart never joined a field, so nothing else will release it.
    free(fresh);
}

// A field that fought a battle, initialised again, answers like a new one:
// every getter at once, and the same battle played on both after.
TEST_F(CombatEnemy, AFieldInitialisedAgainAnswersLikeANewOne)
{
    using F = CombatEnemyField;
    // Each row holds a name, a reader that turns the answer into text, and whether the battle
    // below must leave that answer different from a new field's. The rows marked false read the
    // same before and after.
    const std::vector<quilltest::GetterRow<F>> rows = {
        {"enemies", [](F& f) { return std::to_string(f.GetEnemyCount()); }, true},
        {"shields", [](F& f) { return std::to_string(f.GetShieldList()->GetListSize()); }, true},
        {"hearts", [](F& f) { return std::to_string(f.GetHeartList()->GetListSize()); }, true},
        {"falling", [](F& f) { return std::to_string(f.GetFallingList()->GetListSize()); }, true},
        {"last heart", [](F& f) { return std::string(f.GetLastHeart() ? "set" : "null"); }, true},
        {"head/tail toggle", [](F& f) { return std::to_string(f.GetHeadTailToggle()); }, true},
        {"hp", [](F& f) { return std::to_string(f.GetHP()); }, true},
        {"hp max", [](F& f) { return std::to_string(f.GetHPMax()); }, true},
        {"slowdown", [](F& f) { return std::to_string(f.GetEnemySlowdown()); }, true},
        {"dying", [](F& f) { return std::to_string(f.IsEnemyDying()); }, true},
        {"death timer", [](F& f) { return std::to_string(f.GetDeathTimer()); }, true},
        // The target only moves down as enemies before it leave: it stays 0.
        {"dying index", [](F& f) { return std::to_string(f.GetDyingIndex()); }, false},
        {"target", [](F& f) { return std::to_string(f.GetTargetIndex()); }, false},
        {"shake timer", [](F& f) { return std::to_string(f.GetShakeTimer()); }, true},
        {"shake x", [](F& f) { return quilltest::AnswerOf(f.GetShakeX()); }, true},
        {"shake y", [](F& f) { return quilltest::AnswerOf(f.GetShakeY()); }, true},
        {"ready", [](F& f) { return std::to_string(f.AreResourcesReady()); }, false},
    };
    CombatEnemyField fresh;
    fresh.Initialize();

    // Two enemies are needed: the first dies and leaves, and the second keeps the count above 0
    // and can then be marked as dying itself.
    AddEnemy({1}, 2, 5);
    AddEnemy({1}, 2, 5);
    mField->SetHP(12, 14);
    mField->GainHearts(6, true);
    mField->GainShield(3);
    mField->GainShield(1);
    CombatEnemyAttackPack hit = {1, 3, 1, 1}; // past the shields: a shield and a heart fall
    mField->AttackPlayer(&hit);
    mField->MarkTargetDying();
    // Five ticks more than a death lasts, so the first enemy is gone and its death is over before
    // the next one begins.
    for(int i = 0; i < 45; i++) mField->UpdateEnemies(false); // the first enemy leaves; 0 stays the target
    mField->MarkTargetDying();
    // One tick sets the second death going, so that the dying state and its timer both differ from
    // a new field's.
    mField->UpdateEnemies(false);
    mField->GainHearts(1, false); // the ninth object added: the toggle reads false
    // Added after the last tick, because UpdateEnemies would spend it and leave 0 again.
    mField->AddEnemySlowdown(9);
    mField->SetShake(7, 2.0f, -3.0f);
    quilltest::ExpectOnlyUsedRowsDiffer(rows, *mField, fresh);

    mField->Initialize();
    quilltest::ExpectSameAnswers(rows, *mField, fresh);

    // The same battle on both, from the same seed, ends the same way.
    for(CombatEnemyField* field : {mField, &fresh})
    {
        // Seeded for each field in turn, so that both draw the same numbers for choices and falls.
        srand(5);
        field->RegisterEnemy(20, 20, "Root/Images/TxtAdv/Enemies/Slime");
        field->RegisterAttackToLastEnemy(1, 3, 4, 0);
        field->GainHearts(3, false);
        field->GainShield(2);
        // The attack lands on tick 24, after 4 of countdown and 20 of wind-up, and the next would
        // land on tick 48. Forty ticks thus hold exactly one hit: the shield takes one of its 3
        // points and the hit points go from 10 to 8.
        for(int i = 0; i < 40; i++)
        {
            field->UpdateEnemies(true);
            field->UpdateUIObjects();
        }
    }
    // Catches leftovers that no getter shows but that would change how a later battle runs.
    quilltest::ExpectSameAnswers(rows, *mField, fresh);
}
}
