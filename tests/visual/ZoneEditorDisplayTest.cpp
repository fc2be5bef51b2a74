// The zone editor drawn in the booted engine: the node panel's frame, the
// confirmation box and the pick prompt where they belong, the active node's
// row in red, and, through the level's own frame in free movement, a node's
// cube ahead of the eye under the editor's darkening.
#include "EngineHarness.h"
#include "FrameCapture.h"
#include "Managers.h"
#include "ThreeDInterfaceImages.h"

#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/Game/MapManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DisplayManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

using quilltest::EngineHarness;

namespace
{
bool White(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }

class ZoneEditorDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mEngine.Boot()) << mEngine.Diagnostics();
        // The level draws its view only with its interface images; an open
        // menu (the booted title's) would take the level's input.
        viewtest::RegisterThreeDInterface();
        while(MapManager::Fetch()->GetMenuStackSize() > 0) MapManager::Fetch()->PopMenuStack();
        mLevel = std::make_unique<VisualLevel>();
        mLevel->ConstructWithFile(nullptr);
        mLevel->SetFreeMovement(true);
        mEditor = mLevel->GetZoneEditor();
        ASSERT_NE(mEditor->GetFont(), nullptr) << "the sample registers no \"Zone Editor Main\" font";
    }
    void TearDown() override { quilltest::WriteFrameIfFailed(mFrame, QUILL_VISUAL_OUTPUT_DIR, "zone-editor"); }

    // Where the lit points of a canvas region lie.
    quilltest::Covered Extent(float left, float top, float right, float bottom)
    {
        return quilltest::CanvasExtent(mFrame, left, top, right, bottom, White);
    }
    static void ExpectBox(const quilltest::Covered& c, float left, float top, float right, float bottom,
                          const char* what)
    {
        ASSERT_TRUE(c.any) << what << " drew nothing";
        EXPECT_NEAR(c.left, left, 2.0f) << what;
        EXPECT_NEAR(c.top, top, 2.0f) << what;
        EXPECT_NEAR(c.right, right, 2.0f) << what;
        EXPECT_NEAR(c.bottom, bottom, 2.0f) << what;
    }

    // A node 100 ahead of an eye standing at (0, 0) and looking along +y,
    // its cube centred at eye height; answers whether a point is the node's
    // colour as the editor's darkening leaves it.
    std::function<bool(int, int, int)> PlaceNodeAhead()
    {
        ZoneNode* node = mEditor->AddNode("Ahead");
        node->SetPosition(0.0f, 100.0f, 63.0f);
        mEditor->ResetNodeEditor(nullptr);
        mLevel->SetView(0.0f, 0.0f, 0.0f);
        mLevel->PlaceCameraAtEye();
        CameraManager::FetchActiveCamera3D()->SetRotation(90.0f, 0.0f, 0.0f);
        const QuillmossColor colour = node->GetColor();
        return [colour](int r, int g, int b) {
            auto near = [](int have, float want) {
                return std::abs(have - static_cast<int>(want * 255.0f * 0.25f)) <= 4;
            };
            return near(r, colour.r) && near(g, colour.g) && near(b, colour.b);
        };
    }

    EngineHarness mEngine{"sample"};
    std::unique_ptr<VisualLevel> mLevel;
    ZoneEditor* mEditor = nullptr;
    quilltest::Frame mFrame;
};

