// The sample's campfire services drawn: from the meadow's campfire grid the
// chat, costume, warp and relive screens each open over it and draw their
// pictures in the middle of the canvas, and "Cancel" leads back to the grid.
// The pause ring beside it shows the party's catalysts.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "SampleDisplay.h"
#include "TestWidgets.h"

#include "Classes/AdvCombat/AdvCombat.h"
#include "Classes/AdvCombat/AdvCombatEntity/AdvCombatEntity.h"
#include "Classes/Entities/TilemapActor/TilemapActor.h"
#include "Classes/GUI/AdventureMenu/AdventureMenu.h"
#include "Classes/Inventory/AdventureInventory.h"
#include "Classes/Inventory/AdventureItem.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Classes/World/AdventureLevel/AdventureLevel.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Macros/Geometry.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace
{
constexpr int kUp = quilltest::kSampleUp, kDown = quilltest::kSampleDown, kLeft = quilltest::kSampleLeft,
              kRight = quilltest::kSampleRight, kActivate = quilltest::kSampleActivate,
              kCancel = quilltest::kSampleCancel;

struct Rgb
{
    int r, g, b;
};

class SampleCampfireServices : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics(); }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_CAMPFIRE_OUTPUT_DIR, "campfireservices"); }

    void Press(int key) { quilltest::PressSampleKey(mEngine, key); }
    // Pixels of the middle of the canvas in this colour now that were not before.
    int NewPixelsOf(const quilltest::Frame& before, Rgb c) const
    {
        const auto near = [c](const uint8_t* p) {
            return std::abs(p[0] - c.r) < 16 && std::abs(p[1] - c.g) < 16 && std::abs(p[2] - c.b) < 16;
        };
        int count = 0;
        for(float y = 160.0f; y < 460.0f; y += 1.0f)
            for(float x = 540.0f; x < 830.0f; x += 1.0f)
                if(near(mFrame.AtCanvas(x, y)) && !near(before.AtCanvas(x, y))) count++;
        return count;
    }

    AdventureLevel* ReachTheMeadow() { return quilltest::ReachSampleMeadow(mEngine); }
    quilltest::EngineHarness mEngine{"sample"};
    quilltest::Frame mFrame;
};
} // namespace

TEST_F(SampleCampfireServices, EachServiceScreenDrawsItsPicturesAndCancelLeavesIt)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();

    struct Case
    {
        const char* service;
        std::vector<int> keys; // from the grid's centre into the screen
        Rgb colour;            // a colour of the screen's first picture
        int closes;            // Cancels back to the grid
    };
    const Case cases[] = {
        {"chat", {kUp, kActivate}, {236, 196, 160}, 1},
        {"costume headings", {kDown, kLeft, kActivate}, {236, 196, 160}, 1},
        {"costumes", {kDown, kLeft, kActivate, kActivate}, {70, 110, 170}, 2},
        {"warp", {kRight, kActivate}, {60, 110, 200}, 1},
        {"relive", {kUp, kRight, kActivate}, {30, 34, 70}, 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.service);
        menu->Show();
        menu->SetSaveMode(true);
        mEngine.Tick(12);
        const quilltest::Frame grid = quilltest::DrawOnCanvas([level] { level->Render(); });
        for(int key : c.keys) Press(key);
        ASSERT_TRUE(menu->IsCampfireServiceOpen()) << mEngine.Diagnostics();
        mEngine.Tick(12);
        mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
        EXPECT_GT(NewPixelsOf(grid, c.colour), 200) << "the screen's picture is not drawn";
        for(int i = 0; i < c.closes; i++) Press(kCancel);
        EXPECT_FALSE(menu->IsCampfireServiceOpen());
        EXPECT_TRUE(menu->IsVisible());
        mEngine.Tick(12);
        quilltest::DrawOnCanvas([level] { level->Render(); });
        Press(kCancel);
        EXPECT_FALSE(menu->IsVisible());
        mEngine.Tick(12);
    }
}

