// The zone editor driven as a developer drives it: the mouse moved and
// clicked and keys pressed through the control manager, one logic tick at a
// time, inside a first-person level in free movement with the mouse free.
// Nodes are placed, linked, renamed, saved and read back by another level;
// deleted through the deletion pick; the list scrolls with the wheel; and
// commands that cannot act say so and change nothing.
#include "ControlFixture.h"
#include "LuaTestState.h"
#include "TestSupport.h"
#include "TestWidgets.h"

#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/System/ControlManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using quilltest::LuaTestState;

namespace
{
// Every character of the test font is 10 units wide (a blank 5) and 12 high.
constexpr int kGlyphWidth = 10;
constexpr int kKeyShift = 225, kKeyBackspace = 42, kKeyEnter = 40, kKeyEscape = 41, kKeyQuickNode = 58;

int LetterKey(char c) { return 4 + (std::tolower(static_cast<unsigned char>(c)) - 'a'); }

// What a node holds, for comparing one list of nodes with another.
struct NodeShape
{
    std::string mName;
    uint32_t mID;
    float mX, mY, mZ;
    std::vector<uint32_t> mConnections;
    std::vector<std::pair<uint32_t, uint32_t>> mTransitions;
    bool operator==(const NodeShape& o) const
    {
        return mName == o.mName && mID == o.mID && mX == o.mX && mY == o.mY && mZ == o.mZ &&
               mConnections == o.mConnections && mTransitions == o.mTransitions;
    }
};

std::vector<NodeShape> Shapes(const ZoneEditor* editor)
{
    std::vector<NodeShape> shapes;
    for(int i = 0; i < editor->GetNodesTotal(); i++)
    {
        const ZoneNode* node = editor->GetNodeBySlot(i);
        NodeShape shape{node->GetName(), node->GetNodeID(), node->GetX(), node->GetY(), node->GetZ(), {}, {}};
        for(int f = 0; f < node->GetFacingsTotal(); f++) shape.mConnections.push_back(node->GetFacing(f)->mConnection);
        for(int t = 0; t < node->GetAutoTransitionsTotal(); t++)
            shape.mTransitions.push_back({node->GetAutoTransition(t)->mFromID, node->GetAutoTransition(t)->mToID});
        shapes.push_back(shape);
    }
    return shapes;
}

std::string Describe(const std::vector<NodeShape>& shapes)
{
    std::string text;
    for(const NodeShape& s : shapes)
    {
        text += s.mName + " #" + std::to_string(s.mID) + " (" + std::to_string(s.mX) + ", " + std::to_string(s.mY) +
                ", " + std::to_string(s.mZ) + ") facings";
        for(uint32_t c : s.mConnections) text += " ->" + std::to_string(c);
        for(const auto& [from, to] : s.mTransitions) text += " T" + std::to_string(from) + ">" + std::to_string(to);
        text += "\n";
    }
    return text;
}

class ZoneEditorDriven : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mControls = quilltest::InstallFakeControls(mLua.Installed());
        mLua.Installed().Make(&Global::mCameraManager);
        // Filed first, so that the library owns (and frees) the sheet.
        DataLibrary::Fetch()->AddPath("Root/Images/Test/ZoneEditor/Sheet");
        AmberBitmap* sheet = quilltest::RegisterBlankImage("Root/Images/Test/ZoneEditor/Sheet", 256, 64);
        ASSERT_NE(quilltest::RegisterFixedWidthFont(mLua.Dir(), sheet, "Zone Editor Test Font", kGlyphWidth,
                                                    {"Zone Editor Main"}),
                  nullptr);
        // The level the editor lives in, flying freely with the mouse free.
        mLevel = std::make_unique<VisualLevel>();
        mLevel->ConstructWithFile(nullptr);
        mLevel->SetFreeMovement(true);
        mEditor = mLevel->GetZoneEditor();
        ASSERT_NE(mEditor->GetFont(), nullptr);
        Tick();
    }

    // One logic tick as the main loop runs it for the controls and the level.
    void Tick()
    {
        mControls->Update(1, 0);
        mLevel->Update();
        mControls->PostUpdate();
    }
    void MoveMouse(float x, float y)
    {
        mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), cxKeepMouseZ);
    }
    void Click(float x, float y, int button = quilltest::keys::kMouseLeft)
    {
        MoveMouse(x, y);
        mControls->InformOfPress(cxNotFromDevice, button, cxNotFromDevice);
        Tick();
        mControls->InformOfRelease(cxNotFromDevice, button, cxNotFromDevice);
        Tick();
    }
    // A click a little inside a button's label.
    void ClickButton(const char* label, int button = quilltest::keys::kMouseLeft)
    {
        const CommandPack* pack = mEditor->FindCommandPack(label);
        ASSERT_NE(pack, nullptr) << label;
        Click(pack->mX + 3.0f, pack->mY + 12.0f, button);
    }
    // A click on a node's row of the list, by the node's list slot.
    void ClickRow(int slot, int button = quilltest::keys::kMouseLeft)
    {
        const TwoDimensionReal box = mEditor->GetNodeRowBox(slot);
        ASSERT_GT(box.GetWidth(), 0.0f) << "row " << slot << " is not shown";
        Click(box.mLft + 5.0f, box.mTop + 12.0f, button);
    }
    void PressKey(int key)
    {
        mControls->InformOfPress(key, cxNotFromDevice, cxNotFromDevice);
        Tick();
        mControls->InformOfRelease(key, cxNotFromDevice, cxNotFromDevice);
        Tick();
    }
    void Type(const std::string& text)
    {
        for(char c : text)
        {
            const bool upper = std::isupper(static_cast<unsigned char>(c));
            if(upper) mControls->InformOfPress(kKeyShift, cxNotFromDevice, cxNotFromDevice);
            PressKey(c == ' ' ? 44 : LetterKey(c));
            if(upper)
            {
                mControls->InformOfRelease(kKeyShift, cxNotFromDevice, cxNotFromDevice);
                Tick();
            }
        }
    }
    void TurnWheel(int to)
    {
        float x, y, z;
        mControls->GetMouseCoordsF(x, y, z);
        mControls->SetMouseCoordsByCanvas(static_cast<int>(x), static_cast<int>(y), to);
        Tick();
    }
    // The eye of the level at a node position (x, y); the camera follows it.
    void StandAt(float x, float y)
    {
        mLevel->SetView(x, -y, 0.0f);
        Tick();
    }
    AmberCamera3D* Camera() { return CameraManager::FetchActiveCamera3D(); }

    LuaTestState mLua;
    ControlManager* mControls = nullptr;
    std::unique_ptr<VisualLevel> mLevel;
    ZoneEditor* mEditor = nullptr;
};

