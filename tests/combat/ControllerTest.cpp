// The controller itself: a new controller, the per-battle reset, groups,
// enemy ids, effects and their references, response-script routing, and the
// world references and pulse.
#include "CombatFixture.h"
#include "GetterTable.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatAbility/AdvCombatAbility.h"
#include "Classes/AdvCombat/AdvCombatEffect/AdvCombatEffect.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "CoreClasses/Fonts/QuillmossString.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using Strings = std::vector<std::string>;

// Adds one helper to the shared combat fixture: a hero set up by it answers response walks at job
// and ability level too, not just through its own response and AI scripts.
class ControllerTest : public CombatTest
{
protected:
    // Gives the combatant an active job and an ability in its grid, each
    // with the script and every code turned on.
    void GiveJobAndAbility(AdvCombatEntity* entity, const std::string& job, const std::string& ability)
    {
        // The AdvCombatEntity_ calls in the Lua text work on the library's active entity, so the
        // combatant has to be pushed first and popped after the script has run.
        DataLibrary::Fetch()->PushActiveEntity(static_cast<RootObject*>(entity));
        // Creating a job or an ability makes it the active object, which is why its own properties
        // can be set next and why a DL_PopActiveObject must follow before the entity is addressed
        // again. Lua loops include their upper bound, so this turns on job codes 0 to 12 and
        // ability codes 0 to 16. The ability must exist before it can be put in slot 0, 0 by name.
        Lua("AdvCombatEntity_SetProperty('Create Job', 'Fighter')\n"
            "AdvCombatJob_SetProperty('Script Path', '" +
            job +
            "')\n"
            "for c = 0, 12 do AdvCombatJob_SetProperty('Script Response', c, true) end\n"
            "DL_PopActiveObject()\n"
            "AdvCombatEntity_SetProperty('Active Job', 'Fighter')\n"
            "AdvCombatEntity_SetProperty('Create Ability', 'Slash')\n"
            "AdvCombatAbility_SetProperty('Script Path', '" +
            ability +
            "')\n"
            "for c = 0, 16 do AdvCombatAbility_SetProperty('Script Response', c, true) end\n"
            "DL_PopActiveObject()\n"
            "AdvCombatEntity_SetProperty('Set Ability Slot', 0, 0, 'Slash')\n");
        DataLibrary::Fetch()->PopActiveEntity();
    }
};
}

TEST_F(ControllerTest, ANewControllerStartsEmpty)
{
    // A controller of the test's own, not the fixture's, so the values below come from the
    // constructor alone and not from a reset.
    AdvCombat combat;
    EXPECT_EQ(combat.GetType(), 51);
    EXPECT_TRUE(combat.IsOfType(51));
    // Minus one means that no turn has begun. Zero would already be a turn, as the reset test
    // further down relies on.
    EXPECT_EQ(combat.GetTurn(), -1);
    EXPECT_STREQ(combat.GetDefaultCombatMusic(), "Null");
    EXPECT_TRUE(combat.IsAutoUseDoctorBag());
    EXPECT_FALSE(combat.IsTouristMode());
    EXPECT_TRUE(combat.IsMemoryCursor());
    EXPECT_FALSE(combat.IsActive());
    EXPECT_FALSE(combat.IsStoppingWorldUpdate());
    EXPECT_FALSE(combat.DoesPlayerHaveInitiative());
    EXPECT_EQ(combat.GetRosterCount(), 0);
    EXPECT_EQ(combat.GetActingEntity(), nullptr);
    // Asking for a cluster that does not exist gives null.
    EXPECT_EQ(combat.GetTargetClusterI(0), nullptr);
    // The lines below call through these pointers, so a missing ability has to end the test here.
    ASSERT_NE(combat.GetSystemPassTurn(), nullptr);
    EXPECT_STREQ(combat.GetSystemPassTurn()->GetInternalName(), "System|PassTurn");
    EXPECT_STREQ(combat.GetSystemRetreat()->GetInternalName(), "System|Retreat");
    EXPECT_STREQ(combat.GetSystemSurrender()->GetInternalName(), "System|Surrender");
    // Responses are switched per code: 0 and 12 are on while 7, which lies between them, stays
    // off.
    EXPECT_TRUE(combat.GetSystemRetreat()->GetScriptResponse(0));
    EXPECT_TRUE(combat.GetSystemRetreat()->GetScriptResponse(12));
    EXPECT_FALSE(combat.GetSystemRetreat()->GetScriptResponse(7));
    // Stopping the world follows from activation; the same question was answered with false above.
    combat.Activate();
    EXPECT_TRUE(combat.IsStoppingWorldUpdate());
}

