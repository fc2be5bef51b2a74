// Writing a file through a temporary file beside it, renamed over the target
// only when everything was written, so an interrupted write never leaves
// half a file behind.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class SafeFileWrite
{
public:
    // How a commit puts the file in place. A durable file (a save, the
    // options) is on the disk before the rename replaces the old one. A
    // file the program makes again from its sources when it is missing or
    // unreadable (a cache) is not waited for: the commit closes it without
    // waiting for the disk, and removes the old file before the rename, so
    // that the rename replaces nothing and the file system does not write
    // the new file out on the spot either. An interrupted commit of such a
    // file leaves at worst no file (and a temporary that the next write or
    // read removes).
    enum class Keep
    {
        Durable,
        Rebuildable,
    };

    explicit SafeFileWrite(const char* target, Keep keep = Keep::Durable);
    ~SafeFileWrite(); // abandons the temporary file unless committed

    FILE* File() { return mFile; }
    bool IsOpen() const { return mFile != nullptr; }
    bool Put(const void* bytes, size_t length);
    // Flushes, closes and renames over the target. False (and the target
    // untouched) when anything failed.
    bool Commit();
    // The errno of the first step that failed; 0 while none has.
    int GetError() const { return mError; }

    // The whole write in one call; on failure error (when given) receives
    // the errno of the step that failed.
    static bool WriteWhole(const char* target, const void* bytes, size_t length, int* error = nullptr);

    // The temporary file a write of the target uses in this process.
    static std::string TemporaryName(const char* target);
    // Removes the temporary files that earlier runs left beside the target
    // when they ended in the middle of a write: those of processes that no
    // longer run, this process's own, and the plain "<target>.tmp" of older
    // builds. Returns how many were removed.
    static int RemoveStaleTemporaries(const char* target);
    // The same for a file about to be written or read during a run: only the
    // temporary files of processes that no longer run, never this process's
    // (a write of its own may be under way). Used by every save reader and
    // writer.
    static int RemoveEndedRunsTemporaries(const char* target);

    // Where a path that a script or a save gives may be written: the file,
    // with its existing folders resolved (links followed), lies inside the
    // folder (the game folder, the working directory, by default). Folders
    // still to be made may follow the existing part, but never "..".
    static bool IsInsideFolder(const char* path, const char* folder = ".");
    // The same check for a writer: outside, it prints one line naming the
    // writer and the path and answers false, and the caller writes nothing.
    static bool CheckInsideGameFolder(const char* writer, const char* path);
    // The file a write of the path should replace: for a link (or a chain
    // of them) the file it names at the end, so that the rename over it
    // leaves the link in place; any other path as given.
    static std::string LinkTarget(const char* path);

private:
    void Fail(int error);

    std::string mTarget;
    std::string mTemp;
    Keep mKeep = Keep::Durable;
    FILE* mFile = nullptr;
    bool mFailed = false;
    int mError = 0;
};
