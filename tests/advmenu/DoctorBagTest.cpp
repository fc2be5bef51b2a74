// Healing from the doctor bag: what a heal restores and spends for a table of
// bags and wounds, the whole party healed in order while charges last, and
// the screen's Activate healing the member under its cursor.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/Inventory/AdventureInventory.h"

#include "MenuFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace menutest;
constexpr int kUp = 82, kDown = 81, kRight = 79, kActivate = 29;

// Runs on a real party of three and the shared inventory. Each case sets the bag with Fill and the
// health with Wound, heals, then compares Health and the remaining charges.
class DoctorBagTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // Three active members with 100, 100 and 80 health at most.
        const int maxima[3] = {100, 100, 80};
        // Registering a member leaves it the active object, so the statistic calls that follow
        // apply to it until the pop. The recompute comes after the base value is set so that the
        // new maximum takes effect. Slot i gets Member i, which keeps the indices of Member, Wound
        // and Health in step.
        for(int i = 0; i < 3; i++)
        {
            const std::string name = "Member" + std::to_string(i);
            Lua("AdvCombat_SetProperty(\"Register Party Member\", \"" + name +
                "\")\n"
                "  AdvCombatEntity_SetProperty(\"Statistic\", 0, 0, " +
                std::to_string(maxima[i]) +
                ")\n"
                "  AdvCombatEntity_SetProperty(\"Recompute Stats\")\n"
                "DL_PopActiveObject()\n"
                "AdvCombat_SetProperty(\"Party Slot\", " +
                std::to_string(i) + ", \"" + name + "\")\n");
        }
        // Member is dereferenced without a null check later on, so a party that did not fill has
        // to stop the test here.
        ASSERT_EQ(Combat()->GetActivePartyCount(), 3);
    }

    AdvCombat* Combat() { return AdvCombat::Fetch(); }
    AdventureInventory* Bag() { return AdventureInventory::Fetch(); }
    AdvCombatEntity* Member(int i) { return Combat()->GetActiveMemberI(i); }

    void Fill(int charges, float potency)
    {
        // The maximum goes in before the charges, and 150 is the largest count that the cases use.
        Bag()->SetDoctorBagMaxCharges(150);
        Bag()->SetDoctorBagCharges(charges);
        Bag()->SetDoctorBagPotency(potency);
    }
    // Needs one value for each of the three members, in party order; a shorter list would be read
    // past its end.
    void Wound(std::vector<int> health)
    {
        for(int i = 0; i < 3; i++) Member(i)->SetHealth(health[i]);
    }
    std::vector<int> Health()
    {
        std::vector<int> out;
        for(int i = 0; i < 3; i++) out.push_back(Member(i)->GetHealth());
        return out;
    }
};

