// The VL_ family building a first-person level from a script (rooms on the
// nodes of a node file), its answers to misuse, and story mode: console lines
// landing on the page wrapped to the full width, and pages turned through the
// keypress script until the last one closes it.
#include "ControlFixture.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "TestSupport.h"
#include "TestWidgets.h"
#include "ThreeDInterfaceImages.h"
#include "../rooms/RoomLevelWorld.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::ScopedStatic;
using quilltest::StderrCapture;

namespace
{
class VisualLevelScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roomtest::InstallRoomLevelWorld(mLua, mControls, "Visual Level Test Font");
        if(HasFatalFailure()) return;
        roomtest::UseEmptyTurnScript(mLua);
        // Story pages take the console's lines, which need the interface.
        viewtest::RegisterThreeDInterface();
        WriteNodeFile();
    }

    // Two nodes a hundred units apart, facing each other.
    void WriteNodeFile()
    {
        ZoneEditor nodes;
        const struct
        {
            const char* mName;
            uint32_t mID;
            float mY, mHeading;
            uint32_t mTo;
        } plan[] = {{"Den", 1, 0, 0, 2}, {"Yard", 2, 100, 180, 1}};
        for(const auto& p : plan)
        {
            auto* node = new ZoneNode();
            node->SetName(p.mName);
            node->SetUniqueID(p.mID);
            node->SetPosition(0, p.mY, 0);
            node->AddFacing(90, 0, p.mHeading);
            node->SetFacingConnection(0, p.mTo);
            nodes.AppendNode(node);
        }
        AmberAutoBuffer buffer;
        ASSERT_TRUE(nodes.WriteToBuffer(&buffer));
        std::ofstream out(mLua.Dir().File("Nodes.bin"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(buffer.GetRawData()), buffer.GetCursor());
    }

    // A whole level from one script, the player in the den.
    VisualLevel* BuildByScript()
    {
        const std::string script =
            "VL_BeginLevelConstruction()\n"
            "VL_SetProperty('Node Data Path', '" +
            mLua.Dir().File("Nodes.bin") +
            "')\n"
            "VL_SetProperty('load nodes now')\n"
            "VL_AddRoom('Den Room') VR_SetProperty('Position Node', 'Den') DL_PopActiveObject()\n"
            "VL_AddRoom('Yard Room') VR_SetProperty('Position Node', 'Yard') DL_PopActiveObject()\n"
            "VL_FinishConstruction()\n"
            "Actor_Spawn('Hero') Actor_SetProperty('CurrentRoom', 'Den Room')\n"
            "Actor_SetProperty('PlayerControlled', true) DL_PopActiveObject()\n";
        EXPECT_TRUE(mLua.Run(script)) << mLua.LastError();
        return VisualLevel::Fetch();
    }

    void PressAnyKey(VisualLevel* level)
    {
        mControls->InformOfPress(40, -1, -1);
        level->Update();
        mControls->PostUpdate();
    }

    LuaTestState mLua;
    ControlManager* mControls = nullptr;
    ScopedStatic<VisualLevel*> mConstruction{VisualLevel::xrConstructionLevel, nullptr};
    ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
    ScopedStatic<bool> mControlsEnabled{Actor::xAreControlsEnabled, false};
};

TEST_F(VisualLevelScripts, AScriptBuildsTheLevelAndTheFirstTickStandsOnThePlayersNode)
{
    VisualLevel* level = BuildByScript();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(VisualLevel::xrConstructionLevel, nullptr);
    EXPECT_NE(level->GetWADFile(), nullptr);
    ASSERT_EQ(level->GetRoomsTotal(), 2);
    EXPECT_EQ(level->GetRoomByNodeID(2), level->GetRoom("Yard Room"));
    EXPECT_EQ(level->GetRoom("Den Room")->GetConnection(0) != nullptr ||
                  level->GetRoom("Den Room")->GetConnection(1) != nullptr ||
                  level->GetRoom("Den Room")->GetConnection(2) != nullptr ||
                  level->GetRoom("Den Room")->GetConnection(3) != nullptr,
              true);
    EXPECT_TRUE(level->IsPlacementPending());
    level->Update();
    EXPECT_EQ(level->GetCurrentNodeID(), 1u);

    // The script's own Lua view of it.
    EXPECT_TRUE(mLua.Run("gTruncate = VL_ShouldTruncateSelfMenu()"));
    EXPECT_TRUE(mLua.Run("assert(gTruncate == true)")) << mLua.LastError();
    EXPECT_TRUE(mLua.Run("VL_FlagTeleport()"));
    EXPECT_TRUE(level->IsTeleporting());
}