TEST_F(SampleCampfireServices, TheCostumeDressesTheLeaderAndTheWarpTakesThePartyEast)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    TilemapActor* player = level->LocatePlayerActor();
    ASSERT_NE(player, nullptr);

    // The slime suit, the second costume, above the first.
    menu->Show();
    menu->SetSaveMode(true);
    for(int key : {kDown, kLeft, kActivate, kActivate, kUp, kActivate}) Press(key);
    EXPECT_TRUE(menu->GetCostumeVars().mEntryOpen);
    EXPECT_EQ(mEngine.Diagnostics().find("TA_SetProperty: Failed"), std::string::npos) << mEngine.Diagnostics();
    for(int key : {kCancel, kCancel, kCancel}) Press(key);
    EXPECT_FALSE(menu->IsVisible());

    // The warp offers the east campfire from the first one and puts the party below it.
    menu->Show();
    menu->SetSaveMode(true);
    for(int key : {kRight, kActivate, kActivate, kActivate}) Press(key);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_NEAR(player->GetWorldX(), 384.0f + 4.0f, 4.0f);
    EXPECT_NEAR(player->GetWorldY(), 176.0f + 8.0f, 8.0f);
    EXPECT_EQ(mEngine.Diagnostics().find("Lua Error"), std::string::npos) << mEngine.Diagnostics();
}

TEST_F(SampleCampfireServices, ThePauseRingShowsThePartysCatalysts)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    AdventureInventory* inventory = AdventureInventory::Fetch();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    ASSERT_NE(inventory, nullptr);
    for(int kind = 0; kind < AdventureInventory::cxCatalystKinds; kind++) inventory->SetCatalystCount(kind, 0);
    menu->Show();
    mEngine.Tick(20);
    const quilltest::Frame none = quilltest::DrawOnCanvas([level] { level->Render(); });

    // 14 health catalysts: the count, its "+20 HP" bonus and the collected total change.
    inventory->SetCatalystCount(0, 14);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    int changed = 0;
    for(float y = 410.0f; y < 600.0f; y += 1.0f)
        for(float x = 1140.0f; x < 1360.0f; x += 1.0f)
        {
            const uint8_t* a = none.AtCanvas(x, y);
            const uint8_t* b = mFrame.AtCanvas(x, y);
            if(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) changed++;
        }
    EXPECT_GT(changed, 40) << "the catalyst rows do not show the inventory's catalysts";
    inventory->SetCatalystCount(0, 0);
    menu->Hide();
    mEngine.Tick(20);
}

// The list backing: its button rows stand 52 pixels apart from y 132 and only
// as many as asked are drawn; without the assets it draws nothing.
TEST_F(SampleCampfireServices, TheListBackingDrawsItsButtonRows)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    const quilltest::Frame empty = quilltest::DrawOnCanvas([] {});
    float answer = 0.0f;
    const quilltest::Frame one = quilltest::DrawOnCanvas([&] { answer = menu->RenderCampfireMenuBacking(0, false); });
    EXPECT_FLOAT_EQ(answer, 169.0f);
    mFrame = quilltest::DrawOnCanvas([&] { answer = menu->RenderCampfireMenuBacking(4, false); });
    EXPECT_FLOAT_EQ(answer, 169.0f);
    // Changed pixels in a band of the buttons' column, as in frame `f`.
    const auto changed = [&empty](const quilltest::Frame& f, float top, float bottom) {
        int count = 0;
        for(float y = top; y < bottom; y += 1.0f)
            for(float x = 470.0f; x < 890.0f; x += 2.0f)
            {
                const uint8_t* a = empty.AtCanvas(x, y);
                const uint8_t* b = f.AtCanvas(x, y);
                if(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30) count++;
            }
        return count;
    };
    EXPECT_GT(changed(one, 134.0f, 180.0f), 100) << "a count below 1 still draws one row";
    EXPECT_GT(changed(mFrame, 134.0f + 3 * 52.0f, 180.0f + 3 * 52.0f), 100) << "the fourth row";
    EXPECT_GT(changed(mFrame, 134.0f + 3 * 52.0f, 180.0f + 3 * 52.0f),
              changed(one, 134.0f + 3 * 52.0f, 180.0f + 3 * 52.0f) + 50)
        << "one row draws nothing where the fourth stands";
}

