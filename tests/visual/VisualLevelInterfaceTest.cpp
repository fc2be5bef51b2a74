// The first-person level's interface without a display: the layout along the
// physical screen's edges for a table of letterbox margins, the clicks of
// one interface tick (skipping the turn, the system menu, the self menu, the
// portrait, the inventory rows and their scrolling), the console's wrap
// width and its tab, the bars' fill and VL_CreateTextureRemap.
#include "LuaCallTable.h"
#include "TestSupport.h"
#include "TestWidgets.h"
#include "ThreeDInterfaceImages.h"
#include "ViewLevelFixture.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/VisualLevel/VisualRoom.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using quilltest::ScopedStatic;
using quilltest::StderrCapture;

namespace
{
using viewtest::kSkipH;
using viewtest::kSkipW;
using viewtest::kSystemH;
using viewtest::kSystemW;
using viewtest::RegisterThreeDInterface;

// Den (1) at the origin looks north to Yard (2) a hundred units on, which
// looks back; a room on each.
const std::vector<viewtest::NodePlan> kNodes = {
    {"Den", 1, 0, 0, 0, {{0, 2}}},
    {"Yard", 2, 0, 100, 0, {{180, 1}}},
};
const std::vector<viewtest::RoomPlan> kRooms = {{"Den Room", "Den"}, {"Yard Room", "Yard"}};

class VisualInterface : public viewtest::ViewLevelTest
{
protected:
    void SetUp() override
    {
        viewtest::ViewLevelTest::SetUp();
        RegisterThreeDInterface();
    }

    // The player in the den, placed by one tick.
    VisualLevel* Build() { return viewtest::ViewLevelTest::Build(kNodes, kRooms); }

    // Items in the player's bag, each its own row.
    void GiveItems(int count)
    {
        for(int i = 0; i < count; i++)
        {
            auto* item = new InventoryItem();
            item->SetName(("Item " + std::to_string(i)).c_str());
            ASSERT_TRUE(mPlayer->RegisterItem(item));
        }
    }

    // One tick with the pointer at (x, y) and the named control pressed.
    void Click(VisualLevel* level, float x, float y, const char* control = "MouseLft")
    {
        mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), -700);
        ControlState* state = control ? mControls->GetControlState(control) : nullptr;
        if(state) state->mIsFirstPress = state->mIsDown = 1;
        level->Update();
        if(state) state->mIsFirstPress = state->mIsDown = 0;
    }

    ScopedStatic<bool> mAlternate{VisualLevel::xUseAlternateUI, false};
};

void ExpectRect(const TwoDimensionReal& r, float left, float top, float right, float bottom, const std::string& what)
{
    EXPECT_FLOAT_EQ(r.mLft, left) << what << " left";
    EXPECT_FLOAT_EQ(r.mTop, top) << what << " top";
    EXPECT_FLOAT_EQ(r.mRgt, right) << what << " right";
    EXPECT_FLOAT_EQ(r.mBot, bottom) << what << " bottom";
}

TEST_F(VisualInterface, TheLayoutHugsThePhysicalScreensEdges)
{
    struct Case
    {
        const char* mWhat;
        float mOx, mOy;
    };
    const Case cases[] = {{"no margins", 0, 0}, {"pillarbox", 100, 0}, {"letterbox", 0, 60}, {"both", 40, 25}};
    VisualLevel level;
    ASSERT_TRUE(level.AreInterfaceImagesResolved());
    ASSERT_NE(EntityManager::Fetch(), nullptr);
    for(const Case& c : cases)
    {
        DisplayManager::xScaledOffsetX = c.mOx;
        DisplayManager::xScaledOffsetY = c.mOy;
        level.SetUIConstants();
        // The radar is the console's height square in the lower right
        // corner; the console runs from the screen's left edge to it.
        const float radarLeft = c.mOx + 1366 - 250, consoleTop = c.mOy + 768 - 250;
        ExpectRect(level.GetRadarRect(), radarLeft, consoleTop, c.mOx + 1366, c.mOy + 768,
                   std::string(c.mWhat) + " radar");
        ExpectRect(level.GetConsoleRect(), -c.mOx, consoleTop, radarLeft, c.mOy + 768,
                   std::string(c.mWhat) + " console");
        EXPECT_FLOAT_EQ(level.GetRadarRect().mXCenter, radarLeft + 125) << c.mWhat;
        ExpectRect(level.GetSkipTurnRect(), -c.mOx, consoleTop - kSkipH, -c.mOx + kSkipW, consoleTop,
                   std::string(c.mWhat) + " skip turn");
    }
    // A wider screen in full screen: the console is 1316 wide, from -100.
    DisplayManager::xScaledOffsetX = 100;
    DisplayManager::xScaledOffsetY = 0;
    level.SetUIConstants();
    EXPECT_FLOAT_EQ(level.GetConsoleRect().GetWidth(), 1316.0f);
}

