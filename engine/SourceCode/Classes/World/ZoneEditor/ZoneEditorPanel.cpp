// The zone editor's screen: its tick (the mouse over the node list and the
// buttons, the picks, the confirmation box and renaming) and its drawing,
// on the canvas and inside the level's 3D camera.
#include "Classes/World/ZoneEditor/ZoneEditor.h"

#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/WADFile/WADFile.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/Colors/QuillmossColor.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Canvas.h"
#include "Global/Global.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/DisplayManager.h"
#include "Managers/System/Draw2D.h"


#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Typed-character codes of the control manager's input buffer.
constexpr int kTypedEscape = 253;
constexpr int kTypedEnter = 254;
constexpr int kTypedBackspace = 255;

// A text cut to at most `keep` characters followed by "..." when it is
// longer than `longest`.
std::string Shorten(const char* text, size_t longest, size_t keep)
{
    // A null text counts as empty. With the node list's limits of 22 and 21, a name of 22
    // characters stays whole, while one of 23 becomes its first 21 followed by the three dots.
    std::string shown = text ? text : "";
    if(shown.size() > longest) shown = shown.substr(0, keep) + "...";
    return shown;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // vsnprintf cuts a longer result to 159 characters plus the terminator, so a long name cannot
    // run past the buffer. The text is copied into the returned string before the buffer goes out
    // of scope.
    char buffer[160];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

void SetColour(float r, float g, float b, float a = 1.0f) { QuillmossColor::SetMixer(r, g, b, a); }
}

// ---- Hit tests ---------------------------------------------------------------------------------
std::string ZoneEditor::GetNodeRowText(int slot) const
{
    // An empty string stands for a slot without a node. The row's text is built only here, so the
    // width GetNodeRowBox measures belongs to the same words that Render draws.
    ZoneNode* node = GetNodeBySlot(slot);
    if(slot < 0 || !node) return std::string();
    const char* name = mNodeList->GetNameOfElementBySlot(slot);
    return Format("%2i: %s", static_cast<int>(node->GetNodeID()), Shorten(name, 22, 21).c_str());
}

TwoDimensionReal ZoneEditor::GetNodeRowBox(int slot) const
{
    // A zeroed box means there is nothing to hit, and callers test its width before its bounds.
    // The box is only as wide as the row's text, so the empty space to the right of a short name
    // does not select it.
    TwoDimensionReal box{};
    // Rows scrolled off the top are not drawn, and a click cannot reach them.
    if(slot < mListScroll || slot >= GetNodesTotal()) return box;
    // The first visible row lies one line below the heading at mListTop. With a scroll of 3, slot
    // 3 is one line down and slot 5 is three lines down. Render uses the same offset, and the two
    // must change together.
    const float top = mListTop + cxLineHeight * static_cast<float>(slot - mListScroll + 1);
    box.SetWH(cxListLeft, top, TextWidth(GetNodeRowText(slot).c_str()), cxLineHeight);
    return box;
}

ZoneNode* ZoneEditor::GetHighlightedNodeAt(float x, float y) const
{
    // Starting at the scroll offset skips the rows above it, whose boxes would be empty anyway.
    // Should two boxes share an edge, the upper row wins because the first match is returned.
    for(int i = mListScroll; i < GetNodesTotal(); i++)
    {
        const TwoDimensionReal box = GetNodeRowBox(i);
        if(box.GetWidth() > 0.0f && box.IsPointWithin(x, y)) return GetNodeBySlot(i);
    }
    return nullptr;
}

