// The Actor_ rows that reach an actor's bag, weapon, pools and banes: the
// turn actions an actor's own script takes (pick up, use), the active actor's
// drops and swaps, the pools and flags set and read by name, and each
// function's answer to too few arguments or the wrong active object.
#include "LuaTestState.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "ConsoleLevel.h"

using quilltest::LuaTestState;
using quilltest::ScopedStatic;
using quilltest::StderrCapture;

namespace
{
using QuietLevel = quilltest::ConsoleLevel;

// An actor whose turn runs a line of Lua while it is the acting entity.
class ScriptedActor : public Actor
{
public:
    // Runs the waiting source once and then empties it, so a later turn does nothing more. An
    // empty mSource is also how a test can tell that this turn has come. Without rLua the source
    // is dropped unrun.
    void HandleTurnUpdate() override
    {
        if(rLua && !mSource.empty()) rLua->Run(mSource);
        mSource.clear();
        mHandledTurn = true;
    }
    // Borrowed from the fixture, which outlives the turns it runs; it must be set before the
    // actor's turn comes.
    LuaTestState* rLua = nullptr;
    std::string mSource;
};

// Gives each test its own Lua state, entity and map managers, a level with the single room "Den",
// and two item prototypes, a Blade and a Herb. Tests spawn actors into that room and drive them
// through script lines.
class ActorItemRows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both managers must exist before the rest of SetUp, which reaches them through Fetch().
        mLua.Installed().Make(&Global::mEntityManager);
        mLua.Installed().Make(&Global::mMapManager);
        // The prototypes are reached through static calls and not through the fixture, so they are
        // cleared here and again in TearDown to keep one test's items out of the next.
        InventoryPrototypes::Clear();
        mLevel = new QuietLevel();
        auto* room = new BrackenholdRoom();
        room->SetName("Den");
        // The room is named before it is registered, because Spawn and the tests look it up as
        // "Den".
        mLevel->RegisterRoom(room);
        mLevel->FinalizeRooms();
        MapManager::Fetch()->ReceiveLevel(mLevel);
        // An empty script gives the entity manager a real turn control file to run that changes
        // nothing.
        mLua.Dir().Write("Turn.lua", "");
        EntityManager::Fetch()->SetTurnControlScript(mLua.Dir().File("Turn.lua").c_str());

        // These numbers come back in SettersAndGettersByName: attack 4, defense 1, accuracy 2,
        // tier 3 and a bane multiplier of 2.5 against "Undead". Each differs from the others, so a
        // getter that reads the wrong field is caught.
        InventoryItem* blade = Item("Blade", kItemWeapon, 4, 1, 2);
        blade->SetItemTier(3);
        blade->AddBane("Undead", 2.5f);
        InventoryPrototypes::Upload("Blade", blade);
        InventoryPrototypes::Upload("Herb", Item("Herb", kItemConsumable));
    }
    void TearDown() override { InventoryPrototypes::Clear(); }

    // Returns a raw pointer that the fixture does not keep or delete; callers pass it straight on
    // to the prototypes or to a room.
    static InventoryItem* Item(const char* name, int type, int atk = 0, int def = 0, int acc = 0)
    {
        auto* item = new InventoryItem();
        item->SetName(name);
        item->SetItemType(type);
        item->SetAttackPower(atk);
        item->SetDefensePower(def);
        item->SetAccuracyPower(acc);
        return item;
    }

    // Makes an actor of type T, registers it with the entity manager and places it in the Den.
    // DeleteThis is registered as its deletion function, so tests must not delete the returned
    // pointer. Players go on team 1 and the others on team 2.
    template <class T = Actor>
    T* Spawn(const char* name, bool player = false)
    {
        auto* actor = new T();
        actor->SetName(name);
        actor->SetPlayerControl(player);
        actor->SetTeam(player ? 1 : 2);
        CombatStats stats;
        // The 20 is the health ceiling: setting Health to 900 later reads back as 20.
        stats.Set(20, 10, 5, 3, 2, 4);
        actor->SetCombatStatistics(stats);
        EntityManager::Fetch()->RegisterPointer(name, actor, &RootObject::DeleteThis);
        actor->SetRoom(mLevel->GetRoom("Den"));
        return actor;
    }

    // Runs the source with the actor active, then pops it.
    void AsActive(Actor* actor, const std::string& source)
    {
        // The cast fixes which address is pushed. The active object is compared as a void* made
        // from a RootObject*, and a pointer to a derived class may hold a different address when
        // there are several bases.
        DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(actor));
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        DataLibrary::Fetch()->PopActiveEntity();
    }

    LuaTestState mLua;
    QuietLevel* mLevel = nullptr;
    // Starts xInstruction at -1 for each test, so a changed value shows that a turn action wrote
    // to it.
    ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
};