TEST_F(ZoneEditorDriven, NodesArePlacedLinkedRenamedSavedAndReadBackByALevel)
{
    mLevel->SetSavePath("nodes.dat");

    // The first node by its buttons, where the eye stands, facing west.
    StandAt(100.0f, 200.0f);
    Camera()->SetRotation(90.0f, 0.0f, 270.0f);
    ClickButton("New Node");
    ASSERT_EQ(mEditor->GetNodesTotal(), 1);
    ClickButton("Set To Here");
    ClickButton("New Facing");
    ASSERT_NE(mEditor->FindCommandPack("Facing A"), nullptr);

    // The second by the quick-node key, somewhere else.
    StandAt(300.0f, 200.0f);
    PressKey(kKeyQuickNode);
    ASSERT_EQ(mEditor->GetNodesTotal(), 2);
    EXPECT_EQ(mEditor->GetActiveNode(), mEditor->GetNodeBySlot(1));

    // Link the first node's facing to the second.
    ClickRow(0);
    ASSERT_EQ(mEditor->GetActiveNode(), mEditor->GetNodeBySlot(0));
    ClickButton("Set Connection");
    EXPECT_EQ(mEditor->GetFacingPickStage(), 1);
    ClickButton("Facing A");
    EXPECT_EQ(mEditor->GetFacingPickStage(), 2);
    ClickRow(1);
    EXPECT_EQ(mEditor->GetFacingPickStage(), 0);

    // Rename the second: clear the name, type a new one with a capital, Enter.
    ClickRow(1);
    ClickButton("Name of Node");
    ASSERT_TRUE(mEditor->IsRenaming());
    EXPECT_STREQ(mEditor->GetNameBuffer(), "New Node 0");
    for(int i = 0; i < 12; i++) PressKey(kKeyBackspace);
    Type("Far Gate");
    EXPECT_STREQ(mEditor->GetNameBuffer(), "Far Gate");
    PressKey(kKeyEnter);
    EXPECT_FALSE(mEditor->IsRenaming());

    ClickButton("Save");
    ASSERT_TRUE(mEditor->IsConfirmOpen());
    ClickButton("Yes");
    EXPECT_FALSE(mEditor->IsConfirmOpen());

    const std::vector<NodeShape> expected = {
        {"New Node", 1, 100.0f, 200.0f, 48.0f, {2}, {}},
        {"Far Gate", 2, 300.0f, 200.0f, 48.0f, {}, {}},
    };
    EXPECT_EQ(Shapes(mEditor), expected) << Describe(Shapes(mEditor));
    EXPECT_EQ(mEditor->GetNode("far gate"), mEditor->GetNodeBySlot(1));
    EXPECT_STREQ(mEditor->GetNodeList()->GetNameOfElementBySlot(1), "Far Gate");
    EXPECT_FLOAT_EQ(mEditor->GetNodeBySlot(0)->GetFacing(0)->mRotationZ, 270.0f);

    // Another level reads the file back to the same nodes.
    VisualLevel reader;
    reader.SetSavePath("nodes.dat");
    reader.LoadNodesNow();
    EXPECT_EQ(Shapes(reader.GetZoneEditor()), expected) << Describe(Shapes(reader.GetZoneEditor()));
    EXPECT_FLOAT_EQ(reader.GetZoneEditor()->GetNodeBySlot(0)->GetFacing(0)->mRotationZ, 270.0f);
}

