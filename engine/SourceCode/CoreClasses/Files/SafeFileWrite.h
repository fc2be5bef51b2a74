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
    explicit SafeFileWrite(const char* target);
    ~SafeFileWrite(); // abandons the temporary file unless committed

    FILE* File() { return mFile; }
    bool IsOpen() const { return mFile != nullptr; }
    bool Put(const void* bytes, size_t length);
    // Flushes, closes and renames over the target. False (and the target
    // untouched) when anything failed.
    bool Commit();

    static bool WriteWhole(const char* target, const void* bytes, size_t length);

private:
    std::string mTarget;
    std::string mTemp;
    FILE* mFile = nullptr;
    bool mFailed = false;
};
