// Reads arbitrary bytes as a portable Lua table file.
#include "CoreClasses/Files/VirtualFile.h"
#include "Libraries/PortableLuaState.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

// Goes through a scratch file because the reader is given a VirtualFile opened by path; the
// process id in the name keeps parallel fuzzing processes from overwriting each other's input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::string path = "/tmp/quill_fuzz_tls_" + std::to_string(static_cast<long>(getpid())) + ".tls";
    FILE* file = fopen(path.c_str(), "wb");
    if(!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    VirtualFile reader(path.c_str(), true);
    delete PLSObject::ReadFromBinary(&reader);
    return 0;
}
