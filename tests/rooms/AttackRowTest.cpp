// The actor's attack by id: the attacker's turn is spent whatever the id
// names, and only an actor other than itself is struck. Scripts have no
// setter that attacks: "Attack Target" is an unknown property and does nothing.
#include "LuaTestState.h"
#include "TestSupport.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Player/PlayerPony.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleLevel.h"

using quilltest::LuaTestState;
using quilltest::ScopedStatic;
using quilltest::StderrCapture;

namespace
{
// Fixture with a level of two rooms and three actors, built directly in C++ rather than by script.
// The level and actors are kept as raw pointers, since the managers receive them. ConsoleLevel
// stores what is printed, so the tests compare texts without laying out a pane.
class AttackRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both managers must exist before the rest of the setup, because the level is handed over
        // and the actors are registered through their Fetch() calls.
        mLua.Installed().Make(&Global::mEntityManager);
        mLua.Installed().Make(&Global::mMapManager);
        mLevel = new quilltest::ConsoleLevel();
        for(const char* name : {"Den", "Hall"})
        {
            auto* room = new BrackenholdRoom();
            room->SetName(name);
            mLevel->RegisterRoom(room);
        }
        mLevel->FinalizeRooms();
        MapManager::Fetch()->ReceiveLevel(mLevel);
        // Each actor has its own team, and all three start in Den, so Wren is there to see
        // whatever the Orc does to the Imp.
        mWren = Spawn("Wren", 1, true);
        mOrc = Spawn("Orc", 2);
        mImp = Spawn("Imp", 3);
    }

    Actor* Spawn(const char* name, int team, bool player = false)
    {
        auto* actor = new Actor();
        actor->SetName(name);
        actor->SetPlayerControl(player);
        actor->SetTeam(team);
        CombatStats stats;
        // The last value, 4, is the first number in the expected "(4 + 0 + " texts. Changing these
        // statistics means changing those strings too.
        stats.Set(20, 10, 5, 0, 2, 4);
        actor->SetCombatStatistics(stats);
        // The manager is given DeleteThis as the way to free the actor, so the fixture has no
        // deletes of its own.
        EntityManager::Fetch()->RegisterPointer(name, actor, &RootObject::DeleteThis);
        actor->SetRoom(mLevel->GetRoom("Den"));
        return actor;
    }
    // Runs the source with the actor active, then pops it; what it printed.
    std::string AsActive(Actor* actor, const std::string& source)
    {
        StderrCapture capture;
        DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(actor));
        // A failing script is an EXPECT and not a fatal stop, so the pop below is still reached
        // and the active entity does not stay on the stack for the next call.
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        DataLibrary::Fetch()->PopActiveEntity();
        return capture.Take();
    }
    std::string Id(Actor* actor) const { return std::to_string(actor->GetID()); }

    LuaTestState mLua;
    quilltest::ConsoleLevel* mLevel = nullptr;
    Actor* mWren = nullptr;
    Actor* mOrc = nullptr;
    Actor* mImp = nullptr;
    ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
    ScopedStatic<bool> mControls{Actor::xAreControlsEnabled, false};
};

