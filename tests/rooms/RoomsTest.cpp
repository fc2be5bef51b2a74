// Room levels without a display: levels built by script with the BL_ and BR_
// functions, their exits and path tables, actors moving by instructions,
// their turns under the entity manager, pursuit along paths, rebuilt rooms,
// and what misuse of the room functions prints.
#include "ControlFixture.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Player/PlayerPony.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::ScopedStatic;
using quilltest::StderrCapture;

namespace
{
// One room as a room script builds it: exits as "N=Hall;E=Yard".
struct RoomPlan
{
    std::string mName;
    // North is towards smaller Y and a higher floor number is further up: Hall at (1, 1) lies
    // south of Yard at (1, 0), and Loft sits at the same X and Y as Hall, one floor up.
    int mX, mY, mFloor;
    // Pairs of a direction letter and a room name, parted by semicolons; an empty string gives a
    // room with no exits. A name may be one that no room has, which is how the tests ask for dead
    // exits.
    std::string mExits;
};

// Two floors, as the sample lays them out:
//
//   floor 0:  Gate - Yard - Well        floor 1:  Loft
//                     |                             |
//                    Hall (up: Loft)              Attic
//   Loft's down leads back to Hall; Attic has no way down (one-way ladder).
const std::vector<RoomPlan> kSixRooms = {
    {"Gate", 0, 0, 0, "E=Yard"},        {"Yard", 1, 0, 0, "W=Gate;E=Well;S=Hall"}, {"Well", 2, 0, 0, "W=Yard"},
    {"Hall", 1, 1, 0, "N=Yard;U=Loft"}, {"Loft", 1, 1, 1, "D=Hall;S=Attic"},       {"Attic", 1, 2, 1, "N=Loft"},
};

// Fixture for levels made the way a level script makes them. Build writes a Lua file for each
// plan, runs the construction calls and leaves the level where Room can look it up by name; Spawn
// then puts actors into those rooms, also by script. Build has to come before Spawn when an actor
// is to stand in a room, because the room is given by name.
class Rooms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLua.Installed().Make(&Global::mEntityManager);
        mLua.Installed().Make(&Global::mMapManager);
        // Counts finished rounds in a Lua global, so a test can tell that the turn control script
        // ran once for a round and not once for each actor or tick. The "or 0" lets the first run
        // work while the global is still nil.
        mLua.Dir().Write("Turn.lua", "giTurnsRun = (giTurnsRun or 0) + 1\n");
        EntityManager::Fetch()->SetTurnControlScript(mLua.Dir().File("Turn.lua").c_str());
    }

    // Turns a plan into the text of its room script. "E=Yard" becomes BR_AddConnection('E',
    // 'Yard'). Names land between single quotes in the Lua source, so a plan's name must not hold
    // a quote or a backslash.
    std::string RoomScript(const RoomPlan& plan)
    {
        std::ostringstream out;
        out << "BR_SetInternalName('" << plan.mName << "')\n";
        out << "BR_SetPosition(" << plan.mX << ", " << plan.mY << ", " << plan.mFloor << ")\n";
        std::istringstream exits(plan.mExits);
        std::string exit;
        // An empty exit list fails the first getline, so the script ends after the position. Every
        // pair needs its equals sign, as both halves are cut at that place.
        while(std::getline(exits, exit, ';'))
        {
            const size_t eq = exit.find('=');
            out << "BR_AddConnection('" << exit.substr(0, eq) << "', '" << exit.substr(eq + 1) << "')\n";
        }
        return out.str();
    }

    // Lua that adds each room through a room script of its own.
    std::string AddRooms(const std::vector<RoomPlan>& rooms)
    {
        std::string source;
        for(const RoomPlan& plan : rooms)
        {
            // The counter runs on through the whole test, so a second Build or a later AddRooms
            // writes new files instead of overwriting earlier ones: six rooms take Room0 to Room5,
            // and the next set starts at Room6.
            const std::string file = "Room" + std::to_string(mScripts++) + ".lua";
            mLua.Dir().Write(file, RoomScript(plan));
            source += "BL_AddRoom('" + mLua.Dir().File(file) + "')\n";
        }
        return source;
    }

    // A level built and handed to the map manager, as a level script does.
    BrackenholdLevel* Build(const std::vector<RoomPlan>& rooms)
    {
        // The order is fixed by what the calls work on: the rooms are added to the level that the
        // first call begins, finalising makes them the level's rooms, and the last call hands the
        // level over. Only after that does Fetch below find it.
        const std::string source =
            "BL_BeginLevelConstruction(0)\n" + AddRooms(rooms) + "BL_FinalizeRooms()\nBL_EndLevelConstruction()\n";
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        BrackenholdLevel* level = BrackenholdLevel::Fetch();
        EXPECT_NE(level, nullptr);
        return level;
    }

    // Gives null both when no level is in play and when the level has no such room, so a caller
    // that uses the result straight away must name a room it has built.
    BrackenholdRoom* Room(const char* name)
    {
        BrackenholdLevel* level = BrackenholdLevel::Fetch();
        return level ? level->GetRoom(name) : nullptr;
    }

    // An actor spawned by script in a room.
    Actor* Spawn(const std::string& name, const std::string& room, int team, bool player = false,
                 const std::string& ai = "")
    {
        // Spawning leaves the new actor as the active object, which the property calls below then
        // work on. The pop at the end takes it off again, so the next script does not start with a
        // leftover actor on the stack.
        std::string source = "Actor_Spawn('" + name + "')\n";
        source += "Actor_SetProperty('CurrentRoom', '" + room + "')\n";
        source += "Actor_SetProperty('Team', " + std::to_string(team) + ")\n";
        source += std::string("Actor_SetProperty('PlayerControlled', ") + (player ? "true" : "false") + ")\n";
        // Without a script the property is left untouched. The name is that of a file the test has
        // already written into the fixture's directory.
        if(!ai.empty()) source += "Actor_SetProperty('AIScript', '" + mLua.Dir().File(ai) + "')\n";
        source += "DL_PopActiveObject()\n";
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        return dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity(name.c_str()));
    }

    // Lets a test compare rooms as text. A null actor and an actor without a room both read as
    // "none", so a failed lookup shows up as a wrong name and not as a crash.
    static std::string RoomOf(Actor* actor)
    {
        BrackenholdRoom* room = actor ? actor->GetCurrentRoom() : nullptr;
        return room ? room->GetName() : "none";
    }

    LuaTestState mLua;
    // These actor values are static and so shared by all actors. -1 stands for no command given,
    // which must differ from 0, the code for skipping a turn.
    ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
    ScopedStatic<bool> mControls{Actor::xAreControlsEnabled, false};
    // Fixed here because the flight test counts on it: stamina 5 drops to 2, 3 drops to 0, and 2
    // is not enough.
    ScopedStatic<int> mFleeCost{Actor::xBaseFleeCost, 3};
    int mScripts = 0;
};

