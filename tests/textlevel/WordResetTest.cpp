// A word-card battle set up again after a battle answers like a new one:
// every getter of the battle's state, then the same battle played on both.
#include "GetterTable.h"
#include "WordCombatFixture.h"

#include "Classes/World/TextLevel/EnemyPack/CombatEnemyField.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using wordtest::CountSound;
using wordtest::WordCombatTest;
using Row = quilltest::GetterRow<WordCombat>;

// Counters, flags and timers all widen to double here, so one formatter serves every numeric row;
// a 32-bit int survives the trip exactly.
std::string Text(double value) { return quilltest::AnswerOf(value); }
// Only the length is compared. Two battles hold different card objects, so comparing the elements
// themselves would never match.
std::string Size(AmberLinkedList* list) { return std::to_string(list->GetListSize()); }

// Every getter a battle changes; the deck-low glow fades by itself and is left out.
std::vector<Row> Rows()
{
    // Pointers are reduced to "set" or "null" for the same reason: the addresses differ between
    // two battles even when their states agree.
    std::vector<Row> rows = {
        {"resolution", [](WordCombat& c) { return Text(c.GetCombatResolution()); }},
        {"state", [](WordCombat& c) { return Text(c.GetState()); }},
        {"state timer", [](WordCombat& c) { return Text(c.GetStateTimer()); }},
        {"running ticks", [](WordCombat& c) { return Text(c.GetRunningTicks()); }},
        {"pending enemy time", [](WordCombat& c) { return Text(c.GetPendingEnemyTime()); }},
        {"free draws", [](WordCombat& c) { return Text(c.GetFreeDraws()); }},
        {"potions", [](WordCombat& c) { return Text(c.GetPotions()); }},
        {"heal timer", [](WordCombat& c) { return Text(c.GetHealTimer()); }},
        {"draw meter", [](WordCombat& c) { return Text(c.GetDrawMeter()); }},
        {"hand limit", [](WordCombat& c) { return Text(c.GetHandLimit()); }},
        {"ace timer", [](WordCombat& c) { return Text(c.GetAceTimer()); }},
        {"ace card", [](WordCombat& c) { return std::string(c.GetAceCard() ? "set" : "null"); }},
        {"shuffling", [](WordCombat& c) { return Text(c.IsShuffling()); }},
        {"shuffle length", [](WordCombat& c) { return Text(c.GetShuffleLength()); }},
        {"selection mode", [](WordCombat& c) { return Text(c.GetSelectionMode()); }},
        {"selected slot", [](WordCombat& c) { return Text(c.GetSelectedSlot()); }},
        {"preview power", [](WordCombat& c) { return Text(c.GetPreviewPower()); }},
        {"breakdown timer", [](WordCombat& c) { return Text(c.GetBreakdownTimer()); }},
        {"deck", [](WordCombat& c) { return Size(c.GetDeck()); }},
        {"hand", [](WordCombat& c) { return Size(c.GetHand()); }},
        {"draw pile", [](WordCombat& c) { return Size(c.GetDrawPile()); }},
        {"discard pile", [](WordCombat& c) { return Size(c.GetDiscardPile()); }},
        {"breakdown", [](WordCombat& c) { return Size(c.GetBreakdownList()); }},
        {"indicators", [](WordCombat& c) { return Size(c.GetIndicatorList()); }},
        {"enemies", [](WordCombat& c) { return Size(c.GetEnemyList()); }},
        {"hp", [](WordCombat& c) { return Text(c.GetPlayerHP()); }},
        {"hp max", [](WordCombat& c) { return Text(c.GetPlayerHPMax()); }},
        {"hearts", [](WordCombat& c) { return Size(c.GetField()->GetHeartList()); }},
        {"shields", [](WordCombat& c) { return Size(c.GetField()->GetShieldList()); }},
        {"enemy slowdown", [](WordCombat& c) { return Text(c.GetEnemySlowdown()); }},
        {"turn mode", [](WordCombat& c) { return Text(c.IsTurnMode()); }},
    };
    // Each slot adds two rows. The lambdas capture slot by value because they are called long
    // after the loop has ended.
    for(int slot = 0; slot < WordCombat::cxSentenceSlots; slot++)
    {
        const std::string at = " " + std::to_string(slot);
        rows.push_back(
            {"sentence" + at, [slot](WordCombat& c) { return std::string(c.GetSentenceCard(slot) ? "set" : "null"); }});
        rows.push_back({"marker" + at, [slot](WordCombat& c) { return Text(c.GetDestinationMarker(slot)); }});
    }
    return rows;
}