TEST_F(VisualInterface, WithoutItsImagesTheLevelLaysNothingOutAndTakesNoClicks)
{
    DataLibrary::Fetch()->RemovePointer("Root/Images/GUI/3DUI/SkipTurnBtn");
    VisualLevel level;
    EXPECT_FALSE(level.AreInterfaceImagesResolved());
    DisplayManager::xScaledOffsetX = 100;
    level.SetUIConstants();
    ExpectRect(level.GetConsoleRect(), 0, 518, 966, 768, "console");
    EXPECT_FALSE(level.HandleUIUpdate());
    EXPECT_EQ(level.GetTicksThisTurn(), 0);
}

TEST_F(VisualInterface, WithoutItsImagesTheConsoleKeepsNoLines)
{
    {
        VisualLevel level;
        ASSERT_TRUE(level.AreInterfaceImagesResolved());
        level.AppendToConsole("The warden nods.");
        EXPECT_EQ(level.GetConsoleLines().size(), 1u);
    }
    DataLibrary::Fetch()->RemovePointer("Root/Images/GUI/3DUI/SkipTurnBtn");
    VisualLevel bare;
    ASSERT_FALSE(bare.AreInterfaceImagesResolved());
    bare.AppendToConsole("The warden nods.");
    bare.AppendToConsole(std::string(400, 'a').c_str());
    EXPECT_TRUE(bare.GetConsoleLines().empty());
}

TEST_F(VisualInterface, FixedTextWidthIsTheMainFontsOnlyOnceTheImagesAreThere)
{
    {
        VisualLevel level;
        ASSERT_TRUE(level.AreInterfaceImagesResolved());
        ASSERT_NE(level.GetFont(), nullptr);
        EXPECT_EQ(level.GetFixedTextWidth("The Warden"), level.GetFont()->GetTextWidth("The Warden"));
    }
    DataLibrary::Fetch()->RemovePointer("Root/Images/GUI/3DUI/SkipTurnBtn");
    VisualLevel bare;
    EXPECT_FALSE(bare.AreInterfaceImagesResolved());
    EXPECT_EQ(bare.GetFixedTextWidth("The Warden"), 1);
}

TEST_F(VisualInterface, SkipTurnByButtonOrEnterEndsThePlayersTurn)
{
    VisualLevel* level = Build();
    ASSERT_NE(mPlayer, nullptr);
    const TwoDimensionReal skip = level->GetSkipTurnRect();
    struct Case
    {
        const char* mWhat;
        float mX, mY;
        const char* mControl;
        bool mFree;
        bool mPasses;
    };
    const Case cases[] = {
        {"the skip-turn button", skip.mLft + 2, skip.mTop + 2, "MouseLft", false, true},
        {"its bottom right corner", skip.mRgt, skip.mBot, "MouseLft", false, true},
        {"Enter", 700, 300, "Enter", false, true},
        {"just right of the button", skip.mRgt + 1, skip.mTop + 2, "MouseLft", false, false},
        {"a right click on it", skip.mLft + 2, skip.mTop + 2, "MouseRgt", false, false},
        {"Enter in free movement", 700, 300, "Enter", true, false},
    };
    for(const Case& c : cases)
    {
        // The player's turn begins; the level waits for an instruction.
        EntityManager::Fetch()->UpdateTurns();
        ASSERT_TRUE(Actor::xAreControlsEnabled) << c.mWhat;
        Actor::xInstruction = -1;
        level->SetFreeMovement(c.mFree);
        const int turns = EntityManager::Fetch()->GetTurnCount();
        Click(level, c.mX, c.mY, c.mControl);
        level->SetFreeMovement(false);
        EXPECT_EQ(Actor::xInstruction == 0, c.mPasses) << c.mWhat;
        EntityManager::Fetch()->UpdateTurns();
        EXPECT_EQ(EntityManager::Fetch()->GetTurnCount() > turns, c.mPasses) << c.mWhat;
        EXPECT_EQ(mPlayer->GetCurrentRoom(), level->GetRoom("Den Room")) << c.mWhat;
        while(!Actor::xAreControlsEnabled && EntityManager::Fetch()->GetTurnCount() < turns + 5)
            EntityManager::Fetch()->UpdateTurns();
    }
}

