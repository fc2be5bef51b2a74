// The credits roll of the world dialogue box: entries built by script fade
// in, hold and fade out by ticks and leave when done; the darkening ramps in
// and out; the roll ends at its length or on Escape; misuse changes nothing.
#include "DialogueFixture.h"

#include "GetterTable.h"
#include "LuaCallTable.h"
#include "TestWidgets.h"

#include "Classes/GUI/Dialogue/CreditsPack.h"
#include "Libraries/DataLibrary.h"
#include "Macros/EasingFunction.h"

#include <cstring>

namespace
{
using dialoguetest::DialogueTest;
constexpr int kEscape = quilltest::keys::kKeyEscape;

class CreditsTest : public DialogueTest
{
protected:
    // The base set-up comes first because the font is built in the Lua state's directory. The
    // images carry full paths, while scripts reach the font by its alias "Credits Font". The check
    // at the end stops a test early if the font wasn't made.
    void SetUp() override
    {
        DialogueTest::SetUp();
        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/Credits/Test/");
        mBackground = quilltest::RegisterBlankImage("Root/Images/Credits/Test/Sky", 64, 32);
        AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/Credits/Test/Sheet", 256, 64);
        mFont = quilltest::RegisterFixedWidthFont(mLua->Dir(), sheet, "Credits Test Font", 10, {"Credits Font"});
        ASSERT_NE(mFont, nullptr);
    }
    // One update, keys pressed on it; the roll's clock afterwards.
    int Step(std::vector<int> taps = {})
    {
        Tick(taps);
        // Handing back the roll's own clock lets the tests step to a given tick and notice if an
        // update doesn't advance it by one.
        return mBox->GetCreditsTimer();
    }

    AmberBitmap* mBackground = nullptr;
    AmberFont* mFont = nullptr;
};
}

TEST_F(CreditsTest, ScriptsBuildEntriesThatFadeInHoldAndFadeOutByTicks)
{
    // Creating a pack makes it the active object, which is what the WD_SetCreditsProperty calls
    // then fill. DL_PopActiveObject has to close each such block, or the pack would stay active
    // for whatever comes next.
    Lua(R"(
        WD_SetProperty("Show")
        WD_SetProperty("Activate Credits", "Root/Images/Credits/Test/Sky")
        WD_SetProperty("Set Credits Total Ticks", 600)
        WD_SetProperty("Create Credits Pack")
            WD_SetCreditsProperty("Set Time to Start", 120)
            WD_SetCreditsProperty("Set Position", 683, 300.5)
            WD_SetCreditsProperty("Set Text", "Directed by the Meadow", 8 + 16, 2.0, "Credits Font")
            WD_SetCreditsProperty("Set Mode As Fades", 30, 60, 30)
        DL_PopActiveObject()
    )");
    ASSERT_TRUE(mBox->IsCreditsMode());
    EXPECT_EQ(mBox->GetCreditsLength(), 600);
    EXPECT_EQ(mBox->GetCreditsBackground(), mBackground);
    ASSERT_EQ(mBox->GetCreditsPackCount(), 1);
    const CreditsPack* pack = mBox->GetCreditsPack(0);
    // The start time is stored negated, so adding the roll's clock gives the entry's own time: at
    // tick 135 that is 15.
    EXPECT_EQ(pack->mStartOffset, -120);
    EXPECT_FLOAT_EQ(pack->mX, 683.0f);
    EXPECT_FLOAT_EQ(pack->mY, 300.5f);
    EXPECT_STREQ(pack->mText, "Directed by the Meadow");
    // The script's 8 + 16 arrives as the single number 24.
    EXPECT_EQ(pack->mFlags, 24);
    EXPECT_FLOAT_EQ(pack->mScale, 2.0f);
    EXPECT_EQ(pack->rFont, mFont);
    EXPECT_EQ(pack->mMode, CreditsPack::cxModeFading);

    // The entry's own time is the clock less 120: drawn from tick 121, fully
    // there from 150 to 209, gone after 240.
    struct Case
    {
        int tick;
        float alpha;
    };
    // With 30, 60 and 30 ticks, the own time 0 to 30 fades in, 30 to 90 holds and 90 to 120 fades
    // out, which is 120, 150, 210 and 240 on the roll's clock. At 210 the fade out is only
    // starting, so alpha is still 1; at 225 it is 15 of 30 ticks in. At 240 alpha is 0 but the
    // entry is still in the list. The rows must stay in rising order, because the clock only runs
    // forward.
    const std::vector<Case> cases = {
        {1, 0.0f},
        {120, 0.0f},
        {121, EasingFunction::QuadraticIn(1.0f, 30.0f)},
        {135, EasingFunction::QuadraticIn(15.0f, 30.0f)},
        {149, EasingFunction::QuadraticIn(29.0f, 30.0f)},
        {150, 1.0f},
        {209, 1.0f},
        {210, 1.0f},
        {225, 1.0f - EasingFunction::QuadraticOut(15.0f, 30.0f)},
        {240, 0.0f},
    };
    int tick = 0;
    for(const Case& c : cases)
    {
        while(tick < c.tick) tick = Step();
        ASSERT_EQ(mBox->GetCreditsPackCount(), 1) << c.tick;
        // ComputeAlpha takes the roll's clock and applies the entry's start offset itself, so the
        // tick is passed unshifted.
        EXPECT_NEAR(mBox->GetCreditsPack(0)->ComputeAlpha(tick), c.alpha, 1e-6f) << c.tick;
    }
    // The own time is now 121, past the 120 ticks of the three stages together, so this update
    // removes the entry. The roll goes on without entries until its length of 600.
    EXPECT_EQ(Step(), 241);
    EXPECT_EQ(mBox->GetCreditsPackCount(), 0) << "removed once 120 + 120 is passed";
    EXPECT_TRUE(mBox->IsCreditsMode());
}

