// The room level's map furniture without a display: the fog of war as the
// player moves, the navigation pad's buttons by the exits and the turn, its
// clicks, damage popups holding the turns, underlays, and room effects with
// their scripts on creation, pulse and end.
#include "ControlFixture.h"
#include "LuaCallTable.h"
#include "LuaTestState.h"
#include "TestSupport.h"

#include "Classes/Effects/RootEffect.h"
#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Player/PlayerPony.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using quilltest::LuaTestState;
using quilltest::ScopedStatic;
using quilltest::StderrCapture;

namespace
{
// Six rooms on two floors, each script naming its own exits:
//
//   floor 0:  Gate - Yard - Well        floor 1:  Loft (above Hall)
//                     |                             |
//                    Hall (up: Loft)              Attic
const char* const kRooms[][2] = {
    {"Gate", "BR_SetPosition(0, 0, 0) BR_AddConnection('E', 'Yard')"},
    {"Yard", "BR_SetPosition(1, 0, 0) BR_AddConnection('W', 'Gate') BR_AddConnection('E', 'Well') "
             "BR_AddConnection('S', 'Hall')"},
    {"Well", "BR_SetPosition(2, 0, 0) BR_AddConnection('W', 'Yard')"},
    {"Hall", "BR_SetPosition(1, 1, 0) BR_AddConnection('N', 'Yard') BR_AddConnection('U', 'Loft')"},
    {"Loft", "BR_SetPosition(1, 1, 1) BR_AddConnection('D', 'Hall') BR_AddConnection('S', 'Attic')"},
    {"Attic", "BR_SetPosition(1, 2, 1) BR_AddConnection('N', 'Loft')"},
};

class RoomPanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLua.Installed().Make(&Global::mEntityManager);
        mLua.Installed().Make(&Global::mMapManager);
        mLua.Dir().Write("Turn.lua", "giTurns = (giTurns or 0) + 1\n");
        EntityManager::Fetch()->SetTurnControlScript(mLua.Dir().File("Turn.lua").c_str());
    }

    BrackenholdLevel* Build()
    {
        std::string source = "BL_BeginLevelConstruction(0)\n";
        for(const auto& room : kRooms)
        {
            const std::string file = std::string(room[0]) + ".lua";
            mLua.Dir().Write(file, std::string("BR_SetInternalName('") + room[0] + "') " + room[1] + "\n");
            source += "BL_AddRoom('" + mLua.Dir().File(file) + "')\n";
        }
        source += "BL_FinalizeRooms()\nBL_EndLevelConstruction()\n";
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        return BrackenholdLevel::Fetch();
    }

    Actor* Spawn(const std::string& name, const std::string& room, bool player)
    {
        const std::string source = "Actor_Spawn('" + name + "') Actor_SetProperty('CurrentRoom', '" + room +
                                   "') Actor_SetProperty('Team', " + (player ? "1" : "2") +
                                   ") Actor_SetProperty('PlayerControlled', " + (player ? "true" : "false") +
                                   ") DL_PopActiveObject()\n";
        EXPECT_TRUE(mLua.Run(source)) << mLua.LastError();
        return dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity(name.c_str()));
    }

    // The brightness of the fog cell nearest a room's light.
    static float Light(BrackenholdLevel* level, int gx, int gy)
    {
        const int i = static_cast<int>(std::lround((gx * 100.0f + 750.0f) / 31.25f));
        const int j = static_cast<int>(std::lround((gy * 100.0f + 750.0f) / 31.25f));
        return level->GetFog(i, j);
    }

    LuaTestState mLua;
    ScopedStatic<int> mInstruction{Actor::xInstruction, -1};
    ScopedStatic<bool> mControls{Actor::xAreControlsEnabled, false};
    ScopedStatic<bool> mFogOff{BrackenholdLevel::xDisableDynamicFog, false};
    ScopedStatic<bool> mAnimate{BrackenholdLevel::xAnimateDamage, false};
};