// Works out what a button currently reads: the fixed label, or the active node's own data when the
// button stands for it. GetCommandBox measures this text and RenderNodeEditor draws it, so the
// clickable width follows what is on the screen.
std::string ZoneEditor::GetShownText(const CommandPack* pack) const
{
    if(!pack) return std::string();
    if(pack->mCommandID == cxCmdNameOfNode)
    {
        // While renaming, the half-typed buffer is shown instead of the node's name, which changes
        // only once Enter is taken.
        if(mIsRenaming) return mNameBuffer;
        return rActiveNode ? rActiveNode->GetName() : pack->mText;
    }
    // A slot of 0 or more ties the button to one entry of the active node. Facing buttons look
    // only among the facings; other buttons with a slot look among the auto-transitions. If the
    // entry is not there, the plain label at the end is used.
    if(rActiveNode && pack->mItemSlot >= 0)
    {
        if(pack->mCommandID == cxCmdSetFacing)
        {
            if(const NodeFacing* facing = rActiveNode->GetFacing(pack->mItemSlot))
            {
                if(facing->mConnection)
                    return Format("Facing: %3.0f %3.0f %3.0f -> %2i", facing->mRotationX, facing->mRotationY,
                                  facing->mRotationZ, static_cast<int>(facing->mConnection));
                return Format("Facing: %3.0f %3.0f %3.0f", facing->mRotationX, facing->mRotationY, facing->mRotationZ);
            }
        }
        else if(const NodeAutoTransition* transition = rActiveNode->GetAutoTransition(pack->mItemSlot))
        {
            return Format("%i -> %i%s", static_cast<int>(transition->mFromID), static_cast<int>(transition->mToID),
                          transition->mIsTeleport ? " (T) " : "");
        }
    }
    return pack->mText;
}

TwoDimensionReal ZoneEditor::GetCommandBox(const CommandPack* pack) const
{
    TwoDimensionReal box{};
    if(!pack) return box;
    const float label = TextWidth(pack->mText), shown = TextWidth(GetShownText(pack).c_str());
    // The wider of label and shown text is taken, so a button whose text has become short or
    // empty, such as the name while it is being retyped, keeps at least the width of its label.
    box.SetWH(pack->mX, pack->mY, label > shown ? label : shown, cxLineHeight);
    return box;
}

CommandPack* ZoneEditor::GetHighlightedCommandAt(float x, float y) const
{
    for(int i = 0; i < GetCommandsTotal(); i++)
    {
        CommandPack* pack = GetCommandBySlot(i);
        // The confirmation box is modal: while it is open only its own buttons can be hit, and
        // while it is closed those buttons are passed over even though they stay in the command
        // list.
        if((pack->mMode == cxModeConfirm) != mIsConfirmOpen) continue;
        const TwoDimensionReal box = GetCommandBox(pack);
        if(box.GetWidth() > 0.0f && box.IsPointWithin(x, y)) return pack;
    }
    return nullptr;
}

// ---- The tick ----------------------------------------------------------------------------------
bool ZoneEditor::Update()
{
    ControlManager* controls = ControlManager::Fetch();
    if(!controls) return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    controls->GetMouseCoordsF(x, y, z);

    // The wheel scrolls the list; the first tick only learns where it stands.
    const int wheel = static_cast<int>(z);
    // Only the change since the last tick counts. A wheel going from 5 to 7 gives 5 - 7 = -2,
    // which moves the list two rows towards its top. Without the first-tick guard, the wheel's
    // starting position would be taken as one big scroll.
    if(mHasWheel && wheel != mPreviousWheel) mListScroll += mPreviousWheel - wheel;
    mHasWheel = true;
    mPreviousWheel = wheel;
    // The upper limit comes first and the zero limit second, and that order matters. If 20 rows
    // fit, 50 nodes allow a scroll of at most 30, but 5 nodes would give -15, which the second
    // check brings back to 0.
    if(mListScroll + cxListRowsShown >= GetNodesTotal()) mListScroll = GetNodesTotal() - cxListRowsShown;
    if(mListScroll < 0) mListScroll = 0;

    // The highlights are looked up after the scroll has settled, so that they match the rows at
    // their new places. The handlers below and the drawing code both read them instead of testing
    // the mouse again.
    rHighlightedNode = GetHighlightedNodeAt(x, y);
    rHighlightedCommand = GetHighlightedCommandAt(x, y);

    const bool leftClick = controls->IsFirstPress("MouseLft");
    // The order of this chain is the priority of the modes. An open confirmation takes the click
    // before a pending pick does, and the pick stages stay as they are until it has been answered.
    if(mIsConfirmOpen) HandleConfirmUpdate(leftClick);
    else if(mFacingPickStage) HandleFacingPickUpdate(leftClick);
    else if(mTransitionPickStage) HandleTransitionPickUpdate(leftClick);
    else if(mDeletionPick) HandleDeletionPickUpdate(leftClick);
    else if(mIsRenaming) HandleRenamingUpdate();
    else
    {
        HandleNormalUpdate(leftClick, controls->IsFirstPress("MouseRgt"));
        return false;
    }
    return true;
}

