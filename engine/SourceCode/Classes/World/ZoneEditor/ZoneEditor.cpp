/*
 * Editor for the zone nodes of a level: it keeps the list of nodes, the command buttons that act
 * on them and the path of the file that stores them. A command id goes to ExecuteCommand, which
 * either acts at once or opens a mode, such as confirming, renaming or picking, that IsTakingInput
 * reports. The active node decides which facing and transition buttons exist, so ResetNodeEditor
 * rebuilds them when it changes. Nodes refer to each other by ID, with 0 for none, and deleting a
 * node clears the references to it.
 */
#include "Classes/World/ZoneEditor/ZoneEditor.h"

#include "Classes/Root/TypeCodes.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/Fonts/AmberFont.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Libraries/DataLibrary.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/System/ControlManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"

#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace
{
void DeleteCommandPack(void* pack) { delete static_cast<CommandPack*>(pack); }

// Where the main commands stand: right-aligned against x 1356, one line apart.
constexpr float kMainRight = 1356.0f;
// The right edge of the panel's right-hand column.
constexpr float kPanelRight = 1080.0f;
// 180 divided by pi: atan2 gives radians, while the camera's rotation is set in degrees.
constexpr float kDegreesPerRadian = 57.29578f;
}

// The font is fetched before the buttons are made, because right-aligned ones measure their text
// with it. The labels also serve as keys: MoveCommandY looks up "New Facing", and the save and
// load commands look up "Yes", so a label changed here has to be changed there too.
ZoneEditor::ZoneEditor() : mNodeList(new AmberLinkedList(true)), mCommandList(new AmberLinkedList(true))
{
    mType = kTypeZoneEditor;
    if(DataLibrary* library = DataLibrary::Fetch()) rFont = library->GetFont("Zone Editor Main");

    CreateCommandPack("New Node", kMainRight, 648.0f, cxCmdNewNode, true, false, cxModeMain);
    CreateCommandPack("Remove Node", kMainRight, 673.0f, cxCmdRemoveNode, true, false, cxModeMain);
    CreateCommandPack("Reset Pitch", kMainRight, 698.0f, cxCmdResetPitch, true, false, cxModeMain);
    CreateCommandPack("Save", kMainRight, 723.0f, cxCmdSave, true, false, cxModeMain);
    CreateCommandPack("Load", kMainRight, 748.0f, cxCmdLoad, true, false, cxModeMain);
    CreateCommandPack("Name of Node", 486.0f, 187.0f, cxCmdNameOfNode, false, false, cxModePanel);
    CreateCommandPack("Set To Here", 486.0f, 234.0f, cxCmdSetToHere, false, false, cxModePanel);
    CreateCommandPack("Move To Node", 636.0f, 234.0f, cxCmdMoveToNode, false, false, cxModePanel);
    CreateCommandPack("Look At Node", 796.0f, 234.0f, cxCmdLookAtNode, false, false, cxModePanel);
    CreateCommandPack("New Facing", cxFacingColumnX, cxItemTop, cxCmdNewFacing, false, false, cxModePanel);
    CreateCommandPack("Set Connection", 486.0f, 549.0f, cxCmdSetConnection, false, false, cxModePanel);
    CreateCommandPack("Set Auto Trans", kPanelRight, 549.0f, cxCmdSetAutoTrans, true, false, cxModePanel);
    CreateCommandPack("Toggle Teleport", kPanelRight, 524.0f, cxCmdToggleTeleport, true, false, cxModePanel);
    CreateCommandPack("Snap 8", kPanelRight, 499.0f, cxCmdSnap8, true, false, cxModePanel);
    CreateCommandPack("Snap 16", kPanelRight, 474.0f, cxCmdSnap16, true, false, cxModePanel);
    CreateCommandPack("Yes", 573.0f, 384.0f, cxCmdConfirmSave, false, false, cxModeConfirm);
    CreateCommandPack("No", 733.0f, 384.0f, cxCmdNo, false, false, cxModeConfirm);
}