TEST_F(DoctorBagTest, AHealRestoresAndSpendsWholeCharges)
{
    struct Case
    {
        const char* what;
        int charges;
        float potency;
        std::vector<int> before;
        // 0 to 2 picks one member and -1 the whole party; anything else is refused.
        int index;
        // The expected return value: true as soon as some health was restored, even if the bag ran
        // dry before everyone was full.
        bool healed;
        std::vector<int> after;
        int chargesAfter;
    };
    // Health restored is charges times potency, and the cost is rounded up. With potency 2, going
    // from 95 to 100 needs 5 / 2 = 2.5, so 3 charges go and 147 remain. With potency 1.5, 10
    // charges give 15 health, from 50 to 65. For the party with 50 charges, the first member takes
    // 40, the second gets the last 10 and reaches 80, and the third stays at 50.
    const std::vector<Case> cases = {
        {"one member to full", 150, 1.0f, {40, 100, 80}, 0, true, {100, 100, 80}, 90},
        {"a bag too small heals what it holds", 25, 1.0f, {40, 100, 80}, 0, true, {65, 100, 80}, 0},
        {"potency stretches each charge", 10, 1.5f, {80, 50, 80}, 1, true, {80, 65, 80}, 0},
        {"charges round up, health stops at its maximum", 150, 2.0f, {100, 95, 80}, 1, true, {100, 100, 80}, 147},
        {"a potency below one counts as one", 150, 0.5f, {100, 100, 70}, 2, true, {100, 100, 80}, 140},
        {"a downed member is healed too", 150, 1.0f, {0, 100, 80}, 0, true, {100, 100, 80}, 50},
        {"the party in order while charges last", 50, 1.0f, {60, 70, 50}, -1, true, {100, 80, 50}, 0},
        {"the party, each to full", 150, 1.0f, {60, 70, 50}, -1, true, {100, 100, 80}, 50},
        {"a member at full health spends nothing", 150, 1.0f, {40, 100, 80}, 1, false, {40, 100, 80}, 150},
        {"an empty bag heals nothing", 0, 1.0f, {40, 100, 80}, 0, false, {40, 100, 80}, 0},
        {"a party at full health spends nothing", 150, 1.0f, {100, 100, 80}, -1, false, {100, 100, 80}, 150},
        {"no fourth member", 150, 1.0f, {40, 40, 40}, 3, false, {40, 40, 40}, 150},
        {"no index below the whole party", 150, 1.0f, {40, 40, 40}, -2, false, {40, 40, 40}, 150},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Bag and wounds are both set afresh, since the heal of the previous case changed them.
        Fill(c.charges, c.potency);
        Wound(c.before);
        EXPECT_EQ(Combat()->HealFromDoctorBag(c.index), c.healed);
        EXPECT_EQ(Health(), c.after);
        EXPECT_EQ(Bag()->GetDoctorBagCharges(), c.chargesAfter);
    }
}

TEST_F(DoctorBagTest, ActivateHealsTheMemberUnderTheCursor)
{
    struct Case
    {
        const char* what;
        // One inner list is the keys pressed in one update.
        std::vector<std::vector<int>> ticks;
        std::vector<int> after;
    };
    // The cursor starts on "Heal All". Down moves it to the first member and Right from there to
    // the second, so the second case needs both before Activate.
    const std::vector<Case> cases = {
        {"heal all", {{kActivate}}, {100, 100, 80}},
        {"the second member only", {{kDown}, {kRight}, {kActivate}}, {50, 100, 50}},
        {"a second press on a healed member changes nothing", {{kDown}, {kActivate}, {kActivate}}, {100, 50, 50}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Healing everyone takes 50 + 50 + 30 = 130 charges, so 150 never run short and only the
        // cursor decides who is healed.
        Fill(150, 1.0f);
        Wound({50, 50, 50});
        mMenu->Show();
        Tick();
        mMenu->SetToHealMode();
        Ticks(c.ticks);
        EXPECT_EQ(Health(), c.after);
        // Healing does not leave the screen, and neither does a press that has nothing to heal.
        EXPECT_EQ(mMenu->GetMode(), AM_MODE_DOCTOR);
        // Closes the menu so that the next case opens it anew with the cursor back on "Heal All".
        mMenu->Hide();
    }
}

// With nobody in the active party "Down" still leaves "Heal All" for the
// first member's place; "Activate" there heals no one and is refused, and
// "Up" comes back.
TEST_F(DoctorBagTest, DownLeavesHealAllEvenWithoutAParty)
{
    // Undoes the party that SetUp built; the fixture's other helpers must not be used after this,
    // as they expect three members.
    Combat()->ClearParty();
    Fill(150, 1.0f);
    mMenu->Show();
    Tick();
    mMenu->SetToHealMode();
    Ticks({{kDown}});
    EXPECT_EQ(mMenu->GetScreenCursor(), 1);
    Ticks({{kActivate}});
    EXPECT_EQ(Bag()->GetDoctorBagCharges(), 150);
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_DOCTOR);
    Ticks({{kUp}});
    EXPECT_EQ(mMenu->GetScreenCursor(), 0);
}
} // namespace
