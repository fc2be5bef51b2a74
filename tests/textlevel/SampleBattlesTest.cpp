// The sample lighthouse's two battles in the booted engine, started by the
// sample's own commands: the gull's typing battle won and lost by keys
// through the control manager, and the ghost's word-card battle on fixed
// dice, its cards clicked into sentences and spent with Act.
#include "EngineHarness.h"
#include "SampleAdventure.h"

#include "Classes/World/TextLevel/DeckEditor.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "Classes/World/TextLevel/TextLevel.h"
#include "Classes/World/TextLevel/TextLevelCombat.h"
#include "Classes/World/TextLevel/TextLevelWorld.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombat.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatLink.h"
#include "Classes/World/TextLevel/WordCombat/WordCard.h"
#include "Classes/World/TextLevel/WordCombat/WordCombat.h"
#include "Classes/World/TextLevel/WordCombat/WordCombatLink.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/LuaManager.h"

#include <lua.hpp>

#include <algorithm>
#include <set>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using quilltest::EngineHarness;

namespace
{
class SampleBattles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_NO_FATAL_FAILURE(quilltest::OpenSampleAdventure(*mEngine));
        mLevel = TextLevel::Fetch();
        mEngine->Tick(30);
    }
    void TearDown() override { delete mEngine; }

    void Lua(const std::string& chunk)
    {
        LuaManager* lua = LuaManager::Fetch();
        ASSERT_TRUE(lua->LoadLuaString(chunk.c_str())) << chunk;
        lua->ExecuteLoadedFile();
    }
    // The value of a Lua expression, as text ("nil" for nil, "true"/"false").
    std::string LuaValue(const std::string& expression)
    {
        lua_State* L = LuaManager::Fetch()->GetLuaState();
        const int top = lua_gettop(L);
        std::string text = "error";
        if(luaL_dostring(L, ("return " + expression).c_str()) == LUA_OK)
        {
            if(lua_isnil(L, -1)) text = "nil";
            else if(lua_isboolean(L, -1)) text = lua_toboolean(L, -1) ? "true" : "false";
            else if(const char* s = lua_tostring(L, -1)) text = s;
        }
        lua_settop(L, top);
        return text;
    }
    // Types a command as the command line would hand it over, and lets the
    // answer play out.
    void Command(const char* text)
    {
        mLevel->RunCommand(text);
        mEngine->Tick(10);
    }
    // The log, oldest line first.
    std::vector<std::string> Log() const
    {
        std::vector<std::string> lines;
        for(const TextLogLine& line : mLevel->GetLog()) lines.insert(lines.begin(), line.mText);
        return lines;
    }
    bool LogHas(const std::string& text) const
    {
        const std::vector<std::string> lines = Log();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    TypingCombat* Typing() { return TypingCombatLink<TextCombat>::Unwrap(mLevel->GetTypingCombatHandler()); }
    WordCombat* Words() { return WordCombatLink<TextCombat>::Unwrap(mLevel->GetWordCombatHandler()); }

    // Letters go in as the keyboard's keys (A is key 4), one press a tick.
    void Type(const std::string& word)
    {
        for(char c : word) mEngine->PressKey(4 + (c - 'a'));
    }
    // Ticks until the typing battle's turn takes letters.
    void RunToInput()
    {
        TypingCombat* typing = Typing();
        int guard = 0;
        while((typing->GetPhase() != 1 || typing->GetTurnLeadIn() <= 89 || typing->IsInResults()) && guard++ < 2000)
            mEngine->Tick(1);
        ASSERT_EQ(typing->GetPhase(), 1);
    }
    void RunToBattleEnd()
    {
        int guard = 0;
        while(mLevel->IsCombatActive() && guard++ < 5000) mEngine->Tick(1);
        ASSERT_FALSE(mLevel->IsCombatActive());
    }
    // The room holding the player's mark on the automap, or empty.
    std::string MarkedRoom()
    {
        std::string found;
        for(int i = 0; AutomapPack* room = mLevel->GetWorld()->GetRoom(i); i++)
            if(room->GetIndicator("Player")) found += (found.empty() ? "" : ",") + std::string(room->mName);
        return found;
    }
    std::vector<std::string> Offered()
    {
        std::vector<std::string> words;
        AmberLinkedList* list = Typing()->GetOfferedWords();
        for(int i = 0; i < list->GetListSize(); i++) words.push_back(list->GetNameOfElementBySlot(i));
        return words;
    }
    static std::vector<std::string> Texts(AmberLinkedList* cards)
    {
        std::vector<std::string> texts;
        for(int i = 0; i < cards->GetListSize(); i++)
            texts.push_back(static_cast<WordCard*>(cards->GetElementBySlot(i))->GetDisplayString());
        return texts;
    }
    // Clicks the first hand card showing that word, once the hand has settled.
    void ClickHandCard(const std::string& text)
    {
        mEngine->Tick(60);
        AmberLinkedList* hand = Words()->GetHand();
        for(int i = 0; i < hand->GetListSize(); i++)
        {
            WordCard* card = static_cast<WordCard*>(hand->GetElementBySlot(i));
            if(text != card->GetDisplayString()) continue;
            const TwoDimensionReal box = card->GetDimensions();
            ASSERT_TRUE(mEngine->ClickCanvas(box.mXCenter, box.mYCenter)) << text;
            return;
        }
        FAIL() << "no " << text << " in the hand";
    }
    void ClickButton(const TwoDimensionReal& button)
    {
        mEngine->Tick(60);
        ASSERT_TRUE(mEngine->ClickCanvas(button.mXCenter, button.mYCenter));
    }

    EngineHarness* mEngine = nullptr;
    TextLevel* mLevel = nullptr;
};

