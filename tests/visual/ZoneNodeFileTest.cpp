// Zone nodes and their file: facings and transitions as the node keeps them,
// the file written and read back, files that lie about their size or end
// early, nodes the file cannot hold, and where a script may have it written.
#include "TestSupport.h"

#include "Classes/World/ZoneEditor/ZoneEditor.h"
#include "Classes/World/ZoneEditor/ZoneNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using quilltest::ScratchDir;
using quilltest::StderrCapture;

namespace
{
// ---- Building files byte by byte ---------------------------------------------------------------
struct Bytes
{
    // Bytes land here in call order, so a chain of calls reads like the file layout it builds.
    std::string mData;
    // The number's memory is copied as it stands, so the file gets the byte order of the machine
    // running the test.
    Bytes& I32(int32_t v) { return Raw(&v, 4); }
    Bytes& U32(uint32_t v) { return Raw(&v, 4); }
    Bytes& F32(float v) { return Raw(&v, 4); }
    Bytes& U8(uint8_t v) { return Raw(&v, 1); }
    // Writes the letters alone, with no length and no terminator; a name needs its length byte
    // from U8 first.
    Bytes& Text(const std::string& t) { return Raw(t.data(), t.size()); }
    // The other appenders end up here. Returning the object itself lets the calls be chained, even
    // on a temporary.
    Bytes& Raw(const void* p, size_t n)
    {
        // The explicit length keeps zero bytes, which fill much of these files.
        mData.append(static_cast<const char*>(p), n);
        return *this;
    }
    // A record with a name, an id, a position and no facings or transitions.
    Bytes& Node(const std::string& name, uint32_t id, float x = 0, float y = 0, float z = 0)
    {
        // The length is a single byte, so a name may have at most 255 letters here. A record for
        // "Hall" takes 1 + 4 + 4 + 12 + 2 = 23 bytes, the last two being the zero counts of
        // facings and transitions.
        return U8(static_cast<uint8_t>(name.size())).Text(name).U32(id).F32(x).F32(y).F32(z).U8(0).U8(0);
    }
};

// ---- Node sets as a test describes them --------------------------------------------------------
struct FacingPlan
{
    float mX, mY, mZ;
    // The id of the node this facing leads to, not a slot.
    uint32_t mTo;
};
struct TransitionPlan
{
    uint32_t mFrom, mTo;
    // Copied into mIsTeleport as a whole byte; any value but 0 counts as a teleport.
    uint8_t mFlag;
};
struct NodePlan
{
    std::string mName;
    uint32_t mID;
    float mX, mY, mZ;
    std::vector<FacingPlan> mFacings;
    std::vector<TransitionPlan> mTransitions;
};

// Facings go in before transitions because AddAutoTransition refuses a destination that no facing
// leads to. A plan that breaks this rule fails the test here, with the node's name printed. The
// node is created with new, and Fill passes it straight on to the editor.
ZoneNode* MakeNode(const NodePlan& plan)
{
    auto* node = new ZoneNode();
    node->SetName(plan.mName.c_str());
    node->SetUniqueID(plan.mID);
    node->SetPosition(plan.mX, plan.mY, plan.mZ);
    for(const FacingPlan& f : plan.mFacings)
    {
        node->AddFacing(f.mX, f.mY, f.mZ);
        // A new facing goes to the end, so the last slot is the one just added.
        node->SetFacingConnection(node->GetFacingsTotal() - 1, f.mTo);
    }
    for(const TransitionPlan& t : plan.mTransitions)
    {
        EXPECT_TRUE(node->AddAutoTransition(t.mFrom, t.mTo)) << plan.mName;
        // AddAutoTransition takes only the two ids, so the flag is set afterwards on the entry it
        // has just appended.
        node->GetAutoTransition(node->GetAutoTransitionsTotal() - 1)->mIsTeleport = t.mFlag;
    }
    return node;
}

// Appending in order puts plans[i] in slot i, and the tests look nodes up by slot on that basis.
void Fill(ZoneEditor& editor, const std::vector<NodePlan>& plans)
{
    for(const NodePlan& plan : plans) editor.AppendNode(MakeNode(plan));
}

// Every node as text; positions only when asked for.
std::string Describe(const ZoneEditor& editor, bool positions = true)
{
    std::string out;
    char line[256];
    for(int i = 0; i < editor.GetNodesTotal(); i++)
    {
        ZoneNode* n = editor.GetNodeBySlot(i);
        snprintf(line, sizeof(line), "#%u(%g,%g,%g)", n->GetNodeID(), n->GetX(), n->GetY(), n->GetZ());
        // The name bypasses the fixed buffer: it can be 255 letters long, which together with the
        // id and position would not fit in 256 bytes.
        out += std::string(n->GetName()) + (positions ? line : "");
        for(int f = 0; f < n->GetFacingsTotal(); f++)
        {
            const NodeFacing* facing = n->GetFacing(f);
            snprintf(line, sizeof(line), " F[%g %g %g>%u]", facing->mRotationX, facing->mRotationY, facing->mRotationZ,
                     facing->mConnection);
            out += line;
        }
        for(int t = 0; t < n->GetAutoTransitionsTotal(); t++)
        {
            const NodeAutoTransition* tr = n->GetAutoTransition(t);
            // Flags 1 and 2 both print as " tp", so a test that cares about the exact byte has to
            // compare it directly.
            snprintf(line, sizeof(line), " T[%u>%u%s]", tr->mFromID, tr->mToID, tr->mIsTeleport ? " tp" : "");
            out += line;
        }
        out += "\n";
    }
    return out;
}

class ZoneFile : public ::testing::Test
{
protected:
    // Entering the scratch folder makes a relative name mean the same file to the editor and to
    // mDir. gtest builds a new fixture for each test, so no files carry over from one to the next.
    void SetUp() override { mDir.Enter(); }

