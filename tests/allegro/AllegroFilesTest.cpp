// The Allegro program's files: image files loaded by path through the image
// addon, and its directory lister (folders marked with '/', sub-folders
// descended when asked, last-access times).
// gtest before Allegro: Allegro's X11 headers define None.
#include <gtest/gtest.h>

#include "AllegroLayer.h"
#include "AllegroPlatform.h"
#include "Managers.h"
#include "TestSupport.h"

#include "CoreClasses/Bitmap/AmberBitmap.h"
#include "CoreClasses/Files/AmberFileSystem.h"
#include "Global/Global.h"
#include "ZBoot/Platform.h"

#include <stb_image_write.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Checks bitmap loading by path and directory scanning against real files that each test writes
// into its own scratch folder. SetUp makes the managers and starts the Allegro layer on them, and
// TearDown destroys the managers, which shuts the layer down again. The image tests write a small
// known picture and compare the loaded bytes and sizes. The listing tests pass a folder through
// Scan, which copies the entries out, and through Describe, which turns both the found and the
// expected entries into text, so one comparison covers paths, kinds and order.
class AllegroFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManagers.emplace(quilltest::Managers::Record::Fresh);
        quilltest::StartAllegroLayer(*mManagers);
        // An ASSERT inside StartAllegroLayer leaves only that function, so the failure has to be
        // looked at here. gtest then skips the test body but still calls TearDown.
        if(HasFatalFailure()) return;
    }
    void TearDown() override { mManagers.reset(); }

    // Optional so that SetUp decides when the managers begin and TearDown when they end, rather
    // than the fixture's constructor and destructor.
    std::optional<quilltest::Managers> mManagers;
    quilltest::ScratchDir mDir;
};

// A 3x2 picture whose every byte differs, with a see-through and a
// half-see-through pixel: premultiplied or reordered channels show.
const uint8_t cxPicture[3 * 2 * 4] = {
    255, 0,  0,  255, 0,  200, 0,  255, 0,  0,  255, 0,   //
    10,  20, 30, 128, 40, 50,  60, 70,  90, 80, 70,  200, //
};

struct Listed
{
    std::string mPath;
    bool mIsDirectory;
    bool mIsRegularFile;
};

// The entries are copied into values because the listing, and with it whatever GetEntry points at,
// goes out of scope on return.
std::vector<Listed> Scan(const std::string& path, bool recurse)
{
    AmberFileSystem listing;
    listing.SetRecursiveFlag(recurse);
    listing.ScanDirectory(path.c_str());
    std::vector<Listed> entries;
    for(int i = 0; i < listing.GetTotalEntries(); i++)
    {
        FileInfo* entry = listing.GetEntry(i);
        entries.push_back({entry->mPath, entry->mIsDirectory, entry->mIsRegularFile});
    }
    return entries;
}

// Gives one line per entry, so a folder "t/sub/" reads "t/sub/ D" and a file "t/a" reads "t/a F".
// Order counts in the comparison, and a failure prints two readable lists.
std::string Describe(const std::vector<Listed>& entries)
{
    std::string text;
    for(const Listed& entry : entries)
        text += entry.mPath + (entry.mIsDirectory ? " D" : "") + (entry.mIsRegularFile ? " F" : "") + "\n";
    return text;
}
}

TEST_F(AllegroFiles, AnImageLoadedByPathHasTheFilesPixels)
{
    const std::string path = mDir.File("picture.png");
    // The last argument is the row stride in bytes: 3 pixels of 4 channels make 12.
    ASSERT_TRUE(stbi_write_png(path.c_str(), 3, 2, 4, cxPicture, 3 * 4));
    int width = 0, height = 0;
    uint8_t* pixels = AmberBitmap::LoadBitmap(path.c_str(), width, height);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // sizeof covers all 24 bytes, so channel order, row order and colours that are not multiplied
    // by alpha are checked together.
    EXPECT_EQ(std::vector<uint8_t>(pixels, pixels + sizeof(cxPicture)),
              std::vector<uint8_t>(cxPicture, cxPicture + sizeof(cxPicture)));
    free(pixels);
    // The program's own bitmaps are made as before afterwards.
    EXPECT_FALSE(al_get_new_bitmap_flags() & ALLEGRO_MEMORY_BITMAP);
}