ZoneEditor::~ZoneEditor()
{
    gfx::DeleteList(mCubeList);
    delete mCommandList;
    delete mNodeList;
    free(mSavePath);
}

// ---- Nodes -------------------------------------------------------------------------------------
int ZoneEditor::GetNodesTotal() const { return mNodeList->GetListSize(); }

ZoneNode* ZoneEditor::GetNodeBySlot(int slot) const
{
    return static_cast<ZoneNode*>(mNodeList->GetElementBySlot(slot));
}

// 0 stands for no node, so it is turned away before the search.
ZoneNode* ZoneEditor::GetNode(uint32_t id) const
{
    if(!id) return nullptr;
    for(int i = 0; i < GetNodesTotal(); i++)
        if(GetNodeBySlot(i)->GetNodeID() == id) return GetNodeBySlot(i);
    return nullptr;
}

ZoneNode* ZoneEditor::GetNode(const char* name) const
{
    if(!name) return nullptr;
    for(int i = 0; i < GetNodesTotal(); i++)
        if(!strcasecmp(GetNodeBySlot(i)->GetName(), name)) return GetNodeBySlot(i);
    return nullptr;
}

// Compares squared distances, which sort the same way as the real ones and need no root: a node 3
// and 4 units off counts as 25. Height is left out, the earlier node wins a tie, and an empty list
// gives null.
ZoneNode* ZoneEditor::GetNodeNearestTo(float x, float y) const
{
    ZoneNode* best = nullptr;
    double bestDistance = DBL_MAX;
    for(int i = 0; i < GetNodesTotal(); i++)
    {
        ZoneNode* node = GetNodeBySlot(i);
        const double dx = static_cast<double>(node->GetX()) - x, dy = static_cast<double>(node->GetY()) - y;
        const double distance = dx * dx + dy * dy;
        if(!best || distance < bestDistance)
        {
            best = node;
            bestDistance = distance;
        }
    }
    return best;
}

void ZoneEditor::AppendNode(ZoneNode* node)
{
    if(node) mNodeList->AddElementAsTail(node->GetName(), node, ZoneNode::DeleteThis);
}

// The pointers to the active and the highlighted node are cleared first, because emptying the list
// deletes the nodes they point at.
void ZoneEditor::ClearNodes()
{
    ResetNodeEditor(nullptr);
    rHighlightedNode = nullptr;
    mNodeList->ClearList();
}

// ---- Node upkeep -------------------------------------------------------------------------------
uint32_t ZoneEditor::GetNextAvailableNodeID() const
{
    // Finds the lowest unused ID from 1 up: with 1, 2 and 4 taken it gives 3. The ID of a deleted
    // node is therefore handed out again, so old references to it must be gone by then, as
    // DeleteNodeI sees to.
    uint32_t id = 1;
    while(GetNode(id)) id++;
    return id;
}

// Makes the name unique by adding a number: after "New Node" come "New Node 0" and "New Node 1".
// The new node goes to the list, which owns it, and becomes the active one. A null name makes no
// node.
ZoneNode* ZoneEditor::AddNode(const char* name)
{
    if(!name) return nullptr;
    auto taken = [this](const std::string& text) {
        for(int i = 0; i < GetNodesTotal(); i++)
            if(text == GetNodeBySlot(i)->GetName()) return true;
        return false;
    };
    std::string chosen = name;
    for(int i = 0; taken(chosen); i++) chosen = std::string(name) + " " + std::to_string(i);

    auto* node = new ZoneNode();
    node->SetName(chosen.c_str());
    node->SetUniqueID(GetNextAvailableNodeID());
    AppendNode(node);
    ResetNodeEditor(node);
    return node;
}

