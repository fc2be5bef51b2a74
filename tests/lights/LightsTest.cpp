// The adventure level's lights without a display: the light object, the
// registry operations, lights following actors, the player's light, and the
// uniforms one frame uploads (read back through recording GL entry points).
#include "LuaTestState.h"
#include "Managers.h"
#include "UniformRecorder.h"

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/AdventureLevel/AdventureLight.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using lighttest::UniformRecorder;
using Values = std::vector<float>;

// ---- The light object ------------------------------------------------------------------------------

TEST(AdventureLight, StartsAsAWhiteRadialLightWhoseFirstUploadSendsItsSkipFlag)
{
    AdventureLight light;
    EXPECT_EQ(light.GetType(), 41);
    EXPECT_TRUE(light.IsOfType(41));
    EXPECT_STREQ(light.GetName(), "Light");
    EXPECT_TRUE(light.IsEnabled());
    EXPECT_FALSE(light.IsDirty());
    EXPECT_EQ(light.GetMode(), AdventureLight::cxModeRadial);
    EXPECT_FLOAT_EQ(light.GetIntensity(), 16.0f);
    // Four channels that sum to 4 stand for white at full alpha, given that no channel goes above
    // 1.
    EXPECT_FLOAT_EQ(light.GetColor().r + light.GetColor().g + light.GetColor().b + light.GetColor().a, 4.0f);
    EXPECT_FLOAT_EQ(light.GetSquareW(), 1.0f);
    EXPECT_EQ(light.GetAttachedID(), 0u);
    // The skip state starts at neither of the two known values. Whichever result the first frame
    // works out therefore differs from the stored one, and the flag is sent.
    EXPECT_NE(light.GetSkipState(), AdventureLight::cxShown);
    EXPECT_NE(light.GetSkipState(), AdventureLight::cxSkipped);
}

TEST(AdventureLight, EachSetterStoresItsValueAndMarksTheDataForUpload)
{
    // Each row runs act on a new light, then compares the dirty flag with dirty and lets check
    // read back the stored value.
    struct Case
    {
        const char* what;
        std::function<void(AdventureLight&)> act;
        bool dirty;
        std::function<bool(const AdventureLight&)> check;
    };
    const std::vector<Case> cases = {
        {"Enable", [](AdventureLight& l) { l.Enable(); }, true, [](const AdventureLight& l) { return l.IsEnabled(); }},
        {"Disable clears dirty too",
         [](AdventureLight& l) {
             // SetRadial marks the light dirty first. Without that step a clean light would pass
             // even if Disable left the flag alone.
             l.SetRadial(5.0f);
             l.Disable();
         },
         false, [](const AdventureLight& l) { return !l.IsEnabled(); }},
        {"SetRadial",
         [](AdventureLight& l) {
             // Starting from the square mode shows that SetRadial switches the mode back to 0 and
             // doesn't just store the intensity.
             l.SetSquareRadial(2, 2, 1);
             l.SetRadial(99.0f);
         },
         true, [](const AdventureLight& l) { return l.GetMode() == 0 && l.GetIntensity() == 99.0f; }},
        {"SetSquareRadial", [](AdventureLight& l) { l.SetSquareRadial(30.0f, 40.0f, 7.0f); }, true,
         [](const AdventureLight& l) {
             return l.GetMode() == 1 && l.GetSquareW() == 30.0f && l.GetSquareH() == 40.0f && l.GetIntensity() == 7.0f;
         }},
        {"SetColor floats", [](AdventureLight& l) { l.SetColor(0.1f, 0.2f, 0.3f, 0.4f); }, true,
         [](const AdventureLight& l) { return l.GetColor().g == 0.2f && l.GetColor().a == 0.4f; }},
        {"SetColor colour", [](AdventureLight& l) { l.SetColor(QuillmossColor(0.5f, 0.0f, 1.0f, 1.0f)); }, true,
         [](const AdventureLight& l) { return l.GetColor().r == 0.5f && l.GetColor().b == 1.0f; }},
        {"AttachToEntity", [](AdventureLight& l) { l.AttachToEntity(77); }, true,
         [](const AdventureLight& l) { return l.GetAttachedID() == 77u; }},
        {"SetPosition moved", [](AdventureLight& l) { l.SetPosition(3.0f, 4.0f); }, true,
         [](const AdventureLight& l) { return l.GetX() == 3.0f && l.GetY() == 4.0f; }},
        {"SetPosition unchanged clears dirty",
         [](AdventureLight& l) {
             // The colour change sets the dirty flag, and the light already stands at (0, 0).
             // Setting that same position then resets the flag, so the row expects false.
             l.SetColor(1, 1, 1, 1);
             l.SetPosition(0, 0);
         },
         false, [](const AdventureLight& l) { return l.GetX() == 0.0f; }},
        {"SetName", [](AdventureLight& l) { l.SetName("Torch"); }, false,
         [](const AdventureLight& l) { return std::string(l.GetName()) == "Torch"; }},
        {"SetName null is ignored", [](AdventureLight& l) { l.SetName(nullptr); }, false,
         [](const AdventureLight& l) { return std::string(l.GetName()) == "Light"; }},
    };
    for(const Case& c : cases)
    {
        // A new light for each row keeps a dirty flag or name set by one row from deciding the
        // result of the next.
        AdventureLight light;
        c.act(light);
        EXPECT_EQ(light.IsDirty(), c.dirty) << c.what;
        EXPECT_TRUE(c.check(light)) << c.what;
    }
}

