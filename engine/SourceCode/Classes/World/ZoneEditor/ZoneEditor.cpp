#include "Classes/World/ZoneEditor/ZoneEditor.h"

#include "Classes/World/ZoneEditor/ZoneNode.h"
#include "CoreClasses/AutoBuffer/AmberAutoBuffer.h"
#include "CoreClasses/Files/SafeFileWrite.h"
#include "CoreClasses/LinkedLists/AmberLinkedList.h"
#include "Managers/System/DebugManager.h"

#include <sys/stat.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

ZoneEditor::ZoneEditor() : mNodeList(new AmberLinkedList(true)) { mType = kTypeZoneEditor; }

ZoneEditor::~ZoneEditor()
{
    delete mNodeList;
    free(mSavePath);
}

// ---- Nodes -------------------------------------------------------------------------------------
int ZoneEditor::GetNodesTotal() const { return mNodeList->GetListSize(); }

ZoneNode* ZoneEditor::GetNodeBySlot(int slot) const { return static_cast<ZoneNode*>(mNodeList->GetElementBySlot(slot)); }

ZoneNode* ZoneEditor::GetNode(uint32_t id) const
{
    if(!id) return nullptr;
    for(int i = 0; i < GetNodesTotal(); i++)
        if(GetNodeBySlot(i)->GetNodeID() == id) return GetNodeBySlot(i);
    return nullptr;
}

ZoneNode* ZoneEditor::GetNode(const char* name) const
{
    if(!name) return nullptr;
    for(int i = 0; i < GetNodesTotal(); i++)
        if(!strcasecmp(GetNodeBySlot(i)->GetName(), name)) return GetNodeBySlot(i);
    return nullptr;
}

ZoneNode* ZoneEditor::GetNodeNearestTo(float x, float y) const
{
    ZoneNode* best = nullptr;
    double bestDistance = DBL_MAX;
    for(int i = 0; i < GetNodesTotal(); i++)
    {
        ZoneNode* node = GetNodeBySlot(i);
        const double dx = static_cast<double>(node->GetX()) - x, dy = static_cast<double>(node->GetY()) - y;
        const double distance = dx * dx + dy * dy;
        if(!best || distance < bestDistance)
        {
            best = node;
            bestDistance = distance;
        }
    }
    return best;
}

void ZoneEditor::AppendNode(ZoneNode* node)
{
    if(node) mNodeList->AddElementAsTail(node->GetName(), node, ZoneNode::DeleteThis);
}

void ZoneEditor::ClearNodes()
{
    rActiveNode = nullptr;
    rHighlightedNode = nullptr;
    mNodeList->ClearList();
}

// ---- Writing -----------------------------------------------------------------------------------
void ZoneEditor::SetSavePath(const char* path)
{
    char* copy = path ? strdup(path) : nullptr;
    free(mSavePath);
    mSavePath = copy;
}

bool ZoneEditor::IsWritablePath(const char* path)
{
    if(!path || !*path) return false;
    const std::string text(path);
    if(text.back() == '/') return false;
    const size_t cut = text.find_last_of('/');
    const std::string leaf = cut == std::string::npos ? text : text.substr(cut + 1);
    if(leaf == "." || leaf == "..") return false;
    std::string folder = cut == std::string::npos ? "." : text.substr(0, cut);
    if(folder.empty()) folder = "/";

    char* realFolder = realpath(folder.c_str(), nullptr);
    char* realGame = realpath(".", nullptr);
    bool inside = false;
    if(realFolder && realGame)
    {
        const size_t n = strlen(realGame);
        inside = !strcmp(realFolder, realGame) ||
                 (!strncmp(realFolder, realGame, n) && (realFolder[n] == '/' || !strcmp(realGame, "/")));
    }
    free(realFolder);
    free(realGame);
    if(!inside) return false;

    // An existing folder of that name cannot be replaced by the file.
    struct stat info;
    return !(stat(path, &info) == 0 && S_ISDIR(info.st_mode));
}

