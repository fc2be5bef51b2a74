// The WD_ family as scripts see it: its rows by name and argument count, the
// errors of misuse, and texts of the wrong type.
#include "DialogueFixture.h"

#include "LuaCallTable.h"

namespace
{
using dialoguetest::DialogueTest;

// Builds the text expected when no row matches. The property name itself counts as an argument, so
// WD_SetProperty('Nonsense', 1) is reported with 2 args and a bare 'Append' with 1.
std::string Unknown(const char* function, const char* property, int args)
{
    return std::string(function) + ": Failed, cannot resolve " + property + " with " + std::to_string(args) +
           " args. No Script.\n";
}

// A row is found by its name and its argument count together: 'Actor In Slot' is unknown with 2
// arguments but known with 3 or 4. The last column is 1 on the two getter calls that succeed and 0
// everywhere else, so a failed getter hands nothing back to the script.
TEST_F(DialogueTest, RowsAnswerByNameAndCountAndReportMisuse)
{
    // This message ends in "No Script" without a period, unlike the argument-list and
    // unknown-property messages, and the comparison needs the exact text.
    const std::string noEntry = "WD_SetCreditsProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    quilltest::ExpectLuaCalls(
        mLua->L(),
        {
            {"WD_SetProperty()", "WD_SetProperty: Failed, invalid argument list. No Script.\n", 0},
            {"WD_GetProperty()", "WD_GetProperty: Failed, invalid argument list. No Script.\n", 0},
            {"WD_SetCreditsProperty()", "WD_SetCreditsProperty: Failed, invalid argument list. No Script.\n", 0},
            {"WD_SetProperty('show')", "", 0},
            {"WD_SetProperty('SHOW')", "", 0},
            {"WD_SetProperty('Nonsense', 1)", Unknown("WD_SetProperty", "Nonsense", 2), 0},
            {"WD_SetProperty('Actor In Slot', 1)", Unknown("WD_SetProperty", "Actor In Slot", 2), 0},
            {"WD_SetProperty('Actor In Slot', 1, 'Mira')", "Warning: Actor Mira was not found on the bench.\n", 0},
            {"WD_SetProperty('Actor In Slot', 1, 'Mira', 'Happy')", "Warning: Actor Mira was not found on the bench.\n",
             0},
            {"WD_SetProperty('Append')", Unknown("WD_SetProperty", "Append", 1), 0},
            {"WD_SetProperty('Add Decision', 'A', 'B')", Unknown("WD_SetProperty", "Add Decision", 3), 0},
            {"WD_SetProperty('Continuation', 'A')", Unknown("WD_SetProperty", "Continuation", 2), 0},
            {"WD_SetProperty('Register Topic', 'T', 'Shown', 1)", "", 0},
            {"WD_SetProperty('Activate Topics After Dialogue', 'Mira', 'Bye')", "", 0},
            {"WD_GetProperty('Is Topic Read', 'Never')", "", 1},
            {"WD_GetProperty('Is Auto Hastening')", "", 1},
            {"WD_GetProperty('Is Auto Hastening', 1)", Unknown("WD_GetProperty", "Is Auto Hastening", 2), 0},
            {"WD_SetCreditsProperty('Set Text', 'Fin', 0, 1.0, 'Root/Fonts/X')", noEntry, 0},
            {"WD_SetCreditsProperty('Set Position', 1, 2)", noEntry, 0},
            // No credits entry can be active yet: that is reported before the name.
            {"WD_SetCreditsProperty('Nonsense')", noEntry, 0},
        });
    // The 'show' and 'SHOW' rows print nothing, so this check tells that a name in another case
    // reached the box instead of being dropped silently.
    EXPECT_TRUE(mBox->IsVisible());
}

