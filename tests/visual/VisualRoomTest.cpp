// Rooms of the first-person level: trails through auto-transitions (loops
// included), rooms tied to nodes by script, the exits and path tables they
// build inside a classic room level, the console words for actors coming and
// going, the radar's symbol count, and VR_SetProperty's answers to misuse.
#include "ControlFixture.h"
#include "LuaCallTable.h"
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

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using quilltest::LuaTestState;
using quilltest::ScopedStatic;
using quilltest::StderrCapture;

namespace
{
// One node: name, id, position, the nodes its facings lead to (0: a facing
// leading nowhere) and its auto-transitions {from, to}.
struct NodePlan
{
    std::string mName;
    uint32_t mID;
    float mX, mY, mZ;
    std::vector<uint32_t> mFacings;
    std::vector<std::pair<uint32_t, uint32_t>> mTransitions;
};

void AddNodes(ZoneEditor* editor, const std::vector<NodePlan>& plans)
{
    for(const NodePlan& plan : plans)
    {
        auto* node = new ZoneNode();
        node->SetName(plan.mName.c_str());
        node->SetUniqueID(plan.mID);
        node->SetPosition(plan.mX, plan.mY, plan.mZ);
        for(uint32_t to : plan.mFacings)
        {
            node->AddFacing(0, 0, static_cast<float>(node->GetFacingsTotal() * 90));
            node->SetFacingConnection(node->GetFacingsTotal() - 1, to);
        }
        for(const auto& [from, to] : plan.mTransitions) EXPECT_TRUE(node->AddAutoTransition(from, to)) << plan.mName;
        editor->AppendNode(node);
    }
}

// ---- Trails ------------------------------------------------------------------------------------
TEST(VisualRoomTrails, TrailsFollowAutoTransitionsAndLoopsAreCut)
{
    ZoneEditor nodes;
    AddNodes(&nodes, {
                         {"Five", 5, 0, 0, 0, {8, 2}, {{3, 8}, {1, 8}}},
                         {"Eight", 8, 0, 0, 0, {9}, {{5, 9}}},
                         {"Nine", 9, 0, 0, 0, {8}, {}},
                         {"Two", 2, 0, 0, 0, {5}, {}},
                         {"Three", 3, 0, 0, 0, {5}, {}},
                         {"One", 1, 0, 0, 0, {2, 5}, {}},
                         // A two-node loop: arriving at 20 from 21 sends you to 21 and back.
                         {"Twenty", 20, 0, 0, 0, {21}, {{21, 21}}},
                         {"TwentyOne", 21, 0, 0, 0, {20}, {{20, 20}}},
                         // A three-node ring.
                         {"Ring A", 30, 0, 0, 0, {31}, {{32, 31}}},
                         {"Ring B", 31, 0, 0, 0, {32}, {{30, 32}}},
                         {"Ring C", 32, 0, 0, 0, {30}, {{31, 30}}},
                         // A transition to a node that does not exist.
                         {"Dead End", 40, 0, 0, 0, {41}, {{3, 41}}},
                     });
    struct Case
    {
        uint32_t mFrom, mEntry, mEnd;
        bool mLoop;
    };
    const Case cases[] = {
        {3, 5, 9, false},                       // 5 sends arrivals from 3 on to 8, and 8 those from 5 on to 9
        {2, 5, 5, false},                       // no transition from 2: the walk ends at 5
        {9, 8, 8, false},   {1, 9, 9, false},   // a node without transitions
        {1, 77, 0, false},                      // no such node
        {3, 40, 0, false},                      // the trail runs into a missing node
        {0, 5, 5, false},   {21, 20, 20, true}, // 20 -> 21 -> 20 -> ...
        {20, 21, 21, true}, {32, 30, 30, true}, // 30 -> 31 -> 32 -> 30 -> ...
    };
    for(const Case& c : cases)
    {
        StderrCapture capture;
        EXPECT_EQ(VisualRoom::FollowIDTrail(c.mFrom, c.mEntry, &nodes), c.mEnd) << c.mFrom << " into " << c.mEntry;
        const std::string printed = capture.Take();
        if(c.mLoop)
            EXPECT_NE(printed.find("VisualRoom:FollowIDTrail - Error"), std::string::npos)
                << c.mFrom << " into " << c.mEntry;
        else EXPECT_EQ(printed, "") << c.mFrom << " into " << c.mEntry;
    }
    EXPECT_EQ(VisualRoom::FollowIDTrail(3, 5, static_cast<const ZoneEditor*>(nullptr)), 0u);
    EXPECT_EQ(VisualRoom::FollowIDTrail(3, 5, static_cast<const VisualLevel*>(nullptr)), 0u);

    // The first step towards a target is the facing whose trail ends there.
    struct Step
    {
        uint32_t mFrom, mTarget, mFirst;
    };
    const Step steps[] = {
        {1, 9, 5},            // One's facing to 5 carries on to 9 (5 takes arrivals from 1 to 8, 8 from 5 to 9)
        {1, 2, 2}, {1, 8, 0}, // nobody walking from 1 stops at 8
        {2, 5, 5},            // from 2, 5 is where the walk stops
        {0, 5, 0}, {2, 0, 0}, {77, 5, 0},
    };
    for(const Step& s : steps)
        EXPECT_EQ(VisualRoom::FindFirstID(s.mFrom, s.mTarget, &nodes), s.mFirst) << s.mFrom << " to " << s.mTarget;
}

// ---- Rooms in a level --------------------------------------------------------------------------
class VisualRooms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The console keeps lines once the level's panes and font are there.
        roomtest::InstallRoomLevelWorld(mLua, mFakeControls, "Visual Room Test Font");
        if(HasFatalFailure()) return;
        roomtest::UseEmptyTurnScript(mLua);
    }

    ZoneEditor* Nodes() { return mNodes.GetZoneEditor(); }

    // Makes a room active and runs the script on it.
    void OnRoom(VisualRoom* room, const std::string& script)
    {
        DataLibrary::Fetch()->PushActiveEntity(room);
        EXPECT_TRUE(mLua.Run(script)) << mLua.LastError();
        DataLibrary::Fetch()->PopActiveEntity();
    }

    // A classic room level whose rooms are visual rooms, each named and tied
    // to a node by its script, handed to the map manager.
    BrackenholdLevel* Build(const std::vector<std::pair<std::string, std::string>>& rooms)
    {
        EXPECT_TRUE(mLua.Run("BL_BeginLevelConstruction(0)"));
        auto* level = dynamic_cast<BrackenholdLevel*>(DataLibrary::Fetch()->GetActiveRootObject());
        EXPECT_NE(level, nullptr);
        if(!level) return nullptr;
        for(const auto& [name, node] : rooms)
        {
            auto* room = new VisualRoom();
            OnRoom(room, "BR_SetInternalName('" + name + "') VR_SetProperty('Position Node', '" + node + "')");
            level->RegisterRoom(room);
        }
        EXPECT_TRUE(mLua.Run("BL_FinalizeRooms() BL_EndLevelConstruction()")) << mLua.LastError();
        return BrackenholdLevel::Fetch();
    }

    VisualRoom* Room(const char* name)
    {
        BrackenholdLevel* level = BrackenholdLevel::Fetch();
        return level ? dynamic_cast<VisualRoom*>(level->GetRoom(name)) : nullptr;
    }

    Actor* Spawn(const std::string& name, const std::string& room, int team, bool player, int renderType = 0)
    {
        std::string source = "Actor_Spawn('" + name + "')\n";
        source += "Actor_SetProperty('CurrentRoom', '" + room + "')\n";
        source += "Actor_SetProperty('Team', " + std::to_string(team) + ")\n";
        source += std::string("Actor_SetProperty('PlayerControlled', ") + (player ? "true" : "false") + ")\n";
        source += "DL_PopActiveObject()\n";
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        auto* actor = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity(name.c_str()));
        if(actor) actor->SetRenderFlag(renderType);
        return actor;
    }

    // Every console line, oldest first.
    std::vector<std::string> Console()
    {
        std::vector<std::string> out;
        for(const ConsoleString& line : BrackenholdLevel::Fetch()->GetConsoleLines())
            out.insert(out.begin(), line.mText);
        return out;
    }

    LuaTestState mLua;
    ControlManager* mFakeControls = nullptr;
    VisualLevel mNodes;
    ScopedStatic<VisualLevel*> mConstruction{VisualLevel::xrConstructionLevel, &mNodes};
    ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
    ScopedStatic<bool> mControls{Actor::xAreControlsEnabled, false};
};