// ---- Fog of war ----------------------------------------------------------------------------------
TEST_F(RoomPanes, TheFogLightsThePlayersRoomAndItsCompassNeighboursAsItMoves)
{
    BrackenholdLevel* level = Build();
    ASSERT_NE(level, nullptr);
    // Until the first rebuild the whole map is dark, with no fade in progress.
    EXPECT_EQ(level->GetFogFadeCounter(), 20);
    EXPECT_EQ(Light(level, 0, 0), 0.0f);

    Actor* hero = Spawn("Hero", "Gate", true);
    struct Room
    {
        const char* mName;
        int mX, mY;
    };
    const Room rooms[] = {{"Gate", 0, 0}, {"Yard", 1, 0}, {"Well", 2, 0}, {"Hall", 1, 1}, {"Attic", 1, 2}};
    struct Step
    {
        int mMove; // the instruction, or -1 to stay
        const char* mAt;
        std::set<std::string> mLit;
    };
    // Stairs light nothing: from the loft only the attic to its south is lit
    // besides the loft itself (which shares the hall's place on the map).
    const Step steps[] = {
        {-1, "Gate", {"Gate", "Yard"}},
        {kInstructionEast, "Yard", {"Gate", "Yard", "Well", "Hall"}},
        {kInstructionSouth, "Hall", {"Yard", "Hall"}},
        {kInstructionUp, "Loft", {"Hall", "Attic"}},
        {kInstructionSouth, "Attic", {"Hall", "Attic"}},
    };
    for(const Step& step : steps)
    {
        if(step.mMove != -1) hero->HandleInstruction(step.mMove);
        ASSERT_EQ(std::string(hero->GetCurrentRoom()->GetName()), step.mAt);
        level->HandleNewTurn();
        EXPECT_EQ(level->GetFogFadeCounter(), 0);
        for(const Room& room : rooms)
        {
            const float light = Light(level, room.mX, room.mY);
            if(step.mLit.count(room.mName)) EXPECT_GT(light, 0.99f) << room.mName << " with the player in " << step.mAt;
            else EXPECT_LT(light, 0.35f) << room.mName << " with the player in " << step.mAt;
        }
    }
    // Far from every light the grid keeps its floor of 0.15 and a little.
    EXPECT_NEAR(level->GetFog(0, 47), 0.15f, 0.01f);

    // A rebuild keeps the grid before it for the fade.
    const float before = Light(level, 1, 2);
    hero->HandleInstruction(kInstructionNorth);
    level->HandleNewTurn();
    const int i = static_cast<int>(std::lround((100.0f + 750.0f) / 31.25f));
    const int j = static_cast<int>(std::lround((200.0f + 750.0f) / 31.25f));
    EXPECT_EQ(level->GetPreviousFog(i, j), before);
}

TEST_F(RoomPanes, WithDynamicFogOffNothingIsRebuilt)
{
    BrackenholdLevel* level = Build();
    Spawn("Hero", "Gate", true);
    BrackenholdLevel::xDisableDynamicFog = true;
    ASSERT_TRUE(mLua.Run("BL_RebuildFogInfo()"));
    level->HandleNewTurn();
    EXPECT_EQ(level->GetFogFadeCounter(), 20);
    EXPECT_EQ(Light(level, 0, 0), 0.0f);
    BrackenholdLevel::xDisableDynamicFog = false;
    ASSERT_TRUE(mLua.Run("BL_RebuildFogInfo()"));
    EXPECT_GT(Light(level, 0, 0), 0.99f);
}

// ---- Navigation pad ------------------------------------------------------------------------------
TEST_F(RoomPanes, ThePadsButtonsFollowTheExitsOnThePlayersTurnOnly)
{
    BrackenholdLevel* level = Build();
    Actor* hero = Spawn("Hero", "Gate", true);
    auto lit = [level]() {
        std::set<int> ids;
        for(int i = 0; i < BrackenholdLevel::cButtons; i++)
            if(!level->GetButton(i).mDisabled) ids.insert(level->GetButton(i).mID);
        return ids;
    };
    // Before the turn system reaches the player nothing can be pressed, and
    // the context menu is hidden.
    level->SetContextMenuShown(true);
    level->RecheckDisabledCases();
    EXPECT_TRUE(lit().empty());
    EXPECT_FALSE(level->IsContextMenuShown());

    EntityManager::Fetch()->UpdateTurns();
    ASSERT_EQ(EntityManager::Fetch()->GetActingEntity(), hero);
    struct Case
    {
        const char* mRoom;
        std::set<int> mLit;
    };
    const Case cases[] = {
        {"Gate", {kInstructionSkip, kInstructionEast}},
        {"Yard", {kInstructionSkip, kInstructionWest, kInstructionEast, kInstructionSouth}},
        {"Hall", {kInstructionSkip, kInstructionNorth, kInstructionUp}},
        {"Loft", {kInstructionSkip, kInstructionDown, kInstructionSouth}},
    };
    for(const Case& c : cases)
    {
        hero->SetRoom(level->GetRoom(c.mRoom));
        level->SetContextMenuShown(true);
        level->RecheckDisabledCases();
        EXPECT_EQ(lit(), c.mLit) << c.mRoom;
        EXPECT_TRUE(level->IsContextMenuShown()) << "the player's turn keeps the menu as it was";
    }

    // Lit buttons brighten over sixteen ticks and no further; dim ones fade back.
    hero->SetRoom(level->GetRoom("Gate"));
    level->RecheckDisabledCases();
    for(int tick = 1; tick <= 20; tick++)
    {
        level->UpdateButtonHighlights();
        for(int i = 0; i < BrackenholdLevel::cButtons; i++)
        {
            const ButtonStruct& button = level->GetButton(i);
            EXPECT_EQ(button.mHighlight, button.mDisabled ? 0 : std::min(tick, 16)) << "button " << button.mID;
        }
    }
    hero->SetRoom(level->GetRoom("Well"));
    level->RecheckDisabledCases();
    for(int tick = 0; tick < 5; tick++) level->UpdateButtonHighlights();
    EXPECT_EQ(level->GetButton(3).mHighlight, 11) << "east fades when the well has no east exit";
}