// ---- Exits -------------------------------------------------------------------------------------
TEST_F(Rooms, ExitsResolveByNameAndEachRoomNamesItsOwn)
{
    Build({
        {"Hub", 0, 0, 0, "N=north room;E=HUB;S=None;W=Nowhere;U=Upper"},
        {"North Room", 0, -1, 0, "S=none"},
        {"Upper", 0, 0, 1, "D=hub"},
        {"Upper", 5, 5, 1, "D=Hub"}, // a second room of that name is never reached
    });
    struct Case
    {
        const char* mRoom;
        int mDirection;
        const char* mExpected; // "" for no exit
    };
    const Case cases[] = {
        {"Hub", kDirNorth, "North Room"}, // names match without case
        {"Hub", kDirEast, ""},            // a room never leads to itself
        {"Hub", kDirSouth, ""},           // "None" is no exit
        {"Hub", kDirWest, ""},            // an unknown name is no exit
        {"Hub", kDirUp, "Upper"},
        {"Hub", kDirDown, ""},
        {"North Room", kDirSouth, ""}, // "none" in any case is no exit
        {"Upper", kDirDown, "Hub"},
    };
    for(const Case& c : cases)
    {
        BrackenholdRoom* to = Room(c.mRoom)->GetConnection(c.mDirection);
        // The std::string on the right makes this a comparison of the text; two plain character
        // pointers would be compared by address.
        EXPECT_EQ(to ? to->GetName() : "", std::string(c.mExpected)) << c.mRoom << " direction " << c.mDirection;
    }
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    // Slots count from zero in the order of the plans: Hub 0, North Room 1, the first Upper 2, its
    // namesake 3. Comparing pointers is what tells the two Uppers apart, since their names are
    // equal.
    EXPECT_EQ(Room("Hub")->GetConnection(kDirUp), level->GetRoomBySlot(2));

    // The words scripts ask with.
    const std::vector<std::pair<std::string, std::string>> words = {
        {"BR_HasConnection('North')", "North Room"}, {"BR_HasConnection('n')", "North Room"},
        {"BR_HasConnection('UP')", "Upper"},         {"BR_HasConnection('u')", "Upper"},
        {"BR_HasConnection('South')", "Null"},       {"BR_HasConnection('Sideways')", "Null"},
    };
    for(const auto& [call, expected] : words)
    {
        // BR_HasConnection asks the active room, hence the push before it and the pop after. A
        // missing exit and an unknown direction word both come back as the text "Null", not as
        // nil.
        ASSERT_TRUE(mLua.Run("BL_PushRoom('Hub') gsAnswer = " + call + " DL_PopActiveObject()")) << mLua.LastError();
        EXPECT_EQ(mLua.Text("gsAnswer"), expected) << call;
    }
}

TEST_F(Rooms, RoomScriptsSetNamePositionAndFloor)
{
    Build(kSixRooms);
    // The room is asked for as 'attic' though it was built as "Attic", so the lookup by name does
    // not mind the case. The three results are X, Y and floor, in the order BR_SetPosition takes
    // them.
    ASSERT_TRUE(mLua.Run("BL_PushRoom('attic') giX, giY, giZ = BR_GetPosition() DL_PopActiveObject()"));
    EXPECT_EQ(mLua.Number("giX"), 1);
    EXPECT_EQ(mLua.Number("giY"), 2);
    EXPECT_EQ(mLua.Number("giZ"), 1);
    EXPECT_EQ(BrackenholdLevel::Fetch()->GetRoomsTotal(), 6);
    // Finalising has moved all six rooms out of the construction list; anything left there would
    // be a room that was added but never became part of the level.
    EXPECT_EQ(BrackenholdLevel::Fetch()->GetRoomsUnderConstruction(), 0);
}

// ---- Paths -------------------------------------------------------------------------------------
TEST_F(Rooms, PathTablesHoldTheShortestRunOfExits)
{
    Build(kSixRooms);
    struct Case
    {
        const char* mFrom;
        const char* mTo;
        int mLength;       // -1: unreachable
        const char* mNext; // what BR_GetNextPathTo answers
    };
    // Gate to Attic is the longest run: Yard, Hall, Loft, Attic, four steps. The way back is also
    // four, although Attic itself has no way down, because it leaves north to Loft and goes down
    // from there.
    const Case cases[] = {
        {"Gate", "Gate", 0, "Null"},    {"Gate", "Yard", 1, "Yard"},  {"Gate", "Well", 2, "Yard"},
        {"Gate", "Hall", 2, "Yard"},    {"Gate", "Loft", 3, "Yard"},  {"Gate", "Attic", 4, "Yard"},
        {"Attic", "Loft", 1, "Loft"},   {"Attic", "Gate", 4, "Loft"}, {"Loft", "Well", 3, "Hall"},
        {"Well", "Attic", 4, "Yard"},   {"Gate", "gate", -1, "Null"}, // target names are compared with their case
        {"Gate", "Cellar", -1, "Null"},
    };
    for(const Case& c : cases)
    {
        PathInstructions* path = Room(c.mFrom)->GetPathTo(c.mTo);
        // A missing path is a null pointer, written here as -1 to keep it apart from the length 0
        // of a room's path to itself.
        EXPECT_EQ(path ? path->mBestLength : -1, c.mLength) << c.mFrom << " to " << c.mTo;
        if(path) EXPECT_EQ(path->GetStepCount(), c.mLength);
        ASSERT_TRUE(mLua.Run(std::string("BL_PushRoom('") + c.mFrom + "') gsNext = BR_GetNextPathTo('" + c.mTo +
                             "') DL_PopActiveObject()"));
        // Scripts cannot tell the two cases apart by this call: being there already (Gate to Gate)
        // and having no path (Gate to Cellar) both answer "Null".
        EXPECT_EQ(mLua.Text("gsNext"), c.mNext) << c.mFrom << " to " << c.mTo;
    }
    // The steps themselves, and a one-way exit: Attic reaches Hall through Loft's down exit.
    EXPECT_EQ(Room("Gate")->GetPathTo("Attic")->mSteps, (std::vector<int>{kDirEast, kDirSouth, kDirUp, kDirSouth}));
    EXPECT_EQ(Room("Attic")->GetPathTo("Hall")->mSteps, (std::vector<int>{kDirNorth, kDirDown}));
}

TEST_F(Rooms, UnreachableRoomsAndTiesFollowExitOrder)
{
    // A square A-B / C-D: A reaches D east-then-south and south-then-east;
    // the east route comes first. Island has no exits at all, and Pit is
    // entered only from A (A names it, Pit names nothing).
    Build({
        {"A", 0, 0, 0, "E=B;S=C;D=Pit"},
        {"B", 1, 0, 0, "W=A;S=D"},
        {"C", 0, 1, 0, "N=A;E=D"},
        {"D", 1, 1, 0, "N=B;W=C"},
        {"Island", 5, 5, 0, ""},
        {"Pit", 0, 0, -1, ""},
    });
    // Both routes take two steps, so the order of directions decides: east through B is tried
    // before south through C. From D the same rule picks north through B over west through C.
    EXPECT_EQ(Room("A")->GetPathTo("D")->mSteps, (std::vector<int>{kDirEast, kDirSouth}));
    EXPECT_EQ(Room("D")->GetPathTo("A")->mSteps, (std::vector<int>{kDirNorth, kDirWest}));
    // No route means no path record at all, not one with zero steps; callers have to check for
    // null before reading a length.
    EXPECT_EQ(Room("A")->GetPathTo("Island"), nullptr);
    EXPECT_EQ(Room("Island")->GetPathTo("A"), nullptr);
    EXPECT_NE(Room("A")->GetPathTo("Pit"), nullptr);
    // Exits are not mirrored. A's "D=Pit" gives a way in, but Pit has no exit of its own, so
    // nothing leads back.
    EXPECT_EQ(Room("Pit")->GetPathTo("A"), nullptr);
    // Even a room without exits holds a path to itself, with length 0.
    EXPECT_EQ(Room("Island")->GetPathTo("Island")->mBestLength, 0);
}