// A hall with a corridor node that carries walkers on to the yard, a cellar
// below the hall and a loft node no room is tied to:
//
//   Hall (1) --facing--> Corridor (2, no room) --transition--> Yard (3)
//   Hall (1) --facing--> Cellar (4), 50 units lower
//   Hall (1) --facing--> Loft (5, no room)
const std::vector<NodePlan> kHouse = {
    {"Hall", 1, 45, 20, 0, {0, 2, 4, 5}, {}}, {"Corridor", 2, 100, 0, 0, {1, 3}, {{1, 3}, {3, 1}}},
    {"Yard", 3, 200, 0, 0, {2}, {}},          {"Cellar", 4, 45, 20, -50, {1}, {}},
    {"Loft", 5, 45, 120, 0, {1}, {}},
};

TEST_F(VisualRooms, NodesGiveRoomsTheirGridPlaceExitsAndPaths)
{
    AddNodes(Nodes(), kHouse);
    Build({{"Great Hall", "hall"}, {"Yard", "Yard"}, {"Cellar", "Cellar"}});
    VisualRoom* hall = Room("Great Hall");
    VisualRoom* yard = Room("Yard");
    VisualRoom* cellar = Room("Cellar");
    ASSERT_TRUE(hall && yard && cellar);

    // (45, 20) times 0.3 is (13.5, -6): cut toward zero.
    EXPECT_EQ(hall->GetAssociatedNodeID(), 1u);
    EXPECT_EQ(hall->GetWorldX(), 13);
    EXPECT_EQ(hall->GetWorldY(), -6);
    EXPECT_EQ(hall->GetWorldZ(), 0);

    // The facing leading nowhere takes no slot; the corridor's slot holds
    // where the walk really ends; the loft has a node but no room.
    const uint32_t slots[kDirTotal] = {3, 4, 5, 0, 0, 0};
    const BrackenholdRoom* exits[kDirTotal] = {yard, cellar, nullptr, nullptr, nullptr, nullptr};
    for(int slot = 0; slot < kDirTotal; slot++)
    {
        EXPECT_EQ(hall->GetNodeConnection(slot), slots[slot]) << slot;
        EXPECT_EQ(hall->GetConnection(slot), exits[slot]) << slot;
    }
    EXPECT_EQ(yard->GetConnection(0), hall) << "the yard's facing to the corridor leads back to the hall";
    EXPECT_EQ(cellar->GetConnection(0), hall);

    struct Case
    {
        VisualRoom* mFrom;
        const char* mTo;
        std::vector<int> mSteps; // empty with mReached false: no path
        bool mReached;
    };
    const Case cases[] = {
        {hall, "Yard", {0}, true},      {hall, "Cellar", {1}, true}, {yard, "Cellar", {0, 1}, true},
        {cellar, "Yard", {0, 0}, true}, {yard, "Yard", {}, true},
    };
    for(const Case& c : cases)
    {
        PathInstructions* path = c.mFrom->GetPathTo(c.mTo);
        ASSERT_EQ(path != nullptr, c.mReached) << c.mFrom->GetName() << " to " << c.mTo;
        if(path) EXPECT_EQ(path->mSteps, c.mSteps) << c.mFrom->GetName() << " to " << c.mTo;
    }
    EXPECT_EQ(cellar->GetDistanceFromFirst(), 1);
    EXPECT_EQ(yard->GetDistanceFromFirst(), 1);

    // An actor walking by those steps arrives where the path said.
    Actor* walker = Spawn("Walker", "Cellar", 1, false);
    ASSERT_NE(walker, nullptr);
    for(int step : cellar->GetPathTo("Yard")->mSteps) walker->HandleInstruction(step + 1);
    EXPECT_EQ(walker->GetCurrentRoom(), yard);
}