TEST_F(RoomPanes, AClickIsTheLitButtonUnderBothItsPressAndItsRelease)
{
    BrackenholdLevel* level = Build();
    Actor* hero = Spawn("Hero", "Hall", true);
    EntityManager::Fetch()->UpdateTurns();
    level->RecheckDisabledCases();
    struct Case
    {
        float mX1, mY1, mX2, mY2;
        int mExpected;
        const char* mWhat;
    };
    const Case cases[] = {
        {112, 244, 112, 244, kInstructionNorth, "north, pressed and released on it"},
        {96, 228, 128, 260, kInstructionNorth, "north's corners are inside it"},
        {112, 244, 112, 284, -1, "pressed on north, released on skip"},
        {112, 284, 112, 284, kInstructionSkip, "skip"},
        {127.5f, 250, 127.5f, 250, kInstructionUp, "where up and north overlap, up wins"},
        {152, 284, 152, 284, -1, "east is dim: the hall has no east exit"},
        {143, 315, 143, 315, -1, "down is dim: the hall has no way down"},
        {200, 200, 200, 200, -1, "off the pad"},
    };
    for(const Case& c : cases) EXPECT_EQ(level->EmulateClick(c.mX1, c.mY1, c.mX2, c.mY2), c.mExpected) << c.mWhat;

    // The press is held from one tick to the release; a quick click whose
    // press and release both fall in one tick is still a click.
    EXPECT_EQ(level->HandlePadMouse(false, true, 112, 244), -1) << "a release with no press";
    EXPECT_EQ(level->HandlePadMouse(true, false, 112, 244), -1);
    EXPECT_EQ(level->HandlePadMouse(false, true, 112, 244), kInstructionNorth);
    EXPECT_EQ(level->HandlePadMouse(false, true, 112, 244), -1) << "one press makes one click";
    EXPECT_EQ(level->HandlePadMouse(true, true, 112, 284), kInstructionSkip) << "press and release in one tick";

    // The corrupter menu on screen takes the pad's clicks away.
    level->SetCorrupterMenuVisible(true);
    EXPECT_EQ(level->EmulateClick(112, 284, 112, 284), -1);
    level->SetCorrupterMenuVisible(false);
    (void)hero;
}

TEST_F(RoomPanes, ClicksAndKeysOnThePlayersTurnBecomeItsInstruction)
{
    ControlManager* controls = quilltest::InstallFakeControls(mLua.Installed());
    BrackenholdLevel* level = Build();
    Actor* hero = Spawn("Hero", "Gate", true);
    EntityManager::Fetch()->UpdateTurns();
    ASSERT_TRUE(Actor::xAreControlsEnabled);
    level->RecheckDisabledCases();

    // One tick of the controls and the player entity.
    auto tick = [&](int key, int mouse, bool press) {
        if(press) controls->InformOfPress(key, mouse, cxNotFromDevice);
        else controls->InformOfRelease(key, mouse, cxNotFromDevice);
        controls->Update(1, 0);
        PlayerPony::Fetch()->Update();
        controls->PostUpdate();
    };
    auto click = [&](int x1, int y1, int x2, int y2) {
        Actor::xInstruction = -1;
        controls->SetMouseCoordsByCanvas(x1, y1, 0);
        tick(cxNotFromDevice, quilltest::keys::kMouseLeft, true);
        controls->SetMouseCoordsByCanvas(x2, y2, 0);
        tick(cxNotFromDevice, quilltest::keys::kMouseLeft, false);
        return Actor::xInstruction;
    };
    EXPECT_EQ(click(152, 284, 152, 284), kInstructionEast);
    EXPECT_EQ(click(152, 284, 112, 284), -1) << "pressed on east, released on skip";
    EXPECT_EQ(click(112, 244, 112, 244), -1) << "north is dim in the gatehouse";
    EXPECT_EQ(click(112, 284, 112, 284), kInstructionSkip);

    // The key for a move works beside the pad, and the instruction moves the player.
    Actor::xInstruction = -1;
    tick(79, cxNotFromDevice, true);
    tick(79, cxNotFromDevice, false);
    ASSERT_EQ(Actor::xInstruction, kInstructionEast);
    EntityManager::Fetch()->UpdateTurns();
    EXPECT_EQ(std::string(hero->GetCurrentRoom()->GetName()), "Yard");
}

