// The word-card battle's tick: time in turn and active mode, the potion,
// surrender, victory and defeat with their outro, and the script rows that
// fill a battle.
#include "ControlFixture.h"
#include "OtherTextBattle.h"
#include "TestSupport.h"
#include "WordCombatFixture.h"

#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "Classes/World/TextLevel/EnemyPack/CombatEnemyPack.h"
#include "Classes/World/TextLevel/TextLevelCombat.h"
#include "Classes/World/TextLevel/WordCombat/WordCombatLink.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

// Lua's header declares plain C functions without giving them C linkage, so the include is
// wrapped; otherwise the linker would look for C++ names.
extern "C"
{
#include <lua.h>
}

#include <string>

namespace
{
using wordtest::CountSound;
using wordtest::WordCombatTest;

void Centre(const TwoDimensionReal& r, float& x, float& y)
{
    x = r.mXCenter;
    y = r.mYCenter;
}

// Start builds a complete battle in turn mode unless a test chose active mode beforehand. Clicks
// then go straight to the battle's click handler, without a mouse.
class WordTick : public WordCombatTest
{
protected:
    // The order matters: Finalize deals the hand and lays out the hearts, so the enemy, the cards
    // and the hit points must be there first. The maximum is fixed at 10, which makes the default
    // player unhurt.
    void Start(const char* deck, int hitPoints = 10, int potions = 0)
    {
        AddEnemy();
        for(const char* k = deck; *k; k++) MakeCard(*k);
        mCombat->SetPlayerProperties(hitPoints, 10, potions);
        mCombat->Finalize();
    }
    void ClickButton(const TwoDimensionReal& button)
    {
        float x, y;
        Centre(button, x, y);
        mCombat->HandleClick(x, y);
    }
    CombatEnemyPack* Enemy() { return mCombat->GetField()->GetEnemy(0); }
};

TEST_F(WordTick, InTurnModeOnlyThePlayersActionsLetTheEnemiesAct)
{
    Start("AEEEN");
    Ticks(100);
    // The countdown belongs to a chosen attack, so this makes sure there is one before the value
    // is read.
    ASSERT_GE(Enemy()->mChosenAttack, 0);
    EXPECT_EQ(Enemy()->mCountdown, 600) << "no action, no enemy time";

    // Start does not keep the cards it makes, so the action is looked up in the hand by its type.
    WordCard* attack = nullptr;
    for(int i = 0; i < mCombat->GetHand()->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mCombat->GetHand()->GetElementBySlot(i));
        if(card->GetCardType() == WORDCARD_ACTION) attack = card;
    }
    ASSERT_NE(attack, nullptr);
    SettleCards();
    mCombat->HandleClick(attack->GetDimensions().mXCenter, attack->GetDimensions().mYCenter);
    ClickButton(mCombat->GetActButton());
    // Placing a card costs 15 and Act costs 30. The time is only owed at this point; the ticks
    // that follow hand it to the enemy.
    EXPECT_EQ(mCombat->GetPendingEnemyTime(), 45) << "a placement and Act";
    Ticks(100);
    EXPECT_EQ(Enemy()->mCountdown, 600 - 45);
    EXPECT_EQ(mCombat->GetPendingEnemyTime(), 0);
}

TEST_F(WordTick, InActiveModeTheEnemiesRunAndCardsAreDrawnByThemselves)
{
    mCombat->SetActiveCombat();
    Start("AEEEEEEEEEEEEEEEEEN");
    const int dealt = mCombat->GetHand()->GetListSize();
    // With a hand already at its limit the automatic draw could not show, so room for one card is
    // a precondition.
    ASSERT_LT(dealt, mCombat->GetHandLimit());
    Ticks(1);
    EXPECT_EQ(mCombat->GetHand()->GetListSize(), dealt + 1) << "the half-full meter pays for a draw at once";
    // Long enough to fill the hand; after that the limit must hold and the meter must stop at one
    // instead of saving up draws.
    Ticks(1000);
    EXPECT_EQ(mCombat->GetHand()->GetListSize(), mCombat->GetHandLimit());
    EXPECT_LE(mCombat->GetDrawMeter(), 1.0f);
    EXPECT_LT(Enemy()->mCountdown, 600) << "enemy time runs every tick";
}

