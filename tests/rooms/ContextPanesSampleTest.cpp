// The room adventure's context menu, entities pane and character pane in the
// booted sample, driven by the mouse: the oak chest opened from the pane and
// its sword equipped, the healing potion used from the menu and from the
// inventory list, "Drop" over an empty row, and the menu measured in pixels.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "RoomAdventure.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/InventorySubClass.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "CoreClasses/DataList/DataList.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "Libraries/DataLibrary.h"
#include "Managers/External/LuaManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/OptionsManager.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using quilltest::EngineHarness;
using quilltest::Frame;

namespace
{
constexpr int kRight = 79, kDown = 81;

class ContextPanesSample : public quilltest::RoomAdventureTest
{
protected:
    ContextPanesSample() : RoomAdventureTest(QUILL_ROOMS_OUTPUT_DIR, "contextpanes") {}

    void Walk(std::vector<int> keys)
    {
        for(int key : keys)
        {
            mEngine->PressKey(key);
            mEngine->Tick(2);
        }
    }
    // Canvas y of the middle of the pane's visible row v.
    float EntityRowY(int v) const { return quilltest::EntityRowY(mLevel, v); }
    // Draws (the pane counts its rows while drawing) and clicks row v.
    void ClickEntityRow(int v)
    {
        Draw();
        ASSERT_TRUE(mEngine->ClickCanvas(1000.0f, EntityRowY(v)));
    }
    std::vector<std::string> Options() const { return quilltest::ContextOptions(mLevel); }
    void ClickOption(const std::string& text)
    {
        ASSERT_TRUE(quilltest::ClickContextOption(mEngine, mLevel, text)) << "no option " << text;
    }
    // The pane's row of the room's first ground pile: after the other actors
    // standing there in view (the wight may have come along).
    int FirstThingRow()
    {
        BrackenholdRoom* room = mWren->GetCurrentRoom();
        int row = 0;
        for(int i = 0; i < room->GetEntitiesPresentTotal(); i++)
        {
            Actor* actor = room->GetEntity(i);
            if(actor && actor != mWren && !actor->IsObscured()) row++;
        }
        return row;
    }
    // A second potion laid on the old well's floor by a script.
    void SpawnPotionInWell()
    {
        const std::string spawn = mEngine->Dir() + "/SpawnPotion.lua";
        FILE* file = fopen(spawn.c_str(), "w");
        ASSERT_NE(file, nullptr);
        fputs("InventoryItem_CreateFromPrototype('Healing Potion', 'Old Well')\n", file);
        fclose(file);
        LuaManager::Fetch()->ExecuteLuaFile(spawn.c_str());
    }
    int BagCount(const char* name) { return mWren->GetInventory() ? mWren->GetInventory()->GetItemCount(name) : 0; }
    // Middle of inventory row r of the character pane.
    float InventoryRowY(int row) const
    {
        const float L = mLevel->GetLineHeight();
        const float top = 600.0f + BrackenholdLevel::cInvOffset - mLevel->GetInventoryListSize() * L + 2.5f * L;
        return top + (row + 0.5f) * L;
    }
    void TakePotion()
    {
        BrackenholdRoom* well = mLevel->GetRoom("Old Well");
        ClickEntityRow(FirstThingRow());
        ASSERT_EQ(Options(), (std::vector<std::string>{"Examine", "Take", "Use"}));
        ClickOption("Take");
        ASSERT_EQ(well->GetItemsTotal(), 0);
        mEngine->Tick(5);
    }
};

TEST_F(ContextPanesSample, TheOakChestOpensFromThePaneAndItsSwordIsEquipped)
{
    Walk({kRight, kDown});
    BrackenholdRoom* hall = mLevel->GetRoom("Great Hall");
    ASSERT_EQ(mWren->GetCurrentRoom(), hall) << mEngine->Diagnostics();
    ASSERT_EQ(hall->GetContainersTotal(), 1);

    // The hall holds no items yet: the chest's row follows the actors'.
    ClickEntityRow(FirstThingRow());
    ASSERT_TRUE(mLevel->IsContextMenuShown());
    EXPECT_EQ(Options(), (std::vector<std::string>{"Examine", "Open"}));
    // The menu sits beside the clicked row, inside the canvas.
    ContextMenu* menu = mLevel->GetContextMenu();
    EXPECT_EQ(menu->GetX(), 966.0f);
    EXPECT_LE(menu->GetY() + menu->GetHeight(), 768.0f);

    ClickOption("Open");
    EXPECT_FALSE(mLevel->IsContextMenuShown());
    ASSERT_EQ(hall->GetItemsTotal(), 1);
    mEngine->Tick(10);
    EXPECT_EQ(hall->GetContainersTotal(), 0);

    ClickEntityRow(FirstThingRow());
    ASSERT_EQ(Options(), (std::vector<std::string>{"Examine", "Equip"}));
    ClickOption("Examine");
    EXPECT_FALSE(mLevel->IsContextMenuShown());
    ASSERT_EQ(hall->GetItemsTotal(), 1);

    ClickEntityRow(FirstThingRow());
    ClickOption("Equip");
    ASSERT_NE(mWren->GetWeapon(), nullptr);
    EXPECT_STREQ(mWren->GetWeapon()->GetName(), "Notched Sword");
    EXPECT_EQ(hall->GetItemsTotal(), 0);
}

TEST_F(ContextPanesSample, ClicksOutsideTheMenuOrBelowItsOptionsCloseItWithoutActing)
{
    Walk({kRight, kRight});
    BrackenholdRoom* well = mLevel->GetRoom("Old Well");
    ASSERT_EQ(mWren->GetCurrentRoom(), well) << mEngine->Diagnostics();

    // The room-name line and the rows below the last one open nothing.
    for(float y : {605.0f, EntityRowY(FirstThingRow() + 1), EntityRowY(7)})
    {
        Draw();
        ASSERT_TRUE(mEngine->ClickCanvas(1000.0f, y));
        EXPECT_FALSE(mLevel->IsContextMenuShown()) << y;
    }

    ClickEntityRow(FirstThingRow());
    ASSERT_TRUE(mLevel->IsContextMenuShown());
    ASSERT_TRUE(mEngine->ClickCanvas(500.0f, 100.0f));
    EXPECT_FALSE(mLevel->IsContextMenuShown());
    EXPECT_EQ(well->GetItemsTotal(), 1);

    // The lower frame lies inside the menu but below every option.
    ClickEntityRow(FirstThingRow());
    ContextMenu* menu = mLevel->GetContextMenu();
    ASSERT_TRUE(mLevel->IsContextMenuShown());
    ASSERT_TRUE(mEngine->ClickCanvas(menu->GetX() + 10.0f, menu->GetY() + menu->GetHeight() - 1.0f));
    EXPECT_FALSE(mLevel->IsContextMenuShown());
    EXPECT_EQ(well->GetItemsTotal(), 1);
    EXPECT_EQ(BagCount("Healing Potion"), 0);
}

// While the menu is up it has the mouse: a click elsewhere closes it and does
// nothing more in that tick, wherever it lands.
TEST_F(ContextPanesSample, TheClickThatClosesTheMenuDoesNothingElse)
{
    Walk({kRight, kRight});
    TakePotion();
    ASSERT_EQ(BagCount("Healing Potion"), 1);
    SpawnPotionInWell();
    mEngine->Tick(2);

    const struct
    {
        const char* mCase;
        float mX, mY;
    } cases[] = {
        {"the potion's Use label in the bag", 1252.0f, InventoryRowY(1)},
        {"the system-menu button", 5.0f, 5.0f},
        {"the ground pile's row beside the menu", 1330.0f, EntityRowY(FirstThingRow())},
    };
    for(const auto& c : cases)
    {
        ClickEntityRow(FirstThingRow());
        ASSERT_TRUE(mLevel->IsContextMenuShown()) << c.mCase;
        ContextMenu* menu = mLevel->GetContextMenu();
        ASSERT_FALSE(c.mX >= menu->GetX() && c.mX <= menu->GetX() + menu->GetWidth() && c.mY >= menu->GetY() &&
                     c.mY <= menu->GetY() + menu->GetHeight())
            << c.mCase << " lies inside the menu";
        Draw();
        ASSERT_TRUE(mEngine->ClickCanvas(c.mX, c.mY)) << c.mCase;
        EXPECT_FALSE(mLevel->IsContextMenuShown()) << c.mCase;
        EXPECT_EQ(BagCount("Healing Potion"), 1) << c.mCase;
        EXPECT_FALSE(MapManager::Fetch()->MenuStackHasContents()) << c.mCase;
        mEngine->Tick(2);
    }
}

// More entries than the pane's eight rows: the arrows step the window, the
// thumb drags it by lines, and a clicked row is the entry shown there.
TEST_F(ContextPanesSample, TheEntitiesPaneScrollsByItsArrowsAndByDraggingItsThumb)
{
    Walk({kRight, kRight});
    ASSERT_EQ(mWren->GetCurrentRoom(), mLevel->GetRoom("Old Well")) << mEngine->Diagnostics();
    const std::string spawn = mEngine->Dir() + "/SpawnMoths.lua";
    FILE* file = fopen(spawn.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("for i = 1, 9 do Actor_Spawn('Moth ' .. i) Actor_SetProperty('CurrentRoom', 'Old Well') "
          "DL_PopActiveObject() end\n",
          file);
    fclose(file);
    LuaManager::Fetch()->ExecuteLuaFile(spawn.c_str());
    Draw();
    const int total = mLevel->GetEntitiesTotal();
    ASSERT_GE(total, 10) << "nine moths and the potion";
    EXPECT_EQ(mLevel->GetEntitiesScroll(), 0);
    const float L = mLevel->GetLineHeight();
    ASSERT_GE(L, 1.0f);

    // The down arrow, as far as the last window and no further; the up arrow back one.
    const struct
    {
        const char* mCase;
        float mY;
        int mScroll;
    } clicks[] = {
        {"down", 760.0f, 1}, {"down", 760.0f, 2}, {"up", 610.0f, 1}, {"up", 610.0f, 0}, {"up at the top", 610.0f, 0},
    };
    for(const auto& c : clicks)
    {
        mLevel->UpdateEntitiesPane(1355.0f, c.mY, true, true);
        mLevel->UpdateEntitiesPane(1355.0f, c.mY, false, false);
        EXPECT_EQ(mLevel->GetEntitiesScroll(), c.mScroll) << c.mCase;
    }
    for(int i = 0; i < total + 3; i++)
    {
        mLevel->UpdateEntitiesPane(1355.0f, 760.0f, true, true);
        mLevel->UpdateEntitiesPane(1355.0f, 760.0f, false, false);
    }
    EXPECT_EQ(mLevel->GetEntitiesScroll(), total - 8) << "the last window";

    // A drag from the middle of the rail moves one entry a line, clamped, and ends with the button.
    mLevel->UpdateEntitiesPane(1355.0f, 680.0f, true, true);
    mLevel->UpdateEntitiesPane(1355.0f, 680.0f - 2.0f * L, false, true);
    EXPECT_EQ(mLevel->GetEntitiesScroll(), total - 10);
    mLevel->UpdateEntitiesPane(1355.0f, 680.0f - 40.0f * L, false, true);
    EXPECT_EQ(mLevel->GetEntitiesScroll(), 0);
    mLevel->UpdateEntitiesPane(1355.0f, 680.0f - 1.0f * L, false, true);
    EXPECT_EQ(mLevel->GetEntitiesScroll(), total - 9);
    mLevel->UpdateEntitiesPane(1355.0f, 680.0f - 1.0f * L, false, false);
    mLevel->UpdateEntitiesPane(1355.0f, 680.0f + 5.0f * L, false, false);
    EXPECT_EQ(mLevel->GetEntitiesScroll(), total - 9) << "the drag ended with the release";

    // Scrolled down by two, the first row shown is the third moth.
    for(int i = 0; i < total && mLevel->GetEntitiesScroll() != 2; i++)
    {
        const float y = mLevel->GetEntitiesScroll() > 2 ? 610.0f : 760.0f;
        mLevel->UpdateEntitiesPane(1355.0f, y, true, true);
        mLevel->UpdateEntitiesPane(1355.0f, y, false, false);
    }
    ASSERT_EQ(mLevel->GetEntitiesScroll(), 2);
    ClickEntityRow(0);
    ASSERT_TRUE(mLevel->IsContextMenuShown());
    auto* target = static_cast<Actor*>(mLevel->GetContextMenu()->GetTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_STREQ(target->GetName(), "Moth 3");
}

// An infected ally's row: its map symbol ahead of its name with "Show Entity
// Icons" on, and the infection count at the row's far end whatever its name.
TEST_F(ContextPanesSample, AnInfectedAllysRowShowsItsIconAndItsCount)
{
    Walk({kRight, kRight});
    ASSERT_EQ(mWren->GetCurrentRoom(), mLevel->GetRoom("Old Well")) << mEngine->Diagnostics();
    static bool xShowIcons = false;
    ASSERT_NE(
        OptionsManager::Fetch()->AddOption("Show Entity Icons", &xShowIcons, OPTION_TYPE_BOOL, "Config_Classic.lua"),
        nullptr);
    auto* moth = new Actor();
    moth->SetName("Quicksand Moth"); // a name that hides the statistics columns
    moth->SetTeam(1);
    moth->SetLocalColor(QuillmossColor(1.0f, 1.0f, 1.0f, 1.0f));
    EntityManager::Fetch()->RegisterPointer("Quicksand Moth", moth, &RootObject::DeleteThis);
    moth->SetRoom(mWren->GetCurrentRoom());
    mEngine->Tick(1);
    const float b = 3.0f, L = mLevel->GetLineHeight();
    const float rowTop = 600.0f + 2.0f * b + L + 2.0f; // the first row, under the room's name
    auto light = [&](float left, float right) {
        return quilltest::CountLightPixels(mFrame, left, rowTop, right, rowTop + L, 100);
    };

    const struct
    {
        const char* mCase;
        bool mIcons;
        float mTurns; // below 0: not infected
        bool mIconDrawn, mCountDrawn;
    } cases[] = {
        {"plain", false, -1.0f, false, false},
        {"icons on", true, -1.0f, true, false},
        {"infected", false, 12.0f, false, true},
    };
    for(const auto& c : cases)
    {
        xShowIcons = c.mIcons;
        if(c.mTurns >= 0.0f)
        {
            auto* turns = static_cast<float*>(malloc(sizeof(float)));
            *turns = c.mTurns;
            moth->GetDataList()->DefineEntry("iSlimeTFTurns", turns, &DataList::FreeNumber);
        }
        Draw();
        // The icon centred 3.5 borders in, left of where the name starts without icons.
        EXPECT_EQ(light(966.0f + 3.0f, 966.0f + 4.5f * b - 1.0f) > 0, c.mIconDrawn) << c.mCase;
        EXPECT_EQ(light(966.0f + 4.5f * b + 96.0f * b, 1336.0f) > 0, c.mCountDrawn) << c.mCase;
    }
    xShowIcons = false;
}

// An infected ally's long weapon name is squeezed into the 66 pixels of its
// column, ahead of the infection count; otherwise it is drawn at full width.
TEST_F(ContextPanesSample, AnInfectedAllysLongWeaponNameFitsItsColumn)
{
    Walk({kRight, kRight});
    ASSERT_EQ(mWren->GetCurrentRoom(), mLevel->GetRoom("Old Well")) << mEngine->Diagnostics();
    static bool xShowWeapon = true;
    ASSERT_NE(
        OptionsManager::Fetch()->AddOption("Show Entity Weapon", &xShowWeapon, OPTION_TYPE_BOOL, "Config_Classic.lua"),
        nullptr);
    const char* weaponName = "Abbey Longsword";
    auto* guard = new Actor();
    guard->SetName("Abbey Guard");
    guard->SetTeam(1);
    EntityManager::Fetch()->RegisterPointer("Abbey Guard", guard, &RootObject::DeleteThis);
    auto* sword = new InventoryItem();
    sword->SetName(weaponName);
    sword->SetItemType(kItemWeapon);
    guard->EquipWeapon(sword);
    ASSERT_EQ(guard->GetWeapon(), sword);
    guard->SetRoom(mWren->GetCurrentRoom());
    mEngine->Tick(1);

    AmberFont* font = DataLibrary::Fetch()->GetFont("Classic Level Small");
    ASSERT_NE(font, nullptr);
    const float nameWidth = static_cast<float>(font->GetTextWidth(weaponName));
    const std::string drawn = std::string("(") + weaponName + ")";
    const float drawnWidth = static_cast<float>(font->GetTextWidth(drawn.c_str()));
    ASSERT_GT(nameWidth, 100.0f) << "the name must overflow the column";
    // The name alone is scaled to 66 pixels; its brackets shrink with it.
    const float fittedWidth = 66.0f * drawnWidth / nameWidth;

    const float b = 3.0f, L = mLevel->GetLineHeight();
    const float rowTop = 600.0f + 2.0f * b + L + 2.0f; // the first row, under the room's name
    const float weaponLeft = 966.0f + 4.5f * b + 72.0f * b, countLeft = 966.0f + 4.5f * b + 96.0f * b;
    ASSERT_LT(drawnWidth, 1336.0f - weaponLeft) << "the name must fit the pane unsqueezed";
    // The weapon's own pixels: lit with the weapon column shown, dark with it hidden.
    auto weaponExtent = [&](float& right) {
        xShowWeapon = false;
        Draw();
        const Frame without = mFrame;
        xShowWeapon = true;
        Draw();
        bool any = false;
        for(float y = rowTop; y < rowTop + L; y += 1.0f)
            for(float x = weaponLeft - 2.0f; x < 1336.0f; x += 1.0f)
            {
                const uint8_t* on = mFrame.AtCanvas(x, y);
                const uint8_t* off = without.AtCanvas(x, y);
                if(on[0] > 100 && on[1] > 100 && on[2] > 100 && !(off[0] > 100 && off[1] > 100 && off[2] > 100))
                {
                    right = any ? std::max(right, x) : x;
                    any = true;
                }
            }
        return any;
    };
    const struct
    {
        const char* mCase;
        float mTurns; // below 0: no variable
        bool mFitted;
    } cases[] = {
        {"not infected", -1.0f, false},
        {"infection not begun", 0.0f, false},
        {"infected", 12.0f, true},
    };
    for(const auto& c : cases)
    {
        if(c.mTurns >= 0.0f)
        {
            auto* turns = static_cast<float*>(malloc(sizeof(float)));
            *turns = c.mTurns;
            guard->GetDataList()->DefineEntry("iSlimeTFTurns", turns, &DataList::FreeNumber);
        }
        float weaponRight = 0.0f;
        ASSERT_TRUE(weaponExtent(weaponRight)) << c.mCase << ": no weapon drawn";
        const float width = weaponRight + 1.0f - weaponLeft;
        if(c.mFitted)
        {
            EXPECT_LE(width, fittedWidth + 2.0f) << c.mCase;
            EXPECT_GE(width, fittedWidth - 8.0f) << c.mCase << ": squeezed more than it needs";
            EXPECT_GT(quilltest::CountLightPixels(mFrame, countLeft, rowTop, 1336.0f, rowTop + L, 100), 0)
                << c.mCase << ": no count";
        }
        else
        {
            EXPECT_GE(width, drawnWidth - 3.0f) << c.mCase << ": the name was squeezed";
        }
    }
    xShowWeapon = false;
}

// The character pane's stats end with the player's infection count, once it has begun.
TEST_F(ContextPanesSample, TheStatsTellThePlayersInfection)
{
    const float b = 3.0f, L = mLevel->GetLineHeight();
    // The line under "Stamina": the fifth from the pane's top.
    auto fifthLine = [&] {
        return quilltest::CountLightPixels(mFrame, 969.0f, b + 4.0f * L + 3.0f, 1200.0f, b + 5.0f * L + 2.0f, 100);
    };
    Draw();
    EXPECT_EQ(fifthLine(), 0) << "not infected";
    for(float turns : {0.0f, 10.0f})
    {
        auto* value = static_cast<float*>(malloc(sizeof(float)));
        *value = turns;
        mWren->GetDataList()->DefineEntry("iSlimeTFTurns", value, &DataList::FreeNumber);
        Draw();
        EXPECT_EQ(fifthLine() > 0, turns >= 1.0f) << turns << " turns";
    }
}

TEST_F(ContextPanesSample, ThePotionIsUsedFromTheMenuOffTheGround)
{
    Walk({kRight, kRight});
    BrackenholdRoom* well = mLevel->GetRoom("Old Well");
    ASSERT_EQ(mWren->GetCurrentRoom(), well) << mEngine->Diagnostics();
    ClickEntityRow(FirstThingRow());
    ASSERT_EQ(Options(), (std::vector<std::string>{"Examine", "Take", "Use"}));
    ClickOption("Use");
    EXPECT_EQ(well->GetItemsTotal(), 0);
    EXPECT_EQ(BagCount("Healing Potion"), 0);
    mEngine->Tick(5);
}

TEST_F(ContextPanesSample, AMenuForAThingThatLeavesTheRoomCloses)
{
    Walk({kRight, kRight});
    BrackenholdRoom* well = mLevel->GetRoom("Old Well");
    ClickEntityRow(FirstThingRow());
    ASSERT_TRUE(mLevel->IsContextMenuShown());
    // Picked up behind the menu's back: its options would point at an item
    // that is no longer there.
    mWren->PickUpItemByName("Healing Potion");
    ASSERT_EQ(well->GetItemsTotal(), 0);
    mEngine->Tick(1);
    EXPECT_FALSE(mLevel->IsContextMenuShown());
    EXPECT_EQ(mLevel->GetContextMenu()->GetOptionsTotal(), 0);
}

TEST_F(ContextPanesSample, ThePotionIsDrunkFromTheInventoryList)
{
    Walk({kRight, kRight});
    TakePotion();
    ASSERT_EQ(BagCount("Healing Potion"), 1);
    Draw();
    ASSERT_EQ(mLevel->GetInventoryListSize(), 1);
    EXPECT_STREQ(mLevel->GetInventoryEntry(0)->rItem->GetName(), "Healing Potion");

    // Row 1 is the potion (no weapon or armour is listed): its "Use" label.
    ASSERT_TRUE(mEngine->ClickCanvas(1252.0f, InventoryRowY(1)));
    EXPECT_EQ(BagCount("Healing Potion"), 0);
    mEngine->Tick(2);
    Draw();
    EXPECT_EQ(mLevel->GetInventoryListSize(), 0);
}

TEST_F(ContextPanesSample, DropOverAnEmptyRowStillSpendsTheTurn)
{
    Walk({kRight, kRight});
    TakePotion();
    // A second potion: the list shows one row for both, and the row below it
    // can be pointed at but holds nothing.
    SpawnPotionInWell();
    BrackenholdRoom* well = mLevel->GetRoom("Old Well");
    ASSERT_EQ(well->GetItemsTotal(), 1);
    mWren->PickUpItemByName("Healing Potion");
    ASSERT_EQ(BagCount("Healing Potion"), 2);
    mEngine->Tick(2);
    Draw();
    ASSERT_EQ(mLevel->GetInventoryListSize(), 1);

    struct Case
    {
        const char* mName;
        int mRow;
        int mBagAfter;
        int mInstructionAfter;
    };
    const Case cases[] = {
        {"empty row", 2, 2, -2},
        {"potion row", 1, 1, -2},
    };
    for(const Case& c : cases)
    {
        Actor::xInstruction = -1;
        mLevel->UpdateCharacterPane(1320.0f, InventoryRowY(c.mRow), true);
        EXPECT_TRUE(mLevel->IsDropLabelHovered()) << c.mName;
        EXPECT_EQ(mLevel->GetHoveredInventoryRow(), c.mRow) << c.mName;
        EXPECT_EQ(BagCount("Healing Potion"), c.mBagAfter) << c.mName;
        EXPECT_EQ(Actor::xInstruction, c.mInstructionAfter) << c.mName;
    }
    EXPECT_EQ(well->GetItemsTotal(), 1);
    Actor::xInstruction = -1;
}

TEST_F(ContextPanesSample, TheMenuIsDrawnBesideTheRowWithTheHoveredOptionLit)
{
    Walk({kRight, kRight});
    ClickEntityRow(FirstThingRow());
    ASSERT_TRUE(mLevel->IsContextMenuShown());
    ContextMenu* menu = mLevel->GetContextMenu();
    ASSERT_GT(menu->GetRowHeight(), 2.0f);
    const float x = menu->GetX(), y = menu->GetY(), b = menu->GetBorder(), h = menu->GetRowHeight();
    // The mouse over "Take", without a click.
    menu->Update(x + 10.0f, y + b + h * 1.5f, false);
    ASSERT_EQ(menu->GetHighlightedRow(), 1);
    Draw();

    // The grey frame, the highlight bar of "Take" and the dark fill below it.
    const uint8_t* frame = mFrame.AtCanvas(x + 1.0f, y + 1.0f);
    ASSERT_NE(frame, nullptr);
    EXPECT_NEAR(frame[0], 192, 3);
    EXPECT_NEAR(frame[1], 192, 3);
    const float right = x + menu->GetWidth() - b - 2.0f;
    const uint8_t* lit = mFrame.AtCanvas(right, y + b + h * 1.5f);
    EXPECT_NEAR(lit[0], 64, 4);
    const uint8_t* dark = mFrame.AtCanvas(right, y + b + h * 2.5f);
    EXPECT_LT(dark[0], 40);
    // Each option's text is drawn in white inside its row.
    for(int row = 0; row < 3; row++)
        EXPECT_GT(quilltest::CountLightPixels(mFrame, x + b, y + b + h * row, x + menu->GetWidth() - b,
                                              y + b + h * (row + 1)),
                  5)
            << row;
}
}