TEST_F(ZoneEditorDisplay, ThePanelTheConfirmationBoxAndThePromptSitWhereTheyClick)
{
    mEditor->AddNode("Hall");
    mEditor->AddNode("Yard");
    mFrame = quilltest::DrawOnCanvas([this]() { mEditor->Render(); });

    // The panel's frame spans 483..1083 x 184..584; nothing white lies around it.
    ExpectBox(Extent(440.0f, 176.0f, 1120.0f, 600.0f), 483.0f, 184.0f, 1082.0f, 583.0f, "the node panel");
    // Its buttons are drawn inside their hit boxes ("Move To Node" begins at 636).
    const TwoDimensionReal here = mEditor->GetCommandBox(mEditor->FindCommandPack("Set To Here"));
    const quilltest::Covered label =
        quilltest::CanvasExtent(mFrame, here.mLft - 4, here.mTop, 630.0f, here.mBot, [](int r, int g, int b) {
            return r > 90 && r < 170 && g > 200 && b > 200; // the buttons' cyan, not the frame's white
        });
    ASSERT_TRUE(label.any);
    EXPECT_GE(label.left, here.mLft - 2.0f);
    EXPECT_LE(label.right, here.mRgt + 1.0f);
    EXPECT_GE(label.right, here.mRgt - 6.0f);

    // The active node's row is red, the other white.
    auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
    const TwoDimensionReal yard = mEditor->GetNodeRowBox(1), hall = mEditor->GetNodeRowBox(0);
    const quilltest::Covered yardRow = quilltest::CanvasExtent(mFrame, 0, yard.mTop, 400, yard.mBot, red);
    ASSERT_TRUE(yardRow.any);
    EXPECT_GE(yardRow.left, yard.mLft - 1.0f);
    EXPECT_LE(yardRow.right, yard.mRgt + 1.0f);
    EXPECT_FALSE(quilltest::CanvasExtent(mFrame, 0, hall.mTop, 400, hall.mBot, red).any);
    EXPECT_TRUE(quilltest::CanvasExtent(mFrame, 0, hall.mTop, 400, hall.mBot, White).any);

    // "Save" opens the box at 533..833 x 334..434 over the panel, with
    // "Yes" and "No" inside it.
    mEditor->ExecuteCommand(ZoneEditor::cxCmdSave);
    mFrame = quilltest::DrawOnCanvas([this]() { mEditor->Render(); });
    ExpectBox(Extent(510.0f, 320.0f, 860.0f, 450.0f), 533.0f, 334.0f, 832.0f, 433.0f, "the confirmation box");
    for(const char* button : {"Yes", "No"})
    {
        const TwoDimensionReal box = mEditor->GetCommandBox(mEditor->FindCommandPack(button));
        EXPECT_TRUE(Extent(box.mLft, box.mTop, box.mRgt, box.mBot).any) << button;
    }
    mEditor->ExecuteCommand(ZoneEditor::cxCmdNo);

    // The deletion pick's prompt box at 408..1158 from y 159, with or
    // without a selected node.
    mEditor->ResetNodeEditor(nullptr);
    mEditor->ExecuteCommand(ZoneEditor::cxCmdRemoveNode);
    mFrame = quilltest::DrawOnCanvas([this]() { mEditor->Render(); });
    const quilltest::Covered prompt = Extent(380.0f, 140.0f, 1200.0f, 215.0f);
    ExpectBox(prompt, 408.0f, 159.0f, 1157.0f, 208.0f, "the prompt");
    EXPECT_TRUE(Extent(423.0f, 172.0f, 700.0f, 200.0f).any) << "the prompt's text";
    // No panel without a selected node.
    EXPECT_FALSE(Extent(440.0f, 220.0f, 1120.0f, 600.0f).any);
}