void ZoneEditor::HandleConfirmUpdate(bool click)
{
    if(!click || !rHighlightedCommand || rHighlightedCommand->mMode != cxModeConfirm) return;
    // The box is closed before the command runs, so a command that opens the confirmation again is
    // not undone by this line. A click beside the buttons does nothing and leaves the box open.
    mIsConfirmOpen = false;
    ExecuteCommand(rHighlightedCommand->mCommandID);
}

void ZoneEditor::HandleFacingPickUpdate(bool click)
{
    // The pick takes two clicks: stage 1 wants a facing button of the node panel, stage 2 a row of
    // the node list. Stage 0 means no pick is running, and a click on nothing in either stage
    // returns to it.
    if(!click) return;
    if(mFacingPickStage == 1)
    {
        if(!rHighlightedCommand)
        {
            mFacingPickStage = 0;
            return;
        }
        if(rHighlightedCommand->mCommandID != cxCmdSetFacing)
        {
            DebugManager::ForcePrint("ZoneEditor:Set Connection - Error, %s is not a facing. Nothing was "
                                     "connected.\n",
                                     rHighlightedCommand->mText);
            mFacingPickStage = 0;
            return;
        }
        // The button must be remembered, because by the second click the mouse is over the node
        // list and the highlighted command is a different one or none.
        rPickedFacingButton = rHighlightedCommand;
        mFacingPickStage = 2;
        return;
    }

    // The stage is reset before the checks, so this click ends the pick whether or not it hit a
    // node.
    mFacingPickStage = 0;
    if(!rHighlightedNode || !rActiveNode || !rPickedFacingButton) return;
    const int slot = mCommandList->GetSlotOfElementByPtr(rPickedFacingButton);
    const int first = mCommandList->GetSlotOfElementByPtr(GetFacingButton(0));
    fprintf(stderr, "Nodes: %i %i - %i\n", slot, first, rPickedFacingButton->mItemSlot);
    // mItemSlot is the facing's place within the active node, not its place in the command list.
    // The connection is stored as the target's id, not as a pointer to it.
    rActiveNode->SetFacingConnection(rPickedFacingButton->mItemSlot, rHighlightedNode->GetNodeID());
    rPickedFacingButton = nullptr;
}

void ZoneEditor::HandleTransitionPickUpdate(bool click)
{
    // Works like the facing pick, but both clicks choose a node: first the one the player arrives
    // from, then the one he is carried on to. The rule itself is added to the active node, which
    // may be neither of them.
    if(!click) return;
    if(mTransitionPickStage == 1)
    {
        if(!rHighlightedNode)
        {
            mTransitionPickStage = 0;
            return;
        }
        mPickedSourceID = rHighlightedNode->GetNodeID();
        mTransitionPickStage = 2;
        return;
    }

    mTransitionPickStage = 0;
    if(!rHighlightedNode || !rActiveNode) return;
    // The node refuses the pair if either id is 0 or if none of its facings leads to the
    // destination. A button is added to the panel only after the node has accepted, which keeps
    // buttons and transitions in step.
    if(rActiveNode->AddAutoTransition(mPickedSourceID, rHighlightedNode->GetNodeID()))
    {
        AddTransitionToNodeEditor();
        return;
    }
    DebugManager::ForcePrint("ZoneEditor:Set Auto Trans - Error, no facing of %s leads to node %i. Nothing was "
                             "added.\n",
                             rActiveNode->GetName(), static_cast<int>(rHighlightedNode->GetNodeID()));
}