TEST_F(ZoneEditorDriven, RenamingKeepsTheNameOnEscapeAndAnEmptyName)
{
    ClickButton("New Node");
    struct Case
    {
        const char* mWhat;
        int mBackspaces;
        std::string mTyped;
        int mEndKey;
        const char* mName;
        bool mError;
    };
    const Case cases[] = {
        {"Escape keeps the old name", 0, "xyz", kKeyEscape, "New Node", false},
        {"an emptied name is refused", 20, "", kKeyEnter, "New Node", true},
        {"typing appends to the old name", 0, " two", kKeyEnter, "New Node two", false},
    };
    for(const Case& c : cases)
    {
        ClickButton("Name of Node");
        for(int i = 0; i < c.mBackspaces; i++) PressKey(kKeyBackspace);
        Type(c.mTyped);
        quilltest::StderrCapture errors;
        PressKey(c.mEndKey);
        const std::string said = errors.Take();
        EXPECT_FALSE(mEditor->IsRenaming()) << c.mWhat;
        EXPECT_STREQ(mEditor->GetActiveNode()->GetName(), c.mName) << c.mWhat;
        EXPECT_EQ(said.find("needs a name") != std::string::npos, c.mError) << c.mWhat << ": " << said;
    }
}

TEST_F(ZoneEditorDriven, TypingPastTheLimitKeepsTheFirst62AndTheLastCharacter)
{
    ClickButton("New Node");
    ClickButton("Name of Node");
    for(int i = 0; i < 8; i++) PressKey(kKeyBackspace);
    std::string typed;
    for(int i = 0; i < 70; i++) typed += static_cast<char>('a' + i % 26);
    Type(typed);
    const std::string kept = mEditor->GetNameBuffer();
    EXPECT_EQ(kept, typed.substr(0, 62) + typed.back());
    PressKey(kKeyEnter);
    EXPECT_EQ(std::string(mEditor->GetActiveNode()->GetName()), kept);
}

TEST_F(ZoneEditorDriven, ANodeIsDeletedThroughTheDeletionPickWithItsLinks)
{
    for(int i = 0; i < 3; i++) ClickButton("New Node");
    // Node 1 faces node 2, node 3 carries arrivals from 1 on to 2.
    ZoneNode* first = mEditor->GetNodeBySlot(0);
    ZoneNode* third = mEditor->GetNodeBySlot(2);
    first->AddFacing(90, 0, 0);
    first->SetFacingConnection(0, 2);
    third->AddFacing(90, 0, 0);
    third->SetFacingConnection(0, 2);
    ASSERT_TRUE(third->AddAutoTransition(1, 2));

    // The pick waits for a row: a click beside the list ends it and deletes nothing.
    ClickButton("Remove Node");
    EXPECT_TRUE(mEditor->IsDeletionPickOn());
    Click(300.0f, 400.0f);
    EXPECT_FALSE(mEditor->IsDeletionPickOn());
    EXPECT_EQ(mEditor->GetNodesTotal(), 3);

    ClickButton("Remove Node");
    ClickRow(1);
    EXPECT_FALSE(mEditor->IsDeletionPickOn());
    const std::vector<NodeShape> expected = {
        {"New Node", 1, 0, 0, 0, {0}, {}},
        {"New Node 1", 3, 0, 0, 0, {0}, {}},
    };
    EXPECT_EQ(Shapes(mEditor), expected) << Describe(Shapes(mEditor));
    // The freed id is handed out again.
    ClickButton("New Node");
    EXPECT_EQ(mEditor->GetNodeBySlot(2)->GetNodeID(), 2u);
    EXPECT_STREQ(mEditor->GetNodeBySlot(2)->GetName(), "New Node 0");
}