// Unhooks the node from the others before it is deleted: facings connected to it go back to 0, and
// a transition that names it gets 0 at both ends before RemoveIllegalAutoTransitions runs. The
// highlighted and active pointers are let go as well. A slot without a node changes nothing.
void ZoneEditor::DeleteNodeI(int slot)
{
    ZoneNode* doomed = GetNodeBySlot(slot);
    if(slot < 0 || !doomed) return;
    const uint32_t id = doomed->GetNodeID();
    for(int i = 0; i < GetNodesTotal(); i++)
    {
        ZoneNode* node = GetNodeBySlot(i);
        if(node == doomed) continue;
        for(int f = 0; f < node->GetFacingsTotal(); f++)
            if(node->GetFacing(f)->mConnection == id) node->SetFacingConnection(f, 0);
        for(int t = 0; t < node->GetAutoTransitionsTotal(); t++)
        {
            NodeAutoTransition* transition = node->GetAutoTransition(t);
            if(transition->mFromID == id || transition->mToID == id) transition->mFromID = transition->mToID = 0;
        }
        node->RemoveIllegalAutoTransitions();
    }
    if(rHighlightedNode == doomed) rHighlightedNode = nullptr;
    if(rActiveNode == doomed) ResetNodeEditor(nullptr);
    mNodeList->RemoveElementP(doomed);
    // The panel of the active node shows its facings' connections afresh.
    if(rActiveNode)
    {
        // ResetNodeEditor returns early when the node is unchanged, so the rebuild is called
        // directly here.
        ResetFacingPacks();
        ResetTransitionPacks();
    }
}

// Setting the same node again does nothing, so its buttons and a facing being picked are left
// undisturbed. Null means that no node is active.
void ZoneEditor::ResetNodeEditor(ZoneNode* node)
{
    if(node == rActiveNode) return;
    rActiveNode = node;
    // A node's buttons never outlive it: with none active the panel has none.
    ResetFacingPacks();
    ResetTransitionPacks();
}

// Removes the item buttons that carry this command id. Fixed commands have an mItemSlot of -1 and
// stay. Pointers to a button are cleared before it goes.
void ZoneEditor::RemovePanelButtons(int32_t commandID)
{
    // Counts down, because removing a slot shifts only the later ones, which have been visited
    // already.
    for(int i = GetCommandsTotal() - 1; i >= 0; i--)
    {
        CommandPack* pack = GetCommandBySlot(i);
        if(pack->mItemSlot < 0 || pack->mCommandID != commandID) continue;
        if(rHighlightedCommand == pack) rHighlightedCommand = nullptr;
        if(rPickedFacingButton == pack)
        {
            // The facing being connected has no button any more.
            rPickedFacingButton = nullptr;
            mFacingPickStage = 0;
        }
        mCommandList->RemoveElementI(i);
    }
}

// Makes the button for one facing or transition: slot 0 gives "Facing A" or "Trans A", slot 2
// "Facing C" or "Trans C". Items past the last letter get no button and null comes back, so
// callers have to allow for that.
CommandPack* ZoneEditor::AddItemButton(bool facing, int slot, float y)
{
    if(slot < 0 || slot >= cxButtonLettersTotal) return nullptr;
    char label[32];
    snprintf(label, sizeof(label), facing ? "Facing %c" : "Trans %c", 'A' + slot);
    CommandPack* pack = CreateCommandPack(label, facing ? cxFacingColumnX : cxTransitionColumnX, y,
                                          facing ? cxCmdSetFacing : -1, false, false, cxModePanel);
    pack->mItemSlot = slot;
    return pack;
}

void ZoneEditor::MoveCommandY(const char* label, float y)
{
    if(CommandPack* pack = FindCommandPack(label)) pack->mY = y;
}

// Rebuilds the column from nothing, then moves "New Facing" to the line below the last button:
// with two facings it stands at cxItemTop plus two line heights, with none at cxItemTop itself.
void ZoneEditor::ResetFacingPacks()
{
    RemovePanelButtons(cxCmdSetFacing);
    int buttons = 0;
    if(rActiveNode)
    {
        for(int j = 0; j < rActiveNode->GetFacingsTotal() && j < cxButtonLettersTotal; j++, buttons++)
            AddItemButton(true, j, cxItemTop + cxLineHeight * static_cast<float>(j));
    }
    MoveCommandY("New Facing", cxItemTop + cxLineHeight * static_cast<float>(buttons));
}