TEST_F(AllegroFiles, AnImageThatCannotBeLoadedGivesAnErrorLineAndNothing)
{
    // The eight bytes are the PNG signature. The explicit length keeps exactly those, and the text
    // after them is no valid chunk, so the file starts like a PNG but holds no image.
    mDir.Write("broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "no chunks follow");
    mDir.Write("empty.png", "");
    mDir.Write("words.txt", "not a picture");
    struct Case
    {
        const char* mName;
        // An empty optional stands for passing a null path, which is expected to fail without
        // printing.
        std::optional<std::string> mPath;
        bool mPrints;
    };
    const Case cases[] = {
        {"missing file", mDir.File("nowhere.png"), true},
        {"broken file", mDir.File("broken.png"), true},
        {"empty file", mDir.File("empty.png"), true},
        {"no image extension", mDir.File("words.txt"), true},
        {"a folder", mDir.Path(), true},
        {"no path", std::nullopt, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        // Starting from 9 makes it visible that a failed load sets both sizes to 0 instead of
        // leaving them alone.
        int width = 9, height = 9;
        quilltest::StderrCapture capture;
        uint8_t* pixels = AmberBitmap::LoadBitmap(c.mPath ? c.mPath->c_str() : nullptr, width, height);
        const std::string printed = capture.Take();
        EXPECT_EQ(pixels, nullptr);
        free(pixels);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(height, 0);
        // Each row that expects a line also has a path, so reading *c.mPath here is defined.
        if(c.mPrints) EXPECT_NE(printed.find("Unable to load image " + *c.mPath), std::string::npos) << printed;
        else EXPECT_EQ(printed, "");
    }

    // Without the Allegro layer (the SDL programs) nothing is loaded by path.
    const std::string path = mDir.File("picture.png");
    ASSERT_TRUE(stbi_write_png(path.c_str(), 3, 2, 4, cxPicture, 3 * 4));
    quilltest::Managers plain;
    // The Allegro hooks are put aside while the empty platform is tried. They must be back before
    // TearDown, because the layer's end action shuts the library down through Platform().
    plain.Preserve(Platform());
    ResetPlatformHooks();
    int width = 9, height = 9;
    EXPECT_EQ(AmberBitmap::LoadBitmap(path.c_str(), width, height), nullptr);
    EXPECT_EQ(width, 0);
    plain.Release();
}

TEST_F(AllegroFiles, TheDirectoryListerMarksFoldersAndDescendsWhenAsked)
{
    mDir.Write("tree/a.txt", "a");
    mDir.Write("tree/b.lua", "b");
    mDir.Write("tree/sub/c.txt", "c");
    mDir.Write("tree/sub/deeper/d.txt", "d");
    ASSERT_EQ(mkdir(mDir.File("tree/empty").c_str(), 0755), 0);
    // A link back up the tree is listed, not walked round and round.
    ASSERT_EQ(symlink("..", mDir.File("tree/sub/back").c_str()), 0);
    // The trailing slash matters: the lister joins names straight onto the path it is given, as
    // the "a.txt.." row shows.
    const std::string tree = mDir.File("tree/");

    struct Case
    {
        const char* mName;
        std::string mPath;
        bool mRecurse;
        std::vector<Listed> mExpected;
    };
    // The expected order is the ".." entry, then folders by path, then files by path, also across
    // levels when recursing. A path that is a file or does not exist still yields its ".." entry.
    const Case cases[] = {
        {"one level",
         tree,
         false,
         {{tree + "..", true, false},
          {tree + "empty/", true, false},
          {tree + "sub/", true, false},
          {tree + "a.txt", false, true},
          {tree + "b.lua", false, true}}},
        {"the whole tree",
         tree,
         true,
         {{tree + "..", true, false},
          {tree + "empty/", true, false},
          {tree + "sub/", true, false},
          {tree + "sub/back/", true, false},
          {tree + "sub/deeper/", true, false},
          {tree + "a.txt", false, true},
          {tree + "b.lua", false, true},
          {tree + "sub/c.txt", false, true},
          {tree + "sub/deeper/d.txt", false, true}}},
        {"an empty folder", tree + "empty/", true, {{tree + "empty/..", true, false}}},
        {"a file is no folder", tree + "a.txt", true, {{tree + "a.txt..", true, false}}},
        {"a missing folder", tree + "gone/", true, {{tree + "gone/..", true, false}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mName);
        EXPECT_EQ(Describe(Scan(c.mPath, c.mRecurse)), Describe(c.mExpected));
    }
    // A null path differs from a missing folder: not even the ".." entry is listed.
    AmberFileSystem none;
    none.ScanDirectory(nullptr);
    EXPECT_EQ(none.GetTotalEntries(), 0);
}

TEST_F(AllegroFiles, ListedTimesAreLastAccessForFilesAndFolders)
{
    mDir.Write("times/old.txt", "x");
    ASSERT_EQ(mkdir(mDir.File("times/folder").c_str(), 0755), 0);
    // Read long ago, written later: the listing keeps the reading time.
    const struct timespec fileTimes[2] = {{1000000, 0}, {2000000, 0}};
    const struct timespec folderTimes[2] = {{3000000, 0}, {4000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, mDir.File("times/old.txt").c_str(), fileTimes, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, mDir.File("times/folder").c_str(), folderTimes, 0), 0);

    AmberFileSystem listing;
    // Without recursion the sub-folder is listed but not read. Reading it could move its access
    // time, which is older than its write time, and spoil the value checked below.
    listing.SetRecursiveFlag(false);
    const std::string folder = mDir.File("times/");
    listing.ScanDirectory(folder.c_str());
    ASSERT_EQ(listing.GetTotalEntries(), 3);
    EXPECT_EQ(std::string(listing.GetEntry(1)->mPath), folder + "folder/");
    // Despite its name, mLastWriteTime holds the access time: 3000000 is the first of the two
    // times given to utimensat, and 4000000 would be the modification time.
    EXPECT_EQ(listing.GetEntry(1)->mLastWriteTime, 3000000);
    EXPECT_EQ(std::string(listing.GetEntry(2)->mPath), folder + "old.txt");
    EXPECT_EQ(listing.GetEntry(2)->mLastWriteTime, 1000000);
}