// A save's note too wide for its block wraps at 220 pixels, 13 pixels a line
// from 75 below the block's top, whatever the font's own line height.
TEST_F(SampleCampfireServices, ALongSaveNoteWrapsThirteenPixelsALine)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    const auto save = [](int slot, const std::string& note) {
        std::string bytes = "QUILv101LOADINFO_";
        for(const std::string& s : {note, std::string(), std::string("2026-12-17 06:00")})
        {
            bytes += static_cast<char>(s.size() & 0xFF);
            bytes += static_cast<char>(s.size() >> 8);
            bytes += s;
        }
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(AdventureMenu::SavefilePath(slot)).parent_path(),
                                            ignored);
        FILE* file = fopen(AdventureMenu::SavefilePath(slot).c_str(), "wb");
        ASSERT_NE(file, nullptr) << AdventureMenu::SavefilePath(slot);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    };
    save(0, "");
    save(1, "mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm mmmm");
    menu->ScanExistingFiles();
    menu->SortFilesBySlot();
    ASSERT_EQ(menu->GetArraySlotFromLookups(1), 1);
    const float x = 53.0f, y = 180.0f;
    const quilltest::Frame bare = quilltest::DrawOnCanvas([&] { menu->RenderFileBlock(0, x, y, true, 1.0f); });
    mFrame = quilltest::DrawOnCanvas([&] { menu->RenderFileBlock(1, x, y, true, 1.0f); });
    // Rows of the block where the note put ink.
    std::vector<int> rows;
    for(int row = static_cast<int>(y) + 60; row < static_cast<int>(y) + 160; row++)
    {
        int changed = 0;
        for(float px = x + 5.0f; px < x + 230.0f; px += 1.0f)
        {
            const uint8_t* a = bare.AtCanvas(px, static_cast<float>(row));
            const uint8_t* b = mFrame.AtCanvas(px, static_cast<float>(row));
            if(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) changed++;
        }
        if(changed > 0) rows.push_back(row);
    }
    ASSERT_FALSE(rows.empty()) << "the note is not drawn";
    // Line tops: a row with ink after a row without.
    std::vector<int> tops;
    for(size_t i = 0; i < rows.size(); i++)
        if(i == 0 || rows[i] != rows[i - 1] + 1) tops.push_back(rows[i]);
    ASSERT_GE(tops.size(), 2u) << "the note did not wrap";
    for(size_t i = 1; i < tops.size(); i++) EXPECT_NEAR(tops[i] - tops[i - 1], 13, 1) << "line " << i;
}

// The screen's delete confirmation: once a delete is confirmed the block goes
// back to its place at once and fades in with the others while the question
// fades out; only the block awaiting confirmation moves toward the middle.
TEST_F(SampleCampfireServices, AConfirmedDeleteLeavesItsBlockInPlace)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    const std::string path = AdventureMenu::SavefilePath(0);
    {
        std::string bytes = "QUILv101LOADINFO_";
        for(const std::string& s : {std::string("Gone soon"), std::string(), std::string("2026-12-17 06:00")})
        {
            bytes += static_cast<char>(s.size() & 0xFF);
            bytes += static_cast<char>(s.size() >> 8);
            bytes += s;
        }
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    menu->Show();
    menu->SetSaveMode(true);
    mEngine.Tick(12);
    Press(kDown);
    Press(kActivate);
    const AdvMenuFileSelectVars& files = menu->GetCampfire().mFiles;
    ASSERT_TRUE(files.mIsOpen);
    menu->SortFilesBySlot();
    mEngine.Tick(12);
    for(int key : {kDown, kLeft, kLeft}) Press(key);
    ASSERT_EQ(files.mCursor, 0);
    Press(76); // "Delete"
    ASSERT_EQ(files.mPendingDelete, 0);
    Press(kActivate);
    Press(kActivate);
    ASSERT_FALSE(std::filesystem::exists(path)) << "the delete was not confirmed";
    ASSERT_EQ(files.mLastDelete, 0);
    ASSERT_GT(files.mConfirmTimer, 0);
    mFrame = quilltest::DrawOnCanvas([level] { level->Render(); });
    mEngine.Tick(12);
    ASSERT_EQ(files.mLastDelete, -1);
    const quilltest::Frame settled = quilltest::DrawOnCanvas([level] { level->Render(); });
    // The left part of the first block's place: drawn there in both frames
    // (fainter in the first), so hardly a pixel differs much.
    int moved = 0;
    for(float y = 200.0f; y < 270.0f; y += 1.0f)
        for(float x = 58.0f; x < 130.0f; x += 1.0f)
        {
            const uint8_t* a = mFrame.AtCanvas(x, y);
            const uint8_t* b = settled.AtCanvas(x, y);
            if(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 90) moved++;
        }
    EXPECT_LT(moved, 100) << "the deleted block left its place on its way back";
    Press(kCancel);
    Press(kCancel);
}