TEST_F(ActorItemRows, TooFewArgumentsAndTheWrongActiveObjectAreReported)
{
    // A null mPrinted means the call must print nothing at all. The calls given an argument of 1
    // get past the count check and so reach the check of the active object, which is absent here.
    const struct
    {
        const char* mCall;
        const char* mPrinted;
    } cases[] = {
        {"Actor_PickUpItem()", "Actor_PickUpItem: Failed, invalid argument list."},
        {"Actor_UseItem()", "Actor_UseItem: Failed, invalid argument list."},
        {"Actor_GetBaneAgainst()", "Actor_GetBaneAgainst: Failed, invalid argument list."},
        {"Actor_GetBaneAgainst(1)", "Actor_GetBaneAgainst: Failed, rActiveObject was wrong type"},
        {"Actor_SwapWeaponsWith()", "Actor_SwapWeaponsWith: Failed, invalid argument list."},
        {"Actor_SwapWeaponsWith(1)", "Actor_SwapWeaponsWith: Failed, rActiveObject was wrong type"},
        {"Actor_DropEverything()", "Actor_DropEverything: Failed, rActiveObject was wrong type"},
        {"Actor_SetProperty('Health', 5)", "Actor_SetProperty: Failed, rActiveObject was wrong type"},
        {"Actor_SetProperty('Give Item', 'Herb')", "Actor_SetProperty: Failed, rActiveObject was wrong type"},
        {"Actor_GetProperty('ItemCount', 'Herb')", "Actor_GetProperty: Failed, rActiveObject was wrong type"},
        {"Actor_GetProperty('Weapon Tier')", "Actor_GetProperty: Failed, rActiveObject was wrong type"},
        // No acting entity: the turn actions do nothing and say nothing.
        {"Actor_PickUpItem('Herb')", nullptr},
        {"Actor_UseItem('Herb', 7)", nullptr},
    };
    for(const auto& c : cases)
    {
        // A new capture for each call keeps one row's message from satisfying the next.
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run(c.mCall)) << mLua.LastError();
        const std::string printed = capture.Take();
        if(c.mPrinted) EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << c.mCall << ": " << printed;
        else EXPECT_EQ(printed, "") << c.mCall;
    }
    EXPECT_EQ(Actor::xInstruction, -1) << "no turn was spent without an acting actor";

    // The bane multiplier is 1 after its error; the weapon pushed is none.
    ASSERT_TRUE(mLua.Run("gfBane = Actor_GetBaneAgainst(1)"));
    EXPECT_EQ(mLua.Number("gfBane"), 1.0);
    // With no actor active the call still pushes an entry, a null one, so the pop below is needed
    // to balance it.
    ASSERT_TRUE(mLua.Run("Actor_PushWeapon()"));
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), nullptr);
    DataLibrary::Fetch()->PopActiveEntity();
}

