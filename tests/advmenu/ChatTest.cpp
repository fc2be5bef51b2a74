// The chat screen: the row of party members, its cursor, and the chat
// script a chosen member runs.
#include "MenuScreenFixture.h"

namespace
{
using namespace menutest;

// Drives the chat screen through its own update. Members registers the entries through Lua as a
// game script would, and Chat exposes the screen's state for the checks.
class ChatScreenTest : public MenuScreenTest
{
protected:
    void SetUp() override
    {
        MenuScreenTest::SetUp();
        mStep = [this] { mMenu->UpdateChatMenu(); };
        mMenu->Show();
    }

    void Members(int count)
    {
        // Names restart at M0 on every call, so adding members without clearing first registers a
        // repeated name, which still has to get its own cell.
        for(int i = 0; i < count; i++)
            Lua("AM_SetProperty(\"Chat Member\", \"M" + std::to_string(i) + "\", \"" + mLua->Dir().File("Chat.lua") +
                "\", \"Root/Images/AdventureUI/CampfireMenu/Portrait\")");
    }

    const AdvMenuChatVars& Chat() { return mMenu->GetChatVars(); }
};

TEST_F(ChatScreenTest, MembersFillTheRowFromTheCentreOutward)
{
    struct Case
    {
        int members;
        // For example, column -1 is 683 - 136.6 = 546.4 and column 3 is 683 + 409.8 = 1092.8.
        std::vector<float> columns; // x of each member, in pitches from the centre
    };
    const Case cases[] = {
        {1, {0}},
        {3, {0, 1, -1}},
        {7, {0, 1, -1, 2, -2, 3, -3}},
    };
    for(const Case& c : cases)
    {
        // The cases share one menu, so without this the second case would see 1 + 3 = 4 members.
        mMenu->ClearChatList();
        Members(c.members);
        mMenu->ActivateChatMenu();
        const std::vector<GridPackage>& cells = Chat().mGrid.mCells;
        // Has to stop the test on a mismatch, because the loop below indexes the expected columns
        // by cell.
        ASSERT_EQ(cells.size(), c.columns.size());
        for(size_t i = 0; i < cells.size(); i++)
        {
            EXPECT_NEAR(cells[i].mXPos, 683.0f + c.columns[i] * 136.6f, 0.01f) << c.members << " member " << i;
            EXPECT_NEAR(cells[i].mYPos, 307.2f, 0.01f);
        }
    }
    // Added to the seven left by the last case, with no clear in between. The row has seven
    // places, so the eighth cell keeps zero for its position and its neighbours.
    Members(1);
    mMenu->ActivateChatMenu();
    const GridPackage& eighth = Chat().mGrid.mCells.at(7);
    EXPECT_EQ(eighth.mXPos, 0.0f);
    EXPECT_EQ(eighth.mLft, 0);
    EXPECT_EQ(eighth.mRgt, 0);
}

TEST_F(ChatScreenTest, ActivateHidesTheMenuAndGreetsTheMember)
{
    // The script joins both of its arguments into one global, so a single Lua assertion checks
    // their values and their order.
    mLua->Dir().Write("Chat.lua", "Greeting = LM_GetScriptArgument(0) .. \"/\" .. LM_GetScriptArgument(1)\n");
    Members(3);
    mMenu->ActivateChatMenu();
    Tick({kRight});
    EXPECT_EQ(mMenu->GetChatVars().mGrid.mCursor, 1);
    Tick({kActivate});
    EXPECT_TRUE(mLua->Run("assert(Greeting == \"Hello/IsFireside\")"));
    EXPECT_FALSE(Chat().mOpen);
    EXPECT_FALSE(mMenu->IsVisible());
}

TEST_F(ChatScreenTest, CancelClosesAndTheCursorSurvivesUnlessTheListShrank)
{
    Image("Root/Images/AdventureUI/CampfireMenu/ICO|Frame", 20, 20);
    AmberBitmap* portrait = Image("Root/Images/AdventureUI/CampfireMenu/Portrait", 20, 20);
    Members(3);
    // Only the first of these three becomes an entry, giving 3 + 1 = 4: a missing portrait falls
    // back to the frame image, while a nil name or a nil script is refused.
    Lua("AM_SetProperty(\"Chat Member\", \"NoPortrait\", \"x.lua\", \"Root/Images/AdventureUI/CampfireMenu/None\")\n"
        "AM_SetProperty(\"Chat Member\", nil, \"x.lua\", \"\")\n"
        "AM_SetProperty(\"Chat Member\", \"NoScript\", nil, \"\")\n");
    ASSERT_EQ(Chat().mMembers.size(), 4u);
    EXPECT_EQ(Chat().mMembers[0].mPortrait, portrait);
    EXPECT_EQ(Chat().mMembers[3].mPortrait,
              DataLibrary::Fetch()->GetEntry("Root/Images/AdventureUI/CampfireMenu/ICO|Frame"));

    mMenu->ActivateChatMenu();
    // Member 2 stands at column -1, so one step left of the centre is index 2, not a wrap round
    // the list.
    Tick({kLeft});
    EXPECT_EQ(Chat().mGrid.mCursor, 2);
    Tick({kCancel});
    EXPECT_FALSE(Chat().mOpen);
    EXPECT_TRUE(mMenu->StartedHidingThisTick());
    EXPECT_TRUE(mMenu->IsVisible()) << "back to the campfire grid, not hidden";

    mMenu->ActivateChatMenu();
    Tick();
    EXPECT_EQ(Chat().mGrid.mCursor, 2) << "kept between openings";

    // The kept cursor is 2, but two members leave 1 as the last index, so it has to return to 0.
    mMenu->ClearChatList();
    Members(2);
    mMenu->ActivateChatMenu();
    Tick();
    Tick();
    EXPECT_EQ(Chat().mGrid.mCursor, 0) << "past the end of a shorter list";
    mMenu->ClearChatList();
    mMenu->ActivateChatMenu();
    Tick();
    EXPECT_FALSE(Chat().mOpen) << "nobody to talk to";
}
} // namespace