TEST_F(VisualInterface, TheSystemMenuButtonOpensTheScriptsMenu)
{
    VisualLevel* level = Build();
    mLua.Dir().Write("System.lua", "gSystemMenuRan = (gSystemMenuRan or 0) + 1\n");
    level->SetSystemMenuScript(mLua.Dir().File("System.lua").c_str());
    const float left = level->GetConsoleRect().mLft + 4;
    Click(level, left + kSystemW + 1, 10);
    EXPECT_FALSE(MapManager::Fetch()->MenuStackHasContents());
    Click(level, left + kSystemW, 4 + kSystemH);
    EXPECT_TRUE(MapManager::Fetch()->MenuStackHasContents());
    EXPECT_TRUE(mLua.Run("assert(gSystemMenuRan == 1)")) << mLua.LastError();
    // An open menu takes the input: Enter does not pass the turn.
    Actor::xInstruction = -1;
    Click(level, 700, 300, "Enter");
    EXPECT_EQ(Actor::xInstruction, -1);
}

TEST_F(VisualInterface, AnOpenContextMenuTakesTheClicksUntilItCloses)
{
    VisualLevel* level = Build();
    ASSERT_TRUE(mLua.Run("Actor_Spawn('Guard') Actor_SetProperty('CurrentRoom', 'Den Room') DL_PopActiveObject()"))
        << mLua.LastError();
    auto* guard = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Guard"));
    ASSERT_NE(guard, nullptr);
    // The view takes the guard in (its billboards scroll for a while).
    for(int i = 0; i < 20; i++) level->Update();
    level->ShowContextMenuAroundActor(guard);
    ASSERT_TRUE(level->IsContextMenuShown());
    // Keys go past it to the rest of the tick, but the interface's own
    // shortcuts wait: Enter passes no turn while it is open.
    Actor::xInstruction = -1;
    Click(level, 700, 300, "Enter");
    EXPECT_TRUE(level->IsContextMenuShown());
    EXPECT_EQ(Actor::xInstruction, -1);
    // A click beside it closes it, and is not also a skip-turn click.
    const TwoDimensionReal skip = level->GetSkipTurnRect();
    Click(level, skip.mLft + 2, skip.mTop + 2);
    EXPECT_FALSE(level->IsContextMenuShown());
    EXPECT_EQ(Actor::xInstruction, -1);
    Click(level, skip.mLft + 2, skip.mTop + 2);
    EXPECT_EQ(Actor::xInstruction, 0);
}

TEST_F(VisualInterface, InFreeMovementTheHiddenCardAndButtonsTakeNoClicks)
{
    VisualLevel* level = Build();
    mLua.Dir().Write("System.lua", "gSystemMenuRan = true\n");
    level->SetSystemMenuScript(mLua.Dir().File("System.lua").c_str());
    level->LayoutCharacterPane();
    const TwoDimensionReal portrait = level->GetPortraitRect(), skip = level->GetSkipTurnRect();
    level->SetFreeMovement(true);
    Actor::xInstruction = -1;
    // The zone editor has the screen (no locked mouse): the clicks are its own.
    Click(level, portrait.mLft + 5, portrait.mTop + 5);
    Click(level, skip.mLft + 2, skip.mTop + 2);
    Click(level, level->GetConsoleRect().mLft + 10, 10);
    EXPECT_FALSE(level->IsStoryModeActive());
    EXPECT_EQ(Actor::xInstruction, -1);
    EXPECT_FALSE(MapManager::Fetch()->MenuStackHasContents());
    EXPECT_TRUE(mLua.Run("assert(gSystemMenuRan == nil)")) << mLua.LastError();
}