TEST_F(CreditsTest, TheDarkeningRampsInOverTicks15To45AndOutOverTheLast30)
{
    // Started straight from C++ with no background or entries, since the darkening depends only on
    // the clock and the length.
    mBox->ActivateCreditsMode();
    mBox->SetCreditsTimeMax(600);
    struct Case
    {
        int tick;
        float alpha;
    };
    // The ramp is linear, unlike the eased fades of the entries. Going in, it is the clock less 15
    // over 30, so tick 30 gives 0.5 and tick 44 gives 29/30. Going out, it is the ticks left over
    // 30: at 585 of 600 that is 15/30, and at 599 it is 1/30.
    const std::vector<Case> cases = {{0, 0.0f},   {15, 0.0f},  {30, 0.5f},  {44, 29.0f / 30.0f}, {45, 1.0f},
                                     {300, 1.0f}, {570, 1.0f}, {585, 0.5f}, {599, 1.0f / 30.0f}};
    int tick = 0;
    for(const Case& c : cases)
    {
        while(tick < c.tick) tick = Step();
        EXPECT_NEAR(mBox->ComputeCreditsAlpha(), c.alpha, 1e-6f) << c.tick;
    }
}

TEST_F(CreditsTest, TheRollEndsAtItsLengthOrOnEscapeAndTheBoxIsWiped)
{
    struct Case
    {
        const char* name;
        // Counted in updates from the start of the roll, with the first update as 1.
        int escapeAt; // -1: never
        int endsAt;
    };
    for(const Case& c : std::vector<Case>{{"length reached", -1, 90}, {"escape", 40, 40}, {"escape at once", 1, 1}})
    {
        // The entry would last 10 + 500 + 10 ticks, far beyond the roll's 90, so finding no
        // entries at the end means the roll itself removed them. The image path leads nowhere,
        // which leaves the background null but doesn't stop the roll.
        Lua(R"(
            WD_SetProperty("Show")
            WD_SetProperty("Append", "Left from before the roll.")
            WD_SetProperty("Activate Credits", "Root/Images/Credits/Test/Missing")
            WD_SetProperty("Set Credits Total Ticks", 90)
            WD_SetProperty("Create Credits Pack")
                WD_SetCreditsProperty("Set Mode As Fades", 10, 500, 10)
            DL_PopActiveObject()
        )");
        EXPECT_EQ(mBox->GetCreditsBackground(), nullptr) << c.name;
        int ticks = 0;
        // The limit of 200 keeps a roll that never ends from hanging the test; it is well above
        // the longest expected 90.
        while(mBox->IsCreditsMode() && ticks < 200)
        {
            ticks++;
            Step(ticks == c.escapeAt ? std::vector<int>{kEscape} : std::vector<int>{});
            // The old page stays in place while the roll runs, so the empty list after the loop
            // comes from the wipe at the end. The mode is asked again because the step just made
            // may have ended the roll.
            if(mBox->IsCreditsMode()) EXPECT_TRUE(mBox->ResolveActiveDialogueList().size() > 0) << c.name;
        }
        EXPECT_EQ(ticks, c.endsAt) << c.name;
        EXPECT_FALSE(mBox->IsCreditsMode()) << c.name;
        EXPECT_EQ(mBox->GetCreditsPackCount(), 0) << c.name;
        EXPECT_EQ(mBox->GetVisibilityState(), 0) << c.name;
        EXPECT_TRUE(mBox->ResolveActiveDialogueList().empty()) << c.name << ": the box is wiped";
    }
}

