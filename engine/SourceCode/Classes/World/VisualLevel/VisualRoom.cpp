/*
 * Ties the first-person level's rooms to zone nodes, links them into a graph, words the messages
 * when actors come and go, and draws each room on the radar. SetPositionByNode stores a room's
 * node and the node id at the end of each exit; BuildConnectivity then turns those ids into room
 * pointers, so the rooms must be placed before it runs. Path steps work from the ids, while the
 * radar's lines use the pointers. Messages and path steps read their nodes through GetNodeSource.
 */
#include "Classes/World/VisualLevel/VisualRoom.h"

#include "Classes/Entities/Actor/Actor.h"
#include "Classes/World/VisualLevel/VisualLevel.h"
#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Camera/AmberCamera3D.h"
#include "Managers/Game/CameraManager.h"
#include "Managers/Game/EntityManager.h"
#include "Managers/System/DebugManager.h"
#include "Managers/System/Draw2D.h"

#include <cmath>
#include <utility>

// Radar units per grid unit. Render places rooms with it and RenderConnections measures lines with
// it, so the two stay in step.
float VisualRoom::xDistanceScale = 0.2f;

namespace
{
Actor* PlayerActor()
{
    EntityManager* entities = EntityManager::Fetch();
    return entities ? entities->GetLastPlayerEntity() : nullptr;
}

// The word for where node to lies seen from node from: words[0] when it is
// more than 32 units lower, words[1] when more than 32 higher, else by the
// compass: words[2] north, [3] west, [4] south, [5] east.
const char* DirectionWord(const ZoneNode* from, const ZoneNode* to, const char* const (&words)[6])
{
    // Height is tested first, so a node more than 32 units away in z gets no compass word however
    // far off it is sideways. A missing node gives null.
    if(!from || !to) return nullptr;
    if(from->GetZ() > to->GetZ() + 32.0f) return words[0];
    if(to->GetZ() - 32.0f > from->GetZ()) return words[1];
    // Subtracting 90 puts 0 at north (growing y), and the angle grows through west: a node
    // straight along positive x gives 0 - 90, which wraps to 270, east.
    double a =
        std::atan2(static_cast<double>(to->GetY()) - from->GetY(), static_cast<double>(to->GetX()) - from->GetX()) *
            180.0 / 3.14159265358979323846 -
        90.0;
    // A NaN would fail every comparison below and come out as east; it is read as north instead.
    if(!std::isfinite(a)) a = 0.0;
    while(a < 0.0) a += 360.0;
    while(a >= 360.0) a -= 360.0;
    // North straddles the wrap, from 315 up to 360 and from 0 to 45, hence the "or"; the other
    // three are plain 90 degree ranges.
    if(a >= 315.0 || a < 45.0) return words[2];
    if(a < 135.0) return words[3];
    if(a < 225.0) return words[4];
    return words[5];
}
} // namespace

VisualRoom::VisualRoom() { mType = kTypeVisualRoom; }

VisualRoom::~VisualRoom() = default;

// Answers to the base room type as well as its own. A type of 0 matches nothing through mType.
bool VisualRoom::IsOfType(int type) { return type == kTypeBrackenholdRoom || (mType != 0 && type == mType); }

// 0 stands for no connection, and a slot out of range gives the same answer.
uint32_t VisualRoom::GetNodeConnection(int slot) const
{
    return slot >= 0 && slot < kDirTotal ? mNodeConnections[slot] : 0;
}

// ---- The node ----------------------------------------------------------------------------------
ZoneEditor* VisualRoom::GetNodeSource() const
{
    // The current level's editor comes first, and the nodes the room was placed with serve when
    // there is none. Both can be missing, so callers test for null.
    if(VisualLevel* level = VisualLevel::Fetch())
        if(level->GetZoneEditor()) return level->GetZoneEditor();
    return rPlacedNodes;
}

void VisualRoom::SetPositionByNode(const char* name)
{
    // This form works only while a level is under construction; otherwise it does nothing.
    VisualLevel* level = VisualLevel::xrConstructionLevel;
    if(!name || !level) return;
    SetPositionByNode(name, level->GetZoneEditor());
}

