// The data library's tree: paths, registration, purge and the active-object stack.
#include "Managers.h"
#include "Classes/Root/RootObject.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Libraries/DataLibrary.h"
#include "Libraries/SysVar.h"
#include "TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using quilltest::ScratchDir;
using quilltest::StderrCapture;

namespace
{
// Drives a DataLibrary directly through its tree of section, catalogue, heading and entry, and
// through its stack of active objects. Registered objects are mostly Counted, whose destructor
// raises this shared counter, so a test can tell whether the library destroyed an object, kept it
// or left it to the caller. AddPath has to build a heading before RegisterPointer can place an
// object in it. The last test lends a library to Global instead, because GetGamePath is static and
// looks there.
int gDestroyed = 0;

class Counted : public RootObject
{
public:
    // Sets the type code in the body, after the RootObject constructor has run, so the code given
    // here is the one that stays.
    explicit Counted(int code = 0) { mType = code; }
    ~Counted() override { gDestroyed++; }
};

class DataLibraryTest : public ::testing::Test
{
protected:
    // The library is new for each test because gtest builds a new fixture, but gDestroyed is a
    // global and would carry its count over.
    void SetUp() override { gDestroyed = 0; }
    DataLibrary library;
};
}

TEST_F(DataLibraryTest, PathsHaveFivePartsAndSectionsAreCaseSensitive)
{
    // After the skipped first part come section Variables, catalogue Test and heading Case. The
    // trailing slash ends the heading, and no entry is made yet.
    library.AddPath("Root/Variables/Test/Case/");
    auto* object = new Counted();
    library.RegisterPointer("Root/Variables/Test/Case/A", object, &RootObject::DeleteThis);
    EXPECT_EQ(library.GetEntry("Root/Variables/Test/Case/A"), object);
    EXPECT_EQ(library.GetEntry("Root/variables/Test/Case/A"), nullptr);
    // The first component is skipped unread.
    EXPECT_EQ(library.GetEntry("Anything/Variables/Test/Case/A"), object);
    EXPECT_NE(library.GetSection("Root/Variables/"), nullptr);
    EXPECT_NE(library.GetCatalogue("Root/Variables/Test/"), nullptr);
    EXPECT_NE(library.GetHeading("Root/Variables/Test/Case/"), nullptr);
    // A path with only two parts after the root names no heading, so the answer is null and not
    // the catalogue.
    EXPECT_EQ(library.GetHeading("Root/Variables/Test/"), nullptr);
    EXPECT_TRUE(library.DoesEntryExist("Root/Variables/Test/Case/A"));
    EXPECT_FALSE(library.DoesEntryExist("Root/Variables/Test/Case/B"));
    EXPECT_FALSE(library.DoesEntryExist(nullptr));
}

TEST_F(DataLibraryTest, PathPartsTable)
{
    struct Case
    {
        const char* path;
        int index;
        const char* expected; // null: no part
    };
    // Index 0 is the part after the first slash. An empty part answers null but still takes up its
    // index, so "Root//B/" has B at 1. Index 3 stops at the next slash: "Root/A/B/C/D/E/F" gives
    // "D", not "D/E/F". A path without a slash has no parts at all.
    std::vector<Case> cases = {
        {"Root/A/B/C/D", 0, "A"}, {"Root/A/B/C/D", 1, "B"},     {"Root/A/B/C/D", 2, "C"},
        {"Root/A/B/C/D", 3, "D"}, {"Root/A/B/C/D", 4, nullptr}, {"Root/A/B/C/D", -1, nullptr},
        {"Root/A/", 1, nullptr},  {"Root//B/", 0, nullptr},     {"Root//B/", 1, "B"},
        {nullptr, 0, nullptr},    {"NoSlash", 0, nullptr},      {"Root/A/B/C/D/E/F", 3, "D"},
    };
    for(const Case& c : cases)
    {
        // The part is a copy that the caller has to free, as the end of the loop does.
        char* part = DataLibrary::GetPathPart(c.path, c.index);
        // A std::string must not be built from a null pointer, so the null path gets a readable
        // label.
        SCOPED_TRACE(std::string(c.path ? c.path : "(null)") + " " + std::to_string(c.index));
        if(!c.expected) EXPECT_EQ(part, nullptr);
        else
        {
            ASSERT_NE(part, nullptr);
            EXPECT_STREQ(part, c.expected);
        }
        // Runs for the null answers as well; free accepts null.
        free(part);
    }
}

