// The zone nodes of a first-person level, and their file: every node the
// level walks between lives here, is looked up here by id, name and
// nearness, and is read from and written to the zone-node file here.
//
// The zone-node file (little-endian): version (int32, 10), node count
// (int32), then per node: name length (uint8, 1-255), the name without a
// terminator, id (uint32), x, y, z (float32), facing count (uint8) and that
// many 16-byte facings, transition count (uint8) and that many 12-byte
// transitions.
#pragma once

#include "Classes/Root/RootObject.h"

#include <cstddef>
#include <cstdint>

class AmberAutoBuffer;
class AmberLinkedList;
class ZoneNode;

class ZoneEditor : public RootObject
{
public:
    ZoneEditor();
    ~ZoneEditor() override;

    static constexpr int32_t cxFileVersion = 10;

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
    void SetActiveNode(ZoneNode* node) { rActiveNode = node; }
    void SetHighlightedNode(ZoneNode* node) { rHighlightedNode = node; }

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
    // opened changes nothing; once it is open the reposition request is
    // raised. A version other than 10 leaves the nodes as they are. A
    // record with an empty name stops the reading with an error line and
    // the nodes read before it stay. A file that is cut short or whose node
    // count is more than its bytes can hold gives an error line and no
    // nodes at all.
    void LoadFromFile(const char* path);
    // The same on bytes in memory, without the reposition request.
    void LoadFromMemory(const uint8_t* data, size_t size, const char* name);

    // True when the path names a file that may be written: its folder
    // exists and lies inside the game's folder (the working directory), and
    // it names no folder itself.
    static bool IsWritablePath(const char* path);

private:
    char* mSavePath = nullptr;
    ZoneNode* rActiveNode = nullptr;
    ZoneNode* rHighlightedNode = nullptr;
    AmberLinkedList* mNodeList;
    bool mRepositionRequest = false;
};
