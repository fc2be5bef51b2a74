// A growable byte block with a write cursor: every binary file the engine
// writes is built in one of these, little-endian, then written in one piece.
#pragma once

#include <cstdint>

class AmberAutoBuffer
{
public:
    AmberAutoBuffer();
    ~AmberAutoBuffer();
    AmberAutoBuffer(const AmberAutoBuffer&) = delete;
    AmberAutoBuffer& operator=(const AmberAutoBuffer&) = delete;

    // Raw and typed appends; each returns the number of bytes written.
    int AppendVoidData(const void* bytes, unsigned length);
    int AppendCharacter(char value);
    int AppendInt8(signed char value);
    int AppendUInt8(unsigned char value);
    int AppendInt16(short value);
    int AppendUInt16(unsigned short value);
    int AppendInt32(int value);
    int AppendUInt32(unsigned value);
    int AppendFloat(float value);
    int AppendNull();

    // Texts. A null text writes nothing and returns 0.
    int AppendStringWithoutNull(const char* text);
    int AppendStringWithoutNull(const char* text, bool cutToPrefixLimit);
    int AppendStringWithLen(const char* text);
    int AppendStringWithLen(const char* text, const char* fallback);
    int AppendString(const char* text);
    void Set8BitsForStringLengths(bool oneByte) { mUseOneByteLengths = oneByte; }

    void RemoveBytes(int n);
    void Seek(int offset);

    int GetSize() const;
    uint32_t GetCursor() const;
    uint8_t* GetRawData() const;

    // Hands the block to the caller (who frees it with free()).
    uint8_t* LiberateData();
    void Reinitialize();

private:
    bool Reserve(uint32_t n);
    unsigned PrefixLimit() const { return mUseOneByteLengths ? 255u : 65535u; }

    bool mUseOneByteLengths = false;
    bool mIsReleased = false;
    int32_t mCapacity = 0;
    uint8_t* mBlock = nullptr;
    uint32_t mCursor = 0;
};