const std::set<std::string> kGullAttack{"wave", "gale", "buoy", "calm", "foam"};
const std::set<std::string> kGullDefend{"ward", "guard", "bend", "cover", "flee"};

TEST_F(SampleBattles, OnlyAnEnemyInTheRoomCanBeFought)
{
    struct Case
    {
        const char* mWalk; // a command first, or null
        const char* mCommand;
        const char* mAnswer; // the last line of the log
    } cases[] = {
        {nullptr, "fight", "Fight what? Still about: the gull in the yard and the ghost in the lamp room."},
        {nullptr, "fight gull", "There is no gull here to fight."},
        {"north", "fight the gull", "There is no gull here to fight."},
        {nullptr, "fight ghost", "There is no ghost here to fight."},
        {nullptr, "fight kraken", "There is no kraken here to fight."},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mCommand);
        if(c.mWalk) Command(c.mWalk);
        Command(c.mCommand);
        EXPECT_EQ(Log().back(), c.mAnswer);
        EXPECT_FALSE(mLevel->IsCombatActive());
    }
}

TEST_F(SampleBattles, TheGullIsBeatenByTypingItsWordsAndIsGoneAfterwards)
{
    Command("east");
    Command("fight the gull");
    ASSERT_TRUE(mLevel->IsCombatActive());
    EXPECT_EQ(mLevel->GetActiveCombatType(), 1);
    TypingCombat* typing = Typing();
    ASSERT_NE(typing, nullptr);
    EXPECT_TRUE(typing->AreResourcesReady()) << "the fonts and frames the battle draws";
    EXPECT_NE(typing->GetPortrait(), nullptr);
    EXPECT_EQ(typing->GetDifficulty(), 0);
    EXPECT_EQ(typing->GetPlayerHP(), 20);

    RunToInput();
    ASSERT_TRUE(typing->IsAttackTurn());
    std::vector<std::string> offered = Offered();
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), kGullAttack) << "five words, five first letters";
    for(const std::string& word : offered) Type(word);
    EXPECT_TRUE(Offered().empty());
    EXPECT_EQ(typing->GetCompletedWords()->GetListSize(), 5);

    RunToBattleEnd();
    EXPECT_TRUE(LogHas("The gull shrieks and flaps away over the sea. It will not be back."));
    EXPECT_EQ(LuaValue("gzTextVar.zBeaten.gull"), "true");
    EXPECT_EQ(LuaValue("TL_GetProperty('Player HP')"), "20") << "the gull never got a turn";
    EXPECT_EQ(LuaValue("gzTextVar.sRoom"), "Yard");

    Command("fight gull");
    EXPECT_EQ(Log().back(), "There is no gull here to fight.");
    EXPECT_FALSE(mLevel->IsCombatActive());
    Command("fight");
    EXPECT_EQ(Log().back(), "Fight what? Still about: the ghost in the lamp room.");

    // The save keeps the beaten gull.
    Command("save");
    Lua("gzTextVar.zBeaten = {}");
    Command("load");
    Command("fight gull");
    EXPECT_EQ(Log().back(), "There is no gull here to fight.");
    EXPECT_FALSE(mLevel->IsCombatActive());
}