    // Loads bytes written to a file in the game's folder.
    void LoadBytes(ZoneEditor& editor, const std::string& bytes)
    {
        // The name is fixed, and the expected error lines quote it as nodes.dat.
        mDir.Write("nodes.dat", bytes);
        editor.LoadFromFile("nodes.dat");
    }

    // Declared before the editor, so it is destroyed after it and the folder outlives the editor.
    ScratchDir mDir;
    ZoneEditor mEditor;
};

// ---- The node itself ---------------------------------------------------------------------------
TEST(ZoneNodeFacings, HeadingsNormaliseAndNearestFacingPrefersTheEarlierOnTies)
{
    ZoneNode node;
    EXPECT_STREQ(node.GetName(), "New Node");
    EXPECT_EQ(node.GetNodeID(), 0u);
    node.AddFacing(0, 0, 350);
    node.AddFacing(0, 0, 20);
    node.AddFacing(5, 6, -90); // 270
    node.AddFacing(0, 0, 720); // 0
    EXPECT_FLOAT_EQ(node.GetFacing(2)->mRotationZ, 270.0f);
    EXPECT_FLOAT_EQ(node.GetFacing(3)->mRotationZ, 0.0f);
    EXPECT_EQ(node.GetFacing(4), nullptr);
    EXPECT_EQ(node.GetSlotOfFacing(node.GetFacing(1)), 1);
    // Its rotations are 0, 0, 0, the same as those in slot 3, yet the answer is -1: equal angles
    // are not enough, the pointer itself must belong to the node.
    NodeFacing stray{};
    EXPECT_EQ(node.GetSlotOfFacing(&stray), -1);

    struct Case
    {
        float mAngle;
        int mNearest;
        int mExact; // -1: none within one degree
    };
    // Distances are measured round the circle. For 5 they are 15 to 350, 95 to 270, 15 to 20 and 5
    // to 0, so slot 3 wins, but 5 is too far for an exact match. 19.5 is half a degree from 20 and
    // passes both lookups.
    const Case cases[] = {
        {5, 3, -1},                                // 0 is 5 away, nearer than 350 and 20
        {-10, 0, 0},                               // -10 is 350
        {19.5f, 1, 1}, {265, 2, -1}, {180, 2, -1}, // 90 from 270, 160 from 20
    };
    for(const Case& c : cases)
    {
        // Turning the result back into a slot lets one number stand for either a facing or no
        // match, and makes a failure readable.
        EXPECT_EQ(node.GetSlotOfFacing(node.GetNearestFacingByAngle(c.mAngle)), c.mNearest) << c.mAngle;
        EXPECT_EQ(node.GetSlotOfFacing(node.GetFacingByAngle(c.mAngle)), c.mExact) << c.mAngle;
    }

    // 350 and 20 are both 15 from 5: the earlier wins.
    ZoneNode tie;
    tie.AddFacing(0, 0, 350);
    tie.AddFacing(0, 0, 20);
    EXPECT_EQ(tie.GetNearestFacingByAngle(5), tie.GetFacing(0));
    ZoneNode none;
    EXPECT_EQ(none.GetNearestFacingByAngle(5), nullptr);
}

// A transition says where a traveller coming from one node goes next, so its destination has to be
// the connection of one of the node's facings. The test adds facings to 7 and 9, then checks that
// transitions are accepted, found, toggled and removed under that rule.
TEST(ZoneNodeTransitions, TransitionsFollowTheFacingsThatLeadThere)
{
    ZoneNode node;
    node.AddFacing(0, 0, 0);
    node.SetFacingConnection(0, 7);
    node.AddFacing(0, 0, 90);
    node.SetFacingConnection(0 + 1, 9);
    node.SetFacingConnection(5, 4); // a bad slot does nothing

    EXPECT_FALSE(node.AddAutoTransition(3, 8)) << "no facing leads to 8";
    // A facing does lead to 7, so it is the source id 0 that is refused here; the next line tries
    // 0 as the destination.
    EXPECT_FALSE(node.AddAutoTransition(0, 7));
    EXPECT_FALSE(node.AddAutoTransition(3, 0));
    EXPECT_EQ(node.GetAutoTransitionsTotal(), 0);
    // The slots now hold 3 to 7, 4 to 9 and 5 to 7. Two share the destination 7 so that removing
    // one facing has to take out entries on both sides of a survivor.
    EXPECT_TRUE(node.AddAutoTransition(3, 7));
    EXPECT_TRUE(node.AddAutoTransition(4, 9));
    EXPECT_TRUE(node.AddAutoTransition(5, 7));
    EXPECT_EQ(node.GetAutoTransitionFrom(4)->mToID, 9u);
    EXPECT_EQ(node.GetAutoTransitionFrom(0), nullptr);

    // Flags 1, 0, 1: the toggle inverts the first and gives every one that value.
    node.GetAutoTransition(0)->mIsTeleport = 1;
    node.GetAutoTransition(2)->mIsTeleport = 1;
    // Inverting each flag by itself would give 0, 1, 0 instead of three zeros.
    node.ToggleTeleportCase();
    for(int i = 0; i < 3; i++) EXPECT_EQ(node.GetAutoTransition(i)->mIsTeleport, 0) << i;
    node.ToggleTeleportCase();
    for(int i = 0; i < 3; i++) EXPECT_EQ(node.GetAutoTransition(i)->mIsTeleport, 1) << i;

    // Removing the facing to 7 takes both transitions to 7 with it.
    node.RemoveFacing(0);
    // The totals are asserted because the lines below read slot 0. The transition to 9 has moved
    // there from slot 1.
    ASSERT_EQ(node.GetFacingsTotal(), 1);
    ASSERT_EQ(node.GetAutoTransitionsTotal(), 1);
    EXPECT_EQ(node.GetAutoTransition(0)->mToID, 9u);
    node.RemoveFacing(3);
    EXPECT_EQ(node.GetFacingsTotal(), 1);

    // Writing the field directly gets past the check in AddAutoTransition, which leaves an entry
    // that only the clean-up call can catch.
    node.GetAutoTransition(0)->mFromID = 0;
    node.RemoveIllegalAutoTransitions();
    EXPECT_EQ(node.GetAutoTransitionsTotal(), 0);
}

TEST(ZoneEditorNodes, NodesAreFoundByIdNameAndNearness)
{
    ZoneEditor editor;
    EXPECT_EQ(editor.GetNodeNearestTo(0, 0), nullptr);
    // Yard's z of 99 is there to show that height is ignored: with it counted, the point 9,10
    // would be nearer to Hall. The two halls differ only in case, for the name lookup.
    Fill(editor, {{"Hall", 4, 0, 0, 0, {}, {}},
                  {"Yard", 7, 10, 0, 99, {}, {}},
                  {"Well", 9, -10, 0, 0, {}, {}},
                  {"hall", 12, 0, 50, 0, {}, {}}});
    // The suffix makes the literal an unsigned id; a plain 0 could convert to the name overload's
    // pointer just as well.
    EXPECT_EQ(editor.GetNode(0u), nullptr);
    EXPECT_EQ(editor.GetNode(9u), editor.GetNodeBySlot(2));
    EXPECT_EQ(editor.GetNode(5u), nullptr);
    EXPECT_EQ(editor.GetNode("HALL"), editor.GetNodeBySlot(0)) << "names match without case, the first wins";
    EXPECT_EQ(editor.GetNode(static_cast<const char*>(nullptr)), nullptr);
    struct Case
    {
        float mX, mY;
        const char* mNearest;
    };
    // From 9,10 the distance to Yard is about 10.05 and to Hall about 13.45. From -5,0 Hall and
    // Well are both 5 away and the earlier slot wins; one step further, at -6,0, Well is 4 away
    // and Hall 6.
    const Case cases[] = {
        {0, 0, "Hall"},  {9, 10, "Yard"},
        {0, 26, "hall"}, {5, 0, "Hall"}, // as near to Hall as to Yard: the earlier wins; z plays no part
        {-5, 0, "Hall"}, {-6, 0, "Well"},
    };
    for(const Case& c : cases)
        EXPECT_STREQ(editor.GetNodeNearestTo(c.mX, c.mY)->GetName(), c.mNearest) << c.mX << "," << c.mY;
    // An active node is set first so that clearing has a pointer to drop; left alone, it would
    // refer to a node no longer in the list.
    editor.SetActiveNode(editor.GetNodeBySlot(1));
    editor.ClearNodes();
    EXPECT_EQ(editor.GetNodesTotal(), 0);
    EXPECT_EQ(editor.GetActiveNode(), nullptr);
}

// ---- Round trips -------------------------------------------------------------------------------
TEST_F(ZoneFile, WrittenNodesReadBackTheSameInTheSameOrder)
{
    struct Case
    {
        const char* mName;
        std::vector<NodePlan> mNodes;
    };
    // The last case fills all three one-byte counts to 255. Its file has 8 bytes of header, 274
    // for the name and fixed fields, 255 × 16 for facings and 255 × 12 for transitions, 7422 in
    // all.
    const std::vector<Case> cases = {
        {"no nodes", {}},
        {"one bare node", {{"Hall", 1, 10.5f, -20.25f, 3, {}, {}}}},
        {"facings and transitions",
         {{"Gate", 1, 0, 0, 0, {{0, 0, 0, 2}, {-10, 0, 90, 0}}, {}},
          {"Corridor", 2, 128, 0, 8, {{0, 0, 180, 1}, {0, 0, 0, 3}}, {{1, 3, 0}, {3, 1, 0}}},
          {"Yard", 3, 256, 64, -16, {{0, 0, 270.5f, 2}}, {}}}},
        {"teleports keep their placed position",
         {{"Pad", 4, -20.5f, 47, 3, {{0, 0, 0, 5}}, {{6, 5, 1}}},
          {"Far Pad", 5, 1000.75f, -33, 0, {{0, 0, 0, 4}}, {{4, 4, 1}, {6, 4, 0}}},
          {"Side", 6, 0, 0, 0, {{0, 0, 0, 4}}, {}}}},
        {"a long name and many facings",
         {{std::string(255, 'n'), 9, 1, 2, 3, std::vector<FacingPlan>(255, FacingPlan{1, 2, 3, 9}),
           std::vector<TransitionPlan>(255, TransitionPlan{1, 9, 0})}}},
    };
    for(const Case& c : cases)
    {
        ZoneEditor first;
        Fill(first, c.mNodes);
        ASSERT_TRUE(first.SaveToFile("nodes.dat")) << c.mName;
        // Kept in memory as the reference for the second save.
        const std::string written = mDir.Read("nodes.dat");

        ZoneEditor second;
        second.LoadFromFile("nodes.dat");
        EXPECT_TRUE(second.IsRepositionRequested()) << c.mName;
        ASSERT_EQ(second.GetNodesTotal(), static_cast<int>(c.mNodes.size())) << c.mName;

        // Saved again, the file is the same byte for byte: nothing moved.
        ASSERT_TRUE(second.SaveToFile("again.dat")) << c.mName;
        EXPECT_EQ(mDir.Read("again.dat"), written) << c.mName;

        // Every node reads as written, except that teleport nodes stand on the
        // 16-unit grid while the level plays.
        for(size_t i = 0; i < c.mNodes.size(); i++)
        {
            const NodePlan& plan = c.mNodes[i];
            ZoneNode* node = second.GetNodeBySlot(static_cast<int>(i));
            bool teleport = false;
            // A single flagged transition is enough to put the whole node on the grid.
            for(const TransitionPlan& t : plan.mTransitions) teleport |= t.mFlag != 0;
            EXPECT_EQ(node->GetName(), plan.mName) << c.mName;
            EXPECT_EQ(node->GetNodeID(), plan.mID) << c.mName;
            // fmod keeps the sign of its first argument, so the grid position is cut towards zero:
            // -20.5 - (-4.5) = -16, and 1000.75 - 8.75 = 992. Rounding down would put -20.5 at
            // -32.
            EXPECT_FLOAT_EQ(node->GetX(), teleport ? plan.mX - std::fmod(plan.mX, 16.0f) : plan.mX) << c.mName;
            EXPECT_FLOAT_EQ(node->GetY(), teleport ? plan.mY - std::fmod(plan.mY, 16.0f) : plan.mY) << c.mName;
            EXPECT_FLOAT_EQ(node->GetZ(), plan.mZ) << c.mName;
        }
        // Positions are left out because the loaded teleport nodes stand on the grid, while the
        // plans give the placed position.
        EXPECT_EQ(Describe(second, false), Describe(first, false)) << c.mName;
    }
}

TEST_F(ZoneFile, TeleportNodesStandOnTheGridAndFacingsAndReservedBytesSurvive)
{
    // Distinct values other than zero, so a reader or writer that clears or reorders these bytes
    // shows up.
    const uint8_t reserved[3] = {0xAB, 0xCD, 0xEF};
    // The negative first rotation must come back as it is: only the byte comparison below would
    // notice if it were turned into 347.5.
    NodeFacing facing{-12.5f, 3, 359.5f, 2};
    NodeAutoTransition transition{};
    // 2 rather than 1, to show that the byte is kept and not reduced to a yes or no.
    transition.mIsTeleport = 2;
    memcpy(transition.mReserved, reserved, 3);
    transition.mFromID = 3;
    transition.mToID = 2;
    Bytes file;
    // Plain has the same coordinates as Pad but no teleport, so any difference between them after
    // loading comes from the transition alone.
    file.I32(10).I32(2).Node("Plain", 2, -20.5f, 47, 3);
    // The structs go in as raw memory, which works only while they match the file's records: three
    // floats and an id make 16 bytes; a flag, three reserved bytes and two ids make 12.
    file.U8(3).Text("Pad").U32(1).F32(-20.5f).F32(47).F32(3).U8(1).Raw(&facing, 16).U8(1).Raw(&transition, 12);
    LoadBytes(mEditor, file.mData);

    ASSERT_EQ(mEditor.GetNodesTotal(), 2);
    ZoneNode* plain = mEditor.GetNode("plain");
    ZoneNode* pad = mEditor.GetNode(1u);
    ASSERT_TRUE(plain && pad);
    EXPECT_FLOAT_EQ(plain->GetX(), -20.5f);
    EXPECT_FLOAT_EQ(plain->GetY(), 47.0f);
    EXPECT_FLOAT_EQ(pad->GetX(), -16.0f);
    EXPECT_FLOAT_EQ(pad->GetY(), 32.0f);
    EXPECT_FLOAT_EQ(pad->GetZ(), 3.0f);
    EXPECT_EQ(memcmp(pad->GetFacing(0), &facing, 16), 0);
    EXPECT_EQ(memcmp(pad->GetAutoTransition(0), &transition, 12), 0);

    ASSERT_TRUE(mEditor.SaveToFile("copy.dat"));
    // Pad stands at -16,32 now, yet the file must still say -20.5,47. The node therefore has to
    // remember its placed position apart from the one in play; otherwise each load and save would
    // shift it.
    EXPECT_EQ(mDir.Read("copy.dat"), file.mData);

    // Moving the node moves what the file keeps too.
    pad->SetPosition(5, 6, 7);
    ASSERT_TRUE(mEditor.SaveToFile("moved.dat"));
    ZoneEditor moved;
    moved.LoadFromFile("moved.dat");
    // The stored 5 is cut to 0 on loading. A stale -20.5 in the file would have given -16.
    EXPECT_FLOAT_EQ(moved.GetNode(1u)->GetX(), 0.0f);
    ASSERT_TRUE(moved.SaveToFile("moved2.dat"));
    // Saving from the grid position would write 0,0 here instead of 5,6.
    EXPECT_EQ(mDir.Read("moved2.dat"), mDir.Read("moved.dat"));
}

// ---- Files the reader must not trust ----------------------------------------------------------
TEST_F(ZoneFile, DamagedFilesGiveAnErrorLineAndNoNodes)
{
    // 8 bytes of header and two records of 23 make 54 bytes, the base for the cuts below.
    const std::string good = Bytes().I32(10).I32(2).Node("Hall", 1).Node("Yard", 2).mData;
    struct Case
    {
        const char* mName;
        std::string mBytes;
        const char* mPrinted; // a part of the error line
    };
    // Dropping 20 of the 54 bytes leaves 34: header, Hall, then Yard's length byte and two of its
    // letters. The second cut keeps 23 bytes, ending 6 into the 12 of the position. The oversized
    // counts ask for more than is there: 200 facings need 3200 bytes where 64 follow, and 3
    // transitions need 36 where 20 follow.
    const std::vector<Case> cases = {
        {"cut inside the second name", good.substr(0, good.size() - 20), "ZoneNode 1 runs past the end of nodes.dat"},
        {"cut inside the first position", good.substr(0, 8 + 1 + 4 + 4 + 6), "ZoneNode 0 runs past the end"},
        {"cut before the last count", good.substr(0, good.size() - 1), "ZoneNode 1 runs past the end"},
        {"more nodes than bytes", Bytes().I32(10).I32(2000000000).Node("Hall", 1).mData, "claims 2000000000 nodes"},
        {"more nodes than records", Bytes().I32(10).I32(5).Node("Hall", 1).Node("Yard", 2).mData,
         "ZoneNode 2 runs past the end"},
        {"a negative count", Bytes().I32(10).I32(-1).Node("Hall", 1).mData, "claims -1 nodes"},
        {"no count at all", Bytes().I32(10).mData, "claims 0 nodes"},
        {"facings past the end",
         Bytes()
             .I32(10)
             .I32(1)
             .U8(4)
             .Text("Hall")
             .U32(1)
             .F32(0)
             .F32(0)
             .F32(0)
             .U8(200)
             .Raw(std::string(64, 'x').data(), 64)
             .mData,
         "ZoneNode 0 runs past the end"},
        {"transitions past the end",
         Bytes()
             .I32(10)
             .I32(1)
             .U8(4)
             .Text("Hall")
             .U32(1)
             .F32(0)
             .F32(0)
             .F32(0)
             .U8(0)
             .U8(3)
             .Raw(std::string(20, 'x').data(), 20)
             .mData,
         "ZoneNode 0 runs past the end"},
        {"a name longer than the file", Bytes().I32(10).I32(1).U8(250).Text(std::string(30, 'a')).mData,
         "ZoneNode 0 runs past the end"},
    };
    for(const Case& c : cases)
    {
        ZoneEditor editor;
        // An old, active node is in place first, so the checks below show that a damaged file also
        // removes what was loaded before.
        Fill(editor, {{"Old", 9, 0, 0, 0, {}, {}}});
        editor.SetActiveNode(editor.GetNodeBySlot(0));
        StderrCapture capture;
        LoadBytes(editor, c.mBytes);
        const std::string printed = capture.Take();
        EXPECT_NE(printed.find(c.mPrinted), std::string::npos) << c.mName << ": " << printed;
        EXPECT_NE(printed.find("Error"), std::string::npos) << c.mName;
        // Zero even where Hall could be read in full: a file that ends early gives no partial set.
        EXPECT_EQ(editor.GetNodesTotal(), 0) << c.mName;
        EXPECT_EQ(editor.GetActiveNode(), nullptr) << c.mName;
        EXPECT_TRUE(editor.IsRepositionRequested()) << c.mName;
    }
}

TEST_F(ZoneFile, ABadRecordKeepsTheNodesBeforeItAndOtherVersionsChangeNothing)
{
    // An empty name marks a bad record: the nodes before it stay.
    {
        ZoneEditor editor;
        StderrCapture capture;
        // The zero length byte is the whole of the second record. Yard's bytes follow intact, but
        // reading stops before them.
        LoadBytes(editor, Bytes().I32(10).I32(3).Node("Hall", 1).U8(0).Node("Yard", 2).mData);
        EXPECT_EQ(capture.Take(),
                  "ZoneEditor:LoadFromFile - Error, ZoneNode 1 of nodes.dat had a problem when reading.\n");
        ASSERT_EQ(editor.GetNodesTotal(), 1);
        EXPECT_STREQ(editor.GetNodeBySlot(0)->GetName(), "Hall");
    }
    // Versions 9 and 11, and a file too short for a version, replace nothing
    // and say what was wrong with the file.
    const struct
    {
        std::string mBytes;
        // The complete output, compared as a whole, so an extra line would fail too.
        const char* mPrinted;
    } others[] = {
        {Bytes().I32(9).I32(1).Node("New", 1).mData,
         "ZoneEditor:LoadFromFile - Error, nodes.dat is not a zone-node file (version 9, expected 10). No nodes were "
         "read.\n"},
        {Bytes().I32(11).I32(0).mData,
         "ZoneEditor:LoadFromFile - Error, nodes.dat is not a zone-node file (version 11, expected 10). No nodes were "
         "read.\n"},
        {std::string("\x0a\x00", 2),
         "ZoneEditor:LoadFromFile - Error, nodes.dat is too short for a zone-node file. No nodes were read.\n"},
    };
    // The old node survives here, unlike with a damaged file of the right version: the version has
    // to be checked before the existing nodes are cleared.
    for(const auto& other : others)
    {
        const std::string& bytes = other.mBytes;
        ZoneEditor editor;
        Fill(editor, {{"Old", 9, 0, 0, 0, {}, {}}});
        StderrCapture capture;
        LoadBytes(editor, bytes);
        EXPECT_EQ(capture.Take(), other.mPrinted);
        ASSERT_EQ(editor.GetNodesTotal(), 1);
        EXPECT_STREQ(editor.GetNodeBySlot(0)->GetName(), "Old");
        // The request is raised once the file has been opened, even though no node changed.
        EXPECT_TRUE(editor.IsRepositionRequested());
    }
    // A path that cannot be opened: nothing at all, not even the request.
    ZoneEditor editor;
    Fill(editor, {{"Old", 9, 0, 0, 0, {}, {}}});
    editor.LoadFromFile("missing.dat");
    editor.LoadFromFile(nullptr);
    // The scratch folder itself: a folder counts as a path that cannot be opened.
    editor.LoadFromFile(mDir.Path().c_str());
    EXPECT_EQ(editor.GetNodesTotal(), 1);
    EXPECT_FALSE(editor.IsRepositionRequested());
}

// ---- What the writer refuses -------------------------------------------------------------------
TEST_F(ZoneFile, NodesTheFileCannotHoldAreRefusedAndTheOldFileStays)
{
    struct Case
    {
        const char* mName;
        int mFacings, mTransitions;
        std::string mNodeName;
    };
    // Each count is one more than a byte can hold; cast down, 256 would be stored as 0 and the
    // records after it misread. An empty name would be written as length 0, which the reader takes
    // for a bad record.
    const Case cases[] = {
        {"256 facings", 256, 0, "Hall"},
        {"256 transitions", 1, 256, "Hall"},
        {"a 256-letter name", 0, 0, std::string(256, 'a')},
        {"an empty name", 0, 0, ""},
    };
    for(const Case& c : cases)
    {
        // Put back for every case, so each refusal is checked against a file that has something to
        // lose.
        mDir.Write("nodes.dat", "old contents");
        ZoneEditor editor;
        // A valid node in slot 0 means the error must name slot 1, and that good nodes ahead of
        // the bad one are not written either.
        Fill(editor, {{"Fine", 1, 0, 0, 0, {}, {}}});
        auto* node = new ZoneNode();
        node->SetName(c.mNodeName.c_str());
        node->SetUniqueID(2);
        for(int i = 0; i < c.mFacings; i++) node->AddFacing(0, 0, 0);
        // The transitions go to 1, so a facing must lead there first. The same pair is then added
        // 256 times, since duplicates are accepted.
        if(c.mTransitions) node->SetFacingConnection(0, 1);
        for(int i = 0; i < c.mTransitions; i++) ASSERT_TRUE(node->AddAutoTransition(3, 1));
        editor.AppendNode(node);

        StderrCapture capture;
        EXPECT_FALSE(editor.SaveToFile("nodes.dat")) << c.mName;
        const std::string printed = capture.Take();
        EXPECT_NE(printed.find("ZoneEditor:SaveToFile - Error, ZoneNode 1"), std::string::npos) << c.mName << printed;
        EXPECT_NE(printed.find("Nothing was written"), std::string::npos) << c.mName;
        // The limits must be checked before the target is opened for writing, which would already
        // have emptied it.
        EXPECT_EQ(mDir.Read("nodes.dat"), "old contents") << c.mName;
    }
}

TEST_F(ZoneFile, ScriptChosenPathsStayInsideTheGamesFolder)
{
    // A real folder that exists, so a refusal comes from where it lies and not from its being
    // absent.
    ScratchDir outside;
    // Writing a file here brings the folder sub into being, which several of the paths need.
    mDir.Write("sub/keep.txt", "x");
    struct Case
    {
        std::string mPath;
        bool mWritten;
    };
    // Paths are judged by where they lead, not by how they look: two dots are fine if the result
    // stays inside, and an absolute path is fine too. The /tmp/../ case drops the leading slash of
    // the outer path and climbs back to the root, so it names the outer folder in disguise. Saving
    // creates no folders, hence the refusal of missing/nodes.dat.
    const std::vector<Case> cases = {
        {"nodes.dat", true},
        {"./sub/nodes.dat", true},
        {mDir.File("sub/abs.dat"), true}, // absolute, but inside
        {"sub/../back.dat", true},        // resolves inside
        {"../escape.dat", false},
        {"sub/../../escape.dat", false},
        {outside.File("nodes.dat"), false},
        {"/tmp/../" + outside.File("x.dat").substr(1), false},
        {"missing/nodes.dat", false}, // no such folder
        {"sub", false},               // a folder
        {"sub/", false},
        {"", false},
    };
    ZoneEditor editor;
    Fill(editor, {{"Hall", 1, 0, 0, 0, {}, {}}});
    for(const Case& c : cases)
    {
        // A new capture for each case ties the printed line to the path that caused it.
        StderrCapture capture;
        EXPECT_EQ(editor.SaveToFile(c.mPath.c_str()), c.mWritten) << c.mPath;
        const std::string printed = capture.Take();
        if(!c.mWritten) EXPECT_NE(printed.find("is not a file inside the game's folder"), std::string::npos) << c.mPath;
    }
    EXPECT_FALSE(editor.SaveToFile(nullptr));
    // The return value alone would not show that the outer folder was left untouched, so it is
    // looked at directly.
    EXPECT_EQ(quilltest::ReadWholeFile(outside.File("nodes.dat")), "");
}
} // namespace
