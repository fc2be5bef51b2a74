// The word-card battle's floating texts: how they fade and float over their
// life, and where each kind appears with which words and colour.
#include "WordCombatFixture.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <string>

namespace
{
using wordtest::WordCombatTest;

// Steps a text to chosen moments of a 180-tick life. With motion 3 the alpha climbs from 0 to 1
// over the first 15 ticks, holds, and falls back over the last 15, while y goes from 500 to 450.
// Motion 1 fades in place, motion 2 rises at full alpha, and motion 0 does neither.
TEST(WordIndicator, AFloatingTextFadesInRisesAndFadesOut)
{
    struct Case
    {
        // 0 is what Initialize leaves; the other numbers pick the setter called in the loop below.
        int motion;
        int timer;
        float alpha;
        float y; // from 500, distance 50, length 180
    } cases[] = {
        {3, 0, 0.0f, 500.0f},   {3, 15, 1.0f, -1},      {3, 90, 1.0f, -1},      {3, 165, 1.0f, -1},
        {3, 180, 0.0f, 450.0f}, {1, 0, 0.0f, 500.0f},   {1, 100, 1.0f, 500.0f}, {1, 180, 0.0f, 500.0f},
        {2, 0, 1.0f, 500.0f},   {2, 180, 1.0f, 450.0f}, {0, 0, 1.0f, 500.0f},   {0, 180, 1.0f, 500.0f},
    };
    for(const Case& c : cases)
    {
        IndicatorPack pack;
        pack.Initialize();
        pack.SetPosition(300, 500);
        pack.SetMaxTimer(180);
        if(c.motion == 1) pack.SetUpdateFade();
        if(c.motion == 2) pack.SetUpdateFloat(50);
        if(c.motion == 3) pack.SetUpdateFloatFadeout(50);
        for(int i = 0; i < c.timer; i++) pack.Update();
        EXPECT_NEAR(pack.ComputeAlpha(), c.alpha, 0.001f) << "motion " << c.motion << " timer " << c.timer;
        // A y of -1 in the table means the height isn't checked for that row.
        if(c.y >= 0) EXPECT_NEAR(pack.ComputeY(), c.y, 0.001f) << "motion " << c.motion << " timer " << c.timer;
        EXPECT_EQ(pack.IsComplete(), c.timer >= 180);
    }
    // Between the ends the fades are partial and the rise keeps going.
    IndicatorPack pack;
    pack.Initialize();
    pack.SetPosition(0, 500);
    pack.SetMaxTimer(180);
    pack.SetUpdateFloatFadeout(50);
    float lastY = 500;
    // Stops at 179, because at 180 the alpha is back to exactly 0 and would fail the check for a
    // partial fade. A smaller y is higher on the screen, so y may stay or drop from one tick to
    // the next but never grow.
    for(int t = 1; t < 180; t++)
    {
        pack.Update();
        const float alpha = pack.ComputeAlpha();
        if(t < 15 || t > 165) EXPECT_GT(alpha, 0.0f) << t;
        if(t < 15 || t > 165) EXPECT_LT(alpha, 1.0f) << t;
        EXPECT_LE(pack.ComputeY(), lastY) << t;
        lastY = pack.ComputeY();
    }
}

// Values out of range end at the nearest usable one: size 1 for 0 and -2, timer 0 for -3, length 1
// for 0. A text of 300 characters is cut to 255.
TEST(WordIndicator, SettersKeepTheirRanges)
{
    IndicatorPack pack;
    pack.Initialize();
    pack.SetSize(0);
    EXPECT_FLOAT_EQ(pack.mSize, 1.0f);
    pack.SetSize(-2);
    EXPECT_FLOAT_EQ(pack.mSize, 1.0f);
    pack.SetCurTimer(-3);
    EXPECT_EQ(pack.mTimer, 0);
    pack.SetMaxTimer(0);
    EXPECT_EQ(pack.mTimerMax, 1);
    pack.SetString(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(pack.mText).size(), 255u);
    pack.SetString("%s%n"); // a text, never a format
    EXPECT_STREQ(pack.mText, "%s%n");
}

// Returns the battle's own objects in the order they were added, not copies. Finished texts leave
// the list as the battle ticks, so fetch them again after Ticks.
std::vector<IndicatorPack*> Indicators(WordCombat* combat)
{
    std::vector<IndicatorPack*> out;
    AmberLinkedList* list = combat->GetIndicatorList();
    for(int i = 0; i < list->GetListSize(); i++) out.push_back(static_cast<IndicatorPack*>(list->GetElementBySlot(i)));
    return out;
}

TEST_F(WordCombatTest, ElementTextsAppearWhereTheirEffectIsShown)
{
    struct Case
    {
        // Lambdas without captures convert to plain function pointers, which lets each row name a
        // different method of the battle.
        void (*make)(WordCombat*, int);
        const char* text;
        float r, g, b;
        int flags;
        float x, y;
    } cases[] = {
        {[](WordCombat* w, int n) { w->CreateWaterSlowdownIndicator(n); }, "+4 Water Slowdown", 0.1f, 0.25f, 0.5f, 24,
         295, 200},
        {[](WordCombat* w, int n) { w->CreateFireDamageIndicator(n); }, "+4 Fire Bonus", 1, 0.5f, 0.25f, 24, 295, 400},
        {[](WordCombat* w, int n) { w->CreateWindDrawIndicator(n); }, "+4 Free Draws", 0, 1, 0, 8, 1100, 400},
        {[](WordCombat* w, int n) { w->CreateEarthShieldIndicator(n); }, "+4 Earth Shields", 0.5f, 0.37f, 0.25f, 8,
         1100, 200},
        {[](WordCombat* w, int n) { w->CreateEarthSlowdownIndicator(n); }, "+4 Earth Slowdown", 0.5f, 0.37f, 0.25f, 8,
         1100, 300},
    };
    for(const Case& c : cases)
    {
        // Drops the text of the row before, so the empty check and the count of one speak for this
        // row alone.
        mCombat->GetIndicatorList()->ClearList();
        // Zero and negative amounts must add no text. Both calls come before the real one, so a
        // stray text shows up in the empty check.
        c.make(mCombat, 0);
        c.make(mCombat, -2);
        EXPECT_TRUE(Indicators(mCombat).empty()) << c.text << ": nothing for no amount";
        c.make(mCombat, 4);
        ASSERT_EQ(Indicators(mCombat).size(), 1u) << c.text;
        IndicatorPack* pack = Indicators(mCombat)[0];
        EXPECT_STREQ(pack->mText, c.text);
        EXPECT_FLOAT_EQ(pack->mColor.r, c.r);
        EXPECT_FLOAT_EQ(pack->mColor.g, c.g);
        EXPECT_FLOAT_EQ(pack->mColor.b, c.b);
        EXPECT_EQ(pack->mFlags, c.flags);
        EXPECT_FLOAT_EQ(pack->mX, c.x);
        EXPECT_FLOAT_EQ(pack->mY, c.y);
        EXPECT_FLOAT_EQ(pack->mSize, 2.0f);
        EXPECT_EQ(pack->mTimerMax, 180);
        EXPECT_EQ(pack->mMotion, 3);
        EXPECT_FLOAT_EQ(pack->mFloatDistance, 50.0f);
        EXPECT_EQ(pack->rFont, mCombat->GetResources().rFontCards);
    }
}

TEST_F(WordCombatTest, EnemyTimeShowsBesideTheFirstEnemysAttackBar)
{
    // The text is placed by the first enemy's attack bar, so without an enemy the call has to
    // leave the list empty.
    mCombat->CreateEnemyProgressIndicator(30);
    EXPECT_TRUE(Indicators(mCombat).empty()) << "nothing without an enemy";

    AddEnemy();
    AddEnemy();
    mCombat->CreateEnemyProgressIndicator(0);
    EXPECT_TRUE(Indicators(mCombat).empty());
    mCombat->CreateEnemyProgressIndicator(30);
    mCombat->CreateEnemyProgressIndicator(-8);
    ASSERT_EQ(Indicators(mCombat).size(), 2u);
    // Read from the registered image, because the blank's height depends on its position in the
    // name table.
    const float barHeight = static_cast<float>(Image("AttackBarFill")->GetHeight());
    // Two enemies: the first stands at 478.1; its image is 64 wide.
    const float x = 478.1f - 32 + 300 + 35;
    const float y = 63 + barHeight + 5 - 22;
    IndicatorPack* added = Indicators(mCombat)[0];
    EXPECT_STREQ(added->mText, "+30");
    EXPECT_FLOAT_EQ(added->mColor.r, 1.0f);
    EXPECT_FLOAT_EQ(added->mColor.g, 0.2f);
    EXPECT_NEAR(added->mX, x, 0.01f);
    EXPECT_NEAR(added->mY, y, 0.01f);
    EXPECT_EQ(added->mTimerMax, 85);
    // The distance is subtracted from y, so a negative one moves the text down: after all 85 ticks
    // y has grown by 15.
    EXPECT_FLOAT_EQ(added->mFloatDistance, -15.0f);
    for(int i = 0; i < 85; i++) added->Update();
    EXPECT_NEAR(added->ComputeY(), y + 15, 0.01f) << "it sinks 15 pixels";
    IndicatorPack* taken = Indicators(mCombat)[1];
    EXPECT_STREQ(taken->mText, "-8");
    EXPECT_FLOAT_EQ(taken->mColor.g, 1.0f);
    EXPECT_NEAR(taken->mX, x + 40, 0.01f);

    // The battle's tick removes finished texts.
    Ticks(86);
    EXPECT_TRUE(Indicators(mCombat).empty());
}
}