TEST_F(ControllerTest, ReinitializeCopiesTheActivePartyAndDropsTheLastBattle)
{
    AdvCombatEntity* a = AddPartyMember("A", 10, 0);
    AdvCombatEntity* b = AddPartyMember("B", 10, 0);
    // Added before the reset, so this enemy belongs to the battle that Reinitialize has to drop.
    AddEnemy("Old", 10, 0, 0);
    // Asking for an id also uses it up: the first call gives 0 and the second 1. The same call
    // after the reset gives 0 again, which shows that the counter went back.
    EXPECT_EQ(Combat()->GetNextEnemyID(), 0u);
    EXPECT_EQ(Combat()->GetNextEnemyID(), 1u);
    // Any non-null address will do, because the test only counts references. The cast holds only
    // as long as registration and reset do not look inside the actor.
    Combat()->RegisterWorldReference(reinterpret_cast<TilemapActor*>(a), 0);
    Combat()->Reinitialize();
    EXPECT_EQ(Combat()->GetEnemyRegistry()->GetListSize(), 0);
    EXPECT_EQ(Combat()->GetWorldReferences()->GetListSize(), 0);
    EXPECT_EQ(Combat()->GetNextEnemyID(), 0u);
    // The reset fills the combat party from the active party in slot order, so A is found by index
    // 0 and B by name.
    ASSERT_EQ(Combat()->GetCombatPartyCount(), 2);
    EXPECT_EQ(Combat()->GetCombatMemberI(0), a);
    EXPECT_EQ(Combat()->GetCombatMemberS("B"), b);
    // A later change of the active party leaves this battle's party alone.
    Combat()->SetPartyBySlot(0, "B");
    // Naming B for slot 0 takes the active party from two entries to three, although only two
    // members exist. The combat party was copied at the reset and keeps its two.
    EXPECT_EQ(Combat()->GetActivePartyCount(), 3);
    EXPECT_EQ(Combat()->GetCombatPartyCount(), 2);
    // Clearing empties the active and the combat party together. The roster keeps both members, so
    // they can be put in a slot again later.
    Combat()->ClearParty();
    EXPECT_EQ(Combat()->GetActivePartyCount(), 0);
    EXPECT_EQ(Combat()->GetCombatPartyCount(), 0);
    EXPECT_EQ(Combat()->GetRosterCount(), 2);
}

