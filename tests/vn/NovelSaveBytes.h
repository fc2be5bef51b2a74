// Story saves written byte for byte as the save manager lays them out, with
// either width of string lengths, for the load menu's tests.
#pragma once

#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"

#include <string>
#include <vector>

namespace quilltest
{
// A story save as the save manager writes it, with either width of string
// lengths and the player's variables the card shows.
struct SlotContents
{
    const char* magic = "QUILv101";
    std::string script = "No Script";
    const char* name = "Ash"; // null: no name variable
    float playTime = 0.0f;
    bool hasPlayTime = true;
    const char* background = nullptr;
};

inline void Text(AmberAutoBuffer& b, const std::string& text, bool oneByte)
{
    if(oneByte) b.AppendUInt8(static_cast<unsigned char>(text.size()));
    else b.AppendUInt16(static_cast<unsigned short>(text.size()));
    b.AppendVoidData(text.data(), static_cast<unsigned>(text.size()));
}

inline std::string SaveBytes(const SlotContents& s)
{
    const bool oneByte = std::string(s.magic).substr(4) == "v100" || std::string(s.magic).substr(4) == "V100";
    AmberAutoBuffer b;
    b.AppendStringWithoutNull(s.magic);
    b.AppendStringWithoutNull("LOADINFO_");
    Text(b, "Bridge", oneByte);
    Text(b, s.script, oneByte);
    Text(b, "0", oneByte);
    b.AppendStringWithoutNull("SCRIPTVARS_");
    struct Var
    {
        std::string path;
        bool text;
        std::string value;
        float number;
    };
    std::vector<Var> vars;
    if(s.name) vars.push_back({"Root/Variables/System/Player/Playername", true, s.name, 0.0f});
    if(s.hasPlayTime) vars.push_back({"Root/Variables/System/Player/PlayTime", false, "", s.playTime});
    if(s.background) vars.push_back({"Root/Variables/System/Player/LastBackground", true, s.background, 0.0f});
    b.AppendInt32(static_cast<int>(vars.size()));
    for(const Var& v : vars)
    {
        Text(b, v.path, oneByte);
        if(v.text)
        {
            b.AppendUInt8('S');
            Text(b, v.value, oneByte);
        }
        else
        {
            b.AppendUInt8('N');
            b.AppendFloat(v.number);
        }
    }
    return std::string(reinterpret_cast<const char*>(b.GetRawData()), static_cast<size_t>(b.GetCursor()));
}

}