TEST_F(VisualLevelScripts, FunctionsAnswerMisuseAndChangeNothing)
{
    auto noArgs = [](const std::string& f) { return f + ": Failed, invalid argument list. No Script.\n"; };
    auto wrongType = [](const std::string& f) {
        return f + ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    };
    auto unknown = [](const std::string& name, int args) {
        return "VL_SetProperty: Failed, cannot resolve " + name + " with " + std::to_string(args) +
               " args. No Script.\n";
    };
    enum Active
    {
        kNone,
        kVisual,
        kClassic,
    };
    const std::vector<quilltest::LuaCall> calls = {
        {kVisual, "VL_SetProperty()", noArgs("VL_SetProperty")},
        {kNone, "VL_SetProperty('Geometry Path', 'a.bin')", wrongType("VL_SetProperty")},
        {kClassic, "VL_SetProperty('Geometry Path', 'a.bin')", wrongType("VL_SetProperty")},
        {kVisual, "VL_SetProperty('Load Nodes Now', 1)", unknown("Load Nodes Now", 2)},
        {kVisual, "VL_SetProperty('Load Geometry Now', 1)", unknown("Load Geometry Now", 2)},
        {kVisual, "VL_SetProperty('Node Data Path')", unknown("Node Data Path", 1)},
        {kVisual, "VL_SetProperty('Reload Path', 'a', 'b')", unknown("Reload Path", 3)},
        {kVisual, "VL_SetProperty('Walk Speed', 2)", unknown("Walk Speed", 2)},
        {kVisual, "VL_SetProperty('Geometry Path', 'kept.bin')", ""},
        // A script pairs each VL_AddRoom with a pop, refused or not.
        {kVisual, "VL_AddRoom() DL_PopActiveObject()", noArgs("VL_AddRoom")},
        {kClassic, "VL_AddRoom('Den') DL_PopActiveObject()", wrongType("VL_AddRoom")},
        {kNone, "VL_AddRoom('Den') DL_PopActiveObject()", wrongType("VL_AddRoom")},
        {kVisual, "VL_AddSkybox()", noArgs("VL_AddSkybox")},
        {kClassic, "VL_AddSkybox('Sky%i')", wrongType("VL_AddSkybox")},
        {kVisual, "VL_ReplaceTexturesFromFile()", noArgs("VL_ReplaceTexturesFromFile")},
        {kNone, "VL_ReplaceTexturesFromFile('x.slf')", wrongType("VL_ReplaceTexturesFromFile")},
        {kVisual, "VL_ReplaceTexturesFromFile('no-such-archive.slf')", ""},
        // Without an active visual level these do nothing.
        {kNone, "VL_ActivateStoryDisplay() VL_FlagTeleport() VL_RebuildSelfMenu()", ""},
        {kNone, "assert(VL_ShouldTruncateSelfMenu() == false)", ""},
    };
    BrackenholdLevel classic;
    VisualLevel visual;
    for(const quilltest::LuaCall& call : calls)
    {
        RootObject* active = call.mActive == kVisual ? &visual : call.mActive == kClassic ? &classic : nullptr;
        DataLibrary::Fetch()->PushActiveEntity(active);
        StderrCapture each;
        EXPECT_TRUE(mLua.Run(call.mCall)) << call.mCall << ": " << mLua.LastError();
        EXPECT_EQ(each.Take(), call.mPrinted) << call.mCall;
        DataLibrary::Fetch()->PopActiveEntity();
    }
    EXPECT_EQ(visual.GetRoomsTotal() + visual.GetRoomsUnderConstruction(), 0);
    EXPECT_STREQ(visual.GetGeometryPath(), "kept.bin");
    EXPECT_EQ(MapManager::Fetch()->GetActiveLevel(), nullptr);
}

