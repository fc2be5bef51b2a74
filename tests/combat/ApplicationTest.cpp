// Application strings handled against one target: a table of texts, the
// malformed ones refused with their error line; floating texts, their
// colours and scatter; titles; effects; party changes; scripts.
#include "CombatFixture.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
class ApplicationTest : public CombatTest
{
protected:
    void SetUp() override
    {
        // Must come first, since the combat object and the helpers that add fighters come from the
        // base fixture.
        CombatTest::SetUp();
        mHero = AddPartyMember("Hero", 100, 0);
        Combat()->Reinitialize();
        mSlime = AddEnemy("Slime", 100, 0, 0);
    }
    CombatTextPack* Text(int slot)
    {
        // The list holds untyped pointers, so the cast is unchecked. Tests confirm the list's size
        // before they ask for a slot.
        return static_cast<CombatTextPack*>(Combat()->GetCombatTexts()->GetElementBySlot(slot));
    }
    AdvCombatEntity* mHero = nullptr;
    AdvCombatEntity* mSlime = nullptr;
};
}

TEST_F(ApplicationTest, TextsChangeTheTargetOrAreRefusedWithTheirErrorLine)
{
    struct Case
    {
        const char* text;
        int startHP;
        int hp;            // health afterwards
        int texts;         // floating texts made
        const char* error; // part of the printed line, or "" for none
    };
    // The type is matched without case. Amounts that are zero, negative or not a number change
    // nothing, make no text and print no error. The type's argument count is the number of parts
    // between bars, so "|||" has 4. An option counts its own parts between colons, so Bogus:3 has
    // 2. A bad option prints its line but the damage still lands, whereas a wrong count for the
    // type itself refuses the whole string.
    const std::vector<Case> cases = {
        {"Damage|12", 100, 88, 1, ""},
        {"damage|12", 100, 88, 1, ""},
        {"Damage|0", 100, 100, 0, ""},
        {"Damage|-4", 100, 100, 0, ""},
        {"Damage|abc", 100, 100, 0, ""},
        {"Damage|12|PrioritySh:1", 100, 88, 1, ""},
        {"Damage|12|Bogus:3", 100, 88, 1, "'Damage' no optional argument Bogus with 2 args."},
        {"Damage|12|PriorityHe", 100, 88, 1, "'Damage' no optional argument PriorityHe with 1 args."},
        {"Damage|12|PriorityHe:1:2", 100, 88, 1, "'Damage' no optional argument PriorityHe with 3 args."},
        {"Damage", 100, 100, 0, "no application type Damage found with 1 arguments."},
        {"Healing|10", 50, 60, 1, ""},
        {"Healing|10|more", 50, 50, 0, "no application type Healing found with 3 arguments."},
        {"Healing|0", 50, 50, 0, ""},
        {"Stun|3", 100, 100, 0, ""},
        {"Text|Ouch", 100, 100, 1, ""},
        {"Text|Ouch|Size:3", 100, 100, 1, "'Text' no optional argument Size with 2 args."},
        {"Flash Black|extra", 100, 100, 0, "no application type Flash Black found with 2 arguments."},
        {"AI_APPLICATION", 100, 100, 0, ""},
        {"Nonsense|1", 100, 100, 0, "no application type Nonsense found with 2 arguments."},
        {"", 100, 100, 0, "no application type  found with 1 arguments."},
        {"|||", 100, 100, 0, "no application type  found with 4 arguments."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Health and texts are set anew for each row, so no row depends on the ones before it.
        mSlime->SetHealth(c.startHP);
        Combat()->GetCombatTexts()->ClearList();
        quilltest::StderrCapture capture;
        Combat()->HandleApplication(mHero->GetID(), mSlime->GetID(), c.text);
        std::string printed = capture.Take();
        EXPECT_EQ(mSlime->GetHealth(), c.hp);
        EXPECT_EQ(Combat()->GetCombatTexts()->GetListSize(), c.texts);
        // Rows without an expected message must print no error of any kind, not merely a different
        // one.
        if(*c.error)
            EXPECT_NE(printed.find(std::string("AdvCombat:HandleApplication - Error, ") + c.error), std::string::npos)
                << printed;
        else EXPECT_EQ(printed.find("Error"), std::string::npos) << printed;
    }
}

TEST_F(ApplicationTest, MissingTargetsAndTextsChangeNothing)
{
    // Id 0, an id that belongs to nobody and a null text all return without printing. An empty
    // text differs: it is reported as an unknown type.
    quilltest::StderrCapture capture;
    Combat()->HandleApplication(0, 0, "Damage|10");
    Combat()->HandleApplication(0, 999999, "Damage|10");
    Combat()->HandleApplication(0, mSlime->GetID(), nullptr);
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(mSlime->GetHealth(), 100);
}

TEST_F(ApplicationTest, StunAndDamageNumbersAreRedAndHealingGreen)
{
    Combat()->HandleApplication(0, mSlime->GetID(), "Stun|3");
    EXPECT_EQ(mSlime->GetStun(), 3);
    mSlime->SetHealth(50);
    Combat()->HandleApplication(0, mSlime->GetID(), "Damage|7");
    Combat()->HandleApplication(0, mSlime->GetID(), "Healing|4");
    // The stun raised the counter but made no floating text, so slot 0 is the damage and slot 1
    // the healing.
    ASSERT_EQ(Combat()->GetCombatTexts()->GetListSize(), 2);
    EXPECT_STREQ(Text(0)->mText, "7");
    EXPECT_EQ(Text(0)->mLifetime, 30);
    EXPECT_FLOAT_EQ(Text(0)->mColor.r, 1.0f);
    EXPECT_FLOAT_EQ(Text(0)->mColor.g, 0.0f);
    EXPECT_STREQ(Text(1)->mText, "4");
    EXPECT_FLOAT_EQ(Text(1)->mColor.g, 1.0f);
    EXPECT_FLOAT_EQ(Text(1)->mColor.r, 0.0f);
}

TEST_F(ApplicationTest, TextColoursByNameAndByNumbers)
{
    struct Case
    {
        const char* option;
        float r, g, b, a;
    };
    // Despite the 0x prefix, the four channels are decimal, three digits each, with either
    // semicolons or commas between them. 128 becomes 128 / 255, about 0.502. A missing channel or
    // an unknown name leaves the text white.
    const std::vector<Case> cases = {
        {"", 1, 1, 1, 1},
        {"|Color:Purple", 0.7f, 0.2f, 0.7f, 1},
        {"|color:red", 0.9f, 0.2f, 0.2f, 1},
        {"|Color:Blue", 0.2f, 0.2f, 0.9f, 1},
        {"|Color:Yellow", 0.8f, 0.8f, 0.1f, 1},
        {"|Color:0x255;000;000;128", 1, 0, 0, 128.0f / 255.0f},
        {"|Color:0X255,128,000,255", 1, 128.0f / 255.0f, 0, 1},
        {"|Color:0x255;000;000", 1, 1, 1, 1}, // too short: unchanged
        {"|Color:Mauve", 1, 1, 1, 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.option);
        // Keeps this row's text in slot 0.
        Combat()->GetCombatTexts()->ClearList();
        Combat()->HandleApplication(0, mSlime->GetID(), (std::string("Text|Hi") + c.option).c_str());
        ASSERT_EQ(Combat()->GetCombatTexts()->GetListSize(), 1);
        CombatTextPack* text = Text(0);
        EXPECT_STREQ(text->mText, "Hi");
        // The tolerance is about half of one step of 1 / 255, so a channel that is off by one
        // would fail.
        EXPECT_NEAR(text->mColor.r, c.r, 0.002f);
        EXPECT_NEAR(text->mColor.g, c.g, 0.002f);
        EXPECT_NEAR(text->mColor.b, c.b, 0.002f);
        EXPECT_NEAR(text->mColor.a, c.a, 0.002f);
    }
}

TEST_F(ApplicationTest, TextsOfOneTickFanOutAroundTheTarget)
{
    mSlime->SetIdealPosition(800.0f, 500.0f);
    // Zero ticks puts the target in place at once, so the position read below is final.
    mSlime->MoveToIdealPosition(0);
    // No update runs between these calls, so all four texts count as made in the same tick.
    for(int i = 0; i < 4; i++) Combat()->HandleApplication(0, mSlime->GetID(), "Damage|1");
    ASSERT_EQ(Combat()->GetCombatTexts()->GetListSize(), 4);
    float x0 = mSlime->GetCombatX(), y0 = mSlime->GetCombatY();
    // The first text stays on the target. The next ones sit 100 pixels away, starting at -135
    // degrees and going on in steps of 50, so the second lands about 70.7 to the left and 70.7
    // above.
    const float angles[] = {-135.0f, -85.0f, -35.0f};
    EXPECT_FLOAT_EQ(Text(0)->mX, x0);
    EXPECT_FLOAT_EQ(Text(0)->mY, y0);
    for(int i = 0; i < 3; i++)
    {
        EXPECT_NEAR(Text(i + 1)->mX, x0 + 100.0f * std::cos(angles[i] * 0.017453f), 0.01f) << i;
        EXPECT_NEAR(Text(i + 1)->mY, y0 + 100.0f * std::sin(angles[i] * 0.017453f), 0.01f) << i;
    }
    // A "Text" sits 75 pixels above the target before it is scattered.
    int counter = 0;
    float x = 0, y = 0;
    // The counter and the position are changed in place. The first call only counts up and leaves
    // the position as it is.
    AdvCombat::ScatterPosition(counter, x, y);
    EXPECT_EQ(counter, 1);
    EXPECT_FLOAT_EQ(x, 0.0f);
    // Eight more calls bring the counter to 9. The position they add up is not used again.
    for(int i = 1; i < 9; i++) AdvCombat::ScatterPosition(counter, x, y);
    float x9 = 0, y9 = 0;
    // Starts from a fresh origin, so the distance measured is this one step out and not a sum.
    AdvCombat::ScatterPosition(counter, x9, y9); // the tenth text: 200 pixels out
    EXPECT_NEAR(std::hypot(x9, y9), 200.0f, 0.01f);
}

TEST_F(ApplicationTest, TitlesLastTheirTicks)
{
    Combat()->HandleApplication(0, mSlime->GetID(), "Title|Fire Blast");
    EXPECT_TRUE(Combat()->IsTitleVisible());
    // Without a third part a title lasts 120 ticks.
    EXPECT_EQ(Combat()->GetTitleDuration(), 120);
    EXPECT_STREQ(Combat()->GetTitleText(), "Fire Blast");
    Combat()->HandleApplication(0, mSlime->GetID(), "Title|Ice|30");
    EXPECT_EQ(Combat()->GetTitleDuration(), 30);
    // A duration of 0 takes down the title that is showing, and its text then reads as null.
    Combat()->HandleApplication(0, mSlime->GetID(), "Title|Gone|0");
    EXPECT_FALSE(Combat()->IsTitleVisible());
    EXPECT_EQ(Combat()->GetTitleText(), nullptr);
}

TEST_F(ApplicationTest, AnEffectIsCreatedRunAndApplied)
{
    std::string script = WriteScript("effect.lua", R"(
table.insert(gxLog, "FX:" .. LM_GetNumOfArgs() .. ":" .. LM_GetScriptArgument(0, "N") .. ":" .. LM_GetScriptArgument(1, "N"))
)");
    // Odd is not a known option, and the effect must still be created with the others in force.
    Combat()->HandleApplication(
        0, mSlime->GetID(),
        ("Effect|" + script + "|Severity:2.5|Originator:" + std::to_string(mHero->GetID()) + "|Odd:1").c_str());
    ASSERT_EQ(Combat()->GetEffectList()->GetListSize(), 1);
    AdvCombatEffect* effect = static_cast<AdvCombatEffect*>(Combat()->GetEffectList()->GetElementBySlot(0));
    EXPECT_TRUE(effect->IsIDOnTargetList(mSlime->GetID()));
    // The originator is compared as a base pointer, because the effect may name any kind of
    // object.
    EXPECT_EQ(effect->GetOriginator(), static_cast<RootObject*>(mHero));
    std::vector<std::string> fx = LogOf("FX:");
    // An empty log would make the read of its first entry invalid, so the test stops here if the
    // script never ran.
    ASSERT_FALSE(fx.empty());
    // The script got two arguments: 0, then the severity of 2.5 from the option.
    EXPECT_EQ(fx[0], "2:0:2.5");
}

TEST_F(ApplicationTest, ChangePartyMovesTheTargetBetweenGroups)
{
    // The last argument of 3 puts the bat among the reinforcements, while the slime was added with
    // 0 and is already fighting.
    AdvCombatEntity* bat = AddEnemy("Bat", 10, 0, 3);
    EXPECT_EQ(Combat()->GetPartyGroupingID(bat->GetID()), ADVCOMBAT_GROUP_REINFORCEMENTS);
    Combat()->HandleApplication(0, bat->GetID(), "Change Party|2");
    EXPECT_EQ(Combat()->GetPartyGroupingID(bat->GetID()), ADVCOMBAT_GROUP_ENEMIES);
    // The bat joins behind the slime, and it keeps its name in the new list.
    EXPECT_EQ(Combat()->GetFightingEnemies()->GetSlotOfElementByPtr(bat), 1);
    EXPECT_STREQ(Combat()->GetFightingEnemies()->GetNameOfElementBySlot(1), "Bat");
    // No portrait: placed at once at (0, 670), then lined up with the enemies.
    EXPECT_FLOAT_EQ(bat->GetCombatX(), 0.0f);
    EXPECT_FLOAT_EQ(bat->GetCombatY(), 670.0f);
    EXPECT_TRUE(bat->IsAnimating());
    // A number without a group takes the target out of its old group and puts it in none.
    Combat()->HandleApplication(0, bat->GetID(), "Change Party|9");
    EXPECT_EQ(Combat()->GetPartyGroupingID(bat->GetID()), ADVCOMBAT_GROUP_NONE);
}

TEST_F(ApplicationTest, PositionModesMoveTheTargetOrItsSide)
{
    // Ticks:0 makes each move immediate, so the positions can be read without running an update.
    Combat()->HandleApplication(0, mSlime->GetID(), "Position|0|Pos:300|Ticks:0");
    EXPECT_FLOAT_EQ(mSlime->GetCombatX(), 300.0f);
    // Mode 1 with an enemy target: the party and the enemy as one more slot.
    Combat()->HandleApplication(0, mSlime->GetID(), "Position|1|Ticks:0");
    // With one party member and the enemy there are two slots on the party's side: the hero takes
    // 0 and the slime 1.
    EXPECT_FLOAT_EQ(mHero->GetCombatX(), AdvCombat::ComputeIdealX(true, 0, 2));
    EXPECT_FLOAT_EQ(mSlime->GetCombatX(), AdvCombat::ComputeIdealX(true, 1, 2));
    quilltest::StderrCapture capture;
    Combat()->HandleApplication(0, mSlime->GetID(), "Position|2|Ticks:0|Far:1");
    // The unknown option is reported, and the move itself still takes place.
    EXPECT_NE(capture.Take().find("'Position' no optional argument Far with 2 args."), std::string::npos);
    EXPECT_FLOAT_EQ(mSlime->GetCombatX(), 887.9f);
}

TEST_F(ApplicationTest, RunScriptPassesItsArguments)
{
    std::string script = WriteScript("run.lua", R"(
local parts = {}
for i = 0, LM_GetNumOfArgs() - 1 do parts[#parts + 1] = LM_GetScriptArgument(i) end
table.insert(gxLog, "RUN:" .. table.concat(parts, ","))
)");
    Combat()->HandleApplication(0, mSlime->GetID(), ("Run Script|" + script).c_str());
    Combat()->HandleApplication(0, mSlime->GetID(), ("Run Script|" + script + "|N:3|S:abc").c_str());
    std::vector<std::string> runs = LogOf("RUN:");
    ASSERT_EQ(runs.size(), 2u);
    // With nothing after the path the script gets no arguments, so the joined text is empty.
    EXPECT_EQ(runs[0], "");
    EXPECT_NE(runs[1].find("abc"), std::string::npos);
    // The number only has to begin the text, so the check accepts both 3 and 3.0.
    EXPECT_EQ(runs[1].find("3"), 0u);
}

TEST_F(ApplicationTest, QueuedApplicationsWaitTheirDelay)
{
    Combat()->Activate();
    // Queue past the introduction and the first turn so only applications run.
    Lua("AdvCombat_SetProperty('Register Application Pack', 0, " + std::to_string(mSlime->GetID()) +
        ", 0, 'Damage|1')\n"
        "AdvCombat_SetProperty('Register Application Pack', 0, " +
        std::to_string(mSlime->GetID()) + ", 3, 'Damage|10')");
    for(int i = 0; i < 15; i++) Combat()->Update(); // the introduction's 15 ticks
    std::vector<int> health;
    for(int i = 0; i < 5; i++)
    {
        Combat()->Update();
        // Health is noted after every update, so the test shows the exact tick on which each
        // application takes hold.
        health.push_back(mSlime->GetHealth());
    }
    // The first damage lands on the first update after the introduction, and the one with a delay
    // of 3 lands three updates later: 100 - 1 = 99, then 99 - 10 = 89. Had the introduction's
    // ticks counted toward the delay, both would have landed together.
    EXPECT_EQ(health, std::vector<int>({99, 99, 99, 89, 89}));
}