// The helpers take the battle as a parameter instead of using mCombat, since the test drives two
// battles side by side.
class WordReset : public WordCombatTest
{
protected:
    static void Click(WordCombat& combat, const TwoDimensionReal& button)
    {
        combat.HandleClick(button.mXCenter, button.mYCenter);
    }

    // A short active battle from a fixed seed, lost by surrender: its outro
    // music plays once, and the battle answers its defeat.
    void PlayTheSameBattle(WordCombat& combat)
    {
        // Seeding inside the helper gives both battles the same random sequence. Seeded once
        // outside, the second battle would carry on where the first one stopped and could draw
        // other cards.
        srand(42);
        // The mode is set on every call, so the replay does not depend on the mode the battle was
        // left in.
        combat.SetActiveCombat();
        combat.RegisterEnemy(30, 30, "Root/Images/TxtAdv/Enemies/Slime");
        combat.RegisterAttackToLastEnemy(1, 2, 40, 0);
        // The first letter picks the card type and the whole string doubles as the card's text.
        for(const char* card : {"A", "E", "E", "N", "O", "D", "E", "E", "A", "E"})
            combat.RegisterNewCard(wordtest::CardTypeOf(card[0]), 0, 1, card, 1, false);
        // This has to come before Finalize, which lays out the hearts from these numbers: 7 hit
        // points give four hearts.
        combat.SetPlayerProperties(7, 10, 1);
        combat.Finalize();
        for(int i = 0; i < 150; i++) combat.Update();
        // The sound count covers the whole test, not one battle, so the second call already finds
        // the outro of the first. Comparing with the count taken here checks for exactly one more.
        const int outros = CountSound("music:Glass|BattleThemeOutro");
        Click(combat, combat.GetSurrenderButton());
        // WordTickTest counts 112 ticks from a surrender to the final resolution, so 130 run past
        // the end and would also show an outro that plays twice.
        for(int i = 0; i < 130; i++) combat.Update();
        EXPECT_EQ(CountSound("music:Glass|BattleThemeOutro"), outros + 1);
    }
};

// The test goes in three steps: change one battle as widely as possible, set it up again and
// compare it with the untouched one, then play the same battle on both. The last step catches
// leftovers that no getter shows but that alter how a battle runs.
TEST_F(WordReset, ABattleSetUpAgainAnswersLikeANewOne)
{
    WordCombat fresh;
    fresh.Initialize();

    // A battle that used the ace, a potion, the sentence, a shuffle and lost.
    mCombat->SetActiveCombat();
    AddEnemy(40);
    for(const char* k = "AEEEENOADEEEEEEEE"; *k; k++) MakeCard(*k);
    // The final argument, true, makes this the card GetAceCard answers, so the ace rows have
    // something to reset.
    mCombat->RegisterNewCard(WORDCARD_ACTION, 0, 2, "Ace", 1, true);
    // The potion needs missing hit points: at 10 of 10 the click would fail and leave the heal
    // timer untouched.
    mCombat->SetPlayerProperties(4, 10, 2);
    mCombat->Finalize();
    Ticks(90);
    Click(*mCombat, mCombat->GetPotionButton());
    // Cards slide to their places, so they are settled before a position is read and clicked.
    SettleCards();
    WordCard* first = static_cast<WordCard*>(mCombat->GetHand()->GetElementBySlot(0));
    ASSERT_NE(first, nullptr);
    mCombat->HandleClick(first->GetDimensions().mXCenter, first->GetDimensions().mYCenter);
    Ticks(5);
    // Act has to come before the shuffle, because a running shuffle ignores it. Surrender still
    // works then and can go last.
    Click(*mCombat, mCombat->GetActButton());
    Ticks(3);
    Click(*mCombat, mCombat->GetShuffleButton());
    Ticks(2);
    Click(*mCombat, mCombat->GetSurrenderButton());
    // Twenty ticks stop well short of the 112 that an outro takes, so the battle is set up again
    // while its state timer is still in use.
    Ticks(20);

    const std::vector<Row> rows = Rows();
    // Without this check the comparison below could pass simply because the first battle had
    // changed nothing.
    ASSERT_GE(quilltest::CountDifferingAnswers(rows, *mCombat, fresh), 15);

    mCombat->Initialize();
    // The other battle never had a mode set, so the "turn mode" row also shows that a new battle
    // starts in turn mode.
    mCombat->SetTurnCombat();
    quilltest::ExpectSameAnswers(rows, *mCombat, fresh);

    PlayTheSameBattle(*mCombat);
    PlayTheSameBattle(fresh);
    quilltest::ExpectSameAnswers(rows, *mCombat, fresh);
}

