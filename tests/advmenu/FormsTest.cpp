// The transform screen of the campfire: the statistics texts behind the
// comparison panel, what the AM_ form rows register, the member and form
// levels with the scripts they run, and the campfire entry that opens them.
#include "MenuFixture.h"

#include "Libraries/DataLibrary.h"
#include "TestWidgets.h"

#include <utility>

namespace
{
using namespace menutest;
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kCancel = 27;

// Statistic codes by their index in the menu's table.
enum Code
{
    // The same codes play two parts: mIcons is indexed by the statistic's code and holds the
    // indicator's code, so mIcons[HLT] == UX1 means slot 0 holds 23. The gaps in the numbering are
    // table entries that no test here names.
    HLT = 0,
    ATP = 1,
    INI = 2,
    EVD = 4,
    SLS = 6,
    BNE = 18,
    DX2 = 20,
    DX1 = 21,
    NTR = 22,
    UX1 = 23,
    UX2 = 24,
};

// The party and form scripts read the globals gzParty and gzForms each time they run, so a test
// changes what the screen lists by setting those globals before the next opening or choice.
class FormsTest : public MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        DataLibrary::Fetch()->AddPath("Root/Images/AdventureUI/Forms/");
        // The party script lists the names in gzParty; the form script
        // records whom it was asked about and lists gzForms[name].
        mLua->Dir().Write(
            "Party.lua",
            "giPartyRuns = (giPartyRuns or 0) + 1\n"
            "for i, sName in ipairs(gzParty or {}) do\n"
            "    AM_SetFormProperty(\"Add Party Member\", sName, \"Root/Images/AdventureUI/Forms/\" .. sName)\n"
            "end\n");
        // Writing the argument to gsAskedAbout tells a test which member was asked about, and nil
        // tells it that the script never ran. The two "or {}" fallbacks make a member without an
        // entry add no forms instead of raising an error.
        mLua->Dir().Write("Forms.lua", "gsAskedAbout = LM_GetScriptArgument(0)\n"
                                       "for i, zForm in ipairs((gzForms or {})[gsAskedAbout] or {}) do\n"
                                       "    AM_SetFormProperty(\"Add Form\", zForm[1], zForm[2], zForm[3], "
                                       "\"Root/Images/AdventureUI/Forms/\" .. zForm[1])\n"
                                       "end\n");
        mLua->Dir().Write("Become.lua", "gsBecame = \"Fox\"\n");
    }

    void SetScripts()
    {
        // Kept out of SetUp() so that a test can begin with no scripts registered and see the
        // screen refuse to open.
        Lua("AM_SetFormProperty(\"Form Party Resolve Script\", \"" + mLua->Dir().File("Party.lua") +
            "\")\n"
            "AM_SetFormProperty(\"Form Resolve Script\", \"" +
            mLua->Dir().File("Forms.lua") + "\")");
    }

    // Mira has two forms, Oren none; Fox's script is Become.lua.
    void SetParty()
    {
        SetScripts();
        // Each row is name, script path and statistics text. Only Become.lua exists in the test's
        // directory, so the tests move the cursor to Owl but never activate it.
        Lua("gzParty = {\"Mira\", \"Oren\"}\n"
            "gzForms = {Mira = {{\"Fox\", \"" +
            mLua->Dir().File("Become.lua") +
            "\", \"HLT|UX1|ATP|DX2|\"},\n"
            "                   {\"Owl\", \"Owl.lua\", \"INI|UX2|\"}}}");
    }

    // The campfire drives the screen: Tick() runs the menu's campfire update.
    void OpenCampfire()
    {
        // Call this before ActivateFormsMenu(): SetSaveMode(true) closes a transform screen that
        // is already open.
        mMenu->Show();
        mMenu->SetSaveMode(true);
    }

    // A false expression makes Lua's assert raise an error, which Run() reports as false. An
    // expression that itself fails to run gives false too.
    bool Holds(const std::string& expression) { return mLua->Run("assert(" + expression + ")"); }
    const AdvMenuFormsVars& Forms() { return mMenu->GetFormsVars(); }
};

