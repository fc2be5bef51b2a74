// A first-person level built from a small plan of zone nodes and rooms, made
// active, with the player spawned in a room: the fixture of the radar and
// billboard tests. Ticks are driven by the test; controls are fake.
#pragma once

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "TestSupport.h"
#include "TestWidgets.h"
#include "../rooms/RoomLevelWorld.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace viewtest
{
struct FacingPlan
{
    float mHeading;
    uint32_t mTo;
};
struct NodePlan
{
    std::string mName;
    uint32_t mID;
    float mX, mY, mZ;
    std::vector<FacingPlan> mFacings;
    // Auto-transitions (from, to); with mTeleport they jump.
    std::vector<std::pair<uint32_t, uint32_t>> mTransitions = {};
    bool mTeleport = false;
};
struct RoomPlan
{
    std::string mName;
    std::string mNode;
};

class ViewLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The console keeps lines and labels are measured once the panes and
        // the font are there.
        roomtest::InstallRoomLevelWorld(mLua, mControls, "View Test Font");
        if(HasFatalFailure()) return;
        roomtest::UseEmptyTurnScript(mLua);
    }

    // The planned level, active and finalised; the player (when asked for)
    // in the first room and, with place, the camera put on its node by a
    // first update.
    VisualLevel* Build(const std::vector<NodePlan>& nodes, const std::vector<RoomPlan>& rooms, bool withPlayer = true,
                       bool place = true)
    {
        auto* level = new VisualLevel();
        VisualLevel::xrConstructionLevel = level;
        for(const NodePlan& plan : nodes)
        {
            auto* node = new ZoneNode();
            node->SetName(plan.mName.c_str());
            node->SetUniqueID(plan.mID);
            node->SetPosition(plan.mX, plan.mY, plan.mZ);
            for(const FacingPlan& facing : plan.mFacings)
            {
                node->AddFacing(90, 0, facing.mHeading);
                node->SetFacingConnection(node->GetFacingsTotal() - 1, facing.mTo);
            }
            for(const auto& [from, to] : plan.mTransitions) node->AddAutoTransition(from, to);
            if(plan.mTeleport) node->ToggleTeleportCase();
            level->GetZoneEditor()->AppendNode(node);
        }
        for(const RoomPlan& plan : rooms)
        {
            auto* room = new VisualRoom();
            DataLibrary::Fetch()->PushActiveEntity(room);
            EXPECT_TRUE(mLua.Run("BR_SetInternalName('" + plan.mName + "') VR_SetProperty('Position Node', '" +
                                 plan.mNode + "')"))
                << mLua.LastError();
            DataLibrary::Fetch()->PopActiveEntity();
            level->RegisterRoom(room);
        }
        MapManager::Fetch()->ReceiveLevel(level);
        level->Finalize();
        VisualLevel::xrConstructionLevel = nullptr;
        if(withPlayer && !rooms.empty())
        {
            mPlayer = Spawn("Hero", rooms.front().mName, 0, true);
            if(place) level->Update();
        }
        return level;
    }

    Actor* Spawn(const std::string& name, const std::string& room, int team, bool player)
    {
        std::string source = "Actor_Spawn('" + name + "')\n";
        source += "Actor_SetProperty('CurrentRoom', '" + room + "')\n";
        source += "Actor_SetProperty('Team', " + std::to_string(team) + ")\n";
        source += std::string("Actor_SetProperty('PlayerControlled', ") + (player ? "true" : "false") + ")\n";
        source += "DL_PopActiveObject()\n";
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        return dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity(name.c_str()));
    }

    // The named control pressed for the first time (or released).
    void Press(const char* name, bool down)
    {
        if(ControlState* state = mControls->GetControlState(name)) state->mIsFirstPress = state->mIsDown = down;
    }
    void Hold(const char* name, bool down)
    {
        if(ControlState* state = mControls->GetControlState(name)) state->mIsDown = down;
    }
    // One logic tick of the level and the post-tick work, with the named
    // control pressed for the first time during it.
    void Tick(VisualLevel* level, const char* pressed = nullptr)
    {
        if(pressed) Press(pressed, true);
        Global::Shared()->mTickCounter++;
        level->Update();
        level->UpdateVisiblityTimers();
        if(pressed) Press(pressed, false);
    }
    // Ticks until the camera stops (at most the limit); the count of ticks run.
    int RunUntilStill(VisualLevel* level, int limit = 400)
    {
        int ticks = 0;
        while(level->IsMoving() && ticks < limit)
        {
            Tick(level);
            ticks++;
        }
        return ticks;
    }

    quilltest::LuaTestState mLua;
    ControlManager* mControls = nullptr;
    Actor* mPlayer = nullptr;
    quilltest::ScopedStatic<VisualLevel*> mConstruction{VisualLevel::xrConstructionLevel, nullptr};
    quilltest::ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
    quilltest::ScopedStatic<bool> mControlsEnabled{Actor::xAreControlsEnabled, false};
    quilltest::ScopedStatic<bool> mRing{VisualLevel::xRenderEntitiesInWorldRotation, true};
    quilltest::ScopedStatic<bool> mRadarTurns{VisualLevel::xRadarRotatesWithPlayer, true};
    quilltest::ScopedStatic<float> mRadarNotch{VisualLevel::xRadarRotateIncrement, 3.0f};
    quilltest::ScopedStatic<float> mZoom{BrackenholdLevel::xMapZoom, 1.5f};
    quilltest::ScopedStatic<float> mScale{VisualRoom::xDistanceScale, 0.2f};
    quilltest::ScopedStatic<float> mOffsetX{DisplayManager::xScaledOffsetX, 0.0f};
    quilltest::ScopedStatic<float> mOffsetY{DisplayManager::xScaledOffsetY, 0.0f};
};
}