TEST_F(VisualInterface, WaitingForAKeyHoldsTheInterfaceUntilTheKeypressScript)
{
    VisualLevel* level = Build();
    mLua.Dir().Write("Key.lua", "gKeyArgument = LM_GetScriptArgument(0, 'N')\n");
    level->WaitOnKeypress(mLua.Dir().File("Key.lua").c_str(), 7);
    Actor::xInstruction = 3;
    Click(level, 700, 300, nullptr);
    EXPECT_EQ(Actor::xInstruction, -1);
    EXPECT_TRUE(level->IsWaitingOnKeypress());
    // The key that ends the wait is not also the skip-turn key.
    mControls->InformOfPress(40, -1, -1);
    level->Update();
    mControls->PostUpdate();
    EXPECT_FALSE(level->IsWaitingOnKeypress());
    EXPECT_EQ(Actor::xInstruction, -1);
    EXPECT_TRUE(mLua.Run("assert(gKeyArgument == 7)")) << mLua.LastError();
}

TEST_F(VisualInterface, InventoryRowsUnequipDropUseAndScrollWithinTheirLimits)
{
    VisualLevel* level = Build();
    GiveItems(3);
    level->LayoutCharacterPane();
    ASSERT_EQ(level->GetInventoryListSize(), 3);
    // Standard layout: 3 entries make a card of 5 rows, 116 high.
    const TwoDimensionReal inv = level->GetInventoryRect();
    EXPECT_FLOAT_EQ(inv.GetHeight() + 16.0f, 116.0f);
    EXPECT_FLOAT_EQ(inv.mLft, 1192.0f + 8.0f);
    auto rowY = [&](int row) { return inv.mTop + 20.0f * static_cast<float>(row) + 5.0f; };

    // A right click on an entry drops it and costs the turn.
    Actor::xInstruction = -1;
    Click(level, inv.mLft + 40, rowY(3), "MouseRgt");
    EXPECT_EQ(mPlayer->GetItemCount("Item 1"), 0);
    EXPECT_EQ(Actor::xInstruction, 0);
    EXPECT_EQ(level->GetRoom("Den Room")->GetCompressedInventorySize(), 1);
    level->LayoutCharacterPane();
    EXPECT_EQ(level->GetInventoryListSize(), 2);

    // A right click on the armour row with none worn unequips nothing and
    // changes no bag: no turn passes. Below the last row nothing is hit.
    Actor::xInstruction = -1;
    Click(level, inv.mLft + 40, rowY(1), "MouseRgt");
    EXPECT_EQ(Actor::xInstruction, -1);
    EXPECT_EQ(mPlayer->GetInventorySize(), 2);
    const int count = mPlayer->GetInventorySize();
    Click(level, inv.mLft + 40, rowY(4) + 1, "MouseRgt");
    EXPECT_EQ(mPlayer->GetInventorySize(), count);

    // A stunned player drops nothing, but the click is still taken.
    mPlayer->SetTurnsToRecovery(2);
    Click(level, inv.mLft + 40, rowY(2), "MouseRgt");
    EXPECT_EQ(mPlayer->GetInventorySize(), count);
    mPlayer->SetTurnsToRecovery(0);
}

