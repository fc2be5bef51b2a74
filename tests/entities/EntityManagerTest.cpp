#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Root/IResettable.h"
#include "Classes/World/ContextMenu/LuaContextOption.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "GetterTable.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "LuaTestState.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/Game/ResetManager.h"
#include "Player/PlayerPony.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::StderrCapture;

namespace
{
std::vector<std::string> xLog;

class LoggingEntity : public RootEntity
{
public:
    // With destructInUpdate set, the entity asks for its own removal from inside Update, while the
    // manager is still walking its list.
    explicit LoggingEntity(const char* name, bool destructInUpdate = false) : mDestruct(destructInUpdate)
    {
        SetName(name);
    }
    // The name can still be read here because the RootEntity part is destroyed only after this
    // body has run.
    ~LoggingEntity() override { xLog.push_back(std::string(GetName()) + " deleted"); }
    void Update() override
    {
        xLog.push_back(std::string(GetName()) + " update");
        if(mDestruct) SetSelfDestruct(true);
    }
    void PostUpdate() override { xLog.push_back(std::string(GetName()) + " post"); }
    void RespondToSelfDestruct() override { xLog.push_back(std::string(GetName()) + " responds"); }
    void HandleEndOfTurn() override { xLog.push_back(std::string(GetName()) + " end of turn"); }
    bool mDestruct;
};

// An actor that needs a number of ticks before it has handled its turn.
class SlowActor : public Actor
{
public:
    SlowActor(const char* name, int ticksNeeded) : mTicksNeeded(ticksNeeded) { SetName(name); }
    void HandleTurnUpdate() override
    {
        // Counts every request, even once no ticks are left, so a test can tell how often the
        // manager asked.
        mAsked++;
        if(mTicksNeeded > 0) mTicksNeeded--;
    }
    bool HasHandledTurn() override { return mTicksNeeded == 0; }
    // Refills the countdown for the next turn. With mTicksPerTurn at 0 the actor is ready at once
    // in every later turn.
    void HandleEndOfTurn() override { mTicksNeeded = mTicksPerTurn; }
    int mTicksNeeded;
    int mTicksPerTurn = 0;
    int mAsked = 0;
};

// RootEntity's destructor is virtual, so deleting through the base still runs ~LoggingEntity and
// leaves its "deleted" entry.
void DeleteEntity(void* p) { delete static_cast<RootEntity*>(p); }

class EntityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // xLog outlives the fixture, so entries from an earlier test, including any made during
        // its tear-down, must go before this one starts.
        xLog.clear();
        mLua.Installed().Make(&Global::mEntityManager)->BootSpecialLists();
    }
    EntityManager* Entities() { return EntityManager::Fetch(); }
    LuaTestState mLua;
};
}

TEST_F(EntityTest, ThePlayerIsPreservedByClearAll)
{
    ASSERT_NE(Entities()->GetPlayer(), nullptr);
    EXPECT_EQ(Entities()->GetEntity("Player"), Entities()->GetPlayer());
    EXPECT_EQ(PlayerPony::Fetch()->GetType(), 1001);
    auto* a = new LoggingEntity("A");
    Entities()->RegisterPointer("A", a, &DeleteEntity);
    EXPECT_EQ(Entities()->GetLastReggedID(), a->GetID());
    EXPECT_EQ(Entities()->GetEntityI(a->GetID()), a);
    // "Player" holds "la" in its middle and "A" does not, so the match is not limited to the start
    // of a name.
    EXPECT_EQ(Entities()->GetEntityPartialS("la"), Entities()->GetPlayer());
    Entities()->ClearAll();
    // The player writes nothing to xLog, so its survival has to be checked on the entity list
    // itself.
    EXPECT_EQ(xLog, std::vector<std::string>{"A deleted"});
    ASSERT_EQ(Entities()->GetEntityList()->GetListSize(), 1);
    EXPECT_STREQ(Entities()->GetEntityList()->GetNameOfElementBySlot(0), "Player");
}

TEST_F(EntityTest, UpdatePurgesSelfDestructingEntitiesInTheSamePass)
{
    Entities()->RegisterPointer("A", new LoggingEntity("A"), &DeleteEntity);
    Entities()->RegisterPointer("B", new LoggingEntity("B", true), &DeleteEntity);
    Entities()->RegisterPointer("C", new LoggingEntity("C"), &DeleteEntity);
    Entities()->Update();
    Entities()->PostUpdate();
    // B's removal waits until C has been updated, so the walk is not cut short. B responds before
    // it is deleted, and by PostUpdate it is gone, so it has no "post" entry.
    EXPECT_EQ(xLog, (std::vector<std::string>{"A update", "B update", "C update", "B responds", "B deleted", "A post",
                                              "C post"}));
    EXPECT_EQ(Entities()->GetEntity("B"), nullptr);

    // A borrowed entity is removed from the list but never deleted.
    LoggingEntity borrowed("D");
    // No delete function is given because the object lives on the stack. It must be removed before
    // the test returns, or the list would keep a pointer to a dead object.
    Entities()->RegisterPointer("D", &borrowed);
    Entities()->RemovePointer("D");
    EXPECT_EQ(Entities()->GetEntity("D"), nullptr);
}

