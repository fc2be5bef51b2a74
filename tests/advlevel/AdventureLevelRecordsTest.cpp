// A used adventure level whose records are given back their declared starting
// values answers every getter as a fresh level does: nothing the level keeps
// per concern starts anywhere but in its record.
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevel/AdventureLight.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// What a reset of the level's records does: free what they own, give each its
// declared starting values, and size the camera and look the images up again
// as construction does.
class AdventureLevelTestAccess
{
public:
    // Works in three steps whose order matters: free, overwrite, rebuild. The records are replaced
    // one by one, so a record added to the level needs its own line here; without it the used
    // level would keep the old values and the final comparison could fail.
    static void ResetRecords(AdventureLevel& level)
    {
        // Has to run before the assignments below, because they overwrite the pointers through
        // which the old lists and images are reached. The level's destructor still runs at the end
        // of the test, so no record may be left pointing at freed memory.
        level.FreeRecords();
        level.mCamera = AdventureLevelCamera();
        level.mImageLayers = AdventureLevelImageLayers();
        level.mScriptFade = AdventureLevelScriptFade();
        level.mParty = AdventureLevelParty();
        level.mStamina = AdventureLevelStamina();
        level.mTransition = AdventureLevelTransition();
        level.mTriggers = AdventureLevelTriggers();
        level.mShake = AdventureLevelShake();
        level.mRocks = AdventureLevelRocks();
        // The rest, the pulse and the catalyst tone are three separate objects of one record type,
        // so resetting one leaves the other two as they were.
        level.mRest = AdventureLevelSequence();
        level.mPulse = AdventureLevelSequence();
        level.mCatalystTone = AdventureLevelSequence();
        level.mLights = AdventureLevelLights();
        level.mUnderwater = AdventureLevelUnderwater();
        level.mInterface = AdventureLevelInterfaceImages();
        // Comes after the new camera record is in place. The GetCameraDimensions row compares all
        // four edges, so both the position 10, 20 from the use and the size of the view have to be
        // set anew.
        level.SetCameraPosition(0.0f, 0.0f);
        level.ResolveInterfaceImages();
        level.CreateUnderwaterTarget();
    }
};