// ---- Damage popups -------------------------------------------------------------------------------
TEST_F(RoomPanes, PopupsPlayInTurnAndHoldTheTurnsMeanwhile)
{
    BrackenholdLevel* level = Build();
    Actor* hero = Spawn("Hero", "Gate", true);
    Actor* wight = Spawn("Wight", "Gate", false);

    // With the option off nothing is queued and turns never wait.
    level->BeginDamageAnimation(wight, 5, 0);
    EXPECT_FALSE(level->IsDamageAnimating());
    BrackenholdLevel::xAnimateDamage = true;

    // Two hits queued at once: 35 ticks each, one after the other.
    level->BeginDamageAnimation(wight, 5, 3);
    level->BeginDamageAnimation(hero, 0, -1);
    EXPECT_TRUE(level->IsBlockingTurnChange());
    EXPECT_EQ(level->GetDamageQueueSize(), 2);
    EXPECT_FALSE(level->GetDamageHead()->mKilled);
    ASSERT_TRUE(mLua.Run("giTurns = 0"));
    int ticks = 0;
    while(level->IsDamageAnimating() && ticks < 1000)
    {
        EntityManager::Fetch()->UpdateTurns();
        level->UpdateDamageAnimation();
        ticks++;
        if(ticks == 35) EXPECT_EQ(level->GetDamageQueueSize(), 1) << "the first popup ends at its 35th tick";
    }
    EXPECT_EQ(ticks, 70);
    EXPECT_EQ(mLua.Number("giTurns"), 0) << "no turn ran while the popups played";
    EXPECT_EQ(EntityManager::Fetch()->GetActingEntity(), nullptr);

    // A killed actor's popup lasts 85 ticks.
    CombatStats stats = wight->GetStatistics();
    stats.mHealth = 0;
    wight->SetCombatStatistics(stats);
    ASSERT_TRUE(mLua.Run("BL_BeginDamageAnimation(" + std::to_string(wight->GetID()) + ", 9, 0)"));
    ASSERT_EQ(level->GetDamageQueueSize(), 1);
    EXPECT_TRUE(level->GetDamageHead()->mKilled);
    ticks = 0;
    while(level->IsDamageAnimating() && ticks < 1000)
    {
        level->UpdateDamageAnimation();
        ticks++;
    }
    EXPECT_EQ(ticks, 85);

    // One that lives on through a knockout only falls: a plain 35-tick popup.
    wight->SetPersistFlag(true);
    level->BeginDamageAnimation(wight, 9, 0);
    ASSERT_EQ(level->GetDamageQueueSize(), 1);
    EXPECT_FALSE(level->GetDamageHead()->mKilled);
    int fallTicks = 0;
    for(; level->IsDamageAnimating() && fallTicks < 1000; fallTicks++) level->UpdateDamageAnimation();
    EXPECT_EQ(fallTicks, 35);
    wight->SetPersistFlag(false);

    // An id that names no actor queues nothing and says so.
    StderrCapture capture;
    ASSERT_TRUE(mLua.Run("BL_BeginDamageAnimation(999999, 1, 1)"));
    EXPECT_NE(capture.Take().find("BL_BeginDamageAnimation - Error, no Actor with ID 999999."), std::string::npos);
    EXPECT_FALSE(level->IsDamageAnimating());
}

