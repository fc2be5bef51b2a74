// Directory listings, their sort orders, the path helpers and the FS_ family.
#include "CoreClasses/Files/AmberFileSystem.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "LuaTestState.h"
#include "Managers/System/DebugManager.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utime.h>
#include <vector>

using quilltest::LuaTestState;
using quilltest::ScratchDir;
using quilltest::StderrCapture;

namespace
{
// Returns void because ASSERT_EQ leaves the function with a bare return. The time is in whole
// seconds, and access and modification time get the same value.
void SetModificationTime(const std::string& path, time_t when)
{
    struct utimbuf times;
    times.actime = when;
    times.modtime = when;
    ASSERT_EQ(utime(path.c_str(), &times), 0) << path;
}

// Copies the paths into strings of its own, so a result stays usable after the same listing is
// scanned or sorted again.
std::vector<std::string> Paths(AmberFileSystem& listing)
{
    std::vector<std::string> paths;
    for(int i = 0; i < listing.GetTotalEntries(); i++) paths.emplace_back(listing.GetEntry(i)->mPath);
    return paths;
}

// A folder "List" with b.txt (oldest), a.txt (newest), c.txt (as old as
// b.txt), a subfolder z and a link that points nowhere.
struct ListFixture
{
    // The order matters: the first Write creates "List", which create_directory needs as its
    // parent, and the times are set last because writing a file would stamp it with the current
    // time. The link gets no time, since utime follows links and this one has no target.
    explicit ListFixture(ScratchDir& dir) : mRoot(dir.File("List"))
    {
        dir.Write("List/b.txt", "b");
        dir.Write("List/a.txt", "a");
        dir.Write("List/c.txt", "c");
        std::filesystem::create_directory(mRoot + "/z");
        std::filesystem::create_symlink(mRoot + "/missing-target", mRoot + "/link");
        SetModificationTime(mRoot + "/b.txt", 1000000);
        SetModificationTime(mRoot + "/a.txt", 3000000);
        SetModificationTime(mRoot + "/c.txt", 1000000);
    }
    std::string mRoot;
};

// Captures stderr for the length of the scan, so its progress messages stay out of the test
// output.
void ScanQuietly(AmberFileSystem& listing, const std::string& path)
{
    StderrCapture quiet;
    listing.ScanDirectory(path.c_str());
}
}

TEST(FileSystem, ListingPutsDirectoriesFirstThenSortsByName)
{
    ScratchDir dir;
    ListFixture fixture(dir);
    const std::string& r = fixture.mRoot;
    AmberFileSystem listing;
    StderrCapture capture;
    // Reset before the scan because the whole stderr text is compared exactly further down.
    DebugManager::ResetForTests();
    listing.ScanDirectory(r.c_str());
    std::string err = capture.Take();

    // The parent entry is the scanned path with ".." put straight after it, without a slash, and
    // it comes first. The folder z follows although its name sorts after the files, and the link
    // is sorted among the files.
    EXPECT_EQ(Paths(listing),
              (std::vector<std::string>{r + "..", r + "/z", r + "/a.txt", r + "/b.txt", r + "/c.txt", r + "/link"}));
    struct Kind
    {
        int index;
        bool directory;
        bool regular;
    };
    // Index 5 is the link without a target: it is neither a directory nor a regular file, so code
    // must not take one flag as the opposite of the other.
    for(const Kind& k : std::vector<Kind>{{0, true, false}, {1, true, false}, {2, false, true}, {5, false, false}})
    {
        FileInfo* entry = listing.GetEntry(k.index);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mIsDirectory, k.directory) << entry->mPath;
        EXPECT_EQ(entry->mIsRegularFile, k.regular) << entry->mPath;
    }
    EXPECT_EQ(listing.GetEntry(2)->mLastWriteTime, 3000000);
    EXPECT_EQ(listing.GetEntry(1)->mLastWriteTime, 0); // only files carry a time
    // Six entries make 5 the last valid index. An index on either side of the range answers null.
    EXPECT_EQ(listing.GetEntry(6), nullptr);
    EXPECT_EQ(listing.GetEntry(-1), nullptr);

    // The scan prints its entries in sorted order, so the expected text can be built from the
    // finished listing.
    std::string expected = "Target is a valid directory\nDirectory scanned: " + r + "\n Found 6 elements.\n";
    for(const std::string& path : Paths(listing)) expected += "  " + path + "\n";
    expected += "Done.\n";
    EXPECT_EQ(err, expected);
}

