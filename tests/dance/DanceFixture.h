// A dance game over a real Lua state, a data library holding blank stand-ins
// for every image and the score font, and a control manager whose first
// presses the test sets directly.
#pragma once

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "TestWidgets.h"

#include "Classes/Minigames/KPop/KPopDanceGame.h"
#include "Classes/Minigames/KPop/KPopDancer.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/System/ControlManager.h"
#include "ZBoot/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace dancetest
{
inline const char* const kImagePaths[] = {
    "Root/Images/KPopSprites/UI/ArrowNon",   "Root/Images/KPopSprites/UI/ArrowTop",
    "Root/Images/KPopSprites/UI/ArrowRgt",   "Root/Images/KPopSprites/UI/ArrowBot",
    "Root/Images/KPopSprites/UI/ArrowLft",   "Root/Images/KPopSprites/UI/ArrowAct",
    "Root/Images/KPopSprites/UI/ArrowCan",   "Root/Images/KPopSprites/UI/ArrowBox",
    "Root/Images/KPopSprites/UI/Encourage0", "Root/Images/KPopSprites/UI/Encourage1",
    "Root/Images/KPopSprites/UI/Encourage2", "Root/Images/KPopSprites/UI/DiscLate",
    "Root/Images/KPopSprites/UI/DiscEarly",  "Root/Images/KPopSprites/UI/DiscWrong",
};

inline AmberBitmap* Image(const char* path) { return static_cast<AmberBitmap*>(DataLibrary::Fetch()->GetEntry(path)); }

class DanceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        srand(1234);
        mControls = quilltest::InstallFakeControls(mLua.Installed());

        DataLibrary* library = DataLibrary::Fetch();
        library->AddPath("Root/Images/KPopSprites/UI/X");
        for(const char* path : kImagePaths) quilltest::RegisterBlankImage(path, 32, 32);
        library->AddPath("Root/Images/KPopSprites/Dancer/X");
        for(const char* path : {"Root/Images/KPopSprites/Dancer/A", "Root/Images/KPopSprites/Dancer/B",
                                "Root/Images/KPopSprites/Dancer/C"})
            quilltest::RegisterBlankImage(path, 48, 48);
        if(mWithFont)
        {
            AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/KPopSprites/UI/Sheet", 256, 64);
            ASSERT_NE(quilltest::RegisterFixedWidthFont(mLua.Dir(), sheet, "Dance Test Font", 10, {"Dance Score"}),
                      nullptr);
        }
        NewGame();
    }

    void TearDown() override
    {
        KPopDanceGame::SetFetchOverrideForTests(nullptr);
        mGame.reset();
    }

    // A fresh game that the KPop_ family reaches, with one dancer "Lead"
    // whose idle move has one long frame.
    void NewGame(bool withDancer = true)
    {
        KPopDanceGame::SetFetchOverrideForTests(nullptr);
        mGame.reset(new KPopDanceGame());
        KPopDanceGame::SetFetchOverrideForTests(mGame.get());
        if(!withDancer) return;
        mGame->CreateDancer("Lead");
        mGame->CreateDanceMove("Lead", "Idle");
        mGame->AllocateDanceMoveFrames("Lead", "Idle", 1);
        mGame->SetDanceMoveFrame("Lead", "Idle", 0, 1000, "Root/Images/KPopSprites/Dancer/A");
    }

    // One tick with the named control (null: none) pressed for the first time.
    void Tick(const char* pressed = nullptr)
    {
        ControlState* state = pressed ? mControls->GetControlState(pressed) : nullptr;
        if(state) state->mIsFirstPress = 1;
        mGame->Update();
        if(state) state->mIsFirstPress = 0;
    }
    void Ticks(int n)
    {
        for(int i = 0; i < n; i++) Tick();
    }
    // Ticks until the clock stands one before the target, then presses, so
    // the press lands on that clock value.
    void PressAt(int clock, const char* control)
    {
        while(mGame->GetTickClock() < clock - 1) Tick();
        Tick(control);
        ASSERT_EQ(mGame->GetTickClock(), clock);
    }

    KPopInstruction* Action(int slot)
    {
        return static_cast<KPopInstruction*>(mGame->GetActionList()->GetElementBySlot(slot));
    }
    KPopResultPack* Flash(int slot)
    {
        return static_cast<KPopResultPack*>(mGame->GetResultList()->GetElementBySlot(slot));
    }
    // The grade or fail images among the result flashes.
    int ImageFlashes(AmberBitmap* image)
    {
        int count = 0;
        for(int i = 0; i < mGame->GetResultList()->GetListSize(); i++)
            if(Flash(i)->rImage == image) count++;
        return count;
    }

    bool mWithFont = true;
    quilltest::LuaTestState mLua;
    ControlManager* mControls = nullptr;
    std::unique_ptr<KPopDanceGame> mGame;
};
}