// ---- Gliding actor icons -------------------------------------------------------------------------
TEST_F(RoomPanes, IconsFadeInAndOutAsActorsComeIntoAndLeaveThePlayersSight)
{
    ScopedStatic<bool> icons{BrackenholdLevel::xActorIconsMove, true};
    BrackenholdLevel* level = Build();
    Actor* hero = Spawn("Hero", "Gate", true);
    Actor* wight = Spawn("Wight", "Yard", false);
    Actor* ghost = Spawn("Ghost", "Well", false);
    // Each actor's first hand-over makes its record, invisible until it fades in.
    level->AddActorToList(hero, 50, 58);
    level->AddActorToList(wight, 150, 58);
    level->AddActorToList(ghost, 250, 58);
    ASSERT_EQ(level->GetActorIconsTotal(), 3);
    ActorIconPack* heroIcon = level->FindIconPack(hero->GetID());
    ActorIconPack* wightIcon = level->FindIconPack(wight->GetID());
    ActorIconPack* ghostIcon = level->FindIconPack(ghost->GetID());
    ASSERT_TRUE(heroIcon && wightIcon && ghostIcon);
    EXPECT_EQ(heroIcon, hero->GetIconPack());
    struct Seen
    {
        ActorIconPack* mIcon;
        bool mVisible;
        const char* mWho;
    };
    for(const Seen& s : {Seen{heroIcon, true, "the player"}, Seen{wightIcon, true, "the wight next door"},
                         Seen{ghostIcon, false, "the ghost two rooms off"}})
    {
        EXPECT_EQ(s.mIcon->mIsVisible, s.mVisible) << s.mWho;
        EXPECT_EQ(s.mIcon->mColor.a, 0.0f) << s.mWho;
    }
    // Fifteen ticks fade the visible ones in, a fifteenth at a time.
    for(int tick = 1; tick <= 15; tick++)
    {
        level->UpdateActorIcons();
        EXPECT_FLOAT_EQ(wightIcon->mColor.a, tick / 15.0f) << "tick " << tick;
        EXPECT_EQ(ghostIcon->mColor.a, 0.0f);
    }

    // The wight walks off to the well, out of sight: it sets off a little
    // late and fades out as it glides; the player's icon sets off at once.
    wight->HandleInstruction(kInstructionEast);
    level->AddActorToList(wight, 250, 50);
    EXPECT_LE(wightIcon->mTimer, 0);
    EXPECT_GE(wightIcon->mTimer, -2);
    EXPECT_FALSE(wightIcon->mIsVisible);
    EXPECT_TRUE(wightIcon->mWasVisible);
    hero->HandleInstruction(kInstructionEast);
    level->AddActorToList(hero, 150, 58);
    EXPECT_EQ(heroIcon->mTimer, 1);
    for(int tick = 0; tick < 17; tick++) level->UpdateActorIcons();
    EXPECT_EQ(wightIcon->mColor.a, 0.0f);
    EXPECT_EQ(heroIcon->mColor.a, 1.0f);
    EXPECT_EQ(wightIcon->mTargetX, 250.0f);
    EXPECT_EQ(wightIcon->mStartX, 150.0f);

    // An actor's end takes its icon off the level's list.
    auto* stray = new Actor();
    stray->SetRoom(level->GetRoom("Gate"));
    level->AddActorToList(stray, 42, 42);
    EXPECT_EQ(level->GetActorIconsTotal(), 4);
    delete stray;
    EXPECT_EQ(level->GetActorIconsTotal(), 3);

    // A new level gives an actor that outlived the old one a fresh icon.
    Build();
    BrackenholdLevel* next = BrackenholdLevel::Fetch();
    ASSERT_NE(next, level);
    hero->SetRoom(next->GetRoom("Gate"));
    next->AddActorToList(hero, 50, 58);
    EXPECT_EQ(next->GetActorIconsTotal(), 1);
    EXPECT_EQ(next->FindIconPack(hero->GetID()), hero->GetIconPack());
}

// ---- Underlays -----------------------------------------------------------------------------------
TEST_F(RoomPanes, UnderlaysOutsideTheirCountAreIgnored)
{
    BrackenholdLevel* level = Build();
    ASSERT_TRUE(mLua.Run("BL_AllocateUnderlays(2) BL_SetUnderlay(0, 0, 10, 20, 'Root/Nothing/Here') "
                         "BL_SetUnderlay(2, 0, 0, 0, 'x') BL_SetUnderlay(-1, 0, 0, 0, 'x')"))
        << mLua.LastError();
    EXPECT_EQ(level->GetUnderlaysTotal(), 2);
    ASSERT_TRUE(mLua.Run("BL_AllocateUnderlays(0)"));
    EXPECT_EQ(level->GetUnderlaysTotal(), 0);
    StderrCapture capture;
    ASSERT_TRUE(mLua.Run("BL_AllocateUnderlays(100000000)"));
    EXPECT_NE(capture.Take().find("the limit is 1024"), std::string::npos);
    EXPECT_EQ(level->GetUnderlaysTotal(), 0);
}