// ---- The level -------------------------------------------------------------------------------------

class LightsTest : public ::testing::Test
{
protected:
    // Builds the managers first, because the level is handed to mMaps. The fixture never deletes
    // mLevel itself; it only gives it to the map manager and takes it out again in TearDown.
    void SetUp() override
    {
        mLibrary = mManagers.Make(&Global::mDataLibrary);
        mEntities = mManagers.Make(&Global::mEntityManager);
        mMaps = mManagers.Make(&Global::mMapManager);
        mLevel = new AdventureLevel();
        mMaps->ReceiveLevel(mLevel);
        // The canvas is 1366 by 768, so scale 2 shows 683 by 384 world units. It is also why the
        // expected uniforms are world positions times 2: a light at x 100 is uploaded as 200.
        mLevel->SetCameraScale(2.0f);
        mLevel->SetCameraPosition(0.0f, 0.0f); // (0, 0) to (683, 384)
        mManagers.Preserve(AdventureLevel::xLightBoost);
        // These four values come back unchanged as the uViewportOffset and uViewportSize uniforms
        // in the forced frame test, so changing them here means changing that table too.
        mManagers.Keep(DisplayManager::xScaledOffsetX, 10.0f);
        mManagers.Keep(DisplayManager::xScaledOffsetY, 20.0f);
        mManagers.Keep(DisplayManager::xViewportW, 1280);
        mManagers.Keep(DisplayManager::xViewportH, 720);
    }
    // The level has to leave mMaps while the managers are still installed. The actors go last,
    // because the entity manager holds their pointers until it is released.
    void TearDown() override
    {
        mMaps->ReceiveLevel(nullptr);
        mManagers.Release();
        for(TilemapActor* actor : mActors) delete actor;
    }

