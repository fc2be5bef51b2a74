/*
 * Turns options into lines of Lua that define or set them again when run, and replaces files with
 * such text. FormatLine builds a line from the quoted name, the type letter and the value, using
 * QuoteLuaString for text so that any content survives the round trip. ReplaceFile leaves the
 * writing itself to SafeFileWrite.
 */
#include "Managers/System/OptionsWriter.h"

#include "CoreClasses/Files/SafeFileWrite.h"
#include "Managers/System/OptionsManager.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <strings.h>

bool OptionsWriter::IsValidName(const char* name)
{
    if(!name || !name[0]) return false;
    for(const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; c++)
    {
        // The bytes are compared unsigned, so those from 0x80 up, as in UTF-8 names, pass instead
        // of counting as negative.
        if(*c < 0x20 || *c == 0x7F) return false;
    }
    return true;
}

// 13 is the length of the prefix, so whatever follows it is ignored and the bare prefix matches
// too.
bool OptionsWriter::IsLoadCounterName(const char* name) { return name && strncasecmp(name, "ExpectedLoad_", 13) == 0; }

std::string OptionsWriter::QuoteLuaString(const char* text)
{
    std::string out = "\"";
    for(const unsigned char* c = reinterpret_cast<const unsigned char*>(text ? text : ""); *c; c++)
    {
        switch(*c)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if(*c < 0x20 || *c == 0x7F)
            {
                // Three digits always, so a following digit cannot join the escape.
                char escape[8];
                // Byte 1 followed by the digit 2 becomes \0012; written as \12 it would read back
                // as a line feed.
                snprintf(escape, sizeof(escape), "\\%03u", static_cast<unsigned>(*c));
                out += escape;
            }
            else
            {
                out += static_cast<char>(*c);
            }
        }
    }
    out += "\"";
    return out;
}

namespace
{
std::string FormatValue(const OptionPack* pack)
{
    char buffer[128];
    switch(pack->mType)
    {
    // Booleans stay unquoted because Lua counts any string as true: a quoted "false" would define
    // the option as true.
    case OPTION_TYPE_BOOL: return *static_cast<const uint8_t*>(pack->rValue) ? "true" : "false";
    case OPTION_TYPE_INT:
        snprintf(buffer, sizeof(buffer), "\"%i\"", *static_cast<const int32_t*>(pack->rValue));
        return buffer;
    case OPTION_TYPE_FLOAT:
        // Six decimals are kept, so 0.1234567 is written as "0.123457".
        snprintf(buffer, sizeof(buffer), "\"%f\"", static_cast<double>(*static_cast<const float*>(pack->rValue)));
        return buffer;
    default: return OptionsWriter::QuoteLuaString(static_cast<const char*>(pack->rValue));
    }
}

const char* TypeLetter(int type, bool intsAsFloats)
{
    switch(type)
    {
    case OPTION_TYPE_BOOL: return "\"B\"";
    case OPTION_TYPE_INT: return intsAsFloats ? "\"N\"" : "\"I\"";
    case OPTION_TYPE_FLOAT: return "\"N\"";
    default: return "\"S\"";
    }
}
}

std::string OptionsWriter::FormatLine(const char* name, const OptionPack* pack, bool intsAsFloats)
{
    // Without a name, pack or value the result is empty, which adds nothing to a script.
    if(!name || !pack || !pack->rValue) return std::string();
    std::string line;
    if(pack->mDefinedByScript)
    {
        line = "OM_DefineOption(" + QuoteLuaString(name) + ", " + TypeLetter(pack->mType, intsAsFloats) + ", " +
               FormatValue(pack) + ", " + QuoteLuaString(pack->mFileName) + ")\n";
    }
    else
    {
        line = "OM_SetOption(" + QuoteLuaString(name) + ", " + FormatValue(pack) + ")\n";
    }
    return line;
}

bool OptionsWriter::ReplaceFile(const char* path, const std::string& text, int* error)
{
    if(!path || !path[0])
    {
        if(error) *error = EINVAL;
        return false;
    }
    return SafeFileWrite::WriteWhole(path, text.data(), text.size(), error);
}