void ZoneEditor::HandleDeletionPickUpdate(bool click)
{
    if(!click) return;
    // The mode ends with the first click, hit or miss, so one press of the delete button removes
    // at most one node.
    mDeletionPick = 0;
    if(!rHighlightedNode) return;
    DeleteNodeI(mNodeList->GetSlotOfElementByPtr(rHighlightedNode));
    // The highlight was set earlier in this tick and pointed at the node just deleted. It is
    // cleared so that nothing compares or follows it before the next tick looks again.
    rHighlightedNode = nullptr;
}

void ZoneEditor::TakeTypedCharacter(int code)
{
    // Codes 1 to 127 are plain characters; the special keys lie above them, so the two cannot be
    // confused. Other codes are ignored. The buffer stays terminated throughout, which this strlen
    // depends on.
    const size_t length = strlen(mNameBuffer);
    if(code >= 1 && code <= 127)
    {
        // A full buffer keeps its length: the newest character takes the last place.
        if(length >= static_cast<size_t>(cxNameMax)) mNameBuffer[cxNameMax - 1] = static_cast<char>(code);
        else
        {
            mNameBuffer[length] = static_cast<char>(code);
            mNameBuffer[length + 1] = '\0';
        }
    }
    else if(code == kTypedBackspace)
    {
        if(length) mNameBuffer[length - 1] = '\0';
    }
    else if(code == kTypedEnter)
    {
        // Renaming ends even when the name is refused: an empty buffer leaves the node with its
        // old name and prints a message.
        mIsRenaming = false;
        if(!rActiveNode) return;
        if(!mNameBuffer[0])
        {
            DebugManager::ForcePrint("ZoneEditor:Name of Node - Error, a node needs a name; %s keeps its own.\n",
                                     rActiveNode->GetName());
            return;
        }
        RenameNode(rActiveNode, mNameBuffer);
    }
    else if(code == kTypedEscape)
    {
        mIsRenaming = false;
        // The press that cancelled the name is used up: it does not also
        // lock the mouse (which would hide the editor).
        ControlManager* controls = ControlManager::Fetch();
        if(ControlState* escape = controls ? controls->GetControlState("Escape") : nullptr) escape->mIsFirstPress = 0;
    }
}

void ZoneEditor::HandleRenamingUpdate()
{
    ControlManager* controls = ControlManager::Fetch();
    // Several keys may have been typed within one tick, so the buffer is read until it answers 0.
    // The check of mIsRenaming stops the loop once Enter or Escape has ended the edit. Update has
    // already made sure that the control manager exists.
    for(int code = controls->PopKeyboardInputBuffer(); code && mIsRenaming; code = controls->PopKeyboardInputBuffer())
        TakeTypedCharacter(code);
}

void ZoneEditor::HandleNormalUpdate(bool leftClick, bool rightClick)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    ControlManager::Fetch()->GetMouseCoordsF(x, y, z);
    if(leftClick)
    {
        // Buttons come before nodes, and the return keeps the click that ran a command from also
        // changing the selection. Within the panel, a click between the buttons leaves the active
        // node selected.
        if(rHighlightedCommand && rHighlightedCommand->mMode != cxModeConfirm)
        {
            ExecuteCommand(rHighlightedCommand->mCommandID);
            return;
        }
        // A row selects its node; a click elsewhere outside the panel selects none.
        if(!mPanel.IsPointWithin(x, y)) ResetNodeEditor(rHighlightedNode);
        return;
    }
    if(!rightClick) return;

    if(rHighlightedCommand && rActiveNode)
    {
        const int slot = rHighlightedCommand->mItemSlot;
        // A right click on a facing button removes that facing. The slot is checked against the
        // node first, since the button may stand for no facing at all.
        if(rHighlightedCommand->mCommandID == cxCmdSetFacing && slot >= 0 && slot < rActiveNode->GetFacingsTotal())
        {
            rActiveNode->RemoveFacing(slot);
            // Both sets of buttons are rebuilt, because RemoveFacing also drops the transitions
            // that lead to the removed facing's destination.
            ResetFacingPacks();
            ResetTransitionPacks();
            return;
        }
        // Transition rows carry no command of their own, only the id -1 and a slot, so a right
        // click on them is recognised by these two.
        if(rHighlightedCommand->mCommandID == -1 && slot >= 0 && slot < rActiveNode->GetAutoTransitionsTotal())
        {
            rActiveNode->RemoveAutoTransition(slot);
            ResetTransitionPacks();
            return;
        }
    }
    if(rHighlightedNode) LookAtNode(rHighlightedNode);
}

