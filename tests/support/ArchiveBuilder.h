// Builds small lump archives for tests: by hand (for broken files) and
// through the engine's own writer (for valid ones).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quilltest
{
struct LumpSpec
{
    std::string name;
    std::string bytes; // type field included
};

// Raw archive bytes: magic, count, directory with the given offsets (or, when
// offsets is empty, the real ones), then the lump bytes in order.
std::string RawArchive(const std::vector<LumpSpec>& lumps, const std::vector<uint64_t>& offsets = {},
                       uint32_t countOverride = UINT32_MAX);

// A 10-byte type field padded with zeros.
std::string TypeField(const std::string& type);

// A script lump's bytes: type field, u32 size, source.
std::string ScriptLump(const std::string& source);

// Writes the lumps with AmberLumpManager::Write (creating, registering and
// merging them on a fresh manager). True on success.
bool WriteArchiveWithEngine(const std::string& path, const std::vector<LumpSpec>& lumps);
}