void VisualRoom::SetPositionByNode(const char* name, ZoneEditor* nodes)
{
    if(!name || !nodes) return;
    ZoneNode* node = nodes->GetNode(name);
    if(!node)
    {
        DebugManager::ForcePrint("VisualRoom:SetPositionByNode - Error, no node %s.\n", name);
        return;
    }
    // Set only once the node is found, so an unknown name leaves the room as it was.
    rPlacedNodes = nodes;
    mAssociatedNodeID = node->GetNodeID();
    // Node units shrink to 0.3 and y is flipped: node (100, 50) lands at (30, -15).
    const float x = node->GetX() * 0.3f, y = -(node->GetY() * 0.3f);
    // Cut toward zero, kept inside the integer range.
    auto cut = [](float v) {
        // Casting a float outside int's range is undefined in C++. 2147483520 is the largest float
        // below 2 to the 31st, so the limits survive the conversion exactly.
        if(!std::isfinite(v)) return 0;
        if(v >= 2147483520.0f) return 2147483520;
        if(v <= -2147483520.0f) return -2147483520;
        return static_cast<int>(v);
    };
    SetPosition(cut(x), cut(y), mFloor);

    int slot = 0;
    for(int i = 0; i < node->GetFacingsTotal() && slot < kDirTotal; i++)
    {
        const NodeFacing* facing = node->GetFacing(i);
        // A facing without a connection takes up no slot, but one whose trail ends at no node
        // does: its slot is passed over and the next facing gets the one after.
        if(!facing || !facing->mConnection) continue;
        const uint32_t end = FollowIDTrail(mAssociatedNodeID, facing->mConnection, nodes);
        if(nodes->GetNode(end)) mNodeConnections[slot] = end;
        slot++;
    }
}

// Walks the auto-transitions from entry to the node where the traveller comes to rest. If node 2,
// entered from 1, passes on to 3, and 3 has no transitions, then from 1 and entry 2 give 3. The
// result is 0 when the entry or a transition's target does not exist.
uint32_t VisualRoom::FollowIDTrail(uint32_t from, uint32_t entry, const ZoneEditor* nodes)
{
    if(!nodes) return 0;
    const uint32_t origin = from;
    ZoneNode* current = nodes->GetNode(entry);
    // Each step is decided by where the walk came from and where it stands,
    // so a pair met twice means the walk would go round for ever.
    std::vector<std::pair<uint32_t, uint32_t>> steps;
    while(current && current->GetAutoTransitionsTotal() > 0)
    {
        NodeAutoTransition* transition = current->GetAutoTransitionFrom(from);
        // A node may pass on travellers from some sides only; for the others the trail ends here.
        if(!transition) break;
        const std::pair<uint32_t, uint32_t> step(from, current->GetNodeID());
        for(const auto& earlier : steps)
        {
            if(earlier != step) continue;
            DebugManager::ForcePrint("VisualRoom:FollowIDTrail - Error, the auto-transitions entered from %u into %u "
                                     "come back to node %u coming from %u; the walk ends there.\n",
                                     static_cast<unsigned>(origin), static_cast<unsigned>(entry),
                                     static_cast<unsigned>(step.second), static_cast<unsigned>(step.first));
            return current->GetNodeID();
        }
        steps.push_back(step);
        // Moved on before current is, because the next transition is chosen by the node just left.
        from = current->GetNodeID();
        current = nodes->GetNode(transition->mToID);
    }
    return current ? current->GetNodeID() : 0;
}

uint32_t VisualRoom::FollowIDTrail(uint32_t from, uint32_t entry, const VisualLevel* level)
{
    return level ? FollowIDTrail(from, entry, level->GetZoneEditor()) : 0;
}

// The reverse question to FollowIDTrail: which neighbour to enter so as to end up at target. It
// returns that first id, not the target: with the trail from 1 through 2 to 3, asking from 1 for 3
// gives 2. The first matching facing wins, and 0 means none leads there.
uint32_t VisualRoom::FindFirstID(uint32_t from, uint32_t target, const ZoneEditor* nodes)
{
    if(!from || !target || !nodes) return 0;
    ZoneNode* node = nodes->GetNode(from);
    if(!node) return 0;
    for(int i = 0; i < node->GetFacingsTotal(); i++)
    {
        const uint32_t connection = node->GetFacing(i)->mConnection;
        if(FollowIDTrail(from, connection, nodes) == target) return connection;
    }
    return 0;
}

uint32_t VisualRoom::FindFirstID(uint32_t from, uint32_t target, const VisualLevel* level)
{
    return level ? FindFirstID(from, target, level->GetZoneEditor()) : 0;
}