TEST_F(SampleBattles, AWornOutPlayerLosesToTheGullAndWakesInTheHall)
{
    // Two hit points left: one unanswered dive of the gull's (3) is enough.
    Lua("gzTextVar.iHP = 2");
    Command("east");
    Command("fight gull");
    ASSERT_TRUE(mLevel->IsCombatActive());
    TypingCombat* typing = Typing();
    ASSERT_NE(typing, nullptr);
    EXPECT_EQ(typing->GetPlayerHP(), 2);

    // One letter of a word starts the clock, which then runs out: the
    // attack does the least damage, and the defend turn lets it all through.
    RunToInput();
    ASSERT_TRUE(typing->IsAttackTurn());
    Type(Offered().front().substr(0, 1));
    EXPECT_TRUE(typing->IsTimerRunning());
    for(int guard = 0; typing->IsAttackTurn() && guard < 1000; guard++) mEngine->Tick(1);
    RunToInput();
    ASSERT_FALSE(typing->IsAttackTurn());
    std::vector<std::string> offered = Offered();
    EXPECT_EQ(std::set<std::string>(offered.begin(), offered.end()), kGullDefend);
    Type(offered.front().substr(0, 1));

    RunToBattleEnd();
    EXPECT_TRUE(LogHas("The gull drives you back inside. You catch your breath in the hall."));
    EXPECT_EQ(LuaValue("gzTextVar.sRoom"), "Hall");
    mEngine->Tick(60);
    EXPECT_EQ(MarkedRoom(), "Hall") << "the map's mark follows the player";
    EXPECT_EQ(LuaValue("gzTextVar.zBeaten.gull"), "nil");
    EXPECT_EQ(LuaValue("TL_GetProperty('Player HP')"), "20");
    // The gull is still in the yard, and a new battle starts at full strength.
    Command("east");
    Command("fight gull");
    ASSERT_TRUE(mLevel->IsCombatActive());
    EXPECT_EQ(Typing()->GetPlayerHP(), 20);
}