void ZoneEditor::ResetTransitionPacks()
{
    RemovePanelButtons(-1);
    if(!rActiveNode) return;
    for(int j = 0; j < rActiveNode->GetAutoTransitionsTotal() && j < cxButtonLettersTotal; j++)
        AddItemButton(false, j, cxItemTop + cxLineHeight * static_cast<float>(j));
}

// Adds a button for the newest transition only, one line below the previous one, and does nothing
// when it has one already. With a single transition the previous slot is -1, which finds no
// button, so the new one goes to cxItemTop.
void ZoneEditor::AddTransitionToNodeEditor()
{
    if(!rActiveNode) return;
    const int n = rActiveNode->GetAutoTransitionsTotal();
    if(n < 1 || GetTransitionButton(n - 1)) return;
    const CommandPack* previous = GetTransitionButton(n - 2);
    AddItemButton(false, n - 1, previous ? previous->mY + cxLineHeight : cxItemTop);
}

void ZoneEditor::SetActiveNodeS(const char* name) { SetActiveNodeP(GetNode(name)); }

// Null, or a node that is not on the list, is ignored, so this can change the active node but not
// clear it.
void ZoneEditor::SetActiveNodeP(ZoneNode* node)
{
    if(node && mNodeList->IsElementOnList(node)) ResetNodeEditor(node);
}

void ZoneEditor::SetNodePosition(float x, float y, float z)
{
    if(rActiveNode) rActiveNode->SetPosition(x, y, z);
}

void ZoneEditor::SetNodePosition(const char* name, float x, float y, float z)
{
    if(ZoneNode* node = GetNode(name)) node->SetPosition(x, y, z);
}

// The node is taken off the list and put back in the same slot, so its entry carries the new name
// while the order of the nodes stays as it was.
void ZoneEditor::RenameNode(ZoneNode* node, const char* name)
{
    if(!node || !name || !mNodeList->SetRandomPointerToThis(node)) return;
    // Copied first, because name may point into the node's own name, which SetName replaces.
    const std::string copy = name;
    const int slot = mNodeList->GetSlotOfElementByPtr(node);
    mNodeList->LiberateRandomPointerEntry();
    node->SetName(copy.c_str());
    mNodeList->AddElementInSlot(node->GetName(), node, ZoneNode::DeleteThis, slot);
}

// ---- Camera ------------------------------------------------------------------------------------
AmberCamera3D* ZoneEditor::Camera() { return CameraManager::FetchActiveCamera3D(); }

// The camera's x and z are the negatives of those used for nodes: a camera at (-100, 50, -48)
// gives the point (100, 50, 48). Without a camera the point is the origin, so callers that need a
// real one test for the camera first.
void ZoneEditor::GetCameraPoint(float& x, float& y, float& z)
{
    x = y = z = 0.0f;
    AmberCamera3D* camera = Camera();
    if(!camera) return;
    camera->Get3DPosition(x, y, z);
    x = -x;
    z = -z;
}

void ZoneEditor::LookAtNode(ZoneNode* node)
{
    AmberCamera3D* camera = Camera();
    if(!node || !camera) return;
    float px, py, pz;
    GetCameraPoint(px, py, pz);
    const float dx = node->GetX() - px, dy = node->GetY() - py;
    // atan2 measures from the x axis, and taking off 90 makes +y the heading 0: a node straight
    // along +y gives 90 - 90 = 0, one along +x gives 0 - 90 = -90.
    const float heading = std::atan2(dy, dx) * kDegreesPerRadian - 90.0f;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // A pitch of 90 is level, the value Reset Pitch sets too. A node at the camera's height gives
    // 0 + 90 = 90, and one as far above as it is away gives 45 + 90 = 135.
    const float pitch = std::atan2(node->GetZ() - pz, distance) * kDegreesPerRadian + 90.0f;
    camera->SetRotation(pitch, 0.0f, heading);
}