TEST_F(FormsTest, CodesAreFoundByTheirFirstThreeLettersInAnyCase)
{
    const std::pair<const char*, int> cases[] = {
        {"HLT", HLT},
        {"hlt", HLT},
        {"AtP", ATP},
        {"BNE", BNE},
        {"UX2", UX2},
        {"NTR|", NTR},
        {"sls-and-more", SLS},
        // The table's last two codes are never reached, and partial codes match nothing.
        {"UX3", -1},
        {"RAR", -1},
        {"HL", -1},
        {"", -1},
        {"XYZ", -1},
    };
    // Only the first three letters decide, so "NTR|" gives 22 whatever follows, while "HL" is too
    // short to match and gives -1.
    for(const auto& c : cases) EXPECT_EQ(AdventureMenu::GetIconIndex(c.first), c.second) << c.first;
    EXPECT_EQ(AdventureMenu::GetIconIndex(nullptr), -1);
}

TEST_F(FormsTest, StatisticsTextsSetTheIndicatorOfEachNamedCode)
{
    struct Case
    {
        const char* text;
        // Statistics left out of this list must stay at -1, which is how a case states that a
        // group had no effect.
        std::vector<std::pair<int, int>> set; // statistic, indicator
    };
    // A group is eight characters: code, separator, code, separator. In "HLT|UX1|ATP|DX2" the
    // first group takes eight and leaves seven, enough for both codes. With "DX" at the end only
    // six are left, and the group is dropped. The separator can be a space as well as a bar.
    const Case cases[] = {
        {"HLT|UX1|ATP|DX2|", {{HLT, UX1}, {ATP, DX2}}},
        {"hlt ux1 atp dx2 ", {{HLT, UX1}, {ATP, DX2}}},
        {"HLT|UX1|ATP|DX2", {{HLT, UX1}, {ATP, DX2}}}, // a last group of seven still counts
        {"HLT|UX1|ATP|DX", {{HLT, UX1}}},              // a shorter one is ignored
        {"XYZ|UX1|EVD|DX1|", {{EVD, DX1}}},            // an unknown code has no effect
        {"HLT|QQQ|", {}},                              // nor an unknown value
        {"HLT|UX3|", {}},                              // nor one past the reachable codes
        {"SLS|NTR|SLS|UX2|", {{SLS, UX2}}},            // a later group wins
        {"", {}},
    };
    for(const Case& c : cases)
    {
        // Each case needs a new pack, because a text leaves the slots it does not name as they
        // were, and a reused pack would carry over the previous case's indicators.
        TFComparisonPack pack;
        AdventureMenu::SetInfoFromString(&pack, c.text);
        int expected[TFComparisonPack::cxSlots];
        for(int& value : expected) value = -1;
        for(const auto& s : c.set) expected[s.first] = s.second;
        // Every slot is compared, not just the named ones, so a write to the wrong statistic fails
        // the case as well.
        for(int i = 0; i < TFComparisonPack::cxSlots; i++)
            EXPECT_EQ(pack.mIcons[i], expected[i]) << '"' << c.text << "\" statistic " << i;
    }
    // There is nothing to inspect after a null pack; the call only has to return. A null text must
    // leave the pack as it was constructed.
    AdventureMenu::SetInfoFromString(nullptr, "HLT|UX1|");
    TFComparisonPack untouched;
    AdventureMenu::SetInfoFromString(&untouched, nullptr);
    EXPECT_EQ(untouched.mIcons[HLT], -1);
}

TEST_F(FormsTest, TheBaseFormKeepsCodesALaterTextDoesNotName)
{
    // The first text sets HLT to 23 and ATP to 20. The second replaces ATP with 24 and adds INI as
    // 22 without touching HLT. The nil text changes nothing, so all three values are still there
    // afterwards.
    Lua("AM_SetFormProperty(\"Set Base Form\", \"HLT|UX1|ATP|DX2|\")\n"
        "AM_SetFormProperty(\"Set Base Form\", \"ATP|UX2|INI|NTR|\")\n"
        "AM_SetFormProperty(\"Set Base Form\", nil)");
    const TFComparisonPack& base = Forms().mBase;
    EXPECT_EQ(base.mIcons[HLT], UX1);
    EXPECT_EQ(base.mIcons[ATP], UX2);
    EXPECT_EQ(base.mIcons[INI], NTR);
    EXPECT_EQ(base.mIcons[EVD], -1);
}