TEST_F(VisualInterface, LeftClicksUseABagRowAndExamineTheWeaponRow)
{
    VisualLevel* level = Build();
    auto* sword = new InventoryItem();
    sword->SetName("Sword");
    sword->SetItemType(kItemWeapon);
    sword->SetDescription("A notched old sword.");
    ASSERT_TRUE(mPlayer->RegisterItem(sword));
    level->LayoutCharacterPane();
    const TwoDimensionReal inv = level->GetInventoryRect();
    auto rowY = [&](int row) { return inv.mTop + 20.0f * static_cast<float>(row) + 5.0f; };
    auto consoleHas = [&](const std::string& text) {
        for(const ConsoleString& line : level->GetConsoleLines())
            if(line.mText == text) return true;
        return false;
    };

    // The sword's bag row: a left click uses it, which wields it.
    Click(level, inv.mLft + 40, rowY(2));
    EXPECT_EQ(mPlayer->GetWeapon(), sword);
    // The weapon row examines what is wielded; it costs no turn.
    Actor::xInstruction = -1;
    EXPECT_FALSE(consoleHas("A notched old sword."));
    Click(level, inv.mLft + 40, rowY(0));
    EXPECT_TRUE(consoleHas("A notched old sword."));
    EXPECT_EQ(Actor::xInstruction, -1);
    // A right click on it takes it off (to the bag, or to the floor where a
    // player holds one weapon only), and that costs the turn.
    Click(level, inv.mLft + 40, rowY(0), "MouseRgt");
    EXPECT_EQ(mPlayer->GetWeapon(), nullptr);
    EXPECT_EQ(mPlayer->GetItemCount("Sword") + level->GetRoom("Den Room")->GetCompressedInventorySize(), 1);
    EXPECT_EQ(Actor::xInstruction, 0);
}

TEST_F(VisualInterface, TheAlternateLayoutsScrollStopsAtTheLastPage)
{
    VisualLevel* level = Build();
    VisualLevel::xUseAlternateUI = true;
    GiveItems(30);
    level->LayoutCharacterPane();
    ASSERT_EQ(level->GetInventoryListSize(), 30);
    // Without margins the card starts at 396 and 5 rows stay above the radar.
    EXPECT_EQ(level->GetInventoryVisibleRows(), 5);
    EXPECT_FLOAT_EQ(level->GetInventoryRect().mTop, 396.0f + 8.0f);
    const TwoDimensionReal up = level->GetScrollUpRect(), down = level->GetScrollDownRect();
    ASSERT_GT(up.mLft, 0.0f);
    ASSERT_GT(down.mTop, up.mTop);

    const struct
    {
        const char* mWhat;
        bool mDown;
        int mClicks;
        int mScroll;
    } steps[] = {
        {"up at the top", false, 1, 0},
        {"down once", true, 1, 1},
        {"down to the end", true, 40, 32 - 5},
        {"up twice", false, 2, 32 - 7},
    };
    for(const auto& step : steps)
    {
        for(int i = 0; i < step.mClicks; i++)
        {
            const TwoDimensionReal& r = step.mDown ? down : up;
            Click(level, r.mLft + 1, r.mTop + 1);
        }
        EXPECT_EQ(level->GetInventoryScroll(), step.mScroll) << step.mWhat;
    }

    // Scrolled by 3, the first row shown is the second entry: a left click
    // there uses it.
    level->SetInventoryScroll(3);
    mLua.Dir().Write("Use.lua", "gUsed = (gUsed or 0) + 1\n");
    const InventoryPack* second = level->GetInventoryEntry(1);
    ASSERT_NE(second, nullptr);
    const std::string name = second->rItem->GetName();
    EXPECT_EQ(name, "Item 1");
    const int before = mPlayer->GetInventorySize();
    Click(level, level->GetInventoryRect().mLft + 40, level->GetInventoryRect().mTop + 5, "MouseRgt");
    EXPECT_EQ(mPlayer->GetItemCount("Item 1"), 0);
    EXPECT_EQ(mPlayer->GetInventorySize(), before - 1);

    // A list that shrinks pulls the scroll back with it.
    level->SetInventoryScroll(27);
    for(int i = 2; i < 30; i++) mPlayer->LoseItem(("Item " + std::to_string(i)).c_str());
    level->LayoutCharacterPane();
    EXPECT_EQ(level->GetInventoryScroll(), 0);
    ExpectRect(level->GetScrollUpRect(), -1000, -1000, -999, -999, "scroll up without a bar");
}