TEST_F(VisualLevelScripts, AMisusedCallStillPairsWithItsPop)
{
    // VL_AddRoom pushes before it checks, and VL_FinishConstruction pops
    // before it checks, so a script that pairs each with its pop (the
    // room's pop, the beginning's push) finds the active stack as it was.
    const std::string wrongType = ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    BrackenholdLevel classic;
    VisualLevel visual;
    BrackenholdLevel outer;
    DataLibrary* library = DataLibrary::Fetch();
    library->PushActiveEntity(&outer);
    const int depth = library->GetActiveStackSize();
    const struct
    {
        RootObject* mActive;
        const char* mCall;
        std::string mPrinted;
        bool mPopsTheActive; // the call is the pop of the entry pushed for it
    } cases[] = {
        {&visual, "VL_AddRoom() DL_PopActiveObject()", "VL_AddRoom: Failed, invalid argument list. No Script.\n",
         false},
        {&classic, "VL_AddRoom('Den') DL_PopActiveObject()", "VL_AddRoom" + wrongType, false},
        {nullptr, "VL_AddRoom('Den') DL_PopActiveObject()", "VL_AddRoom" + wrongType, false},
        {&visual, "VL_AddRoom('Den') DL_PopActiveObject()", "", false},
        {&classic, "VL_FinishConstruction()", "VL_FinishConstruction" + wrongType, true},
        {nullptr, "VL_FinishConstruction()", "VL_FinishConstruction" + wrongType, true},
    };
    for(const auto& c : cases)
    {
        VisualLevel::xrConstructionLevel = &visual;
        library->PushActiveEntity(c.mActive);
        StderrCapture each;
        EXPECT_TRUE(mLua.Run(c.mCall)) << c.mCall << ": " << mLua.LastError();
        EXPECT_EQ(each.Take(), c.mPrinted) << c.mCall;
        if(c.mPopsTheActive)
        {
            EXPECT_EQ(library->GetActiveObject(), static_cast<void*>(&outer)) << c.mCall;
            EXPECT_EQ(library->GetActiveStackSize(), depth) << c.mCall;
            EXPECT_EQ(VisualLevel::xrConstructionLevel, nullptr) << c.mCall << ": the construction is over";
        }
        else
        {
            EXPECT_EQ(library->GetActiveObject(), static_cast<void*>(c.mActive)) << c.mCall;
            EXPECT_EQ(library->GetActiveStackSize(), depth + 1) << c.mCall;
            library->PopActiveEntity();
        }
    }
    EXPECT_EQ(library->GetActiveObject(), static_cast<void*>(&outer));
    library->PopActiveEntity();
    // Only the one proper call added a room; no level was handed over.
    EXPECT_EQ(visual.GetRoomsTotal() + visual.GetRoomsUnderConstruction(), 1);
    EXPECT_EQ(MapManager::Fetch()->GetActiveLevel(), nullptr);
}

TEST_F(VisualLevelScripts, ALevelPoppedWithoutFinishingIsDroppedWhenTheNextOneBegins)
{
    // The first level is popped off the active stack unfinished: nothing can
    // reach it any more, so the next construction frees it and says so. One
    // still on the stack (under a room being built) is kept.
    const std::string dropped = "VL_BeginLevelConstruction:  A level begun before was never finished; it is dropped.\n";
    StderrCapture capture;
    ASSERT_TRUE(mLua.Run("VL_BeginLevelConstruction() DL_PopActiveObject()")) << mLua.LastError();
    ASSERT_TRUE(mLua.Run("VL_BeginLevelConstruction()")) << mLua.LastError();
    EXPECT_NE(capture.Take().find(dropped), std::string::npos);
    VisualLevel* second = VisualLevel::xrConstructionLevel;
    ASSERT_NE(second, nullptr);
    StderrCapture kept;
    ASSERT_TRUE(mLua.Run("VL_AddRoom('Den Room') VL_BeginLevelConstruction()")) << mLua.LastError();
    EXPECT_EQ(kept.Take().find(dropped), std::string::npos);
    // Back down the stack to the second level, which finishes and is handed over.
    ASSERT_TRUE(mLua.Run("DL_PopActiveObject() DL_PopActiveObject() VL_FinishConstruction()")) << mLua.LastError();
    EXPECT_EQ(VisualLevel::Fetch(), second);
    EXPECT_EQ(second->GetRoomsTotal() + second->GetRoomsUnderConstruction(), 1);
    // The third level left the stack with the room over it: the next
    // construction drops it (and leaves nothing behind for a later test).
    StderrCapture later;
    ASSERT_TRUE(mLua.Run("VL_BeginLevelConstruction() VL_FinishConstruction()")) << mLua.LastError();
    EXPECT_NE(later.Take().find(dropped), std::string::npos);
}