TEST_F(FormsTest, RegistrationsWithAMissingTextKeepNothing)
{
    // Each of the first four form rows lacks a different one of its four texts and is dropped. The
    // fifth has an empty statistics text, which counts as present, so that form is kept. The
    // member rows follow the same rule for their two texts.
    mLua->Dir().Write(
        "Register.lua",
        "AM_SetFormProperty(\"Add Form\", nil, \"s.lua\", \"HLT|UX1|\", \"p\")\n"
        "AM_SetFormProperty(\"Add Form\", \"A\", nil, \"HLT|UX1|\", \"p\")\n"
        "AM_SetFormProperty(\"Add Form\", \"A\", \"s.lua\", nil, \"p\")\n"
        "AM_SetFormProperty(\"Add Form\", \"A\", \"s.lua\", \"HLT|UX1|\", nil)\n"
        "AM_SetFormProperty(\"Add Form\", \"Kept\", \"s.lua\", \"\", \"Root/Images/AdventureUI/Forms/None\")\n"
        "AM_SetFormProperty(\"Add Party Member\", nil, \"p\")\n"
        "AM_SetFormProperty(\"Add Party Member\", \"B\", nil)\n"
        "AM_SetFormProperty(\"Add Party Member\", \"Mira\", \"Root/Images/AdventureUI/Forms/Mira\")\n");
    // The picture has to be registered before the script runs, so that Mira's row can find it.
    AmberBitmap* picture = quilltest::RegisterBlankImage("Root/Images/AdventureUI/Forms/Mira", 20, 20);
    mLua->RunFile(mLua->Dir().File("Register.lua"));
    ASSERT_EQ(Forms().mForms.size(), 1u);
    EXPECT_EQ(Forms().mForms[0].mName, "Kept");
    EXPECT_EQ(Forms().mForms[0].mScriptPath, "s.lua");
    EXPECT_EQ(Forms().mForms[0].mPicture, nullptr) << "a picture that is not there is drawn as none";
    ASSERT_EQ(Forms().mMembers.size(), 1u);
    EXPECT_EQ(Forms().mMembers[0].mName, "Mira");
    EXPECT_EQ(Forms().mMembers[0].mPicture, picture);
}

TEST_F(FormsTest, TheScreenOpensOnlyWithBothScriptsAndAtLeastOneMember)
{
    Lua("gzParty = {\"Mira\"}");
    mMenu->ActivateFormsMenu();
    EXPECT_FALSE(Forms().mOpen) << "no scripts";
    Lua("AM_SetFormProperty(\"Form Party Resolve Script\", \"" + mLua->Dir().File("Party.lua") + "\")");
    mMenu->ActivateFormsMenu();
    EXPECT_FALSE(Forms().mOpen) << "no form script";
    // With the form script missing, the party script is not even started, so its run counter was
    // never created.
    EXPECT_TRUE(Holds("giPartyRuns == nil"));

    SetScripts();
    // Here the party script does run, but it adds nobody, and an empty member list keeps the
    // screen closed.
    Lua("gzParty = {}");
    mMenu->ActivateFormsMenu();
    EXPECT_FALSE(Forms().mOpen) << "nobody to transform";

    Lua("gzParty = {\"A\", \"B\", \"C\"}");
    OpenCampfire();
    mMenu->ActivateFormsMenu();
    ASSERT_TRUE(Forms().mOpen);
    ASSERT_EQ(Forms().mMemberGrid.mCells.size(), 3u);
    // The first member stands in the centre, the second to its right and the third to its left,
    // giving x positions of 683, 819.6 and 546.4 on one row.
    const float columns[] = {0.0f, 1.0f, -1.0f};
    for(int i = 0; i < 3; i++)
    {
        EXPECT_NEAR(Forms().mMemberGrid.mCells[i].mXPos, 683.0f + columns[i] * 136.6f, 0.01f) << i;
        EXPECT_NEAR(Forms().mMemberGrid.mCells[i].mYPos, 307.2f, 0.01f);
    }

    // Every opening lists the party afresh and starts at the first member.
    Tick({kRight});
    EXPECT_EQ(Forms().mMemberGrid.mCursor, 1);
    Lua("gzParty = {\"D\"}");
    mMenu->ActivateFormsMenu();
    ASSERT_EQ(Forms().mMembers.size(), 1u);
    EXPECT_EQ(Forms().mMembers[0].mName, "D");
    EXPECT_EQ(Forms().mMemberGrid.mCursor, 0);
    // The three runs are the opening with an empty party, the one with three members and the one
    // with D. The two attempts without both scripts add none.
    EXPECT_TRUE(Holds("giPartyRuns == 3"));
}

