// The equipment screen driven by control presses: which entries a slot
// offers, what equipping and unequipping hands back (gems included), the gem
// sockets taking gems out and putting them back, and the shop's gem tab.
#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"

#include "ControlFixture.h"
#include "LuaTestState.h"
#include "MenuFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kUp = 82, kDown = 81, kRight = 79, kActivate = 29, kCancel = 27;

// Plays the equipment screen with key presses and checks the result in three places: what the
// member wears (WornName), what lies in the inventory (Held) and what the open slot lists
// (Offered). An item belongs to one holder at a time, the inventory, an equipment slot or a gem
// socket, and most checks follow it from one to the next.
class EquipScreenTest : public menutest::MenuFixture
{
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        mInventory = AdventureInventory::Fetch();
        ASSERT_NE(mInventory, nullptr);
        // Two members, but only the first gets slots below; the second is there to show a
        // character with nothing to equip.
        for(int i = 0; i < 2; i++)
        {
            const std::string name = "Member" + std::to_string(i);
            ASSERT_TRUE(mLua->Run("AdvCombat_SetProperty(\"Register Party Member\", \"" + name +
                                  "\")\n"
                                  "AdvCombat_SetProperty(\"Party Slot\", " +
                                  std::to_string(i) + ", \"" + name + "\")\n"))
                << mLua->LastError();
        }
        mMember = AdvCombat::Fetch()->GetActiveMemberI(0);
        ASSERT_NE(mMember, nullptr);
        mMember->CreateEquipmentSlot("Weapon");
        // Only the weapon slot may be emptied, so "Unequip" is offered there and not for the
        // armour.
        mMember->SetEquipmentSlotCanBeEmpty("Weapon", true);
        mMember->CreateEquipmentSlot("Armour");
    }

    // One update for each press; zero times does nothing, which the tables below rely on.
    void Press(int key, int times = 1)
    {
        for(int i = 0; i < times; i++) Tick({key});
    }

    // An item the first member can wear in that slot, with sockets.
    static AdventureItem* Gear(const char* name, const char* slot, int sockets)
    {
        // The caller has to hand the new item on, to the inventory or to a slot through Wear. The
        // flag, the character and the slot together make it eligible; Member1 is never added, so
        // only the first member can wear it.
        auto* item = new AdventureItem();
        item->SetName(name);
        item->SetEquipmentFlag(true);
        item->AddEquippableCharacter("Member0");
        item->AddEquippableSlot(slot);
        item->SetGemCap(sockets);
        return item;
    }
    // A name is all that the sockets need here; the item is not marked as a gem for the
    // inventory's own gem list.
    static AdventureItem* Gem(const char* name)
    {
        auto* gem = new AdventureItem();
        gem->SetName(name);
        return gem;
    }
    // Worn directly, as a loaded game would have it.
    void Wear(const char* slot, AdventureItem* item)
    {
        // Registered first, then equipped, then released from the inventory without being
        // destroyed. If the last step were left out, the worn item would still count as held and
        // be offered for its own slot.
        mInventory->RegisterItem(item);
        ASSERT_TRUE(mMember->EquipItemToSlot(slot, item));
        mInventory->LiberateItemP(item);
    }

    // Ends with an update after the mode change, so the list for the first slot can be read as
    // soon as this returns.
    void OpenScreen()
    {
        mMenu->Show();
        Tick();
        mMenu->SetToEquipMenu();
        Tick();
        ASSERT_EQ(mMenu->GetMode(), AM_MODE_EQUIP);
    }

    std::vector<std::string> Held()
    {
        std::vector<std::string> names;
        AmberLinkedList* list = mInventory->GetItemList();
        for(int i = 0; i < list->GetListSize(); i++)
            names.push_back(static_cast<AdventureItem*>(list->GetElementBySlot(i))->GetName());
        // Sorted so that the order in which items were handed back does not matter; expected lists
        // are therefore written alphabetically.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Offered()
    {
        // Left in list order, unlike Held, because the tests count presses of Down by it. The two
        // special entries are recognised by pointer, whatever their names are.
        std::vector<std::string> names;
        AmberLinkedList* list = mMenu->GetEquip().mItemList;
        for(int i = 0; i < list->GetListSize(); i++)
        {
            auto* item = static_cast<AdventureItem*>(list->GetElementBySlot(i));
            names.push_back(item == AdventureInventory::xrDummyUnequipItem ? "<unequip>"
                            : item == AdventureInventory::xrDummyGemsItem  ? "<gems>"
                                                                           : item->GetName());
        }
        return names;
    }
    const char* WornName(const char* slot)
    {
        AdventureItem* item = mMember->GetEquipmentBySlot(slot);
        // An empty slot gives an empty string, so "nothing worn" can be compared like a name.
        return item ? item->GetName() : "";
    }

    // Both pointers are borrowed; the inventory and the party own the objects.
    AdventureInventory* mInventory = nullptr;
    AdvCombatEntity* mMember = nullptr;
};