TEST_F(EntityTest, TurnsNeedAControllerScriptAndWaitForEveryActor)
{
    auto* fast = new SlowActor("Fast", 0);
    auto* slow = new SlowActor("Slow", 3);
    Entities()->RegisterPointer("Fast", fast, &DeleteEntity);
    Entities()->RegisterPointer("Slow", slow, &DeleteEntity);
    // These five calls do not even ask the actors: Slow still needs its 3 ticks below, and Fast
    // ends with 3 requests, not 8.
    for(int i = 0; i < 5; i++) Entities()->UpdateTurns();
    EXPECT_EQ(Entities()->GetTurnCount(), 0); // no controller script

    mLua.Dir().Write("Turn.lua", "gTurns = (gTurns or 0) + 1\n");
    ASSERT_TRUE(mLua.Run("EM_SetTurnController('Turn.lua')"));
    // Slow's countdown goes 3, 2, 1 over these two calls, so the turn stays open with Slow as the
    // acting entity. The third call brings it to 0 and ends the turn.
    Entities()->UpdateTurns(); // slow needs 3 ticks
    Entities()->UpdateTurns();
    EXPECT_EQ(Entities()->GetTurnCount(), 0);
    EXPECT_EQ(Entities()->GetActingEntity(), slow);
    Entities()->UpdateTurns();
    EXPECT_EQ(Entities()->GetTurnCount(), 1);
    // The controller script ran once for the whole turn, not once for each of the three ticks.
    EXPECT_EQ(mLua.Number("gTurns"), 1);
    EXPECT_EQ(fast->mAsked, 3); // asked again every tick
    EXPECT_EQ(Actor::xInstruction, -1);
    ASSERT_TRUE(mLua.Run("assert(EM_GetTurnCount() == 1)"));
}

TEST_F(EntityTest, LastPlayerIsTheFirstPlayerControlledActor)
{
    // Npc is registered ahead of Hero, so taking simply the first actor in the list would give the
    // wrong answer.
    auto* npc = new SlowActor("Npc", 0);
    auto* hero = new SlowActor("Hero", 0);
    hero->SetPlayerControlled(true);
    Entities()->RegisterPointer("Npc", npc, &DeleteEntity);
    Entities()->RegisterPointer("Hero", hero, &DeleteEntity);
    EXPECT_EQ(Entities()->GetLastPlayerEntity(), hero);
    hero->SetSelfDestruct(true);
    // Hero is deleted in this call, so the pointer must not be used afterwards. Neither Npc nor
    // the player entity takes its place in the lookup.
    Entities()->Update();
    EXPECT_EQ(Entities()->GetLastPlayerEntity(), nullptr);
}

TEST_F(EntityTest, ScriptsPushEntitiesByEveryForm)
{
    auto* a = new LoggingEntity("Alpha");
    Entities()->RegisterPointer("Alpha", a, &DeleteEntity);
    // The same object now sits in two lists, with no delete function passed for this one.
    Entities()->RegisterSpecialObject("Particle List", "Spark", a);
    DataLibrary* library = DataLibrary::Fetch();
    struct Case
    {
        std::string call;
        void* expected;
    };
    const std::vector<Case> cases = {
        {"EM_PushEntity('Alpha')", a},
        {"EM_PushEntity('Nobody')", nullptr},
        {"EM_PushEntity('by id', " + std::to_string(a->GetID()) + ")", a},
        {"EM_PushEntity('SpecialList', 'Particle List', 'Spark')", a},
        {"EM_PushEntity('SpecialList', 'No List', 'Spark')", nullptr},
        {"EM_PushEntity('Acting Entity', 0)", nullptr},
    };
    for(const Case& c : cases)
    {
        ASSERT_TRUE(mLua.Run(c.call)) << mLua.LastError();
        EXPECT_EQ(library->GetActiveObject(), c.expected) << c.call;
        // A failed lookup makes the active object null, and each case pops its own push so that
        // the next one starts level.
        library->PopActiveEntity();
    }
    StderrCapture capture;
    // An unknown push type is reported on stderr but does not stop the script, so Run still
    // succeeds.
    ASSERT_TRUE(mLua.Run("EM_PushEntity('Sideways', 1)\nDL_PopActiveObject()"));
    EXPECT_NE(capture.Take().find("Error: EM unable to resolve push type Sideways.\n"), std::string::npos);
    ASSERT_TRUE(mLua.Run("assert(EM_Exists('Alpha'))\nassert(not EM_Exists('Beta'))\nassert(EM_Exists(0, " +
                         std::to_string(a->GetID()) + "))"))
        << mLua.LastError();

    // Script iteration visits every entity, the player first.
    ASSERT_TRUE(mLua.Run("gCount = 0\nEM_PushIterator()\nrepeat gCount = gCount + 1 until not EM_AutoIterate()"));
    // The body counts before it advances: the player makes 1, Alpha makes 2, and the next
    // EM_AutoIterate returns false. That last call also leaves no active object, so the script
    // needs no pop.
    EXPECT_EQ(mLua.Number("gCount"), 2);
    EXPECT_EQ(library->GetActiveObject(), nullptr);
    // Purging takes the entity out of the special list, which would otherwise hold a stale pointer
    // once the entity is deleted.
    Entities()->AutoPurge(a);
    EXPECT_EQ(Entities()->GetSpecialList("Particle List")->GetListSize(), 0);
}

