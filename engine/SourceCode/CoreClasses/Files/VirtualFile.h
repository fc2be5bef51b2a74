// Binary file reader: the whole file in memory, or read from the open file
// as it goes. Little-endian. A read past the end yields zeros and raises the
// past-end flag, which readers test before trusting what they read.
//
// In drive mode every read is a positioned read (pread) at the reader's own
// position, so a seek is free. Small reads are served from a window of the
// file read ahead in one go; a read at least as large as the window goes
// straight into the caller's buffer.
#pragma once

#include <cstdint>
#include <cstddef>
#include <cstdio>

// Scratch bytes for reads that cannot be pointed at: grows, never shrinks,
// never zero-fills.
class ReadBuffer
{
public:
    ReadBuffer() = default;
    ~ReadBuffer();
    ReadBuffer(const ReadBuffer&) = delete;
    ReadBuffer& operator=(const ReadBuffer&) = delete;
    // At least size bytes, or null when they cannot be allocated.
    uint8_t* Reserve(size_t size);

private:
    uint8_t* mData = nullptr;
    size_t mCapacity = 0;
};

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
    // A length-prefixed text, or null (and nothing kept) when the read ran
    // past the end of the file.
    char* ReadLenStringChecked();
    void SkipLenString();
    void SetUseOneByteForStringLengths(bool oneByte) { mUseOneByteForStringLengths = oneByte; }
    void SetZeroLengthMeans256(bool flag) { mZeroLengthMeans256 = flag; }
    void SetDebugFlag(bool flag) { mDebugFlag = flag; }
    bool GetDebugFlag() const { return mDebugFlag; }

    void Seek(int position);
    void SeekRelative(int offset);

    // Copies length bytes at an absolute offset into destination without
    // moving the read position: a copy from memory, or in drive mode one
    // positioned read. False (destination untouched past what was read)
    // when the range is not within the file or the read fails.
    bool ReadAt(int64_t offset, void* destination, int64_t length);
    // The length bytes at an absolute offset without copying where that can
    // be helped: in memory mode a pointer into the copy; in drive mode a
    // pointer into the window (refilled by one positioned read when the
    // range fits in it), or else one positioned read into buffer. Valid until
    // the next read. Null when the range is not within the file or the read
    // fails. The read position does not move.
    const uint8_t* View(int64_t offset, int64_t length, ReadBuffer& buffer)
    {
        if(mIsMemoryMode && mIsReady && offset >= 0 && length >= 0 && offset <= mLength && length <= mLength - offset)
            return mData + offset;
        if(const uint8_t* held = InWindow(offset, length)) return held;
        return ViewFromDrive(offset, length, buffer);
    }
    // The length bytes at an absolute offset when the drive-mode window holds
    // them all, else null. Reads nothing.
    const uint8_t* InWindow(int64_t offset, int64_t length) const
    {
        if(mWindow && offset >= mWindowStart && length >= 0 && offset + length <= mWindowStart + mWindowLength)
            return mWindow + (offset - mWindowStart);
        return nullptr;
    }

    uint8_t* GetData();
    void Write(const char* path);

    // Bytes a drive-mode reader reads ahead for small reads.
    static constexpr int32_t cxWindowSize = 256 * 1024;

private:
    unsigned ReadPrefix();
    int64_t ReadFromDrive(uint8_t* out, int64_t wanted);
    int64_t PreadFully(uint8_t* out, int64_t wanted, int64_t offset);
    // Refills the window with the bytes from offset on; false without one.
    bool FillWindow(int64_t offset);
    const uint8_t* ViewFromDrive(int64_t offset, int64_t length, ReadBuffer& buffer);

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
    // Drive mode: the window read ahead (file offset and bytes held).
    uint8_t* mWindow = nullptr;
    int64_t mWindowStart = 0;
    int32_t mWindowLength = 0;
};