    // Registers the actor under its name, which is how AttachLightToEntity finds it. The actor
    // belongs to mActors and is deleted in TearDown, so a test must not delete it.
    TilemapActor* AddActor(const char* name, float x, float y)
    {
        TilemapActor* actor = new TilemapActor();
        actor->SetName(name);
        actor->SetPositionByPixel(x, y);
        mEntities->RegisterPointer(name, actor);
        mActors.push_back(actor);
        return actor;
    }
    // The name is set before the light is registered, since RegisterLight receives nothing but the
    // pointer. Lights take their uniform slots in the order of these calls: the first is [0], the
    // second [1]. A light stays radial unless the test changes it.
    AdventureLight* AddLight(const char* name, float x, float y)
    {
        AdventureLight* light = new AdventureLight();
        light->SetName(name);
        light->SetPosition(x, y);
        mLevel->RegisterLight(light);
        return light;
    }
    AdventureLight* Light(const char* name)
    {
        return static_cast<AdventureLight*>(mLevel->GetLightList()->GetElementByName(name));
    }
    // Clearing first makes Sent, Last and CountPrefix answer for this one frame, so a uniform left
    // over from an earlier frame can't satisfy a check.
    void Frame()
    {
        mUniforms.Clear();
        mLevel->RenderLights();
    }
    void SetVariable(const char* path, float value)
    {
        SysVar* variable = mLibrary->FindOrMakeSysVar(path);
        ASSERT_NE(variable, nullptr);
        variable->mValue = value;
    }

    // Declared first, so the recording entry points are in place before SetUp runs and stay there
    // until mManagers, declared last, has been destroyed.
    UniformRecorder mUniforms;
    MapManager* mMaps = nullptr;
    EntityManager* mEntities = nullptr;
    DataLibrary* mLibrary = nullptr;
    AdventureLevel* mLevel = nullptr;
    std::vector<TilemapActor*> mActors;
    quilltest::Managers mManagers;
};