TEST_F(WordTick, APotionRefillsTheHitPointsAndTheHeartsFlyIn)
{
    // Three hit points show as two hearts, a half heart counting as a whole one, and the full ten
    // show as five. The potion therefore has three hearts to bring in.
    Start("AEEN", 3, 1);
    ASSERT_EQ(mCombat->GetField()->GetHeartList()->GetListSize(), 2);
    ClickButton(mCombat->GetPotionButton());
    EXPECT_EQ(CountSound("Combat|Heal"), 1);
    EXPECT_EQ(mCombat->GetPlayerHP(), 10);
    EXPECT_EQ(mCombat->GetPotions(), 0);
    // Each missing heart takes 15 ticks and the timer starts one lower: 3 * 15 - 1 = 44. The hit
    // points themselves are full at once; only the row of hearts lags behind.
    EXPECT_EQ(mCombat->GetHealTimer(), (5 - 2) * 15 - 1);
    EXPECT_EQ(mCombat->GetPendingEnemyTime(), 30);
    // Hearts arrive at ticks 14, 29 and 44. Ticks 13 and 28 are sampled as well, to show that none
    // comes early.
    const int heartsAt[] = {13, 14, 28, 29, 44};
    const int expected[] = {2, 3, 3, 4, 5};
    int ticked = 0;
    for(int i = 0; i < 5; i++)
    {
        // The table holds totals, so only the difference is run: 13, 1, 14, 1 and 15 ticks.
        Ticks(heartsAt[i] - ticked);
        ticked = heartsAt[i];
        EXPECT_EQ(mCombat->GetField()->GetHeartList()->GetListSize(), expected[i]) << "after " << ticked << " ticks";
    }

    ClickButton(mCombat->GetPotionButton()); // none left, and full anyway
    EXPECT_EQ(CountSound("Menu|Failed"), 1);
}

TEST_F(WordTick, APotionFillsTheRowAnOddMaximumShows)
{
    // Nine hit points show as four hearts and a half: five hearts.
    AddEnemy();
    MakeCard('A');
    mCombat->SetPlayerProperties(9, 9, 0);
    mCombat->Finalize();
    EXPECT_EQ(mCombat->GetField()->GetHeartList()->GetListSize(), 5);
    mCombat->SetPlayerProperties(3, 9, 1);
    // The hit points were changed after Finalize, which had already laid out five hearts. The row
    // is rebuilt by hand to the two that 3 hit points show.
    mCombat->GetField()->GetHeartList()->ClearList();
    mCombat->GainHearts(2, true);
    ClickButton(mCombat->GetPotionButton());
    // Rounding the maximum of 9 down to four hearts would give 2 * 15 - 1 = 29 here and leave the
    // row one heart short.
    EXPECT_EQ(mCombat->GetHealTimer(), (5 - 2) * 15 - 1);
    Ticks(44);
    EXPECT_EQ(mCombat->GetField()->GetHeartList()->GetListSize(), 5);
}

TEST_F(WordTick, HugeHitPointsShowABoundedRowOfHearts)
{
    AddEnemy();
    MakeCard('A');
    mCombat->SetPlayerProperties(2147483647, 2147483647, 0);
    // The capture has to be in place before Finalize, which prints the message about the bounded
    // row.
    quilltest::StderrCapture capture;
    mCombat->Finalize();
    EXPECT_NE(capture.Take().find("hearts only"), std::string::npos);
    EXPECT_EQ(mCombat->GetField()->GetHeartList()->GetListSize(), WordCombat::cxMaxHearts);
    // Halves round up, so 7 gives 4, and zero or negative hit points give no hearts.
    EXPECT_EQ(WordCombat::HeartsFor(7), 4);
    EXPECT_EQ(WordCombat::HeartsFor(0), 0);
    EXPECT_EQ(WordCombat::HeartsFor(-3), 0);
}