// ---- Room effects --------------------------------------------------------------------------------
class RoomEffects : public RoomPanes
{
protected:
    void SetUp() override
    {
        RoomPanes::SetUp();
        mLive = RootEffect::xLiveTotal;
        // Each run of an effect's script adds its argument to a log.
        mLua.Dir().Write("Cloud.lua", "gsLog = (gsLog or '') .. math.floor(LM_GetScriptArgument(0, 'N'))\n");
        ASSERT_TRUE(mLua.Run("gsLog = ''"));
    }
    void TearDown() override { EXPECT_EQ(RootEffect::xLiveTotal, mLive) << "every effect is deleted once"; }

    // An effect made as a room script makes one.
    void Create(const std::string& room, const std::string& script, int duration)
    {
        ASSERT_TRUE(mLua.Run("Effect_Create('" + room + "', '" + script +
                             "') Effect_SetProperty('Display Name', '[Cloud of Darkness]') "
                             "Effect_SetProperty('Duration', " +
                             std::to_string(duration) + ") DL_PopActiveObject()"))
            << mLua.LastError();
    }
    std::string Pulse()
    {
        EXPECT_TRUE(mLua.Run("gsLog = '' BL_RunEffectPulse()"));
        return mLua.Text("gsLog");
    }

    int mLive = 0;
};

TEST_F(RoomEffects, AnEffectRunsItsScriptOnCreationEachPulseAndAtItsEnd)
{
    BrackenholdLevel* level = Build();
    struct Case
    {
        int mDuration;
        std::vector<std::string> mPulses; // what each pulse logs; the effect is gone after the last
    };
    const Case cases[] = {
        {3, {"1", "1", "1", "2"}},
        {0, {"2"}},
        {1, {"1", "2"}},
    };
    for(const Case& c : cases)
    {
        Create("Gate", mLua.Dir().File("Cloud.lua"), c.mDuration);
        EXPECT_EQ(mLua.Text("gsLog"), "0") << "created with duration " << c.mDuration;
        BrackenholdRoom* gate = level->GetRoom("Gate");
        ASSERT_EQ(gate->GetEffectsTotal(), 1);
        EXPECT_TRUE(gate->HasDarknessCloud());
        for(size_t i = 0; i < c.mPulses.size(); i++)
        {
            EXPECT_EQ(gate->GetEffectsTotal(), 1) << "before pulse " << i + 1 << ", duration " << c.mDuration;
            EXPECT_EQ(Pulse(), c.mPulses[i]) << "pulse " << i + 1 << ", duration " << c.mDuration;
        }
        EXPECT_EQ(gate->GetEffectsTotal(), 0) << "duration " << c.mDuration;
        EXPECT_EQ(Pulse(), "");
    }
    // The entity manager never holds an effect: the rooms are their only owner.
    Create("Gate", mLua.Dir().File("Cloud.lua"), 1);
    AmberLinkedList* entities = EntityManager::Fetch()->GetEntityList();
    for(void* e = entities->PushIterator(); e; e = entities->AutoIterate())
        EXPECT_NE(static_cast<RootEntity*>(e)->GetType(), kTypeRootEffect);
    Pulse();
    Pulse();
}

TEST_F(RoomEffects, EachEffectEndsBeforeTheNextPulses)
{
    Build();
    for(const char* name : {"A", "B"})
        mLua.Dir().Write(std::string(name) + ".lua", std::string("gsLog = (gsLog or '') .. '") + name +
                                                         "' .. math.floor(LM_GetScriptArgument(0, 'N'))\n");
    Create("Gate", mLua.Dir().File("A.lua"), 0);
    Create("Gate", mLua.Dir().File("B.lua"), 1);
    EXPECT_EQ(Pulse(), "A2B1") << "the first effect's end runs before the second's pulse";
    EXPECT_EQ(Pulse(), "B2");
}

TEST_F(RoomEffects, ACloudOfDarknessPulsesTheRoomsShadeWhileThePlayerIsNear)
{
    BrackenholdLevel* level = Build();
    Spawn("Hero", "Gate", true);
    Create("Yard", mLua.Dir().File("Cloud.lua"), 5);
    Create("Hall", mLua.Dir().File("Cloud.lua"), 5);
    struct Case
    {
        const char* mRoom;
        unsigned mTick;
        float mShade;
    };
    // Next to the player a cloud swings the shade between 0.1 and 0.3 every
    // 180 ticks; out of sight a room is 0.6 with or without one.
    const Case cases[] = {
        {"Yard", 0, 0.2f},   {"Yard", 45, 0.3f}, {"Yard", 90, 0.2f}, {"Yard", 135, 0.1f},
        {"Yard", 180, 0.2f}, {"Gate", 45, 1.0f}, {"Hall", 45, 0.6f}, {"Well", 45, 0.6f},
    };
    for(const Case& c : cases)
    {
        mLua.Installed().Set(&Global::mTickCounter, c.mTick);
        EXPECT_NEAR(level->GetRoom(c.mRoom)->GetLightingFactor(), c.mShade, 0.001f)
            << c.mRoom << " at tick " << c.mTick;
    }
    for(int i = 0; i < 6; i++) Pulse();
}