TEST_F(VisualInterface, ThePortraitAndTheSelfMenuTakeLeftClicks)
{
    VisualLevel* level = Build();
    std::string script;
    for(const char* name : {"Wait", "Rest"})
    {
        mLua.Dir().Write(std::string(name) + ".lua", std::string("gPicked = '") + name + "'\n");
        script += std::string("FlexMenu_RegisterButton('") + name + "')\n" +
                  "AmberButton_SetProperty('NewLuaExec', 0, '" + mLua.Dir().File(std::string(name) + ".lua") +
                  "', 0)\nDL_PopActiveObject()\n";
    }
    mLua.Dir().Write("Self.lua", script);
    level->SetSelfMenuScript(mLua.Dir().File("Self.lua").c_str());
    level->LayoutCharacterPane();
    FlexMenu* menu = level->GetSelfMenu();
    ASSERT_NE(menu, nullptr);
    const TwoDimensionReal r = level->GetSelfMenuRect();
    ExpectRect(r, 1192 - 180, 4, 1192, 4 + 2 * 20 + 16, "self menu");

    // Below the last button nothing is chosen and the menu stays.
    Click(level, r.mLft + 10, r.mBot);
    EXPECT_EQ(level->GetSelfMenu(), menu);
    EXPECT_TRUE(mLua.Run("assert(gPicked == nil)")) << mLua.LastError();
    // The second row runs its button; the menu goes, and the pane builds it anew.
    Click(level, r.mLft + 10, r.mTop + 8 + 20 + 5);
    EXPECT_TRUE(mLua.Run("assert(gPicked == 'Rest')")) << mLua.LastError();
    EXPECT_EQ(level->GetSelfMenu(), nullptr);
    level->LayoutCharacterPane();
    EXPECT_NE(level->GetSelfMenu(), nullptr);

    // Examining oneself opens story mode.
    EXPECT_FALSE(level->IsStoryModeActive());
    Click(level, level->GetPortraitRect().mLft + 5, level->GetPortraitRect().mTop + 5);
    EXPECT_TRUE(level->IsStoryModeActive());
}

TEST_F(VisualInterface, TheWheelOverTheRadarZoomsByItsSteps)
{
    VisualLevel* level = Build();
    ASSERT_FLOAT_EQ(BrackenholdLevel::xMapZoom, 1.5f);
    const TwoDimensionReal radar = level->GetRadarRect();
    auto wheel = [&](float x, float y, int value) {
        mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), value);
        level->Update();
    };
    // The first tick over the radar only learns the wheel's position.
    wheel(radar.mXCenter, radar.mYCenter, -100);
    EXPECT_FLOAT_EQ(BrackenholdLevel::xMapZoom, 1.5f);
    wheel(radar.mXCenter, radar.mYCenter, -99);
    EXPECT_FLOAT_EQ(BrackenholdLevel::xMapZoom, 1.75f);
    EXPECT_FLOAT_EQ(VisualRoom::xDistanceScale, 0.175f);
    // Outside the radar the wheel moves nothing, but is followed.
    wheel(100, 100, -80);
    EXPECT_FLOAT_EQ(BrackenholdLevel::xMapZoom, 1.75f);
    wheel(radar.mLft, radar.mTop, -60);
    EXPECT_FLOAT_EQ(BrackenholdLevel::xMapZoom, 5.0f);
    wheel(radar.mRgt, radar.mBot, -200);
    EXPECT_FLOAT_EQ(BrackenholdLevel::xMapZoom, 0.7f);
}

TEST_F(VisualInterface, BarsFillTheirShareWithoutDividingByZero)
{
    const struct
    {
        int mValue, mMax;
        float mFill;
    } cases[] = {{0, 10, 0.0f},  {10, 10, 1.0f}, {5, 10, 0.5f}, {15, 10, 1.0f},
                 {-3, 10, 0.0f}, {5, 0, 0.0f},   {0, 0, 0.0f},  {3, -4, 0.0f}};
    for(const auto& c : cases)
    {
        const float fill = VisualLevel::BarFraction(c.mValue, c.mMax);
        EXPECT_FALSE(std::isnan(fill)) << c.mValue << "/" << c.mMax;
        EXPECT_FLOAT_EQ(fill, c.mFill) << c.mValue << "/" << c.mMax;
    }
}