TEST_F(FormsTest, ChoosingAMemberListsItsFormsWithoutChoosingOneOnTheSamePress)
{
    SetParty();
    OpenCampfire();
    mMenu->ActivateFormsMenu();
    // Ten ticks bring the member level to its full fade of 10, the starting value for the fade
    // counts at the end of this test.
    for(int i = 0; i < 10; i++) Tick();
    ASSERT_EQ(Forms().mMemberGrid.mFade, 10);
    Tick({kActivate});
    EXPECT_TRUE(Holds("gsAskedAbout == \"Mira\""));
    EXPECT_TRUE(Holds("gsBecame == nil")) << "the press that chose Mira chose no form";
    // The flag is raised by a step between levels too, not only when the whole menu goes away.
    EXPECT_TRUE(mMenu->StartedHidingThisTick());
    ASSERT_EQ(Forms().mSelected, 0);
    ASSERT_EQ(Forms().mForms.size(), 2u);

    // Forms fill the 7x3 grid outward from its centre: the second one above the first.
    const std::vector<GridPackage>& cells = Forms().mFormGrid.mCells;
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_NEAR(cells[0].mXPos, 683.0f, 0.01f);
    EXPECT_NEAR(cells[0].mYPos, 307.2f, 0.01f);
    EXPECT_NEAR(cells[1].mXPos, 683.0f, 0.01f);
    EXPECT_NEAR(cells[1].mYPos, 307.2f - 136.6f, 0.01f);

    // Comparisons are stored in the order of the forms, one for each. Owl's HLT slot is still -1,
    // so nothing of Fox's statistics reaches it.
    ASSERT_EQ(Forms().mComparisons.size(), 2u);
    EXPECT_EQ(Forms().mComparisons[0].mIcons[HLT], UX1);
    EXPECT_EQ(Forms().mComparisons[0].mIcons[ATP], DX2);
    EXPECT_EQ(Forms().mComparisons[1].mIcons[INI], UX2);
    EXPECT_EQ(Forms().mComparisons[1].mIcons[HLT], -1);

    // The member level fades out one step a tick while the form level fades in two.
    EXPECT_EQ(Forms().mFormGrid.mFade, 1);
    // The form level goes from 1 to 9 in four ticks of two, the member level from 10 to 6 in four
    // ticks of one.
    for(int i = 0; i < 4; i++) Tick();
    EXPECT_EQ(Forms().mFormGrid.mFade, 9);
    EXPECT_EQ(Forms().mMemberGrid.mFade, 6);
    // Six more steps of two would pass the limit, but the form fade stops at 10. The member fade
    // reaches exactly 0.
    for(int i = 0; i < 6; i++) Tick();
    EXPECT_EQ(Forms().mFormGrid.mFade, 10);
    EXPECT_EQ(Forms().mMemberGrid.mFade, 0);
}

TEST_F(FormsTest, AMemberWithoutFormsKeepsTheMemberLevel)
{
    SetParty();
    OpenCampfire();
    mMenu->ActivateFormsMenu();
    Tick({kRight});
    ASSERT_EQ(Forms().mMemberGrid.mCursor, 1);
    Tick({kActivate});
    EXPECT_TRUE(Holds("gsAskedAbout == \"Oren\""));
    EXPECT_TRUE(Forms().mOpen);
    // An mSelected of -1 means that no member is chosen and the member level takes the input.
    EXPECT_EQ(Forms().mSelected, -1);
    EXPECT_TRUE(Forms().mForms.empty());

    // With two members the valid indexes are 0 and 1. Both 5 and -1 must be turned down without
    // changing the selection.
    mMenu->ActivateFormsSubMenu(5);
    EXPECT_EQ(Forms().mSelected, -1) << "no such member";
    mMenu->ActivateFormsSubMenu(-1);
    EXPECT_EQ(Forms().mSelected, -1);
}

TEST_F(FormsTest, ChoosingAFormHidesTheMenuAndRunsItsScript)
{
    SetParty();
    OpenCampfire();
    mMenu->ActivateFormsMenu();
    Tick({kActivate});
    Tick();
    // The cursor has not moved since Mira was chosen, so it is on the first form, Fox.
    Tick({kActivate});
    EXPECT_TRUE(Holds("gsBecame == \"Fox\""));
    EXPECT_FALSE(Forms().mOpen);
    EXPECT_FALSE(mMenu->IsVisible());
    // Choosing a form also clears the selected member, so no choice is left over for the next
    // opening.
    EXPECT_EQ(Forms().mSelected, -1);
    EXPECT_TRUE(mMenu->StartedHidingThisTick());
}

