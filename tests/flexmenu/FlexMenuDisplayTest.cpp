// The sample game's title menu in the booted engine: what it draws, and
// clicks fed through the control manager as the platform layer feeds them.
#include "Managers.h"
#include "EngineHarness.h"
#include "SampleCanvasTest.h"
#include "FrameCapture.h"

#include "Classes/World/FlexMenu/FlexButton.h"
#include "Classes/World/FlexMenu/FlexMenu.h"
#include "Classes/GUI/StringEntry/StringEntry.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "Global/Global.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/External/SaveManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/AudioManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <GL/gl.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

using quilltest::EngineHarness;

namespace
{
constexpr int kMouseRight = 3;

using quilltest::Covered;

class SampleTitleMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mEngine = new EngineHarness("sample");
        ASSERT_TRUE(quilltest::BootOntoCanvas(*mEngine, &mManagers)) << mEngine->Diagnostics();
    }
    void TearDown() override { delete mEngine; }

    FlexMenu* Title() { return MapManager::Fetch()->GetMenuStackHead(); }

    std::vector<std::string> Names() { return mEngine->MenuButtonNames(); }
    // A click (left unless told) at a canvas point.
    void ClickCanvas(float x, float y, int button = 1) { ASSERT_TRUE(mEngine->ClickCanvas(x, y, button)); }
    void ClickButton(const char* name) { ASSERT_TRUE(mEngine->ClickMenuButton(name)) << name; }

    // Draws the menu alone into the back buffer and finds the lit pixels
    // (red channel) below a band at the top (the version text by default).
    Covered DrawMenu(float minimumY = 40.0f)
    {
        quilltest::Frame frame = quilltest::DrawOnCanvas([this] { Title()->Render(); });
        const Covered covered = quilltest::CanvasCoverage(frame, 0, minimumY);
        mPixels = std::move(frame.px);
        return covered;
    }

    // Whether the last DrawMenu lit any pixel inside a canvas rectangle.
    bool AnyLitIn(float left, float top, float right, float bottom)
    {
        const int w = Global::Shared()->mWindowWidth;
        const int h = Global::Shared()->mWindowHeight;
        const float sx = DisplayManager::xViewportW / 1366.0f;
        const float sy = DisplayManager::xViewportH / 768.0f;
        const int x0 = std::max(0, DisplayManager::xHorizontalOffset + static_cast<int>(left * sx));
        const int x1 = std::min(w - 1, DisplayManager::xHorizontalOffset + static_cast<int>(right * sx));
        for(int x = x0; x <= x1; x++)
            for(float cy = top; cy <= bottom; cy += 1.0f / sy)
            {
                const int y = DisplayManager::xVerticalOffset + static_cast<int>((768.0f - cy) * sy);
                if(y < 0 || y >= h) continue;
                if(mPixels[(static_cast<size_t>(y) * w + x) * 4] > 100) return true;
            }
        return false;
    }

    EngineHarness* mEngine = nullptr;
    std::vector<uint8_t> mPixels;
    quilltest::Managers mManagers;
};
}

