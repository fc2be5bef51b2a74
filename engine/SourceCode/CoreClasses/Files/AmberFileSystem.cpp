/*
 * Lists a folder into a sorted array of owned FileInfo blocks, and offers path helpers that need
 * no listing. ScanDirectory clears the old listing, asks the platform's lister first and walks the
 * folder with boost only when the platform has none. Either way the entries gather in a vector,
 * which Adopt moves into the array and sorts. GetEntry, Iterate and GetIteratedPath read that
 * array, and the pointers they give last until the next Clear or scan.
 */
#include "CoreClasses/Files/AmberFileSystem.h"

#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Global/Global.h"
#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"
#include "ZBoot/Platform.h"

#include <boost/filesystem.hpp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <system_error>
#include <vector>

namespace fs = boost::filesystem;

void FileInfo::Initialize() { *this = {}; }

AmberFileSystem::~AmberFileSystem() { Clear(); }

void AmberFileSystem::DeleteThis(void* listing) { delete static_cast<AmberFileSystem*>(listing); }

void AmberFileSystem::DeleteFileInfo(void* info)
{
    auto* entry = static_cast<FileInfo*>(info);
    if(!entry) return;
    // The path is a separate allocation reachable only through the entry, so it goes first.
    free(entry->mPath);
    free(entry);
}

AmberFileSystem* AmberFileSystem::Fetch()
{
    // The tail of the stack is the current listing; without a stack the answer is null.
    AmberLinkedList* stack = Global::Shared()->mFileSystemStack;
    return stack ? static_cast<AmberFileSystem*>(stack->GetTail()) : nullptr;
}

void AmberFileSystem::Clear()
{
    for(int i = 0; i < mListing.mTotal; i++) DeleteFileInfo(mListing.mEntries[i]);
    free(mListing.mEntries);
    // Drops the freed pointer together with the count and the iterator, so a second Clear finds
    // nothing to free.
    mListing = {};
}

namespace
{
FileInfo* NewFileInfo(const std::string& path)
{
    SetMemoryData(__FILE__, __LINE__);
    auto* info = reinterpret_cast<FileInfo*>(quilmemoryalloc(sizeof(FileInfo)));
    if(!info) return nullptr;
    // The block comes from a raw allocator and no constructor has run, so the fields hold nothing
    // usable until this call.
    info->Initialize();
    info->mPath = InitializeString("%s", path.c_str());
    // The sort functions hand mPath straight to strcmp, so an entry without a path must not get
    // out.
    if(!info->mPath)
    {
        free(info);
        return nullptr;
    }
    return info;
}
}

namespace
{
FileInfo* NewParentEntry(const char* path)
{
    // No separator is added, so the path has to end in one: "Data/" gives "Data/..".
    FileInfo* parent = NewFileInfo(std::string(path) + "..");
    if(parent) parent->mIsDirectory = true;
    return parent;
}

// The platform's own lister: the parent entry, then what it found (a path
// that is no folder gives the parent entry alone). False when the platform
// has none.
bool ListThroughPlatform(const char* path, bool recurse, std::vector<FileInfo*>& found)
{
    std::vector<ListedFile> listed;
    // Refusal comes before anything is added, so ListHere starts with an empty vector.
    if(!Platform().ListDirectory(path, recurse, listed)) return false;
    if(FileInfo* parent = NewParentEntry(path)) found.push_back(parent);
    for(const ListedFile& entry : listed)
    {
        FileInfo* info = NewFileInfo(entry.mPath);
        if(!info) continue;
        info->mIsDirectory = entry.mIsDirectory;
        info->mIsRegularFile = entry.mIsRegularFile;
        info->mLastWriteTime = entry.mTime;
        found.push_back(info);
    }
    return true;
}
}

void AmberFileSystem::ScanDirectory(const char* path)
{
    // Runs before the null check, so a null path still empties the listing.
    Clear();
    if(!path) return;
    std::vector<FileInfo*> found;
    // When both listers refuse, the listing stays empty and nothing is printed through
    // DebugManager.
    if(!ListThroughPlatform(path, mIsRecursive, found) && !ListHere(path, found)) return;
    Adopt(found);

    DebugManager::PushPrint(true, "Directory scanned: %s\n", path);
    DebugManager::Print("Found %i elements.\n", mListing.mTotal);
    for(int i = 0; i < mListing.mTotal; i++) DebugManager::Print(" %s\n", mListing.mEntries[i]->mPath);
    DebugManager::PopPrint("Done.\n");
}

