// A byte string written little-endian, a value at a time, for building lumps
// and archives in memory. Derive as `struct Bytes : LittleEndianBytes<Bytes>`
// to add writers of your own that chain with these.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace quilltools
{
template <class Self>
struct LittleEndianBytes
{
    std::string s;

    Self& U8(int v)
    {
        s.push_back(static_cast<char>(v & 0xFF));
        return Me();
    }
    Self& I16(int v)
    {
        U8(v);
        return U8(v >> 8);
    }
    Self& I32(int64_t v)
    {
        I16(static_cast<int>(v & 0xFFFF));
        return I16(static_cast<int>((v >> 16) & 0xFFFF));
    }
    Self& F32(float f)
    {
        uint32_t v;
        memcpy(&v, &f, 4);
        I16(static_cast<int>(v & 0xFFFF));
        return I16(static_cast<int>(v >> 16));
    }
    // A lump name: eight bytes, padded with zeros (longer names are cut).
    Self& Name(const std::string& name)
    {
        for(int i = 0; i < 8; i++) U8(i < static_cast<int>(name.size()) ? name[i] : 0);
        return Me();
    }
    Self& Raw(const std::string& raw)
    {
        s += raw;
        return Me();
    }

private:
    Self& Me() { return static_cast<Self&>(*this); }
};
}
