/*
 * Builds a binary image in memory by appending at a cursor. The typed and text appends end in
 * AppendVoidData, which asks Reserve for room and then copies, so growth is handled in one place
 * and an append that finds no room returns 0. The cursor stays below the capacity, and new space
 * is zeroed. LiberateData gives the block away; from then on appends write nothing until
 * Reinitialize makes a new block.
 */
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"

#include "Global/Utilities.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// The block is a multiple of this; it starts at one step.
constexpr int32_t kGrowStep = 256;
// The largest block: a multiple of the step that an int32 capacity holds.
constexpr uint64_t kLargestBlock = (static_cast<uint64_t>(INT32_MAX) - kGrowStep) / kGrowStep * kGrowStep;
}

AmberAutoBuffer::AmberAutoBuffer() { Reinitialize(); }

AmberAutoBuffer::~AmberAutoBuffer()
{
    if(!mIsReleased) free(mBlock);
}

void AmberAutoBuffer::Reinitialize()
{
    if(mBlock && !mIsReleased) free(mBlock);
    SetMemoryData(__FILE__, __LINE__);
    // Reserve and the destructor pass this block to realloc and free, so it must come from an
    // allocator those accept.
    mBlock = reinterpret_cast<uint8_t*>(quilmemoryalloc(kGrowStep));
    mCapacity = mBlock ? kGrowStep : 0;
    if(mBlock) memset(mBlock, 0, kGrowStep);
    mCursor = 0;
    // Without a block the buffer behaves as released: appends write nothing.
    mIsReleased = (mBlock == nullptr);
}

// Grows the block until cursor + n < capacity. The capacity doubles, so a
// file written a few bytes at a time costs a number of reallocations that
// grows with the logarithm of its size; near the top of the range it takes
// only the multiple of 256 bytes that the write needs.
bool AmberAutoBuffer::Reserve(uint32_t n)
{
    if(mIsReleased || !mBlock) return false;
    uint64_t needed = static_cast<uint64_t>(mCursor) + n;
    // Equality also grows, which keeps a spare byte behind the cursor: at capacity 256, cursor 250
    // plus 6 bytes gives 256 and doubles to 512.
    if(needed < static_cast<uint64_t>(mCapacity)) return true;
    uint64_t grown = static_cast<uint64_t>(mCapacity);
    while(grown <= needed && grown <= kLargestBlock) grown *= 2;
    // Doubling 2^30 would pass the limit, so a need of 1073741900 gets 1073742080 instead.
    if(grown > kLargestBlock) grown = (needed / kGrowStep + 1) * kGrowStep;
    if(grown > kLargestBlock) return false;
    // A separate pointer keeps the old block and its contents when realloc fails.
    auto* bigger = static_cast<uint8_t*>(realloc(mBlock, static_cast<size_t>(grown)));
    if(!bigger) return false;
    memset(bigger + mCapacity, 0, static_cast<size_t>(grown - static_cast<uint64_t>(mCapacity)));
    mBlock = bigger;
    mCapacity = static_cast<int32_t>(grown);
    return true;
}

// The bytes must not lie in this buffer's own block, as Reserve may move it before the copy.
int AmberAutoBuffer::AppendVoidData(const void* bytes, unsigned length)
{
    if(!bytes || length == 0 || !Reserve(length)) return 0;
    memcpy(mBlock + mCursor, bytes, length);
    mCursor += length;
    return static_cast<int>(length);
}

namespace
{
template <typename T>
int AppendLittleEndian(AmberAutoBuffer& buffer, T value, unsigned size)
{
    uint8_t bytes[8];
    uint64_t bits = 0;
    // Copying the bit pattern lets floats take the same path; the short 0x1234 goes out as 34 12
    // on a little-endian host.
    memcpy(&bits, &value, size);
    for(unsigned i = 0; i < size; i++) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    return buffer.AppendVoidData(bytes, size);
}
}