TEST_F(DataLibraryTest, LongComponentsAreCutTo255Characters)
{
    std::string longName(300, 'x');
    std::string path = "Root/S/C/H/" + longName;
    // The same path serves for AddPath and RegisterPointer: AddPath builds down to heading H, and
    // the fifth part is used by the registration.
    library.AddPath(path.c_str());
    auto* object = new Counted();
    library.RegisterPointer(path.c_str(), object, &RootObject::DeleteThis);
    // The 300-character name was stored as its first 255 characters, so looking up the shortened
    // name finds the object. Two names that differ only after character 255 would therefore
    // collide.
    std::string cut = "Root/S/C/H/" + std::string(255, 'x');
    EXPECT_EQ(library.GetEntry(cut.c_str()), object);
}

TEST_F(DataLibraryTest, RegisteringUnderATakenNameDestroysTheNewcomer)
{
    library.AddPath("Root/S/C/H/");
    auto* first = new Counted();
    auto* second = new Counted();
    library.RegisterPointer("Root/S/C/H/E", first, &RootObject::DeleteThis);
    // The library takes over the newcomer even though it does not keep it, and destroys it with
    // the delete function passed in. The caller must not use second after this call.
    library.RegisterPointer("Root/S/C/H/E", second, &RootObject::DeleteThis);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(library.GetEntry("Root/S/C/H/E"), first);
}

TEST_F(DataLibraryTest, RegisteringWithoutHeadingOrEntryLeavesTheObjectWithTheCaller)
{
    // Lives on the stack, so the library must not run DeleteThis on it. In both failures below
    // ownership stays here, unlike with a taken name, where the new object is destroyed.
    Counted kept;
    // Stops at the catalogue, so heading Missing does not exist for the first attempt.
    library.AddPath("Root/S/C/");
    library.RegisterPointer("Root/S/C/Missing/E", &kept, &RootObject::DeleteThis);
    library.AddPath("Root/S/C/H/");
    // The heading exists this time, but the path ends at its slash and gives no entry name.
    library.RegisterPointer("Root/S/C/H/", &kept, &RootObject::DeleteThis);
    EXPECT_EQ(gDestroyed, 0);
    EXPECT_EQ(library.GetHeading("Root/S/C/H/")->GetListSize(), 0);
}