TEST_F(ZoneEditorDriven, TheWheelScrollsTheListAndHiddenRowsCannotBeClicked)
{
    for(int i = 0; i < 30; i++) mEditor->AddNode("N");
    mEditor->ResetNodeEditor(nullptr);
    MoveMouse(700.0f, 700.0f);
    TurnWheel(0);
    struct Step
    {
        int mWheel;
        int mScroll;
    };
    // The wheel's position, and the scroll it leaves: down by 10 stops at the
    // last full page (30 - 25), up by 20 stops at the top, and between them
    // each notch is one row.
    for(const Step& s : {Step{-10, 5}, Step{10, 0}, Step{7, 3}, Step{5, 5}, Step{8, 2}})
    {
        TurnWheel(s.mWheel);
        EXPECT_EQ(mEditor->GetListScroll(), s.mScroll) << "wheel at " << s.mWheel;
    }
    TurnWheel(-10);
    ASSERT_EQ(mEditor->GetListScroll(), 5);

    // The first row shown is node 6 (slot 5); where node 1's row would be
    // there is no row.
    Click(15.0f, 110.0f + 12.0f);
    EXPECT_EQ(mEditor->GetActiveNode(), mEditor->GetNodeBySlot(5));
    Click(15.0f, 85.0f + 12.0f);
    EXPECT_EQ(mEditor->GetActiveNode(), nullptr);
    EXPECT_EQ(mEditor->GetNodeRowBox(4).GetWidth(), 0.0f);

    // Deleting nodes pulls the list back so that its last page stays full.
    for(int i = 0; i < 10; i++) mEditor->DeleteNodeI(0);
    Tick();
    EXPECT_EQ(mEditor->GetListScroll(), 0);
}

TEST_F(ZoneEditorDriven, CommandsThatCannotActSayWhyAndChangeNothing)
{
    struct Case
    {
        const char* mWhat;
        bool mWithNodes;
        const char* mButton;
        const char* mSaid;
    };
    const Case cases[] = {
        {"removing from an empty list", false, "Remove Node", "no nodes to remove"},
        {"renaming nothing", true, "Name of Node", "no node is selected"},
        {"placing nothing", true, "Set To Here", "no node is selected"},
        {"a facing for nothing", true, "New Facing", "no node is selected"},
        {"looking at nothing", true, "Look At Node", "no node is selected"},
        {"connecting nothing", true, "Set Connection", "no node is selected"},
        {"a transition for nothing", true, "Set Auto Trans", "no node is selected"},
        {"teleporting nothing", true, "Toggle Teleport", "no node is selected"},
        {"snapping nothing", true, "Snap 16", "no node is selected"},
    };
    for(const Case& c : cases)
    {
        mEditor->ClearNodes();
        if(c.mWithNodes)
        {
            mEditor->AddNode("Hall")->SetPosition(-20.5f, 47.0f, 3.0f);
            mEditor->ResetNodeEditor(nullptr);
        }
        const std::vector<NodeShape> before = Shapes(mEditor);
        float x0, y0, z0, r0, p0, h0;
        Camera()->Get3DRotation(r0, p0, h0);
        Camera()->Get3DPosition(x0, y0, z0);
        quilltest::StderrCapture errors;
        ClickButton(c.mButton);
        const std::string said = errors.Take();
        EXPECT_NE(said.find(c.mSaid), std::string::npos) << c.mWhat << ": " << said;
        EXPECT_EQ(Shapes(mEditor), before) << c.mWhat;
        EXPECT_FALSE(mEditor->IsTakingInput()) << c.mWhat;
        float r1, p1, h1;
        Camera()->Get3DRotation(r1, p1, h1);
        EXPECT_EQ(h1, h0) << c.mWhat;
    }

    // With the node selected the same snap acts.
    ClickRow(0);
    ClickButton("Snap 16");
    EXPECT_EQ(Shapes(mEditor)[0].mX, -16.0f);
    EXPECT_EQ(Shapes(mEditor)[0].mY, 32.0f);
    EXPECT_EQ(Shapes(mEditor)[0].mZ, 3.0f);
}