TEST_F(VisualRooms, AnUnknownNodeLeavesTheRoomUnplacedAndUnconnected)
{
    AddNodes(Nodes(), kHouse);
    StderrCapture capture;
    Build({{"Hall", "Hall"}, {"Lost", "Attic"}});
    EXPECT_NE(capture.Take().find("VisualRoom:SetPositionByNode - Error, no node Attic.\n"), std::string::npos);
    VisualRoom* lost = Room("Lost");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->GetAssociatedNodeID(), 0u);
    for(int slot = 0; slot < kDirTotal; slot++) EXPECT_EQ(lost->GetConnection(slot), nullptr);
    EXPECT_EQ(Room("Hall")->GetPathTo("Lost"), nullptr);
    EXPECT_NE(Room("Hall")->GetPathTo("Hall"), nullptr);
}

TEST_F(VisualRooms, ALoopOfTransitionsBuildsTheLevelWithAnErrorLine)
{
    // Walking from A into B bounces between B and C for ever unless cut;
    // cut, the walk ends at C, where it found itself going round.
    AddNodes(Nodes(), {
                          {"A", 1, 0, 0, 0, {2}, {}},
                          {"B", 2, 10, 0, 0, {3, 1}, {{1, 3}, {3, 3}}},
                          {"C", 3, 20, 0, 0, {2}, {{2, 2}}},
                      });
    StderrCapture capture;
    Build({{"Room A", "A"}, {"Room B", "B"}, {"Room C", "C"}});
    EXPECT_NE(capture.Take().find("VisualRoom:FollowIDTrail - Error"), std::string::npos);
    EXPECT_EQ(Room("Room A")->GetConnection(0), Room("Room C"));
    ASSERT_NE(Room("Room A")->GetPathTo("Room C"), nullptr);
    EXPECT_EQ(Room("Room A")->GetPathTo("Room C")->mSteps, std::vector<int>{0});
}