TEST_F(ControllerTest, EnemiesGoToTheirGroupAndMoveBetweenThem)
{
    Combat()->Reinitialize();
    // One enemy to register: the turns asked for, then the group and the turn count expected
    // afterwards. Group 2 is fighting now and group 4 is waiting as a reinforcement.
    struct Case
    {
        const char* name;
        int turns;
        int group;
        int storedTurns;
    };
    // Zero turns or fewer means fighting at once: -3 lands in group 2 and is stored as 0. With 3
    // turns the enemy goes to group 4 and keeps its 3.
    for(const Case& c : std::vector<Case>{{"Now", 0, 2, 0}, {"Never", -3, 2, 0}, {"Later", 3, 4, 3}})
    {
        AdvCombatEntity* e = AddEnemy(c.name, 10, 0, c.turns);
        EXPECT_EQ(Combat()->GetPartyGroupingID(e->GetID()), c.group) << c.name;
        EXPECT_EQ(e->GetReinforcementTurns(), c.storedTurns) << c.name;
    }
    // The registry is keyed by the name given at registration and holds untyped pointers, hence
    // the cast.
    AdvCombatEntity* later = static_cast<AdvCombatEntity*>(Combat()->GetEnemyRegistry()->GetElementByName("Later"));
    Combat()->MoveEntityToPartyGroup(later->GetID(), 3);
    EXPECT_EQ(Combat()->GetPartyGroupingID(later->GetID()), 3);
    // There is no group 5. The entity still leaves group 3 and ends up in none, which reads as 0,
    // but it remains in the registry and can be found by id.
    Combat()->MoveEntityToPartyGroup(later->GetID(), 5);
    EXPECT_EQ(Combat()->GetPartyGroupingID(later->GetID()), 0);
    EXPECT_EQ(Combat()->GetEntityByID(later->GetID()), later); // still registered
    // Group 0 is also the answer for id 0 and for an id nobody has, so it cannot tell an unknown
    // entity from one without a group.
    EXPECT_EQ(Combat()->GetPartyGroupingID(0), 0);
    EXPECT_EQ(Combat()->GetPartyGroupingID(123456), 0);
    EXPECT_EQ(Combat()->GetEntityByID(0), nullptr);
    // Null registrations are ignored, so the registry still holds just Now, Never and Later.
    Combat()->RegisterEnemy(nullptr, nullptr, 0);
    Combat()->RegisterPartyMember("x", nullptr);
    EXPECT_EQ(Combat()->GetEnemyRegistry()->GetListSize(), 3);
}

TEST_F(ControllerTest, EffectsAreListedOnceAndFoundByTheirTargets)
{
    AdvCombatEntity* a = AddPartyMember("A", 10, 0);
    Combat()->Reinitialize();
    AdvCombatEntity* x = AddEnemy("X", 10, 0, 0);
    AdvCombatEffect* effect = new AdvCombatEffect();
    // Registering the same effect twice leaves one entry. A second one would make its script run
    // twice at each moment.
    Combat()->RegisterEffect(effect);
    Combat()->RegisterEffect(effect);
    EXPECT_EQ(Combat()->GetEffectList()->GetListSize(), 1);
    // Targets are kept as ids, and the combatants' own lists do not follow by themselves. They are
    // out of date until RebuildEffectReferences puts the effect on the render list of X and clears
    // the stale flag.
    effect->AddTargetByID(x->GetID());
    EXPECT_TRUE(Combat()->AreEffectReferencesStale());
    Combat()->RebuildEffectReferences();
    EXPECT_FALSE(Combat()->AreEffectReferencesStale());
    EXPECT_EQ(x->GetEffectRenderList()->GetListSize(), 1);
    EXPECT_EQ(a->GetEffectRenderList()->GetListSize(), 0);

    // The caller owns the list returned and must delete it, even when it is empty or the entity
    // asked about is null.
    AmberLinkedList* forX = Combat()->GetEffectsReferencing(x);
    AmberLinkedList* forA = Combat()->GetEffectsReferencing(a);
    AmberLinkedList* forNone = Combat()->GetEffectsReferencing(nullptr);
    EXPECT_EQ(forX->GetListSize(), 1);
    EXPECT_EQ(forA->GetListSize(), 0);
    EXPECT_EQ(forNone->GetListSize(), 0);
    delete forX;
    delete forA;
    delete forNone;
}