// ---- Drawing -----------------------------------------------------------------------------------
void ZoneEditor::RenderBox(const TwoDimensionReal& box, float fillR, float fillG, float fillB, float fillA)
{
    constexpr float frame = 3.0f;
    SetColour(fillR, fillG, fillB, fillA);
    gfx::FillRect(box.mLft, box.mTop, box.mRgt, box.mBot);
    SetColour(1.0f, 1.0f, 1.0f);
    // The frame is four strips laid over the edges of the fill, inside the box, so the box does
    // not grow. The colour is left white, and RenderPrompt and RenderConfirmDialog draw their text
    // with it.
    gfx::FillRect(box.mLft, box.mTop, box.mRgt, box.mTop + frame);
    gfx::FillRect(box.mLft, box.mBot - frame, box.mRgt, box.mBot);
    gfx::FillRect(box.mLft, box.mTop, box.mLft + frame, box.mBot);
    gfx::FillRect(box.mRgt - frame, box.mTop, box.mRgt, box.mBot);
}

void ZoneEditor::RenderCommands(uint8_t mode)
{
    // Draws the fixed labels of one mode. The panel's buttons do not come through here, since
    // their text depends on the active node; RenderNodeEditor draws them.
    for(int i = 0; i < GetCommandsTotal(); i++)
    {
        CommandPack* pack = GetCommandBySlot(i);
        if(pack->mMode != mode) continue;
        if(pack == rHighlightedCommand) SetColour(1.0f, 1.0f, 0.0f);
        else SetColour(1.0f, 1.0f, 1.0f);
        rFont->DrawText(pack->mX, pack->mY, 0, 1.0f, pack->mText);
    }
}

void ZoneEditor::Render()
{
    if(!rFont) return;

    // Darken the view, across the letterbox margins of a wide window too.
    gfx::DimScreen(0.75f);

    SetColour(1.0f, 1.0f, 1.0f);
    float px = 0.0f, py = 0.0f, pz = 0.0f, rx = 0.0f, ry = 0.0f, rz = 0.0f;
    GetCameraPoint(px, py, pz);
    if(AmberCamera3D* camera = Camera()) camera->Get3DRotation(rx, ry, rz);
    rFont->DrawTextArgs(cxListLeft, 10.0f, 0, 1.0f, "Position: %5.0f %5.0f %5.0f", px, py, pz);
    rFont->DrawTextArgs(cxListLeft, 10.0f + mLineHeight, 0, 1.0f, "Rotation: %5.0f %5.0f %5.0f", rx, ry, rz);

    // GetNodeRowBox reads mListTop too, so the value set here also places the rows for the mouse
    // on the next tick.
    mListTop = cxListTop;
    rFont->DrawText(cxListLeft, mListTop, 0, 1.0f, "Node Listing:");
    for(int i = mListScroll; i < GetNodesTotal(); i++)
    {
        ZoneNode* node = GetNodeBySlot(i);
        // Red for the active node is tested first, so it stays red while the mouse is over it.
        if(node == rActiveNode) SetColour(1.0f, 0.0f, 0.0f);
        else if(node == rHighlightedNode) SetColour(1.0f, 1.0f, 0.0f);
        else SetColour(1.0f, 1.0f, 1.0f);
        const float y = mListTop + mLineHeight * static_cast<float>(i - mListScroll + 1);
        rFont->DrawText(cxListLeft, y, 0, 1.0f, GetNodeRowText(i).c_str());
    }

    RenderCommands(cxModeMain);
    RenderNodeEditor(rActiveNode);

    // A pick is prompted with or without an active node (deleting needs none).
    if(mFacingPickStage == 1) RenderPrompt("Select the Facing to set...");
    else if(mFacingPickStage == 2) RenderPrompt("Select the Node to connect to...");
    else if(mTransitionPickStage == 1) RenderPrompt("Select the Source Node...");
    else if(mTransitionPickStage == 2) RenderPrompt("Select the Destination Node...");
    else if(mDeletionPick) RenderPrompt("Select the node to delete...");

    // Drawn last so that the box covers the list, the panel and any prompt.
    RenderConfirmDialog();
    SetColour(1.0f, 1.0f, 1.0f);
}