TEST_F(ZoneEditorDriven, RefusedSavesAndLoadsLeaveNodesAndFilesAlone)
{
    mLua.Dir().Write("kept.dat", "old bytes");
    struct Case
    {
        const char* mWhat;
        const char* mPath; // null: no node data path
        bool mWithNodes;
        const char* mSaid;
    };
    const Case cases[] = {
        {"no path", nullptr, true, "no node data path"},
        {"outside the game's folder", "/tmp/../tmp/zone-editor-outside.dat", true,
         "not a file inside the game's folder"},
        {"nothing to save over a file", "kept.dat", false, "there are no nodes"},
    };
    for(const Case& c : cases)
    {
        mEditor->ClearNodes();
        mEditor->SetSavePath(c.mPath);
        if(c.mWithNodes) mEditor->AddNode("Hall");
        const std::vector<NodeShape> before = Shapes(mEditor);
        quilltest::StderrCapture errors;
        ClickButton("Save");
        ClickButton("Yes");
        const std::string said = errors.Take();
        EXPECT_NE(said.find(c.mSaid), std::string::npos) << c.mWhat << ": " << said;
        EXPECT_EQ(Shapes(mEditor), before) << c.mWhat;
        EXPECT_FALSE(mEditor->IsConfirmOpen()) << c.mWhat;
    }
    EXPECT_EQ(mLua.Dir().Read("kept.dat"), "old bytes");
    FILE* outside = fopen("/tmp/zone-editor-outside.dat", "rb");
    EXPECT_EQ(outside, nullptr);
    if(outside) fclose(outside);

    // "Save" then "No" writes nothing; "Load" then "Yes" of a missing file
    // keeps the nodes and asks for no new camera place.
    mEditor->SetSavePath("fresh.dat");
    ClickButton("Save");
    ClickButton("No");
    EXPECT_FALSE(mEditor->IsConfirmOpen());
    EXPECT_EQ(fopen("fresh.dat", "rb"), nullptr);
    const std::vector<NodeShape> before = Shapes(mEditor);
    quilltest::StderrCapture errors;
    ClickButton("Load");
    ClickButton("Yes");
    EXPECT_NE(errors.Take().find("could not be opened"), std::string::npos);
    EXPECT_EQ(Shapes(mEditor), before);
    EXPECT_FALSE(mEditor->IsRepositionRequested());
}

TEST_F(ZoneEditorDriven, ThePanelsButtonsFollowTheActiveNode)
{
    // Hall: two facings to node 2 and 3, one transition from 2 to 3.
    ZoneNode* hall = mEditor->AddNode("Hall");
    mEditor->AddNode("Yard");
    mEditor->AddNode("Cellar");
    hall->AddFacing(90, 0, 0);
    hall->SetFacingConnection(0, 2);
    hall->AddFacing(90, 0, 90);
    hall->SetFacingConnection(1, 3);
    ASSERT_TRUE(hall->AddAutoTransition(2, 3));

    // A new node has a panel of its own: no buttons of the node before it.
    EXPECT_EQ(mEditor->GetFacingButton(0), nullptr);
    ClickRow(0);
    ASSERT_NE(mEditor->GetFacingButton(1), nullptr);
    ASSERT_NE(mEditor->GetTransitionButton(0), nullptr);
    EXPECT_EQ(mEditor->GetShownText(mEditor->GetFacingButton(1)), "Facing:  90   0  90 ->  3");
    EXPECT_EQ(mEditor->GetShownText(mEditor->GetTransitionButton(0)), "2 -> 3");
    EXPECT_FLOAT_EQ(mEditor->FindCommandPack("New Facing")->mY, 284.0f + 50.0f);

    // A facing added after the transition's button still sets its own facing.
    Camera()->SetRotation(80.0f, 0.0f, 180.0f);
    ClickButton("New Facing");
    ASSERT_EQ(hall->GetFacingsTotal(), 3);
    const CommandPack* third = mEditor->GetFacingButton(2);
    ASSERT_NE(third, nullptr);
    EXPECT_STREQ(third->mText, "Facing C");
    EXPECT_FLOAT_EQ(third->mY, 284.0f + 50.0f);
    Camera()->SetRotation(70.0f, 0.0f, 45.0f);
    Click(third->mX + 3.0f, third->mY + 12.0f);
    EXPECT_FLOAT_EQ(hall->GetFacing(2)->mRotationZ, 45.0f);
    EXPECT_FLOAT_EQ(hall->GetFacing(0)->mRotationZ, 0.0f);
    EXPECT_FLOAT_EQ(hall->GetFacing(1)->mRotationZ, 90.0f);

    // A right click on the facing to node 3 removes it with the transition
    // that went there, and the buttons are rebuilt.
    const CommandPack* second = mEditor->GetFacingButton(1);
    Click(second->mX + 3.0f, second->mY + 12.0f, quilltest::keys::kMouseRight);
    EXPECT_EQ(hall->GetFacingsTotal(), 2);
    EXPECT_EQ(hall->GetAutoTransitionsTotal(), 0);
    EXPECT_EQ(mEditor->GetFacingButton(2), nullptr);
    EXPECT_EQ(mEditor->GetTransitionButton(0), nullptr);
    EXPECT_FLOAT_EQ(mEditor->FindCommandPack("New Facing")->mY, 284.0f + 50.0f);

    // A transition picked from node 3 to node 2 through the list gets a button.
    ClickButton("Set Auto Trans");
    ClickRow(2);
    ClickRow(1);
    ASSERT_EQ(hall->GetAutoTransitionsTotal(), 1);
    EXPECT_EQ(mEditor->GetShownText(mEditor->GetTransitionButton(0)), "3 -> 2");
    // One to a node no facing leads to is refused with a line.
    quilltest::StderrCapture errors;
    ClickButton("Set Auto Trans");
    ClickRow(0);
    ClickRow(0);
    EXPECT_NE(errors.Take().find("no facing of Hall leads to node 1"), std::string::npos);
    EXPECT_EQ(hall->GetAutoTransitionsTotal(), 1);

    // Clicking beside the list and the panel selects no node, and the panel loses its buttons.
    Click(300.0f, 700.0f);
    EXPECT_EQ(mEditor->GetActiveNode(), nullptr);
    EXPECT_EQ(mEditor->GetFacingButton(0), nullptr);
    EXPECT_EQ(mEditor->GetTransitionButton(0), nullptr);
}

