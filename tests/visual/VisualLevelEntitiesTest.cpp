// The things of the player's room in the first-person view, on a driven
// clock: which slot each takes and keeps as actors come and go, how their
// fade counters climb while the camera rests and fall while it walks, the
// remnants that things leave (an actor walking off or killed, a chest opened,
// the last item of a stack taken; none for a stack that keeps items) and
// their 15 ticks during which the world waits, and the context menu opened
// for a slot.
#include "ViewLevelFixture.h"

#include "Classes/Inventory/InventoryItem.h"
#include "Classes/Inventory/WorldContainer.h"
#include "Classes/World/ContextMenu/ContextMenu.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"

#include <string>
#include <vector>

using viewtest::NodePlan;
using viewtest::RoomPlan;

namespace
{
// The hall (node 1) looks north to the yard (node 2), 500 units away.
const std::vector<NodePlan> kNodes = {
    {"HallNode", 1, 0, 0, 0, {{0, 2}}},
    {"YardNode", 2, 0, 500, 0, {{180, 1}}},
};
const std::vector<RoomPlan> kRooms = {{"Hall", "HallNode"}, {"Yard", "YardNode"}};

const char* const kChestPath = "Root/Images/GUI/3DUI/TreasureChest";
const char* const kItemPath = "Root/Images/GUI/3DUI/Item";

class ViewEntities : public viewtest::ViewLevelTest
{
protected:
    void SetUp() override
    {
        viewtest::ViewLevelTest::SetUp();
        DataLibrary::Fetch()->AddPath("Root/Images/GUI/3DUI/");
        DataLibrary::Fetch()->AddPath("Root/Images/Actors/Test/");
        rFace = quilltest::RegisterBlankImage("Root/Images/Actors/Test/Face", 40, 80);
        rItemImage = quilltest::RegisterBlankImage(kItemPath, 20, 20);
        mLevel = Build(kNodes, kRooms);
        ASSERT_EQ(mLevel->GetCurrentNodeID(), 1u);
    }

    BrackenholdRoom* Hall() { return mLevel->GetRoom("Hall"); }
    BrackenholdRoom* Yard() { return mLevel->GetRoom("Yard"); }

    Actor* Visitor(const std::string& name, const char* room = "Hall")
    {
        Actor* actor = Spawn(name, room, 2, false);
        if(actor) actor->SetActiveImageDL("Root/Images/Actors/Test/Face");
        return actor;
    }
    static InventoryItem* Item(const char* name, int type)
    {
        auto* item = new InventoryItem();
        item->SetName(name);
        item->SetItemType(type);
        return item;
    }
    WorldContainer* Chest(const char* name, BrackenholdRoom* room)
    {
        auto* chest = new WorldContainer();
        chest->SetName(name);
        room->RegisterContainer(chest);
        return chest;
    }
    // What each slot holds, by name ("" for an empty slot).
    std::vector<std::string> Slots()
    {
        std::vector<std::string> names;
        for(int i = 0; i < VisualLevel::cEntitySlots; i++)
        {
            const VisualEntitySlot& slot = mLevel->GetEntitySlot(i);
            if(slot.rActor) names.push_back(slot.rActor->GetName());
            else if(slot.rPack) names.push_back(slot.rPack->rItem->GetName());
            else if(slot.rContainer) names.push_back(slot.rContainer->GetName());
            else names.push_back("");
        }
        while(!names.empty() && names.back().empty()) names.pop_back();
        return names;
    }
    void Rest(int ticks)
    {
        for(int i = 0; i < ticks; i++) Tick(mLevel);
    }

