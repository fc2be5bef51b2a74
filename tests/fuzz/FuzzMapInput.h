// The input of the map fuzz targets: the bytes written to a scratch archive
// of the process's own, unless they name a tileset image (whose upload as a
// texture would need a window).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace fuzzmap
{
inline bool NamesATilesetImage(const uint8_t* data, size_t size)
{
    static const char kName[] = "Tileset|";
    const size_t n = sizeof(kName) - 1;
    for(size_t i = 0; i + n <= size; i++)
        if(memcmp(data + i, kName, n) == 0) return true;
    return false;
}

// The scratch archive's path ("/tmp/<prefix><pid>.alf") holding the input,
// or an empty text when the input is left out or cannot be written.
inline std::string WriteInput(const char* prefix, const uint8_t* data, size_t size)
{
    if(NamesATilesetImage(data, size)) return std::string();
    const std::string path = std::string("/tmp/") + prefix + std::to_string(static_cast<long>(getpid())) + ".alf";
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return std::string();
    fwrite(data, 1, size, file);
    fclose(file);
    return path;
}
}