TEST_F(RoomEffects, ScriptsEndEffectsEarlyAndReachTheirRoom)
{
    BrackenholdLevel* level = Build();
    // "Calling Script" set to "null" drops the script: the next pulse ends it without a run.
    Create("Yard", mLua.Dir().File("Cloud.lua"), 5);
    ASSERT_TRUE(mLua.Run("BL_PushRoom('Yard') DL_PopActiveObject()"));
    level->GetRoom("Yard")->GetEffect(0)->SetScriptPath("null");
    EXPECT_EQ(Pulse(), "");
    EXPECT_EQ(level->GetRoom("Yard")->GetEffectsTotal(), 0);

    // An effect that ends itself runs once more on the next pulse, then its end.
    mLua.Dir().Write("Short.lua", "local n = math.floor(LM_GetScriptArgument(0, 'N')) gsLog = gsLog .. n\n"
                                  "if(n == 1) then RE_SetDestruct(true) end\n"
                                  "Effect_PushOwner() gsHere = tostring(BR_IsEffectPresent('[cloud of darkness]')) "
                                  "DL_PopActiveObject()\n");
    Create("Well", mLua.Dir().File("Short.lua"), 9);
    EXPECT_EQ(Pulse(), "12");
    EXPECT_EQ(mLua.Text("gsHere"), "true") << "the owner pushed from the effect's script is its room";
    EXPECT_EQ(level->GetRoom("Well")->GetEffectsTotal(), 0);
    ASSERT_TRUE(mLua.Run(
        "BL_PushRoom('Well') gsHere = tostring(BR_IsEffectPresent('[Cloud of Darkness]')) DL_PopActiveObject()"));
    EXPECT_EQ(mLua.Text("gsHere"), "false");
}

TEST_F(RoomEffects, AnEffectThatEndsRegroupsTheGroundItems)
{
    BrackenholdLevel* level = Build();
    BrackenholdRoom* gate = level->GetRoom("Gate");
    Create("Gate", mLua.Dir().File("Cloud.lua"), 0);
    Create("Gate", mLua.Dir().File("Cloud.lua"), 5);
    // Items put straight onto the floor's list (as a purge or a script's
    // removal changes it) leave the grouped list behind until it is rebuilt.
    for(const char* name : {"Torch", "Torch", "Rope"})
    {
        auto* item = new InventoryItem();
        item->SetName(name);
        ASSERT_EQ(gate->GetLocalInventory()->RegisterItem(item), kRegisterTaken);
    }
    ASSERT_TRUE(gate->GetLocalInventory()->HasChanged());
    EXPECT_EQ(Pulse(), "21");
    EXPECT_EQ(gate->GetEffectsTotal(), 1);
    EXPECT_FALSE(gate->GetLocalInventory()->HasChanged()) << "the pulse that ended an effect regrouped the floor";
    ASSERT_EQ(gate->GetCompressedInventorySize(), 2);
    EXPECT_EQ(gate->GetItemPack(0)->mCount, 2);
    EXPECT_EQ(gate->GetItemPack(1)->mCount, 1);

    // A pulse in which no effect ends leaves the floor's mark alone.
    auto* item = new InventoryItem();
    item->SetName("Rope");
    ASSERT_EQ(gate->GetLocalInventory()->RegisterItem(item), kRegisterTaken);
    EXPECT_EQ(Pulse(), "1");
    EXPECT_TRUE(gate->GetLocalInventory()->HasChanged());
    EXPECT_EQ(gate->GetItemPack(1)->mCount, 2);
    // A new effect laid on the room regroups it as well.
    item = new InventoryItem();
    item->SetName("Torch");
    ASSERT_EQ(gate->GetLocalInventory()->RegisterItem(item), kRegisterTaken);
    Create("Gate", mLua.Dir().File("Cloud.lua"), 0);
    EXPECT_FALSE(gate->GetLocalInventory()->HasChanged()) << "registering an effect regrouped the floor";
    EXPECT_EQ(gate->GetItemPack(0)->mCount, 3);
    for(int i = 0; i < 5; i++) Pulse();
}

