// The room adventure's things in the booted sample: the oak chest in the
// great hall with its sword, the potion by the old well, and Wren walking
// over to open the chest and take the sword.
#include "EngineHarness.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/BrackenholdLevel/BrackenholdLevel.h"
#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>
#include <string>

using quilltest::EngineHarness;

namespace
{
// Key codes handed to ControlManager further down. Right is pressed before down, and the room
// check after the walk expects that order to end in the Great Hall.
constexpr int kRight = 79, kDown = 81;

TEST(RoomItemsSample, WrenOpensTheOakChestAndTakesTheSword)
{
    EngineHarness engine("sample");
    ASSERT_TRUE(engine.Boot()) << engine.Diagnostics();
    engine.Tick(200);
    ASSERT_TRUE(engine.ClickMenuButton("Room Adventure")) << engine.Diagnostics();
    engine.Tick(5);
    BrackenholdLevel* level = BrackenholdLevel::Fetch();
    ASSERT_NE(level, nullptr) << engine.Diagnostics();

    BrackenholdRoom* well = level->GetRoom("Old Well");
    ASSERT_EQ(well->GetItemsTotal(), 1);
    EXPECT_STREQ(well->GetItem(0)->GetName(), "Healing Potion");
    EXPECT_TRUE(well->GetItem(0)->CanUseOffGround());

    BrackenholdRoom* hall = level->GetRoom("Great Hall");
    ASSERT_EQ(hall->GetContainersTotal(), 1);
    // The list's entry has to be cast to its real type; the count of 1 asserted above guarantees
    // that there is a head. The pointer is read only before the chest is opened, because opening
    // takes it out of the room.
    auto* chest = static_cast<WorldContainer*>(hall->GetContainerList()->GetHead());
    EXPECT_STREQ(chest->GetName(), "Oak Chest");
    EXPECT_EQ(hall->GetItemsTotal(), 0);

    ControlManager* controls = ControlManager::Fetch();
    // One tick passes with the key down and two after its release, so right and down reach the
    // game as separate presses that do not overlap.
    for(int key : {kRight, kDown})
    {
        controls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        engine.Tick(1);
        controls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        engine.Tick(2);
    }
    Actor* wren = EntityManager::Fetch()->GetLastPlayerEntity();
    ASSERT_NE(wren, nullptr);
    // The pick-up below takes from the floor of the room Wren stands in, so the walk must have
    // ended here first.
    ASSERT_EQ(wren->GetCurrentRoom(), hall) << engine.Diagnostics();

    // Slot 0 is the only chest, and true selects the "You open" wording over one that names Wren.
    hall->OpenContainer(0, wren->GetName(), true);
    // The console's "a %s" reads right with the sword's name.
    bool revealed = false;
    for(const ConsoleString& line : level->GetConsoleLines())
        revealed = revealed || line.mText == "You open the Oak Chest, revealing a Notched Sword.";
    EXPECT_TRUE(revealed) << "no line reads \"You open the Oak Chest, revealing a Notched Sword.\"";
    EXPECT_EQ(hall->GetContainersTotal(), 0);
    ASSERT_EQ(hall->GetItemsTotal(), 1);
    wren->PickUpItemByName("Notched Sword");
    ASSERT_NE(wren->GetWeapon(), nullptr);
    EXPECT_STREQ(wren->GetWeapon()->GetName(), "Notched Sword");
    EXPECT_EQ(wren->GetWeapon()->GetAttackPower(), 2);
    EXPECT_EQ(hall->GetItemsTotal(), 0);

    engine.Tick(2);
}
}
