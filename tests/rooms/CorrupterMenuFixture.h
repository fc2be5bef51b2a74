// A one-room level with the corrupter menu offered, its card and fonts in
// place (fixed-width: 10 pixels a letter), and ticks driven by fake mouse
// and key presses, for the corrupter menu's tests.
#pragma once

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "RoomLevelWorld.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/GUI/CorrupterMenu/CorrupterMenu.h"
#include "Classes/Packs/CorrupterPacks.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <string>

namespace roomtest
{
inline constexpr int cxNotFromDevice = -2;
inline constexpr int kKeyCancel = 27;
// The corrupter-menu button sits under the system-menu button (small font 12 high, +5).
inline constexpr float kOpenX = 20.0f, kOpenY = 25.0f;

inline float CentreX(const TwoDimensionReal& box) { return (box.mLft + box.mRgt) / 2.0f; }
inline float CentreY(const TwoDimensionReal& box) { return (box.mTop + box.mBot) / 2.0f; }

class CorrupterMenuFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roomtest::InstallRoomLevelWorld(
            mLua, mControls, "Corrupter Test Font",
            {"Classic Level Main", "Classic Level Small", "Corrupter Menu Main", "Corrupter Menu Small"});
    }
    void TearDown() override
    {
        PerkPack::xPerkList.clear();
        MagicPack::xMagicList.clear();
        TransformPack::xTransformationList.clear();
        CorrupterMenu::xSummonPackList.clear();
    }

    // A one-room level whose corrupter menu is offered.
    void BuildLevel(bool withCard = true)
    {
        DataLibrary::Fetch()->AddPath("Root/Images/GUI/3DUI/");
        if(withCard && !DataLibrary::Fetch()->GetEntry("Root/Images/GUI/3DUI/CardBorder"))
            quilltest::RegisterBlankImage("Root/Images/GUI/3DUI/CardBorder", 24, 24);
        mLua.Dir().Write("Hall.lua", "BR_SetInternalName('Hall') BR_SetPosition(0, 0, 0)\n");
        ASSERT_TRUE(mLua.Run("BL_BeginLevelConstruction(0)\nBL_AddRoom('" + mLua.Dir().File("Hall.lua") +
                             "')\nBL_FinalizeRooms()\nBL_EndLevelConstruction()\nBL_SetMagicMenuScript('Magic.lua')\n"))
            << mLua.LastError();
        mLevel = BrackenholdLevel::Fetch();
        ASSERT_NE(mLevel, nullptr);
        mMenu = mLevel->GetCorrupterMenu();
        ASSERT_NE(mMenu, nullptr);
    }

    // One tick with the mouse at (x, y) and this key or button (0: none) pressed.
    void Tick(float x, float y, int key = 0, int button = 0)
    {
        mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), 0);
        const int k = key ? key : cxNotFromDevice, b = button ? button : cxNotFromDevice;
        if(key || button) mControls->InformOfPress(k, b, cxNotFromDevice);
        mControls->Update(1, 0);
        mLevel->Update();
        mControls->PostUpdate();
        if(key || button) mControls->InformOfRelease(k, b, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
    }
    void Click(float x, float y, int button = quilltest::keys::kMouseLeft) { Tick(x, y, 0, button); }
    void Click(const TwoDimensionReal& box) { Click(CentreX(box), CentreY(box)); }
    void Key(int key) { Tick(-50.0f, -50.0f, key); }
    void Open()
    {
        Click(kOpenX, kOpenY);
        ASSERT_TRUE(mMenu->IsVisible());
    }
    // The centre of the perk list's row i.
    void ClickPerk(int i, int button = quilltest::keys::kMouseLeft)
    {
        Click(mMenu->GetPerkListX() + 10.0f, mMenu->GetPerkListY() + 20.0f + 36.0f * i + 18.0f, button);
    }

    quilltest::LuaTestState mLua;
    ControlManager* mControls = nullptr;
    BrackenholdLevel* mLevel = nullptr;
    CorrupterMenu* mMenu = nullptr;
    quilltest::ScopedStatic<int> mMP{CorrupterMenu::xPlayerMP, 0};
    quilltest::ScopedStatic<std::string> mOrders{CorrupterMenu::xStandingOrders, std::string("Follow")};
};
} // namespace roomtest