TEST_F(ControllerTest, EachMomentReachesTheKindsItsCodesName)
{
    // Each kind of script logs its own tag followed by the code it was called with, so the log
    // shows who was called, with what, and in which order.
    std::string response = WriteScript("r.lua", LoggingBody("R"));
    std::string ai = WriteScript("ai.lua", LoggingBody("AI"));
    std::string effectScript = WriteScript("fx.lua", LoggingBody("FX"));
    std::string job = WriteScript("job.lua", LoggingBody("JOB"));
    std::string ability = WriteScript("ab.lua", LoggingBody("AB"));
    AdvCombatEntity* hero = AddPartyMember("Hero", 10, 0, ai, response);
    Combat()->Reinitialize();
    // Three turns put it in the waiting group. It shares the hero's AI and response scripts, so a
    // call to it would show up as a second R or AI entry.
    AddEnemy("Bench", 10, 0, 3, ai, response); // a reinforcement hears nothing
    GiveJobAndAbility(hero, job, ability);
    // This effect has no target, and its script is still expected to run: effects are walked from
    // the controller's own list.
    AdvCombatEffect* effect = new AdvCombatEffect();
    effect->SetScriptPath(effectScript.c_str());
    Combat()->RegisterEffect(effect);

    // The index is the moment passed to RunAllResponseScripts, and the log is the full list of
    // calls it should cause.
    struct Case
    {
        int index;
        Strings log;
    };
    // The kinds are called in a fixed order: response, AI, job, ability, effects. Index 1 becomes
    // code 2 for response scripts, 1 for AI, 6 for jobs and 3 for abilities and effects. The codes
    // are no fixed offset, as abilities get 2, 3 and 14 for indexes 0, 1 and 7. A kind without a
    // code for the moment is left out, whereas FX:-1 is a real call with code -1. Indexes 18 and
    // -1 call nothing.
    const std::vector<Case> cases = {
        {0, {"R:1", "AI:0", "JOB:5", "AB:2", "FX:-1"}},
        {1, {"R:2", "AI:1", "JOB:6", "AB:3", "FX:3"}},
        {7, {"R:8", "AI:0", "JOB:12", "AB:14", "FX:-1"}},
        {8, {"AI:6", "FX:-1"}},
        {14, {"FX:1"}},
        {16, {"AI:8", "FX:-1"}},
        {17, {"AI:9", "FX:-1"}},
        {18, {}},
        {-1, {}},
    };
    for(const Case& c : cases)
    {
        ClearLog();
        Combat()->RunAllResponseScripts(c.index);
        EXPECT_EQ(Log(), c.log) << "index " << c.index;
    }
}

TEST_F(ControllerTest, AMemberInTwoSlotsIsCalledAtEachAndTheWalksEnd)
{
    // A response script puts its own member in two slots of the party; the
    // next battle's combat party lists it twice. Every walk over the side
    // meets it at each slot and ends. (A script called a 41st time empties
    // the party, so a walk that does not move on fails here, not hangs.)
    const std::string guard = "gxCalls = (gxCalls or 0) + 1\n"
                              "if gxCalls > 40 then AdvCombat_SetProperty('Clear Party') end\n";
    // The Lua global lasts from one call to the next, so the party is rewritten on the first call
    // only. Without it the second battle's walk would empty the party it is meant to test.
    const std::string twoSlots = "if not gxTwoSlots then gxTwoSlots = true\n"
                                 "  AdvCombat_SetProperty('Standard Defeat Script', 'x')\n"
                                 "  AdvCombat_SetProperty('Clear Party')\n"
                                 "  AdvCombat_SetProperty('Party Slot', 0, 'Walker')\n"
                                 "  AdvCombat_SetProperty('Party Slot', 1, 'Walker')\n"
                                 "end\n";
    // Logging comes first, so a call is on record before the script changes the party under the
    // walk.
    std::string response = WriteScript("r.lua", LoggingBody("R") + guard + twoSlots);
    std::string ai = WriteScript("ai.lua", LoggingBody("AI") + guard);
    std::string job = WriteScript("job.lua", LoggingBody("JOB") + guard);
    std::string ability = WriteScript("ab.lua", LoggingBody("AB") + guard);
    AdvCombatEntity* walker = AddPartyMember("Walker", 10, 0, ai, response);
    GiveJobAndAbility(walker, job, ability);
    // At this point Walker holds one slot, so the first battle's combat party lists him once.
    Combat()->Reinitialize();
    ClearLog();
    // Combat start: the response script empties the combat party as it
    // rebuilds the active one, so nothing else is called.
    Combat()->RunAllResponseScripts(0);
    EXPECT_EQ(Log(), Strings({"R:1"}));
    // The slots written by the script are in the active party only. They reach a battle at the
    // next Reinitialize.
    ASSERT_EQ(Combat()->GetActivePartyCount(), 2);
    EXPECT_EQ(Combat()->GetActiveMemberI(0), walker);
    EXPECT_EQ(Combat()->GetActiveMemberI(1), walker);
    EXPECT_EQ(Combat()->GetCombatPartyCount(), 0);

    Combat()->Reinitialize();
    ASSERT_EQ(Combat()->GetCombatPartyCount(), 2);
    ClearLog();
    // Each kind finishes its walk over both slots before the next kind starts, so the pairs stand
    // side by side. That is four kinds times two slots, eight calls. The party count checked
    // afterwards shows that the guard did not empty the party.
    Combat()->RunAllResponseScripts(1);
    EXPECT_EQ(Log(), Strings({"R:2", "R:2", "AI:1", "AI:1", "JOB:6", "JOB:6", "AB:3", "AB:3"}));
    EXPECT_EQ(Combat()->GetCombatPartyCount(), 2);
}