TEST_F(ActorItemRows, SettersAndGettersByName)
{
    Actor* ox = Spawn("Ox");
    Actor* rat = Spawn("Rat");
    // Only the rat gets the "Undead" bane, so the Blade must give 2.5 against it and the plain 1
    // against the ox.
    AsActive(rat, "Actor_SetProperty('Bane', 'Undead')");
    // One script changes the ox step by step and copies each answer into its own global before the
    // next change. For the herbs: two are given, 'Nothing' has no prototype and adds none, so
    // giHerbs is 2, and losing one makes giHerbsAfter 1.
    AsActive(
        ox,
        "gbBefore = Actor_GetProperty('Has Weapon') giTierBefore = Actor_GetProperty('Weapon Tier')\n"
        "giAtkBefore = Actor_GetProperty('Weapon Attack Boost')\n"
        "Actor_SetProperty('Give Item', 'Blade') Actor_SetProperty('Give Item', 'Herb')\n"
        "Actor_SetProperty('Give Item', 'Herb') Actor_SetProperty('Give Item', 'Nothing')\n"
        "gbHas = Actor_GetProperty('Has Weapon') giTier = Actor_GetProperty('Weapon Tier')\n"
        "giAtk = Actor_GetProperty('Weapon Attack Boost') giAcc = Actor_GetProperty('Weapon Accuracy Boost')\n"
        "giDef = Actor_GetProperty('Weapon Defense Boost') giHerbs = Actor_GetProperty('ItemCount', 'Herb')\n"
        "gfBane = Actor_GetBaneAgainst(" +
            std::to_string(rat->GetID()) +
            ")\n"
            "gfPlain = Actor_GetBaneAgainst(" +
            std::to_string(ox->GetID()) +
            ")\n"
            "Actor_SetProperty('Lose Item', 'Herb') giHerbsAfter = Actor_GetProperty('ItemCount', 'Herb')\n"
            "Actor_SetProperty('Health', 8) giHealth = Actor_GetProperty('Health')\n"
            "Actor_SetProperty('Health', 900) giHealthCap = Actor_GetProperty('Health')\n"
            "Actor_SetProperty('Willpower', 3) giWill = Actor_GetProperty('Willpower')\n"
            "gbPersistBefore = Actor_GetProperty('Persists When Knocked Out')\n"
            "Actor_SetProperty('PersistsWhenDowned', true) gbPersist = Actor_GetProperty('Persists When Knocked Out')\n"
            "Actor_SetProperty('RecoversToFull', true) Actor_SetProperty('ScoreForKill', 40)\n"
            "Actor_SetProperty('ResetWillpowerRegeneration')\n");
    const struct
    {
        const char* mGlobal;
        const char* mText;
    } cases[] = {
        {"gbBefore", "false"}, {"giTierBefore", "-1"}, {"giAtkBefore", "0"}, {"gbHas", "true"},
        {"giTier", "3"},       {"giAtk", "4"},         {"giAcc", "2"},       {"giDef", "1"},
        {"giHerbs", "2"},      {"gfBane", "2.5"},      {"gfPlain", "1"},     {"giHerbsAfter", "1"},
        {"giHealth", "8"},     {"giHealthCap", "20"},  {"giWill", "3"},      {"gbPersistBefore", "false"},
        {"gbPersist", "true"},
    };
    for(const auto& c : cases)
    {
        // Passing each global through tostring lets booleans, whole numbers and fractions share
        // one text column in the table.
        ASSERT_TRUE(mLua.Run(std::string("gsOut = tostring(") + c.mGlobal + ")"));
        EXPECT_EQ(mLua.Text("gsOut"), c.mText) << c.mGlobal;
    }
    // The script only sets this one, so it is read from the actor itself.
    EXPECT_EQ(ox->GetScoreForKill(), 40);

    // A pushed weapon is the active object until popped; the swap hands it over.
    InventoryItem* blade = ox->GetWeapon();
    ASSERT_NE(blade, nullptr);
    // The stack grows to the ox and then its weapon. The first pop must bring the ox back as the
    // active object, and the second removes the ox too.
    DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(ox));
    ASSERT_TRUE(mLua.Run("Actor_PushWeapon()"));
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), static_cast<void*>(static_cast<RootObject*>(blade)));
    DataLibrary::Fetch()->PopActiveEntity();
    EXPECT_EQ(DataLibrary::Fetch()->GetActiveObject(), static_cast<void*>(static_cast<RootObject*>(ox)));
    DataLibrary::Fetch()->PopActiveEntity();
    // The rat has no weapon of its own, so the swap leaves the ox with none.
    AsActive(ox, "Actor_SwapWeaponsWith(" + std::to_string(rat->GetID()) + ")");
    EXPECT_EQ(ox->GetWeapon(), nullptr);
    ASSERT_NE(rat->GetWeapon(), nullptr);
    EXPECT_STREQ(rat->GetWeapon()->GetName(), "Blade");

    // Dropping everything leaves the bag and the hands empty and the items on the floor.
    BrackenholdRoom* den = mLevel->GetRoom("Den");
    // Counted before the drop, so the test depends only on the change: the rat holds just the
    // Blade, which adds 1. The herb left with the ox does not count.
    const int floor = den->GetItemsTotal();
    AsActive(rat, "Actor_DropEverything()");
    EXPECT_EQ(rat->GetWeapon(), nullptr);
    EXPECT_EQ(den->GetItemsTotal(), floor + 1);
}

