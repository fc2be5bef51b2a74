// Writes a list of encoded images into a new lump archive: the step every
// interface generator of the sample ends with.
#pragma once

#include "CoreClasses/Files/VirtualFile.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/External/RootLump.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace imagegen
{
using EncodedLump = std::pair<std::string, std::vector<uint8_t>>;

// 0 on success; otherwise an error line naming the tool and 1.
inline int PackArchive(const char* tool, const char* output, const std::vector<EncodedLump>& lumps)
{
    // A header-only archive is put on disk first, replacing any file already there, so that the
    // manager has an archive to open.
    FILE* empty = fopen(output, "wb");
    if(!empty)
    {
        fprintf(stderr, "%s: cannot write %s\n", tool, output);
        return 1;
    }
    const uint8_t header[20] = {'A', 'm', 'b', 'e', 'r', 'L', 'u', 'm', 'p', 'F',
                                'i', 'l', 'e', '1', '0', '0', 0,   0,   0,   0};
    fwrite(header, 1, sizeof(header), empty);
    // Must come before the manager opens the same path, since the header may still sit in the
    // stream's buffer until the close.
    fclose(empty);
    // A static setting, made before the open; it stays on after this function returns.
    VirtualFile::xUseRAMLoading = true;
    AmberLumpManager manager;
    if(!manager.Open(output))
    {
        fprintf(stderr, "%s: cannot open %s\n", tool, output);
        return 1;
    }
    for(const EncodedLump& lump : lumps)
    {
        const std::vector<uint8_t>& payload = lump.second;
        // The lump is sized for 10 bytes ahead of the payload: 100 payload bytes ask for 110, and
        // the copy below fills offsets 10 to 109.
        RootLump* entry =
            AmberLumpManager::CreateLump(lump.first.c_str(), "IMAGE", static_cast<uint32_t>(10 + payload.size()));
        if(!entry)
        {
            fprintf(stderr, "%s: could not add %s\n", tool, lump.first.c_str());
            return 1;
        }
        if(!payload.empty()) memcpy(entry->mData + 10, payload.data(), payload.size());
        manager.RegisterLump(entry);
    }
    // Runs once every lump is registered and before the write, which goes to the same path that
    // was opened.
    manager.MergeLumps();
    if(!manager.Write(output))
    {
        fprintf(stderr, "%s: writing %s failed\n", tool, output);
        return 1;
    }
    manager.Close();
    return 0;
}
} // namespace imagegen