TEST_F(Rooms, EveryLevelRecordsDistancesFromItsFirstRoom)
{
    // Two levels in one run: the second counts from its own first room too.
    for(int pass = 0; pass < 2; pass++)
    {
        // The second Build replaces the level of the first pass while the managers stay as they
        // are, so a distance or a first room kept from the old level would show up in pass 1.
        Build(kSixRooms);
        // Distances count exits from Gate, the first plan in the list. Well and Hall are both 2,
        // each one step beyond Yard.
        const std::map<std::string, int> expected = {{"Gate", 0}, {"Yard", 1}, {"Well", 2},
                                                     {"Hall", 2}, {"Loft", 3}, {"Attic", 4}};
        for(const auto& [name, distance] : expected)
            EXPECT_EQ(Room(name.c_str())->GetDistanceFromFirst(), distance) << name << " in level " << pass;
    }
}

// ---- Moves -------------------------------------------------------------------------------------
TEST_F(Rooms, MovesGoThroughExitsAndAMoveWithoutOneLeavesTheTurnOpen)
{
    Build(kSixRooms);
    struct Case
    {
        const char* mStart;
        int mInstruction;
        const char* mEnd;
        // Skipping and kInstructionSpent use the turn up without moving; a move that finds no exit
        // does not, so the player may choose again.
        bool mTurnSpent;
    };
    const Case cases[] = {
        {"Yard", kInstructionNorth, "Yard", false},  {"Yard", kInstructionEast, "Well", true},
        {"Yard", kInstructionSouth, "Hall", true},   {"Yard", kInstructionWest, "Gate", true},
        {"Yard", kInstructionUp, "Yard", false},     {"Yard", kInstructionDown, "Yard", false},
        {"Hall", kInstructionUp, "Loft", true},      {"Loft", kInstructionDown, "Hall", true},
        {"Attic", kInstructionDown, "Attic", false}, // the ladder only goes one way
        {"Yard", kInstructionSkip, "Yard", true},    {"Yard", kInstructionSpent, "Yard", true},
    };
    Actor* hero = Spawn("Hero", "Gate", 1, true);
    ASSERT_NE(hero, nullptr);
    for(const Case& c : cases)
    {
        hero->SetRoom(Room(c.mStart));
        // Clears the handled mark left by the row before. Yard going up expects an open turn right
        // after Yard going west has spent one, so without this call the old mark would fail that
        // row.
        hero->HandleEndOfTurn();
        hero->HandleInstruction(c.mInstruction);
        EXPECT_EQ(RoomOf(hero), c.mEnd) << c.mStart << " instruction " << c.mInstruction;
        EXPECT_EQ(hero->HasHandledTurn(), c.mTurnSpent) << c.mStart << " instruction " << c.mInstruction;
        // The rooms list the actor where it stands, and only there.
        for(const char* name : {"Gate", "Yard", "Well", "Hall", "Loft", "Attic"})
            EXPECT_EQ(Room(name)->GetEntitiesPresentTotal(), std::string(name) == c.mEnd ? 1 : 0) << name;
    }
}

TEST_F(Rooms, AFlightTowardNoExitIsPaidForAndLeavesTheTurnOpen)
{
    Build(kSixRooms);
    Actor* hero = Spawn("Hero", "Yard", 1, true);
    // Team 2 against the hero's team 1 makes this a hostile in the same room, which is what turns
    // a plain move into a flight with a price.
    Spawn("Brute", "Yard", 2);
    // Raised once, before the first row, and expected to be down after each of them. The later
    // rows are charged all the same, so the price hangs on the hostile in the room and not on this
    // flag.
    hero->SetFleeingFlag(true);
    CombatStats stats;
    stats.Set(10, 5, 5, 1, 1, 1);
    hero->SetCombatStatistics(stats);

    struct Case
    {
        int mStamina;
        int mInstruction;
        const char* mEnd;
        bool mTurnSpent;
        int mStaminaAfter;
    };
    // With a cost of 3: 5 leaves 2 whether or not there is an exit, 3 leaves 0 and still gets
    // away, and 2 is short, so nothing is taken off and the turn is lost.
    const Case cases[] = {
        {5, kInstructionNorth, "Yard", false, 2}, // no exit: the flight is paid, the turn stays open
        {5, kInstructionUp, "Yard", false, 2},    {3, kInstructionEast, "Well", true, 0}, // a flight costs three
        {2, kInstructionEast, "Yard", true, 2},  // too tired to flee: the turn is spent
        {2, kInstructionNorth, "Yard", true, 2}, // also toward no exit
    };
    for(const Case& c : cases)
    {
        hero->SetRoom(Room("Yard"));
        hero->HandleEndOfTurn();
        // Set after HandleEndOfTurn, as that call may give stamina back; each row thus starts from
        // exactly its own number.
        hero->GetStatistics().mStamina = c.mStamina;
        hero->HandleInstruction(c.mInstruction);
        EXPECT_EQ(RoomOf(hero), c.mEnd) << "stamina " << c.mStamina << " instruction " << c.mInstruction;
        EXPECT_EQ(hero->HasHandledTurn(), c.mTurnSpent) << "instruction " << c.mInstruction;
        EXPECT_EQ(hero->GetStatistics().mStamina, c.mStaminaAfter) << "instruction " << c.mInstruction;
        EXPECT_FALSE(hero->IsFleeing());
    }
}