ZoneNode* ZoneEditor::NeedActiveNode(const char* command) const
{
    if(!rActiveNode)
        DebugManager::ForcePrint("ZoneEditor:%s - Error, no node is selected. Click a node in the list first.\n",
                                 command);
    return rActiveNode;
}

AmberCamera3D* ZoneEditor::NeedCamera(const char* command)
{
    AmberCamera3D* camera = Camera();
    if(!camera) DebugManager::ForcePrint("ZoneEditor:%s - Error, there is no 3D camera to read.\n", command);
    return camera;
}

// ---- Commands ----------------------------------------------------------------------------------
float ZoneEditor::TextWidth(const char* text) const
{
    return rFont && text ? static_cast<float>(rFont->GetTextWidth(text)) : 0.0f;
}

// Builds a button and hands it to the command list; the returned pointer holds until the button is
// removed. With rightAlign, x is the right edge: at 1356 a text 56 wide starts at 1300. Without a
// font the text starts at x itself.
CommandPack* ZoneEditor::CreateCommandPack(const char* text, float x, float y, int id, bool rightAlign, bool raise,
                                           uint8_t mode)
{
    auto* pack = new CommandPack();
    snprintf(pack->mText, sizeof(pack->mText), "%s", text ? text : "New Command Pack");
    pack->mX = x;
    pack->mY = y;
    pack->mCommandID = id;
    pack->mMode = mode;
    pack->mRaise = 60.0f;
    pack->mItemSlot = -1;
    if(rightAlign && rFont) pack->mX -= TextWidth(pack->mText);
    if(raise) pack->mY -= pack->mRaise;
    mCommandList->AddElementAsTail("X", pack, DeleteCommandPack);
    return pack;
}

CommandPack* ZoneEditor::FindCommandPack(const char* text) const
{
    if(!text) return nullptr;
    for(int i = 0; i < GetCommandsTotal(); i++)
        if(!strcasecmp(GetCommandBySlot(i)->mText, text)) return GetCommandBySlot(i);
    return nullptr;
}

int ZoneEditor::GetCommandsTotal() const { return mCommandList->GetListSize(); }

CommandPack* ZoneEditor::GetCommandBySlot(int slot) const
{
    return static_cast<CommandPack*>(mCommandList->GetElementBySlot(slot));
}

CommandPack* ZoneEditor::FindItemButton(int32_t commandID, int slot) const
{
    if(slot < 0) return nullptr;
    for(int i = 0; i < GetCommandsTotal(); i++)
    {
        CommandPack* pack = GetCommandBySlot(i);
        if(pack->mCommandID == commandID && pack->mItemSlot == slot) return pack;
    }
    return nullptr;
}

CommandPack* ZoneEditor::GetFacingButton(int slot) const { return FindItemButton(cxCmdSetFacing, slot); }
CommandPack* ZoneEditor::GetTransitionButton(int slot) const { return FindItemButton(-1, slot); }

bool ZoneEditor::IsTakingInput() const
{
    return mIsConfirmOpen || mFacingPickStage || mTransitionPickStage || mDeletionPick || mIsRenaming;
}