// What a level script does to rebuild the rooms in play: the level active,
// its rooms added again and finalised.
std::string gxRebuildSource;
int RebuildRooms(lua_State* L)
{
    DataLibrary::Fetch()->PushActiveEntity(BrackenholdLevel::Fetch());
    if(luaL_dostring(L, gxRebuildSource.c_str()) != 0) lua_pop(L, 1);
    DataLibrary::Fetch()->PopActiveEntity();
    return 0;
}

TEST_F(RoomEffects, RebuildingTheRoomsFromAnEffectsScriptDeletesEverythingOnce)
{
    BrackenholdLevel* level = Build();
    // The effect's pulse rebuilds the level's rooms while the pulse walks
    // them, and asks for a pulse of its own on the way.
    gxRebuildSource.clear();
    for(const auto& room : kRooms)
        gxRebuildSource += "BL_AddRoom('" + mLua.Dir().File(std::string(room[0]) + ".lua") + "')\n";
    gxRebuildSource += "BL_FinalizeRooms()\n";
    lua_register(mLua.L(), "TestRebuildRooms", &RebuildRooms);
    mLua.Dir().Write("Rebuild.lua", "gsLog = gsLog .. 'R' if(math.floor(LM_GetScriptArgument(0, 'N')) == 1) then "
                                    "TestRebuildRooms() BL_RunEffectPulse() end\n");
    Create("Gate", mLua.Dir().File("Rebuild.lua"), 2);
    Create("Hall", mLua.Dir().File("Cloud.lua"), 2);
    EXPECT_EQ(RootEffect::xLiveTotal, mLive + 2);
    BrackenholdRoom* oldGate = level->GetRoom("Gate");
    EXPECT_EQ(Pulse(), "R") << "the hall's room went before its turn in the pulse";
    EXPECT_NE(level->GetRoom("Gate"), oldGate);
    // The old rooms and their effects are gone, without their end scripts; the new rooms hold none.
    EXPECT_EQ(RootEffect::xLiveTotal, mLive);
    EXPECT_EQ(level->GetRoomsTotal(), 6);
    for(int i = 0; i < level->GetRoomsTotal(); i++) EXPECT_EQ(level->GetRoomBySlot(i)->GetEffectsTotal(), 0);
}

TEST_F(RoomEffects, MisuseGivesErrorLinesAndKeepsThePushesBalanced)
{
    const std::string noArgs = ": Failed, invalid argument list. No Script.\n";
    const std::string wrongType = ": Failed, rActiveObject was wrong type, or NULL. No Script\n";
    const std::vector<quilltest::LuaCall> calls = {
        {"Effect_Create('Gate')", "Effect_Create" + noArgs, 1},
        {"Effect_Create('Gate', 'x.lua')", "RootEffect: Error, attempt to create with room Gate which doesn't exist.\n",
         0},
        {"Effect_SetProperty()", "Effect_SetProperty" + noArgs, 0},
        {"Effect_SetProperty('Duration', 3)", "Effect_SetProperty" + wrongType, 0},
        {"Effect_PushOwner()", "Effect_PushOwner" + wrongType, 0},
    };
    DataLibrary* library = DataLibrary::Fetch();
    const int depth = library->GetActiveStackSize();
    quilltest::ExpectLuaCalls(mLua.L(), calls);
    // Create and PushOwner pushed once each, even when they failed, and left nothing active.
    EXPECT_EQ(library->GetActiveStackSize(), depth + 3);
    EXPECT_EQ(library->GetActiveObject(), nullptr);
    while(library->GetActiveStackSize() > depth) library->PopActiveEntity();

    // In a level: a room that does not exist, and a property with the wrong count.
    Build();
    {
        StderrCapture capture;
        ASSERT_TRUE(mLua.Run("Effect_Create('Cellar', 'x.lua') DL_PopActiveObject()"));
        EXPECT_EQ(capture.Take(), "RootEffect: Error, attempt to create with room Cellar which doesn't exist.\n");
        EXPECT_EQ(library->GetActiveStackSize(), depth);
    }
    StderrCapture capture;
    Create("Gate", mLua.Dir().File("Cloud.lua"), 0);
    ASSERT_TRUE(mLua.Run("Effect_Create('Gate', 'null') Effect_SetProperty('Duration') DL_PopActiveObject()"));
    EXPECT_NE(capture.Take().find("Effect_SetProperty: Failed, cannot resolve Duration with 1 args."),
              std::string::npos);
    EXPECT_EQ(library->GetActiveStackSize(), depth);
    Pulse();
}
} // namespace
