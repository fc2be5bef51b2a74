// A level or menu that a script it is running replaces or frees stays alive
// until that code returns, whoever held it: the map manager, a level that
// suspended it, or a menu stack. Each family's Lua rows replace a stand-in
// level from inside its own tick; the stand-in then touches its own fields,
// which the sanitizer build reports if it was freed under its feet.
#include "LuaTestState.h"
#include "Managers.h"

#include "Classes/Root/RootLevel.h"
#include "Classes/Root/RootObjectBusy.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/TextLevel/TextLevel.h"
#include "Global/Global.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Runs its script from its tick, then writes to itself.
class ScriptedLevel : public RootLevel
{
public:
    ScriptedLevel(quilltest::LuaTestState& lua, std::string script, std::vector<std::string>& events)
        : rLua(&lua), mScript(std::move(script)), rEvents(&events)
    {
    }
    ~ScriptedLevel() override { rEvents->push_back("freed"); }
    void Update() override
    {
        mRan = rLua->Run(mScript);
        mTicks++;
        rEvents->push_back(std::string("tick done, busy ") + (RootObjectBusy::IsBusy(this) ? "yes" : "no"));
    }
    bool mRan = false;

private:
    quilltest::LuaTestState* rLua;
    std::string mScript;
    std::vector<std::string>* rEvents;
    int mTicks = 0;
};

class ScriptedMenu : public FlexMenu
{
public:
    ScriptedMenu(quilltest::LuaTestState& lua, std::string script, std::vector<std::string>& events)
        : rLua(&lua), mScript(std::move(script)), rEvents(&events)
    {
    }
    ~ScriptedMenu() override { rEvents->push_back("freed"); }
    void Update() override
    {
        rLua->Run(mScript);
        mTicks++;
        rEvents->push_back("tick done");
    }

private:
    quilltest::LuaTestState* rLua;
    std::string mScript;
    std::vector<std::string>* rEvents;
    int mTicks = 0;
};

class LevelLifetime : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mMaps = mManagers.Make(&Global::mMapManager);
        mManagers.Make(&Global::mEntityManager);
    }
    void TearDown() override
    {
        mMaps->ReceiveLevel(nullptr);
        MemoryManager::DumpAllMemory();
    }
    // One tick, then what the map manager handed to deferred deletion.
    void Tick()
    {
        mMaps->Update();
        MemoryManager::DumpAllMemory();
    }

    quilltest::LuaTestState mLua;
    quilltest::Managers mManagers;
    MapManager* mMaps = nullptr;
};

TEST_F(LevelLifetime, ALevelReplacedFromItsOwnTickGoesWhenTheTickReturns)
{
    struct Case
    {
        const char* mFamily;
        const char* mScript;
    };
    const Case cases[] = {
        {"text level", "TL_Create()"},
        {"text level, held by a suspending level", "TL_CreateAndSuspend() TL_Create()"},
        {"text level, deep in a suspended chain", "for i = 1, 2000 do TL_CreateAndSuspend() end TL_Create()"},
        {"text level, back and replaced", "TL_CreateAndSuspend() TL_Unsuspend() TL_Create()"},
        {"text adventure title", "LVT_Create()"},
        {"sphere grid", "BSL_Create()"},
        {"sphere grid, held by a storing level", "BSL_CreateAndStore() BSL_Create()"},
        {"classic room level", "BL_BeginLevelConstruction('Manor') BL_EndLevelConstruction()"},
        {"first-person level", "VL_BeginLevelConstruction() VL_FinishConstruction()"},
        {"adventure level", "AL_Create()"},
        {"visual novel title", "VelvetchimeMenu_SetProperty('Activate')"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mFamily);
        std::vector<std::string> events;
        auto* level = new ScriptedLevel(mLua, c.mScript, events);
        mMaps->ReceiveLevel(level);
        Tick();
        ASSERT_EQ(events, (std::vector<std::string>{"tick done, busy yes", "freed"}))
            << "freed once, after its tick: " << c.mScript;
        EXPECT_NE(mMaps->GetActiveLevel(), nullptr);
        mMaps->ReceiveLevel(nullptr);
        MemoryManager::DumpAllMemory();
    }
}

TEST_F(LevelLifetime, ATextLevelReplacedFromItsOwnCommandFinishesTheCommand)
{
    // The command handler suspends the level running it and then replaces
    // the suspending one: the level whose command runs is freed afterwards.
    mLua.Dir().Write("Handler.lua", "TL_CreateAndSuspend() TL_Create() giHandled = 1");
    ASSERT_TRUE(mLua.Run("TL_Create() TL_SetProperty('String Handler Path', '" + mLua.Dir().File("Handler.lua") + "')"));
    auto* level = static_cast<TextLevel*>(mMaps->GetActiveLevel());
    ASSERT_NE(level, nullptr);
    level->RunCommand("look");
    EXPECT_EQ(mLua.Number("giHandled"), 1.0);
    EXPECT_NE(mMaps->GetActiveLevel(), level);
    EXPECT_FALSE(RootObjectBusy::IsBusy(level));
}

TEST_F(LevelLifetime, AMenuFreedDuringItsOwnUpdateGoesWhenTheUpdateReturns)
{
    // The top menu's update clears the stack under it (what a full reset
    // does): the others go at once and are not updated, the running one
    // goes when its update returns.
    std::vector<std::string> events;
    mMaps->PushMenuStack(new ScriptedMenu(mLua, "giUnder = 1", events));
    mMaps->PushMenuStack(new ScriptedMenu(mLua, "giUnder = 1", events));
    struct Clearer : public FlexMenu
    {
        MapManager* rMaps = nullptr;
        std::vector<std::string>* rEvents = nullptr;
        ~Clearer() override { rEvents->push_back("clearer freed"); }
        void Update() override
        {
            rMaps->Reset("Full Game Reset");
            rEvents->push_back(std::string("clearer done, busy ") + (RootObjectBusy::IsBusy(this) ? "yes" : "no"));
        }
    };
    auto* clearer = new Clearer();
    clearer->rMaps = mMaps;
    clearer->rEvents = &events;
    mMaps->PushMenuStack(clearer);
    mMaps->UpdateMenuStack(false);
    EXPECT_EQ(mMaps->GetMenuStackSize(), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"freed", "freed", "clearer done, busy yes", "clearer freed"}));
}
}
