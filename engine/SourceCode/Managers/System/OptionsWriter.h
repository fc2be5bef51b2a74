// Text forms of the configuration and load-counter scripts, and the safe
// replacement of a file on the drive.
#pragma once

#include <string>

struct OptionPack;

class OptionsWriter
{
public:
    // A name or owning-script name may not be empty nor hold control characters.
    static bool IsValidName(const char* name);
    // Load counters are the options whose names begin "ExpectedLoad_" (any case).
    static bool IsLoadCounterName(const char* name);

    // A Lua string literal that reads back as exactly the given text: quote,
    // backslash and control characters are escaped.
    static std::string QuoteLuaString(const char* text);

    // One script line for an option, ended by a line feed: OM_SetOption for
    // engine options, OM_DefineOption for script-defined ones. With
    // intsAsFloats an int option carries the type letter "N".
    static std::string FormatLine(const char* name, const OptionPack* pack, bool intsAsFloats);

    // Writes the text to a temporary file beside the path (flushed to the
    // drive) and renames it over the path. False (and the old file untouched)
    // when any step fails; error then receives the errno of that step.
    static bool ReplaceFile(const char* path, const std::string& text, int* error = nullptr);
};