// ---- The room graph ----------------------------------------------------------------------------
void VisualRoom::BuildConnectivity(int count, BrackenholdRoom** rooms)
{
    // Cleared first, so a second call cannot keep pointers from an earlier set of rooms.
    for(auto& connection : rConnections) connection = nullptr;
    if(count < 1 || !rooms) return;
    for(int slot = 0; slot < kDirTotal; slot++)
    {
        if(!mNodeConnections[slot]) continue;
        for(int i = 0; i < count; i++)
        {
            BrackenholdRoom* room = rooms[i];
            // The room itself is skipped, so a trail that comes back to its own node makes no
            // link.
            if(!room || room == this || !room->IsOfType(kTypeVisualRoom)) continue;
            auto* other = dynamic_cast<VisualRoom*>(room);
            if(!other || other->GetAssociatedNodeID() != mNodeConnections[slot]) continue;
            rConnections[slot] = other;
            DebugManager::Print(" Room %s connects to %s\n", GetName(), other->GetName());
            // The first room in the list standing on that node is taken.
            break;
        }
    }
}

// Searches only the targets listed in this room's mPaths, so a room without an entry there is not
// found even if it stands on the node.
VisualRoom* VisualRoom::RoomForNode(uint32_t id)
{
    if(!id) return nullptr;
    for(PathInstructions& entry : mPaths)
    {
        BrackenholdRoom* room = entry.rTarget;
        if(!room || !room->IsOfType(kTypeVisualRoom)) continue;
        auto* visual = dynamic_cast<VisualRoom*>(room);
        if(visual && visual->GetAssociatedNodeID() == id) return visual;
    }
    return nullptr;
}

bool VisualRoom::IsPathable(BrackenholdRoom* room)
{
    return room && room->IsOfType(kTypeVisualRoom) && dynamic_cast<VisualRoom*>(room) && GetNodeSource();
}

// Takes one exit of another room, but looks up where it ends in this room's own mPaths. A slot out
// of range, a room of another type or a trail without an end gives null.
BrackenholdRoom* VisualRoom::PathStep(BrackenholdRoom* from, int slot)
{
    auto* room = dynamic_cast<VisualRoom*>(from);
    ZoneEditor* nodes = GetNodeSource();
    if(!room || !nodes || slot < 0 || slot >= kDirTotal) return nullptr;
    const uint32_t end = FollowIDTrail(room->mAssociatedNodeID, room->mNodeConnections[slot], nodes);
    return end ? RoomForNode(end) : nullptr;
}

const char* VisualRoom::ExitWord(const ZoneNode* from, const ZoneNode* to)
{
    // The order is fixed by DirectionWord: lower, higher, north, west, south, east.
    static const char* const xWords[6] = {"down", "up", "north", "west", "south", "east"};
    return DirectionWord(from, to, xWords);
}

// The first node is where the watcher stands, so someone arriving from a node 40 units higher
// comes from "above".
const char* VisualRoom::EntryWord(const ZoneNode* at, const ZoneNode* from)
{
    static const char* const xWords[6] = {"below", "above", "the north", "the west", "the south", "the east"};
    return DirectionWord(at, from, xWords);
}

// Expects the actor to have moved already, since its current room is read as the destination.
// Prints only when the player is in the room being left.
void VisualRoom::RespondToActorExit(Actor* actor)
{
    ZoneEditor* nodes = GetNodeSource();
    if(!actor || !nodes) return;
    Actor* player = PlayerActor();
    if(!player || player->GetCurrentRoom() != this) return;
    BrackenholdRoom* destination = actor->GetCurrentRoom();
    if(!destination || !destination->IsOfType(kTypeVisualRoom)) return;
    auto* other = dynamic_cast<VisualRoom*>(destination);
    const ZoneNode* here = nodes->GetNode(mAssociatedNodeID);
    const ZoneNode* there = other ? nodes->GetNode(other->mAssociatedNodeID) : nullptr;
    if(!here || !there) return;
    const char* word = ExitWord(here, there);

    if(actor->IsFleeing())
    {
        const char* from = nullptr;
        for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
        {
            auto* candidate = static_cast<Actor*>(e);
            if(candidate != actor && actor->IsHostileTo(candidate))
            {
                from = candidate->GetName();
                // A walk broken off early has to take its own iterator off the list; the loops
                // that run to the end do not.
                mActors->PopIterator();
                break;
            }
        }
        actor->PrintByCode(11, false, actor->GetName(), from, word);
        return;
    }
    actor->PrintByCode(9, false, actor->GetName(), "Name2", word);
}

