// Little-endian fields appended to a lump under construction.
#pragma once

#include <cstdint>
#include <vector>

namespace lumpbytes
{
using Bytes = std::vector<uint8_t>;

inline void U16(Bytes& b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

inline void I32(Bytes& b, int32_t v)
{
    for(int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
}