TEST_F(SampleTitleMenu, TheTitleFadesInAndDrawsItsPanel)
{
    FlexMenu* menu = Title();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->AreImagesResolved());
    EXPECT_TRUE(menu->IsIntroActive());
    EXPECT_FALSE(menu->IsSorted());

    // The first update lays the title out; in the intro's first 60 ticks the
    // alpha is below zero and nothing of the menu shows.
    mEngine->Tick(30);
    EXPECT_TRUE(menu->IsSorted());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Load Game", "Options", "Room Adventure", "Short Story",
                                                 "Text Adventure", "First Person", "Gallery", "Quit"}));
    EXPECT_STREQ(menu->GetHeaderText(0), "Quillmoss Sample");
    EXPECT_FALSE(DrawMenu().any);
    EXPECT_LT(MapManager::xCandidateAlpha, 0.0f);

    mEngine->Tick(160);
    EXPECT_FALSE(menu->IsIntroActive());
    EXPECT_FLOAT_EQ(MapManager::xCandidateAlpha, 1.0f);
    Covered drawn = DrawMenu();
    ASSERT_TRUE(drawn.any);
    const TwoDimensionReal& panel = menu->GetPanel();
    const float tol = 1.5f * 1366.0f / DisplayManager::xViewportW;
    EXPECT_NEAR(drawn.left, panel.mLft, tol);
    EXPECT_NEAR(drawn.top, panel.mTop, tol);
    EXPECT_NEAR(drawn.right, panel.mRgt, tol);
    EXPECT_NEAR(drawn.bottom, panel.mBot, tol);
    // Centred, and wide enough for the description pane.
    EXPECT_NEAR(panel.mXCenter, 683.0f, 0.5f);
    EXPECT_NEAR(panel.mYCenter, 384.0f, 0.5f);
    EXPECT_TRUE(menu->IsDescriptionOn());
    EXPECT_GT(panel.GetWidth(), 500.0f);
}

TEST_F(SampleTitleMenu, ClickingQuitEndsTheGame)
{
    mEngine->Tick(200);
    ASSERT_EQ(Global::Shared()->mQuit, 0);
    ClickButton("Quit");
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}

TEST_F(SampleTitleMenu, OptionsRebuildTheMenuAndApplyTheirValues)
{
    mEngine->Tick(200);
    ClickButton("Options");
    // Each slider is followed by an empty row, which its value reaches into.
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"Music Volume", "", "Sound Volume", "", "Menu Look", "Apply", "Back"}));
    FlexMenu* menu = Title();
    FlexButton* music = menu->GetButtonS("Music Volume");
    ASSERT_TRUE(music->IsSliderMode());
    // The two sliders line up whatever their names.
    EXPECT_FLOAT_EQ(music->CalcSliderLeftEdge(), menu->GetButtonS("Sound Volume")->CalcSliderLeftEdge());

    // Hovering the description-less options leaves the pane off.
    EXPECT_FALSE(menu->IsDescriptionOn());
    ClickButton("Menu Look");
    EXPECT_EQ(menu->GetButtonS("Menu Look")->GetOptionCursor(), 1);
    menu->GetButtonS("Music Volume")->SetSliderCurrent(20);
    ClickButton("Back");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Load Game", "Options", "Room Adventure", "Short Story",
                                                 "Text Adventure", "First Person", "Gallery", "Quit"}));
    // Back applied nothing.
    EXPECT_FALSE(FlexMenu::xUseClassicUI);

    ClickButton("Options");
    Title()->GetButtonS("Music Volume")->SetSliderCurrent(20);
    ClickButton("Apply");
    EXPECT_EQ(Names().size(), 8u);
    EXPECT_NEAR(AudioManager::xMusicVolume, 0.2f, 1e-4);
}