TEST_F(ZoneEditorDriven, CameraCommandsUseTheCameraPoint)
{
    ZoneNode* node = mEditor->AddNode("Hall");
    node->SetPosition(100.0f, 0.0f, 48.0f);
    // The eye at node position (0, 0), 48 above a floor at 0: level to the node, due east.
    StandAt(0.0f, 0.0f);
    ClickButton("Look At Node");
    float pitch, roll, heading;
    Camera()->Get3DRotation(pitch, roll, heading);
    EXPECT_NEAR(pitch, 90.0f, 1e-3f);
    // -90, which the camera keeps as 270: the way the level turns towards the node.
    EXPECT_NEAR(heading, 270.0f, 1e-3f);
    EXPECT_NEAR(heading, mLevel->HeadingToward(node), 1e-2f);

    Camera()->SetRotation(30.0f, 0.0f, 10.0f);
    ClickButton("Reset Pitch");
    Camera()->Get3DRotation(pitch, roll, heading);
    EXPECT_FLOAT_EQ(pitch, 90.0f);
    EXPECT_FLOAT_EQ(heading, 10.0f);

    // "Move To Node" leaves the camera where its camera point is the node,
    // and asks the level to stand on the node nearest it.
    mEditor->ExecuteCommand(ZoneEditor::cxCmdMoveToNode);
    EXPECT_TRUE(mEditor->IsRepositionRequested());
    float x, y, z;
    Camera()->Get3DPosition(x, y, z);
    EXPECT_FLOAT_EQ(-x, 100.0f);
    EXPECT_FLOAT_EQ(y, 0.0f);
    EXPECT_FLOAT_EQ(-z, 48.0f);
    EXPECT_EQ(mEditor->GetNodeNearestTo(-x, y), node);

    // A right click on a row turns the camera to that node.
    ZoneNode* north = mEditor->AddNode("North");
    north->SetPosition(0.0f, 100.0f, 48.0f);
    StandAt(0.0f, 0.0f);
    ClickRow(1, quilltest::keys::kMouseRight);
    Camera()->Get3DRotation(pitch, roll, heading);
    EXPECT_NEAR(heading, mLevel->HeadingToward(north), 1e-2f);
    EXPECT_EQ(mEditor->GetActiveNode(), north);
}