TEST(FileSystem, SortingByLastWriteTimePutsTheNewestFileFirst)
{
    ScratchDir dir;
    ListFixture fixture(dir);
    const std::string& r = fixture.mRoot;
    AmberFileSystem listing;
    ScanQuietly(listing, r);
    listing.SortDirectoryByLastAccess();
    // Equal times (b and c, and the two folders) keep name order.
    EXPECT_EQ(Paths(listing),
              (std::vector<std::string>{r + "..", r + "/z", r + "/a.txt", r + "/b.txt", r + "/c.txt", r + "/link"}));
    // Raises c from the oldest time to above a's 3000000, which turns a, b, c into c, a, b. The
    // new scan is needed because an entry holds the time read when it was scanned.
    SetModificationTime(r + "/c.txt", 4000000);
    ScanQuietly(listing, r);
    listing.SortDirectoryByLastAccess();
    EXPECT_EQ(Paths(listing),
              (std::vector<std::string>{r + "..", r + "/z", r + "/c.txt", r + "/a.txt", r + "/b.txt", r + "/link"}));
    // Sorting by name works on the entries already held, so a.txt is back at index 2 without
    // another scan.
    listing.SortDirectory();
    EXPECT_EQ(listing.GetEntry(2)->mPath, r + "/a.txt");
}

TEST(FileSystem, PathsThatAreNotFoldersGiveEmptyListings)
{
    ScratchDir dir;
    dir.Write("file.txt", "x");
    for(const std::string& path : {dir.File("file.txt"), dir.File("nowhere"), std::string("")})
    {
        // A new listing for each path, so entries of one round cannot show up in the next.
        AmberFileSystem listing;
        StderrCapture capture;
        listing.ScanDirectory(path.c_str());
        EXPECT_EQ(listing.GetTotalEntries(), 0) << path;
        EXPECT_EQ(capture.Take().find("Target is a valid directory"), std::string::npos) << path;
    }
    AmberFileSystem listing;
    listing.ScanDirectory(nullptr);
    EXPECT_EQ(listing.GetTotalEntries(), 0);
    // With no entries the cursor has nothing to stand on and answers null from the start.
    EXPECT_EQ(listing.GetIteratedPath(), nullptr);
}

TEST(FileSystem, RescanReplacesTheListingAndTheCursorWalksIt)
{
    ScratchDir dir;
    ListFixture fixture(dir);
    AmberFileSystem listing;
    ScanQuietly(listing, fixture.mRoot);
    ScanQuietly(listing, fixture.mRoot + "/z");
    // The six entries of the first scan are gone. An empty folder still lists its parent entry, so
    // the count is 1 and not 0.
    ASSERT_EQ(listing.GetTotalEntries(), 1);
    EXPECT_EQ(std::string(listing.GetIteratedPath()), fixture.mRoot + "/z..");
    listing.Iterate();
    EXPECT_EQ(listing.GetIteratedPath(), nullptr);
    // Moving on from the end is allowed and changes nothing that ResetIterator cannot undo.
    listing.Iterate();
    listing.ResetIterator();
    EXPECT_NE(listing.GetIteratedPath(), nullptr);
}