// The actor already stands here, so the room it left has to be passed in. The player's own arrival
// passes the check too, and then the room's occupants are listed after the message.
void VisualRoom::RespondToActorEntry(Actor* actor, BrackenholdRoom* previous)
{
    ZoneEditor* nodes = GetNodeSource();
    if(!actor || !previous || !nodes || !previous->IsOfType(kTypeVisualRoom)) return;
    auto* other = dynamic_cast<VisualRoom*>(previous);
    Actor* player = PlayerActor();
    if(!other || !player || player->GetCurrentRoom() != this) return;
    const ZoneNode* here = nodes->GetNode(mAssociatedNodeID);
    const ZoneNode* there = nodes->GetNode(other->mAssociatedNodeID);
    if(!here || !there) return;
    const bool printed =
        actor->PrintByCode(actor->IsFleeing() ? 12 : 10, true, actor->GetName(), GetName(), EntryWord(here, there));
    if(printed && actor == player) Actor::PrintEntitiesInRoom(mActors);
}

// ---- The radar ---------------------------------------------------------------------------------
void VisualRoom::Render()
{
    // Each shift, turn and scale below is undone in reverse order, so the next room starts from
    // the same matrix.
    const float s = xDistanceScale;
    const float x = mGridX * s, y = mGridY * s;
    gfx::Translate(x, y, 0.0f);
    gfx::Translate(0.5f, 0.5f, 0.0f);

    // The tiny z shifts keep the lines, the body and the symbols at three separate depths.
    gfx::Translate(0.0f, 0.0f, -6e-6f);
    RenderConnections();
    gfx::Translate(0.0f, 0.0f, 6e-6f);
    gfx::Translate(0.0f, 0.0f, -5e-6f);
    RenderBody();
    gfx::Translate(0.0f, 0.0f, 5e-6f);

    // The camera stays null when the radar does not turn with the player, which skips both
    // rotations. Only the symbols are turned, about the room's centre.
    AmberCamera3D* camera = VisualLevel::xRadarRotatesWithPlayer ? CameraManager::FetchActiveCamera3D() : nullptr;
    float rx = 0.0f, ry = 0.0f, rz = 0.0f;
    if(camera) camera->Get3DRotation(rx, ry, rz);
    if(camera) gfx::Rotate(rz, 0.0f, 0.0f, -1.0f);
    RenderEntities();
    if(camera) gfx::Rotate(-rz, 0.0f, 0.0f, -1.0f);

    gfx::Translate(-0.5f, -0.5f, 0.0f);
    gfx::Translate(-x, -y, 0.0f);
}

void VisualRoom::RenderConnections()
{
    const float s = xDistanceScale;
    gfx::SetTexturing(false);
    gfx::SetColour(0.749f, 0.749f, 0.749f, 1.0f);
    gfx::Begin(gfx::Primitive::Lines);
    for(BrackenholdRoom* other : rConnections)
    {
        if(!other) continue;
        const float dx = static_cast<float>(other->GetWorldX()) - mGridX;
        const float dy = static_cast<float>(other->GetWorldY()) - mGridY;
        const float angle = std::atan2(dy, dx);
        // Each room draws its half of the line plus 2 units, so where both rooms link to each
        // other the halves overlap in the middle: rooms 100 grid units apart at scale 0.2 are 20
        // apart on the radar, and each line is 12 long.
        const float length = std::sqrt(dx * dx + dy * dy) * 0.5f * s + 2.0f;
        gfx::Vertex(0.0f, 0.0f);
        gfx::Vertex(std::cos(angle) * length, std::sin(angle) * length);
    }
    gfx::End();
    // Lines are drawn without a texture; left off, it would spoil the textured drawing that
    // follows.
    gfx::SetTexturing(true);
    QuillmossColor::ClearMixer();
}

// A room counts as seen when the player is in it or next to it. The highlight shows only on a seen
// room without a darkness cloud.
void VisualRoom::RenderBody()
{
    const bool seen = IsPlayerPresent() || IsPlayerAdjacent();
    QuillmossColor outer(0.376f, 0.376f, 0.376f, 1.0f), inner(0.75f, 0.75f, 0.75f, 1.0f);
    if(seen && !HasDarknessCloud())
    {
        outer = mRadarHighlight ? QuillmossColor(0.502f, 0.251f, 0.251f, 1.0f)
                                : QuillmossColor(0.502f, 0.502f, 0.502f, 1.0f);
        inner = QuillmossColor::cxWhite;
    }
    else if(seen)
    {
        const float p = GetLightingFactor(); // the slow pulse under a cloud of darkness
        outer = QuillmossColor(p * 0.502f, p * 0.502f, p * 0.502f, 1.0f);
        inner = QuillmossColor(p, p, p, 1.0f);
    }
    AmberBitmap::DrawRectFill(-10.0f, -10.0f, 10.0f, 10.0f, outer);
    // Drawn over the larger square, leaving a frame 2 units wide in the outer colour.
    AmberBitmap::DrawRectFill(-8.0f, -8.0f, 8.0f, 8.0f, inner);
    QuillmossColor::ClearMixer();
}