TEST_F(ZoneEditorDriven, WhileTheEditorTakesTheKeysTheEyeStaysAndNoQuickNodeIsDropped)
{
    ClickButton("New Node");
    StandAt(0.0f, 0.0f);
    ClickButton("Name of Node");
    for(int i = 0; i < 8; i++) PressKey(kKeyBackspace);
    // "w" is also a key of "Up": here it is typed and the eye stays.
    mControls->InformOfPress(LetterKey('w'), cxNotFromDevice, cxNotFromDevice);
    Tick();
    Tick();
    mControls->InformOfRelease(LetterKey('w'), cxNotFromDevice, cxNotFromDevice);
    Tick();
    EXPECT_STREQ(mEditor->GetNameBuffer(), "w");
    EXPECT_FLOAT_EQ(mLevel->GetViewX(), 0.0f);
    EXPECT_FLOAT_EQ(mLevel->GetViewY(), 0.0f);
    PressKey(kKeyQuickNode);
    EXPECT_EQ(mEditor->GetNodesTotal(), 1);
    PressKey(kKeyEnter);
    EXPECT_STREQ(mEditor->GetNodeBySlot(0)->GetName(), "w");

    // With the editor idle the same key walks.
    mControls->InformOfPress(LetterKey('w'), cxNotFromDevice, cxNotFromDevice);
    Tick();
    mControls->InformOfRelease(LetterKey('w'), cxNotFromDevice, cxNotFromDevice);
    Tick();
    EXPECT_GT(std::fabs(mLevel->GetViewX()) + std::fabs(mLevel->GetViewY()), 1.0f);
}

TEST_F(ZoneEditorDriven, LongNamesAreCutInTheListAndTheRowIsHitWhereItIsDrawn)
{
    ZoneNode* node = mEditor->AddNode("A name far longer than the list shows");
    mEditor->ResetNodeEditor(nullptr);
    EXPECT_EQ(mEditor->GetNodeRowText(0), " 1: A name far longer tha...");
    const TwoDimensionReal row = mEditor->GetNodeRowBox(0);
    // What is drawn: 22 glyphs and 6 blanks.
    EXPECT_FLOAT_EQ(row.GetWidth(), 22.0f * kGlyphWidth + 6.0f * kGlyphWidth / 2.0f);
    Click(row.mRgt - 2.0f, row.mTop + 12.0f);
    EXPECT_EQ(mEditor->GetActiveNode(), node);
    mEditor->ResetNodeEditor(nullptr);
    Click(row.mRgt + 3.0f, row.mTop + 12.0f);
    EXPECT_EQ(mEditor->GetActiveNode(), nullptr);
}

TEST_F(ZoneEditorDriven, FacingsPastTheTwentySixthKeepTheirPlaceInTheNodeButGetNoButton)
{
    ZoneNode* node = mEditor->AddNode("Star");
    for(int i = 0; i < 28; i++) ClickButton("New Facing");
    ASSERT_EQ(node->GetFacingsTotal(), 28);
    EXPECT_NE(mEditor->FindCommandPack("Facing Z"), nullptr);
    EXPECT_EQ(mEditor->GetFacingButton(25), mEditor->FindCommandPack("Facing Z"));
    EXPECT_EQ(mEditor->GetFacingButton(26), nullptr);
    // "New Facing" waits below the last button.
    EXPECT_FLOAT_EQ(mEditor->FindCommandPack("New Facing")->mY, 284.0f + 26.0f * 25.0f);
    // Selecting the node again builds the same 26, and none are left behind.
    mEditor->ResetNodeEditor(nullptr);
    mEditor->ResetNodeEditor(node);
    int facingButtons = 0;
    for(int i = 0; i < mEditor->GetCommandsTotal(); i++)
        if(mEditor->GetCommandBySlot(i)->mCommandID == ZoneEditor::cxCmdSetFacing) facingButtons++;
    EXPECT_EQ(facingButtons, 26);
    mEditor->ResetNodeEditor(nullptr);
    for(int i = 0; i < mEditor->GetCommandsTotal(); i++)
        EXPECT_NE(mEditor->GetCommandBySlot(i)->mCommandID, ZoneEditor::cxCmdSetFacing);
}

TEST_F(ZoneEditorDriven, ConnectingAFacingWantsAFacingButton)
{
    ZoneNode* hall = mEditor->AddNode("Hall");
    hall->AddFacing(90, 0, 0);
    mEditor->AddNode("Yard");
    ClickRow(0);
    quilltest::StderrCapture errors;
    ClickButton("Set Connection");
    ClickButton("Snap 8");
    EXPECT_NE(errors.Take().find("Snap 8 is not a facing"), std::string::npos);
    EXPECT_EQ(mEditor->GetFacingPickStage(), 0);
    EXPECT_EQ(hall->GetFacing(0)->mConnection, 0u);
    // A click on no button ends the pick quietly.
    ClickButton("Set Connection");
    Click(300.0f, 700.0f);
    EXPECT_EQ(mEditor->GetFacingPickStage(), 0);
    EXPECT_EQ(mEditor->GetActiveNode(), hall);
}

