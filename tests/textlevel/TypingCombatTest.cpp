// The typing battle without a display: set-up values, the words offered
// each turn, words typed on the fake keyboard against the turn's clock at
// each difficulty, the tally and its damage, deaths, and the victory and
// defeat end codes. Every clock is the battle's own tick count.
#include "GetterTable.h"
#include "OtherTextBattle.h"
#include "TypingFixture.h"

#include "Classes/World/TextLevel/TextLevelCombat.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatLink.h"
#include "Classes/World/TextLevel/TypingCombat/TypingCombatRows.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

using namespace typingtest;

namespace
{
// Six three-letter words with six different first letters, so a full offer of five can always be
// drawn from either pool, and every finished word adds the same three letters to the tally. The
// expected figures in the tally tests rest on this.
const std::vector<const char*> kAttack = {"cat", "dog", "eel", "fox", "gnu", "hen"};
const std::vector<const char*> kDefend = {"ant", "bee", "cod", "doe", "elk", "fly"};

class Typing : public TypingFixture
{
};

// The script rows dispatched on whatever battle the test hands them.
TypingCombat* gxScriptTarget = nullptr;
// The family is given this function rather than a battle, because gxScriptTarget is still null
// when the static is built. A test must set the pointer before it runs a script.
TypingCombat* ScriptTarget() { return gxScriptTarget; }
const luabind::Family<TypingCombat> kScriptFamily("Test_SetTypeCombatProperty", kTypingCombatScriptRows,
                                                  luabind::Fetched(&ScriptTarget));
// lua_register takes a plain C function, so this forwards the call to the family, which matches
// the row by the property name.
int Hook_Test_SetTypeCombatProperty(lua_State* L) { return kScriptFamily.Dispatch(L); }

class TypingWithoutFonts : public TypingFixture
{
protected:
    void SetUp() override
    {
        // Must be set before the base SetUp runs, so that the choice is already in place when the
        // fixture builds its battle.
        mWithFonts = false;
        TypingFixture::SetUp();
    }
};

// ---------------------------------------------------------------- set-up

TEST_F(Typing, ConstructionValuesAndTheResources)
{
    // The fixture's battle is looked at here before Initialize, which is why the phase is NONE.
    // After Initialize it would be LEADIN.
    EXPECT_TRUE(mCombat->AreResourcesReady());
    EXPECT_EQ(mCombat->GetPhase(), TYPING_PHASE_NONE);
    EXPECT_EQ(mCombat->GetDifficulty(), 1);
    EXPECT_EQ(mCombat->GetPlayerHP(), 20);
    EXPECT_EQ(mCombat->GetPlayerHPMax(), 20);
    EXPECT_EQ(mCombat->GetPlayerAttack(), 5);
    EXPECT_EQ(mCombat->GetPlayerDefence(), 3);
    EXPECT_STREQ(mCombat->GetBonusText(), "None");
    EXPECT_STREQ(mCombat->GetTotalText(), "None");
    // Not started: ticking does nothing.
    Ticks(200);
    EXPECT_EQ(mCombat->GetPhase(), TYPING_PHASE_NONE);
    EXPECT_EQ(mCombat->GetCombatResolution(), 0);
}

TEST_F(Typing, EachMissingImageLeavesTheBattleNotReady)
{
    // Just one image is missing on each pass: it is removed, a new battle is built without it, and
    // a blank takes its place before the next path. The battle after the loop shows that the
    // blanks are enough for it to be ready again.
    for(const char* path : kImagePaths)
    {
        SCOPED_TRACE(path);
        DataLibrary::Fetch()->RemovePointer(path);
        TypingCombat combat;
        EXPECT_FALSE(combat.AreResourcesReady());
        quilltest::RegisterBlankImage(path, 45, 45);
    }
    TypingCombat combat;
    EXPECT_TRUE(combat.AreResourcesReady());
}

TEST_F(TypingWithoutFonts, WithoutFontsTheBattleIsNotReadyButStillRuns)
{
    EXPECT_FALSE(mCombat->AreResourcesReady());
    StartBattle(2, kAttack, kDefend);
    mCombat->RegisterEnemy(1, 1, 1, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    RunToInput();
    std::string word = Offered()[0];
    Type(word);
    EXPECT_EQ(Completed(), std::vector<std::string>{word});
    // Letters 0 and 2 of one word land on the same x, since each letter's offset from the word's
    // left edge comes from the font's widths.
    EXPECT_EQ(mCombat->ComputeLetterX(0, 2), mCombat->ComputeLetterX(0, 0)); // no font: no advance
}

TEST_F(Typing, PlayerStatsDifficultyAndEnemiesAreChecked)
{
    // Hit points are taken as given, even below zero or above the maximum, while maximum, attack
    // and defence are raised to at least 1. So {-4, -1, -2, -9} reads back as -4, 1, 1, 1, and 40
    // hit points of 10 stay 40.
    struct Stats
    {
        int hp, max, attack, defence;
        int wantHP, wantMax, wantAttack, wantDefence;
    } stats[] = {{15, 20, 5, 3, 15, 20, 5, 3},
                 {0, 0, 0, 0, 0, 1, 1, 1},
                 {-4, -1, -2, -9, -4, 1, 1, 1},
                 {40, 10, 9, 2, 40, 10, 9, 2}};
    for(const Stats& s : stats)
    {
        mCombat->SetPlayerStats(s.hp, s.max, s.attack, s.defence, 0, kPortrait);
        EXPECT_EQ(mCombat->GetPlayerHP(), s.wantHP);
        EXPECT_EQ(mCombat->GetPlayerHPMax(), s.wantMax);
        EXPECT_EQ(mCombat->GetPlayerAttack(), s.wantAttack);
        EXPECT_EQ(mCombat->GetPlayerDefence(), s.wantDefence);
    }
    EXPECT_NE(mCombat->GetPortrait(), nullptr);
    // A valid portrait was set just before, so a null here shows that an unknown path, or a null
    // one, drops the old portrait instead of keeping it.
    mCombat->SetPlayerStats(1, 1, 1, 1, 1, "Root/Images/TxtAdv/Portraits/Nobody");
    EXPECT_EQ(mCombat->GetPortrait(), nullptr);
    mCombat->SetPlayerStats(1, 1, 1, 1, 1, nullptr);
    EXPECT_EQ(mCombat->GetPortrait(), nullptr);

    // Values outside 0 to 2 go to the nearer end: -5 becomes 0, and 3 and 99 become 2.
    int difficulties[][2] = {{0, 0}, {1, 1}, {2, 2}, {-5, 0}, {3, 2}, {99, 2}};
    for(auto& d : difficulties)
    {
        mCombat->SetDifficulty(d[0]);
        EXPECT_EQ(mCombat->GetDifficulty(), d[1]) << d[0];
    }

    mCombat->Initialize();
    // Enemies with no hit points, negative hit points or a null image path are refused. An unknown
    // path is accepted, with a null image. So of these five calls only the ones with 7 and 9 hit
    // points reach the list, in that order.
    mCombat->RegisterEnemy(0, 3, 1, kEnemyImage);
    mCombat->RegisterEnemy(-2, 3, 1, kEnemyImage);
    mCombat->RegisterEnemy(5, 3, 1, nullptr);
    mCombat->RegisterEnemy(7, 4, 2, "Root/Images/TxtAdv/Enemies/Unknown");
    mCombat->RegisterEnemy(9, 6, 3, kEnemyImage);
    ASSERT_EQ(mCombat->GetEnemyList()->GetListSize(), 2);
    CombatEnemyPack* first = mCombat->GetEnemy(0);
    EXPECT_EQ(first->mHP, 7);
    EXPECT_EQ(first->mHPMax, 7);
    EXPECT_EQ(first->mAttack, 4);
    EXPECT_EQ(first->mDefence, 2);
    EXPECT_EQ(first->rImage, nullptr);
    EXPECT_NE(mCombat->GetEnemy(1)->rImage, nullptr);
}

TEST_F(Typing, InitializeClearsTheBattleButKeepsThePlayerAndDifficulty)
{
    // Hit points of 12 and difficulty 0 both differ from the construction values of 20 and 1, so
    // the last two checks can tell "kept" from "put back to the default".
    StartBattle(0, kAttack, kDefend, 12);
    mCombat->RegisterEnemy(5, 1, 1, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    Ticks(300);
    mCombat->Initialize();
    EXPECT_EQ(mCombat->GetPhase(), TYPING_PHASE_LEADIN);
    EXPECT_EQ(mCombat->GetPhaseTimer(), 0);
    EXPECT_EQ(mCombat->GetEnemyList()->GetListSize(), 0);
    EXPECT_EQ(mCombat->GetAttackPool()->GetListSize(), 0);
    EXPECT_EQ(mCombat->GetDefendPool()->GetListSize(), 0);
    EXPECT_EQ(mCombat->GetOfferedWords()->GetListSize(), 0);
    EXPECT_EQ(mCombat->GetSelectedWord(), -1);
    EXPECT_FALSE(mCombat->IsInResults());
    EXPECT_EQ(mCombat->GetPlayerHP(), 12);
    EXPECT_EQ(mCombat->GetDifficulty(), 0);
}

// A battle set up again answers like a new one set up the same way: every
// getter of the battle's state, then the same battle won on both.
TEST_F(Typing, ABattleSetUpAgainAnswersLikeANewOne)
{
    using T = TypingCombat;
    auto number = [](int value) { return std::to_string(value); };
    // The flag tells whether a row must read differently once a battle has been won. The rows
    // marked false are back at their first value by then: no word selected, no letters typed, and
    // the only enemy dead and off the list.
    const std::vector<quilltest::GetterRow<T>> rows = {
        {"resolution", [=](T& c) { return number(c.GetCombatResolution()); }, true},
        {"phase", [=](T& c) { return number(c.GetPhase()); }, true},
        {"phase timer", [=](T& c) { return number(c.GetPhaseTimer()); }, true},
        {"turn lead-in", [=](T& c) { return number(c.GetTurnLeadIn()); }, true},
        {"results timer", [=](T& c) { return number(c.GetResultsTimer()); }, true},
        {"results length", [=](T& c) { return number(c.GetResultsLength()); }, true},
        {"last damage", [=](T& c) { return number(c.GetLastDamage()); }, true},
        {"selected word", [=](T& c) { return number(c.GetSelectedWord()); }, false},
        {"letters typed", [=](T& c) { return number(c.GetLettersTyped()); }, false},
        {"elapsed ticks", [=](T& c) { return number(c.GetElapsedTicks()); }, true},
        {"input ticks", [=](T& c) { return number(c.GetInputTicks()); }, true},
        {"time limit", [=](T& c) { return number(c.GetTimeLimit()); }, true},
        {"timer running", [=](T& c) { return number(c.IsTimerRunning()); }, true},
        {"enemies", [=](T& c) { return number(c.GetEnemyList()->GetListSize()); }, false},
        {"attack pool", [=](T& c) { return number(c.GetAttackPool()->GetListSize()); }, true},
        {"defend pool", [=](T& c) { return number(c.GetDefendPool()->GetListSize()); }, true},
        {"offered words", [=](T& c) { return number(c.GetOfferedWords()->GetListSize()); }, true},
        {"completed words", [=](T& c) { return number(c.GetCompletedWords()->GetListSize()); }, true},
    };
    // Wins a battle against one weak enemy with the first offered word; the
    // victory music plays once.
    auto winABattle = [this] {
        // The words are drawn with rand, so the fixed seed makes each call fight the same battle.
        // Without it the two battles could differ for reasons that have nothing to do with being
        // set up again.
        srand(31);
        StartBattle(1, kAttack, kDefend);
        mCombat->RegisterEnemy(1, 1, 1, kEnemyImage);
        mCombat->BeginPlayerAttackTurn();
        RunToInput();
        Type(Offered()[0]);
        RunToResults();
        // Counted relative to the sounds already recorded, because this lambda runs several times
        // in one test and the earlier victories are still in the list.
        const int victories = CountSound("music:CombatVictory");
        // The guard turns a battle that never ends into a failed check instead of a hang. The
        // loops below that wait for a result are bounded in the same way.
        for(int guard = 0; mCombat->GetCombatResolution() == 0 && guard < 2000; guard++) Tick();
        EXPECT_EQ(mCombat->GetCombatResolution(), TYPING_PHASE_VICTORY);
        EXPECT_EQ(CountSound("music:CombatVictory"), victories + 1);
    };
    std::unique_ptr<TypingCombat> fresh(new TypingCombat());
    fresh->Initialize();
    fresh->SetPlayerStats(20, 20, 5, 3, 7, kPortrait);
    fresh->SetDifficulty(1);

    winABattle();
    // Checked before Initialize on purpose. If a row marked as used still equalled the fresh
    // battle here, the comparison after Initialize would prove nothing for it.
    quilltest::ExpectOnlyUsedRowsDiffer(rows, *mCombat, *fresh);
    mCombat->Initialize();
    quilltest::ExpectSameAnswers(rows, *mCombat, *fresh);
    // Kept: the difficulty and the player's figures.
    EXPECT_EQ(mCombat->GetDifficulty(), 1);
    EXPECT_EQ(mCombat->GetPlayerHP(), fresh->GetPlayerHP());

    // The lambda plays whatever mCombat holds, so the fresh battle is swapped in for its turn and
    // swapped out again. By then mCombat has won two battles with an Initialize between them and
    // fresh has won one, yet every row must agree.
    winABattle();
    std::swap(mCombat, fresh);
    winABattle();
    std::swap(mCombat, fresh);
    quilltest::ExpectSameAnswers(rows, *mCombat, *fresh);
}

// A flying letter initialised again reads like a new one.
TEST(TypingRecords, AFlyingLetterInitialisedAgainIsLikeANewOne)
{
    using L = FlyingLetterPack;
    using quilltest::FieldRow;
    const std::vector<quilltest::GetterRow<L>> rows = {
        FieldRow("start x", &L::mStartX), FieldRow("start y", &L::mStartY), FieldRow("end x", &L::mEndX),
        FieldRow("end y", &L::mEndY),     FieldRow("timer", &L::mTimer),    FieldRow("duration", &L::mDuration),
        FieldRow("letter", &L::mLetter)};
    L fresh;
    fresh.Initialize();
    L used = {};
    used.Initialize();
    // Every field listed in the rows gets a value of its own here, so that a field which
    // Initialize forgot to reset would show up in the second comparison.
    used.mStartX = 10.0f;
    used.mStartY = 20.0f;
    used.mEndX = 30.0f;
    used.mEndY = 40.0f;
    used.mTimer = 5;
    used.mDuration = 9;
    used.mLetter = 'q';
    quilltest::ExpectOnlyUsedRowsDiffer(rows, used, fresh);
    used.Initialize();
    quilltest::ExpectSameAnswers(rows, used, fresh);
}

TEST_F(Typing, ScriptRowsFillTheBattle)
{
    gxScriptTarget = mCombat.get();
    lua_register(mLua.L(), "Test_SetTypeCombatProperty", &Hook_Test_SetTypeCombatProperty);
    mCombat->Initialize();
    // The script also covers three awkward calls: an enemy with 0 hit points is refused,
    // difficulty 7 is held to 2, and an "Add Enemy" with only one number adds nothing. None of
    // them raises a Lua error, or Run would fail.
    ASSERT_TRUE(mLua.Run(R"(
        for _, w in ipairs({"cat", "dog", "eel"}) do Test_SetTypeCombatProperty("Add Word To Attack Pool", w) end
        Test_SetTypeCombatProperty("Add Word To Defend Pool", "ant")
        Test_SetTypeCombatProperty("Add Enemy", 12, 4, 2, "Root/Images/TxtAdv/Enemies/Slime")
        Test_SetTypeCombatProperty("Add Enemy", 0, 4, 2, "Root/Images/TxtAdv/Enemies/Slime")
        Test_SetTypeCombatProperty("Set Difficulty", 7)
        Test_SetTypeCombatProperty("Add Enemy", 3)
    )")) << mLua.LastError();
    // The pointer is a global and outlives the test, while the battle belongs to the fixture, so
    // it is cleared as soon as the script has run.
    gxScriptTarget = nullptr;
    EXPECT_EQ(mCombat->GetAttackPool()->GetListSize(), 3);
    EXPECT_EQ(mCombat->GetDefendPool()->GetListSize(), 1);
    EXPECT_STREQ(mCombat->GetDefendPool()->GetNameOfElementBySlot(0), "ant");
    ASSERT_EQ(mCombat->GetEnemyList()->GetListSize(), 1);
    EXPECT_EQ(mCombat->GetEnemy(0)->mHP, 12);
    EXPECT_EQ(mCombat->GetEnemy(0)->mAttack, 4);
    EXPECT_EQ(mCombat->GetEnemy(0)->mDefence, 2);
    EXPECT_NE(mCombat->GetEnemy(0)->rImage, nullptr);
    EXPECT_EQ(mCombat->GetDifficulty(), 2);
}

// ---------------------------------------------------------------- words offered

TEST_F(Typing, OfferedWordsNeverShareAFirstLetter)
{
    // Ten words but only six first letters, c, d, e, f, g and h, with c three times and d and e
    // twice. A draw that ignored first letters would often clash, yet five words can always be
    // found.
    const std::vector<const char*> pool = {"cat", "cow", "cub", "dog", "dab", "eel", "emu", "fox", "gnu", "hen"};
    for(const char* w : pool) mCombat->RegisterAttackWord(w);
    // Many seeds are tried because one lucky draw could hide a clash. Each call replaces the words
    // of the call before, as the size stays at five rather than growing.
    for(int seed = 1; seed <= 60; seed++)
    {
        srand(seed);
        ASSERT_TRUE(mCombat->SelectCombatWordsFromList(mCombat->GetAttackPool()));
        std::vector<std::string> offered = Offered();
        EXPECT_EQ(offered.size(), 5u) << seed;
        std::set<char> firsts;
        for(const std::string& w : offered) firsts.insert(w[0]);
        // The set drops repeats, so equal sizes mean that no two words start alike. That matters
        // because the first letter typed is what selects a word.
        EXPECT_EQ(firsts.size(), offered.size()) << seed;
    }
}

TEST_F(Typing, PoolsWithFewFirstLettersOrFewWords)
{
    // Three distinct first letters give three words.
    for(const char* w : {"cat", "cow", "cub", "dog", "dab", "eel", "emu", "elk"}) mCombat->RegisterAttackWord(w);
    ASSERT_TRUE(mCombat->SelectCombatWordsFromList(mCombat->GetAttackPool()));
    EXPECT_EQ(Offered().size(), 3u);

    // A pool of four (or an empty word among five) changes nothing.
    std::vector<std::string> before = Offered();
    for(const char* w : {"ant", "bee", "cod", "doe", ""}) mCombat->RegisterDefendWord(w);
    // The empty string is not registered, so five calls leave four words, one short of what a
    // selection needs.
    EXPECT_EQ(mCombat->GetDefendPool()->GetListSize(), 4);
    EXPECT_FALSE(mCombat->SelectCombatWordsFromList(mCombat->GetDefendPool()));
    EXPECT_FALSE(mCombat->SelectCombatWordsFromList(nullptr));
    // A failed selection leaves the earlier three words on offer when it is called directly like
    // this. Clearing old words is done where a turn begins, as ATooSmallPoolOffersNoStaleWords
    // checks.
    EXPECT_EQ(Offered(), before);
}

// ---------------------------------------------------------------- the turn's clock

TEST_F(Typing, TheClockAtEachDifficulty)
{
    // Difficulty 0 gives 330 ticks and the other two 210. At 0 and 1 the clock waits for the first
    // correct letter, while at 2 it runs as soon as input opens.
    struct Case
    {
        int difficulty;
        int limit;
        bool runsFromTheStart;
    } cases[] = {{0, 330, false}, {1, 210, false}, {2, 210, true}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        StartBattle(c.difficulty, kAttack, kDefend);
        mCombat->RegisterEnemy(50, 1, 1, kEnemyImage);
        mCombat->BeginPlayerAttackTurn();
        EXPECT_EQ(mCombat->GetTimeLimit(), c.limit);
        RunToInput();
        Ticks(20);
        EXPECT_EQ(mCombat->IsTimerRunning(), c.runsFromTheStart);
        EXPECT_EQ(mCombat->GetElapsedTicks(), c.runsFromTheStart ? 20 : 0);
        // Input ticks count from the moment typing is possible, whether or not the clock is
        // running, so they reach 20 at every difficulty.
        EXPECT_EQ(mCombat->GetInputTicks(), 20);

        // A letter that starts no offered word leaves the clock alone.
        std::set<char> firsts;
        for(const std::string& w : Offered()) firsts.insert(w[0]);
        // Walks down from z until it meets a letter that starts no offered word. With this pool z
        // itself will do.
        char stray = 'z';
        while(firsts.count(stray)) stray--;
        Tick(stray);
        EXPECT_EQ(mCombat->GetSelectedWord(), -1);
        EXPECT_EQ(mCombat->IsTimerRunning(), c.runsFromTheStart);

        // The first correct letter starts it.
        std::string word = Offered()[2];
        Tick(word[0]);
        EXPECT_TRUE(mCombat->IsTimerRunning());
        EXPECT_EQ(mCombat->GetSelectedWord(), 2);
        EXPECT_EQ(mCombat->GetLettersTyped(), 1);
        // Read back rather than assumed, because at difficulty 2 the clock has been running since
        // input opened and is already past 20 here.
        int startedAt = mCombat->GetElapsedTicks();

        // The turn ends exactly when the clock reaches the limit.
        int ticks = 0;
        while(!mCombat->IsInResults() && ticks < 1000)
        {
            Tick();
            ticks++;
        }
        EXPECT_EQ(mCombat->GetElapsedTicks(), c.limit);
        // One tick of play is one tick on the clock, and the results open on the very tick that
        // reaches the limit, neither before nor after it.
        EXPECT_EQ(startedAt + ticks, c.limit);
        EXPECT_EQ(mCombat->GetResultsLength(), 140); // nothing was finished
    }
}

TEST_F(Typing, WordsTypedLetterByLetter)
{
    StartBattle(1, kAttack, kDefend);
    mCombat->RegisterEnemy(50, 1, 1, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    RunToInput();
    std::vector<std::string> offered = Offered();
    ASSERT_EQ(offered.size(), 5u);
    std::string word = offered[1];
    std::string other = offered[3];

    Tick(word[0]);
    EXPECT_EQ(mCombat->GetSelectedWord(), 1);
    EXPECT_EQ(CountSound("World|ButtonClick"), 1);
    // Wrong letters, the first letter of another word included, do nothing.
    Tick(other[0]);
    Tick(word[0] == 'q' ? 'r' : 'q');
    EXPECT_EQ(mCombat->GetSelectedWord(), 1);
    EXPECT_EQ(mCombat->GetLettersTyped(), 1);
    Tick(word[1]);
    EXPECT_EQ(mCombat->GetLettersTyped(), 2);
    // The letters before the last one click, and the letter that finishes the word plays the
    // strike sound.
    EXPECT_EQ(CountSound("World|ButtonClick"), 2);
    Tick(word[2]);
    EXPECT_EQ(CountSound("Combat|Impact_Strike"), 1);
    EXPECT_EQ(mCombat->GetSelectedWord(), -1);
    EXPECT_EQ(mCombat->GetLettersTyped(), 0);
    EXPECT_EQ(Completed(), std::vector<std::string>{word});
    // A finished word leaves the offer and the others keep their order, so every later slot moves
    // down by one. Code that holds a slot number across a finished word would point at the wrong
    // word.
    offered.erase(offered.begin() + 1);
    EXPECT_EQ(Offered(), offered);

    // Each correct letter flew from its word to the circle's centre.
    AmberLinkedList* flying = mCombat->GetFlyingLetters();
    ASSERT_EQ(flying->GetListSize(), 3);
    for(int i = 0; i < 3; i++)
    {
        FlyingLetterPack* letter = static_cast<FlyingLetterPack*>(flying->GetElementBySlot(i));
        EXPECT_EQ(letter->mLetter, word[i]);
        EXPECT_EQ(letter->mDuration, 30);
        EXPECT_FLOAT_EQ(letter->mEndX, TypingCombat::cxEnemyX);
        EXPECT_FLOAT_EQ(letter->mEndY, TypingCombat::cxSideY);
    }
    // The two wrong keys took a tick each, so after these 27 ticks the second letter was typed 28
    // ticks ago and the third 27. Both are still short of their 30.
    Ticks(27);
    EXPECT_EQ(flying->GetListSize(), 2); // the first letter, 30 ticks old, is gone
    Ticks(3);
    EXPECT_EQ(flying->GetListSize(), 0);
}

// Keys typed faster than the ticks all count, in order.
TEST_F(Typing, TwoKeysInOneTickBothCount)
{
    StartBattle(2, kAttack, kDefend);
    mCombat->RegisterEnemy(50, 1, 1, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    RunToInput();
    std::string word = Offered()[0];
    // Letter keys are numbered from 4 in alphabetical order, so 'c' is 6. This press and release
    // happen without a tick, and the press inside the next Tick is then handled in the same
    // update.
    mControls->InformOfPress(4 + (word[0] - 'a'), cxNotFromDevice, cxNotFromDevice);
    mControls->InformOfRelease(4 + (word[0] - 'a'), cxNotFromDevice, cxNotFromDevice);
    Tick(word[1]);
    EXPECT_EQ(mCombat->GetLettersTyped(), 2);
    EXPECT_EQ(mCombat->GetFlyingLetters()->GetListSize(), 2);
}

TEST_F(Typing, LetterPositionsFollowTheCircleAndTheFont)
{
    StartBattle(2, kAttack, kDefend);
    mCombat->RegisterEnemy(50, 1, 1, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    RunToInput();
    Ticks(20); // the circle is fully open after 15 ticks
    int n = static_cast<int>(Offered().size());
    for(int slot = 0; slot < n; slot++)
    {
        std::string word = Offered()[slot];
        // The words sit evenly around the circle: with five of them, each slot is 360 / 5 = 72
        // degrees, about 1.257 radians, past the one before. The circle's own rotation is added to
        // each.
        float angle = mCombat->GetCircleRotation() + slot * (360.0f / n * 0.017453f);
        // The angle gives the middle of the word, at a radius of 150, so half the word's width is
        // taken off to reach its left edge. Letter 2 then stands two letter widths further right.
        float left = TypingCombat::cxEnemyX + std::cos(angle) * 150.0f - word.size() * kLetterWidth * 0.5f;
        EXPECT_NEAR(mCombat->ComputeLetterX(slot, 0), left, 0.01f);
        EXPECT_NEAR(mCombat->ComputeLetterX(slot, 2), left + 2 * kLetterWidth, 0.01f);
        EXPECT_NEAR(mCombat->ComputeLetterY(slot, 1), TypingCombat::cxSideY + std::sin(angle) * 150.0f, 0.01f);
    }
    // Slots run from 0 to n - 1. One past the end and one before the start both answer 0 instead
    // of reading a word that is not there.
    EXPECT_EQ(mCombat->ComputeLetterX(n, 0), 0.0f);
    EXPECT_EQ(mCombat->ComputeLetterY(-1, 0), 0.0f);
}

// ---------------------------------------------------------------- the tally

// Runs one turn in which the given number of offered words is typed, and
// stops on the tick of the impact.
void TypeWordsAndRunToImpact(Typing& test, TypingCombat& combat, int words, std::vector<std::string>& typed,
                             const std::function<void(const std::string&)>& type, const std::function<void()>& tick)
{
    for(int i = 0; i < words; i++)
    {
        AmberLinkedList* offered = combat.GetOfferedWords();
        // Slot 0 is right on each pass, because finishing a word takes it out of the list and the
        // next one moves up. The name is copied before typing removes its entry.
        std::string word = offered->GetNameOfElementBySlot(0);
        type(word);
        typed.push_back(word);
    }
    (void)test;
    int guard = 0;
    while(!combat.IsInResults() && guard++ < 1000) tick();
    // Stops one tick short of the impact, which comes at 25n + 50: with two words the loop ends at
    // 99 and the hit lands at 100. Callers make that last Tick themselves, so they can see the hit
    // points before and after it.
    int n = static_cast<int>(typed.size());
    while(combat.GetResultsTimer() < 25 * n + 49 && guard++ < 2000) tick();
}

TEST_F(Typing, AttackTurnTally)
{
    struct Case
    {
        // Each three-letter word adds 60% and the hit is attack x bonus - defence, never below 1.
        // No words give 0 - 1, raised to 1, and 1 x 0.6 - 9 is raised to 1 as well. The text shows
        // the enemy's whole defence even when the hit is at that minimum.
        int words; // of three letters each
        int attack;
        int enemyDefence;
        int wantDamage;
        const char* wantBonus;
        const char* wantTotal;
    } cases[] = {
        {0, 5, 1, 1, "Attack Bonus: 0%", "Total: 1 (1 Defended)"},
        {1, 5, 1, 2, "Attack Bonus: 60%", "Total: 2 (1 Defended)"},    // 5 x 0.6 - 1
        {2, 5, 1, 5, "Attack Bonus: 120%", "Total: 5 (1 Defended)"},   // 5 x 1.2 - 1
        {3, 5, 4, 5, "Attack Bonus: 180%", "Total: 5 (4 Defended)"},   // 5 x 1.8 - 4
        {5, 7, 2, 19, "Attack Bonus: 300%", "Total: 19 (2 Defended)"}, // 7 x 3.0 - 2
        {1, 1, 9, 1, "Attack Bonus: 60%", "Total: 1 (9 Defended)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.words);
        StartBattle(2, kAttack, kDefend, 20, c.attack);
        mCombat->RegisterEnemy(100, 3, c.enemyDefence, kEnemyImage);
        mCombat->BeginPlayerAttackTurn();
        RunToInput();
        std::vector<std::string> typed;
        TypeWordsAndRunToImpact(
            *this, *mCombat, c.words, typed, [this](const std::string& w) { Type(w); }, [this] { Tick(); });
        int n = c.words;
        // Each word adds 25 ticks to the tally. The impact comes 50 ticks after the words and the
        // results end 90 ticks after that: for two words, at 100 and 190.
        EXPECT_EQ(mCombat->GetResultsLength(), 25 * n + 140);
        CombatEnemyPack* enemy = mCombat->GetEnemy(0);
        EXPECT_EQ(enemy->mHP, 100); // the tick before the impact
        // Typing and tallying make sounds too, so the list is emptied to leave only those of the
        // impact's own tick.
        gSounds.clear();
        Tick();
        EXPECT_EQ(mCombat->GetResultsTimer(), 25 * n + 50);
        EXPECT_EQ(CountSound("Combat|Impact_Pierce"), 1);
        EXPECT_EQ(enemy->mHP, 100 - c.wantDamage);
        EXPECT_EQ(enemy->mHitTimer, 30);
        EXPECT_EQ(mCombat->GetLastDamage(), c.wantDamage);
        EXPECT_STREQ(mCombat->GetBonusText(), c.wantBonus);
        EXPECT_STREQ(mCombat->GetTotalText(), c.wantTotal);
        // The results end and a defend turn begins.
        while(mCombat->IsInResults()) Tick();
        EXPECT_EQ(mCombat->GetResultsTimer(), 25 * n + 140);
        EXPECT_FALSE(mCombat->IsAttackTurn());
        EXPECT_EQ(mCombat->GetTurnLeadIn(), 0);
    }
}

// A script's attack or defence at the ends of an int: the hit holds the most
// an int holds, and so do the enemy's hit points. (The enemy dies of it, so
// each case is a battle of its own.)
class TypingStrike : public Typing, public ::testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(TypingStrike, AHitPastAnIntHoldsAsMuchAsAnIntHolds)
{
    const int attack = GetParam().first, defence = GetParam().second;
    StartBattle(2, kAttack, kDefend, 20, attack);
    mCombat->RegisterEnemy(INT_MAX, 3, defence, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    RunToInput();
    std::vector<std::string> typed;
    // Two words give 120%, which is what carries INT_MAX x 1.2 - 1 past the range. For the other
    // pair, 5 x 1.2 less INT_MIN is 6 + 2147483648, seven above the most an int holds.
    TypeWordsAndRunToImpact(
        *this, *mCombat, 2, typed, [this](const std::string& w) { Type(w); }, [this] { Tick(); });
    Tick();
    EXPECT_EQ(mCombat->GetLastDamage(), INT_MAX);
    // The enemy is still listed at 0 hit points, since it is only removed once its flash and its
    // death have run out.
    ASSERT_NE(mCombat->GetEnemy(0), nullptr);
    EXPECT_EQ(mCombat->GetEnemy(0)->mHP, 0);
    EXPECT_EQ(mCombat->GetTotalText(), "Total: 2147483647 (" + std::to_string(defence) + " Defended)");
}
INSTANTIATE_TEST_SUITE_P(EndsOfAnInt, TypingStrike,
                         ::testing::Values(std::make_pair(INT_MAX, 1), std::make_pair(5, INT_MIN)));

TEST_F(Typing, OneClickAsEachTalliedWordIsShown)
{
    StartBattle(2, kAttack, kDefend);
    mCombat->RegisterEnemy(100, 3, 1, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    RunToInput();
    Type(Offered()[0]);
    Type(Offered()[0]);
    RunToResults();
    // Typing plays the same click, so those sounds are dropped before the tally's are counted.
    gSounds.clear();
    std::vector<int> clicks;
    while(mCombat->IsInResults())
    {
        Tick();
        if(CountSound("World|ButtonClick") > static_cast<int>(clicks.size()))
            clicks.push_back(mCombat->GetResultsTimer());
    }
    // For two words the clicks stop before 25 x 2 + 15 = 65. The next tick to fit the pattern
    // would be 89, so there are just two.
    EXPECT_EQ(clicks, (std::vector<int>{39, 64})); // (t - 15) mod 25 = 24, before 25n + 15
}

TEST_F(Typing, DefendTurnTally)
{
    struct Case
    {
        int words; // of three letters each
        int wantTaken;
        const char* wantBonus;
        const char* wantTotal;
    } cases[] = {
        {0, 7, "Defense Bonus: 0%", "Taken: 7 (Defended 0)"},
        {1, 4, "Defense Bonus: 30%", "Taken: 4 (Defended 3)"},  // 7 x 0.7
        {2, 2, "Defense Bonus: 60%", "Taken: 2 (Defended 5)"},  // 7 x 0.4
        {3, 1, "Defense Bonus: 90%", "Taken: 1 (Defended 6)"},  // capped at 0.75: 7 x 0.25
        {5, 1, "Defense Bonus: 150%", "Taken: 1 (Defended 6)"}, // the text keeps growing
    };
    // All enemies strike together, here 4 + 3 = 7, and each word wards off 30% up to the cap.
    // Fractions are dropped from what gets through: 4.9 becomes 4, 2.8 becomes 2 and 1.75 becomes
    // 1. "Defended" is the rest of the 7.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.words);
        StartBattle(2, kAttack, kDefend);
        mCombat->RegisterEnemy(100, 4, 1, kEnemyImage);
        mCombat->RegisterEnemy(100, 3, 1, kEnemyImage);
        mCombat->BeginPlayerDefendTurn();
        RunToInput();
        // In a defend turn the circle stands on the player's side. In an attack turn it is at the
        // enemy.
        EXPECT_FLOAT_EQ(mCombat->GetCircleX(), TypingCombat::cxPlayerX);
        std::vector<std::string> typed;
        TypeWordsAndRunToImpact(
            *this, *mCombat, c.words, typed, [this](const std::string& w) { Type(w); }, [this] { Tick(); });
        EXPECT_EQ(mCombat->GetPlayerHP(), 20);
        Tick();
        EXPECT_EQ(mCombat->GetPlayerHP(), 20 - c.wantTaken);
        EXPECT_EQ(mCombat->GetHurtTimer(), 30);
        EXPECT_STREQ(mCombat->GetBonusText(), c.wantBonus);
        EXPECT_STREQ(mCombat->GetTotalText(), c.wantTotal);
        while(mCombat->IsInResults()) Tick();
        EXPECT_TRUE(mCombat->IsAttackTurn());
    }
}

// ---------------------------------------------------------------- ends

TEST_F(Typing, NoEnemyIsAVictoryAndNoHitPointsADefeat)
{
    struct Case
    {
        int hp;
        bool withEnemy;
        int wantPhase;
        const char* wantMusic;
    } cases[] = {{20, false, TYPING_PHASE_VICTORY, "music:CombatVictory"},
                 {0, true, TYPING_PHASE_DEFEAT, "music:DesolateShort"},
                 {-3, false, TYPING_PHASE_DEFEAT, "music:DesolateShort"},
                 {20, false, TYPING_PHASE_VICTORY, "music:CombatVictory"}}; // again: every battle plays it
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.wantMusic);
        gSounds.clear();
        StartBattle(1, kAttack, kDefend, c.hp);
        if(c.withEnemy) mCombat->RegisterEnemy(5, 1, 1, kEnemyImage);
        mCombat->BeginPlayerAttackTurn();
        // The ends are not judged during the turn's lead-in of 90 ticks. The next tick changes the
        // phase, and the one after that plays the music.
        Ticks(90);
        EXPECT_EQ(mCombat->GetPhase(), TYPING_PHASE_BATTLE);
        Tick();
        EXPECT_EQ(mCombat->GetPhase(), c.wantPhase);
        Tick();
        EXPECT_EQ(gSounds, std::vector<std::string>{c.wantMusic});
        // The end code appears 111 ticks after the phase changes: the tick of the music, these
        // 109, and one more. Its value is the phase's own, 2 for a victory and 3 for a defeat.
        Ticks(109);
        EXPECT_EQ(mCombat->GetCombatResolution(), 0);
        Tick();
        EXPECT_EQ(mCombat->GetCombatResolution(), c.wantPhase);
    }
}

TEST_F(Typing, AKilledEnemyFlashesDiesAndTheBattleIsWon)
{
    StartBattle(2, kAttack, kDefend, 17);
    mCombat->RegisterEnemy(2, 3, 0, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    RunToInput();
    std::vector<std::string> typed;
    TypeWordsAndRunToImpact(
        *this, *mCombat, 2, typed, [this](const std::string& w) { Type(w); }, [this] { Tick(); });
    Tick();
    // The hit sets the death timer to 40, but it does not move until the 30 ticks of the hit flash
    // are over, so the enemy leaves the list 70 ticks after the impact.
    ASSERT_EQ(mCombat->GetDeathTimer(), 40);
    gSounds.clear();
    // The hit flash runs out first; the death then counts down 40 ticks.
    Ticks(30);
    EXPECT_EQ(mCombat->GetDeathTimer(), 40);
    int resultsTimer = mCombat->GetResultsTimer();
    Ticks(2);
    EXPECT_EQ(mCombat->GetDeathTimer(), 38);
    EXPECT_EQ(CountSound("Combat|MonsterDie"), 0);
    // The sound belongs to the tick that takes the timer from 38 to 37, not to the hit itself.
    Tick();
    EXPECT_EQ(CountSound("Combat|MonsterDie"), 1);
    Ticks(36);
    EXPECT_EQ(mCombat->GetEnemyList()->GetListSize(), 1);
    Tick();
    EXPECT_EQ(mCombat->GetEnemyList()->GetListSize(), 0);
    EXPECT_EQ(mCombat->GetResultsTimer(), resultsTimer); // the results waited
    // With the list empty, the very next tick is a victory. The rest of the results is not played
    // out.
    Tick();
    EXPECT_EQ(mCombat->GetPhase(), TYPING_PHASE_VICTORY);
    Ticks(111);
    EXPECT_EQ(mCombat->GetCombatResolution(), 2);
    EXPECT_EQ(mCombat->GetPlayerHP(), 17);
}

TEST_F(Typing, AHeavyHitInADefendTurnIsADefeat)
{
    StartBattle(0, kAttack, kDefend, 5);
    mCombat->RegisterEnemy(30, 12, 1, kEnemyImage);
    mCombat->BeginPlayerDefendTurn();
    RunToInput();
    // Well past the 330 ticks that this difficulty allows, so only a clock that has not started
    // can explain that the turn is still open.
    Ticks(500);
    EXPECT_FALSE(mCombat->IsInResults()); // at difficulty 0 the clock waits for the first letter
    // One letter starts the clock but finishes no word, so nothing is warded off: 5 - 12 = -7. Hit
    // points may go below zero and are not held at 0.
    Tick(Offered()[0][0]);
    int guard = 0;
    while(mCombat->GetCombatResolution() == 0 && guard++ < 3000) Tick();
    EXPECT_EQ(mCombat->GetCombatResolution(), 3);
    EXPECT_EQ(mCombat->GetPlayerHP(), -7);
}

// Attacks whose sum is past an int (each a script's number) hit as hard as
// an int holds, and the hit points stay within an int.
TEST_F(Typing, AttacksPastAnIntHitAsHardAsAnIntHolds)
{
    StartBattle(0, kAttack, kDefend, 5);
    mCombat->RegisterEnemy(30, INT_MAX, 1, kEnemyImage);
    mCombat->RegisterEnemy(30, INT_MAX, 1, kEnemyImage);
    mCombat->BeginPlayerDefendTurn();
    RunToInput();
    Tick(Offered()[0][0]);
    int guard = 0;
    while(mCombat->GetCombatResolution() == 0 && guard++ < 3000) Tick();
    EXPECT_EQ(mCombat->GetCombatResolution(), 3);
    // The two attacks add up to INT_MAX instead of wrapping round, and 5 less that is -2147483642,
    // which still fits an int.
    EXPECT_EQ(mCombat->GetPlayerHP(), 5 - INT_MAX);
}

// A pool too small to offer words used to leave the clock stopped at the
// lower difficulties, so the battle never ended.
TEST_F(Typing, TurnsWithTooFewWordsStillEndAtEveryDifficulty)
{
    const std::vector<const char*> four = {"ant", "bee", "cod", "doe"};
    struct Case
    {
        // The pools are mixed so that the short one is met in both turns, in only one of them, or
        // is completely empty.
        int difficulty;
        std::vector<const char*> attack, defend;
    } cases[] = {{0, four, four}, {1, four, four},    {2, four, four},
                 {0, {}, {}},     {1, kAttack, four}, {0, four, kDefend}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        StartBattle(c.difficulty, c.attack, c.defend);
        mCombat->RegisterEnemy(2, 1, 5, kEnemyImage);
        mCombat->BeginPlayerAttackTurn();
        // Where words are offered, one letter starts the clock.
        int guard = 0;
        while(mCombat->GetCombatResolution() == 0 && guard++ < 6000)
        {
            // True only when typing is open, past the 90 ticks of lead-in, and the clock stands
            // still. One letter then starts it and the word is never finished, so the damage stays
            // at the minimum. With nothing on offer no key is sent, and the clock has to run by
            // itself.
            bool waiting = mCombat->GetTurnLeadIn() > 89 && !mCombat->IsInResults() && !mCombat->IsTimerRunning();
            Tick(waiting && !Offered().empty() ? Offered()[0][0] : 0);
        }
        // Two untyped attack turns deal the minimum 1 each; one defend turn between.
        EXPECT_EQ(mCombat->GetCombatResolution(), 2);
        EXPECT_EQ(mCombat->GetPlayerHP(), 19);
    }
}

TEST_F(Typing, ATooSmallPoolOffersNoStaleWords)
{
    const std::vector<const char*> four = {"ant", "bee", "cod", "doe"};
    StartBattle(1, kAttack, four);
    mCombat->RegisterEnemy(50, 1, 1, kEnemyImage);
    mCombat->BeginPlayerAttackTurn();
    RunToInput();
    Type(Offered()[0]);
    RunToResults();
    while(mCombat->IsInResults()) Tick();
    ASSERT_FALSE(mCombat->IsAttackTurn());
    // The attack turn left four words on offer and one completed. Both lists must be emptied when
    // the defend turn begins, even though its pool of four cannot refill them.
    EXPECT_TRUE(Offered().empty());
    EXPECT_TRUE(Completed().empty());
    // At difficulty 1 the clock usually waits for a letter, but with no words none could ever
    // come, so it starts by itself.
    EXPECT_TRUE(mCombat->IsTimerRunning());
}

// ---------------------------------------------------------------- the level's hold on the battle

// The battle interface the text level keeps its battles behind.
using LevelBattle = TextCombat;
using OtherBattle = quilltest::OtherTextBattle;
using Link = TypingCombatLink<LevelBattle>;
LevelBattle* gxLevelBattle = nullptr;
// Scripts reach the typing battle through the level's pointer. Unwrap answers null when the level
// holds another kind of battle, or none.
TypingCombat* LevelTypingBattle() { return Link::Unwrap(gxLevelBattle); }
const luabind::Family<TypingCombat> kLevelFamily("Test_LevelTypeCombatProperty", kTypingCombatScriptRows,
                                                 luabind::Fetched(&LevelTypingBattle));
int Hook_Test_LevelTypeCombatProperty(lua_State* L) { return kLevelFamily.Dispatch(L); }

TEST_F(Typing, TheLevelFightsABattleThroughItsOwnInterface)
{
    std::unique_ptr<LevelBattle> battle(new Link());
    OtherBattle other;
    EXPECT_EQ(Link::Unwrap(&other), nullptr);
    EXPECT_EQ(Link::Unwrap(nullptr), nullptr);
    TypingCombat* inside = Link::Unwrap(battle.get());
    ASSERT_NE(inside, nullptr);

    // As the level starts a typing battle: Initialize, its stats with the
    // fifth value 7, the script's properties, then Finalize.
    battle->Initialize();
    battle->SetPlayerStats(14, 20, 6, 2, 7, kPortrait);
    EXPECT_EQ(inside->GetPlayerHP(), 14);
    EXPECT_NE(inside->GetPortrait(), nullptr);
    gxLevelBattle = battle.get();
    lua_register(mLua.L(), "Test_LevelTypeCombatProperty", &Hook_Test_LevelTypeCombatProperty);
    ASSERT_TRUE(mLua.Run(R"(
        for _, w in ipairs({"cat", "dog", "eel", "fox", "gnu"}) do Test_LevelTypeCombatProperty("Add Word To Attack Pool", w) end
        for _, w in ipairs({"ant", "bee", "cod", "doe", "elk"}) do Test_LevelTypeCombatProperty("Add Word To Defend Pool", w) end
        Test_LevelTypeCombatProperty("Add Enemy", 3, 2, 0, "Root/Images/TxtAdv/Enemies/Slime")
        Test_LevelTypeCombatProperty("Set Difficulty", 2)
    )")) << mLua.LastError();
    gxLevelBattle = nullptr;
    // Finalize opens the fight: nothing here calls BeginPlayerAttackTurn, yet an attack turn is
    // under way with its five words drawn. It must follow the script, or the pools would still be
    // empty.
    battle->Finalize();
    EXPECT_TRUE(inside->IsAttackTurn());
    EXPECT_EQ(inside->GetOfferedWords()->GetListSize(), 5);

    // Ticks with typing until the result: two words (score 12) deal 7.
    int guard = 0;
    while(battle->GetCombatResolution() == 0 && guard++ < 3000)
    {
        bool typing =
            inside->GetPhase() == TYPING_PHASE_BATTLE && inside->GetTurnLeadIn() > 89 && !inside->IsInResults();
        char key = 0;
        // At most two words are typed. With none selected it begins slot 0, otherwise it goes on
        // with the selected word, and the count of letters typed is the index of the next one to
        // send.
        if(typing && inside->GetCompletedWords()->GetListSize() < 2 && inside->GetOfferedWords()->GetListSize() > 0)
        {
            const char* word = inside->GetOfferedWords()->GetNameOfElementBySlot(
                inside->GetSelectedWord() < 0 ? 0 : inside->GetSelectedWord());
            key = word[inside->GetLettersTyped()];
        }
        // The level's tick: the key event, then the battle's update.
        if(key) mControls->InformOfPress(4 + (key - 'a'), cxNotFromDevice, cxNotFromDevice);
        // The order matters: the press has to be in before the controls update, and the battle
        // reads them before PostUpdate. The release follows each tick, so every letter is a press
        // of its own, the double e in "eel" included.
        mControls->Update(1, 0);
        battle->Update();
        mControls->PostUpdate();
        if(key) mControls->InformOfRelease(4 + (key - 'a'), cxNotFromDevice, cxNotFromDevice);
    }
    EXPECT_EQ(battle->GetCombatResolution(), 2);
    // The enemy has 3 hit points and no defence and falls to the first hit, so no defend turn
    // takes place and the player's 14 are untouched.
    EXPECT_EQ(battle->GetPlayerHP(), 14);
}
}
