/*
 * Changes process-wide state for the length of a test and puts it back: the error stream, the
 * working directory and the file-size limit. Each class saves the old setting when it takes over
 * and restores it in its destructor, so nested objects must end in reverse order. ReadWholeFile
 * serves both the capture and the scratch folder.
 */
#include "TestSupport.h"

#include <csignal>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace quilltest
{
StderrCapture::StderrCapture() : mSavedFd(-1), mActive(false)
{
    char name[] = "/tmp/quill-stderr-XXXXXX";
    int fd = mkstemp(name);
    if(fd < 0) return;
    mPath = name;
    // Sends text buffered earlier to the old stream, so that it does not land in the capture.
    fflush(stderr);
    mSavedFd = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    // Descriptor 2 now refers to the file as well, so this extra one is not needed.
    close(fd);
    mActive = true;
}

StderrCapture::~StderrCapture()
{
    Take();
    if(!mPath.empty()) unlink(mPath.c_str());
}

std::string StderrCapture::Take()
{
    if(mActive)
    {
        // Must come before the switch back, or text still buffered would miss the file.
        fflush(stderr);
        dup2(mSavedFd, STDERR_FILENO);
        close(mSavedFd);
        mActive = false;
    }
    // The file stays until the destructor, so a second Take returns the same text; without a
    // temporary file the result is empty.
    return mPath.empty() ? std::string() : ReadWholeFile(mPath);
}

ScratchDir::ScratchDir() : mEntered(false)
{
    char name[] = "/tmp/quill-test-XXXXXX";
    if(mkdtemp(name)) mPath = name;
}

ScratchDir::~ScratchDir()
{
    // The process steps out of the folder before the folder is removed.
    if(mEntered) fs::current_path(mPreviousDir);
    std::error_code ignored;
    if(!mPath.empty()) fs::remove_all(mPath, ignored);
}

void ScratchDir::Enter()
{
    // Only the first Enter records the way back; a repeat would otherwise save the scratch folder
    // itself.
    if(!mEntered) mPreviousDir = fs::current_path().string();
    fs::current_path(mPath);
    mEntered = true;
}

void ScratchDir::Write(const std::string& relative, const std::string& contents) const
{
    fs::path target = fs::path(mPath) / relative;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary);
    out << contents;
}

std::string ScratchDir::Read(const std::string& relative) const { return ReadWholeFile(File(relative)); }

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    // A file that cannot be opened yields an empty string, the same as an empty file.
    buffer << in.rdbuf();
    return buffer.str();
}
}

namespace quilltest
{
FileSizeLimit::FileSizeLimit(unsigned long bytes)
{
    // The signal would end the process; ignored, the write fails instead.
    mOldHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    mOldSoft = limit.rlim_cur;
    // Only the soft limit is lowered; the hard one stays, which lets the destructor raise the soft
    // limit again.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = mOldSoft;
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, mOldHandler);
}
}