TEST_F(SampleBattles, TheGhostsWordBattleDealsAndSpendsSentencesOnFixedDice)
{
    Lua("giTextSeed = 3");
    Command("north");
    Command("north");
    Command("fight ghost");
    ASSERT_TRUE(mLevel->IsCombatActive());
    EXPECT_EQ(mLevel->GetActiveCombatType(), 2);
    WordCombat* words = Words();
    ASSERT_NE(words, nullptr);
    EXPECT_TRUE(words->AreResourcesReady()) << "every card, icon, button and bar the battle draws";
    EXPECT_TRUE(words->IsTurnMode());
    CombatEnemyField* field = words->GetField();
    ASSERT_EQ(field->GetEnemyCount(), 1);
    CombatEnemyPack* ghost = field->GetEnemy(0);
    EXPECT_EQ(ghost->mHP, 14);

    // The opening hand on these dice, the rest of the deck on the pile.
    EXPECT_EQ(Texts(words->GetHand()),
              (std::vector<std::string>{"strike", "light", "strike", "and", "gust", "flame", "and"}));
    EXPECT_EQ(words->GetDrawPile()->GetListSize(), 5);
    ASSERT_NE(words->GetAceCard(), nullptr);
    EXPECT_STREQ(words->GetAceCard()->GetDisplayString(), "dawn");
    EXPECT_EQ(field->GetHeartList()->GetListSize(), 10) << "20 hit points, two a heart";
    EXPECT_EQ(field->GetShieldList()->GetListSize(), 0);

    // "light and flame strike": elements fill in front of the action from
    // slot 4, the And between them. 3 + 2 + 1, the ghost's fire (2) and
    // life (3) weaknesses, and 1 for the second element.
    for(const char* card : {"flame", "and", "light", "strike"}) ClickHandCard(card);
    ASSERT_NE(words->GetSentenceCard(5), nullptr);
    EXPECT_STREQ(words->GetSentenceCard(2)->GetDisplayString(), "light");
    EXPECT_STREQ(words->GetSentenceCard(3)->GetDisplayString(), "and");
    EXPECT_STREQ(words->GetSentenceCard(4)->GetDisplayString(), "flame");
    EXPECT_EQ(words->GetPreviewPower(), 12);
    ClickButton(words->GetActButton());
    EXPECT_EQ(ghost->mHP, 2);
    EXPECT_EQ(ghost->mStunTimer, 539) << "the life card stuns for 540 ticks; the click's second tick has passed";
    std::vector<std::string> breakdown;
    for(int i = 0; i < words->GetBreakdownList()->GetListSize(); i++)
        breakdown.push_back(static_cast<SentencePack*>(words->GetBreakdownList()->GetElementBySlot(i))->mText);
    EXPECT_EQ(breakdown,
              (std::vector<std::string>{"+1 light", "+2 flame", "+3 strike", "+2 Fire Weakness", "+3 Life Weakness",
                                        "+1 Sentence Length", "Life Element: Enemy Stunned", "Total Damage: 12"}));
    EXPECT_EQ(Texts(words->GetHand()), (std::vector<std::string>{"strike", "gust", "and"}));
    EXPECT_EQ(Texts(words->GetDiscardPile()).size(), 4u);
    // After the turn: the stunned ghost has not struck, so every heart is
    // there, and no shield was raised.
    mEngine->Tick(60);
    EXPECT_EQ(field->GetHeartList()->GetListSize(), 10);
    EXPECT_EQ(field->GetShieldList()->GetListSize(), 0);
    EXPECT_EQ(words->GetPlayerHP(), 20);

    // "gust strike" finishes it; the battle's end script runs.
    for(const char* card : {"gust", "strike"}) ClickHandCard(card);
    EXPECT_EQ(words->GetPreviewPower(), 4);
    ClickButton(words->GetActButton());
    EXPECT_EQ(ghost->mHP, 0);
    RunToBattleEnd();
    EXPECT_TRUE(LogHas("The ghost sighs and fades into the glass. The lamp room is quiet."));
    EXPECT_EQ(LuaValue("gzTextVar.zBeaten.ghost"), "true");
    EXPECT_EQ(LuaValue("TL_GetProperty('Player HP')"), "20");
    EXPECT_EQ(LuaValue("gzTextVar.iPotions"), "1");
    EXPECT_EQ(mLevel->GetChosenCombatType(), 0) << "the portrait's row of hearts goes with the battle";
}
TEST_F(SampleBattles, TheGhostStrikesWhileThePlayerShufflesAndGivingUpEndsInTheHall)
{
    Lua("giTextSeed = 3");
    for(const char* way : {"north", "north"}) Command(way);
    Command("fight ghost");
    WordCombat* words = Words();
    ASSERT_NE(words, nullptr);
    CombatEnemyField* field = words->GetField();
    CombatEnemyPack* ghost = field->GetEnemy(0);
    ASSERT_NE(ghost, nullptr);

    // "flame strike": 3 + 2 and the fire weakness 2, no stun this time.
    for(const char* card : {"flame", "strike"}) ClickHandCard(card);
    EXPECT_EQ(words->GetPreviewPower(), 7);
    ClickButton(words->GetActButton());
    EXPECT_EQ(ghost->mHP, 7);
    EXPECT_EQ(ghost->mStunTimer, 0);

    // Two shuffles give the ghost 240 more ticks: its attack lands on a
    // player without shields, two hit points a heart.
    for(int shuffle = 0; shuffle < 2; shuffle++)
    {
        ClickButton(words->GetShuffleButton());
        for(int guard = 0; words->IsShuffling() && guard < 200; guard++) mEngine->Tick(1);
    }
    for(int guard = 0; words->GetPendingEnemyTime() > 0 && guard < 600; guard++) mEngine->Tick(1);
    EXPECT_EQ(words->GetPlayerHP(), 18) << "the ghost's lighter blow (2) on these dice";
    EXPECT_EQ(field->GetShieldList()->GetListSize(), 0);
    EXPECT_EQ(field->GetHeartList()->GetListSize(), 9);

    // Giving up loses the fight: the hall, full strength again, the ghost waiting.
    ClickButton(words->GetSurrenderButton());
    RunToBattleEnd();
    EXPECT_TRUE(LogHas("Cold fills you and you stumble down into the hall."));
    EXPECT_EQ(LuaValue("gzTextVar.sRoom"), "Hall");
    EXPECT_EQ(LuaValue("gzTextVar.zBeaten.ghost"), "nil");
    EXPECT_EQ(LuaValue("TL_GetProperty('Player HP')"), "20");
    EXPECT_EQ(LuaValue("TL_GetProperty('Is Combat Active')"), "false");
    EXPECT_EQ(mLevel->GetChosenCombatType(), 0) << "the portrait's row of hearts goes with the battle";
}