bool ZoneEditor::SaveToFile(const char* path)
{
    if(!path) return false;
    if(!IsWritablePath(path))
    {
        DebugManager::ForcePrint("ZoneEditor:SaveToFile - Error, %s is not a file inside the game's folder. Nothing was written.\n",
                                 path);
        return false;
    }
    AmberAutoBuffer buffer;
    if(!WriteToBuffer(&buffer)) return false;
    return SafeFileWrite::WriteWhole(path, buffer.GetRawData(), static_cast<size_t>(buffer.GetCursor()));
}

bool ZoneEditor::WriteToBuffer(AmberAutoBuffer* buffer) const
{
    if(!buffer) return false;
    for(int i = 0; i < GetNodesTotal(); i++)
    {
        ZoneNode* node = GetNodeBySlot(i);
        if(node->CanBeStored()) continue;
        DebugManager::ForcePrint("ZoneEditor:SaveToFile - Error, ZoneNode %i (\"%s\") has %i facings, %i transitions "
                                 "and a name of %i characters; the file holds 1 to %i characters and at most %i of "
                                 "each. Nothing was written.\n",
                                 i, node->GetName(), node->GetFacingsTotal(), node->GetAutoTransitionsTotal(),
                                 static_cast<int>(strlen(node->GetName())), ZoneNode::cxMaxStoredCount,
                                 ZoneNode::cxMaxStoredCount);
        return false;
    }

    buffer->AppendInt32(cxFileVersion);
    buffer->AppendInt32(GetNodesTotal());
    for(int i = 0; i < GetNodesTotal(); i++) GetNodeBySlot(i)->WriteToFile(buffer);
    return true;
}

// ---- Reading -----------------------------------------------------------------------------------
void ZoneEditor::LoadFromFile(const char* path)
{
    if(!path) return;
    FILE* file = fopen(path, "rb");
    if(!file) return;
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    bool failed = false;
    for(;;)
    {
        const size_t got = fread(block, 1, sizeof(block), file);
        bytes.insert(bytes.end(), block, block + got);
        if(got < sizeof(block))
        {
            failed = ferror(file) != 0;
            break;
        }
    }
    fclose(file);
    if(failed) return; // a folder, or a file that cannot be read: as if it could not be opened

    mRepositionRequest = true;
    LoadFromMemory(bytes.data(), bytes.size(), path);
}

void ZoneEditor::LoadFromMemory(const uint8_t* data, size_t size, const char* name)
{
    if(!name) name = "the node data";
    ZoneFileCursor file(data, data ? size : 0);
    if(file.ReadInt32() != cxFileVersion || file.IsPastEnd()) return;

    ClearNodes();
    const int32_t count = file.ReadInt32();
    // Every record takes at least one byte, so a count above what is left
    // cannot be true.
    if(file.IsPastEnd() || count < 0 || static_cast<uint64_t>(count) > file.GetRemaining())
    {
        DebugManager::ForcePrint("ZoneEditor:LoadFromFile - Error, %s claims %i nodes, which its %i bytes cannot "
                                 "hold. No nodes were read.\n",
                                 name, count, static_cast<int>(size));
        return;
    }

    for(int32_t i = 0; i < count; i++)
    {
        auto* node = new ZoneNode();
        if(node->ReadFromFile(&file))
        {
            AppendNode(node);
            continue;
        }
        delete node;
        if(file.IsPastEnd())
        {
            // A damaged file: none of it is trusted.
            ClearNodes();
            DebugManager::ForcePrint("ZoneEditor:LoadFromFile - Error, ZoneNode %i runs past the end of %s. No nodes "
                                     "were kept.\n",
                                     i, name);
        }
        else
        {
            DebugManager::ForcePrint("ZoneEditor:LoadFromFile - Error, ZoneNode %i had a problem when reading.\n", i);
        }
        return;
    }
}
