// Pools, damage, knock-out and revival, the per-tick timers, movement, tags
// and the presentation fields of a combatant.
#include "CombatantFixture.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "TestSupport.h"

#include <string>

namespace
{
using combatanttest::CombatantFixture;

// Drives AdvCombatEntity through its public calls and checks what it reports back, from health and
// damage to movement, tags and portraits. Each test builds its own combatant; those that need room
// in the pools go through SetMaxima first, because health, magic and combo points are clamped as
// they are set. Time passes only when a test calls UpdateTimers or UpdatePosition, so the loop
// counts are exact tick counts. Several loops stop one step short of a limit or run past it, to
// pin down where a state changes and that it then holds.
class CombatantPoolsTest : public CombatantFixture
{
protected:
    // A combatant whose final maximum health, magic and combo points are set.
    static void SetMaxima(AdvCombatEntity& entity, int hp, int mp, int cp)
    {
        entity.SetStatistic(ADVCE_STATS_BASE, STATS_HPMAX, hp);
        entity.SetStatistic(ADVCE_STATS_BASE, STATS_MPMAX, mp);
        entity.SetStatistic(ADVCE_STATS_BASE, STATS_CPMAX, cp);
        // Composes the final group from the base values written above. It comes last so that all
        // three maxima are in the result the setters clamp against.
        entity.ComputeStatistics();
    }
};

TEST_F(CombatantPoolsTest, SettersClampToTheFinalMaxima)
{
    // Selects the setter and getter in the switch below, so one table can cover all six pools.
    enum Pool
    {
        Health,
        Magic,
        Combo,
        Adrenaline,
        Shields,
        Stun
    };
    struct Case
    {
        const char* what;
        Pool pool;
        int maximum; // written as the base maximum of that pool
        int value;
        int stored;
    };
    // The first three pools are held between 0 and their maximum. The maximum of 0 in the last
    // three rows has no effect, since 999 shields and negative adrenaline or stun are stored as
    // given.
    const std::vector<Case> cases = {
        {"health above the maximum", Health, 30, 50, 30},
        {"negative health", Health, 30, -5, 0},
        {"health with no maximum counts 1", Health, 0, 5, 1},
        {"magic above the maximum", Magic, 40, 50, 40},
        {"magic with a maximum of 0", Magic, 0, 5, 0},
        {"negative magic", Magic, 40, -1, 0},
        {"combo points above the maximum", Combo, 3, 4, 3},
        {"combo points with no maximum", Combo, 0, 2, 0},
        {"adrenaline is not clamped", Adrenaline, 0, -5, -5},
        {"shields are not clamped", Shields, 0, 999, 999},
        {"stun is not clamped", Stun, 0, -3, -3},
    };
    for(const Case& c : cases)
    {
        AdvCombatEntity e;
        // Only the pool under test gets the row's maximum and the others get 100. A clamp that
        // read the wrong maximum would then show: 50 health against a maximum of 30 would stay 50
        // if it were compared with the 100 of magic.
        SetMaxima(e, c.pool == Health ? c.maximum : 100, c.pool == Magic ? c.maximum : 100,
                  c.pool == Combo ? c.maximum : 100);
        switch(c.pool)
        {
        case Health:
            e.SetHealth(c.value);
            EXPECT_EQ(e.GetHealth(), c.stored) << c.what;
            break;
        case Magic:
            e.SetMagic(c.value);
            EXPECT_EQ(e.GetMagic(), c.stored) << c.what;
            break;
        case Combo:
            e.SetComboPoints(c.value);
            EXPECT_EQ(e.GetComboPoints(), c.stored) << c.what;
            break;
        case Adrenaline:
            e.SetAdrenaline(c.value);
            EXPECT_EQ(e.GetAdrenaline(), c.stored) << c.what;
            break;
        case Shields:
            e.SetShields(c.value);
            EXPECT_EQ(e.GetShields(), c.stored) << c.what;
            break;
        case Stun:
            e.SetStun(c.value);
            EXPECT_EQ(e.GetStun(), c.stored) << c.what;
            break;
        }
    }
}

TEST_F(CombatantPoolsTest, PercentagesTruncateAndGuardTheirDivisors)
{
    AdvCombatEntity e;
    SetMaxima(e, 30, 40, 0);
    // 40 x 0.5 is exactly 20, so this percentage reads back unchanged, unlike the health below.
    e.SetMagicPercent(0.5f);
    EXPECT_EQ(e.GetMagic(), 20);
    EXPECT_FLOAT_EQ(e.GetMagicPercent(), 0.5f);
    // 30 x 0.25 is 7.5 and is stored as 7. The percentage is worked out again from the stored
    // integer, so it reads back as about 0.233 and not as 0.25.
    e.SetHealthPercent(0.25f);
    EXPECT_EQ(e.GetHealth(), 7) << "30 x 0.25 truncated";
    EXPECT_FLOAT_EQ(e.GetHealthPercent(), 7.0f / 30.0f);
    // Converting a float this large to int is undefined in C++, so the bound has to apply before
    // the conversion for 30 to be a dependable answer.
    e.SetHealthPercent(1e30f);
    EXPECT_EQ(e.GetHealth(), 30);

    // SetMaxima is skipped here, so there are no maxima. Health treats the missing maximum as 1
    // and gives 1 / 1, while magic is clamped to 0 and must answer 0 instead of dividing 0 by 0.
    AdvCombatEntity bare;
    EXPECT_EQ(bare.GetHealth(), 1) << "a new combatant has 1 health";
    EXPECT_FLOAT_EQ(bare.GetHealthPercent(), 1.0f) << "health over a divisor taken as 1";
    bare.SetMagic(5);
    EXPECT_EQ(bare.GetMagic(), 0);
    EXPECT_FLOAT_EQ(bare.GetMagicPercent(), 0.0f);
}

// InflictDamage drains the pool with the highest priority above 0 that still holds something, then
// carries the rest to the next one. Equal priorities are settled in the order health, adrenaline,
// shields.
TEST_F(CombatantPoolsTest, DamageIsSpentByPriority)
{
    struct Case
    {
        const char* what;
        int amount, hpPriority, adrenalinePriority, shieldPriority;
        int health, adrenaline, shields; // after, from 20 / 3 / 4
    };
    // In the first row 10 damage takes 4 shields, then 3 adrenaline, then 3 health, leaving 17. In
    // the adrenaline and shields tie, 5 damage takes 3 adrenaline and 2 of the 4 shields. A
    // priority of 0 keeps a pool out even when damage is left over: 5 damage on shields alone
    // removes 4 and the last point is lost.
    const std::vector<Case> cases = {
        {"shields, then adrenaline, then health", 10, 1, 2, 3, 17, 0, 0},
        {"ties go to health", 10, 1, 1, 1, 10, 3, 4},
        {"no pool qualifies", 10, 0, 0, 0, 20, 3, 4},
        {"nothing for no damage", 0, 1, 1, 1, 20, 3, 4},
        {"nothing for negative damage", -5, 1, 1, 1, 20, 3, 4},
        {"more than every pool holds", 50, 1, 2, 3, 0, 0, 0},
        {"adrenaline wins a tie with shields", 5, 0, 1, 1, 20, 0, 2},
        {"the rest is dropped once no pool qualifies", 5, 0, 0, 1, 20, 3, 0},
        {"exactly the pool's amount", 4, 0, 0, 2, 20, 3, 0},
        {"health alone", 2, 2, 0, 1, 18, 3, 4},
    };
    for(const Case& c : cases)
    {
        AdvCombatEntity e;
        // The maximum has to be set before the health, or the 20 would be clamped to 1.
        SetMaxima(e, 30, 0, 0);
        e.SetHealth(20);
        e.SetAdrenaline(3);
        e.SetShields(4);
        e.InflictDamage(c.amount, c.hpPriority, c.adrenalinePriority, c.shieldPriority);
        EXPECT_EQ(e.GetHealth(), c.health) << c.what;
        EXPECT_EQ(e.GetAdrenaline(), c.adrenaline) << c.what;
        EXPECT_EQ(e.GetShields(), c.shields) << c.what;
    }
}

// Follows the whole sequence: damage to 0, CheckKnockout, BeginKnockout, 40 timer ticks,
// FinishKnockout, and then a restore.
TEST_F(CombatantPoolsTest, KnockOutHappensOnceAndRevivalDoesNotRearmIt)
{
    AdvCombatEntity e;
    SetMaxima(e, 30, 0, 0);
    e.FullRestore();
    EXPECT_EQ(e.GetHealth(), 30);
    EXPECT_FALSE(e.CheckKnockout()) << "a healthy combatant is not knocked out";

    e.InflictDamage(100, 1, 0, 0);
    EXPECT_EQ(e.GetHealth(), 0);
    EXPECT_TRUE(e.IsDefeated());
    EXPECT_FALSE(e.IsNormalTarget());
    EXPECT_FALSE(e.IsKnockingOut()) << "damage alone starts no knock-out";
    // The call changes state as well as answering. With nothing in between, the second call
    // returns false, so a caller must act on the first true answer.
    EXPECT_TRUE(e.CheckKnockout());
    EXPECT_FALSE(e.CheckKnockout()) << "answered once";

    e.BeginKnockout();
    // Stops one tick short of 40, so that the next single tick proves the exact limit.
    for(int tick = 0; tick < 39; tick++) e.UpdateTimers();
    EXPECT_FALSE(e.IsKnockoutFinished());
    e.UpdateTimers();
    EXPECT_EQ(e.GetKnockoutTimer(), 40);
    EXPECT_TRUE(e.IsKnockoutFinished());
    e.FinishKnockout();
    EXPECT_FALSE(e.IsKnockingOut());
    EXPECT_TRUE(e.IsKnockedOut());

    // Restoring health makes the combatant a normal target again but leaves the knocked-out flag
    // set, which is why dropping to 0 a second time is not reported.
    e.FullRestore();
    EXPECT_FALSE(e.IsDefeated());
    EXPECT_TRUE(e.IsNormalTarget());
    e.SetHealth(0);
    EXPECT_FALSE(e.CheckKnockout()) << "nothing clears the knocked-out flag";
}

// The setters change the real values at once, while the displayed values only follow as
// UpdateTimers is called.
TEST_F(CombatantPoolsTest, DisplaysEaseOverFifteenTicks)
{
    AdvCombatEntity e;
    SetMaxima(e, 30, 40, 0);
    e.SetHealth(15);
    e.SetMagic(40);
    e.SetShields(8);
    e.SetStun(7);
    EXPECT_FLOAT_EQ(e.GetDisplayHPPct(), 0.0f) << "the bars start from rest";
    // The target is 15 / 30 = 0.5. After 7 of the 15 ticks the bar only has to lie strictly
    // between 0 and 0.5, so the test does not depend on the shape of the easing curve.
    for(int tick = 0; tick < 7; tick++) e.UpdateTimers();
    EXPECT_GT(e.GetDisplayHPPct(), 0.0f);
    EXPECT_LT(e.GetDisplayHPPct(), 0.5f);
    // Counts on from tick 7 to make 15 in total. Health and magic are shown as fractions, but
    // shields and stun as plain amounts.
    for(int tick = 7; tick < 15; tick++) e.UpdateTimers();
    EXPECT_FLOAT_EQ(e.GetDisplayHPPct(), 0.5f);
    EXPECT_FLOAT_EQ(e.GetDisplayMPPct(), 1.0f);
    EXPECT_FLOAT_EQ(e.GetDisplayShield(), 8.0f);
    EXPECT_EQ(e.GetDisplayStun(), 7);
}

TEST_F(CombatantPoolsTest, FlashTimers)
{
    AdvCombatEntity e;
    e.SetFlashingWhite(true);
    // Runs five ticks past the limit to show that the timer holds at 15 and does not keep
    // counting.
    for(int tick = 0; tick < 20; tick++) e.UpdateTimers();
    EXPECT_EQ(e.GetWhiteFlashTimer(), 15) << "rises to 15";
    // Switching the flash off does not reset the timer. It counts back down, so 5 ticks take it
    // from 15 to 10.
    e.SetFlashingWhite(false);
    for(int tick = 0; tick < 5; tick++) e.UpdateTimers();
    EXPECT_EQ(e.GetWhiteFlashTimer(), 10);
    for(int tick = 0; tick < 20; tick++) e.UpdateTimers();
    EXPECT_EQ(e.GetWhiteFlashTimer(), 0) << "falls to 0";

    // The black flash blinks twice: ticks 0-4 and 10-14, then ends.
    EXPECT_FALSE(e.IsFlashingBlack());
    e.FlashBlack();
    // The state is read before the timers move, so tick 0 is the moment right after FlashBlack.
    // Ticks 15 and 16 show that the flash stays off after the second blink.
    for(int tick = 0; tick <= 16; tick++)
    {
        bool expected = tick <= 4 || (tick >= 10 && tick <= 14);
        EXPECT_EQ(e.IsFlashingBlack(), expected) << "tick " << tick;
        e.UpdateTimers();
    }
}

TEST_F(CombatantPoolsTest, MovementEasesOrJumps)
{
    AdvCombatEntity e;
    e.MoveToPosition(2.0f, 0.0f, 25);
    EXPECT_FALSE(e.IsAnimating()) << "under 3 pixels it jumps";
    EXPECT_FLOAT_EQ(e.GetCombatX(), 2.0f);

    // This move is about 110 pixels long, far over the 3-pixel limit, so the jump comes from the
    // tick count of 0 alone.
    e.MoveToPosition(100.0f, 50.0f, 0);
    EXPECT_FALSE(e.IsAnimating()) << "no ticks: a jump";
    EXPECT_FLOAT_EQ(e.GetCombatY(), 50.0f);

    // The ideal position is only a stored target. MoveToIdealPosition starts the move, here from x
    // 100 to x 300 over 25 ticks.
    e.SetIdealPosition(300.0f, 50.0f);
    e.MoveToIdealPosition(25);
    EXPECT_TRUE(e.IsAnimating());
    EXPECT_TRUE(e.IsMoving());
    // The flag alters only what IsMoving reports; the combatant goes on travelling and IsAnimating
    // stays true.
    e.SetIgnoreMovementForBlocking(true);
    EXPECT_TRUE(e.IsAnimating());
    EXPECT_FALSE(e.IsMoving()) << "the combat does not wait for it";
    for(int tick = 0; tick < 12; tick++) e.UpdatePosition();
    EXPECT_GT(e.GetCombatX(), 100.0f);
    EXPECT_LT(e.GetCombatX(), 300.0f);
    for(int tick = 12; tick < 25; tick++) e.UpdatePosition();
    EXPECT_FALSE(e.IsAnimating());
    EXPECT_FLOAT_EQ(e.GetCombatX(), 300.0f);

    // The flag is set again first, so IsMoving can be true below only if starting the move has
    // cleared it.
    e.SetIgnoreMovementForBlocking(true);
    e.MoveToPosition(0.0f, 0.0f, 10);
    EXPECT_TRUE(e.IsMoving()) << "a new move clears the ignore flag";
}

// Tags are counted, not just present or absent: adding one twice gives 2, and each removal takes
// off one. Removing an absent tag or asking for a null one is harmless.
TEST_F(CombatantPoolsTest, TagsCountOwnAndCountedEquipment)
{
    AdvCombatEntity e;
    e.AddTag("Poisoned");
    e.AddTag("Poisoned");
    EXPECT_EQ(e.GetTagCount("Poisoned"), 2);
    e.RemoveTag("Poisoned");
    EXPECT_EQ(e.GetTagCount("Poisoned"), 1);
    e.RemoveTag("Absent");
    e.RemoveTag("Poisoned");
    EXPECT_EQ(e.GetTagCount("Poisoned"), 0);
    EXPECT_EQ(e.GetTagCount(nullptr), 0);

    e.CreateEquipmentSlot("Weapon");
    e.CreateEquipmentSlot("Trinket");
    AdventureItem* sword = MakeItem("Sword");
    sword->AddTag("Blade");
    AdventureItem* charm = MakeItem("Charm");
    charm->AddTag("Blade");
    charm->AddTag("Blade");
    e.EquipItemToSlot("Weapon", sword);
    e.EquipItemToSlot("Trinket", charm);
    e.AddTag("Blade");
    // One from the sword, two from the charm and one of the combatant's own make 4. Once the
    // trinket slot stops counting for statistics, the charm's two drop out and 2 remain.
    EXPECT_EQ(e.GetTagCount("Blade"), 4);
    e.SetEquipmentSlotIsUsedForStats("Trinket", false);
    EXPECT_EQ(e.GetTagCount("Blade"), 2) << "a slot that does not count adds no tags";
}

TEST_F(CombatantPoolsTest, StatisticGroupOutsideTheRangeWarnsAndUsesBase)
{
    AdvCombatEntity e;
    e.SetStatistic(ADVCE_STATS_BASE, STATS_HPMAX, 12);
    // The capture has to exist before the first out-of-range call, because the warnings are
    // printed during the calls.
    quilltest::StderrCapture capture;
    EXPECT_EQ(e.GetStatistic(7, STATS_HPMAX), 12);
    // Writes with a bad group index are not dropped: they land in the base group, as the last two
    // checks confirm.
    e.SetStatistic(9, STATS_ATTACK, 5);
    e.SetStatistic(-1, STATS_EVADE, 3);
    std::string printed = capture.Take();
    EXPECT_NE(printed.find("Warning: Statistics index 7 is out of range.\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Warning: Statistics index 9 is out of range.\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Warning: Statistics index -1 is out of range.\n"), std::string::npos) << printed;
    EXPECT_EQ(e.GetStatisticsGroup(ADVCE_STATS_BASE)->GetStatByIndex(STATS_ATTACK), 5);
    EXPECT_EQ(e.GetStatisticsGroup(ADVCE_STATS_BASE)->GetStatByIndex(STATS_EVADE), 3);
}

TEST_F(CombatantPoolsTest, NamesAndPresentation)
{
    AdvCombatEntity e;
    EXPECT_STREQ(e.GetName(), "Character");
    EXPECT_STREQ(e.GetDisplayName(), "Character");
    e.SetInternalName("Mei");
    e.SetDisplayName("default");
    EXPECT_STREQ(e.GetDisplayName(), "Mei") << "DEFAULT in any case copies the internal name";
    e.SetDisplayName("Mei the Bold");
    EXPECT_STREQ(e.GetDisplayName(), "Mei the Bold");

    e.SetAIScript("AI.lua");
    EXPECT_STREQ(e.GetAIPath(), "AI.lua");
    // The text "NULL" clears the path, so the getter returns a null pointer and not that text.
    e.SetAIScript("NULL");
    EXPECT_EQ(e.GetAIPath(), nullptr);

    e.SetUIRenderPos(10, 5, -6);
    // Index 10 is stored but 11 is ignored. Reading index 11 still writes to the outputs: x goes
    // from 5 to 0 and does not keep its earlier value.
    e.SetUIRenderPos(11, 9, 9);
    float x = -1.0f, y = -1.0f;
    e.GetUIRenderPosition(10, x, y);
    EXPECT_FLOAT_EQ(x, 5.0f);
    EXPECT_FLOAT_EQ(y, -6.0f);
    e.GetUIRenderPosition(11, x, y);
    EXPECT_FLOAT_EQ(x, 0.0f);

    e.SetRewardXP(-5);
    e.SetRewardPlatina(12);
    EXPECT_EQ(e.GetRewardXP(), 0) << "rewards are never negative";
    EXPECT_EQ(e.GetRewardPlatina(), 12);
    e.AddRewardItem("Potion");
    e.AddRewardItem(nullptr);
    ASSERT_EQ(e.GetRewardList()->GetListSize(), 1);
    // Each reward is added under the same list name, "X", and the item's name is the stored data.
    // Code that walks the list must read the elements, not their names.
    EXPECT_STREQ(e.GetRewardList()->GetNameOfElementBySlot(0), "X");
    EXPECT_STREQ(static_cast<const char*>(e.GetRewardList()->GetHead()), "Potion");
}

TEST_F(CombatantPoolsTest, FaceTableTurnsPixelsIntoTextureCoordinates)
{
    AmberBitmap* face = new AmberBitmap();
    face->SetSizes(200, 100);
    DataLibrary::Fetch()->AddPath("Root/Images/Portraits/Faces/Mei");
    // The bitmap is registered together with its delete function, so the library disposes of it
    // and the test must not.
    DataLibrary::Fetch()->RegisterPointer("Root/Images/Portraits/Faces/Mei", face, &AmberBitmap::DeleteThis);

    AdvCombatEntity e;
    TwoDimensionReal rect;
    EXPECT_EQ(e.GetFaceProperties(rect), nullptr);
    EXPECT_FLOAT_EQ(rect.mRgt, 1.0f);
    e.SetFaceTableData(9.0f, 9.0f, 9.0f, 9.0f, nullptr);
    e.GetFaceProperties(rect);
    EXPECT_FLOAT_EQ(rect.mLft, 0.0f) << "a null path changes nothing";

    // Pixels are divided by the 200 x 100 bitmap: 20 / 200 = 0.1 and 120 / 200 = 0.6 across, 10 /
    // 100 = 0.1 and 60 / 100 = 0.6 down. Each centre is the midpoint, 0.35.
    e.SetFaceTableData(20.0f, 10.0f, 120.0f, 60.0f, "Root/Images/Portraits/Faces/Mei");
    EXPECT_EQ(e.GetFaceProperties(rect), face);
    EXPECT_FLOAT_EQ(rect.mLft, 0.1f);
    EXPECT_FLOAT_EQ(rect.mRgt, 0.6f);
    EXPECT_FLOAT_EQ(rect.mXCenter, 0.35f);
    EXPECT_FLOAT_EQ(rect.mTop, 0.1f);
    EXPECT_FLOAT_EQ(rect.mBot, 0.6f);
    EXPECT_FLOAT_EQ(rect.mYCenter, 0.35f);

    // Nothing is registered under this path, so there is no size to divide by. A caller has to
    // check for a null image before using the rectangle as texture coordinates.
    e.SetFaceTableData(20.0f, 10.0f, 120.0f, 60.0f, "Root/Images/Portraits/Faces/Nobody");
    EXPECT_EQ(e.GetFaceProperties(rect), nullptr);
    EXPECT_FLOAT_EQ(rect.mRgt, 120.0f) << "without an image the pixels stay";

    e.SetCombatPortrait("Root/Images/Portraits/Faces/Mei");
    e.SetTurnIcon("Root/Images/Portraits/Faces/Nobody");
    e.SetVendorImage(3, "Root/Images/Portraits/Faces/Mei");
    // Index 3 is accepted and 4 is ignored, although both calls name an image that exists.
    e.SetVendorImage(4, "Root/Images/Portraits/Faces/Mei");
    EXPECT_EQ(e.GetCombatPortrait(), face);
    EXPECT_EQ(e.GetTurnIcon(), nullptr);
    EXPECT_EQ(e.GetVendorImage(3), face);
    EXPECT_EQ(e.GetVendorImage(4), nullptr);
}
}
