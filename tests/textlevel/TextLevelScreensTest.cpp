// The text level's rows that reach its options screen and deck editor: the
// options screen's scripts set with or without a level, the ending picked
// read back, the deck editor's counts set and read through the level, and an
// editor without its resources leaving the level's input alone.
#include "TextLevelFixture.h"

#include "Classes/World/TextLevel/DeckEditor.h"
#include "Classes/World/TextLevel/TextLevOptions.h"

#include <gtest/gtest.h>
#include <lua.hpp>

using namespace quilltest;

namespace
{
class TextScreens : public TextLevelFixture
{
protected:
    void SetUp() override
    {
        TextLevelFixture::SetUp();
        Managers& m = mLua.Installed();
        m.Preserve(TextLevOptions::xResetExec);
        m.Preserve(TextLevOptions::xPostExecPath);
        m.Preserve(TextLevOptions::xEndingExec);
        m.Preserve(TextLevOptions::xEndingOverride);
    }
    int Number(const std::string& expression)
    {
        EXPECT_TRUE(mLua.Run("gnValue = " + expression)) << mLua.LastError();
        lua_getglobal(mLua.L(), "gnValue");
        const int value = static_cast<int>(lua_tointeger(mLua.L(), -1));
        lua_pop(mLua.L(), 1);
        return value;
    }
};
}

TEST_F(TextScreens, TheOptionsScriptsAreSetWithoutALevel)
{
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Reset Script', 'Reset.lua')\n"
                         "TL_SetProperty('Post-Exec Script', 'Post.lua')\n"
                         "TL_SetProperty('Ending Script', 'Ending.lua')\n"))
        << mLua.LastError();
    EXPECT_EQ(TextLevOptions::xResetExec, "Reset.lua");
    EXPECT_EQ(TextLevOptions::xPostExecPath, "Post.lua");
    EXPECT_EQ(TextLevOptions::xEndingExec, "Ending.lua");
    TextLevOptions::xEndingOverride = 6;
    EXPECT_EQ(Number("TL_GetProperty('Special Ending')"), 6);
}

TEST_F(TextScreens, TheDeckEditorsRowsReachTheLevelsEditor)
{
    TextLevel* level = MakeLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Set Hand Counts', 3, 2, 0, 5)\n"
                         "TL_SetProperty('Set Deck Size Range', 10, 20)\n"
                         "TL_SetProperty('Set Bonus', 8, 4)\n"
                         "TL_SetProperty('Set Sentence Bonus', '+2 per word')\n"
                         "TL_SetProperty('Set Help Line', 12, 'last line')\n"
                         "TL_SetProperty('Set Deck Editor Post Exec', 'Deck.lua')\n"))
        << mLua.LastError();
    DeckEditor* deck = level->GetDeckEditor();
    EXPECT_EQ(deck->GetHandCount(3), 2);
    EXPECT_EQ(deck->GetDeckMinimum(), 10);
    EXPECT_EQ(deck->GetDeckMaximum(), 20);
    EXPECT_EQ(deck->GetBonus(8), 4);
    EXPECT_STREQ(deck->GetSentenceBonus(), "+2 per word");
    EXPECT_STREQ(deck->GetHelpLine(12), "last line");
    EXPECT_EQ(Number("TL_GetProperty('Deck Card Count', 3)"), 2);
    EXPECT_EQ(Number("TL_GetProperty('Deck Card Count', 10)"), 0);
    EXPECT_EQ(Number("TL_GetProperty('Deck Card Count', -1)"), 0);

    // The fixture registers no deck-editor resources: it does not open, and
    // the level keeps taking its typed commands.
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Construct Deck Editor')\nTL_SetProperty('Activate Deck Editor')"));
    EXPECT_FALSE(deck->IsActive());
    ASSERT_TRUE(mLua.Run("TL_SetProperty('Open Options')"));
    EXPECT_FALSE(level->GetOptionsScreen()->IsActive());
}
