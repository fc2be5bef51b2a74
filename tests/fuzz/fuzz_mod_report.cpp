// Feeds arbitrary bytes to the mod report's identifier-list reader and to the
// script checker.
#include "Classes/Debug/ModParser.h"
#include "Classes/Debug/ScriptHunter.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>

// Passes one copy of the input to two separate readers: the mod parser through a string stream,
// then the script checker through a memory-backed FILE.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ModParser parser;
    std::istringstream in(text);
    parser.Read(in);
    std::string report = parser.Report();
    (void)report;

    // fmemopen may refuse a zero-length buffer, so empty input ends here.
    if(size == 0) return 0;
    FILE* script = fmemopen(const_cast<char*>(text.data()), size, "rb");
    FILE* sink = fopen("/dev/null", "w");
    if(script && sink) ScriptHunter::CheckStream(script, "fuzz", sink);
    if(script) fclose(script);
    if(sink) fclose(sink);
    return 0;
}