// ---- Console words -----------------------------------------------------------------------------
TEST(VisualRoomWords, WordsComeFromWhereTheNodesLie)
{
    struct Case
    {
        float mX, mY, mZ; // of the other node; this one stands at (0, 0, 0)
        const char* mExit;
        const char* mEntry;
    };
    const Case
        cases
            [] =
                {
                    {0, 0, -40, "down", "below"}, // more than 32 lower
                    {0, 0, 40, "up", "above"},
                    {0, 0, -32, "east", "the east"},  // 32 is not more than 32: the compass decides (atan2 0 is east)
                    {0, 10, 0, "north", "the north"}, // atan2 90, shifted to 0
                    {-10, 0, 0, "west", "the west"},
                    {0, -10, 0, "south", "the south"},
                    {10, 0, 0, "east", "the east"},
                    {10, 10, 0, "north", "the north"}, // atan2 45, shifted to 315
                    {-10, -10, 0, "south", "the south"},
                    {10, -10, 0, "east", "the east"},
                    {0, 0, 0, "east", "the east"},
                    {-10, 10, 0, "west", "the west"}, // atan2 135, shifted to 45
                };
    ZoneNode here;
    for(const Case& c : cases)
    {
        ZoneNode there;
        there.SetPosition(c.mX, c.mY, c.mZ);
        EXPECT_STREQ(VisualRoom::ExitWord(&here, &there), c.mExit) << c.mX << "," << c.mY << "," << c.mZ;
        EXPECT_STREQ(VisualRoom::EntryWord(&here, &there), c.mEntry) << c.mX << "," << c.mY << "," << c.mZ;
    }
    EXPECT_EQ(VisualRoom::ExitWord(&here, nullptr), nullptr);
    EXPECT_EQ(VisualRoom::EntryWord(nullptr, &here), nullptr);
}

