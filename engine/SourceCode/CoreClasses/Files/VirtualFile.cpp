/*
 * Reads a binary file either from a full copy in memory or, in drive mode, through a window of
 * bytes that is refilled as needed. The constructor opens and measures the file and settles the
 * mode. Read and the typed readers built on it advance one cursor, and they answer missing bytes
 * with zeros and a past-end flag instead of an error. ReadAt and ViewFromDrive take their own
 * offset and leave the cursor alone, but they share the window with Read, so a refill by one
 * replaces the bytes another was given a pointer to.
 */
#include "CoreClasses/Files/VirtualFile.h"

#include "Global/Utilities.h"
#include "Managers/System/DebugManager.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool VirtualFile::xUseRAMLoading = false;

VirtualFile::VirtualFile(const char* path, bool forceMemory) : mIsMemoryMode(xUseRAMLoading || forceMemory)
{
    if(!path) return;
    mFile = fopen(path, "rb");
    if(!mFile) return;

    // A regular file's length comes from its status; anything else is
    // measured by seeking to its end.
    long long length = -1;
    // The seek chain leaves a usable length only if the seek, the measurement and the return to
    // the start all succeed.
    struct stat status;
    if(fstat(fileno(mFile), &status) == 0 && S_ISREG(status.st_mode)) length = static_cast<long long>(status.st_size);
    else if(fseek(mFile, 0, SEEK_END) == 0 && (length = ftell(mFile)) >= 0 && fseek(mFile, 0, SEEK_SET) != 0)
        length = -1;
    // Length and cursor are 32-bit, so a larger file is treated like one that could not be opened.
    if(length < 0 || length > INT32_MAX)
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
        // An empty file still asks for one byte, so that a null pointer can only mean a failed
        // allocation.
        mData =
            reinterpret_cast<uint8_t*>(quilmemoryallocforreads(static_cast<size_t>(mLength > 0 ? mLength : 1), true));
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
            // Without forceMemory a failed allocation falls back to drive mode, and mFile stays
            // open for the later reads.
            mIsMemoryMode = false;
            mIsReady = true;
            return;
        }
        int64_t got = mLength > 0 ? PreadFully(mData, mLength, 0) : 0;
        fclose(mFile);
        mFile = nullptr;
        // A short read, for instance of a file that shrank after it was measured, discards the
        // copy and leaves the reader not ready.
        if(got != mLength)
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
    free(mWindow);
    if(mFile) fclose(mFile);
}

// Reads until wanted bytes arrived, the file ended or the read failed;
// answers the bytes read.
int64_t VirtualFile::PreadFully(uint8_t* out, int64_t wanted, int64_t offset)
{
    if(!mFile) return 0;
    const int descriptor = fileno(mFile);
    int64_t done = 0;
    while(done < wanted)
    {
        ssize_t got =
            pread(descriptor, out + done, static_cast<size_t>(wanted - done), static_cast<off_t>(offset + done));
        // A signal may interrupt the call before any byte arrives; that is no failure, so the same
        // range is tried again. Zero means the end of the file.
        if(got < 0 && errno == EINTR) continue;
        if(got <= 0) break;
        done += got;
    }
    return done;
}

// Makes the window start at the offset. True only says that the buffer exists: near the end of the
// file or after a failed read it holds fewer bytes, so callers must check mWindowLength.
bool VirtualFile::FillWindow(int64_t offset)
{
    // A small file needs no more window than its own length.
    if(!mWindow)
        mWindow = reinterpret_cast<uint8_t*>(
            quilmemoryallocforreads(mLength < cxWindowSize ? (mLength > 0 ? mLength : 1) : cxWindowSize, false));
    if(!mWindow) return false;
    int64_t ahead = static_cast<int64_t>(mLength) - offset;
    if(ahead > cxWindowSize) ahead = cxWindowSize;
    mWindowStart = offset;
    mWindowLength = static_cast<int32_t>(PreadFully(mWindow, ahead, offset));
    return true;
}

