// Sorted listings of one directory, walked with a cursor, and small path
// helpers.
#pragma once

#include <ctime>
#include <vector>

struct lua_State;

// One listed entry. The shared lister sets the last write time for regular
// files only; a platform's own lister gives the time it keeps (the Allegro
// program: last access, folders too).
struct FileInfo
{
    char* mPath = nullptr;
    bool mIsDirectory = false;
    bool mIsRegularFile = false;
    time_t mLastWriteTime = 0;

    void Initialize();
};

class AmberFileSystem
{
public:
    AmberFileSystem() = default;
    ~AmberFileSystem();
    AmberFileSystem(const AmberFileSystem&) = delete;
    AmberFileSystem& operator=(const AmberFileSystem&) = delete;
    static void DeleteThis(void* listing);
    static void DeleteFileInfo(void* info);

    // The current listing: the tail of the global record's listing stack.
    static AmberFileSystem* Fetch();

    void Clear();
    // Lists the directory: a parent entry (the path with ".." appended), then
    // every item of the directory, sorted with SortDirectory. A platform
    // with its own lister (the Allegro program) names folders with a '/' at
    // the end, descends into them while the recursive flag is set, and
    // gives a path that is no folder the parent entry alone.
    void ScanDirectory(const char* path);
    // Directories first, then by path (strcmp).
    void SortDirectory();
    // Directories first, then newest first by last write time.
    void SortDirectoryByLastAccess();

    int GetTotalEntries() const { return mListing.mTotal; }
    FileInfo* GetEntry(int index);
    void ResetIterator() { mListing.mIterator = 0; }
    void Iterate();
    const char* GetIteratedPath();
    void SetRecursiveFlag(bool flag) { mIsRecursive = flag; }
    bool GetRecursiveFlag() const { return mIsRecursive; }

    static int SortFunctionAlphabetical(const void* a, const void* b);
    static int SortFunctionLastAccess(const void* a, const void* b);

    // Whether the formatted path opens for reading as a file.
    static bool FileExists(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // What follows the last '/' or '\\'; without the extension, cut at its
    // first '.'. A new text the caller frees.
    static char* PareFileName(const char* path, bool keepExtension);
    static char* PareFileName(const char* path) { return PareFileName(path, true); }
    // The text from the path's last '.' compared with the extension (given
    // with its dot), without case.
    static bool IsFileExtension(const char* path, const char* extension);

    static void HookToLuaState(lua_State* L);

private:
    // The shared lister: false for a path that is no folder.
    static bool ListHere(const char* path, std::vector<FileInfo*>& found);
    // Takes the entries over as the listing, sorted.
    void Adopt(std::vector<FileInfo*>& found);

    // The entries read by the last scan and where the iteration stands.
    struct Listing
    {
        int mTotal = 0;
        FileInfo** mEntries = nullptr;
        int mIterator = 0;
    };
    Listing mListing;
    bool mIsRecursive = true;
};