TEST_F(WordTick, APotionAtFullHitPointsFails)
{
    Start("AEEN", 10, 2);
    ClickButton(mCombat->GetPotionButton());
    EXPECT_EQ(CountSound("Menu|Failed"), 1);
    // A refused potion is not used up.
    EXPECT_EQ(mCombat->GetPotions(), 2);
}

TEST_F(WordTick, SurrenderLosesEvenAtFullHitPoints)
{
    Start("AEEN");
    ClickButton(mCombat->GetSurrenderButton());
    // The state turns to defeat on the first tick and the music starts on the second. The
    // resolution keeps saying running through tick 111 and changes on tick 112, so whoever waits
    // for it sees the whole outro.
    Ticks(1);
    EXPECT_EQ(mCombat->GetState(), WordCombat::RESOLUTION_DEFEAT);
    Ticks(1);
    EXPECT_EQ(CountSound("music:Glass|BattleThemeOutro"), 1);
    Ticks(109);
    EXPECT_EQ(mCombat->GetCombatResolution(), WordCombat::RESOLUTION_RUNNING);
    Ticks(1);
    EXPECT_EQ(mCombat->GetCombatResolution(), WordCombat::RESOLUTION_DEFEAT);
    EXPECT_EQ(CountSound("music:Glass|BattleThemeOutro"), 1);
}

TEST_F(WordTick, ButtonsAreIgnoredWhileShuffling)
{
    Start("AEEEEEEEEEEN");
    ClickButton(mCombat->GetShuffleButton());
    ASSERT_TRUE(mCombat->IsShuffling());
    // Read after the shuffle click, so whatever the shuffle itself costs is not mistaken for the
    // cost of an ignored button.
    const int pending = mCombat->GetPendingEnemyTime();
    ClickButton(mCombat->GetActButton());
    ClickButton(mCombat->GetDrawButton());
    ClickButton(mCombat->GetShuffleButton());
    EXPECT_EQ(mCombat->GetPendingEnemyTime(), pending);
    // The hand is empty during a shuffle, so a draw that got through would show up here.
    EXPECT_EQ(mCombat->GetHand()->GetListSize(), 0);
    ClickButton(mCombat->GetSurrenderButton()); // still works
    EXPECT_EQ(mCombat->GetPlayerHP(), 0);
}

TEST_F(WordTick, ABattleStartsWithItsHeartsAndMusic)
{
    Start("AEEN", 7);
    EXPECT_EQ(mCombat->GetField()->GetHeartList()->GetListSize(), 4);
    EXPECT_EQ(mCombat->GetHand()->GetListSize(), 4);
    // The state stays at -1 for as long as the battle is neither won nor lost.
    EXPECT_EQ(mCombat->GetState(), -1);
    Ticks(60);
    EXPECT_EQ(mCombat->GetRunningTicks(), 60);
}

TEST_F(WordTick, TheLeftMouseButtonPlacesACardAndButtonClicksStopTheClock)
{
    ControlManager* controls = quilltest::InstallFakeControls(mLua.Installed());
    Start("AEEN");
    SettleCards();
    // One full mouse click with a single battle tick between press and release. The release is
    // passed through the controls too, so that the next call counts as a new press.
    auto clickAt = [&](float x, float y) {
        controls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), 0);
        controls->InformOfPress(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
        controls->Update(1, 0);
        mCombat->Update();
        controls->PostUpdate();
        controls->InformOfRelease(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
        controls->Update(1, 0);
        controls->PostUpdate();
    };
    WordCard* attack = nullptr;
    for(int i = 0; i < mCombat->GetHand()->GetListSize(); i++)
    {
        auto* card = static_cast<WordCard*>(mCombat->GetHand()->GetElementBySlot(i));
        if(card->GetCardType() == WORDCARD_ACTION) attack = card;
    }
    ASSERT_NE(attack, nullptr);
    clickAt(attack->GetDimensions().mXCenter, attack->GetDimensions().mYCenter);
    EXPECT_EQ(mCombat->GetSentenceCard(5), attack);
    EXPECT_EQ(mCombat->GetRunningTicks(), 1) << "a click on a card lets the tick count";
    clickAt(mCombat->GetActButton().mXCenter, mCombat->GetActButton().mYCenter);
    // Act spent the sentence, which shows that the click reached the button even though the tick
    // was not counted.
    EXPECT_EQ(mCombat->GetSentenceCard(5), nullptr);
    EXPECT_EQ(mCombat->GetRunningTicks(), 1) << "a click on a button does not";
    mCombat->Update(); // a tick without a press
    EXPECT_EQ(mCombat->GetRunningTicks(), 2);
}

