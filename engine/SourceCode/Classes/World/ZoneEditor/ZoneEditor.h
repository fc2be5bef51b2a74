// The zone nodes of a first-person level, their file and their in-game
// editor: every node the level walks between lives here, is looked up here
// by id, name and nearness, and is read from and written to the zone-node
// file here. In free movement with the mouse free the level hands the
// editor its ticks and frames: a node list on the left, the main commands
// at the bottom right, a panel for the active node, pick prompts and a
// confirmation box, all on the 1366x768 canvas.
//
// The zone-node file (little-endian): version (int32, 10), node count
// (int32), then per node: name length (uint8, 1-255), the name without a
// terminator, id (uint32), x, y, z (float32), facing count (uint8) and that
// many 16-byte facings, transition count (uint8) and that many 12-byte
// transitions.
#pragma once

#include "Classes/Root/RootObject.h"
#include "Macros/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>

class AmberAutoBuffer;
class AmberCamera3D;
class AmberFont;
class AmberLinkedList;
class ZoneNode;

// One button of the editor. Facing and transition buttons also carry the
// slot of the facing or transition they stand for.
struct CommandPack
{
    char mText[32];     // label; also the key FindCommandPack looks up (any case)
    float mX, mY;       // top left of the label, canvas units
    int32_t mCommandID; // what a click runs; -1 runs nothing
    uint8_t mMode;      // ZoneEditor::cxModeMain, cxModePanel or cxModeConfirm
    float mRaise;       // taken off y when made with raise
    int32_t mItemSlot;  // facing or transition slot, -1 for the other buttons
};

class ZoneEditor : public RootObject
{
public:
    ZoneEditor();
    ~ZoneEditor() override;

    static constexpr int32_t cxFileVersion = 10;

    // Where a button lives: the main screen, the node panel, the confirmation box.
    static constexpr uint8_t cxModeMain = 0;
    static constexpr uint8_t cxModePanel = 1;
    static constexpr uint8_t cxModeConfirm = 2;

    // Commands, by the id ExecuteCommand takes.
    enum Command : int32_t
    {
        cxCmdNewNode = 0,
        cxCmdResetPitch = 1,
        cxCmdNameOfNode = 2,
        cxCmdSetToHere = 3,
        cxCmdMoveToNode = 4,
        cxCmdSave = 5,
        cxCmdLoad = 6,
        cxCmdConfirmSave = 7,
        cxCmdConfirmLoad = 8,
        cxCmdNo = 9,
        cxCmdNewFacing = 10,
        cxCmdSetFacing = 11,
        cxCmdLookAtNode = 12,
        cxCmdSetConnection = 14,
        cxCmdSetAutoTrans = 15,
        cxCmdRemoveNode = 16,
        cxCmdToggleTeleport = 17,
        cxCmdSnap8 = 18,
        cxCmdSnap16 = 19,
    };

    // Layout, canvas units.
    static constexpr float cxLineHeight = 25.0f;
    static constexpr float cxListTop = 85.0f;
    static constexpr float cxListLeft = 10.0f;
    static constexpr int cxListRowsShown = 25;
    static constexpr float cxFacingColumnX = 486.0f;
    static constexpr float cxTransitionColumnX = 933.0f;
    static constexpr float cxItemTop = 284.0f;
    // Facings and transitions with a button in the panel ('A' to 'Z'); the
    // later ones stay in the node and its file but get no button.
    static constexpr int cxButtonLettersTotal = 26;
    static constexpr int cxNameMax = 63;

    // ---- Nodes ---------------------------------------------------------------------------------
    AmberLinkedList* GetNodeList() { return mNodeList; }
    int GetNodesTotal() const;
    ZoneNode* GetNodeBySlot(int slot) const;
    // Null for 0; else the first node with the id.
    ZoneNode* GetNode(uint32_t id) const;
    // The first node whose name matches without case; null for a null name.
    ZoneNode* GetNode(const char* name) const;
    // The node nearest to the point in the x-y plane, the earliest on ties;
    // null when there are none.
    ZoneNode* GetNodeNearestTo(float x, float y) const;
    // Appends a node the editor then owns (listed under its name).
    void AppendNode(ZoneNode* node);
    // Deletes every node; the active and highlighted nodes go with them.
    void ClearNodes();