TEST_F(ZoneEditorDisplay, TheLevelDrawsTheNodeAheadAndTheEditorDarkensIt)
{
    const auto cube = PlaceNodeAhead();

    mFrame = quilltest::DrawOnCanvas([this]() { mLevel->Render(); });
    const uint8_t* centre = mFrame.AtCanvas(683.0f, 384.0f);
    EXPECT_TRUE(cube(centre[0], centre[1], centre[2]))
        << "centre " << int(centre[0]) << " " << int(centre[1]) << " " << int(centre[2])
        << ", not the node's colour under a quarter of the light";
    // The cube is 20 units across, its near face 90 ahead: about a seventh
    // of the canvas height, centred; its name stands above it, centred too.
    const quilltest::Covered c = quilltest::CanvasExtent(mFrame, 483.0f, 324.0f, 883.0f, 584.0f, cube);
    ASSERT_TRUE(c.any);
    EXPECT_NEAR((c.top + c.bottom) / 2.0f, 384.0f, 3.0f);
    EXPECT_NEAR((c.left + c.right) / 2.0f, 683.0f, 3.0f);
    EXPECT_NEAR(c.bottom - c.top, 768.0f * 10.0f / 90.0f / 0.75f, 4.0f);
    EXPECT_NEAR(c.right - c.left, c.bottom - c.top, 3.0f);
    const quilltest::Covered name = quilltest::CanvasExtent(mFrame, 483.0f, 184.0f, 883.0f, 324.0f, cube);
    ASSERT_TRUE(name.any) << "no name above the cube";
    EXPECT_NEAR((name.left + name.right) / 2.0f, 683.0f, 12.0f);
    EXPECT_LT(name.bottom, c.top);
    EXPECT_GT(name.right - name.left, name.bottom - name.top) << "the name lies on its side";
    // The editor's list is drawn over the view.
    EXPECT_TRUE(Extent(10.0f, 85.0f, 200.0f, 135.0f).any) << "\"Node Listing:\" and the node's row";
}

TEST_F(ZoneEditorDisplay, EscapeEndsARenameWithoutLockingTheMouseAndOtherwiseLocksIt)
{
    ControlManager* controls = ControlManager::Fetch();
    DisplayManager* display = DisplayManager::Fetch();
    ASSERT_NE(display, nullptr);
    display->UnlockMouse();
    auto tick = [&]() {
        controls->Update(1, 0);
        mLevel->Update();
        controls->PostUpdate();
    };
    auto escape = [&]() {
        controls->InformOfPress(41, cxNotFromDevice, cxNotFromDevice);
        tick();
        controls->InformOfRelease(41, cxNotFromDevice, cxNotFromDevice);
        tick();
    };
    mEditor->AddNode("Hall");
    mEditor->ExecuteCommand(ZoneEditor::cxCmdNameOfNode);
    ASSERT_TRUE(mEditor->IsRenaming());
    escape();
    EXPECT_FALSE(mEditor->IsRenaming());
    EXPECT_FALSE(display->IsMouseLocked()) << "the editor was hidden by the key that ended the rename";
    escape();
    EXPECT_TRUE(display->IsMouseLocked());
    display->UnlockMouse();
}
}

TEST_F(ZoneEditorDisplay, NodeNamesAreDrawnWithBlendingOff)
{
    // The same node ahead: its name's glyphs are drawn unblended, so each
    // point of the name's box is the name's own colour or what lay under it,
    // never a mix of the two at a glyph's soft edge.
    const auto named = PlaceNodeAhead();

    mFrame = quilltest::DrawOnCanvas([this]() { mLevel->Render(); });
    const quilltest::Covered name = quilltest::CanvasExtent(mFrame, 483.0f, 184.0f, 883.0f, 324.0f, named);
    ASSERT_TRUE(name.any) << "no name above the cube";
    // What lies under the name: the row just above its box.
    const uint8_t* under = mFrame.AtCanvas((name.left + name.right) / 2.0f, name.top - 3.0f);
    int mixed = 0, total = 0;
    for(float y = name.top; y <= name.bottom; y += 1.0f)
        for(float x = name.left; x <= name.right; x += 1.0f)
        {
            const uint8_t* p = mFrame.AtCanvas(x, y);
            total++;
            const bool background =
                std::abs(p[0] - under[0]) <= 4 && std::abs(p[1] - under[1]) <= 4 && std::abs(p[2] - under[2]) <= 4;
            if(!background && !named(p[0], p[1], p[2])) mixed++;
        }
    EXPECT_LE(mixed, total / 50) << mixed << " of " << total << " points of the name's box are a mix";
}
