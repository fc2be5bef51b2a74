// Feeds arbitrary bytes to the inventory's save-section reader, from a file
// in memory and on the drive, with both text-length widths. A section it
// accepts is written back out, and that output must read back in again.
#include "Classes/Inventory/AdventureInventory.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/VirtualFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
std::string ScratchPath(const char* kind)
{
    return "/tmp/quill_fuzz_inv_" + std::string(kind) + std::to_string(static_cast<long>(getpid())) + ".bin";
}

bool WriteFile(const std::string& path, const void* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return false;
    fwrite(data, 1, size, file);
    fclose(file);
    return true;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string input = ScratchPath("in");
    static const std::string output = ScratchPath("out");
    if(!WriteFile(input, data, size)) return 0;
    for(bool memory : {true, false})
        for(bool oneByte : {false, true})
        {
            VirtualFile file(input.c_str(), memory);
            if(!file.IsReady()) continue;
            file.SetUseOneByteForStringLengths(oneByte);
            AdventureInventory inventory;
            if(!inventory.ReadFromFile(&file)) continue;
            if(file.GetRemaining() < 0) abort();

            AmberAutoBuffer buffer;
            buffer.Set8BitsForStringLengths(oneByte);
            inventory.WriteToBuffer(&buffer);
            if(!WriteFile(output, buffer.GetRawData(), buffer.GetCursor())) continue;
            VirtualFile again(output.c_str(), true);
            again.SetUseOneByteForStringLengths(oneByte);
            AdventureInventory reread;
            if(!reread.ReadFromFile(&again) || again.GetRemaining() != 0) abort();
            if(reread.GetPlatina() != inventory.GetPlatina()) abort();
        }
    return 0;
}