    ZoneNode* GetActiveNode() const { return rActiveNode; }
    ZoneNode* GetHighlightedNode() const { return rHighlightedNode; }
    // Sets the active node without touching the panel's buttons.
    void SetActiveNode(ZoneNode* node) { rActiveNode = node; }
    void SetHighlightedNode(ZoneNode* node) { rHighlightedNode = node; }

    // ---- Node upkeep ---------------------------------------------------------------------------
    // The smallest id from 1 that no node has.
    uint32_t GetNextAvailableNodeID() const;
    // A new node named so, or "name 0", "name 1", ... while the name is
    // taken; it gets the next free id and becomes the active node. Nothing
    // for a null name.
    ZoneNode* AddNode(const char* name);
    // Removes the node of the slot, with every facing that led to it and
    // every transition that came from or went to it. Nothing for a bad slot.
    void DeleteNodeI(int slot);
    // Makes the node active and builds the panel's buttons for it (none
    // when it is null). Nothing when it is already the active node.
    void ResetNodeEditor(ZoneNode* node);
    void ResetFacingPacks();
    void ResetTransitionPacks();
    // The button of the active node's newest transition.
    void AddTransitionToNodeEditor();
    // Make a listed node active (by name, or by pointer), with its buttons.
    void SetActiveNodeS(const char* name);
    void SetActiveNodeP(ZoneNode* node);
    // Move the active node, or the node of that name.
    void SetNodePosition(float x, float y, float z);
    void SetNodePosition(const char* name, float x, float y, float z);
    // Turns the camera to look at the node.
    void LookAtNode(ZoneNode* node);
    // The node's name and list entry take the text (which is copied).
    void RenameNode(ZoneNode* node, const char* name);

    // ---- Commands ------------------------------------------------------------------------------
    // Runs a command by its id. One that needs the selected node, a node at
    // all or the camera, and has none, says so on the error stream and
    // changes nothing.
    void ExecuteCommand(int id);
    CommandPack* CreateCommandPack(const char* text, float x, float y, int id, bool rightAlign, bool raise,
                                   uint8_t mode);
    // The first button whose label matches without case; null when none.
    CommandPack* FindCommandPack(const char* text) const;
    int GetCommandsTotal() const;
    CommandPack* GetCommandBySlot(int slot) const;
    // The button of facing or transition slot, null when it has none.
    CommandPack* GetFacingButton(int slot) const;
    CommandPack* GetTransitionButton(int slot) const;
    // What a button shows (the node's name, a facing's angles, ...).
    std::string GetShownText(const CommandPack* pack) const;
    // A button's hit box: from its corner by the width of what it shows
    // (never narrower than its label) and one line down.
    TwoDimensionReal GetCommandBox(const CommandPack* pack) const;
    // The hit box of a node's row in the list; empty (all zero) for a row
    // scrolled out of the list.
    TwoDimensionReal GetNodeRowBox(int slot) const;
    // What a node's row shows.
    std::string GetNodeRowText(int slot) const;

    // ---- The editor screen ---------------------------------------------------------------------
    // One tick: the mouse and wheel, then the first modal state (the
    // confirmation box, the facing pick, the transition pick, the deletion
    // pick, renaming) or the normal clicks. True when a modal state took
    // the tick's input.
    bool Update();
    void Render();
    // Inside the level's 3D camera: a cube at each node, and its name.
    void RenderNodesInWorld();
    void RenderNodeNames();

    // The node under the mouse in the list, and the button under it.
    ZoneNode* GetHighlightedNodeAt(float x, float y) const;
    CommandPack* GetHighlightedCommandAt(float x, float y) const;
    CommandPack* GetHighlightedCommand() const { return rHighlightedCommand; }

    // State, for the level and tests.
    bool IsTakingInput() const;
    bool AreNodesShown() const { return mNodesShown; }
    void SetNodesShown(bool flag) { mNodesShown = flag; }
    int GetListScroll() const { return mListScroll; }
    bool IsRenaming() const { return mIsRenaming; }
    const char* GetNameBuffer() const { return mNameBuffer; }
    bool IsConfirmOpen() const { return mIsConfirmOpen; }
    int GetFacingPickStage() const { return mFacingPickStage; }
    int GetTransitionPickStage() const { return mTransitionPickStage; }
    bool IsDeletionPickOn() const { return mDeletionPick != 0; }
    const TwoDimensionReal& GetPanelBox() const { return mPanel; }
    const TwoDimensionReal& GetConfirmBox() const { return mConfirmBox; }
    AmberFont* GetFont() const { return rFont; }

