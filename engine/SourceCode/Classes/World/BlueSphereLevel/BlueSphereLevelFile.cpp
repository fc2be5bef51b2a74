// Reading a sphere-grid level from the tile-map lumps of a lump archive: the
// map type from "AMapInfo", then every "Layer %02i" lump in turn; each tile
// layer replaces the grid read before it. Every size is checked against the
// lump it comes from; a cut-short lump leaves the level with no grid.
#include "Classes/World/BlueSphereLevel/BlueSphereLevel.h"

#include "Classes/World/TiledLevel/TiledRawData.h"
#include "CoreClasses/Files/VirtualFile.h"
#include "Managers/External/AmberLumpManager.h"
#include "Managers/System/DebugManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace
{
// A position equal to the end is still valid, since it means the last byte of the lump was just
// read.
bool Within(VirtualFile* file, int end) { return !file->IsPastEnd() && file->GetCurPosition() <= end; }

// What a map tile puts on the grid: a cell value, or a figure start (facing
// in figureFacing, the cell left empty).
int CellForTile(int tile, int& figureFacing)
{
    figureFacing = -1;
    switch(tile)
    {
    case 0: return BSL_BLUE;
    case 1: return BSL_RED;
    case 2: return BSL_SPRING;
    case 3: return BSL_BUMPER;
    case 16: figureFacing = 0; return BSL_EMPTY;
    case 17: figureFacing = 4; return BSL_EMPTY;
    case 18: figureFacing = 6; return BSL_EMPTY;
    case 19: figureFacing = 2; return BSL_EMPTY;
    default: return BSL_EMPTY;
    }
}

// Skipped and Read let the layer loop go on; Refused empties the level and ends the parse.
enum class LayerResult
{
    Skipped,
    Read,
    Refused,
};
}

// Failures before the layer loop return without touching the grid. Each return after PushPrint
// calls PopPrint once, and a new exit has to do the same.
void BlueSphereLevel::ReadFromFile(const char* path)
{
    if(!path) return;
    AmberLumpManager* lumps = AmberLumpManager::Fetch();
    if(!lumps) return;
    lumps->Open(path);
    DebugManager::PushPrint(true, "Orthogonal Tiled Level - Begin parse\n");

    VirtualFile* file = lumps->GetVirtualFile();
    int end = lumps->IsFileOpen() && file ? lumps->SeekLumpEnd("AMapInfo", "MAPINFO") : -1;
    if(end < 0)
    {
        DebugManager::PopPrint("Error: No AMapInfo lump was located.\n");
        return;
    }
    // Clears the past-end mark, because Within would otherwise fail on one left by an earlier
    // read.
    file->ClearPastEnd();
    int mapType = file->ReadUInt8();
    if(!Within(file, end))
    {
        DebugManager::PopPrint("Error: AMapInfo lump of %s is cut short.\n", path);
        return;
    }
    if(mapType != 4)
    {
        DebugManager::PopPrint("Error: AMapInfo lump lists type as %i, not 4.\n", mapType);
        return;
    }

    TiledRawData raw;
    // Layers count up from "Layer 00" and the first missing number ends the loop, so with 00, 01
    // and 03 present the last is not read.
    for(int n = 0;; n++)
    {
        char lumpName[32];
        snprintf(lumpName, sizeof(lumpName), "Layer %02i", n);
        end = lumps->SeekLumpEnd(lumpName, "LAYERDATA");
        if(end < 0) break;

        char* header = lumps->GetHeaderOf(lumpName);
        // The tenth character of the header decides whether flip values follow the tiles. The
        // header string has to be freed here.
        const bool hasFlips = header && header[9] > '0';
        free(header);
        // GetHeaderOf moved the read position; seek behind the type field again.
        end = lumps->SeekLumpEnd(lumpName, "LAYERDATA");
        if(end < 0) break;

        // Starts as Refused, so a failed read at any depth below ends in the same cleanup without
        // its own error path.
        LayerResult result = LayerResult::Refused;
        file->ClearPastEnd();
        char* kind = file->ReadLenString();
        if(kind && Within(file, end))
        {
            if(strcasecmp(kind, "Tile") != 0)
            {
                // Object and image layers are passed over quietly. An unknown type is reported but
                // also skipped, and the grid read so far is kept.
                if(strcasecmp(kind, "Object") != 0 && strcasecmp(kind, "Image") != 0)
                    DebugManager::ForcePrint("Error parsing layer lump: Unknown type %s\n", kind);
                result = LayerResult::Skipped;
            }
            else
            {
                char* name = file->ReadLenString();
                if(name && Within(file, end))
                {
                    DebugManager::Print(" Layer name: %s\n", name);
                    PropertiesPack* properties = TiledRawData::ReadProperties(file, end);
                    if(properties)
                    {
                        DebugManager::Print(" Layer has %i properties\n", properties->mPropertiesTotal);
                        TiledRawData::DeletePropertiesPack(properties);
                        TiledLayerPack* layer = TiledRawData::CreateLayerPack();
                        // Bounds the tile reading by this lump's end; the limit is set back to -1
                        // once the layer is done.
                        raw.SetReadLimit(end);
                        if(layer && raw.ReadTileData(file, layer))
                        {
                            // Multiplied in 64 bits, since two large layer sizes could overflow an
                            // int.
                            const int64_t tiles = static_cast<int64_t>(layer->mW) * layer->mH;
                            bool good = true;
                            if(hasFlips)
                            {
                                // The flip values are read past and not used.
                                if(tiles * 2 > end - file->GetCurPosition()) good = false;
                                else file->SeekRelative(static_cast<int>(tiles * 2));
                            }
                            if(good)
                            {
                                // Frees the grid of the layer before and sets the blue count to 0,
                                // so SetMapElement counts this layer from zero.
                                SizeMap(layer->mW, layer->mH);
                                for(int x = 0; x < layer->mW; x++)
                                    for(int y = 0; y < layer->mH; y++)
                                    {
                                        // Read as a signed 16-bit value: 65535 becomes -1, which
                                        // CellForTile turns into an empty cell. Tiles are indexed
                                        // like the grid, with one x after the other.
                                        int tile = static_cast<int16_t>(
                                            layer->mTileData[static_cast<size_t>(x) * layer->mH + y]);
                                        int facing = -1;
                                        SetMapElement(x, y, CellForTile(tile, facing));
                                        // With several start tiles the last one in this order
                                        // wins, so the highest x decides, then the highest y.
                                        if(facing >= 0)
                                        {
                                            SetPlayerPosition(static_cast<float>(x), static_cast<float>(y));
                                            SetPlayerFacing(facing);
                                        }
                                    }
                                result = LayerResult::Read;
                            }
                        }
                        TiledRawData::DeleteLayerPack(layer);
                        raw.SetReadLimit(-1);
                    }
                }
                free(name);
            }
        }
        free(kind);

        if(result == LayerResult::Refused)
        {
            // Also drops a grid that an earlier layer had filled, and puts the figure back to its
            // default start.
            SizeMap(0, 0);
            SetPlayerPosition(0.0f, 0.0f);
            SetPlayerFacing(0);
            DebugManager::ForcePrint("Error: %s of %s is cut short; the level is left empty.\n", lumpName, path);
            DebugManager::PopPrint("\n");
            return;
        }
        DebugManager::Print("Layer parsed.\n");
    }
    DebugManager::PopPrint("Parsing completed.\n");
}