TEST_F(EquipScreenTest, EachSlotOffersItsOwnEntriesAndMovingRebuildsTheList)
{
    // The sockets matter here: they are what puts "<gems>" in the list. The sword itself is worn
    // and so is not listed.
    auto* sword = Gear("Sword", "Weapon", 2);
    Wear("Weapon", sword);
    mInventory->RegisterItem(Gear("Axe", "Weapon", 0));
    mInventory->RegisterItem(Gear("Mail", "Armour", 0));
    OpenScreen();
    EXPECT_EQ(Offered(), (std::vector<std::string>{"<unequip>", "<gems>", "Axe"}));
    // With no list open, Up and Down move between slots and Right changes the member: slot 0 is
    // the weapon, slot 1 the armour.
    Press(kDown);
    EXPECT_EQ(mMenu->GetScreenCursor(), 1);
    EXPECT_EQ(Offered(), (std::vector<std::string>{"Mail"})) << "an empty slot offers neither unequip nor gems";
    Press(kDown);
    EXPECT_EQ(mMenu->GetScreenCursor(), 1) << "the cursor stops on the last slot";
    Press(kRight);
    EXPECT_EQ(mMenu->GetEquip().mCharacter, 1);
    EXPECT_TRUE(Offered().empty()) << "the second member has no slots";
    Press(kRight);
    EXPECT_EQ(mMenu->GetEquip().mCharacter, 1) << "no third member";
    Press(kActivate);
    EXPECT_FALSE(mMenu->GetEquip().mChoosing) << "an empty list opens nothing";
    Press(kCancel);
    EXPECT_EQ(mMenu->GetMode(), AM_MODE_BASE);
}