// Drive mode: what the window holds at the position, then either one read
// straight into the caller's buffer or one read that refills the window.
int64_t VirtualFile::ReadFromDrive(uint8_t* out, int64_t wanted)
{
    int64_t position = mCurPosition;
    int64_t done = 0;
    if(mWindow && position >= mWindowStart && position < mWindowStart + mWindowLength)
    {
        // With a window over 1000 to 1499, a read of 300 at 1400 takes the 100 bytes held here and
        // leaves 200 to fetch from 1500.
        int64_t held = mWindowStart + mWindowLength - position;
        int64_t take = wanted < held ? wanted : held;
        memcpy(out, mWindow + (position - mWindowStart), static_cast<size_t>(take));
        done = take;
        position += take;
    }
    if(done == wanted) return done;
    int64_t rest = wanted - done;
    // A remainder of a full window or more goes straight to the caller, which saves a copy. The
    // same direct read serves when no window can be allocated.
    if(rest >= cxWindowSize || !FillWindow(position)) return done + PreadFully(out + done, rest, position);
    int64_t take = rest < mWindowLength ? rest : mWindowLength;
    memcpy(out + done, mWindow, static_cast<size_t>(take));
    return done + take;
}

bool VirtualFile::ReadAt(int64_t offset, void* destination, int64_t length)
{
    // The length is compared with what is left after the offset, rather than adding the two, so
    // huge values cannot overflow the sum.
    if(!mIsReady || !destination || offset < 0 || length < 0 || offset > mLength || length > mLength - offset)
        return false;
    if(length == 0) return true;
    // Larger than any window, so it is read directly instead of first filling a temporary buffer
    // of the same size.
    if(!mIsMemoryMode && length > cxWindowSize)
        return PreadFully(static_cast<uint8_t*>(destination), length, offset) == length;
    // Has to outlive the memcpy below, because the viewed bytes may lie in this buffer.
    ReadBuffer unused;
    const uint8_t* bytes = View(offset, length, unused);
    if(!bytes) return false;
    memcpy(destination, bytes, static_cast<size_t>(length));
    return true;
}

ReadBuffer::~ReadBuffer() { free(mData); }

// Grows the buffer without keeping its contents, so earlier pointers into it end here. If the
// allocation fails, the old block and its capacity stay as they were.
uint8_t* ReadBuffer::Reserve(size_t size)
{
    if(size == 0) size = 1;
    if(size <= mCapacity) return mData;
    auto* grown = reinterpret_cast<uint8_t*>(quilmemoryallocforreads(size, false));
    if(!grown) return nullptr;
    free(mData);
    mData = grown;
    mCapacity = size;
    return mData;
}

// View's drive-mode path past the window it already holds.
const uint8_t* VirtualFile::ViewFromDrive(int64_t offset, int64_t length, ReadBuffer& buffer)
{
    // Null means failure, so an empty view needs some valid address to return.
    static const uint8_t kNothing = 0;
    if(!mIsReady || mIsMemoryMode || offset < 0 || length < 0 || offset > mLength || length > mLength - offset)
        return nullptr;
    if(length == 0) return &kNothing;
    // The returned pointer is into the shared window and holds only until the next refill. The
    // last test catches a window that came back short.
    if(length <= cxWindowSize && FillWindow(offset) && length <= mWindowLength) return mWindow;
    uint8_t* out = buffer.Reserve(static_cast<size_t>(length));
    if(!out) return nullptr;
    // What the window already holds of the start is not read again.
    int64_t done = 0;
    // With a 500-byte window over 1000 to 1499, a request for 800 bytes at 1200 copies 300 from it
    // and reads 500 from 1500.
    if(mWindow && offset >= mWindowStart && offset < mWindowStart + mWindowLength)
    {
        done = mWindowStart + mWindowLength - offset;
        if(done > length) done = length;
        memcpy(out, mWindow + (offset - mWindowStart), static_cast<size_t>(done));
    }
    if(PreadFully(out + done, length - done, offset + done) != length - done) return nullptr;
    return out;
}