TEST_F(ActorItemRows, RegisteredImagesAreFoundByTheirExactName)
{
    DataLibrary::Fetch()->AddPath("Root/Images/GUI/Faces/Bat");
    AmberBitmap* face = quilltest::RegisterBlankImage("Root/Images/GUI/Faces/Bat", 4, 4);
    Actor* bat = Spawn("Bat");
    AsActive(bat, "Actor_SetProperty('Image', 'Calm', 'Root/Images/GUI/Faces/Bat')");
    EXPECT_EQ(bat->GetImageRef("Calm"), face);
    // Names of images are compared as written, like every list's names.
    EXPECT_EQ(bat->GetImageRef("calm"), nullptr);
    // The wrong case is tried before the right one, while no image has been made active, so a
    // match that ignored case would show up here as the face.
    AsActive(bat, "Actor_SetProperty('ActiveImage Ref', 'CALM')");
    EXPECT_EQ(bat->GetActiveImage(), nullptr);
    AsActive(bat, "Actor_SetProperty('ActiveImage Ref', 'Calm')");
    EXPECT_EQ(bat->GetActiveImage(), face);
}

TEST_F(ActorItemRows, RenderTypesPastTheKnownOnesShowNothingAndTeamsKeepTheirByte)
{
    DataLibrary::Fetch()->AddPath("Root/Images/GUI/3DUI/Coffin");
    AmberBitmap* coffin = quilltest::RegisterBlankImage("Root/Images/GUI/3DUI/Coffin", 4, 4);
    BrackenholdRoom* den = mLevel->GetRoom("Den");
    Actor* bat = Spawn("Bat");
    // One render type with the image the actor must then show and the single tag under which the
    // room must find it.
    struct Case
    {
        int mType;
        AmberBitmap* mImage;
        int mTagShown; // the map-symbol tag the room finds for it, -1 none of 0..6
    };
    // The same bat goes through the rows in order. Type 6 comes first and sets the coffin, so type
    // 0 after it must also take that image away.
    const Case cases[] = {
        {6, coffin, 6},       {0, nullptr, 0}, {7, nullptr, -1}, // a type past the known ones is no coffin
        {-1, nullptr, -1},                                       // nor a human
        {70000, nullptr, -1},
    };
    for(const Case& c : cases)
    {
        AsActive(bat, "Actor_SetProperty('RenderType', " + std::to_string(c.mType) + ")");
        EXPECT_EQ(bat->GetActiveImage(), c.mImage) << "render type " << c.mType;
        // The bat is the only actor in the level, so a tag can be present only because of it. For
        // type 6 just tag 6 answers true; for type 7, where mTagShown is -1, all seven tags must
        // answer false.
        for(int tag = 0; tag <= 6; tag++)
            EXPECT_EQ(den->IsActorWithTagPresent(tag), tag == c.mTagShown)
                << "render type " << c.mType << ", tag " << tag;
    }

    // The team is a byte: 256 is no team (never hostile), -1 is team 255.
    const struct
    {
        // The stored value is the low eight bits of the one set: 257 is 256 + 1 and keeps 1, while
        // -1 has all eight bits set and reads as 255.
        int mSet, mStored;
    } teams[] = {{1, 1}, {255, 255}, {256, 0}, {257, 1}, {-1, 255}};
    for(const auto& t : teams)
    {
        AsActive(bat, "Actor_SetProperty('Team', " + std::to_string(t.mSet) + ") giTeam = Actor_GetProperty('Team')");
        EXPECT_EQ(mLua.Number("giTeam"), t.mStored) << "team " << t.mSet;
    }
}