TEST_F(EquipScreenTest, TakingOffAnItemHandsBackTheItemAndEachOfItsGems)
{
    struct Case
    {
        const char* what;
        int downs; // in the list: 0 "Unequip", 2 the axe
        const char* worn;
        std::vector<std::string> held;
    };
    const std::vector<Case> cases = {
        {"replaced by another item", 2, "Axe", {"Opal", "Ruby", "Sword"}},
        {"unequipped", 0, "", {"Axe", "Opal", "Ruby", "Sword"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Three steps return to an empty start: drop the loose items, take off what the previous
        // case left on, then drop whatever that handed back. Without the second clear, an old axe
        // could show up in Held.
        mInventory->Clear();
        mMember->EquipItemToSlot("Weapon", AdventureInventory::xrDummyUnequipItem);
        mInventory->Clear();
        auto* sword = Gear("Sword", "Weapon", 5);
        // Sockets 1 and 4 of five, with gaps before and between, so handing back gems only up to
        // the first empty socket would lose both.
        sword->PlaceGemInSlot(1, Gem("Ruby"));
        sword->PlaceGemInSlot(4, Gem("Opal"));
        Wear("Weapon", sword);
        mInventory->RegisterItem(Gear("Axe", "Weapon", 0));
        OpenScreen();

        // The first Activate opens the slot's list, and the second, after the moves, chooses the
        // entry.
        Press(kActivate);
        ASSERT_TRUE(mMenu->GetEquip().mChoosing);
        Press(kDown, c.downs);
        Press(kActivate);
        EXPECT_FALSE(mMenu->GetEquip().mChoosing);
        EXPECT_STREQ(WornName("Weapon"), c.worn);
        EXPECT_EQ(Held(), c.held);
        AdventureItem* back = mInventory->GetItem("Sword");
        ASSERT_NE(back, nullptr);
        // Goes over every possible socket, not just the two that were filled, so a gem left
        // anywhere on the returned sword is caught.
        for(int socket = 0; socket < AdventureItem::cxMaxGemSlots; socket++)
            EXPECT_EQ(back->GetGemInSlot(socket), nullptr) << "socket " << socket;
        for(const char* gem : {"Ruby", "Opal"})
            EXPECT_EQ(mInventory->GetItem(gem)->GetHostItem(), nullptr) << gem << " is loose";
        // The list was rebuilt for the same slot at once.
        EXPECT_EQ(mMenu->GetScreenCursor(), 0);
        EXPECT_FALSE(Offered().empty());
    }
}

TEST_F(EquipScreenTest, PuttingOnAnItemIntoAnEmptySlotTakesNoGemsFromAnything)
{
    // The jewelled item lies in the inventory while the armour slot is empty, so there is no
    // replaced item whose gems could be taken out.
    auto* loose = Gear("Spare", "Armour", 2);
    loose->PlaceGemInSlot(0, Gem("Jade"));
    mInventory->RegisterItem(loose);
    mInventory->RegisterItem(Gear("Mail", "Armour", 0));
    OpenScreen();
    Press(kDown);
    Press(kActivate);
    // Items keep the order in which they were registered, so one Down reaches the mail.
    ASSERT_EQ(Offered(), (std::vector<std::string>{"Spare", "Mail"}));
    Press(kDown);
    Press(kActivate);
    EXPECT_STREQ(WornName("Armour"), "Mail");
    // Jade is not listed because it still sits in the spare armour and was not set loose.
    EXPECT_EQ(Held(), (std::vector<std::string>{"Spare"}));
    EXPECT_NE(mInventory->GetItem("Spare")->GetGemInSlot(0), nullptr);
}

TEST_F(EquipScreenTest, TheSocketsWorkOnTheSlotWhoseListIsOpenAndGemsComeOutAndGoBack)
{
    // The weapon has no sockets and the armour has three, so opening the sockets of the wrong slot
    // would show at once.
    Wear("Weapon", Gear("Sword", "Weapon", 0));
    auto* mail = Gear("Mail", "Armour", 3);
    mail->PlaceGemInSlot(0, Gem("Ruby"));
    Wear("Armour", mail);
    OpenScreen();
    Press(kDown);
    Press(kActivate);
    // No "Unequip", because this slot may not be emptied, and no other armour is held.
    ASSERT_EQ(Offered(), (std::vector<std::string>{"<gems>"}));
    Press(kActivate);
    ASSERT_TRUE(mMenu->GetEquip().mSocketsOpen);
    EXPECT_EQ(mMenu->GetSocketItem(), mail);
    // -1 means that no gem list is open and the keys move between the sockets.
    EXPECT_EQ(mMenu->GetEquip().mGemCursor, -1);

    // Four presses from socket 0 stop at 2, the last of three; two presses up then return to
    // socket 0 for the steps below.
    Press(kDown, 4);
    EXPECT_EQ(mMenu->GetEquip().mSocketCursor, 2) << "three sockets";
    Press(kUp, 2);

    // Socket 0, "Remove Gem": the ruby comes out into the inventory.
    Press(kActivate);
    EXPECT_EQ(mMenu->GetEquip().mGemCursor, 0);
    // Entry 0 of the gem list is "Remove Gem", so a second Activate without moving takes the gem
    // out.
    Press(kActivate);
    EXPECT_EQ(mMenu->GetEquip().mGemCursor, -1);
    EXPECT_EQ(mail->GetGemInSlot(0), nullptr);
    AdventureItem* ruby = mInventory->GetItem("Ruby");
    ASSERT_NE(ruby, nullptr);
    EXPECT_EQ(Held(), (std::vector<std::string>{"Ruby"}));

    // "Remove Gem" on the empty socket changes nothing.
    Press(kActivate);
    Press(kActivate);
    EXPECT_EQ(Held(), (std::vector<std::string>{"Ruby"}));

    // The ruby goes back from a gem list that offers it.
    auto offer = [&](AdventureItem* gem) {
        Press(kActivate);
        // Added only after Activate has opened the gem list, so that one Down from "Remove Gem"
        // lands on it. The second use relies on the earlier ruby no longer standing ahead of the
        // opal.
        mInventory->GetGemList()->AddElementAsTail("X", gem);
        Press(kDown);
        Press(kActivate);
    };
    offer(ruby);
    EXPECT_EQ(mail->GetGemInSlot(0), ruby);
    EXPECT_EQ(ruby->GetHostItem(), mail);
    EXPECT_TRUE(Held().empty()) << "the socket owns the gem now";

    // A gem placed over another hands the other one back.
    auto* opal = Gem("Opal");
    // The opal starts out as a held item, so finding only the ruby afterwards shows both halves of
    // the swap: the new gem left the inventory and the old one came back.
    mInventory->RegisterItem(opal);
    offer(opal);
    EXPECT_EQ(mail->GetGemInSlot(0), opal);
    EXPECT_EQ(Held(), (std::vector<std::string>{"Ruby"}));
    EXPECT_EQ(mInventory->GetItem("Ruby")->GetHostItem(), nullptr);

    // Cancel closes the sockets; the panels slide out while the list takes
    // input again.
    Press(kCancel);
    EXPECT_FALSE(mMenu->GetEquip().mSocketsOpen);
    EXPECT_TRUE(mMenu->GetEquip().mChoosing);
    // Kept to compare with the next update: the fade goes down by one for each update, and the
    // list already obeys Cancel while it runs.
    const int fade = mMenu->GetEquip().mGemFade;
    EXPECT_GT(fade, 0);
    Press(kCancel);
    EXPECT_FALSE(mMenu->GetEquip().mChoosing);
    EXPECT_EQ(mMenu->GetEquip().mGemFade, fade - 1);
}

TEST_F(EquipScreenTest, SocketGemsOnAnItemWithoutSocketsFailsAndClosesTheList)
{
    auto* sword = Gear("Sword", "Weapon", 1);
    Wear("Weapon", sword);
    OpenScreen();
    Press(kActivate);
    ASSERT_EQ(Offered(), (std::vector<std::string>{"<unequip>", "<gems>"}));
    // The socket goes away after the list was built, so "<gems>" is still there to choose although
    // the item can no longer take any.
    sword->SetGemCap(0);
    Press(kDown);
    Press(kActivate);
    EXPECT_FALSE(mMenu->GetEquip().mSocketsOpen);
    EXPECT_FALSE(mMenu->GetEquip().mChoosing);
    EXPECT_STREQ(WornName("Weapon"), "Sword");
}

TEST_F(EquipScreenTest, ALongListScrollsSoTheLastEntryStandsOnTheFifthRow)
{
    // Nothing is worn, so there are no special entries and the list is exactly the twelve blades.
    for(int i = 0; i < 12; i++) mInventory->RegisterItem(Gear(("Blade" + std::to_string(i)).c_str(), "Weapon", 0));
    OpenScreen();
    Press(kActivate);
    ASSERT_EQ(Offered().size(), 12u);
    const struct
    {
        // Five rows are visible, so the scroll is the cursor minus 4 and not below 0: cursor 5
        // gives 1 and cursor 11 gives 7.
        int cursor, scroll;
    } steps[] = {{4, 0}, {5, 1}, {11, 7}, {11, 7}};
    int at = 0;
    for(const auto& step : steps)
    {
        Press(kDown, step.cursor - at);
        // The repeated last step has no distance to cover, so it presses Down once more to show
        // that cursor and scroll stay at the end.
        if(step.cursor == at) Press(kDown);
        at = step.cursor;
        EXPECT_EQ(mMenu->GetScreenCursor(), step.cursor);
        EXPECT_EQ(mMenu->GetEquip().mItemScroll, step.scroll) << "cursor " << step.cursor;
    }
    // From 11 up to 3, which lies within the first five rows, so the scroll has to be back at 0.
    Press(kUp, 8);
    EXPECT_EQ(mMenu->GetScreenCursor(), 3);
    EXPECT_EQ(mMenu->GetEquip().mItemScroll, 0);
}

TEST_F(EquipScreenTest, TheGemTabKeepsItsCursorOnAnEmptyListAndOpeningItDropsAdjectives)
{
    ASSERT_TRUE(mLua->Run("AM_SetGemcutterProperty(\"Register Adjective\", \"Ruby\", \"Red\", 2, \"Bright\")"))
        << mLua->LastError();
    // Must hold before slot 0 is read. The element is itself a list, hence the cast.
    ASSERT_EQ(AdventureMenu::xGemAdjectiveList->GetListSize(), 1);
    auto* words = static_cast<AmberLinkedList*>(AdventureMenu::xGemAdjectiveList->GetElementBySlot(0));
    EXPECT_EQ(words->GetListSize(), 2);
    // Opening the tab empties the adjective list, so they have to be registered after it opens.
    // The gem list is empty as well, because the inventory holds nothing.
    mMenu->InitializeGemcutterMode();
    EXPECT_TRUE(mMenu->GetEquip().mGemcuttingAllowed);
    EXPECT_EQ(AdventureMenu::xGemAdjectiveList->GetListSize(), 0);
    EXPECT_EQ(mInventory->GetGemList()->GetListSize(), 0);
    for(int key : {kDown, kUp, kDown})
    {
        // The gem tab has its own update function, so the control steps are done by hand: report
        // the press, update the controls, let the tab read them, then finish the update. The
        // release gets an update of its own so that no key is still down when the next one is
        // pressed.
        for(int k : {key}) mControls->InformOfPress(k, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mMenu->UpdateGemcutterMode();
        mControls->PostUpdate();
        mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        mControls->Update(1, 0);
        mControls->PostUpdate();
        // With no entries, neither Down nor Up may move the cursor, to 1 or to -1.
        EXPECT_EQ(mMenu->GetEquip().mGemcutterCursor, 0);
        EXPECT_EQ(mMenu->GetEquip().mGemcutterScroll, 0);
    }
}
} // namespace