// An items-screen entry named after a roster member shows the member's face:
// the part of the face image its face table names, over 32x32 pixels.
TEST_F(SampleCampfireServices, AnEntryNamedAfterAMemberShowsItsFace)
{
    AdventureLevel* level = ReachTheMeadow();
    if(!level) GTEST_SKIP() << "the sample's launch script did not reach the meadow: " << mEngine.Diagnostics();
    AdventureMenu* menu = level->GetMenu();
    ASSERT_TRUE(menu->AreAssetsReady()) << mEngine.Diagnostics();
    AdvCombatEntity* leader = AdvCombat::Fetch() ? AdvCombat::Fetch()->GetActiveMemberI(0) : nullptr;
    ASSERT_NE(leader, nullptr);
    ASSERT_NE(leader->GetName(), nullptr);
    const std::string name = leader->GetName();
    ASSERT_NE(AdvCombat::Fetch()->GetRosterMemberS(name.c_str()), nullptr) << name;
    // A face sheet red on its left half and green on its right: the face
    // table names the right half.
    std::vector<uint8_t> pixels(64 * 64 * 4);
    for(int y = 0; y < 64; y++)
        for(int x = 0; x < 64; x++)
        {
            uint8_t* p = &pixels[static_cast<size_t>((y * 64 + x) * 4)];
            p[0] = x < 32 ? 200 : 20;
            p[1] = x < 32 ? 20 : 200;
            p[2] = 20;
            p[3] = 255;
        }
    const char* path = "Root/Images/AdventureUI/FaceTest/Sheet";
    DataLibrary* library = DataLibrary::Fetch();
    library->AddPath(path);
    library->RegisterPointer(path, new AmberBitmap(pixels.data(), 64, 64), &AmberBitmap::DeleteThis);
    leader->SetFaceTableData(32.0f, 0.0f, 64.0f, 64.0f, path);

    AdventureInventory* inventory = AdventureInventory::Fetch();
    AdventureItem* item = new AdventureItem();
    item->SetName("Face Test Item");
    inventory->RegisterItem(item);
    menu->Show();
    menu->SetToItemsMenu();
    AmberLinkedList* list = inventory->GetExtendedItemList();
    list->ClearList();
    list->AddElementAsTail("Null", item);
    const quilltest::Frame plain = quilltest::DrawOnCanvas([&] { menu->RenderItemsMenu(); });
    list->ClearList();
    list->AddElementAsTail(name.c_str(), item);
    mFrame = quilltest::DrawOnCanvas([&] { menu->RenderItemsMenu(); });
    const auto green = [](const quilltest::Frame& f) {
        int count = 0;
        for(float y = 147.0f; y < 177.0f; y += 1.0f)
            for(float x = 80.0f; x < 110.0f; x += 1.0f)
            {
                const uint8_t* p = f.AtCanvas(x, y);
                if(std::abs(p[0] - 20) < 24 && std::abs(p[1] - 200) < 24 && std::abs(p[2] - 20) < 24) count++;
            }
        return count;
    };
    EXPECT_LT(green(plain), 50) << "an entry named Null shows no face";
    EXPECT_GT(green(mFrame), 700) << "the named half of the sheet fills the 32x32 square";
    list->ClearList();
    inventory->RemoveItem("Face Test Item");
    menu->Hide();
}