TEST_F(VisualRooms, ActorsComingAndGoingAreWordedFromTheNodes)
{
    AddNodes(Nodes(), kHouse);
    Build({{"Hall", "Hall"}, {"Yard", "Yard"}, {"Cellar", "Cellar"}});
    Spawn("Hero", "Hall", 1, true);
    Actor* rat = Spawn("Rat", "Hall", 1, false, 1);
    Actor* cat = Spawn("Cat", "Yard", 1, false);
    ASSERT_TRUE(rat && cat);

    rat->HandleInstruction(2); // slot 1: the cellar, 50 below
    cat->HandleInstruction(1); // the yard's slot 0 leads back to the hall, west of the yard
    const std::vector<std::string> lines = Console();
    auto has = [&](const std::string& text) {
        for(const std::string& line : lines)
            if(line.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Rat goes down.")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has("Cat arrives from the east.")) << ::testing::PrintToString(lines);
}

// ---- The radar ---------------------------------------------------------------------------------
TEST_F(VisualRooms, TheRadarCountsFiguresThePlayerCanSee)
{
    AddNodes(Nodes(), kHouse);
    Build({{"Hall", "Hall"}, {"Yard", "Yard"}, {"Cellar", "Cellar"}});
    Spawn("Hero", "Hall", 1, true);
    for(const char* name : {"A", "B", "C"}) Spawn(name, "Yard", 1, false, 0);
    Spawn("Tube", "Yard", 1, false, 2);
    Spawn("Below", "Cellar", 1, false, 0);
    Spawn("Also Below", "Cellar", 1, false, 1);
    EXPECT_EQ(Room("Yard")->CountRadarSymbols(), 3) << "three figures next to the player; the tube is no figure";
    EXPECT_EQ(Room("Hall")->CountRadarSymbols(), 1) << "the player himself";
    EXPECT_EQ(Room("Cellar")->CountRadarSymbols(), 2) << "the cellar is next to the hall too";
}

// ---- VR_SetProperty ----------------------------------------------------------------------------
TEST_F(VisualRooms, SetPropertyRowsAndMisuse)
{
    AddNodes(Nodes(), kHouse);
    VisualRoom room;
    StderrCapture capture;
    OnRoom(&room, "VR_SetProperty('Position', 12.9, -3.7)");
    EXPECT_EQ(capture.Take(), "");
    EXPECT_EQ(room.GetWorldX(), 12);
    EXPECT_EQ(room.GetWorldY(), -3);
    EXPECT_EQ(room.GetWorldZ(), 0);
    OnRoom(&room, "VR_SetProperty('position node', 'Yard')");
    EXPECT_EQ(room.GetAssociatedNodeID(), 3u);
    EXPECT_EQ(room.GetWorldX(), 60);

    const std::string noArgs = "VR_SetProperty: Failed, invalid argument list. No Script.\n";
    const std::string wrongType = "VR_SetProperty: Failed, rActiveObject was wrong type, or NULL. No Script\n";
    auto unknown = [](const std::string& name, int args) {
        return "VR_SetProperty: Failed, cannot resolve " + name + " with " + std::to_string(args) +
               " args. No Script.\n";
    };
    enum Active
    {
        kNone,
        kVisualRoom,
        kClassicRoom,
    };
    const std::vector<quilltest::LuaCall> calls = {
        {kVisualRoom, "VR_SetProperty()", noArgs},
        {kNone, "VR_SetProperty()", noArgs},
        {kNone, "VR_SetProperty('Position', 1, 2)", wrongType},
        {kClassicRoom, "VR_SetProperty('Position', 1, 2)", wrongType},
        {kClassicRoom, "VR_SetProperty('Static Dummy')", ""},
        {kNone, "VR_SetProperty('Static Dummy', 1, 2, 3)", ""},
        {kVisualRoom, "VR_SetProperty('Position', 1)", unknown("Position", 2)},
        {kVisualRoom, "VR_SetProperty('Position', 1, 2, 3)", unknown("Position", 4)},
        {kVisualRoom, "VR_SetProperty('Position Node')", unknown("Position Node", 1)},
        {kVisualRoom, "VR_SetProperty('Position Node', 'Hall', 1)", unknown("Position Node", 3)},
        {kVisualRoom, "VR_SetProperty('Height', 1)", unknown("Height", 2)},
        {kVisualRoom, "VR_SetProperty('Position Node', 'Nowhere')",
         "VisualRoom:SetPositionByNode - Error, no node Nowhere.\n"},
        {kVisualRoom, "VR_SetProperty('Position Node', nil)", ""},
        {kVisualRoom, "VR_SetProperty('Position', 'a', {})", ""},
    };
    BrackenholdRoom classic;
    VisualRoom target;
    for(const quilltest::LuaCall& call : calls)
    {
        RootObject* active = call.mActive == kVisualRoom ? &target : call.mActive == kClassicRoom ? &classic : nullptr;
        DataLibrary::Fetch()->PushActiveEntity(active);
        StderrCapture each;
        mLua.Run(call.mCall);
        EXPECT_EQ(each.Take(), call.mPrinted) << call.mCall;
        DataLibrary::Fetch()->PopActiveEntity();
    }
    // Wrong types read as 0: the room stands at the origin.
    EXPECT_EQ(target.GetWorldX(), 0);
    EXPECT_EQ(target.GetAssociatedNodeID(), 0u);

    // Without a level under construction a node name places nothing.
    VisualLevel::xrConstructionLevel = nullptr;
    VisualRoom unplaced;
    OnRoom(&unplaced, "VR_SetProperty('Position Node', 'Hall')");
    EXPECT_EQ(unplaced.GetAssociatedNodeID(), 0u);
}
} // namespace