TEST_F(DataLibraryTest, PurgeCases)
{
    struct Case
    {
        const char* label;
        const char* purgePath;
        bool keep;
        int destroyed;
        bool sectionLeft, catalogueLeft, headingLeft, entryLeft;
    };
    // A purge removes the level its path names and all below it, and leaves the levels above:
    // Root/S/C/ takes C and H but keeps S. With the keep flag the tree parts go while the two
    // objects live on, except for a single entry, which is destroyed either way. A path that
    // matches nothing changes nothing, even if its upper parts exist.
    std::vector<Case> cases = {
        {"entry", "Root/S/C/H/A", false, 1, true, true, true, false},
        {"entry, keep flag ignored", "Root/S/C/H/A", true, 1, true, true, true, false},
        {"heading", "Root/S/C/H/", false, 2, true, true, false, false},
        {"catalogue", "Root/S/C/", false, 2, true, false, false, false},
        {"catalogue kept objects", "Root/S/C/", true, 0, true, false, false, false},
        {"section", "Root/S/", false, 2, false, false, false, false},
        {"section kept objects", "Root/S/", true, 0, false, false, false, false},
        {"all", "ALL", false, 2, false, false, false, false},
        {"all kept objects", "ALL", true, 0, false, false, false, false},
        {"all is case-sensitive", "all", false, 0, true, true, true, true},
        {"missing entry below existing heading", "Root/S/C/H/Nope", false, 0, true, true, true, true},
        {"missing heading", "Root/S/C/Nope/", false, 0, true, true, true, true},
        {"missing section", "Root/Nope/", false, 0, true, true, true, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Each row gets its own library, since the purge of one row would spoil the tree for the
        // next.
        DataLibrary lib;
        lib.AddPath("Root/S/C/H/");
        auto* a = new Counted();
        auto* b = new Counted();
        lib.RegisterPointer("Root/S/C/H/A", a, &RootObject::DeleteThis);
        lib.RegisterPointer("Root/S/C/H/B", b, &RootObject::DeleteThis);
        // Cleared after the registrations so that only the purge is counted.
        gDestroyed = 0;
        lib.Purge(c.purgePath, c.keep);
        EXPECT_EQ(gDestroyed, c.destroyed);
        EXPECT_EQ(lib.GetSection("Root/S/") != nullptr, c.sectionLeft);
        EXPECT_EQ(lib.GetCatalogue("Root/S/C/") != nullptr, c.catalogueLeft);
        EXPECT_EQ(lib.GetHeading("Root/S/C/H/") != nullptr, c.headingLeft);
        EXPECT_EQ(lib.GetEntry("Root/S/C/H/A") != nullptr, c.entryLeft);
        // Kept objects stay usable by whoever holds them.
        if(c.keep && c.destroyed == 0)
        {
            EXPECT_EQ(a->GetType(), 0);
            // The purge dropped its pointers without deleting, so the objects belong to the test
            // again. The single-entry row with the keep flag does not get here because its count
            // is 1: there a is already gone and b is still in the tree.
            delete a;
            delete b;
        }
        // The tree can be rebuilt after any purge.
        lib.AddPath("Root/S/C/H/");
        // Uses a path that was possibly just removed, so it fails if a purge leaves the tree half
        // taken down.
        lib.RegisterPointer("Root/S/C/H/New", new Counted(), &RootObject::DeleteThis);
        EXPECT_NE(lib.GetEntry("Root/S/C/H/New"), nullptr);
    }
}

TEST_F(DataLibraryTest, ActiveStackWithPlaceholder)
{
    Counted a(11), b(12);
    EXPECT_FALSE(library.IsActiveValid());
    // The pushed object becomes the active one, and what was active before is saved.
    library.PushActiveEntity(&a);
    library.PushActiveEntity(&b);
    EXPECT_EQ(library.GetActiveObject(), &b);
    EXPECT_EQ(library.GetActiveStackSize(), 2);
    // Pop returns the object that was active and makes the saved one active again: b comes back
    // and a takes its place.
    EXPECT_EQ(library.PopActiveEntity(), &b);
    EXPECT_EQ(library.GetActiveObject(), &a);
    EXPECT_EQ(library.PopActiveEntity(), &a);
    EXPECT_FALSE(library.IsActiveValid());
    // Popping an empty stack answers null and leaves the size at 0, so one pop too many does no
    // harm to later pushes.
    EXPECT_EQ(library.PopActiveEntity(), nullptr);
    EXPECT_FALSE(library.IsActiveValid());
    EXPECT_EQ(library.GetActiveStackSize(), 0);

    // The placeholder stands in for "nothing active" and never surfaces as an object.
    library.PushActiveEntity();
    EXPECT_FALSE(library.IsActiveValid());
    library.PushActiveEntity(&a);
    // Takes a off again and brings back the placeholder, so nothing counts as active although the
    // stack is still one deep.
    library.PopActiveEntity();
    EXPECT_FALSE(library.IsActiveValid());
    EXPECT_EQ(library.GetActiveObjectType(), 0);
}

TEST_F(DataLibraryTest, TypeChecksAnswerWrongTypeForAnythingThatIsNotARootObject)
{
    float notAnObject = 3.0f;
    auto* variable = new SysVar();
    Counted coded(1003);
    library.AddPath("Root/Images/System/System/");
    // No delete function is given because the float is a local variable.
    library.RegisterPointer("Root/Images/System/System/Pixel", &notAnObject);
    library.AddPath("Root/Variables/A/B/");
    // A SysVar is not a RootObject, so it needs its own delete function; DeleteThis would treat it
    // as the wrong class.
    library.RegisterPointer("Root/Variables/A/B/iVar", variable, &DataLibrary::DeleteSysVar);

    struct Case
    {
        const char* label;
        void* object;
        bool isRoot;
    };
    std::vector<Case> cases = {
        {"image-like block", &notAnObject, false},
        {"script variable", variable, false},
        {"root object", &coded, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The object goes in as a void pointer, so the library has to find out from the address
        // alone what it was given.
        library.PushActiveEntity(c.object);
        EXPECT_TRUE(library.IsActiveValid());
        // The plain check accepts all three, but a check for a code or a range needs a root
        // object. For coded, 1003 matches exactly and also lies within 1000 to 1999.
        EXPECT_EQ(library.IsActiveValid(1003), c.isRoot);
        EXPECT_EQ(library.IsActiveValid(1000, 1999), c.isRoot);
        EXPECT_EQ(library.GetActiveObjectType(), c.isRoot ? 1003 : 0);
        EXPECT_EQ(library.GetActiveRootObject() != nullptr, c.isRoot);
        // Null for coded too: a code of 1003 does not give an object a data list.
        EXPECT_EQ(library.GetActiveDataList(), nullptr);
        library.PopActiveEntity();
    }
    library.SetActiveObject("Root/Variables/A/B/iVar");
    EXPECT_EQ(library.GetActiveObject(), variable);
    EXPECT_EQ(library.GetActiveObjectType(), 0);
    // A purged object that was active no longer passes as one.
    library.Purge("Root/Variables/");
    EXPECT_EQ(library.GetActiveRootObject(), nullptr);
    library.ClearActiveObject();
}

TEST_F(DataLibraryTest, PrintToFileListsEveryEntry)
{
    ScratchDir dir;
    library.AddPath("Root/S/C/H/");
    library.AddPath("Root/T/D/I/");
    Counted a, b;
    // The objects are on the stack, so they are registered without a delete function.
    library.RegisterPointer("Root/S/C/H/A", &a);
    library.RegisterPointer("Root/T/D/I/B", &b);
    library.PrintToFile(dir.File("tree.txt").c_str());
    // One line per entry in the order the paths were added. The first path part is missing because
    // it is not stored.
    EXPECT_EQ(dir.Read("tree.txt"), "S/C/H/A\nT/D/I/B\n");
}

TEST(GamePath, AnswersForMissingLibraryPathAndVariable)
{
    ScratchDir dir;
    // The failed lookup below also writes to ErrorLog.txt, which is read back from this directory.
    // Entering it first keeps the log out of the real working directory.
    dir.Enter();
    DataLibrary library;
    // Declared after library and so destroyed before it, while the lent pointer is still good.
    quilltest::Managers installed;
    installed.Set(&Global::mDataLibrary, nullptr);
    EXPECT_STREQ(DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath"), "DATALIBRARY NOT BUILT");
    installed.Lend(&Global::mDataLibrary, &library);
    EXPECT_STREQ(DataLibrary::GetGamePath(nullptr), "NO PATH");
    // Builds the missing tree levels itself, so no AddPath is needed here.
    SysVar* variable = library.FindOrMakeSysVar("Root/Paths/System/Startup/sAdventurePath");
    ASSERT_NE(variable, nullptr);
    ResetString(variable->mText, "Games/Adventure/");
    EXPECT_STREQ(DataLibrary::GetGamePath("Root/Paths/System/Startup/sAdventurePath"), "Games/Adventure/");
    {
        StderrCapture capture;
        EXPECT_STREQ(DataLibrary::GetGamePath("Root/Paths/System/Startup/sMissing"), "NO PATH");
        // Compared as a whole, so the lookup may print this one line and nothing else.
        EXPECT_EQ(capture.Take(), "Attempting to acquire invalid path variable: Root/Paths/System/Startup/sMissing\n");
    }
    std::string log = dir.Read("ErrorLog.txt");
    EXPECT_NE(log.find("Attempting to acquire invalid path variable: Root/Paths/System/Startup/sMissing"),
              std::string::npos);
}