    VisualLevel* mLevel = nullptr;
    AmberBitmap* rFace = nullptr;
    AmberBitmap* rItemImage = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(ViewEntities, ThingsTakeTheLowestFreeSlotAndKeepIt)
{
    Visitor("Ann");
    Actor* bob = Visitor("Bob");
    Visitor("Cat");
    mLevel->RefreshEntityArray();
    EXPECT_EQ(Slots(), (Names{"Ann", "Bob", "Cat"})); // the player has none

    bob->SetRoom(Yard());
    mLevel->RefreshEntityArray();
    EXPECT_EQ(Slots(), (Names{"Ann", "", "Cat"}));

    // Actors first, then ground stacks, then containers, into free slots in order.
    Hall()->RegisterItem(Item("Potion", kItemConsumable));
    Hall()->RegisterItem(Item("Potion", kItemConsumable));
    Chest("Old Chest", Hall());
    Visitor("Dan");
    mLevel->RefreshEntityArray();
    EXPECT_EQ(Slots(), (Names{"Ann", "Dan", "Cat", "Potion", "Old Chest"}));
    EXPECT_EQ(mLevel->CountVisibleEntities(), 5);

    bob->SetRoom(Hall());
    mLevel->RefreshEntityArray();
    EXPECT_EQ(Slots(), (Names{"Ann", "Dan", "Cat", "Potion", "Old Chest", "Bob"}));
}

TEST_F(ViewEntities, OnlyThirteenGetSlotsAndTheFourteenthTakesTheFirstFreed)
{
    std::vector<Actor*> crowd;
    for(int i = 0; i < 14; i++) crowd.push_back(Visitor("Guest" + std::to_string(i)));
    mLevel->RefreshEntityArray();
    Names names = Slots();
    ASSERT_EQ(names.size(), 13u);
    EXPECT_EQ(names[12], "Guest12");
    // The count is of every thing in the room, shown or not.
    EXPECT_EQ(mLevel->CountVisibleEntities(), 14);

    crowd[2]->SetRoom(Yard());
    mLevel->RefreshEntityArray();
    EXPECT_EQ(Slots()[2], "Guest13");
}

TEST_F(ViewEntities, ThingsFadeInWhileTheCameraRestsAndOutWhileItWalks)
{
    Actor* ann = Visitor("Ann");
    Hall()->RegisterItem(Item("Potion", kItemConsumable));
    WorldContainer* chest = Chest("Old Chest", Hall());
    InventoryPack* pack = Hall()->GetItemPack(0);
    ASSERT_NE(pack, nullptr);

    // Each counter climbs one a tick up to 15: (ticks run, counter).
    const int climb[][2] = {{1, 1}, {2, 2}, {7, 7}, {15, 15}, {20, 15}};
    int run = 0;
    for(const auto& step : climb)
    {
        Rest(step[0] - run);
        run = step[0];
        EXPECT_EQ(ann->GetVisibilityTimer(), step[1]) << run;
        EXPECT_EQ(pack->mVisibility, step[1]) << run;
        EXPECT_EQ(chest->GetVisibilityTimer(), step[1]) << run;
    }
    EXPECT_EQ(ann->GetVisibilityTimer(), 15);

    // Ann was drawn in slot 0: the walk fades everything and leaves her remnant there.
    ann->SetViewSlot(0);
    Tick(mLevel, "Up");
    ASSERT_TRUE(mLevel->IsMoving());
    EXPECT_EQ(ann->GetVisibilityTimer(), 14);
    EXPECT_EQ(pack->mVisibility, 14);
    EXPECT_EQ(chest->GetVisibilityTimer(), 14);
    ASSERT_EQ(mLevel->GetExtraEntityPacksTotal(), 1);
    const ExtraEntityRenderPack* remnant = mLevel->GetExtraEntityPack(0);
    EXPECT_EQ(remnant->mEntityID, ann->GetID());
    EXPECT_EQ(remnant->mViewSlot, 0);
    EXPECT_EQ(remnant->mTicksLeft, 15);
    EXPECT_EQ(remnant->rImage, rFace);

    for(int i = 0; i < 20; i++) Tick(mLevel);
    EXPECT_EQ(ann->GetVisibilityTimer(), 0);
    EXPECT_EQ(pack->mVisibility, 0);
    EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 0);
}

TEST_F(ViewEntities, ThingsOfOtherRoomsNeverFadeIn)
{
    Actor* far = Visitor("Far", "Yard");
    WorldContainer* chest = Chest("Far Chest", Yard());
    Rest(5);
    EXPECT_EQ(far->GetVisibilityTimer(), 0);
    EXPECT_EQ(chest->GetVisibilityTimer(), 0);
}

TEST_F(ViewEntities, ARemnantFadesOverFifteenTicksWhileTheWorldWaits)
{
    auto* pack = new ExtraEntityRenderPack();
    pack->mViewSlot = 3;
    pack->rImage = rItemImage;
    mLevel->RegisterExtraEntityPack(pack);
    ASSERT_EQ(mLevel->GetExtraEntityPacksTotal(), 1);

    // The tick it was made in it shows whole; then one tick less each tick.
    mLevel->UpdateVisiblityTimers();
    EXPECT_EQ(mLevel->GetExtraEntityPack(0)->mTicksLeft, 15);
    for(int tick = 1; tick <= 15; tick++)
    {
        // The level's logic waits: no walk starts while the remnant fades.
        Tick(mLevel, "Up");
        EXPECT_FALSE(mLevel->IsMoving()) << "tick " << tick;
        if(tick < 15)
        {
            ASSERT_EQ(mLevel->GetExtraEntityPacksTotal(), 1) << "tick " << tick;
            EXPECT_EQ(mLevel->GetExtraEntityPack(0)->mTicksLeft, 15 - tick);
        }
    }
    EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 0);
    Tick(mLevel, "Up");
    EXPECT_TRUE(mLevel->IsMoving());
}