// Runs one command by its id; an unknown id, such as the -1 of the transition buttons, does
// nothing. The rotation is read up front and stays 0 without a camera, so the commands that use it
// test NeedCamera first.
void ZoneEditor::ExecuteCommand(int id)
{
    AmberCamera3D* camera = Camera();
    float rx = 0.0f, ry = 0.0f, rz = 0.0f;
    if(camera) camera->Get3DRotation(rx, ry, rz);
    switch(id)
    {
    case cxCmdNewNode: AddNode("New Node"); break;
    case cxCmdResetPitch:
        if(NeedCamera("Reset Pitch")) camera->SetRotation(90.0f, ry, rz);
        break;
    case cxCmdNameOfNode:
        if(!NeedActiveNode("Name of Node")) break;
        mIsRenaming = true;
        snprintf(mNameBuffer, sizeof(mNameBuffer), "%s", rActiveNode->GetName());
        // Input gathered before the rename began must not end up in the name.
        if(ControlManager* controls = ControlManager::Fetch()) controls->ClearInputBuffer();
        break;
    case cxCmdSetToHere:
    {
        if(!NeedActiveNode("Set To Here") || !NeedCamera("Set To Here")) break;
        float x, y, z;
        GetCameraPoint(x, y, z);
        rActiveNode->SetPosition(x, y, z);
        break;
    }
    case cxCmdMoveToNode:
        mRepositionRequest = true;
        // The camera stands where its camera point is the node, so the level
        // finds this node as the one nearest the camera.
        if(rActiveNode && camera) camera->SetPosition(-rActiveNode->GetX(), rActiveNode->GetY(), -rActiveNode->GetZ());
        break;
    case cxCmdSave:
    case cxCmdLoad:
        // Save and Load share one question: nothing is read or written until Yes is chosen, and
        // Yes is given the id that fits the command.
        mIsConfirmOpen = true;
        if(CommandPack* yes = FindCommandPack("Yes"))
            yes->mCommandID = id == cxCmdSave ? cxCmdConfirmSave : cxCmdConfirmLoad;
        break;
    case cxCmdConfirmSave:
        mIsConfirmOpen = false;
        SaveConfirmed();
        break;
    case cxCmdConfirmLoad:
        mIsConfirmOpen = false;
        LoadConfirmed();
        break;
    case cxCmdNo: mIsConfirmOpen = false; break;
    case cxCmdNewFacing:
    {
        if(!NeedActiveNode("New Facing") || !NeedCamera("New Facing")) break;
        rActiveNode->AddFacing(rx, ry, rz);
        // The new facing is the last one, so its slot is count - 1 and the first facing becomes
        // "Facing A". When no letter is left no button is made, and "New Facing" stays where it
        // is.
        const int count = rActiveNode->GetFacingsTotal();
        if(AddItemButton(true, count - 1, 184.0f + static_cast<float>(count + 3) * cxLineHeight))
            MoveCommandY("New Facing", cxItemTop + cxLineHeight * static_cast<float>(count));
        break;
    }
    case cxCmdSetFacing:
        if(!NeedActiveNode("Set Facing") || !rHighlightedCommand || !NeedCamera("Set Facing")) break;
        if(rHighlightedCommand->mCommandID == cxCmdSetFacing)
            rActiveNode->SetFacingDirection(rHighlightedCommand->mItemSlot, rx, ry, rz);
        break;
    case cxCmdLookAtNode:
        if(NeedActiveNode("Look At Node") && NeedCamera("Look At Node")) LookAtNode(rActiveNode);
        break;
    case cxCmdSetConnection:
        if(!NeedActiveNode("Set Connection")) break;
        if(!rActiveNode->GetFacingsTotal())
        {
            DebugManager::ForcePrint("ZoneEditor:Set Connection - Error, %s has no facing to connect. Add a "
                                     "facing first.\n",
                                     rActiveNode->GetName());
            break;
        }
        mFacingPickStage = 1;
        break;
    case cxCmdSetAutoTrans:
        if(NeedActiveNode("Set Auto Trans")) mTransitionPickStage = 1;
        break;
    case cxCmdRemoveNode:
        if(!GetNodesTotal())
        {
            DebugManager::ForcePrint("ZoneEditor:Remove Node - Error, there are no nodes to remove.\n");
            break;
        }
        mDeletionPick = 1;
        break;
    case cxCmdToggleTeleport:
        if(!NeedActiveNode("Toggle Teleport")) break;
        if(!rActiveNode->GetAutoTransitionsTotal())
        {
            DebugManager::ForcePrint("ZoneEditor:Toggle Teleport - Error, %s has no auto-transition to "
                                     "teleport.\n",
                                     rActiveNode->GetName());
            break;
        }
        rActiveNode->ToggleTeleportCase();
        break;
    case cxCmdSnap8:
    case cxCmdSnap16:
    {
        if(!NeedActiveNode(id == cxCmdSnap8 ? "Snap 8" : "Snap 16")) break;
        const float step = id == cxCmdSnap8 ? 8.0f : 16.0f;
        // trunc rounds towards zero: with step 8, 29 becomes 24 and -29 becomes -24. The height is
        // kept.
        rActiveNode->SetPosition(std::trunc(rActiveNode->GetX() / step) * step,
                                 std::trunc(rActiveNode->GetY() / step) * step, rActiveNode->GetZ());
        break;
    }
    default: break;
    }
}

