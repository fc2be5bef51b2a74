#include "CoreClasses/Files/VirtualFile.h"

#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <climits>
#include <cstdlib>
#include <cstring>

bool VirtualFile::xUseRAMLoading = false;

VirtualFile::VirtualFile(const char* path, bool forceMemory)
    : mIsMemoryMode(xUseRAMLoading || forceMemory)
{
    if(!path) return;
    mFile = fopen(path, "rb");
    if(!mFile) return;

    long length = -1;
    if(fseek(mFile, 0, SEEK_END) == 0) length = ftell(mFile);
    if(length < 0 || length > INT32_MAX || fseek(mFile, 0, SEEK_SET) != 0)
    {
        // Unmeasurable or larger than the reader can address.
        fclose(mFile);
        mFile = nullptr;
        return;
    }
    mLength = static_cast<int32_t>(length);

    if(mIsMemoryMode)
    {
        SetMemoryData(__FILE__, __LINE__);
        mData = reinterpret_cast<uint8_t*>(quilmemoryalloc(static_cast<size_t>(mLength > 0 ? mLength : 1)));
        if(!mData)
        {
            if(forceMemory)
            {
                DebugManager::ForcePrint(
                    "VirtualFile ==> Warning, unable to allocate file size %i, forced to memory mode. Failing.\n",
                    mLength);
                fclose(mFile);
                mFile = nullptr;
                return;
            }
            mIsMemoryMode = false;
            mIsReady = true;
            return;
        }
        size_t got = mLength > 0 ? fread(mData, 1, static_cast<size_t>(mLength), mFile) : 0;
        fclose(mFile);
        mFile = nullptr;
        if(got != static_cast<size_t>(mLength))
        {
            free(mData);
            mData = nullptr;
            return;
        }
    }
    mIsReady = true;
}

VirtualFile::~VirtualFile()
{
    free(mData);
    if(mFile) fclose(mFile);
}

void VirtualFile::Read(void* destination, int size, int count)
{
    if(!destination || size <= 0 || count <= 0) return;
    int64_t wanted = static_cast<int64_t>(size) * count;
    int64_t available = mIsReady ? static_cast<int64_t>(mLength) - mCurPosition : 0;
    if(available < 0) available = 0;
    int64_t taken = wanted < available ? wanted : available;
    auto* out = static_cast<uint8_t*>(destination);

    if(taken > 0)
    {
        if(mIsMemoryMode)
        {
            memcpy(out, mData + mCurPosition, static_cast<size_t>(taken));
        }
        else
        {
            size_t got = fread(out, 1, static_cast<size_t>(taken), mFile);
            if(static_cast<int64_t>(got) < taken) taken = static_cast<int64_t>(got);
        }
    }
    if(taken < wanted)
    {
        memset(out + taken, 0, static_cast<size_t>(wanted - taken));
        mIsPastEnd = true;
    }
    mCurPosition += static_cast<int32_t>(taken);
}

namespace
{
uint64_t Assemble(const uint8_t* bytes, int size)
{
    uint64_t value = 0;
    for(int i = size - 1; i >= 0; i--) value = (value << 8) | bytes[i];
    return value;
}
}

uint8_t VirtualFile::ReadUInt8()
{
    uint8_t b[1];
    Read(b, 1, 1);
    return b[0];
}

uint16_t VirtualFile::ReadUInt16()
{
    uint8_t b[2];
    Read(b, 1, 2);
    return static_cast<uint16_t>(Assemble(b, 2));
}

int16_t VirtualFile::ReadInt16() { return static_cast<int16_t>(ReadUInt16()); }

uint32_t VirtualFile::ReadUInt32()
{
    uint8_t b[4];
    Read(b, 1, 4);
    return static_cast<uint32_t>(Assemble(b, 4));
}

int32_t VirtualFile::ReadInt32() { return static_cast<int32_t>(ReadUInt32()); }

uint64_t VirtualFile::ReadUInt64()
{
    uint8_t b[8];
    Read(b, 1, 8);
    return Assemble(b, 8);
}

float VirtualFile::ReadFloat()
{
    uint32_t bits = ReadUInt32();
    float value;
    memcpy(&value, &bits, sizeof(value));
    return value;
}

unsigned VirtualFile::ReadPrefix() { return mUseOneByteForStringLengths ? ReadUInt8() : ReadUInt16(); }

char* VirtualFile::ReadLenString()
{
    unsigned length = ReadPrefix();
    if(length == 0 && mUseOneByteForStringLengths && mZeroLengthMeans256 && !mIsPastEnd) length = 256;
    if(static_cast<int64_t>(length) > GetRemaining())
    {
        // A prefix longer than the rest of the file: take nothing and stop at the end.
        mIsPastEnd = true;
        Seek(mLength);
        length = 0;
    }
    SetMemoryData(__FILE__, __LINE__);
    char* text = quilmemoryalloc(length + 1);
    if(!text) return nullptr;
    Read(text, 1, static_cast<int>(length));
    text[length] = '\0';
    return text;
}

void VirtualFile::SkipLenString()
{
    unsigned length = ReadPrefix();
    if(static_cast<int64_t>(length) > GetRemaining()) mIsPastEnd = true;
    SeekRelative(static_cast<int>(length));
}

void VirtualFile::Seek(int position)
{
    if(!mIsReady) return;
    if(position < 0) position = 0;
    if(position > mLength) position = mLength;
    mCurPosition = position;
    if(!mIsMemoryMode && mFile) fseek(mFile, mCurPosition, SEEK_SET);
}

void VirtualFile::SeekRelative(int offset)
{
    if(!mIsReady) return;
    int64_t target = static_cast<int64_t>(mCurPosition) + offset;
    if(target >= mLength) target = mLength - 1;
    if(target < 0) target = 0;
    Seek(static_cast<int>(target));
}

uint8_t* VirtualFile::GetData()
{
    if(!mIsMemoryMode)
    {
        DebugManager::ForcePrint("VirtualFile Error: Unable to return valid data pointer when in drive-loading mode.\n");
        return nullptr;
    }
    return mData;
}

void VirtualFile::Write(const char* path)
{
    if(!mIsMemoryMode)
    {
        DebugManager::ForcePrint("VirtualFile Error: Unable to write file when in drive-loading mode.\n");
        return;
    }
    if(!path || !mData) return;
    FILE* file = fopen(path, "wb");
    if(!file) return;
    fwrite(mData, 1, static_cast<size_t>(mLength), file);
    fclose(file);
}