int AmberAutoBuffer::AppendCharacter(char value) { return AppendLittleEndian(*this, value, 1); }
int AmberAutoBuffer::AppendInt8(signed char value) { return AppendLittleEndian(*this, value, 1); }
int AmberAutoBuffer::AppendUInt8(unsigned char value) { return AppendLittleEndian(*this, value, 1); }
int AmberAutoBuffer::AppendInt16(short value) { return AppendLittleEndian(*this, value, 2); }
int AmberAutoBuffer::AppendUInt16(unsigned short value) { return AppendLittleEndian(*this, value, 2); }
int AmberAutoBuffer::AppendInt32(int value) { return AppendLittleEndian(*this, value, 4); }
int AmberAutoBuffer::AppendUInt32(unsigned value) { return AppendLittleEndian(*this, value, 4); }
int AmberAutoBuffer::AppendFloat(float value) { return AppendLittleEndian(*this, value, 4); }
int AmberAutoBuffer::AppendNull() { return AppendLittleEndian(*this, static_cast<uint8_t>(0), 1); }

int AmberAutoBuffer::AppendStringWithoutNull(const char* text)
{
    if(!text) return 0;
    size_t len = strlen(text);
    if(len > UINT32_MAX / 2) return 0;
    return AppendVoidData(text, static_cast<unsigned>(len));
}

int AmberAutoBuffer::AppendStringWithoutNull(const char* text, bool cutToPrefixLimit)
{
    if(!text) return 0;
    if(!cutToPrefixLimit) return AppendStringWithoutNull(text);
    size_t len = strlen(text);
    if(len > PrefixLimit()) len = PrefixLimit();
    return AppendVoidData(text, static_cast<unsigned>(len));
}

int AmberAutoBuffer::AppendStringWithLen(const char* text)
{
    if(!text || mIsReleased) return 0;
    size_t len = strlen(text);
    // The cut keeps the prefix equal to the length of the text that follows; with two-byte lengths
    // "abc" becomes 03 00 61 62 63 and returns 5.
    if(len > PrefixLimit()) len = PrefixLimit();
    int written = mUseOneByteLengths ? AppendUInt8(static_cast<unsigned char>(len))
                                     : AppendUInt16(static_cast<unsigned short>(len));
    if(written == 0) return 0;
    return written + AppendVoidData(text, static_cast<unsigned>(len));
}

int AmberAutoBuffer::AppendStringWithLen(const char* text, const char* fallback)
{
    if(text) return AppendStringWithLen(text);
    if(fallback) return AppendStringWithLen(fallback);
    return AppendStringWithLen("NOSTRING");
}

int AmberAutoBuffer::AppendString(const char* text)
{
    if(!text) return 0;
    int written = AppendStringWithoutNull(text);
    return written + AppendNull();
}

void AmberAutoBuffer::RemoveBytes(int n)
{
    if(mIsReleased || n < 1) return;
    // Removal stops at the start: cursor 10 and n 25 take back 10 bytes.
    uint32_t count = static_cast<uint32_t>(n) > mCursor ? mCursor : static_cast<uint32_t>(n);
    mCursor -= count;
    memset(mBlock + mCursor, 0, count);
}

void AmberAutoBuffer::Seek(int offset)
{
    if(mIsReleased) return;
    // The offset counts from the cursor, not from the start of the block.
    int64_t target = static_cast<int64_t>(mCursor) + offset;
    if(target < 0 || target >= mCapacity) target = mCapacity - 1;
    mCursor = static_cast<uint32_t>(target);
}

// This is the allocated capacity; the write position is GetCursor.
int AmberAutoBuffer::GetSize() const { return mIsReleased ? 0 : mCapacity; }
uint32_t AmberAutoBuffer::GetCursor() const { return mIsReleased ? 0 : mCursor; }
uint8_t* AmberAutoBuffer::GetRawData() const { return mIsReleased ? nullptr : mBlock; }

// Read GetCursor before this call, since it returns 0 afterwards.
uint8_t* AmberAutoBuffer::LiberateData()
{
    if(mIsReleased) return nullptr;
    uint8_t* block = mBlock;
    mIsReleased = true;
    mBlock = nullptr;
    mCapacity = 0;
    mCursor = 0;
    return block;
}