TEST_F(ActorItemRows, TurnActionsActForTheActingActorAndSpendItsTurn)
{
    // The mole before the player: its turn comes before the player's stops the loop.
    auto* mole = Spawn<ScriptedActor>("Mole");
    // Without this the mole's turn would empty mSource without running it.
    mole->rLua = &mLua;
    Spawn("Wren", true);
    // The herb lies in the Den, the same room Spawn put the mole in, so it is within the mole's
    // reach.
    mLevel->GetRoom("Den")->RegisterItem(Item("Herb", kItemConsumable));
    mole->mSource = "Actor_PickUpItem('Herb')";
    // One call is enough for the mole's turn. The herb must move and not be copied: the bag goes
    // from 0 to 1 and the floor from 1 to 0.
    EntityManager::Fetch()->UpdateTurns();
    EXPECT_EQ(mole->GetItemCount("Herb"), 1);
    EXPECT_EQ(mLevel->GetRoom("Den")->GetItemsTotal(), 0);
}

// The instruction a turn action left for the acting actor, read from inside its turn.
int ReadInstruction(lua_State* L)
{
    // Pushes the value for the calling script; the 1 returned tells Lua how many results there
    // are.
    lua_pushinteger(L, Actor::xInstruction);
    return 1;
}

TEST_F(ActorItemRows, ATurnActionWithNoSuchItemStillSpendsTheTurn)
{
    auto* mole = Spawn<ScriptedActor>("Mole");
    mole->rLua = &mLua;
    Spawn("Wren", true);
    // Makes the C++ function callable from the mole's script, which runs in this same Lua state.
    lua_register(mLua.L(), "TestInstruction", &ReadInstruction);
    struct Case
    {
        const char* mCall;
    };
    const Case cases[] = {
        {"Actor_PickUpItem('Nothing')"}, {"Actor_PickUpItem(nil)"}, {"Actor_UseItem(nil)"},
        {"Actor_UseItem('Nothing')"},    {"Actor_UseItem(nil, 1)"},
    };
    for(const Case& c : cases)
    {
        // Set back to 0 for each case, so that the -2 left by the case before cannot pass for this
        // one.
        ASSERT_TRUE(mLua.Run("giSeen = 0"));
        // The reading is part of the mole's own source, straight after the action, because the
        // value has to be seen before the turn ends and other turns change it.
        mole->mSource = std::string(c.mCall) + " giSeen = TestInstruction()";
        // Turns run until the mole has had its own (the player skips hers).
        for(int i = 0; i < 4 && !mole->mSource.empty(); i++)
        {
            // A pass may stop at the player before the mole acts. The source is then still
            // waiting, so xInstruction is set to 0 to let the player's turn go by, for at most
            // four passes.
            EntityManager::Fetch()->UpdateTurns();
            if(!mole->mSource.empty()) Actor::xInstruction = 0;
        }
        // Stops here if the mole never had its turn, since giSeen would then be 0 only because
        // nothing ran.
        ASSERT_TRUE(mole->mSource.empty()) << c.mCall;
        EXPECT_EQ(mLua.Number("giSeen"), -2) << c.mCall;
    }
}
}