void ZoneEditor::RenderPrompt(const char* text)
{
    RenderBox(TwoDimensionReal::FromWH(408.0f, 159.0f, 750.0f, 50.0f), 0.0f, 0.0f, 0.0f, 1.0f);
    rFont->DrawText(423.0f, 174.0f, 0, 1.0f, text);
}

void ZoneEditor::RenderNodeEditor(ZoneNode* node)
{
    if(!node || !rFont) return;
    RenderBox(mPanel, 0.0f, 0.0f, 0.0f, 0.3f);

    const CommandPack* nameButton = nullptr;
    for(int i = 0; i < GetCommandsTotal(); i++)
    {
        CommandPack* pack = GetCommandBySlot(i);
        if(pack->mMode != cxModePanel) continue;
        const std::string shown = GetShownText(pack);
        // Buttons that show the node's own data are white; the others cyan.
        const bool showsData = pack->mCommandID == cxCmdNameOfNode || shown != pack->mText;
        if(pack == rHighlightedCommand) SetColour(1.0f, 1.0f, 0.0f);
        else if(showsData) SetColour(1.0f, 1.0f, 1.0f);
        else SetColour(0.5f, 1.0f, 1.0f);
        if(pack->mCommandID == cxCmdNameOfNode)
        {
            nameButton = pack;
            // The caret blinks with the tick counter: hidden for ticks 0 to 4 of each ten and
            // shown for 5 to 9.
            const bool caret = mIsRenaming && Global::Shared()->mTickCounter % 10 >= 5;
            rFont->DrawTextArgs(pack->mX, pack->mY, 0, 1.0f, "%s%s", shown.c_str(), caret ? "|" : "");
            continue;
        }
        rFont->DrawText(pack->mX, pack->mY, 0, 1.0f, shown.c_str());
    }

    const int height = rFont->GetTextHeight();
    // The scale that brings the font to the editor's line height: a font 40 high with lines of 20
    // gives 0.5. A font reporting no height is drawn at scale 1 instead of dividing by zero.
    const float s = height > 0 ? mLineHeight / static_cast<float>(height) : 1.0f;
    SetColour(1.0f, 1.0f, 1.0f);
    if(nameButton)
        rFont->DrawTextArgs(nameButton->mX, nameButton->mY + mLineHeight, 0, 0.75f * s, "Position: %5.0f %5.0f %5.0f",
                            node->GetX(), node->GetY(), node->GetZ());
    rFont->DrawText(cxTransitionColumnX, 259.0f, 0, 0.75f * s, "Auto Trans:");
}

void ZoneEditor::RenderConfirmDialog()
{
    if(!mIsConfirmOpen || !rFont) return;
    RenderBox(mConfirmBox, 0.0f, 0.0f, 0.0f, 1.0f);
    const int height = rFont->GetTextHeight();
    const float s = height > 0 ? mLineHeight / static_cast<float>(height) : 1.0f;
    rFont->DrawText(mConfirmBox.mXCenter, mConfirmBox.mTop + 30.0f, AMFONT_CENTER_X, s, "Are you sure?");
    RenderCommands(cxModeConfirm);
}

