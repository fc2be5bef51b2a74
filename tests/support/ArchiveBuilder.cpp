/*
 * Assembles archive bytes in a string, numbers low byte first, and can also have AmberLumpManager
 * produce a file. The second way first writes the empty archive from RawArchive to the target
 * path, opens it, registers the lumps, merges them and writes back to the same path.
 */
#include "ArchiveBuilder.h"

#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"
#include "CoreClasses/Files/VirtualFile.h"

#include <cstdio>
#include <cstring>

namespace quilltest
{
namespace
{
void Put(std::string& out, uint64_t value, int size)
{
    for(int i = 0; i < size; i++) out.push_back(static_cast<char>(value >> (8 * i)));
}
}

std::string TypeField(const std::string& type)
{
    std::string field = type.substr(0, 10);
    field.resize(10, '\0');
    return field;
}

std::string ScriptLump(const std::string& source)
{
    std::string lump = TypeField("SCRIPT");
    Put(lump, source.size(), 4);
    return lump + source;
}

std::string RawArchive(const std::vector<LumpSpec>& lumps, const std::vector<uint64_t>& offsets, uint32_t countOverride)
{
    std::string out = "AmberLumpFile100";
    Put(out, countOverride != UINT32_MAX ? countOverride : lumps.size(), 4);
    // Lump data starts after the 20-byte header and the whole directory, so one lump named "A"
    // begins at 20 + 1 + 1 + 8 = 30.
    uint64_t position = out.size();
    for(const LumpSpec& l : lumps) position += 1 + l.name.size() + 8;
    for(size_t i = 0; i < lumps.size(); i++)
    {
        out.push_back(static_cast<char>(lumps[i].name.size()));
        out += lumps[i].name;
        // Lumps beyond the end of offsets get their real position, so a test can spoil just the
        // first few entries.
        Put(out, i < offsets.size() ? offsets[i] : position, 8);
        position += lumps[i].bytes.size();
    }
    for(const LumpSpec& l : lumps) out += l.bytes;
    return out;
}

bool WriteArchiveWithEngine(const std::string& path, const std::vector<LumpSpec>& lumps)
{
    // Start from an empty archive at the target, then add every lump.
    std::string empty = RawArchive({});
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    fwrite(empty.data(), 1, empty.size(), file);
    fclose(file);

    bool saved = VirtualFile::xUseRAMLoading;
    VirtualFile::xUseRAMLoading = true;
    AmberLumpManager manager;
    bool ok = manager.Open(path.c_str());
    // The shared flag is restored before the result is tested, so a failed open does not change
    // loading for later tests.
    VirtualFile::xUseRAMLoading = saved;
    if(!ok) return false;
    for(const LumpSpec& l : lumps)
    {
        RootLump* lump = AmberLumpManager::CreateLump(l.name.c_str());
        if(!lump) return false;
        // At least one byte is requested because malloc(0) may return null.
        lump->mData = static_cast<uint8_t*>(malloc(l.bytes.size() ? l.bytes.size() : 1));
        memcpy(lump->mData, l.bytes.data(), l.bytes.size());
        lump->mSize = static_cast<uint32_t>(l.bytes.size());
        lump->mOwnsData = true;
        manager.RegisterLump(lump);
    }
    manager.MergeLumps();
    return manager.Write(path.c_str());
}
}