namespace
{
// Turns numbers, flags and enumerations into text so that one row type can hold every getter. Six
// significant digits are kept: 0.25 gives "0.25", true gives "1", and 455.33333 gives "455.333",
// so smaller differences do not count.
std::string Num(double value)
{
    // Ample room: the longest finite result of this format, such as "-1.23457e-100", has 13
    // characters.
    char text[64];
    snprintf(text, sizeof(text), "%.6g", value);
    return text;
}
// A null pointer gets a text of its own, so it differs from an empty string, and std::string is
// not built from null, which would be undefined.
std::string Text(const char* value) { return value ? value : "(null)"; }
std::string Color(const QuillmossColor& c) { return Num(c.r) + " " + Num(c.g) + " " + Num(c.b) + " " + Num(c.a); }
// Compares lists by their length alone. A missing list answers "(null)" and an empty one "0", so
// the two do not pass for each other.
std::string Size(AmberLinkedList* list) { return list ? Num(list->GetListSize()) : "(null)"; }

// One getter of the level with its answer as text. The flag is checked in both directions by the
// test, so a wrong flag fails the test just as a wrong answer does.
struct GetterRow
{
    const char* mName;
    // Takes the level by non-const reference, so a row can also call getters that are not declared
    // const.
    std::function<std::string(AdventureLevel&)> mGet;
    // The use below changes what this getter answers.
    bool mChangedByUse;
};

// The table is built on the first call and shared by both loops of the test. A new getter goes in
// with a flag that matches what Use does to it.
const std::vector<GetterRow>& Rows()
{
    using L = AdventureLevel;
    static const std::vector<GetterRow> rows = {
        // Transition.
        {"GetTransitionDestinationMap", [](L& l) { return Text(l.GetTransitionDestinationMap()); }, true},
        {"GetTransitionDestinationExit", [](L& l) { return Text(l.GetTransitionDestinationExit()); }, true},
        {"GetTransitionPostExec", [](L& l) { return Text(l.GetTransitionPostExec()); }, true},
        {"GetTransitionFacing", [](L& l) { return Num(l.GetTransitionFacing()); }, true},
        {"GetTransitionPercentage", [](L& l) { return Num(l.GetTransitionPercentage()); }, true},
        {"GetForcedFade", [](L& l) { return Num(l.GetForcedFade()); }, true},
        {"IsStaircaseHold", [](L& l) { return Num(l.IsStaircaseHold()); }, true},
        {"IsFadingIn", [](L& l) { return Num(l.IsFadingIn()); }, false},
        {"IsTransitionOut", [](L& l) { return Num(l.IsTransitionOut()); }, false},
        {"GetFadeTimer", [](L& l) { return Num(l.GetFadeTimer()); }, false},
        {"GetTransitionCountdown", [](L& l) { return Num(l.GetTransitionCountdown()); }, false},
        {"GetTriggerList", [](L& l) { return Size(l.GetTriggerList()); }, false},
        // Stamina.
        {"GetStamina", [](L& l) { return Num(l.GetStamina()); }, true},
        {"GetStaminaMax", [](L& l) { return Num(l.GetStaminaMax()); }, false},
        {"IsExhausted", [](L& l) { return Num(l.IsExhausted()); }, true},
        {"GetStaminaBarTimer", [](L& l) { return Num(l.GetStaminaBarTimer()); }, true},
        // Party.
        {"GetLetterboxTimer", [](L& l) { return Num(l.GetLetterboxTimer()); }, true},
        {"GetControlEntityID", [](L& l) { return Num(l.GetControlEntityID()); }, true},
        {"GetLockoutList", [](L& l) { return Size(l.GetLockoutList()); }, true},
        {"AreControlsLocked", [](L& l) { return Num(l.AreControlsLocked()); }, true},
        {"GetFollowerList", [](L& l) { return Size(l.GetFollowerList()); }, true},
        {"GetFollowerTrail",
         [](L& l) { return Num(l.GetFollowerTrail().mX[0]) + Num(l.GetFollowerTrail().mDepth[80]); }, false},
        // Camera.
        {"IsCameraLocked", [](L& l) { return Num(l.IsCameraLocked()); }, true},
        {"GetCameraFollowID", [](L& l) { return Num(l.GetCameraFollowID()); }, true},
        {"GetCameraDimensions",
         [](L& l)
         {
             TwoDimensionReal r = l.GetCameraDimensions();
             return Num(r.mLft) + " " + Num(r.mTop) + " " + Num(r.mRgt) + " " + Num(r.mBot);
         },
         true},
        {"GetCameraSettleCounter", [](L& l) { return Num(l.GetCameraSettleCounter()); }, false},
        {"GetCameraZoneList", [](L& l) { return Size(l.GetCameraZoneList()); }, false},
        // Script fade and image layers.
        {"IsScriptFadeActive", [](L& l) { return Num(l.IsScriptFadeActive()); }, true},
        {"IsScriptFadeHeld", [](L& l) { return Num(l.IsScriptFadeHeld()); }, true},
        {"GetScriptFadeLayer", [](L& l) { return Num(l.GetScriptFadeLayer()); }, true},
        {"GetScriptFadeStart", [](L& l) { return Color(l.GetScriptFadeStart()); }, true},
        {"GetScriptFadeEnd", [](L& l) { return Color(l.GetScriptFadeEnd()); }, true},
        {"IsAlternateBlending", [](L& l) { return Num(l.IsAlternateBlending()); }, true},
        {"GetForegroundPacksTotal", [](L& l) { return Num(l.GetForegroundPacksTotal()); }, true},
        {"GetBackgroundPacksTotal", [](L& l) { return Num(l.GetBackgroundPacksTotal()); }, true},
        {"GetBackgroundImage", [](L& l) { return Num(l.GetBackgroundImage() != nullptr); }, false},
        // Lights.
        {"IsLightingActive", [](L& l) { return Num(l.IsLightingActive()); }, true},
        {"DoesPlayerHaveLightSource", [](L& l) { return Num(l.DoesPlayerHaveLightSource()); }, true},
        {"GetLightList", [](L& l) { return Size(l.GetLightList()); }, true},
        // Shake, rocks and the sequences.
        {"GetScreenShake", [](L& l) { return Num(l.GetScreenShake()); }, true},
        {"GetShakeSoundList", [](L& l) { return Size(l.GetShakeSoundList()); }, true},
        {"GetFallingRockList", [](L& l) { return Size(l.GetFallingRockList()); }, false},
        {"IsResting", [](L& l) { return Num(l.IsResting()); }, true},
        {"GetRestTimer", [](L& l) { return Num(l.GetRestTimer()); }, false},
        {"IsPulsing", [](L& l) { return Num(l.IsPulsing()); }, true},
        {"GetPulseTimer", [](L& l) { return Num(l.GetPulseTimer()); }, false},
        {"IsCatalystTonePending", [](L& l) { return Num(l.IsCatalystTonePending()); }, true},
        {"GetCatalystToneCountdown", [](L& l) { return Num(l.GetCatalystToneCountdown()); }, true},
        // Frame.
        {"IsUnderwater", [](L& l) { return Num(l.IsUnderwater()); }, true},
        {"AreImagesReady", [](L& l) { return Num(l.AreImagesReady()); }, false},
        // The level's own fields; the use leaves them.
        {"GetMenuOpenCooldown", [](L& l) { return Num(l.GetMenuOpenCooldown()); }, false},
        {"IsRandomLevel", [](L& l) { return Num(l.IsRandomLevel()); }, false},
        {"GetPlayerStartX", [](L& l) { return Num(l.GetPlayerStartX()); }, false},
        {"GetBasePath", [](L& l) { return Text(l.GetBasePath()); }, false},
        {"IsMajorAnimationMode", [](L& l) { return Num(l.IsMajorAnimationMode()); }, false},
        {"GetExaminationScript", [](L& l) { return Text(l.GetExaminationScript()); }, false},
        {"GetChestList", [](L& l) { return Size(l.GetChestList()); }, false},
        {"GetRayCollisionEnginesTotal", [](L& l) { return Num(l.GetRayCollisionEnginesTotal()); }, false},
    };
    return rows;
}

// Drives the level through its setters, one or more per concern.
void Use(AdventureLevel& level)
{
    // The values have to differ from the starting ones, or the rows flagged as changed would fail:
    // for instance stamina 40 against 100 and transition percentage 0.25 against 0.5.
    level.SetTransitionDestination("Cave", "Door");
    level.SetTransitionPostExec("Arrive.lua");
    level.SetTransitionPosition(2, 0.25f);
    level.SetForcedFade(5);
    level.SetStaircaseHold(true);
    // GetTriggerList is flagged as unchanged, so naming a script here must not add to that list.
    level.SetTriggerScript("Triggers.lua");
    level.SetStamina(40.0f);
    level.SetExhausted(true);
    level.SetStaminaBarTimer(7);
    level.SetLetterboxTimer(12);
    // This test registers no actors, so 77 and 78 belong to nobody. The rows read just the stored
    // ID and the length of the follower list.
    level.SetControlEntityID(77);
    level.AddLockout("Menu");
    level.AddFollowEntityID(78);
    level.SetCameraLocking(true);
    level.SetCameraFollowTarget(9);
    level.SetCameraPosition(10.0f, 20.0f);
    level.ActivateScriptFade(30, QuillmossColor(0.1f, 0.2f, 0.3f, 0.4f), QuillmossColor(0.5f, 0.6f, 0.7f, 0.8f), 2,
                             true);
    level.SetAlternateBlending(true);
    level.AllocateForegroundPacks(2);
    level.AllocateBackgroundPacks(3);
    level.SetBackgroundPositions(4.0f, 5.0f);
    level.ActivateLighting();
    level.SetAmbientLight(0.2f, 0.3f, 0.4f, 1.0f);
    // The power alone does not give the player a light; the ActivatePlayerLight call after it is
    // what changes DoesPlayerHaveLightSource.
    level.SetPlayerLightPower(50);
    level.ActivatePlayerLight();
    // The light is handed over: the test keeps no pointer to it and does not delete it.
    level.RegisterLight(new AdventureLight());
    level.SetScreenShake(30);
    // Sets the shake counter itself when there is an off-time, starting with the pause, so the 30
    // from the line above does not last.
    level.SetScreenShakePeriodicity(4, 6, 2);
    level.AddShakeSoundEffect("World|Rumble");
    level.SetRockFallChance(10);
    // The sequences are started but no Update follows, so the rest and pulse timers still read as
    // in a fresh level and their rows are flagged as unchanged.
    level.BeginRestSequence();
    level.SetReinforcementPulseMode(true);
    level.FlagCatalystTone();
    level.ActivateUnderwaterShader();
}

class AdventureLevelRecordsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The managers are published in the shared Global before the test body constructs its
        // levels, and they stay there until those local levels are destroyed.
        Global* global = Global::Shared();
        mMaps = new MapManager();
        mEntities = new EntityManager();
        global->mMapManager = mMaps;
        global->mEntityManager = mEntities;
    }
    void TearDown() override
    {
        Global* global = Global::Shared();
        // The shared pointers are cleared before the managers are deleted, so code run by the
        // destructors cannot reach a deleted manager through Global.
        global->mMapManager = nullptr;
        global->mEntityManager = nullptr;
        delete mMaps;
        delete mEntities;
    }

    MapManager* mMaps = nullptr;
    EntityManager* mEntities = nullptr;
};
} // namespace

TEST_F(AdventureLevelRecordsTest, AUsedLevelWithFreshRecordsAnswersAsAFreshOne)
{
    // Stays untouched for the whole test and serves as the reference for both comparisons.
    AdventureLevel fresh;
    AdventureLevel used;
    Use(used);
    for(const GetterRow& row : Rows())
    {
        // Without this check the final loop could pass for nothing: a getter that Use no longer
        // changes would match the fresh level even if the reset skipped its record.
        if(row.mChangedByUse) EXPECT_NE(row.mGet(used), row.mGet(fresh)) << row.mName << " was not changed by the use";
        else EXPECT_EQ(row.mGet(used), row.mGet(fresh)) << row.mName << " was changed by the use";
    }

    AdventureLevelTestAccess::ResetRecords(used);
    // The flags no longer matter here; changed or not, each row has to give the fresh level's
    // answer.
    for(const GetterRow& row : Rows()) EXPECT_EQ(row.mGet(used), row.mGet(fresh)) << row.mName;
}