// ---- In the world ------------------------------------------------------------------------------
void ZoneEditor::RenderNodesInWorld()
{
    if(!mNodesShown || !GetNodesTotal()) return;
    WADFile* world = VisualLevel::xrActiveWADFile;
    if(world)
    {
        world->SetupSkyboxStencil();
        world->SetSkyboxStencilState(false);
    }
    gfx::SetTexturing(false);
    // The world's projection mirrors y, so the faces turned away from the
    // eye are the ones wound as front faces.
    gfx::PushCulling(gfx::CullFaces::Front);

    // The cube is recorded once, on the first draw that has nodes, and the list is replayed for
    // each node afterwards. Its corners carry no colour, so the mixer set before each call tints
    // it.
    if(!mCubeList)
    {
        mCubeList = gfx::NewList();
        gfx::BeginList(mCubeList);
        constexpr float h = 10.0f;
        // Each face wound counter-clockwise seen from outside the cube.
        const float faces[6][4][3] = {
            {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}},     {{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}},
            {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}},
            {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}},
        };
        gfx::Begin(gfx::Primitive::Quads);
        for(const auto& face : faces)
            for(const auto& corner : face) gfx::Vertex(corner[0], corner[1], corner[2]);
        gfx::End();
        gfx::EndList();
    }

    for(int i = 0; i < GetNodesTotal(); i++)
    {
        ZoneNode* node = GetNodeBySlot(i);
        node->ActivateColorMixer();
        gfx::PushTransform();
        // The node's y is negated for drawing. The cube reaches 10 units each way from a centre 15
        // below the node, so for a node at z = 100 it spans 75 to 95 and stays clear of the point
        // itself.
        gfx::Translate(node->GetX(), -node->GetY(), node->GetZ() - 15.0f);
        gfx::CallList(mCubeList);
        gfx::PopTransform();
    }

    // The colour, texturing, culling and skybox stencil changed above are put back here. A new
    // early return between the two ends would have to do the same.
    SetColour(1.0f, 1.0f, 1.0f);
    gfx::SetTexturing(true);
    gfx::PopCulling();
    if(world) world->DeactivateSkyboxStencil();
}

void ZoneEditor::RenderNodeNames()
{
    if(!mNodesShown || !GetNodesTotal() || !rFont) return;
    WADFile* world = VisualLevel::xrActiveWADFile;
    gfx::SetBlending(false);
    if(world)
    {
        world->SetupSkyboxStencil();
        world->SetSkyboxStencilState(false);
    }
    float rx = 0.0f, ry = 0.0f, heading = 0.0f;
    if(AmberCamera3D* camera = Camera()) camera->Get3DRotation(rx, ry, heading);

    for(int i = 0; i < GetNodesTotal(); i++)
    {
        ZoneNode* node = GetNodeBySlot(i);
        node->ActivateColorMixer();
        gfx::PushTransform();
        // Above the cube, stood upright and turned to face the camera.
        gfx::Translate(node->GetX(), -node->GetY(), node->GetZ() - 15.0f + 12.0f);
        gfx::Rotate(-90.0f, 1.0f, 0.0f, 0.0f);
        gfx::Rotate(heading, 0.0f, 1.0f, 0.0f);
        // Centred, its foot just above the cube.
        const float width = TextWidth(node->GetName());
        const float height = static_cast<float>(rFont->GetTextHeight());
        // A name 60 wide and 20 high is drawn from x = -30 and y = -20.4, which puts its middle on
        // the anchor and its lower edge at -0.4.
        rFont->DrawText(-width / 2.0f, -height - 0.4f, 0, 1.0f, node->GetName());
        gfx::PopTransform();
    }

    SetColour(1.0f, 1.0f, 1.0f);
    gfx::SetBlending(true);
    if(world) world->DeactivateSkyboxStencil();
}
