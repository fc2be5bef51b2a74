// A Lua state with a cutscene manager in the global record, and helpers that
// build events from scripts the way cutscene files do.
#pragma once

#include "Classes/Root/ObjectKind.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "LuaTestState.h"
#include "Managers/Game/CutsceneManager.h"
#include "Classes/Events/RootEvent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

class CutsceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLua = std::make_unique<quilltest::LuaTestState>();
        mManager = mLua->Installed().Make(&Global::mCutsceneManager);
        mLua->Installed().Keep(RootEvent::xIsScriptComplete, false);
        Run("tick = 0 log = {}");
    }
    void TearDown() override { mLua.reset(); }

    bool Run(const std::string& source)
    {
        bool ok = mLua->Run(source);
        EXPECT_TRUE(ok) << mLua->LastError() << "\nin: " << source;
        return ok;
    }

    // One tick of the main queue, numbered in the Lua global "tick".
    void Tick()
    {
        Run("tick = tick + 1");
        mManager->Update();
    }

    // The Lua log as one text: entries joined by spaces.
    std::string Log()
    {
        Run("logtext = table.concat(log, ' ')");
        return mLua->Text("logtext");
    }

    // Lua that queues an event of that kind whose instruction appends
    // "<tag>@<tick>" to the log when it runs.
    static std::string Marker(const std::string& tag)
    {
        return "Cutscene_CreateEvent('" + tag + "') REvent_SetProperty('InstructionExec', \"log[#log+1] = '" + tag +
               "@' .. tick\") DL_PopActiveObject() ";
    }
    static std::string Timer(const std::string& name, int ticks)
    {
        return "Cutscene_CreateEvent('" + name + "', 'Timer') TimeEvent_SetProperty('Timer', " + std::to_string(ticks) +
               ") DL_PopActiveObject() ";
    }
    static std::string Blocker() { return "Cutscene_CreateEvent('Blocker') DL_PopActiveObject() "; }

    // Names of the entries of a list, joined by spaces.
    static std::string Names(AmberLinkedList* list)
    {
        std::string names;
        for(int i = 0; list && i < list->GetListSize(); i++)
        {
            if(!names.empty()) names += " ";
            names += list->GetNameOfElementBySlot(i);
        }
        return names;
    }

    static bool IsLive(void* object) { return KindOfObject(object) == ObjectKind::RootObject; }

    std::unique_ptr<quilltest::LuaTestState> mLua;
    CutsceneManager* mManager = nullptr;
};