// Each slider's value is written centred under the middle of its track, its
// small line beginning 8 pixels below the track, and it ends above the next
// named row: the empty row after the slider holds it.
TEST_F(SampleTitleMenu, TheSlidersValuesStandUnderTheirTracksClearOfTheNextRow)
{
    mEngine->Tick(200);
    ClickButton("Options");
    mEngine->Tick(2);
    FlexMenu* menu = Title();
    ASSERT_TRUE(menu->IsSorted());
    ASSERT_TRUE(DrawMenu().any);
    const TwoDimensionReal& panel = menu->GetPanel();
    const struct
    {
        const char* slider;
        const char* next;
    } rows[] = {{"Music Volume", "Sound Volume"}, {"Sound Volume", "Menu Look"}};
    for(const auto& row : rows)
    {
        SCOPED_TRACE(row.slider);
        FlexButton* slider = menu->GetButtonS(row.slider);
        FlexButton* next = menu->GetButtonS(row.next);
        ASSERT_NE(slider, nullptr);
        ASSERT_NE(next, nullptr);
        const TwoDimensionReal& r = slider->GetDimensions();
        // The track is 3 thick about the row's middle, its caps 3 wide.
        const float middleX =
            panel.mLft + r.mLft + slider->CalcSliderLeftEdge() + 3.0f + slider->GetSliderLength() / 2.0f;
        const float trackBottom = panel.mTop + r.mTop + r.GetHeight() / 2.0f + 1.5f;
        const float lineTop = trackBottom + 8.0f;
        const float nextTop = panel.mTop + next->GetDimensions().mTop;
        const float nextText = nextTop + 3.0f;
        // The value's figures, centred on the track's middle.
        EXPECT_TRUE(AnyLitIn(middleX - 8.0f, lineTop, middleX + 8.0f, nextText - 1.0f));
        // Nothing between the track and the value's line ...
        EXPECT_FALSE(AnyLitIn(middleX - 20.0f, trackBottom + 2.0f, middleX + 20.0f, lineTop - 2.0f));
        // ... and the value ends well above the next named row, whose own
        // text begins 3 below its top.
        EXPECT_FALSE(AnyLitIn(middleX - 20.0f, nextTop - 6.0f, middleX + 20.0f, nextTop + 2.0f));
        // The empty row between them draws nothing of its own left of the track.
        EXPECT_FALSE(AnyLitIn(panel.mLft + r.mLft, panel.mTop + r.mBot + 2.0f, middleX - 40.0f, nextText - 1.0f));
    }
}

TEST_F(SampleTitleMenu, TheRebindingScreenDrawsItsRowsAndBoxes)
{
    mEngine->Tick(200);
    FlexMenu* menu = Title();
    menu->ActivateRebindingMode();
    ASSERT_TRUE(menu->IsRebindingMode());
    mEngine->Tick();
    // Below the back box and the heading.
    Covered drawn = DrawMenu(110.0f);
    ASSERT_TRUE(drawn.any);
    const float tol = 1.5f * 1366.0f / DisplayManager::xViewportW;
    // The rows and the two boxes under them span the same width.
    EXPECT_NEAR(drawn.left, menu->GetRebindingRow(0).mLft, tol);
    EXPECT_NEAR(drawn.right, menu->GetDefaultsBox().mRgt, tol);
    EXPECT_NEAR(drawn.bottom, menu->GetDefaultsBox().mBot, tol);
    EXPECT_NEAR(menu->GetSaveChangesBox().mRgt, menu->GetDefaultsBox().mLft, 1e-3);

    // "Back" on the back box closes the screen; the title takes input again.
    ClickCanvas(menu->GetBackBox().mLft + 5, menu->GetBackBox().mTop + 5);
    EXPECT_FALSE(menu->IsRebindingMode());
    ClickButton("Quit");
    EXPECT_EQ(Global::Shared()->mQuit, 1);
}