// The floating texts and the breakdown lines initialised again read like new ones.
TEST(WordRecords, AnIndicatorAndASentenceLineInitialisedAgainAreLikeNewOnes)
{
    using I = IndicatorPack;
    using quilltest::FieldRow;
    // Copies the characters into a string, so that rows compare the text and not the address of
    // the buffer.
    auto text = [](const char* t) { return std::string(t); };
    const std::vector<quilltest::GetterRow<I>> indicatorRows = {
        {"colour",
         [](I& i) { return quilltest::AnswerOf(i.mColor.r + 2 * i.mColor.g + 4 * i.mColor.b + 8 * i.mColor.a); }, true},
        FieldRow("font", &I::rFont),
        FieldRow("x", &I::mX),
        FieldRow("y", &I::mY),
        FieldRow("flags", &I::mFlags),
        FieldRow("size", &I::mSize),
        {"text", [=](I& i) { return text(i.mText); }, true},
        FieldRow("timer", &I::mTimer),
        FieldRow("timer max", &I::mTimerMax),
        FieldRow("motion", &I::mMotion),
        FieldRow("float distance", &I::mFloatDistance)};
    I freshIndicator;
    freshIndicator.Initialize();
    I indicator;
    indicator.Initialize();
    // The colour row folds the channels into one number with weights 1, 2, 4 and 8: here 0.5 + 0.5
    // + 0.5 + 6 = 7.5.
    indicator.SetColor(0.5f, 0.25f, 0.125f, 0.75f);
    // Any non-null address will do as a font, since the test compares the pointer and never draws
    // with it.
    indicator.SetFont(reinterpret_cast<AmberFont*>(&indicator));
    indicator.SetPosition(100.0f, 200.0f);
    indicator.SetFlags(8);
    indicator.SetSize(2.0f);
    indicator.SetString("+3 Fire");
    indicator.SetMaxTimer(40);
    indicator.SetCurTimer(12);
    indicator.SetUpdateFloatFadeout(25.0f);
    // Checked before the reset: a setter that stored nothing would otherwise make the final
    // comparison pass for the wrong reason.
    quilltest::ExpectOnlyUsedRowsDiffer(indicatorRows, indicator, freshIndicator);
    indicator.Initialize();
    quilltest::ExpectSameAnswers(indicatorRows, indicator, freshIndicator);

    using S = SentencePack;
    const std::vector<quilltest::GetterRow<S>> sentenceRows = {FieldRow("icon", &S::rIcon),
                                                               {"text", [=](S& p) { return text(p.mText); }, true}};
    S freshLine;
    freshLine.Init();
    S line;
    line.Init();
    line.rIcon = reinterpret_cast<AmberBitmap*>(&line);
    snprintf(line.mText, sizeof(line.mText), "+2 Sentence Length");
    quilltest::ExpectOnlyUsedRowsDiffer(sentenceRows, line, freshLine);
    line.Init();
    quilltest::ExpectSameAnswers(sentenceRows, line, freshLine);
}
}