// ---- Script rows ----------------------------------------------------------------------------------
WordCombat* gTarget = nullptr;
// The battle's script hook asks a plain function for its target, and that function cannot capture
// the fixture, hence the global. It is read on each call, so a test can switch battles by
// assigning gTarget.
WordCombat* Target() { return gTarget; }

class WordScript : public WordCombatTest
{
protected:
    void SetUp() override
    {
        WordCombatTest::SetUp();
        lua_register(mLua.L(), "TL_SetWordCombatProperty", &WordCombat::Hook_SetProperty);
        gTarget = mCombat;
        WordCombat::xScriptTarget = &Target;
    }
    // The target is static and outlives the test, so it is cleared before the base fixture is
    // taken down; a later script call then finds no battle instead of an old one.
    void TearDown() override
    {
        WordCombat::xScriptTarget = nullptr;
        gTarget = nullptr;
        WordCombatTest::TearDown();
    }
};

TEST_F(WordScript, AScriptFillsTheBattle)
{
    // The attack and weakness rows name no enemy, so they have to follow the Add Enemy row they
    // belong to.
    ASSERT_TRUE(mLua.Run(R"(
        TL_SetWordCombatProperty("Player Properties", 14, 16, 2)
        TL_SetWordCombatProperty("Add Enemy", 30, 40, "Root/Images/TxtAdv/Enemies/Slime")
        TL_SetWordCombatProperty("Add Attack To Enemy", 3, 4, 200, 1)
        TL_SetWordCombatProperty("Add Weakness To Enemy", 2, 5)
        TL_SetWordCombatProperty("Add Card To Deck", 0, 0, 3, "Strike", 0)
        TL_SetWordCombatProperty("Add Card To Deck", 1, 0, 2, "Rain", 2)
        TL_SetWordCombatProperty("Add Card To Deck", 3, 0, 1, "and", 0)
        TL_SetWordCombatProperty("Set Ace Card", 1, 0, 6, "Deluge", 2)
        TL_SetWordCombatProperty("Add Shields", 3)
    )")) << mLua.LastError();
    EXPECT_EQ(mCombat->GetPlayerHP(), 14);
    EXPECT_EQ(mCombat->GetPlayerHPMax(), 16);
    EXPECT_EQ(mCombat->GetPotions(), 2);
    CombatEnemyPack* enemy = mCombat->GetField()->GetEnemy(0);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->mHP, 30);
    EXPECT_EQ(enemy->mHPMax, 40);
    EXPECT_EQ(enemy->mWeaknesses[2], 5);
    ASSERT_EQ(enemy->GetAttackCount(), 1);
    EXPECT_EQ(enemy->GetAttack(0)->mFlags, 1);
    // Three cards were added to the deck; the ace is kept apart and does not count.
    EXPECT_EQ(mCombat->GetDeck()->GetListSize(), 3);
    ASSERT_NE(mCombat->GetAceCard(), nullptr);
    EXPECT_STREQ(mCombat->GetAceCard()->GetDisplayString(), "Deluge");
    EXPECT_EQ(mCombat->GetField()->GetShieldList()->GetListSize(), 3);
}