TEST_F(CreditsTest, EntriesThatDoNotFadeLeaveAtOnceAndLongTextsAreCut)
{
    // Longer than an entry can hold; the text is cut to 127 characters instead of being refused.
    const std::string longText(300, 'k');
    mLua->Run("gsLong = '" + longText + "'");
    // Three entries, each with its own mode: none, scrolling and fading. The first also names an
    // image where a font belongs, which leaves its font null while the other values are still
    // taken.
    Lua(R"(
        WD_SetProperty("Activate Credits", "Root/Images/Credits/Test/Sky")
        WD_SetProperty("Set Credits Total Ticks", 1000)
        WD_SetProperty("Create Credits Pack")
            WD_SetCreditsProperty("Set Text", gsLong, 0, 1.0, "Root/Images/Credits/Test/Sky")
        DL_PopActiveObject()
        WD_SetProperty("Create Credits Pack")
            WD_SetCreditsProperty("Set Mode As Scroll", 2.5)
        DL_PopActiveObject()
        WD_SetProperty("Create Credits Pack")
            WD_SetCreditsProperty("Set Mode As Fades", 5, 5, 5)
        DL_PopActiveObject()
    )");
    // All three are present until the first update, so the modes and the cut text have to be
    // checked before Step.
    ASSERT_EQ(mBox->GetCreditsPackCount(), 3);
    EXPECT_EQ(strlen(mBox->GetCreditsPack(0)->mText), 127u);
    EXPECT_EQ(mBox->GetCreditsPack(0)->rFont, nullptr) << "an image is not a font";
    EXPECT_EQ(mBox->GetCreditsPack(0)->mMode, CreditsPack::cxModeNotSet);
    EXPECT_FLOAT_EQ(mBox->GetCreditsPack(1)->mScrollSpeed, 2.5f);
    Step();
    ASSERT_EQ(mBox->GetCreditsPackCount(), 1) << "the unset and the scrolling entries are done at the first update";
    // The list closes up when entries leave, so index 0 is now the fading entry that was third.
    EXPECT_EQ(mBox->GetCreditsPack(0)->mFadeIn, 5);
    // No start time was set, so the entry's own time equals the clock and its first tick is 1 of
    // 5.
    EXPECT_EQ(mBox->GetCreditsPack(0)->ComputeAlpha(1), EasingFunction::QuadraticIn(1.0f, 5.0f));
}

