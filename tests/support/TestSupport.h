// Small helpers shared by the unit tests.
#pragma once

#include <string>

namespace quilltest
{
// Captures everything written to the standard error stream while alive.
class StderrCapture
{
public:
    StderrCapture();
    ~StderrCapture();
    // Stops capturing (if still capturing) and returns what was written.
    std::string Take();

private:
    int mSavedFd;
    std::string mPath;
    bool mActive;
};

// A fresh empty folder under the system's temporary folder, removed on
// destruction; while alive it can be made the working directory.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& Path() const { return mPath; }
    void Enter();
    std::string File(const std::string& relative) const { return mPath + "/" + relative; }
    void Write(const std::string& relative, const std::string& contents) const;
    std::string Read(const std::string& relative) const;

private:
    std::string mPath;
    std::string mPreviousDir;
    bool mEntered;
};

std::string ReadWholeFile(const std::string& path);

// Lets no file grow past a size while alive: each write past it fails with
// "File too large", as a write to a full disk fails.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(unsigned long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    unsigned long mOldSoft = 0;
    void (*mOldHandler)(int) = nullptr;
};
}