TEST_F(Rooms, InstructionWordsAndTheQueueLimit)
{
    // Long phrases and single letters are both understood, in any case. The move codes are the
    // direction numbers plus one, since 0 is taken by skipping: north is direction 0 and
    // instruction 1, down is direction 5 and instruction 6.
    const std::vector<std::pair<const char*, int>> words = {
        {"Skip Turn", 0}, {"move north", 1}, {"E", 2}, {"Move South", 3}, {"w", 4}, {"Move Up", 5}, {"D", 6}};
    for(const auto& [word, code] : words) EXPECT_EQ(Actor::GetInstructionFromString(word), code) << word;
    {
        StderrCapture capture;
        // An unknown word gives -1, the same value that means no command, and names the word on
        // stderr.
        EXPECT_EQ(Actor::GetInstructionFromString("Jump"), -1);
        EXPECT_EQ(capture.Take(), "Actor:GetInstructionFromString - Error: Unknown instruction Jump\n");
    }
    // Where a move goes, and where an arrival by it comes from.
    const char* const toward[] = {"north", "east", "south", "west", "up", "down"};
    // An arrival is named by the opposite side: who goes north comes from the south, who goes up
    // comes from below. Both tables run in the order of the direction numbers.
    const char* const from[] = {"the south", "the west", "the north", "the east", "below", "above"};
    for(int d = 0; d < kDirTotal; d++)
    {
        EXPECT_STREQ(BrackenholdRoom::GetDirectionName(d), toward[d]);
        EXPECT_STREQ(BrackenholdRoom::GetReverseName(d), from[d]);
    }
    // Just past the end and just before the start: numbers outside 0 to 5 give null, so callers
    // must check before printing the name.
    EXPECT_EQ(BrackenholdRoom::GetDirectionName(6), nullptr);
    EXPECT_EQ(BrackenholdRoom::GetReverseName(-1), nullptr);

    Actor actor;
    // Fills the queue exactly to its limit with the move codes 1 to 6 over and over; the formula
    // lets the last entry be worked out again below.
    for(int i = 0; i < Actor::cxMaxInstructions; i++) actor.AppendInstruction(1 + i % 6);
    StderrCapture capture;
    actor.AppendInstruction(2);
    EXPECT_EQ(capture.Take(), "Actor:AppendInstruction - Failed, instruction list too long.\n");
    EXPECT_EQ(actor.GetInstructionsQueued(), Actor::cxMaxInstructions);
    // The refused instruction must neither grow the count nor overwrite the last place, which
    // still holds what the loop put there.
    EXPECT_EQ(actor.GetQueuedInstruction(Actor::cxMaxInstructions - 1), 1 + (Actor::cxMaxInstructions - 1) % 6);
}

TEST_F(Rooms, AttackPhrasesTakeNamesOnlyAtTheirPlaces)
{
    Build(kSixRooms);
    Actor* hero = Spawn("Hero", "Gate", 1, true);
    Actor* brute = Spawn("Brute", "Gate", 2);
    Actor* crow = Spawn("Crow", "Gate", 3);
    struct Case
    {
        const char* mProperty;
        const char* mPhrase;
        Actor* rAttacker;
        Actor* rTarget;
        const char* mExpected;
    };
    // Which phrase applies depends on where the player stands: the attacker, the target, or
    // neither. A phrase set by one row stays on that actor for the rest, so Brute's two default
    // phrases have to be asked for before the rows that replace them. In the fourth row the first
    // two %s take the names and the third stays; in the fifth there is one name to place, so the
    // second %s stays.
    const Case cases[] = {
        {nullptr, nullptr, hero, brute, "You attack Brute!"},
        {nullptr, nullptr, brute, hero, "Brute attacks you!"},
        {nullptr, nullptr, brute, crow, "Brute attacks Crow!"},
        // A script's phrase is text: conversions other than the name places
        // stay as written, and places beyond the names are left alone.
        {"AsNeutralAttackPhrase", "%s hits %s %s %d%n%% %x", brute, crow, "Brute hits Crow %s %d%n%% %x"},
        {"AsEnemyAttackPhrase", "%n%n%s%s swings", brute, hero, "%n%nBrute%s swings"},
        {"AsPlayerAttackPhrase", "No name at all, 100%", hero, crow, "No name at all, 100%"},
    };
    for(const Case& c : cases)
    {
        const std::string attacker = c.rAttacker->GetName();
        std::string source = "EM_PushEntity('" + attacker + "')\n";
        if(c.mProperty) source += std::string("Actor_SetProperty('") + c.mProperty + "', '" + c.mPhrase + "')\n";
        // The attacker is the active object and the victim is passed by its ID. The phrase is
        // resolved afresh at each call and comes back as the property's value.
        source += "gsPhrase = Actor_GetProperty('Resolved Attack Phrase', " + std::to_string(c.rTarget->GetID()) +
                  ")\nDL_PopActiveObject()\n";
        ASSERT_TRUE(mLua.Run(source)) << mLua.LastError();
        EXPECT_EQ(mLua.Text("gsPhrase"), c.mExpected) << attacker;
    }
    // An ID of 0 finds no victim here. The error is returned as the phrase itself, so a script
    // that prints the answer will show it.
    ASSERT_TRUE(mLua.Run("EM_PushEntity('Hero') gsPhrase = Actor_GetProperty('Resolved Attack Phrase', 0) "
                         "DL_PopActiveObject()"));
    EXPECT_EQ(mLua.Text("gsPhrase"), "Error: Victim was invalid.");
}

// ---- Turns -------------------------------------------------------------------------------------
TEST_F(Rooms, TurnsWaitForThePlayerThenRunEveryActorInOrder)
{
    Build(kSixRooms);
    mLua.Dir().Write("First.lua", "gsOrder = (gsOrder or '') .. 'A' Actor_FlagTurnComplete()\n");
    mLua.Dir().Write("Second.lua", "gsOrder = (gsOrder or '') .. 'B' Actor_FlagTurnComplete()\n");
    // The order of spawning is the order of acting: the hero comes first and so holds back Ant and
    // Bee until its own turn is spent.
    Spawn("Hero", "Gate", 1, true);
    Spawn("Ant", "Well", 2, false, "First.lua");
    Spawn("Bee", "Well", 2, false, "Second.lua");
    ASSERT_TRUE(mLua.Run("gsOrder = '' giTurnsRun = 0"));
    EntityManager* entities = EntityManager::Fetch();

    // The player's turn opens and holds everyone after it, tick after tick.
    for(int tick = 0; tick < 3; tick++) entities->UpdateTurns();
    EXPECT_TRUE(Actor::xAreControlsEnabled);
    EXPECT_EQ(mLua.Text("gsOrder"), "");
    EXPECT_EQ(entities->GetTurnCount(), 0);

    // A key towards no exit changes nothing; a real move lets the others act.
    Actor::xInstruction = kInstructionNorth;
    // There is nothing north of Gate, so the hero's turn stays open in this same call, and the
    // next command below is taken without the turn being opened again.
    entities->UpdateTurns();
    EXPECT_EQ(mLua.Text("gsOrder"), "");
    Actor::xInstruction = kInstructionEast;
    // One call does the rest of the round: the hero moves, Ant and Bee act, the turn count rises
    // to 1 and Turn.lua runs. The controls are off afterwards because the hero's next turn has not
    // been opened yet.
    entities->UpdateTurns();
    EXPECT_EQ(mLua.Text("gsOrder"), "AB");
    EXPECT_EQ(entities->GetTurnCount(), 1);
    EXPECT_EQ(mLua.Number("giTurnsRun"), 1);
    EXPECT_FALSE(Actor::xAreControlsEnabled);
    EXPECT_EQ(RoomOf(dynamic_cast<Actor*>(entities->GetEntity("Hero"))), "Yard");

    // Waiting for a key holds the next turn.
    BrackenholdLevel::Fetch()->WaitOnKeypress();
    // Without the wait this call would open the hero's next turn and switch the controls on, as
    // the first call of this test did.
    entities->UpdateTurns();
    EXPECT_FALSE(Actor::xAreControlsEnabled);
}