TEST_F(AttackRow, AnAttackByIdSpendsTheTurnAndStrikesOnlyAnotherActor)
{
    // GetPlayer() may be null here. The id then falls back to 0.
    const uint32_t pony = EntityManager::Fetch()->GetPlayer() ? EntityManager::Fetch()->GetPlayer()->GetID() : 0;
    const struct
    {
        const char* mWhat;
        uint32_t mTarget;
        const char* mRollStart; // the first console line, or none
    } cases[] = {
        {"another actor", mImp->GetID(), "Orc attacks Imp! (4 + 0 + "},
        {"the player", mWren->GetID(), "Orc attacks you! (4 + 0 + "},
        {"itself", mOrc->GetID(), nullptr},
        {"an id no entity has", 987654u, nullptr},
        {"an entity that is no actor", pony, nullptr},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mLevel->mLines.clear();
        // The turn and xInstruction are put back before each case. Otherwise the handled turn and
        // the -2 checked below could be left over from the previous row.
        mOrc->HandleEndOfTurn();
        Actor::xInstruction = -1;
        StderrCapture capture;
        mOrc->AttackTarget(c.mTarget);
        EXPECT_EQ(capture.Take(), "");
        EXPECT_TRUE(mOrc->HasHandledTurn());
        // The instruction moves from -1 to -2 in each row, also where the target is the Orc itself
        // or an id without an entity.
        EXPECT_EQ(Actor::xInstruction, -2);
        if(c.mRollStart)
        {
            // This has to stop the test, since the next line reads element 0 of the list.
            ASSERT_FALSE(mLevel->mLines.empty());
            // rfind from position 0 returning 0 means "starts with". Only the opening is compared,
            // because the rest of the roll is not fixed by the table.
            EXPECT_EQ(mLevel->mLines[0].rfind(c.mRollStart, 0), 0u) << mLevel->mLines[0];
        }
        else EXPECT_TRUE(mLevel->mLines.empty());
    }
    // Out of the player's sight the same attack is silent.
    mLevel->mLines.clear();
    // Both fighters move while Wren stays in Den, so attacker and victim are still together but
    // the player is not with them.
    mOrc->SetRoom(mLevel->GetRoom("Hall"));
    mImp->SetRoom(mLevel->GetRoom("Hall"));
    mOrc->AttackTarget(mImp->GetID());
    EXPECT_TRUE(mLevel->mLines.empty());
}

TEST_F(AttackRow, NoSetterAttacks)
{
    const struct
    {
        // Null runs the call with no active entity at all. That row fails on the object's type,
        // before the property name matters.
        Actor* rActive;
        const char* mCall;
        const char* mPrinted;
    } cases[] = {
        {nullptr, "Actor_SetProperty('Attack Target', 1)", "Actor_SetProperty: Failed, rActiveObject was wrong type"},
        {mOrc, "Actor_SetProperty('Attack Target', ID)",
         "Actor_SetProperty: Failed, cannot resolve Attack Target with 2 args"},
        {mWren, "Actor_SetProperty('attack target', ID)",
         "Actor_SetProperty: Failed, cannot resolve attack target with 2 args"},
        {mOrc, "Actor_SetProperty('Attack Target')",
         "Actor_SetProperty: Failed, cannot resolve Attack Target with 1 args"},
        {mOrc, "Actor_SetProperty('Attack Target', 1, 2)",
         "Actor_SetProperty: Failed, cannot resolve Attack Target with 3 args"},
    };
    const int health = mImp->GetStatistics().mHealth;
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        mLevel->mLines.clear();
        // The fixture starts this switch at false. It is raised here so that a call which ended
        // the player's phase would show.
        Actor::xAreControlsEnabled = true;
        std::string call = c.mCall;
        const size_t id = call.find("ID");
        // ID in a row is a placeholder for the Imp's real id: with id 7, "'Attack Target', ID"
        // becomes "'Attack Target', 7". Rows without it run as written.
        if(id != std::string::npos) call.replace(id, 2, Id(mImp));
        std::string printed;
        if(c.rActive) printed = AsActive(c.rActive, call);
        else
        {
            StderrCapture capture;
            EXPECT_TRUE(mLua.Run(call)) << mLua.LastError();
            printed = capture.Take();
        }
        EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << printed;
        EXPECT_FALSE(mOrc->HasHandledTurn());
        EXPECT_FALSE(mWren->HasHandledTurn());
        EXPECT_EQ(Actor::xInstruction, -1);
        EXPECT_TRUE(Actor::xAreControlsEnabled) << "the player's command phase goes on";
        EXPECT_TRUE(mLevel->mLines.empty());
        EXPECT_EQ(mImp->GetStatistics().mHealth, health);
    }
}
}