TEST_F(FormsTest, CancelStepsBackOneLevelAtATime)
{
    SetParty();
    OpenCampfire();
    mMenu->ActivateFormsMenu();
    Tick({kActivate});
    // Owl's cell lies above Fox's, so Up is the key that reaches index 1.
    Tick({kUp});
    EXPECT_EQ(Forms().mFormGrid.mCursor, 1);
    Tick({kCancel});
    EXPECT_TRUE(Forms().mOpen) << "back to the members";
    EXPECT_EQ(Forms().mSelected, -1);
    EXPECT_TRUE(mMenu->StartedHidingThisTick());
    // An idle tick after the step back shows that the one Cancel is not applied a second time to
    // the member level.
    Tick();
    EXPECT_TRUE(Forms().mOpen);
    Tick({kCancel});
    EXPECT_FALSE(Forms().mOpen);
    EXPECT_TRUE(mMenu->IsVisible()) << "the campfire stays";
    EXPECT_TRUE(Holds("gsBecame == nil"));
}

TEST_F(FormsTest, TheFormCursorIsKeptWhenTheMemberIsChosenAgain)
{
    SetParty();
    // This must follow SetParty(), which creates the gzForms table that the line adds to.
    Lua("gzForms.Oren = {{\"Bear\", \"Bear.lua\", \"HLT|UX1|\"}}");
    OpenCampfire();
    mMenu->ActivateFormsMenu();
    Tick({kActivate});
    Tick({kUp});
    ASSERT_EQ(Forms().mFormGrid.mCursor, 1) << "Owl";
    Tick({kCancel});
    Tick();
    Tick({kActivate});
    ASSERT_EQ(Forms().mSelected, 0);
    EXPECT_EQ(Forms().mFormGrid.mCursor, 1) << "Mira's forms open on Owl again";
    // The extra tick checks that the next update does not move the kept cursor back to the first
    // form.
    Tick();
    EXPECT_EQ(Forms().mFormGrid.mCursor, 1);

    // Oren has one form: a cursor past his list comes back to it.
    Tick({kCancel});
    Tick();
    Tick({kRight});
    Tick({kActivate});
    ASSERT_EQ(Forms().mSelected, 1) << "Oren";
    // The cursor still stood at 1 when Oren was chosen, and his list has only index 0. The check
    // comes after one more update.
    Tick();
    EXPECT_EQ(Forms().mFormGrid.mCursor, 0);
}

TEST_F(FormsTest, TheCampfiresTransformEntryOpensTheScreenAndFreezesTheGrid)
{
    SetParty();
    mMenu->Show();
    mMenu->SetSaveMode(true);
    Tick();
    Tick({kLeft});
    ASSERT_EQ(mMenu->GetCampfire().mCursor, 5) << "Transform is left of Rest";
    Tick({kActivate});
    ASSERT_TRUE(Forms().mOpen);
    EXPECT_TRUE(Holds("gsAskedAbout == nil")) << "the opening press chose no member";

    Tick({kUp});
    EXPECT_EQ(mMenu->GetCampfire().mCursor, 5) << "the grid takes no input while the screen is open";
    Tick({kCancel});
    EXPECT_FALSE(Forms().mOpen);
    EXPECT_TRUE(mMenu->IsVisible()) << "the press that closed the screen does not also hide the menu";

    // Leaving and entering campfire mode, or hiding, closes the screen.
    Tick({kActivate});
    ASSERT_TRUE(Forms().mOpen);
    // Setting campfire mode while it is already on still closes the screen.
    mMenu->SetSaveMode(true);
    EXPECT_FALSE(Forms().mOpen);
    Ticks({{kLeft}, {kActivate}});
    ASSERT_TRUE(Forms().mOpen);
    mMenu->Hide();
    EXPECT_FALSE(Forms().mOpen);

    // Through to a form from the campfire.
    mMenu->Show();
    mMenu->SetSaveMode(true);
    // In order: an idle tick, Left to Transform, Activate to open the screen, Activate to choose
    // Mira, an idle tick, and Activate to choose Fox.
    Ticks({{}, {kLeft}, {kActivate}, {kActivate}, {}, {kActivate}});
    EXPECT_TRUE(Holds("gsBecame == \"Fox\""));
    EXPECT_FALSE(mMenu->IsVisible());
    EXPECT_TRUE(mMenu->IsSaveMode()) << "campfire mode stays while the menu fades out";
}
} // namespace
