// Binary file reader: the whole file in memory, or read from the open file
// as it goes. Little-endian. A read past the end yields zeros and raises the
// past-end flag, which readers test before trusting what they read.
#pragma once

#include <cstdint>
#include <cstdio>

class VirtualFile
{
public:
    VirtualFile(const char* path, bool forceMemory);
    ~VirtualFile();
    VirtualFile(const VirtualFile&) = delete;
    VirtualFile& operator=(const VirtualFile&) = delete;

    static bool xUseRAMLoading;

    bool IsReady() const { return mIsReady; }
    bool IsInMemoryMode() const { return mIsMemoryMode; }
    int GetLength() const { return mLength; }
    int GetCurPosition() const { return mCurPosition; }
    // Bytes between the read position and the end of the file.
    int GetRemaining() const { return mLength - mCurPosition; }

    // Set when a read wanted bytes beyond the end (the missing bytes read as 0).
    bool IsPastEnd() const { return mIsPastEnd; }
    void ClearPastEnd() { mIsPastEnd = false; }

    void Read(void* destination, int size, int count);
    // Typed little-endian reads; past the end they give 0.
    uint8_t ReadUInt8();
    uint16_t ReadUInt16();
    int16_t ReadInt16();
    uint32_t ReadUInt32();
    int32_t ReadInt32();
    uint64_t ReadUInt64();
    float ReadFloat();

    char* ReadLenString();
    void SkipLenString();
    void SetUseOneByteForStringLengths(bool oneByte) { mUseOneByteForStringLengths = oneByte; }
    void SetZeroLengthMeans256(bool flag) { mZeroLengthMeans256 = flag; }
    void SetDebugFlag(bool flag) { mDebugFlag = flag; }
    bool GetDebugFlag() const { return mDebugFlag; }

    void Seek(int position);
    void SeekRelative(int offset);

    uint8_t* GetData();
    void Write(const char* path);

private:
    unsigned ReadPrefix();

    bool mIsReady = false;
    bool mIsMemoryMode;
    bool mUseOneByteForStringLengths = true;
    int32_t mLength = 0;
    uint8_t* mData = nullptr;
    FILE* mFile = nullptr;
    int32_t mCurPosition = 0;
    bool mZeroLengthMeans256 = false;
    bool mIsPastEnd = false;
    bool mDebugFlag = false;
};