void ZoneEditor::SaveConfirmed()
{
    if(!mSavePath)
    {
        DebugManager::ForcePrint("ZoneEditor:Save - Error, the level has no node data path. Nothing was written.\n");
        return;
    }
    if(!GetNodesTotal())
    {
        // Saving nothing would wipe the nodes on disk, which are likely what
        // a failed load left there.
        DebugManager::ForcePrint("ZoneEditor:Save - Error, there are no nodes; %s was left as it is.\n", mSavePath);
        return;
    }
    SaveToFile(mSavePath);
}

void ZoneEditor::LoadConfirmed()
{
    if(!mSavePath)
    {
        DebugManager::ForcePrint("ZoneEditor:Load - Error, the level has no node data path. Nothing was read.\n");
        return;
    }
    if(!LoadFromFile(mSavePath))
        DebugManager::ForcePrint("ZoneEditor:Load - Error, %s could not be opened. The nodes stay as they are.\n",
                                 mSavePath);
}

// ---- Writing -----------------------------------------------------------------------------------
void ZoneEditor::SetSavePath(const char* path)
{
    // Copied before the old path is freed, so that passing the current path back in works. Null
    // clears the path, and SaveConfirmed and LoadConfirmed then refuse.
    char* copy = path ? strdup(path) : nullptr;
    free(mSavePath);
    mSavePath = copy;
}