TEST_F(ControllerTest, AQuitThatIsDueStopsTheWalks)
{
    // Each script logs before any engine call (which a due quit would end):
    // the walks themselves stop, calling no script, once a quit is due.
    const std::string logs = "table.insert(gxLog, 'called')\n";
    std::string response = WriteScript("r.lua", logs);
    std::string effectScript = WriteScript("fx.lua", logs);
    AddPartyMember("Hero", 10, 0, response, response);
    Combat()->Reinitialize();
    // Zero turns make it fight at once, so there is somebody to call on the enemy side too.
    AddEnemy("Slime", 10, 0, 0, response, response);
    AdvCombatEffect* effect = new AdvCombatEffect();
    effect->SetScriptPath(effectScript.c_str());
    Combat()->RegisterEffect(effect);
    ClearLog();
    // The request is made before the walk starts, so not even the first script may be called.
    LuaManager::RequestQuit();
    Combat()->RunAllResponseScripts(1);
    EXPECT_TRUE(Log().empty()) << Log().size() << " scripts called";
    EXPECT_EQ(Global::Shared()->mQuit, 1);
    // The request and the global flag are separate pieces of state. Both are cleared so that the
    // run below, and the tests that come after, start without a quit.
    LuaManager::ClearQuitRequest();
    Global::Shared()->mQuit = 0;
    // Response and AI scripts on both sides, then the effect.
    ClearLog();
    Combat()->RunAllResponseScripts(1);
    // Two combatants with two scripts each plus one effect make 5. This shows that the empty log
    // above was due to the quit and not to scripts that were never connected.
    EXPECT_EQ(Log().size(), 5u);
}

TEST_F(ControllerTest, AnEffectThatAsksToGoIsTakenOffAtOnce)
{
    Combat()->Reinitialize();
    AdvCombatEntity* x = AddEnemy("X", 10, 0, 0);
    // The script logs its code before it asks to be removed, so the log also covers the call that
    // ends it.
    std::string script = WriteScript("fx.lua", LoggingBody("FX") + "AdvCombatEffect_SetProperty('Flag Remove Now')\n");
    AdvCombatEffect* effect = new AdvCombatEffect();
    effect->SetScriptPath(script.c_str());
    Combat()->RegisterEffect(effect);
    effect->AddTargetByID(x->GetID());
    // Rebuilding clears the stale flag, so finding it set further down can be put down to the
    // removal.
    Combat()->RebuildEffectReferences();
    Combat()->RunEffects(-1);
    // Run with -1, then its statistics taken back from its one target (code 2).
    EXPECT_EQ(Log(), Strings({"FX:-1", "FX:2"}));
    // The effect moves to the removed list instead of vanishing. Its target's list still has to be
    // rebuilt, hence the stale flag.
    EXPECT_EQ(Combat()->GetEffectList()->GetListSize(), 0);
    EXPECT_EQ(Combat()->GetRemovedEffectList()->GetListSize(), 1);
    EXPECT_TRUE(Combat()->AreEffectReferencesStale());
    ClearLog();
    // An effect on the removed list is not run again, whatever code is passed.
    Combat()->RunEffects(3);
    EXPECT_TRUE(Log().empty());
}

