// The world dialogue box of a map manager, with fake controls and a Lua
// state, driven one logic tick at a time.
#pragma once

#include "Classes/GUI/Dialogue/WorldDialogue.h"
#include "Global/Global.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"

#include "ControlFixture.h"
#include "DialogueKeys.h"
#include "LuaTestState.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dialoguetest
{
class DialogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WorldDialogue::ResetStatics();
        mLua = std::make_unique<quilltest::LuaTestState>();
        quilltest::Managers& m = mLua->Installed();
        m.Keep(AudioManager::xBlockAllAudio, true);
        m.Make(&Global::mAudioManager);
        m.Make(&Global::mMapManager);
        mControls = quilltest::InstallFakeControls(m);
        mBox = WorldDialogue::Fetch();
        ASSERT_NE(mBox, nullptr);
    }
    void TearDown() override
    {
        mLua.reset();
        WorldDialogue::ResetStatics();
    }
    // One update of the box: `taps` are pressed and released on it, `held` stay down.
    void Tick(std::vector<int> taps = {}, std::vector<int> held = {})
    {
        for(int key : held)
            if(mDown.insert(key).second) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        for(int key : taps) mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mBox->Update();
        mControls->PostUpdate();
        for(int key : taps) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }
    void Release(std::vector<int> keys)
    {
        for(int key : keys)
            if(mDown.erase(key)) mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }
    // Updates until the page is typed out (at most `limit`); how many it took.
    int TypeOut(std::vector<int> held = {}, int limit = 1000)
    {
        for(int ticks = 1; ticks <= limit; ticks++)
        {
            Tick({}, held);
            if(!mBox->HasTextFlowing())
            {
                Release(held);
                return ticks;
            }
        }
        Release(held);
        return -1;
    }
    void Lua(const std::string& source) { ASSERT_TRUE(mLua->Run(source)) << mLua->LastError(); }
    // A script that stores its argument in the global `name`.
    std::string Recorder(const std::string& file, const std::string& name)
    {
        mLua->Dir().Write(file, name + " = LM_GetScriptArgument(0)\n");
        return mLua->Dir().File(file);
    }

    std::unique_ptr<quilltest::LuaTestState> mLua;
    ControlManager* mControls = nullptr;
    WorldDialogue* mBox = nullptr;
    std::set<int> mDown;
};
} // namespace dialoguetest