bool AmberFileSystem::ListHere(const char* path, std::vector<FileInfo*>& found)
{
    // The overloads that take an error code report failures through it instead of throwing. An
    // error while opening or advancing ends the loop but keeps the entries found so far.
    boost::system::error_code error;
    if(!fs::is_directory(path, error)) return false;
    fprintf(stderr, "Target is a valid directory\n");

    if(FileInfo* parent = NewParentEntry(path)) found.push_back(parent);
    for(fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
    {
        FileInfo* info = NewFileInfo(it->path().string());
        if(!info) continue;
        // Kept apart from the loop's error, so one unreadable entry does not end the scan; it is
        // listed with neither type flag set.
        boost::system::error_code entryError;
        // status follows symbolic links, so a link to a folder counts as a folder.
        const fs::file_status kind = it->status(entryError);
        if(fs::is_directory(kind))
        {
            info->mIsDirectory = true;
        }
        else if(fs::is_regular_file(kind))
        {
            info->mIsRegularFile = true;
            const std::time_t written = fs::last_write_time(it->path(), entryError);
            if(!entryError) info->mLastWriteTime = written;
        }
        found.push_back(info);
    }
    return true;
}

// Takes over the entries in either outcome: they move into the array, or are freed when it cannot
// be allocated. The vector ends up empty, so no entry has two owners.
void AmberFileSystem::Adopt(std::vector<FileInfo*>& found)
{
    SetMemoryData(__FILE__, __LINE__);
    // The extra slot keeps the request above zero bytes for an empty vector, so null can only mean
    // failure.
    mListing.mEntries = reinterpret_cast<FileInfo**>(quilmemoryallocarray(found.size() + 1, sizeof(FileInfo*)));
    if(!mListing.mEntries)
    {
        for(FileInfo* info : found) DeleteFileInfo(info);
        found.clear();
        return;
    }
    for(size_t i = 0; i < found.size(); i++) mListing.mEntries[i] = found[i];
    // SortDirectory works from mTotal, so the count has to be set before the call.
    mListing.mTotal = static_cast<int>(found.size());
    found.clear();
    SortDirectory();
}

int AmberFileSystem::SortFunctionAlphabetical(const void* a, const void* b)
{
    // qsort passes the address of each element, and the elements are pointers themselves, hence
    // the double indirection.
    const FileInfo* left = *static_cast<FileInfo* const*>(a);
    const FileInfo* right = *static_cast<FileInfo* const*>(b);
    // Folders come before files. Within a group strcmp goes by byte value, so "Zoo" sorts ahead of
    // "apple".
    if(left->mIsDirectory != right->mIsDirectory) return left->mIsDirectory ? -1 : 1;
    return strcmp(left->mPath, right->mPath);
}

int AmberFileSystem::SortFunctionLastAccess(const void* a, const void* b)
{
    const FileInfo* left = *static_cast<FileInfo* const*>(a);
    const FileInfo* right = *static_cast<FileInfo* const*>(b);
    if(left->mIsDirectory != right->mIsDirectory) return left->mIsDirectory ? -1 : 1;
    // Newest first; equal times fall back to the path so the order is fixed.
    if(left->mLastWriteTime != right->mLastWriteTime) return right->mLastWriteTime > left->mLastWriteTime ? 1 : -1;
    return strcmp(left->mPath, right->mPath);
}

void AmberFileSystem::SortDirectory()
{
    // Also keeps the null array of a cleared listing away from qsort.
    if(mListing.mTotal > 1)
        qsort(mListing.mEntries, static_cast<size_t>(mListing.mTotal), sizeof(FileInfo*), &SortFunctionAlphabetical);
}

void AmberFileSystem::SortDirectoryByLastAccess()
{
    if(mListing.mTotal > 1)
        qsort(mListing.mEntries, static_cast<size_t>(mListing.mTotal), sizeof(FileInfo*), &SortFunctionLastAccess);
}

FileInfo* AmberFileSystem::GetEntry(int index)
{
    if(index < 0 || index >= mListing.mTotal) return nullptr;
    return mListing.mEntries[index];
}

void AmberFileSystem::Iterate()
{
    // Stops at mTotal, one past the last entry. With three entries the index runs 0, 1, 2 and then
    // stays at 3, where GetIteratedPath gives null and a loop can end.
    if(mListing.mIterator < mListing.mTotal) mListing.mIterator++;
}

const char* AmberFileSystem::GetIteratedPath()
{
    FileInfo* entry = GetEntry(mListing.mIterator);
    return entry ? entry->mPath : nullptr;
}

// ---- Path helpers ------------------------------------------------------------------------
bool AmberFileSystem::FileExists(const char* format, ...)
{
    if(!format) return false;
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it works on a copy and leaves the original for the
    // real formatting.
    va_list copy;
    va_copy(copy, args);
    int length = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if(length < 0)
    {
        va_end(args);
        return false;
    }
    // The extra character is room for vsnprintf's terminator; the resize below drops it again.
    std::string path(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(&path[0], path.size(), format, args);
    va_end(args);
    path.resize(static_cast<size_t>(length));

    // A directory is not a file, even where the C library opens one.
    struct stat status;
    if(stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return false;
    FILE* file = fopen(path.c_str(), "rb");
    if(!file) return false;
    fclose(file);
    return true;
}

// Both slash styles count as separators. "Maps/Intro.v2.txt" gives "Intro.v2.txt" with the
// extension and "Intro" without it, since the cut is at the first dot. A path ending in a
// separator gives an empty text. The result is a new string that the caller must free.
char* AmberFileSystem::PareFileName(const char* path, bool keepExtension)
{
    if(!path) return nullptr;
    const char* start = path;
    for(const char* c = path; *c; c++)
    {
        if(*c == '/' || *c == '\\') start = c + 1;
    }
    char* result = InitializeString("%s", start);
    if(result && !keepExtension)
    {
        char* dot = strchr(result, '.');
        if(dot) *dot = '\0';
    }
    return result;
}

bool AmberFileSystem::IsFileExtension(const char* path, const char* extension)
{
    if(!path || !extension) return false;
    // The comparison starts at the last dot and includes it, so ".gz" matches "a.tar.GZ", while
    // "gz" without the dot matches nothing.
    const char* dot = strrchr(path, '.');
    if(!dot) return false;
    return strcasecmp(dot, extension) == 0;
}