TEST_F(ViewEntities, RemnantsWithoutAPictureOrAPlaceAreDropped)
{
    const struct
    {
        int mSlot;
        bool mImage;
        int mTicks;
    } cases[] = {{-1, true, 15}, {13, true, 15}, {2, false, 15}, {2, true, 0}};
    for(const auto& c : cases)
    {
        auto* pack = new ExtraEntityRenderPack();
        pack->mViewSlot = c.mSlot;
        pack->rImage = c.mImage ? rItemImage : nullptr;
        pack->mTicksLeft = c.mTicks;
        mLevel->RegisterExtraEntityPack(pack);
        EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 0) << c.mSlot;
    }
    mLevel->RegisterExtraEntityPack(nullptr);
    EXPECT_FALSE(mLevel->IsEntityOnExtraRenderList(0));
}

TEST_F(ViewEntities, AKilledActorOnViewLeavesOneRemnant)
{
    Actor* ann = Visitor("Ann");
    Actor* never = Visitor("Never");
    Actor* tough = Visitor("Tough");
    tough->SetPersistFlag(true);
    Rest(15);
    ann->SetViewSlot(4);
    tough->SetViewSlot(5);

    ann->RespondToKilled(true);
    never->RespondToKilled(true); // never drawn: no slot
    tough->RespondToKilled(true); // only knocked down: still in view
    ASSERT_EQ(mLevel->GetExtraEntityPacksTotal(), 1);
    const ExtraEntityRenderPack* remnant = mLevel->GetExtraEntityPack(0);
    EXPECT_EQ(remnant->mEntityID, ann->GetID());
    EXPECT_EQ(remnant->mViewSlot, 4);
    EXPECT_EQ(remnant->mTicksLeft, 15);
    EXPECT_EQ(remnant->rImage, rFace);
    EXPECT_TRUE(mLevel->IsEntityOnExtraRenderList(ann->GetID()));

    // Fading out of the room afterwards makes no second one; a second kill neither.
    ann->RespondToKilled(true);
    mLevel->UpdateVisiblityTimers();
    Global::Shared()->mTickCounter++;
    mLevel->UpdateVisiblityTimers();
    EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 1);
}

TEST_F(ViewEntities, AConfoundedActorOnViewLeavesNoRemnant)
{
    Actor* ann = Visitor("Ann");
    Rest(15);
    ann->SetViewSlot(4);
    ann->RespondToConfounded(true);
    EXPECT_TRUE(ann->GetSelfDestruct());
    EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 0);
    EXPECT_FALSE(mLevel->IsEntityOnExtraRenderList(ann->GetID()));
}

TEST_F(ViewEntities, AnOpenedChestOnViewLeavesARemnantWithTheChestPicture)
{
    AmberBitmap* chestImage = quilltest::RegisterBlankImage(kChestPath, 32, 32);
    WorldContainer* first = Chest("First", Hall());
    WorldContainer* second = Chest("Second", Hall());
    Rest(15);
    first->SetViewSlot(1);
    second->SetViewSlot(2);

    WorldContainer* third = Chest("Third", Hall());
    Rest(15);
    third->SetViewSlot(3);
    // A script's opening without an opener shows nothing, remnant included.
    Hall()->OpenContainer(Hall()->GetSlotOfContainer(third), nullptr, false);
    EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 0);

    Hall()->OpenContainer(Hall()->GetSlotOfContainer(first), "Hero", true);
    ContextMenu::OpenContainer(second);
    ASSERT_EQ(mLevel->GetExtraEntityPacksTotal(), 2);
    for(int i = 0; i < 2; i++)
    {
        const ExtraEntityRenderPack* remnant = mLevel->GetExtraEntityPack(i);
        EXPECT_EQ(remnant->mEntityID, 0u);
        EXPECT_EQ(remnant->mViewSlot, i + 1);
        EXPECT_EQ(remnant->rImage, chestImage);
    }
}

TEST_F(ViewEntities, WithoutTheChestPictureAnOpenedChestLeavesNothing)
{
    WorldContainer* chest = Chest("Plain", Hall());
    Rest(15);
    chest->SetViewSlot(1);
    Hall()->OpenContainer(0, "Hero", true);
    EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 0);
    EXPECT_EQ(Hall()->GetContainersTotal(), 0);
}

TEST_F(ViewEntities, ItemsTakenFromTheFloorFadeWhereTheyLay)
{
    InventoryItem* potion = Item("Potion", kItemConsumable);
    Hall()->RegisterItem(potion);
    Hall()->RegisterItem(Item("Stone", kItemConsumable)); // never drawn
    Rest(15);
    Hall()->GetItemPack(0)->mViewSlot = 6;

    Hall()->LiberateItem(potion);
    delete potion;
    InventoryItem* stone = Hall()->GetItem("Stone");
    Hall()->LiberateItem(stone);
    delete stone;
    ASSERT_EQ(mLevel->GetExtraEntityPacksTotal(), 1);
    EXPECT_EQ(mLevel->GetExtraEntityPack(0)->mViewSlot, 6);
    EXPECT_EQ(mLevel->GetExtraEntityPack(0)->rImage, rItemImage);
}