TEST_F(LightsTest, RegistryOperationsActByNameAndIgnoreMissingNames)
{
    // A null light is ignored and adds no empty element to the list.
    mLevel->RegisterLight(nullptr);
    EXPECT_EQ(mLevel->GetLightList()->GetListSize(), 0);
    AddLight("Lamp", 10.0f, 10.0f);
    AddLight("Torch", 20.0f, 10.0f);
    ASSERT_EQ(mLevel->GetLightList()->GetListSize(), 2);

    struct Case
    {
        const char* what;
        std::function<void()> act;
        std::function<bool()> check;
    };
    // The rows share one level and run in order. Enable acts on the Torch that the row before it
    // disabled, and the missing names row relies on Torch being enabled again.
    const std::vector<Case> cases = {
        {"colour takes red, then the third value as green, the second as blue",
         [&] { mLevel->ModifyLightColor("Lamp", 1.0f, 0.0f, 0.5f, 1.0f); },
         [&] {
             // The call passed 1, 0, 0.5, 1. Because the second and third values differ, the check
             // can tell which of them ended up in green and which in blue.
             QuillmossColor c = Light("Lamp")->GetColor();
             return c.r == 1.0f && c.g == 0.5f && c.b == 0.0f && c.a == 1.0f;
         }},
        {"disable", [&] { mLevel->DisableLight("Torch"); }, [&] { return !Light("Torch")->IsEnabled(); }},
        {"enable", [&] { mLevel->EnableLight("Torch"); }, [&] { return Light("Torch")->IsEnabled(); }},
        {"missing names change nothing",
         [&] {
             mLevel->ModifyLightColor("Nobody", 0, 0, 0, 0);
             mLevel->DisableLight("Nobody");
             mLevel->EnableLight(nullptr);
             mLevel->AttachLightToEntity("Nobody", "Nobody");
             mLevel->AttachLightToEntity(nullptr, nullptr);
         },
         [&] { return mLevel->GetLightList()->GetListSize() == 2 && Light("Torch")->IsEnabled(); }},
        {"attach to a missing entity leaves the light free", [&] { mLevel->AttachLightToEntity("Lamp", "Ghost"); },
         [&] { return Light("Lamp")->GetAttachedID() == 0u; }},
    };
    for(const Case& c : cases)
    {
        c.act();
        EXPECT_TRUE(c.check()) << c.what;
    }

    // Storing an ambient colour doesn't switch lighting on; that takes ActivateLighting.
    mLevel->SetAmbientLight(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_FALSE(mLevel->IsLightingActive());
    mLevel->ActivateLighting();
    EXPECT_TRUE(mLevel->IsLightingActive());
    mLevel->DeactivateLighting();
    EXPECT_FALSE(mLevel->IsLightingActive());
    EXPECT_EQ(mLevel->GetLightList()->GetListSize(), 2) << "lights stay registered";
}

TEST(LightsScript, AScriptRegistersARadialLightByNamePositionAndIntensity)
{
    // This test uses the managers that belong to the Lua state instead of the fixture's. The
    // script finds the level through the map manager, so the level must be received before the
    // script runs.
    quilltest::LuaTestState lua;
    lua.Installed().Make(&Global::mEntityManager);
    MapManager* maps = lua.Installed().Make(&Global::mMapManager);
    AdventureLevel* level = new AdventureLevel();
    maps->ReceiveLevel(level);
    ASSERT_TRUE(lua.Run("AL_SetProperty('Register Radial Light', 'Lantern', 120, 64.5, 900)")) << lua.LastError();
    ASSERT_EQ(level->GetLightList()->GetListSize(), 1);
    AdventureLight* lantern = static_cast<AdventureLight*>(level->GetLightList()->GetElementByName("Lantern"));
    ASSERT_NE(lantern, nullptr);
    EXPECT_EQ(lantern->GetMode(), 0) << "radial";
    EXPECT_FLOAT_EQ(lantern->GetX(), 120.0f);
    EXPECT_FLOAT_EQ(lantern->GetY(), 64.5f);
    EXPECT_FLOAT_EQ(lantern->GetIntensity(), 900.0f);
    EXPECT_TRUE(lantern->IsEnabled());
    // A script's light is then addressed by its name like a map's.
    ASSERT_TRUE(lua.Run("AL_SetProperty('Disable Light', 'Lantern')")) << lua.LastError();
    EXPECT_FALSE(lantern->IsEnabled());
    maps->ReceiveLevel(nullptr);
}

TEST_F(LightsTest, AForcedFrameUploadsEveryLightAndTheFrameUniforms)
{
    // The boost is added to each ambient channel on upload: red 0.2 + 0.1 gives 0.3, green 0.4 and
    // blue 0.5.
    AdventureLevel::xLightBoost = 0.1f;
    mLevel->SetAmbientLight(0.2f, 0.3f, 0.4f, 1.0f);
    AdventureLight* lamp = AddLight("Lamp", 100.0f, 50.0f);
    lamp->SetRadial(500.0f);
    // The alpha of 0.3 doesn't reach the shader: uLightColor[0] is expected to carry 1 as its
    // fourth value.
    lamp->SetColor(1.0f, 0.5f, 0.25f, 0.3f);
    AdventureLight* window = AddLight("Window", 30.0f, 40.0f);
    // A square light uploads two corners. From (30, 40) with size 16 by 8 the far corner is (46,
    // 48), and at scale 2 the four values are 60, 80, 92 and 96. A radial light sends 0 for the
    // last two.
    window->SetSquareRadial(16.0f, 8.0f, 900.0f);
    // The camera is uploaded scaled as well, as 20 and 10. Light positions aren't shifted by it:
    // the lamp at x 100 is still sent as 200, not 180.
    mLevel->SetCameraPosition(10.0f, 5.0f);
    mLevel->ActivateLighting();
    Frame();

    struct Expect
    {
        const char* name;
        Values values;
    };
    const std::vector<Expect> expected = {
        {"uShowColorOutline", {0}},
        {"uFullbrightEntity", {0}},
        {"uIsViewcone", {0}},
        {"uUseOverrideX", {0}},
        {"uUseOverrideY", {0}},
        {"uUseMixer", {0}},
        {"uCameraX", {20.0f}},
        {"uCameraY", {10.0f}},
        {"uTotalLights", {2}},
        {"uSkipLight[0]", {0}},
        {"uLightType[0]", {0}},
        {"uLightPosition[0]", {200.0f, 100.0f, 0.0f, 0.0f}},
        {"uLightColor[0]", {1.0f, 0.5f, 0.25f, 1.0f}},
        {"uLightIntensity[0]", {500.0f}},
        {"uSkipLight[1]", {0}},
        {"uLightType[1]", {1}},
        {"uLightPosition[1]", {60.0f, 80.0f, 92.0f, 96.0f}},
        {"uLightIntensity[1]", {900.0f}},
        {"uAmbientR", {0.3f}},
        {"uAmbientG", {0.4f}},
        {"uAmbientB", {0.5f}},
        {"uVirtualCanvasX", {1366}},
        {"uVirtualCanvasY", {768}},
        {"uViewportOffsetX", {10}},
        {"uViewportOffsetY", {20}},
        {"uViewportSizeX", {1280}},
        {"uViewportSizeY", {720}},
    };
    for(const Expect& e : expected)
    {
        // Last returns an empty vector for a uniform that was not sent, so this check and the size
        // check must both hold before the values are indexed.
        ASSERT_TRUE(mUniforms.Sent(e.name)) << e.name;
        Values got = mUniforms.Last(e.name);
        ASSERT_EQ(got.size(), e.values.size()) << e.name;
        for(size_t i = 0; i < got.size(); i++) EXPECT_NEAR(got[i], e.values[i], 1e-5f) << e.name << "[" << i << "]";
    }

    // Nothing changed: the next frame sends no light data, only the per-frame values.
    Frame();
    // This prefix covers the type, position, colour and intensity uniforms of each slot. The skip
    // flags begin with uSkipLight and need a count of their own.
    EXPECT_EQ(mUniforms.CountPrefix("uLight"), 0);
    EXPECT_EQ(mUniforms.CountPrefix("uSkipLight"), 0);
    EXPECT_EQ(mUniforms.Last("uTotalLights"), Values{2});
    EXPECT_TRUE(mUniforms.Sent("uAmbientR")) << "the ambient block runs every frame once set";

    // A moved light is sent again, alone.
    lamp->SetPosition(101.0f, 50.0f);
    Frame();
    EXPECT_EQ(mUniforms.Last("uLightPosition[0]"), (Values{202.0f, 100.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(mUniforms.Sent("uLightPosition[1]"));
}

TEST_F(LightsTest, LightsFarOffScreenAreSkippedAndSendNoData)
{
    // Camera (0, 0) to (683, 384).
    mLevel->ActivateLighting();
    // This frame runs before any light is registered, so whatever the activation itself sends is
    // over by the time the cases are measured.
    Frame();
    struct Case
    {
        const char* name;
        float x, y;
        bool square;
        bool visible;
    };
    // A radial light is kept up to a margin beyond the view: 127 units above it is shown, 129 is
    // skipped. To the right, 683 + 100 is shown and 683 + 200 is skipped. A square is judged by
    // its extent: 16 wide at -40 it ends at -24 and is shown, at -60 it ends at -44 and is
    // skipped.
    const std::vector<Case> cases = {
        {"radial 100 right of the edge", 783.0f, 100.0f, false, true},
        {"radial 200 right of the edge", 883.0f, 100.0f, false, false},
        {"radial 127 above", 300.0f, -127.0f, false, true},
        {"radial 129 above", 300.0f, -129.0f, false, false},
        {"square reaching into the margin", -40.0f, 10.0f, true, true},
        {"square beyond the margin", -60.0f, 10.0f, true, false},
    };
    for(size_t i = 0; i < cases.size(); i++)
    {
        const Case& c = cases[i];
        AdventureLight* light = AddLight(c.name, c.x, c.y);
        if(c.square) light->SetSquareRadial(16.0f, 16.0f, 100.0f);
    }
    Frame();
    for(size_t i = 0; i < cases.size(); i++)
    {
        const Case& c = cases[i];
        // The lights were registered in table order, so the row index is also the uniform slot.
        const std::string slot = "[" + std::to_string(i) + "]";
        EXPECT_EQ(mUniforms.Last("uSkipLight" + slot), Values{c.visible ? 0.0f : 1.0f}) << c.name;
        EXPECT_EQ(mUniforms.Sent("uLightPosition" + slot), c.visible) << c.name;
        EXPECT_EQ(mUniforms.Sent("uLightIntensity" + slot), c.visible) << c.name;
    }
    // Skipped lights keep their slots and still count, so the total is 6 although three of them
    // are hidden.
    EXPECT_EQ(mUniforms.Last("uTotalLights"), Values{static_cast<float>(cases.size())});

    // The skip flag is sent again only when the visibility changes.
    Frame();
    EXPECT_EQ(mUniforms.CountPrefix("uSkipLight"), 0);
    // This light is the second row and so has slot 1. At x 600 it lies inside the 683 units in
    // view, and its flag is the one flag that changes.
    Light("radial 200 right of the edge")->SetPosition(600.0f, 100.0f);
    Frame();
    EXPECT_EQ(mUniforms.Last("uSkipLight[1]"), Values{0});
    EXPECT_EQ(mUniforms.CountPrefix("uSkipLight"), 1);
}

TEST_F(LightsTest, DisablingALightSkipsItOnTheNextFrame)
{
    AddLight("Lamp", 100.0f, 100.0f);
    AddLight("Torch", 200.0f, 100.0f);
    mLevel->ActivateLighting();
    Frame();
    EXPECT_EQ(mUniforms.Last("uSkipLight[1]"), Values{0});

    mLevel->DisableLight("Torch");
    Frame();
    EXPECT_EQ(mUniforms.Last("uSkipLight[1]"), Values{1});
    // Lamp itself didn't change, yet its flag is sent again. Disable clears the light's own dirty
    // flag, so the change reaches the shader through a forced frame.
    EXPECT_EQ(mUniforms.Last("uSkipLight[0]"), Values{0}) << "the frame is forced: every slot is sent";
    EXPECT_EQ(mUniforms.Last("uTotalLights"), Values{2}) << "a disabled light keeps its slot";

    mLevel->EnableLight("Torch");
    Frame();
    EXPECT_EQ(mUniforms.Last("uSkipLight[1]"), Values{0});
    // The position is uploaded again although the light didn't move while it was off.
    EXPECT_TRUE(mUniforms.Sent("uLightPosition[1]"));
}

TEST_F(LightsTest, AtMost128LightsReachTheShaderAndThePlayerLightIsDroppedPastThem)
{
    TilemapActor* player = AddActor("Player", 50.0f, 50.0f);
    mLevel->SetControlEntityID(player->GetID());
    // The lights stand at x 10 to 139, well inside the view, so the limit is what drops lights
    // here and not the visibility test. L0 to L127 fill slots 0 to 127; L128 and L129 are left
    // out, and so is the player's light, which would come after them.
    for(int i = 0; i < 130; i++) AddLight(("L" + std::to_string(i)).c_str(), 10.0f + i, 10.0f);
    mLevel->ActivatePlayerLight();
    mLevel->ActivateLighting();
    Frame();
    EXPECT_EQ(mUniforms.Last("uTotalLights"), Values{128});
    EXPECT_TRUE(mUniforms.Sent("uLightPosition[127]"));
    EXPECT_FALSE(mUniforms.Sent("uSkipLight[128]"));
    EXPECT_FALSE(mUniforms.Sent("uLightPosition[128]"));
    EXPECT_FALSE(mUniforms.Sent("uLightPosition[129]"));
}

TEST_F(LightsTest, ThePlayerLightFollowsThePlayerAndTakesTheSlotAfterTheRegisteredLights)
{
    TilemapActor* player = AddActor("Player", 64.0f, 80.0f);
    mLevel->SetControlEntityID(player->GetID());
    AddLight("Lamp", 10.0f, 10.0f);
    // No maximum is set here, and 1800 still counts as half power, so the level's starting maximum
    // agrees with the 3600 used in the boost test.
    mLevel->SetPlayerLightPower(1800);
    mLevel->ActivatePlayerLight();
    EXPECT_TRUE(mLevel->DoesPlayerHaveLightSource());

    mLevel->ActivateLighting();
    Frame();
    EXPECT_EQ(mUniforms.Last("uTotalLights"), Values{2});
    // Until the first tick the strength depends on the power: 20000 * 0.5 = 10000.
    EXPECT_EQ(mUniforms.Last("uLightIntensity[1]"), Values{10000.0f}) << "half power";

    mLevel->UpdateEntityLightPositions();
    Frame();
    EXPECT_EQ(mUniforms.Last("uLightIntensity[1]"), Values{20000.0f}) << "the first tick sets full strength";
    // The light sits 4 units right of and 4 above the actor's position: (64, 80) becomes (68, 76),
    // and scale 2 gives (136, 152).
    EXPECT_EQ(mUniforms.Last("uLightPosition[1]"), (Values{(64.0f + 4.0f) * 2.0f, (80.0f - 4.0f) * 2.0f, 0, 0}));
    EXPECT_FALSE(mUniforms.Sent("uLightPosition[0]")) << "the player light is forced, the others are not";

    player->SetPositionByPixel(100.0f, 100.0f);
    mLevel->UpdateEntityLightPositions();
    Frame();
    // With the same offset, (100, 100) becomes (104, 96) and is sent as (208, 192).
    EXPECT_EQ(mUniforms.Last("uLightPosition[1]"), (Values{208.0f, 192.0f, 0, 0}));

    mLevel->DeactivatePlayerLight();
    EXPECT_FALSE(mLevel->DoesPlayerHaveLightSource());
    Frame();
    EXPECT_EQ(mUniforms.Last("uTotalLights"), Values{1});
}

TEST_F(LightsTest, ThePlayerLightStrengthFollowsTheBoostVariables)
{
    const char* a = "Root/Variables/Global/Rezaravad/iLightBoostA";
    const char* b = "Root/Variables/Global/Rezaravad/iLightBoostB";
    struct Case
    {
        const char* what;
        int power, maximum;
        float boostA, boostB; // -1: variable absent
        float first, perTick;
    };
    // The first frame uses 20000 times power over maximum, held between 0.15 and 1: 1800 of 3600
    // gives 10000, and 0 gives 3000. A maximum of 0 also ends at 0.15. After a tick the power no
    // longer counts. Each boost variable equal to exactly 1 adds 50000, so both give 120000, while
    // a value of 2 adds nothing.
    const std::vector<Case> cases = {
        {"half power", 1800, 3600, -1, -1, 10000.0f, 20000.0f},
        {"empty is clamped to 0.15", 0, 3600, -1, -1, 3000.0f, 20000.0f},
        {"no maximum", 5, 0, -1, -1, 3000.0f, 20000.0f},
        {"over full is clamped to 1", 9000, 3600, -1, -1, 20000.0f, 20000.0f},
        {"boost A", 3600, 3600, 1, -1, 70000.0f, 70000.0f},
        {"boost B", 3600, 3600, -1, 1, 70000.0f, 70000.0f},
        {"both boosts", 3600, 3600, 1, 1, 120000.0f, 120000.0f},
        {"boost A not 1", 3600, 3600, 2, -1, 20000.0f, 20000.0f},
    };
    for(const Case& c : cases)
    {
        // A new library for each row keeps a boost variable made by one row from reaching the
        // next. A boost of -1 leaves the variable out of the library instead of storing a value.
        quilltest::Managers installed;
        DataLibrary* library = installed.Make(&Global::mDataLibrary);
        if(c.boostA >= 0) library->FindOrMakeSysVar(a)->mValue = c.boostA;
        if(c.boostB >= 0) library->FindOrMakeSysVar(b)->mValue = c.boostB;
        {
            // The inner scope destroys the level while the row's managers are still installed. The
            // fixture's Frame renders mLevel, so this level needs its own Clear and RenderLights.
            // It has no registered lights, which puts the player's light in slot 0.
            AdventureLevel level;
            level.SetPlayerLightPower(c.power);
            level.SetPlayerLightPowerMax(c.maximum);
            level.ActivatePlayerLight();
            level.ActivateLighting();
            mUniforms.Clear();
            level.RenderLights();
            // Calling at(0) throws if the uniform was never sent, so the row fails instead of
            // reading from an empty vector.
            EXPECT_NEAR(mUniforms.Last("uLightIntensity[0]").at(0), c.first, 0.5f) << c.what;
            level.UpdateEntityLightPositions();
            mUniforms.Clear();
            level.RenderLights();
            EXPECT_NEAR(mUniforms.Last("uLightIntensity[0]").at(0), c.perTick, 0.5f) << c.what;
        }
    }
}

TEST_F(LightsTest, AnAttachedLightFollowsItsActorAndStaysWhereItWasOnceTheActorIsGone)
{
    TilemapActor* guard = AddActor("Guard", 40.0f, 60.0f);
    AdventureLight* lamp = AddLight("Lamp", 0.0f, 0.0f);
    // The names are resolved at this call and the light stores the actor's ID, so the actor must
    // already be registered; otherwise the light stays free.
    mLevel->AttachLightToEntity("Lamp", "Guard");
    EXPECT_EQ(lamp->GetAttachedID(), guard->GetID());

    mLevel->UpdateEntityLightPositions();
    // An attached light takes the actor's world position as it is, without the 4 unit offset of
    // the player's light.
    EXPECT_FLOAT_EQ(lamp->GetX(), guard->GetWorldX());
    EXPECT_FLOAT_EQ(lamp->GetY(), guard->GetWorldY());

    guard->SetPositionByPixel(90.0f, 30.0f);
    mLevel->UpdateEntityLightPositions();
    EXPECT_FLOAT_EQ(lamp->GetX(), guard->GetWorldX());
    EXPECT_FLOAT_EQ(lamp->GetY(), guard->GetWorldY());
    const float lastX = lamp->GetX(), lastY = lamp->GetY();

    // This ends the registration and not the actor's life, since mActors still deletes guard in
    // TearDown. The next update can't find the stored ID and leaves the light's position alone.
    mEntities->LiberatePointerP(guard);
    mLevel->UpdateEntityLightPositions();
    EXPECT_FLOAT_EQ(lamp->GetX(), lastX);
    EXPECT_FLOAT_EQ(lamp->GetY(), lastY);
}

TEST_F(LightsTest, ActivatingASavePointWithLightingOnLightsIt)
{
    mLevel->ActivateLighting();
    // Memory from malloc runs no constructor, so Initialize has to come before the position is
    // set. FreeThis goes into the list with the element as the matching way to release it.
    SavePointPackage* point = static_cast<SavePointPackage*>(malloc(sizeof(SavePointPackage)));
    point->Initialize();
    point->mX = 32;
    point->mY = 48;
    mLevel->GetSavePointList()->AddElement("Bench", point, &FreeThis);
    // The point (36, 52) lies 4 units inside the save point at (32, 48). The light is placed 8
    // units from that corner on both axes, at (40, 56), and not at the point of activation.
    mLevel->ActivateAt(36.0f, 52.0f);
    AdventureLight* light = Light("SaveLight");
    ASSERT_NE(light, nullptr);
    EXPECT_FLOAT_EQ(light->GetX(), 40.0f);
    EXPECT_FLOAT_EQ(light->GetY(), 56.0f);
    EXPECT_FLOAT_EQ(light->GetIntensity(), 32000.0f);
    mLevel->ActivateAt(36.0f, 52.0f);
    EXPECT_EQ(mLevel->GetLightList()->GetListSize(), 1) << "a lit save point makes no second light";
}
}