TEST_F(ControllerTest, WorldReferencesAndThePulse)
{
    Combat()->Reinitialize();
    // A null actor adds no entry.
    Combat()->RegisterWorldReference(nullptr, 0);
    EXPECT_EQ(Combat()->GetWorldReferences()->GetListSize(), 0);
    TilemapActor* actor = new TilemapActor();
    Combat()->RegisterWorldReference(actor, 0);
    // Unlike an effect, an actor may be registered more than once; each entry keeps its own number
    // of turns.
    Combat()->RegisterWorldReference(actor, 2);
    ASSERT_EQ(Combat()->GetWorldReferences()->GetListSize(), 2);
    auto* second = static_cast<WorldRefPack*>(Combat()->GetWorldReferences()->GetElementBySlot(1));
    EXPECT_EQ(second->mTurns, 2);
    EXPECT_EQ(second->rActor, actor);
    // With no level and no entity list the pulse does nothing, either way.
    Combat()->PulseWorld(true);
    Combat()->PulseWorld(false);
    // References do not own their actor. The reset drops the entries, after which the test can
    // delete the actor without leaving an entry that points to it.
    Combat()->Reinitialize();
    EXPECT_EQ(Combat()->GetWorldReferences()->GetListSize(), 0);
    delete actor;
}

TEST_F(ControllerTest, ScriptsAndMusicAreStoredAndCleared)
{
    Combat()->SetVictoryScript("win.lua");
    Combat()->SetStandardDefeatScript("lose.lua");
    EXPECT_STREQ(Combat()->GetVictoryScript(), "win.lua");
    Combat()->Reinitialize();
    // The victory script is cleared by the reset while the standard defeat script survives it,
    // since that one is a default and not an override.
    EXPECT_EQ(Combat()->GetVictoryScript(), nullptr); // overrides last one battle
    EXPECT_STREQ(Combat()->GetStandardDefeatScript(), "lose.lua");
    // Null is a valid argument and removes the stored path.
    Combat()->SetStandardDefeatScript(nullptr);
    EXPECT_EQ(Combat()->GetStandardDefeatScript(), nullptr);
    Combat()->SetDefaultCombatMusic("Battle", 2.5f);
    EXPECT_STREQ(Combat()->GetDefaultCombatMusic(), "Battle");
    EXPECT_FLOAT_EQ(Combat()->GetCombatMusicStart(), 2.5f);
    // The capture has to start before the reset, which writes the music's name to stderr. Finding
    // Battle there also shows that the default music outlasts a reset.
    quilltest::StderrCapture capture;
    Combat()->Reinitialize();
    EXPECT_NE(capture.Take().find("Default combat music: Battle\n"), std::string::npos);
}

TEST_F(ControllerTest, ResolutionSequencesOutsideTheRangeAreNone)
{
    for(int value : {0, 1, 2, 3, 4})
    {
        Combat()->BeginResolutionSequence(value);
        EXPECT_EQ(Combat()->GetResolutionSequence(), value);
    }
    // The value before this call is 4, so reading 0 shows that a number out of range resets the
    // sequence and is not merely ignored.
    Combat()->BeginResolutionSequence(5);
    EXPECT_EQ(Combat()->GetResolutionSequence(), 0);
    Combat()->BeginResolutionSequence(-1);
    EXPECT_EQ(Combat()->GetResolutionSequence(), 0);
}

TEST_F(ControllerTest, ReinitializeRebuildsTheSixControlPrompts)
{
    Combat()->Reinitialize();
    // The position in this array is the prompt's index, so the order has to match the
    // controller's.
    const char* texts[] = {" Accept", " Cancel", " Check Abilities", " Check Effects", " Abilities", " Change Job"};
    for(int i = 0; i < 6; i++)
    {
        QuillmossString* prompt = Combat()->GetPrompt(i);
        ASSERT_NE(prompt, nullptr) << i;
        std::string text;
        // A prompt's text is split over breakpoints, and some may carry none, so the pieces are
        // joined before searching.
        for(int b = 0; b < prompt->GetBreakpointsTotal(); b++)
            if(prompt->GetBreakpoint(b)->mText) text += prompt->GetBreakpoint(b)->mText;
        EXPECT_NE(text.find(texts[i]), std::string::npos) << i << ": " << text;
    }
    EXPECT_EQ(Combat()->GetPrompt(6), nullptr);
    EXPECT_EQ(Combat()->GetPrompt(-1), nullptr);
}