TEST_F(VisualLevelScripts, ALevelEndedAsARoomLevelStaysTheMapsLevelWhenTheNextOneBegins)
{
    // BL_EndLevelConstruction hands a first-person level over as well; the
    // next construction must not take it for an abandoned one and free it
    // under the map manager.
    const std::string dropped = "VL_BeginLevelConstruction:  A level begun before was never finished; it is dropped.\n";
    StderrCapture capture;
    ASSERT_TRUE(mLua.Run("VL_BeginLevelConstruction() BL_EndLevelConstruction()")) << mLua.LastError();
    VisualLevel* first = VisualLevel::Fetch();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VisualLevel::xrConstructionLevel, nullptr);
    ASSERT_TRUE(mLua.Run("VL_BeginLevelConstruction()")) << mLua.LastError();
    EXPECT_EQ(capture.Take().find(dropped), std::string::npos);
    EXPECT_EQ(MapManager::Fetch()->GetActiveLevel(), first);
    EXPECT_EQ(VisualLevel::Fetch(), first);
    // The second one finishes and replaces it.
    VisualLevel* second = VisualLevel::xrConstructionLevel;
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(mLua.Run("VL_FinishConstruction()")) << mLua.LastError();
    EXPECT_EQ(MapManager::Fetch()->GetActiveLevel(), second);
}

TEST_F(VisualLevelScripts, StoryPagesTakeTheConsoleAndTurnWithAnyKey)
{
    VisualLevel* level = BuildByScript();
    ASSERT_NE(level, nullptr);
    level->Update();
    // The next page is written by the keypress script, with its number.
    mLua.Dir().Write("Page.lua", "local n = LM_GetScriptArgument(0, 'N')\n"
                                 "BL_WriteToConsole('Page ' .. n, false)\n");
    const std::string page = mLua.Dir().File("Page.lua");
    ASSERT_TRUE(mLua.Run("VL_ActivateStoryDisplay()\n"
                         "BL_WriteToConsole('The door is shut.', false)\n"
                         "BL_SetWaitForKeypress('" +
                         page + "', 2)\n"))
        << mLua.LastError();
    ASSERT_TRUE(level->IsStoryModeActive());
    ASSERT_EQ(level->GetStoryLines().size(), 1u);
    EXPECT_EQ(level->GetStoryLines()[0].mText, "The door is shut.");
    const size_t consoleBefore = level->GetConsoleLines().size();

    // Lines wrap to the page's width (132 characters of this 10-pixel font),
    // not the console's.
    const std::string fits(132, 'a');
    level->AppendToConsole((fits).c_str());
    level->AppendToConsole(("word " + fits).c_str());
    ASSERT_EQ(level->GetStoryLines().size(), 4u);
    EXPECT_EQ(level->GetStoryLines()[1].mText, fits);
    EXPECT_EQ(level->GetStoryLines()[2].mText, "word ");
    EXPECT_EQ(level->GetStoryLines()[3].mText, fits);
    EXPECT_EQ(level->GetConsoleLines().size(), consoleBefore);

    // Ticks without a key change nothing; the player's node movement waits.
    for(int i = 0; i < 5; i++) level->Update();
    EXPECT_TRUE(level->IsStoryModeActive());
    EXPECT_EQ(level->GetStoryLines().size(), 4u);

    // A key: the page fades and the script writes the next one.
    PressAnyKey(level);
    EXPECT_TRUE(level->IsStoryModeActive());
    EXPECT_EQ(level->GetStoryFadeTimer(), 0);
    EXPECT_EQ(level->GetStoryFadingLines().size(), 4u);
    ASSERT_EQ(level->GetStoryLines().size(), 1u);
    EXPECT_EQ(level->GetStoryLines()[0].mText, "Page 2");

    // No script pending: the next key closes the page and the level waits.
    PressAnyKey(level);
    EXPECT_FALSE(level->IsStoryModeActive());
    EXPECT_FALSE(level->IsWaitingOnKeypress());
    EXPECT_FALSE(Actor::xAreControlsEnabled);
    level->AppendToConsole("Back in the console.");
    EXPECT_EQ(level->GetConsoleLines().front().mText, "Back in the console.");
}
}