bool ZoneEditor::IsWritablePath(const char* path)
{
    if(!SafeFileWrite::IsInsideFolder(path, ".")) return false;
    // The editor makes no folders: the file's own must be there.
    const std::string text(path);
    // The folder is the part before the last slash: "maps/a.dat" gives "maps", a bare "a.dat"
    // gives ".", and "/a.dat" gives "/".
    const size_t cut = text.find_last_of('/');
    const std::string folder = cut == std::string::npos ? "." : (cut == 0 ? "/" : text.substr(0, cut));
    struct stat info;
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ZoneEditor::SaveToFile(const char* path)
{
    if(!path) return false;
    if(!IsWritablePath(path))
    {
        DebugManager::ForcePrint(
            "ZoneEditor:SaveToFile - Error, %s is not a file inside the game's folder. Nothing was written.\n", path);
        return false;
    }
    AmberAutoBuffer buffer;
    // The whole content is built in memory first, so a node that cannot be stored leaves the file
    // on disk untouched.
    if(!WriteToBuffer(&buffer)) return false;
    return SafeFileWrite::WriteWhole(path, buffer.GetRawData(), static_cast<size_t>(buffer.GetCursor()));
}

bool ZoneEditor::WriteToBuffer(AmberAutoBuffer* buffer) const
{
    if(!buffer) return false;
    // All nodes are checked before the first byte is appended, so a refusal leaves the buffer as
    // it was.
    for(int i = 0; i < GetNodesTotal(); i++)
    {
        ZoneNode* node = GetNodeBySlot(i);
        if(node->CanBeStored()) continue;
        DebugManager::ForcePrint("ZoneEditor:SaveToFile - Error, ZoneNode %i (\"%s\") has %i facings, %i transitions "
                                 "and a name of %i characters; the file holds 1 to %i characters and at most %i of "
                                 "each. Nothing was written.\n",
                                 i, node->GetName(), node->GetFacingsTotal(), node->GetAutoTransitionsTotal(),
                                 static_cast<int>(strlen(node->GetName())), ZoneNode::cxMaxStoredCount,
                                 ZoneNode::cxMaxStoredCount);
        return false;
    }

    // The layout is the version, the node count, then the node records in list order;
    // LoadFromMemory reads them back in this order.
    buffer->AppendInt32(cxFileVersion);
    buffer->AppendInt32(GetNodesTotal());
    for(int i = 0; i < GetNodesTotal(); i++) GetNodeBySlot(i)->WriteToFile(buffer);
    return true;
}

// ---- Reading -----------------------------------------------------------------------------------
bool ZoneEditor::LoadFromFile(const char* path)
{
    // What a write killed before its rename left beside the file goes.
    SafeFileWrite::RemoveEndedRunsTemporaries(path);
    if(!path) return false;
    FILE* file = fopen(path, "rb");
    if(!file) return false;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    bool failed = false;
    for(;;)
    {
        const size_t got = fread(block, 1, sizeof(block), file);
        bytes.insert(bytes.end(), block, block + got);
        // A short read means the end or an error, and ferror tells which. A file of exactly 65536
        // bytes takes a second read, of 0 bytes, to get here.
        if(got < sizeof(block))
        {
            failed = ferror(file) != 0;
            break;
        }
    }
    fclose(file);
    if(failed) return false; // a folder, or a file that cannot be read: as if it could not be opened

    mRepositionRequest = true;
    return LoadFromMemory(bytes.data(), bytes.size(), path);
}

// Reads the layout that WriteToBuffer makes. A wrong version, or data too short to hold one, is
// refused before ClearNodes, so the present nodes survive; past that point they are gone, whatever
// the outcome.
bool ZoneEditor::LoadFromMemory(const uint8_t* data, size_t size, const char* name)
{
    if(!name) name = "the node data";
    ZoneFileCursor file(data, data ? size : 0);
    const int32_t version = file.ReadInt32();
    if(file.IsPastEnd())
    {
        DebugManager::ForcePrint("ZoneEditor:LoadFromFile - Error, %s is %s. No nodes were read.\n", name,
                                 size == 0 ? "empty" : "too short for a zone-node file");
        return false;
    }
    if(version != cxFileVersion)
    {
        DebugManager::ForcePrint(
            "ZoneEditor:LoadFromFile - Error, %s is not a zone-node file (version %i, expected %i). "
            "No nodes were read.\n",
            name, version, cxFileVersion);
        return false;
    }

    ClearNodes();
    // After version and count, a file of 20 bytes has 12 left, so a count of 13 is refused before
    // a node is made.
    const int32_t count = file.ReadInt32();
    // Every record takes at least one byte, so a count above what is left
    // cannot be true.
    if(file.IsPastEnd() || count < 0 || static_cast<uint64_t>(count) > file.GetRemaining())
    {
        DebugManager::ForcePrint("ZoneEditor:LoadFromFile - Error, %s claims %i nodes, which its %i bytes cannot "
                                 "hold. No nodes were read.\n",
                                 name, count, static_cast<int>(size));
        return false;
    }

    for(int32_t i = 0; i < count; i++)
    {
        auto* node = new ZoneNode();
        if(node->ReadFromFile(&file))
        {
            AppendNode(node);
            continue;
        }
        delete node;
        // Running past the end empties the list, while a record that fails in another way leaves
        // the nodes read before it. Both give false.
        if(file.IsPastEnd())
        {
            // A damaged file: none of it is trusted.
            ClearNodes();
            DebugManager::ForcePrint("ZoneEditor:LoadFromFile - Error, ZoneNode %i runs past the end of %s. No nodes "
                                     "were kept.\n",
                                     i, name);
        }
        else
        {
            DebugManager::ForcePrint("ZoneEditor:LoadFromFile - Error, ZoneNode %i of %s had a problem when reading.\n",
                                     i, name);
        }
        return false;
    }
    return true;
}