void VisualRoom::RenderSpecialIcons()
{
    const float scale = 0.45f;
    gfx::Scale(scale, scale, 1.0f);
    if(GetContainersTotal() > 0) RenderChestSymbol(-26.0f, -26.0f);
    if(IsOneItemPresent()) RenderItemSymbol(-18.0f, -26.0f);
    if(IsOneWeaponPresent()) RenderWeaponSymbol(-10.0f, -26.0f);
    // These five share one spot, so when several tags are present the symbol drawn last lies on
    // top.
    if(IsActorWithTagPresent(2)) RenderTubeSymbol(25.0f, 27.0f);
    if(IsActorWithTagPresent(3)) RenderMirrorSymbol(25.0f, 27.0f);
    if(IsActorWithTagPresent(4)) RenderNestSymbol(25.0f, 27.0f);
    if(IsActorWithTagPresent(6)) RenderCoffinSymbol(25.0f, 27.0f);
    if(IsActorWithTagPresent(5)) RenderGlyphSymbol(25.0f, 27.0f);
    gfx::Scale(1.0f / scale, 1.0f / scale, 1.0f);
}

bool VisualRoom::ShowsOnRadar(Actor* actor, Actor* player, bool nearPlayer, bool alwaysShow)
{
    // Being obscured hides even the player's own symbol. Otherwise the player passes always, and
    // others need render flag 0 or 1 plus either a nearby player or the option.
    if(!actor || actor->IsObscured()) return false;
    const bool figure = actor->GetRenderFlag() == 0 || actor->GetRenderFlag() == 1;
    return (alwaysShow && figure) || actor == player || (nearPlayer && figure);
}

// Uses the same test as the drawing loop, because this count picks the layout that loop fills.
int VisualRoom::CountRadarSymbols()
{
    const bool alwaysShow = IsOptionOn("Always Show Radar Indicators");
    const bool nearPlayer = IsPlayerPresent() || IsPlayerAdjacent();
    Actor* player = PlayerActor();
    int count = 0;
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
        if(ShowsOnRadar(static_cast<Actor*>(e), player, nearPlayer, alwaysShow)) count++;
    return count;
}

void VisualRoom::RenderEntities()
{
    SetupRenderingPositions();
    const bool alwaysShow = IsOptionOn("Always Show Radar Indicators");
    const bool itemsSeen = IsOptionOn("No Fog of War for Items");
    const bool nearPlayer = IsPlayerPresent() || IsPlayerAdjacent();
    // Comes before the early return below, so a room without figures still shows its icons.
    if(nearPlayer || alwaysShow || itemsSeen) RenderSpecialIcons();

    const int count = CountRadarSymbols();
    if(count < 1) return;
    // Row n of the table serves n + 1 symbols: 3 figures use row 2, and 6 or more share row 5.
    const int row = count - 1 < 5 ? count - 1 : 5;
    Actor* player = PlayerActor();
    const float scale = 0.45f;
    int drawn = 0;
    for(void* e = mActors->PushIterator(); e; e = mActors->AutoIterate())
    {
        auto* actor = static_cast<Actor*>(e);
        if(!ShowsOnRadar(actor, player, nearPlayer, alwaysShow)) continue;
        const int type = actor->GetRenderFlag();
        if(type != 0 && type != 1) continue;
        const DicePackage& at = xDicePackages[row][drawn];
        actor->GetLocalColor().SetAsMixer();
        // Scaling comes before the shift, so the table's positions shrink too: an x of 10 moves
        // the symbol 4.5 units.
        gfx::Scale(scale, scale, 1.0f);
        gfx::Translate(at.mX, at.mY, 0.0f);
        if(type == 0) RenderHumanSymbol(0.0f, 0.0f);
        else RenderMonsterSymbol(0.0f, 0.0f);
        gfx::Translate(-at.mX, -at.mY, 0.0f);
        gfx::Scale(1.0f / scale, 1.0f / scale, 1.0f);
        // Stops once the row's places are used up, after the sixth symbol in row 5, so the index
        // never runs past them.
        if(++drawn > row)
        {
            mActors->PopIterator();
            break;
        }
    }
    QuillmossColor::ClearMixer();
}
