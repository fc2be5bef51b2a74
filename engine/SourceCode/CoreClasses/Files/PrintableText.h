// Bytes read from a file, made safe to print on a terminal: printable ASCII
// stays as it is, a backslash is doubled and every other byte is written as
// \xNN, so a damaged file's control bytes never reach the terminal.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

inline std::string PrintableText(const char* bytes, size_t length)
{
    std::string out;
    if(!bytes) return out;
    out.reserve(length);
    for(size_t i = 0; i < length; i++)
    {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if(c == '\\') out += "\\\\";
        else if(c >= 0x20 && c <= 0x7E) out += static_cast<char>(c);
        else
        {
            char escaped[5];
            snprintf(escaped, sizeof(escaped), "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

inline std::string PrintableText(const char* text) { return text ? PrintableText(text, strlen(text)) : std::string(); }