TEST(FileSystem, PathHelpers)
{
    struct PareCase
    {
        const char* path;
        bool keep;
        const char* result;
    };
    // The name begins after the last slash or backslash. Without the keep flag it is cut at its
    // first dot, so "Map.v2.alf" becomes "Map" and not "Map.v2". A path that ends in a slash gives
    // an empty string, not null.
    for(const PareCase& c : std::vector<PareCase>{{"Data/Saves/Slot1.tls", false, "Slot1"},
                                                  {"Slot1.tls", false, "Slot1"},
                                                  {"Data/Saves/Slot1.tls", true, "Slot1.tls"},
                                                  {"C:\\Games\\Map.v2.alf", false, "Map"},
                                                  {"Folder/", true, ""},
                                                  {"NoDots", false, "NoDots"}})
    {
        char* result = AmberFileSystem::PareFileName(c.path, c.keep);
        ASSERT_NE(result, nullptr);
        EXPECT_STREQ(result, c.result) << c.path;
        // The result belongs to the caller and is released with free, not delete.
        free(result);
    }
    EXPECT_EQ(AmberFileSystem::PareFileName(nullptr, true), nullptr);

    struct ExtensionCase
    {
        const char* path;
        const char* extension;
        bool result;
    };
    // The comparison starts at the last dot, includes it and ignores case. "Archive.tar.gz"
    // therefore ends in ".gz" and never matches ".tar.gz", and "lua" without its dot does not
    // match.
    for(const ExtensionCase& c : std::vector<ExtensionCase>{{"Script.lua", ".LUA", true},
                                                            {"Script.lua", ".lua", true},
                                                            {"Script.lua", "lua", false},
                                                            {"Archive.tar.gz", ".gz", true},
                                                            {"Archive.tar.gz", ".tar.gz", false},
                                                            {"NoDot", ".lua", false}})
        EXPECT_EQ(AmberFileSystem::IsFileExtension(c.path, c.extension), c.result) << c.path << " " << c.extension;

    ScratchDir dir;
    dir.Write("Here.txt", "x");
    // The arguments are a printf format and its values, so a finished path has to go in through
    // "%s".
    EXPECT_TRUE(AmberFileSystem::FileExists("%s/%s", dir.Path().c_str(), "Here.txt"));
    EXPECT_FALSE(AmberFileSystem::FileExists("%s/%s", dir.Path().c_str(), "Gone.txt"));
    EXPECT_FALSE(AmberFileSystem::FileExists("%s", dir.Path().c_str())); // a folder is no file
}

TEST(FileSystemLua, ScriptsOpenIterateResetAndCloseListings)
{
    LuaTestState lua;
    lua.Dir().Write("List/a.txt", "a");
    lua.Dir().Write("List/b.txt", "b");
    // A name holding "%s" shows that FS_Exists passes the script's text on as data; used as a
    // format it would look for an argument that is not there.
    lua.Dir().Write("100%s.txt", "x");
    StderrCapture capture;
    // Listings form a stack. After FS_Reset and one FS_Iterate the cursor of 'List' stands on
    // a.txt; opening a file then pushes an empty listing that answers 'NULL'. Closing that one
    // uncovers the first listing with its cursor unmoved, so the next answer is 'List/a.txt'.
    bool ok = lua.Run(R"(
        assert(FS_Exists('List/a.txt') == true)
        assert(FS_Exists('List/none.txt') == false)
        assert(FS_Exists('100%s.txt') == true)
        assert(FS_Iterate() == 'NULL')
        FS_Reset()
        FS_Close()
        FS_Open('List')
        local seen = {}
        for i = 1, 3 do seen[i] = FS_Iterate() end
        assert(seen[1] == 'List..', seen[1])
        assert(seen[2] == 'List/a.txt', seen[2])
        assert(seen[3] == 'List/b.txt', seen[3])
        assert(FS_Iterate() == 'NULL')
        assert(FS_Iterate() == 'NULL')
        FS_Reset()
        assert(FS_Iterate() == 'List..')
        FS_Open('List/a.txt', true)
        assert(FS_Iterate() == 'NULL')
        FS_Close()
        assert(FS_Iterate() == 'List/a.txt')
        FS_Close()
        FS_Open()
        FS_Open('a', true, 3)
        FS_Exists()
    )");
    std::string err = capture.Take();
    // EXPECT and not ASSERT, so the shared stack below is cleaned up even when the script failed.
    EXPECT_TRUE(ok) << lua.LastError();
    EXPECT_NE(err.find("FS_Reset:  Failed, no open AmberFileSystem.\n"), std::string::npos) << err;
    EXPECT_NE(err.find("FS_Open: Failed, invalid argument list."), std::string::npos) << err;
    EXPECT_NE(err.find("FS_Exists: Failed, invalid argument list."), std::string::npos) << err;
    // The FS_Open calls with no argument and with three were refused and pushed nothing, so the
    // two FS_Close calls after them in the script's opens leave the stack empty.
    EXPECT_EQ(Global::Shared()->mFileSystemStack->GetListSize(), 0);
    delete Global::Shared()->mFileSystemStack;
    // Global outlives the test, so the pointer is cleared to keep later code from reaching the
    // deleted list.
    Global::Shared()->mFileSystemStack = nullptr;
}