TEST_F(Rooms, ActorsListedBeforeThePlayerActBeforeItsTurnOpens)
{
    Build(kSixRooms);
    mLua.Dir().Write("First.lua", "gsOrder = (gsOrder or '') .. 'A' Actor_FlagTurnComplete()\n");
    mLua.Dir().Write("Second.lua", "gsOrder = (gsOrder or '') .. 'B' Actor_FlagTurnComplete()\n");
    Spawn("Ant", "Well", 2, false, "First.lua");
    Spawn("Hero", "Gate", 1, true);
    Spawn("Bee", "Well", 2, false, "Second.lua");
    ASSERT_TRUE(mLua.Run("gsOrder = ''"));
    EntityManager* entities = EntityManager::Fetch();
    std::vector<std::string> seen;
    for(int turn = 0; turn < 2; turn++)
    {
        entities->UpdateTurns();
        // A second call while the hero is waiting must not let Ant act again; that would add
        // another 'A' before the text is read.
        entities->UpdateTurns();
        seen.push_back(mLua.Text("gsOrder"));
        // The command must be used up by the round it is given in. If it carried over, the second
        // pass would skip the hero's wait and Bee would already have acted when "ABA" is read.
        Actor::xInstruction = kInstructionSkip;
        entities->UpdateTurns();
        seen.push_back(mLua.Text("gsOrder"));
    }
    // Each turn: Ant, then the hero's wait, then Bee; Ant acts once a turn however often the turn is asked for.
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "AB", "ABA", "ABAB"}));
    EXPECT_EQ(entities->GetTurnCount(), 2);
}

TEST_F(Rooms, AHostileActorPursuesThePlayerAlongThePathTable)
{
    Build(kSixRooms);
    // Each turn the hunter steps towards the room its quarry stands in.
    mLua.Dir().Write("Hunt.lua", R"(
        EM_PushEntity('Hero')
            local sRoom = Actor_GetProperty('CurrentRoom')
        DL_PopActiveObject()
        local iStep = Actor_GetProperty('Instruction To Path To', sRoom)
        if(iStep == -1) then Actor_FlagTurnComplete() else Actor_SetProperty('Instruction', iStep) end
    )");
    Actor* hero = Spawn("Hero", "Attic", 1, true);
    Actor* hunter = Spawn("Hunter", "Gate", 2, false, "Hunt.lua");
    EntityManager* entities = EntityManager::Fetch();

    std::vector<std::string> trail;
    for(int turn = 0; turn < 6; turn++)
    {
        entities->UpdateTurns(); // the hero's turn opens
        Actor::xInstruction = kInstructionSkip;
        entities->UpdateTurns(); // the hero waits, the hunter moves
        trail.push_back(RoomOf(hunter));
    }
    // Gate to Attic takes four turns by way of Yard, Hall and Loft; the last two entries show the
    // hunter staying put once it has arrived.
    EXPECT_EQ(trail, (std::vector<std::string>{"Yard", "Hall", "Loft", "Attic", "Attic", "Attic"}));
    EXPECT_TRUE(Room("Attic")->HasHostileEntity(hero->GetTeam()));

    // A queued path is followed one room a turn.
    hunter->SetRoom(Room("Well"));
    // With the AI script gone, the queue alone moves the hunter; the hunting script would have led
    // it back towards the attic.
    hunter->SetAIScript(nullptr);
    ASSERT_TRUE(mLua.Run("EM_PushEntity('Hunter') Actor_PathTo('Loft') DL_PopActiveObject()"));
    // West to Yard, south to Hall, up to Loft. The whole path is queued at once, and the fourth
    // turn below finds the queue empty and leaves the hunter in Loft.
    EXPECT_EQ(hunter->GetInstructionsQueued(), 3);
    trail.clear();
    for(int turn = 0; turn < 4; turn++)
    {
        entities->UpdateTurns();
        Actor::xInstruction = kInstructionSkip;
        entities->UpdateTurns();
        trail.push_back(RoomOf(hunter));
    }
    EXPECT_EQ(trail, (std::vector<std::string>{"Yard", "Hall", "Loft", "Loft"}));
}

TEST_F(Rooms, StaminaComesBackEveryThirdTurnAwayFromHostiles)
{
    Build(kSixRooms);
    Actor* hero = Spawn("Hero", "Gate", 1, true);
    CombatStats stats;
    stats.Set(10, 5, 5, 1, 1, 1);
    hero->SetCombatStatistics(stats);
    // Written after the statistics are handed over, since setting them would replace it.
    // GetStatistics gives access to the actor's own values, so this changes the hero directly.
    hero->GetStatistics().mStamina = 1;
    // Ends of turn are called by hand, without the entity manager, so exactly three are counted: 1
    // becomes 2. With Brute awake in the room six more add nothing, where two points would
    // otherwise have come back.
    for(int i = 0; i < 3; i++) hero->HandleEndOfTurn();
    EXPECT_EQ(hero->GetStatistics().mStamina, 2);
    Actor* brute = Spawn("Brute", "Gate", 2);
    for(int i = 0; i < 6; i++) hero->HandleEndOfTurn();
    EXPECT_EQ(hero->GetStatistics().mStamina, 2);
    // Brute's own end of turn is not called in this test, so the stun does not run down during the
    // three calls for the hero.
    brute->SetTurnsToRecovery(5); // a stunned hostile does not count
    for(int i = 0; i < 3; i++) hero->HandleEndOfTurn();
    EXPECT_EQ(hero->GetStatistics().mStamina, 3);
}