TEST_F(EntityTest, FullGameResetClearsEntitiesThenRebuildsTheTitle)
{
    mLua.Installed().Make(&Global::mMapManager);
    mLua.Installed().Make(&Global::mResetManager);
    ResetManager* resets = ResetManager::Fetch();
    ASSERT_NE(resets->AllocateReset("Full Game Reset", 4), nullptr);
    resets->SetResetIndex("Full Game Reset", 0, Entities());
    resets->SetResetIndex("Full Game Reset", 1, MapManager::Fetch());
    // The entity manager is in the pack twice, on either side of the map manager, yet each counter
    // below rises by only one a round. Its two calls therefore do different work, and their order
    // matters.
    resets->SetResetIndex("Full Game Reset", 2, Entities());
    mLua.Dir().Write("Cleaner.lua", "gCleaned = (gCleaned or 0) + 1\n");
    mLua.Dir().Write("Data/Scripts/MainMenu/000 PopulateMainMenu.lua", "gTitles = (gTitles or 0) + 1\n");
    ASSERT_TRUE(mLua.Run("EM_SetCleanerScript('Cleaner.lua')"));
    // The second round shows that the pack can be issued again and that the manager begins its
    // sequence afresh.
    for(int round = 1; round <= 2; round++)
    {
        Entities()->RegisterPointer("A", new LoggingEntity("A"), &DeleteEntity);
        ResetManager::Fetch()->IssueReset("Full Game Reset");
        EXPECT_EQ(Entities()->GetEntity("A"), nullptr);
        EXPECT_EQ(mLua.Number("gCleaned"), round);
        EXPECT_EQ(mLua.Number("gTitles"), round);
    }
    // Any other reset only asks for a clear at the end of the tick.
    Entities()->Reset("Combat");
    EXPECT_TRUE(Entities()->mPendingClear);
}

// Any reset drops the player's control locks and press point; only "Full Game
// Reset" also forgets its context commands.
TEST_F(EntityTest, APlayerResetRenewsItsControlsAndKeepsCommandsButOnAFullReset)
{
    using Row = quilltest::GetterRow<PlayerPony>;
    // The closing flag is true for the rows whose values this test changes on the used player, and
    // false for the press point, which it leaves alone.
    const Row locked = {"locked", [](PlayerPony& p) { return quilltest::AnswerOf(p.AreControlsLocked()); }, true};
    const Row pressX = {"press x", [](PlayerPony& p) { return std::to_string(p.GetPressX()); }, false};
    const Row pressY = {"press y", [](PlayerPony& p) { return std::to_string(p.GetPressY()); }, false};
    const Row commands = {"commands",
                          [](PlayerPony& p) { return std::to_string(p.GetContextCommandList()->GetListSize()); }, true};
    struct Case
    {
        const char* pack;
        bool forgetsCommands;
    };
    for(const Case& c : {Case{"Room Reset", false}, Case{"Full Game Reset", true}})
    {
        SCOPED_TRACE(c.pack);
        PlayerPony fresh, used;
        // Two locks are added, so a reset that dropped just one would still read as locked.
        used.AddToLockList("Cutscene");
        used.AddToLockList("Dialogue");
        used.GetContextCommandList()->AddElementAsTail("Talk", new LuaContextOption(), &RootObject::DeleteThis);
        // Commands join the renewed or the kept rows by case. The conditional below yields a
        // reference to the chosen vector, so push_back changes that vector and not a copy.
        std::vector<Row> renewed = {locked, pressX, pressY}, kept;
        (c.forgetsCommands ? renewed : kept).push_back(commands);
        quilltest::ExpectResetRenews<PlayerPony>(renewed, kept, used, fresh, [&c](PlayerPony& p) { p.Reset(c.pack); });
    }
}
