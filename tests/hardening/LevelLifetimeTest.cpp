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
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/MemoryManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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
    ASSERT_TRUE(
        mLua.Run("TL_Create() TL_SetProperty('String Handler Path', '" + mLua.Dir().File("Handler.lua") + "')"));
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

namespace
{
TEST_F(LevelLifetime, ARoomLevelLeftUnfinishedIsDroppedWhenTheNextOneBegins)
{
    // A construction the script abandons can no longer be reached once it is
    // off the active stack: the next one frees it and says so, whether the
    // script popped it, ran it inside a pushed script, or failed in a
    // protected call. The sanitizer build also reports a leak without this.
    const std::string dropped = "BL_BeginLevelConstruction:  A level begun before was never finished; it is dropped.\n";
    mLua.Dir().Write("Builder.lua", "BL_BeginLevelConstruction(0)");
    const std::string builder = mLua.Dir().File("Builder.lua");
    const auto run = [this](std::string source) {
        return [this, source] { ASSERT_TRUE(mLua.Run(source)) << mLua.LastError(); };
    };
    struct Case
    {
        const char* mHow;
        std::function<void()> mAbandon;
    };
    const Case cases[] = {
        {"popped", run("BL_BeginLevelConstruction(0) DL_PopActiveObject()")},
        // As a text adventure's command handler runs: pushed, run and popped.
        {"inside a pushed script", [&] { LuaManager::Fetch()->PushExecPop(nullptr, builder.c_str()); }},
        {"failed in a protected call",
         run("DL_PushActiveEntity() pcall(function() BL_BeginLevelConstruction(0) error('stop') end) "
             "DL_PopActiveObject()")},
        {"many times over", run("for i = 1, 50 do BL_BeginLevelConstruction(0) DL_PopActiveObject() end")},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mHow);
        const int depth = DataLibrary::Fetch()->GetActiveStackSize();
        quilltest::StderrCapture capture;
        c.mAbandon();
        ASSERT_TRUE(mLua.Run("BL_BeginLevelConstruction(0) DL_PopActiveObject()")) << mLua.LastError();
        ASSERT_TRUE(mLua.Run("BL_BeginLevelConstruction(0) BL_EndLevelConstruction()")) << mLua.LastError();
        const std::string printed = capture.Take();
        size_t lines = 0;
        for(size_t at = printed.find(dropped); at != std::string::npos; at = printed.find(dropped, at + 1)) lines++;
        // Each abandoned level once (the loop's each when the next begins),
        // then the one popped before the last construction.
        EXPECT_EQ(lines, std::string(c.mHow) == "many times over" ? 51u : 2u) << printed;
        // An unbalanced script leaves entries of its own on the stack; none is a level.
        while(DataLibrary::Fetch()->GetActiveStackSize() > depth) DataLibrary::Fetch()->PopActiveEntity();
        DataLibrary::Fetch()->ClearActiveObject();
        ASSERT_NE(mMaps->GetActiveLevel(), nullptr);
        EXPECT_TRUE(mMaps->GetActiveLevel()->IsOfType(kTypeBrackenholdLevel));
    }
}

TEST_F(LevelLifetime, ARoomLevelStillBeingBuiltOrHandedOverIsKept)
{
    // One under a room being built is still on the stack, and the one handed
    // to the map manager is the map's: neither is taken for abandoned.
    const std::string dropped = "was never finished";
    quilltest::StderrCapture capture;
    ASSERT_TRUE(mLua.Run("BL_BeginLevelConstruction(0) BL_EndLevelConstruction()")) << mLua.LastError();
    RootLevel* handed = mMaps->GetActiveLevel();
    ASSERT_NE(handed, nullptr);
    ASSERT_TRUE(mLua.Run("BL_BeginLevelConstruction(0) DL_PushActiveEntity() BL_BeginLevelConstruction(0)"))
        << mLua.LastError();
    ASSERT_TRUE(mLua.Run("BL_EndLevelConstruction() DL_PopActiveObject() BL_EndLevelConstruction()"))
        << mLua.LastError();
    EXPECT_EQ(capture.Take().find(dropped), std::string::npos);
    EXPECT_NE(mMaps->GetActiveLevel(), nullptr);
    EXPECT_NE(mMaps->GetActiveLevel(), handed);
}
}

namespace
{
TEST_F(LevelLifetime, ABeginAsksAfterEveryWaitingLevelInOneReadOfTheStack)
{
    // Constructions begun and never popped all wait on the active stack,
    // and each further begin asks after every one of them: it reads each
    // stack entry at most once for all of them, not the stack once a level
    // (a script beginning n levels would cost n to the fourth). Popped, the
    // levels are dropped by the next begin, each with its line, as cheaply.
    DataLibrary* library = DataLibrary::Fetch();
    const int total = 300;
    for(const char* begin : {"BL_BeginLevelConstruction(0)", "VL_BeginLevelConstruction()"})
    {
        SCOPED_TRACE(begin);
        const std::string dropped = std::string(begin).substr(0, 25) + ":  A level begun before was never finished";
        const int depth = library->GetActiveStackSize();
        quilltest::StderrCapture waiting;
        ASSERT_TRUE(mLua.Run("for i = 1, " + std::to_string(total) + " do " + begin + " end")) << mLua.LastError();
        uint64_t before = library->GetActiveStackReads();
        ASSERT_TRUE(mLua.Run(begin)) << mLua.LastError();
        EXPECT_LE(library->GetActiveStackReads() - before, static_cast<uint64_t>(library->GetActiveStackSize()));
        EXPECT_EQ(waiting.Take().find(dropped), std::string::npos);

        while(library->GetActiveStackSize() > depth + 1) library->PopActiveEntity();
        quilltest::StderrCapture capture;
        before = library->GetActiveStackReads();
        ASSERT_TRUE(mLua.Run(std::string(begin) + " BL_EndLevelConstruction()")) << mLua.LastError();
        EXPECT_LE(library->GetActiveStackReads() - before, static_cast<uint64_t>(depth + 2));
        const std::string printed = capture.Take();
        size_t lines = 0;
        for(size_t at = printed.find(dropped); at != std::string::npos; at = printed.find(dropped, at + 1)) lines++;
        // All but the first, the active object again once the rest are popped.
        EXPECT_EQ(lines, static_cast<size_t>(total)) << printed.substr(0, 400);
        library->PopActiveEntity();
        ASSERT_TRUE(mLua.Run(std::string(begin) + " BL_EndLevelConstruction()")) << mLua.LastError();
        EXPECT_EQ(library->GetActiveStackSize(), depth);
    }
}
}