TEST_F(SampleTitleMenu, LoadGameShowsTheSavesOnTheLoadScreen)
{
    // Two saves written by the engine into the sample's Saves folder.
    mkdir((mEngine->Dir() + "/Saves").c_str(), 0755);
    SaveManager* saves = SaveManager::Fetch();
    saves->SetSavegameName("Morning");
    ASSERT_TRUE(saves->SaveAdventureFile("Saves/File03.alf"));
    saves->SetSavegameName("Evening");
    ASSERT_TRUE(saves->SaveAdventureFile("Saves/File11.alf"));

    mEngine->Tick(200);
    ClickButton("Load Game");
    FlexMenu* menu = Title();
    ASSERT_TRUE(menu->IsLoadingMode());
    ASSERT_EQ(menu->GetSaveList()->GetListSize(), 2);
    EXPECT_STREQ(menu->GetSaveList()->GetNameOfElementBySlot(0), "11");
    EXPECT_EQ(MapManager::xDontRenderExtras, 1);

    // Below the heading: the New Game card and the rows span the list's width.
    Covered drawn = DrawMenu(120.0f);
    ASSERT_TRUE(drawn.any);
    const float tol = 1.5f * 1366.0f / DisplayManager::xViewportW;
    const TwoDimensionReal newGame = FlexMenu::GetNewGameBox();
    EXPECT_NEAR(drawn.left, newGame.mLft, tol);
    EXPECT_NEAR(drawn.right, newGame.mRgt, tol);
    EXPECT_NEAR(drawn.top, newGame.mTop, tol);
    // The hint line under the list is the lowest thing drawn.
    EXPECT_GT(drawn.bottom, 721.92f);
    EXPECT_LT(drawn.bottom, 768.0f);
    // Two rows hold saves; the two below them, and the scrollbar, are empty.
    for(int r = 0; r < 2; r++)
    {
        const TwoDimensionReal row = FlexMenu::GetLoadingRow(r);
        EXPECT_TRUE(AnyLitIn(row.mLft + 4, row.mTop + 4, row.mRgt - 4, row.mBot - 4)) << r;
    }
    for(int r = 2; r < 4; r++)
    {
        const TwoDimensionReal row = FlexMenu::GetLoadingRow(r);
        EXPECT_FALSE(AnyLitIn(row.mLft + 2, row.mTop + 2, row.mRgt - 2, std::min(row.mBot, 715.0f))) << r;
    }
    const TwoDimensionReal bar = FlexMenu::GetScrollbarBox();
    EXPECT_FALSE(AnyLitIn(bar.mLft, bar.mTop, bar.mRgt, bar.mBot));

    // A right click on the first row opens the keyboard over the screen with
    // that save's note; its Cancel key closes it again.
    const TwoDimensionReal first = FlexMenu::GetLoadingRow(0);
    ClickCanvas(first.mLft + 20, first.mTop + 20, kMouseRight);
    ASSERT_TRUE(menu->IsEditingNote());
    StringEntry* entry = menu->GetNoteEntry();
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->AreResourcesReady());
    EXPECT_STREQ(entry->GetString(), "Evening");
    drawn = DrawMenu();
    ASSERT_TRUE(drawn.any);
    // The keyboard's frame is the outermost thing drawn.
    EXPECT_NEAR(drawn.left, 278.0f, 3 * tol);
    EXPECT_NEAR(drawn.top, 61.0f, 3 * tol);
    EXPECT_NEAR(drawn.right, 278.0f + 810.0f, 3 * tol);
    EXPECT_NEAR(drawn.bottom, 61.0f + 600.0f, 3 * tol);
    for(int key : {SE_KEY_SPACE, SE_KEY_DONE, SE_KEY_CANCEL})
    {
        const TwoDimensionReal* r = entry->GetKeyRect(key);
        EXPECT_TRUE(AnyLitIn(r->mLft + 10, r->mTop + 10, r->mRgt - 10, r->mBot - 10)) << entry->GetKeyLabel(key);
    }
    const TwoDimensionReal* cancel = entry->GetKeyRect(SE_KEY_CANCEL);
    ClickCanvas(cancel->mLft + 10, cancel->mTop + 10);
    EXPECT_FALSE(menu->IsEditingNote());
    ASSERT_TRUE(menu->IsLoadingMode());

    // Clicking the second row loads slot 3: the save was written with no map,
    // so the sample's launch script says so (or, in an engine without the
    // adventure level's script functions, that the adventure is missing), and
    // the title takes over again.
    const TwoDimensionReal second = FlexMenu::GetLoadingRow(1);
    ClickCanvas(second.mLft + 20, second.mTop + 20);
    EXPECT_FALSE(menu->IsLoadingMode());
    const std::string said = mEngine->Diagnostics();
    EXPECT_TRUE(said.find("Sample game: the save holds no map of the sample. "
                          "Data/Adventure/../../Saves/File03.alf") != std::string::npos ||
                said.find("Sample game: the adventure is not part of the sample yet. "
                          "Data/Adventure/../../Saves/File03.alf") != std::string::npos)
        << said;
    EXPECT_STREQ(saves->GetSavegameName(), "Morning");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Load Game", "Options", "Room Adventure", "Short Story",
                                                 "Text Adventure", "First Person", "Gallery", "Quit"}));
}