TEST_F(SampleBattles, TheDeckEditorKeepsAStrikeInTheDeck)
{
    // Without an attack card no sentence could ever hurt the ghost: the
    // editor's Attack counter stops at one, the others still go to none.
    Command("deck");
    DeckEditor* editor = mLevel->GetDeckEditor();
    ASSERT_NE(editor, nullptr);
    const int attack = 6, wind = 2;
    ASSERT_STREQ(LuaValue("gzTextDeckKinds[7][1]").c_str(), "Attack");
    EXPECT_EQ(editor->GetHand(attack).mMinimum, 1);
    for(int slot = 0; slot < 10; slot++)
        if(slot != attack) EXPECT_EQ(editor->GetHand(slot).mMinimum, 0) << slot;
    for(int press = 0; press < 3; press++)
    {
        editor->HandleButtonClick(4 + 2 * attack);
        editor->HandleButtonClick(4 + 2 * wind);
    }
    EXPECT_EQ(editor->GetHandCount(attack), 1);
    EXPECT_EQ(editor->GetHandCount(wind), 0);
    editor->HandleButtonClick(0); // Accept
    mEngine->Tick(5);
    EXPECT_EQ(LuaValue("gzTextDeckCounts[7]"), "1");
    EXPECT_EQ(LuaValue("gzTextDeckCounts[3]"), "0");

    // The battle deals that one strike into the opening hand.
    for(const char* way : {"north", "north"}) Command(way);
    Command("fight ghost");
    ASSERT_NE(Words(), nullptr);
    const std::vector<std::string> hand = Texts(Words()->GetHand());
    EXPECT_EQ(std::count(hand.begin(), hand.end(), "strike"), 1);
}

TEST_F(SampleBattles, AWoundedPlayerBringsTheWoundsIntoEitherBattle)
{
    // Seven hit points into the ghost's battle: four hearts, the last a half.
    Lua("gzTextVar.iHP = 7");
    for(const char* way : {"north", "north"}) Command(way);
    Command("fight ghost");
    ASSERT_NE(Words(), nullptr);
    ASSERT_TRUE(mLevel->IsCombatActive());
    EXPECT_EQ(Words()->GetPlayerHP(), 7);
    EXPECT_EQ(Words()->GetField()->GetHeartList()->GetListSize(), 4);
    EXPECT_EQ(Words()->GetPotions(), 1);
    // Given up, the battle sends the player to the hall at full strength.
    ClickButton(Words()->GetSurrenderButton());
    RunToBattleEnd();
    EXPECT_EQ(LuaValue("gzTextVar.iHP"), "20");

    // The same seven into the gull's.
    Lua("gzTextVar.iHP = 7");
    Command("east");
    Command("fight gull");
    ASSERT_NE(Typing(), nullptr);
    ASSERT_TRUE(mLevel->IsCombatActive());
    EXPECT_EQ(Typing()->GetPlayerHP(), 7);
}

} // namespace