TEST_F(Rooms, StunnedWakeupAndControlledTurns)
{
    Build(kSixRooms);
    // Counts its runs and trips the wakeup only when the test sets gbTrip, so one script serves
    // both outcomes.
    mLua.Dir().Write("Wake.lua", "giWakes = (giWakes or 0) + 1 if(gbTrip) then Actor_TripWakeup() end\n");
    mLua.Dir().Write("Think.lua", "giThinks = (giThinks or 0) + 1 Actor_SetProperty('Instruction', 0)\n");
    mLua.Dir().Write("Puppet.lua", "Actor_SetProperty('Instruction', 2)\n");
    Actor* hero = Spawn("Hero", "Gate", 1, true);
    Actor* ghoul = Spawn("Ghoul", "Well", 2, false, "Think.lua");
    EntityManager* entities = EntityManager::Fetch();
    // Plays one full round: the first call opens the hero's turn, the second must change nothing,
    // and the third carries out the command and lets the actors after the hero act.
    auto turn = [&](int command) {
        entities->UpdateTurns();
        entities->UpdateTurns(); // asked twice while the hero waits
        Actor::xInstruction = command;
        entities->UpdateTurns();
    };

    // Stunned for three turns: two turns of nothing, then up and acting in the third.
    ASSERT_TRUE(mLua.Run("giThinks = 0"));
    ghoul->SetTurnsToRecovery(3);
    std::vector<int> thinks;
    for(int i = 0; i < 3; i++)
    {
        turn(kInstructionSkip);
        thinks.push_back(static_cast<int>(mLua.Number("giThinks")));
    }
    // A recovery of 3 costs two whole turns. The count reaches zero in the third, and the ghoul
    // thinks in that same turn.
    EXPECT_EQ(thinks, (std::vector<int>{0, 0, 1}));
    EXPECT_FALSE(ghoul->IsStunned());

    // A wakeup script runs before a queued step; tripping it hands the turn to the AI script.
    ghoul->SetWakeupScript(mLua.Dir().File("Wake.lua").c_str());
    // West leads from Well to Yard, so the ghoul's room tells whether the queued step was taken.
    ghoul->AppendInstruction(kInstructionWest);
    ASSERT_TRUE(mLua.Run("giWakes = 0 giThinks = 0 gbTrip = true"));
    turn(kInstructionSkip);
    EXPECT_EQ(mLua.Number("giWakes"), 1);
    EXPECT_EQ(mLua.Number("giThinks"), 1);
    EXPECT_EQ(RoomOf(ghoul), "Well");
    // The tripped wakeup put the AI script in place of the queue: the step is still waiting, not
    // dropped, and is taken in the next turn, when the wakeup runs without tripping.
    EXPECT_EQ(ghoul->GetInstructionsQueued(), 1);
    ASSERT_TRUE(mLua.Run("gbTrip = false"));
    turn(kInstructionSkip);
    EXPECT_EQ(mLua.Number("giWakes"), 2);
    EXPECT_EQ(mLua.Number("giThinks"), 1);
    EXPECT_EQ(RoomOf(ghoul), "Yard");

    // Something controlling the player turns every command into its own choice (east).
    hero->SetOverrideScript(mLua.Dir().File("Puppet.lua").c_str());
    // South of Gate there is no exit, so reaching Yard can only come from the script's own choice
    // of east.
    turn(kInstructionSouth);
    EXPECT_EQ(RoomOf(hero), "Yard");
    hero->SetOverrideScript("null");
    EXPECT_FALSE(hero->IsControlled());
    // Clearing by the word leaves a waiting command phase alone; clearing by
    // giving no path starts it afresh, as a new script does.
    {
        // Switched on by hand to stand for a command phase in progress, so that the difference
        // between the two ways of clearing can be seen.
        quilltest::ScopedStatic<bool> controls{Actor::xAreControlsEnabled, true};
        hero->SetOverrideScript("NULL");
        EXPECT_TRUE(Actor::xAreControlsEnabled);
        hero->SetOverrideScript(nullptr);
        EXPECT_FALSE(hero->IsControlled());
        EXPECT_FALSE(Actor::xAreControlsEnabled);
    }

    // A stunned player still gets a command phase; the command is spent.
    hero->SetTurnsToRecovery(2);
    turn(kInstructionEast);
    EXPECT_EQ(RoomOf(hero), "Yard");
    // The command was east, which would have led from Yard to Well. It is recorded as 0, a skipped
    // turn, so the stun takes the place of the command and does not merely block the move.
    EXPECT_EQ(hero->GetLastInstruction(), 0);
}

TEST_F(Rooms, ALakeBoundActorStaysBySideOfTheLake)
{
    Build({{"Lakeside West", 0, 0, 0, "E=Lakeside Centre;W=Meadow"},
           {"Lakeside Centre", 1, 0, 0, "W=lakeside west"},
           {"Meadow", -1, 0, 0, ""}});
    Actor* eel = Spawn("Eel", "Lakeside West", 2);
    eel->SetMovementRestriction(true);
    // Meadow is a real exit of this room; the restriction alone stops the move. As with a missing
    // exit, the turn stays open, so the move east below needs no end of turn in between.
    eel->HandleInstruction(kInstructionWest);
    EXPECT_EQ(RoomOf(eel), "Lakeside West");
    EXPECT_FALSE(eel->HasHandledTurn());
    // Asks by room name without moving anyone, and takes the name in any case.
    EXPECT_FALSE(eel->CanChangeRooms("Meadow"));
    EXPECT_TRUE(eel->CanChangeRooms("lakeside centre"));
    eel->HandleInstruction(kInstructionEast);
    EXPECT_EQ(RoomOf(eel), "Lakeside Centre");
}

// ---- Keys and key waits --------------------------------------------------------------------------
TEST_F(Rooms, KeysBecomeThePlayersInstructionOnlyOnItsTurn)
{
    ControlManager* controls = quilltest::InstallFakeControls(mLua.Installed());
    Build(kSixRooms);
    // Starts from -1 so that a key with no effect can be told from Enter, which gives 0. The press
    // must be seen by an update before PlayerPony reads it, and the release gets an update of its
    // own so that the next key counts as a new press.
    auto press = [&](int key) {
        Actor::xInstruction = -1;
        controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        controls->Update(1, 0);
        PlayerPony::Fetch()->Update();
        controls->PostUpdate();
        controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        controls->Update(1, 0);
        controls->PostUpdate();
        return Actor::xInstruction;
    };
    // Scancodes of the default bindings: Enter, the arrows, Q and E.
    const std::vector<std::pair<int, int>> keys = {{40, 0}, {82, 1}, {79, 2}, {81, 3},
                                                   {80, 4}, {20, 5}, {8, 6},  {44, -1}};
    Actor::xAreControlsEnabled = true;
    for(const auto& [key, instruction] : keys) EXPECT_EQ(press(key), instruction) << "scancode " << key;
    Actor::xAreControlsEnabled = false;
    EXPECT_EQ(press(82), -1);
    Actor::xAreControlsEnabled = true;
    // With the controls on but no level in play, a bound key gives no instruction either.
    MapManager::Fetch()->ReceiveLevel(nullptr);
    EXPECT_EQ(press(82), -1);
}

TEST_F(Rooms, AKeypressWaitRunsItsScriptOnceAtTheFirstKey)
{
    ControlManager* controls = quilltest::InstallFakeControls(mLua.Installed());
    BrackenholdLevel* level = Build(kSixRooms);
    mLua.Dir().Write("After.lua", "giRuns = (giRuns or 0) + 1 giArgument = LM_GetScriptArgument(0, 'N')\n");
    level->WaitOnKeypress(mLua.Dir().File("After.lua").c_str(), 7);
    // One tick of the level with or without a key; 0 stands for no key. The release is sent after
    // the level has updated, so the press is still down when the level looks for it.
    auto tick = [&](int key) {
        if(key) controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        controls->Update(1, 0);
        level->Update();
        controls->PostUpdate();
        if(key) controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
    };
    ASSERT_TRUE(mLua.Run("giRuns = 0"));
    Actor::xAreControlsEnabled = true;
    // The controls were switched on just above; a single update of a waiting level takes them away
    // again.
    tick(0);
    EXPECT_TRUE(level->IsWaitingOnKeypress());
    EXPECT_FALSE(Actor::xAreControlsEnabled); // the player's controls are off while it waits
    tick(40);
    EXPECT_FALSE(level->IsWaitingOnKeypress());
    EXPECT_EQ(mLua.Number("giRuns"), 1);
    EXPECT_EQ(mLua.Number("giArgument"), 7);
    // The script path is dropped once it has been used, which is why the further key below does
    // not run it a second time.
    EXPECT_EQ(level->GetKeypressScript(), nullptr);
    tick(40);
    tick(0);
    EXPECT_EQ(mLua.Number("giRuns"), 1);
}