TEST_F(ControllerTest, AControllerResetAfterABattleAnswersLikeANewOne)
{
    // A battle left in the middle of everything: a turn under way with the
    // player in control, queued events and applications, a title, the
    // confirmation window, target clusters, an effect, a resolution, world
    // references, rules and script overrides.
    AdvCombatEntity* a = AddPartyMember("A", 10, 5);
    Combat()->Reinitialize();
    AddEnemy("X", 10, 0, 0);
    AddEnemy("Y", 10, 0, 3);
    Combat()->Activate();
    // Control comes only after some ticks. The limit of 200 keeps a battle that never gets there
    // from hanging the test, and the assertion below reports it.
    for(int i = 0; i < 200 && !Combat()->IsPlayerInControl(); i++) Combat()->Update();
    ASSERT_TRUE(Combat()->IsPlayerInControl());
    ASSERT_GE(Combat()->GetTurn(), 0);
    Combat()->SpawnTitle(30, "Strike");
    Combat()->ActivateConfirmationWindow();
    Combat()->SetSelectingTargets(true);
    // Clusters are chosen by index or pointer, so one must exist before it can be made active,
    // used for the prediction or passed to ExecuteAbility.
    Combat()->CreateTargetCluster("T", "Target");
    Combat()->SetTargetClusterAsActive(0);
    Combat()->SetPredictionTargetCluster(Combat()->GetTargetClusterI(0));
    Combat()->SetAbilityAsActive(0);
    Combat()->MarkHandledAction();
    Combat()->SetEventTimer(9);
    Combat()->ExecuteAbility(Combat()->GetSystemRetreat(), Combat()->GetTargetClusterI(0));
    // Calloc runs no constructor, so Initialize has to set the pack up before its delay is
    // written. The test does not free the pack after queueing it.
    auto* pack = static_cast<ApplicationPack*>(calloc(1, sizeof(ApplicationPack)));
    pack->Initialize();
    pack->mDelay = 50;
    Combat()->EnqueueApplicationPack(pack);
    Combat()->RegisterEffect(new AdvCombatEffect());
    Combat()->RegisterWorldReference(reinterpret_cast<TilemapActor*>(a), 2);
    Combat()->BeginResolutionSequence(ADVCOMBAT_RESOLUTION_RETREAT);
    Combat()->SetUnwinnable(true);
    Combat()->SetUnloseable(true);
    Combat()->SetUnretreatable(true);
    Combat()->SetUnsurrenderable(true);
    Combat()->SetRetreatScript("r.lua");
    Combat()->SetDefeatScript("d.lua");
    Combat()->SetVictoryScript("v.lua");
    // Uses up an id so that the counter has moved and its return to 0 can be seen.
    Combat()->GetNextEnemyID();
    // Without something in these lists the comparison below could pass even if the reset did
    // nothing to them.
    ASSERT_GT(Combat()->GetEventQueue()->GetListSize(), 0);
    ASSERT_GT(Combat()->GetTurnOrder()->GetListSize(), 0);

    // The party is the one thing a battle's reset refills: leave it empty.
    Combat()->ClearParty();
    Combat()->Reinitialize();
    AdvCombat fresh;

    // A std::string must not be built from a null pointer, so null gets a text of its own. For
    // lists this also keeps a missing one apart from an empty one. Pointers become set or none,
    // because two controllers never share addresses.
    auto text = [](const char* s) { return std::string(s ? s : "(none)"); };
    auto size = [](AmberLinkedList* list) { return list ? std::to_string(list->GetListSize()) : "(none)"; };
    auto set = [](const void* p) { return std::string(p ? "set" : "none"); };
    // Each row names a question and turns the answer into text, so that values of different types
    // can be compared in one table. New state that a battle changes needs a row here to be
    // covered. Rows that capture by reference use the helpers above and must not outlive this
    // test. The last row takes an id from the controller it asks.
    const std::vector<quilltest::GetterRow<AdvCombat>> getters = {
        {"turn", [](AdvCombat& c) { return std::to_string(c.GetTurn()); }},
        {"resolution", [](AdvCombat& c) { return std::to_string(c.GetResolutionSequence()); }},
        {"player in control", [](AdvCombat& c) { return std::to_string(c.IsPlayerInControl()); }},
        {"introduction", [](AdvCombat& c) { return std::to_string(c.IsIntroductionRunning()); }},
        {"action handled", [](AdvCombat& c) { return std::to_string(c.IsActionHandled()); }},
        {"event timer", [](AdvCombat& c) { return std::to_string(c.GetEventTimer()); }},
        {"turn order", [&](AdvCombat& c) { return size(c.GetTurnOrder()); }},
        {"event queue", [&](AdvCombat& c) { return size(c.GetEventQueue()); }},
        {"applications", [&](AdvCombat& c) { return size(c.GetApplicationQueue()); }},
        {"texts", [&](AdvCombat& c) { return size(c.GetCombatTexts()); }},
        {"effects", [&](AdvCombat& c) { return size(c.GetEffectList()); }},
        {"removed effects", [&](AdvCombat& c) { return size(c.GetRemovedEffectList()); }},
        {"world references", [&](AdvCombat& c) { return size(c.GetWorldReferences()); }},
        {"enemy registry", [&](AdvCombat& c) { return size(c.GetEnemyRegistry()); }},
        {"fighting enemies", [&](AdvCombat& c) { return size(c.GetFightingEnemies()); }},
        {"reinforcements", [&](AdvCombat& c) { return size(c.GetReinforcements()); }},
        {"defeated enemies", [&](AdvCombat& c) { return size(c.GetDefeatedEnemies()); }},
        {"combat party", [&](AdvCombat& c) { return size(c.GetCombatParty()); }},
        {"title visible", [](AdvCombat& c) { return std::to_string(c.IsTitleVisible()); }},
        {"title duration", [](AdvCombat& c) { return std::to_string(c.GetTitleDuration()); }},
        {"title text", [&](AdvCombat& c) { return text(c.GetTitleText()); }},
        {"confirmation", [](AdvCombat& c) { return std::to_string(c.IsConfirmationOpen()); }},
        {"retreat script", [&](AdvCombat& c) { return text(c.GetRetreatScript()); }},
        {"defeat script", [&](AdvCombat& c) { return text(c.GetDefeatScript()); }},
        {"victory script", [&](AdvCombat& c) { return text(c.GetVictoryScript()); }},
        {"unwinnable", [](AdvCombat& c) { return std::to_string(c.IsUnwinnable()); }},
        {"unloseable", [](AdvCombat& c) { return std::to_string(c.IsUnloseable()); }},
        {"unretreatable", [](AdvCombat& c) { return std::to_string(c.IsUnretreatable()); }},
        {"unsurrenderable", [](AdvCombat& c) { return std::to_string(c.IsUnsurrenderable()); }},
        {"stale effects", [](AdvCombat& c) { return std::to_string(c.AreEffectReferencesStale()); }},
        {"firing event", [&](AdvCombat& c) { return set(c.GetFiringEventPack()); }},
        {"query event", [&](AdvCombat& c) { return set(c.GetEventQueryPack()); }},
        {"current application", [&](AdvCombat& c) { return set(c.GetApplicationPack()); }},
        {"knockout", [&](AdvCombat& c) { return set(c.GetKnockoutEntity()); }},
        {"acting", [&](AdvCombat& c) { return set(c.GetActingEntity()); }},
        {"active cluster", [&](AdvCombat& c) { return set(c.GetActiveCluster()); }},
        {"active ability", [&](AdvCombat& c) { return set(c.GetActiveAbility()); }},
        {"prediction cluster", [&](AdvCombat& c) { return set(c.GetPredictionTargetCluster()); }},
        {"selecting targets", [](AdvCombat& c) { return std::to_string(c.IsSelectingTargets()); }},
        {"target clusters", [](AdvCombat& c) { return std::to_string(c.GetTargetClusterTotal()); }},
        {"next enemy id", [](AdvCombat& c) { return std::to_string(c.GetNextEnemyID()); }},
    };
    quilltest::ExpectSameAnswers(getters, *Combat(), fresh);
}