TEST_F(ZoneEditorDriven, TheConfirmationBoxTakesEveryClickAndLoadReplacesTheNodes)
{
    mLevel->SetSavePath("nodes.dat");
    mEditor->AddNode("Saved")->SetPosition(64.0f, 32.0f, 48.0f);
    mEditor->ExecuteCommand(ZoneEditor::cxCmdSave);
    mEditor->ExecuteCommand(ZoneEditor::cxCmdConfirmSave);
    mEditor->GetActiveNode()->SetName("Changed");
    mEditor->AddNode("Extra");

    // While the box is open a click on "New Node" or a row does nothing.
    ClickButton("Load");
    ASSERT_TRUE(mEditor->IsConfirmOpen());
    const CommandPack* newNode = mEditor->FindCommandPack("New Node");
    Click(newNode->mX + 3.0f, newNode->mY + 12.0f);
    Click(15.0f, 110.0f + 12.0f);
    EXPECT_TRUE(mEditor->IsConfirmOpen());
    EXPECT_EQ(mEditor->GetNodesTotal(), 2);
    EXPECT_EQ(mEditor->GetActiveNode(), mEditor->GetNodeBySlot(1));

    // "Yes" reads the file back over the changes; the level answers the
    // request for a new camera place on the same tick.
    mLevel->SetCurrentNodeID(7);
    const CommandPack* yes = mEditor->FindCommandPack("Yes");
    MoveMouse(yes->mX + 3.0f, yes->mY + 12.0f);
    mControls->InformOfPress(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
    Tick();
    mControls->InformOfRelease(cxNotFromDevice, quilltest::keys::kMouseLeft, cxNotFromDevice);
    EXPECT_FALSE(mEditor->IsConfirmOpen());
    const std::vector<NodeShape> expected = {{"Saved", 1, 64.0f, 32.0f, 48.0f, {}, {}}};
    EXPECT_EQ(Shapes(mEditor), expected) << Describe(Shapes(mEditor));
    EXPECT_EQ(mEditor->GetActiveNode(), nullptr);
    EXPECT_FALSE(mEditor->IsRepositionRequested());
    EXPECT_EQ(mLevel->GetCurrentNodeID(), 1u);
    Tick();
    EXPECT_EQ(mEditor->GetNodesTotal(), 1);
}

TEST(ZoneEditorNames, NewNodesAreNamedAndNumberedInTurn)
{
    ZoneEditor editor;
    // Without a 3D camera the camera commands refuse: the node stays put.
    editor.AddNode("Probe")->SetPosition(5.0f, 6.0f, 7.0f);
    quilltest::StderrCapture errors;
    editor.ExecuteCommand(ZoneEditor::cxCmdSetToHere);
    editor.ExecuteCommand(ZoneEditor::cxCmdNewFacing);
    EXPECT_NE(errors.Take().find("no 3D camera"), std::string::npos);
    EXPECT_EQ(editor.GetNodeBySlot(0)->GetX(), 5.0f);
    EXPECT_EQ(editor.GetNodeBySlot(0)->GetFacingsTotal(), 0);
    editor.ClearNodes();

    for(int i = 0; i < 3; i++) editor.ExecuteCommand(ZoneEditor::cxCmdNewNode);
    const char* names[] = {"New Node", "New Node 0", "New Node 1"};
    for(int i = 0; i < 3; i++)
    {
        EXPECT_STREQ(editor.GetNodeBySlot(i)->GetName(), names[i]);
        EXPECT_EQ(editor.GetNodeBySlot(i)->GetNodeID(), static_cast<uint32_t>(i + 1));
    }
    EXPECT_EQ(editor.GetActiveNode(), editor.GetNodeBySlot(2));
    editor.DeleteNodeI(1);
    EXPECT_EQ(editor.GetActiveNode(), editor.GetNodeBySlot(1));
    editor.DeleteNodeI(1);
    EXPECT_EQ(editor.GetActiveNode(), nullptr);
    EXPECT_EQ(editor.AddNode(nullptr), nullptr);
    EXPECT_EQ(editor.AddNode("New Node 1")->GetNodeID(), 2u);
}
}