// ---- Rebuilding and removing rooms -------------------------------------------------------------
TEST_F(Rooms, RebuildingRoomsLeavesNoActorInADeletedRoom)
{
    BrackenholdLevel* level = Build(kSixRooms);
    Actor* hero = Spawn("Hero", "Yard", 1, true);
    Actor* hunter = Spawn("Hunter", "Attic", 2);
    // A real move is needed here, as it is what gives the hero a previous room; both pointers are
    // then at stake when the rooms are replaced.
    hero->HandleInstruction(kInstructionEast); // previous room Yard, current Well
    ASSERT_EQ(RoomOf(hero), "Well");

    // The script adds rooms to the level in play and finalises again: the
    // new array replaces the old one. Well is there again, Attic is not.
    DataLibrary::Fetch()->PushActiveEntity(level);
    // BL_AddRoom and BL_FinalizeRooms work on the active object, hence the push of the level
    // before and the pop after. Construction is not begun anew, so this stays the same level with
    // other rooms.
    ASSERT_TRUE(
        mLua.Run(AddRooms({{"Well", 3, 0, 0, "W=Cellar"}, {"Cellar", 2, 0, 0, "E=Well"}}) + "BL_FinalizeRooms()\n"))
        << mLua.LastError();
    DataLibrary::Fetch()->PopActiveEntity();

    // Two and not eight: the rooms finalised last are the whole level.
    ASSERT_EQ(level->GetRoomsTotal(), 2);
    // The hero is moved to the new room of the same name and listed there once. Yard and Attic
    // have no successor, so the hero's previous room and the hunter's current room become null and
    // do not point at rooms that are gone.
    EXPECT_EQ(hero->GetCurrentRoom(), level->GetRoom("Well"));
    EXPECT_EQ(level->GetRoom("Well")->GetEntitiesPresentTotal(), 1);
    EXPECT_EQ(hero->GetPreviousRoom(), nullptr);
    EXPECT_EQ(hunter->GetCurrentRoom(), nullptr);
    // A script asking for a room that went gets none, and the room functions say so.
    {
        StderrCapture capture;
        // Pushing a room that does not exist still pushes an entry, an empty one, so the pop at
        // the end takes off that entry and nothing else.
        ASSERT_TRUE(mLua.Run("BL_PushRoom('Attic') giTotal = BR_GetEntitiesTotal() DL_PopActiveObject()"));
        EXPECT_EQ(capture.Take(), "BR_GetEntitiesTotal: Failed, rActiveObject was wrong type, or NULL. No Script\n");
    }
    // The re-homed actor walks the new exits.
    hero->HandleEndOfTurn();
    // In the old Well west led to Yard; arriving in Cellar shows that the hero stands in the new
    // room with its new exits.
    hero->HandleInstruction(kInstructionWest);
    EXPECT_EQ(RoomOf(hero), "Cellar");

    // The level goes: its rooms let go of the actors in them.
    MapManager::Fetch()->ReceiveLevel(nullptr);
    EXPECT_EQ(hero->GetCurrentRoom(), nullptr);
    EXPECT_EQ(hero->GetPreviousRoom(), nullptr);
    // An actor without a room is placed at -1000 in world coordinates.
    EXPECT_EQ(hero->GetWorldX(), -1000);
}

// ---- The level's own script switches -----------------------------------------------------------
TEST_F(Rooms, SystemLinesAndKeypressWaits)
{
    BrackenholdLevel* level = Build(kSixRooms);
    // With one argument the call sets the number of lines, with two it sets the text of a line.
    // Three lines run from 0 to 2, so the text for 7 is dropped without stopping the script.
    ASSERT_TRUE(mLua.Run("BL_SetSystemLines(3) BL_SetSystemLines(1, 'Floor 1') BL_SetSystemLines(7, 'ignored')"));
    EXPECT_STREQ(level->GetSystemLine(1), "Floor 1");
    ASSERT_TRUE(mLua.Run("BL_SetSystemLines(3)"));
    EXPECT_STREQ(level->GetSystemLine(1), "Floor 1"); // the same count keeps the texts
    ASSERT_TRUE(mLua.Run("BL_SetSystemLines(2)"));
    // A different count starts all lines afresh, so even a line that exists both before and after,
    // such as 1, loses its text.
    EXPECT_STREQ(level->GetSystemLine(1), "");
    {
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run("BL_SetSystemLines(100000000)"));
        const std::string printed = capture.Take();
        EXPECT_NE(printed.find("the limit is 1024"), std::string::npos) << printed;
        // A count over the limit is refused as a whole and not cut down to it: the two lines from
        // before remain.
        EXPECT_EQ(level->GetTotalSystemLines(), 2);
    }

    ASSERT_TRUE(mLua.Run("BL_SetWaitForKeypress()"));
    EXPECT_TRUE(level->IsWaitingOnKeypress());
    EXPECT_EQ(level->GetKeypressScript(), nullptr);
    // Replaces the wait set above. The path is only stored at this point and is not looked up, as
    // this test has not written such a file.
    ASSERT_TRUE(mLua.Run("BL_SetWaitForKeypress('After.lua', 4)"));
    EXPECT_STREQ(level->GetKeypressScript(), "After.lua");
    ASSERT_TRUE(mLua.Run("gbHere = tostring(BL_IsPlayerPresent('Gate'))"));
    EXPECT_EQ(mLua.Text("gbHere"), "false");
    Spawn("Hero", "Gate", 1, true);
    ASSERT_TRUE(mLua.Run("gbHere = tostring(BL_IsPlayerPresent('gate'))"));
    EXPECT_EQ(mLua.Text("gbHere"), "true");
}

