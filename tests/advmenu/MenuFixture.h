// A pause menu on an adventure level with fake controls and a Lua state,
// driven one logic tick at a time: the shared fixture of the menu screens' tests.
#pragma once

#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"

#include "ControlFixture.h"
#include "LuaTestState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace menutest
{
class MenuFixture : public ::testing::Test
{
protected:
    // Statics a test sets for its run, before the managers are made.
    virtual void KeepStatics(quilltest::Managers&) {}

    void SetUp() override
    {
        mLua = std::make_unique<quilltest::LuaTestState>();
        quilltest::Managers& m = mLua->Installed();
        m.Keep(AudioManager::xBlockAllAudio, true);
        KeepStatics(m);
        m.Make(&Global::mAudioManager);
        m.Make(&Global::mEntityManager);
        mMaps = m.Make(&Global::mMapManager);
        mControls = quilltest::InstallFakeControls(m);
        m.Set(&Global::mQuit, static_cast<uint8_t>(0));
        mLevel = new AdventureLevel();
        mMaps->ReceiveLevel(mLevel);
        mMenu = mLevel->GetMenu();
        AdventureMenu::ResetStatics();
    }
    void TearDown() override
    {
        AdventureMenu::ResetStatics();
        mMaps->ReceiveLevel(nullptr);
        mLua.reset();
    }

    // One logic tick with these keys pressed on it.
    void Tick(std::vector<int> keys = {})
    {
        for(int key : keys) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mMenu->Update();
        mControls->PostUpdate();
        for(int key : keys) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }
    void Ticks(const std::vector<std::vector<int>>& ticks)
    {
        for(const auto& keys : ticks) Tick(keys);
    }

    void Lua(const std::string& source) { ASSERT_TRUE(mLua->Run(source)) << mLua->LastError(); }

    std::unique_ptr<quilltest::LuaTestState> mLua;
    MapManager* mMaps = nullptr;
    ControlManager* mControls = nullptr;
    AdventureLevel* mLevel = nullptr;
    AdventureMenu* mMenu = nullptr;
};
} // namespace menutest