TEST_F(CreditsTest, MisuseIsReportedAndChangesNothing)
{
    // The same message answers three situations below: no active object, an active object of
    // another type, and an entry that went away with its roll.
    const std::string noEntry = "WD_SetCreditsProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // The rows run in order on one Lua state and build on each other: the pushes and pops decide
    // which object the next call meets. The number of arguments in a message includes the property
    // name, so 'Set Position' with one value is reported as 2.
    quilltest::ExpectLuaCalls(
        mLua->L(), {
                       // Outside credits mode no entry is made, so none can be filled.
                       {"WD_SetProperty('Create Credits Pack')", "", 0},
                       {"WD_SetCreditsProperty('Set Text', 'Fin', 0, 1.0, 'Credits Font')", noEntry, 0},
                       {"WD_SetProperty('Activate Credits', 'Root/Images/Credits/Test/Sky')", "", 0},
                       {"WD_SetProperty('Activate Credits')",
                        "WD_SetProperty: Failed, cannot resolve Activate Credits with 1 "
                        "args. No Script.\n",
                        0},
                       {"WD_SetProperty('Create Credits Pack')", "", 0},
                       {"WD_SetCreditsProperty('Set Position', 1)",
                        "WD_SetCreditsProperty: Failed, cannot resolve Set Position with 2 args. No Script.\n", 0},
                       {"WD_SetCreditsProperty('Nonsense', 1)",
                        "WD_SetCreditsProperty: Failed, cannot resolve Nonsense with 2 args. No Script.\n", 0},
                       {"DL_PopActiveObject()", "", 0},
                       // Another object active: the wrong type.
                       {"DL_PushActiveEntity()", "", 0},
                       {"WD_SetCreditsProperty('Set Position', 1, 2)", noEntry, 0},
                       {"DL_PopActiveObject()", "", 0},
                   });
    // Only the create call made during credits mode added an entry, and the failed calls left its
    // position at 0.
    ASSERT_EQ(mBox->GetCreditsPackCount(), 1);
    EXPECT_FLOAT_EQ(mBox->GetCreditsPack(0)->mX, 0.0f);

    // An entry still active when a new roll starts is gone with the old roll.
    Lua(R"(
        WD_SetProperty("Create Credits Pack")
        WD_SetProperty("Activate Credits", "Root/Images/Credits/Test/Sky")
    )");
    EXPECT_EQ(mBox->GetCreditsPackCount(), 0);
    // The pack was never popped, yet it is no longer the active object. Starting a new roll has to
    // drop it from there too, or this call would write to an entry that is gone.
    quilltest::ExpectLuaCalls(mLua->L(), {{"WD_SetCreditsProperty('Set Position', 1, 2)", noEntry, 0}});
    mBox->DeactivateCreditsMode();
    EXPECT_FALSE(mBox->IsCreditsMode());
}

// An entry initialised again reads like a new one.
TEST(CreditsPackRecord, AnEntryInitialisedAgainIsLikeANewOne)
{
    using P = CreditsPack;
    using quilltest::FieldRow;
    // One row per field, so a field missed by Initialize is named in the failure. The text is
    // turned into a string, so that its characters are compared and not its address.
    const std::vector<quilltest::GetterRow<P>> rows = {FieldRow("mode", &P::mMode),
                                                       FieldRow("start offset", &P::mStartOffset),
                                                       FieldRow("x", &P::mX),
                                                       FieldRow("y", &P::mY),
                                                       FieldRow("flags", &P::mFlags),
                                                       FieldRow("scale", &P::mScale),
                                                       FieldRow("font", &P::rFont),
                                                       FieldRow("image", &P::rImage),
                                                       FieldRow("fade in", &P::mFadeIn),
                                                       FieldRow("hold", &P::mHold),
                                                       FieldRow("fade out", &P::mFadeOut),
                                                       FieldRow("scroll speed", &P::mScrollSpeed),
                                                       {"text", [](P& p) { return std::string(p.mText); }, true}};
    P fresh;
    fresh.Initialize();
    P used;
    used.Initialize();
    // Each field in the rows gets a value unlike its initial one; a field left alone here couldn't
    // show whether Initialize resets it.
    used.mStartOffset = -30;
    used.mX = 683.0f;
    used.mY = 200.0f;
    used.mFlags = 8;
    used.mScale = 2.0f;
    // These addresses only stand for "not null" and are never followed; the test just compares the
    // pointers.
    used.rFont = reinterpret_cast<AmberFont*>(&used);
    used.rImage = reinterpret_cast<AmberBitmap*>(&used);
    used.SetText("Lighthouse keeper");
    // Both modes are set one after the other, so the scroll speed and the three fade lengths are
    // all filled in before the reset.
    used.SetModeScroll(1.5f);
    used.SetModeFades(15, 60, 30);
    // Confirms that the used entry really differs before it is initialised again, which gives the
    // final comparison its meaning.
    quilltest::ExpectOnlyUsedRowsDiffer(rows, used, fresh);
    used.Initialize();
    quilltest::ExpectSameAnswers(rows, used, fresh);
}