// ---- Misuse ------------------------------------------------------------------------------------
TEST_F(Rooms, RoomFunctionsReportMisuseWithoutALevel)
{
    // The two endings differ by a full stop after "No Script", and the output is compared as a
    // whole, so both are spelled out here.
    const std::string noArgs = ": Failed, invalid argument list. No Script.\n";
    const std::string wrongType = ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    // Arguments are checked before the active object: BL_AddRoom() complains of its arguments,
    // BL_AddRoom('Room.lua') of the missing level. The number closing a row goes with the values
    // handed back, which do not vanish on failure: BR_GetPosition still gives its three, so a
    // script that assigns them keeps its places.
    const std::vector<quilltest::LuaCall> calls = {
        {"BL_BeginLevelConstruction()", "BL_BeginLevelConstruction" + noArgs, 0},
        {"BL_AddRoom()", "BL_AddRoom" + noArgs, 0},
        {"BL_AddRoom('Room.lua')", "BL_AddRoom" + wrongType, 0},
        {"BL_FinalizeRooms()", "BL_FinalizeRooms" + wrongType, 0},
        {"BL_EndLevelConstruction()", "BL_EndLevelConstruction" + wrongType, 0},
        {"BL_PushRoom()", "BL_PushRoom" + noArgs, 0},
        {"BL_SetSelfMenuScript()", "BL_SetSelfMenuScript" + noArgs, 0},
        {"BL_SetSelfMenuScript('a.lua')", "BL_SetSelfMenuScript - Error, no active BrackenholdLevel.\n", 0},
        {"BL_SetSystemMenuScript('a.lua')", "BL_SetSystemMenuScript - Error, no active BrackenholdLevel.\n", 0},
        {"BL_SetMagicMenuScript('a.lua')", "BL_SetMagicMenuScript - Error, no active BrackenholdLevel.\n", 0},
        {"BL_SetSystemLines()", "BL_SetSystemLines" + noArgs, 0},
        {"BL_SetSystemLines(2)", "BL_SetSystemLines - Error, no active BrackenholdLevel.\n", 0},
        {"BL_SetWaitForKeypress()", "BL_SetWaitForKeypress - Error, no active BrackenholdLevel.\n", 0},
        {"BL_IsPlayerPresent()", "BL_IsPlayerPresent" + noArgs, 1},
        {"BL_IsPlayerPresent('Gate')", "BL_IsPlayerPresent - Error, no active BrackenholdLevel.\n", 1},
        {"BL_BeginDamageAnimation(1, 2)", "BL_BeginDamageAnimation" + noArgs, 0},
        {"BL_AllocateUnderlays()", "BL_AllocateUnderlays" + noArgs, 0},
        {"BL_SetUnderlay(0, 0, 0, 0)", "BL_SetUnderlay" + noArgs, 0},
        {"BL_RebuildFogInfo()", "BL_RebuildFogInfo - Error, no active BrackenholdLevel.\n", 0},
        {"BL_RunEffectPulse()", "", 0},
        {"BR_SetPosition(1, 2)", "BR_SetPosition" + noArgs, 0},
        {"BR_SetPosition(1, 2, 3)", "BR_SetPosition" + wrongType, 0},
        {"BR_GetPosition()", "BR_GetPosition" + wrongType, 3},
        {"BR_AddConnection('N')", "BR_AddConnection" + noArgs, 0},
        {"BR_AddConnection('N', 'Hall')", "BR_AddConnection" + wrongType, 0},
        {"BR_HasConnection('N')", "BR_HasConnection" + wrongType, 1},
        {"BR_GetEntitiesTotal()", "BR_GetEntitiesTotal" + wrongType, 1},
        {"BR_IsPlayerPresent()", "BR_IsPlayerPresent" + wrongType, 1},
        {"BR_OpenContainer(0, 'Hero')", "BR_OpenContainer" + noArgs, 0},
        {"BR_OpenContainer(0, 'Hero', 1)", "BR_OpenContainer" + wrongType, 1},
        {"BR_GetNextPathTo()", "BR_GetNextPathTo" + noArgs, 1},
        {"BR_GetNextPathTo('Hall')", "BR_GetNextPathTo" + wrongType, 1},
        {"BR_IsEffectPresent('Fog')", "BR_IsEffectPresent" + wrongType, 1},
        {"Actor_Spawn()", "Actor_Spawn" + noArgs, 0},
        {"Actor_PathTo('Hall')", "Actor_PathTo" + wrongType, 0},
        {"Actor_IsXHostileToY(1)", "Actor_IsXHostileToY" + noArgs, 0},
        {"Actor_IsXHostileToY(1, 2)", "", 1},
        {"Actor_ExistsWithName()", "Actor_ExistsWithName" + noArgs, 1},
    };
    quilltest::ExpectLuaCalls(mLua.L(), calls);

    // Those that push an object push one in every case, so the script's pop stays balanced.
    DataLibrary* library = DataLibrary::Fetch();
    // Taken as the base instead of zero, so the check does not depend on what the calls above may
    // have left on the stack.
    const int depth = library->GetActiveStackSize();
    for(const char* call : {"BL_PushRoom('Gate')", "BR_PushEntity(0)", "BR_PushEntity()", "BR_PushItem(0)"})
    {
        StderrCapture quiet;
        ASSERT_TRUE(mLua.Run(call));
        // A failed push adds an empty entry. A script can therefore pop after each push without
        // asking whether it worked; the pop below brings the depth back for the next call.
        EXPECT_EQ(library->GetActiveStackSize(), depth + 1) << call;
        EXPECT_EQ(library->GetActiveObject(), nullptr) << call;
        library->PopActiveEntity();
    }
}

TEST_F(Rooms, RoomFunctionsReportMisuseInALevel)
{
    Build(kSixRooms);
    Spawn("Hero", "Gate", 1, true);
    // BR_AddConnection takes the single letters alone and refuses 'north', while BR_HasConnection
    // also accepts the whole word. Odd argument types print nothing in most of these rows; a table
    // given as a room name is reported as NULL.
    const std::vector<quilltest::LuaCall> calls = {
        {"BR_AddConnection('north', 'Hall')",
         "BR_AddConnection: Failed, cannot resolve north with 2 args. No Script.\n", 0},
        {"BR_AddConnection('X', 'Hall')", "BR_AddConnection: Failed, cannot resolve X with 2 args. No Script.\n", 0},
        {"BR_HasConnection(12)", "", 1},
        {"BR_GetEntitiesTotal()", "", 1},
        {"BR_GetNextPathTo(nil)", "", 1},
        {"BL_IsPlayerPresent('Cellar')", "BL_IsPlayerPresent - Error, no room Cellar in active level.\n", 1},
        {"BL_IsPlayerPresent({})", "BL_IsPlayerPresent - Error, no room NULL in active level.\n", 1},
    };
    // The rows above run with a room active, pushed by a helper around each call.
    for(const auto& call : calls)
    {
        StderrCapture capture;
        // The braces catch whatever the call returns, so calls with and without results can be run
        // by the same line. Push and pop are in the one script, so each row starts with the same
        // stack.
        ASSERT_TRUE(mLua.Run("BL_PushRoom('Gate') local a = {" + call.mCall + "} giResults = #a DL_PopActiveObject()"))
            << call.mCall << ": " << mLua.LastError();
        EXPECT_EQ(capture.Take(), call.mPrinted) << call.mCall;
    }
    // Two pushes need two pops. BR_PushEntity(0) takes the first entity of the active room, so
    // Gate must be pushed first, and the name is then read from the actor on top.
    ASSERT_TRUE(mLua.Run("BL_PushRoom('Gate') giActors = BR_GetEntitiesTotal() BR_PushEntity(0) "
                         "gsName = Actor_GetProperty('Name') DL_PopActiveObject() DL_PopActiveObject()"));
    EXPECT_EQ(mLua.Number("giActors"), 1);
    EXPECT_EQ(mLua.Text("gsName"), "Hero");
}
}
