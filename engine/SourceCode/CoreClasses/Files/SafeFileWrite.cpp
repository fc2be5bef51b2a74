#include "CoreClasses/Files/SafeFileWrite.h"

#include <cstdio>
#include <unistd.h>

SafeFileWrite::SafeFileWrite(const char* target)
{
    if(!target) return;
    mTarget = target;
    mTemp = mTarget + ".tmp" + std::to_string(static_cast<long>(getpid()));
    mFile = fopen(mTemp.c_str(), "wb");
}

SafeFileWrite::~SafeFileWrite()
{
    if(mFile)
    {
        fclose(mFile);
        remove(mTemp.c_str());
    }
}

bool SafeFileWrite::Put(const void* bytes, size_t length)
{
    if(!mFile) return false;
    if(length && fwrite(bytes, 1, length, mFile) != length) mFailed = true;
    return !mFailed;
}

bool SafeFileWrite::Commit()
{
    if(!mFile) return false;
    bool ok = !mFailed && fflush(mFile) == 0 && !ferror(mFile);
    if(fsync(fileno(mFile)) != 0) ok = false;
    if(fclose(mFile) != 0) ok = false;
    mFile = nullptr;
    if(ok && rename(mTemp.c_str(), mTarget.c_str()) == 0) return true;
    remove(mTemp.c_str());
    return false;
}

bool SafeFileWrite::WriteWhole(const char* target, const void* bytes, size_t length)
{
    SafeFileWrite writer(target);
    if(!writer.IsOpen()) return false;
    writer.Put(bytes, length);
    return writer.Commit();
}
