// Actor_SetProperty "Attack Target": the active actor attacks the actor with
// the given id and its turn is spent, whatever the id names; the player's
// command phase ends with her attack; misuse is reported, not acted on.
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
class AttackRow : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        stats.Set(20, 10, 5, 0, 2, 4);
        actor->SetCombatStatistics(stats);
        EntityManager::Fetch()->RegisterPointer(name, actor, &RootObject::DeleteThis);
        actor->SetRoom(mLevel->GetRoom("Den"));
        return actor;
    }
    // Runs the source with the actor active, then pops it; what it printed.
    std::string AsActive(Actor* actor, const std::string& source)
    {
        StderrCapture capture;
        DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(actor));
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

TEST_F(AttackRow, TheActiveActorAttacksTheActorWithThatIdAndSpendsItsTurn)
{
    const uint32_t pony = EntityManager::Fetch()->GetPlayer() ? EntityManager::Fetch()->GetPlayer()->GetID() : 0;
    const struct
    {
        const char* mWhat;
        std::string mTarget;
        const char* mRollStart; // the first console line, or none
    } cases[] = {
        {"another actor", Id(mImp), "Orc attacks Imp! (4 + 0 + "},
        {"the player", Id(mWren), "Orc attacks you! (4 + 0 + "},
        {"itself", Id(mOrc), nullptr},
        {"an id no entity has", "987654", nullptr},
        {"an entity that is no actor", std::to_string(pony), nullptr},
        {"a text for an id", "'Imp'", nullptr},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mWhat);
        mLevel->mLines.clear();
        mOrc->HandleEndOfTurn();
        Actor::xInstruction = -1;
        EXPECT_EQ(AsActive(mOrc, "Actor_SetProperty('Attack Target', " + c.mTarget + ")"), "");
        EXPECT_TRUE(mOrc->HasHandledTurn());
        EXPECT_EQ(Actor::xInstruction, -2);
        if(c.mRollStart)
        {
            ASSERT_FALSE(mLevel->mLines.empty());
            EXPECT_EQ(mLevel->mLines[0].rfind(c.mRollStart, 0), 0u) << mLevel->mLines[0];
        }
        else EXPECT_TRUE(mLevel->mLines.empty());
    }
    // Out of the player's sight the same attack is silent.
    mLevel->mLines.clear();
    mOrc->SetRoom(mLevel->GetRoom("Hall"));
    mImp->SetRoom(mLevel->GetRoom("Hall"));
    AsActive(mOrc, "Actor_SetProperty('Attack Target', " + Id(mImp) + ")");
    EXPECT_TRUE(mLevel->mLines.empty());
}

TEST_F(AttackRow, ThePlayersAttackEndsHerCommandPhase)
{
    Actor::xAreControlsEnabled = true;
    AsActive(mOrc, "Actor_SetProperty('Attack Target', " + Id(mImp) + ")");
    EXPECT_TRUE(Actor::xAreControlsEnabled) << "another actor's attack leaves her waiting";
    mLevel->mLines.clear();
    AsActive(mWren, "Actor_SetProperty('Attack Target', " + Id(mOrc) + ")");
    EXPECT_FALSE(Actor::xAreControlsEnabled);
    EXPECT_TRUE(mWren->HasHandledTurn());
    ASSERT_FALSE(mLevel->mLines.empty());
    EXPECT_EQ(mLevel->mLines[0].rfind("You attack Orc! (4 + 0 + ", 0), 0u) << mLevel->mLines[0];
}

TEST_F(AttackRow, MisuseIsReportedAndChangesNothing)
{
    const struct
    {
        Actor* rActive;
        const char* mCall;
        const char* mPrinted;
    } cases[] = {
        {nullptr, "Actor_SetProperty('Attack Target', 1)", "Actor_SetProperty: Failed, rActiveObject was wrong type"},
        {mOrc, "Actor_SetProperty('Attack Target')",
         "Actor_SetProperty: Failed, cannot resolve Attack Target with 1 args"},
        {mOrc, "Actor_SetProperty('Attack Target', 1, 2)",
         "Actor_SetProperty: Failed, cannot resolve Attack Target with 3 args"},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.mCall);
        mLevel->mLines.clear();
        std::string printed;
        if(c.rActive) printed = AsActive(c.rActive, c.mCall);
        else
        {
            StderrCapture capture;
            EXPECT_TRUE(mLua.Run(c.mCall)) << mLua.LastError();
            printed = capture.Take();
        }
        EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << printed;
        EXPECT_FALSE(mOrc->HasHandledTurn());
        EXPECT_EQ(Actor::xInstruction, -1);
        EXPECT_TRUE(mLevel->mLines.empty());
    }
}
}
