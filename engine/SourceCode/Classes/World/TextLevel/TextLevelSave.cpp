// The text adventure's saves: the script table gzTextVar written and read as
// data, the rule for where scripts may write, and the listing of save names.
#include "Classes/World/TextLevel/TextLevel.h"

#include "CoreClasses/Files/AmberFileSystem.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "Libraries/PortableLuaState.h"
#include "Managers/External/LuaManager.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <strings.h>

namespace
{
// A script-chosen path to write: relative, inside the game's "Saves" or
// "Data" folder once "." and ".." parts are folded, never climbing out.
// The folded path is what is written.
bool IsWritablePath(const char* path, std::string& folded)
{
    if(!path || !*path || path[0] == '/' || strchr(path, '\\') || strchr(path, ':')) return false;
    std::vector<std::string> parts;
    std::string part;
    for(const char* c = path;; c++)
    {
        if(*c == '/' || *c == '\0')
        {
            if(part == "..")
            {
                if(parts.empty()) return false;
                parts.pop_back();
            }
            else if(!part.empty() && part != ".") parts.push_back(part);
            part.clear();
            if(*c == '\0') break;
        }
        else part += *c;
    }
    if(parts.size() < 2) return false;
    if(strcasecmp(parts[0].c_str(), "Saves") && strcasecmp(parts[0].c_str(), "Data")) return false;
    folded.clear();
    for(const std::string& piece : parts) folded += (folded.empty() ? "" : "/") + piece;
    return true;
}

// A save name a script may see: no "|" and no path parts.
bool IsPlainSaveName(const std::string& name)
{
    if(name.empty() || name == "." || name == "..") return false;
    for(char c : name)
        if(c == '|' || c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
    return true;
}
}

bool TextLevel::SaveFile(const char* path)
{
    if(!path) return false;
    std::string folded;
    if(!IsWritablePath(path, folded))
    {
        fprintf(stderr, "TL_Save: Error, %s is not inside the game's Saves or Data folder; nothing is written.\n",
                path);
        return false;
    }
    // Folded, the path names Saves or Data; resolved, links and all, it must
    // still lie inside the game folder.
    if(!SafeFileWrite::CheckInsideGameFolder("TL_Save", folded.c_str())) return false;
    LuaManager* lua = LuaManager::Fetch();
    if(!lua) return false;
    PortableLuaState state;
    state.OperateOn(lua->GetLuaState(), "gzTextVar");
    if(!state.IsCaptured())
    {
        fprintf(stderr, "TL_Save: Error, gzTextVar could not be saved; %s is not written.\n", path);
        return false;
    }
    // The folder is made when it is missing: it lies inside Saves or Data.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folded).parent_path(), error);
    int cause = 0;
    if(!state.WriteToFile(folded.c_str(), &cause))
    {
        fprintf(stderr, "TL_Save: Error, cannot write %s: %s.\n", path, strerror(cause ? cause : EIO));
        return false;
    }
    return true;
}

bool TextLevel::LoadFile(const char* path)
{
    if(!path) return false;
    // A save is a few kilobytes of variables; a file far larger is no save
    // and is not read into memory.
    constexpr std::uintmax_t kLargestSave = 64u * 1024u * 1024u;
    std::error_code error;
    if(std::filesystem::is_directory(path, error))
    {
        fprintf(stderr, "TL_Load: Error, %s is a folder, not a save; nothing is loaded.\n", path);
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if(!error && size > kLargestSave)
    {
        fprintf(stderr, "TL_Load: Error, %s is larger than a save can be; nothing is loaded.\n", path);
        return false;
    }
    PortableLuaState state;
    state.ReadFromFile(path);
    return state.IsCaptured();
}

int TextLevel::PopulateSavePaths(const char* folder)
{
    for(std::string& name : mSaveNames) name = "Null";
    if(!folder) return 0;
    AmberFileSystem listing;
    listing.SetRecursiveFlag(false);
    listing.ScanDirectory(folder);
    listing.SortDirectoryByLastAccess();
    int filled = 0;
    for(int i = 0; i < listing.GetTotalEntries() && filled < cxSaveSlots; i++)
    {
        FileInfo* entry = listing.GetEntry(i);
        if(!entry || !entry->mPath || entry->mIsDirectory) continue;
        const std::string path = entry->mPath;
        if(path.size() < 4 || strcasecmp(path.c_str() + path.size() - 4, ".tls")) continue;
        const size_t slash = path.find_last_of("/\\");
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        name = name.substr(0, 255);
        if(name.size() < 4) continue;
        name.resize(name.size() - 4);
        if(!IsPlainSaveName(name))
        {
            fprintf(stderr,
                    "TL_GetSaveFileList: Warning, the save %s is not listed: its name holds a \"|\" or a "
                    "path part.\n",
                    path.c_str());
            continue;
        }
        mSaveNames[filled++] = name;
    }
    return filled;
}
