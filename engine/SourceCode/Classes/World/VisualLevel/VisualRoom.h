// A room of the first-person level, tied to one zone node. Its six exits
// are the nodes its node's facings lead to (followed through any
// auto-transitions), its path table is built over those, the console lines
// about actors coming and going are worded from where the nodes lie, and it
// draws itself on the level's radar.
#pragma once

#include "Classes/World/BrackenholdLevel/BrackenholdRoom.h"

#include <cstdint>
#include <vector>

struct lua_State;
class Actor;
class VisualLevel;
class ZoneEditor;
class ZoneNode;

class VisualRoom : public BrackenholdRoom
{
public:
    VisualRoom();
    ~VisualRoom() override;

    bool IsOfType(int type) override;

    // ---- The node ------------------------------------------------------------------------------
    uint32_t GetAssociatedNodeID() const { return mAssociatedNodeID; }
    uint32_t GetNodeConnection(int slot) const;
    // Ties the room to the node of that name in the level under
    // construction: its id, a grid position of (x, -y) times 0.3 cut toward
    // zero (the floor kept), and one exit slot per facing that leads
    // somewhere, in facing order. An unknown name prints an error line and
    // changes nothing.
    void SetPositionByNode(const char* name);
    // The same over a given set of nodes, which the room then reads for its
    // paths and console lines.
    void SetPositionByNode(const char* name, ZoneEditor* nodes);
    // The nodes the room reads: the active first-person level's, else those
    // it was placed by.
    ZoneEditor* GetNodeSource() const;

    // Where a walk that enters node entry coming from node from really ends,
    // following auto-transitions: 0 without nodes or when the trail reaches
    // an id no node has. A trail that comes back to a step it took before
    // is cut there with an error line and ends at the node it had reached.
    static uint32_t FollowIDTrail(uint32_t from, uint32_t entry, const ZoneEditor* nodes);
    static uint32_t FollowIDTrail(uint32_t from, uint32_t entry, const VisualLevel* level);
    // The connection of the first facing of node from whose trail ends at
    // target (the neighbour to walk to first); 0 when none does.
    static uint32_t FindFirstID(uint32_t from, uint32_t target, const ZoneEditor* nodes);
    static uint32_t FindFirstID(uint32_t from, uint32_t target, const VisualLevel* level);

    // ---- The room graph ------------------------------------------------------------------------
    void BuildConnectivity(int count, BrackenholdRoom** rooms) override;
    // The path table's graph: visual rooms only, while the room has nodes
    // to read; each slot leads where its node's trail ends.
    bool IsPathable(BrackenholdRoom* room) override;
    BrackenholdRoom* PathStep(BrackenholdRoom* from, int slot) override;
    void RespondToActorExit(Actor* actor) override;
    void RespondToActorEntry(Actor* actor, BrackenholdRoom* previous) override;

    // The words of the console lines, from node from towards node to:
    // where a leaving actor goes ("down", "up", "north", "west", "south",
    // "east") and where an arriving one comes from ("below", "above", "the
    // north", ...). Null without both nodes.
    static const char* ExitWord(const ZoneNode* from, const ZoneNode* to);
    static const char* EntryWord(const ZoneNode* at, const ZoneNode* from);

    // ---- The radar -----------------------------------------------------------------------------
    using BrackenholdRoom::RenderEntities;
    void Render() override;
    void RenderBody() override;
    void RenderConnections() override;
    void RenderSpecialIcons() override;
    // The actor symbols of the room on the radar.
    void RenderEntities();
    // How many actor symbols the radar shows for the room.
    int CountRadarSymbols();
    void SetRadarHighlight(bool flag) { mRadarHighlight = flag; }
    bool IsRadarHighlighted() const { return mRadarHighlight; }
    // Radar units per grid unit.
    static float xDistanceScale;

    static void HookToLuaState(lua_State* L);

private:
    // The room of this room's level tied to the node, or null.
    VisualRoom* RoomForNode(uint32_t id);
    // Whether the radar shows this actor's symbol.
    bool ShowsOnRadar(Actor* actor, Actor* player, bool nearPlayer, bool alwaysShow);

    uint32_t mAssociatedNodeID = 0;
    uint32_t mNodeConnections[kDirTotal] = {};
    bool mRadarHighlight = false;
    ZoneEditor* rPlacedNodes = nullptr;
};