TEST_F(DialogueTest, RowsReachTheBox)
{
    // The order matters. The remap has to exist before Append, because [NAME|Mira] is replaced
    // while the text is appended. Autoresolve is off by then too, so "Thought: " stays on the page
    // instead of being taken off as a speaker prefix.
    Lua(R"(
        WD_SetProperty("Show")
        WD_SetProperty("Set AutoHasten", true)
        assert(WD_GetProperty("Is Auto Hastening") == true)
        WD_SetProperty("Set Leader Voice", "Lead")
        WD_SetProperty("Register Voice", "Lead", "Voice|Lead")
        WD_SetProperty("Add Name Remap", "Mira", "The Smith")
        WD_SetProperty("Topic Directory", "Data/Topics")
        WD_SetProperty("Autoresolve Target", false)
        WD_SetProperty("Append", "Thought: [NAME|Mira]")
        WD_SetProperty("Speaker", "Thought")
        WD_SetProperty("Activate Flash", 40)
        WD_SetProperty("Set Dialogue Hiding", true)
    )");
    EXPECT_TRUE(mBox->IsAutoHastening());
    EXPECT_EQ(mBox->GetLeaderName(), "Lead");
    EXPECT_STREQ(mBox->GetCurrentVoice(), "Voice|Lead") << "a Thought speaks with the leader's voice";
    EXPECT_EQ(WorldDialogue::xTopicsDirectory, "Data/Topics");
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{"Thought: The Smith"});
    EXPECT_TRUE(mBox->IsFlashActive());

    // The topic levels are set on the box directly, since the script only asks whether a topic was
    // read: level 2 answers true and level 0 false. "Never" has no level at all and also answers
    // false, not an error.
    mBox->SetTopicLevel("Weather", 2);
    mBox->SetTopicLevel("Rumours", 0);
    Lua(R"(
        assert(WD_GetProperty("Is Topic Read", "Weather") == true)
        assert(WD_GetProperty("Is Topic Read", "Rumours") == false)
        assert(WD_GetProperty("Is Topic Read", "Never") == false)
        WD_SetProperty("Clear")
    )");
    EXPECT_TRUE(mBox->ResolveActiveDialogueList().empty());
    EXPECT_TRUE(mBox->IsVisible()) << "Clear keeps the box open";
    Lua("WD_SetProperty('Hide')");
    EXPECT_FALSE(mBox->IsVisible());
}

TEST_F(DialogueTest, TextsOfTheWrongTypeAreIgnored)
{
    // Lua itself would turn the number 12 into a string, but these rows take real strings only.
    // The trailing nil still counts as an argument, so that call finds the four-argument "Add
    // Decision" and is refused for its type. Lua() also asserts that the script runs to its end,
    // so none of these calls may raise an error.
    Lua(R"(
        WD_SetProperty("Show")
        WD_SetProperty("Append", 12)
        WD_SetProperty("Append", {})
        WD_SetProperty("Activate Decisions")
        WD_SetProperty("Add Decision", "North", 5, "north")
        WD_SetProperty("Add Decision", "North", "Pick.lua", nil)
        WD_SetProperty("Register Voice", "Mira", 7)
        WD_SetProperty("Add Name Remap", {}, "x")
        WD_SetProperty("Speaker", 3)
        WD_SetProperty("Activate String Entry", false)
    )");
    // Even an empty text leaves one empty line on the page, so a page with no lines means that
    // neither Append got through.
    EXPECT_EQ(mBox->GetPageText(), std::vector<std::string>{});
    EXPECT_TRUE(mBox->GetDecisions().empty());
    EXPECT_FALSE(mBox->IsStringEntryActive());
    EXPECT_EQ(mBox->GetSpeakerName(), "");
}

TEST_F(DialogueTest, WithoutAMapManagerTheRowsReportNoBox)
{
    // The fixture has already made a map manager; this puts null over the global pointer. Both
    // calls below use a known name and count, so the error can only come from the lookup of the
    // box.
    quilltest::Managers without;
    without.Set(&Global::mMapManager, nullptr);
    quilltest::ExpectLuaCalls(
        mLua->L(),
        {
            {"WD_SetProperty('Show')", "WD_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n", 0},
            {"WD_GetProperty('Is Auto Hastening')",
             "WD_GetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n", 0},
        });
}
} // namespace