    // ---- Reposition request --------------------------------------------------------------------
    // Raised when a file is opened for loading; the level answers it by
    // placing its camera again, and clears it.
    bool IsRepositionRequested() const { return mRepositionRequest; }
    void ClearRepositionRequest() { mRepositionRequest = false; }

    // ---- The zone-node file --------------------------------------------------------------------
    void SetSavePath(const char* path);
    const char* GetSavePath() const { return mSavePath; }

    // Writes every node in list order. Nothing is written (and the file on
    // disk stays as it was) for a null path, a path outside the game's
    // folder (the working directory), or nodes the file cannot hold (an
    // empty name, or a name, facing count or transition count over 255),
    // the last two with an error line. The file is replaced whole or not
    // at all. True when it was written.
    bool SaveToFile(const char* path);
    // The whole file appended to the buffer; false (with the error line,
    // and nothing appended) for nodes the file cannot hold.
    bool WriteToBuffer(AmberAutoBuffer* buffer) const;

    // Replaces the nodes with those of the file. A file that cannot be
    // opened changes nothing (false); once it is open the reposition request is
    // raised. A version other than 10 leaves the nodes as they are. A
    // record with an empty name stops the reading with an error line and
    // the nodes read before it stay. A file that is cut short or whose node
    // count is more than its bytes can hold gives an error line and no
    // nodes at all.
    bool LoadFromFile(const char* path);
    // The same on bytes in memory, without the reposition request.
    bool LoadFromMemory(const uint8_t* data, size_t size, const char* name);

    // True when the path names a file that may be written: its folder
    // exists and lies inside the game's folder (the working directory), and
    // it names no folder itself.
    static bool IsWritablePath(const char* path);

private:
    // The camera the editor reads and turns (the active 3D camera).
    static AmberCamera3D* Camera();
    // The camera's position as a node position.
    static void GetCameraPoint(float& x, float& y, float& z);
    // The active node, or null after an error line naming the command;
    // the same for the camera.
    ZoneNode* NeedActiveNode(const char* command) const;
    static AmberCamera3D* NeedCamera(const char* command);
    float TextWidth(const char* text) const;
    void RemovePanelButtons(int32_t commandID);
    CommandPack* FindItemButton(int32_t commandID, int slot) const;
    CommandPack* AddItemButton(bool facing, int slot, float y);
    void MoveCommandY(const char* label, float y);
    void SaveConfirmed();
    void LoadConfirmed();

    // Tick handlers, in the order they are offered the tick.
    void HandleConfirmUpdate(bool click);
    void HandleFacingPickUpdate(bool click);
    void HandleTransitionPickUpdate(bool click);
    void HandleDeletionPickUpdate(bool click);
    void HandleRenamingUpdate();
    void HandleNormalUpdate(bool leftClick, bool rightClick);
    void TakeTypedCharacter(int code);

    // Drawing.
    void RenderCommands(uint8_t mode);
    void RenderNodeEditor(ZoneNode* node);
    void RenderConfirmDialog();
    void RenderPrompt(const char* text);
    static void RenderBox(const TwoDimensionReal& box, float fillR, float fillG, float fillB, float fillA);

    bool mNodesShown = true;
    char* mSavePath = nullptr;
    int mPreviousWheel = 0;
    bool mHasWheel = false;
    int mListScroll = 0;
    float mListTop = cxListTop;
    ZoneNode* rActiveNode = nullptr;
    ZoneNode* rHighlightedNode = nullptr;
    AmberLinkedList* mNodeList;
    float mIndent = 3.0f;
    bool mIsRenaming = false;
    char mNameBuffer[cxNameMax + 1] = {};
    TwoDimensionReal mPanel = TwoDimensionReal::FromWH(483.0f, 184.0f, 600.0f, 400.0f);
    bool mIsConfirmOpen = false;
    TwoDimensionReal mConfirmBox = TwoDimensionReal::FromWH(533.0f, 334.0f, 300.0f, 100.0f);
    int mFacingPickStage = 0;
    CommandPack* rPickedFacingButton = nullptr;
    int mTransitionPickStage = 0;
    uint32_t mPickedSourceID = 0;
    int mDeletionPick = 0;
    float mLineHeight = cxLineHeight;
    AmberFont* rFont = nullptr;
    CommandPack* rHighlightedCommand = nullptr;
    AmberLinkedList* mCommandList;
    bool mRepositionRequest = false;
    // The node cube, compiled at its first drawing.
    unsigned int mCubeList = 0;
};
