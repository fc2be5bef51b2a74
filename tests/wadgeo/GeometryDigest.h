// One number that stands for everything a level builds from its map: floor
// polygons, reference floors with their links, walls, 3D floors, world
// sprites, heights under sample points, lit world polygons with their luxels
// and the bytes of the geometry cache. Two builds that give the same digest
// built the same geometry.
#pragma once

#include <cstdint>
#include <string>

class WADFile;

namespace geotest
{
// FNV-1a over bytes, fed field by field.
struct Digest
{
    uint64_t value = 1469598103934665603ULL;
    void Bytes(const void* data, size_t size);
    void Int(int64_t v) { Bytes(&v, sizeof(v)); }
    void Float(float f) { Bytes(&f, sizeof(f)); }
};

// The digest of a level whose map is active. Builds the world polygons, lights
// them from the level's lights (without uploading the lightmaps) and writes
// the geometry cache to cachePath, whose bytes join the digest.
uint64_t DigestLevel(WADFile& level, const std::string& cachePath);

// The same for the steps before the world polygons only (floors, walls,
// things, heights), for comparing a build in parts.
uint64_t DigestMapGeometry(WADFile& level);
}