TEST_F(VisualInterface, TheHitOverlayFlashesWhileTheDamageToThePlayerPlays)
{
    VisualLevel* level = Build();
    ASSERT_TRUE(mLua.Run("Actor_Spawn('Guard') Actor_SetProperty('CurrentRoom', 'Den Room') DL_PopActiveObject()"))
        << mLua.LastError();
    auto* guard = dynamic_cast<Actor*>(EntityManager::Fetch()->GetEntity("Guard"));
    ASSERT_NE(guard, nullptr);
    ScopedStatic<bool> animate{BrackenholdLevel::xAnimateDamage, true};
    ScopedStatic<bool> overlay{VisualLevel::xAllowDamageOverlay, true};
    const float peak = std::sin(17.0f / 35.0f * 3.1415925f) * 2.5f - 1.5f;
    const struct
    {
        const char* mWhat;
        bool mAllowed, mPlayer;
        int mHealth, mWill, mTick;
        float mAlpha;
    } cases[] = {
        {"at the popup's middle", true, true, 3, 0, 17, peak}, {"willpower damage alone", true, true, 0, 2, 17, peak},
        {"at its start", true, true, 3, 0, 0, -1.5f},          {"not allowed", false, true, 3, 0, 17, 0.0f},
        {"damage to another", true, false, 3, 0, 17, 0.0f},    {"no damage", true, true, 0, 0, 17, 0.0f},
    };
    EXPECT_FLOAT_EQ(level->HitOverlayAlpha(), 0.0f) << "nothing queued";
    for(const auto& c : cases)
    {
        VisualLevel::xAllowDamageOverlay = c.mAllowed;
        level->BeginDamageAnimation(c.mPlayer ? mPlayer : guard, c.mHealth, c.mWill);
        ASSERT_NE(level->GetDamageHead(), nullptr);
        level->GetDamageHead()->mTick = c.mTick;
        EXPECT_NEAR(level->HitOverlayAlpha(), c.mAlpha, 1e-4) << c.mWhat;
        while(level->GetDamageQueueSize() > 0) level->UpdateDamageAnimation();
    }
}

TEST_F(VisualInterface, ConsoleLinesWrapToTheConsolesWidthAndTheTabSlidesIt)
{
    VisualLevel* level = Build();
    // 1116 - 2 x 3 - 45 = 1065 pixels: 106 characters of this font.
    const std::string fits(106, 'a');
    level->AppendToConsole(fits.c_str());
    EXPECT_EQ(level->GetConsoleLines().front().mText, fits);
    level->AppendToConsole(("word " + fits).c_str());
    ASSERT_GE(level->GetConsoleLines().size(), 3u);
    EXPECT_EQ(level->GetConsoleLines()[0].mText, fits);
    EXPECT_EQ(level->GetConsoleLines()[1].mText, "word ");

    const TwoDimensionReal console = level->GetConsoleRect();
    struct Case
    {
        const char* mWhat;
        float mX, mY;
        int mStep;
    };
    const float tabLeft = console.mLft + kSkipW;
    const Case cases[] = {
        {"left of the tab", tabLeft - 1, console.mTop - 8, 0},
        {"above the tab", tabLeft + 5, console.mTop - 17, 0},
        {"the tab's far corner", tabLeft + 32, console.mTop, 1},
    };
    for(const Case& c : cases)
    {
        Click(level, c.mX, c.mY);
        EXPECT_EQ(level->GetConsoleSlideStep(), c.mStep) << c.mWhat;
    }
    // Clicks while it slides do nothing; 20 ticks later it is hidden.
    Click(level, tabLeft + 5, console.mTop - 5);
    EXPECT_EQ(level->GetConsoleSlideStep(), 1);
    for(int i = 0; i < 25; i++) level->Update();
    EXPECT_EQ(level->GetConsoleSlide(), 20);
    EXPECT_EQ(level->GetConsoleSlideStep(), 0);
    // The skip-turn button rides down with it to the screen's bottom edge.
    EXPECT_FLOAT_EQ(level->GetSkipTurnRect().mTop, 768.0f - kSkipH);
    // The tab now waits at the bottom: the old place is empty.
    Click(level, tabLeft + 5, console.mTop - 5);
    EXPECT_EQ(level->GetConsoleSlideStep(), 0);
    Click(level, tabLeft + 5, console.mTop - 5 + 250);
    EXPECT_EQ(level->GetConsoleSlideStep(), -1);
    for(int i = 0; i < 25; i++) level->Update();
    EXPECT_EQ(level->GetConsoleSlide(), 0);
}

