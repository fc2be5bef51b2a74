// A menu on an adventure level with fake controls, driven tick by tick: the
// fixture of the map, warp and chat screen tests.
#pragma once

#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "TestWidgets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace menutest
{
// Builds a fresh set of managers, a level and its menu for each test, and feeds key presses to the
// menu through the control manager. SetUp installs the managers through the Lua state before it
// makes the level, and TearDown undoes this in reverse. Tests then call Tick, which runs mStep
// between the control manager's Update and PostUpdate, so a press is visible to exactly that step.
constexpr int kUp = 82, kDown = 81, kLeft = 80, kRight = 79, kActivate = 29, kCancel = 27;

class MenuScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLua = std::make_unique<quilltest::LuaTestState>();
        quilltest::Managers& m = mLua->Installed();
        m.Keep(AudioManager::xBlockAllAudio, true);
        m.Make(&Global::mAudioManager);
        mEntities = m.Make(&Global::mEntityManager);
        mMaps = m.Make(&Global::mMapManager);
        mControls = quilltest::InstallFakeControls(m);
        mLevel = new AdventureLevel();
        mMaps->ReceiveLevel(mLevel);
        mMenu = mLevel->GetMenu();
        AdventureMenu::ResetStatics();
        for(const char* path : {"Root/Images/AdvMaps/General/", "Root/Images/AdventureUI/CampfireMenu/"})
            DataLibrary::Fetch()->AddPath(path);
        // Tick calls this and not the menu itself, so a test can put another step in its place,
        // such as updating a single screen.
        mStep = [this] { mMenu->Update(); };
        srand(7);
    }
    void TearDown() override
    {
        AdventureMenu::ResetStatics();
        mMaps->ReceiveLevel(nullptr);
        mLua.reset();
        // The actors were made with new in AddActor and belong to the fixture; they go last, once
        // the level and the Lua state are gone.
        for(TilemapActor* actor : mActors) delete actor;
    }

    // One logic tick of mStep: `taps` are pressed and released on it, `held` stay down.
    void Tick(std::vector<int> taps = {}, std::vector<int> held = {})
    {
        // Held keys get no release here and stay down into later ticks until Release is called.
        for(int key : held) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        for(int key : taps) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mStep();
        mControls->PostUpdate();
        // The release has its own Update and PostUpdate without a step, so it is over before the
        // next tick begins.
        for(int key : taps) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }
    void Release(int key)
    {
        mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }

    void Lua(const std::string& source) { ASSERT_TRUE(mLua->Run(source)) << mLua->LastError(); }

    AmberBitmap* Image(const char* path, int w, int h) { return quilltest::RegisterBlankImage(path, w, h); }

    TilemapActor* AddActor(const char* name, float x, float y)
    {
        TilemapActor* actor = new TilemapActor();
        actor->SetName(name);
        actor->SetPositionByPixel(x, y);
        // The entity manager gets the actor under its name, so code under test can look it up.
        mEntities->RegisterPointer(name, actor);
        mActors.push_back(actor);
        return actor;
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
    EntityManager* mEntities = nullptr;
    MapManager* mMaps = nullptr;
    ControlManager* mControls = nullptr;
    AdventureLevel* mLevel = nullptr;
    AdventureMenu* mMenu = nullptr;
    std::function<void()> mStep;
    std::vector<TilemapActor*> mActors;
};
} // namespace menutest