TEST_F(WordScript, WithoutABattleTheRowsSaySo)
{
    gTarget = nullptr;
    const std::string printed = mLua.RunPrinting(R"(TL_SetWordCombatProperty("Add Shields", 3))");
    EXPECT_NE(printed.find("TL_SetWordCombatProperty: Failed, Sentence Combat was NULL. Not initialized or not the "
                           "active combat type."),
              std::string::npos)
        << printed;
    gTarget = mCombat;
    // The row's name counts as an argument, so one name and one number are reported as 2 args.
    const std::string unknown = mLua.RunPrinting(R"(TL_SetWordCombatProperty("Add Potion", 3))");
    EXPECT_NE(unknown.find("cannot resolve Add Potion with 2 args"), std::string::npos) << unknown;
}

TEST_F(WordScript, AShieldCountBeyondAnyUseIsRefused)
{
    // The value is one more than a 32-bit int holds. It is held at 2147483647 instead of wrapping
    // to a negative number, which would slip under the limit.
    const std::string printed = mLua.RunPrinting(R"(TL_SetWordCombatProperty("Add Shields", 2147483648))");
    EXPECT_NE(printed.find("TL_SetWordCombatProperty: Error, \"Add Shields\" asks for 2147483647, the limit is 1000."),
              std::string::npos)
        << printed;
    EXPECT_EQ(mCombat->GetField()->GetShieldList()->GetListSize(), 0);
    // Twenty are taken: fifteen stay, five fall.
    ASSERT_TRUE(mLua.Run(R"(TL_SetWordCombatProperty("Add Shields", 20))")) << mLua.LastError();
    EXPECT_EQ(mCombat->GetField()->GetShieldList()->GetListSize(), 15);
    EXPECT_EQ(mCombat->GetField()->GetFallingList()->GetListSize(), 5);
}

// ---- The text level's hold on the battle ------------------------------------------------------------
// The battle interface the text level keeps its battles behind.
using LevelBattle = TextCombat;
using OtherBattle = quilltest::OtherTextBattle;

TEST_F(WordScript, TheLevelDrivesTheBattleThroughItsOwnInterface)
{
    using Link = WordCombatLink<LevelBattle>;
    // Held through the base type, as the level does; Unwrap gets back to the word battle inside
    // and answers null for another kind of battle or for no battle.
    LevelBattle* battle = new Link();
    OtherBattle other;
    EXPECT_EQ(Link::Unwrap(&other), nullptr);
    EXPECT_EQ(Link::Unwrap(nullptr), nullptr);
    WordCombat* inside = Link::Unwrap(battle);
    ASSERT_NE(inside, nullptr);

    battle->Initialize();
    battle->SetActiveCombat();
    EXPECT_FALSE(inside->IsTurnMode());
    battle->SetTurnCombat();
    EXPECT_TRUE(inside->IsTurnMode());
    // The script rows must fill the battle inside the link, not the fixture's own.
    gTarget = inside;
    ASSERT_TRUE(mLua.Run(R"(
        TL_SetWordCombatProperty("Player Properties", 5, 10, 3)
        TL_SetWordCombatProperty("Add Enemy", 30, 30, "Root/Images/TxtAdv/Enemies/Slime")
        TL_SetWordCombatProperty("Add Card To Deck", 0, 0, 3, "Strike", 0)
    )")) << mLua.LastError();
    battle->Finalize();
    EXPECT_EQ(inside->GetHand()->GetListSize(), 1);
    EXPECT_EQ(battle->GetPlayerHP(), 5);
    EXPECT_EQ(battle->GetPotions(), 3);
    inside->GetField()->SetHP(0, 10);
    // The bound is the same 112 ticks a surrender takes, so a longer outro would fail the check
    // below instead of looping forever.
    for(int i = 0; i < 112 && battle->GetCombatResolution() == 0; i++) battle->Update();
    EXPECT_EQ(battle->GetCombatResolution(), WordCombat::RESOLUTION_DEFEAT);
    // The hook is pointed back at the fixture's battle before the linked one is deleted, so it
    // never refers to a destroyed battle.
    gTarget = mCombat;
    delete battle;
}
}