void VirtualFile::Read(void* destination, int size, int count)
{
    if(!destination || size <= 0 || count <= 0) return;
    // Widened before multiplying, as size times count may exceed an int.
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
            int64_t got = ReadFromDrive(out, taken);
            if(got < taken) taken = got;
        }
    }
    // The missing tail is zeroed so callers never see uninitialised bytes; a reader that is not
    // ready yields only zeros. The cursor moves by the bytes really obtained.
    if(taken < wanted)
    {
        memset(out + taken, 0, static_cast<size_t>(wanted - taken));
        mIsPastEnd = true;
    }
    mCurPosition += static_cast<int32_t>(taken);
}

namespace
{
// Builds a little-endian number whatever the machine's own byte order: starting from the last
// byte, 34 12 becomes 0x1234.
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
    // Copies the bit pattern; a cast would convert the integer's value instead.
    memcpy(&value, &bits, sizeof(value));
    return value;
}

unsigned VirtualFile::ReadPrefix() { return mUseOneByteForStringLengths ? ReadUInt8() : ReadUInt16(); }

char* VirtualFile::ReadLenString()
{
    unsigned length = ReadPrefix();
    // The past-end test keeps a prefix that was itself missing, and so read as zero, from turning
    // into 256.
    if(length == 0 && mUseOneByteForStringLengths && mZeroLengthMeans256 && !mIsPastEnd) length = 256;
    // With 10 bytes left, a prefix of 50 gives an empty text, sets the flag and puts the cursor at
    // the end.
    if(static_cast<int64_t>(length) > GetRemaining())
    {
        // A prefix longer than the rest of the file: take nothing and stop at the end.
        mIsPastEnd = true;
        Seek(mLength);
        length = 0;
    }
    SetMemoryData(__FILE__, __LINE__);
    // One byte more for the terminator. The caller owns the text and releases it with free.
    char* text = quilmemoryalloc(length + 1);
    if(!text) return nullptr;
    Read(text, 1, static_cast<int>(length));
    text[length] = '\0';
    return text;
}

// Turns the past-end flag into a null result, so a cut-off text is not mistaken for an empty one.
// A flag still set from an earlier read rejects the text too.
char* VirtualFile::ReadLenStringChecked()
{
    char* text = ReadLenString();
    if(text && !mIsPastEnd) return text;
    free(text);
    return nullptr;
}

void VirtualFile::SkipLenString()
{
    unsigned length = ReadPrefix();
    if(static_cast<int64_t>(length) > GetRemaining()) mIsPastEnd = true;
    SeekRelative(static_cast<int>(length));
}

// Clamps to the range from 0 to mLength; the end itself is allowed, and ReadLenString relies on
// that. The past-end flag is left as it is.
void VirtualFile::Seek(int position)
{
    if(!mIsReady) return;
    if(position < 0) position = 0;
    if(position > mLength) position = mLength;
    mCurPosition = position;
}

void VirtualFile::SeekRelative(int offset)
{
    if(!mIsReady) return;
    // Summed in 64 bits so that a large offset cannot wrap. The target stops at the last byte:
    // from 90 in a 100-byte file, +20 gives 99. In an empty file the resulting -1 is raised to 0.
    int64_t target = static_cast<int64_t>(mCurPosition) + offset;
    if(target >= mLength) target = mLength - 1;
    if(target < 0) target = 0;
    Seek(static_cast<int>(target));
}

// The bytes stay owned by the reader and go with it. In memory mode the result is null when
// loading failed.
uint8_t* VirtualFile::GetData()
{
    if(!mIsMemoryMode)
    {
        DebugManager::ForcePrint(
            "VirtualFile Error: Unable to return valid data pointer when in drive-loading mode.\n");
        return nullptr;
    }
    return mData;
}

// Writes the whole loaded copy, wherever the cursor stands. An empty file passes the data check
// thanks to its one-byte allocation and produces an empty file.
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