TEST_F(ViewEntities, AStackThatKeepsItemsFadesNothingOut)
{
    // Three potions stand as one pack, represented by the first.
    InventoryItem* potions[3];
    for(InventoryItem*& potion : potions)
    {
        potion = Item("Potion", kItemConsumable);
        Hall()->RegisterItem(potion);
    }
    Rest(15);
    ASSERT_EQ(Hall()->GetCompressedInventorySize(), 1);
    InventoryPack* stack = Hall()->GetItemPack(0);
    ASSERT_EQ(stack->rItem, potions[0]);
    ASSERT_EQ(stack->mVisibility, 15);
    stack->mViewSlot = 6;

    // Another potion taken: the pack stays where it is, one fewer.
    Hall()->LiberateItem(potions[2]);
    delete potions[2];
    EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 0);
    ASSERT_EQ(Hall()->GetItemPack(0), stack);
    EXPECT_EQ(stack->mCount, 2);
    EXPECT_EQ(stack->mViewSlot, 6);

    // The potion it stood for taken while one remains: the pack goes
    // without fading out, and a new one for the last potion takes its place.
    Hall()->LiberateItem(potions[0]);
    delete potions[0];
    EXPECT_EQ(mLevel->GetExtraEntityPacksTotal(), 0) << "no fading copy beside the new pack";
    ASSERT_EQ(Hall()->GetCompressedInventorySize(), 1);
    InventoryPack* fresh = Hall()->GetItemPack(0);
    EXPECT_EQ(fresh->rItem, potions[1]);
    EXPECT_EQ(fresh->mCount, 1);
    EXPECT_EQ(fresh->mViewSlot, -1);
    EXPECT_EQ(fresh->mVisibility, 0);
}

TEST_F(ViewEntities, TheContextMenuOpensForWhatASlotHolds)
{
    Actor* ann = Visitor("Ann");
    InventoryItem* potion = Item("Potion", kItemConsumable);
    Hall()->RegisterItem(potion);
    WorldContainer* chest = Chest("Old Chest", Hall());
    mLevel->RefreshEntityArray();
    ASSERT_EQ(Slots(), (Names{"Ann", "Potion", "Old Chest"}));

    ContextMenu* menu = mLevel->GetContextMenu();
    const struct
    {
        int mSlot;
        ContextMenu::TargetKind mKind;
        void* mTarget;
    } cases[] = {
        {0, ContextMenu::kTargetActor, ann},       {1, ContextMenu::kTargetItem, potion},
        {2, ContextMenu::kTargetContainer, chest}, {3, ContextMenu::kTargetNone, nullptr},
        {-1, ContextMenu::kTargetNone, nullptr},   {13, ContextMenu::kTargetNone, nullptr},
    };
    for(const auto& c : cases)
    {
        mLevel->ShowContextMenuAround(0); // something shown before
        mLevel->ShowContextMenuAround(c.mSlot);
        EXPECT_EQ(menu->GetTargetKind(), c.mKind) << c.mSlot;
        EXPECT_EQ(menu->GetTarget(), c.mTarget) << c.mSlot;
    }

    // Taken away before the slots were drawn again: nothing to open.
    Hall()->LiberateItem(potion);
    delete potion;
    mLevel->ShowContextMenuAround(1);
    EXPECT_EQ(menu->GetTargetKind(), ContextMenu::kTargetNone);
}
TEST(BillboardLabels, StatisticsAndStacksAreWordedAsTheOptionsAsk)
{
    CombatStats stats;
    stats.Set(20, 8, 5, 0, 0, 0);
    stats.mHealth = 13;
    stats.mWillPower = 2;
    const struct
    {
        bool mHealth, mWillpower;
        const char* mLine;
    } lines[] = {{true, false, "(H: 13/20)"}, {false, true, "(W: 2/8)"}, {true, true, "H:13 W:2"}, {false, false, ""}};
    for(const auto& c : lines) EXPECT_EQ(VisualLevel::BillboardStatsLine(c.mHealth, c.mWillpower, stats), c.mLine);

    const struct
    {
        const char* mName;
        int mCount;
        const char* mLabel;
    } stacks[] = {{"Potion", 3, "Potionx3"}, {"Potion", 1, "Potion"}, {"Potion", 0, "Potion"}, {"%s%n", 2, "%s%nx2"}};
    for(const auto& c : stacks) EXPECT_EQ(VisualLevel::BillboardPackLabel(c.mName, c.mCount), c.mLabel);
}
} // namespace