TEST_F(VisualInterface, TextureRemapsCutPortraitsOutOfImagesFromScripts)
{
    VisualLevel* level = Build();
    DataLibrary::Fetch()->AddPath("Root/Images/GUI/General/");
    AmberBitmap* image = quilltest::RegisterBlankImage("Root/Images/GUI/General/Hero", 256, 256);
    auto noArgs = [](const std::string& f) { return f + ": Failed, invalid argument list. No Script.\n"; };
    const std::vector<quilltest::LuaCall> calls = {
        {0, "VL_CreateTextureRemap('Root/Images/GUI/General/Hero', 0, 49, 162)", noArgs("VL_CreateTextureRemap")},
        {0, "VL_CreateTextureRemap()", noArgs("VL_CreateTextureRemap")},
        {0, "VL_CreateTextureRemap({}, 0, 49, 162, 76)", noArgs("VL_CreateTextureRemap")},
        {0, "VL_CreateTextureRemap('Root/Images/GUI/General/Hero', 'left', 49, 162, 76)",
         noArgs("VL_CreateTextureRemap")},
        {0, "VL_CreateTextureRemap('Root/Images/GUI/General/Hero', 0, 49, 162, nil)", noArgs("VL_CreateTextureRemap")},
        {0, "VL_CreateTextureRemap('Root/Images/GUI/General/Nobody', 0, 49, 162, 76)", ""},
    };
    for(const quilltest::LuaCall& call : calls)
    {
        StderrCapture each;
        EXPECT_TRUE(mLua.Run(call.mCall)) << call.mCall << ": " << mLua.LastError();
        EXPECT_EQ(each.Take(), call.mPrinted) << call.mCall;
    }
    EXPECT_TRUE(level->GetRemapPacks().empty());

    // The default crop of a 256 x 256 portrait, made by hand; numbers given
    // as text convert as Lua converts them.
    ASSERT_TRUE(mLua.Run("VL_CreateTextureRemap('Root/Images/GUI/General/Hero', 0, '49', 162, 76)"))
        << mLua.LastError();
    ASSERT_EQ(VisualLevel::Fetch(), level);
    ASSERT_EQ(DataLibrary::Fetch()->GetBitmap("Root/Images/GUI/General/Hero"), image);
    const RemapPack* pack = level->FindRemapPack(image);
    ASSERT_NE(pack, nullptr);
    EXPECT_FLOAT_EQ(pack->mS0, 0.0f);
    EXPECT_FLOAT_EQ(pack->mS1, 162.0f / 256.0f);
    EXPECT_FLOAT_EQ(pack->mT0, 1.0f - 49.0f / 256.0f);
    EXPECT_FLOAT_EQ(pack->mT1, 1.0f - 125.0f / 256.0f);
    // Again for the same image: the new cut replaces the old.
    ASSERT_TRUE(mLua.Run("VL_CreateTextureRemap('Root/Images/GUI/General/Hero', 128, 0, 128, 128)"))
        << mLua.LastError();
    ASSERT_EQ(level->GetRemapPacks().size(), 1u);
    EXPECT_FLOAT_EQ(level->FindRemapPack(image)->mS0, 0.5f);
    EXPECT_FLOAT_EQ(level->FindRemapPack(image)->mT1, 0.5f);

    // It acts on the level being played even while another is built.
    ASSERT_TRUE(mLua.Run("VL_BeginLevelConstruction()\n"
                         "VL_CreateTextureRemap('Root/Images/GUI/3DUI/CardBorder', 0, 0, 16, 16)\n"))
        << mLua.LastError();
    EXPECT_EQ(level->GetRemapPacks().size(), 2u);
    ASSERT_NE(VisualLevel::xrConstructionLevel, nullptr);
    EXPECT_TRUE(VisualLevel::xrConstructionLevel->GetRemapPacks().empty());
    ASSERT_TRUE(mLua.Run("DL_PopActiveObject()")) << mLua.LastError();
    delete VisualLevel::xrConstructionLevel;
}
}
